# Sourced by the benchmark scripts: start_xvfb starts a private Xvfb on a
# free display number and points DISPLAY (and SDL) at it for what follows;
# stop_xvfb ends it.

start_xvfb() {
    local number
    number=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 200); do
        [[ -s $number ]] && break
        sleep 0.05
    done
    if [[ ! -s $number ]]; then
        rm -f "$number"
        echo "Xvfb did not start" >&2
        return 1
    fi
    export DISPLAY=":$(cat "$number")" SDL_VIDEODRIVER=x11
    rm -f "$number"
}

stop_xvfb() {
    if [[ -n ${xvfb_pid:-} ]]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=
    fi
}
