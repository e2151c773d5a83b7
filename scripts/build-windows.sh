#!/usr/bin/env bash
# Builds the Windows program, quorvane.exe (64-bit, static), with mingw-w64 in build-win/,
# after building or reusing the Windows libraries (scripts/windows-deps.sh), and packs it into
# dist/: a zip to run from any folder and a per-user setup program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
libs=$(bash "$root/scripts/windows-deps.sh")
cmake -S "$root" -B "$root/build-win" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DQUORVANE_WINDOWS_LIBS="$libs" -DCMAKE_BUILD_TYPE=Release -DQUORVANE_BENCH=OFF "$@" >/dev/null
cmake --build "$root/build-win" -j "$(nproc)"
program=$root/build-win/src/quorvane.exe
echo "built $program"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$root/build-win/CMakeCache.txt")
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
# Windows' Notepad wants CR LF.
sed "s/@VERSION@/$version/g; s/\$/\r/" "$root/packaging/windows/README.txt" >"$stage/README.txt"
# Shipped without its symbols.
x86_64-w64-mingw32-strip -o "$stage/quorvane.exe" "$program"
mkdir -p "$root/dist"
zip_file=$root/dist/quorvane-$version-win64.zip
rm -f "$zip_file"
(cd "$stage" && zip -q -X "$zip_file" quorvane.exe README.txt)
setup=$root/dist/quorvane-$version-win64-setup.exe
makensis -V2 -DVERSION="$version" -DPROGRAM="$stage/quorvane.exe" -DREADME="$stage/README.txt" \
    -DICON="$root/src/resources/images/windows/setup.ico" -DOUTFILE="$setup" \
    "$root/packaging/windows/quorvane.nsi" >/dev/null
echo "packed $zip_file and $setup"
