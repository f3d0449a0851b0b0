#!/usr/bin/env bash
# Rewrites cmake/startup-order.txt: the functions of our own code that the
# editor runs from its start to its first painted window, which the release
# link places first (see cmake/Project.cmake). Run it after changes to what the
# editor does at start-up; a stale list only costs start-up memory.
# Needs valgrind. Usage: scripts/startup_order.sh [release build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
command -v valgrind >/dev/null || { echo "startup_order: valgrind is needed" >&2; exit 1; }
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target editor_startup_child
child="$build/bench/editor_startup_child"
profile=$(mktemp)
trap 'rm -f "$profile"' EXIT
# The demo settings file holds every key the editor shows.
QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --callgrind-out-file="$profile" --demangle=no \
  --compress-strings=no --compress-pos=no "$child" editor tools/demo/ZQZevuRavodaIntf.demo.ini >/dev/null 2>&1
# Each function of the child's own object, once, in the profile's order.
# Functions valgrind cannot place in an object ("???") are kept as well: the
# link skips the names that are not the program's own; bare addresses are dropped.
awk -v object="$(basename "$child")" '
  /^ob=/ { ours = index($0, object) > 0 || $0 == "ob=???" }
  /^fn=/ && ours { name = substr($0, 4); if (name !~ /^0x/ && !seen[name]++) print name }
' "$profile" >cmake/startup-order.txt
echo "startup_order: $(wc -l <cmake/startup-order.txt) functions in cmake/startup-order.txt"
