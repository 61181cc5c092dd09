#!/usr/bin/python3
"""Loopback SMTP server of the mail tests (Debian's python3-aiosmtpd).

Listens on 127.0.0.1 on a free port and prints "PORT <n>" once it accepts
connections. Every message received is written into --out as <n>.eml (the
bytes as received) and <n>.json (the envelope, whether TLS protected it, the
login, and the message as Python's e-mail parser reads it). Stops by itself
after --lifetime seconds or as soon as its standard input closes.
"""

import argparse
import asyncio
import base64
import email
import email.policy
import json
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def describe(content):
    message = email.message_from_bytes(content, policy=email.policy.default)
    parts = []
    for part in message.walk():
        if part.is_multipart():
            continue
        data = part.get_payload(decode=True) or b""
        parts.append({
            "content_type": part.get_content_type(),
            "charset": part.get_content_charset() or "",
            "filename": part.get_filename() or "",
            "transfer_encoding": part.get("Content-Transfer-Encoding", ""),
            "data": base64.b64encode(data).decode("ascii"),
        })
    return {
        "subject": str(message.get("Subject", "")),
        "from": str(message.get("From", "")),
        "to": str(message.get("To", "")),
        "content_type": message.get_content_type(),
        "header_names": list(message.keys()),
        "headers": {name: str(value) for name, value in message.items()},
        "parts": parts,
    }


class Handler:
    def __init__(self, out, reject):
        self.out = out
        self.reject = set(reject)
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address in self.reject:
            return "550 5.1.1 no such user"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        transport = server.transport
        ssl_object = transport.get_extra_info("ssl_object") if transport else None
        record = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "tls": ssl_object is not None,
            "starttls": session.ssl is not None,
            "login": getattr(session, "tmr_login", ""),
            "message": describe(envelope.original_content or envelope.content),
        }
        self.count += 1
        base = os.path.join(self.out, str(self.count))
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content or envelope.content)
        with open(base + ".json.part", "w", encoding="utf-8") as f:
            json.dump(record, f, ensure_ascii=False)
        os.replace(base + ".json.part", base + ".json")
        return "250 Message accepted"


def make_authenticator(user, password):
    def authenticator(server, session, envelope, mechanism, auth_data):
        if (isinstance(auth_data, LoginPassword)
                and auth_data.login.decode() == user
                and auth_data.password.decode() == password):
            session.tmr_login = user
            return AuthResult(success=True)
        return AuthResult(success=False, handled=False)
    return authenticator


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--tls", choices=["none", "starttls", "implicit"], default="none")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--user", default="")
    parser.add_argument("--password", default="")
    parser.add_argument("--auth-without-tls", action="store_true")
    parser.add_argument("--reject", action="append", default=[])
    parser.add_argument("--lifetime", type=float, default=60.0)
    args = parser.parse_args()

    context = None
    if args.tls != "none":
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)

    handler = Handler(args.out, args.reject)
    smtp_options = {"hostname": "tmr-test"}
    if args.tls == "starttls":
        smtp_options["tls_context"] = context
    if args.user:
        smtp_options["authenticator"] = make_authenticator(args.user, args.password)
        smtp_options["auth_require_tls"] = not args.auth_without_tls

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)

    def factory():
        return SMTP(handler, loop=loop, **smtp_options)

    server = loop.run_until_complete(loop.create_server(
        factory, host="127.0.0.1", port=0,
        ssl=context if args.tls == "implicit" else None))
    port = server.sockets[0].getsockname()[1]

    loop.call_later(args.lifetime, loop.stop)
    def stdin_readable():
        if not os.read(sys.stdin.fileno(), 4096):
            loop.stop()
    try:
        loop.add_reader(sys.stdin.fileno(), stdin_readable)
    except (OSError, ValueError):
        pass  # standard input is no pipe: the lifetime alone ends the server

    print("PORT", port, flush=True)
    try:
        loop.run_forever()
    finally:
        server.close()
        loop.close()


if __name__ == "__main__":
    main()
