#!/usr/bin/env python3
"""Serves the browser build's page (fitrun.html, .js, .wasm, .data, on-demand/) until stopped.

serve.py DIR [--host ADDR] [--port N]

Prints "fitrun: http://HOST:PORT/" once it listens. Only this loopback
address unless --host names another (a phone on the same network reaches the
machine's own address). A file with a ".gz" copy beside it goes out
compressed to a browser that accepts gzip. Nothing but the files below DIR
(as they were when it started) is served: no listings, no paths outside it.
"""
import argparse
import http.server
import os
import socketserver
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".json": "application/json",
    ".png": "image/png",
}


def make_handler(root):
    # The page's files and its on-demand content below it, by their paths from DIR.
    names = set()
    for folder, _, files in os.walk(root):
        rel = os.path.relpath(folder, root)
        for n in files:
            if not n.endswith(".gz"):
                names.add(n if rel == "." else "/".join(rel.split(os.sep) + [n]))

    class Handler(http.server.BaseHTTPRequestHandler):
        server_version = "fitrun"

        def do_GET(self):
            self.send(True)

        def do_HEAD(self):
            self.send(False)

        def send(self, body):
            name = self.path.split("?", 1)[0].lstrip("/") or "fitrun.html"
            if name not in names:
                self.send_error(404)
                return
            path = os.path.join(root, name)
            gz = path + ".gz"
            encoding = None
            if "gzip" in self.headers.get("Accept-Encoding", "") and os.path.isfile(gz) and \
                    os.path.getmtime(gz) >= os.path.getmtime(path):
                path, encoding = gz, "gzip"
            with open(path, "rb") as f:
                data = f.read()
            self.send_response(200)
            self.send_header("Content-Type", TYPES.get(os.path.splitext(name)[1], "application/octet-stream"))
            if encoding:
                self.send_header("Content-Encoding", encoding)
            self.send_header("Content-Length", str(len(data)))
            self.send_header("Cache-Control", "no-cache")
            self.end_headers()
            if body:
                self.wfile.write(data)

        def log_message(self, fmt, *args):
            if os.environ.get("FITRUN_SERVE_LOG"):
                sys.stderr.write("serve: " + fmt % args + "\n")

    return Handler


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    ap = argparse.ArgumentParser(description="Serves the browser build's page.")
    ap.add_argument("dir")
    ap.add_argument("--host", default="127.0.0.1")
    ap.add_argument("--port", type=int, default=8000, help="0: any free port")
    a = ap.parse_args()
    if not os.path.isfile(os.path.join(a.dir, "fitrun.html")):
        sys.exit(f"serve: no fitrun.html in {a.dir}")
    try:
        httpd = Server((a.host, a.port), make_handler(a.dir))
    except OSError as e:
        if a.port == 0:
            sys.exit(f"serve: cannot listen on {a.host}: {e}")
        print(f"serve: port {a.port} is taken ({e.strerror}); taking a free one", file=sys.stderr)
        httpd = Server((a.host, 0), make_handler(a.dir))
    host, port = httpd.server_address[:2]
    shown = f"[{host}]" if ":" in host else host
    print(f"fitrun: http://{shown}:{port}/", flush=True)
    try:
        httpd.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
