#!/usr/bin/env bash
# The tool's running time against the 400 ms it must wait: builds, then
# times many runs under Wine in a prefix of the benchmark's own.
#   bench/tool/run.sh [runs]      (default 40 runs of each)
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/common.sh"

kv_install || exit 1
kv_build >/dev/null || { echo "build failed"; exit 1; }

trap 'kv_wine_stop' EXIT
kv_wine_start "$KV_BUILD/bench/wineprefix"
kv_say "Mirtavel.exe against a program that only sleeps 400 ms (target: ratio at most 1.02)"
wine "$KV_BUILD/x64/bin/tool_bench.exe" "${1:-40}" </dev/null
