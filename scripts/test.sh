#!/usr/bin/env bash
# Installs what is missing, builds a normal and an ASan+UBSan tree, and runs every test on a
# private virtual display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" build -DCMAKE_BUILD_TYPE=RelWithDebInfo
bash "$root/scripts/build.sh" build-asan -DCMAKE_BUILD_TYPE=Debug -DQUORVANE_SANITIZE=ON \
    -DQUORVANE_BENCH=OFF
# Save File's workers under ThreadSanitizer, which cannot share a tree with AddressSanitizer:
# the core and its tests only, so that the run stays short.
cmake -S "$root" -B "$root/build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVANE_BENCH=OFF \
    "-DCMAKE_CXX_FLAGS=-fsanitize=thread" "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread" >/dev/null
cmake --build "$root/build-tsan" --target quorvane_core_tests -j "$(nproc)"
# The fuzz target needs clang and the core instrumented for coverage: a tree of its own.
cmake -S "$root" -B "$root/build-fuzz" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUORVANE_FUZZ=ON -DQUORVANE_TESTS=OFF -DQUORVANE_BENCH=OFF \
    "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined" >/dev/null
cmake --build "$root/build-fuzz" --target quorvane_fuzz_converter -j "$(nproc)"
# The Windows program and its tests, cross-built; they run under Wine below.
bash "$root/scripts/build-windows.sh" -DQUORVANE_TESTS=ON

# GTK, dconf and the file chooser write into HOME and the XDG folders: keep them private.
sandbox=$(mktemp -d /tmp/quorvane-test.XXXXXX)
chmod 755 "$sandbox"
export HOME=$sandbox/home XDG_CONFIG_HOME=$sandbox/home/.config XDG_CACHE_HOME=$sandbox/home/.cache
export XDG_DATA_HOME=$sandbox/home/.local/share XDG_RUNTIME_DIR=$sandbox/runtime TMPDIR=$sandbox/tmp
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$TMPDIR"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# No session bus and no accessibility bridge unless a test starts its own.
export DBUS_SESSION_BUS_ADDRESS=disabled: NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
export LANG=C.UTF-8 LC_ALL=C.UTF-8

# Tests side by side: each test of real windows holds one of the desktops each tree lists
# (desktops.json, a CTest resource), whose display (and, for the Windows tests, Wine prefix) is
# made here by the first test that takes it and kept for the run (tests/support/on_desktop.sh).
# No display is shared: there is none for the run as a whole.
jobs=$(($(nproc) + 2))
export QUORVANE_DESKTOPS=$sandbox/desktops
mkdir "$QUORVANE_DESKTOPS"
cleanup() {
    local dir
    for dir in "$QUORVANE_DESKTOPS"/*/; do
        [ -d "$dir/wine" ] && WINEPREFIX=$dir/wine wineserver -k 2>/dev/null
        [ -f "$dir/xvfb.pid" ] && kill "$(cat "$dir/xvfb.pid")" 2>/dev/null
    done
    WINEPREFIX=$sandbox/wine wineserver -k 2>/dev/null || true
    rm -rf "$sandbox"
}
trap cleanup EXIT

# A Wine prefix of the run's own for the Windows tests that show no window (the core's, and
# listing the tests); its server stays up between them.
export WINEPREFIX=$sandbox/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
mkdir "$WINEPREFIX"
wineserver -p </dev/null >/dev/null 2>&1
wineboot -i </dev/null >/dev/null 2>&1

status=0
echo "== tests in build-tsan (the tests that start workers)"
"$root/build-tsan/tests/quorvane_core_tests" --gtest_brief=1 \
    --gtest_filter='ConversionSourceTest.*:StreamedFileWorkTest.Decoding*:StreamedFileWorkTest.SavedOverItsOwnInput*:StreamedFileWorkTest.AFileThatChanges*:*SaveGuaranteesTest.*Streamed' ||
    status=1
for tree in build build-asan build-fuzz build-win; do
    echo "== tests in $tree"
    (cd "$root/$tree" && ctest --output-on-failure -j "$jobs") || status=1
    # A skipped test says why; so does the run.
    grep -h -A1 ': Skipped$' "$root/$tree/Testing/Temporary/LastTest.log" 2>/dev/null |
        grep -v -e '^--$' -e ': Skipped$' | sed 's/^/skipped: /' || true
done
exit $status
