"""A system without an 8x16 console font, with a graphical display there.

The console font is hidden by an empty file system mounted over its folder,
in a mount namespace of the test's own. The window cannot draw text without
it: --display=window says why and ends with status 2, while the default
(--display=auto) falls back to the terminal, which needs no font, and says
nothing about it. Skipped (status 77) where no mount namespace can be had.

usage: without_font.py VELMOQ CASE [--list]
"""

import os
import pty
import select
import subprocess
import sys
import tempfile
import time

from window_e2e import XServer

from scenarios import Failure, Skip, main  # noqa: E402  (tests/support, on window_e2e's path)

FONT_FOLDER = "/usr/share/consolefonts"
WAIT_SECONDS = 15


def without_font(command):
    """`command` with the console font folder empty."""
    return ["unshare", "--mount", "sh", "-c", f'mount -t tmpfs none {FONT_FOLDER} && exec "$@"', "sh", *command]


def can_hide_the_font():
    return subprocess.run(without_font(["true"]), stderr=subprocess.DEVNULL).returncode == 0


def window(velmoq, display, folder):
    """--display=window: status 2, and the reason on standard error."""
    run = subprocess.run(
        without_font([velmoq, "--display=window", folder]),
        env=dict(os.environ, DISPLAY=display),
        stdin=subprocess.DEVNULL,
        capture_output=True,
        timeout=WAIT_SECONDS,
    )
    error = run.stderr.decode()
    if run.returncode != 2:
        return f"exit status {run.returncode}, expected 2: {error!r}"
    if not error.startswith("velmoq: cannot open a window (no usable 8x16 console font"):
        return f"standard error {error!r} does not say the font is missing"
    return None


def automatic(velmoq, display, folder):
    """The default on a terminal: the terminal's prompt, the folder typed at
    it, "No File Selected" for an empty folder, status 0, and once the
    terminal is handed back, the folder named as holding no pictures."""
    main, sub = pty.openpty()
    process = subprocess.Popen(
        without_font([velmoq, folder]),
        env=dict(os.environ, DISPLAY=display, TERM="xterm-256color"),
        stdin=sub,
        stdout=sub,
        stderr=subprocess.PIPE,
    )
    os.close(sub)
    drawn = b""
    deadline = time.monotonic() + WAIT_SECONDS
    try:
        while time.monotonic() < deadline:
            ready, _, _ = select.select([main], [], [], 0.1)
            if ready:
                try:
                    drawn += os.read(main, 65536)
                except OSError:  # the terminal's other end has closed
                    break
            elif process.poll() is not None:
                break
        status = process.wait(timeout=WAIT_SECONDS)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        os.close(main)
    error = process.stderr.read().decode()
    if status != 0:
        return f"exit status {status}, expected 0: {error!r}"
    said = f"velmoq: {folder}: the folder holds no *.tga files\n"
    if error != said:
        return f"standard error says {error!r}, expected {said!r}"
    if b"\x1b[?1049h" not in drawn:
        return "the terminal was not drawn on: no alternate screen"
    if b"No File Selected.  Exiting..." not in drawn:
        return f"the terminal does not show the program's end: {drawn[-200:]!r}"
    return None


CASES = {"window": window, "auto": automatic}


def run_case(case, velmoq):
    if not can_hide_the_font():
        raise Skip("no mount namespace to hide the console font in (unshare --mount)")
    x = XServer()
    try:
        with tempfile.TemporaryDirectory(prefix="velmoq-nofont-") as folder:
            failure = CASES[case](os.path.abspath(velmoq), x.display, folder)
    finally:
        x.close()
    if failure:
        raise Failure(failure)


if __name__ == "__main__":
    sys.exit(main(CASES, run_case, ["VELMOQ"]))
