#!/usr/bin/env bash
# Runs every fuzz target for longer than CI does, several at once, keeping what they learn:
#
#   tools/fuzz/run-long.sh [SECONDS] [JOBS]
#
# SECONDS per target (default 600), JOBS targets at a time (default: the number of cores).
# In the environment, RUNS=N also ends a target after N executions, TARGETS="ini config" picks
# targets, CORPUS=DIR keeps the corpora in DIR/<target>/, FORKS=N runs each target as N
# workers (libFuzzer's -fork; a job then takes N cores). Builds build-fuzz with clang first.
# Corpora grow in build-fuzz/corpus/<target>/, seeded from the fixture builder's seeds,
# fuzz/regressions/<target>/ and, when it is there, ../shared/sbbs-stock/. The log of each
# target and any input that crashed it, hung it or ran it out of memory are in
# build-fuzz/findings/<target>/ (cleared when the target starts again). A summary line per
# target ends the output; the exit status is 1 when any target found something.
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds=${1:-600}
jobs=${2:-$(nproc)}

cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DZANTOR_FUZZ=ON \
  -DZANTOR_TESTS=OFF >/dev/null
cmake --build build-fuzz
# Every target that the build made, unless TARGETS names some.
read -r -a targets <<<"${TARGETS:-$(find build-fuzz/fuzz -maxdepth 1 -type f -name 'fuzz_*' \
  -printf '%f\n' | sed 's/^fuzz_//' | sort | tr '\n' ' ')}"

build=$(realpath build-fuzz)
corpora=$(realpath -m "${CORPUS:-$build/corpus}")
source_dir=$(pwd)
stock=$(realpath -q ../shared/sbbs-stock || true)
# Over a minute and more, ASan records no allocation stacks: recording them took near a
# tenth of a whole run, and a finding replayed alone (build-fuzz/fuzz/fuzz_<target> <file>)
# shows them again. A short run, as CI's, keeps them in its log. Options of the caller's own
# come after and win.
if [ "$seconds" -ge 60 ]; then
  export ASAN_OPTIONS="malloc_context_size=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
fi
# The whole-run target writes a small tree for every input: in memory where there is a tmpfs.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi

# shellcheck disable=SC2317 # run by xargs, through bash -c
run_target() {
  local target=$1 findings="$build/findings/$1"
  local corpus=("$corpora/$target" "$build/fuzz-seeds/$target")
  [ -d "$source_dir/fuzz/regressions/$target" ] && corpus+=("$source_dir/fuzz/regressions/$target")
  local options=(-max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -print_final_stats=1
    -artifact_prefix="$findings/")
  mkdir -p "$corpora/$target" "$findings"
  rm -f "$findings"/crash-* "$findings"/timeout-* "$findings"/oom-* "$findings"/leak-*
  [ -n "${RUNS:-}" ] && options+=(-runs="$RUNS")
  [ "${FORKS:-1}" -gt 1 ] && options+=(-fork="$FORKS")
  [ -f "$source_dir/fuzz/$target.dict" ] && options+=(-dict="$source_dir/fuzz/$target.dict")
  # A whole run is there for the pipeline and its checks, not for the size of the files that
  # the readers' own targets take: 8 KB hold a settings file, several groups of every area, an
  # include, colour files and heads. Unbounded, its corpus fills with trees of 15 to 30 KB that
  # run at a quarter of the speed. Its corpus is large and every input covers much, and the
  # entropic schedule spent a sixth of its time keeping count of the features: without it a
  # worker runs half as many again, and its coverage grew as fast.
  [ "$target" = whole_run ] && options+=(-max_len=8192 -entropic=0)
  # The stock configurations are read where they lie, never copied: the directories with .cnf
  # files for the binary readers, those with .ini files for the .ini parser.
  local kind=
  case $target in
    message_areas | file_areas | external_programs) kind=cnf ;;
    ini) kind=ini ;;
  esac
  if [ -n "$kind" ] && [ -n "$stock" ]; then
    mapfile -t -O "${#corpus[@]}" corpus < <(find "$stock" -name "*.$kind" -printf '%h\n' | sort -u)
  fi
  "$build/fuzz/fuzz_$target" "${options[@]}" "${corpus[@]}" >"$findings/log" 2>&1 || true
}

export -f run_target
export build corpora source_dir stock seconds RUNS FORKS
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_target {}'

status=0
failed=()
printf '%-18s %12s %8s %8s %s\n' target executions corpus seconds findings
for target in "${targets[@]}"; do
  findings="$build/findings/$target"
  # A target that crashed has no final statistics: every look-up below may find nothing, and
  # the summary still goes on to the next target.
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$findings/log" 2>/dev/null |
    tail -1 || true)
  time=$( (grep -o 'Done [0-9]* runs in [0-9]* second' "$findings/log" 2>/dev/null || true) |
    tail -1 | awk '{print $5}')
  # With FORKS the workers' executions add up in the lines "#N: cov: ... time: Ss job: J".
  if [ "${FORKS:-1}" -gt 1 ]; then
    last=$( (grep -E '^#[0-9]+: cov:' "$findings/log" 2>/dev/null || true) | tail -1)
    executions=$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$last")
    time=$(sed -nE 's/.* time: ([0-9]+)s.*/\1/p' <<<"$last")
  fi
  found=$(find "$findings" -maxdepth 1 \( -name 'crash-*' -o -name 'timeout-*' -o -name 'oom-*' \
    -o -name 'leak-*' \) 2>/dev/null | wc -l)
  units=$(find "$corpora/$target" -type f 2>/dev/null | wc -l)
  printf '%-18s %12s %8s %8s %s\n' "$target" "${executions:-?}" "$units" "${time:-?}" "$found"
  if [ "$found" -ne 0 ] || [ -z "$executions" ]; then
    status=1
    failed+=("$target")
  fi
done
for target in "${failed[@]}"; do
  echo "--- $target: the end of build-fuzz/findings/$target/log"
  tail -n 40 "$build/findings/$target/log" 2>/dev/null || echo "(no log)"
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Failed: ${failed[*]} (a finding, or no final statistics: the target stopped early)"
fi
exit $status
