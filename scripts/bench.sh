#!/usr/bin/env bash
# Builds and runs every benchmark under bench/, on SQLite and on a throwaway PostgreSQL
# cluster that keeps fsync on, and prints each one's ratio against its floor. Each benchmark
# gets a database of its own (a schema one benchmark adds never reaches the next), its lines
# appear as it writes them, and a failing benchmark is named at the end without stopping the
# others. Arguments pick benchmarks by name (`scripts/bench.sh person_search startup`).
# `--rapido` runs them on a tenth of the full size (EXQ_BENCH_ESCALA=0.1: 100,000 orders
# instead of 1,000,000), one per core at once, a run of all that ends within minutes; the full
# size is the default. Each benchmark's last line gives its time.
# The rows the benchmarks share (bench/BaseDeBench.h) are filled once per engine and size into a
# template, kept for the run in a folder of its own and in the run's cluster, and copied for
# each benchmark that reads them.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${EXQ_BUILD_DIR:-$root/build}"
picked=()
jobs=${EXQ_BENCH_JOBS:-}
for arg in "$@"; do
  case "$arg" in
    --rapido) export EXQ_BENCH_ESCALA=0.1 ;;
    *) picked+=("$arg") ;;
  esac
done
# The full run measures one benchmark at a time; --rapido runs one per core at once unless
# EXQ_BENCH_JOBS says otherwise (their lines come together when each ends).
[[ -n "$jobs" ]] || { [[ -n "${EXQ_BENCH_ESCALA:-}" ]] && jobs=$(nproc) || jobs=1; }
set -- ${picked[@]+"${picked[@]}"}
"$root/scripts/install-deps.sh" || exit 1
# Only the benchmarks picked, when some are.
targets=(benchmarks)
(($# == 0)) || targets=("${@/#/bench_}")
targets=("${targets[@]/#bench_bench_/bench_}")
"$root/scripts/build.sh" "${targets[@]}" || exit 1
source "$root/scripts/pg-cluster.sh"
start_pg_cluster durable || exit 1
EXQ_BENCH_BASES=$(mktemp -d "$build/bench-bases.XXXXXX") || exit 1
export EXQ_BENCH_BASES
trap 'rm -rf "$EXQ_BENCH_BASES"; stop_pg_cluster' EXIT
started=$(date +%s)
# One benchmark on a database of its own; a failure is noted in the run's list.
run_one() {
  local bench=$1 name database began=$SECONDS
  name=$(basename "$bench")
  echo "== $name"
  database="bench_${name#bench_}"
  database=${database,,}
  if ! "${EXQ_AS_PG[@]}" "$EXQ_PG_BIN/createdb" -h "$EXQ_PG_CLUSTER" -p "$EXQ_PG_PORT" -U exq "$database"; then
    echo "$name (createdb)" >>"$EXQ_BENCH_BASES/failed"
    return
  fi
  EXQ_BENCH_PG_DB=$database stdbuf -oL -eL "$bench" || echo "$name (exit $?)" >>"$EXQ_BENCH_BASES/failed"
  "${EXQ_AS_PG[@]}" "$EXQ_PG_BIN/dropdb" -h "$EXQ_PG_CLUSTER" -p "$EXQ_PG_PORT" -U exq "$database" || true
  echo "== $name: $((SECONDS - began)) s"
}
running=0
for bench in "$build"/bench/bench_*; do
  [[ -f "$bench" && -x "$bench" ]] || continue
  name=$(basename "$bench")
  if (($# > 0)); then
    wanted=0
    for pick in "$@"; do [[ "$name" == "bench_$pick" || "$name" == "$pick" ]] && wanted=1; done
    ((wanted)) || continue
  fi
  if ((jobs <= 1)); then
    run_one "$bench"
    continue
  fi
  # Several at once: each one's lines together, when it ends.
  ((running < jobs)) || { wait -n; running=$((running - 1)); }
  (run_one "$bench" >"$EXQ_BENCH_BASES/$name.log" 2>&1; cat "$EXQ_BENCH_BASES/$name.log") &
  running=$((running + 1))
done
wait
echo "== all benchmarks: $(($(date +%s) - started)) s${EXQ_BENCH_ESCALA:+ at size $EXQ_BENCH_ESCALA}"
if [[ -s "$EXQ_BENCH_BASES/failed" ]]; then
  sed 's/^/failed: /' "$EXQ_BENCH_BASES/failed"
  exit 1
fi
