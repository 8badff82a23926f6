#!/usr/bin/env bash
# The service's speed and footprint under Wine, in a Wine prefix of its own:
#  1. the tick bench (tick against a bare process walk, 0 and 50 stand-ins,
#     process flag against all four flags);
#  2. the service installed, started and left idle for 60 s: its CPU time
#     and peak working set, read on the Linux side from /proc.
set -uo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/common.sh"

kv_install || exit 1
kv_build >/dev/null || { echo "build failed"; exit 1; }
trap 'kv_wine_stop' EXIT
kv_wine_start "$KV_BUILD/bench/wineprefix"
bin=$KV_BUILD/x64/bin
idle_seconds=${KV_IDLE_SECONDS:-60}

kv_say "Tick bench"
wine "$bin/service_tick_bench.exe" </dev/null || echo "the tick bench failed"
# Nothing of the bench may stay behind: the service is to idle.
wine taskkill /f /im ntvdm.exe </dev/null >/dev/null 2>&1

kv_say "Service idle for $idle_seconds s"
wine "$bin/DravoskSvc.exe" /uninstall /silent </dev/null >/dev/null 2>&1
wine "$bin/DravoskSvc.exe" /install /silent </dev/null >/dev/null 2>&1
wine sc start Dravonel </dev/null >/dev/null 2>&1
# Other Wine prefixes may run on this machine: pick this prefix's processes.
of_this_prefix() {
  local p
  for p in "$@"; do
    tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && echo "$p"
  done
}
server_dir=$(printf 'server-%x-%x' $(stat -c '%d %i' "$WINEPREFIX"))
pid=
for _ in $(seq 1 100); do
  pid=$(of_this_prefix $(pgrep -f 'DravoskSvc\.exe$') | head -n 1)
  [ -n "$pid" ] && break
  sleep 0.2
done
[ -n "$pid" ] || { echo "the service did not start"; exit 1; }
server=
for p in $(pgrep wineserver); do
  case $(readlink "/proc/$p/cwd") in */"$server_dir") server=$p ;; esac
done
[ -n "$server" ] || { echo "no wineserver for $WINEPREFIX"; exit 1; }

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
sleep 2  # past the start
service_before=$(cpu_ticks "$pid")
server_before=$(cpu_ticks "$server")
sleep "$idle_seconds"
service_after=$(cpu_ticks "$pid")
server_after=$(cpu_ticks "$server")
hz=$(getconf CLK_TCK)
hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status")
rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")

awk -v s="$((service_after - service_before))" -v w="$((server_after - server_before))" -v hz="$hz" \
    -v t="$idle_seconds" -v hwm="$hwm" -v rss="$rss" 'BEGIN {
  printf "  service CPU time:    %.2f s in %d s (%.2f %%)\n", s / hz, t, 100 * s / hz / t
  printf "  wineserver CPU time: %.2f s in the same time (serves every process of the prefix)\n", w / hz
  printf "  service peak working set: %.1f MiB (now %.1f MiB; Wine'"'"'s own libraries included)\n", hwm / 1024, rss / 1024
}'

wine sc stop Dravonel </dev/null >/dev/null 2>&1
sleep 2
wine "$bin/DravoskSvc.exe" /uninstall /silent </dev/null >/dev/null 2>&1
