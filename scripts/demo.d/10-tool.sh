# The core picker tool, run the way Start.bat runs it: the round robin over
# the cores, then the fallback file on a single-processor machine.
# Sourced by scripts/demo (common.sh loaded, demo prefix and server running).

kv_demo_tool() {
  local drive=$WINEPREFIX/drive_c
  local app=$drive/App
  kv_say "Core picker tool: Mirtavel.exe"
  rm -rf "$app" "$drive/Tmp"
  mkdir -p "$app/Sys/Affinity"
  cp "$KV_BUILD/x64/bin/idle.exe" "$app/app.exe"
  cp "$KV_BUILD/x64/bin/Mirtavel.exe" "$app/Sys/Affinity/Mirtavel.exe"
  # What Start.bat does before it starts app.exe: run the tool in the App
  # directory, then look at the exit code and C:\Tmp\NextCPU.txt. Wine sets
  # NUMBER_OF_PROCESSORS and SESSIONNAME itself, so a batch file sets them.
  printf '%s\r\n' '@echo off' 'set NUMBER_OF_PROCESSORS=%1' 'set SESSIONNAME=%2' 'set CLIENTNAME=THINCLIENT7' \
    'cd /d C:\App' 'Sys\Affinity\Mirtavel.exe' 'echo %ERRORLEVEL%' >"$drive/demo-tool.bat"

  cat <<'EOF'
App directory C:\App: app.exe (an idle stand-in) and Sys\Affinity\Mirtavel.exe
(the 64-bit build of the same sources; this machine cannot run 32-bit code).
No service runs, so every run takes the core after the one the previous
C:\Tmp\NextCPU.txt names. The exit code is the core mask's hex digits read
as a number: core 4 has mask 0x10 and exit code 10.

The tool counts processors by NUMBER_OF_PROCESSORS, so the demo can play a
terminal server with 8 of them; a user in a remote session starts 9 times:
EOF
  local run=0 failed=0 code file expected
  kv_demo_tool_run() {  # processors session expected-exit-code
    run=$((run + 1))
    code=$(wine cmd /c 'C:\demo-tool.bat' "$1" "$2" </dev/null 2>/dev/null | tr -d '\r' | tail -n 1)
    file=$(tr -d '\r' <"$drive/Tmp/NextCPU.txt" 2>/dev/null | paste -sd '|' | sed 's/|/ | /g')
    printf '  start %-2d exit code %-4s NextCPU.txt: %s\n' "$run" "$code" "$file"
    [ "$code" = "$3" ] || { echo "  (expected exit code $3)"; failed=1; }
  }
  for expected in 1 2 4 8 10 20 40 80 1; do
    kv_demo_tool_run 8 'RDP-Tcp#1' "$expected"
  done
  echo "The same machine, seen from its console: the console note follows the trailer line:"
  kv_demo_tool_run 8 Console 2
  echo "A single-processor machine: no core to choose, the fallback file and exit code -1:"
  kv_demo_tool_run 1 Console -1
  rm -f "$drive/demo-tool.bat"
  unset -f kv_demo_tool_run
  return $failed
}

kv_demo_tool
