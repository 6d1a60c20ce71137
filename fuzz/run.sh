#!/usr/bin/env bash
# Builds the fuzz targets with clang (AddressSanitizer, UndefinedBehavior-
# Sanitizer, libFuzzer) in build-fuzz and runs each for a bounded time on
# several cores: velmoq_fuzz (bytes as a picture, a key script and a
# folder's names), seeded with the samples and fuzz/regressions, and
# velmoq_folder_fuzz (bytes as a folder made, changed and searched),
# seeded with fuzz/folders. The build is the CMake preset "fuzz".
# Usage: fuzz/run.sh [SECONDS] [JOBS] [picture|folder|both]
#        (default 600 seconds for each target, all cores, both)
# A crash, leak or hang does not stop the run: each input that shows one is
# left in build-fuzz/artifacts, listed at the end, and makes the script fail.
# Copy it into fuzz/regressions, named for what it shows, once it is fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
jobs=${2:-$(nproc)}
which=${3:-both}
build=build-fuzz

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

mkdir -p "$build/corpus" "$build/folder-corpus" "$build/artifacts"
started="$build/artifacts/.started"
touch "$started"
# New inputs go into each target's first directory; the others only seed it.
common=(-fork="$jobs" -max_total_time="$seconds" -timeout=20 -report_slow_units=20
        -ignore_crashes=1 -artifact_prefix="$build/artifacts/")
if [[ $which == picture || $which == both ]]; then
    # A header may ask for 800x600 pixels whatever the length, so an input's
    # cost hardly depends on its size, but the megabyte samples make
    # mutating and merging slow. 16 KiB holds four of the target's 4093-byte
    # reads: their ends fall on every byte of a 2-, 3- or 4-byte pixel.
    "$build/fuzz/velmoq_fuzz" "${common[@]}" -max_len=16384 \
        "$build/corpus" "$build/samples" fuzz/regressions
fi
if [[ $which == folder || $which == both ]]; then
    # 4 KiB of steps make the most entries a folder holds and its searches.
    "$build/fuzz/velmoq_folder_fuzz" "${common[@]}" -max_len=4096 \
        "$build/folder-corpus" fuzz/folders
fi

found=$(find "$build/artifacts" -type f -newer "$started" ! -name '.*')
if [[ -n "$found" ]]; then
  echo "Inputs that crashed, leaked or hung:"
  echo "$found"
  exit 1
fi
