#!/usr/bin/env bash
# Starts the built program on the current display, waits for its window, closes it through the
# close box's message and expects exit code 0.
set -u
program=$1
close_window=$2

errors=$(mktemp)
pid=
trap 'kill $pid 2>/dev/null; cat "$errors" >&2; rm -f "$errors"' EXIT

# First the splash, alone: the main window shows only after it has closed by itself. A program
# that could not even open the display (seen once in a long run) has shown nothing of ours: it
# is started once more, and says so.
for attempt in 1 2; do
    "$program" 2>"$errors" &
    pid=$!
    splash=
    for _ in $(seq 200); do
        splash=$(xdotool search --onlyvisible --name '^About Quorvane\.\.\.$' 2>/dev/null |
            head -n 1)
        [ -n "$splash" ] && break
        kill -0 $pid 2>/dev/null || break
        sleep 0.05
    done
    [ -n "$splash" ] && break
    kill -0 $pid 2>/dev/null && break
    grep -q 'Unable to initialize GTK' "$errors" || break
    echo "note: the program could not open the display $DISPLAY (attempt $attempt):"
    cat "$errors"
done
if [ -z "$splash" ]; then
    echo "FAIL: no splash appeared"
    exit 1
fi
if [ -n "$(xdotool search --onlyvisible --name '^Quorvane$' 2>/dev/null)" ]; then
    echo "FAIL: the main window is visible while the splash is"
    exit 1
fi

window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quorvane$' | head -n 1)
if [ -z "$window" ]; then
    echo "FAIL: no visible window titled Quorvane appeared"
    exit 1
fi
# The window must be a real, sized main window, not a stray splash.
width=$(xwininfo -id "$window" | awk '/Width:/ {print $2}')
if [ "${width:-0}" -lt 550 ]; then
    echo "FAIL: window $window is only ${width:-?} pixels wide"
    exit 1
fi

"$close_window" "$window"
for _ in $(seq 100); do
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
done
if kill -0 $pid 2>/dev/null; then
    echo "FAIL: the program did not end after its window was closed"
    exit 1
fi
wait $pid
rc=$?
trap - EXIT
cat "$errors" >&2
rm -f "$errors"
echo "program exited with $rc"
[ $rc -eq 0 ]
