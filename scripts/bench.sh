#!/usr/bin/env bash
# Installs what is missing, builds optimised, and runs the benchmarks: the core's throughput and
# memory, then the window's responsiveness. Arguments go to the core benchmark (--size-mib N,
# --rss-mib N, --dir DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" build-release -DCMAKE_BUILD_TYPE=Release -DQUORVANE_TESTS=OFF
"$root/build-release/bench/quorvane_bench" "$@"

# The window benchmark needs a display: a private Xvfb unless one is given.
echo
if [ -n "${DISPLAY:-}" ]; then
    "$root/build-release/bench/quorvane_window_bench"
else
    xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
        env NO_AT_BRIDGE=1 DBUS_SESSION_BUS_ADDRESS=disabled: \
        "$root/build-release/bench/quorvane_window_bench"
fi
