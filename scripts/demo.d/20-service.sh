# The service "Dravonel" choosing cores: installed and started from the App
# directory's Sys\Affinity, then instances started through the example
# Start.bat (the tool, then "start /affinity"). After each start: the
# next-core file and the core each running NTVDM host is bound to.
# Sourced by scripts/demo with the demo prefix and its server running.

kv_demo_service() {
  local bin=$KV_BUILD/x64/bin
  local app_unix=$WINEPREFIX/drive_c/KvDemo/App
  local app='C:\KvDemo\App'
  local svc="$app\\Sys\\Affinity\\DravoskSvc.exe"
  local next_core=$WINEPREFIX/drive_c/Tmp/NextCPU.txt
  local instances=4 i n

  show_file() { sed -e 's/\r$//' -e 's/^/      /' "$1"; }
  show_hosts() { wine "$bin/affinities.exe" ntvdm.exe </dev/null 2>/dev/null | sed -e 's/\r$//' -e 's/^/      /'; }
  count_hosts() { wine "$bin/affinities.exe" ntvdm.exe </dev/null 2>/dev/null | grep -c ntvdm; }
  hosts_are() { [ "$(count_hosts)" -eq "$1" ]; }
  # Two request files swept one after the other: a whole tick has run since.
  wait_ticks() {
    local fence=$WINEPREFIX/drive_c/Tmp/DemoTick.req n
    for n in 1 2; do
      : >"$fence"
      wait_until 30 test ! -e "$fence" || return 1
    done
  }
  wait_until() {  # wait_until SECONDS COMMAND...: polls every 0.2 s
    local end=$((SECONDS + $1))
    shift
    until "$@"; do
      [ $SECONDS -ge $end ] && return 1
      sleep 0.2
    done
  }

  kv_say "The service Dravonel: the least loaded core for every new instance"
  [ -f "$KV_ROOT/examples/Start.bat" ] || { echo "examples/Start.bat is missing"; return 1; }
  rm -rf "$app_unix"
  mkdir -p "$app_unix/Sys/Affinity"
  cp "$KV_ROOT/examples/Start.bat" "$app_unix/"
  cp "$bin/Mirtavel.exe" "$bin/DravoskSvc.exe" "$app_unix/Sys/Affinity/"
  # app.exe stands for the DOS application: it starts ntvdm.exe, the NTVDM
  # host that the service counts, on the core Start.bat chose. (Wine's start
  # ignores /affinity; the stand-in applies Start.bat's mask itself.)
  cp "$bin/dosapp.exe" "$app_unix/app.exe"
  cp "$bin/idle.exe" "$app_unix/ntvdm.exe"

  # An uninstall of an absent service shows its failure even when silent.
  if wine sc query Dravonel </dev/null 2>/dev/null | grep -q STATE; then
    wine sc stop Dravonel </dev/null >/dev/null 2>&1
    timeout 60 wine "$svc" /uninstall /silent </dev/null >/dev/null 2>&1
  fi
  wine taskkill /f /im ntvdm.exe </dev/null >/dev/null 2>&1
  rm -f "$next_core"
  echo "  $svc /install /silent, then start the service"
  timeout 60 wine "$svc" /install /silent </dev/null >/dev/null 2>&1 || { echo "install failed"; return 1; }
  wine sc start Dravonel </dev/null >/dev/null 2>&1
  wait_until 30 test -f "$next_core" || { echo "the service wrote no next-core file"; return 1; }
  wait_ticks
  echo "  C:\\Tmp\\NextCPU.txt after the first tick, no instance running:"
  show_file "$next_core"

  for i in $(seq 1 "$instances"); do
    echo
    echo "  Instance $i: Start.bat runs the tool, then start /affinity <mask> app.exe"
    (cd "$app_unix" && wine cmd /c "$app\\Start.bat" </dev/null >/dev/null 2>&1)
    wait_until 30 hosts_are "$i" || { echo "instance $i did not start"; return 1; }
    # The service counts the new host and chooses again within a tick.
    wait_ticks
    echo "    NTVDM hosts and their cores:"
    show_hosts
    echo "    C:\\Tmp\\NextCPU.txt, the core for the next instance:"
    show_file "$next_core"
  done

  echo
  echo "  Stop and uninstall the service; end the instances"
  wine sc stop Dravonel </dev/null >/dev/null 2>&1
  wait_until 30 sh -c "wine sc query Dravonel </dev/null 2>/dev/null | grep -q STOPPED"
  timeout 60 wine "$svc" /uninstall /silent </dev/null >/dev/null 2>&1
  wine taskkill /f /im ntvdm.exe </dev/null >/dev/null 2>&1
  n=$(count_hosts)
  echo "    service removed; NTVDM hosts left: $n"
}

kv_demo_service
