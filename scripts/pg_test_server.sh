# Sourced by the test and benchmark commands: a private PostgreSQL 15 cluster
# in a temporary folder on a free loopback port, with a superuser test login
# and an ordinary login that owns the ERP fixture, as on a real ERP server.
# The fixtures fill the template database once; every test program copies it
# into a database of its own (tests/support/TestSupport.h). zqe_test is one
# such copy for the benchmarks and for trying things by hand.
# pg_test_start exports ZQ_TEST_PG* for the tests; pg_test_stop removes it all.

PG_BIN=/usr/lib/postgresql/15/bin
ZQ_TEST_PGUSER=zqtest
ZQ_TEST_PGPASSWORD=zqtest
ZQ_TEST_PGDATABASE=zqe_test
ZQ_TEST_PGTEMPLATE=zqe_template
# Owns the ERP schemas; no superuser and no grant on server settings.
ZQ_TEST_PGERPUSER=zqerp
ZQ_TEST_PGERPPASSWORD=zqerp
# Another ordinary login, in the ERP login's group, with the grant the README
# recommends.
ZQ_TEST_PGLCUSER=zqerp_lc
ZQ_TEST_PGLCPASSWORD=zqerp_lc
# The settings editor's built-in application login and password
# (app/ErpConnection.h), in the ERP login's group, with that grant too.
ZQ_TEST_PGAPPUSER=zq_app
ZQ_TEST_PGAPPPASSWORD=QUIVERLAMP

_pg_as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

# A port nobody listens on, outside the kernel's range for outgoing
# connections, so that no client socket can take it between the check and
# the server's bind.
_pg_free_port() {
  local low=32768 high=60999 from to port start
  read -r low high < /proc/sys/net/ipv4/ip_local_port_range 2>/dev/null || true
  if [ "$low" -gt 12000 ]; then from=10000; to=$((low - 1)); else from=$((high + 1)); to=65000; fi
  start=$((from + RANDOM % (to - from - 200)))
  for port in $(seq "$start" $((start + 200))); do
    if ! (echo > /dev/tcp/127.0.0.1/"$port") 2>/dev/null; then echo "$port"; return 0; fi
  done
  return 1
}

_pg_psql() {
  PGPASSWORD=$ZQ_TEST_PGPASSWORD psql -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$ZQ_TEST_PGPORT" -U "$ZQ_TEST_PGUSER" "$@" >/dev/null
}

pg_test_start() {
  ZQ_PG_DIR=$(mktemp -d /tmp/zq-pg.XXXXXX)
  [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$ZQ_PG_DIR"
  local pwfile="$ZQ_PG_DIR/pw"
  echo "$ZQ_TEST_PGPASSWORD" > "$pwfile"
  [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$pwfile"
  _pg_as_owner "$PG_BIN/initdb" -D "$ZQ_PG_DIR/data" -U "$ZQ_TEST_PGUSER" --pwfile="$pwfile" \
      -E UTF8 --locale=C.UTF-8 --auth-host=scram-sha-256 --auth-local=trust >"$ZQ_PG_DIR/initdb.log" 2>&1 \
    || { cat "$ZQ_PG_DIR/initdb.log" >&2; return 1; }
  # Another program may take the port between the check and the bind: a
  # bind failure tries another port.
  local port attempt started=
  for attempt in 1 2 3 4 5; do
    port=$(_pg_free_port) || { echo "no free port for the test server" >&2; return 1; }
    if _pg_as_owner "$PG_BIN/pg_ctl" -D "$ZQ_PG_DIR/data" -l "$ZQ_PG_DIR/server.log" -w -t 60 \
        -o "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$ZQ_PG_DIR -c fsync=off -c max_connections=300" \
        start >/dev/null; then
      started=1
      break
    fi
    grep -qE "could not bind|Address already in use" "$ZQ_PG_DIR/server.log" 2>/dev/null || break
    echo "test server: port $port is taken, trying another" >&2
  done
  [ -n "$started" ] || { cat "$ZQ_PG_DIR/server.log" >&2; return 1; }
  export ZQ_PG_DIR ZQ_TEST_PGHOST=127.0.0.1 ZQ_TEST_PGPORT=$port ZQ_TEST_PGSOCKETDIR=$ZQ_PG_DIR \
         ZQ_TEST_PGUSER ZQ_TEST_PGPASSWORD \
         ZQ_TEST_PGDATABASE ZQ_TEST_PGTEMPLATE ZQ_TEST_PGERPUSER ZQ_TEST_PGERPPASSWORD \
         ZQ_TEST_PGLCUSER ZQ_TEST_PGLCPASSWORD

  _pg_psql -d postgres \
      -c "CREATE ROLE $ZQ_TEST_PGERPUSER LOGIN PASSWORD '$ZQ_TEST_PGERPPASSWORD'" \
      -c "CREATE ROLE $ZQ_TEST_PGLCUSER LOGIN PASSWORD '$ZQ_TEST_PGLCPASSWORD'" \
      -c "GRANT $ZQ_TEST_PGERPUSER TO $ZQ_TEST_PGLCUSER" \
      -c "GRANT SET ON PARAMETER lc_messages TO $ZQ_TEST_PGLCUSER" \
      -c "CREATE ROLE $ZQ_TEST_PGAPPUSER LOGIN PASSWORD '$ZQ_TEST_PGAPPPASSWORD' IN ROLE $ZQ_TEST_PGERPUSER" \
      -c "GRANT SET ON PARAMETER lc_messages TO $ZQ_TEST_PGAPPUSER" \
      -c "CREATE DATABASE $ZQ_TEST_PGTEMPLATE" \
    || { echo "the test logins could not be made" >&2; return 1; }
  local f
  for f in "$(dirname "${BASH_SOURCE[0]}")"/../tests/fixtures/*.sql; do
    PGOPTIONS="-c zq.erp_login=$ZQ_TEST_PGERPUSER" _pg_psql -d "$ZQ_TEST_PGTEMPLATE" -f "$f" \
      || { echo "fixture $f failed" >&2; return 1; }
  done
  # Nobody may stay connected to the template: a copy needs it idle.
  _pg_psql -d postgres \
      -c "ALTER DATABASE $ZQ_TEST_PGTEMPLATE WITH IS_TEMPLATE true ALLOW_CONNECTIONS false" \
      -c "CREATE DATABASE $ZQ_TEST_PGDATABASE TEMPLATE $ZQ_TEST_PGTEMPLATE STRATEGY FILE_COPY" \
    || { echo "the template database could not be sealed" >&2; return 1; }
  echo "test server: PostgreSQL on 127.0.0.1:$port (data in $ZQ_PG_DIR)"
}

pg_test_stop() {
  [ -n "${ZQ_PG_DIR:-}" ] && [ -d "$ZQ_PG_DIR" ] || return 0
  _pg_as_owner "$PG_BIN/pg_ctl" -D "$ZQ_PG_DIR/data" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$ZQ_PG_DIR"
  ZQ_PG_DIR=
}
