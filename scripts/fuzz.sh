#!/usr/bin/env bash
# Runs the fuzz targets of tests/fuzz with libFuzzer, each in turn for as long as asked, and
# keeps what they find.
#
#   bash scripts/fuzz.sh [--time SECONDS] [--runs N] [--jobs N] [--seed N] [TARGET...]
#
# Each target (all of them unless named) runs until SECONDS have passed (60 unless given) or N
# inputs ran, whichever comes first; with --jobs, N processes run it side by side, each that
# long. It starts from its seeds in tests/fuzz/seeds/<target> and from what its earlier runs
# kept in build/linux-fuzz/corpus/<target>, which grows. With --seed, libFuzzer's random seed is
# N and the run starts from the seeds alone, keeping nothing: the same inputs every time, as
# the test command runs them. An input that breaks an invariant or
# crashes is kept in fuzz-findings/<target>/ and the script fails; replay one with
#   build/linux-fuzz/tests/fuzz/<target> fuzz-findings/<target>/<file>
# and put it among the seeds once mended.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

seconds=60
runs=-1
jobs=1
seed=
targets=()
while (($# > 0)); do
  case "$1" in
    --time) seconds=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    -h|--help) sed -n '2,16p' "$0"; exit 0 ;;
    *) targets+=("$1"); shift ;;
  esac
done
if ((${#targets[@]} == 0)); then
  for seeds in tests/fuzz/seeds/*/; do targets+=("$(basename "$seeds")"); done
fi

cmake --preset linux-fuzz >/dev/null
cmake --build --preset linux-fuzz -j "$(($(nproc) < 6 ? $(nproc) : 6))"

failed=0
for target in "${targets[@]}"; do
  program="$root/build/linux-fuzz/tests/fuzz/$target"
  corpus="$root/build/linux-fuzz/corpus/$target"
  findings="$root/fuzz-findings/$target"
  logs="$root/build/linux-fuzz/logs/$target"
  [ -x "$program" ] || { echo "fuzz: no target $target" >&2; exit 2; }
  mkdir -p "$corpus" "$findings" "$logs"
  rm -f "$logs"/*.log
  echo "fuzz: $target, $seconds s or $runs runs, $jobs job(s)${seed:+, seed $seed}"
  options=(-max_total_time="$seconds" -runs="$runs" -artifact_prefix="$findings/"
    -print_final_stats=1)
  if [ -n "$seed" ]; then
    # What the run adds goes to a scratch folder, so the next run starts where this one did.
    scratch="$root/build/linux-fuzz/scratch/$target"
    rm -rf "$scratch" && mkdir -p "$scratch"
    options+=(-seed="$seed" "$scratch" "$root/tests/fuzz/seeds/$target")
  else
    options+=("$corpus" "$root/tests/fuzz/seeds/$target")
  fi
  status=0
  if ((jobs > 1)); then
    # libFuzzer writes the jobs' logs, fuzz-<n>.log, into the folder it runs in.
    (cd "$logs" && "$program" -jobs="$jobs" -workers="$jobs" "${options[@]}") \
      >"$logs/driver.log" 2>&1 || status=$?
  else
    "$program" "${options[@]}" >"$logs/fuzz-0.log" 2>&1 || status=$?
  fi
  executed=$(cat "$logs"/fuzz-*.log | sed -n 's/^stat::number_of_executed_units: *//p' |
    awk '{ sum += $1 } END { print sum + 0 }')
  echo "fuzz: $target ran $executed inputs"
  if ((status != 0)) || grep -qE 'ERROR: |invariant broken' "$logs"/fuzz-*.log; then
    grep -hE -A12 'invariant broken|ERROR: ' "$logs"/fuzz-*.log | head -40 >&2 || true
    echo "fuzz: $target FAILED; findings in fuzz-findings/$target/" >&2
    failed=1
  fi
done
exit "$failed"
