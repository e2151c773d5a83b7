#!/usr/bin/env bash
# The system's keys during long work, under Wine: while Save File writes a large file over an
# existing one and its progress window shows, Alt+F4 (the close command's key) pressed in the
# main window ends the program with exit code 0 within five seconds, and the old file is left as
# it was with nothing of ours beside it.
set -u
program=$1
control=$2
. "$(dirname "$0")/wine_window.sh"
begin_program_test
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
# File, Browse..., Save File: found from the window's corners.
xdotool mousemove $((X + 41)) $((Y + 156)) click 1
until_enabled Browse...
xdotool mousemove $((X + 477)) $((Y + 156)) click 1
choose_file "Select Input File" "$(windows "$work/input.bin")" || fail "no input file chooser"
until_enabled "Save File"
xdotool mousemove $((X + 274)) $((Y + HEIGHT - 90)) click 1
choose_file "Select Output File Name" "$(windows "$work/old.b64")" ||
    fail "no output file chooser"
# The save is under way once its new file is beside the old one.
for _ in $(seq 100); do
    ls -A "$work" | grep -q '^\.old\.b64\.quorvane-' && break
    sleep 0.1
done
ls -A "$work" | grep -q '^\.old\.b64\.quorvane-' || fail "the save never started"

# The progress window takes the keyboard when it shows, half a second in: a key pressed just
# then goes to it or to no window at all. Once it is there, the main window is clicked and given
# the keyboard.
progress=
for _ in $(seq 100); do
    progress=$(xdotool search --onlyvisible --name '^Quorvane$' | grep -vx "$main" | head -n 1)
    [ -n "$progress" ] && break
    sleep 0.1
done
[ -n "$progress" ] || fail "no progress window"
xdotool mousemove $((X + 335)) $((Y + 70)) click 1
xdotool windowfocus --sync "$main"
sleep 0.3
xdotool key alt+F4
for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "still running five seconds after Alt+F4"
wait "$pid"
status=$?
[ $status -eq 0 ] || fail "exit code $status"
[ "$(cat "$work/old.b64")" = "the old file" ] || fail "the old file was changed"
ls -A "$work" | grep -q quorvane && fail "a file of ours was left behind"
echo "ok"
