#!/usr/bin/env bash
# Reads CTest's output on standard input and lists the test groups that took longer than the
# given number of seconds (60 unless told), slowest first, with their time. Prints nothing when
# none did, and never fails: a slow group is a warning.
set -uo pipefail
limit="${1:-60}"
slow=$(awk -v limit="$limit" '
  # " 12/426 Test  #12: Engines/Suite.*/PostgreSQL ....   Passed  306.12 sec", or ***Failed,
  # ***Timeout, ***Skipped: the name follows "#<n>:", the seconds come before the closing "sec".
  / Test +#[0-9]+: / && $NF == "sec" {
    for (i = 1; i <= NF; ++i)
      if ($i ~ /^#[0-9]+:$/) { name = $(i + 1); break }
    seconds = $(NF - 1) + 0
    if (seconds > limit)
      printf "%10.1f s  %s\n", seconds, name
  }' | sort -rn)
if [[ -n "$slow" ]]; then
  printf '\nWarning: test groups that took over %s s:\n%s\n' "$limit" "$slow"
fi
exit 0
