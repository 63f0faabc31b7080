#!/usr/bin/env bash
# Installs what is missing (Debian packages, the test servers' npm packages), builds, starts a
# throwaway PostgreSQL cluster on a Unix socket in a temporary folder, runs every test on SQLite
# and PostgreSQL, and stops the cluster, also when a test fails. Extra arguments go to ctest (e.g. -R Login).
# At the end it lists each test group that took longer than EXQ_SLOW_GROUP_SECONDS (60), slowest
# first: a warning, not a failure, so that a slow group is seen as soon as it appears.
#
# scripts/test.sh --sanitize [ctest arguments]: the same with AddressSanitizer and
# UndefinedBehaviorSanitizer, built in build-sanitize/ (EXQ_BUILD_DIR to choose another folder).
# A bad access, a leak or undefined behaviour fails the test that met it, with the sanitizer's
# report in its output; leaks wholly inside Qt's and the system's libraries are left out
# (scripts/sanitizer/leaks.supp).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [[ "${1:-}" == --sanitize ]]; then
  shift
  export EXQ_BUILD_DIR="${EXQ_BUILD_DIR:-$root/build-sanitize}" EXQ_CMAKE_OPTIONS="-DEXQ_SANITIZE=ON"
  # The full unwinder: Qt's libraries keep no frame pointers, so the fast one stops inside them,
  # and the suppressions (which name Qt's functions) and the reports lose the frames past them.
  export ASAN_OPTIONS="detect_leaks=1:fast_unwind_on_malloc=0"
  export LSAN_OPTIONS="suppressions=$root/scripts/sanitizer/leaks.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi
build="${EXQ_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
# The test servers' npm packages and the cluster's start (seconds each, with little of one
# processor) go on while the build runs. A build or an install that fails ends the script at
# its wait, and the cluster is stopped on the way out.
"$root/scripts/install-test-peers.sh" &
peers_job=$!
"$root/scripts/build.sh" &
build_job=$!
source "$root/scripts/pg-cluster.sh"
start_pg_cluster
wait "$peers_job"
wait "$build_job"
export QT_QPA_PLATFORM=offscreen
output=$(mktemp)
trap 'rm -f "$output"; stop_pg_cluster' EXIT
status=0
ctest --test-dir "$build" --output-on-failure -j"${EXQ_JOBS:-$(nproc)}" "$@" | tee "$output" || status=$?
"$root/scripts/slow-test-groups.sh" "${EXQ_SLOW_GROUP_SECONDS:-60}" <"$output"
exit "$status"
