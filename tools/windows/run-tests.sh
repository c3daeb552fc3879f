#!/usr/bin/env bash
# Runs the Windows build's tests under Wine, then the end-to-end comparison with the Linux
# build (end-to-end.sh):
#   tools/windows/run-tests.sh [Windows build, default build-windows] [GoogleTest options]
# GoogleTest options narrow the run to those tests and leave out the comparison.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${1:-build-windows}")
shift || true

source tools/windows/wine-prefix.sh "$build"
# Nothing of this prefix outlives the run.
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT

(cd "$build" && wine "$build/tests/zantor_tests.exe" "$@")
if [ $# -eq 0 ]; then
  tools/windows/end-to-end.sh "$build" build
fi
