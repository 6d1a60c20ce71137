#!/usr/bin/env python3
"""Times the web page in headless chromium: from the key pressed at the
header screen of the 800x600 sample to the whole picture drawn on the
monitor's canvas (and to the next frame the browser paints), the page's
work while the program waits at the prompt (its cursor blinking) and at
the menu, and the size of the page's WebAssembly and JavaScript,
gzip-compressed.

usage: picture_time.py [PAGE_DIR [RUNS]]   (default build-web/page, 10 runs;
scripts/serve --build builds the page)"""

import gzip
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "web"))
import devtools  # noqa: E402

# The samples in the menu's order: GRAD800.TGA is the fourth.
TO_GRAD800 = ["\t", "\t", "\t", "\r"]

# Records, for each frame shown, when it was drawn and when the browser
# painted next.
WATCH_FRAMES = """
  window.benchFrames = [];
  const show = Module.page.showFrame;
  Module.page.showFrame = (pixels, width, height, ...rest) => {
    show(pixels, width, height, ...rest);
    const frame = { width, shown: performance.now() };
    requestAnimationFrame(() => { frame.painted = performance.now(); benchFrames.push(frame); });
  };
"""


def sizes(page_dir):
    total = 0
    lines = []
    for name in sorted(os.listdir(page_dir)):
        if name.endswith((".wasm", ".js")):
            with open(os.path.join(page_dir, name), "rb") as f:
                size = len(gzip.compress(f.read(), 9))
            total += size
            lines.append(f"  {name}: {size / 1024:.1f} KiB")
    return total, lines


def busy_share(browser, seconds=5):
    """The share of `seconds` the page's main thread spends working."""
    def task_seconds():
        metrics = browser.send("Performance.getMetrics")["metrics"]
        return next(m["value"] for m in metrics if m["name"] == "TaskDuration")
    start = task_seconds()
    time.sleep(seconds)
    return (task_seconds() - start) / seconds


def main():
    page_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(devtools.SOURCE_DIR,
                                                                  "build-web", "page")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    total, lines = sizes(page_dir)
    print(f"WebAssembly and JavaScript, gzip -9: {total / 1024:.1f} KiB")
    print("\n".join(lines))

    drawn, painted = [], []
    with devtools.Browser(page_dir) as browser:
        browser.wait_for("window.velmoqPage && velmoqPage.state.waiting === 'key'", 60)
        browser.evaluate(WATCH_FRAMES)
        browser.send("Performance.enable")
        prompt = busy_share(browser)
        idle = "velmoqPage.state.waiting === 'key' && velmoqPage.keys.taken === velmoqPage.keys.typed"
        for key in "samples\r":
            browser.wait_for(idle)
            browser.press(key)
        browser.wait_for(idle)
        menu = busy_share(browser)
        for _ in range(runs):
            for key in TO_GRAD800:
                browser.wait_for(idle)
                browser.press(key)
            browser.wait_for(idle)
            browser.evaluate("benchFrames.length = 0")
            browser.press(" ")
            frame = browser.wait_for("benchFrames.find(f => f.width === 800)")
            typed_at = browser.evaluate("velmoqPage.keys.lastTypedAt")
            drawn.append(frame["shown"] - typed_at)
            painted.append(frame["painted"] - typed_at)
            browser.wait_for(idle)
            browser.press(" ")  # back to the menu
    print(f"the page's main thread busy while the program waits: at the prompt "
          f"{prompt:.2%}, at the menu {menu:.2%}")
    print(f"key at the header screen to the 800x600 picture, {runs} runs:")
    print(f"  drawn on the canvas: median {statistics.median(drawn):.1f} ms, "
          f"max {max(drawn):.1f} ms")
    print(f"  painted by the browser: median {statistics.median(painted):.1f} ms, "
          f"max {max(painted):.1f} ms")


if __name__ == "__main__":
    main()
