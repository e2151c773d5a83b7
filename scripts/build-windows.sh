#!/usr/bin/env bash
# Builds the Windows program, quorvane.exe (64-bit, static), with mingw-w64 in build-win/,
# after building or reusing the Windows libraries (scripts/windows-deps.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
libs=$(bash "$root/scripts/windows-deps.sh")
cmake -S "$root" -B "$root/build-win" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DQUORVANE_WINDOWS_LIBS="$libs" -DCMAKE_BUILD_TYPE=Release -DQUORVANE_BENCH=OFF "$@" >/dev/null
cmake --build "$root/build-win" -j "$(nproc)"
echo "built $root/build-win/src/quorvane.exe"
