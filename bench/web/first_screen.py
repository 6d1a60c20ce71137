#!/usr/bin/env python3
"""Measures the web page's first visit in headless chromium, served by the
page's own server: the bytes transferred (compressed, as on the wire)
until the start-up screen; the time from the navigation to the first frame
the browser presents with the start-up screen on the monitor, beside a
page that starts the same module as the page does (start.js, the module's
JavaScript beside it) and shows one black screen, timed the same way
(first_screen_time), each visit in a new tab of a browser that has shown
an ordinary page of text before, as a running browser has (its fonts
found), the tab in a browser context of its own (nothing cached), the
two served alike and interleaved, the median of their ratios; and how long
opening the samples folder takes, from RETURN after `samples` at the
prompt to its menu shown, the samples listed meanwhile.

usage: first_screen.py [PAGE_DIR [RUNS]]   (default build-web/page, 5 runs;
scripts/serve --build builds the page)"""

import base64
import io
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from PIL import Image, ImageChops, ImageStat

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "web"))
import devtools  # noqa: E402

IDLE = ("velmoqPage.state.waiting === 'key' &&"
        " velmoqPage.keys.taken === velmoqPage.keys.typed")


def visit(page_dir):
    """Bytes until the start-up screen, bytes fetched for the samples'
    menu, and the milliseconds opening it took."""
    with devtools.Browser(page_dir) as browser:
        # The samples counted as they come over the network, not as the
        # service worker (registered after the start-up screen) hands
        # them on.
        browser.send("Network.setBypassServiceWorker", bypass=True)
        browser.wait_for(f"window.velmoqPage && {IDLE}", 60)
        first = sum(size or 0 for _, size in browser.requests())
        for key in "samples\r":
            browser.wait_for(IDLE)
            browser.press(key)
        browser.wait_for(f"{IDLE} && velmoqPage.samples.listed")
        opened = browser.evaluate("velmoqPage.state.frame.shownAt - velmoqPage.keys.lastTypedAt")
        total = sum(size or 0 for _, size in browser.requests())
        return first, total - first, opened


# The least a first screen costs: a page with the page's own module, started
# as the page starts it (start.js, the early start the page's build writes
# into its head, written into this one's head alike, and velmoq.js async
# beside it), that puts one black frame of the module's memory, 720x400 as
# the text screen, on its canvas as soon as the module has started, and
# nothing else. Both pages mark their first screen in the browser's timings
# at the animation frame after drawing it, which says when to look; the
# time measured is that of the frame the browser presented with it
# (first_screen_time).
BLANK_PAGE = """<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<script>
{start}</script>
<script async src="velmoq.js"></script>
<script>
Module.started.then(() => {{
  const frame = Module._malloc(720 * 400 * 4);
  new Uint32Array(Module.HEAPU8.buffer, frame, 720 * 400).fill(0xFF000000);
  const pixels = new Uint8ClampedArray(Module.HEAPU8.buffer, frame, 720 * 400 * 4);
  document.getElementById('monitor').getContext('2d')
    .putImageData(new ImageData(pixels, 720, 400), 0, 0);
  requestAnimationFrame(() => performance.mark('first screen'));
}});
</script>
</head>
<body><canvas id="monitor" width="720" height="400"></canvas></body>
</html>
"""
# A browser that people use has shown other pages' text long before it
# shows this one: it has started fontconfig and found the system's common
# fonts in the families every site asks for. A new chromium has not, and
# the page would pay that start, the blank page (no text) not; so each
# visit's browser first shows this page of ordinary text in the generic
# families at the browser's own sizes, in a tab and browser context of its
# own, closed before the visit: the browser's process keeps its fonts found,
# and nothing of the page or of BLANK_PAGE is in it.
TEXT_PAGE = """<!doctype html>
<html lang="en">
<head><meta charset="utf-8"><title>Notes</title>
<style>body { font-family: system-ui; } .sans { font-family: sans-serif; }</style></head>
<body><h1>Notes for the week</h1>
<p>A paragraph of ordinary text, as any page has, <b>some of it bold</b> and
<i>some in italics</i>, <small>and a little small print</small>.</p>
<h2>Another heading</h2>
<p class="sans">A second paragraph, in the browser's sans-serif font.</p>
<pre>a line of code in monospace</pre>
<p>Text with <code>code()</code> in it.</p>
</body>
</html>
"""
TEXT_SHOWN = ("document.fonts.ready.then(() => new Promise((shown) =>"
              " requestAnimationFrame(() => requestAnimationFrame(() => shown(true)))))")
START = os.path.join(devtools.SOURCE_DIR, "src", "host", "web", "page", "start.js")
FIRST_SCREEN = "performance.getEntriesByName('first screen')[0]?.startTime"
# The browser's trace of the page: a screenshot of each frame it presents,
# and the navigation.
TRACE = ["disabled-by-default-devtools.screenshot", "blink.user_timing"]
# The monitor's canvas is showing its first screen in a frame where its
# pixels differ from how they stay by less than this on average (of 255 in
# each channel): the blinking cursor, and the screenshot's JPEG, are less.
SHOWN = 12


def text_page(into):
    """A folder serving TEXT_PAGE."""
    with open(os.path.join(into, "index.html"), "w") as f:
        f.write(TEXT_PAGE)
    return into


def blank_page(page_dir, into):
    """A folder serving BLANK_PAGE with the page's module files, each
    compressed as the page's are."""
    for name in os.listdir(page_dir):
        if name.startswith("velmoq."):
            shutil.copy(os.path.join(page_dir, name), into)
    with open(START) as f:
        start = f.read()
    with open(os.path.join(into, "index.html"), "w") as f:
        f.write(BLANK_PAGE.format(start=start))
    for compress in (["gzip", "-9", "-n", "-k"], ["brotli", "-q", "11", "-k"]):
        subprocess.run(compress + [os.path.join(into, "index.html")], check=True)
    return into


def monitor_pixels(screenshot, box):
    """The monitor's part of a screenshot (JPEG, base64) of the window,
    `box` the canvas's place and the window's size in CSS pixels, a little
    inside the canvas's edge."""
    image = Image.open(io.BytesIO(base64.b64decode(screenshot))).convert("RGB")
    x, y, width, height, window_width, window_height = box
    across, down = image.width / window_width, image.height / window_height
    return image.crop((round((x + 4) * across), round((y + 4) * down),
                       round((x + width - 4) * across), round((y + height - 4) * down)))


def first_screen_time(page_dir, text_dir):
    """Milliseconds from the navigation to the first frame the browser
    presented with the monitor's canvas showing the first screen, on the
    page or on BLANK_PAGE: the first of the trace's screenshots whose
    canvas shows what it shows at the end, once the page has marked its
    first screen and a moment has passed. The browser is a new one that
    has first shown TEXT_PAGE (`text_dir`) in a tab of its own."""
    with devtools.Chromium() as chromium:
        with devtools.Browser(text_dir, chromium=chromium) as text:
            text.wait_for(TEXT_SHOWN, 60, "the text page's frame")
        with devtools.Browser(page_dir, trace=TRACE, chromium=chromium) as browser:
            browser.wait_for(FIRST_SCREEN, 60, "the first screen")
            time.sleep(0.3)  # the frame presented, and its screenshot taken
            box = browser.evaluate("(() => { const r = document.getElementById('monitor')"
                                   ".getBoundingClientRect(); return [r.x, r.y, r.width,"
                                   " r.height, innerWidth, innerHeight]; })()")
            trace = browser.end_trace()
            url = browser.url
    start = next(e["ts"] for e in trace if e["name"] == "navigationStart" and
                 e["args"]["data"]["documentLoaderURL"] == url)
    marked = next(e["ts"] for e in trace if e["name"] == "first screen")
    shots = sorted((e["ts"], e["args"]["snapshot"]) for e in trace if e["name"] == "Screenshot")
    last = monitor_pixels(shots[-1][1], box)
    for at, shot in shots:
        difference = ImageStat.Stat(ImageChops.difference(monitor_pixels(shot, box), last))
        if statistics.mean(difference.mean) < SHOWN:
            if at < marked:
                raise devtools.PageError("a frame before the first screen was drawn shows it")
            return (at - start) / 1000
    raise devtools.PageError("no frame shows the first screen")


def main():
    page_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(devtools.SOURCE_DIR,
                                                                  "build-web", "page")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    visits = [visit(page_dir) for _ in range(runs)]
    first, samples, _ = visits[0]
    opened = [v[2] for v in visits]
    print(f"transferred until the start-up screen: {first / 1024:.1f} KiB")
    print(f"transferred for the samples' menu: {samples / 1024:.1f} KiB")
    print(f"RETURN after 'samples' to its menu, {runs} visits: median "
          f"{statistics.median(opened):.0f} ms, max {max(opened):.0f} ms")
    with tempfile.TemporaryDirectory(prefix="velmoq-blank-") as scratch, \
            tempfile.TemporaryDirectory(prefix="velmoq-text-") as text_scratch:
        blank = blank_page(page_dir, scratch)
        text = text_page(text_scratch)
        times = []
        for run in range(runs):
            # Which page goes first alternates, lest the order favour one.
            leading, trailing = (blank, page_dir) if run % 2 else (page_dir, blank)
            measured = {leading: first_screen_time(leading, text),
                        trailing: first_screen_time(trailing, text)}
            times.append((measured[page_dir], measured[blank]))
    page = statistics.median(t[0] for t in times)
    least = statistics.median(t[1] for t in times)
    ratio = statistics.median(t[0] / t[1] for t in times)
    print(f"the web page's first screen presented (headless chromium): {page:.0f} ms"
          f" | {ratio:.2f} x a page that starts the same module as the page does and shows one"
          f" black screen ({least:.0f} ms), {runs} visits each | target at most 1.3 x")


if __name__ == "__main__":
    main()
