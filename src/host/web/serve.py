#!/usr/bin/env python3
"""Serves the web page (build-web/page) on this machine only, with
python3's http.server: `serve.py PAGE_DIR [PORT]` prints the URL and serves
until interrupted. The browser tests start one in their own process."""

import functools
import http.server
import sys
import threading


class PageHandler(http.server.SimpleHTTPRequestHandler):
    # The module is compiled while it streams in only when served as wasm.
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def end_headers(self):
        # A rebuilt page is taken at once, not from the browser's cache.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()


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
