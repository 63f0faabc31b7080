// Claim analyses of service orders: one analysis per order sent to the claim desk, the claim
// statuses, and the history of each status change. The order screen sends orders to analysis
// and shows this history beside the order's own; the claim desk decides them.
#include "platform/db/Schema.h"

namespace {

const bool registered = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_0600_supervision_analise_sinistro"),
        QStringLiteral("CREATE TABLE funSinistroStatus ("
                       " idStatus {{ID}},"
                       " nmStatus VARCHAR(50));"
                       "CREATE TABLE funAnaliseSinistro ("
                       " idAnaliseSinistro {{ID}},"
                       " idOS INTEGER NOT NULL,"
                       " idStatus INTEGER REFERENCES funSinistroStatus (idStatus),"
                       " dtAtualizado {{DATETIME}},"
                       " dsDescricao VARCHAR(300));"
                       "CREATE INDEX ixFunAnaliseSinistro_OS ON funAnaliseSinistro (idOS);"
                       // A status change; the first change of an analysis has no previous status.
                       "CREATE TABLE funHistoricoAnaliseSinistro ("
                       " idHistorico {{ID}},"
                       " idAnaliseSinistro INTEGER NOT NULL REFERENCES funAnaliseSinistro (idAnaliseSinistro),"
                       " idStatusAnterior INTEGER REFERENCES funSinistroStatus (idStatus),"
                       " idStatusNovo INTEGER NOT NULL REFERENCES funSinistroStatus (idStatus),"
                       " dsHistorico VARCHAR(300),"
                       " idUsuario INTEGER,"
                       " dtHistorico {{DATETIME}});"
                       "CREATE INDEX ixFunHistoricoAnaliseSinistro ON funHistoricoAnaliseSinistro "
                       "(idAnaliseSinistro, dtHistorico)"),
    });
    return true;
}();

} // namespace
