# Sourced by the test and benchmark scripts: start_pg_cluster starts a throwaway PostgreSQL
# cluster on a Unix socket in a temporary folder, exports EXQ_TEST_PG and EXQ_TEST_PG_USER,
# and stops and removes it when the calling script exits, also on failure.
# `start_pg_cluster durable` keeps every commit on disk (fsync on), as a real server does:
# the benchmarks measure commits; the tests skip the waits.
# The tests' cluster also keeps a small buffer pool: each test copies the template database and
# drops its copy, and both walk every shared buffer (the copy's checkpoints, the drop's search
# for the database's pages), while a test's own data fits in a few megabytes. The benchmarks'
# cluster keeps the default, as a real server would have at least.
# The tests' cluster lives in memory (/dev/shm) when the machine has room to spare: each copy of
# the template makes about 1,500 files and each drop removes them, which on a journalled disk
# costs more than the copying. It needs one to two gigabytes; without the room, or for the
# benchmarks' cluster, it lives in /tmp.
start_pg_cluster() {
  local pg_bin durability=(-c fsync=off -c full_page_writes=off -c synchronous_commit=off -c shared_buffers=16MB)
  local parent=/tmp
  if [[ "${1:-}" != durable ]]; then
    pg_cluster_fits_in_memory && parent=/dev/shm
  else
    durability=()
  fi
  pg_bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
  EXQ_PG_CLUSTER=$(mktemp -d "$parent/exq-pg.XXXXXX")
  chmod 755 "$EXQ_PG_CLUSTER"
  EXQ_AS_PG=()
  if [[ $(id -u) -eq 0 ]]; then
    chown postgres: "$EXQ_PG_CLUSTER"
    EXQ_AS_PG=(runuser -u postgres --)
  fi
  EXQ_PG_BIN=$pg_bin
  trap stop_pg_cluster EXIT
  "${EXQ_AS_PG[@]}" "$pg_bin/initdb" -D "$EXQ_PG_CLUSTER/data" -U exq --auth=trust -E UTF8 --locale=C.UTF-8 >/dev/null
  # Besides the socket, TLS on a free loopback port with a certificate for 127.0.0.1 from a
  # test authority (and a second authority that did not sign it), for the TLS tests.
  local port tls_options=(-c "listen_addresses=''")
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  if make_test_tls "$EXQ_PG_CLUSTER/tls"; then
    tls_options=(-c "listen_addresses='127.0.0.1'" -c ssl=on -c "ssl_cert_file=$EXQ_PG_CLUSTER/tls/server.pem"
                 -c "ssl_key_file=$EXQ_PG_CLUSTER/tls/server.key")
    export EXQ_TEST_PG_TLS="127.0.0.1:$port" EXQ_TEST_PG_CA="$EXQ_PG_CLUSTER/tls/ca.pem"
    export EXQ_TEST_PG_OTHER_CA="$EXQ_PG_CLUSTER/tls/other-ca.pem"
  fi
  "${EXQ_AS_PG[@]}" "$pg_bin/pg_ctl" -D "$EXQ_PG_CLUSTER/data" -l "$EXQ_PG_CLUSTER/log" -w \
    -o "-k $EXQ_PG_CLUSTER ${tls_options[*]} -p $port ${durability[*]} -c max_connections=300" \
    start >/dev/null
  export EXQ_TEST_PG="$EXQ_PG_CLUSTER:$port" EXQ_TEST_PG_USER=exq EXQ_PG_PORT=$port
}

# Whether /dev/shm is a writable memory file system with 4 GiB free and the machine has 6 GiB
# of memory available.
pg_cluster_fits_in_memory() {
  local free_kib available_kib
  [[ -d /dev/shm && -w /dev/shm ]] || return 1
  [[ $(stat -f -c %T /dev/shm 2>/dev/null) == tmpfs ]] || return 1
  free_kib=$(df -Pk /dev/shm | awk 'NR == 2 { print $4 }')
  available_kib=$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo)
  (( ${free_kib:-0} >= 4 * 1024 * 1024 && ${available_kib:-0} >= 6 * 1024 * 1024 ))
}

# A throwaway certificate authority, a server certificate for 127.0.0.1 signed by it and a
# second authority, in the given folder, readable by the server's account.
make_test_tls() {
  local dir=$1 ec=(-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes)
  mkdir -p "$dir"
  {
    openssl req -x509 "${ec[@]}" -keyout "$dir/ca.key" -out "$dir/ca.pem" -days 2 -subj "/CN=Exequorio teste CA" &&
    openssl req -x509 "${ec[@]}" -keyout "$dir/other-ca.key" -out "$dir/other-ca.pem" -days 2 -subj "/CN=Outra CA" &&
    openssl req "${ec[@]}" -keyout "$dir/server.key" -out "$dir/server.csr" -subj "/CN=127.0.0.1" &&
    openssl x509 -req -in "$dir/server.csr" -CA "$dir/ca.pem" -CAkey "$dir/ca.key" -CAcreateserial \
      -out "$dir/server.pem" -days 2 -extfile <(printf 'subjectAltName=IP:127.0.0.1\n')
  } >/dev/null 2>&1 || return 1
  chmod 600 "$dir/server.key"
  [[ ${#EXQ_AS_PG[@]} -eq 0 ]] || chown -R postgres: "$dir"
}

stop_pg_cluster() {
  [[ -n "${EXQ_PG_CLUSTER:-}" ]] || return 0
  "${EXQ_AS_PG[@]}" "$EXQ_PG_BIN/pg_ctl" -D "$EXQ_PG_CLUSTER/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$EXQ_PG_CLUSTER"
  EXQ_PG_CLUSTER=
}
