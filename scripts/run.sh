#!/usr/bin/env bash
# Installs what is missing, builds the program (not the tests nor the benchmarks), and starts
# Exequorio on the embedded database. On a machine without that database yet it is first made
# a demonstration base: the first set-up, then the demonstration deployment's rows
# (docs/implantacao-demonstracao.sql), so that an order can be opened, billed and printed at once.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" exequorio
programa="${EXQ_BUILD_DIR:-$root/build}/exequorio"

# A command line that names a server is someone else's database: it is left as it is.
servidor_na_linha=0
banco=()
for argumento in "$@"; do
    case "${argumento,,}" in
    servidor=*) servidor_na_linha=1 ;;
    database=*) banco=("$argumento") ;;
    esac
done

if [ "$servidor_na_linha" = 0 ]; then
    # The set-up of the embedded database: schema up to date and, on a new one, the first
    # administrator (the password generated is printed once, below, unless EXQ_ADMIN_SENHA gives it).
    if ! preparo=$("$programa" --preparar-banco Servidor= "${banco[@]}" 2>&1); then
        printf '%s\n' "$preparo" >&2
        exit 1
    fi
    if grep -q '^Primeiro administrador criado' <<<"$preparo"; then
        if ! carga=$("$programa" --executar-sql "$root/docs/implantacao-demonstracao.sql" Servidor= "${banco[@]}" 2>&1); then
            printf '%s\n' "$preparo" "$carga" >&2
            echo "A base de demonstração não pôde ser carregada; o banco ficou só com o primeiro administrador." >&2
            exit 1
        fi
        echo "================================================================================"
        echo " Exequorio: base de demonstração criada no banco embutido."
        echo " Ela traz filial, boleto Bradesco (agência e conta de TESTE), itens, componentes,"
        echo " formas de pagamento e demais cadastros de exemplo (docs/implantacao-demonstracao.sql)."
        grep -E '^(Primeiro administrador criado|Senha)' <<<"$preparo" | sed 's/^/ /'
        echo "================================================================================"
        set -- Login=admin "$@"
    fi
fi
exec "$programa" "$@"
