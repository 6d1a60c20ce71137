"""Checks that each layer of the source tree includes only what it may.

program   src/program, the DOS program, includes the C library's headers
          ("crt/..."), its own ("program/...") and the standard headers of
          plain computation (COMPUTATION below), not those that reach the
          operating system (files, streams, clocks, threads, signals, the
          environment): the program reaches the machine only through the C
          library. Its tests (*_tests.cpp), built into the test binary, may
          also include any <...> header, the test support's headers
          (tests/support) and the tools' ("tools/...").
crt       src/crt, the C library, includes no display host ("host/...").
pc        src/pc, the emulated PC, includes only its own headers ("pc/..."),
          nothing of the layers above it; its tests may also include the
          test support's headers.
shared    what every display shares (src/host/common) and the rendering
          (src/host/render) include no display ("host/window/...",
          x11, terminal, web, headless), nor what the windows share.
windowing what both windows share (src/host/windowing) includes no
          display either.
displays  the displays (src/host/window, x11, terminal, web, headless) include
          each other nowhere, and not what starts a display
          ("host/launch/...", the option parser among it): main reads the
          options and hands a display what it needs.

Prints each file and include that breaks a rule, and fails. A rule whose
folders hold no source file fails too, rather than pass without looking.

usage: check_layers.py SOURCE_DIR [RULE]...   (every rule when none is named)
       check_layers.py --self-test
"""

import re
import sys
import tempfile
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = {".cpp", ".h"}

# Standard headers the program may use: the language's support, containers,
# strings and algorithms, and the compiler's vector intrinsics. Not <cstdio>, <cstdlib>, <iostream>, <fstream>,
# <filesystem>, <chrono>, <ctime>, <thread>, <csignal>, <random>, ...
COMPUTATION = set("""
    algorithm array bit bitset cassert cctype cerrno cfloat charconv cinttypes
    climits cmath compare concepts cstdarg cstddef cstdint cstring deque
    exception immintrin.h functional initializer_list iterator limits list map memory new
    numbers numeric optional ranges ratio set span stdexcept string string_view
    tuple type_traits typeinfo unordered_map unordered_set utility variant
    vector version
""".split())


def program_rule(root):
    support = {p.name for p in (root / "tests" / "support").glob("*.h")}

    def offence(path, angle, name):
        if angle:
            if name in COMPUTATION or path.name.endswith("_tests.cpp"):
                return None
            return "the program uses no standard header that reaches the system"
        if name.startswith(("crt/", "program/")):
            return None
        if path.name.endswith("_tests.cpp") and (name in support or name.startswith("tools/")):
            return None
        return "the program includes only the C library's headers and its own"

    return ["src/program"], offence


def crt_rule(root):
    def offence(path, angle, name):
        if not angle and name.startswith("host/"):
            return "the C library includes no display host"
        return None

    return ["src/crt"], offence


def pc_rule(root):
    support = {p.name for p in (root / "tests" / "support").glob("*.h")}

    def offence(path, angle, name):
        if angle or name.startswith("pc/"):
            return None
        if path.name.endswith("_tests.cpp") and name in support:
            return None
        return "the emulated PC includes nothing of the layers above it"

    return ["src/pc"], offence


DISPLAYS = ["window", "x11", "terminal", "web", "headless"]


def display_of(name):
    """The display a header "host/DISPLAY/..." belongs to, or None."""
    parts = name.split("/")
    if len(parts) > 2 and parts[0] == "host" and parts[1] in DISPLAYS:
        return parts[1]
    return None


def shared_rule(root):
    def offence(path, angle, name):
        if not angle and (display_of(name) or name.startswith("host/windowing/")):
            return "what every display shares includes no display, nor what the windows share"
        return None

    return ["src/host/common", "src/host/render"], offence


def windowing_rule(root):
    def offence(path, angle, name):
        if not angle and display_of(name):
            return "what both windows share includes no display"
        return None

    return ["src/host/windowing"], offence


def displays_rule(root):
    def offence(path, angle, name):
        if angle:
            return None
        if name.startswith("host/launch/"):
            return "a display does not include what starts a display, the options among it"
        own = path.relative_to(root).parts[2]
        if display_of(name) not in (None, own):
            return "a display includes no other display"
        return None

    return [f"src/host/{display}" for display in DISPLAYS], offence


RULES = {
    "program": program_rule,
    "crt": crt_rule,
    "pc": pc_rule,
    "shared": shared_rule,
    "windowing": windowing_rule,
    "displays": displays_rule,
}


def sources(folder):
    return sorted(p for p in folder.rglob("*") if p.suffix in SOURCE_SUFFIXES and p.is_file())


def check(root, rule_names):
    """Every offence of the named rules under `root`, one line each."""
    problems = []
    for rule_name in rule_names:
        folders, offence = RULES[rule_name](root)
        files = [f for folder in folders for f in sources(root / folder)]
        if not files:
            problems.append(f"{rule_name}: no source files in {', '.join(folders)}")
        for path in files:
            lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
            for number, line in enumerate(lines, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                angle, name = match.group(1) == "<", match.group(2).strip()
                reason = offence(path, angle, name)
                if reason:
                    shown = f"<{name}>" if angle else f'"{name}"'
                    relative = path.relative_to(root).as_posix()
                    problems.append(f"{relative}:{number}: #include {shown}: {reason}")
    return problems


# The self-test's tree: each file with the includes that break a rule
# marked "# bad" (the marker is dropped from the file).
SELF_TEST_TREE = {
    "tests/support/viewer_harness.h": [],
    "src/program/plain.cpp": ['"crt/stdio.h"', '"program/plothi.h"', "<cstring>", "<vector>"],
    "src/program/plain_tests.cpp": [
        "<gtest/gtest.h>", "<random>", '"viewer_harness.h"', '"tools/tga_writer.h"',
        '"crt/file_stream.h"', '"pc/machine.h" # bad',
    ],
    "src/program/reach.h": [
        '"pc/hardware/types.h" # bad', '"host/run/run.h" # bad', "<cstdio> # bad",
        "<fstream> # bad", '"viewer_harness.h" # bad', '"tools/tga_writer.h" # bad',
    ],
    "src/crt/conio.cpp": ['"crt/conio.h"', '"pc/machine.h"', "<cstdio>"],
    "src/crt/hosted.h": ['"host/common/key_queue.h" # bad'],
    "src/pc/machine.cpp": ['"pc/machine.h"', "<vector>", '"crt/conio.h" # bad',
                           '"host/common/report.h" # bad'],
    "src/pc/machine_tests.cpp": ['"viewer_harness.h"', '"program/velmoq.h" # bad'],
    "src/host/main.cpp": ['"host/launch/options.h"', '"host/window/sdl.h"'],
    "src/host/common/report.cpp": ['"host/common/report.h"', '"host/terminal/picture.h" # bad',
                                   '"host/windowing/layout.h" # bad'],
    "src/host/render/font.cpp": ['"host/render/font.h"', '"host/headless/key_script.h" # bad'],
    "src/host/window/monitor.h": ['"host/launch/options.h" # bad', '"host/render/image.h"',
                                  '"host/window/sdl.h"', '"host/terminal/picture.h" # bad'],
    "src/host/windowing/layout.cpp": ['"host/windowing/layout.h"', '"host/render/image.h"',
                                      '"host/x11/x11_window.h" # bad'],
    "src/host/x11/x11_window.cpp": ['"host/windowing/layout.h"', '"host/window/sdl.h" # bad',
                                    '"host/launch/options.h" # bad'],
    "src/host/terminal/picture.cpp": ['"host/common/unique_fd.h"'],
    "src/host/web/page.cpp": ['"host/launch/open_display.h" # bad', '"host/run/run.h"'],
    "src/host/headless/key_script.cpp": ['"host/headless/key_script.h"',
                                         '"host/web/page.h" # bad'],
}


def self_test():
    """The check run on a small tree: it names exactly the includes that
    break a rule, and a rule with nothing to look at fails."""
    with tempfile.TemporaryDirectory() as scratch:
        root = Path(scratch)
        expected = set()
        for name, includes in SELF_TEST_TREE.items():
            path = root / name
            path.parent.mkdir(parents=True, exist_ok=True)
            lines = ["#pragma once" if name.endswith(".h") else "// a source file"]
            for number, include in enumerate(includes, 2):
                header, bad = include.removesuffix(" # bad"), include.endswith(" # bad")
                # Spaces inside the directive, as a preprocessor allows them.
                lines.append(("#  include " if number % 2 else "#include ") + header)
                if bad:
                    expected.add(f"{name}:{number}: #include {header}")
            path.write_text("\n".join(lines) + "\n")
        found = {p.split(": ", 1)[0] + ": " + p.split(": ", 2)[1]
                 for p in check(root, RULES)}
        failures = [f"not caught: {e}" for e in sorted(expected - found)]
        failures += [f"wrongly reported: {f}" for f in sorted(found - expected)]
        for file in sources(root / "src" / "crt"):
            file.unlink()
        if not any(p.startswith("crt: no source files") for p in check(root, ["crt"])):
            failures.append("an empty src/crt passed")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) < 2 or any(name not in RULES for name in argv[2:]):
        print(__doc__, file=sys.stderr)
        return 2
    problems = check(Path(argv[1]), argv[2:] or RULES)
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
