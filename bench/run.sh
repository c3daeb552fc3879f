#!/usr/bin/env bash
# Builds zantor in release form and runs the benchmark: bench/run.sh [zantor_bench options]
# (--runs N, --sizes stock,half,large,many-groups,many-groups-ini,huge-group,restricted,
# --work DIR, --keep, --heads, --large-ini MIB).
# The trees are written under build-bench/work unless --work says otherwise; the
# many-groups size needs about 3 GB there while it runs.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p build-bench
{
  cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZANTOR_TESTS=OFF -DZANTOR_BENCH=ON &&
    cmake --build build-bench -j 4 --target zantor zantor_bench
} >build-bench/build.log 2>&1 || {
  cat build-bench/build.log >&2
  exit 1
}
exec build-bench/bench/zantor_bench --zantor build-bench/zantor --work build-bench/work "$@"
