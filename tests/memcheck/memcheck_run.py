"""velmoq under valgrind's memcheck, headless, through every screen.

In a scratch folder holding one 800x600 24-bit picture, the key script types
the folder's name at the prompt, opens the file from the menu, shows its
header and then the picture, goes back to the menu and leaves with ESC. Any
memory error or leak valgrind finds fails the run; so does a run that did
not pass through those screens in that order, or did not end normally.

usage: memcheck_run.py VALGRIND VELMOQ PICTURE
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

KEYS = b"pics\r\r x\x1b"
SCREENS = ["start-up", "menu", "header", "800x600 picture", "menu", "farewell"]
FAREWELL = "\nNo File Selected.  Exiting...\n"
VALGRIND_OPTIONS = ["--error-exitcode=1", "--leak-check=full", "--track-origins=yes"]


def screen_name(meta):
    """Which of the program's screens a recorded screen is."""
    if meta["mode"] == 0x113:
        return "800x600 picture"
    if meta["mode"] != 0x03:
        return f"mode {meta['mode']:#x}"
    text = meta["text"]
    if any("No File Selected." in row for row in text):
        return "farewell"
    if "Header Description for Selected File" in text[1]:
        return "header"
    if "Current Path = pics\\*.tga" in text[0]:
        return "menu"
    if "TARGA 2 File Viewer" in text[0]:
        return "start-up"
    return "an unknown text screen"


def screens_seen(record_dir):
    """The recorded screens in order, each screen once however often the
    program waited on it."""
    seen = []
    for path in sorted(record_dir.glob("*.json")):
        name = screen_name(json.loads(path.read_text(encoding="utf-8")))
        if not seen or seen[-1] != name:
            seen.append(name)
    return seen


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip().splitlines()[-1])
    valgrind, velmoq, picture = sys.argv[1], os.path.abspath(sys.argv[2]), sys.argv[3]
    with tempfile.TemporaryDirectory(prefix="velmoq-memcheck-") as work_dir:
        work = Path(work_dir)
        (work / "pics").mkdir()
        shutil.copy(picture, work / "pics")
        (work / "keys").write_bytes(KEYS)
        run = subprocess.run(
            [valgrind, *VALGRIND_OPTIONS, velmoq, "--display=headless", "--keys", "keys", "--record", "rec"],
            cwd=work,
            capture_output=True,
            text=True,
        )
        problems = []
        if run.returncode != 0:
            problems.append(f"exit status {run.returncode}")
        if run.stdout != FAREWELL:
            problems.append(f"standard output {run.stdout!r}, expected {FAREWELL!r}")
        seen = screens_seen(work / "rec")
        if seen != SCREENS:
            problems.append(f"screens {seen}, expected {SCREENS}")
    if problems:
        print("FAIL: " + "; ".join(problems) + "\nvalgrind's report:\n" + run.stderr)
        return 1
    print("ok: no memory errors or leaks through " + " -> ".join(SCREENS))
    return 0


if __name__ == "__main__":
    sys.exit(main())
