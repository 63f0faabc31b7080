#!/usr/bin/env bash
# The Debian package as a desk gets it, in three steps that CTest runs as three tests
# (tests/package/CMakeLists.txt): the package is built once and then checked by the other two
# side by side.
#   pacote.sh gera    <source folder> <build folder> <program version> <package folder>
#     builds it with scripts/package.sh into the package folder and checks its name;
#   pacote.sh confere <source folder> <build folder> <program version> <package folder>
#     checks its control fields and contents (nothing of the tests or benchmarks), unpacks it
#     into a temporary root with dpkg-deb -x and runs the program from there without a display:
#     --help, the set-up of a fresh embedded database with the templates found in the package,
#     the integrity check;
#   pacote.sh lintian <source folder> <build folder> <program version> <package folder>
#     lintian reports no error.
# Ends with 77 (skipped) when dpkg-deb is missing.
set -uo pipefail
etapa=$1
fonte=$2
build=$3
versao=$4
pasta_do_pacote=$5

if ! command -v dpkg-deb >/dev/null; then
  echo "dpkg-deb não está instalado: o pacote Debian não é verificado."
  exit 77
fi

falhas=0
falha() { echo "FALHA: $*"; falhas=$((falhas + 1)); }
espera() { # <descrição> <comando...>
  local descricao=$1
  shift
  "$@" || falha "$descricao"
}
termina() { # <what was checked>
  [[ $falhas -eq 0 ]] || { echo "$falhas falha(s)"; exit 1; }
  echo "Pacote $(basename "$deb") ($(du -k "$deb" | cut -f1) KiB) $1."
  exit 0
}

arquitetura=$(dpkg --print-architecture)
case $etapa in
gera)
  if ! deb=$(EXQ_BUILD_DIR="$build" "$fonte/scripts/package.sh" "$pasta_do_pacote" | tail -n 1); then
    echo "FALHA: scripts/package.sh não gerou o pacote"
    exit 1
  fi
  espera "nome do pacote: $(basename "$deb")" test "$(basename "$deb")" = "exequorio_${versao}_${arquitetura}.deb"
  termina gerado
  ;;
confere | lintian) ;;
*)
  echo "etapa desconhecida: $etapa"
  exit 2
  ;;
esac

# The package the first step built (scripts/package.sh leaves only the newest in its folder).
deb=$pasta_do_pacote/exequorio_${versao}_${arquitetura}.deb
[[ -f $deb ]] || { echo "FALHA: o pacote $(basename "$deb") não foi gerado"; exit 1; }

if [[ $etapa == lintian ]]; then
  # The distribution's own checker: no error (warnings and notes are listed).
  if ! command -v lintian >/dev/null; then
    falha "lintian não está instalado: rode scripts/install-deps.sh"
  else
    relatorio=$(lintian --fail-on error --tag-display-limit 0 "$deb" 2>&1)
    status=$?
    [[ -z $relatorio ]] || echo "$relatorio"
    [[ $status -eq 0 ]] || falha "lintian terminou com $status"
    grep -q '^E: ' <<<"$relatorio" && falha "lintian encontrou erros"
  fi
  termina "sem erros do lintian"
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

campo() { dpkg-deb -f "$deb" "$1"; }
espera "Package" test "$(campo Package)" = exequorio
espera "Version = a do programa" test "$(campo Version)" = "$versao"
espera "Architecture" test "$(campo Architecture)" = "$arquitetura"
dependencias=$(campo Depends)
echo "Depends: $dependencias"
# What the linker sees (dpkg-shlibdeps) and the plug-ins Qt loads, never a development package.
for pacote in libqt6core6 libqt6widgets6 libqt6sql6 libsqlite3-0 libpq5 libc6 \
              libqt6sql6-sqlite libqt6svg6; do
  grep -Eq "(^|, )$pacote( |,|$)" <<<"$dependencias" || falha "Depends sem $pacote"
done
# PostgreSQL is reached through libpq by the program's own driver: Qt's plug-in is not needed.
grep -Eq "(^|, )libqt6sql6-psql( |,|$)" <<<"$dependencias" && falha "Depends com o plug-in PostgreSQL do Qt"
grep -Eq -- '-dev( |,|$)' <<<"$dependencias" && falha "Depends com um pacote de desenvolvimento"

# Every file of the package is one a desk needs: the program, its data, the menu entry, the
# icon, the manual page and the package's documents (a test program or a benchmark would not
# match).
mapfile -t arquivos < <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./|/|')
permitidos='^/usr/(bin/exequorio|share/exequorio/Relatorios/[^/]+\.xml|share/exequorio/implantacao-demonstracao\.sql'
permitidos+='|share/applications/exequorio\.desktop|share/icons/hicolor/(scalable|[0-9]+x[0-9]+)/apps/exequorio\.(svg|png)'
permitidos+='|share/man/man1/exequorio\.1\.gz|share/doc/exequorio/(copyright|changelog\.gz))$'
for arquivo in "${arquivos[@]}"; do
  grep -Eq "$permitidos" <<<"$arquivo" || falha "arquivo que não é do programa no pacote: $arquivo"
done
modelos=$(find "$fonte/Relatorios" -maxdepth 1 -name '*.xml' | wc -l)
no_pacote=$(printf '%s\n' "${arquivos[@]}" | grep -c '^/usr/share/exequorio/Relatorios/')
espera "modelos no pacote: $no_pacote de $modelos" test "$no_pacote" -eq "$modelos"
for tamanho in 16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256 scalable; do
  printf '%s\n' "${arquivos[@]}" | grep -q "^/usr/share/icons/hicolor/$tamanho/apps/exequorio\." ||
    falha "ícone $tamanho ausente"
done

raiz=$tmp/raiz
dpkg-deb -x "$deb" "$raiz" || { echo "FALHA: dpkg-deb -x"; exit 1; }
entrada=$raiz/usr/share/applications/exequorio.desktop
for linha in 'Name=Exequorio' 'Exec=exequorio' 'Icon=exequorio' 'Categories=Office;Finance;' 'Type=Application'; do
  grep -qxF "$linha" "$entrada" || falha "entrada do menu sem $linha"
done
grep -q '^Comment=..*' "$entrada" || falha "entrada do menu sem comentário"
if command -v desktop-file-validate >/dev/null; then
  espera "desktop-file-validate" desktop-file-validate "$entrada"
else
  falha "desktop-file-validate não está instalado: rode scripts/install-deps.sh"
fi
for tamanho in 16 48 256; do
  png=$raiz/usr/share/icons/hicolor/${tamanho}x${tamanho}/apps/exequorio.png
  # The PNG header gives the width and height as big-endian words at bytes 16 and 20.
  medidas=$(od -An -tu1 -j16 -N8 "$png" 2>/dev/null | awk '{print $3*256+$4 "x" $7*256+$8}')
  espera "ícone de $tamanho pixels: $medidas" test "$medidas" = "${tamanho}x${tamanho}"
done
manual=$(zcat "$raiz/usr/share/man/man1/exequorio.1.gz" 2>/dev/null)
for opcao in 'preparar\-banco' 'executar\-sql' 'verificar\-banco' 'nova\-senha\-admin' 'copiar\-banco' \
  'restaurar\-banco' 'Servidor=' 'Database='; do
  grep -qF -- "$opcao" <<<"$manual" || falha "manual sem $opcao"
done

# The program from the unpacked root, on a home of its own, without any display.
programa=$raiz/usr/bin/exequorio
casa=$tmp/casa
mkdir -p "$casa"
roda() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u EXQ_BANCODEDADOS_SERVIDORPADRAO HOME="$casa" \
    XDG_DATA_HOME="$casa/dados" QT_QPA_PLATFORM=xcb EXQ_ADMIN_SENHA='Forte#Senha2026' "$programa" "$@"
}
ajuda=$(roda --help) || falha "--help terminou com $?"
grep -q -- '--preparar-banco' <<<"$ajuda" || falha "--help sem --preparar-banco"

preparo=$(roda --preparar-banco 2>&1) || falha "--preparar-banco terminou com $?: $preparo"
echo "$preparo"
grep -q '^Primeiro administrador criado' <<<"$preparo" || falha "--preparar-banco não criou o administrador"
grep -qxF "Modelos de relatório: $modelos em $raiz/usr/share/exequorio/Relatorios" <<<"$preparo" ||
  falha "--preparar-banco não achou os modelos no pacote"
[[ -f $casa/dados/Zuzuzorodiz/Exequorio/dbZuzuzorodiz.sqlite ]] || falha "banco embutido não criado"
verificacao=$(roda --verificar-banco 2>&1) || falha "--verificar-banco terminou com $?: $verificacao"
grep -q 'nenhum problema encontrado' <<<"$verificacao" || falha "--verificar-banco: $verificacao"

# Without its templates the set-up says so instead of leaving it for the first report.
rm -r "$raiz/usr/share/exequorio/Relatorios"
sem_modelos=$(roda --preparar-banco 2>&1) || falha "--preparar-banco sem modelos terminou com $?"
grep -q '^Atenção: os modelos de relatório não foram encontrados' <<<"$sem_modelos" ||
  falha "--preparar-banco sem modelos não avisou: $sem_modelos"

termina verificado
