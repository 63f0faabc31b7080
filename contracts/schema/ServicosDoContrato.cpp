// The plan services of a contract as one text (fnidServicosContrato): their keys in the order
// they were joined, separated by ", "; Null for a contract without services. The component
// chooser reads the list to offer the components those services cover.
#include "platform/db/Schema.h"

namespace {

const bool registered = [] {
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
    return true;
}();

} // namespace
