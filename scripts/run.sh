#!/usr/bin/env bash
# Installs what is missing, builds the program (not the tests nor the benchmarks), and starts
# Exequorio on the embedded database.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" exequorio
exec "${EXQ_BUILD_DIR:-$root/build}/exequorio" "$@"
