#!/usr/bin/env bash
# Builds everything in a debug build with assertions and runs every test
# against a private PostgreSQL server that lives only for this run.
# ZQ_SANITIZE=1 builds with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

build=${ZQ_BUILD_DIR:-build/debug}
opts=()
if [ "${ZQ_SANITIZE:-0}" = 1 ]; then build=${ZQ_BUILD_DIR:-build/asan}; opts+=(-DZQ_SANITIZE=ON); fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug "${opts[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"

source scripts/pg_test_server.sh
trap pg_test_stop EXIT
pg_test_start

ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600
