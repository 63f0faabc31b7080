#!/usr/bin/env bash
# The compiler launcher of the target that builds the precompiled header: runs the compile
# command it is given and, when that command writes a precompiled header (-o X.gch), writes
# X.gch.sum, the header's checksum. With pch_external_checksum (scripts/build.sh) ccache hashes
# that small file on every compile that uses the header, instead of reading and hashing the
# 140 MB header itself: that cost about 1.5 CPU seconds per compile, even on a cache hit.
# The checksum goes away before the header is written again and comes back only when the
# header is complete, so a stale checksum never stands for a new header.
#
# The checksum is that of what the header is made of (the command's options and the text of
# every file the compile read, in the order its dependency file lists them), not of the header's
# bytes: GCC writes a different header each time it compiles the same input, so a checksum of the
# bytes changed with every compile of the header, in each clone, and then no compile that uses it
# found its earlier result in the cache. In the options, paths below CCACHE_BASEDIR are taken
# relative to it, as ccache takes them; the dependency file's paths are not hashed (ccache writes
# them relative, the compiler absolute).
set -uo pipefail
out=""
depfile=""
previous=""
options=()
for arg in "$@"; do
  case $previous in
    -o) out=$arg ;;
    -MF) depfile=$arg ;;
    -MT | -MQ) ;;
    *) [[ $arg == -o || $arg == -MF || $arg == -MT || $arg == -MQ ]] || options+=("$arg") ;;
  esac
  previous=$arg
done
[[ $out == *.gch ]] || exec "$@"
rm -f "$out.sum"
"$@" || exit
base=${CCACHE_BASEDIR:-}
relative() {
  if [[ -n $base ]]; then
    local line
    while IFS= read -r line; do printf '%s\n' "${line//"$base"/}"; done
  else
    cat
  fi
}
if [[ -n $depfile && -f $depfile ]]; then
  # The files after the rule's target, one a line: continuation backslashes and the target dropped.
  mapfile -t inputs < <(sed -e 's/\\$//' -e '1s/^[^:]*://' "$depfile" | tr -s ' \t' '\n\n' | sed '/^$/d')
  sum=$({
    printf '%s\n' "${options[@]}" | relative
    for input in "${inputs[@]}"; do
      cat -- "$input" || exit
    done
  } | b2sum) || exit
else
  sum=$(b2sum "$out") || exit
fi
printf '%s\n' "${sum%% *}" >"$out.sum.tmp" && mv -f "$out.sum.tmp" "$out.sum"
