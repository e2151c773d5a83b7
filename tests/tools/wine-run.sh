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
run() {
    : >"$output"
    wine "$@" >"$output" 2>&1 </dev/null &
    local program=$!
    # Windows ends lines with CR LF; CTest reads test lists line by line.
    tail -n +1 -s 0.05 --pid="$program" -f "$output" | sed -u 's/\r$//'
    wait "$program"
}
run "$@"
status=$?
# Now and then, with several test runs on one machine, Wine ends with code 1 before the program
# has run at all (not even gtest's first line is written). The program is then run once more,
# with Wine's error messages on (but for a list of tests, which CTest reads), and that run is
# the test's result.
if [ "$status" -ne 0 ] && [ ! -s "$output" ]; then
    echo "wine-run.sh: wine ended with code $status before the program wrote anything" \
        "(prefix $WINEPREFIX); once more" >&2
    debug=err+all
    for arg in "$@"; do
        [ "$arg" = --gtest_list_tests ] && debug=-all
    done
    WINEDEBUG=$debug run "$@"
    status=$?
fi
exit "$status"
