#!/usr/bin/env bash
# The Windows program under Wine, used as a person would: its splash, then typed text
# converted while typing (read back through the clipboard), a file saved through the file
# chooser, and the end by the window's close command, with exit code 0. Needs the test run's
# display and Wine prefix.
set -u
program=$1
. "$(dirname "$0")/wine_window.sh"
begin_program_test
text='Quorvane under Wine'
expected=$(printf '%s' "$text" | base64 -w0)

start_program "$program" "$work/out.log" || fail "$start_failure"

# Typing converts at once; Copy puts the result on the clipboard. The buttons are found from
# the window's bottom edge, which holds whatever menu the title bar has.
xdotool mousemove $((X + 335)) $((Y + 70)) click 1
sleep 0.3
xdotool type --delay 20 "$text"
# Copy is pressed until the clipboard holds the whole conversion of what was typed.
copied=
for _ in $(seq 20); do
    xdotool mousemove $((X + 274)) $((Y + HEIGHT - 153)) click 1
    sleep 0.25
    copied=$(timeout 5 xclip -o -selection clipboard 2>/dev/null)
    [ "$copied" = "$expected" ] && break
done
[ "$copied" = "$expected" ] || fail "clipboard holds '$copied', not '$expected'"

# Save File: the chooser takes a path typed into its name box.
xdotool mousemove $((X + 274)) $((Y + HEIGHT - 90)) click 1
shown_window '^Select Output File Name' >/dev/null || fail "no file chooser"
sleep 1
xdotool type --delay 10 "Z:${work//\//\\}\\saved.b64"
xdotool key Return
for _ in $(seq 100); do
    [ -s "$work/saved.b64" ] && break
    sleep 0.1
done
sleep 0.5
[ "$(cat "$work/saved.b64")" = "$expected" ] || fail "saved '$(cat "$work/saved.b64")'"
ls -A "$work" | grep -q quorvane && fail "a temporary file was left behind"

end_with_alt_f4 $pid "$X" "$Y"
status=$?
[ $status -eq 124 ] && fail "still running after Alt+F4"
[ $status -eq 0 ] || fail "exit code $status"
trap 'rm -rf "$work"' EXIT
echo "ok"
