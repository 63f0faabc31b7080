#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the program and the tests need, only those
# that are missing. Quiet when nothing needs doing.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ ccache pkg-config lld
  # the formatter the format test pins (tests/format, scripts/format.sh)
  clang-format-14
  # program
  qt6-base-dev libqt6sql6-sqlite libsqlite3-dev libpq-dev libgl1-mesa-dev
  libcurl4-openssl-dev libssl-dev libzint-dev libxlsxwriter-dev
  # tests
  libgtest-dev libgmock-dev postgresql
)
# Further packages a part of the program or its tests needs: one name per line in
# scripts/packages.d/*.txt, so each area adds its own without editing this list.
shopt -s nullglob
for list in "$(dirname "$0")"/packages.d/*.txt; do
  while read -r name _; do
    [[ -z "$name" || "$name" == \#* ]] || packages+=("$name")
  done < "$list"
done

# One question to dpkg for all of them: one a package took about ten seconds on a busy machine,
# and scripts/test.sh and scripts/package.sh (so the package's test) run this every time.
declare -A installed=()
while read -r name status; do
  [[ "$status" != "install ok installed" ]] || installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [[ -n "${installed[$p]:-}" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo_cmd=()
[[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
echo "Instalando: ${missing[*]}"
"${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
