// Direct debits of the four debit banks (Caixa, Bradesco, Itaú, Banco do Brasil): each bank's
// debit table and the movements queued for its remittance files ("0" inclusion, "1"
// cancellation; idArquivoRemessa stays Null until a remittance file carries the movement), and
// the three procedures of each bank.
#include "bank_collection/DebitoAutomatico.h"
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"

namespace {

using exq::db::ProcedureCall;

// Builds the DDL of one bank. Each statement, the last included, ends in a semicolon, so the texts
// of several banks can be joined end to end. The {{ID}} and {{DATETIME}} marks stay in the text as
// written.
QString tabelasDoBanco(const exq::debito::BancoDebito& banco)
{
    const QString debito = banco.tabelaDebito();
    const QString movimento = banco.tabelaMovimento();
    // The debit table has to come first because the movement table references it. That reference
    // has no cascade, so a debit can't be deleted while a movement still names it.
    return QStringLiteral("CREATE TABLE %1 ("
                          " idDebito {{ID}},"
                          " idFatura INTEGER);"
                          "CREATE INDEX ix%1_fatura ON %1 (idFatura);"
                          "CREATE TABLE %2 ("
                          " idDebitoArquivoRemessa {{ID}},"
                          " idDebito INTEGER NOT NULL REFERENCES %1 (idDebito),"
                          " idArquivoRemessa INTEGER,"
                          " cdMovimento VARCHAR(1) NOT NULL,"
                          " dtMovimento {{DATETIME}},"
                          " idUsuarioMovimento INTEGER);"
                          "CREATE INDEX ix%2_debito ON %2 (idDebito, cdMovimento);")
        .arg(debito, movimento);
}

// Registers the procedures under names made of a prefix and the bank's own table name. The lambdas
// capture the table names by value because they run long after this function has returned.
void registraProcedimentos(const exq::debito::BancoDebito& banco)
{
    const QString debito = banco.tabelaDebito();
    const QString movimento = banco.tabelaMovimento();

    exq::db::ProcedureRegistry::add(
        {QStringLiteral("SPD") + movimento, [movimento](ProcedureCall& call) {
             const int linhas =
                 call.exec(QStringLiteral("DELETE FROM %1 WHERE idDebitoArquivoRemessa = :id").arg(movimento),
                           {{QStringLiteral(":id"), call.in(QStringLiteral("@idDebitoArquivoRemessa"))}});
             // Retorno tells the caller whether a row went: 1 when the key matched, -1 when it
             // matched nothing.
             call.setRetorno(linhas > 0 ? 1 : -1);
         }});

    // The debit goes with the inclusions still waiting for a remittance file; a debit that a
    // delivered movement names is refused by its reference and stays whole.
    exq::db::ProcedureRegistry::add(
        {QStringLiteral("SPD") + debito,
         [debito, movimento](ProcedureCall& call) {
             const QVariant id = call.in(QStringLiteral("@idDebito"));
             // This has to run before the debit's own delete, which the reference would otherwise
             // block. Only inclusions without a file go: a cancellation ('1') stays even while it
             // is still queued, and so holds the debit too.
             call.exec(QStringLiteral("DELETE FROM %1 WHERE idDebito = :id AND cdMovimento = '0' "
                                      "AND idArquivoRemessa IS NULL")
                           .arg(movimento),
                       {{QStringLiteral(":id"), id}});
             const int linhas = call.exec(QStringLiteral("DELETE FROM %1 WHERE idDebito = :id").arg(debito),
                                          {{QStringLiteral(":id"), id}});
             call.setRetorno(linhas > 0 ? 1 : -1);
         },
         true});

    exq::db::ProcedureRegistry::add(
        {QStringLiteral("SPI") + movimento, [movimento](ProcedureCall& call) {
             // RETURNING hands back the new key in the same statement. A call without
             // @idArquivoRemessa stores Null there, which is what marks the movement as waiting
             // for a file.
             const QVariant id = call.scalar(
                 QStringLiteral("INSERT INTO %1 (idDebito, idArquivoRemessa, cdMovimento, dtMovimento, "
                                "idUsuarioMovimento) VALUES (:idDebito, :idArquivoRemessa, :cdMovimento, "
                                ":dtMovimento, :idUsuarioMovimento) RETURNING idDebitoArquivoRemessa")
                     .arg(movimento),
                 {{QStringLiteral(":idDebito"), call.in(QStringLiteral("@idDebito"))},
                  {QStringLiteral(":idArquivoRemessa"), call.in(QStringLiteral("@idArquivoRemessa"), QVariant())},
                  {QStringLiteral(":cdMovimento"), call.in(QStringLiteral("@cdMovimento"))},
                  {QStringLiteral(":dtMovimento"), exq::db::asDateTime(call.in(QStringLiteral("@dtMovimento")))},
                  {QStringLiteral(":idUsuarioMovimento"), call.in(QStringLiteral("@idUsuarioMovimento"), QVariant())}});
             call.out(QStringLiteral("idDebitoArquivoRemessa"), id);
             call.setRetorno(exq::db::isNull(id) ? -1 : 1);
         }});
}

// Runs during static initialization, so bancosDeDebito() must already work then, without relying
// on globals of other source files that may not be set up yet.
const bool registeredDebitoAutomatico = [] {
    QString tabelas;
    for (const exq::debito::BancoDebito& banco : exq::debito::bancosDeDebito()) {
        tabelas += tabelasDoBanco(banco);
        registraProcedimentos(banco);
    }
    // Drops the semicolon that ends the last bank's script; those between statements stay.
    tabelas.chop(1);
    exq::db::Migrations::add({QStringLiteral("20261212_2217_bank_collection_debito"), tabelas});
    // The latest debit of an invoice across the four banks, with the bank's key.
    QStringList debitos;
    // Each table numbers its debits separately, so the same idDebito can occur in several banks
    // and the constant idBancoDebito tells them apart. Rows without an invoice are left out, since
    // PARTITION BY would gather them all into one group.
    for (const exq::debito::BancoDebito& banco : exq::debito::bancosDeDebito())
        debitos << QStringLiteral("SELECT idFatura, idDebito, %1 AS idBancoDebito FROM %2 WHERE idFatura IS NOT NULL")
                       .arg(banco.idBanco)
                       .arg(banco.tabelaDebito());
    // The highest idDebito wins and the higher bank id breaks a tie. If invoice 7 has debits 12
    // and 15 in bank 1 and 15 in bank 2, bank 2's 15 gets nrOrdem 1 and is the invoice's only row.
    exq::db::Views::add(
        {QStringLiteral("vwUltimoDebitoUnificado"),
         QStringLiteral("SELECT idFatura, idDebito, idBancoDebito FROM ("
                        "SELECT D.idFatura, D.idDebito, D.idBancoDebito, ROW_NUMBER() OVER ("
                        "PARTITION BY D.idFatura ORDER BY D.idDebito DESC, D.idBancoDebito DESC) AS nrOrdem"
                        " FROM (%1) D) X WHERE X.nrOrdem = 1")
             .arg(debitos.join(QStringLiteral(" UNION ALL ")))});
    return true;
}();

} // namespace
