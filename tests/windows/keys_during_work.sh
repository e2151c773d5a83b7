#!/usr/bin/env bash
# The system's keys during long work, under Wine: while Save File writes a large file over an
# existing one and its progress window shows, Alt+F4 (the close command's key) pressed in the
# main window ends the program with exit code 0 within five seconds, and the old file is left as
# it was with nothing of ours beside it.
#
# Runs on a private display under mutter, as on a user's desktop: without a window manager Wine
# waits two seconds each time it hides a window, which takes most of the five seconds.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine_window.sh"
if [ "${1:-}" != --on-desktop ]; then
    on_private_display 1366x768 "$0" "$@"
    exit $?
fi
program=$3
control=$4
begin_program_test_under_wm "$2"
windows() { echo "Z:${1//\//\\}"; }
# Zeros on disk take no time to make and as long as any bytes to convert: nearly three gibibytes
# of Base64, seconds of work under Wine however many cores convert them.
truncate -s 2G "$work/input.bin"
printf 'the old file' >"$work/old.b64"

start_program "$program" "$work/out.log" || fail "$start_failure"
main=$(xdotool search --onlyvisible --name '^Quorvane$' | head -n 1)
# until_enabled TEXT: waits until the button TEXT can be pressed; the window enables its buttons
# when it next goes idle.
until_enabled() {
    for _ in $(seq 20); do
        wine "$control" enabled Quorvane "$1" && return 0
        sleep 0.5
    done
    fail "$1 never enabled"
}
# File, Browse..., Save File: pressed as a screen reader presses them.
wine "$control" press Quorvane File || fail "no File choice"
until_enabled Browse...
wine "$control" press Quorvane Browse... || fail "no Browse... button"
choose_file "Select Input File" "$(windows "$work/input.bin")" || fail "no input file chooser"
until_enabled "Save File"
wine "$control" press Quorvane "Save File" || fail "no Save File button"
choose_file "Select Output File Name" "$(windows "$work/old.b64")" ||
    fail "no output file chooser"
# The save is under way once its new file is beside the old one.
for _ in $(seq 100); do
    ls -A "$work" | grep -q '^\.old\.b64\.quorvane-' && break
    sleep 0.1
done
ls -A "$work" | grep -q '^\.old\.b64\.quorvane-' || fail "the save never started"

# The progress window takes the keyboard when it shows, half a second in: a key pressed just
# then goes to it or to no window at all. Once it is there, the main window is given the
# keyboard, as a click on it would.
progress=
for _ in $(seq 100); do
    progress=$(xdotool search --onlyvisible --name '^Quorvane$' | grep -vx "$main" | head -n 1)
    [ -n "$progress" ] && break
    sleep 0.1
done
[ -n "$progress" ] || fail "no progress window"
# The progress window may take the keyboard back (seen under Wine): the key goes once the main
# window has kept it for a moment, and an attempt whose key may have gone elsewhere, the
# keyboard being on another window just after it, is made again.
keep_keyboard_on_main() {
    local held=0 _
    for _ in $(seq 50); do
        if [ "$(xdotool getwindowfocus 2>/dev/null)" = "$main" ]; then
            held=$((held + 1))
            [ $held -ge 3 ] && return 0
        else
            held=0
            xdotool windowactivate --sync "$main" 2>/dev/null
        fi
        sleep 0.1
    done
    return 1
}
for attempt in 1 2 3; do
    keep_keyboard_on_main ||
        fail "the main window never kept the keyboard (it is on $(xdotool getwindowfocus))"
    active=$(xdotool getactivewindow 2>/dev/null)
    xdotool key alt+F4
    after=$(xdotool getwindowfocus 2>/dev/null)
    pressed=$(date +%s%N)
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null || break
    if [ "$after" != "$main" ] && [ $attempt -lt 3 ]; then
        echo "note: the keyboard was on $after just after Alt+F4, not on the main window; again"
        continue
    fi
    # How it went on, for the message.
    windows="$(wine "$control" windows Quorvane | tr -d '\r' | tr '\n' ';') status '$(wine "$control" status Quorvane | tr -d '\r')', the old file now '$(head -c 40 "$work/old.b64")'"
    for _ in $(seq 200); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    ended="it ran on 25 s; its windows then: $windows"
    kill -0 "$pid" 2>/dev/null || ended="it ended $((($(date +%s%N) - pressed) / 1000000)) ms after"
    fail "still running five seconds after Alt+F4 ($ended; the keyboard on $after just after the key, the window manager's active window $active, the main window is $main, the progress window $progress)"
done
wait "$pid"
status=$?
[ $status -eq 0 ] || fail "exit code $status"
[ "$(cat "$work/old.b64")" = "the old file" ] || fail "the old file was changed"
ls -A "$work" | grep -q quorvane && fail "a file of ours was left behind"
echo "ok"
