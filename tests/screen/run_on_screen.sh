#!/usr/bin/env bash
# Runs the screen-fit test on a private Xvfb of the given size with a real window manager
# (mutter), as a user's desktop has one: run_on_screen.sh PROGRAM WIDTHxHEIGHT [GDK_SCALE].
set -eu
program=$1
size=$2
scale=${3:-1}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/desktop.sh"
dir=$(mktemp -d)
cleanup() {
    kill "${VIRTUAL_DISPLAY_PID:-}" 2>/dev/null || true
    rm -rf "$dir"
}
trap cleanup EXIT
mkdir -m 700 "$dir/runtime"
export XDG_RUNTIME_DIR=$dir/runtime
start_virtual_display "$size" "$dir"

# The desktop starts inside the dbus session, as a user's does.
status=0
dbus-run-session -- bash -c '
set -eu
trap "kill \$(jobs -p) 2>/dev/null || true" EXIT
. "$1/../support/desktop.sh"
start_desktop wm "${2%x*}" "${2#*x}" "$0/wm.log"
GDK_SCALE=$3 QUORVANE_WINDOW_MANAGER=mutter "$4"
' "$dir" "$here" "$size" "$scale" "$program" || status=$?
[ $status -eq 0 ] || cat "$dir/wm.log" >&2 || true
exit $status
