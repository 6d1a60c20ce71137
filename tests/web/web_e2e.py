#!/usr/bin/env python3
"""The web page end to end in headless chromium: the page is served on
127.0.0.1, a folder of pictures is loaded through its folder input, keys are
typed on the monitor, and every screen the program waits on is compared
with the recorder's PNG of the same keys run headless by the native build
(`velmoq --display=headless --keys FILE --record DIR`): the same renderer,
so the frames must be equal, and the monitor must show them scaled.

usage: web_e2e.py VELMOQ WEB_BUILD_DIR SCENARIO, or web_e2e.py --list for the
scenarios. The scenario `build` builds the page into WEB_BUILD_DIR/page
with the CMake preset "web", as scripts/serve does into build-web; the
others use it. Exits 77 (skipped), saying why, when emscripten or chromium
is not installed."""

import base64
import gzip
import io
import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import bidi  # noqa: E402
import devtools  # noqa: E402
import scenarios  # noqa: E402
import serve  # noqa: E402  (the page's own server, on devtools' path)

from PIL import Image  # noqa: E402

# The sample pictures the native build wrote beside its executable; set
# from the executable's path in main().
SAMPLES = ""
# How long the page may take to answer a question while it works (a pause,
# a copy) before it counts as frozen. Generous: it guards against a page
# that stops answering, not how fast it answers, which the suite runs many
# tests beside and benchmarks measure.
FROZEN = 5.0

# Keys as the tests write them: a character, or one of these.
SHIFT_TAB = "shift-tab"
F5 = "F5"
SCRIPT_BYTES = {SHIFT_TAB: b"\x00\x0f", F5: b"\x00\x3f", "ArrowDown": b"\x00\x50",
                "End": b"\x00\x4f", "Home": b"\x00\x47"}


def key_script(keys):
    return b"".join(SCRIPT_BYTES.get(k, k.encode("latin-1")) for k in keys)


def typed(text):
    return list(text)


def check(condition, message):
    if not condition:
        raise scenarios.Failure(message)


# -- the native recorder ------------------------------------------------------

class Recording:
    """The native build's run of `keys` in `workdir`, with `operand` when
    given: its screens (RGB images), JSON files, standard output and
    standard error. `waited_on` are the screens the program waits on for a
    key typed: with an operand, the keys typed for it pass the prompt."""

    def __init__(self, velmoq, workdir, keys, operand=None):
        scratch = tempfile.mkdtemp(prefix="velmoq-web-native-")
        try:
            script = os.path.join(scratch, "keys")
            with open(script, "wb") as f:
                f.write(key_script(keys))
            record = os.path.join(scratch, "record")
            run = subprocess.run([velmoq, "--display=headless", "--keys", script,
                                  "--record", record] + ([operand] if operand else []),
                                 cwd=workdir, capture_output=True, timeout=120)
            self.status = run.returncode
            self.output = run.stdout.decode("latin-1")
            self.errors = run.stderr.decode("latin-1")
            names = sorted(n[:-4] for n in os.listdir(record) if n.endswith(".png")) \
                if os.path.isdir(record) else []
            self.screens = [Image.open(os.path.join(record, n + ".png")).convert("RGB")
                            for n in names]
            self.json = [open(os.path.join(record, n + ".json"), "rb").read() for n in names]
            self.waited_on = self.screens[1:] if operand else self.screens
        finally:
            shutil.rmtree(scratch)


# -- the page -----------------------------------------------------------------

def png_image(data_url):
    return Image.open(io.BytesIO(base64.b64decode(data_url.split(",", 1)[1]))).convert("RGB")


def difference(name, got, want):
    """None when the images are equal, else what differs."""
    if got.size != want.size:
        return f"{name}: the page shows {got.size[0]}x{got.size[1]}, the recorder " \
               f"{want.size[0]}x{want.size[1]}"
    a, b = got.tobytes(), want.tobytes()
    if a == b:
        return None
    diffs = [i // 3 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3]]
    x, y = diffs[0] % got.size[0], diffs[0] // got.size[0]
    return f"{name}: {len(diffs)} pixels differ, the first at ({x}, {y}): page " \
           f"{tuple(a[diffs[0] * 3:diffs[0] * 3 + 3])}, recorder " \
           f"{tuple(b[diffs[0] * 3:diffs[0] * 3 + 3])}"


def monitor_difference(name, frame, monitor):
    """Checks the monitor canvas against the frame scaled to fill it: every
    frame pixel whose neighbours have its colour must show in that colour at
    the centre of where it lands (elsewhere the smooth step blends)."""
    fw, fh = frame.size
    mw, mh = monitor.size
    check(abs(mw * 3 - mh * 4) <= 4, f"{name}: the monitor is {mw}x{mh}, not 4:3")
    f, m = frame.load(), monitor.load()
    bad, first, checked = 0, None, 0
    for y in range(1, fh - 1):
        for x in range(1, fw - 1):
            c = f[x, y]
            if any(f[x + dx, y + dy] != c for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                continue
            checked += 1
            shown = m[int((x + 0.5) * mw / fw), int((y + 0.5) * mh / fh)]
            if max(abs(shown[i] - c[i]) for i in range(3)) > 2:
                bad += 1
                first = first or ((x, y), shown, c)
    check(checked > 0 or fw < 3, f"{name}: no uniform area to check the monitor with")
    if bad:
        return f"{name}: {bad} of {checked} pixels are shown wrongly on the monitor, the " \
               f"first frame pixel {first[0]} shows {first[1]} instead of {first[2]}"
    return None


class Page:
    def __init__(self, browser):
        self.browser = browser
        browser.wait_for("window.velmoqPage && velmoqPage.state.runs > 0", 60,
                         "the page to load and start the program")

    def settled(self, monitor=False):
        """Waits until the program waits for a key, with every key taken and
        the frame as the recorder draws it (the cursor in its on phase), and
        returns that frame (and the monitor canvas showing it), taken at
        once so that the cursor cannot blink in between."""
        urls = self.browser.wait_for(
            "(() => { const s = velmoqPage.state, k = velmoqPage.keys;"
            " if (!(s.waiting === 'key' && k.taken === k.typed &&"
            " (!s.frame.blinking || s.frame.cursorOn)) && s.status === null) return null;"
            " return [velmoqPage.monitor.frame.toDataURL('image/png')," +
            (" document.getElementById('monitor').toDataURL('image/png')]; })()" if monitor
             else " null]; })()"),
            30, "the program to wait for a key")
        images = [png_image(url) for url in urls if url]
        return images if monitor else images[0]

    def state(self):
        return self.browser.evaluate("velmoqPage.state")

    def press(self, key):
        if key == SHIFT_TAB:
            self.browser.press("\t", shift=True)
        else:
            self.browser.press(key)

    def run_keys(self, keys, on_screen=None):
        """Types `keys` one at a time, each once the program waits for it.
        Returns the screens it waited on and the one it ended on, how long
        each pause lasted, and the page's slowest answer during them."""
        screens, pauses, slowest = [], [], 0.0
        for key in keys:
            if on_screen:
                frame, monitor = self.settled(monitor=True)
                on_screen(len(screens), frame, monitor)
            else:
                frame = self.settled()
            screens.append(frame)
            self.press(key)
            # The page has woken the program; it waits again, or pauses, or ends.
            waiting = self.browser.wait_for(
                "velmoqPage.state.waiting || (velmoqPage.state.status !== null && 'ended')",
                30, "the program to take the key")
            if waiting == "pause":
                start = time.monotonic()
                while self.browser.evaluate("velmoqPage.state.waiting") == "pause":
                    asked = time.monotonic()
                    self.browser.evaluate("document.getElementById('output').textContent.length")
                    slowest = max(slowest, time.monotonic() - asked)
                    time.sleep(0.05)
                pauses.append(time.monotonic() - start)
        self.browser.wait_for("velmoqPage.state.status !== null", 30, "the program to end")
        screens.append(self.settled())
        return screens, pauses, slowest

    def load_folder(self, path, timeout=120):
        """Chooses `path` in the folder input; returns the folder in the PC
        that the run it starts opens."""
        return self.copy_in(lambda: self.browser.set_files("#folder", [path]), timeout)

    def drop(self, paths, timeout=120):
        """Drops files or folders on the page; returns the folder in the PC
        that the run it starts opens."""
        return self.copy_in(lambda: self.browser.drop(paths), timeout)

    def copy_in(self, give, timeout):
        before = self.state()
        give()
        folder = self.browser.wait_for(
            f"velmoqPage.state.folder !== {json.dumps(before['folder'])} &&"
            " velmoqPage.state.folder", timeout, "the files to be copied in")
        self.browser.wait_for(f"velmoqPage.state.runs > {before['runs']}", 10,
                              "the run that opens them")
        return folder


def compare_screens(recording, screens, monitor_checks=()):
    problems = []
    wanted = recording.waited_on
    if len(screens) != len(wanted):
        problems.append(f"the page waited on {len(screens)} screens, the recorder recorded "
                        f"{len(wanted)} to wait on")
    for i, (got, want) in enumerate(zip(screens, wanted)):
        d = difference(f"screen {i + 1}", got, want)
        if d:
            problems.append(d)
    for i, monitor in monitor_checks:
        d = monitor_difference(f"screen {i + 1} on the monitor", wanted[i], monitor)
        if d:
            problems.append(d)
    check(not problems, "\n".join(problems))


def compare_recorded(browser, folder, recording):
    """The page's recorder wrote into `folder` what the native one wrote:
    the same JSON, and PNGs of the same pixels."""
    names = browser.evaluate(f"Module.FS.readdir('{folder}').filter(n => n.endsWith('.json'))"
                             ".sort()")
    check(len(names) == len(recording.json),
          f"the page recorded {len(names)} screens in {folder}, the native build "
          f"{len(recording.json)}")
    for i, name in enumerate(names):
        got = bytes(browser.evaluate(f"Array.from(Module.FS.readFile('{folder}/{name}'))"))
        check(got == recording.json[i], f"the page's {folder}/{name} differs from the "
              f"native recording:\n{got.decode()}")
        png = bytes(browser.evaluate(
            f"Array.from(Module.FS.readFile('{folder}/{name[:-5]}.png'))"))
        d = difference(f"{folder}/{name[:-5]}.png",
                       Image.open(io.BytesIO(png)).convert("RGB"), recording.screens[i])
        check(d is None, d)


def write_tga(path, width, height, seed):
    """A small 24-bit TARGA file, bottom-up, its pixels from `seed`."""
    header = bytes([0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, width & 0xFF, width >> 8,
                    height & 0xFF, height >> 8, 24, 0])
    pixels = bytes((seed * 37 + i * 11) & 0xFF for i in range(width * height * 3))
    with open(path, "wb") as f:
        f.write(header + pixels)


# -- scenarios ----------------------------------------------------------------

def browse(velmoq, page_dir, scratch):
    """Loads a folder, which opens by itself as `velmoq DIR` opens it, the
    menu first; walks the menu with TAB and Shift-TAB, opens pictures of
    640x480 and 800x600, one too big (its message for 3 seconds, in real
    time), and leaves with ESC; with ?record, the page's own recorder
    writes what the native one writes."""
    pictures = os.path.join(scratch, "pictures")
    os.makedirs(pictures)
    for name, sample in [("bars640.tga", "bars640.tga"), ("grad800.tga", "grad800.tga"),
                         ("hi15.tga", "hi15.tga"), ("my picture.tga", "small320.tga"),
                         ("wide801.tga", "wide801.tga"), ("über straße.tga", "hi16.tga")]:
        shutil.copy(os.path.join(SAMPLES, sample), os.path.join(pictures, name))
    # The menu comes back with its first file highlighted: BARS640, GRAD800,
    # HI15, MYPICT~1, WIDE801, _BERST~1.
    keys = (["\r", " ", " "] + ["\t", "\r", " ", " "] +
            ["\t", "\t", "\t", "\t", SHIFT_TAB, "\t", "\r", " "] +
            ["\t", "\t", "\t", "\t", "\t", "\r", " ", " ", "\x1b"])
    recording = Recording(velmoq, scratch, keys, pictures)
    with devtools.Browser(page_dir, query="?record") as browser:
        page = Page(browser)
        notice = browser.evaluate("(() => { const p = document.getElementById('recording');"
                                  " return !p.hidden && p.textContent; })()")
        check(notice and "/record " in notice and "grows" in notice,
              f"the page does not say that the recording grows: {notice!r}")
        check(page.load_folder(pictures) == "pictures", "the first folder is not 'pictures'")
        state = page.state()
        check(state["operand"] == "/pictures" and state["record"] == "/record2",
              f"the run starts with {state['operand']}, recording into {state['record']}")
        monitors = []

        def on_screen(index, frame, monitor):
            # Once in each mode: text, 640x480 and 800x600.
            if frame.size not in [recording.waited_on[i].size for i, _ in monitors]:
                monitors.append((index, monitor))

        screens, pauses, _ = page.run_keys(keys, on_screen)
        compare_screens(recording, screens, monitors)
        check(len(monitors) == 3, f"the monitor was checked in {len(monitors)} modes, not 3")
        check(len(pauses) == 1 and pauses[0] > 2.5,
              f"the too-big file's message was not shown for 3 s: pauses {pauses}")

        compare_recorded(browser, "/record2", recording)
        check(not browser.page_errors(), f"page errors: {browser.page_errors()}")


def sample_request(url):
    path = urllib.parse.urlsplit(url).path
    return path.startswith("/samples/") or path == "/samples.json"


def light_start(velmoq, page_dir, scratch):
    """The start-up screen comes after at most 300 KB transferred, the
    page's server sending it compressed, and without a sample: the samples'
    names and sizes are fetched when the program first reads its samples
    folder, a sample's bytes when it opens that one alone, and the menu and
    a picture of them are as on Linux."""
    keys = typed("samples\r") + ["\t", "\r", " ", " ", "\x1b"]
    recording = Recording(velmoq, os.path.dirname(velmoq), keys)
    with devtools.Browser(page_dir) as browser:
        page = Page(browser)
        first = page.settled()
        d = difference("the start-up screen", first, recording.screens[0])
        check(d is None, d)
        # What the first screen brought, the icon the page may still be
        # fetching included.
        deadline = time.monotonic() + 10
        requests = browser.requests()
        while any(size is None for _, size in requests) and time.monotonic() < deadline:
            time.sleep(0.05)
            requests = browser.requests()
        check(all(size is not None for _, size in requests),
              f"still loading after the start-up screen: {requests}")
        transferred = sum(size for _, size in requests)
        check(transferred <= 300 * 1024,
              f"{transferred} bytes transferred before the start-up screen: {requests}")
        samples = [url for url, _ in requests if sample_request(url)]
        check(not samples, f"samples fetched before they were asked for: {samples}")
        check(browser.evaluate("document.getElementById('recording').hidden"),
              "the page says it records, though not asked to")
        at_menu = []

        def on_screen(index, frame, monitor):
            if index == len("samples\r"):
                at_menu.extend(urllib.parse.urlsplit(url).path for url, _ in browser.requests()
                               if sample_request(url))

        compare_screens(recording, page.run_keys(keys, on_screen)[0])
        check(at_menu == ["/samples.json"], f"for the samples' menu the page fetched {at_menu}")
        fetched = [urllib.parse.urlsplit(url).path for url, _ in browser.requests()
                   if sample_request(url)]
        check(fetched == ["/samples.json", "/samples/bars640.tga"] and
              browser.evaluate("velmoqPage.samples.fetched") == 1,
              f"for the menu and a picture the page fetched {fetched}")
        check(not browser.page_errors(), f"page errors: {browser.page_errors()}")


# Accept-Encoding headers, and the coding the page's server answers them
# with (None: the file as it is).
TAKEN_CODINGS = [("gzip, deflate, br, zstd", "br"), ("gzip, deflate", "gzip"),
                 ("br;q=0, gzip", "gzip"), ("br;Q=0, gzip", "gzip"), ("BR ; Q=0", None),
                 ("BR;Q=0.5", "br"), ("gzip;q=0, *", "br"),
                 ("*;q=0, gzip", "gzip"), ("br;q=0, gzip;q=0", None), ("identity", None),
                 ("", None), (None, None)]


def fetched(url, accept_encoding):
    """The Content-Encoding, Vary and body of what the server sends for
    `url` with that Accept-Encoding (None: none sent)."""
    request = urllib.request.Request(url)
    if accept_encoding is not None:
        request.add_header("Accept-Encoding", accept_encoding)
    with urllib.request.urlopen(request) as response:
        return response.headers["Content-Encoding"], response.headers["Vary"], response.read()


def decoded(body, coding):
    if coding == "br":
        return subprocess.run(["brotli", "-d", "-c"], input=body, capture_output=True,
                              check=True).stdout
    return gzip.decompress(body) if coding == "gzip" else body


def compression(velmoq, page_dir, scratch):
    """The page's server sends the Brotli copy of a file to a client that
    takes br, else the gzip copy, else the file as it is, saying which in
    Content-Encoding with Vary, and what it sends is the file once
    decoded; a file with only a gzip copy goes in gzip to a browser that
    takes br too. Headless chromium is sent the page in Brotli and shows
    its start-up screen as on Linux."""
    only_gzip = os.path.join(scratch, "only-gzip")
    os.makedirs(only_gzip)
    with open(os.path.join(only_gzip, "notes.txt"), "wb") as f:
        f.write(b"Notes on the page, " * 100)
    with open(os.path.join(only_gzip, "notes.txt.gz"), "wb") as f:
        f.write(gzip.compress(b"Notes on the page, " * 100))
    problems = []
    for folder, name, table in [(page_dir, "velmoq.wasm", TAKEN_CODINGS),
                                (page_dir, "", TAKEN_CODINGS[:2]),  # the folder's index.html
                                (only_gzip, "notes.txt", [("gzip, deflate, br", "gzip")])]:
        with open(os.path.join(folder, name or "index.html"), "rb") as f:
            original = f.read()
        server = serve.start(folder)
        try:
            for accept_encoding, want in table:
                coding, vary, body = fetched(serve.url(server) + name, accept_encoding)
                if coding != want or vary != "Accept-Encoding" or \
                        decoded(body, coding) != original:
                    problems.append(f"/{name} with Accept-Encoding {accept_encoding!r}: sent "
                                    f"{coding} ({len(body)} bytes, Vary {vary}), not {want}")
        finally:
            server.shutdown()
            server.server_close()
    check(not problems, "\n".join(problems))
    recording = Recording(velmoq, os.path.dirname(velmoq), [])
    with devtools.Browser(page_dir) as browser:
        d = difference("the start-up screen", Page(browser).settled(), recording.screens[0])
        check(d is None, d)
        headers = browser.response_headers()
        codings = {urllib.parse.urlsplit(url).path: h.get("content-encoding")
                   for url, h in headers.items()}
        for path in ("/", "/velmoq.wasm", "/velmoq.js"):
            check(codings.get(path) == "br", f"chromium was sent {path} as {codings.get(path)}")


# Where the monitor is in the window, and how far the page is scrolled.
MONITOR_PLACE = ("(() => { const r = document.getElementById('monitor').getBoundingClientRect();"
                 " return [r.x, r.y, r.width, r.height, scrollX, scrollY]; })()")


def ends_in_place(velmoq, page_dir, scratch):
    """At a phone's size and a desktop's, the panel saying that the
    program ended shows in the window, its button focused, and the page
    neither scrolls nor moves the monitor; the page has its icon, and
    nothing it loads is missing."""
    for width, height, phone in [(390, 844, True), (1100, 1000, False)]:
        with devtools.Browser(page_dir, width=width, height=height, phone=phone) as browser:
            page = Page(browser)
            for key in typed("samples\r"):
                page.settled()
                page.press(key)
            page.settled()
            before = browser.evaluate(MONITOR_PLACE)
            page.press("\x1b")
            browser.wait_for("!document.getElementById('ended').hidden", 10, "the ended panel")
            after = browser.evaluate(f"new Promise((done) => requestAnimationFrame(() =>"
                                     f" done({MONITOR_PLACE})))")
            check(after == before, f"at {width}x{height} the monitor and scroll position "
                  f"[x, y, width, height, scrollX, scrollY] went from {before} to {after}")
            inside = browser.evaluate(
                "(() => { const r = document.getElementById('ended').getBoundingClientRect();"
                " return r.top >= 0 && r.bottom <= innerHeight && r.left >= 0 &&"
                " r.right <= innerWidth; })()")
            check(inside, f"at {width}x{height} the ended panel is not in the window")
            check(browser.evaluate("document.activeElement.id") == "restart",
                  "the button to start again is not focused")
            icons = [url for url, _ in browser.requests() if url.endswith("/velmoq.svg")]
            check(icons, "the page has no icon")
            check(not browser.page_errors(), f"page errors: {browser.page_errors()}")


def highlighted_name(text, attr):
    """The cells of a recorded row drawn in the menu's highlight (attribute
    04), blanks at either end left out, or None."""
    lit = [x for x in range(len(text)) if attr[2 * x:2 * x + 2] == "04" and text[x] != " "]
    return text[lit[0]:lit[-1] + 1] if lit else None


SCREEN_TEXT = ("(() => { const r = document.getElementById('screen-text');"
               " return {live: r.getAttribute('aria-live'), text: r.textContent,"
               " rows: Array.from(r.children, (row) => row.textContent),"
               " current: Array.from(r.querySelectorAll('[aria-current=true]'),"
               " (name) => name.textContent)}; })()")


def screen_text(velmoq, page_dir, scratch):
    """Every text screen of a run is in the page as text, row for row the
    recorder's text rows, in a live region, with the menu's highlighted
    name (in red, attribute 04) marked current; a picture shown is named
    there with its size."""
    keys = typed("sam") + ["\b"] + typed("m") + typed("ples\r") + ["\t", "\r", " ", " ",
                                                                   "\x1b"]
    recording = Recording(velmoq, os.path.dirname(velmoq), keys)
    with devtools.Browser(page_dir) as browser:
        page = Page(browser)
        problems, marked = [], []

        def compare(index):
            want = json.loads(recording.json[index])
            got = browser.evaluate(SCREEN_TEXT)
            check(got["live"] == "polite", f"the screen's text is not a live region: {got}")
            if "text" not in want:
                said = f"BARS640.TGA, {want['width']} by {want['height']} pixels"
                if said not in got["text"]:
                    problems.append(f"screen {index + 1}: {got['text']!r} does not say {said!r}")
                return
            rows = [row.rstrip() for row in want["text"]]
            if got["rows"] != rows:
                problems.append(f"screen {index + 1}: the page has the text {got['rows']}, "
                                f"the recorder {rows}")
            highlighted = [name for name in map(highlighted_name, want["text"], want["attr"])
                           if name]
            marked.extend(got["current"])
            if got["current"] != highlighted:
                problems.append(f"screen {index + 1}: {got['current']} marked, the recorder "
                                f"highlights {highlighted}")

        page.run_keys(keys, lambda index, frame, monitor: compare(index))
        compare(len(recording.json) - 1)
        check(not problems, "\n".join(problems))
        check(any("BARS640.TGA" in name for name in marked), f"marked: {marked}")


TOUCH_KEYS = {"\t": "[data-key=Tab]:not([data-shift])", SHIFT_TAB: "[data-key=Tab][data-shift]",
              "\r": "[data-key=Enter]", "\x1b": "[data-key=Escape]", "\b": "[data-key=Backspace]"}


class TouchPage(Page):
    """The page on a phone's touch screen: named keys tapped on the page's
    touch keys, characters typed with the screen's keyboard into what
    tapping the monitor focuses."""

    def press(self, key):
        if key in TOUCH_KEYS:
            self.browser.tap(f"#touch-keys {TOUCH_KEYS[key]}")
            return
        if self.browser.evaluate("document.activeElement.id") != "typing":
            self.browser.tap("#monitor")
            self.browser.wait_for("document.activeElement.id === 'typing'", 5,
                                  "tapping the monitor to focus the text input")
        self.browser.insert_text(key)


def touch(velmoq, page_dir, scratch):
    """On a phone's touch screen of 390x844 the page has the keys its
    keyboard lacks: with them and the screen's keyboard a tap path goes from
    the start-up screen through the menu to a picture, back to the menu and
    out, each screen as on Linux with the same keys. A desktop has no touch
    keys."""
    keys = (typed("samplex") + ["\b", "s", "\r", "\t", "\t", SHIFT_TAB, "\r", "\r", "\r",
                                "\x1b"])
    recording = Recording(velmoq, os.path.dirname(velmoq), keys)
    shown = "getComputedStyle(document.getElementById('touch-keys')).display !== 'none'"
    with devtools.Browser(page_dir, width=390, height=844, phone=True) as browser:
        page = TouchPage(browser)
        check(browser.evaluate(shown), "a touch screen has no touch keys")
        screens, _, _ = page.run_keys(keys)
        compare_screens(recording, screens)
        check(browser.evaluate("velmoqPage.state.status") == recording.status,
              "the program did not end as natively")
        check(not browser.page_errors(), f"page errors: {browser.page_errors()}")
    with devtools.Browser(page_dir) as browser:
        Page(browser)
        check(not browser.evaluate(shown), "a desktop shows the touch keys")


def bad_input(velmoq, page_dir, scratch):
    """Files that are not TARGA, cut short in the header and in the pixels,
    and empty, dropped on the page: it shows what the Linux build shows, and
    stays responsive during each 3-second message."""
    pictures = os.path.join(scratch, "pictures")
    os.makedirs(pictures)
    with open(os.path.join(SAMPLES, "grad800.tga"), "rb") as f:
        grad = f.read()
    files = {"notarga.tga": b"This is a letter, not a picture.\n" * 40, "short.tga": grad[:10],
             "cut.tga": grad[:18 + 800 * 300 * 3 + 5], "empty.tga": b""}
    for name, data in files.items():
        with open(os.path.join(pictures, name), "wb") as f:
            f.write(data)
    keys = []
    for _ in files:
        keys += ["\r", " ", " ", "\t"]
    keys += ["\x1b"]
    recording = Recording(velmoq, scratch, keys, pictures)
    with devtools.Browser(page_dir) as browser:
        page = Page(browser)
        page.drop([os.path.join(pictures, name) for name in files])
        screens, pauses, slowest = page.run_keys(keys)
        compare_screens(recording, screens)
        check(len(pauses) == 3 and min(pauses) > 2.5,
              f"the three files refused were not refused for 3 s each: pauses {pauses}")
        check(slowest < FROZEN, f"the page took {slowest:.2f} s to answer during a pause")
        check(not browser.page_errors(), f"page errors: {browser.page_errors()}")


def many_files(velmoq, page_dir, scratch):
    """A folder of 2,000 files, half of them with names DOS shows as
    aliases: copied in with the page answering meanwhile, then the menu
    (its first 120 files) and a picture as on Linux."""
    pictures = os.path.join(scratch, "pictures")
    os.makedirs(pictures)
    for i in range(1000):
        write_tga(os.path.join(pictures, f"p{i:04d}.tga"), 4, 3, i)
        write_tga(os.path.join(pictures, f"A long name {i:04d}.tga"), 3, 2, i + 1000)
    keys = ["\t", "\t", "\t", SHIFT_TAB, "\r", " ", " ", "\x1b"]
    recording = Recording(velmoq, scratch, keys, pictures)
    with devtools.Browser(page_dir) as browser:
        page = Page(browser)
        browser.set_files("#folder", [pictures])
        slowest = 0.0
        while not browser.evaluate("velmoqPage.state.folder"):
            start = time.monotonic()
            browser.evaluate("document.getElementById('pictures-status').textContent")
            slowest = max(slowest, time.monotonic() - start)
            time.sleep(0.05)
        status = browser.evaluate("document.getElementById('pictures-status').textContent")
        check(status.startswith("2000 files copied"), f"the page says: {status}")
        browser.wait_for("velmoqPage.state.runs === 2", 10, "the run that opens the folder")
        check(slowest < FROZEN, f"the page took {slowest:.2f} s to answer while copying")
        compare_screens(recording, page.run_keys(keys)[0])
        check(not browser.page_errors(), f"page errors: {browser.page_errors()}")


def end_and_restart(velmoq, page_dir, scratch):
    """The built-in samples, typed with a BACKSPACE, the prompt's cursor
    blinking, the cursor keys at the menu; F5 on the monitor is the PC's,
    not a reload; ESC ends the program, the page says so under its standard
    output, and the button starts it again, afresh; more folders get names
    of their own."""
    keys = typed("samplex\bs\r") + [F5, "ArrowDown", "End", "Home", "\t", "\r", " ", " ",
                                     "\x1b"]
    recording = Recording(velmoq, os.path.dirname(velmoq), keys)
    with devtools.Browser(page_dir) as browser:
        page = Page(browser)
        # The prompt's cursor blinks, about twice a second.
        for phase in ("false", "true", "false"):
            browser.wait_for(f"velmoqPage.state.frame.cursorOn === {phase}", 2,
                             "the cursor to blink")
        browser.evaluate("window.notReloaded = true")
        compare_screens(recording, page.run_keys(keys)[0])
        check(browser.evaluate("window.notReloaded === true"), "F5 reloaded the page")
        state = page.state()
        check(state["status"] == recording.status,
              f"the page ended with status {state['status']}, the native build with "
              f"{recording.status}")
        output = browser.evaluate("document.getElementById('output').textContent")
        check(output == recording.output, f"standard output {output!r}, natively "
              f"{recording.output!r}")
        check(browser.evaluate("!document.getElementById('ended').hidden"),
              "the page does not say that the program ended")
        message = browser.evaluate("document.getElementById('ended-message').textContent")
        check("ended" in message and str(recording.status) in message, f"it says: {message}")
        # Keys typed on the monitor after the end are not for the next run.
        browser.click("#monitor")
        browser.press("x")
        browser.click("#restart")
        browser.wait_for("velmoqPage.state.runs === 2", 10, "the program to start again")
        d = difference("the screen after starting again", page.settled(), recording.screens[0])
        check(d is None, d)
        # Each set of files goes into a folder of its own.
        folder = os.path.join(scratch, "mine")
        os.makedirs(folder)
        shutil.copy(os.path.join(SAMPLES, "bars640.tga"), folder)
        check(page.load_folder(folder) == "pictures", "the first folder is not 'pictures'")
        check(page.drop([folder]) == "pictures2", "the second folder is not 'pictures2'")
        browser.screenshot(os.path.join(scratch, "page.png"))
        check(not browser.page_errors(), f"page errors: {browser.page_errors()}")


def dense_screen(velmoq, page_dir, scratch):
    """On a screen of two device pixels to a CSS pixel the monitor has
    twice the pixels of its size on the page, and shows the screens as
    sharply: the prompt and a 640x480 picture."""
    keys = typed("samples\r") + ["\t", "\r", " ", " ", "\x1b"]
    recording = Recording(velmoq, os.path.dirname(velmoq), keys)
    with devtools.Browser(page_dir, scale=2) as browser:
        page = Page(browser)
        check(browser.evaluate("(() => { const m = document.getElementById('monitor');"
                               " return devicePixelRatio === 2 &&"
                               " Math.abs(m.width - 2 * m.clientWidth) <= 1; })()"),
              "the monitor does not have two device pixels to a CSS pixel")
        monitors = []
        screens, _, _ = page.run_keys(keys, lambda i, frame, monitor: monitors.append((i, monitor)))
        picture = next(m for m in monitors if recording.screens[m[0]].size == (640, 480))
        compare_screens(recording, screens, [monitors[0], picture])


def typed_ahead(velmoq, page_dir, scratch):
    """Keys typed faster than the program takes them, more than the PC's 15
    a time, and during the too-big file's 3-second message: none is lost,
    and the program ends where the Linux build ends with the same keys."""
    to_wide801 = ["\t"] * 15 + ["\r", " "]  # the 16th sample; its message
    keys = typed("samples\r") + to_wide801 + ["\t", "\t", "\r"]
    recording = Recording(velmoq, os.path.dirname(velmoq), keys)
    with devtools.Browser(page_dir) as browser:
        page = Page(browser)
        page.settled()
        for key in typed("samples\r") + to_wide801:
            page.press(key)
        browser.wait_for("velmoqPage.state.waiting === 'pause'", 10, "the message")
        for key in ["\t", "\t", "\r"]:
            page.press(key)
        check(browser.evaluate("velmoqPage.state.waiting") == "pause",
              "the keys typed during the message cut it short")
        d = difference("the screen after the keys typed ahead", page.settled(),
                       recording.screens[-1])
        check(d is None, d)


def picture_first(velmoq, page_dir, scratch):
    """A picture dropped alone while the program waits at the samples' menu
    ends that run and shows the picture first, as `velmoq FILE` does, its
    folder drive D:; a key shows that folder's menu with it highlighted,
    and each run records into a folder of its own. A file the menu would
    not list, chosen alone, is refused as natively, with status 2."""
    pictures = os.path.join(scratch, "pictures")
    os.makedirs(pictures)
    picture = os.path.join(pictures, "my gradient.tga")
    shutil.copy(os.path.join(SAMPLES, "grad800.tga"), picture)
    keys = [" ", "\x1b"]
    recording = Recording(velmoq, scratch, keys, picture)
    check(recording.status == 0, f"natively it ended with status {recording.status}")
    menu = json.loads(recording.json[-2])
    check("MYGRAD~1.TGA" in menu["text"][2] and menu["attr"][2] != menu["attr"][3],
          f"natively the key shows no menu with the picture highlighted: {menu['text'][:3]}")
    notes = os.path.join(scratch, "notes.txt")
    with open(notes, "w") as f:
        f.write("Not a picture.\n")
    refused = Recording(velmoq, scratch, [], notes)
    with devtools.Browser(page_dir, query="?record") as browser:
        page = Page(browser)
        for key in typed("samples\r"):
            page.settled()
            page.press(key)
        page.settled()
        check(page.drop([picture]) == "pictures", "the picture is not copied into 'pictures'")
        browser.wait_for("velmoqPage.state.runs === 2", 10, "the run that shows the picture")
        state = page.state()
        check(state["operand"] == "/pictures/my gradient.tga" and state["record"] == "/record2",
              f"the second run starts with {state['operand']}, recording into {state['record']}")
        # The page never waits on the prompt the recorder records before the
        # typed keys: the picture is the first screen it shows for long.
        screens, _, _ = page.run_keys(keys)
        check(len(screens) == len(recording.screens) - 1,
              f"the page waited on {len(screens)} screens, the recorder recorded "
              f"{len(recording.screens)} with the prompt")
        for i, (got, want) in enumerate(zip(screens, recording.screens[1:])):
            d = difference(f"screen {i + 2}", got, want)
            check(d is None, d)
        state = page.state()
        check(state["status"] == recording.status and state["runs"] == 2,
              f"run {state['runs']} ended with status {state['status']}")
        output = browser.evaluate("document.getElementById('output').textContent")
        check(output == recording.output, f"standard output {output!r}, natively "
              f"{recording.output!r}")
        compare_recorded(browser, "/record2", recording)
        check(browser.evaluate("Module.FS.readdir('/record').length > 2"),
              "the first run recorded nothing into /record")

        browser.set_files("#picture", [notes])
        browser.wait_for("velmoqPage.state.runs === 3 && velmoqPage.state.status !== null", 30,
                         "the run refused the file")
        state = page.state()
        check(state["status"] == refused.status == 2,
              f"the page ended with status {state['status']}, natively {refused.status}")
        output = browser.evaluate("document.getElementById('output').textContent")
        reason = refused.errors.split(notes, 1)[-1]
        check(output == f"velmoq: /pictures2/notes.txt{reason}",
              f"the page says {output!r}, natively {refused.errors!r}")
        message = browser.evaluate("document.getElementById('ended-message').textContent")
        check("exit status 2" in message, f"the page says: {message}")
        check(not browser.page_errors(), f"page errors: {browser.page_errors()}")


CONTROLLED = ("navigator.serviceWorker.ready.then(() =>"
              " navigator.serviceWorker.controller !== null)")
CACHES = "caches.keys()"


def kept_offline(browser, page_dir):
    """Checks that the page `browser` opened, which has only shown its
    start-up screen, has a service worker of the build in `page_dir`
    controlling it, with that build's cache alone, which holds the samples
    too though the page never fetched one."""
    Page(browser).settled()
    with open(os.path.join(page_dir, "service_worker.js")) as f:
        version = re.search(r"const version = '(\w+)'", f.read()).group(1)
    check(browser.wait_for(CONTROLLED, 30, "the service worker to control the page"),
          "no service worker controls the page")
    check(browser.evaluate(CACHES) == [f"velmoq-{version}"],
          f"the caches are {browser.evaluate(CACHES)}, not velmoq-{version}")
    cached = browser.evaluate(
        f"caches.open('velmoq-{version}').then((cache) => cache.keys()).then((requests) =>"
        " requests.map((request) => new URL(request.url).pathname)"
        ".filter((path) => path.startsWith('/samples')).sort())")
    want = ["/samples.json"] + sorted(f"/samples/{name}" for name in os.listdir(SAMPLES))
    check(cached == want, f"the cache holds {cached}, not {want}")
    check(not browser.page_errors(), f"page errors: {browser.page_errors()}")


def starts_again(browser, recording, keys, how):
    """Reloads the page; its start-up screen and a run of `keys` must be as
    in `recording` (the page `how`: offline, ...)."""
    browser.reload()
    page = Page(browser)
    d = difference(f"the start-up screen {how}", page.settled(), recording.screens[0])
    check(d is None, d)
    compare_screens(recording, page.run_keys(keys)[0])


def rebuilt(page_dir, version):
    """Makes `page_dir` a new build: its worker of `version`, a page that
    says so. Their compressed copies go, for the server to send these."""
    worker = os.path.join(page_dir, "service_worker.js")
    with open(worker) as f:
        text = f.read()
    with open(worker, "w") as f:
        f.write(re.sub(r"const version = '\w+'", f"const version = '{version}'", text))
    index = os.path.join(page_dir, "index.html")
    with open(index) as f:
        text = f.read()
    with open(index, "w") as f:
        f.write(text.replace("<head>", f'<head>\n  <meta name="build" content="{version}">'))
    for path in (worker, index):
        for coding in serve.CODINGS.values():
            os.remove(path + coding)


# A file that is in no cache: fetched through the service worker, it comes
# only from the network.
NETWORK_PROBE = ("fetch('not-cached.txt').then((response) => `answered ${response.status}`,"
                 " () => 'failed')")


def offline(velmoq, page_dir, scratch):
    """A page opened once, only its start-up screen shown, starts again
    offline, from its service worker's cache, compressed as it was sent:
    the start-up screen, the samples and a picture of them as on Linux, with the network taken away
    by DevTools' emulation (from the page and its worker) and with its
    server gone. A new build replaces the cached one on the next visit, its
    cache alone kept, and is shown on the visit after."""
    keys = typed("samples\r") + ["\t", "\r", " ", " ", "\x1b"]
    recording = Recording(velmoq, os.path.dirname(velmoq), keys)
    page_copy = os.path.join(scratch, "page")
    shutil.copytree(page_dir, page_copy)
    with devtools.Browser(page_copy) as browser:
        kept_offline(browser, page_dir)

        browser.emulate_offline(True)
        check(browser.evaluate(NETWORK_PROBE) == "failed", "the network is still there")
        starts_again(browser, recording, keys, "offline")
        check(browser.evaluate(NETWORK_PROBE) == "failed", "the network came back meanwhile")
        browser.emulate_offline(False)

        browser.stop_serving()
        starts_again(browser, recording, keys, "with the server gone")

        rebuilt(page_copy, "rebuilt")
        browser.serve_again(page_copy)
        browser.reload()
        browser.wait_for(f"{CACHES}.then((names) => names.join() === 'velmoq-rebuilt')", 30,
                         "the new build's cache to replace the old one")
        browser.reload()
        Page(browser)
        check(browser.evaluate("document.querySelector('meta[name=build]')?.content")
              == "rebuilt", "the new build is not shown on the visit after it was found")
        d = difference("the new build's start-up screen", Page(browser).settled(),
                       recording.screens[0])
        check(d is None, d)


# Where each element is in the window, [left, top, right, bottom], and how
# the page is scrolled; null for an element not shown.
PLACES = ("(() => { const place = (e) => { const r = e.getBoundingClientRect();"
          " return r.width ? [r.left, r.top, r.right, r.bottom] : null; };"
          " const $ = (s) => document.querySelector(s);"
          " return {window: [innerWidth, innerHeight, scrollX, scrollY],"
          " monitor: place($('#monitor')), help: place($('#monitor-help')),"
          " keys: Array.from(document.querySelectorAll('#touch-keys button'), place)}; })()")
# Window sizes: a phone upright and held sideways, a laptop's screen.
LAYOUTS = [(390, 844, True), (844, 390, True), (1280, 800, False)]


def whole_in_window(browser, size, problems, phone):
    """Checks that the monitor, large, 4:3, with the line beside it, and on
    a phone its keys, are whole in the window, the page not scrolled."""
    places = browser.evaluate(PLACES)
    width, height, scroll_x, scroll_y = places["window"]
    name = f"at {size[0]}x{size[1]}"
    if (scroll_x, scroll_y) != (0, 0):
        problems.append(f"{name} the page is scrolled to {scroll_x}, {scroll_y}")
    shown = {"the monitor": places["monitor"], "the line beside it": places["help"]}
    if phone:
        if not places["keys"] or None in places["keys"]:
            problems.append(f"{name} the keys are not shown: {places['keys']}")
        shown.update({f"key {i + 1}": box for i, box in enumerate(places["keys"]) if box})
    for what, box in shown.items():
        if not box or box[0] < 0 or box[1] < 0 or box[2] > width or box[3] > height:
            problems.append(f"{name} {what} is not whole in the {width}x{height} window: {box}")
    left, top, right, bottom = places["monitor"]
    if abs((right - left) * 3 - (bottom - top) * 4) > 4:
        problems.append(f"{name} the monitor is {right - left}x{bottom - top}, not 4:3")
    if max((right - left) / width, (bottom - top) / height) < 0.6:
        problems.append(f"{name} the monitor is small: {right - left}x{bottom - top}")


def layout(velmoq, page_dir, scratch):
    """On a phone upright and held sideways, and on a laptop's screen, the
    monitor is whole in the window without scrolling, as large as fits,
    with the line beside it and a phone's keys."""
    problems = []
    for width, height, phone in LAYOUTS:
        with devtools.Browser(page_dir, width=width, height=height, phone=phone) as browser:
            # The page has the whole window, as a phone's does: the
            # window's own bars take none of it.
            browser.send("Emulation.setDeviceMetricsOverride", width=width, height=height,
                         deviceScaleFactor=1, mobile=phone)
            Page(browser).settled()
            whole_in_window(browser, (width, height), problems, phone)
            browser.screenshot(os.path.join(scratch, f"{width}x{height}.png"))
    check(not problems, "\n".join(problems))


def firefox_layout(velmoq, page_dir, scratch):
    """In headless Firefox too, at the same sizes, the monitor is whole in
    the window, as large as fits, with the line beside it."""
    problems = []
    for width, height, _ in LAYOUTS:
        with bidi.Browser(page_dir, width=width, height=height) as browser:
            Page(browser).settled()
            whole_in_window(browser, (width, height), problems, False)
            browser.screenshot(os.path.join(scratch, f"{width}x{height}.png"))
    check(not problems, "\n".join(problems))


def png_chunks(data):
    """The chunks of a PNG file: (type, data) in order."""
    chunks, at = [], 8
    while at < len(data):
        size = int.from_bytes(data[at:at + 4], "big")
        chunks.append((data[at + 4:at + 8].decode("latin-1"), data[at + 8:at + 8 + size]))
        at += 12 + size
    return chunks


def without_chunk(data, kind):
    """A PNG file without its chunks of type `kind`."""
    out, at = data[:8], 8
    while at < len(data):
        size = int.from_bytes(data[at:at + 4], "big")
        if data[at + 4:at + 8] != kind.encode():
            out += data[at:at + 12 + size]
        at += 12 + size
    return out


def save_screen(velmoq, page_dir, scratch):
    """The page's button downloads the screen shown as a PNG file named for
    the moment: the page's recorder's PNG of that screen (the native
    recorder's pixels), with a pHYs chunk that shows it at 4:3, for the
    header screen and for a picture of 640x480."""
    saved_screens(velmoq, page_dir, scratch, devtools.Browser)


def firefox_save_screen(velmoq, page_dir, scratch):
    """In headless Firefox too, the page's button downloads the screen
    shown (save_screen)."""
    saved_screens(velmoq, page_dir, scratch, bidi.Browser)


def saved_screens(velmoq, page_dir, scratch, browser_class):
    keys = typed("samples\r") + ["\t", "\r", " ", " ", "\x1b"]
    recording = Recording(velmoq, os.path.dirname(velmoq), keys)
    picture = next(i for i, screen in enumerate(recording.screens) if screen.size == (640, 480))
    saved = {picture - 1, picture}
    downloads = os.path.join(scratch, "downloads")
    os.makedirs(downloads)
    with browser_class(page_dir, query="?record", downloads=downloads) as browser:
        page = Page(browser)
        problems = []

        def on_screen(index, frame, monitor):
            if index not in saved:
                return
            browser.click("#save-screen")
            download = browser.downloaded()
            check(download, f"screen {index + 1}: nothing downloaded")
            check(browser.evaluate(FOCUSED) == "monitor", "the monitor lost the focus")
            name, path = download
            if not re.fullmatch(r"velmoq-\d{8}-\d{6}(\(\d+\))?\.png", name):
                problems.append(f"screen {index + 1} was downloaded as {name!r}")
            with open(path, "rb") as f:
                data = f.read()
            phys = [body for kind, body in png_chunks(data) if kind == "pHYs"]
            # Pixels per unit across and down that show the screen at 4:3.
            width, height = recording.screens[index].size
            x, y = (3 * width // math.gcd(3 * width, 4 * height),
                    4 * height // math.gcd(3 * width, 4 * height))
            want = x.to_bytes(4, "big") + y.to_bytes(4, "big") + b"\0"
            if phys != [want]:
                problems.append(f"screen {index + 1}: pHYs {phys}, not {want}")
            recorded = browser.evaluate(
                "(() => { const names = Module.FS.readdir('/record').filter((n) =>"
                " n.endsWith('.png')).sort();"
                f" return Array.from(Module.FS.readFile('/record/' + names[{index}])); }})()")
            if without_chunk(data, "pHYs") != bytes(recorded):
                problems.append(f"screen {index + 1}: the file is not the recorder's PNG")
            d = difference(f"screen {index + 1} downloaded",
                           Image.open(io.BytesIO(data)).convert("RGB"), recording.screens[index])
            if d:
                problems.append(d)

        compare_screens(recording, page.run_keys(keys, on_screen)[0])
        check(not problems, "\n".join(problems))
        check(browser.evaluate("document.getElementById('save-screen').disabled"),
              "the button saves a screen after the run ended")
        check(not browser.page_errors(), f"page errors: {browser.page_errors()}")


FOCUSED = "document.activeElement.id"
CHOOSERS = [("#choose-folder", "Choose a folder"), ("#choose-picture", "Choose a picture")]


def keyboard_way(browser):
    """The monitor keeps TAB for the PC; F6, which the page names beside
    it, leaves it for the file choosers, buttons before it in the Tab
    order, from which TAB goes on to the monitor."""
    page = Page(browser)
    page.settled()
    check(browser.evaluate(FOCUSED) == "monitor", "the monitor has no focus at the start")
    help_text = browser.evaluate(
        "document.getElementById(document.getElementById('monitor')"
        ".getAttribute('aria-describedby')).textContent")
    check("F6" in help_text and "TAB" in help_text, f"beside the monitor: {help_text!r}")
    typed_before = browser.evaluate("velmoqPage.keys.typed")
    page.press("\t")
    check(browser.evaluate(FOCUSED) == "monitor", "TAB left the monitor")
    check(browser.evaluate("velmoqPage.keys.typed") == typed_before + 1, "the PC had no TAB")
    page.press("F6")
    check(browser.evaluate(FOCUSED) == "choose-folder",
          f"F6 moved the focus to {browser.evaluate(FOCUSED)!r}, not the folder chooser")
    check(browser.evaluate("velmoqPage.keys.typed") == typed_before + 1, "the PC had the F6")
    order = []
    for _ in range(3):
        page.press("\t")
        order.append(browser.evaluate(FOCUSED))
    check(order == ["choose-picture", "save-screen", "monitor"],
          f"TAB from the folder chooser goes to {order}")
    for selector, name in CHOOSERS:
        check(browser.evaluate(f"document.querySelector('{selector}').tagName") == "BUTTON" and
              browser.evaluate(f"document.querySelector('{selector}').textContent") == name,
              f"{selector} is no button named {name!r}")
    check(not browser.page_errors(), f"page errors: {browser.page_errors()}")


def keyboard(velmoq, page_dir, scratch):
    """The keyboard's way round the page (keyboard_way); a screen reader is
    told the choosers are buttons, by their names, and each opens its file
    chooser from the keyboard."""
    with devtools.Browser(page_dir) as browser:
        keyboard_way(browser)
        browser.intercept_file_choosers()
        for opened, (selector, name) in enumerate(CHOOSERS, 1):
            told = browser.accessible(selector)
            check(told == ("button", name), f"a screen reader is told {told} of {selector}")
            browser.evaluate(f"document.querySelector('{selector}').focus()")
            browser.press("\r")
            deadline = time.monotonic() + 5
            while browser.file_choosers() < opened and time.monotonic() < deadline:
                time.sleep(0.05)
            check(browser.file_choosers() == opened, f"RETURN on {selector} opened no chooser")


def firefox_keyboard(velmoq, page_dir, scratch):
    """In headless Firefox too, the keyboard's way round the page
    (keyboard_way)."""
    with bidi.Browser(page_dir) as browser:
        keyboard_way(browser)


def firefox_smoke(velmoq, page_dir, scratch):
    """In headless Firefox too the start-up screen, the samples' menu and a
    picture of them are as on Linux, pixel for pixel."""
    keys = typed("samples\r") + ["\t", "\r", " ", " ", "\x1b"]
    recording = Recording(velmoq, os.path.dirname(velmoq), keys)
    with bidi.Browser(page_dir) as browser:
        page = Page(browser)
        compare_screens(recording, page.run_keys(keys)[0])
        check(browser.evaluate("velmoqPage.state.status") == recording.status,
              "the program did not end as natively")
        check(not browser.page_errors(), f"page errors: {browser.page_errors()}")


def firefox_offline(velmoq, page_dir, scratch):
    """In headless Firefox too the page's service worker registers and
    caches the build, the samples too, once the start-up screen is shown,
    and with the server gone (Firefox's network emulation leaves the
    worker its network) the page starts again from that cache: the
    start-up screen, the samples' menu and a picture of them as on
    Linux."""
    keys = typed("samples\r") + ["\t", "\r", " ", " ", "\x1b"]
    recording = Recording(velmoq, os.path.dirname(velmoq), keys)
    with bidi.Browser(page_dir) as browser:
        kept_offline(browser, page_dir)
        browser.stop_serving()
        check(browser.evaluate(NETWORK_PROBE) == "failed", "the server is still there")
        starts_again(browser, recording, keys, "with the server gone")


SCENARIOS = {f.__name__: f for f in (browse, light_start, compression, ends_in_place,
                                     screen_text, touch, bad_input, many_files,
                                     end_and_restart, dense_screen, typed_ahead, picture_first,
                                     offline, keyboard, layout, save_screen, firefox_smoke,
                                     firefox_offline, firefox_keyboard, firefox_layout,
                                     firefox_save_screen)}
# Those run in Firefox; the others in chromium.
IN_FIREFOX = {"firefox_smoke", "firefox_offline", "firefox_keyboard", "firefox_layout",
              "firefox_save_screen"}


def build_page(build_dir):
    """The page built with the preset "web" into `build_dir`."""
    for step in (["cmake", "--preset", "web", "-B", build_dir], ["cmake", "--build", build_dir]):
        done = subprocess.run(step, cwd=devtools.SOURCE_DIR)
        if done.returncode != 0:
            return done.returncode
    return 0


def run_scenario(scenario, velmoq, build_dir):
    global SAMPLES
    velmoq = os.path.abspath(velmoq)
    page_dir = os.path.join(build_dir, "page")
    SAMPLES = os.path.join(os.path.dirname(velmoq), "samples")
    if not shutil.which("emcc"):
        raise scenarios.Skip("no emscripten to build the page with (apt-get install emscripten)")
    if scenario in IN_FIREFOX:
        if not bidi.firefox():
            raise scenarios.Skip("no Firefox to run the page in (apt-get install firefox-esr)")
    elif not devtools.chromium():
        raise scenarios.Skip("no chromium to run the page in (apt-get install chromium)")
    if scenario == "build":
        status = build_page(build_dir)
        check(status == 0, f"building the page ended with status {status}")
        return
    check(os.path.exists(os.path.join(page_dir, "velmoq.wasm")),
          f"no web page in {page_dir}: the web.build test builds it")
    scratch = tempfile.mkdtemp(prefix="velmoq-web-")
    try:
        SCENARIOS[scenario](velmoq, page_dir, scratch)
    finally:
        shutil.rmtree(scratch)


if __name__ == "__main__":
    sys.exit(scenarios.main(SCENARIOS, run_scenario, ["VELMOQ", "WEB_BUILD_DIR"], more=["build"]))
