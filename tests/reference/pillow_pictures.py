"""The viewer's pictures against an independent reader.

Pillow writes TARGA files (both origins, 24 and 32 bits, one with an ID
field); velmoq shows each one headless with the screen recorded; the recorded
picture must equal Pillow's own reading of the same file, each component cut
to the 5 bits the HiColor mode keeps and widened again as the monitor shows
it, at the top-left of a black screen of the mode's size.

usage: pillow_pictures.py VELMOQ
"""

import json
import subprocess
import sys
import tempfile
from pathlib import Path

from PIL import Image, ImageChops

TEXT_MODE = 0x03
SMALL_MODE = (0x110, 640, 480)
LARGE_MODE = (0x113, 800, 600)

# Type the folder's name, take the first (only) file of the menu, display
# it, leave the picture and then the menu, which ends the program.
KEYS = b"pics\r\r \x1b\x1b"

# name, size, Pillow mode, save options
CASES = [
    ("tl24", (640, 480), "RGB", {"orientation": 1}),
    ("bl24", (640, 480), "RGB", {"orientation": -1}),
    ("tl32", (640, 480), "RGBA", {"orientation": 1}),
    ("bl32", (640, 480), "RGBA", {"orientation": -1}),
    ("id24", (640, 480), "RGB", {"orientation": -1, "id_section": b"Written by Pillow"}),
    ("big24", (800, 600), "RGB", {"orientation": 1}),
    ("tall32", (500, 481), "RGBA", {"orientation": -1}),
    ("odd24", (123, 77), "RGB", {"orientation": -1}),
]


def picture(size, mode):
    """Channels that differ from each other everywhere, so a swapped or
    shifted byte shows, and a white block at the top left for orientation."""
    width, height = size
    image = Image.new(mode, size)
    image.putdata(
        [
            (x * 255 // (width - 1), y * 255 // (height - 1), (x * 7 + y * 3) & 255, (x + 2 * y) & 255)[
                : len(mode)
            ]
            for y in range(height)
            for x in range(width)
        ]
    )
    block = max(min(width, height) // 16, 2)
    image.paste((255,) * len(mode), (0, 0, block, block))
    return image


def expected_screen(tga_file):
    """What the monitor shows of the file as Pillow reads it."""
    source = Image.open(tga_file).convert("RGB")
    widened = [((v >> 3) << 3) | (v >> 5) for v in range(256)]
    mode = LARGE_MODE if source.width > 640 or source.height > 480 else SMALL_MODE
    screen = Image.new("RGB", mode[1:])
    screen.paste(source.point(widened * 3), (0, 0))
    return mode, screen


def recorded_frames(record_dir):
    frames = []
    for json_file in sorted(record_dir.glob("*.json")):
        frames.append((json.loads(json_file.read_text(encoding="utf-8")), json_file.with_suffix(".png")))
    return frames


def difference(expected, actual):
    """None when equal, else a line saying where and how they differ."""
    if expected.size != actual.size:
        return f"screen is {actual.size}, expected {expected.size}"
    diff = ImageChops.difference(expected, actual)
    box = diff.getbbox()
    if box is None:
        return None
    x, y = next(
        (x, y) for y in range(box[1], box[3]) for x in range(box[0], box[2]) if diff.getpixel((x, y)) != (0, 0, 0)
    )
    wrong = sum(1 for p in diff.getdata() if p != (0, 0, 0))
    return (
        f"{wrong} pixels differ within {box}; the first at ({x}, {y}) "
        f"shows {actual.getpixel((x, y))}, expected {expected.getpixel((x, y))}"
    )


def check(velmoq, work, name, size, mode, options):
    """None when the case passes, else what went wrong."""
    case_dir = work / name
    (case_dir / "pics").mkdir(parents=True)
    (case_dir / "rec").mkdir()
    tga_file = case_dir / "pics" / f"{name}.tga"
    picture(size, mode).save(tga_file, "TGA", **options)
    keys = case_dir / "keys"
    keys.write_bytes(KEYS)

    run = subprocess.run(
        [velmoq, "--display=headless", "--keys", str(keys), "--record", str(case_dir / "rec")],
        cwd=case_dir,
        stdin=subprocess.DEVNULL,
        capture_output=True,
        timeout=120,
    )
    if run.returncode != 0:
        return f"velmoq ended with status {run.returncode}: {run.stderr.decode(errors='replace').strip()}"

    graphics = [(meta, png) for meta, png in recorded_frames(case_dir / "rec") if meta["mode"] != TEXT_MODE]
    if len(graphics) != 1:
        return f"{len(graphics)} graphics screens recorded, expected 1"
    meta, png = graphics[0]
    (mode_number, width, height), screen = expected_screen(tga_file)
    if (meta["mode"], meta["width"], meta["height"]) != (mode_number, width, height):
        return f"mode {meta['mode']:#x} {meta['width']}x{meta['height']}, expected {mode_number:#x} {width}x{height}"
    return difference(screen, Image.open(png).convert("RGB"))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    velmoq = sys.argv[1]
    failed = 0
    with tempfile.TemporaryDirectory(prefix="velmoq-reference-") as work:
        for name, size, mode, options in CASES:
            problem = check(velmoq, Path(work), name, size, mode, options)
            print(f"{'ok  ' if problem is None else 'FAIL'} {name}" + ("" if problem is None else f": {problem}"))
            failed += problem is not None
    print(f"{len(CASES) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
