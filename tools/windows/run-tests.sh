#!/usr/bin/env bash
# Runs the Windows build's tests under Wine:
#   tools/windows/run-tests.sh [build directory, default build-windows] [GoogleTest options]
# Wine gets a prefix of its own inside the build tree and is kept quiet: no Mono or Gecko
# installers, no desktop menu entries, no window, none of its own messages on the output.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${1:-build-windows}")
shift || true

export WINEPREFIX="$build/wine-prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEARCH=win64
unset DISPLAY WAYLAND_DISPLAY

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  # Without 32-bit Wine it says that it lacks it; the 64-bit prefix is complete all the same.
  wine wineboot --init >"$build/wine-prefix.log" 2>&1 || {
    cat "$build/wine-prefix.log" >&2
    exit 1
  }
fi
# Nothing of this prefix outlives the run.
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT

cd "$build"
wine "$build/tests/zantor_tests.exe" "$@"
