# Sourced by the test and benchmark commands: a private PostgreSQL 15 cluster
# in a temporary folder on a free loopback port, with a superuser test login.
# pg_test_start exports ZQ_TEST_PG* for the tests; pg_test_stop removes it all.

PG_BIN=/usr/lib/postgresql/15/bin
ZQ_TEST_PGUSER=zqtest
ZQ_TEST_PGPASSWORD=zqtest
ZQ_TEST_PGDATABASE=zqe_test

_pg_as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

_pg_free_port() {
  local port start=$((55432 + RANDOM % 2000))
  for port in $(seq $start $((start + 200))); do
    if ! (echo > /dev/tcp/127.0.0.1/$port) 2>/dev/null; then echo "$port"; return 0; fi
  done
  return 1
}

pg_test_start() {
  ZQ_PG_DIR=$(mktemp -d /tmp/zq-pg.XXXXXX)
  [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$ZQ_PG_DIR"
  local port; port=$(_pg_free_port) || { echo "no free port for the test server" >&2; return 1; }
  local pwfile="$ZQ_PG_DIR/pw"
  echo "$ZQ_TEST_PGPASSWORD" > "$pwfile"
  [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$pwfile"
  _pg_as_owner "$PG_BIN/initdb" -D "$ZQ_PG_DIR/data" -U "$ZQ_TEST_PGUSER" --pwfile="$pwfile" \
      -E UTF8 --locale=C.UTF-8 --auth-host=scram-sha-256 --auth-local=trust >"$ZQ_PG_DIR/initdb.log" 2>&1 \
    || { cat "$ZQ_PG_DIR/initdb.log" >&2; return 1; }
  _pg_as_owner "$PG_BIN/pg_ctl" -D "$ZQ_PG_DIR/data" -l "$ZQ_PG_DIR/server.log" -w -t 60 \
      -o "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$ZQ_PG_DIR -c fsync=off -c max_connections=200" start >/dev/null \
    || { cat "$ZQ_PG_DIR/server.log" >&2; return 1; }
  export ZQ_PG_DIR ZQ_TEST_PGHOST=127.0.0.1 ZQ_TEST_PGPORT=$port ZQ_TEST_PGUSER ZQ_TEST_PGPASSWORD ZQ_TEST_PGDATABASE
  PGPASSWORD=$ZQ_TEST_PGPASSWORD psql -q -h 127.0.0.1 -p "$port" -U "$ZQ_TEST_PGUSER" -d postgres \
      -c "CREATE DATABASE $ZQ_TEST_PGDATABASE" >/dev/null
  local f
  for f in "$(dirname "${BASH_SOURCE[0]}")"/../tests/fixtures/*.sql; do
    PGPASSWORD=$ZQ_TEST_PGPASSWORD psql -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$port" -U "$ZQ_TEST_PGUSER" \
        -d "$ZQ_TEST_PGDATABASE" -f "$f" >/dev/null || { echo "fixture $f failed" >&2; return 1; }
  done
  echo "test server: PostgreSQL on 127.0.0.1:$port (data in $ZQ_PG_DIR)"
}

pg_test_stop() {
  [ -n "${ZQ_PG_DIR:-}" ] && [ -d "$ZQ_PG_DIR" ] || return 0
  _pg_as_owner "$PG_BIN/pg_ctl" -D "$ZQ_PG_DIR/data" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$ZQ_PG_DIR"
  ZQ_PG_DIR=
}
