// The procedures that reach a boleto by bank id (movement insert and delete, boleto delete,
// print mark) and the two views of every bank's boletos. The table pair of a bank id comes from
// the boleto tables; an id without a pair touches nothing (Retorno -1).
#include "bank_collection/BoletoUnificado.h"
#include "bank_collection/BoletoTables.h"
#include "platform/db/Connection.h"
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"

#include <QStringList>

namespace {

using exq::boleto::BancoBoleto;
using exq::db::ProcedureCall;

const BancoBoleto* tabelaDoBanco(ProcedureCall& call)
{
    const QVariant id = call.in(QStringLiteral("@idBanco"), QVariant());
    if (exq::db::isNull(id)) {
        call.setRetorno(-1);
        return nullptr;
    }
    const BancoBoleto* tabela = exq::boleto::bancoBoleto(id.toInt());
    if (!tabela)
        call.setRetorno(-1);
    return tabela;
}

void insereMovimento(ProcedureCall& call)
{
    const BancoBoleto* t = tabelaDoBanco(call);
    if (!t)
        return;
    const QVariant id = call.scalar(
        QStringLiteral("INSERT INTO %1 (idBoleto, idArquivoRemessa, cdMovimento, dtMovimento, idUsuarioMovimento) "
                       "SELECT B.idBoleto, :idArquivoRemessa, :cdMovimento, :dtMovimento, :idUsuarioMovimento "
                       "FROM %2 B WHERE B.idBoleto = :idBoleto RETURNING idBoletoArquivoRemessa")
            .arg(t->remittance(), t->boleto),
        {{QStringLiteral(":idArquivoRemessa"), call.in(QStringLiteral("@idArquivoRemessa"), QVariant())},
         {QStringLiteral(":cdMovimento"), call.in(QStringLiteral("@cdMovimento"))},
         {QStringLiteral(":dtMovimento"), exq::db::asDateTime(call.in(QStringLiteral("@dtMovimento")))},
         {QStringLiteral(":idUsuarioMovimento"), call.in(QStringLiteral("@idUsuarioMovimento"), QVariant())},
         {QStringLiteral(":idBoleto"), call.in(QStringLiteral("@idBoleto"))}});
    call.out(QStringLiteral("idBoletoArquivoRemessa"), id);
    call.setRetorno(exq::db::isNull(id) ? -1 : 1);
}

void excluiMovimento(ProcedureCall& call)
{
    const BancoBoleto* t = tabelaDoBanco(call);
    if (!t)
        return;
    const int linhas =
        call.exec(QStringLiteral("DELETE FROM %1 WHERE idBoletoArquivoRemessa = :id").arg(t->remittance()),
                  {{QStringLiteral(":id"), call.in(QStringLiteral("@idBoletoArquivoRemessa"))}});
    call.setRetorno(linhas > 0 ? 1 : -1);
}

// The boleto goes with its registrations still waiting for a remittance file. Any other
// movement (a registration the bank has, a cancellation) means the bank knows the boleto:
// the deletion is refused and nothing of it is undone.
void excluiBoleto(ProcedureCall& call)
{
    const BancoBoleto* t = tabelaDoBanco(call);
    if (!t)
        return;
    const QVariant id = call.in(QStringLiteral("@idBoleto"));
    call.exec(QStringLiteral("DELETE FROM %1 WHERE idBoleto = :id AND cdMovimento = '01' AND idArquivoRemessa IS NULL")
                  .arg(t->remittance()),
              {{QStringLiteral(":id"), id}});
    const QVariant outro = call.scalar(
        QStringLiteral("SELECT idBoletoArquivoRemessa FROM %1 WHERE idBoleto = :id LIMIT 1").arg(t->remittance()),
        {{QStringLiteral(":id"), id}});
    if (!exq::db::isNull(outro))
        throw exq::db::DbError(
            QStringLiteral("O boleto %1 tem movimentos de remessa além do registro pendente e não pode ser excluído.")
                .arg(id.toString()));
    const int linhas =
        call.exec(QStringLiteral("DELETE FROM %1 WHERE idBoleto = :id").arg(t->boleto), {{QStringLiteral(":id"), id}});
    call.setRetorno(linhas > 0 ? 1 : -1);
}

void marcaImpresso(ProcedureCall& call)
{
    const BancoBoleto* t = tabelaDoBanco(call);
    if (!t)
        return;
    const QVariant impresso = call.in(QStringLiteral("@flImpresso"), QVariant());
    const int linhas = call.exec(
        QStringLiteral("UPDATE %1 SET flImpresso = :fl WHERE idBoleto = :id").arg(t->boleto),
        {{QStringLiteral(":fl"), exq::db::isNull(impresso) ? QVariant() : QVariant(exq::db::asBool(impresso) ? 1 : 0)},
         {QStringLiteral(":id"), call.in(QStringLiteral("@idBoleto"))}});
    call.setRetorno(linhas > 0 ? 1 : -1);
}

// One SELECT per bank, the PIX texts Null where the bank's table has none.
QString boletosDeTodosOsBancos()
{
    QStringList nomes;
    for (const QString& coluna : exq::boleto::boletoColumnNames())
        nomes << QStringLiteral("B.") + coluna;
    const QString colunas = nomes.join(QStringLiteral(", "));
    QStringList partes;
    for (const BancoBoleto& banco : exq::boleto::bancosBoleto()) {
        const QString pix = banco.pix ? QStringLiteral("B.codQrCode, B.codUrlQrCode")
                                      : QStringLiteral("CAST(NULL AS VARCHAR(400)) AS codQrCode, "
                                                       "CAST(NULL AS VARCHAR(100)) AS codUrlQrCode");
        partes << QStringLiteral("SELECT %1, %2, %3 AS idBancoBoleto, '%4' AS BancoBoleto FROM %5 B")
                      .arg(colunas, pix, QString::number(banco.idBanco), banco.nome, banco.boleto);
    }
    return partes.join(QStringLiteral(" UNION ALL "));
}

// The last boleto of each invoice among the boletos `origem` gives (aliased U, with its
// condition).
QString ultimosBoletos(const QString& origem)
{
    return QStringLiteral("SELECT idFatura, idBoleto, idBancoBoleto, BancoBoleto, nnNossoNumero FROM ("
                          "SELECT U.idFatura, U.idBoleto, U.idBancoBoleto, U.BancoBoleto, U.nnNossoNumero, "
                          "ROW_NUMBER() OVER (PARTITION BY U.idFatura ORDER BY %1) AS nrOrdem "
                          "FROM %2) X WHERE X.nrOrdem = 1")
        .arg(exq::boleto::OrdemDoUltimoBoleto(QStringLiteral("U")), origem);
}

// Whether the bank's table holds a boleto of an invoice whose key lies between mn and mx.
QString temNaFaixa(const BancoBoleto& banco, const QString& mn, const QString& mx)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM %1 B WHERE B.idFatura BETWEEN %2 AND %3)").arg(banco.boleto, mn, mx);
}

const bool registeredBoletoUnificado = [] {
    exq::db::ProcedureRegistry::add({QStringLiteral("SPI_BoletoArquivoRemessa"), insereMovimento});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPD_BoletoArquivoRemessa"), excluiMovimento});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPD_Boleto"), excluiBoleto, true});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPU_Boleto_flImpresso"), marcaImpresso});

    exq::db::Views::add({QStringLiteral("vwBoletoUnificado"), boletosDeTodosOsBancos()});
    exq::db::Views::add({QStringLiteral("vwUltimoBoletoUnificado"),
                         ultimosBoletos(QStringLiteral("vwBoletoUnificado U WHERE U.idFatura IS NOT NULL"))});
    return true;
}();

} // namespace

QString exq::boleto::OrdemDoUltimoBoleto(const QString& U)
{
    return QStringLiteral("CASE WHEN %1.dtEmissao IS NULL THEN 1 ELSE 0 END, %1.dtEmissao DESC, "
                          "%1.idBancoBoleto DESC, %1.idBoleto DESC")
        .arg(U);
}

exq::boleto::UltimoBoletoNoBanco exq::boleto::SqlUltimoBoletoNoBanco(int idBanco, const QString& fatura,
                                                                     const QString& U)
{
    const BancoBoleto* banco = bancoBoleto(idBanco);
    if (!banco)
        return {};
    // OrdemDoUltimoBoleto within one table, where the bank ties every row.
    const QString ordem = QStringLiteral("CASE WHEN %1L.dtEmissao IS NULL THEN 1 ELSE 0 END, %1L.dtEmissao DESC, "
                                         "%1L.idBoleto DESC")
                              .arg(U);
    UltimoBoletoNoBanco u;
    u.juncao = QStringLiteral("LEFT JOIN %1 %2 ON %2.idBoleto = (SELECT %2L.idBoleto FROM %1 %2L "
                              "WHERE %2L.idFatura = %3 ORDER BY %4 LIMIT 1)")
                   .arg(banco->boleto, U, fatura, ordem);
    u.colunas = QStringLiteral("%1.idBoleto, %1.nnNossoNumero, CASE WHEN %1.idBoleto IS NULL THEN 0 ELSE %2 END AS "
                               "idBancoBoleto, CASE WHEN %1.idBoleto IS NULL THEN '' ELSE '%3' END AS BancoBoleto")
                    .arg(U, QString::number(banco->idBanco), banco->nome);
    return u;
}

QString exq::boleto::SqlBoletosDasFaturas(const QString& faturas, const QList<int>& bancos)
{
    // Only the columns the pick and its callers read, straight from each bank's table: the
    // view's fifty columns a bank cost the server's planner more than the rows cost to read.
    QStringList partes;
    for (const int idBanco : bancos) {
        if (const BancoBoleto* banco = bancoBoleto(idBanco)) {
            partes << QStringLiteral("SELECT B.idFatura, B.idBoleto, B.dtEmissao, B.nnNossoNumero, %1 AS "
                                     "idBancoBoleto, '%2' AS BancoBoleto FROM %3 B WHERE B.idFatura IN (%4)")
                          .arg(QString::number(banco->idBanco), banco->nome, banco->boleto, faturas);
        }
    }
    if (!partes.isEmpty())
        return partes.join(QStringLiteral(" UNION ALL "));
    return QStringLiteral("SELECT CAST(NULL AS INTEGER) AS idFatura, CAST(NULL AS INTEGER) AS idBoleto, "
                          "CAST(NULL AS TIMESTAMP) AS dtEmissao, CAST(NULL AS VARCHAR(40)) AS nnNossoNumero, "
                          "CAST(NULL AS INTEGER) AS idBancoBoleto, CAST(NULL AS VARCHAR(40)) AS BancoBoleto "
                          "WHERE 1 = 0");
}

QString exq::boleto::SqlBancosDasFaturas(const QString& faturas, db::Engine engine)
{
    QStringList partes;
    if (engine == db::Engine::Postgres) {
        for (const BancoBoleto& banco : bancosBoleto())
            partes << QStringLiteral("SELECT %1 AS idBanco WHERE EXISTS (SELECT 1 FROM %2 B WHERE B.idFatura IN (%3))")
                          .arg(QString::number(banco.idBanco), banco.boleto, faturas);
        return partes.join(QStringLiteral(" UNION ALL "));
    }
    // SQLite gathers the invoices anew for each table it asks. A table without a boleto between
    // their lowest and highest keys (most of them: the invoices of a sale or an order are written
    // together) answers first by one seek of its index, and is not asked further. On PostgreSQL
    // the plain form measured cheaper: the range's common table costs it more than it saves.
    for (const BancoBoleto& banco : bancosBoleto())
        partes << QStringLiteral("SELECT %1 AS idBanco FROM R WHERE CASE WHEN %2 THEN EXISTS (SELECT 1 FROM %3 B "
                                 "WHERE B.idFatura IN (%4)) ELSE 1 = 0 END")
                      .arg(QString::number(banco.idBanco),
                           temNaFaixa(banco, QStringLiteral("R.mn"), QStringLiteral("R.mx")), banco.boleto, faturas);
    return QStringLiteral("WITH FX (idFatura) AS (%1), R AS (SELECT MIN(idFatura) AS mn, MAX(idFatura) AS mx "
                          "FROM FX) %2")
        .arg(faturas, partes.join(QStringLiteral(" UNION ALL ")));
}

QString exq::boleto::SqlBancosPossiveisDasFaturas(const QString& faturas)
{
    // One seek of the pairs' invoice-first index for each invoice.
    return QStringLiteral("SELECT DISTINCT K.idBanco FROM %1 K WHERE K.idFatura IN (%2) ORDER BY K.idBanco")
        .arg(QString::fromLatin1(kBancoDaFatura), faturas);
}

QString exq::boleto::SqlOutroBancoNaFaixa(int idBanco, const QString& mn, const QString& mx)
{
    // The kept pairs alone, one seek of their key for each other bank: the banks' own tables stay
    // out of the statement (PostgreSQL plans and opens every table a statement names: a dozen more
    // cost a list's unprepared run more than its own rows).
    QStringList outros;
    for (const BancoBoleto& banco : bancosBoleto()) {
        if (banco.idBanco != idBanco)
            outros << QString::number(banco.idBanco);
    }
    if (outros.isEmpty())
        return QStringLiteral("1 = 0");
    return QStringLiteral("EXISTS (SELECT 1 FROM %1 K WHERE K.idBanco IN (%2) AND K.idFatura BETWEEN %3 AND %4)")
        .arg(QString::fromLatin1(kBancoDaFatura), outros.join(QStringLiteral(", ")), mn, mx);
}
