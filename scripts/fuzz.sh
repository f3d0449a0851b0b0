#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and runs each for a while.
# Usage: scripts/fuzz.sh [seconds per target, default 60] [target name...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
seconds=${1:-60}; shift || true
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZQ_FUZZ=ON -DZQ_TESTS=ON -DZQ_BENCH=OFF >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in tests/fuzz/fuzz_*.cpp; do n=$(basename "$f" .cpp); targets+=("${n#fuzz_}"); done
fi
cmake --build build/fuzz -j "$(nproc)" --target "${targets[@]/#/fuzz_}"
# Leaks of the font library Qt's offscreen platform fills are not ours.
export LSAN_OPTIONS="suppressions=$PWD/tests/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# AddressSanitizer keeps the stack of every allocation and free, found by
# following frame pointers; Qt and ICU are built without them here, so the
# walk through their code reads stray values as frames and nearly every
# stack is a new one: its stack store then grows for as long as the target
# runs (fuzz_gridcolors: 4.6 million stacks, 250 MB in two minutes). One
# frame keeps the store to a few stacks and the run four times faster; the
# stack of the faulting access is still whole. For whole allocation and free
# stacks, run a finding again with ASAN_OPTIONS=fast_unwind_on_malloc=0.
export ASAN_OPTIONS="malloc_context_size=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
for t in "${targets[@]}"; do
  work=$(mktemp -d)
  cp -r "tests/fuzz/corpus/$t/." "$work/" 2>/dev/null || true
  echo "== fuzz_$t for ${seconds}s"
  QT_QPA_PLATFORM=offscreen "build/fuzz/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 "$work"
  rm -rf "$work"
done
