"""The command line every end-to-end script has: `SCRIPT --list` prints its
scenarios, `;`-separated, for CTest to make a test of each; `SCRIPT WORDS...
SCENARIO` runs one and says in one line how it went: "ok   SCENARIO",
"FAIL SCENARIO: why" (status 1), or "skip SCENARIO: why" (status 77, which
the tests' SKIP_RETURN_CODE counts as skipped)."""

import os
import sys
import traceback

SKIPPED = 77


class Failure(AssertionError):
    """Raised by a scenario that did not see what it expects; says what."""


class Skip(Exception):
    """Raised by a scenario that this machine cannot run; says why."""


def main(scenarios, run, words, more=()):
    """Runs the script's command line and returns its exit status.

    `scenarios`: the names --list prints; `more`: names taken besides them.
    `words`: the names of the arguments before the scenario's, for the usage
    line. `run(name, *arguments)` runs one scenario; a Failure or another
    AssertionError is the scenario's failure, a Skip its skip."""
    argv = sys.argv[1:]
    if argv == ["--list"]:
        print(";".join(scenarios))
        return 0
    names = [*scenarios, *more]
    if len(argv) != len(words) + 1 or argv[-1] not in names:
        script = os.path.basename(sys.argv[0])
        sys.exit(f"usage: {script} {' '.join(words)} {'|'.join(names)}, or {script} --list")
    name = argv[-1]
    try:
        run(name, *argv[:-1])
    except Skip as skip:
        print(f"skip {name}: {skip}")
        return SKIPPED
    except AssertionError as failure:
        if not isinstance(failure, Failure):
            traceback.print_exc()  # a bare assert says no more than where it stands
        print(f"FAIL {name}: {failure}")
        return 1
    print(f"ok   {name}")
    return 0
