#!/usr/bin/env bash
# The throw-away PostgreSQL server of the tests.
#   pgtest.sh start DIR   makes a new cluster in DIR/data, starts it on a free
#                         loopback port and writes DIR/conn.ini
#   pgtest.sh stop DIR    stops it (and is harmless when nothing runs)
# As root the server runs as the "postgres" system user.
set -uo pipefail

cmd=${1:-}
dir=${2:-}
if [ -z "$cmd" ] || [ -z "$dir" ]; then
  echo "usage: $0 start|stop DIR" >&2
  exit 2
fi

fail() {
  echo "PostgreSQL test server: $*" >&2
  exit 1
}

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -n "$bindir" ] && [ -x "$bindir/initdb" ] || fail "no PostgreSQL server installed (package postgresql); run scripts/setup.sh"

as_server() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

# The server's own folder: DIR itself, or (when the postgres user cannot
# reach DIR, as below a folder closed to others) a folder of its own under
# /tmp, named in DIR/server_dir.
server_dir() {
  if [ -f "$dir/server_dir" ]; then cat "$dir/server_dir"; else echo "$dir"; fi
}

stop_server() {
  local srv
  srv=$(server_dir)
  if [ -f "$srv/data/postmaster.pid" ]; then
    as_server "$bindir/pg_ctl" -D "$srv/data" -m immediate -w -t 30 stop >/dev/null 2>&1 || true
  fi
  if [ "$srv" != "$dir" ]; then
    case "$srv" in /tmp/jxc-pgtest.*) rm -rf "$srv" ;; esac
  fi
}

case "$cmd" in
stop)
  stop_server
  exit 0
  ;;
start) ;;
*) fail "unknown command $cmd" ;;
esac

stop_server
rm -rf "$dir"
mkdir -p "$dir" || fail "cannot make $dir"
dir=$(cd "$dir" && pwd)
srv="$dir"

if [ "$(id -u)" -eq 0 ]; then
  id postgres >/dev/null 2>&1 || fail "no postgres system user (the Debian package makes it)"
  chown postgres: "$dir" || fail "cannot hand $dir to the postgres user"
  if ! runuser -u postgres -- test -w "$dir"; then
    # A parent folder is closed to other users: the server works in a
    # folder of its own.
    srv=$(mktemp -d /tmp/jxc-pgtest.XXXXXX) || fail "cannot make a folder for the server"
    chown postgres: "$srv" || fail "cannot hand $srv to the postgres user"
    runuser -u postgres -- test -w "$srv" || fail "the postgres user cannot reach $srv"
    echo "$srv" > "$dir/server_dir"
  fi
fi
data="$srv/data"

password=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 20)
pwfile="$srv/pw"
printf '%s\n' "$password" > "$pwfile"
chmod 600 "$pwfile"
[ "$(id -u)" -eq 0 ] && chown postgres: "$pwfile"

as_server "$bindir/initdb" -D "$data" -U jxc_test --pwfile="$pwfile" -E UTF8 --locale=C.UTF-8 \
  --auth-local=trust --auth-host=scram-sha-256 --no-sync >"$srv/initdb.log" 2>&1 ||
  fail "initdb failed: $(tail -n 5 "$srv/initdb.log")"
rm -f "$pwfile"

port_free() {
  ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

started=""
for attempt in 1 2 3 4 5 6 7 8; do
  port=$((20000 + RANDOM % 30000))
  port_free "$port" || continue
  if as_server "$bindir/pg_ctl" -D "$data" -l "$srv/server.log" -w -t 60 \
      -o "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$data -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
      start >/dev/null 2>&1; then
    started=$port
    break
  fi
done
[ -n "$started" ] || fail "the server did not start: $(tail -n 5 "$srv/server.log" 2>/dev/null)"

# Every test database gets the case-insensitive text type from the template.
as_server "$bindir/psql" -h "$data" -p "$started" -U jxc_test -d template1 -q -v ON_ERROR_STOP=1 \
  -c "CREATE EXTENSION IF NOT EXISTS citext" >/dev/null 2>&1 ||
  { stop_server; fail "the citext extension is missing (package postgresql-contrib)"; }

umask 077
cat > "$dir/conn.ini" <<INI
[pg]
host=127.0.0.1
port=$started
user=jxc_test
password=$password
INI
echo "PostgreSQL test server on 127.0.0.1:$started ($data)"
