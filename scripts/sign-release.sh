#!/usr/bin/env bash
# Signs a release's installer for the self-update. The private key stays with the release
# owner, outside the repository; the program holds only the public key (built in through
# CMake's EXQ_RELEASE_PUBLIC_KEY).
#
#   scripts/sign-release.sh --nova-chave <private-key.pem>
#       makes a new Ed25519 key pair (the file readable by its owner only) and prints the
#       public key to build with: cmake -DEXQ_RELEASE_PUBLIC_KEY=<public key>
#   scripts/sign-release.sh <private-key.pem> <installer>
#       prints the two values the version row needs: dsDigestoSHA256 and dsAssinatura.
set -euo pipefail

public_key() { openssl pkey -in "$1" -pubout -outform DER | tail -c 32 | base64 -w0; echo; }

if [[ ${1:-} == --nova-chave ]]; then
  [[ $# -eq 2 ]] || { echo "uso: $0 --nova-chave <chave-privada.pem>" >&2; exit 2; }
  [[ ! -e $2 ]] || { echo "$2 já existe: escolha outro nome." >&2; exit 1; }
  (umask 077 && openssl genpkey -algorithm ed25519 -out "$2")
  echo "EXQ_RELEASE_PUBLIC_KEY=$(public_key "$2")"
  exit 0
fi

[[ $# -eq 2 ]] || { echo "uso: $0 <chave-privada.pem> <instalador>" >&2; exit 2; }
key=$1
installer=$2
echo "dsDigestoSHA256=$(sha256sum "$installer" | cut -d' ' -f1)"
echo "dsAssinatura=$(openssl pkeyutl -sign -rawin -inkey "$key" -in "$installer" | base64 -w0)"
