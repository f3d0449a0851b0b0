#!/usr/bin/env bash
# Starts the settings editor: installs what it needs (Debian packages, as
# root or through sudo), builds the editor and runs it.
#
#   bash scripts/run.sh [settings.ini]  edits that file (default: the file
#                                       ZQZevuRavodaIntf.ini beside the editor)
#   bash scripts/run.sh --demo          edits a demo settings file, with a private
#                                       PostgreSQL holding a demo ERP database and a
#                                       local demo ZevuRavoda service; all of it
#                                       stops when the editor closes, and the demo's
#                                       folder (its settings file) goes away
#   bash scripts/run.sh --demo --keep   the same, but keeps the demo's folder, to
#                                       look at what Save wrote (ZQ_DEMO_KEEP=1 too)
#
# The first start builds the editor (only it, and the demo service with
# --demo) in build/run, with clang: 15 to 25 minutes of processor time, some
# 3 minutes on 8 idle cores, 8 to 12 on 2. Later starts build nothing.
set -euo pipefail
caller=$(pwd)
cd "$(dirname "$0")/.."

demo=0
keep=${ZQ_DEMO_KEEP:-0}
file=
for arg in "$@"; do
  case "$arg" in
    --demo) demo=1 ;;
    --keep) keep=1 ;;
    -h|--help) sed -n '2,17p' "$0"; exit 0 ;;
    *)
      if [ -n "$file" ]; then echo "run: give at most one settings file" >&2; exit 2; fi
      file=$arg ;;
  esac
done
if [ "$demo" = 1 ] && [ -n "$file" ]; then
  echo "run: --demo writes a settings file of its own; give no file with it" >&2
  exit 2
fi
if [ "$keep" = 1 ] && [ "$demo" = 0 ]; then
  echo "run: --keep keeps the demo's folder; it goes with --demo" >&2
  exit 2
fi
# The editor reads a relative path against the folder it runs in: make it the caller's.
if [ -n "$file" ] && [ "${file#/}" = "$file" ]; then file="$caller/$file"; fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
  echo "run: the editor needs a display (DISPLAY or WAYLAND_DISPLAY is not set)" >&2
  exit 1
fi

bash scripts/setup.sh
# A build of its own: only what the editor (and the demo) needs, with clang,
# which compiles this code in well under half GCC's processor time; a warning
# of another compiler version never stops a user's build.
build=build/run
targets=(ZQZevuRavodaConfig)
[ "$demo" = 1 ] && targets+=(ZevuRavodaDemoServer)
if [ ! -f "$build/build.ninja" ]; then
  echo "run: first start: building the editor, 15 to 25 minutes of processor time: some 3 minutes on 8 idle cores, 8 to 12 on 2 (here: $(nproc) cores); later starts take seconds"
  compiler=()
  if command -v clang++ >/dev/null; then compiler=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++); fi
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZQ_TESTS=OFF -DZQ_BENCH=OFF -DZQ_WERROR=OFF \
    "${compiler[@]}" >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"
# The editor runs in its own folder, where it keeps the user's layout of its
# pick-lists, as when it is started from a desktop shortcut.
editor_dir="$build/app"
if [ "$demo" = 0 ]; then
  cd "$editor_dir"
  exec ./ZQZevuRavodaConfig ${file:+"$file"}
fi

# --- The demo: everything below lives in temporary folders and stops with the editor.
source scripts/pg_test_server.sh # the PostgreSQL binaries and how to run them as their owner
work=$(mktemp -d /tmp/zq-demo.XXXXXX)
pgdir=
server_pid=
stop_demo() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  if [ -n "$pgdir" ]; then
    _pg_as_owner "$PG_BIN/pg_ctl" -D "$pgdir/data" -m fast -w stop >/dev/null 2>&1 || true
    rm -rf "$pgdir"
  fi
  if [ "$keep" = 1 ]; then
    echo "demo: kept $work (the settings file as the editor left it)"
  else
    rm -rf "$work"
  fi
}
trap stop_demo EXIT
trap 'exit 130' INT TERM HUP

# A private PostgreSQL with the demo ERP database: a copy of a cluster
# prepared once (the demo database loaded) and kept in the build folder,
# prepared again when the demo's SQL changes. Only its owner reaches it
# without a password, through the socket in its private folder.
new_pgdir() {
  pgdir=$(mktemp -d /tmp/zq-demo-pg.XXXXXX)
  [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$pgdir"
  pgport=$(_pg_free_port) || { echo "run: no free port for the demo database" >&2; exit 1; }
}
pg_start() {
  _pg_as_owner "$PG_BIN/pg_ctl" -D "$pgdir/data" -l "$pgdir/server.log" -w -t 60 \
      -o "-c listen_addresses=127.0.0.1 -c port=$pgport -c unix_socket_directories=$pgdir" start >/dev/null \
    || { cat "$pgdir/server.log" >&2; exit 1; }
}
prepared="$build/demo-pg"
if ! cmp -s tools/demo/demo_erp.sql "$prepared/demo_erp.sql" 2>/dev/null; then
  echo "run: preparing the demo database (once)"
  rm -rf "$prepared"
  new_pgdir
  od -An -N12 -tx1 /dev/urandom | tr -d ' \n' > "$pgdir/pw"
  [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$pgdir/pw"
  _pg_as_owner "$PG_BIN/initdb" -D "$pgdir/data" -U zqdemo --pwfile="$pgdir/pw" -E UTF8 --locale=C.UTF-8 \
      --auth-host=scram-sha-256 --auth-local=trust >"$pgdir/initdb.log" 2>&1 \
    || { cat "$pgdir/initdb.log" >&2; exit 1; }
  pg_start
  psql -q -h "$pgdir" -p "$pgport" -U zqdemo -d postgres -c "CREATE DATABASE zqe_demo" >/dev/null
  psql -q -v ON_ERROR_STOP=1 -h "$pgdir" -p "$pgport" -U zqdemo -d zqe_demo -f tools/demo/demo_erp.sql >/dev/null
  _pg_as_owner "$PG_BIN/pg_ctl" -D "$pgdir/data" -m fast -w stop >/dev/null
  mkdir -p "$prepared"
  cp -a "$pgdir/data" "$prepared/data"
  cp tools/demo/demo_erp.sql "$prepared/demo_erp.sql"
  rm -rf "$pgdir"
fi
new_pgdir
cp -a "$prepared/data" "$pgdir/data"
pg_start

# The demo ZevuRavoda service; its first line of output is its address.
token=demo-$(od -An -N8 -tx1 /dev/urandom | tr -d ' \n')
"$build/tools/demo/ZevuRavodaDemoServer" --port 0 --token "$token" >"$work/server.out" 2>&1 &
server_pid=$!
url=
for _ in $(seq 100); do
  url=$(head -n 1 "$work/server.out")
  [ -n "$url" ] && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.1
done
case "$url" in http://*) ;; *) echo "run: the demo service did not start: $(cat "$work/server.out")" >&2; exit 1 ;; esac

settings="$work/ZQZevuRavodaIntf.ini"
sed -e "s|@DBNAME@|127.0.0.1:$pgport|" -e "s|@TOKEN@|$token|" tools/demo/ZQZevuRavodaIntf.demo.ini >"$settings"
echo "demo: ERP database zqe_demo on 127.0.0.1:$pgport (company schema magazin, login zq_app)"
echo "demo: ZevuRavoda demo service at $url (token $token)"
echo "demo: settings file $settings"
if [ "$keep" = 1 ]; then
  echo "demo: its folder stays after the demo (--keep)"
else
  echo "demo: it goes away with the demo when the editor closes; --keep (or ZQ_DEMO_KEEP=1) keeps it"
fi
status=0
(cd "$editor_dir" && ZQ_ZEVURAVODA_URL=$url ./ZQZevuRavodaConfig "$settings") || status=$?
exit "$status"
