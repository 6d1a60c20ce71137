#!/usr/bin/env python3
"""The page's server (src/host/web/serve.py) on 127.0.0.1 against requests
a browser never sends: bad paths are refused with 400 and the server goes
on serving, with no traceback; idle connections kept open are closed; a
burst of connections is taken at once. Needs no browser and no page build:
it serves a scratch folder.

usage: serve_tests.py"""

import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(
    os.path.abspath(__file__)))), "src", "host", "web"))
import serve  # noqa: E402

SERVE = serve.__file__

# Request targets and the status they are answered with.
TARGETS = [("/index.html", 200), ("/missing.txt", 404),
           ("/index.html%00", 400), ("/%00", 400), ("/index.html%00.br", 400),
           ("/a%0Ab.txt", 400), ("/%7F", 400),
           ("/%ED%A0%80", 400),  # a lone surrogate
           ("/%FF.txt", 400),    # not UTF-8
           ("index.html", 400)]  # not from the root


def status_line(port, target, method="GET"):
    with socket.create_connection(("127.0.0.1", port), timeout=5) as connection:
        connection.sendall(f"{method} {target} HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                           "Connection: close\r\n\r\n".encode())
        answer = b""
        while b"\r\n" not in answer:
            part = connection.recv(4096)
            if not part:
                break
            answer += part
        return answer.split(b"\r\n", 1)[0].decode("latin-1")


def bad_paths(folder):
    """serve.py itself, as scripts/serve runs it: every target answered
    with its status, nothing on standard error but the request log."""
    server = subprocess.Popen([sys.executable, SERVE, folder, "0"], stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, text=True)
    problems = []
    try:
        url = server.stdout.readline().split(" at ", 1)[1].split(" ", 1)[0]
        port = int(url.rstrip("/").rsplit(":", 1)[1])
        for method in ("GET", "HEAD"):
            for target, want in TARGETS:
                got = status_line(port, target, method)
                if not got.startswith(f"HTTP/1.1 {want} "):
                    problems.append(f"{method} {target!r}: {got!r}, not {want}")
    finally:
        server.terminate()
        _, errors = server.communicate(timeout=10)
    if "Traceback" in errors:
        problems.append(f"the server wrote a traceback:\n{errors}")
    return problems


def closed_by_server(connection, within):
    """Whether the server closes `connection` within `within` seconds."""
    connection.settimeout(within)
    try:
        while connection.recv(4096):
            pass
        return True
    except TimeoutError:
        return False


def idle_connections(folder):
    """Connections kept open are closed once idle for the server's
    timeout, after an answer or before any request, and their threads end;
    the timeout is at most a minute."""
    problems = []
    if not 0 < serve.IDLE_TIMEOUT <= 60:
        problems.append(f"the idle timeout is {serve.IDLE_TIMEOUT} s")
    threads = threading.active_count()
    server = serve.start(folder, idle_timeout=0.5)
    port = server.server_address[1]
    try:
        answered = socket.create_connection(("127.0.0.1", port), timeout=5)
        answered.sendall(b"GET /index.html HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
        if not answered.recv(4096).startswith(b"HTTP/1.1 200 "):
            problems.append("no answer on the connection kept open")
        silent = [socket.create_connection(("127.0.0.1", port), timeout=5) for _ in range(50)]
        for name, connection in [("an answered connection", answered)] + \
                [("a silent connection", c) for c in silent]:
            if not closed_by_server(connection, 10):
                problems.append(f"{name} is still open after 10 s")
                break
        for connection in [answered] + silent:
            connection.close()
        deadline = time.monotonic() + 10
        while threading.active_count() > threads + 1 and time.monotonic() < deadline:
            time.sleep(0.05)  # the serving thread stays
        if threading.active_count() > threads + 1:
            problems.append(f"{threading.active_count() - threads - 1} threads still serve "
                            "closed connections")
    finally:
        server.shutdown()
        server.server_close()
    return problems


def system_backlog():
    """The most connections the system holds for a listening socket."""
    try:
        with open("/proc/sys/net/core/somaxconn") as f:
            return int(f.read())
    except OSError:
        return 128


def burst(folder):
    """300 connections opened while the server takes none (fewer where the
    system holds fewer): each is accepted by the system at once, where a
    full backlog drops the handshake and the client tries again a second
    later."""
    problems = []
    server = serve.PageServer(("127.0.0.1", 0), serve.QuietPageHandler)
    port = server.server_address[1]
    connections = []
    try:
        for i in range(min(300, system_backlog())):
            try:
                connections.append(socket.create_connection(("127.0.0.1", port), timeout=0.5))
            except TimeoutError:
                problems.append(f"connection {i + 1} waited for a place in the backlog")
                break
    finally:
        for connection in connections:
            connection.close()
        server.server_close()
    return problems


def main():
    folder = tempfile.mkdtemp(prefix="velmoq-serve-")
    try:
        with open(os.path.join(folder, "index.html"), "w") as f:
            f.write("<!doctype html><title>A page</title>\n")
        problems = bad_paths(folder) + idle_connections(folder) + burst(folder)
    finally:
        shutil.rmtree(folder)
    if problems:
        print("\n".join(problems))
        return 1
    print("serve: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
