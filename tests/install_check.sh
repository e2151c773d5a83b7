#!/usr/bin/env bash
# A staged install holds the program, a valid desktop entry and the icon in every size.
set -eu
build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null

fail=0
for f in usr/bin/quorvane usr/share/applications/quorvane.desktop \
         usr/share/metainfo/example.marrowick.Quorvane.metainfo.xml \
         usr/share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/quorvane.png; do
    [ -s "$stage/$f" ] || { echo "FAIL: $f not installed"; fail=1; }
done
[ -x "$stage/usr/bin/quorvane" ] || { echo "FAIL: program not executable"; fail=1; }
for size in 16 24 32 48 64 128 256; do
    got=$(identify -format '%wx%h' "$stage/usr/share/icons/hicolor/${size}x${size}/apps/quorvane.png")
    [ "$got" = "${size}x${size}" ] || { echo "FAIL: ${size}px icon is $got"; fail=1; }
done
appstreamcli validate --no-net "$stage/usr/share/metainfo/example.marrowick.Quorvane.metainfo.xml" ||
    fail=1
desktop-file-validate --no-hints "$stage/usr/share/applications/quorvane.desktop" || fail=1
grep -qx 'Icon=quorvane' "$stage/usr/share/applications/quorvane.desktop" || { echo "FAIL: Icon"; fail=1; }
[ $fail -eq 0 ] && echo "install layout ok"
exit $fail
