#!/usr/bin/env bash
# Installs the build into a staging folder and drives the installed program through the
# accessibility bus, in a dbus session of its own, on one of three desktops:
#   bare     the test run's display: Xvfb with no window manager
#   wm       a 1366x768 Xvfb with a real window manager (mutter)
#   wayland  weston on a 1366x768 Xvfb (its x11 backend: the headless one has no seat), the
#            program talking Wayland only
set -eu
build=$1
session=${2:-bare}
here=$(cd "$(dirname "$0")" && pwd)
stage=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$stage"
}
trap cleanup EXIT
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
unset NO_AT_BRIDGE DBUS_SESSION_BUS_ADDRESS
export E2E_SESSION=$session E2E_PROGRAM=$stage/usr/bin/quorvane

if [ "$session" != bare ]; then
    export E2E_WIDTH=1366 E2E_HEIGHT=768
    Xvfb -displayfd 3 -screen 0 ${E2E_WIDTH}x${E2E_HEIGHT}x24 -nolisten tcp \
        3>"$stage/display" 2>"$stage/xvfb.log" &
    pids+=($!)
    for _ in $(seq 100); do
        [ -s "$stage/display" ] && break
        sleep 0.05
    done
    export DISPLAY=:$(head -n 1 "$stage/display")
fi

# The desktop starts inside the dbus session, as a user's does.
status=0
dbus-run-session -- bash -c '
set -eu
trap "kill \$(jobs -p) 2>/dev/null || true" EXIT
case $E2E_SESSION in
wm)
    mutter --x11 --replace --sm-disable >"$0/mutter.log" 2>&1 &
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        sleep 0.1
    done
    ;;
wayland)
    export WAYLAND_DISPLAY=quorvane-e2e-$$
    weston --backend=x11-backend.so --socket="$WAYLAND_DISPLAY" --idle-time=0 \
        --width="$E2E_WIDTH" --height="$E2E_HEIGHT" >"$0/weston.log" 2>&1 &
    for _ in $(seq 100); do
        [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && break
        sleep 0.1
    done
    ;;
esac
status=0
/usr/bin/python3 "$1/accessibility_e2e.py" || status=$?
[ $status -eq 0 ] || cat "$0"/*.log 2>/dev/null || true
exit $status
' "$stage" "$here" || status=$?
exit $status
