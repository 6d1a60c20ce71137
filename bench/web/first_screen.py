#!/usr/bin/env python3
"""Measures the web page's first visit in headless chromium, served by the
page's own server: the bytes transferred (compressed, as on the wire)
until the start-up screen, and how long opening the samples folder takes,
from RETURN after `samples` at the prompt to its menu shown, the samples
fetched meanwhile.

usage: first_screen.py [PAGE_DIR [RUNS]]   (default build-web/page, 5 runs;
scripts/serve --build builds the page)"""

import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "web"))
import devtools  # noqa: E402

IDLE = ("velmoqPage.state.waiting === 'key' &&"
        " velmoqPage.keys.taken === velmoqPage.keys.typed")


def visit(page_dir):
    """Bytes until the start-up screen, bytes of the samples, and the
    milliseconds opening them took."""
    with devtools.Browser(page_dir) as browser:
        browser.wait_for(f"window.velmoqPage && {IDLE}", 60)
        first = sum(size or 0 for _, size in browser.requests())
        for key in "samples\r":
            browser.wait_for(IDLE)
            browser.press(key)
        browser.wait_for(f"{IDLE} && velmoqPage.samples.filled")
        opened = browser.evaluate("velmoqPage.state.frame.shownAt - velmoqPage.keys.lastTypedAt")
        total = sum(size or 0 for _, size in browser.requests())
        return first, total - first, opened


def main():
    page_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(devtools.SOURCE_DIR,
                                                                  "build-web", "page")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    visits = [visit(page_dir) for _ in range(runs)]
    first, samples, _ = visits[0]
    opened = [v[2] for v in visits]
    print(f"transferred until the start-up screen: {first / 1024:.1f} KiB")
    print(f"transferred for the samples, when opened: {samples / 1024:.1f} KiB")
    print(f"RETURN after 'samples' to its menu, {runs} visits: median "
          f"{statistics.median(opened):.0f} ms, max {max(opened):.0f} ms")


if __name__ == "__main__":
    main()
