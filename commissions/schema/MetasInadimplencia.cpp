// The monthly debt-recovery goals: the goal month, its overdue order debts gathered by age band
// per regional, branch and order, and the goals per band of the month, of each regional and of
// each branch. Amounts are cents; prMeta is the goal percentage in hundredths of a percent.
#include "commissions/FaixasInadimplencia.h"
#include "core/TabelasDaOS.h"
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"

namespace {

using exq::db::ProcedureCall;
using exq::db::SqlParams;

// The six band amounts of a call (@vlnn0Anos ... @vlnn5Anos) as bound values; a band left out
// or Null is 0. False (and refused) when one is negative.
bool faixasDaChamada(ProcedureCall& call, SqlParams& params)
{
    // Each value is bound as ":" plus its band column, the same names that atribuicoesDeFaixas and
    // listaDeFaixas write into the SQL. A refusal midway leaves the bands before it already in
    // params, so a caller that gets false must return without running its statement.
    for (int faixa = 0; faixa < exq::commissions::kFaixasInadimplencia; ++faixa) {
        const QString coluna = exq::commissions::colunaDaFaixa(faixa);
        const QVariant valor = call.in(QLatin1Char('@') + coluna, QVariant());
        const exq::Money quantia = exq::db::isNull(valor) ? exq::Money() : exq::db::asMoney(valor);
        if (quantia < exq::Money()) {
            exq::db::refuse(call, QStringLiteral("Os valores dos intervalos não podem ser negativos!"));
            return false;
        }
        params.add(QLatin1Char(':') + coluna, QVariant::fromValue(quantia));
    }
    return true;
}

// The names come out in band order whatever the prefix. insereMeta relies on this: it calls once
// without a prefix for the columns and once with ":" for the placeholders, and the two lists must
// match position by position.
QString listaDeFaixas(const QString& prefixo)
{
    QStringList colunas;
    for (int faixa = 0; faixa < exq::commissions::kFaixasInadimplencia; ++faixa)
        colunas << prefixo + exq::commissions::colunaDaFaixa(faixa);
    return colunas.join(QStringLiteral(", "));
}

// The SET part of an UPDATE, one "column = :column" pair per band. The placeholders exist only
// after faixasDaChamada has bound them, so both must go through colunaDaFaixa.
QString atribuicoesDeFaixas()
{
    QStringList sets;
    for (int faixa = 0; faixa < exq::commissions::kFaixasInadimplencia; ++faixa) {
        const QString coluna = exq::commissions::colunaDaFaixa(faixa);
        sets << coluna + QStringLiteral(" = :") + coluna;
    }
    return sets.join(QStringLiteral(", "));
}

// A new goal month, refused when the month is already on record.
void insereCompetencia(ProcedureCall& call)
{
    const QDate dia = exq::db::asDate(call.in(QStringLiteral("@dtCompetencia")));
    if (!dia.isValid()) {
        exq::db::refuse(call, QStringLiteral("A Referência Informada é inválida!"));
        return;
    }
    // Whatever day is given, the month is stored as its first day: 17 March becomes 1 March. The
    // equality test below and the unique index on dtCompetencia both depend on this, since two
    // different days of one month would otherwise count as two months.
    const QDate primeiro(dia.year(), dia.month(), 1);
    // This count is there to give a readable refusal. If two workstations pass it at the same
    // moment, the unique index on dtCompetencia still lets only one of the rows in.
    if (call.scalar(QStringLiteral("SELECT COUNT(*) FROM funCompetenciaComissaoInadimplencia WHERE dtCompetencia = :d"),
                    {{QStringLiteral(":d"), primeiro}})
            .toInt() > 0) {
        exq::db::refuse(call, QStringLiteral("A Competência Informada já foi gerada!"));
        return;
    }
    call.out(
        QStringLiteral("idCompetencia"),
        call.scalar(QStringLiteral("INSERT INTO funCompetenciaComissaoInadimplencia (dtCompetencia, idUsuario, "
                                   "dtRegistro) VALUES (:d, :u, fnDataServidor()) RETURNING idCompetencia"),
                    {{QStringLiteral(":d"), primeiro}, {QStringLiteral(":u"), call.in(QStringLiteral("@idUsuario"))}}));
    call.setRetorno(1);
}

// The month's overdue debts of one regional: for every order whose receiving branch belongs to
// the regional, its invoices not deleted and not paid that fell due on or before the month's
// last day less 61 days, summed per order and age band (the whole years from the due date to
// the month's last day, 5 from five years on).
void insereDividas(ProcedureCall& call)
{
    const qint64 competencia = call.in(QStringLiteral("@idCompetencia")).toLongLong();
    bool numero = false;
    // Read through text so that the conversion reports whether it was a number at all. A blank or
    // non-numeric regional leaves numero false and is refused below without a query, because the
    // || stops at its first operand.
    const qint64 regional = call.in(QStringLiteral("@idRegional")).toString().trimmed().toLongLong(&numero);
    const QDate dia = exq::db::asDate(call.in(QStringLiteral("@dtVencimento")));
    if (!dia.isValid()) {
        exq::db::refuse(call, QStringLiteral("A Referência Informada é inválida!"));
        return;
    }
    if (call.scalar(QStringLiteral("SELECT COUNT(*) FROM funCompetenciaComissaoInadimplencia WHERE idCompetencia = :c"),
                    {{QStringLiteral(":c"), competencia}})
            .toInt() == 0) {
        exq::db::refuse(call, QStringLiteral("Competência não encontrada!"));
        return;
    }
    // The idRegional column of funComissaoAdimplencia has no foreign key, unlike its
    // idCompetencia, so this check is what keeps debts from being recorded under a regional that
    // does not exist.
    if (!numero || call.scalar(QStringLiteral("SELECT COUNT(*) FROM tbgRegional WHERE idRegional = :r"),
                               {{QStringLiteral(":r"), regional}})
                           .toInt() == 0) {
        exq::db::refuse(call, QStringLiteral("Regional não encontrada!"));
        return;
    }
    // The regional is bound under two names because the statement uses it twice: :r1 is the value
    // written to each new row, :r2 selects the branches.
    SqlParams params{{QStringLiteral(":c"), competencia},
                     {QStringLiteral(":r1"), regional},
                     {QStringLiteral(":r2"), regional},
                     {QStringLiteral(":limite"), exq::commissions::limiteDeVencimento(dia)}};
    QString faixa = QStringLiteral("CASE");
    // The oldest band must be tested first, because CASE stops at the first match and an old debt
    // also meets the limits of the younger bands. A debt three whole years overdue fails :a5 and
    // :a4 and matches :a3, giving 3; counting upwards it would stop at :a1 and give 1. What meets
    // no limit falls to ELSE, band 0.
    for (int anos = 5; anos >= 1; --anos) {
        faixa += QStringLiteral(" WHEN F.dtVencimento <= :a%1 THEN %1").arg(anos);
        params.add(QStringLiteral(":a%1").arg(anos), exq::commissions::limiteDaFaixa(dia, anos));
    }
    faixa += QStringLiteral(" ELSE 0 END");
    // The inner query labels each invoice with its band and the outer one adds them up, so an
    // order has one row per band in which it owes. Invoices of 10000 and 5000 cents in band 1 and
    // one of 2000 in band 3 become two rows, 15000 and 2000. An invoice without an amount counts
    // as 0.
    call.exec(
        QStringLiteral("INSERT INTO funComissaoAdimplencia (idCompetencia, idRegional, idFilial, QtdAnoVencido, "
                       "idOS, cdOS, vlDivida) "
                       "SELECT :c, :r1, D.idFilial, D.faixa, D.idOS, D.cdOS, SUM(D.vlFatura) FROM ("
                       "SELECT O.idOS, O.cdOS, O.idFilialDestino AS idFilial, COALESCE(F.vlFatura, 0) AS vlFatura, "
                       "%1 AS faixa "
                       "FROM tbgFilial FL "
                       "JOIN funOS O ON O.idFilialDestino = FL.idFilial "
                       "JOIN funFaturaOS FO ON FO.idOS = O.idOS "
                       "JOIN cntFatura F ON F.idFatura = FO.idFatura "
                       "WHERE FL.idRegional = :r2 AND F.flExcluida = 0 AND F.dtPago IS NULL "
                       "AND F.dtVencimento <= :limite) D "
                       "GROUP BY D.idFilial, D.faixa, D.idOS, D.cdOS")
            .arg(faixa),
        params);
    // Success does not depend on the number of rows: a regional with nothing overdue inserts none
    // and still returns 1.
    call.setRetorno(1);
}

// Rewrites all the goal values of the month together. A percentage, amount or band left out of the
// call is written as 0 and does not keep its old value, so the caller has to send the complete
// set.
void alteraCompetencia(ProcedureCall& call)
{
    SqlParams params{
        {QStringLiteral(":c"), call.in(QStringLiteral("@idCompetencia"))},
        {QStringLiteral(":pr"), call.in(QStringLiteral("@prMeta"), 0)},
        {QStringLiteral(":vl"), QVariant::fromValue(exq::db::asMoney(call.in(QStringLiteral("@vlMeta"), 0)))}};
    if (!faixasDaChamada(call, params))
        return;
    const int linhas = call.exec(QStringLiteral("UPDATE funCompetenciaComissaoInadimplencia SET prMeta = :pr, "
                                                "vlMeta = :vl, %1 WHERE idCompetencia = :c")
                                     .arg(atribuicoesDeFaixas()),
                                 params);
    call.setRetorno(linhas > 0 ? 1 : -1);
}

// The goal rows of a regional or a branch in a month: one table each, the same shape.
struct TabelaDeMetas {
    // Here chave is the key column of the table and dono the column of the regional or branch.
    // Both also serve as parameter names after an "@", so renaming a column changes what the
    // callers must pass. The three are placed directly in the SQL text and must stay constants of
    // the code, not values taken from a call.
    QString tabela, chave, dono;
};
const TabelaDeMetas kRegional{QStringLiteral("funComissaoInadimplenciaRegional"),
                              QStringLiteral("idCompetenciaRegional"), QStringLiteral("idRegional")};
const TabelaDeMetas kFilial{QStringLiteral("funComissaoInadimplenciaFilial"), QStringLiteral("idCompetenciaFilial"),
                            QStringLiteral("idFilial")};

void insereMeta(const TabelaDeMetas& t, ProcedureCall& call)
{
    SqlParams params{{QStringLiteral(":c"), call.in(QStringLiteral("@idCompetencia"))},
                     {QStringLiteral(":d"), call.in(QLatin1Char('@') + t.dono)}};
    if (!faixasDaChamada(call, params))
        return;
    // The five pieces are put in by a single arg call, so none of them is searched again for
    // markers. A second row for the same month and owner is not checked beforehand; the unique
    // index of the table rejects it.
    call.out(t.chave, call.scalar(QStringLiteral("INSERT INTO %1 (idCompetencia, %2, %3) VALUES (:c, :d, %4) "
                                                 "RETURNING %5")
                                      .arg(t.tabela, t.dono, listaDeFaixas(QString()),
                                           listaDeFaixas(QStringLiteral(":")), t.chave),
                                  params));
    call.setRetorno(1);
}

// Only the bands change. The month and the owner of the row stay as they were inserted, and the
// row is found by its own key, not by that pair.
void alteraMeta(const TabelaDeMetas& t, ProcedureCall& call)
{
    SqlParams params{{QStringLiteral(":k"), call.in(QLatin1Char('@') + t.chave)}};
    if (!faixasDaChamada(call, params))
        return;
    const int linhas = call.exec(
        QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :k").arg(t.tabela, atribuicoesDeFaixas(), t.chave), params);
    call.setRetorno(linhas > 0 ? 1 : -1);
}

// The month with its debts and every goal of it.
void excluiCompetencia(ProcedureCall& call)
{
    const SqlParams chave{{QStringLiteral(":c"), call.in(QStringLiteral("@idCompetencia"))}};
    // The three tables reference the month by foreign key, so their rows have to go first;
    // deleting the month before them would fail while any remained.
    for (const char* tabela :
         {"funComissaoAdimplencia", "funComissaoInadimplenciaRegional", "funComissaoInadimplenciaFilial"})
        call.exec(QStringLiteral("DELETE FROM %1 WHERE idCompetencia = :c").arg(QLatin1String(tabela)), chave);
    // The result looks only at the month's own row. A key that matches no month returns -1.
    const int linhas =
        call.exec(QStringLiteral("DELETE FROM funCompetenciaComissaoInadimplencia WHERE idCompetencia = :c"), chave);
    call.setRetorno(linhas > 0 ? 1 : -1);
}

// Every column brings its own leading comma, so the text can follow the last fixed column of a
// CREATE TABLE directly, and that column must not end in a comma.
QString colunasDeFaixas()
{
    QString colunas;
    for (int faixa = 0; faixa < exq::commissions::kFaixasInadimplencia; ++faixa)
        colunas += QStringLiteral(", %1 BIGINT NOT NULL DEFAULT 0").arg(exq::commissions::colunaDaFaixa(faixa));
    return colunas;
}

const bool registeredMetasInadimplencia = [] {
    // The marker %1 appears in three of the tables, and one arg call replaces every occurrence, so
    // the month, regional and branch goals get identical band columns. The month table is created
    // first because the other three reference it.
    exq::db::Migrations::add({
        QStringLiteral("20261213_1700_commissions_metas_inadimplencia"),
        QStringLiteral(
            "CREATE TABLE funCompetenciaComissaoInadimplencia ("
            " idCompetencia {{ID}},"
            " dtCompetencia {{DATE}} NOT NULL,"
            " idUsuario INTEGER,"
            " dtRegistro {{DATETIME}},"
            " prMeta BIGINT NOT NULL DEFAULT 0,"
            " vlMeta BIGINT NOT NULL DEFAULT 0"
            "%1);"
            "CREATE UNIQUE INDEX uxFunCompetenciaComissaoInadimplencia_Mes "
            " ON funCompetenciaComissaoInadimplencia (dtCompetencia);"
            "CREATE TABLE funComissaoAdimplencia ("
            " idComissaoAdimplencia {{ID}},"
            " idCompetencia INTEGER NOT NULL REFERENCES funCompetenciaComissaoInadimplencia (idCompetencia),"
            " idRegional INTEGER NOT NULL,"
            " idFilial INTEGER NOT NULL,"
            " QtdAnoVencido SMALLINT NOT NULL,"
            " idOS INTEGER NOT NULL,"
            " cdOS INTEGER,"
            " vlDivida BIGINT NOT NULL DEFAULT 0);"
            "CREATE INDEX ixFunComissaoAdimplencia_Regional ON funComissaoAdimplencia (idCompetencia, idRegional);"
            "CREATE INDEX ixFunComissaoAdimplencia_Filial ON funComissaoAdimplencia (idCompetencia, idFilial);"
            "CREATE TABLE funComissaoInadimplenciaRegional ("
            " idCompetenciaRegional {{ID}},"
            " idCompetencia INTEGER NOT NULL REFERENCES funCompetenciaComissaoInadimplencia (idCompetencia),"
            " idRegional INTEGER NOT NULL REFERENCES tbgRegional (idRegional)"
            "%1);"
            "CREATE UNIQUE INDEX uxFunComissaoInadimplenciaRegional "
            " ON funComissaoInadimplenciaRegional (idCompetencia, idRegional);"
            "CREATE TABLE funComissaoInadimplenciaFilial ("
            " idCompetenciaFilial {{ID}},"
            " idCompetencia INTEGER NOT NULL REFERENCES funCompetenciaComissaoInadimplencia (idCompetencia),"
            " idFilial INTEGER NOT NULL REFERENCES tbgFilial (idFilial)"
            "%1);"
            "CREATE UNIQUE INDEX uxFunComissaoInadimplenciaFilial "
            " ON funComissaoInadimplenciaFilial (idCompetencia, idFilial)")
            .arg(colunasDeFaixas()),
    });
    exq::db::ProcedureRegistry::add({QStringLiteral("SPIfunCompetenciaComissaoInadimplencia"), insereCompetencia});
    // The last field marks a procedure that writes many rows, which gives it a transaction of its
    // own.
    exq::db::ProcedureRegistry::add({QStringLiteral("SPIfunComissaoAdimplencia"), insereDividas, true});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPUfunCompetenciaComissaoInadimplencia"), alteraCompetencia});
    // The lambda fixes which table the shared body works on; the branch procedures below differ
    // from these only in passing kFilial.
    exq::db::ProcedureRegistry::add(
        {QStringLiteral("SPIfunComissaoInadimplenciaRegional"), [](ProcedureCall& c) { insereMeta(kRegional, c); }});
    exq::db::ProcedureRegistry::add(
        {QStringLiteral("SPUfunComissaoInadimplenciaRegional"), [](ProcedureCall& c) { alteraMeta(kRegional, c); }});
    exq::db::ProcedureRegistry::add(
        {QStringLiteral("SPIfunComissaoInadimplenciaFilial"), [](ProcedureCall& c) { insereMeta(kFilial, c); }});
    exq::db::ProcedureRegistry::add(
        {QStringLiteral("SPUfunComissaoInadimplenciaFilial"), [](ProcedureCall& c) { alteraMeta(kFilial, c); }});
    // Marked as writing many rows as well, so its four deletes take effect together: a failure
    // midway does not leave a month stripped of its debts or goals.
    exq::db::ProcedureRegistry::add(
        {QStringLiteral("SPDfunCompetenciaComissaoInadimplencia"), excluiCompetencia, true});
    // The debts of a month's goal are a record of that month: they stay when an order goes.
    exq::ordens::RegistraTabelaMantida(QStringLiteral("funComissaoAdimplencia"));
    return true;
}();

} // namespace
