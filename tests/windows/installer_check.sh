#!/usr/bin/env bash
# The setup program under Wine, as a user runs it silently: it installs for the current user
# (program, read-me, uninstaller, Start-menu shortcut, uninstall entry), the installed program
# converts, saves and ends with 0, and the silent uninstall leaves nothing behind. Needs the
# test run's display and Wine prefix.
set -u
setup=$1
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
fail() {
    echo "FAIL: $*"
    exit 1
}
[ -f "$setup" ] || fail "no $setup: scripts/build-windows.sh makes it"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvane'
unix_path() { winepath -u "$1" 2>/dev/null | tr -d '\r'; }

wine "$setup" /S </dev/null >/dev/null 2>&1 || fail "the silent install failed"
folder=$(unix_path 'C:\users\'"$(id -un)"'\AppData\Local\Programs\Quorvane')
for file in quorvane.exe README.txt uninstall.exe; do
    [ -f "$folder/$file" ] || fail "no $file in $folder"
done
menu=$(unix_path 'C:\users\'"$(id -un)"'\AppData\Roaming\Microsoft\Windows\Start Menu\Programs')
[ -f "$menu/Quorvane.lnk" ] || fail "no Start-menu shortcut in $menu"
wine reg query "$key" /v UninstallString </dev/null 2>/dev/null | grep -q uninstall.exe ||
    fail "no uninstall entry"

# The installed program is used as the built one is: it converts, saves and ends with 0.
bash "$(dirname "$0")/program_smoke.sh" "$folder/quorvane.exe" ||
    fail "the installed program failed its smoke test"

# The uninstaller copies itself away and returns at once: wait for it to finish.
wine "$folder/uninstall.exe" /S </dev/null >/dev/null 2>&1
for _ in $(seq 100); do
    [ -e "$folder" ] || break
    sleep 0.2
done
[ -e "$folder" ] && fail "left behind: $(ls -A "$folder")"
[ -e "$menu/Quorvane.lnk" ] && fail "the Start-menu shortcut is left"
wine reg query "$key" </dev/null >/dev/null 2>&1 && fail "the uninstall entry is left"
wine reg query 'HKCU\Software\Marrowick Software' </dev/null >/dev/null 2>&1 &&
    fail "the program's settings key is left"
echo ok
