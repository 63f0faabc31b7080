# Sourced by the test and benchmark scripts: start_pg_cluster starts a throwaway PostgreSQL
# cluster on a Unix socket in a temporary folder, exports EXQ_TEST_PG and EXQ_TEST_PG_USER,
# and stops and removes it when the calling script exits, also on failure.
start_pg_cluster() {
  local pg_bin
  pg_bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
  EXQ_PG_CLUSTER=$(mktemp -d /tmp/exq-pg.XXXXXX)
  chmod 755 "$EXQ_PG_CLUSTER"
  EXQ_AS_PG=()
  if [[ $(id -u) -eq 0 ]]; then
    chown postgres: "$EXQ_PG_CLUSTER"
    EXQ_AS_PG=(runuser -u postgres --)
  fi
  EXQ_PG_BIN=$pg_bin
  trap stop_pg_cluster EXIT
  "${EXQ_AS_PG[@]}" "$pg_bin/initdb" -D "$EXQ_PG_CLUSTER/data" -U exq --auth=trust -E UTF8 --locale=C.UTF-8 >/dev/null
  "${EXQ_AS_PG[@]}" "$pg_bin/pg_ctl" -D "$EXQ_PG_CLUSTER/data" -l "$EXQ_PG_CLUSTER/log" -w \
    -o "-k $EXQ_PG_CLUSTER -c listen_addresses='' -p 5432 -c fsync=off -c full_page_writes=off -c synchronous_commit=off -c max_connections=300" \
    start >/dev/null
  export EXQ_TEST_PG="$EXQ_PG_CLUSTER:5432" EXQ_TEST_PG_USER=exq
}

stop_pg_cluster() {
  [[ -n "${EXQ_PG_CLUSTER:-}" ]] || return 0
  "${EXQ_AS_PG[@]}" "$EXQ_PG_BIN/pg_ctl" -D "$EXQ_PG_CLUSTER/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$EXQ_PG_CLUSTER"
  EXQ_PG_CLUSTER=
}
