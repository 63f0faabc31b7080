#!/usr/bin/env bash
# Installs what is missing, builds, starts a throwaway PostgreSQL cluster on a Unix socket
# in a temporary folder, runs every test on SQLite and PostgreSQL, and stops the cluster,
# also when a test fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${EXQ_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"

pg_bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
cluster=$(mktemp -d /tmp/exq-pg.XXXXXX)
chmod 755 "$cluster"
as_pg=()
if [[ $(id -u) -eq 0 ]]; then
  chown postgres: "$cluster"
  as_pg=(runuser -u postgres --)
fi
stop_cluster() {
  "${as_pg[@]}" "$pg_bin/pg_ctl" -D "$cluster/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$cluster"
}
trap stop_cluster EXIT

"${as_pg[@]}" "$pg_bin/initdb" -D "$cluster/data" -U exq --auth=trust -E UTF8 --locale=C.UTF-8 >/dev/null
"${as_pg[@]}" "$pg_bin/pg_ctl" -D "$cluster/data" -l "$cluster/log" -w \
  -o "-k $cluster -c listen_addresses='' -p 5432 -c fsync=off -c full_page_writes=off -c synchronous_commit=off -c max_connections=200" \
  start >/dev/null

export EXQ_TEST_PG="$cluster:5432" EXQ_TEST_PG_USER=exq QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "$@"
