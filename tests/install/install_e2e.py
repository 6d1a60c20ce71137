"""VELMOQ installed as a user gets it: from `cmake --install` into a
temporary DESTDIR, and from its two Debian packages (velmoq and
velmoq-samples, built by the preset "package") unpacked with dpkg-deb; each
installed executable run headless from another working folder through a
picture of the installed samples, and in a window on a private Xvfb, with
the installed icon. The packages checked with lintian and
for Debian's hardening, the desktop entry and the AppStream metainfo with
their validators, the manual page with groff and man, the option lists of
--help, the manual and the README compared, and the bash completion typed
into an interactive bash. Needs no root and changes nothing outside
temporary folders.

usage: install_e2e.py BUILD_DIR SOURCE_DIR SCENARIO, or install_e2e.py --list
for the scenarios
"""

import gzip
import json
import os
import pty
import re
import select
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree
from pathlib import Path

from PIL import Image

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "window"))
from scenarios import Failure, main  # noqa: E402
from window_e2e import XServer  # noqa: E402

PREFIX = "usr"
SAMPLES = Path(PREFIX) / "share/velmoq/samples"
PICTURE_MODES = (0x110, 0x113)

# lintian's informational tags left on the packages, each with its reason in
# the README's Install section; no error, warning or pedantic tag is.
ACCEPTED_TAGS = set()


def fail(message):
    raise Failure(message)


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
    # A picture given as the operand, as a file manager opens one, is the
    # first thing shown.
    record = work / "rec-file"
    done = subprocess.run([str(velmoq), "--display=headless", "--record", str(record),
                           str(root / SAMPLES / "grad800.tga")],
                          input=b"x\x1b", capture_output=True, cwd=work, timeout=120)
    if done.returncode != 0:
        fail(f"{velmoq} FILE ended with {done.returncode}: {done.stderr.decode()}")
    shown = [json.loads(p.read_text())["mode"] for p in sorted(record.glob("*.json"))]
    first_picture = next((i for i, m in enumerate(shown) if m in PICTURE_MODES), None)
    if first_picture is None or shown[first_picture + 1:first_picture + 2] != [3]:
        fail(f"the operand's picture was not shown, then its menu: modes {shown}")
    print(f"ok: {velmoq} showed a sample ({len(modes)} screens), and one given as its operand")


def window_icon(root, work):
    """root's velmoq in a window on a private Xvfb sets the installed 48x48
    icon as the window's, ARGB a cardinal each in _NET_WM_ICON."""
    with Image.open(root / PREFIX / "share/icons/hicolor/48x48/apps/velmoq.png") as png:
        wanted = [48, 48] + [(a << 24) | (r << 16) | (g << 8) | b for r, g, b, a in png.convert("RGBA").getdata()]
    x = XServer()
    env = {**{k: v for k, v in os.environ.items() if k != "WAYLAND_DISPLAY"}, "DISPLAY": x.display,
           "SDL_VIDEODRIVER": "x11"}
    process = subprocess.Popen([str(root / PREFIX / "bin/velmoq"), "--display=window"], cwd=work, env=env,
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    try:
        found, deadline = [], time.monotonic() + 15
        while found != wanted and time.monotonic() < deadline and process.poll() is None:
            window = run(["xdotool", "search", "--name", "VELMOQ$"], env=env).stdout.split()
            if window:
                shown = run(["xprop", "-display", x.display, "-id", window[0], "-notype", "32c", "_NET_WM_ICON"])
                values = shown.stdout.partition("=")[2]
                found = [int(v) for v in values.replace(",", " ").split()] if values else []
            time.sleep(0.1)
    finally:
        process.kill()
        _, error = process.communicate()
        x.close()
    if found != wanted:
        fail(f"the installed window's icon: {len(found)} values, not the installed PNG's; {error.decode()}")
    print(f"ok: {root / PREFIX / 'bin/velmoq'}'s window has the installed icon")


def install(build, root, prefix=f"/{PREFIX}"):
    """`cmake --install` of `build` into the DESTDIR `root`."""
    done = run(["cmake", "--install", str(build), "--prefix", prefix],
               env={**os.environ, "DESTDIR": str(root)})
    if done.returncode != 0:
        fail(f"cmake --install: {done.stderr}")


def destdir(build, work):
    root = work / "destdir"
    install(build, root)
    for wanted in ["bin/velmoq", "share/man/man1/velmoq.1.gz", "share/applications/velmoq.desktop",
                   "share/metainfo/org.example.velmoq.metainfo.xml",
                   "share/icons/hicolor/scalable/apps/velmoq.svg",
                   "share/icons/hicolor/48x48/apps/velmoq.png",
                   "share/bash-completion/completions/velmoq", "share/doc/velmoq/README.md",
                   "share/doc/velmoq/copyright", "share/velmoq/samples/grad800.tga"]:
        if not (root / PREFIX / wanted).is_file():
            fail(f"cmake --install left out {wanted}")
    modules = sorted(p.name for p in (root / PREFIX).glob("lib/**/velmoq/velmoq-*.so"))
    if modules != ["velmoq-terminal.so", "velmoq-window.so", "velmoq-x11.so"]:
        fail(f"the display modules installed: {modules}")
    elsewhere = work / "elsewhere"
    elsewhere.mkdir()
    show_a_sample(root, elsewhere)
    window_icon(root, elsewhere)


def desktop(build, work):
    """The installed desktop entry and metainfo pass their validators and
    name each other, the icon and the same picture types."""
    root = work / "destdir"
    install(build, root)
    share = root / PREFIX / "share"
    entry = share / "applications/velmoq.desktop"
    metainfo = share / "metainfo/org.example.velmoq.metainfo.xml"
    for argv in (["desktop-file-validate", str(entry)],
                 ["appstreamcli", "validate", "--pedantic", "--no-net", "--explain",
                  str(metainfo)]):
        done = run(argv)
        said = (done.stdout + done.stderr).strip()
        if done.returncode != 0 or re.search(r"^[EWIP]:", said, re.MULTILINE):
            fail(f"{argv[0]}: {said}")
    fields = dict(line.split("=", 1) for line in entry.read_text().splitlines() if "=" in line)
    component = ElementTree.parse(metainfo).getroot()
    if component.findtext("launchable") != entry.name:
        fail(f"the metainfo launches {component.findtext('launchable')}, not {entry.name}")
    if component.findtext("provides/binary") != "velmoq":
        fail("the metainfo does not provide the binary velmoq")
    types = sorted(t.text for t in component.iterfind("provides/mediatype"))
    if types != sorted(filter(None, fields["MimeType"].split(";"))):
        fail(f"the metainfo's types {types}, the desktop entry's {fields['MimeType']}")
    if fields.get("Icon") != "velmoq" or fields.get("Exec") != "velmoq --display=window %F":
        fail(f"the desktop entry's Icon and Exec: {fields}")
    with Image.open(share / "icons/hicolor/48x48/apps/velmoq.png") as icon:
        if icon.size != (48, 48) or len(set(icon.convert("RGB").getdata())) < 8:
            fail(f"the 48x48 icon is {icon.size} with few colours")
    print(f"ok: {entry.name} and {metainfo.name} validate, with the icon")


def packaged_build(source, work):
    """The packages' build (the preset "package") in `work`, and its packages."""
    build = work / "build"
    for argv in (["cmake", "--preset", "package", "-B", str(build)],
                 ["cmake", "--build", str(build), "--parallel",
                  os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", "4")]):
        done = run(argv, cwd=source)
        if done.returncode != 0:
            fail(f"{' '.join(argv[:2])}: {done.stdout[-3000:]}{done.stderr}")
    packages = work / "packages"
    done = run(["cpack", "-G", "DEB", "-B", str(packages)], cwd=build)
    if done.returncode != 0:
        fail(f"cpack: {done.stdout}{done.stderr}")
    return {deb.name.split("_")[0]: deb for deb in packages.glob("*.deb")}


def field(deb, name):
    return run(["dpkg-deb", "-f", str(deb), name]).stdout.strip()


def hardening_missing(elf, executable):
    """What of Debian's hardening the ELF file `elf` lacks, as readelf sees it.
    An executable linked whole (static-pie) has no dynamic symbols to show
    the stack protector and fortify by: velmoq-displays, built of the same
    objects with the same flags, shows them."""
    headers = run(["readelf", "-hlW", str(elf)]).stdout
    dynamic = run(["readelf", "-dW", str(elf)]).stdout
    symbols = set(re.findall(r"\b(__\w+_chk(?:_fail)?)\b",
                             run(["readelf", "--dyn-syms", "-W", str(elf)]).stdout))
    linked_whole = executable and "INTERP" not in headers and "(NEEDED)" not in dynamic
    missing = []
    if "GNU_RELRO" not in headers:
        missing.append("relro")
    if not re.search(r"\(FLAGS\)\s+BIND_NOW|Flags:.*\bNOW\b", dynamic):
        missing.append("bindnow")
    if "__stack_chk_fail" not in symbols and not linked_whole:
        missing.append("stack protector")
    if executable:
        if "DYN (Position-Independent Executable" not in headers:
            missing.append("pie")
        if not symbols - {"__stack_chk_fail"} and not linked_whole:
            missing.append("fortify")
    return missing


def package(build, source, work):
    debs = packaged_build(source, work)
    if sorted(debs) != ["velmoq", "velmoq-samples"]:
        fail(f"expected the packages velmoq and velmoq-samples, found {list(debs.values())}")
    viewer, samples = debs["velmoq"], debs["velmoq-samples"]
    depends = field(viewer, "Depends")
    if "console-data" not in depends or "libc6" not in depends:
        fail(f"dependencies not computed, or the font missing: {depends}")
    if "velmoq-samples" not in field(viewer, "Recommends").split(", "):
        fail(f"velmoq does not recommend velmoq-samples: {field(viewer, 'Recommends')}")
    if field(samples, "Architecture") != "all":
        fail(f"velmoq-samples is for {field(samples, 'Architecture')}, not all")
    for deb in debs.values():
        control = work / "control" / deb.name
        control.parent.mkdir(exist_ok=True)
        run(["dpkg-deb", "-e", str(deb), str(control)])
        scripts = [p.name for p in control.iterdir() if p.name not in ("control", "md5sums")]
        if scripts:
            fail(f"{deb.name} has maintainer scripts (ldconfig's, say): {scripts}")
    if ".tga" in run(["dpkg-deb", "-c", str(viewer)]).stdout:
        fail("velmoq holds sample pictures")
    lint = run(["lintian", "--pedantic", "--info", *map(str, debs.values())])
    tags = {found.group(2) for found in re.finditer(r"^([EWIP]): \S+: (\S+)", lint.stdout, re.M)
            if found.group(1) != "I" or found.group(2) not in ACCEPTED_TAGS}
    if tags:
        fail(f"lintian: {lint.stdout}")
    root = work / "unpacked"
    for deb in debs.values():
        done = run(["dpkg-deb", "-x", str(deb), str(root)])
        if done.returncode != 0:
            fail(f"dpkg-deb -x: {done.stderr}")
    elves = [(root / PREFIX / "bin/velmoq", True)]
    elves += [(program, True) for program in (root / PREFIX).glob("lib/**/velmoq/velmoq-displays")]
    elves += [(module, False) for module in (root / PREFIX).glob("lib/**/velmoq/velmoq-*.so")]
    if len(elves) < 2 or elves[1][0].name != "velmoq-displays":
        fail("velmoq-displays is not installed beside the display modules")
    for elf, executable in elves:
        if missing := hardening_missing(elf, executable):
            fail(f"{elf.name} is built without {', '.join(missing)}")
    page = gzip.decompress((root / PREFIX / "share/man/man1/velmoq.1.gz").read_bytes()).decode()
    named = re.findall(r"^\.I (/\S+)$", page, re.M)
    for path in named:
        if not path.startswith("/usr/share/consolefonts/") and not (root / path.lstrip("/")).exists():
            fail(f"the manual names {path}, which the packages do not install")
    elsewhere = work / "elsewhere"
    elsewhere.mkdir()
    show_a_sample(root, elsewhere)
    window_icon(root, elsewhere)
    print(f"ok: {', '.join(sorted(debs))} lint clean and hardened; the manual names {named}")


def options_in(text, pattern):
    return sorted(set(re.findall(pattern, text)))


def manual(build, source):
    page = build / "packaging/velmoq.1"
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
            "\n".join(line for line in readme.splitlines() if line.startswith("| `-")), option),
    }
    first = lists["--help"]
    for name, found in lists.items():
        if found != first:
            fail(f"{name} lists {found}, --help lists {first}")
    print(f"ok: --help, the manual and the README list {first}")
    values = {
        "--help": help_values(help_text),
        "the manual": manual_values((source / "doc/velmoq.1.in").read_text()),
        "the README's option table": readme_values(readme),
        "the bash completion": completion_values(
            (source / "data/velmoq.bash-completion").read_text()),
    }
    for option in VALUED_OPTIONS:
        said = {name: found.get(option, []) for name, found in values.items()}
        if not said["--help"]:
            fail(f"--help gives no values of --{option}")
        for name, found in said.items():
            if sorted(found) != sorted(said["--help"]):
                fail(f"{name} gives --{option} {found}, --help {said['--help']}")
    print(f"ok: the four agree on the values of {', '.join(VALUED_OPTIONS)}")


# The options whose values are named, each value said in --help, the manual,
# the README and the completion alike.
VALUED_OPTIONS = ["display", "scale", "format", "colors"]


def help_values(text):
    """--help's values: one line each ("--display=auto"), or after the
    last colon of the option's text ("--format=FORM ...: auto (the
    default), kitty or symbols")."""
    found = {}
    entries = re.findall(r"^  (--[a-z]+=[^\n]*(?:\n {22}[^\n]*)*)", text, re.M)
    for entry in entries:
        option, value = re.match(r"--([a-z]+)=(\S+)", entry).groups()
        if value.isupper():
            said = re.sub(r"\([^)]*\)", "", " ".join(entry.split()).rsplit(":", 1)[1])
            found[option] = [w for w in re.split(r"[,\s]+", said) if w not in ("", "or")]
        else:
            found.setdefault(option, []).append(value)
    return found


def manual_values(page):
    """The manual's values: the bold words of the option's paragraph."""
    found = {}
    for block in page.split(".TP\n"):
        head = re.match(r"\.BR \\-\\-([a-z]+) = ", block)
        if not head:
            continue
        words = []
        for line in block.splitlines()[1:]:
            if line.startswith(".B "):
                words.append(line.split()[1])
            elif line.startswith(".BR "):
                words += re.sub(r'"[^"]*"', " ", line[4:]).split()
        found[head.group(1)] = words
    return found


def readme_values(readme):
    """The README's values: `--scale=sharp` rows, or `--format=a\\|b`."""
    found = {}
    for line in readme.splitlines():
        for option, value in re.findall(r"^\| `--([a-z]+)=([^`]+)`", line):
            found.setdefault(option, []).extend(value.split("\\|"))
    return found


def completion_values(script):
    """The completion's values: the words compgen offers after the option."""
    cases = re.findall(r'--([a-z]+)\)\s*\n\s*mapfile -t COMPREPLY < <\(compgen -W "([^"]*)"',
                       script)
    return {option: words.split() for option, words in cases}


BASH_COMPLETION = Path("/usr/share/bash-completion/bash_completion")


def typed_into_bash(completion_file, work, keys):
    """What readline writes back when `keys` are typed on an interactive
    bash's terminal, with bash-completion and `completion_file` sourced
    there, and velmoq a function that prints its arguments, each in []."""
    inputrc = work / "inputrc"
    inputrc.write_text("set enable-bracketed-paste off\nset bell-style none\n")
    env = {"PATH": os.environ["PATH"], "HOME": str(work), "TERM": "xterm", "PS1": "ready> ",
           "INPUTRC": str(inputrc), "LANG": "C.UTF-8"}
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(work)
        os.execvpe("bash", ["bash", "--norc", "--noprofile", "-i"], env)
    def read_until(wanted, seconds=5.0):
        """What bash writes until `wanted` or for `seconds` at most."""
        got = b""
        deadline = time.monotonic() + seconds
        while (wanted is None or wanted not in got) and time.monotonic() < deadline:
            if select.select([fd], [], [], 0.1)[0]:
                try:
                    got += os.read(fd, 4096)
                except OSError:
                    break
        return got
    try:
        read_until(b"ready> ")
        for line in (f'source "{BASH_COMPLETION}"', f'source "{completion_file}"',
                     "velmoq() { printf '[%s]' \"$@\"; echo; }"):
            os.write(fd, f"{line}\r".encode())
            read_until(b"ready> ")
        os.write(fd, keys.encode())
        # The line as typed is echoed first; what comes after is readline's.
        echoed = keys.split("\t")[0].encode()
        return read_until(None, seconds=1.5).split(echoed, 1)[-1].decode(errors="replace")
    finally:
        os.kill(pid, 9)
        os.waitpid(pid, 0)
        os.close(fd)


def completion(build, work):
    """The installed completion, typed into bash: options and their values,
    and for the operands pictures (*.tga in any case) and folders only."""
    if not BASH_COMPLETION.is_file():
        fail(f"no {BASH_COMPLETION}: install bash-completion (scripts/setup --tests does)")
    root = work / "destdir"
    install(build, root)
    completion_file = root / PREFIX / "share/bash-completion/completions/velmoq"
    for folder in ("pictures", "my pictures"):
        (work / folder).mkdir()
    for name in ("pics.tga", "grad800.tga", "Sunset Sky.TGA", "bars.Tga", "notes.txt"):
        (work / name).write_text("")
    # What is typed (TAB completes, two list the choices, RETURN runs the
    # line), and what readline must write back: the rest of the word, the
    # choices listed, or the arguments velmoq was given.
    cases = [
        ("velmoq --di\t", ["splay="]),
        ("velmoq --display=w\t", ["indow "]),
        ("velmoq --display=\t\t", ["auto", "headless", "terminal", "window"]),
        ("velmoq --sc\t", ["ale="]),
        ("velmoq --scale i\t", ["nteger "]),
        ("velmoq --fo\t", ["rmat="]),
        ("velmoq --format=k\t", ["itty "]),
        ("velmoq --format=\t\t", ["auto", "iterm", "kitty", "sixels", "symbols"]),
        ("velmoq --colors f\t", ["ull "]),
        ("velmoq --colors=\t\t", ["auto", "full", "256", "16", "8", "2"]),
        ("velmoq --record pi\t", ["ctures/"]),
        ("velmoq --keys pics\t", [".tga "]),
        ("velmoq --keys no\t", ["tes.txt "]),
        ("velmoq --\t\t", ["--colors=", "--display=", "--format=", "--help", "--keys", "--record", "--scale=",
                             "--version"]),
        # The operands: pictures in any case and folders, a name with spaces
        # whole; nothing else.
        ("velmoq gr\t\r", ["ad800.tga ", "[grad800.tga]"]),
        ("velmoq Sun\t\r", ["[Sunset Sky.TGA]"]),
        ("velmoq ba\t\r", ["[bars.Tga]"]),
        ("velmoq my\t\r", ["[my pictures/]"]),
        ("velmoq pic\t\t", ["pics.tga", "pictures/"]),
        ("velmoq grad800.tga b\t\r", ["[grad800.tga][bars.Tga]"]),
        ("velmoq no\t\r", ["[no]"]),
    ]
    for keys, wanted in cases:
        written = typed_into_bash(completion_file, work, keys)
        missing = [w for w in wanted if w not in written]
        if missing or "\\=" in written:
            fail(f"typing {keys!r}, readline wrote {written!r}; wanted {wanted}, no backslash before '='")
    print(f"ok: {len(cases)} completions typed into bash")


# Each scenario is given the build folder, the source folder and a
# temporary folder of its own.
SCENARIOS = {
    "destdir": lambda build, source, work: destdir(build, work),
    "desktop": lambda build, source, work: desktop(build, work),
    "package": package,
    "manual": lambda build, source, work: manual(build, source),
    "completion": lambda build, source, work: completion(build, work),
}


def run_scenario(what, build, source):
    with tempfile.TemporaryDirectory() as temporary:
        SCENARIOS[what](Path(build).resolve(), Path(source).resolve(), Path(temporary))


if __name__ == "__main__":
    sys.exit(main(SCENARIOS, run_scenario, ["BUILD_DIR", "SOURCE_DIR"]))
