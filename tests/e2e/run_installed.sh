#!/usr/bin/env bash
# Installs the build into a staging folder and drives the installed program through the
# accessibility bus in a dbus session of its own.
set -eu
build=$1
here=$(cd "$(dirname "$0")" && pwd)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
unset NO_AT_BRIDGE DBUS_SESSION_BUS_ADDRESS
exec dbus-run-session -- /usr/bin/python3 "$here/accessibility_e2e.py" "$stage/usr/bin/quorvane"
