"""VELMOQ as a person sees it in real terminal emulators.

Each case starts its own Xvfb and in it a terminal emulator (kitty on
Mesa's software OpenGL, xterm as a VT340, mlterm), maybe with tmux or ssh
to a private sshd between, running `velmoq --display=terminal FILE` on a
picture of the test's own. It photographs the X screen until the
terminal's window shows the picture as the recorder draws it (mean
difference per channel, after scaling, within the case's bound), presses a
key in the window, photographs until the window shows the menu the
recorder drew after that key and none of the picture, presses ESC, and
checks that velmoq ended well and left no picture behind.

A case that cannot run here (its terminal, tmux or sshd missing) says why
and is skipped (status 77), except where CI is set: there it fails.

usage: real_terminals.py VELMOQ CASE, or real_terminals.py --list
"""

import getpass
import json
import os
import shlex
import shutil
import socket
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass
from io import BytesIO
from pathlib import Path

from PIL import Image, ImageChops, ImageStat

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
from scenarios import Failure, Skip, main  # noqa: E402
from targa import targa_file  # noqa: E402
from x_server import XServer  # noqa: E402

COLUMNS, ROWS = 80, 25  # the terminal's size: the PC's text screen
PICTURE = (640, 480)  # the test's picture: a whole 640x480 mode
START_SECONDS = 90  # a terminal starting on software OpenGL on a loaded machine
WAIT_SECONDS = 45
POLL_SECONDS = 0.2
# How far a channel of the screen's menu may be off the recorder's, on
# average over the cells: the terminal draws the text in its own font, and
# the PC's blue in 256 colours is #0000af. Measured 0.2-5.1; a row of the
# picture left on the menu adds about 8.
MENU_BOUND = 10
# A screen that still shows the picture is nearer to it than this.
PICTURE_GONE = 40
# At the end, the picture's place is black but for the shell's lines.
END_BOUND = 12


class CannotRun(Exception):
    """What this machine lacks to run a case."""


# The PC's 16 text colours in the order of the terminals' own 16 (black,
# red, green, yellow, blue, magenta, cyan, white, then the bright ones):
# each terminal is given them, so that a text screen drawn in its 8 or 16
# colours compares with the recorder's. Left to themselves, xterm's blue is
# #0000ee and mlterm's #0000ff, far from the PC's #0000aa.
PC_COLOURS = ("#000000", "#aa0000", "#00aa00", "#aa5500", "#0000aa", "#aa00aa", "#00aaaa", "#aaaaaa",
              "#555555", "#ff5555", "#55ff55", "#ffff55", "#5555ff", "#ff55ff", "#55ffff", "#ffffff")
MLTERM_COLOUR_NAMES = ("black", "red", "green", "yellow", "blue", "magenta", "cyan", "white")


@dataclass
class Terminal:
    name: str
    program: str
    window_class: str  # the X class of its window, to find it
    options: tuple  # before the command it runs
    command_option: tuple = ()  # what comes before that command
    env: tuple = ()  # (name, value) pairs it needs
    files: tuple = ()  # (path in its home, text) pairs: its settings
    messages: str = None  # the file in its home it writes its messages to, if not to standard error


KITTY = Terminal(
    "kitty",
    "kitty",
    "kitty",
    ("--config", "NONE", *(f"-o={o}" for o in (
        "linux_display_server=x11", "font_family=DejaVu Sans Mono", "font_size=10",
        f"initial_window_width={COLUMNS}c", f"initial_window_height={ROWS}c", "remember_window_size=no",
        "hide_window_decorations=yes", "window_padding_width=0", "cursor_blink_interval=0",
        "allow_remote_control=no", "shell_integration=disabled", "update_check_interval=0",
        "enable_audio_bell=no", "confirm_os_window_close=0", "background=#000000", "foreground=#ffffff",
        *(f"color{i}={colour}" for i, colour in enumerate(PC_COLOURS))))),
    env=(("LIBGL_ALWAYS_SOFTWARE", "1"),),
)
XTERM = Terminal(
    "xterm -ti vt340",
    "xterm",
    "XTerm",
    ("-ti", "vt340", "-xrm", "XTerm*decTerminalID: vt340", "-xrm", "XTerm*numColorRegisters: 256",
     "-xrm", "XTerm*sixelScrolling: true", "-xrm", "XTerm*cursorBlink: false", "-fa", "DejaVu Sans Mono",
     "-fs", "10", "-geometry", f"{COLUMNS}x{ROWS}+0+0", "-b", "0", "-bw", "0", "+sb", "-bg", "black",
     "-fg", "white", *(o for i, colour in enumerate(PC_COLOURS) for o in ("-xrm", f"XTerm*color{i}: {colour}"))),
    ("-e",),
)
MLTERM = Terminal(
    "mlterm",
    "mlterm",
    "mlterm",
    ("--sb=false", "--border=0", "-g", f"{COLUMNS}x{ROWS}+0+0", "-w", "14", "-b", "black", "-f", "white",
     "-y", "mlterm"),
    ("-e",),
    files=((".mlterm/color", "".join(f"{'hl_' if i >= 8 else ''}{MLTERM_COLOUR_NAMES[i % 8]}={colour}\n"
                                     for i, colour in enumerate(PC_COLOURS))),),
    messages=".mlterm/msg.log",
)


@dataclass
class Case:
    terminal: Terminal
    form: str  # the picture's form the terminal should show, for messages
    bound: float  # the picture's mean difference per channel at most
    via: str = None  # "tmux", "tmux without passthrough" or "ssh" between the terminal and velmoq
    terminal_options: tuple = ()
    pane_says: str = None  # what tmux's pane must hold at the end


# The bounds, measured with this picture in these terminals: kitty graphics
# (the recorder's own pixels, scaled by the terminal) 0.4; sixels with a
# palette made for the picture 7.6 (mlterm) and 9.6 (xterm), with a fixed
# palette of 256 colours 15-17; symbols (two colours a cell) 15 in true
# colour, 27 in 256 colours.
CASES = {
    "kitty": Case(KITTY, "kitty graphics", 4),
    "xterm_vt340": Case(XTERM, "sixels", 12),
    "mlterm": Case(MLTERM, "sixels", 12),
    "tmux_in_kitty": Case(KITTY, "kitty graphics through tmux", 4, via="tmux"),
    # The notice of the setting that gives the picture stays to be read.
    "tmux_in_kitty_without_passthrough": Case(KITTY, "symbols", 32, via="tmux without passthrough",
                                              pane_says="allow-passthrough"),
    # Over ssh only TERM crosses: xterm-256color, as many terminals give.
    "ssh_in_kitty": Case(KITTY, "kitty graphics", 4, via="ssh", terminal_options=("-o=term=xterm-256color",)),
    "ssh_in_xterm_vt340": Case(XTERM, "sixels", 12, via="ssh"),
}


def write_picture(path):
    """Gradients across and down under a checkerboard of 20-pixel squares:
    every edge of the picture far from black, and edges finer than a
    terminal's cell inside it."""
    width, height = PICTURE
    pixels = bytearray()
    for y in range(height):
        green = y * 255 // (height - 1)
        for x in range(width):
            pixels += bytes((255 if (x // 20 + y // 20) % 2 else 60, green, x * 255 // (width - 1)))
    path.write_bytes(targa_file(width, height, pixels))


def recorded_screens(velmoq, work, picture):
    """The recorder's picture and the menu after a key, with the same file."""
    rec = work / "rec"
    run = subprocess.run([velmoq, "--display=headless", "--record", str(rec), str(picture)], input=b"x\x1b",
                         capture_output=True, timeout=WAIT_SECONDS)
    if run.returncode != 0:
        raise Failure(f"the headless run ended with {run.returncode}: {run.stderr.decode(errors='replace')}")
    screens = [json.loads(p.read_text(encoding="utf-8")) for p in sorted(rec.glob("*.json"))]
    pngs = sorted(rec.glob("*.png"))
    shown = next(i for i, s in enumerate(screens) if s["mode"] != 3)
    menu = next(i for i, s in enumerate(screens) if i > shown and "Current Path" in s["text"][0])
    return Image.open(pngs[shown]).convert("RGB"), Image.open(pngs[menu]).convert("RGB")


def mean_difference(a, b):
    """The mean difference of each channel (red, green, blue) of two
    pictures of one size."""
    return tuple(ImageStat.Stat(ImageChops.difference(a, b)).mean)


def difference_to_picture(region, picture):
    """How far `region` of the screen is from the picture scaled to it, per
    channel. Both are taken to half size first, as the mean of each 2x2
    pixels, so that a dither's grain does not count; then each pixel's
    difference is to the nearest of the picture's pixels around it, so
    that an edge the terminal's scaling places a pixel from where the
    test's does counts little either."""
    size = (max(3, region.width // 2), max(3, region.height // 2))
    shown, scaled = region.resize(size, Image.BOX), picture.resize(size, Image.BOX)
    nearest = None
    for dx in (-1, 0, 1):
        for dy in (-1, 0, 1):
            off = ImageChops.difference(shown, ImageChops.offset(scaled, dx, dy))
            nearest = off if nearest is None else ImageChops.darker(nearest, off)
    return tuple(ImageStat.Stat(nearest.crop((1, 1, size[0] - 1, size[1] - 1))).mean)


def difference_to_text(window, screen, cell):
    """How far the terminal's text cells are from the recorded text screen,
    per channel: each cell taken as its mean colour, so that the fonts do
    not count."""
    cells = window.crop((0, 0, cell[0] * COLUMNS, cell[1] * ROWS)).resize((COLUMNS, ROWS), Image.BOX)
    return mean_difference(cells, screen.resize((COLUMNS, ROWS), Image.BOX))


def said(values):
    return "/".join(f"{v:.1f}" for v in values)


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Processes:
    """Processes a case started, ended at its end: politely, then not."""

    def __init__(self):
        self.started = []

    def start(self, argv, **kw):
        process = subprocess.Popen(argv, start_new_session=True, **kw)
        self.started.append(process)
        return process

    def close(self):
        for process in reversed(self.started):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()


class Sshd:
    """An sshd of the test's own on a spare loopback port, in the foreground:
    a host key and a user key made for it, nothing else let in."""

    def __init__(self, work, processes):
        daemon = shutil.which("sshd") or "/usr/sbin/sshd"
        if not os.access(daemon, os.X_OK) or not shutil.which("ssh"):
            raise CannotRun("no sshd or ssh (apt-get install openssh-server openssh-client)")
        self.dir = work / "ssh"
        self.dir.mkdir()
        for key in ("host_key", "user_key"):
            subprocess.run(["ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", str(self.dir / key)], check=True,
                           stdin=subprocess.DEVNULL)
        shutil.copy(self.dir / "user_key.pub", self.dir / "authorized_keys")
        if os.geteuid() == 0:
            # sshd's privilege separation wants its empty folder, as the
            # ssh service makes it at start.
            os.makedirs("/run/sshd", mode=0o755, exist_ok=True)
        self.port = free_port()
        config = self.dir / "sshd_config"
        config.write_text("\n".join([
            f"Port {self.port}", "ListenAddress 127.0.0.1", f"HostKey {self.dir / 'host_key'}",
            f"AuthorizedKeysFile {self.dir / 'authorized_keys'}", "PidFile none", "UsePAM no", "StrictModes no",
            "PermitRootLogin prohibit-password", "PasswordAuthentication no", "KbdInteractiveAuthentication no",
            "PrintMotd no", "PrintLastLog no", "UseDNS no", "Subsystem sftp internal-sftp", ""]))
        self.log = self.dir / "sshd.log"
        with open(self.log, "wb") as log:
            self.process = processes.start([daemon, "-D", "-e", "-f", str(config)], stdin=subprocess.DEVNULL,
                                           stdout=log, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + WAIT_SECONDS
        while b"Server listening on 127.0.0.1" not in self.log.read_bytes():
            if self.process.poll() is not None or time.monotonic() > deadline:
                raise CannotRun(f"sshd did not start: {self.log.read_text(errors='replace').strip()}")
            time.sleep(POLL_SECONDS)
        host_key = (self.dir / "host_key.pub").read_text().split()
        (self.dir / "known_hosts").write_text(f"[127.0.0.1]:{self.port} {host_key[0]} {host_key[1]}\n")

    def command(self, remote):
        """The ssh command line that runs `remote` at the far end, on a
        terminal of its own."""
        return ["ssh", "-F", "/dev/null", "-t", "-p", str(self.port), "-i", str(self.dir / "user_key"),
                "-o", "IdentitiesOnly=yes", "-o", "BatchMode=yes", "-o", f"UserKnownHostsFile={self.dir / 'known_hosts'}",
                "-o", "StrictHostKeyChecking=yes", "-o", "LogLevel=ERROR", f"{getpass.getuser()}@127.0.0.1", remote]


class Session:
    """velmoq in a terminal emulator on a private X server."""

    def __init__(self, velmoq, name, work):
        self.name = name
        self.case = case = CASES[name]
        self.work = work
        terminal = case.terminal
        if not shutil.which(terminal.program):
            raise CannotRun(f"no {terminal.program} (apt-get install {terminal.program})")
        if case.via and case.via.startswith("tmux") and not shutil.which("tmux"):
            raise CannotRun("no tmux (apt-get install tmux)")
        self.processes = Processes()
        self.terminal_log = open(work / "terminal.log", "wb")
        self.x = XServer()
        try:
            self.start(velmoq)
        except BaseException:
            self.close()
            raise

    def start(self, velmoq):
        case, work, terminal = self.case, self.work, self.case.terminal
        self.status = work / "status"
        started = work / "started"
        picture = work / "pics" / "test.tga"
        # What the terminal runs: velmoq, then its status kept, and the
        # terminal left open on what velmoq left on it.
        run = work / "run.sh"
        run.write_text(f"export LANG=C.UTF-8\n: > {shlex.quote(str(started))}\ncd {shlex.quote(str(work))}\n"
                       f"{shlex.quote(velmoq)} --display=terminal {shlex.quote(str(picture))}\n"
                       f"echo $? > {shlex.quote(str(self.status))}.new && mv {shlex.quote(str(self.status))}.new "
                       f"{shlex.quote(str(self.status))}\nexec sleep 600\n")
        inner = ["sh", str(run)]
        if case.via == "ssh":
            inner = Sshd(work, self.processes).command(shlex.join(inner))
        elif case.via and case.via.startswith("tmux"):
            config = work / "tmux.conf"
            passthrough = "on" if case.via == "tmux" else "off"
            config.write_text(f"set -g status off\nset -g allow-passthrough {passthrough}\n")
            inner = [*self.tmux(), "-f", str(config), "new-session", shlex.join(inner)]
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": str(work), "LANG": "C.UTF-8",
               "LC_ALL": "C.UTF-8", "DISPLAY": self.x.display, "TMUX_TMPDIR": str(work), "USER": getpass.getuser(),
               **dict(terminal.env)}
        for path, text in terminal.files:
            (work / path).parent.mkdir(parents=True, exist_ok=True)
            (work / path).write_text(text)
        argv = [terminal.program, *terminal.options, *case.terminal_options, *terminal.command_option, *inner]
        self.terminal = self.processes.start(argv, cwd=work, env=env, stdin=subprocess.DEVNULL,
                                             stdout=self.terminal_log, stderr=subprocess.STDOUT)
        self.window = self.find_window()
        if self.window is None and not started.exists():
            # Now and then, among many at once, a terminal ends as it
            # starts, before it runs anything: once more, then that fails.
            print(f"{self.problem_of_the_terminal()}, before running anything; starting it again")
            self.terminal = self.processes.start(argv, cwd=work, env=env, stdin=subprocess.DEVNULL,
                                                 stdout=self.terminal_log, stderr=subprocess.STDOUT)
            self.window = self.find_window()
        if self.window is None:
            raise Failure(self.problem_of_the_terminal())

    def tmux(self, *args):
        """A tmux command line for the case's own server."""
        return ["tmux", "-L", "velmoq", *args]

    def pane_text(self):
        """The pane's text, its wrapped lines joined."""
        shown = subprocess.run(self.tmux("capture-pane", "-p", "-J"), env={**os.environ, "TMUX_TMPDIR": str(self.work)},
                               capture_output=True, text=True, timeout=WAIT_SECONDS, stdin=subprocess.DEVNULL)
        return shown.stdout

    def close(self):
        if self.case.via and self.case.via.startswith("tmux"):
            subprocess.run(self.tmux("kill-server"), env={**os.environ, "TMUX_TMPDIR": str(self.work)},
                           capture_output=True, timeout=WAIT_SECONDS, stdin=subprocess.DEVNULL)
        self.processes.close()
        self.terminal_log.close()
        self.x.close()

    def problem_of_the_terminal(self):
        logs = [self.work / "terminal.log"]
        if self.case.terminal.messages:
            logs.append(self.work / self.case.terminal.messages)
        said = " ".join(log.read_text(errors="replace").strip()[-2000:] for log in logs if log.exists())
        return f"{self.case.terminal.name} ended with status {self.terminal.returncode}: {said}"

    def xdotool(self, *args):
        run = subprocess.run(["xdotool", *args], env={**os.environ, "DISPLAY": self.x.display}, capture_output=True,
                             text=True, timeout=WAIT_SECONDS, stdin=subprocess.DEVNULL)
        return run.stdout.strip() if run.returncode == 0 else None

    def find_window(self):
        """The terminal's window, once it is shown: (id, x, y, width,
        height); None if the terminal has ended."""
        deadline = time.monotonic() + START_SECONDS
        while time.monotonic() < deadline:
            if self.terminal.poll() is not None:
                return None
            found = self.xdotool("search", "--onlyvisible", "--class", f"^{self.case.terminal.window_class}$")
            if found:
                window = found.split()[0]
                shape = dict(line.split("=", 1) for line in self.xdotool("getwindowgeometry", "--shell", window).split())
                return window, *(int(shape[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
            time.sleep(POLL_SECONDS)
        raise Failure(f"no window of {self.case.terminal.name} within {START_SECONDS} s")

    def photograph(self):
        """The X screen now, cut to the terminal's window."""
        shot = subprocess.run(["import", "-window", "root", "png:-"], env={**os.environ, "DISPLAY": self.x.display},
                              capture_output=True, timeout=WAIT_SECONDS, stdin=subprocess.DEVNULL)
        if shot.returncode != 0:
            raise Failure(f"no photograph of the screen: {shot.stderr.decode(errors='replace').strip()}")
        _, x, y, width, height = self.window
        return Image.open(BytesIO(shot.stdout)).convert("RGB").crop((x, y, x + width, y + height))

    def cell(self):
        _, _, _, width, height = self.window
        return width // COLUMNS, height // ROWS

    def press(self, key):
        self.xdotool("windowfocus", self.window[0])
        if self.xdotool("key", key) is None:
            raise Failure(f"xdotool could not press {key}")

    def wait_until(self, what, problem_with, seconds, kept):
        """Photographs until `problem_with(photo)` finds nothing wrong;
        after `seconds`, fails with the last problem, the photograph kept
        beside the recorder's pictures in `kept`."""
        deadline = time.monotonic() + seconds
        while True:
            photo = self.photograph()
            problem = problem_with(photo)
            if problem is None:
                return photo
            if time.monotonic() > deadline or self.terminal.poll() is not None:
                folder = Path(tempfile.mkdtemp(prefix=f"velmoq-real-terminal-{self.name}-"))
                photo.save(folder / "screen.png")
                for name, image in kept.items():
                    image.save(folder / f"{name}.png")
                ended = f"; {self.problem_of_the_terminal()}" if self.terminal.poll() is not None else ""
                raise Failure(f"{what}: {problem} (the screen and the recorder's pictures: {folder}){ended}")
            time.sleep(POLL_SECONDS)

    def wait_for_status(self):
        deadline = time.monotonic() + WAIT_SECONDS
        while not self.status.exists():
            if time.monotonic() > deadline:
                raise Failure(f"velmoq did not end within {WAIT_SECONDS} s of ESC")
            time.sleep(POLL_SECONDS)
        return int(self.status.read_text())


def picture_box(photo):
    """Where the picture is in the window: the box of all that is not
    nearly black, the picture's every edge being far from black."""
    mask = photo.convert("L").point(lambda v: 255 if v > 24 else 0)
    return mask.getbbox()


def run_case(name, velmoq):
    velmoq = os.path.abspath(velmoq)
    case = CASES[name]
    with tempfile.TemporaryDirectory(prefix="velmoq-real-terminal-") as work_dir:
        work = Path(work_dir)
        (work / "pics").mkdir()
        write_picture(work / "pics" / "test.tga")
        picture, menu = recorded_screens(velmoq, work, work / "pics" / "test.tga")
        kept = {"picture": picture, "menu": menu}
        session = Session(velmoq, name, work)
        try:
            where = {}

            def shows_picture(photo):
                box = picture_box(photo)
                if box is None:
                    return "the window is black"
                width, height = box[2] - box[0], box[3] - box[1]
                if box[:2] != (0, 0) or abs(width * PICTURE[1] - height * PICTURE[0]) > 0.04 * height * PICTURE[0]:
                    return f"what is not black fills {box}, not a 4:3 box at the top left"
                off = difference_to_picture(photo.crop(box), picture)
                if max(off) > case.bound:
                    return f"the picture is off by {said(off)} per channel, more than {case.bound} for {case.form}"
                where["box"] = box
                return None

            session.wait_until(f"the picture in {case.form}", shows_picture, START_SECONDS, kept)
            session.press("x")

            def shows_menu(photo):
                off = difference_to_text(photo, menu, session.cell())
                if max(off) > MENU_BOUND:
                    still = difference_to_picture(photo.crop(where["box"]), picture)
                    if max(still) < PICTURE_GONE:
                        return f"the picture is still seen (off by {said(still)} per channel)"
                    return f"the menu's cells are off by {said(off)} per channel, more than {MENU_BOUND}"
                return None

            session.wait_until("the menu after a key", shows_menu, WAIT_SECONDS, kept)
            session.press("Escape")
            status = session.wait_for_status()
            if status != 0:
                raise Failure(f"velmoq ended with status {status}")

            def picture_gone(photo):
                left = ImageStat.Stat(photo.crop(where["box"])).mean
                return None if max(left) <= END_BOUND else f"the picture's place is not black at the end: {said(left)}"

            session.wait_until("the end", picture_gone, WAIT_SECONDS, kept)
            if case.pane_says and case.pane_says not in session.pane_text():
                raise Failure(f"the pane does not say {case.pane_says!r} at the end:\n{session.pane_text()}")
        finally:
            session.close()



def run(name, velmoq):
    """One case; one this machine cannot run fails where CI is set."""
    try:
        run_case(name, velmoq)
    except CannotRun as lack:
        if os.environ.get("CI"):
            raise Failure(f"cannot run here, and CI must: {lack}")
        raise Skip(str(lack))


if __name__ == "__main__":
    sys.exit(main(CASES, run, ["VELMOQ"]))
