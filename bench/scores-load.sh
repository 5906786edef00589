#!/usr/bin/env bash
# Load test of inkroll-scores on loopback, with each storage: a table of 100,000 rows, then wrk
# with 64 connections for 10 s: GET of the whole list, GET of one ball's, POST of new scores.
#   bash bench/scores-load.sh [build/service/inkroll-scores] [sqlite|postgres|both]
#   SCORES_OPTIONS="--cache 0" bash bench/scores-load.sh ...   extra options for the service
#   SCORES_REQUESTS="post" bash bench/scores-load.sh ...       only these of: disk floor get filter post
#   (--cache 0: every GET reads the database; --sqlite-sync full: a POST is answered after its flush
#   of the log to disk; disk: the flush times of the disk under the SQLite files, by scores-disk
#   beside the service, to read the POST tail against). wrk corrects its latencies for coordinated omission: a stall of all
#   connections counts as the requests they would have sent meanwhile, so rare stalls show in p99.
# Needs scripts/setup's packages (wrk, sqlite3, postgresql). Every request goes to 127.0.0.1;
# PostgreSQL is a throwaway server of this script's own, stopped at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
service=$(realpath "${1:-build/service/inkroll-scores}")
which=${2:-both}
rows=100000
source .ci/postgres-lib.sh

work=$(mktemp -d -t inkroll-scores-bench.XXXXXX)
chmod 711 "$work"  # the PostgreSQL server runs as its own user and must reach its folder
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  [ -d "$work/pg" ] && pg_throwaway_stop "$work/pg"
  rm -rf "$work"
}
trap cleanup EXIT

seed_sql="INSERT INTO scores (name, score, ball_name)
  SELECT 'player ' || i, (i * 7919) % 2000000,
         (CASE i % 8 WHEN 0 THEN 'Zei' WHEN 1 THEN 'Bambata' WHEN 2 THEN 'LightStorm' WHEN 3 THEN 'Babushka'
                     WHEN 4 THEN 'MobyDick' WHEN 5 THEN 'Romulan' WHEN 6 THEN 'JahwisJoy' ELSE 'Kushage' END)"

start_service() {  # DATABASE: starts the service on a free port, sets url
  # shellcheck disable=SC2086
  "$service" --port 0 --rate 0 --quiet --database "$1" ${SCORES_OPTIONS:-} >"$work/out" 2>"$work/err" &
  pid=$!
  for _ in $(seq 100); do grep -q listening "$work/out" 2>/dev/null && break; sleep 0.1; done
  url=$(sed -n 's/.*listening on \(http[^ ]*\).*/\1/p' "$work/out")
  [ -n "$url" ] || { cat "$work/err"; exit 1; }
}

stop_service() { kill "$pid"; wait "$pid" 2>/dev/null || true; pid=""; }

requests=${SCORES_REQUESTS:-disk floor get filter post}
wanted() { [[ " $requests " == *" $1 "* ]]; }

measure() {  # NAME
  # The floor of this machine at the moment: a 400 answered at once, touching no store or cache.
  # On a shared machine its tail moves a lot from run to run; read the others against it.
  if wanted floor; then
    echo "== $1: floor, GET $url?ballname=Nobody (refused at once)"
    wrk -t4 -c64 -d5s --latency "$url?ballname=Nobody"
  fi
  if wanted get; then
    echo "== $1: GET $url (top 100 of $rows)"
    wrk -t4 -c64 -d10s --latency "$url"
  fi
  if wanted filter; then
    echo "== $1: GET $url?ballname=Kushage"
    wrk -t4 -c64 -d10s --latency "$url?ballname=Kushage"
  fi
  if wanted post; then
    echo "== $1: POST $url"
    wrk -t4 -c64 -d10s --latency -s bench/scores-post.lua "$url"
  fi
}

if [ "$which" = sqlite ] || [ "$which" = both ]; then
  if wanted disk && [ -x "$(dirname "$service")/scores-disk" ]; then
    echo "== disk: flushes of 256 KiB where the SQLite files are (5 s growing a file, 5 s over one)"
    "$(dirname "$service")/scores-disk" "$work" 10 256
  fi
  db="$work/scores.db"
  start_service "$db"
  # The service keeps its scores in two files, the one named and NAME-b, and writes to either in
  # turn: after a while each holds half of them, as seeded here (ids as the service gives them).
  for half in 0 1; do
    file=$db; [ "$half" = 1 ] && file=$db-b
    sqlite3 "$file" "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $rows)
      ${seed_sql/(name, score, ball_name)
  SELECT/(id, name, score, ball_name) SELECT i,} FROM n WHERE i % 2 = $half;"
  done
  measure SQLite
  stop_service
fi

if [ "$which" = postgres ] || [ "$which" = both ]; then
  pg_throwaway_start "$work/pg"
  pg_as_owner "$(pg_bindir)/createdb" -h 127.0.0.1 -p "$PG_PORT" -U postgres scores
  start_service "postgres:$PG_CONNINFO dbname=scores"
  psql -q "$PG_CONNINFO dbname=scores" -c "$seed_sql FROM generate_series(1, $rows) AS i; ANALYZE scores;"
  measure PostgreSQL
  stop_service
fi
