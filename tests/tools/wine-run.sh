#!/usr/bin/env bash
# Runs a Windows test program under Wine, as the Windows tree's CTest emulator. The test run
# gives it a prefix of its own (WINEPREFIX); alone, it makes one beside the build.
set -o pipefail
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
if [ -z "${WINEPREFIX:-}" ]; then
    export WINEPREFIX=${TMPDIR:-/tmp}/quorvane-wine-$(id -u)
    [ -d "$WINEPREFIX" ] || wineboot -i >/dev/null 2>&1
fi
# Windows ends lines with CR LF; CTest reads test lists line by line.
wine "$@" | tr -d '\r'
