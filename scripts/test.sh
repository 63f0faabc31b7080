#!/usr/bin/env bash
# Installs what is missing (Debian packages, the test servers' npm packages), builds, starts a
# throwaway PostgreSQL cluster on a Unix socket in a temporary folder, runs every test on SQLite
# and PostgreSQL, and stops the cluster, also when a test fails. Extra arguments go to ctest (e.g. -R Login).
# At the end it lists each test group that took longer than EXQ_SLOW_GROUP_SECONDS (60), slowest
# first: a warning, not a failure, so that a slow group is seen as soon as it appears.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${EXQ_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
"$root/scripts/install-test-peers.sh"
"$root/scripts/build.sh"
source "$root/scripts/pg-cluster.sh"
start_pg_cluster
export QT_QPA_PLATFORM=offscreen
output=$(mktemp)
trap 'rm -f "$output"; stop_pg_cluster' EXIT
status=0
ctest --test-dir "$build" --output-on-failure -j"${EXQ_JOBS:-$(nproc)}" "$@" | tee "$output" || status=$?
"$root/scripts/slow-test-groups.sh" "${EXQ_SLOW_GROUP_SECONDS:-60}" <"$output"
exit "$status"
