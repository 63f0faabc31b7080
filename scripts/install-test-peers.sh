#!/usr/bin/env bash
# Puts the npm packages of the tests' stand-in servers (tests/net/peers: the S3-compatible
# store and the front that checks its signatures) into the build tree with `npm ci`, exactly
# as the committed package-lock.json pins them and checked against its digests, without
# running any package's install scripts. Runs again only when the lockfile changes. Node.js
# comes from scripts/packages.d/net.txt; Debian's npm is added only where no npm is on the PATH
# (a Node.js package that brings its own npm conflicts with Debian's).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${EXQ_BUILD_DIR:-$root/build}"
peers="$root/tests/net/peers"
target="$build/test-peers"

if ! command -v npm >/dev/null 2>&1; then
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  echo "Instalando: npm"
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
    --no-install-recommends npm >/dev/null
fi

stamp=$(cat "$peers/package.json" "$peers/package-lock.json" | sha256sum | cut -d' ' -f1)
[[ -d "$target/node_modules" && "$(cat "$target/.stamp" 2>/dev/null)" == "$stamp" ]] && exit 0

echo "Instalando os pacotes npm dos servidores de teste em $target"
rm -rf "$target"
mkdir -p "$target"
cp "$peers/package.json" "$peers/package-lock.json" "$target/"
(cd "$target" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
printf '%s\n' "$stamp" >"$target/.stamp"
