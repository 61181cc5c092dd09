#!/usr/bin/python3
"""Loopback FTP server with TLS for the tests (Python's own ssl module).

A small server of the commands the FTP client uses (AUTH TLS, USER, PASS,
PBSZ, PROT, PWD, CWD, TYPE, EPSV, PASV, SIZE, STOR, RETR, NLST, DELE,
NOOP, QUIT), passive mode only, one user who logs in to --root. It offers
TLS with --cert and --key and refuses a login before AUTH TLS and a
transfer without PROT P, so a client that gets through spoke TLS on the
control and the data connections. Prints "PORT <n>" once it listens on
127.0.0.1. Stops after --lifetime seconds or as soon as its standard input
closes.
"""

import argparse
import os
import socket
import ssl
import sys
import threading
import time


class Session(threading.Thread):
    def __init__(self, conn, args, context):
        super().__init__(daemon=True)
        self.conn = conn
        self.args = args
        self.context = context
        self.buffer = b""
        self.tls = False
        self.protected = False
        self.logged_in = False
        self.user = ""
        self.directory = args.root
        self.listener = None

    def send(self, line):
        self.conn.sendall((line + "\r\n").encode("utf-8"))

    def read_line(self):
        while b"\n" not in self.buffer:
            chunk = self.conn.recv(4096)
            if not chunk:
                return None
            self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        return line.rstrip(b"\r").decode("utf-8", "replace")

    def path(self, name):
        return os.path.join(self.directory, os.path.basename(name))

    def open_listener(self):
        if self.listener:
            self.listener.close()
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(1)
        self.listener.settimeout(10)
        return self.listener.getsockname()[1]

    def data_connection(self):
        data, _ = self.listener.accept()
        self.listener.close()
        self.listener = None
        if self.protected:
            data = self.context.wrap_socket(data, server_side=True)
        return data

    @staticmethod
    def close_data(data):
        try:
            if isinstance(data, ssl.SSLSocket):
                data = data.unwrap()
        except (OSError, ssl.SSLError):
            pass
        data.close()

    def transfer_allowed(self):
        if not self.logged_in:
            self.send("530 Not logged in.")
            return False
        if not self.protected:
            self.send("521 Data connections must be protected (PROT P).")
            return False
        if not self.listener:
            self.send("425 Use PASV or EPSV first.")
            return False
        return True

    def run(self):
        try:
            self.serve()
        except (OSError, ssl.SSLError):
            pass
        finally:
            self.conn.close()

    def serve(self):
        self.send("220 TMR test server ready.")
        while True:
            line = self.read_line()
            if line is None:
                return
            command, _, argument = line.partition(" ")
            command = command.upper()
            if command == "AUTH" and argument.upper() in ("TLS", "SSL"):
                self.send("234 AUTH TLS successful.")
                self.conn = self.context.wrap_socket(self.conn, server_side=True)
                self.tls = True
            elif command == "USER":
                if not self.tls:
                    self.send("530 TLS required (AUTH TLS).")
                else:
                    self.user = argument
                    self.send("331 Password required.")
            elif command == "PASS":
                if self.tls and self.user == self.args.user and argument == self.args.password:
                    self.logged_in = True
                    self.send("230 Login successful.")
                else:
                    self.send("530 Login incorrect.")
            elif command == "PBSZ":
                self.send("200 PBSZ=0")
            elif command == "PROT":
                self.protected = argument.upper() == "P"
                self.send("200 Protection set.")
            elif not self.logged_in and command not in ("QUIT", "NOOP"):
                self.send("530 Not logged in.")
            elif command == "PWD":
                self.send('257 "/" is the current directory.')
            elif command == "CWD":
                target = os.path.normpath(os.path.join(self.args.root, argument.lstrip("/")))
                if target.startswith(self.args.root) and os.path.isdir(target):
                    self.directory = target
                    self.send("250 Directory changed.")
                else:
                    self.send("550 No such directory.")
            elif command == "TYPE":
                self.send("200 Type set.")
            elif command == "EPSV":
                self.send("229 Entering Extended Passive Mode (|||%d|)" % self.open_listener())
            elif command == "PASV":
                port = self.open_listener()
                self.send("227 Entering Passive Mode (127,0,0,1,%d,%d)" % (port // 256, port % 256))
            elif command == "SIZE":
                name = self.path(argument)
                if os.path.isfile(name):
                    self.send("213 %d" % os.path.getsize(name))
                else:
                    self.send("550 No such file.")
            elif command == "STOR":
                if self.transfer_allowed():
                    self.send("150 Ready to receive.")
                    data = self.data_connection()
                    with open(self.path(argument), "wb") as f:
                        while True:
                            chunk = data.recv(65536)
                            if not chunk:
                                break
                            f.write(chunk)
                    self.close_data(data)
                    self.send("226 Transfer complete.")
            elif command == "RETR":
                name = self.path(argument)
                if not os.path.isfile(name):
                    self.send("550 No such file.")
                elif self.transfer_allowed():
                    self.send("150 Sending.")
                    data = self.data_connection()
                    with open(name, "rb") as f:
                        data.sendall(f.read())
                    self.close_data(data)
                    self.send("226 Transfer complete.")
            elif command == "NLST":
                if self.transfer_allowed():
                    self.send("150 Listing.")
                    data = self.data_connection()
                    names = sorted(os.listdir(self.directory))
                    data.sendall("".join(n + "\r\n" for n in names).encode("utf-8"))
                    self.close_data(data)
                    self.send("226 Listing complete.")
            elif command == "DELE":
                name = self.path(argument)
                if os.path.isfile(name):
                    os.remove(name)
                    self.send("250 Deleted.")
                else:
                    self.send("550 No such file.")
            elif command == "NOOP":
                self.send("200 OK.")
            elif command == "QUIT":
                self.send("221 Goodbye.")
                return
            else:
                self.send("502 Command not implemented.")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", default="")
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--lifetime", type=float, default=60.0)
    args = parser.parse_args()
    args.root = os.path.realpath(args.root)

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)

    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", 0))
    server.listen(8)

    def accept():
        while True:
            conn, _ = server.accept()
            Session(conn, args, context).start()

    threading.Thread(target=accept, daemon=True).start()

    def watch_stdin():
        try:
            while os.read(sys.stdin.fileno(), 4096):
                pass
        except OSError:
            time.sleep(args.lifetime)   # standard input is no pipe: the lifetime alone ends the server
        os._exit(0)

    threading.Thread(target=watch_stdin, daemon=True).start()
    print("PORT", server.getsockname()[1], flush=True)
    time.sleep(args.lifetime)
    os._exit(0)


if __name__ == "__main__":
    main()
