#!/usr/bin/env bash
# Counts the instructions (callgrind) of the menu of a folder of 100,000
# pictures, from the typed path, beside the least work for it (reading the
# names, sorting them, looking at files until the first 120 pictures): the
# program's own, not the kernel's, which reads the folder for both alike.
# Usage: bench/listing_instructions.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build-bench}
once="$build/bench/velmoq_listing_once"
[[ -x $once ]] || { echo "no $once: build the target velmoq_listing_once first" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
mkdir "$out/short" "$out/stems"
"$once" fill-short "$out/short"
"$once" fill-stems "$out/stems"

count() {
    valgrind --tool=callgrind --callgrind-out-file="$out/$1-$2.out" \
        --toggle-collect='*listing_once*' "$once" "$1" "$out/$2" >/dev/null 2>&1
    # The totals line counts only what ran inside listing_once.
    sed -n 's/^totals: \([0-9]*\).*/\1/p' "$out/$1-$2.out"
}

awk -v least="$(count least short)" -v menu="$(count menu short)" -v stems="$(count menu stems)" 'BEGIN {
    printf "instructions of the menu of 100,000 short names (callgrind): %.1f M | %.2f x reading, sorting and looking at the first 120 (%.1f M) | target none given\n",
        menu / 1e6, menu / least, least / 1e6
    printf "instructions of the menu of 1,000 stems x 100 long names (callgrind): %.1f M | %.2f x 100,000 short names | target none given\n",
        stems / 1e6, stems / menu
}'
