#!/usr/bin/env bash
# Builds everything in a debug build with assertions and runs every test
# against a private PostgreSQL server that lives only for this run (under CI,
# CI=true, without the benchmarks).
# ZQ_SANITIZE=1 builds with AddressSanitizer and UndefinedBehaviorSanitizer;
# ZQ_SANITIZE=thread builds with ThreadSanitizer and runs the tests that use
# threads (their names hold "Thread").
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

build=${ZQ_BUILD_DIR:-build/debug}
opts=()
# CI leaves the benchmarks out: scripts/bench.sh builds and runs them.
[ "${CI:-}" = true ] && opts+=(-DZQ_BENCH=OFF)
only=()
case "${ZQ_SANITIZE:-0}" in
  1) build=${ZQ_BUILD_DIR:-build/asan}; opts+=(-DZQ_SANITIZE=ON) ;;
  thread)
    build=${ZQ_BUILD_DIR:-build/tsan}; opts+=(-DZQ_SANITIZE=thread -DZQ_BENCH=OFF); only=(-R Thread)
    export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp"
    ;;
esac
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug "${opts[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"

source scripts/pg_test_server.sh
trap pg_test_stop EXIT
pg_test_start

ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600 "${only[@]}"
