#!/usr/bin/env bash
# The CPU the viewer uses while it waits at its menu for 5 seconds, in the
# terminal (under tmux) and, where Xvfb is installed, in the window: the
# process's own user and system time over that span, per cent of one core.
# Usage: bench/idle.sh [BUILD_DIR]   (default build-bench)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/xvfb.sh
build=$PWD/${1:-build-bench}
velmoq=$build/velmoq
[[ -x $velmoq ]] || { echo "no $velmoq: build the target velmoq first" >&2; exit 1; }
dir=$(mktemp -d)
session=velmoq-idle-$$
cleanup() {
    tmux kill-session -t "$session" 2>/dev/null || true
    stop_xvfb
    rm -rf "$dir"
}
trap cleanup EXIT
cp "$build/samples/bars640.tga" "$build/samples/grad800.tga" "$dir/"

# Clock ticks of user and system time the process has used so far.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
wait_for_pid() {
    for _ in $(seq 100); do [[ -s $dir/pid ]] && return; sleep 0.05; done
    echo "velmoq did not start" >&2
    exit 1
}
# Waits for the menu to settle, then reports the CPU of the next 5 seconds.
measure() {
    local pid
    pid=$(cat "$dir/pid")
    sleep 1
    local before
    before=$(ticks "$pid")
    sleep 5
    awk -v t="$(( $(ticks "$pid") - before ))" -v hz="$(getconf CLK_TCK)" -v what="$1" 'BEGIN {
        printf "waiting at the menu for 5 s, %s: %.2f%% of one core | - | target at most %.1f%% (one clock tick)\n",
            what, 100 * t / hz / 5, 100 / hz / 5
    }'
}

tmux new-session -d -s "$session" -x 100 -y 30 \
    "sh -c 'echo \$\$ > $dir/pid; exec $velmoq --display=terminal'"
wait_for_pid
tmux send-keys -t "$session" "$dir" Enter
measure "terminal"
tmux capture-pane -p -t "$session" | grep -q "<TAB> Next" || { echo "the menu was not shown" >&2; exit 1; }
tmux kill-session -t "$session"
rm -f "$dir/pid"

if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
    start_xvfb
    sh -c "echo \$\$ > $dir/pid; exec $velmoq --display=window" &
    wait_for_pid
    sleep 1
    xdotool search --sync --name VELMOQ windowfocus --sync type --delay 20 "$dir"
    xdotool key Return
    measure "window (Xvfb)"
    kill "$(cat "$dir/pid")"
    wait %% || true
fi
