#!/usr/bin/env python3
"""A loopback HTTPS server for the Windows HTTP client tests.

Listens on 127.0.0.1 on a free port (written to --port-file), serves a few fixed routes and stops
by itself after --lifetime seconds. Only ever reachable from this machine.
"""
import argparse
import http.server
import json
import os
import socketserver
import ssl
import threading
import time


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def setup(self):
        self.request.settimeout(20)
        self.request.do_handshake()
        super().setup()

    def log_message(self, *args):
        pass

    def send_body(self, status, body, headers=()):
        data = body.encode("utf-8") if isinstance(body, str) else body
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        path = self.path.split("?", 1)[0]
        own = "https://" + (self.headers.get("Host") or "localhost")
        port = self.server.server_address[1]
        if path == "/ok":
            self.send_body(200, json.dumps({"accept": self.headers.get("Accept", "")}))
        elif path == "/redirect":
            self.send_body(302, "", [("Location", "/ok")])
        elif path == "/status404":
            self.send_body(404, "not here")
        elif path == "/slow":
            time.sleep(self.server.slow_seconds)
            self.send_body(200, "{}")
        elif path == "/trickle":
            self.send_response(200)
            self.send_header("Content-Length", "100")
            self.end_headers()
            for _ in range(100):
                self.wfile.write(b" ")
                self.wfile.flush()
                time.sleep(0.3)
        elif path == "/list.json":
            self.send_body(301, "", [("Location", "/real-list.json")])
        elif path == "/real-list.json":
            self.send_body(200, json.dumps({"Projects": [{"Url": own + "/lab.json"}]}))
        elif path == "/lab.json":
            self.send_body(200, json.dumps({"Id": "lab", "Project": "Labor", "Visible": True,
                                            "Packages": [{"Id": "A.B"}]}))
        elif path == "/foreign-list.json":
            self.send_body(302, "", [("Location", "https://127.0.0.1:%d/real-list.json" % port)])
        else:
            self.send_body(404, "")


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True

    def __init__(self, context, slow_seconds):
        super().__init__(("127.0.0.1", 0), Handler)
        self.context = context
        self.slow_seconds = slow_seconds

    def get_request(self):
        sock, address = self.socket.accept()
        # The handshake happens in the handler's thread, so a client that stalls or refuses the
        # certificate never blocks the accepting loop.
        return self.context.wrap_socket(sock, server_side=True, do_handshake_on_connect=False), address

    def handle_error(self, request, client_address):
        pass  # refused handshakes and dropped clients are part of the tests


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--lifetime", type=float, default=300)
    parser.add_argument("--slow-seconds", type=float, default=8)
    args = parser.parse_args()

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    serve(Server(context, args.slow_seconds), args.port_file, args.lifetime)


def serve(server, port_file, lifetime):
    """Publishes the server's port in port_file and serves until lifetime seconds have passed."""
    threading.Timer(lifetime, server.shutdown).start()
    with open(port_file + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(port_file + ".tmp", port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
