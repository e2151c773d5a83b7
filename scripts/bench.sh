#!/usr/bin/env bash
# Installs what is missing, builds optimised, and runs the benchmarks. Arguments go to the core
# benchmark (--size-mib N, --rss-mib N, --dir DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" build-release -DCMAKE_BUILD_TYPE=Release -DQUORVANE_TESTS=OFF
"$root/build-release/bench/quorvane_bench" "$@"
