#!/usr/bin/env bash
# Counts the instructions of showing one picture, under callgrind: the
# viewer's header read and display pass, and stb_image's decoding of the
# same file. Usage: bench/instructions.sh [BUILD_DIR] [WIDTH HEIGHT]
set -euo pipefail
build=${1:-build-bench}
width=${2:-800}
height=${3:-600}
once="$build/bench/velmoq_once"
[[ -x $once ]] || { echo "no $once: build the target velmoq_once first" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

count() {
    valgrind --tool=callgrind --callgrind-out-file="$out/$1.out" \
        --toggle-collect='*picture_once*' "$once" "$1" "$width" "$height" >/dev/null 2>&1
    # The totals line counts only what ran inside picture_once.
    sed -n 's/^totals: \([0-9]*\).*/\1/p' "$out/$1.out"
}

awk -v w="$width" -v h="$height" -v viewer="$(count viewer)" -v stb="$(count stb)" 'BEGIN {
    printf "instructions per %dx%d picture (callgrind): %.2f M (%.1f/pixel) | %.2f x stb_image (%.2f M, %.1f/pixel) | target at most 0.4 x stb_image\n",
        w, h, viewer / 1e6, viewer / (w * h), viewer / stb, stb / 1e6, stb / (w * h)
}'
