"""The window display end to end, in a real window on a private X server.

Each scenario starts its own Xvfb, runs velmoq --display=window --record DIR
in a scratch folder of tiny TARGA files and drives it with xdotool. At each
expected screen it waits for the recorder's picture of the moment the
program started waiting for a key; a screenshot of the window must show the
same screen as the monitor shows it (every mode filling the largest 4:3
area, sharply, or at whole multiples with --scale=integer, black around
it), the blinking cursor's cell aside. Then the window is closed, a signal
sent or the X server killed, and the exit status, standard output and
error are checked.

usage: window_e2e.py VELMOQ SCENARIO, or window_e2e.py --list for the scenarios
"""

import ctypes
import ctypes.util
import json
import math
import os
import re
import signal
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass
from pathlib import Path

from PIL import Image, ImageChops

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
sys.path.insert(0, str(Path(__file__).resolve().parent))
from scenarios import Failure, main  # noqa: E402
from targa import targa_file  # noqa: E402
from x_server import XServer  # noqa: E402
from tcp_forward import TcpForward  # noqa: E402
from xdnd_source import drop  # noqa: E402

TEXT_MODE = 0x03
CELL = (9, 16)  # a VGA's text cells: the recorded text screen is 720x400
WAIT_SECONDS = 15
PROMPT_END_SECONDS = 5  # how soon velmoq ends once its display has gone
SIGNAL_END_SECONDS = 3  # how soon it ends after a signal, whatever the display does
# How far a channel may be off where the window scales by a linear step:
# renderers round the blend a little differently.
LINEAR_TOLERANCE = 8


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
    """Moves the window to the screen's top-left corner and resizes it, then
    checks it still shows the last screen."""

    width: int
    height: int


@dataclass
class Fills:
    """The window's picture, all that is not black, fills exactly `box`
    (left, top, right, bottom) of it."""

    name: str
    box: tuple


@dataclass
class Size:
    """The window's size now."""

    width: int
    height: int


@dataclass
class Title:
    """The window's title now."""

    text: str


@dataclass
class Icon:
    """The window's icon is the 48x48 PNG the build rendered."""


@dataclass
class Save:
    """F12: the screen saved into the pictures folder, standard error naming
    the file, the `number`th; its pixels are the recorder's of the last
    screen, with the pixels' shape that shows it at 4:3. The program sees
    no key."""

    number: int


@dataclass
class Drop:
    """Files of the scratch folder dragged onto the window, as a file
    manager drops them (XDND, text/uri-list); the window takes them."""

    names: tuple


@dataclass
class Drawn:
    """Which window draws: under Xvfb, with no direct rendering, the plain
    X11 window, SDL not loaded at all."""

    module: str
    not_loaded: str


@dataclass
class Sleep:
    seconds: float


@dataclass
class Close:
    """Asks the window to close, as a window manager's close button does."""


@dataclass
class Signal:
    number: int


@dataclass
class KillServer:
    """The X server goes away under the window."""


@dataclass
class StopServer:
    """The X server stops answering (SIGSTOP), as one whose link stalls."""


@dataclass
class Scenario:
    steps: list
    status: int
    output: str = None  # standard output, None to leave it unchecked
    args: tuple = ()  # velmoq's options beside --display and --record
    error: str = None  # what standard error must hold
    screen: tuple = (1280, 1024)  # the X server's screen
    resources: str = None  # the X server's resource database, as xrdb sets it
    over_tcp: bool = False  # velmoq reaches the server over TCP, sharing no memory with it
    keysyms: tuple = ()  # keys the X server's keyboard is given, as a layout that has them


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
LARGE = Resize(1280, 960)
# From the 800x600 file's header screen: its picture, then the window made
# smaller and the menu in it.
PICTURE_THEN_SMALLER = (
    HEADER,
    Keys(("space",)),
    Expect("800x600 picture", (mode(0x113),)),
    Resize(700, 500),
    Keys(("x",)),
    Expect("menu in a smaller window", (*MENU, highlighted(3))),
)

# Files of the scratch folder, in the menu's order (sorted by name):
# name, width, height, TARGA image type.
FILES = [("grey", 4, 4, 3), ("small", 20, 12, 2), ("wide", 650, 6, 2), ("xl", 800, 600, 2)]

SCENARIOS = {
    "browse": Scenario(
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
            *PICTURE_THEN_SMALLER,
            # The third key's screen is awaited on its own: the first TAB's
            # screen also highlights the second file, but with the rows
            # drawn as a move forward leaves them.
            Keys(("Tab", "Tab")),
            Expect("menu in a smaller window, third file", (*MENU, highlighted(5))),
            Keys(("shift+Tab",)),
            Expect("menu, back to the second file", (*MENU, highlighted(4))),
            Keys(("Return",)),
            HEADER,
            Keys(("Return",)),
            Expect("640x480 picture", (mode(0x110),)),
            Resize(1280, 980),
            Close(),
        ],
        0,
    ),
    "escape": Scenario([START, *OPEN_MENU, Expect("menu", MENU), Keys(("Escape",))], 0, "\nNo File Selected.  Exiting...\n"),
    # The grey file is refused with a 3-second message; a key typed meanwhile
    # waits for the menu that follows.
    "keys_during_pause": Scenario(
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
    ),
    # The text screen (720x400) and an 800x600 picture fill the same 4:3
    # area, as on a monitor: all of a 1280x960 window, the middle of a wider one.
    "same_area": Scenario(
        [
            START,
            LARGE,
            Fills("text screen in 1280x960", (0, 0, 1280, 960)),
            Resize(1200, 800),
            Fills("text screen in 1200x800", (67, 0, 1133, 800)),
            *OPEN_MENU,
            Expect("menu", (*MENU, highlighted(3))),
            Keys(("Tab", "Tab", "Tab")),
            Expect("menu, the 800x600 file", (*MENU, highlighted(6))),
            Keys(("Return",)),
            HEADER,
            Keys(("space",)),
            Expect("800x600 picture", (mode(0x113),)),
            Fills("800x600 picture in 1200x800", (67, 0, 1133, 800)),
            Resize(1280, 960),
            Fills("800x600 picture in 1280x960", (0, 0, 1280, 960)),
            Close(),
        ],
        0,
    ),
    # Whole multiples only, each pixel exact, black around them: once here.
    "integer": Scenario(
        [
            START,
            LARGE,
            Fills("text screen in 1280x960", (280, 280, 1000, 680)),
            Resize(1200, 800),
            Fills("text screen in 1200x800", (240, 200, 960, 600)),
            *OPEN_MENU,
            Expect("menu", (*MENU, highlighted(3))),
            Keys(("Tab", "Tab", "Tab", "Return")),
            HEADER,
            Keys(("space",)),
            Expect("800x600 picture", (mode(0x113),)),
            Fills("800x600 picture in 1200x800", (200, 100, 1000, 700)),
            Keys(("x",)),
            Expect("menu", (*MENU, highlighted(3))),
            Keys(("Tab", "Return")),
            HEADER,
            Keys(("space",)),
            Expect("640x480 picture", (mode(0x110),)),
            Resize(1280, 980),
            Close(),
        ],
        0,
        args=("--scale=integer",),
    ),
    # The window opens showing 800x600 pixel for pixel, with its icon; its
    # title says what is shown: the folder at the menu, the file at its
    # header screen and picture.
    "title_size_icon": Scenario(
        [
            START,
            Drawn("velmoq-x11.so", "libSDL2"),
            Size(800, 600),
            Title("VELMOQ"),
            Icon(),
            *OPEN_MENU,
            Expect("menu", (*MENU, highlighted(3))),
            Title("pics \u2014 VELMOQ"),
            Keys(("Tab", "Return")),
            HEADER,
            Title("small.tga \u2014 VELMOQ"),
            Keys(("space",)),
            Expect("640x480 picture", (mode(0x110),)),
            Title("small.tga \u2014 VELMOQ"),
            Keys(("x",)),
            Expect("menu again", (*MENU, highlighted(3))),
            Title("pics \u2014 VELMOQ"),
            Close(),
        ],
        0,
    ),
    # F12 saves what is shown, at the text screen and a picture, into the
    # pictures folder user-dirs.dirs names, made as it is missing; the
    # program never sees it (TAB then moves the highlight by one).
    "save": Scenario(
        [
            START,
            Save(1),
            *OPEN_MENU,
            Expect("menu", (*MENU, highlighted(3))),
            Save(2),
            Keys(("Tab",)),
            Expect("menu, second file", (*MENU, highlighted(4))),
            Keys(("Tab", "Tab", "Return")),
            HEADER,
            Keys(("space",)),
            Expect("800x600 picture", (mode(0x113),)),
            Save(3),
            Save(4),
            Close(),
        ],
        0,
    ),
    # A picture dropped on the window starts a new run that shows it first,
    # as `velmoq FILE` does; then a folder, whose menu comes first.
    "drop": Scenario(
        [
            START,
            *OPEN_MENU,
            Expect("menu", MENU),
            Drop(("pics/xl.tga",)),
            Expect("the dropped picture", (mode(0x113),)),
            Keys(("space",)),
            Expect("its folder's menu", (row_has(1, "Current Path = D:\\*.tga"),)),
            Drop(("pics",)),
            Expect("the dropped folder's menu", (row_has(1, "Current Path = D:\\*.tga"), highlighted(3))),
            Close(),
        ],
        0,
    ),
    # The locale's compose sequences: a dead key, then space, types its
    # character, from the first key on.
    "compose": Scenario(
        [START, Keys(("dead_tilde", "space")), Expect("a tilde typed", (row_has(17, "--> ~"),)), Close()],
        0,
        keysyms=("dead_tilde",),
    ),
    # A server on another machine shares no memory: each frame is sent whole.
    "over_tcp": Scenario(
        [
            START,
            *OPEN_MENU,
            Expect("menu", (*MENU, highlighted(3))),
            Keys(("Tab", "Tab", "Tab", "Return")),
            *PICTURE_THEN_SMALLER,
            Close(),
        ],
        0,
        over_tcp=True,
    ),
    # On a desktop that draws everything twice as large, twice as large.
    "hidpi": Scenario([START, Size(1600, 1200), Close()], 0, screen=(2560, 1600), resources="Xft.dpi:\t192\n"),
    # Where the display is too small for 800x600, the largest 4:3 that fits
    # with room for a title bar.
    "small_display": Scenario([START, Size(714, 536), Close()], 0, screen=(1024, 600)),
    "sigterm": Scenario([START, Signal(signal.SIGTERM)], 128 + signal.SIGTERM),
    "sigint": Scenario([START, *OPEN_MENU, Expect("menu", MENU), Signal(signal.SIGINT)], 128 + signal.SIGINT),
    "sighup": Scenario([START, Signal(signal.SIGHUP)], 128 + signal.SIGHUP),
    # A display that goes away is a host failure, reported, never a hang.
    "display_lost": Scenario(
        [START, *OPEN_MENU, Expect("menu", MENU), KillServer()],
        4,
        error="velmoq: the window's display has gone away (the X server :",
    ),
    # An X server that stops answering holds the window's every call: a
    # signal ends the run all the same, within a second or two.
    "sigterm_with_the_server_stopped": Scenario(
        [START, *OPEN_MENU, Expect("menu", MENU), StopServer(), Sleep(0.5), Signal(signal.SIGTERM)],
        128 + signal.SIGTERM,
        error="velmoq: the window's display does not answer",
    ),
    "sigint_with_the_server_stopped_at_picture": Scenario(
        [START, *OPEN_MENU, Expect("menu", MENU), Keys(("Tab", "Tab", "Tab", "Return")), HEADER, Keys(("space",)),
         Expect("800x600 picture", (mode(0x113),)), StopServer(), Sleep(0.5), Signal(signal.SIGINT)],
        128 + signal.SIGINT,
        error="velmoq: the window's display does not answer",
    ),
    "display_lost_at_picture": Scenario(
        [START, *OPEN_MENU, Expect("menu", MENU), Keys(("Tab", "Tab", "Tab", "Return")), HEADER, Keys(("space",)),
         Expect("800x600 picture", (mode(0x113),)), KillServer()],
        4,
        error="velmoq: the window's display has gone away",
    ),
}


def write_tga(path, width, height, image_type):
    # Blue, green and red differ everywhere, so a swapped channel shows.
    pixels = bytes(c for y in range(height) for x in range(width) for c in ((x * 3) & 255, (y * 40) & 255, (x + y * 7) & 255))
    path.write_bytes(targa_file(width, height, pixels, image_type))


def monitor_area(output):
    """The largest 4:3 area of `output`, in the middle: (x, y, w, h)."""
    ow, oh = output
    w, h = (ow, ow * 3 // 4) if ow * 3 <= oh * 4 else (oh * 4 // 3, oh)
    return (ow - w) // 2, (oh - h) // 2, w, h


def placement(image, output, scale):
    """Where the host draws an image of `image` pixels in a window of
    `output`: the size at whole multiples it draws first, and the box it
    stretches that to."""
    (iw, ih), (ow, oh) = image, output
    if scale == "integer" and ow >= iw and oh >= ih:
        def off(size):
            return abs(math.log(3 * size[0] / (4 * size[1])))

        sizes = [(iw * a, ih * d) for a in range(1, ow // iw + 1) for d in range(1, oh // ih + 1)]
        best = min(sizes, key=lambda size: (round(off(size), 9), -size[0] * size[1]))
        return best, ((ow - best[0]) // 2, (oh - best[1]) // 2, *best)
    x, y, w, h = monitor_area(output)
    return (iw * max(1, w // iw), ih * max(1, h // ih)), (x, y, w, h)


def expected_window(screen, meta, size, scale):
    """The window as it should look, how far a channel may be off, and the
    box of the cursor's cell in it (None when the cursor is hidden or the
    mode has none). Whole multiples are exact blocks of pixels; the linear
    step after them is what plain bilinear sampling gives."""
    scaled, (x, y, w, h) = placement(screen.size, size, scale)
    picture = screen.resize(scaled, Image.NEAREST)
    tolerance = 0
    if scaled != (w, h):
        picture = picture.transform((w, h), Image.AFFINE, (scaled[0] / w, 0, 0, 0, scaled[1] / h, 0), Image.BILINEAR)
        tolerance = LINEAR_TOLERANCE
    window = Image.new("RGB", size)
    window.paste(picture, (x, y))
    cursor = None
    if meta["mode"] == TEXT_MODE and meta["cursor"]["visible"]:
        sx, sy = w / screen.width, h / screen.height
        left, top = (meta["cursor"]["col"] - 1) * CELL[0], (meta["cursor"]["row"] - 1) * CELL[1]
        cursor = (
            x + int(left * sx) - 2,
            y + int(top * sy) - 2,
            x + int((left + CELL[0]) * sx) + 3,
            y + int((top + CELL[1]) * sy) + 3,
        )
    return window, tolerance, cursor


def difference(expected, tolerance, actual, cursor):
    """None when the window shows the expected look, else how it differs."""
    if expected.size != actual.size:
        return f"window is {actual.size}, expected {expected.size}"
    diff = ImageChops.difference(expected, actual).point(lambda v: 255 if v > tolerance else 0)
    if cursor is not None:
        diff.paste((0, 0, 0), cursor)
    box = diff.getbbox()
    if box is None:
        return None
    wrong = sum(1 for p in diff.crop(box).getdata() if p != (0, 0, 0))
    return f"{wrong} pixels differ by more than {tolerance} within {box}"


def xlib():
    x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return x11


def set_resources(display, resources):
    """Sets the X server's resource database, as xrdb does: the root
    window's RESOURCE_MANAGER."""
    x11 = xlib()
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                    ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        raise Failure(f"cannot open X display {display}")
    data = resources.encode()
    resource_manager, string = 23, 31  # XA_RESOURCE_MANAGER, XA_STRING
    x11.XChangeProperty(connection, x11.XDefaultRootWindow(connection), resource_manager, string, 8, 0, data, len(data))
    x11.XFlush(connection)
    x11.XCloseDisplay(connection)


def add_keysyms(display, names):
    """Gives each keysym of `names` a key of the server's keyboard that has
    none, as a layout with it does. Else xdotool lends one a key only
    while it sends it, and a client that looks the key up a moment later
    (opening its input method at the first key) finds it has nothing."""
    x11 = xlib()
    x11.XStringToKeysym.restype = ctypes.c_ulong
    x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
    x11.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
    x11.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
    x11.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int, ctypes.POINTER(ctypes.c_int)]
    x11.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                           ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XFree.argtypes = [ctypes.c_void_p]
    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        raise Failure(f"cannot open X display {display}")
    low, high, per = ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
    x11.XDisplayKeycodes(connection, ctypes.byref(low), ctypes.byref(high))
    count = high.value - low.value + 1
    mapping = x11.XGetKeyboardMapping(connection, low.value, count, ctypes.byref(per))
    free = [low.value + i for i in range(count) if not any(mapping[i * per.value + j] for j in range(per.value))]
    x11.XFree(mapping)
    if len(free) < len(names):
        raise Failure("the X server's keyboard has no free key for " + ", ".join(names))
    for code, name in zip(free, names):
        keysym = (ctypes.c_ulong * 1)(x11.XStringToKeysym(name.encode()))
        x11.XChangeKeyboardMapping(connection, code, 1, keysym, 1)
    x11.XSync(connection, 0)
    x11.XCloseDisplay(connection)


def send_close_request(display, window):
    """A WM_DELETE_WINDOW message, since no window manager runs to send it."""
    x11 = xlib()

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

    def __init__(self, velmoq, x, work, args, display):
        self.x = x
        self.work = work
        self.scale = "integer" if "--scale=integer" in args else "sharp"
        self.rec = work / "rec"
        self.stdout = open(work / "stdout", "wb+")
        self.stderr = open(work / "stderr", "wb+")
        env = {k: v for k, v in os.environ.items() if k != "WAYLAND_DISPLAY"}
        # A locale of UTF-8, whose compose sequences are the ones tested.
        env.update(DISPLAY=display, SDL_VIDEODRIVER="x11", HOME=str(work / "home"), LANG="C.UTF-8",
                   XDG_CONFIG_HOME=str(work / "config"))
        self.pictures = work / "home/Shots"
        self.process = subprocess.Popen(
            [velmoq, "--display=window", "--record", str(self.rec), *args],
            cwd=work,
            env=env,
            stdin=subprocess.DEVNULL,
            stdout=self.stdout,
            stderr=self.stderr,
        )
        self.window = None
        self.icon_png = Path(velmoq).parent / "src/host/windowing/velmoq.png"
        self.last_record = 0
        self.screen = None  # the last expected screen: its picture and JSON
        self.server_killed = None  # when the X server was killed
        self.signalled = None  # when the last signal was sent

    def xdotool(self, *args):
        run = subprocess.run(
            ["xdotool", *args], env={**os.environ, "DISPLAY": self.x.display}, capture_output=True, text=True, timeout=WAIT_SECONDS
        )
        return run.stdout.strip() if run.returncode == 0 else None

    def find_window(self):
        deadline = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < deadline:
            self.check_running()
            found = self.xdotool("search", "--name", "VELMOQ$")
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

    def screenshot(self):
        """The window as it looks now, and its PNG bytes; None when there is
        none to be had yet, with why."""
        shot = subprocess.run(
            ["import", "-window", str(self.window), "png:-"],
            env={**os.environ, "DISPLAY": self.x.display},
            capture_output=True,
            timeout=WAIT_SECONDS,
        )
        if shot.returncode != 0:
            return None, f"no screenshot: {shot.stderr.decode(errors='replace').strip()}"
        with tempfile.SpooledTemporaryFile() as data:
            data.write(shot.stdout)
            data.seek(0)
            return Image.open(data).convert("RGB"), shot.stdout

    def wait_for_window(self, name, problem_with, recorded=None):
        """Takes screenshots until `problem_with(image)` finds none, within a
        bounded wait; then fails, keeping the last one, and beside it the
        recorded screen it was compared with, if any."""
        deadline = time.monotonic() + WAIT_SECONDS
        while True:
            actual, data = self.screenshot()
            problem = data if actual is None else problem_with(actual)
            if problem is None:
                return
            if time.monotonic() > deadline:
                kept = Path(tempfile.gettempdir()) / f"velmoq-window-{name.replace(' ', '-')}.png"
                if actual is not None:
                    kept.write_bytes(data)
                said = f"screenshot: {kept}"
                if recorded is not None:
                    expected = kept.with_name(kept.stem + "-recorded.png")
                    recorded.save(expected)
                    said += f"; recorded screen {self.last_record:04}: {expected}"
                raise Failure(f"{name}: {problem} ({said})")
            time.sleep(0.1)

    def check_window_shows(self, name):
        """The window shows the last expected screen."""
        screen, meta = self.screen

        def problem_with(actual):
            expected, tolerance, cursor = expected_window(screen, meta, actual.size, self.scale)
            problem = difference(expected, tolerance, actual, cursor)
            return problem and f"the window does not show the recorded screen: {problem}"

        self.wait_for_window(name, problem_with, screen)

    def check_window_fills(self, name, box):
        def problem_with(actual):
            shown = actual.getbbox()
            return None if shown == box else f"the picture fills {shown}, expected {box}"

        self.wait_for_window(name, problem_with)

    def wait_until(self, name, problem):
        """Asks `problem()` until it finds none, within a bounded wait."""
        deadline = time.monotonic() + WAIT_SECONDS
        while (found := problem()) is not None:
            if time.monotonic() > deadline:
                raise Failure(f"{name}: {found}")
            time.sleep(0.1)

    def check_size(self, size):
        def problem():
            shown = self.xdotool("getwindowgeometry", "--shell", str(self.window))
            fields = dict(line.split("=", 1) for line in (shown or "").splitlines())
            actual = (int(fields.get("WIDTH", 0)), int(fields.get("HEIGHT", 0)))
            return None if actual == size else f"the window is {actual}"

        self.wait_until(f"window size {size}", problem)

    def check_title(self, text):
        def problem():
            # _NET_WM_NAME, in UTF-8, which window managers show.
            shown = subprocess.run(["xprop", "-display", self.x.display, "-id", str(self.window), "-notype",
                                    "_NET_WM_NAME"], capture_output=True, timeout=WAIT_SECONDS,
                                   env={**os.environ, "LC_ALL": "C.UTF-8"})
            title = shown.stdout.decode(errors="replace").partition(" = ")[2].strip()
            return None if title == json.dumps(text, ensure_ascii=False) else f"the title is {title}"

        self.wait_until(f"title {text!r}", problem)

    def check_icon(self):
        """_NET_WM_ICON holds the build's 48x48 PNG, ARGB a cardinal each."""
        with Image.open(self.icon_png) as png:
            rgba = png.convert("RGBA")
        wanted = [48, 48] + [(a << 24) | (r << 16) | (g << 8) | b for r, g, b, a in rgba.getdata()]

        def problem():
            shown = subprocess.run(["xprop", "-display", self.x.display, "-id", str(self.window), "-notype",
                                    "32c", "_NET_WM_ICON"], capture_output=True, text=True, timeout=WAIT_SECONDS)
            values = shown.stdout.partition("=")[2]
            found = [int(v) for v in values.replace(",", " ").split()] if values else []
            if found == wanted:
                return None
            return f"_NET_WM_ICON holds {len(found)} values, first {found[:4]}; wanted {len(wanted)}"

        self.wait_until("the icon", problem)

    def check_save(self, number):
        self.xdotool("key", "--window", str(self.window), "F12")
        said = "velmoq: saved the screen as "

        def problem():
            saved = [line for line in self.errors().splitlines() if line.startswith(said)]
            return None if len(saved) == number else f"standard error says {self.errors()!r}"

        self.wait_until(f"F12 number {number}", problem)
        path = Path([line for line in self.errors().splitlines() if line.startswith(said)][-1][len(said):])
        if path.parent != self.pictures or not re.fullmatch(r"velmoq-\d{8}-\d{6}(-\d+)?\.png", path.name):
            raise Failure(f"F12 saved {path}, not velmoq-YYYYMMDD-HHMMSS.png in {self.pictures}")
        if len(list(self.pictures.glob("*.png"))) != number:
            raise Failure(f"{self.pictures} holds {sorted(p.name for p in self.pictures.iterdir())}")
        recorded = Image.open(self.rec / f"{self.last_record:04}.png").convert("RGB")
        with Image.open(path) as png:
            aspect = png.info.get("aspect")
            saved = png.convert("RGB")
        if saved.size != recorded.size or ImageChops.difference(saved, recorded).getbbox() is not None:
            raise Failure(f"F12's {path.name} ({saved.size}) is not the recorder's {self.last_record:04}.png")
        width, height = saved.size
        common = math.gcd(3 * width, 4 * height)
        if aspect != (3 * width // common, 4 * height // common):
            raise Failure(f"F12's {path.name} has the pixel aspect {aspect} for {saved.size}")
        if self.newest_record() != self.last_record:
            raise Failure("the program was given a key for F12")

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
            # A window reaching past the screen's edge cannot be screenshot whole.
            self.xdotool("windowmove", str(self.window), "0", "0")
            self.xdotool("windowsize", str(self.window), str(step.width), str(step.height))
            self.check_window_shows(f"resized to {step.width}x{step.height}")
        elif isinstance(step, Size):
            self.check_size((step.width, step.height))
        elif isinstance(step, Title):
            self.check_title(step.text)
        elif isinstance(step, Icon):
            self.check_icon()
        elif isinstance(step, Save):
            self.check_save(step.number)
        elif isinstance(step, Drop):
            why_not = drop(self.x.display, self.window, [str(self.work / name) for name in step.names])
            if why_not:
                raise Failure(f"the drop of {', '.join(step.names)}: {why_not}")
        elif isinstance(step, Drawn):
            maps = Path(f"/proc/{self.process.pid}/maps").read_text()
            if step.module not in maps or step.not_loaded in maps:
                raise Failure(f"velmoq has not {step.module} loaded, or has {step.not_loaded}")
        elif isinstance(step, Sleep):
            time.sleep(step.seconds)
        elif isinstance(step, Close):
            send_close_request(self.x.display, self.window)
        elif isinstance(step, Fills):
            self.check_window_fills(step.name, step.box)
        elif isinstance(step, Signal):
            self.process.send_signal(step.number)
            self.signalled = time.monotonic()
        elif isinstance(step, StopServer):
            self.x.process.send_signal(signal.SIGSTOP)
        elif isinstance(step, KillServer):
            self.x.kill()
            self.server_killed = time.monotonic()

    def finish(self, scenario):
        try:
            self.process.wait(timeout=WAIT_SECONDS)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise Failure("velmoq did not end")
        if self.server_killed is not None and time.monotonic() - self.server_killed > PROMPT_END_SECONDS:
            raise Failure(f"velmoq took more than {PROMPT_END_SECONDS} s to end after its display went away")
        if self.signalled is not None and time.monotonic() - self.signalled > SIGNAL_END_SECONDS:
            raise Failure(f"velmoq took more than {SIGNAL_END_SECONDS} s to end after the signal")
        if self.process.returncode != scenario.status:
            raise Failure(f"exit status {self.process.returncode}, expected {scenario.status}: {self.errors()}")
        self.stdout.seek(0)
        written = self.stdout.read().decode(errors="replace")
        if scenario.output is not None and written != scenario.output:
            raise Failure(f"standard output {written!r}, expected {scenario.output!r}")
        if scenario.error is not None and scenario.error not in self.errors():
            raise Failure(f"standard error {self.errors()!r} does not say {scenario.error!r}")

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.stdout.close()
        self.stderr.close()


def run_scenario(name, velmoq):
    velmoq = os.path.abspath(velmoq)
    scenario = SCENARIOS[name]
    with tempfile.TemporaryDirectory(prefix="velmoq-window-") as work_dir:
        work = Path(work_dir)
        (work / "pics").mkdir()
        (work / "config").mkdir()
        (work / "config/user-dirs.dirs").write_text('XDG_PICTURES_DIR="$HOME/Shots"\n')
        for file_name, width, height, image_type in FILES:
            write_tga(work / "pics" / f"{file_name}.tga", width, height, image_type)
        x = XServer(scenario.screen)
        try:
            if scenario.resources is not None:
                set_resources(x.display, scenario.resources)
            if scenario.keysyms:
                add_keysyms(x.display, scenario.keysyms)
            forward = TcpForward(x.display) if scenario.over_tcp else None
            session = Session(velmoq, x, work, scenario.args, forward.display if forward else x.display)
            try:
                for step in scenario.steps:
                    session.run(step)
                session.finish(scenario)
            finally:
                session.stop()
                if forward:
                    forward.close()
        finally:
            x.close()


if __name__ == "__main__":
    sys.exit(main(SCENARIOS, run_scenario, ["VELMOQ"]))
