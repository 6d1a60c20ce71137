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
import urllib.parse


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

    def setup(self):
        # A connection kept open that sends nothing is closed: idle ones
        # would otherwise hold a thread each for as long as the browser likes.
        self.timeout = self.server.idle_timeout
        super().setup()

    def end_headers(self):
        # A rebuilt page is taken at once, not from the browser's cache.
        self.send_header("Cache-Control", "no-cache")
        # What is sent depends on the codings the browser takes.
        self.send_header("Vary", "Accept-Encoding")
        super().end_headers()

    def send_head(self):
        if not is_good_path(self.path):
            self.send_error(400, "Bad path")
            return None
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


def is_good_path(target):
    """Whether a request's target is a path the page can have: from the
    root, its escapes UTF-8, no control character (NUL...) once decoded,
    which no file of the page has and the system's calls refuse."""
    path = target.split("?", 1)[0].split("#", 1)[0]
    if not path.startswith("/"):
        return False
    try:
        decoded = urllib.parse.unquote(path, errors="strict")
    except UnicodeDecodeError:
        return False
    return not any(ord(c) < 0x20 or ord(c) == 0x7F for c in decoded)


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
            if key.strip().lower() == "q":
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


# Seconds a connection kept open may stay silent (or a browser take to
# read what is sent) before the server closes it.
IDLE_TIMEOUT = 30


class PageServer(http.server.ThreadingHTTPServer):
    """Serves each connection in a thread of its own; closed, it closes
    the connections still open too, as a server that has gone does."""

    # Connections the system holds until they are taken: a browser opens
    # a few at once, a reload many more, and a connection refused a place
    # waits a second for its next try.
    request_queue_size = 1024

    def __init__(self, *args, idle_timeout=IDLE_TIMEOUT):
        self.idle_timeout = idle_timeout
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
        # A browser closing a connection kept open, or too slow to read what
        # is sent, is no fault of the page.
        if not isinstance(sys.exc_info()[1], (ConnectionError, TimeoutError)):
            super().handle_error(request, client_address)

    def server_close(self):
        super().server_close()
        with self.connections_lock:
            for connection in self.open_connections:
                try:
                    connection.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass  # closed meanwhile


def start(page_dir, port=0, quiet=True, idle_timeout=IDLE_TIMEOUT):
    """A server of `page_dir` on 127.0.0.1 (a free port when 0), serving
    in a thread of its own; its URL is url(server)."""
    handler = functools.partial(QuietPageHandler if quiet else PageHandler, directory=page_dir)
    server = PageServer(("127.0.0.1", port), handler, idle_timeout=idle_timeout)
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
