/*
 * Reads the auditing groups from the deployment setting and tests a user's membership against them
 * in the database, on each call.
 */
#include "sales/GruposAuditoria.h"

#include "core/ChavesDaImplantacao.h"
#include "platform/app/DeploymentSettings.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlValue.h"

namespace exq::sales {

namespace {

const QString kGruposAuditoria = QStringLiteral("Vendas/GruposAuditoria");
const QString kGruposAuditoriaDoSistema = QStringLiteral("93,14");

// Runs during static initialisation, which follows the order of definition, so the two strings it
// reads must stay above it.
const bool semeadoGruposAuditoria = [] {
    exq::DeploymentSettings::seed(kGruposAuditoria, kGruposAuditoriaDoSistema);
    return true;
}();

} // namespace

QList<int> GruposAuditoria()
{
    // A setting that lists no group keeps the system's.
    return exq::chavesDaImplantacao(kGruposAuditoria, kGruposAuditoriaDoSistema);
}

bool UsuarioDaAuditoria(exq::db::Connection& conn, int idUsuario)
{
    // A key of zero or less names no user and is refused without a query.
    if (idUsuario <= 0)
        return false;
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM segUsuarioGrupo WHERE idPessoa = :u AND idGrupo IN (:g)"),
                       {{QStringLiteral(":u"), idUsuario},
                        {QStringLiteral(":g"), QVariant::fromValue(exq::db::SqlList::of(GruposAuditoria()))}})
               .toInt() > 0;
}

} // namespace exq::sales
