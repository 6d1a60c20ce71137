#!/usr/bin/env python3
"""Serves the web page (build-web/page) on this machine only, with
python3's http.server: `serve.py PAGE_DIR [PORT]` prints the URL and serves
until interrupted. A file with FILE.gz beside it (the build compresses the
page) is sent gzip-compressed to a browser that takes it. The browser tests
start one in their own process."""

import email.utils
import functools
import http.server
import os
import sys
import threading


class PageHandler(http.server.SimpleHTTPRequestHandler):
    # The module is compiled while it streams in only when served as wasm;
    # a service worker is taken only when served as JavaScript.
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".webmanifest": "application/manifest+json"}

    def end_headers(self):
        # A rebuilt page is taken at once, not from the browser's cache.
        self.send_header("Cache-Control", "no-cache")
        # What is sent depends on whether the browser takes gzip.
        self.send_header("Vary", "Accept-Encoding")
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if not (self.takes_gzip() and os.path.isfile(path) and os.path.isfile(path + ".gz")):
            return super().send_head()
        compressed = open(path + ".gz", "rb")
        try:
            status = os.fstat(compressed.fileno())
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(status.st_size))
            self.send_header("Last-Modified", email.utils.formatdate(status.st_mtime,
                                                                     usegmt=True))
            self.end_headers()
            return compressed
        except BaseException:
            compressed.close()
            raise

    def takes_gzip(self):
        codings = self.headers.get("Accept-Encoding", "")
        return any(coding.split(";")[0].strip() == "gzip" for coding in codings.split(","))


class QuietPageHandler(PageHandler):
    def log_message(self, *args):
        pass


def start(page_dir, port=0, quiet=True):
    """A server of `page_dir` on 127.0.0.1 (a free port when 0), serving
    in a thread of its own; its URL is url(server)."""
    handler = functools.partial(QuietPageHandler if quiet else PageHandler, directory=page_dir)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def url(server):
    host, port = server.server_address[:2]
    return f"http://{host}:{port}/"


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: serve.py PAGE_DIR [PORT]")
    server = start(sys.argv[1], int(sys.argv[2]) if len(sys.argv) == 3 else 8000, quiet=False)
    print(f"VELMOQ is served at {url(server)} (Ctrl-C stops it)", flush=True)
    try:
        threading.Event().wait()
    except KeyboardInterrupt:
        pass
    server.shutdown()


if __name__ == "__main__":
    main()
