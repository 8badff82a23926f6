# A process snapshot: the service running, three stand-in NTVDM hosts bound
# to cores 0, 1 and 0, and the snapshot reader asking the service for a
# snapshot and printing it. Sourced by scripts/demo (see README).

snapshot_demo() {
  local bin=$KV_BUILD/x64/bin
  local dir=$WINEPREFIX/drive_c/Demo/Snapshot
  local standin='C:\Demo\Snapshot\ntvdm.exe'
  local mask status=0

  kv_say "Snapshot: install and start the service Dravonel"
  # An uninstall of an absent service waits in a failure box: ask first.
  if wine reg query 'HKLM\System\CurrentControlSet\Services\Dravonel' </dev/null >/dev/null 2>&1; then
    wine net stop Dravonel </dev/null >/dev/null 2>&1
    timeout 60 wine "$bin/DravoskSvc.exe" /uninstall /silent </dev/null >/dev/null 2>&1
  fi
  timeout 60 wine "$bin/DravoskSvc.exe" /install /silent </dev/null >/dev/null 2>&1 || { echo "install failed"; return 1; }
  wine net start Dravonel </dev/null >/dev/null 2>&1 || { echo "the service did not start"; status=1; }

  kv_say "Snapshot: three stand-ins saved as ntvdm.exe, bound to cores 0, 1 and 0"
  mkdir -p "$dir"
  cp "$bin/idle.exe" "$dir/ntvdm.exe"
  for mask in 1 2 1; do
    wine "$bin/startbound.exe" "$mask" "$standin" </dev/null >/dev/null 2>&1 || status=1
  done

  kv_say "Snapshot: snapshot --request"
  wine "$bin/snapshot.exe" --request </dev/null 2>&1 | tr -d '\r' || status=1
  kv_say "Snapshot: the same file as CSV (first fields)"
  wine "$bin/snapshot.exe" --csv </dev/null 2>&1 | tr -d '\r' | cut -d, -f1-12 || status=1

  kv_say "Snapshot: stop the stand-ins, stop and uninstall the service"
  wine taskkill /f /im ntvdm.exe </dev/null >/dev/null 2>&1
  wine net stop Dravonel </dev/null >/dev/null 2>&1
  timeout 60 wine "$bin/DravoskSvc.exe" /uninstall /silent </dev/null >/dev/null 2>&1
  return $status
}

snapshot_demo
