#!/usr/bin/env python3
"""Serves the browser version's folder: gzip for whatever the browser accepts it for (the
sizes a phone downloads), the WebAssembly type, no caching (a rebuilt page is seen at once).

    scripts/web/serve.py build-web/site [--bind 127.0.0.1] [--port 8080]

--port 0 picks a free port; the first line printed names the address either way."""
import argparse
import gzip
import http.server
import os
import socket
import sys
import threading

TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream",
         ".html": "text/html; charset=utf-8", ".json": "application/json"}


class Handler(http.server.SimpleHTTPRequestHandler):
    cache = {}
    lock = threading.Lock()

    def log_message(self, fmt, *args):
        if os.environ.get("MORPHWAY_WEB_LOG"):
            super().log_message(fmt, *args)

    def do_GET(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self.send_error(404, "not found")
            return
        ext = os.path.splitext(path)[1]
        st = os.stat(path)
        key = (path, st.st_mtime_ns, st.st_size)
        body = None
        gz = "gzip" in self.headers.get("Accept-Encoding", "")
        with open(path, "rb") as f:
            body = f.read()
        if gz:
            with self.lock:
                packed = self.cache.get(key)
                if packed is None:
                    packed = gzip.compress(body, 6)
                    self.cache[key] = packed
            body = packed
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-cache")
        if gz:
            self.send_header("Content-Encoding", "gzip")
        self.end_headers()
        self.wfile.write(body)


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("folder")
    p.add_argument("--bind", default="127.0.0.1")
    p.add_argument("--port", type=int, default=8080)
    a = p.parse_args()
    if not os.path.isfile(os.path.join(a.folder, "index.html")):
        sys.exit(f"serve: {a.folder} holds no index.html (run ./dev web first)")
    os.chdir(a.folder)
    try:
        server = http.server.ThreadingHTTPServer((a.bind, a.port), Handler)
    except OSError as e:
        sys.exit(f"serve: cannot listen on {a.bind}:{a.port}: {e.strerror}")
    host, port = server.server_address[:2]
    shown = host
    if host in ("0.0.0.0", ""):
        try:
            with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
                s.connect(("10.255.255.255", 1))
                shown = s.getsockname()[0]
        except OSError:
            shown = socket.gethostname()
    print(f"serving http://{shown}:{port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
