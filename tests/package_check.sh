#!/usr/bin/env bash
# The Debian package of the build holds the program, its menu entry, its icons and its valid
# AppStream file, and names the libraries it needs.
set -eu
build=$1
version=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1 ||
    { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/*.deb)

fail=0
info=$(dpkg-deb --info "$deb")
for field in "Package: quorvane" "Version: $version" "Section: utils"; do
    grep -q "^ $field\$" <<<"$info" || { echo "FAIL: no '$field' in the control file"; fail=1; }
done
depends=$(grep '^ Depends:' <<<"$info" || true)
for library in libwxgtk3.2 libcrypto++; do
    grep -qF "$library" <<<"$depends" || { echo "FAIL: Depends does not name $library"; fail=1; }
done

contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for f in ./usr/bin/quorvane ./usr/share/applications/quorvane.desktop \
         ./usr/share/metainfo/example.marrowick.Quorvane.metainfo.xml \
         ./usr/share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/quorvane.png; do
    grep -qx -- "$f" <<<"$contents" || { echo "FAIL: $f not in the package"; fail=1; }
done

dpkg-deb --extract "$deb" "$out/root"
appstreamcli validate --no-net "$out/root/usr/share/metainfo/example.marrowick.Quorvane.metainfo.xml" ||
    fail=1
[ $fail -eq 0 ] && echo "package ok: $(basename "$deb")"
exit $fail
