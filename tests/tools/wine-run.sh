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
# the output and outlives the test, and CTest would wait for it to close.
output=$(mktemp)
trap 'rm -f "$output"' EXIT
wine "$@" >"$output" 2>&1 </dev/null
status=$?
# Windows ends lines with CR LF; CTest reads test lists line by line.
tr -d '\r' <"$output"
exit $status
