#!/usr/bin/env bash
# Builds the Debian package of the program for the desks, exequorio_<version>_<arch>.deb, the
# version being the program's own (the one the self-update compares). Installs what is missing,
# builds the program (not the tests nor the benchmarks) into build/ and packs it with CPack:
# the program, its report templates, the demonstration deployment, the menu entry, the icon and
# the manual page; the runtime libraries' packages come from dpkg-shlibdeps.
#
#   scripts/package.sh [output folder]     (default: build/pacote)
#
# Prints the package's path. On each desk: sudo apt-get install ./exequorio_<version>_amd64.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${EXQ_BUILD_DIR:-$root/build}"
saida="${1:-$build/pacote}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" exequorio
mkdir -p "$saida"
saida=$(cd "$saida" && pwd)
rm -rf "$saida/_CPack_Packages"
rm -f "$saida"/exequorio_*.deb
if ! cpack --config "$build/CPackConfig.cmake" -B "$saida" >"$saida/cpack.log" 2>&1; then
  cat "$saida/cpack.log" >&2
  exit 1
fi
rm -rf "$saida/_CPack_Packages"
pacotes=("$saida"/exequorio_*.deb)
[[ -f ${pacotes[0]} ]] || { echo "O CPack não gerou o pacote:" >&2; cat "$saida/cpack.log" >&2; exit 1; }
printf '%s\n' "${pacotes[0]}"
