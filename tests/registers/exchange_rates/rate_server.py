#!/usr/bin/python3
"""Loopback HTTP server of the exchange-rate download and geocoding tests.

Serves the files of --root on 127.0.0.1 on a free port and prints
"PORT <n>" once it listens. A request's path with its query is the file
name, percent-encoded with no safe characters ("/a?b=c" is "%2Fa%3Fb%3Dc");
a missing file answers 404, and a file of that name with ".location"
appended answers 302 with its text as the Location. Connections are kept alive (HTTP/1.1). Each
new connection appends "CONNECT" and each request "GET <path>" to
requests.log in --root. Stops after --lifetime seconds or as soon as its
standard input closes.
"""

import argparse
import http.server
import os
import sys
import threading
import time
import urllib.parse


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--lifetime", type=float, default=120.0)
    args = parser.parse_args()
    log_lock = threading.Lock()

    def log(line):
        with log_lock:
            with open(os.path.join(args.root, "requests.log"), "a", encoding="utf-8") as f:
                f.write(line + "\n")

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def setup(self):
            super().setup()
            log("CONNECT")

        def do_GET(self):
            log("GET " + self.path)
            name = os.path.join(args.root, urllib.parse.quote(self.path, safe=""))
            if os.path.isfile(name + ".location"):
                with open(name + ".location", "r", encoding="utf-8") as f:
                    location = f.read()
                body = b"moved"
                self.send_response(302)
                self.send_header("Location", location)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)
                return
            if not os.path.isfile(name):
                body = b"not found"
                self.send_response(404)
            else:
                with open(name, "rb") as f:
                    body = f.read()
                self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, format, *arguments):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print("PORT %d" % server.server_address[1], flush=True)

    def watch_input():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=watch_input, daemon=True).start()
    time.sleep(args.lifetime)
    os._exit(0)


if __name__ == "__main__":
    main()
