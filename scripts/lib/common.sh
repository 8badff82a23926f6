# Shared by scripts/test, scripts/demo and bench/: install what is missing,
# build the three configurations, run a private Wine server and display.
# Source it; it defines functions and sets KV_ROOT and KV_BUILD.

KV_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# KV_BUILD_DIR lets a developer keep a second build tree beside the default one.
KV_BUILD=${KV_BUILD_DIR:-$KV_ROOT/build}

kv_say() { printf '\033[1m==> %s\033[0m\n' "$*"; }

# Debian packages only. Never the i386 architecture or wine32: this kernel
# cannot run 32-bit x86 code, and with wine32 present the wine wrapper picks
# the 32-bit loader.
KV_PACKAGES=(
  cmake ninja-build g++ libgtest-dev libgmock-dev googletest libbenchmark-dev
  g++-mingw-w64-i686 g++-mingw-w64-x86-64
  wine wine64
  xvfb xauth x11-apps imagemagick
)

kv_install() {
  local missing=() p
  for p in "${KV_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  kv_say "Installing ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
}

# kv_configure <name> [cmake args...]: configures $KV_BUILD/<name> once.
kv_configure() {
  local name=$1
  shift
  local dir=$KV_BUILD/$name
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$KV_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
  fi
}

# Builds native (unit tests), x86 (the shipped programs) and x64 (the Wine
# test build), warnings as errors everywhere.
kv_build() {
  kv_say "Building native, x86 and x64 in $KV_BUILD"
  kv_configure native -DCMAKE_BUILD_TYPE=Debug
  kv_configure x86 -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=OFF --toolchain "$KV_ROOT/cmake/mingw-i686.cmake"
  kv_configure x64 -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=ON --toolchain "$KV_ROOT/cmake/mingw-x86_64.cmake"
  local name log
  for name in native x86 x64; do
    log=$KV_BUILD/$name/build.log
    if ! cmake --build "$KV_BUILD/$name" -- -j"$(nproc)" >"$log" 2>&1; then
      grep -v -E '^\[[0-9]+/[0-9]+\] ' "$log" | tail -n 60
      kv_say "Build of $name failed (full log: $log)"
      return 1
    fi
  done
}

# kv_wine_start <prefix>: a private prefix, created on first use, and one
# persistent Wine server for everything that follows. Without a persistent
# server, Wine exits with the last Windows process and takes services along.
kv_wine_start() {
  export WINEPREFIX=$1
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES='mscoree,mshtml=;winemenubuilder.exe=d'
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    kv_say "Creating Wine prefix $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wineboot -i </dev/null >/dev/null 2>&1
    # A new prefix can leave two services.exe behind; start clean.
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
  fi
  wineserver -p </dev/null >/dev/null 2>&1
  # Start the services and the rest of the session now, not in the first test.
  wine cmd /c exit </dev/null >/dev/null 2>&1
}

kv_wine_stop() {
  [ -n "${WINEPREFIX:-}" ] || return 0
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  return 0
}

# kv_xvfb_start: a private X display for message boxes and windows.
KV_XVFB_PID=
kv_xvfb_start() {
  local n=90
  while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
  KV_XVFB_PID=$!
  local i
  for i in $(seq 1 100); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    sleep 0.1
  done
  export DISPLAY=":$n"
}

kv_xvfb_stop() {
  [ -n "$KV_XVFB_PID" ] && kill "$KV_XVFB_PID" 2>/dev/null
  KV_XVFB_PID=
  return 0
}
