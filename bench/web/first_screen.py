#!/usr/bin/env python3
"""Measures the web page's first visit in headless chromium, served by the
page's own server: the bytes transferred (compressed, as on the wire)
until the start-up screen; the time from the navigation to the start-up
screen painted beside a page that loads the same WebAssembly as the page
does (compiled while it streams in, from the first script, the module's
JavaScript beside it) and draws one blank screen, each visit with a fresh
profile (nothing cached), the two served alike and interleaved, the
median of their ratios; and how long opening the samples folder takes,
from RETURN after `samples` at the prompt to its menu shown, the samples
listed meanwhile.

usage: first_screen.py [PAGE_DIR [RUNS]]   (default build-web/page, 5 runs;
scripts/serve --build builds the page)"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile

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


# A page with the page's own module, loaded as the page loads it (the
# WebAssembly fetched and compiled from the first script, the module's
# JavaScript async beside it), that shows one blank screen as soon as the
# module is ready, and nothing else: the least a first screen costs. Both
# pages mark their first screen in the browser's timings the same way, at
# the animation frame after it is drawn, which paints it.
BLANK_PAGE = """<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<script>
{
  const compiled = WebAssembly.compileStreaming(fetch('velmoq.wasm'));
  window.Module = {
    instantiateWasm(imports, receive) {
      compiled.then((module) => WebAssembly.instantiate(module, imports))
        .then((instance) => receive(instance));
      return {};
    },
    print() {}, printErr() {},
    onRuntimeInitialized() {
      const context = document.getElementById('monitor').getContext('2d');
      context.fillRect(0, 0, 720, 400);
      requestAnimationFrame(() => performance.mark('first screen'));
    },
  };
}
</script>
<script async src="velmoq.js"></script>
</head>
<body><canvas id="monitor" width="720" height="400"></canvas></body>
</html>
"""
FIRST_SCREEN = "performance.getEntriesByName('first screen')[0]?.startTime"


def blank_page(page_dir, into):
    """A folder serving BLANK_PAGE with the page's module files, each
    compressed as the page's are."""
    for name in os.listdir(page_dir):
        if name.startswith("velmoq."):
            shutil.copy(os.path.join(page_dir, name), into)
    with open(os.path.join(into, "index.html"), "w") as f:
        f.write(BLANK_PAGE)
    for compress in (["gzip", "-9", "-n", "-k"], ["brotli", "-q", "11", "-k"]):
        subprocess.run(compress + [os.path.join(into, "index.html")], check=True)
    return into


def first_screen_time(page_dir):
    """Milliseconds from the navigation to the first screen painted, on
    the page or on BLANK_PAGE."""
    with devtools.Browser(page_dir) as browser:
        return browser.wait_for(FIRST_SCREEN, 60, "the first screen")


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
    with tempfile.TemporaryDirectory(prefix="velmoq-blank-") as scratch:
        blank = blank_page(page_dir, scratch)
        times = []
        for run in range(runs):
            # Which page goes first alternates, lest the order favour one.
            leading, trailing = (blank, page_dir) if run % 2 else (page_dir, blank)
            measured = {leading: first_screen_time(leading),
                        trailing: first_screen_time(trailing)}
            times.append((measured[page_dir], measured[blank]))
    page = statistics.median(t[0] for t in times)
    least = statistics.median(t[1] for t in times)
    ratio = statistics.median(t[0] / t[1] for t in times)
    print(f"first screen: {page:.0f} ms | {ratio:.2f} x a page that loads the same WebAssembly"
          f" as the page does and draws one blank screen ({least:.0f} ms) | target at most 1.3 x")


if __name__ == "__main__":
    main()
