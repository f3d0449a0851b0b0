#!/usr/bin/env bash
# Builds the benchmarks in a release build and runs them at full size against
# a private PostgreSQL server. Arguments are passed to every benchmark program
# (for example --benchmark_filter=...).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZQ_TESTS=OFF >/dev/null
cmake --build build/release -j "$(nproc)"

source scripts/pg_test_server.sh
trap pg_test_stop EXIT
pg_test_start

for b in build/release/bench/bench_*; do
  # CMake leaves bench_*_autogen folders beside the programs; only files run.
  [ -f "$b" ] && [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" "$@"
done
