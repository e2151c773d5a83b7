#!/usr/bin/env bash
# Installs the cross compiler and Wine, and builds the Windows libraries (libpng, wxWidgets for
# MSW, Crypto++) from Debian's source packages into a cache outside the work tree. A complete
# earlier build for the same versions and recipe is reused. Prints the libraries' folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

packages=(g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev wine wine64 fonts-wine
  nsis zip dpkg-dev locales)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
# Source packages come from the machine's own Debian entry, read as a source entry.
sources=/etc/apt/sources.list.d/quorvane-sources.sources
refresh=false
if [ ! -f "$sources" ] && [ -f /etc/apt/sources.list.d/debian.sources ]; then
  sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
    "${as_root[@]}" tee "$sources" >/dev/null
  refresh=true
fi
if [ ${#missing[@]} -gt 0 ] || $refresh; then
  "${as_root[@]}" apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "windows-deps: installing ${missing[*]}" >&2
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

host=x86_64-w64-mingw32
export CC=$host-gcc-posix CXX=$host-g++-posix AR=$host-gcc-ar-posix RANLIB=$host-gcc-ranlib-posix
export WINDRES=$host-windres

# The newest version of a source package whose files the registry still has (a newer one may
# be listed before its files reach the mirror).
versions_of() { apt-cache showsrc "$1" | sed -n 's/^Version: //p' | sort -Vr; }
fetch() {
  local version
  for version in $(versions_of "$1"); do
    if apt-get source -qq --download-only "$1=$version" >>"$log" 2>&1; then
      dpkg-source -x --no-check "$1"_"${version#*:}".dsc >>"$log" 2>&1
      echo "$version"
      return 0
    fi
  done
  echo "windows-deps: cannot fetch the source of $1" >&2
  return 1
}
wx_version=$(versions_of wxwidgets3.2 | head -n 1)
cryptopp_version=$(versions_of libcrypto++ | head -n 1)
png_version=$(versions_of libpng1.6 | head -n 1)
recipe=$( (cat "$0"; $CXX --version | head -n 1) | sha256sum | cut -c1-12)
cache=${QUORVANE_WINDOWS_CACHE:-/var/cache/quorvane-windows}
prefix=$cache/wx-$wx_version-cryptopp-$cryptopp_version-png-$png_version-$recipe
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

jobs=$(nproc)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"${as_root[@]}" mkdir -p "$cache"
"${as_root[@]}" rm -rf "$prefix"
"${as_root[@]}" mkdir -p "$prefix"
[ "$(id -u)" -eq 0 ] || "${as_root[@]}" chown "$(id -u):$(id -g)" "$prefix"
log=$work/build.log
step() { echo "windows-deps: [${SECONDS} s] $*" >&2; }

cd "$work"
step "fetching the source packages"
fetch wxwidgets3.2 >/dev/null && fetch libcrypto++ >/dev/null && fetch libpng1.6 >/dev/null ||
  { tail -n 30 "$log" >&2; exit 1; }

step "libpng $png_version"
(cd libpng1.6-*/ &&
  ./configure --host=$host --prefix="$prefix" --disable-shared --enable-static \
    CPPFLAGS="-I/usr/$host/include" LDFLAGS="-L/usr/$host/lib" &&
  make -j"$jobs" && make install) >>"$log" 2>&1 || { tail -n 30 "$log" >&2; exit 1; }

step "wxWidgets $wx_version (the longest step)"
wx_source=$(ls -d "$work"/wxwidgets3.2-*/ | head -n 1)
mkdir wx-build
(cd wx-build && "${wx_source}configure" --host=$host \
  --build=x86_64-linux-gnu --prefix="$prefix" --with-msw --disable-shared --enable-unicode \
  --enable-pch --with-libpng=sys --with-zlib=sys --without-libjpeg --without-libtiff \
  --without-expat --without-liblzma --without-opengl --without-libcurl --disable-xrc \
  --disable-html --disable-aui --disable-stc --disable-richtext --disable-propgrid \
  --disable-ribbon --disable-mediactrl --disable-webview --disable-webrequest --disable-svg \
  --disable-sound CPPFLAGS="-I$prefix/include -I/usr/$host/include" \
  LDFLAGS="-L$prefix/lib -L/usr/$host/lib" &&
  make -j"$jobs" && make install) >>"$log" 2>&1 || { tail -n 30 "$log" >&2; exit 1; }

step "Crypto++ $cryptopp_version"
(cd libcrypto++-*/ &&
  make -f GNUmakefile -j"$jobs" static CXX="$CXX" AR="$AR" RANLIB="$RANLIB" \
    CXXFLAGS="-DNDEBUG -O2 -pipe" &&
  make -f GNUmakefile install-lib PREFIX="$prefix" 2>/dev/null ||
  make -f GNUmakefile install PREFIX="$prefix") >>"$log" 2>&1 || { tail -n 30 "$log" >&2; exit 1; }

touch "$prefix/.complete"
step "built and kept"
echo "$prefix"
