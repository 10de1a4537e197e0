#!/usr/bin/env python3
"""Serves the demo project data over HTTPS on localhost for the end-to-end run and tools/run.

Files below --root are answered with status 200 and the text "{origin}" in them replaced by this
server's own address (https://localhost:PORT), so the projects list can name its documents
absolutely. Everything else is 404. Each request is appended to --request-log as one line
"PATH<TAB>Accept header". Listens on 127.0.0.1 only, on a free port written to --port-file;
the TLS plumbing is the loopback test server's.
"""
import argparse
import os
import ssl
import sys
import threading

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "platform", "http"))
import loopback_https_server  # noqa: E402


class DemoHandler(loopback_https_server.Handler):
    def do_GET(self):
        path = self.path.split("?", 1)[0]
        server = self.server
        with server.log_lock, open(server.request_log, "a", encoding="utf-8") as log:
            log.write("%s\t%s\n" % (path, self.headers.get("Accept", "")))
        root = os.path.realpath(server.root)
        file = os.path.realpath(os.path.join(root, path.lstrip("/")))
        if not file.startswith(root + os.sep) or not os.path.isfile(file):
            self.send_body(404, "")
            return
        with open(file, encoding="utf-8") as f:
            text = f.read()
        origin = "https://localhost:%d" % server.server_address[1]
        self.send_body(200, text.replace("{origin}", origin))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--root", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--request-log", required=True)
    parser.add_argument("--lifetime", type=float, default=3600)
    args = parser.parse_args()

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server = loopback_https_server.Server(context, 0)
    server.RequestHandlerClass = DemoHandler
    server.root = args.root
    server.request_log = args.request_log
    server.log_lock = threading.Lock()
    loopback_https_server.serve(server, args.port_file, args.lifetime)


if __name__ == "__main__":
    main()
