# shellcheck shell=bash
# Sourced by the scripts beside it: readies Wine for the Windows build in $1 (an absolute
# path). Wine gets a prefix of its own inside the build tree and is kept quiet: no Mono or
# Gecko installers, no desktop menu entries, no window, none of its own messages on the
# output (what it still says goes to standard error).

export WINEPREFIX="$1/wine-prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEARCH=win64
unset DISPLAY WAYLAND_DISPLAY

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  # Without 32-bit Wine it says that it lacks it; the 64-bit prefix is complete all the same.
  wine wineboot --init >"$1/wine-prefix.log" 2>&1 || {
    cat "$1/wine-prefix.log" >&2
    exit 1
  }
fi
