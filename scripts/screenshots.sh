#!/usr/bin/env bash
# Regenerates the README's screenshots in docs/ from the built program on a private Xvfb.
# Run scripts/run.sh or scripts/test.sh once first so that build/ exists.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=$root/build/src/quorvane
[ -x "$program" ] || { echo "build the program first (scripts/run.sh or scripts/test.sh)" >&2; exit 1; }

. "$root/tests/support/desktop.sh"
work=$(mktemp -d /tmp/quorvane-shots.XXXXXX)
trap 'kill ${VIRTUAL_DISPLAY_PID:-} 2>/dev/null; rm -rf "$work"' EXIT
start_virtual_display 1280x1024 "$work"
xvfb=$VIRTUAL_DISPLAY_PID
export HOME=$work NO_AT_BRIDGE=1 DBUS_SESSION_BUS_ADDRESS=disabled: GSETTINGS_BACKEND=memory

export LANG=C.UTF-8 LC_ALL=C.UTF-8
"$program" &
pid=$!
splash=$(timeout 20 xdotool search --sync --onlyvisible --name '^About Quorvane' | head -n 1)
sleep 0.3
import -window "$splash" "$root/docs/splash.png"
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quorvane$' | head -n 1)
sleep 0.5
# Type into the source box (the window is fixed-size; the box sits near its top left).
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + 300)) $((Y + 100)) click 1
xdotool type --delay 15 'Quorvane turns text like this into Base64 while you type.'
sleep 0.5
import -window "$window" "$root/docs/main-window.png"

# Decoded binary: bytes that are no text show as "?", the rest as itself.
xdotool mousemove $((X + 42)) $((Y + 304)) click 1          # "from Base64"
sleep 0.3
xdotool mousemove $((X + 300)) $((Y + 100)) click 1
xdotool key ctrl+a
xdotool type --delay 15 'RGVjb2RlZDogQfSQgIBCIGNhZsOpIOKCrCD//gABIO2ggCBvaw=='
sleep 0.5
import -window "$window" "$root/docs/decoded-binary.png"
xdotool mousemove $((X + 42)) $((Y + 272)) click 1          # back to "to Base64"
sleep 0.3

# Help > About Quorvane..., by its mnemonics.
xdotool key alt+h
sleep 0.5
xdotool key a
about=$(timeout 20 xdotool search --sync --onlyvisible --name '^About Quorvane' | head -n 1)
sleep 0.5
import -window "$about" "$root/docs/about-box.png"
xdotool key Escape
sleep 0.5

# The error box: pick a file with Browse..., let it vanish, then CONVERT.
input=$work/report-2026.bin
echo data > "$input"
xdotool mousemove $((X + 42)) $((Y + 193)) click 1          # "File"
sleep 0.3
xdotool mousemove $((X + 473)) $((Y + 189)) click 1         # "Browse..."
chooser=$(timeout 20 xdotool search --sync --onlyvisible --name '^Select Input File' | head -n 1)
sleep 0.8
xdotool key ctrl+l
xdotool type --delay 10 "$input"
xdotool key Return
sleep 0.8
rm -f "$input"
xdotool mousemove $((X + 470)) $((Y + 699)) click 1         # "CONVERT"
error=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quorvane Error$' | head -n 1)
sleep 0.5
import -window "$error" "$root/docs/error-box.png"
xdotool key Return
kill $pid
kill $xvfb

# The window on desktops people have: 1366x768 with a real window manager at the default text
# size and at 1.25 times, and Wayland (weston, with its top panel); a 7-inch 800x480 screen; a
# 2560x1440 screen at double scale.
desktop_shot() {
    local kind=$1 size=$2 out=$3
    shift 3
    local dir
    dir=$(mktemp -d "$work/desktop.XXXXXX")
    start_virtual_display "$size" "$dir"
    local server=$VIRTUAL_DISPLAY_PID
    XDG_RUNTIME_DIR=$dir dbus-run-session -- bash -c '
        kind=$1 program=$2 out=$3 helpers=$4 size=$5; shift 5
        trap "kill \$(jobs -p) 2>/dev/null" EXIT
        . "$helpers"
        start_desktop "$kind" "${size%x*}" "${size#*x}" /dev/null
        if [ "$kind" = wm ]; then
            env "$@" "$program" &
            timeout 20 xdotool search --sync --onlyvisible --name "^Quorvane$" >/dev/null
        else
            sleep 1
            (unset DISPLAY; env GDK_BACKEND=wayland "$@" "$program" 2>/dev/null) &
            sleep 3
        fi
        sleep 1.5
        import -window root "$out"
    ' _ "$kind" "$program" "$out" "$root/tests/support/desktop.sh" "$size" "$@"
    kill $server
}
chmod 700 "$work"
desktop_shot wm 1366x768 "$root/docs/desktop-1366x768.png"
desktop_shot wm 1366x768 "$root/docs/desktop-1366x768-large-text.png" GDK_DPI_SCALE=1.25
desktop_shot wayland 1366x768 "$root/docs/wayland-1366x768.png"
desktop_shot wm 800x480 "$root/docs/desktop-800x480.png"
desktop_shot wm 2560x1440 "$root/docs/desktop-2560x1440-scale-2.png" GDK_SCALE=2
echo "wrote docs/main-window.png, docs/decoded-binary.png, docs/splash.png, docs/about-box.png,"
echo "docs/error-box.png, docs/desktop-1366x768.png, docs/desktop-1366x768-large-text.png,"
echo "docs/wayland-1366x768.png, docs/desktop-800x480.png and docs/desktop-2560x1440-scale-2.png"
