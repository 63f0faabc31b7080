#!/usr/bin/env bash
# Signs a release for the self-update. The private key stays with the release owner,
# outside the repository; the program holds only the public key (built in through CMake's
# EXQ_RELEASE_PUBLIC_KEY).
#
#   scripts/sign-release.sh --nova-chave <private-key.pem>
#       makes a new Ed25519 key pair (the file readable by its owner only) and prints the
#       public key to build with: cmake -DEXQ_RELEASE_PUBLIC_KEY=<public key>
#   scripts/sign-release.sh <private-key.pem> <installer> <version> <mandatory 0|1> [parameters]
#       signs the version row's manifest (version, mandatory flag, the installer's digest and
#       its parameters) and prints the values the row needs: dsDigestoSHA256 and dsAssinatura.
#       The row must hold exactly these: nnVersao1..4 of <version>, flVersaoMinima =
#       <mandatory>, dsParametros = [parameters]; the program refuses a row that differs.
set -euo pipefail

public_key() { openssl pkey -in "$1" -pubout -outform DER | tail -c 32 | base64 -w0; echo; }

if [[ ${1:-} == --nova-chave ]]; then
  [[ $# -eq 2 ]] || { echo "uso: $0 --nova-chave <chave-privada.pem>" >&2; exit 2; }
  [[ ! -e $2 ]] || { echo "$2 já existe: escolha outro nome." >&2; exit 1; }
  (umask 077 && openssl genpkey -algorithm ed25519 -out "$2")
  echo "EXQ_RELEASE_PUBLIC_KEY=$(public_key "$2")"
  exit 0
fi

usage="uso: $0 <chave-privada.pem> <instalador> <versão a.b.c.d> <obrigatória 0|1> [parâmetros]"
[[ $# -eq 4 || $# -eq 5 ]] || { echo "$usage" >&2; exit 2; }
key=$1
installer=$2
[[ $3 =~ ^[0-9]{1,2}\.[0-9]{1,2}\.[0-9]{1,2}\.[0-9]{1,2}$ ]] ||
  { echo "versão inválida: $3 (quatro números de 0 a 99, como 3.2.10.0)" >&2; exit 2; }
[[ $4 == 0 || $4 == 1 ]] || { echo "obrigatória deve ser 0 ou 1: $4" >&2; exit 2; }
parameters=${5:-}
[[ $parameters != *$'\n'* && $parameters != *$'\r'* ]] ||
  { echo "os parâmetros não podem ter quebras de linha" >&2; exit 2; }
# The program reads the parameters trimmed and each version part as a number.
parameters=$(printf '%s' "$parameters" | sed -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//')
IFS=. read -r v1 v2 v3 v4 <<<"$3"
version="$((10#$v1)).$((10#$v2)).$((10#$v3)).$((10#$v4))"
digest=$(sha256sum "$installer" | cut -d' ' -f1)

manifest=$(mktemp)
trap 'rm -f "$manifest"' EXIT
printf 'exequorio-atualizacao 1\nversao=%s\nobrigatoria=%s\nsha256=%s\nparametros=%s\n' \
  "$version" "$4" "$digest" "$parameters" >"$manifest"
echo "dsDigestoSHA256=$digest"
echo "dsAssinatura=$(openssl pkeyutl -sign -rawin -inkey "$key" -in "$manifest" | base64 -w0)"
