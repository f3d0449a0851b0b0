#!/usr/bin/env bash
# Builds everything in a debug build with assertions and runs every test
# against a private PostgreSQL server that lives only for this run.
#   bash scripts/test.sh [folder...]  only the test programs of those folders
#                                     (tests/<folder>) and their tests
# ZQ_SANITIZE=1 builds with AddressSanitizer and UndefinedBehaviorSanitizer;
# ZQ_SANITIZE=thread builds with ThreadSanitizer only the test files that
# hold a test using threads (its name holds "Thread"), and runs those tests.
# ZQ_TEST_FILTER=<GoogleTest filter> runs only the tests it names.
# ZQ_PASSES=c or ZQ_PASSES=ro runs only the C locale's pass or only the
# Romanian desktop's (below); by default the debug build runs both and a
# sanitizer build the C locale's.
# Under CI (CI=true) the benchmarks are left out and clang compiles, in
# folders of their own (build/ci-debug, build/ci-asan, ...): clang compiles this
# code in well under half the time GCC takes (its precompiled headers load
# lazily), and it refuses code GCC accepts that the fuzz build, which needs
# clang, would stop at. Landing builds with GCC, so both compilers are run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

kind=debug
opts=()
only=()
case "${ZQ_SANITIZE:-0}" in
  1)
    kind=asan; opts+=(-DZQ_SANITIZE=ON)
    # Tests of running out of memory expect a failed allocation, not a stop.
    export ASAN_OPTIONS="allocator_may_return_null=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
    export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
    ;;
  thread)
    kind=tsan; opts+=(-DZQ_SANITIZE=thread -DZQ_BENCH=OFF)
    # CTest runs shards of programs; GoogleTest picks the tests by name.
    export GTEST_FILTER='*Thread*'
    export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp"
    ;;
esac
# Tests by name within the folders asked for.
[ -z "${ZQ_TEST_FILTER:-}" ] || export GTEST_FILTER="$ZQ_TEST_FILTER"
build=build/$kind
if [ "${CI:-}" = true ]; then
  # CI leaves the benchmarks out: scripts/bench.sh builds and runs them.
  opts+=(-DZQ_BENCH=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
  build=build/ci-$kind
fi
build=${ZQ_BUILD_DIR:-$build}
targets=()
asked=("$@")
if [ $# -gt 0 ]; then
  for f in "$@"; do
    [ -d "tests/$f" ] || { echo "test: no test folder tests/$f" >&2; exit 2; }
  done
fi
if [ "$kind" = tsan ]; then
  # Only the programs that hold a test whose name holds "Thread" exist in
  # this build: the others would run nothing.
  threaded=$(grep -lzE '\b(TEST|TEST_F|TEST_P|TYPED_TEST)\s*\([^)]*Thread' tests/*/*.cpp | cut -d/ -f2 | sort -u)
  set --
  for f in $threaded; do
    if [ ${#asked[@]} -eq 0 ] || [[ " ${asked[*]} " == *" $f "* ]]; then set -- "$@" "$f"; fi
  done
  if [ $# -eq 0 ]; then echo "test: no test's name holds \"Thread\" in these folders" >&2; exit 0; fi
fi
if [ $# -gt 0 ]; then
  for f in "$@"; do
    # tests/checks holds scripts, no program: its tests only need configuring.
    if compgen -G "tests/$f/*.cpp" >/dev/null; then targets+=(--target "test_$f"); fi
  done
  only+=(-L "^($(IFS='|'; echo "$*"))\$")
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug "${opts[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)" "${targets[@]}"

source scripts/pg_test_server.sh
trap pg_test_stop EXIT
pg_test_start

# The users run Romanian desktops (LANG=ro_RO.UTF-8: a decimal comma in the
# C library's and Qt's locale, which Qt takes from the environment at start;
# TZ=Europe/Bucharest: an hour skipped each spring and one repeated each
# autumn), so the suite runs twice: in the C locale, then on the binaries
# just built under ro_RO.UTF-8 and the Romanian time zone, where the tests
# named RomanianDesktop run too (they fail anywhere else, so they stay out of
# the first run). The sanitizer builds leave the second run to this one.
passes=${ZQ_PASSES:-}
[ -n "$passes" ] || { [ "$kind" = debug ] && passes="c ro" || passes=c; }
filter=${GTEST_FILTER:-*}
case "$filter" in
  *-*) c_filter="$filter:RomanianDesktop*" ;;
  *) c_filter="$filter-RomanianDesktop*" ;;
esac
if [[ " $passes " == *" c "* ]]; then
  GTEST_FILTER="$c_filter" \
    ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600 "${only[@]}"
fi
if [[ " $passes " == *" ro "* ]]; then
  LANG=ro_RO.UTF-8 LC_ALL=ro_RO.UTF-8 TZ=Europe/Bucharest GTEST_FILTER="$filter" \
    ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600 -LE '^checks$' "${only[@]}"
fi
