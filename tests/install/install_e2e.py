"""VELMOQ installed as a user gets it: from `cmake --install` into a
temporary DESTDIR, and from the Debian package unpacked with dpkg-deb; each
installed executable run headless from another working folder through a
picture of the installed samples. The package checked with lintian, the
manual page with groff and man, and the option lists of --help, the manual
and the README compared. Needs no root and changes nothing outside
temporary folders.

usage: install_e2e.py BUILD_DIR SOURCE_DIR SCENARIO, or install_e2e.py --list
for the scenarios
"""

import json
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

PREFIX = "usr"
SAMPLES = Path(PREFIX) / "share/velmoq/samples"
PICTURE_MODES = (0x110, 0x113)

# lintian tags left on the package, each with its reason in the README's
# packaging note.
ACCEPTED_TAGS = {"maintscript-calls-ldconfig"}


def fail(message):
    print(f"FAIL: {message}")
    sys.exit(1)


def run(argv, **kwargs):
    return subprocess.run(argv, capture_output=True, text=True, timeout=600, **kwargs)


def show_a_sample(root, work):
    """Runs root's velmoq from `work` through the first sample's picture."""
    velmoq = root / PREFIX / "bin/velmoq"
    if not velmoq.is_file():
        fail(f"no executable at {velmoq}")
    record = work / "rec"
    keys = f"{root / SAMPLES}\r\r x\x1b".encode()
    done = subprocess.run([str(velmoq), "--display=headless", "--record", str(record)],
                          input=keys, capture_output=True, cwd=work, timeout=120)
    if done.returncode != 0:
        fail(f"{velmoq} ended with {done.returncode}: {done.stderr.decode()}")
    if b"No File Selected.  Exiting..." not in done.stdout:
        fail(f"no farewell in {done.stdout!r}")
    modes = [json.loads(p.read_text())["mode"] for p in sorted(record.glob("*.json"))]
    if not any(m in PICTURE_MODES for m in modes):
        fail(f"no picture among the recorded modes {modes}")
    print(f"ok: {velmoq} showed a sample ({len(modes)} screens)")


def destdir(build, work):
    root = work / "destdir"
    done = run(["cmake", "--install", str(build), "--prefix", f"/{PREFIX}"],
               env={**os.environ, "DESTDIR": str(root)})
    if done.returncode != 0:
        fail(f"cmake --install: {done.stderr}")
    for wanted in ["bin/velmoq", "share/man/man1/velmoq.1.gz", "share/applications/velmoq.desktop",
                   "share/bash-completion/completions/velmoq", "share/doc/velmoq/README.md",
                   "share/doc/velmoq/copyright", "share/velmoq/samples/grad800.tga"]:
        if not (root / PREFIX / wanted).is_file():
            fail(f"cmake --install left out {wanted}")
    modules = sorted(p.name for p in (root / PREFIX).glob("lib/**/velmoq/velmoq-*.so"))
    if modules != ["velmoq-terminal.so", "velmoq-window.so"]:
        fail(f"the display modules installed: {modules}")
    elsewhere = work / "elsewhere"
    elsewhere.mkdir()
    show_a_sample(root, elsewhere)


def package(build, work):
    packages = work / "packages"
    done = run(["cpack", "-G", "DEB", "-B", str(packages)], cwd=build)
    if done.returncode != 0:
        fail(f"cpack: {done.stdout}{done.stderr}")
    debs = list(packages.glob("velmoq_*_*.deb"))
    if len(debs) != 1:
        fail(f"expected one velmoq_<version>_<arch>.deb, found {debs}")
    deb = debs[0]
    control = run(["dpkg-deb", "-f", str(deb), "Depends"]).stdout
    if "console-data" not in control or "libc6" not in control:
        fail(f"dependencies not computed, or the font missing: {control}")
    lint = run(["lintian", "--pedantic", str(deb)])
    tags = set()
    for line in lint.stdout.splitlines():
        found = re.match(r"([EW]): \S+: (\S+)", line)
        if found:
            tags.add(found.group(2))
    if tags - ACCEPTED_TAGS:
        fail(f"lintian: {lint.stdout}")
    root = work / "unpacked"
    done = run(["dpkg-deb", "-x", str(deb), str(root)])
    if done.returncode != 0:
        fail(f"dpkg-deb -x: {done.stderr}")
    elsewhere = work / "elsewhere"
    elsewhere.mkdir()
    show_a_sample(root, elsewhere)


def options_in(text, pattern):
    return sorted(set(re.findall(pattern, text)))


def manual(build, source):
    page = source / "doc/velmoq.1"
    for argv in (["groff", "-man", "-ww", "-z", str(page)], ["man", "--warnings", "-l", str(page)]):
        done = run(argv, env={**os.environ, "MANWIDTH": "80"})
        if done.returncode != 0 or done.stderr.strip():
            fail(f"{' '.join(argv[:2])} warns: {done.stderr}")
    help_text = run([str(build / "velmoq"), "--help"]).stdout
    manual_text = run(["man", "-l", str(page)], env={**os.environ, "MANWIDTH": "200"}).stdout
    readme = (source / "README.md").read_text()
    option = r"(--[a-z]+)\b"
    lists = {
        "--help": options_in(help_text, option),
        "the manual": options_in(manual_text, option),
        "the README's option table": options_in(
            "\n".join(line for line in readme.splitlines() if line.startswith("| `--")), option),
    }
    first = lists["--help"]
    for name, found in lists.items():
        if found != first:
            fail(f"{name} lists {found}, --help lists {first}")
    print(f"ok: --help, the manual and the README list {first}")


def completions(source, work, words):
    """What the bash completion offers for the command line `words`, the
    last being the word under the cursor, as bash splits "--opt=value"."""
    script = (f'source {source / "data/velmoq.bash-completion"}; '
              'COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _velmoq 2>/dev/null; '
              'printf "%s\\n" "${COMPREPLY[@]}"')
    done = run(["bash", "-c", script, "velmoq", *words], cwd=work)
    return sorted(line for line in done.stdout.splitlines() if line)


def completion(source, work):
    (work / "pictures").mkdir()
    (work / "pics.tga").write_text("")
    cases = [
        (["velmoq", "--dis"], ["--display="]),
        (["velmoq", "--display", "=", ""], ["auto", "headless", "terminal", "window"]),
        (["velmoq", "--display", "=", "te"], ["terminal"]),
        (["velmoq", "--scale", ""], ["integer", "sharp"]),
        (["velmoq", "--record", "pi"], ["pictures"]),
        (["velmoq", "--keys", "pics"], ["pics.tga"]),
        (["velmoq", "pi"], ["pictures"]),  # directories only for the operand
        (["velmoq", "--"], ["--display=", "--help", "--keys", "--record", "--scale=",
                            "--version"]),
    ]
    for words, wanted in cases:
        got = completions(source, work, words)
        if got != wanted:
            fail(f"completing {words}: {got}, wanted {wanted}")
    print(f"ok: {len(cases)} completions")


# Each scenario is given the build folder, the source folder and a
# temporary folder of its own.
SCENARIOS = {
    "destdir": lambda build, source, work: destdir(build, work),
    "package": lambda build, source, work: package(build, work),
    "manual": lambda build, source, work: manual(build, source),
    "completion": lambda build, source, work: completion(source, work),
}


def main():
    if sys.argv[1:] == ["--list"]:
        print(";".join(SCENARIOS))
        return
    if len(sys.argv) != 4 or sys.argv[3] not in SCENARIOS:
        fail(__doc__)
    build, source, what = Path(sys.argv[1]).resolve(), Path(sys.argv[2]).resolve(), sys.argv[3]
    with tempfile.TemporaryDirectory() as temporary:
        SCENARIOS[what](build, source, Path(temporary))


if __name__ == "__main__":
    main()
