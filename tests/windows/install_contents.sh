#!/usr/bin/env bash
# What the Windows tree installs is the program alone (the desktop files are Linux's), and
# cpack there has no package of its own to make: scripts/build-windows.sh packs.
#   install_contents.sh BUILD_DIR
set -u
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cmake --install "$build" --prefix "$out" >/dev/null || { echo "FAIL: the install failed"; exit 1; }
files=$(cd "$out" && find . -type f | sort)
[ "$files" = "./bin/quorvane.exe" ] || { echo "FAIL: installed: $files"; exit 1; }
[ ! -e "$build/CPackConfig.cmake" ] || { echo "FAIL: cpack would make a setup program of its own"; exit 1; }
echo ok
