#!/usr/bin/env bash
# Builds the fuzz target with clang (AddressSanitizer, UndefinedBehavior-
# Sanitizer, libFuzzer) in build-fuzz and runs it for a bounded time on
# several cores, seeded with the samples and fuzz/regressions.
# Usage: fuzz/run.sh [SECONDS] [JOBS]     (default 600 seconds, all cores)
# A crash stops it; the input is left in build-fuzz/artifacts: copy it into
# fuzz/regressions once the fault is fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
jobs=${2:-$(nproc)}
build=build-fuzz

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELMOQ_SANITIZE=ON -DVELMOQ_FUZZ=ON -DBUILD_TESTING=OFF -DVELMOQ_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target velmoq_fuzz samples

mkdir -p "$build/corpus" "$build/artifacts"
# New inputs go into the first directory; the others only seed it.
"$build/fuzz/velmoq_fuzz" -fork="$jobs" -max_total_time="$seconds" -timeout=20 \
    -artifact_prefix="$build/artifacts/" "$build/corpus" samples fuzz/regressions
