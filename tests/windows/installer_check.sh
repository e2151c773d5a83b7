#!/usr/bin/env bash
# The setup program under Wine, as a user runs it silently: it installs for the current user
# (program, read-me, uninstaller, Start-menu shortcut, uninstall entry), the installed program
# converts, saves and ends with 0; while it runs, neither a new install nor the uninstaller
# changes anything; the silent uninstall then leaves nothing behind. The setup program and the
# uninstaller carry our icon, every size of it. Needs the test run's display and Wine prefix.
#   installer_check.sh SETUP.exe ICON.ico
set -u
setup=$1
icon=$2
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
fail() {
    echo "FAIL: $*"
    exit 1
}
[ -f "$setup" ] || fail "no $setup: scripts/build-windows.sh makes it"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvane'
unix_path() { winepath -u "$1" 2>/dev/null | tr -d '\r'; }

# Every image of a program file's icon, as the icon file has them.
icon_images() {
    local dir
    dir=$(mktemp -d)
    if [ "${1##*.}" = exe ]; then
        wrestool -x -t 14 "$1" >"$dir/icon.ico" || return 1
    else
        cp "$1" "$dir/icon.ico"
    fi
    icotool -x -o "$dir" "$dir/icon.ico" && (cd "$dir" && rm icon.ico && md5sum -- * | sed 's/ .*_/ /' | sort)
    rm -rf "$dir"
}
ours=$(icon_images "$icon")
[ "$(echo "$ours" | wc -l)" -ge 10 ] || fail "our icon has too few sizes: $ours"
[ "$(icon_images "$setup")" = "$ours" ] || fail "the setup program's icon is not ours"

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

[ "$(icon_images "$folder/uninstall.exe")" = "$ours" ] || fail "the uninstaller's icon is not ours"

# A running copy: the setup program and the uninstaller (run in place, so that its exit code
# is its own) give up with 2 and change nothing.
wine "$folder/quorvane.exe" </dev/null >/dev/null 2>&1 &
running=$!
trap 'kill $running 2>/dev/null' EXIT
for _ in $(seq 100); do
    wine tasklist </dev/null 2>/dev/null | grep -qi '^quorvane.exe' && break
    sleep 0.2
done
cp "$folder/quorvane.exe" "$folder.before"
wine "$setup" /S </dev/null >/dev/null 2>&1
code=$?
cmp -s "$folder/quorvane.exe" "$folder.before" || fail "the install replaced a running program"
[ $code -eq 2 ] || fail "the install over a running program ended with $code, not 2"
wine "$folder/uninstall.exe" /S "_?=$(winepath -w "$folder" 2>/dev/null | tr -d '\r')" \
    </dev/null >/dev/null 2>&1
code=$?
[ $code -eq 2 ] || fail "the uninstall of a running program ended with $code, not 2"
for file in quorvane.exe README.txt uninstall.exe; do
    [ -f "$folder/$file" ] || fail "the uninstall of a running program removed $file"
done
[ -f "$menu/Quorvane.lnk" ] || fail "the uninstall of a running program removed the shortcut"
wine reg query "$key" /v UninstallString </dev/null 2>/dev/null | grep -q uninstall.exe ||
    fail "the uninstall of a running program removed its entry"
cmp -s "$folder/quorvane.exe" "$folder.before" || fail "the running program's file changed"
rm -f "$folder.before"
kill $running
wait $running 2>/dev/null
for _ in $(seq 100); do
    wine tasklist </dev/null 2>/dev/null | grep -qi '^quorvane.exe' || break
    sleep 0.2
done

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
