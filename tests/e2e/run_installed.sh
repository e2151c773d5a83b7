#!/usr/bin/env bash
# Installs the build into a staging folder and drives the installed program through the
# accessibility bus, in a dbus session of its own, on one of three desktops:
#   bare     the test run's display: Xvfb with no window manager
#   wm       a 1366x768 Xvfb with a real window manager (mutter)
#   wayland  weston on a 1366x768 Xvfb (its x11 backend: the headless one has no seat), the
#            program talking Wayland only
set -eu
build=$1
session=$2
export E2E_VERSION=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/desktop.sh"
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
    start_virtual_display ${E2E_WIDTH}x${E2E_HEIGHT} "$stage"
    pids+=("$VIRTUAL_DISPLAY_PID")
fi

# The desktop starts inside the dbus session, as a user's does.
status=0
dbus-run-session -- bash -c '
set -eu
trap "kill \$(jobs -p) 2>/dev/null || true" EXIT
. "$1/../support/desktop.sh"
[ "$E2E_SESSION" = bare ] || start_desktop "$E2E_SESSION" "$E2E_WIDTH" "$E2E_HEIGHT" "$0/desktop.log"
status=0
/usr/bin/python3 "$1/accessibility_e2e.py" || status=$?
[ $status -eq 0 ] || cat "$0"/*.log 2>/dev/null || true
exit $status
' "$stage" "$here" || status=$?
exit $status
