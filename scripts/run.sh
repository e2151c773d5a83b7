#!/usr/bin/env bash
# Installs what is missing, builds, and starts Quorvane.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" build -DCMAKE_BUILD_TYPE=RelWithDebInfo

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    cat >&2 <<MSG
Quorvane is built ($root/build/src/quorvane), but this session has no display to show it on
(neither DISPLAY nor WAYLAND_DISPLAY is set). Start it from a desktop session, or on a virtual
display with:  xvfb-run -a -s "-screen 0 1280x1024x24" $root/build/src/quorvane
MSG
    exit 1
fi
exec "$root/build/src/quorvane" "$@"
