// The parameter table's typed value columns, the rows this part of the system reads by number,
// and the procedures of the parameter screens.
#include "platform/db/FoldedSearch.h"
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"

#include <QStringList>

namespace {

// The value columns every procedure writes, in parameter order.
const QStringList& colunasValor()
{
    // Each name serves three times: as the column, as the bound value with ":" and as the
    // procedure's parameter with "@". A column added here therefore enters the insert and both
    // updates at once, and their callers have to pass it.
    static const QStringList colunas = {QStringLiteral("nmParametro"), QStringLiteral("vlTexto"),
                                        QStringLiteral("vlReal"),      QStringLiteral("vlInteger"),
                                        QStringLiteral("vlData"),      QStringLiteral("vlBoolean"),
                                        QStringLiteral("vlMemo"),      QStringLiteral("idUsuario")};
    return colunas;
}

// Builds the bound values from the call's parameters, so "@vlReal" is bound as ":vlReal". The
// statement must be built from the same list of columns, or its markers and these values no longer
// match.
exq::db::SqlParams valores(exq::db::ProcedureCall& call, const QStringList& colunas)
{
    exq::db::SqlParams params;
    for (const QString& coluna : colunas) {
        QVariant valor = call.in(QLatin1Char('@') + coluna);
        // A flag is stored as 0/1 whatever the caller passed; Null stays Null.
        if (coluna == QStringLiteral("vlBoolean") && !exq::db::isNull(valor))
            valor = exq::db::asBool(valor) ? 1 : 0;
        params.add(QLatin1Char(':') + coluna, valor);
    }
    return params;
}

// Gives the SET list: nmParametro and vlTexto become "nmParametro = :nmParametro, vlTexto =
// :vlTexto". The names go into the SQL as they are, so they must be the program's own constants,
// never typed text.
QString atribuicoes(const QStringList& colunas)
{
    QStringList partes;
    for (const QString& coluna : colunas)
        partes << coluna + QStringLiteral(" = :") + coluna;
    return partes.join(QStringLiteral(", "));
}

// An update that finds no row answers -1.
void atualiza(exq::db::ProcedureCall& call, const QStringList& colunas)
{
    // Every column of the list is written, not just the changed ones: a value that arrives as Null
    // clears what the row held.
    exq::db::SqlParams params = valores(call, colunas);
    // The key is bound apart from the list because it belongs to the WHERE and must not appear
    // among the assignments.
    params.add(QStringLiteral(":idParametro"), call.in(QStringLiteral("@idParametro")));
    const int linhas = call.exec(
        QStringLiteral("UPDATE cntParametro SET %1 WHERE idParametro = :idParametro").arg(atribuicoes(colunas)),
        params);
    call.setRetorno(linhas > 0 ? 1 : -1);
}

// The constant exists to run this block while the program's static objects are initialised, so the
// migrations and procedures are registered without anyone calling a function here.
const bool registered = [] {
    // The table must already exist with idParametro, nmParametro, vlInteger and vlBoolean, which
    // are used here but not added. The new columns come before the INSERT, which fills
    // dsParametro. The second text is PostgreSQL's: with 9239 as the largest key, setval makes the
    // next generated one 9240.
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
    // Declares nmParametro, with idParametro as the row's key, as a text that FoldedSearch can
    // look in.
    exq::db::FoldedSearch::declare(
        QStringLiteral("20261212_1555_registries_parametro_search"),
        {{QStringLiteral("cntParametro"), QStringLiteral("idParametro"), QStringLiteral("nmParametro")}});

    exq::db::ProcedureRegistry::add(
        {QStringLiteral("SPIcntParametro"), [](exq::db::ProcedureCall& call) {
             // Column names and markers are joined from one list in one order, so each value lands
             // in its own column. dsParametro is not in that list: a parameter inserted here
             // starts without a description.
             const QStringList& colunas = colunasValor();
             QStringList marcadores;
             for (const QString& coluna : colunas)
                 marcadores << QLatin1Char(':') + coluna;
             // RETURNING hands back the generated key from the INSERT itself, so no second query
             // is needed to find the new row.
             call.out(QStringLiteral("idParametro"),
                      call.scalar(QStringLiteral("INSERT INTO cntParametro (%1) VALUES "
                                                 "(%2) RETURNING idParametro")
                                      .arg(colunas.join(QStringLiteral(", ")), marcadores.join(QStringLiteral(", "))),
                                  valores(call, colunas)));
             call.setRetorno(1);
         }});
    exq::db::ProcedureRegistry::add(
        {QStringLiteral("SPUcntParametro"), [](exq::db::ProcedureCall& call) { atualiza(call, colunasValor()); }});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPUcntParametro2"), [](exq::db::ProcedureCall& call) {
                                         // A copy, since the shared list is constant and the other
                                         // procedures must not gain the extra column. This update
                                         // also writes dsParametro, which SPUcntParametro leaves
                                         // as it was. The position does not affect the result, as
                                         // values are bound by name.
                                         QStringList colunas = colunasValor();
                                         colunas.insert(1, QStringLiteral("dsParametro"));
                                         atualiza(call, colunas);
                                     }});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPDcntParametro"), [](exq::db::ProcedureCall& call) {
                                         const int linhas = call.exec(
                                             QStringLiteral("DELETE FROM cntParametro WHERE idParametro = :id"),
                                             {{QStringLiteral(":id"), call.in(QStringLiteral("@idParametro"))}});
                                         // As with the updates, the count of affected rows decides
                                         // the answer: a key that matches no row gives -1.
                                         call.setRetorno(linhas > 0 ? 1 : -1);
                                     }});
    return true;
}();

} // namespace
