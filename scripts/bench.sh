#!/usr/bin/env bash
# Builds the benchmarks in a release build and runs them at full size against
# a private PostgreSQL server. Arguments are passed to every benchmark program
# (for example --benchmark_filter=..., --benchmark_repetitions=5). Ends with
# a table of every ratio the programs printed, against its goal.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZQ_TESTS=OFF >/dev/null
cmake --build build/release -j "$(nproc)"

source scripts/pg_test_server.sh
summary=$(mktemp)
trap 'pg_test_stop; rm -f "$summary"' EXIT
pg_test_start
export ZQ_BENCH_SUMMARY="$summary"

for b in build/release/bench/bench_*; do
  # CMake leaves bench_*_autogen folders beside the programs; only files run.
  [ -f "$b" ] && [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" "$@"
done

echo
echo "== Every ratio against its goal (ours / reference; min, median and max over the repetitions)"
LC_ALL=C awk -F'\t' '
  BEGIN { printf "%-18s %-58s %8s %8s %8s %6s\n", "program", "ratio", "min", "median", "max", "goal" }
  {
    goal = ($6 + 0 > 0) ? "<= " $6 : "-"
    verdict = ($6 + 0 > 0) ? (($4 + 0 <= $6 + 0) ? "met" : "MISSED") : ""
    printf "%-18s %-58s %8s %8s %8s %6s %s\n", $1, $2, $3, $4, $5, goal, verdict
  }' "$summary"
