"""The window display end to end, in a real window on a private X server.

Each scenario starts its own Xvfb, runs velmoq --display=window --record DIR
in a scratch folder of tiny TARGA files and drives it with xdotool. At each
expected screen it waits for the recorder's picture of the moment the
program started waiting for a key; a screenshot of the window must show the
same screen as the monitor shows it (text at 4:3, whole multiples or scaled
down, letterboxed in black), the blinking cursor's cell aside. Then the
window is closed, or a signal sent, and the exit status and standard output
are checked.

usage: window_e2e.py VELMOQ SCENARIO
"""

import ctypes
import ctypes.util
import json
import os
import signal
import struct
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass
from pathlib import Path

from PIL import Image, ImageChops

TEXT_MODE = 0x03
TEXT_SIZE = (640, 400)
TEXT_SHAPE = (640, 480)  # the 400 lines fill a 4:3 monitor
CELL = (8, 16)
WAIT_SECONDS = 15


class Failure(Exception):
    pass


# Steps of a scenario.
@dataclass
class Expect:
    """The next screen the program waits on: it passes every check, and the
    window shows it."""

    name: str
    checks: tuple


@dataclass
class Keys:
    """Key presses by xdotool's names (Return, Tab, shift+Tab, space, ...)."""

    names: tuple


@dataclass
class Type:
    text: str


@dataclass
class Resize:
    """Resizes the window, then checks it still shows the last screen."""

    width: int
    height: int


@dataclass
class Sleep:
    seconds: float


@dataclass
class Close:
    """Asks the window to close, as a window manager's close button does."""


@dataclass
class Signal:
    number: int


# Checks on a recorded screen (its JSON).
def row_has(row, text):
    return (f"row {row} has {text!r}", lambda s: "text" in s and text in s["text"][row - 1])


def highlighted(row):
    """The menu's highlight (red text) is on `row`: the names are
    right-aligned in 13 columns, so column 13 is always a name's."""
    return (f"row {row} highlighted", lambda s: "attr" in s and int(s["attr"][row - 1][24:26], 16) & 0x0F == 4)


def mode(number):
    return (f"mode {number:#x}", lambda s: s["mode"] == number)


START = Expect("start-up screen", (row_has(17, "ARE LOCATED (Example: C:\\POV\\TGA\\ )  --> "),))
MENU = (row_has(1, "Current Path = pics\\*.tga"), row_has(24, "<TAB> Next  <SHIFT><TAB> Previous"))
HEADER = Expect("header screen", (row_has(2, "Header Description for Selected File"),))
OPEN_MENU = (Type("pics"), Keys(("Return",)))

# Files of the scratch folder, in the menu's order (sorted by name):
# name, width, height, TARGA image type.
FILES = [("grey", 4, 4, 3), ("small", 20, 12, 2), ("wide", 650, 6, 2)]

# name: (steps, exit status, standard output or None to leave it unchecked)
SCENARIOS = {
    "browse": (
        [
            START,
            *OPEN_MENU,
            Expect("menu", (*MENU, highlighted(3))),
            Keys(("Tab",)),
            Expect("menu, second file", (*MENU, highlighted(4))),
            Keys(("Tab",)),
            Expect("menu, third file", (*MENU, highlighted(5))),
            Keys(("Return",)),
            HEADER,
            Keys(("Escape",)),
            Expect("menu after the header, first file again", (*MENU, highlighted(3))),
            Keys(("Tab", "Tab")),
            Expect("menu, third file again", (*MENU, highlighted(5))),
            Keys(("Return",)),
            HEADER,
            Keys(("space",)),
            Expect("800x600 picture", (mode(0x113),)),
            Resize(700, 500),
            Keys(("x",)),
            Expect("menu in a smaller window", (*MENU, highlighted(3))),
            Keys(("Tab", "Tab", "shift+Tab")),
            Expect("menu, back to the second file", (*MENU, highlighted(4))),
            Keys(("Return",)),
            HEADER,
            Keys(("Return",)),
            Expect("640x480 picture", (mode(0x110),)),
            Resize(1280, 980),
            Close(),
        ],
        0,
        None,
    ),
    "escape": ([START, *OPEN_MENU, Expect("menu", MENU), Keys(("Escape",))], 0, "\nNo File Selected.  Exiting...\n"),
    # The grey file is refused with a 3-second message; a key typed meanwhile
    # waits for the menu that follows.
    "keys_during_pause": (
        [
            START,
            *OPEN_MENU,
            Expect("menu", (*MENU, highlighted(3))),
            Keys(("Return",)),
            HEADER,
            Keys(("space",)),
            Sleep(1),
            Keys(("Tab",)),
            Expect("menu after the message, Tab taken", (*MENU, highlighted(4))),
            Close(),
        ],
        0,
        None,
    ),
    "sigterm": ([START, Signal(signal.SIGTERM)], 128 + signal.SIGTERM, None),
    "sigint": ([START, *OPEN_MENU, Expect("menu", MENU), Signal(signal.SIGINT)], 128 + signal.SIGINT, None),
    "sighup": ([START, Signal(signal.SIGHUP)], 128 + signal.SIGHUP, None),
}


def write_tga(path, width, height, image_type):
    header = struct.pack("<BBB5sHHHHBB", 0, 0, image_type, bytes(5), 0, 0, width, height, 24, 32)
    # Blue, green and red differ everywhere, so a swapped channel shows.
    pixels = bytes(c for y in range(height) for x in range(width) for c in ((x * 3) & 255, (y * 40) & 255, (x + y * 7) & 255))
    path.write_bytes(header + pixels)


def place(shape, output):
    """Where the host puts a screen of `shape` in a window of `output`."""
    (sw, sh), (ow, oh) = shape, output
    whole = min(ow // sw, oh // sh)
    if whole > 0:
        w, h = sw * whole, sh * whole
    elif ow * sh <= oh * sw:
        w, h = ow, ow * sh // sw
    else:
        w, h = oh * sw // sh, oh
    return (ow - w) // 2, (oh - h) // 2, w, h


def padded(image):
    """`image` with a one-pixel border that repeats its edges."""
    w, h = image.size
    out = Image.new("RGB", (w + 2, h + 2))
    out.paste(image.resize((w + 2, h + 2), Image.NEAREST))
    out.paste(image, (1, 1))
    return out


def expected_windows(screen, meta, size):
    """The window as it should look, and the box of the cursor's cell in it
    (None when the cursor is hidden or the mode has none). Scaled by a whole
    factor each screen pixel is a block of window pixels; at any other scale
    renderers sample at slightly different points, so along such an axis
    every sampling within half a screen pixel of the centre is offered."""
    text = meta["mode"] == TEXT_MODE
    shape = TEXT_SHAPE if text else screen.size
    x, y, w, h = place(shape, size)
    def phases(placed, pixels):
        return [0.0] if placed % pixels == 0 else [-0.5, 0.0, 0.5]

    source = padded(screen)
    windows = []
    for dx in phases(w, screen.width):
        for dy in phases(h, screen.height):
            window = Image.new("RGB", size)
            box = (1 + dx, 1 + dy, 1 + screen.width + dx, 1 + screen.height + dy)
            window.paste(source.resize((w, h), Image.NEAREST, box=box), (x, y))
            windows.append(window)
    cursor = None
    if text and meta["cursor"]["visible"]:
        sx, sy = w / TEXT_SIZE[0], h / TEXT_SIZE[1]
        left, top = (meta["cursor"]["col"] - 1) * CELL[0], (meta["cursor"]["row"] - 1) * CELL[1]
        cursor = (
            x + int(left * sx) - 1,
            y + int(top * sy) - 1,
            x + int((left + CELL[0]) * sx) + 2,
            y + int((top + CELL[1]) * sy) + 2,
        )
    return windows, cursor


def difference(expected, actual, cursor):
    """None when the window shows one of the expected looks, else how it
    differs."""
    if expected[0].size != actual.size:
        return f"window is {actual.size}, expected {expected[0].size}"
    diff = ImageChops.difference(expected[0], actual)
    for other in expected[1:]:
        diff = ImageChops.darker(diff, ImageChops.difference(other, actual))
    if cursor is not None:
        diff.paste((0, 0, 0), cursor)
    box = diff.getbbox()
    if box is None:
        return None
    wrong = sum(1 for p in diff.crop(box).getdata() if p != (0, 0, 0))
    return f"{wrong} pixels differ within {box}"


class XServer:
    """A private Xvfb on a free display number."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=(write_end,),
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        os.close(write_end)
        with os.fdopen(read_end) as numbers:
            number = numbers.readline().strip()
        if not number:
            self.close()
            raise Failure("Xvfb did not start")
        self.display = ":" + number

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=10)


def send_close_request(display, window):
    """A WM_DELETE_WINDOW message, since no window manager runs to send it."""
    x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]

    class ClientMessage(ctypes.Structure):
        _fields_ = [
            ("type", ctypes.c_int),
            ("serial", ctypes.c_ulong),
            ("send_event", ctypes.c_int),
            ("display", ctypes.c_void_p),
            ("window", ctypes.c_ulong),
            ("message_type", ctypes.c_ulong),
            ("format", ctypes.c_int),
            ("data", ctypes.c_long * 5),
        ]

    class Event(ctypes.Union):
        _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        raise Failure(f"cannot open X display {display}")
    event = Event()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = x11.XInternAtom(connection, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x11.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(connection, window, 0, 0, ctypes.byref(event))
    x11.XFlush(connection)
    x11.XCloseDisplay(connection)


class Session:
    """velmoq in a window on `x`, recording into work/rec."""

    def __init__(self, velmoq, x, work):
        self.x = x
        self.rec = work / "rec"
        self.stdout = open(work / "stdout", "wb+")
        self.stderr = open(work / "stderr", "wb+")
        env = {k: v for k, v in os.environ.items() if k != "WAYLAND_DISPLAY"}
        env.update(DISPLAY=x.display, SDL_VIDEODRIVER="x11")
        self.process = subprocess.Popen(
            [velmoq, "--display=window", "--record", str(self.rec)],
            cwd=work,
            env=env,
            stdin=subprocess.DEVNULL,
            stdout=self.stdout,
            stderr=self.stderr,
        )
        self.window = None
        self.last_record = 0
        self.screen = None  # the last expected screen: its picture and JSON

    def xdotool(self, *args):
        run = subprocess.run(
            ["xdotool", *args], env={**os.environ, "DISPLAY": self.x.display}, capture_output=True, text=True, timeout=WAIT_SECONDS
        )
        return run.stdout.strip() if run.returncode == 0 else None

    def find_window(self):
        deadline = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < deadline:
            self.check_running()
            found = self.xdotool("search", "--name", "^VELMOQ$")
            if found:
                return int(found.split()[0])
            time.sleep(0.1)
        raise Failure("no window titled VELMOQ appeared")

    def check_running(self):
        if self.process.poll() is not None:
            raise Failure(f"velmoq ended with status {self.process.returncode}: {self.errors()}")

    def errors(self):
        self.stderr.seek(0)
        return self.stderr.read().decode(errors="replace").strip()

    def newest_record(self):
        numbers = [int(p.stem) for p in self.rec.glob("*.json")]
        return max(numbers, default=0)

    def wait_for_screen(self, step):
        """The first recorded screen after the last one that passes the
        step's checks and is the newest, with its picture."""
        deadline = time.monotonic() + WAIT_SECONDS
        problem = "nothing recorded"
        while time.monotonic() < deadline:
            self.check_running()
            number = self.newest_record()
            if number > self.last_record:
                try:
                    meta = json.loads((self.rec / f"{number:04}.json").read_text(encoding="utf-8"))
                    screen = Image.open(self.rec / f"{number:04}.png").convert("RGB")
                except (OSError, ValueError) as error:  # still being written
                    problem = str(error)
                else:
                    failed = [name for name, check in step.checks if not check(meta)]
                    if not failed:
                        self.last_record = number
                        return screen, meta
                    problem = f"screen {number:04} fails: {', '.join(failed)}"
            time.sleep(0.05)
        raise Failure(f"{step.name}: {problem}")

    def check_window_shows(self, name):
        """The window shows the last expected screen, within a bounded wait."""
        screen, meta = self.screen
        deadline = time.monotonic() + WAIT_SECONDS
        while True:
            shot = subprocess.run(
                ["import", "-window", str(self.window), "png:-"],
                env={**os.environ, "DISPLAY": self.x.display},
                capture_output=True,
                timeout=WAIT_SECONDS,
            )
            problem = f"no screenshot: {shot.stderr.decode(errors='replace').strip()}"
            if shot.returncode == 0:
                with tempfile.SpooledTemporaryFile() as data:
                    data.write(shot.stdout)
                    data.seek(0)
                    actual = Image.open(data).convert("RGB")
                expected, cursor = expected_windows(screen, meta, actual.size)
                problem = difference(expected, actual, cursor)
                if problem is None:
                    return
            if time.monotonic() > deadline:
                kept = Path(tempfile.gettempdir()) / f"velmoq-window-{name.replace(' ', '-')}.png"
                if shot.returncode == 0:
                    kept.write_bytes(shot.stdout)
                raise Failure(f"{name}: the window does not show the recorded screen: {problem} (screenshot: {kept})")
            time.sleep(0.1)

    def run(self, step):
        if isinstance(step, Expect):
            self.screen = self.wait_for_screen(step)
            if self.window is None:
                self.window = self.find_window()
            self.check_window_shows(step.name)
        elif isinstance(step, Keys):
            self.xdotool("key", "--window", str(self.window), *step.names)
        elif isinstance(step, Type):
            self.xdotool("type", "--window", str(self.window), step.text)
        elif isinstance(step, Resize):
            self.xdotool("windowsize", str(self.window), str(step.width), str(step.height))
            self.check_window_shows(f"resized to {step.width}x{step.height}")
        elif isinstance(step, Sleep):
            time.sleep(step.seconds)
        elif isinstance(step, Close):
            send_close_request(self.x.display, self.window)
        elif isinstance(step, Signal):
            self.process.send_signal(step.number)

    def finish(self, status, output):
        try:
            self.process.wait(timeout=WAIT_SECONDS)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise Failure("velmoq did not end")
        if self.process.returncode != status:
            raise Failure(f"exit status {self.process.returncode}, expected {status}: {self.errors()}")
        self.stdout.seek(0)
        written = self.stdout.read().decode(errors="replace")
        if output is not None and written != output:
            raise Failure(f"standard output {written!r}, expected {output!r}")

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.stdout.close()
        self.stderr.close()


def run_scenario(velmoq, name):
    steps, status, output = SCENARIOS[name]
    with tempfile.TemporaryDirectory(prefix="velmoq-window-") as work_dir:
        work = Path(work_dir)
        (work / "pics").mkdir()
        for file_name, width, height, image_type in FILES:
            write_tga(work / "pics" / f"{file_name}.tga", width, height, image_type)
        x = XServer()
        try:
            session = Session(velmoq, x, work)
            try:
                for step in steps:
                    session.run(step)
                session.finish(status, output)
            finally:
                session.stop()
        finally:
            x.close()


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in SCENARIOS:
        sys.exit(__doc__.strip().splitlines()[-1] + "\nscenarios: " + " ".join(SCENARIOS))
    try:
        run_scenario(os.path.abspath(sys.argv[1]), sys.argv[2])
    except Failure as failure:
        print(f"FAIL {sys.argv[2]}: {failure}")
        return 1
    print(f"ok   {sys.argv[2]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
