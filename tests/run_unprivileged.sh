#!/usr/bin/env bash
# Runs a test program as an unprivileged user, so that permission checks really fail. As root
# it copies the program to a folder that user can reach and drops to nobody (65534) with a HOME,
# TMPDIR and XDG_RUNTIME_DIR of its own; as any other user it just runs it.
set -eu
program=$1
shift
if [ "$(id -u)" -ne 0 ]; then
    exec "$program" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
cp "$program" "$work/"
mkdir -p "$work/home" "$work/tmp" "$work/runtime"
chmod 700 "$work/runtime"
chown 65534:65534 "$work/home" "$work/tmp" "$work/runtime"
# Files of another user (root's), writable by everyone, in a shared and in a sticky folder.
foreign=$work/foreign
mkdir -p "$foreign/shared" "$foreign/sticky"
chmod 755 "$foreign"
chmod 777 "$foreign/shared"
chmod 1777 "$foreign/sticky"
for folder in shared sticky; do
    printf 'old' >"$foreign/$folder/others.bin"
    chmod 666 "$foreign/$folder/others.bin"
done
# Files nobody may write but not replace: root's, writable but not readable; nobody's own, in a
# folder only root may write, reached through a link from nobody's folder; nobody's own, in a
# group nobody is not in. And one nobody may not write at all.
mkdir -p "$foreign/writeonly" "$foreign/locked" "$foreign/links" "$foreign/group" \
    "$foreign/readonly"
printf 'old' >"$foreign/writeonly/file.bin"
chmod 622 "$foreign/writeonly/file.bin"
for folder in locked group readonly; do
    printf 'old' >"$foreign/$folder/file.bin"
    chown 65534:65534 "$foreign/$folder/file.bin"
done
ln -s ../locked/file.bin "$foreign/links/file.bin"
chown 65534:0 "$foreign/group/file.bin"
chmod 664 "$foreign/group/file.bin"
chmod 444 "$foreign/readonly/file.bin"
chown 65534:65534 "$foreign/links" "$foreign/group" "$foreign/readonly"

setpriv --reuid=65534 --regid=65534 --clear-groups \
    env HOME="$work/home" TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime" \
    XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache" \
    XDG_DATA_HOME="$work/home/.local/share" QUORVANE_FOREIGN_FILES="$foreign" \
    "$work/$(basename "$program")" "$@"
