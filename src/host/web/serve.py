#!/usr/bin/env python3
"""Serves the web page (build-web/page) on this machine only, with
python3's http.server: `serve.py PAGE_DIR [PORT]` prints the URL and serves
until interrupted. A file with FILE.br or FILE.gz beside it (the build
compresses the page both ways) is sent so compressed to a browser that
takes it, Brotli before gzip. The browser tests start one in their own
process."""

import email.utils
import functools
import http.server
import os
import socket
import sys
import threading


class PageHandler(http.server.SimpleHTTPRequestHandler):
    # Connections kept open for the next request: the page's files come
    # over a few, not one each.
    protocol_version = "HTTP/1.1"
    # Headers and body go out in writes of their own: sent at once, not
    # held back until the browser acknowledges the last (Nagle).
    disable_nagle_algorithm = True
    # The module is compiled while it streams in only when served as wasm;
    # a service worker is taken only when served as JavaScript.
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".webmanifest": "application/manifest+json"}

    def end_headers(self):
        # A rebuilt page is taken at once, not from the browser's cache.
        self.send_header("Cache-Control", "no-cache")
        # What is sent depends on the codings the browser takes.
        self.send_header("Vary", "Accept-Encoding")
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split("?", 1)[0].endswith("/"):
            path = os.path.join(path, "index.html")  # the folder's page, compressed too
        coding = os.path.isfile(path) and coding_to_send(
            self.headers.get("Accept-Encoding", ""),
            [c for c in CODINGS if os.path.isfile(path + CODINGS[c])])
        if not coding:
            return super().send_head()
        compressed = open(path + CODINGS[coding], "rb")
        try:
            status = os.fstat(compressed.fileno())
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", coding)
            self.send_header("Content-Length", str(status.st_size))
            self.send_header("Last-Modified", email.utils.formatdate(status.st_mtime,
                                                                     usegmt=True))
            self.end_headers()
            return compressed
        except BaseException:
            compressed.close()
            raise


# The compressed copies the build writes beside a file, by the coding a
# browser is sent them in; the first of them it takes is sent.
CODINGS = {"br": ".br", "gzip": ".gz"}


def coding_to_send(accept_encoding, codings):
    """The first of `codings` that an Accept-Encoding header takes (a coding
    named with a weight above 0, or `*` for those it does not name), or
    None for the file as it is."""
    weights = {}
    for item in accept_encoding.split(","):
        name, *params = (part.strip() for part in item.split(";"))
        weight = 1.0
        for param in params:
            key, _, value = param.partition("=")
            if key.strip() == "q":
                try:
                    weight = float(value)
                except ValueError:
                    weight = 0.0
        if name:
            weights[name.lower()] = weight
    return next((c for c in codings if weights.get(c, weights.get("*", 0.0)) > 0), None)


class QuietPageHandler(PageHandler):
    def log_message(self, *args):
        pass


class PageServer(http.server.ThreadingHTTPServer):
    """Serves each connection in a thread of its own; closed, it closes
    the connections still open too, as a server that has gone does."""

    def __init__(self, *args):
        self.open_connections = set()
        self.connections_lock = threading.Lock()
        super().__init__(*args)

    def finish_request(self, request, client_address):
        with self.connections_lock:
            self.open_connections.add(request)
        try:
            super().finish_request(request, client_address)
        finally:
            with self.connections_lock:
                self.open_connections.discard(request)

    def handle_error(self, request, client_address):
        # A browser closing a connection kept open is no fault of the page.
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)

    def server_close(self):
        super().server_close()
        with self.connections_lock:
            for connection in self.open_connections:
                try:
                    connection.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass  # closed meanwhile


def start(page_dir, port=0, quiet=True):
    """A server of `page_dir` on 127.0.0.1 (a free port when 0), serving
    in a thread of its own; its URL is url(server)."""
    handler = functools.partial(QuietPageHandler if quiet else PageHandler, directory=page_dir)
    server = PageServer(("127.0.0.1", port), handler)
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
    server.server_close()


if __name__ == "__main__":
    main()
