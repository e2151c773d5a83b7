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

here=$(cd "$(dirname "$0")" && pwd)
. "$here/desktop.sh"

slot=
if [ -n "${QUORVANE_DESKTOPS:-}" ] && [ -n "${CTEST_RESOURCE_GROUP_0_DESKTOP:-}" ]; then
    slot=${CTEST_RESOURCE_GROUP_0_DESKTOP#id:}
    slot=${slot%%,*}
fi

if [ -n "$slot" ]; then
    dir=$QUORVANE_DESKTOPS/$slot
    mkdir -p "$dir"
    # CTest gives a slot to one test at a time; the lock keeps two ctest runs that share the
    # slots from starting its servers twice.
    exec 9>"$dir.lock"
    flock 9
    if [ -s "$dir/display" ] && kill -0 "$(cat "$dir/xvfb.pid" 2>/dev/null)" 2>/dev/null &&
        DISPLAY=:$(head -n 1 "$dir/display") xprop -root >/dev/null 2>&1; then
        export DISPLAY=:$(head -n 1 "$dir/display")
    else
        # Detached: it outlives this test, for the slot's next ones.
        start_virtual_display 1280x1024 "$dir" detached || exit 1
        echo "$VIRTUAL_DISPLAY_PID" >"$dir/xvfb.pid"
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
trap 'kill "${VIRTUAL_DISPLAY_PID:-}" 2>/dev/null; rm -rf "$dir"' EXIT
start_virtual_display 1280x1024 "$dir" || exit 1
"$@"
