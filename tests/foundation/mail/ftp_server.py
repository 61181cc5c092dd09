#!/usr/bin/python3
"""Loopback FTP server of the tests (Debian's python3-pyftpdlib).

Serves --root on 127.0.0.1 on a free port and prints "PORT <n>" once it
accepts connections. --user logs in with read and write rights, --reader
with read rights only; both start in --root. Stops by itself after
--lifetime seconds or as soon as its standard input closes.
"""

import argparse
import logging
import os
import sys
import threading
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", default="")
    parser.add_argument("--password", default="")
    parser.add_argument("--reader", default="")
    parser.add_argument("--reader-password", default="")
    parser.add_argument("--lifetime", type=float, default=60.0)
    args = parser.parse_args()

    logging.basicConfig(level=logging.ERROR)
    authorizer = DummyAuthorizer()
    if args.user:
        authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
    if args.reader:
        authorizer.add_user(args.reader, args.reader_password, args.root, perm="elr")

    class Handler(FTPHandler):
        # A refused login is answered at once: the three seconds pyftpdlib
        # waits by default guard a real server against guessing, and only
        # slow the tests of a wrong password.
        auth_failed_timeout = 0

    Handler.authorizer = authorizer
    server = FTPServer(("127.0.0.1", 0), Handler)
    port = server.socket.getsockname()[1]

    stop = threading.Event()

    def watch_stdin():
        try:
            while os.read(sys.stdin.fileno(), 4096):
                pass
        except OSError:
            return  # standard input is no pipe: the lifetime alone ends the server
        stop.set()

    threading.Thread(target=watch_stdin, daemon=True).start()

    print("PORT", port, flush=True)
    deadline = time.monotonic() + args.lifetime
    try:
        while not stop.is_set() and time.monotonic() < deadline:
            server.serve_forever(timeout=0.2, blocking=False, handle_exit=False)
    finally:
        server.close_all()


if __name__ == "__main__":
    main()
