#!/usr/bin/env bash
# Builds the benchmarks and prints every performance figure of VELMOQ on
# this machine, each with its ratio and its target: the display pass beside
# stb_image and the bare read and copy (time and instructions), the menu
# of a folder of 100,000 pictures beside the least work for it (time and
# instructions), the process's start-up beside small C programs that decode
# the same picture or only read it and copy one frame (hyperfine), the
# picture on the screen of the window (Xvfb) and of the terminal beside
# chafa's own command, the bytes of the terminal's picture in each form
# beside chafa's, and the CPU used while it waits; at the end all of them
# again, one line each. A part that cannot measure says so ("could not
# run") and the others still run.
# Usage: bench/run.sh   (builds into build-bench/: CMake preset "bench";
# needs hyperfine, valgrind, Xvfb, xdotool, tmux, chafa and python3)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/xvfb.sh
build=build-bench

cmake --preset bench >/dev/null
cmake --build --preset bench

dir=$(mktemp -d)
trap 'stop_xvfb; rm -rf "$dir"' EXIT
log=$dir/log

# Whole processes side by side with hyperfine, in rounds so that a change
# in the machine's load meets all of them: each figure is the median of the
# rounds' medians, each ratio the median of the rounds' ratios.
startup() {
    mkdir "$dir/empty" "$dir/pictures"
    cp "$build/samples/grad800.tga" "$dir/pictures/"
    printf '%s\r' "$dir/empty" >"$dir/empty.keys"
    printf '%s\r\r x\033' "$dir/pictures" >"$dir/picture.keys"
    local velmoq="$build/velmoq --display=headless --keys"
    local round style=()
    for round in 1 2 3 4 5; do
        hyperfine -N --warmup 10 --runs 100 --export-json "$dir/startup-$round.json" "${style[@]}" \
            -n empty "$velmoq $dir/empty.keys" \
            -n picture "$velmoq $dir/picture.keys" \
            -n stb "$build/bench/stb_decode $dir/pictures/grad800.tga" \
            -n copy "$build/bench/read_copy $dir/pictures/grad800.tga"
        style=(--style=none)  # the first round's table is shown
    done
    python3 - "$dir"/startup-*.json <<'PY'
import json
import statistics
import sys

rounds = [{r["command"]: r["median"] for r in json.load(open(f))["results"]} for f in sys.argv[1:]]
peers = {"stb": "stb_decode of the 800x600 file", "copy": "read_copy of it"}
for name, what, targets in (
        ("empty", "start, list an empty folder, exit", {"stb": 1.2}),
        ("picture", "start to a drawn 800x600 picture, exit", {"copy": 1.2, "stb": 0.6})):
    time = statistics.median(r[name] for r in rounds)
    for peer, target in targets.items():
        ratio = statistics.median(r[name] / r[peer] for r in rounds)
        peer_time = statistics.median(r[peer] for r in rounds)
        print(f"velmoq headless, {what} (hyperfine): {time * 1e3:.2f} ms"
              f" | {ratio:.2f} x {peers[peer]} ({peer_time * 1e3:.2f} ms) | target at most {target} x")
PY
    # The recorder refuses a folder that holds a recording: a fresh one each run.
    hyperfine -N --warmup 2 --runs 20 --export-json "$dir/recorded.json" \
        --prepare "rm -rf $dir/recorded" \
        -n recorded "$velmoq $dir/picture.keys --record $dir/recorded"
    python3 - "$dir/recorded.json" <<'PY'
import json
import sys

time = json.load(open(sys.argv[1]))["results"][0]["median"]
print(f"velmoq headless, start to a drawn 800x600 picture, exit, every screen recorded"
      f" (hyperfine): {time * 1e3:.1f} ms | - | target none given")
PY
    rm -rf "$dir/recorded"
    /usr/bin/time -o "$dir/peak" -f %M $velmoq "$dir/picture.keys" --record "$dir/recorded" \
        >/dev/null
    awk -v kib="$(<"$dir/peak")" -v target=16 'BEGIN {
        printf "peak memory of that recorded run (resident): %.1f MiB | %.2f x the target" \
            " | target at most %d MiB\n", kib / 1024, kib / 1024 / target, target }'
}

# The picture on the screen: the window under a private Xvfb, the terminal.
on_screen() {
    trap stop_xvfb EXIT  # this part runs in a shell of its own
    start_xvfb
    "$build/bench/velmoq_display_bench" --benchmark_repetitions=5 \
        --benchmark_report_aggregates_only=true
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

    echo "== the menu of a folder of 100,000 pictures (rounds of 9)"
    part "$build/bench/velmoq_listing_bench"
    part bench/listing_instructions.sh "$build"

    echo "== instructions (callgrind)"
    part bench/instructions.sh "$build" 800 600
    part bench/instructions.sh "$build" 640 480

    echo "== start-up of the velmoq process"
    part startup

    echo "== the picture on the screen (medians of 5)"
    part on_screen

    echo "== the picture's bytes on the terminal, each form (the fastest of 3)"
    part "$build/bench/velmoq_picture_bytes"

    echo "== waiting for a key"
    part bench/idle.sh "$build"
} 2>&1 | tee "$log"

echo "== every figure (what: figure | ratio | target)"
grep -F -e ' | target ' -e ' could not run' "$log"
