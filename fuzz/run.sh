#!/usr/bin/env bash
# Builds the fuzz target with clang (AddressSanitizer, UndefinedBehavior-
# Sanitizer, libFuzzer) in build-fuzz and runs it for a bounded time on
# several cores, seeded with the samples and fuzz/regressions. The build is
# the CMake preset "fuzz".
# Usage: fuzz/run.sh [SECONDS] [JOBS]     (default 600 seconds, all cores)
# A crash, leak or hang does not stop the run: each input that shows one is
# left in build-fuzz/artifacts, listed at the end, and makes the script fail.
# Copy it into fuzz/regressions, named for what it shows, once it is fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
jobs=${2:-$(nproc)}
build=build-fuzz

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

mkdir -p "$build/corpus" "$build/artifacts"
started="$build/artifacts/.started"
touch "$started"
# A header may ask for 800x600 pixels whatever the length, so an input's
# cost hardly depends on its size, but the megabyte samples make mutating
# and merging slow. 16 KiB holds four of the target's 4093-byte reads: their
# ends fall on every byte of a 2-, 3- or 4-byte pixel.
# New inputs go into the first directory; the others only seed it.
"$build/fuzz/velmoq_fuzz" -fork="$jobs" -max_total_time="$seconds" -timeout=20 -report_slow_units=20 \
    -max_len=16384 -ignore_crashes=1 -artifact_prefix="$build/artifacts/" \
    "$build/corpus" "$build/samples" fuzz/regressions

found=$(find "$build/artifacts" -type f -newer "$started" ! -name '.*')
if [[ -n "$found" ]]; then
  echo "Inputs that crashed, leaked or hung:"
  echo "$found"
  exit 1
fi
