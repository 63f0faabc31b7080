// The plan services of a contract as one text: their keys (fnidServicosContrato) or their names
// (fnServicosContrato), in the order they were joined, separated by ", "; Null for a contract
// without services. The component chooser reads the keys to offer the components those services
// cover; the screens show the names.
#include "platform/db/Schema.h"

namespace {

const bool registeredServicosDoContrato = [] {
    exq::db::SqlFunctions::add({
        .name = QStringLiteral("fnidServicosContrato"),
        .argc = 1,
        .body = {},
        .deterministic = false,
        .query = QStringLiteral("SELECT group_concat(S.idServico, ', ') FROM (SELECT SC.idServico"
                                " FROM cntServicoContrato SC WHERE SC.idContrato = ?1"
                                " ORDER BY SC.idServicoContrato) S"),
    });
    exq::db::Migrations::add({
        QStringLiteral("20261213_1721_contracts_servicos_contrato_funcao"),
        QString(),
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION fnidServicosContrato(INTEGER) RETURNS TEXT LANGUAGE sql STABLE AS $$ "
            "SELECT string_agg(CAST(SC.idServico AS TEXT), ', ' ORDER BY SC.idServicoContrato)"
            " FROM cntServicoContrato SC WHERE SC.idContrato = $1 $$"),
    });
    exq::db::SqlFunctions::add({
        .name = QStringLiteral("fnServicosContrato"),
        .argc = 1,
        .body = {},
        .deterministic = false,
        .query = QStringLiteral("SELECT group_concat(S.dsServico, ', ') FROM (SELECT TRIM(CS.dsServico) AS dsServico"
                                " FROM cntServicoContrato SC JOIN cntServico CS ON CS.idServico = SC.idServico"
                                " WHERE SC.idContrato = ?1 ORDER BY SC.idServicoContrato) S"),
    });
    exq::db::Migrations::add({
        QStringLiteral("20261214_0132_contracts_servicos_contrato_nomes"),
        QString(),
        QStringLiteral("CREATE OR REPLACE FUNCTION fnServicosContrato(INTEGER) RETURNS TEXT LANGUAGE sql STABLE AS $$ "
                       "SELECT string_agg(TRIM(CS.dsServico), ', ' ORDER BY SC.idServicoContrato)"
                       " FROM cntServicoContrato SC JOIN cntServico CS ON CS.idServico = SC.idServico"
                       " WHERE SC.idContrato = $1 $$"),
    });
    return true;
}();

} // namespace
