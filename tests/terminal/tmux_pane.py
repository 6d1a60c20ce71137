"""A terminal for tests: a pane of a private tmux server running a shell.

Keys go in with send-keys, the screen comes out with capture-pane; every
wait polls for what is expected until a deadline, so a test is as quick as
the program and fails with the screen it last saw.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import uuid

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from targa import targa_file  # noqa: E402


class Timeout(AssertionError):
    pass


class Pane:
    def __init__(self, width=100, height=30, term="xterm-256color", cwd=None):
        self.server = f"velmoq-{os.getpid()}-{uuid.uuid4().hex[:8]}"
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": os.environ.get("HOME", "/"),
            "TERM": term,
            "LANG": "C.UTF-8",
            "PS1": "$ ",
        }
        shell = "exec env -i " + " ".join(f"{k}='{v}'" for k, v in env.items())
        shell += " bash --norc --noprofile"
        self._tmux("new-session", "-d", "-s", "main", "-x", str(width), "-y", str(height),
                   "-c", cwd or os.getcwd(), shell)
        self.wait_for(lambda screen: screen[0].startswith("$"), "the shell's prompt")

    def close(self):
        subprocess.run(self._command("kill-server"), capture_output=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def _command(self, *args):
        return ["tmux", "-L", self.server, "-f", "/dev/null", *args]

    def _tmux(self, *args):
        env = {k: v for k, v in os.environ.items() if k != "TMUX"}
        result = subprocess.run(self._command(*args), capture_output=True, text=True, env=env,
                                check=True)
        return result.stdout

    def type(self, text):
        """Types `text` literally, as a paste would."""
        self._tmux("send-keys", "-t", "main", "-l", text)

    def keys(self, *names):
        """Presses keys by tmux's names: Enter, Tab, BTab, Escape, Space, ..."""
        self._tmux("send-keys", "-t", "main", *names)

    def resize(self, width, height):
        self._tmux("resize-window", "-t", "main", "-x", str(width), "-y", str(height))

    def scribble(self, text):
        """Writes `text` to the pane's terminal behind the program's back."""
        with open(self.flag("pane_tty"), "w") as tty:
            tty.write(text)

    def screen(self, colours=False):
        """The pane's rows as text (with their SGR sequences when `colours`)."""
        args = ["capture-pane", "-p", "-t", "main"] + (["-e"] if colours else [])
        return self._tmux(*args).split("\n")

    def flag(self, name):
        """A tmux format of the pane, e.g. alternate_on or cursor_flag."""
        return self._tmux("display-message", "-p", "-t", "main", "#{" + name + "}").strip()

    def wait_for(self, check, what, colours=False, timeout=10.0):
        """Polls the screen until `check(rows)` holds; returns the rows."""
        deadline = time.monotonic() + timeout
        while True:
            rows = self.screen(colours)
            if check(rows):
                return rows
            if time.monotonic() > deadline:
                raise Timeout(f"no {what} within {timeout}s; the screen was:\n" + "\n".join(rows))
            time.sleep(0.05)

    def wait_for_text(self, text, row=None, **kw):
        """Waits for `text` on the 1-based `row`, or anywhere."""
        if row is None:
            return self.wait_for(lambda rows: any(text in r for r in rows), repr(text), **kw)
        return self.wait_for(lambda rows: len(rows) >= row and text in rows[row - 1],
                             f"{text!r} on row {row}", **kw)


def write_targa(path, width, height, pixel):
    """An uncompressed true-colour TARGA file, top-left origin; `pixel(x, y)`
    gives (red, green, blue)."""
    data = bytearray()
    for y in range(height):
        for x in range(width):
            r, g, b = pixel(x, y)
            data += bytes((b, g, r))
    with open(path, "wb") as f:
        f.write(targa_file(width, height, data))


class Scratch:
    """A temporary directory, removed at the end."""

    def __enter__(self):
        self.path = tempfile.mkdtemp(prefix="velmoq-terminal-")
        return self.path

    def __exit__(self, *exc):
        shutil.rmtree(self.path, ignore_errors=True)
