"""scripts/run as a person types it: its arguments reach the executable as
they are, with VELMOQ_DEFAULT_DIR naming the samples, which the executable
shows only when no folder or picture is given. Run on a copy of scripts/run
in a scratch tree whose scripts/setup does nothing and whose build/velmoq
writes down what it was given.

usage: run_script.py SOURCE_DIR
"""

import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

# The stand-in executable: each argument on a line, then the variable.
RECORDER = """#!/bin/sh
for arg in "$@"; do printf 'arg %s\\n' "$arg"; done
printf 'default %s\\n' "${VELMOQ_DEFAULT_DIR-unset}"
"""


def main():
    source = Path(sys.argv[1])
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        tree = Path(scratch)
        (tree / "scripts").mkdir()
        (tree / "build").mkdir()
        shutil.copy(source / "scripts/run", tree / "scripts/run")
        for name, text in (("scripts/setup", "#!/bin/sh\n"), ("build/velmoq", RECORDER)):
            (tree / name).write_text(text)
            (tree / name).chmod(0o755)
        env = {k: v for k, v in os.environ.items() if k != "VELMOQ_DEFAULT_DIR"}
        cases = [
            ([], {}, []),
            (["--format", "symbols"], {}, ["--format", "symbols"]),
            (["--colors", "256", "--display=terminal"], {}, ["--colors", "256", "--display=terminal"]),
            (["--record", "out", "pictures"], {}, ["--record", "out", "pictures"]),
            (["--", "-odd name"], {}, ["--", "-odd name"]),
            ([], {"VELMOQ_DEFAULT_DIR": "mine"}, []),
        ]
        for args, extra, passed in cases:
            done = subprocess.run([str(tree / "scripts/run"), *args], capture_output=True,
                                  text=True, env={**env, **extra}, cwd="/", timeout=60)
            default = extra.get("VELMOQ_DEFAULT_DIR", "build/samples")
            wanted = "".join(f"arg {a}\n" for a in passed) + f"default {default}\n"
            if done.returncode != 0 or done.stdout != wanted:
                failures.append(f"scripts/run {args} with {extra}: gave {done.stdout!r} "
                                f"(status {done.returncode}, {done.stderr!r}), wanted {wanted!r}")
    for failure in failures:
        print(f"FAIL: {failure}")
    if not failures:
        print(f"ok: {len(cases)} argument lists passed on as they are")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
