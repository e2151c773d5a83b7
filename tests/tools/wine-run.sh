#!/usr/bin/env bash
# Runs a Windows test program under Wine, as the Windows tree's CTest emulator. The test run
# gives it a prefix of its own (WINEPREFIX); alone, it makes one beside the build.
set -u
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
if [ -z "${WINEPREFIX:-}" ]; then
    export WINEPREFIX=${TMPDIR:-/tmp}/quorvane-wine-$(id -u)
    [ -d "$WINEPREFIX" ] || wineboot -i >/dev/null 2>&1
fi
# Through a file, not a pipe: Wine's desktop process, started by the first window, inherits
# the output and outlives the test, and CTest would wait for it to close. The file is passed
# on as it grows, so a test that never ends and is stopped still shows how far it got.
output=$(mktemp)
trap 'rm -f "$output"' EXIT
wine "$@" >"$output" 2>&1 </dev/null &
program=$!
# Windows ends lines with CR LF; CTest reads test lists line by line.
tail -n +1 -s 0.05 --pid="$program" -f "$output" | sed -u 's/\r$//'
wait "$program"
status=$?
# A program that ends before writing a word leaves the log empty: say how Wine ended.
if [ "$status" -ne 0 ] && [ ! -s "$output" ]; then
    echo "wine-run.sh: wine ended with code $status before the program wrote anything" \
        "(prefix $WINEPREFIX)" >&2
fi
exit "$status"
