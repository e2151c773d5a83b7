#!/usr/bin/env bash
# The layering check, run on copies of the source tree with one fault planted in each, must
# fail on every one and name it; on the tree as it is, it must pass.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$1
check=$here/layering_check.py
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$check" "$src" || { echo "FAIL: the tree as it is breaks its layers"; exit 1; }

failures=0
expect_breach() {
    local name=$1 pattern=$2 out
    if out=$(python3 "$check" "$work/$name"); then
        echo "FAIL: $name: the check passed"
        failures=$((failures + 1))
    elif ! grep -q -F -- "$pattern" <<<"$out"; then
        echo "FAIL: $name: the check did not name the fault; it said:"
        echo "$out"
        failures=$((failures + 1))
    else
        echo "ok: $name: $(head -n 1 <<<"$out")"
    fi
}
plant() {
    rm -rf "${work:?}/$1"
    cp -r "$src" "$work/$1"
}

plant system-includes-save
sed -i '1a #include "core/save/SafeFileWriter.h"' "$work/system-includes-save/core/system/posix/Cores.cpp"
expect_breach system-includes-save 'core/system/posix/Cores.cpp: core/system/ includes core/save/SafeFileWriter.h'

plant system-includes-window
sed -i '1a #include "mainframe/MainFrame.h"' "$work/system-includes-window/core/system/FileIdentity.h"
expect_breach system-includes-window 'core/system/FileIdentity.h: core/system/ includes mainframe/MainFrame.h'

plant toolkit-includes-window
sed -i '1a #include "common/WindowIds.h"' "$work/toolkit-includes-window/toolkit/gtk/AboutMenu.cpp"
expect_breach toolkit-includes-window 'toolkit/gtk/AboutMenu.cpp: toolkit/ includes common/WindowIds.h'

plant one-platform-missing
rm "$work/one-platform-missing/core/system/win/Cores.cpp"
expect_breach one-platform-missing 'core/system/Cores.h: posix/Cores.cpp has no win/Cores.cpp'

plant one-toolkit-missing
rm "$work/one-toolkit-missing/toolkit/gtk/SourceBox.cpp"
expect_breach one-toolkit-missing 'toolkit/SourceBox.h: msw/SourceBox.cpp has no gtk/SourceBox.cpp'

plant shared-includes-platform
sed -i '1a #include "core/save/posix/NamedFile.h"' "$work/shared-includes-platform/core/save/SafeFileWriter.cpp"
expect_breach shared-includes-platform 'core/save/SafeFileWriter.cpp: a shared file includes core/save/posix/NamedFile.h'

plant platform-test-in-shared-file
sed -i '1a #ifdef __WXMSW__\n#endif' "$work/platform-test-in-shared-file/common/filecommon.cpp"
expect_breach platform-test-in-shared-file 'common/filecommon.cpp:2: a platform test in a shared file'

[ "$failures" -eq 0 ]
