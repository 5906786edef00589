# Sourced: pg_throwaway_start DIR starts a PostgreSQL server of its own in DIR, listening on a
# free loopback port only, with trust authentication for the user "postgres" (nothing but this
# machine can reach it, and it lives for one run). Sets PG_PORT and PG_CONNINFO.
# pg_throwaway_stop DIR stops it.

pg_bindir() { ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1; }

# PostgreSQL will not run as root: then the Debian package's "postgres" user runs it.
pg_as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

pg_free_port() {
  local p
  for p in $(seq 25432 25632); do
    if ! (exec 3<>/dev/tcp/127.0.0.1/$p) 2>/dev/null; then echo "$p"; return 0; fi
  done
  return 1
}

pg_throwaway_start() {
  local dir=$1 bin
  bin=$(pg_bindir)
  mkdir -p "$dir"
  [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
  pg_as_owner "$bin/initdb" -D "$dir/data" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log"
  PG_PORT=$(pg_free_port)
  pg_as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
    -o "-c listen_addresses=127.0.0.1 -p $PG_PORT -k $dir -c max_connections=300 -c fsync=on" start >/dev/null
  PG_CONNINFO="host=127.0.0.1 port=$PG_PORT user=postgres"
}

pg_throwaway_stop() {
  local dir=$1
  pg_as_owner "$(pg_bindir)/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$dir"
}
