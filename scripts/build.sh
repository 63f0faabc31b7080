#!/usr/bin/env bash
# Configures and builds into build/ (Ninja, ccache). Quiet when nothing changed.
# Without arguments: the program and the tests. Arguments name the targets to build instead
# (scripts/run.sh builds only the program, scripts/bench.sh the benchmarks).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${EXQ_BUILD_DIR:-$root/build}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
# A header changed while a unit compiles must not be cached with the object built from its old
# text: ccache's check of headers newer than the compile stays on (it costs a hit only on a unit
# whose header was written in the same moment as the compile started).
export CCACHE_SLOPPINESS=pch_defines,time_macros
# The precompiled header is hashed through the checksum written beside it (cmake/pch-checksum.sh).
export CCACHE_PCH_EXTSUM=true
# The compiler's own list of headers (-MD) keys the cache: a miss then costs the compile alone,
# not a preprocessor pass of every unit first (about a tenth of a cold build's processor time).
export CCACHE_DEPEND=true
# Worktrees and clones of the tree share cache entries: paths below the root hash alike.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" CCACHE_NOHASHDIR=true
mkdir -p "$build"
if [[ ! -f "$build/build.ninja" ]]; then
  # EXQ_CMAKE_OPTIONS: further options of a build of its own (scripts/test.sh --sanitize).
  # shellcheck disable=SC2086
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release ${EXQ_CMAKE_OPTIONS:-} >"$build/configure.log" 2>&1 ||
    { cat "$build/configure.log"; exit 1; }
fi
# AUTOMOC does not notice a header that a target gains after its first run (its stamp does not
# follow the target's list of files), so a class added in a new header would link without its
# meta-object code: when the tree's headers change, every target's moc step runs again (it
# rewrites only what changed).
headers=$(git -C "$root" ls-files --cached --others --exclude-standard -- '*.h' 2>/dev/null | md5sum)
if [[ "$(cat "$build/.exq-headers" 2>/dev/null)" != "$headers" ]]; then
  find "$build" -path '*_autogen/timestamp' -delete
  printf '%s\n' "$headers" >"$build/.exq-headers"
fi
status=0
targets=()
[[ $# -eq 0 ]] || targets=(--target "$@")
cmake --build "$build" "${targets[@]}" -- -j"${EXQ_JOBS:-$(nproc)}" >"$build/last-build.log" 2>&1 || status=$?
grep -vE '^\[[0-9]+/[0-9]+\] |^ninja: no work to do' "$build/last-build.log" || true
exit "$status"
