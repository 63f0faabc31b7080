// The sales (funVenda) and their instalments (funFaturaVenda, links to cntFatura). A sale for
// future use (flVendaUsoFuturo) is paid in advance: an order of its client, contract or own order
// later takes its paid amount as a credit. The sale's header is written once, by its insert; the
// representative is the only column changed afterwards, and vlTotalVenda follows the lines.
#include "core/TabelasDaOS.h"
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "registries/Public.h"
#include "sales/Public.h"

namespace {

using exq::db::ProcedureCall;

// The sale's header. The code shown to users (cdVenda) comes from the one counter row, which
// the update locks until the insert's transaction ends: two workstations never draw the same.
void spiVenda(ProcedureCall& c)
{
    const QVariant pessoa = c.in(QStringLiteral("@idPessoa"));
    const QVariant data = c.in(QStringLiteral("@dtVenda"));
    if (exq::db::isNull(pessoa) || exq::db::isNull(data) ||
        exq::db::isNull(
            c.scalar(QStringLiteral("SELECT idPessoa FROM tbgPessoa WHERE idPessoa = :p"), {{":p", pessoa}}))) {
        c.setRetorno(-1);
        return;
    }
    const QVariant codigo =
        c.scalar(QStringLiteral("UPDATE funVendaNumeracao SET nnUltimo = nnUltimo + 1 RETURNING nnUltimo"));
    const QVariant id =
        c.scalar(QStringLiteral(
                     "INSERT INTO funVenda (cdVenda, dtVenda, idOS, idUsuarioVende, idFilialVende, dsObservacao, "
                     "idPessoa, idLogradouroReside, nnEnderecoReside, dsComplementoReside, idContrato, "
                     "flVendaUsoFuturo, vlTotalVenda) "
                     "VALUES (:cd, :dt, :os, :usu, :filial, :obs, :pessoa, :logr, :nn, :compl, :contrato, :futuro, 0) "
                     "RETURNING idVenda"),
                 {{":cd", codigo.toLongLong()},
                  {":dt", data},
                  {":os", c.in(QStringLiteral("@idOS"), QVariant())},
                  {":usu", c.in(QStringLiteral("@idUsuarioVende"), QVariant())},
                  {":filial", c.in(QStringLiteral("@idFilialVende"), QVariant())},
                  {":obs", c.in(QStringLiteral("@dsObservacao"), QVariant())},
                  {":pessoa", pessoa},
                  {":logr", c.in(QStringLiteral("@idLogradouroReside"), QVariant())},
                  {":nn", c.in(QStringLiteral("@nnEnderecoReside"), QVariant())},
                  {":compl", c.in(QStringLiteral("@dsComplementoReside"), QVariant())},
                  {":contrato", c.in(QStringLiteral("@idContrato"), QVariant())},
                  {":futuro", c.in(QStringLiteral("@flVendaUsoFuturo"), false).toBool() ? 1 : 0}});
    c.out(QStringLiteral("@idVenda"), id);
    c.out(QStringLiteral("@cdVenda"), codigo.toLongLong());
    c.setRetorno(id.isNull() ? -1 : 1);
}

void spuRepresentanteVenda(ProcedureCall& c)
{
    const int linhas = c.exec(
        QStringLiteral("UPDATE funVenda SET idRepresentante = :r WHERE idVenda = :v"),
        {{":r", c.in(QStringLiteral("@idRepresentante"), QVariant())}, {":v", c.in(QStringLiteral("@idVenda"))}});
    c.setRetorno(linhas == 1 ? 1 : -1);
}

const bool registeredVendas = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_1132_sales_vendas"),
        QStringLiteral("CREATE TABLE funVenda ("
                       " idVenda {{ID}},"
                       " cdVenda VARCHAR(20),"
                       " dtVenda {{DATETIME}},"
                       " idOS INTEGER,"
                       " idPessoa INTEGER,"
                       " idContrato INTEGER,"
                       " flVendaUsoFuturo SMALLINT NOT NULL DEFAULT 0);"
                       "CREATE INDEX ixFunVenda_os ON funVenda (idOS);"
                       "CREATE INDEX ixFunVenda_contrato ON funVenda (idContrato);"
                       "CREATE INDEX ixFunVenda_pessoa ON funVenda (idPessoa);"
                       "CREATE TABLE funFaturaVenda ("
                       " idVenda BIGINT NOT NULL,"
                       " idFatura INTEGER NOT NULL,"
                       " PRIMARY KEY (idVenda, idFatura))"),
        // SQLite's integer keys are 64-bit already.
        QStringLiteral("ALTER TABLE funVenda ALTER COLUMN idVenda TYPE BIGINT"),
    });
    // The header as the sale screen records it, the totals other screens keep, and the
    // instalment's own key, payment form and document number. The code is a number; SQLite
    // keeps the column's text affinity, under which a bound number compares as the same text.
    // The list is read newest first, and each search walks its own index in that order.
    exq::db::Migrations::add({
        QStringLiteral("20261213_1700_sales_venda_completa"),
        QStringLiteral("ALTER TABLE funVenda ADD COLUMN idUsuarioVende INTEGER;"
                       "ALTER TABLE funVenda ADD COLUMN idFilialVende INTEGER;"
                       "ALTER TABLE funVenda ADD COLUMN dsObservacao VARCHAR(200);"
                       "ALTER TABLE funVenda ADD COLUMN idLogradouroReside INTEGER;"
                       "ALTER TABLE funVenda ADD COLUMN nnEnderecoReside VARCHAR(10);"
                       "ALTER TABLE funVenda ADD COLUMN dsComplementoReside VARCHAR(80);"
                       "ALTER TABLE funVenda ADD COLUMN idRepresentante INTEGER;"
                       "ALTER TABLE funVenda ADD COLUMN idFormaPagamento INTEGER;"
                       "ALTER TABLE funVenda ADD COLUMN vlTotalVenda BIGINT NOT NULL DEFAULT 0;"
                       "ALTER TABLE funVenda ADD COLUMN qtParcelas INTEGER;"
                       "ALTER TABLE funFaturaVenda ADD COLUMN idFormaPagamento INTEGER;"
                       "ALTER TABLE funFaturaVenda ADD COLUMN nnDocumento INTEGER;"
                       "CREATE TABLE funVendaNumeracao (nnUltimo BIGINT NOT NULL);"
                       "DROP INDEX ixFunVenda_pessoa;"
                       "CREATE INDEX ixFunVenda_pessoa ON funVenda (idPessoa, dtVenda);"
                       "CREATE INDEX ixFunVenda_data ON funVenda (dtVenda, idVenda);"
                       "CREATE INDEX ixFunVenda_atendente ON funVenda (idUsuarioVende, dtVenda);"
                       "CREATE INDEX ixFunVenda_filial ON funVenda (idFilialVende, dtVenda);"
                       "CREATE INDEX ixFunFaturaVenda_fatura ON funFaturaVenda (idFatura)"),
        QStringLiteral("ALTER TABLE funVenda ALTER COLUMN cdVenda TYPE BIGINT USING cdVenda::bigint;"
                       "CREATE UNIQUE INDEX ixFunVenda_codigo ON funVenda (cdVenda);"
                       "INSERT INTO funVendaNumeracao (nnUltimo) SELECT COALESCE(MAX(cdVenda), 0) FROM funVenda;"
                       "ALTER TABLE funFaturaVenda ADD COLUMN idFunFaturaVenda INTEGER GENERATED BY DEFAULT AS "
                       "IDENTITY UNIQUE"),
        // The instalment's key follows the row's own: a trigger gives it to each new row.
        QStringLiteral("CREATE UNIQUE INDEX ixFunVenda_codigo ON funVenda (cdVenda);"
                       "INSERT INTO funVendaNumeracao (nnUltimo) "
                       "SELECT COALESCE(MAX(CAST(cdVenda AS INTEGER)), 0) FROM funVenda;"
                       "ALTER TABLE funFaturaVenda ADD COLUMN idFunFaturaVenda INTEGER;"
                       "UPDATE funFaturaVenda SET idFunFaturaVenda = rowid;"
                       "CREATE UNIQUE INDEX ixFunFaturaVenda_id ON funFaturaVenda (idFunFaturaVenda);"
                       "CREATE TRIGGER trFunFaturaVenda_id AFTER INSERT ON funFaturaVenda "
                       "WHEN NEW.idFunFaturaVenda IS NULL BEGIN "
                       "UPDATE funFaturaVenda SET idFunFaturaVenda = NEW.rowid WHERE rowid = NEW.rowid; END"),
    });
    // The representatives a sale may be given (idTipoRepresentante 2), by branch.
    exq::db::Migrations::add({
        QStringLiteral("20261213_1701_sales_representantes"),
        QStringLiteral("CREATE TABLE fidRepresentanteTipoFilial ("
                       " idRepresentanteTipoFilial {{ID}},"
                       " idRepresentante INTEGER NOT NULL REFERENCES tbgPessoa (idPessoa),"
                       " idTipoRepresentante INTEGER NOT NULL,"
                       " idFilial INTEGER);"
                       "CREATE INDEX ixFidRepresentanteTipoFilial_tipo ON fidRepresentanteTipoFilial "
                       "(idTipoRepresentante, idRepresentante)"),
    });
    // A person who bought, or represents a sale, stays in the registry.
    for (const char* coluna : {"idPessoa", "idRepresentante"})
        exq::registries::RegistraColunaDePessoa(QStringLiteral("funVenda"), QString::fromLatin1(coluna));
    exq::registries::RegistraColunaDePessoa(QStringLiteral("fidRepresentanteTipoFilial"),
                                            QStringLiteral("idRepresentante"));
    using namespace exq::sales;
    exq::db::ProcedureRegistry::add({QString::fromLatin1(kSPIfunVenda), spiVenda, true});
    exq::db::ProcedureRegistry::add({QString::fromLatin1(kSPUfunRepresentanteVenda), spuRepresentanteVenda});
    // A sale made for an order stays when the order goes.
    exq::ordens::RegistraTabelaMantida(QStringLiteral("funVenda"));
    return true;
}();

} // namespace
