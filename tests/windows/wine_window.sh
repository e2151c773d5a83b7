# Shell helpers for the Windows tests under Wine. Source this file.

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
