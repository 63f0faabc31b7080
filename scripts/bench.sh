#!/usr/bin/env bash
# Builds and runs every benchmark under bench/, on SQLite and on a throwaway PostgreSQL
# cluster, and prints each one's ratio against the bare library.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${EXQ_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
source "$root/scripts/pg-cluster.sh"
start_pg_cluster
for bench in "$build"/bench/bench_*; do
  [[ -f "$bench" && -x "$bench" ]] || continue
  echo "== $(basename "$bench")"
  "$bench"
done
