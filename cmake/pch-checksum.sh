#!/usr/bin/env bash
# The compiler launcher of the target that builds the precompiled header: runs the compile
# command it is given and, when that command writes a precompiled header (-o X.gch), writes
# X.gch.sum, the header's checksum. With pch_external_checksum (scripts/build.sh) ccache hashes
# that small file on every compile that uses the header, instead of reading and hashing the
# 140 MB header itself: that cost about 1.5 CPU seconds per compile, even on a cache hit.
# The checksum goes away before the header is written again and comes back only when the
# header is complete, so a stale checksum never stands for a new header.
set -u
out=""
previous=""
for arg in "$@"; do
  [[ $previous == -o ]] && out=$arg
  previous=$arg
done
[[ $out == *.gch ]] || exec "$@"
rm -f "$out.sum"
"$@" || exit
sum=$(b2sum "$out") || exit
printf '%s\n' "${sum%% *}" >"$out.sum.tmp" && mv -f "$out.sum.tmp" "$out.sum"
