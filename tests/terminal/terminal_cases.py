#!/usr/bin/env python3
"""The terminal display driven for real in tmux.

Usage: terminal_cases.py --list
       terminal_cases.py VELMOQ CASE
"""

import os
import re
import shutil
import signal
import sys
import time

from tmux_pane import Pane, Scratch, write_targa

import scenarios  # in tests/support, which tmux_pane puts on the path

TITLE = "** VELMOQ TARGA 2 File Viewer v 1.0 **"
PROMPT = "  ARE LOCATED (Example: C:\\POV\\TGA\\ )  --> "
FOOTER = "  <TAB> Next  <SHIFT><TAB> Previous  <RETURN> Select File  <ESC> Exit VELMOQ"
FAREWELL = "No File Selected.  Exiting..."
BLOCKS = set("▀▄█▌▐▖▗▘▙▚▛▜▝▞▟▁▂▃▅▆▇▉▊▋▍▎▏")
# How each terminal type shows the PC's red text (the highlight) and blue background.
RED = {"xterm-256color": "38;5;124", "linux": "31"}
BLUE_BACKGROUND = {"xterm-256color": "48;5;19", "linux": "44"}


def make_pictures(directory):
    pics = os.path.join(directory, "pics")
    os.mkdir(pics)
    # A triangle: its slanted edge needs block symbols other than the full one.
    write_targa(os.path.join(pics, "one.tga"), 200, 150,
                lambda x, y: (255, 200, 0) if x * 3 > y * 4 else (0, 0, 160))
    write_targa(os.path.join(pics, "two.tga"), 8, 8, lambda x, y: (x * 32, y * 32, 0))
    write_targa(os.path.join(pics, "three.tga"), 4, 2, lambda x, y: (0, 255, 0))


class Run:
    """velmoq started from the pane's shell, which reports how it ended.

    A stopped run is velmoq alone as the shell's job: the shell hands the
    terminal back when velmoq itself has stopped, as it does for a person
    who typed `velmoq`, and the report is typed when the shell is back.
    Otherwise the report is part of the job, so that nothing can be typed
    between velmoq's end and it."""

    MODES = "$(stty -a | tr ' ;' '\\n\\n' | grep -xE -- '-?(icanon|echo)' | tr '\\n' ' ')"

    def __init__(self, pane, velmoq, directory, display="terminal", env="", stopped=False):
        self.pane = pane
        self.pidfile = os.path.join(directory, "velmoq.pid")
        self.stopped = stopped
        command = f"sh -c 'echo $$ > {self.pidfile}; exec {env} {velmoq} --display={display}'"
        if not stopped:
            command = f"({command}; {self.report()})"
        pane.type(command)
        pane.keys("Enter")

    def report(self):
        return f"s=$?; echo \"END status=$s modes={self.MODES}\""

    def signal(self, number):
        deadline = time.monotonic() + 10
        while not (os.path.exists(self.pidfile) and open(self.pidfile).read().strip()):
            assert time.monotonic() < deadline, "velmoq did not start"
            time.sleep(0.05)
        os.kill(int(open(self.pidfile).read()), number)

    def ended(self):
        """Waits for the end; returns (status, terminal modes, screen rows)."""
        if self.stopped:
            self.pane.wait_for(lambda rows: self.pane.flag("alternate_on") == "0" and
                               [r.rstrip() for r in rows if r.strip()][-1:] == ["$"],
                               "the shell's prompt after the run")
            self.pane.type(self.report())
            self.pane.keys("Enter")
        rows = self.pane.wait_for(lambda rows: any(r.startswith("END status=") for r in rows),
                                  "end of the run")
        line = next(r for r in rows if r.startswith("END status="))
        found = re.match(r"END status=(\d+) modes=(.*)", line)
        return int(found.group(1)), set(found.group(2).split()), rows

    def expect_handed_back(self, status):
        """The run ended with `status` and the shell's terminal is as it was."""
        got, modes, rows = self.ended()
        assert got == status, f"status {got}, expected {status}"
        assert modes == {"icanon", "echo"}, f"terminal modes after the run: {modes}"
        assert self.pane.flag("alternate_on") == "0", "still on the alternate screen"
        assert self.pane.flag("cursor_flag") == "1", "the cursor is still hidden"
        return rows


def highlighted(rows, term):
    """The names the menu shows in red, from rows captured with their colours."""
    red = re.escape(RED[term])
    pattern = re.compile(r"\x1b\[" + red + r"m(?:\x1b\[[0-9;]*m)* *([A-Z0-9~]+\.TGA)")
    return [m.group(1) for r in rows[2:22] for m in pattern.finditer(r)]


def wait_highlight(pane, term, name):
    pane.wait_for(lambda rows: highlighted(rows, term) == [name], f"{name} alone highlighted",
                  colours=True)


def blocks(rows):
    return sum(1 for r in rows for c in r if c in BLOCKS)


# Steps that bring a run to a screen.

def start_up(pane):
    pane.wait_for_text(PROMPT.rstrip(), row=17)


def menu(pane):
    start_up(pane)
    pane.type("pics")
    pane.keys("Enter")
    pane.wait_for_text(FOOTER, row=24)


def header(pane):
    menu(pane)
    pane.keys("Enter")
    pane.wait_for_text("  <ESC> to Cancel, any other Key to Display", row=18)


def picture(pane):
    header(pane)
    pane.keys("Space")
    return pane.wait_for(lambda rows: blocks(rows) >= 20, "a picture of block symbols")


# The cases.

def case_start_up_screen(pane, run, term):
    rows = pane.wait_for_text(PROMPT.rstrip(), row=17)
    assert rows[0][19:].startswith(TITLE), rows[0]
    assert rows[15] == "  FULL PATH NAME WHERE TARGA FILES", rows[15]
    colours = pane.screen(colours=True)
    assert BLUE_BACKGROUND[term] in colours[0], repr(colours[0])
    assert pane.flag("cursor_y") == "16" and pane.flag("cursor_x") == str(len(PROMPT))
    assert pane.flag("cursor_flag") == "1"
    # The path echoes as typed; BACKSPACE takes a character back.
    pane.type("pix")
    pane.keys("BSpace")
    pane.type("cs")
    pane.wait_for(lambda rows: rows[16].rstrip() == PROMPT + "pics", "the typed path")
    pane.keys("Enter")
    pane.wait_for_text("Current Path = pics\\*.tga", row=1)


def case_menu(pane, run, term):
    menu(pane)
    rows = pane.screen()
    assert rows[0][14:].startswith("Current Path = pics\\*.tga"), rows[0]
    assert [r[:13] for r in rows[2:5]] == ["      ONE.TGA", "    THREE.TGA", "      TWO.TGA"]
    wait_highlight(pane, term, "ONE.TGA")
    assert pane.flag("cursor_flag") == "0", "the menu hides the cursor"


def case_tab_and_shift_tab(pane, run, term):
    menu(pane)
    wait_highlight(pane, term, "ONE.TGA")
    pane.keys("Tab")
    wait_highlight(pane, term, "THREE.TGA")
    pane.keys("BTab")
    wait_highlight(pane, term, "ONE.TGA")
    pane.keys("BTab")
    wait_highlight(pane, term, "TWO.TGA")
    pane.keys("Tab")
    wait_highlight(pane, term, "ONE.TGA")


def case_header_screen(pane, run, term):
    menu(pane)
    pane.keys("Tab", "Enter")
    rows = pane.wait_for_text("  <ESC> to Cancel, any other Key to Display", row=18)
    assert rows[1] == "  Header Description for Selected File", rows[1]
    assert rows[10].rstrip() == " X-Pitch: 4" and rows[11].rstrip() == " Y-Pitch: 2"
    assert rows[12].rstrip() == " Bits Per Pixel: 24"
    pane.keys("Escape")
    pane.wait_for_text(FOOTER, row=24)


def case_picture_and_back(pane, run, term):
    rows = picture(pane)
    assert not any("Header" in r for r in rows), "text left under the picture"
    assert pane.flag("cursor_flag") == "0", "the cursor shows over the picture"
    pane.keys("Space")
    rows = pane.wait_for_text(FOOTER, row=24)
    assert blocks(rows) == 0, "picture left on the menu"


def case_picture_follows_resize(pane, run, term):
    def width(rows):
        return max((len(r.rstrip()) for r in rows if any(c in BLOCKS for c in r)), default=0)

    before = width(picture(pane))
    pane.resize(140, 45)
    pane.wait_for(lambda rows: width(rows) > before, "a larger picture")


def redrawn_after_sigcont(screen, shown):
    """Something else cleared the terminal; SIGCONT (as after a stop) brings
    the screen back whole."""
    def case(pane, run, term):
        screen(pane)
        pane.scribble("\x1b[H\x1b[2J")
        pane.wait_for(lambda rows: not any(r.strip() for r in rows), "a cleared terminal")
        run.signal(signal.SIGCONT)
        pane.wait_for(shown, "the screen drawn again")
    return case


def case_stopped_and_continued(pane, run, term):
    """Ctrl-Z hands the terminal back to the shell; `fg` sets it up again as
    at the start, keypad mode too, before a key is typed: the first key can
    be a cursor key."""
    menu(pane)
    pane.keys("C-z")
    # The shell's own screen back, and the shell's prompt at its end.
    pane.wait_for(lambda rows: pane.flag("alternate_on") == "0" and
                  any(r.rstrip() == "$" for r in rows), "the shell's prompt after Ctrl-Z",
                  timeout=30.0)
    pane.type("fg")
    pane.keys("Enter")
    pane.wait_for_text(FOOTER, row=24)
    deadline = time.monotonic() + 10
    while pane.flag("keypad_cursor_flag") != "1":
        assert time.monotonic() < deadline, "the cursor keys are not in keypad mode again"
        time.sleep(0.05)
    assert pane.flag("alternate_on") == "1" and pane.flag("cursor_flag") == "0"
    pane.keys("Down", "Tab")
    wait_highlight(pane, term, "THREE.TGA")
    pane.keys("Escape")
    run.expect_handed_back(0)


def case_farewell(pane, run, term):
    menu(pane)
    pane.keys("Escape")
    rows = run.expect_handed_back(0)
    command = next(i for i, r in enumerate(rows) if r.startswith("$ (sh -c"))
    end = next(i for i, r in enumerate(rows) if r.startswith("END status="))
    assert FAREWELL in rows[command + 1:end], rows[command:end + 1]


def case_too_small(pane, run, term):
    pane.wait_for_text("Please enlarge the terminal to 80x24 (it is 60x20).")
    pane.resize(100, 30)
    start_up(pane)
    pane.type("pics")
    pane.keys("Enter")
    pane.wait_for_text(FOOTER, row=24)
    pane.resize(70, 24)
    pane.wait_for_text("Please enlarge the terminal to 80x24 (it is 70x24).")
    pane.resize(80, 23)
    pane.wait_for_text("Please enlarge the terminal to 80x24 (it is 80x23).")


def case_terminal_of_24_rows(pane, run, term):
    """A terminal as most open, 80x24: every screen shows, since none writes
    on the PC's last row; smaller still, the request fits the width."""
    start_up(pane)
    assert not any("enlarge" in r for r in pane.screen())
    pane.type("pics")
    pane.keys("Enter")
    pane.wait_for_text(FOOTER, row=24)
    pane.keys("Enter")
    pane.wait_for_text("  <ESC> to Cancel, any other Key to Display", row=18)
    pane.resize(80, 25)
    pane.wait_for_text("  <ESC> to Cancel, any other Key to Display", row=18)
    pane.resize(40, 10)
    rows = pane.wait_for_text("Please enlarge the terminal to 80x24.")
    assert all(len(r.rstrip()) <= 40 for r in rows), rows
    pane.resize(80, 24)
    pane.wait_for_text("  <ESC> to Cancel, any other Key to Display", row=18)


def case_missing_module(pane, run, term):
    rows = run.expect_handed_back(2)
    # The message wraps: compared without its spaces.
    said = "".join(rows).replace(" ", "")
    for part in ("velmoq: cannot load the display module velmoq-terminal.so: ",
                 "cannot open shared object file"):
        assert part.replace(" ", "") in said, rows


def case_auto_without_the_window_module(pane, run, term):
    menu(pane)
    pane.keys("Escape")
    run.expect_handed_back(0)


def signal_case(screen, number):
    def case(pane, run, term):
        screen(pane)
        run.signal(number)
        run.expect_handed_back(128 + number)
    return case


CASES = {
    "start_up_screen": (case_start_up_screen, {}),
    "menu": (case_menu, {}),
    "tab_and_shift_tab": (case_tab_and_shift_tab, {}),
    "tab_and_shift_tab_linux": (case_tab_and_shift_tab, {"term": "linux"}),
    "header_screen": (case_header_screen, {}),
    "picture_and_back": (case_picture_and_back, {}),
    "picture_follows_resize": (case_picture_follows_resize, {}),
    "farewell": (case_farewell, {}),
    "stopped_and_continued": (case_stopped_and_continued, {"stopped": True}),
    "too_small": (case_too_small, {"width": 60, "height": 20}),
    "terminal_of_24_rows": (case_terminal_of_24_rows, {"width": 80, "height": 24}),
    "menu_redrawn_after_sigcont": (redrawn_after_sigcont(menu, lambda rows: FOOTER in rows[23]),
                                   {}),
    "picture_redrawn_after_sigcont": (redrawn_after_sigcont(picture,
                                                            lambda rows: blocks(rows) >= 20), {}),
    # A copy of velmoq with only the modules named beside it.
    "missing_module": (case_missing_module, {"modules": []}),
    "auto_without_the_window_module": (case_auto_without_the_window_module,
                                       {"modules": ["velmoq-terminal.so"], "display": "auto",
                                        "env": "env DISPLAY=:0"}),
}
for screen in (menu, header, picture):
    for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        CASES[f"{sig.name.lower()}_at_{screen.__name__}"] = (signal_case(screen, sig), {})


def run_case(name, velmoq):
    velmoq = os.path.abspath(velmoq)
    case, options = CASES[name]
    pane_options = {k: options[k] for k in ("width", "height", "term") if k in options}
    term = options.get("term", "xterm-256color")
    with Scratch() as directory:
        make_pictures(directory)
        if "modules" in options:
            alone = os.path.join(directory, "alone")
            os.mkdir(alone)
            # velmoq-displays too, where velmoq hands a run on a display to it.
            displays = os.path.join(os.path.dirname(velmoq), "velmoq-displays")
            for module in options["modules"] + ["velmoq-displays"] * os.path.exists(displays):
                shutil.copy(os.path.join(os.path.dirname(velmoq), module), alone)
            velmoq = shutil.copy(velmoq, alone)
        with Pane(cwd=directory, **pane_options) as pane:
            run = Run(pane, velmoq, directory, options.get("display", "terminal"),
                      options.get("env", ""), options.get("stopped", False))
            case(pane, run, term)


if __name__ == "__main__":
    sys.exit(scenarios.main(CASES, run_case, ["VELMOQ"]))
