"""The picture on a terminal, timed from outside the same way for VELMOQ and
for chafa's own command: each a whole process on a pseudo-terminal of
200x60 cells (TERM=xterm-256color), its output read as it comes, in each
form (symbols, sixels, kitty). A picture's last byte is the last one
before the output rests for a quarter of a second (chafa: before it ends).
In rounds, the two one after the other, who goes first alternating:
- exec to the last byte: velmoq FILE, as a file manager opens it, and
  chafa FILE at the same size in the same form;
- the key to the last byte: velmoq at its header screen (reached with
  space and RETURN from the picture), space to the picture again, beside
  chafa's whole process.
Prints the medians and the medians of the rounds' ratios, with targets, as
"what: figure | ratio | target".

usage: terminal_frames.py VELMOQ FILE ROUNDS
"""

import fcntl
import os
import pty
import select
import signal
import statistics
import struct
import subprocess
import sys
import termios
import time

COLUMNS, ROWS = 200, 60
REST = 0.25  # seconds without output that end a picture
# What the terminal answers to the device attributes (a VT220-like terminal
# with sixels), as a real one would: a command that asks the terminal what
# it can do waits for it, and without it would rest, its picture unsent.
DEVICE_ATTRIBUTES = (b"\x1b[c", b"\x1b[?62;4;22c")
TIMEOUT = 20
FORMS = ("symbols", "sixels", "kitty")


class Terminal:
    """A command on a pseudo-terminal of its own, its output drained."""

    def __init__(self, command):
        self.master, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        env = dict(os.environ, TERM="xterm-256color", COLORTERM="truecolor", LC_ALL="C.UTF-8")
        self.start = time.monotonic()
        self.process = subprocess.Popen(command, stdin=slave, stdout=slave, stderr=slave, env=env,
                                        start_new_session=True)
        os.close(slave)
        self.ended = False

    def last_byte(self):
        """The time of the last byte before the output rests, or ends."""
        last = None
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            ready, _, _ = select.select([self.master], [], [], REST)
            if not ready:
                if last is not None:
                    return last
                continue
            try:
                data = os.read(self.master, 1 << 16)
            except OSError:  # the other side closed: the command ended
                data = b""
            query, answer = DEVICE_ATTRIBUTES
            if query in data:
                os.write(self.master, answer)
            if not data:
                self.ended = True
                if last is None:
                    raise RuntimeError("the command ended before any output")
                return last
            last = time.monotonic()
        raise RuntimeError("no rest in the output in time")

    def type(self, keys):
        os.write(self.master, keys)
        return time.monotonic()

    def close(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
        self.process.wait()
        os.close(self.master)


def velmoq_run(velmoq, path, form):
    terminal = Terminal([velmoq, "--display=terminal", f"--format={form}", "--colors=full", path])
    try:
        first = terminal.last_byte() - terminal.start
        terminal.type(b" ")  # the menu
        terminal.last_byte()
        terminal.type(b"\r")  # the header screen
        terminal.last_byte()
        key = terminal.type(b" ")
        return first, terminal.last_byte() - key
    finally:
        terminal.close()


def chafa_run(path, form):
    command = ["chafa", f"--format={form}", "--colors=full", f"--size={COLUMNS}x{ROWS}"]
    if form == "symbols":
        command.append("--symbols=block+space")
    terminal = Terminal(command + [path])
    try:
        return terminal.last_byte() - terminal.start
    finally:
        terminal.close()


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip().splitlines()[-1])
    velmoq, path, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
    for form in FORMS:
        firsts, keys, chafas = [], [], []
        for round_ in range(rounds):
            runs = [lambda: velmoq_run(velmoq, path, form), lambda: chafa_run(path, form)]
            results = [None, None]
            for i in (0, 1) if round_ % 2 == 0 else (1, 0):
                results[i] = runs[i]()
            firsts.append(results[0][0])
            keys.append(results[0][1])
            chafas.append(results[1])
        chafa = statistics.median(chafas) * 1e3
        for what, values in (("exec to the 800x600 picture's last byte", firsts),
                             ("the key at the header screen to the picture's last byte", keys)):
            ratio = statistics.median(v / c for v, c in zip(values, chafas))
            print(f"terminal {COLUMNS}x{ROWS} (pty), {form}, {what}: "
                  f"{statistics.median(values) * 1e3:.1f} ms | {ratio:.2f} x chafa's whole process "
                  f"showing the file ({chafa:.1f} ms) | target at most 1 x")


if __name__ == "__main__":
    main()
