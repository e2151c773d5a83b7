#!/usr/bin/env bash
# Runs a test on a display no other test uses at the same time: on_desktop.sh [--wine] COMMAND...
#
# In the test run each window test holds one CTest resource slot, "desktop" (see
# scripts/test.sh): the slot's Xvfb is started by the first test that takes it and kept for the
# run, so tests side by side never share focus, windows or the clipboard. With --wine the slot
# also has a Wine prefix and server of its own: Wine keeps one desktop, one foreground window,
# per prefix. Outside such a run (ctest by hand) the command gets an Xvfb of its own, stopped
# when it ends, and Wine the prefix the caller gives.
set -u
wine=
if [ "${1:-}" = --wine ]; then
    wine=1
    shift
fi
# A test program asked for its list of tests needs no display.
for arg in "$@"; do
    [ "$arg" = --gtest_list_tests ] && exec "$@"
done

# start_xvfb DIR: an Xvfb on a free display, its number in DIR/display; detached from the test,
# whose output CTest reads to the end, and from the slot's lock.
start_xvfb() {
    local dir=$1 _
    rm -f "$dir/display"
    setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 9>&- \
        </dev/null >/dev/null 2>"$dir/xvfb.log" &
    echo $! >"$dir/xvfb.pid"
    for _ in $(seq 200); do
        [ -s "$dir/display" ] && break
        sleep 0.05
    done
    [ -s "$dir/display" ] || { echo "Xvfb did not start:" >&2; cat "$dir/xvfb.log" >&2; return 1; }
    export DISPLAY=:$(head -n 1 "$dir/display")
    # On a loaded machine the server may report its number before it takes clients.
    for _ in $(seq 200); do
        xprop -root >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    echo "Xvfb does not answer on $DISPLAY:" >&2
    cat "$dir/xvfb.log" >&2
    return 1
}

slot=
if [ -n "${QUORVANE_DESKTOPS:-}" ] && [ -n "${CTEST_RESOURCE_GROUP_0_DESKTOP:-}" ]; then
    slot=${CTEST_RESOURCE_GROUP_0_DESKTOP#id:}
    slot=${slot%%,*}
fi

if [ -n "$slot" ]; then
    dir=$QUORVANE_DESKTOPS/$slot
    mkdir -p "$dir"
    # CTest gives a slot to one test at a time; the lock only keeps two trees' runs from
    # starting its servers twice.
    exec 9>"$dir.lock"
    flock 9
    if [ -s "$dir/display" ] && kill -0 "$(cat "$dir/xvfb.pid" 2>/dev/null)" 2>/dev/null &&
        DISPLAY=:$(head -n 1 "$dir/display") xprop -root >/dev/null 2>&1; then
        export DISPLAY=:$(head -n 1 "$dir/display")
    else
        start_xvfb "$dir" || exit 1
    fi
    if [ -n "$wine" ]; then
        export WINEPREFIX=$dir/wine
        if [ ! -f "$dir/wine.ready" ]; then
            rm -rf "$WINEPREFIX"
            mkdir -p "$WINEPREFIX"
            # Wine's background services inherit the output of the first program: none here.
            setsid wineserver -p </dev/null >/dev/null 2>&1 9>&-
            wineboot -i </dev/null >/dev/null 2>&1 9>&-
            touch "$dir/wine.ready"
        fi
    fi
    exec 9>&-
    exec "$@"
fi

dir=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-desktop.XXXXXX")
cleanup() {
    kill "$(cat "$dir/xvfb.pid" 2>/dev/null)" 2>/dev/null
    rm -rf "$dir"
}
trap cleanup EXIT
start_xvfb "$dir" || exit 1
"$@"
