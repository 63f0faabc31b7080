// The banks each invoice has had a boleto at, kept beside the boleto tables by their triggers, so
// that a list can tell in one small table whether an invoice's boletos may lie at another bank
// than the one it reads, without opening every bank's table (see boleto::SqlOutroBancoNaFaixa).
//
// A pair is added by every insert into a boleto table and every change of a boleto's invoice, and
// never removed: the table holds at least every (bank, invoice) of the boletos there are. A pair
// left by a deleted boleto only sends its reader to the banks' own tables, which answer exactly.
//
// The triggers cover the thirteen tables this step creates them on; a boleto table added later
// needs its pair of triggers and its rows in a step of its own.
#include "bank_collection/BoletoTables.h"
#include "platform/db/Schema.h"

namespace {

using exq::boleto::BancoBoleto;

QString pares(const BancoBoleto& t)
{
    return QStringLiteral("INSERT INTO %1 (idBanco, idFatura) SELECT DISTINCT %2, idFatura FROM %3 "
                          "WHERE idFatura IS NOT NULL;")
        .arg(QString::fromLatin1(exq::boleto::kBancoDaFatura), QString::number(t.idBanco), t.boleto);
}

// PostgreSQL: a whole statement's new rows added at once (a bulk insert of boletos costs one
// insert of pairs), a changed invoice row by row.
QString gatilhosPostgres(const BancoBoleto& t)
{
    const QString tabela = QString::fromLatin1(exq::boleto::kBancoDaFatura);
    return QStringLiteral("CREATE FUNCTION fnBancoDaFatura_%1() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                          "INSERT INTO %3 (idBanco, idFatura) SELECT DISTINCT %2, N.idFatura FROM novos N "
                          "WHERE N.idFatura IS NOT NULL ON CONFLICT DO NOTHING; RETURN NULL; END $$;"
                          "CREATE TRIGGER trBancoDaFatura_%1 AFTER INSERT ON %1 REFERENCING NEW TABLE AS novos "
                          "FOR EACH STATEMENT EXECUTE FUNCTION fnBancoDaFatura_%1();"
                          "CREATE FUNCTION fnBancoDaFatura_%1_upd() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                          "INSERT INTO %3 (idBanco, idFatura) VALUES (%2, NEW.idFatura) ON CONFLICT DO NOTHING; "
                          "RETURN NULL; END $$;"
                          "CREATE TRIGGER trBancoDaFatura_%1_upd AFTER UPDATE OF idFatura ON %1 FOR EACH ROW "
                          "WHEN (NEW.idFatura IS NOT NULL AND NEW.idFatura IS DISTINCT FROM OLD.idFatura) "
                          "EXECUTE FUNCTION fnBancoDaFatura_%1_upd();")
        .arg(t.boleto, QString::number(t.idBanco), tabela);
}

QString gatilhosSqlite(const BancoBoleto& t)
{
    const QString par = QStringLiteral("INSERT INTO %1 (idBanco, idFatura) VALUES (%2, new.idFatura) "
                                       "ON CONFLICT DO NOTHING;")
                            .arg(QString::fromLatin1(exq::boleto::kBancoDaFatura), QString::number(t.idBanco));
    return QStringLiteral("CREATE TRIGGER trBancoDaFatura_%1 AFTER INSERT ON %1 WHEN new.idFatura IS NOT NULL "
                          "BEGIN %2 END;"
                          "CREATE TRIGGER trBancoDaFatura_%1_upd AFTER UPDATE OF idFatura ON %1 "
                          "WHEN new.idFatura IS NOT NULL AND new.idFatura IS NOT old.idFatura BEGIN %2 END;")
        .arg(t.boleto, par);
}

const bool registeredBancoDaFatura = [] {
    // The bank first: a list asks for the other banks' pairs in its invoices' range, one seek each.
    QString tabela = QStringLiteral("CREATE TABLE %1 (idBanco SMALLINT NOT NULL, idFatura INTEGER NOT NULL, "
                                    "PRIMARY KEY (idBanco, idFatura));")
                         .arg(QString::fromLatin1(exq::boleto::kBancoDaFatura));
    QString postgres;
    QString sqlite;
    for (const BancoBoleto& t : exq::boleto::bancosBoleto()) {
        tabela += pares(t);
        postgres += gatilhosPostgres(t);
        sqlite += gatilhosSqlite(t);
    }
    tabela.chop(1);
    exq::db::Migrations::add(
        {QStringLiteral("20261215_0700_bank_collection_banco_da_fatura"), tabela, postgres, sqlite});
    // The invoice first as well: the banks a list's invoices may have boletos at, one seek an
    // invoice, where the bank-first key took a seek for each bank and invoice.
    exq::db::Migrations::add({QStringLiteral("20261215_1030_bank_collection_banco_da_fatura_por_fatura"),
                              QStringLiteral("CREATE INDEX ix%1_fatura ON %1 (idFatura, idBanco)")
                                  .arg(QString::fromLatin1(exq::boleto::kBancoDaFatura))});
    return true;
}();

} // namespace
