#!/usr/bin/env bash
# Formats every C++ file of the tree that differs from .clang-format, with the pinned
# clang-format (the same files and version the format test checks).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -DCLANG_FORMAT="$(command -v clang-format-14 || echo clang-format-14)" -DROOT="$root" -DFIX=ON \
      -P "$root/cmake/CheckFormat.cmake"
