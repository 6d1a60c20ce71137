#!/usr/bin/env bash
# Builds the benchmarks and prints every performance figure of VELMOQ on
# this machine, each with its ratio and its target, and at the end all of
# them again, one line each; bench/README.md says how each is measured. A
# part that cannot measure says so ("could not run") and the others still
# run. Whole processes are compared with whole processes, in rounds or
# interleaved, so that a change in the machine's load meets both sides.
# Usage: bench/run.sh   (builds into build-bench/: CMake preset "bench";
# needs hyperfine, valgrind, Xvfb, feh, tmux, chafa, python3, chromium and
# emscripten, which scripts/setup --tests installs; the web page is built
# into build-web/)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/xvfb.sh
build=build-bench

cmake --preset bench >/dev/null
cmake --build --preset bench

dir=$(mktemp -d)
trap 'stop_xvfb; rm -rf "$dir"' EXIT
log=$dir/log

# Prints the figures of rounds of bench/by_turns, FILE... the JSON of each:
# each time the median of every run's, each ratio the median of the ratios
# of the two sides' runs in the same turn. SPEC (on standard input), a
# line each:
#   NAME PEER TARGET WHAT   (TARGET "-" for none)
ratios() {
    python3 -c '
import json, statistics, sys
rounds = [{r["command"]: r["times"] for r in json.load(open(f))["results"]} for f in sys.argv[1:]]
for line in sys.stdin:
    name, peer, target, what = line.split(maxsplit=3)
    peer_name, _, peer_what = what.strip().partition(" | ")
    time = statistics.median(t for r in rounds for t in r[name])
    ratio = statistics.median(a / b for r in rounds for a, b in zip(r[name], r[peer]))
    peer_time = statistics.median(t for r in rounds for t in r[peer])
    goal = "target none given" if target == "-" else f"target at most {target} x"
    print(f"{peer_name} (by turns): {time * 1e3:.2f} ms | {ratio:.2f} x {peer_what}"
          f" ({peer_time * 1e3:.2f} ms) | {goal}")
' "$@"
}

# The programs timed as whole processes beside each other, each as an
# installed one is (install -s): a copy written whole, and stripped. The
# linker writes its output in small pieces, and the page cache holds such
# a file in small pages, slower to map at exec than a file written (or
# read) whole; and a start of velmoq with its debugging information in
# the file took some 8 % longer than one without.
install_programs() {
    mkdir -p "$dir/bin"
    install -s -m 755 "$build/velmoq" \
        "$build"/bench/{noop,noop_dynamic,empty_run,stream_frame,read_copy,stb_decode,list_names} \
        "$dir/bin/"
}

# Whole headless runs beside C programs, from exec.
startup() {
    mkdir "$dir/empty" "$dir/pictures"
    cp "$build/samples/grad800.tga" "$dir/pictures/"
    printf '%s\r' "$dir/empty" >"$dir/empty.keys"
    printf '%s\r\r x\033' "$dir/pictures" >"$dir/picture.keys"
    install_programs
    local bin=$dir/bin round
    local run="$bin/velmoq --display=headless --keys"
    # The empty runs and the runs to a picture by turns of their own: a
    # run that reads and decodes a picture between two starts leaves the
    # caches to the larger program's cost.
    for round in 1 2 3 4 5; do
        "$build/bench/by_turns" 100 10 \
            empty "$run $dir/empty.keys" \
            noop "$bin/noop" \
            noop_dynamic "$bin/noop_dynamic" \
            careful "$bin/empty_run $dir/empty.keys" >"$dir/empty-$round.json"
        "$build/bench/by_turns" 100 10 \
            picture "$run $dir/picture.keys" \
            stream "$bin/stream_frame $dir/pictures/grad800.tga" \
            copy "$bin/read_copy $dir/pictures/grad800.tga" \
            stb "$bin/stb_decode $dir/pictures/grad800.tga" >"$dir/picture-$round.json"
    done
    ratios "$dir"/empty-*.json <<'SPEC'
empty noop 1.3 velmoq headless, start, list an empty folder, exit | a C no-op process linked whole
empty noop_dynamic - velmoq headless, the same empty run | a C no-op process linked dynamically, as by default
careful noop - bench/empty_run, the same run's system calls in C | a C no-op process
empty careful - velmoq headless, the same empty run | bench/empty_run, its system calls in C
SPEC
    ratios "$dir"/picture-*.json <<'SPEC'
picture stream 1.2 velmoq headless, start to a drawn 800x600 picture, exit | bench/stream_frame, the streaming AVX2 limit
picture copy - velmoq headless, the same run | bench/read_copy, reading the file whole and copying a frame
picture stb 0.6 velmoq headless, the same run | bench/stb_decode of the file
SPEC
    # The recorder refuses a folder that holds a recording: a fresh one each run.
    hyperfine -N --warmup 2 --runs 20 --export-json "$dir/recorded.json" \
        --prepare "rm -rf $dir/recorded" \
        -n recorded "$run $dir/picture.keys --record $dir/recorded"
    python3 - "$dir/recorded.json" <<'PY'
import json
import sys

time = json.load(open(sys.argv[1]))["results"][0]["median"]
print(f"velmoq headless, start to a drawn 800x600 picture, exit, every screen recorded"
      f" (hyperfine): {time * 1e3:.1f} ms | - | target none given")
PY
    rm -rf "$dir/recorded"
    /usr/bin/time -o "$dir/peak" -f %M $run "$dir/picture.keys" --record "$dir/recorded" \
        >/dev/null
    awk -v kib="$(<"$dir/peak")" -v target=16 'BEGIN {
        printf "peak memory of that recorded run (resident): %.1f MiB | %.2f x the target" \
            " | target at most %d MiB\n", kib / 1024, kib / 1024 / target, target }'
    # Page faults of recorded and unrecorded runs, by turns, from wait4.
    python3 - "$bin/velmoq" "$dir" <<'PY'
import glob, os, shutil, statistics, subprocess, sys

velmoq, dir = sys.argv[1:]
allowance = 32  # pages (128 KiB) a recorded screen may touch anew
recorded, unrecorded = [], []
for _ in range(11):
    for record, into in ((True, recorded), (False, unrecorded)):
        shutil.rmtree(f"{dir}/recorded", ignore_errors=True)
        args = [velmoq, "--display=headless", "--keys", f"{dir}/picture.keys"]
        process = subprocess.Popen(args + (["--record", f"{dir}/recorded"] if record else []),
                                   stdout=subprocess.DEVNULL)
        _, status, usage = os.wait4(process.pid, 0)
        into.append(usage.ru_minflt + usage.ru_majflt)
        if record:
            screens = len(glob.glob(f"{dir}/recorded/*.json"))
faults, bare = statistics.median(recorded), statistics.median(unrecorded)
limit = 2 * bare + allowance * screens
print(f"velmoq headless, page faults of the run to the 800x600 picture with its {screens} screens"
      f" recorded: {faults:.0f} | {faults / limit:.2f} x 2 x the unrecorded run's ({bare:.0f})"
      f" + {allowance} a screen | target at most 1 x")
PY
}

# The menu of a folder of 100,000 pictures, whole processes from exec:
# velmoq to its menu and ESC, beside the C listing.
listing() {
    local folder round bin=$dir/bin
    install_programs
    for folder in prefixed realistic; do
        mkdir "$dir/$folder"
        "$build/bench/velmoq_listing_once" "fill-$folder" "$dir/$folder"
        printf '%s\r\033' "$dir/$folder" >"$dir/$folder.keys"
    done
    for round in 1 2 3 4 5; do
        "$build/bench/by_turns" 10 2 \
            prefixed "$bin/velmoq --display=headless --keys $dir/prefixed.keys" \
            list_prefixed "$bin/list_names $dir/prefixed" \
            realistic "$bin/velmoq --display=headless --keys $dir/realistic.keys" \
            list_realistic "$bin/list_names $dir/realistic" >"$dir/listing-$round.json"
    done
    ratios "$dir"/listing-*.json <<'SPEC'
prefixed list_prefixed 1.2 velmoq headless, start to the menu of 100,000 names sharing their first 30 characters, exit | bench/list_names of the folder
realistic list_realistic 1.2 velmoq headless, start to the menu of 100,000 realistic 40-character names, exit | bench/list_names of the folder
SPEC
}

# The picture on the screen: the window under a private Xvfb beside feh,
# and in process; the terminal on a pseudo-terminal beside chafa.
window() {
    trap stop_xvfb EXIT  # this part runs in a shell of its own
    start_xvfb
    "$build/bench/window_frames" "$build/velmoq" 11
    "$build/bench/velmoq_display_bench" --benchmark_repetitions=5 \
        --benchmark_report_aggregates_only=true
}
terminal() {
    python3 bench/terminal_frames.py "$build/velmoq" "$build/samples/grad800.tga" 7
}

# The web page's first screen in headless chromium beside the blank page
# (bench/web/first_screen.py), the page built by the project's own script
# into build-web/ where emscripten is installed. Debian's python3, for which
# scripts/setup --tests installs PIL and websocket, runs the benchmark.
web() {
    if ! command -v emcc >/dev/null; then
        echo "the web page: emscripten is not installed (scripts/setup --web)" >&2
        return 1
    fi
    if ! command -v chromium >/dev/null && ! command -v chromium-browser >/dev/null; then
        echo "the web page: chromium is not installed (scripts/setup --tests)" >&2
        return 1
    fi
    local python=python3
    [[ -x /usr/bin/python3 ]] && python=/usr/bin/python3
    scripts/serve --build >"$dir/web-build.log" 2>&1 ||
        { tail -n 20 "$dir/web-build.log" >&2; return 1; }
    "$python" bench/web/first_screen.py build-web/page 5
}

# Runs one part in a shell of its own, stopping at its first failure; when
# it fails, says so and goes on, so that one part failing (a benchmark
# under load, a missing tool) does not stop the rest or the summary.
part() {
    local status=0
    ("$@") &
    wait $! || status=$?
    if ((status != 0)); then
        echo "$1 could not run: exit status $status"
    fi
}

{
    echo "== machine"
    echo "cpus: $(nproc); $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //')"

    # The repetitions in random order, so that a change in the machine's
    # load meets the viewer, stb_image and the limit alike.
    echo "== the display pass and whole runs in process (medians of 5, interleaved)"
    part "$build/bench/velmoq_bench" --benchmark_repetitions=5 \
        --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true

    echo "== the menu of a folder of 100,000 pictures"
    part listing
    part "$build/bench/velmoq_listing_bench"
    part bench/listing_instructions.sh "$build"

    echo "== instructions (callgrind)"
    part bench/instructions.sh "$build" 800 600
    part bench/instructions.sh "$build" 640 480

    echo "== whole headless runs and the recorder"
    part startup
    part "$build/bench/velmoq_recorder_cpu"

    echo "== the picture in the window"
    part window

    echo "== the picture on the terminal"
    part terminal

    echo "== the picture's bytes on the terminal, each form (the fastest of 3)"
    part "$build/bench/velmoq_picture_bytes"

    echo "== waiting for a key"
    part bench/idle.sh "$build"

    echo "== the web page's first screen (headless chromium, 5 visits of each page)"
    part web
} 2>&1 | tee "$log"

echo "== every figure (what: figure | ratio | target)"
grep -F -e ' | target ' -e ' could not run' "$log"
