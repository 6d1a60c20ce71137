#!/usr/bin/env python3
"""The terminal display on a pseudo-terminal of the test's own, with nothing
in between: the bytes velmoq writes are those a terminal would get, so the
picture's graphics protocol and colours show, and the terminal can be taken
away under it.

Usage: pty_cases.py --list
       pty_cases.py VELMOQ CASE
"""

import fcntl
import os
import re
import select
import signal
import struct
import subprocess
import sys
import termios
import time

from tmux_pane import Scratch, write_targa

import scenarios  # in tests/support, which tmux_pane puts on the path

WAIT_SECONDS = 10
PROMPT_END_SECONDS = 5  # how soon velmoq ends once its terminal has gone
SIZE = (100, 30, 1000, 600)  # columns, rows, pixels across and down


class PtyRun:
    """velmoq --display=terminal on a new pseudo-terminal in its own session:
    the controlling terminal of the session unless `controlling` is false.
    Standard error goes to the terminal too, or to a file when
    `error_file`."""

    def __init__(self, velmoq, cwd, env, controlling=True, error_file=None, args=("--display=terminal",)):
        self.master, slave = os.openpty()
        columns, rows, width, height = SIZE
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, width, height))
        self.modes = termios.tcgetattr(slave)
        error = os.open(error_file, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600) if error_file else slave
        self.pid = os.fork()
        if self.pid == 0:  # the child: nothing but exec, or _exit
            try:
                os.setsid()
                if controlling:
                    fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
                os.dup2(slave, 0)
                os.dup2(slave, 1)
                os.dup2(error, 2)
                os.chdir(cwd)
                os.execve(velmoq, [velmoq, *args], env)
            finally:
                os._exit(127)
        os.close(slave)
        if error_file:
            os.close(error)
        self.output = bytearray()
        self.status = None

    def pump(self, timeout):
        """Takes what velmoq has written within `timeout` seconds; False once
        no more can come."""
        if self.master is None:
            return False
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return True
        try:
            data = os.read(self.master, 65536)
        except OSError:  # EIO: every end of the terminal velmoq had is closed
            return False
        self.output += data
        return bool(data)

    def wait_for(self, pattern, after=0):
        """Waits until the output from `after` on matches `pattern` (bytes,
        a regular expression); returns where the match ends."""
        deadline = time.monotonic() + WAIT_SECONDS
        regex = re.compile(pattern, re.DOTALL)
        while True:
            found = regex.search(self.output, after)
            if found:
                return found.end()
            if self.ended() or time.monotonic() > deadline:
                tail = bytes(self.output[-600:])
                raise AssertionError(f"no {pattern!r} within {WAIT_SECONDS}s (status {self.status}); the last bytes: {tail!r}")
            self.pump(0.05)

    def type(self, keys):
        os.write(self.master, keys)

    def ended(self):
        if self.status is None:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.status = os.waitstatus_to_exitcode(status)
        return self.status is not None

    def wait_end(self, seconds=WAIT_SECONDS):
        """The exit status, reading all the while so that velmoq is never
        held up writing."""
        deadline = time.monotonic() + seconds
        while not self.ended():
            if time.monotonic() > deadline:
                self.kill()
                raise AssertionError(f"velmoq did not end within {seconds}s")
            if not self.pump(0.05):
                time.sleep(0.05)
        while self.pump(0):
            pass
        return self.status

    def close_terminal(self):
        """The terminal goes away: its master end is closed."""
        os.close(self.master)
        self.master = None

    def kill(self):
        if not self.ended():
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)

    def expect_handed_back(self):
        """The terminal's line settings are as before, the alternate screen
        was left and the cursor shown after they were last changed."""
        assert termios.tcgetattr(self.master) == self.modes, "the terminal's settings were not put back"
        out = bytes(self.output)
        assert out.rfind(b"\x1b[?1049l") > out.rfind(b"\x1b[?1049h") >= 0, "the alternate screen was not left"
        assert out.rfind(b"\x1b[?25h") > out.rfind(b"\x1b[?25l"), "the cursor was left hidden"


def environment(term, **more):
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": os.environ.get("HOME", "/"), "LANG": "C.UTF-8"}
    if term is not None:
        env["TERM"] = term
    env.update(more)
    return env


def make_pictures(directory):
    os.mkdir(os.path.join(directory, "pics"))
    write_targa(os.path.join(directory, "pics", "one.tga"), 64, 48, lambda x, y: (x * 4, y * 5, 160))


def terminfo_describes(term):
    """Whether this machine's terminfo describes `term` (as it does with
    ncurses-term or the terminal's own package installed)."""
    return subprocess.run(["infocmp", term], capture_output=True).returncode == 0


def to_picture(run):
    """From the start-up screen to the picture; returns where it begins."""
    run.wait_for(rb"\x1b\[\?1049h")
    run.type(b"pics\r")
    after = run.wait_for(rb"Current Path")
    run.type(b"\r")
    after = run.wait_for(rb"Header Description", after)
    run.type(b" ")
    return after


def said_after_the_screen(run, notices):
    """Each of `notices` (the lines standard error, the terminal, got) is
    where the person reads it: after the alternate screen was left, on the
    screen the terminal shows again, and nowhere inside it."""
    out = bytes(run.output)
    left = out.rfind(b"\x1b[?1049l")
    assert left >= 0, "the alternate screen was not left"
    for notice in notices:
        assert out.count(notice) == 1, f"{notice!r} said {out.count(notice)} times"
        assert out.find(notice) > left, f"{notice!r} said inside the alternate screen"


def back_to_menu_and_leave(run, after):
    run.type(b"x")
    run.wait_for(rb"Previous", after)
    run.type(b"\x1b")
    assert run.wait_end() == 0, f"status {run.status}"
    run.expect_handed_back()
    assert b"No File Selected.  Exiting..." in run.output


# The cases: each gets a scratch folder with pics/ and velmoq's path.

def graphics_case(term, sequence, more_env=None):
    """`term` reaches the picture in its own graphics, drawn as
    xterm-256color where terminfo does not describe it."""
    def case(directory, velmoq):
        run = PtyRun(velmoq, directory, environment(term, **(more_env or {})))
        try:
            stand_in = b"velmoq: terminfo has no description of the terminal " + term.encode() + b"; drawing as xterm-256color"
            after = to_picture(run)
            after = run.wait_for(sequence, after)
            back_to_menu_and_leave(run, after)
            if terminfo_describes(term):
                print(f"terminfo here describes {term}: drawn with its own description")
                assert stand_in not in run.output, "the stand-in said wrongly"
            else:
                said_after_the_screen(run, [stand_in])
        finally:
            run.kill()
    return case


def option_case(args, sequence, term="xterm-256color", black=True):
    """An option chooses the picture's form or colours whatever the
    terminal says; the cells around the picture are cleared in black (but
    in two colours, which are the terminal's own)."""
    def case(directory, velmoq):
        run = PtyRun(velmoq, directory, environment(term), args=("--display=terminal", *args))
        try:
            after = to_picture(run)
            clear = rb"(\x1b\[48;5;16m|\x1b\[40m)\x1b\[(H\x1b\[)?2J" if black else rb"\x1b\[(H\x1b\[)?2J"
            after = run.wait_for(clear, after)
            if not black:
                sgr = re.findall(rb"\x1b\[([0-9;]*)m", run.output[after:after + 20000])
                colours = [p for s in sgr for p in s.split(b";") if p and (30 <= int(p) <= 49 or 90 <= int(p) <= 107)]
                assert not colours, f"colours in a picture of two: {colours[:5]}"
            after = run.wait_for(sequence, after)
            back_to_menu_and_leave(run, after)
        finally:
            run.kill()
    return case


TMUX_NOTICE = (b"velmoq: inside tmux the pictures have 256 colours; COLORTERM=truecolor or "
               b"--colors=full gives them all, where the terminal outside takes them\n")
# A foreground colour, set alone or with the background after it.
DIRECT = rb"\x1b\[38;2;\d+;\d+;\d+[;m]"
INDEXED = rb"\x1b\[38;5;\d+[;m]"


def colour_detection_case(term, env, codes, notice, rgb_entry=False):
    """How many colours the picture takes without --colors: what chafa knows
    of the terminal, COLORTERM, terminfo's RGB or Tc flag; inside tmux at
    256 colours VELMOQ says once how to get more."""
    def case(directory, velmoq):
        more = dict(env)
        if rgb_entry:  # a description of our own that says RGB
            source = os.path.join(directory, "rgb.terminfo")
            with open(source, "w") as f:
                f.write(f"{term}|a terminal whose description says RGB,\n\tRGB, use=xterm-256color,\n")
            more["TERMINFO"] = os.path.join(directory, "terminfo")
            subprocess.run(["tic", "-x", "-o", more["TERMINFO"], source], check=True)
        errors = os.path.join(directory, "stderr")
        run = PtyRun(velmoq, directory, environment(term, **more), error_file=errors)
        try:
            after = run.wait_for(codes, to_picture(run))
            back_to_menu_and_leave(run, after)
            said = open(errors, "rb").read()
            assert said == (TMUX_NOTICE if notice else b""), f"standard error says {said!r}"
        finally:
            run.kill()
    return case


def case_signal_at_the_picture(directory, velmoq):
    run = PtyRun(velmoq, directory, environment("xterm-kitty"))
    try:
        run.wait_for(rb"\x1b_G", to_picture(run))
        os.kill(run.pid, signal.SIGTERM)
        assert run.wait_end() == 128 + signal.SIGTERM, f"status {run.status}"
        run.expect_handed_back()
    finally:
        run.kill()


def blocked_writing(pid):
    """Whether the process is in a write(2), as it is on a full terminal."""
    try:
        with open(f"/proc/{pid}/syscall") as f:
            return f.read().split()[0] == "1"  # write, on x86-64
    except (OSError, IndexError):
        return False


def end_stalled(run, sig, what):
    """Once velmoq has stayed blocked writing to the terminal no one reads,
    `sig` ends the run within two seconds, with its status, and the line
    settings put back."""
    deadline = time.monotonic() + WAIT_SECONDS
    while not (blocked_writing(run.pid) and time.sleep(0.3) is None and blocked_writing(run.pid)):
        assert time.monotonic() < deadline, "the terminal never filled"
        time.sleep(0.05)
    signalled = time.monotonic()
    os.kill(run.pid, sig)
    while not run.ended():
        assert time.monotonic() - signalled < 2, f"{what}, {sig.name}: still running after 2 s"
        time.sleep(0.02)
    assert run.status == 128 + sig, f"{what}, {sig.name}: status {run.status}"
    assert termios.tcgetattr(run.master) == run.modes, "the terminal's settings were not put back"
    print(f"{what}, {sig.name}: ended after {time.monotonic() - signalled:.2f} s")


def stalled_reader_case(form):
    """The terminal stops reading (a stalled link) as a picture of noise,
    far more than it holds, is written to it: SIGTERM and SIGINT end the
    run all the same."""
    def case(directory, velmoq):
        os.mkdir(os.path.join(directory, "noise"))
        noise = os.urandom(640 * 480 * 3)
        write_targa(os.path.join(directory, "noise", "noise.tga"), 640, 480,
                    lambda x, y: noise[(y * 640 + x) * 3:(y * 640 + x) * 3 + 3])
        for sig in (signal.SIGTERM, signal.SIGINT):
            run = PtyRun(velmoq, directory, environment("xterm-256color"), args=("--display=terminal", f"--format={form}"))
            try:
                run.wait_for(rb"\x1b\[\?1049h")
                run.type(b"noise\r")
                after = run.wait_for(rb"Current Path")
                run.type(b"\r")
                run.wait_for(rb"Header Description", after)
                run.type(b" ")  # from here on nothing is read
                end_stalled(run, sig, form)
            finally:
                run.kill()
    return case


def case_stalled_reader_text(directory, velmoq):
    """The terminal stops reading at the menu and is resized again and
    again: curses' redrawing of the text screen fills it, and a signal
    ends the run all the same."""
    for sig in (signal.SIGTERM, signal.SIGINT):
        run = PtyRun(velmoq, directory, environment("xterm-256color"))
        try:
            run.wait_for(rb"\x1b\[\?1049h")
            run.type(b"pics\r")
            run.wait_for(rb"Current Path")
            columns, rows, width, height = SIZE
            for i in range(60):  # from here on nothing is read
                if blocked_writing(run.pid):
                    break
                fcntl.ioctl(run.master, termios.TIOCSWINSZ, struct.pack("HHHH", rows + i % 2, columns, width, height))
                time.sleep(0.05)
            end_stalled(run, sig, "text")
        finally:
            run.kill()


def terminal_closed_case(controlling, status, message):
    """The terminal goes away at the menu: as a hang-up where it is the
    controlling terminal (the kernel sends SIGHUP), else as a host failure."""
    def case(directory, velmoq):
        errors = os.path.join(directory, "stderr")
        run = PtyRun(velmoq, directory, environment("xterm-256color"), controlling, errors)
        try:
            run.wait_for(rb"\x1b\[\?1049h")
            run.type(b"pics\r")
            run.wait_for(rb"Current Path")
            run.close_terminal()
            started = time.monotonic()
            got = run.wait_end(PROMPT_END_SECONDS)
            assert got == status, f"status {got}, expected {status}"
            assert time.monotonic() - started <= PROMPT_END_SECONDS
            said = open(errors, encoding="utf-8", errors="replace").read()
            assert message in said, f"standard error {said!r} does not say {message!r}"
        finally:
            run.kill()
    return case


def no_terminal_type_case(term, reason):
    """A terminal whose type TERM does not give (unset or "dumb") is not
    drawn on: the run ends with status 2, saying which of the two it is."""
    def case(directory, velmoq):
        errors = os.path.join(directory, "stderr")
        run = PtyRun(velmoq, directory, environment(term), error_file=errors)
        try:
            assert run.wait_end() == 2, f"status {run.status}"
            said = open(errors, encoding="utf-8", errors="replace").read()
            assert said.startswith("velmoq: "), said
            assert reason in said, said
            assert "not a terminal" not in said, said
            assert b"\x1b[?1049h" not in run.output, "the terminal was taken over"
        finally:
            run.kill()
    return case


def notices_case(term, env, notices, args=("--display=terminal",), fake_tmux=None):
    """The notices of a run, with standard error on the terminal: each said
    once, after the alternate screen is left. `fake_tmux` is what a tmux
    asked of the terminal outside says."""
    def case(directory, velmoq):
        more = dict(env)
        if fake_tmux is not None:
            bin_dir = os.path.join(directory, "bin")
            os.mkdir(bin_dir)
            with open(os.path.join(bin_dir, "tmux"), "w") as f:
                f.write(f"#!/bin/sh\necho '{fake_tmux}'\n")
            os.chmod(os.path.join(bin_dir, "tmux"), 0o755)
            more["PATH"] = bin_dir + ":" + os.environ.get("PATH", "/usr/bin:/bin")
        run = PtyRun(velmoq, directory, environment(term, **more), args=args)
        try:
            back_to_menu_and_leave(run, to_picture(run))
            said_after_the_screen(run, notices)
        finally:
            run.kill()
    return case


# What VELMOQ asks the terminal, ending with the device attributes.
QUERY_END = rb"\x1b\[c"
KITTY_REPLY = b"\x1b_Gi=31;OK\x1b\\"
VT340_ATTRIBUTES = b"\x1b[?63;1;2;3;4;6;8;9;15;16;17;18;21;22;28;29c"


def answering_case(term, answers, sequence, check=None):
    """A terminal whose TERM says nothing of its graphics (as over ssh)
    answers VELMOQ's query: the answers choose the picture's form."""
    def case(directory, velmoq):
        run = PtyRun(velmoq, directory, environment(term))
        try:
            run.wait_for(QUERY_END)
            run.type(answers)
            after = run.wait_for(sequence, to_picture(run))
            if check:
                check(bytes(run.output[after:]))
            back_to_menu_and_leave(run, after)
        finally:
            run.kill()
    return case


def adaptive_palette(picture):
    """Sixels in more colours than a fixed palette of 16 has."""
    registers = set(re.findall(rb"#(\d+);2;", picture[:picture.find(b"\x1b\\")]))
    assert len(registers) > 16, f"{len(registers)} colour registers set"


def case_keys_during_the_wait_and_late_answers(directory, velmoq):
    """Keys typed while VELMOQ waits for the answers are kept, in order; an
    answer that comes after the wait, in pieces among the keys, is none."""
    run = PtyRun(velmoq, directory, environment("xterm-256color"))
    try:
        run.wait_for(QUERY_END)
        run.type(b"pi")
        time.sleep(0.6)  # past the wait: the answers are late
        run.type(b"\x1b[?62;")
        time.sleep(0.01)
        run.type(b"4c" + KITTY_REPLY + b"cs\r")
        after = run.wait_for(rb"Current Path")
        run.wait_for(rb"ONE\.TGA", after)
        run.type(b"\r")
        after = run.wait_for(rb"Header Description", after)
        run.type(b" ")
        # Sent late, the kitty reply chose nothing: symbols, as TERM says.
        after = run.wait_for(rb"\xe2\x96", after)
        back_to_menu_and_leave(run, after)
        assert b"\x1b_Ga=T" not in run.output, "the late answer chose the form"
    finally:
        run.kill()


# A display number no X server listens on: DISPLAY left over from an
# earlier login, or a forwarding that has gone.
STALE_DISPLAY = ":7342"


def stale_display_case(directory, velmoq):
    """The default run falls back to the terminal at once, says once why,
    and takes keys as ever."""
    errors = os.path.join(directory, "stderr")
    run = PtyRun(velmoq, directory, environment("xterm-256color", DISPLAY=STALE_DISPLAY), error_file=errors, args=())
    try:
        run.wait_for(rb"\x1b\[\?1049h")
        run.type(b"pics\r")
        run.wait_for(rb"Current Path")
        run.type(b"\x1b")
        assert run.wait_end() == 0, f"status {run.status}"
        said = open(errors, encoding="utf-8", errors="replace").read()
        expected = f"velmoq: no window: the X server DISPLAY={STALE_DISPLAY} names does not answer ("
        assert said.startswith(expected) and said.count("\n") == 1, f"standard error says {said!r}"
        assert said.rstrip().endswith("; showing on the terminal"), said
    finally:
        run.kill()


def stale_display_window_case(directory, velmoq):
    """--display=window says why there is none and ends with status 2."""
    errors = os.path.join(directory, "stderr")
    env = environment("xterm-256color", DISPLAY=STALE_DISPLAY)
    run = PtyRun(velmoq, directory, env, error_file=errors, args=("--display=window",))
    try:
        assert run.wait_end() == 2, f"status {run.status}"
        said = open(errors, encoding="utf-8", errors="replace").read()
        assert said.startswith(f"velmoq: cannot open a window (the X server DISPLAY={STALE_DISPLAY} names does not answer"), said
    finally:
        run.kill()


CASES = {
    # Terminals whose terminfo descriptions Debian keeps apart: drawn as
    # xterm-256color, their pictures in their own graphics.
    "kitty_graphics": graphics_case("xterm-kitty", rb"\x1b_G"),
    "foot_sixels": graphics_case("foot", rb"\x1bP[0-9;]*q"),
    "truecolor_symbols": graphics_case("xterm-256color", DIRECT, {"COLORTERM": "truecolor"}),
    "format_kitty": option_case(["--format=kitty"], rb"\x1b_Ga=T,f=100,q=2,i=86,c=\d+,r=\d+,m="),
    "format_iterm": option_case(["--format=iterm"], rb"\x1b\]1337;File=inline=1;size=\d+;width=\d+;height=\d+;preserveAspectRatio=0:iVBOR"),
    "format_sixels": option_case(["--format=sixels"], rb"\x1bP[0-9;]*q"),
    "format_symbols": option_case(["--format=symbols"], rb"\xe2\x96", term="foot"),
    "colors_full": option_case(["--format=symbols", "--colors=full"], DIRECT, term="xterm"),
    "colors_256": option_case(["--format=symbols", "--colors=256"], INDEXED),
    "colors_16": option_case(["--format=symbols", "--colors=16"], rb"\x1b\[(9[0-7]|3[0-7])[;m]"),
    "colors_8": option_case(["--format=symbols", "--colors=8"], rb"\x1b\[3[0-7][;m]"),
    "colors_2": option_case(["--format=symbols", "--colors=2"], rb"\xe2\x96[\x80-\x9f]", black=False),
    "colours_in_tmux": colour_detection_case("tmux-256color", {"TMUX": "/nonexistent/velmoq-tmux,1,0"}, INDEXED, True),
    "colours_in_tmux_truecolor": colour_detection_case(
        "tmux-256color", {"TMUX": "/nonexistent/velmoq-tmux,1,0", "COLORTERM": "truecolor"}, DIRECT, False),
    "colours_by_terminfo_rgb": colour_detection_case("velmoq-rgb", {}, DIRECT, False, rgb_entry=True),
    "colours_of_xterm_256color": colour_detection_case("xterm-256color", {}, DIRECT, False),
    "answers_choose_kitty": answering_case("xterm-256color", KITTY_REPLY + b"\x1b[?62;c", rb"\x1b_Ga=T,"),
    "answers_choose_sixels": answering_case(
        "xterm", b"\x1bP>|XTerm(379)\x1b\\\x1b[?1;0;256S" + VT340_ATTRIBUTES, rb"\x1bP[0-9;]*q",
        adaptive_palette),
    "keys_during_the_wait_and_late_answers": case_keys_during_the_wait_and_late_answers,
    "sigterm_at_the_picture": case_signal_at_the_picture,
    "stalled_reader_text": case_stalled_reader_text,
    "stalled_reader_symbols": stalled_reader_case("symbols"),
    "stalled_reader_sixels": stalled_reader_case("sixels"),
    "stalled_reader_kitty": stalled_reader_case("kitty"),
    "terminal_closed": terminal_closed_case(True, 128 + signal.SIGHUP, "velmoq: the terminal has gone away"),
    "terminal_closed_not_controlling": terminal_closed_case(False, 4, "velmoq: the terminal has gone away"),
    "stale_display": stale_display_case,
    "notices_of_tmux_after_the_screen": notices_case(
        "tmux-256color", {"TMUX": "/nonexistent/velmoq-tmux,1,0", "TMUX_PANE": "%0"},
        [TMUX_NOTICE.rstrip(b"\n"),
         b"velmoq: inside tmux the picture is drawn in symbols; with 'set -g allow-passthrough on' "
         b"in tmux it is shown in xterm-kitty's own graphics"],
        fake_tmux="xterm-kitty 0 kitty(0.31.0)"),
    "notices_of_the_terminal_after_the_screen": notices_case(
        "velmoq-unknown", {"DISPLAY": STALE_DISPLAY},
        [b"velmoq: terminfo has no description of the terminal velmoq-unknown; drawing as xterm-256color",
         b"velmoq: no window: the X server DISPLAY=" + STALE_DISPLAY.encode() + b" names does not answer"],
        args=()),
    "stale_display_window": stale_display_window_case,
    "no_term": no_terminal_type_case(None, "TERM is not set"),
    "dumb_term": no_terminal_type_case("dumb", "TERM is 'dumb'"),
}


def run_case(name, velmoq):
    with Scratch() as directory:
        make_pictures(directory)
        CASES[name](directory, os.path.abspath(velmoq))


if __name__ == "__main__":
    sys.exit(scenarios.main(CASES, run_case, ["VELMOQ"]))
