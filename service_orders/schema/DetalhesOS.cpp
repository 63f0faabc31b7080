// What the order's printouts read beside the order itself: the procedures done on the body
// (thanatopraxy, aesthetics...), with the date each was done and its notes, and the dated
// notes of the "Detalhamento" tab, with their author.
#include "core/TabelasDaOS.h"
#include "platform/db/Schema.h"

namespace {

const bool registeredDetalhesOS = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_1412_service_orders_procedimentos_detalhamento"),
        QStringLiteral("CREATE TABLE funProcedimentoOS ("
                       " idProcedimentoOS {{ID}},"
                       " idOS INTEGER NOT NULL,"
                       " idProcedimento INTEGER NOT NULL REFERENCES FunProcedimento (idProcedimento),"
                       " dtProcedimento {{DATETIME}},"
                       " dsObservacoes VARCHAR(500));"
                       "CREATE INDEX ixFunProcedimentoOS_OS ON funProcedimentoOS (idOS, dtProcedimento);"
                       "CREATE TABLE funObsDetalhamento ("
                       " idObsDetalhamento {{ID}},"
                       " idOS INTEGER NOT NULL,"
                       " dsObsDetalhamento TEXT,"
                       " dtCadastroObs {{DATETIME}},"
                       " idUsuarioCadastro INTEGER);"
                       "CREATE INDEX ixFunObsDetalhamento_OS ON funObsDetalhamento (idOS, dtCadastroObs)"),
    });
    exq::ordens::RegistraTabelaDaOS(QStringLiteral("funProcedimentoOS"));
    exq::ordens::RegistraTabelaDaOS(QStringLiteral("funObsDetalhamento"));
    return true;
}();

} // namespace
