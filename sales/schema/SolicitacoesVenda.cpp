// Requests to delete a sale (funSolicitacaoVenda): filed from the sale screen with a reason,
// answered by a supervisor. Granting one deletes the sale with what hangs on it, in the answer's
// own transaction; the request stays, answered "VENDA REMOVIDA".
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "sales/Public.h"
#include "sales/schema/VendaExiste.h"

namespace {

using exq::db::ProcedureCall;

// What hangs on a sale and goes with it, by its idVenda. Requests stay: they tell what happened.
const char* const kPendurados[] = {"funObsDetalhamentoVenda", "funHistoricoVenda", "funServicoPrestadoVenda",
                                   "funFaturaVenda"};

// A sale may go only while it has no live instalment and no component.
bool vendaLivre(ProcedureCall& c, const QVariant& venda)
{
    const int parcelas = c.scalar(QStringLiteral("SELECT COUNT(*) FROM funFaturaVenda FV JOIN cntFatura F "
                                                 "ON F.idFatura = FV.idFatura WHERE FV.idVenda = :v "
                                                 "AND F.flExcluida = 0"),
                                  {{":v", venda}})
                             .toInt();
    const int linhas =
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM funComponenteVenda WHERE idVenda = :v"), {{":v", venda}}).toInt();
    return parcelas == 0 && linhas == 0;
}

bool deletaVenda(ProcedureCall& c, const QVariant& venda)
{
    // The sale's row first: an instalment written or settled meanwhile (under the same row)
    // waits for the deletion, or the deletion for it and then sees it.
    if (c.db().engine() == exq::db::Engine::Postgres)
        c.scalar(QStringLiteral("SELECT idVenda FROM funVenda WHERE idVenda = :v FOR UPDATE"), {{":v", venda}});
    if (!vendaLivre(c, venda))
        return false;
    for (const char* tabela : kPendurados)
        c.exec(QStringLiteral("DELETE FROM %1 WHERE idVenda = :v").arg(QLatin1String(tabela)), {{":v", venda}});
    return c.exec(QStringLiteral("DELETE FROM funVenda WHERE idVenda = :v"), {{":v", venda}}) == 1;
}

void spdVenda(ProcedureCall& c)
{
    c.setRetorno(deletaVenda(c, c.in(QStringLiteral("@idVenda"))) ? 1 : -1);
}

// A new request; refused while another request of the sale waits for its answer.
void spiSolicitacaoVenda(ProcedureCall& c)
{
    const QVariant venda = c.in(QStringLiteral("@idVenda"));
    const int pendentes = c.scalar(QStringLiteral("SELECT COUNT(*) FROM funSolicitacaoVenda "
                                                  "WHERE idVenda = :v AND dtAtendida IS NULL"),
                                   {{":v", venda}})
                              .toInt();
    if (pendentes > 0 || !exq::sales::VendaExiste(c, venda)) {
        c.setRetorno(-1);
        return;
    }
    const QVariant id = c.scalar(
        QStringLiteral("INSERT INTO funSolicitacaoVenda (idVenda, idUsuarioSolicitacao, dsMotivo, dtSolicitacao, "
                       "idStatus, idUsuarioAtende, dtAtendida, dsAtendimento) "
                       "VALUES (:v, :u, :motivo, :dt, :status, :atende, :dtAtendida, :atendimento) "
                       "RETURNING idSolicitacaoVenda"),
        {{":v", venda},
         {":u", c.in(QStringLiteral("@idUsuarioSolicitacao"))},
         {":motivo", c.in(QStringLiteral("@dsMotivo"))},
         {":dt", c.in(QStringLiteral("@dtSolicitacao"))},
         {":status", c.in(QStringLiteral("@idStatus"), exq::sales::kSolicitacaoPendente)},
         {":atende", c.in(QStringLiteral("@idUsuarioAtende"), QVariant())},
         {":dtAtendida", c.in(QStringLiteral("@dtAtendida"), QVariant())},
         {":atendimento", c.in(QStringLiteral("@dsAtendimento"), QVariant())}});
    c.out(QStringLiteral("@idSolicitacaoVenda"), id);
    c.setRetorno(1);
}

// The answer: a grant deletes the sale, a refusal records its justification. Refused (-1): a
// request of another sale, one already answered, a refusal without justification, a grant while
// the sale has a live instalment or a component. Any answer moves the request to status 2.
void spDeletaVendaComponente(ProcedureCall& c)
{
    const QVariant venda = c.in(QStringLiteral("@idVenda"));
    const QVariant pedido = c.in(QStringLiteral("@idSolicitacaoVenda"));
    const bool deferido = c.in(QStringLiteral("@flDeferido")).toBool();
    const QString justificativa = c.in(QStringLiteral("@dsJustificativa"), QVariant()).toString().trimmed();
    const int aberto = c.scalar(QStringLiteral("SELECT COUNT(*) FROM funSolicitacaoVenda WHERE idSolicitacaoVenda = :s "
                                               "AND idVenda = :v AND dtAtendida IS NULL"),
                                {{":s", pedido}, {":v", venda}})
                           .toInt();
    if (aberto != 1 || (!deferido && justificativa.isEmpty()) || (deferido && !deletaVenda(c, venda))) {
        c.setRetorno(-1);
        return;
    }
    c.exec(QStringLiteral("UPDATE funSolicitacaoVenda SET idStatus = :status, dtAtendida = fnDataServidor(), "
                          "idUsuarioAtende = :u, dsAtendimento = :resposta WHERE idSolicitacaoVenda = :s"),
           {{":status", exq::sales::kSolicitacaoAtendida},
            {":u", c.in(QStringLiteral("@idUsuario"))},
            {":resposta", deferido ? QString::fromLatin1(exq::sales::kVendaRemovida) : justificativa},
            {":s", pedido}});
    c.setRetorno(1);
}

const bool registeredSolicitacoesVenda = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_1704_sales_solicitacao_venda"),
        // dtAtendida stays Null while the request waits for its answer.
        QStringLiteral("CREATE TABLE funSolicitacaoVenda ("
                       " idSolicitacaoVenda {{ID}},"
                       " idVenda BIGINT NOT NULL,"
                       " idUsuarioSolicitacao INTEGER,"
                       " dsMotivo VARCHAR(255),"
                       " dtSolicitacao {{DATETIME}},"
                       " idStatus INTEGER NOT NULL DEFAULT 1,"
                       " idUsuarioAtende INTEGER,"
                       " dtAtendida {{DATETIME}},"
                       " dsAtendimento VARCHAR(255));"
                       "CREATE INDEX ixFunSolicitacaoVenda_venda ON funSolicitacaoVenda (idVenda, idSolicitacaoVenda);"
                       "CREATE INDEX ixFunSolicitacaoVenda_data ON funSolicitacaoVenda (dtSolicitacao)"),
    });
    using namespace exq::sales;
    exq::db::ProcedureRegistry::add({QString::fromLatin1(kSPDfunVenda), spdVenda, true});
    exq::db::ProcedureRegistry::add({QString::fromLatin1(kSPIfunSolicitacaoVenda), spiSolicitacaoVenda});
    exq::db::ProcedureRegistry::add({QString::fromLatin1(kSP_Deleta_VendaComponente), spDeletaVendaComponente, true});
    return true;
}();

} // namespace
