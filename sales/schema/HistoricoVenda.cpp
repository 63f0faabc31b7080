// What is told of a sale besides its lines: the history of its events (funHistoricoVenda), only
// ever inserted, and the notes of its "Detalhamento" page (funObsDetalhamentoVenda).
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "sales/Public.h"
#include "sales/schema/VendaExiste.h"

namespace {

using exq::db::ProcedureCall;

// The line is dated by the server's clock when it is written.
void spiHistoricoVenda(ProcedureCall& c)
{
    const QVariant venda = c.in(QStringLiteral("@idVenda"));
    // The table declares no foreign key to funVenda, so this check is what keeps a history line
    // from naming a sale that does not exist; the caller gets -1 and nothing is written.
    if (!exq::sales::VendaExiste(c, venda)) {
        c.setRetorno(-1);
        return;
    }
    const QVariant id = c.scalar(
        QStringLiteral("INSERT INTO funHistoricoVenda (idVenda, idUsuario, dsHistorico, "
                       "dtHistorico) VALUES (:v, :u, :ds, fnDataServidor()) "
                       "RETURNING idHistoricoVenda"),
        {{":v", venda}, {":u", c.in(QStringLiteral("@idUsuario"))}, {":ds", c.in(QStringLiteral("@dsHistorico"))}});
    c.out(QStringLiteral("@idHistoricoVenda"), id);
    c.setRetorno(1);
}

// Unlike a history line, a note takes its date from the caller, in @dtCadastroObs, and its text
// falls back to an empty string. The sale is checked first for the same reason as in the history.
void spiObsDetalhamentoVenda(ProcedureCall& c)
{
    const QVariant venda = c.in(QStringLiteral("@idVenda"));
    if (!exq::sales::VendaExiste(c, venda)) {
        c.setRetorno(-1);
        return;
    }
    const QVariant id =
        c.scalar(QStringLiteral("INSERT INTO funObsDetalhamentoVenda (idVenda, dsObsDetalhamentoVenda, dtCadastroObs, "
                                "idUsuarioCadastro) VALUES (:v, :ds, :dt, :u) RETURNING idObsDetalhamentoVenda"),
                 {{":v", venda},
                  {":ds", c.in(QStringLiteral("@dsObsDetalhamentoVenda"), QString())},
                  {":dt", c.in(QStringLiteral("@dtCadastroObs"))},
                  {":u", c.in(QStringLiteral("@idUsuarioCadastro"))}});
    c.out(QStringLiteral("@idObsDetalhamentoVenda"), id);
    c.setRetorno(1);
}

// Removes one note by its key without looking at the sale. The key picks at most one row, so
// deleting the same note a second time finds nothing and gives -1.
void spdObsDetalhamentoVenda(ProcedureCall& c)
{
    const int linhas = c.exec(QStringLiteral("DELETE FROM funObsDetalhamentoVenda WHERE idObsDetalhamentoVenda = :id"),
                              {{":id", c.in(QStringLiteral("@idObsDetalhamentoVenda"))}});
    c.setRetorno(linhas == 1 ? 1 : -1);
}

// The lambda runs during static initialization, so the tables and procedures are registered
// without a call from elsewhere; the bool exists only to give it somewhere to run.
const bool registeredHistoricoVenda = [] {
    // The history index carries dtHistorico after idVenda, so one sale's lines can be read from it
    // in date order.
    exq::db::Migrations::add({
        QStringLiteral("20261213_1702_sales_historico_venda"),
        QStringLiteral("CREATE TABLE funHistoricoVenda ("
                       " idHistoricoVenda {{ID}},"
                       " idVenda BIGINT NOT NULL,"
                       " idUsuario INTEGER,"
                       " dsHistorico TEXT,"
                       " dtHistorico {{DATETIME}} NOT NULL);"
                       "CREATE INDEX ixFunHistoricoVenda_venda ON funHistoricoVenda (idVenda, dtHistorico);"
                       "CREATE TABLE funObsDetalhamentoVenda ("
                       " idObsDetalhamentoVenda {{ID}},"
                       " idVenda BIGINT NOT NULL,"
                       " dsObsDetalhamentoVenda VARCHAR(250),"
                       " dtCadastroObs {{DATETIME}},"
                       " idUsuarioCadastro INTEGER);"
                       "CREATE INDEX ixFunObsDetalhamentoVenda_venda ON funObsDetalhamentoVenda (idVenda)"),
    });
    using namespace exq::sales;
    exq::db::ProcedureRegistry::add({QString::fromLatin1(kSPIfunHistoricoVenda), spiHistoricoVenda});
    exq::db::ProcedureRegistry::add({QString::fromLatin1(kSPIfunObsDetalhamentoVenda), spiObsDetalhamentoVenda});
    exq::db::ProcedureRegistry::add({QString::fromLatin1(kSPDfunObsDetalhamentoVenda), spdObsDetalhamentoVenda});
    return true;
}();

} // namespace
