// The parameter table's typed value columns, its name search and the rows the program reads by
// number. The table (cntParametro) is the kernel's, read by the shell and every subsystem; the
// contracts keep the procedures that edit it (contracts/schema/Parametros.cpp), which the
// registries' parameter screens run too.
#include "platform/db/FoldedSearch.h"
#include "platform/db/Schema.h"

namespace {

const bool registeredParametros = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261212_1410_registries_parametros"),
        QStringLiteral(
            "ALTER TABLE cntParametro ADD COLUMN dsParametro VARCHAR(255);"
            "ALTER TABLE cntParametro ADD COLUMN vlTexto VARCHAR(500);"
            "ALTER TABLE cntParametro ADD COLUMN vlReal DOUBLE PRECISION;"
            "ALTER TABLE cntParametro ADD COLUMN vlData {{DATETIME}};"
            "ALTER TABLE cntParametro ADD COLUMN vlMemo TEXT;"
            "ALTER TABLE cntParametro ADD COLUMN idUsuario INTEGER;"
            "CREATE INDEX ixCntParametro_nm ON cntParametro (nmParametro);"
            // The parameters read by number, without a value until someone sets one: a row
            // without a value reads as the missing row did.
            "INSERT INTO cntParametro (idParametro, nmParametro, dsParametro) VALUES "
            "(741, 'ACORDO OS - Qtd. Dias Vencidos', 'Dias após o vencimento a partir dos quais a parcela conta "
            "como vencida para os acordos de OS'),"
            "(8915, 'LOGIN - Exige Funcionario', 'Todo usuário precisa estar vinculado a um funcionário'),"
            "(8979, 'HORA EXTRA - Horario Maximo', 'Limite de hora extra permitido (hh:mm)'),"
            "(9044, 'PENDENCIAS - Qtd. Exibicoes', 'Quantidade geral de exibições dos avisos de pendência antes "
            "do bloqueio'),"
            "(9239, 'PENDENCIAS - Minutos de Uso', 'Minutos de uso liberados enquanto houver pendências de "
            "aceite')"),
        // Numbers given by hand leave the identity behind; the next new parameter comes after them.
        QStringLiteral("SELECT setval(pg_get_serial_sequence('cntparametro', 'idparametro'), "
                       "(SELECT MAX(idParametro) FROM cntParametro))"),
    });
    // The premium rates of the attendants and of component sales, as fractions of the amount:
    // without a value until the company sets them (the premium reports stop and say which).
    exq::db::Migrations::add({
        QStringLiteral("20261216_1240_core_parametros_premiacao"),
        QStringLiteral("INSERT INTO cntParametro (idParametro, nmParametro, dsParametro) VALUES "
                       "(571, 'PREMIACAO - Taxa A Vista', 'Fração do valor pago que a parcela paga à vista "
                       "rende de prêmio'),"
                       "(572, 'PREMIACAO - Taxa Demais', 'Fração do valor pago que as demais parcelas rendem de "
                       "prêmio'),"
                       "(573, 'PREMIACAO - Taxa A Vista Cerimonial', 'Fração da ajuda de custo de um componente "
                       "cerimonial paga à vista'),"
                       "(574, 'PREMIACAO - Taxa Demais Cerimonial', 'Fração da ajuda de custo de um componente "
                       "cerimonial nas demais formas de pagamento') "
                       "ON CONFLICT (idParametro) DO NOTHING"),
    });
    // The parameter registry's list searches the names.
    exq::db::FoldedSearch::declare(
        QStringLiteral("20261212_1555_registries_parametro_search"),
        {{QStringLiteral("cntParametro"), QStringLiteral("idParametro"), QStringLiteral("nmParametro")}});
    exq::db::FoldedSearch::indexCharacters(
        QStringLiteral("20261215_2300_core_parametro_letras"),
        {{QStringLiteral("cntParametro"), QStringLiteral("idParametro"), QStringLiteral("nmParametro")}});
    return true;
}();

} // namespace
