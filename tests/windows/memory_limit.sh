#!/usr/bin/env bash
# The Windows program's file work under a memory limit: convert_file.exe runs under Wine in a
# memory group of its own (Linux's, which holds the Windows process as any other), limited to
# far less than the result of the file it saves and converts. Exits with 77 (skipped) where no
# such group can be had, or where the limit does not hold a process that keeps the result whole.
set -u
tool=$1
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
limit=$((160 << 20))
work=$(mktemp -d)
group=/sys/fs/cgroup/memory/quorvane-wine-$$
cleanup() {
    rm -rf "$work"
    rmdir "$group" 2>/dev/null
}
trap cleanup EXIT
if ! mkdir "$group" 2>/dev/null; then
    echo "skipped: no memory group of our own here (it needs root and cgroup v1's memory)"
    exit 77
fi
echo $limit >"$group/memory.limit_in_bytes"
fail() {
    echo "FAIL: $*"
    exit 1
}
# Runs the tool inside the group; its exit code.
limited() {
    (
        echo $BASHPID >"$group/cgroup.procs" &&
            exec wine "$tool" "$@" >"$work/out.log" 2>&1 </dev/null
    )
}
windows() { echo "Z:${1//\//\\}"; }

# 256 MiB of input, 346 MiB of Base64: more than twice the limit.
head -c $((256 << 20)) /dev/urandom >"$work/input.bin"
base64 "$work/input.bin" >"$work/expected.b64"
head -c 10000 "$work/expected.b64" >"$work/expected.preview"

limited save "$(windows "$work/input.bin")" "$(windows "$work/saved.b64")" ||
    fail "Save File ended with $? ($(tr -d '\r' <"$work/out.log"))"
cmp -s "$work/saved.b64" "$work/expected.b64" || fail "the saved file is not the whole result"
cmp -s "$work/saved.b64.preview" "$work/expected.preview" || fail "Save File's preview differs"
rm -f "$work/saved.b64"

limited convert "$(windows "$work/input.bin")" "$(windows "$work/converted")" ||
    fail "CONVERT ended with $? ($(tr -d '\r' <"$work/out.log"))"
{
    cat "$work/expected.preview"
    printf '\n%s' "$(stat -c %s "$work/expected.b64")"
} | cmp -s - "$work/converted" || fail "CONVERT's preview or size differs"

# The limit is real: the result held whole does not fit.
if limited whole "$(windows "$work/input.bin")" "$(windows "$work/whole.b64")"; then
    echo "skipped: the memory group did not stop a process that holds the result whole"
    exit 77
fi
echo "Save File and CONVERT of 256 MiB within $((limit >> 20)) MiB"
