#!/usr/bin/env bash
# The Windows screen tests at a scale: screen_scale.sh TESTS WIDTHxHEIGHT DPI runs the test
# program under Wine on a private X screen of that size, in a Wine prefix of its own whose
# screen has DPI dots per inch (Windows' "LogPixels": 120 is 125 %, 144 is 150 %, 192 is 200 %).
# Wine draws the windows' captions and borders itself there, as Windows does.
set -eu
tests=$1
size=$2
dpi=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/desktop.sh"
dir=$(mktemp -d)
cleanup() {
    WINEPREFIX=$dir/wine wineserver -k 2>/dev/null || true
    kill "${VIRTUAL_DISPLAY_PID:-}" 2>/dev/null || true
    rm -rf "$dir"
}
trap cleanup EXIT
start_virtual_display "$size" "$dir"
export WINEPREFIX=$dir/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
wineboot -i </dev/null >/dev/null 2>&1
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
    </dev/null >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f \
    </dev/null >/dev/null 2>&1
QUORVANE_SCREEN_DPI=$dpi bash "$here/../tools/wine-run.sh" "$tests" --gtest_brief=1
