#!/usr/bin/env bash
# Builds the benchmarks and prints every performance figure of VELMOQ on
# this machine: the display pass beside stb_image and the bare read and
# copy (time and instructions), whole headless runs, and peak memory.
# Usage: bench/run.sh   (builds into build-bench/: CMake preset "bench")
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-bench

cmake --preset bench >/dev/null
cmake --build --preset bench

echo "== machine"
echo "cpus: $(nproc); $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //')"

echo "== benchmarks (medians of 5)"
"$build/bench/velmoq_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

echo "== instructions (callgrind)"
bench/instructions.sh "$build" 800 600
bench/instructions.sh "$build" 640 480

echo "== the velmoq process, headless"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$build/samples/grad800.tga" "$dir/"
printf '%s\r\033' "$dir" >"$dir/menu.keys"
printf '%s\r\r x\033' "$dir" >"$dir/picture.keys"
run() { "$build/velmoq" --display=headless --keys "$@" >/dev/null; }
mean_of_20() {
    local start
    start=$(date +%s%N)
    for _ in $(seq 20); do run "$@"; done
    echo "$(( ($(date +%s%N) - start) / 20000 )) us per run (mean of 20)"
}
echo "start, menu, exit: $(mean_of_20 "$dir/menu.keys")"
echo "start, menu, exit, each screen recorded: $(mean_of_20 "$dir/menu.keys" --record "$dir/rec")"
/usr/bin/time -f "start, menu, header, 800x600 picture, exit, recorded: %e s, peak memory %M KiB" \
    "$build/velmoq" --display=headless --keys "$dir/picture.keys" --record "$dir/rec" >/dev/null

echo "== waiting for a key"
bench/idle.sh "$build"
