#!/usr/bin/env bash
# Runs the processor-count test once for each value of NUMBER_OF_PROCESSORS
# given. A Windows service gets the environment that services.exe had when
# the Wine server started: the value goes into HKCU\Environment and the
# server is restarted for each one. Afterwards the value is removed and the
# persistent server of the test run is back, warmed up for windows.
#
# usage: ProcessorCount.sh <test program> <warmup program> VALUE...
set -u
test_exe=$1
warmup_exe=$2
shift 2

restart_server() {
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  wineserver -p </dev/null >/dev/null 2>&1
  wine cmd /c exit </dev/null >/dev/null 2>&1
}

restore() {
  wine reg delete 'HKCU\Environment' /v NUMBER_OF_PROCESSORS /f </dev/null >/dev/null 2>&1
  restart_server
  wine "$warmup_exe" </dev/null >/dev/null 2>&1
}
trap restore EXIT

status=0
for value in "$@"; do
  echo "== NUMBER_OF_PROCESSORS=$value"
  wine reg add 'HKCU\Environment' /v NUMBER_OF_PROCESSORS /d "$value" /f </dev/null >/dev/null 2>&1
  restart_server
  KV_SERVICE_PROCESSORS=$value wine "$test_exe" </dev/null || status=1
done
exit $status
