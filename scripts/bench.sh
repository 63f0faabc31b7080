#!/usr/bin/env bash
# Builds and runs every benchmark under bench/, on SQLite and on a throwaway PostgreSQL
# cluster that keeps fsync on, and prints each one's ratio against its floor. Each benchmark
# gets a database of its own (a schema one benchmark adds never reaches the next), its lines
# appear as it writes them, and a failing benchmark is named at the end without stopping the
# others. Arguments pick benchmarks by name (`scripts/bench.sh person_search startup`).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${EXQ_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh" || exit 1
# Only the benchmarks picked, when some are.
targets=(benchmarks)
(($# == 0)) || targets=("${@/#/bench_}")
targets=("${targets[@]/#bench_bench_/bench_}")
"$root/scripts/build.sh" "${targets[@]}" || exit 1
source "$root/scripts/pg-cluster.sh"
start_pg_cluster durable || exit 1
failed=()
for bench in "$build"/bench/bench_*; do
  [[ -f "$bench" && -x "$bench" ]] || continue
  name=$(basename "$bench")
  if (($# > 0)); then
    wanted=0
    for pick in "$@"; do [[ "$name" == "bench_$pick" || "$name" == "$pick" ]] && wanted=1; done
    ((wanted)) || continue
  fi
  echo "== $name"
  database="bench_${name#bench_}"
  database=${database,,}
  if ! "${EXQ_AS_PG[@]}" "$EXQ_PG_BIN/createdb" -h "$EXQ_PG_CLUSTER" -p "$EXQ_PG_PORT" -U exq "$database"; then
    failed+=("$name (createdb)")
    continue
  fi
  EXQ_BENCH_PG_DB=$database stdbuf -oL -eL "$bench" || failed+=("$name (exit $?)")
  "${EXQ_AS_PG[@]}" "$EXQ_PG_BIN/dropdb" -h "$EXQ_PG_CLUSTER" -p "$EXQ_PG_PORT" -U exq "$database" || true
done
if ((${#failed[@]} > 0)); then
  printf 'failed: %s\n' "${failed[@]}"
  exit 1
fi
