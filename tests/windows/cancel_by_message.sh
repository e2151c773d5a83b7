#!/usr/bin/env bash
# Cancel pressed by a window message, as screen readers and automation tools press buttons:
# under Wine, CONVERT decoding a large file of zeros is started and its progress window's Cancel pressed with
# BM_CLICK from another process, twenty times over in one session. Each time the work must end
# within five seconds of the press: "Cancelled." in the status bar and CONVERT enabled again. The pointer is
# not moved meanwhile, so no stray input can wake a program that waits for nothing. Runs on a
# private 1366x768 display under mutter, where the dialog's end comes with the window
# manager's messages, as on a user's desktop.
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
tries=${QUORVANE_CANCEL_TRIES:-20}
# Sparse: no disk. Large enough that the work still runs when Cancel is pressed: on a fast
# machine one gibibyte was seen to be done before the press ("Done.", not "Cancelled.").
truncate -s 16G "$work/input.bin"

start_program "$program" "$work/out.log" || fail "$start_failure"
wine "$control" press Quorvane File || fail "no File choice"
# CONVERT reads only as far as the box's share of the result goes; decoding zeros (none of them
# in the alphabet) reads on to the end: long work.
wine "$control" press Quorvane "from Base64" || fail "no from Base64 choice"
# The window enables Browse... for the file source when it next goes idle.
for _ in $(seq 50); do
    wine "$control" enabled Quorvane Browse... && break
    sleep 0.1
done
# The press returns before the chooser opens, as a screen reader's press must: it is not kept
# waiting while the chooser is open.
wine "$control" press-returns Quorvane Browse... 2000
code=$?
[ $code -ne 1 ] || fail "no Browse... button"
[ $code -eq 0 ] || fail "the press of Browse... did not return while its chooser was open"
choose_file "Select Input File" "Z:${work//\//\\}\\input.bin" || fail "no input file chooser"

status() { wine "$control" status Quorvane 2>/dev/null | tr -d '\r'; }
for try in $(seq "$tries"); do
    # The progress window, titled as the main window is, may still be there a moment after
    # the work has ended: the button is looked for until the main window is the one found.
    for _ in $(seq 50); do
        wine "$control" enabled Quorvane CONVERT && break
        sleep 0.1
    done
    wine "$control" press Quorvane CONVERT || fail "try $try: no enabled CONVERT button"
    shown=false
    for _ in $(seq 100); do
        wine "$control" enabled Quorvane Cancel && shown=true && break
        sleep 0.1
    done
    $shown || fail "try $try: no progress window with Cancel (status '$(status)')"
    # Timed inside one process from the press: the program's time, not that of starting tools.
    took=$(wine "$control" press-until Quorvane Cancel Cancelled. CONVERT 5000)
    code=$?
    took=${took//$'\r'/}
    case $code in
    0) echo "try $try: ended ${took} ms after Cancel" ;;
    1) fail "try $try: Cancel could not be pressed" ;;
    *) fail "try $try: the work did not end within five seconds of Cancel" \
        "(${took} ms, status '$(status)')" ;;
    esac
done

end_with_alt_f4 $pid "$X" "$Y"
status=$?
[ $status -eq 0 ] || fail "exit code $status at the end"
echo "ok: $tries of $tries"
