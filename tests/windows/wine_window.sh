# Shell helpers for the Windows tests under Wine. Source this file.
. "$(dirname "${BASH_SOURCE[0]}")/../support/desktop.sh"

fail() {
    echo "FAIL: $*"
    exit 1
}

# begin_program_test: for a test that drives the program: Wine's quiet settings, a folder of
# the test's own in work, and at the end the program stopped if it still runs, the folder
# removed, and what at_end holds done.
begin_program_test() {
    export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
    work=$(mktemp -d)
    trap 'wine taskkill /F /IM quorvane.exe >/dev/null 2>&1; rm -rf "$work"; eval "${at_end:-}"' EXIT
}

# begin_program_test_under_wm DIR: begin_program_test, on the 1366x768 display that
# on_private_display made, with mutter as its window manager, which goes with the test; its log
# in DIR.
begin_program_test_under_wm() {
    start_desktop wm 1366 768 "$1/wm.log" || exit 1
    at_end='kill $(jobs -p) 2>/dev/null'
    begin_program_test
}

# shown_window PATTERN: prints the first visible window whose title matches PATTERN once there
# is one, within 20 seconds; returns 1 if none shows. Looked for again and again: a
# window that goes while xdotool looks at it ends that look with an X error (BadWindow), as
# Wine's windows come and go.
shown_window() {
    local pattern=$1 found _
    for _ in $(seq 200); do
        found=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1)
        [ -n "$found" ] && { echo "$found"; return 0; }
        sleep 0.1
    done
    return 1
}

# start_program PROGRAM LOG: starts the program, waits through its splash for the main window,
# and sets pid and the window's X, Y, WIDTH and HEIGHT. Returns 1, with the reason in
# start_failure, when there is no splash or no main window.
start_program() {
    local program=$1 log=$2 window _
    wine "$program" >"$log" 2>&1 &
    pid=$!
    if ! shown_window '^About Quorvane' >/dev/null; then
        start_failure="no splash"
        return 1
    fi
    # The splash closes itself after a second; then the main window shows.
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name '^About Quorvane' >/dev/null 2>&1 || break
        sleep 0.1
    done
    # Then the main window, once it stays where it is: Wine may move it as it maps it.
    local geometry= last=
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --name '^Quorvane$' 2>/dev/null | head -n 1)
        if [ -n "$window" ]; then
            geometry=$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)
            [ -n "$geometry" ] && [ "$geometry" = "$last" ] && break
            last=$geometry
        fi
        sleep 0.1
    done
    if [ -z "$window" ]; then
        start_failure="no main window"
        return 1
    fi
    eval "$geometry"
    if [ -z "${X:-}" ]; then
        start_failure="the main window went away"
        return 1
    fi
}

# choose_file TITLE PATH: answers the file chooser titled TITLE... with the Windows path PATH,
# and its question whether to replace the file with Yes. Returns 1 when no chooser shows, or
# when it stays. Every key goes to a window known to be there: a stray Return would press the
# main window's focused button.
choose_file() {
    local title=$1 path=$2 chooser windows answered=false again=false i
    chooser=$(shown_window "^$title") || return 1
    sleep 1
    xdotool type --delay 10 "$path"
    xdotool key Return
    for i in $(seq 60); do
        sleep 0.2
        windows=$(xdotool search --onlyvisible --name "^$title" 2>/dev/null)
        echo "$windows" | grep -qx "$chooser" || return 0
        if echo "$windows" | grep -vqx "$chooser"; then
            # The question, a window of the same title, has the keyboard; Yes is its default.
            $answered || xdotool key Return
            answered=true
        elif ! $answered && ! $again && [ "$i" -ge 10 ]; then
            # A path typed whole may only have taken the chooser to its folder.
            xdotool windowfocus --sync "$chooser" 2>/dev/null
            xdotool key Return
            again=true
        fi
    done
    return 1
}

# end_with_alt_f4 PID X Y: gives the window whose top left is X,Y the keyboard, presses Alt+F4
# and waits for the program to end. Alt+F4 is the close box's keyboard form: Windows turns both
# into the same SC_CLOSE command, and Wine on a bare X server draws no close box to click.
# Returns the program's exit code, or 124 when it is still running after ten seconds.
end_with_alt_f4() {
    local pid=$1 x=$2 y=$3 _
    xdotool mousemove $((x + 335)) $((y + 70)) click 1
    sleep 0.3
    xdotool key alt+F4
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && return 124
    wait "$pid"
}
