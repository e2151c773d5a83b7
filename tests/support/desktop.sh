# Shell helpers for the test run, the end-to-end sessions and the screenshots: a private X
# display, and a desktop on it. Source this file.

# start_virtual_display WIDTHxHEIGHT DIR [detached]: a private Xvfb on a free display, its log
# in DIR/xvfb.log. Exports DISPLAY and sets VIRTUAL_DISPLAY_PID. Detached, it is a session of
# its own with none of the caller's files open, so that it outlives the caller.
start_virtual_display() {
    local size=$1 dir=$2 detached=${3:-} _
    if [ -n "$detached" ]; then
        setsid Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$dir/display" 9>&- \
            </dev/null >/dev/null 2>"$dir/xvfb.log" &
    else
        Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$dir/display" \
            2>"$dir/xvfb.log" &
    fi
    VIRTUAL_DISPLAY_PID=$!
    for _ in $(seq 100); do
        [ -s "$dir/display" ] && break
        sleep 0.05
    done
    if [ ! -s "$dir/display" ]; then
        echo "Xvfb did not start:" >&2
        cat "$dir/xvfb.log" >&2
        return 1
    fi
    export DISPLAY=:$(head -n 1 "$dir/display")
    # On a loaded machine the server may report its number before it takes clients.
    for _ in $(seq 200); do
        xprop -root >/dev/null 2>&1 && return 0
        sleep 0.05
    done
    echo "Xvfb does not answer on $DISPLAY:" >&2
    cat "$dir/xvfb.log" >&2
    return 1
}

# start_desktop wm|wayland WIDTH HEIGHT LOG: mutter as the display's window manager, or weston
# in a window on the display (its x11 backend: the headless one has no seat) with its socket
# in WAYLAND_DISPLAY, exported. Returns once the desktop is ready for windows.
start_desktop() {
    local kind=$1 width=$2 height=$3 log=$4 _
    case $kind in
    wm)
        # A window manager that could not start (seen under load) is started again: its
        # failure says nothing of ours.
        local attempt pid
        for attempt in 1 2 3; do
            mutter --x11 --replace --sm-disable >>"$log" 2>&1 &
            pid=$!
            for _ in $(seq 100); do
                xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
                kill -0 $pid 2>/dev/null || break
                sleep 0.1
            done
            kill $pid 2>/dev/null || true
            echo "(mutter did not start, attempt $attempt)" >>"$log"
        done
        ;;
    wayland)
        export WAYLAND_DISPLAY=quorvane-$$
        weston --backend=x11-backend.so --socket="$WAYLAND_DISPLAY" --idle-time=0 \
            --width="$width" --height="$height" >"$log" 2>&1 &
        for _ in $(seq 100); do
            [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && return 0
            sleep 0.1
        done
        ;;
    esac
    echo "the $kind desktop did not start:" >&2
    cat "$log" >&2
    return 1
}

# on_private_display WIDTHxHEIGHT SCRIPT ARGS...: runs SCRIPT --on-desktop DIR ARGS... on a
# private Xvfb of that size, in a dbus session of its own as a user's desktop has, with DIR a
# folder of its own for logs; its exit code. The script starts the desktop it needs itself.
on_private_display() {
    local size=$1 dir status=0
    shift
    dir=$(mktemp -d)
    mkdir -m 700 "$dir/runtime"
    (
        export XDG_RUNTIME_DIR=$dir/runtime
        start_virtual_display "$size" "$dir" || exit 1
        trap 'kill "$VIRTUAL_DISPLAY_PID" 2>/dev/null' EXIT
        script=$1
        shift
        dbus-run-session -- bash "$script" --on-desktop "$dir" "$@"
    ) || status=$?
    rm -rf "$dir"
    return $status
}
