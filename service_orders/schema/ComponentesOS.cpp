// The components of a service order (funComponenteOS, one row per line), the sub-components
// stored for a line (funSubComponenteOs) and the view of both with their stock movements
// (vwComponenteOS). Money columns hold cents. The stock system fills idMovimento when it
// registers a write-off; a line or sub-line with a movement is no longer removed.
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "service_orders/Public.h"

namespace {

using exq::db::ProcedureCall;

void spiSubComponenteOs(ProcedureCall& c)
{
    const QVariant id =
        c.scalar(QStringLiteral(
                     "INSERT INTO funSubComponenteOs (idComponenteOs, idSubComponente, qtSubComponenteOs, idMovimento) "
                     "VALUES (:linha, :sub, :qt, :mov) RETURNING idSubComponenteOs"),
                 {{":linha", c.in(QStringLiteral("@idComponenteOS"))},
                  {":sub", c.in(QStringLiteral("@idSubComponente"))},
                  {":qt", c.in(QStringLiteral("@qtSubComponenteOs"))},
                  {":mov", c.in(QStringLiteral("@idMovimento"), QVariant())}});
    c.out(QStringLiteral("@idSubComponenteOs"), id);
    c.setRetorno(id.isNull() ? -1 : 1);
}

void spuSubComponenteOs(ProcedureCall& c)
{
    const int linhas = c.exec(QStringLiteral("UPDATE funSubComponenteOs SET idComponenteOs = :linha, "
                                             "idSubComponente = :sub, qtSubComponenteOs = :qt, idMovimento = :mov "
                                             "WHERE idSubComponenteOs = :id"),
                              {{":linha", c.in(QStringLiteral("@idComponenteOS"))},
                               {":sub", c.in(QStringLiteral("@idSubComponente"))},
                               {":qt", c.in(QStringLiteral("@qtSubComponenteOS"))},
                               {":mov", c.in(QStringLiteral("@idMovimento"), QVariant())},
                               {":id", c.in(QStringLiteral("@idSubComponenteOs"))}});
    c.setRetorno(linhas == 1 ? 1 : -1);
}

void spdSubComponenteOs(ProcedureCall& c)
{
    const int linhas = c.exec(QStringLiteral("DELETE FROM funSubComponenteOs WHERE idSubComponenteOs = :id"),
                              {{":id", c.in(QStringLiteral("@idSubComponenteOs"))}});
    c.setRetorno(linhas == 1 ? 1 : -1);
}

const bool registered = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_0820_service_orders_componentes_os"),
        QStringLiteral(
            "CREATE TABLE funComponenteOS ("
            " idComponenteOs {{ID}},"
            " idOS INTEGER NOT NULL REFERENCES funOS (idOS),"
            " idComponente INTEGER NOT NULL REFERENCES funComponente (idComponente),"
            " qtComponente INTEGER NOT NULL,"
            " vlComponente BIGINT NOT NULL DEFAULT 0,"
            " vlDesconto BIGINT NOT NULL DEFAULT 0,"
            " vlComissao BIGINT,"
            " idUsuarioComissiona INTEGER,"
            " idUsuarioVenda INTEGER,"
            " idFilialVenda INTEGER,"
            " idServicoTaxaDoExequerio INTEGER REFERENCES cntServico (idServico),"
            " flUnirComponente SMALLINT NOT NULL DEFAULT 0,"
            " idEmpresaParceira INTEGER,"
            " idMovimento INTEGER,"
            " vlRateio BIGINT);"
            "CREATE INDEX ixFunComponenteOS_OS ON funComponenteOS (idOS, idComponente);"
            "CREATE INDEX ixFunComponenteOS_componente ON funComponenteOS (idComponente);"
            "CREATE TABLE funSubComponenteOs ("
            " idSubComponenteOs {{ID}},"
            " idComponenteOs INTEGER NOT NULL REFERENCES funComponenteOS (idComponenteOs),"
            " idSubComponente INTEGER NOT NULL REFERENCES funComponente (idComponente),"
            " qtSubComponenteOs INTEGER NOT NULL CHECK (qtSubComponenteOs > 0),"
            " idMovimento INTEGER);"
            "CREATE INDEX ixFunSubComponenteOs_linha ON funSubComponenteOs (idComponenteOs, idSubComponente)"),
    });

    // Lines and their sub-lines: a line's row has no idSubComponenteOs; a sub-line's row names
    // its line, so counting the movements of a line counts those of its sub-lines too.
    exq::db::Views::add(
        {QStringLiteral("vwComponenteOS"),
         QStringLiteral("SELECT CO.idOS, CO.idComponenteOs, CAST(NULL AS INTEGER) AS idSubComponenteOs, "
                        "CO.idComponente, CO.idMovimento "
                        "FROM funComponenteOS CO "
                        "UNION ALL "
                        "SELECT CO.idOS, CO.idComponenteOs, SCO.idSubComponenteOs, "
                        "SCO.idSubComponente AS idComponente, SCO.idMovimento "
                        "FROM funSubComponenteOs SCO "
                        "JOIN funComponenteOS CO ON CO.idComponenteOs = SCO.idComponenteOs")});

    using namespace exq::service_orders;
    using exq::db::ProcedureRegistry;
    ProcedureRegistry::add({QString::fromLatin1(kSPIfunSubComponenteOs), spiSubComponenteOs});
    ProcedureRegistry::add({QString::fromLatin1(kSPUfunSubComponenteOs), spuSubComponenteOs});
    ProcedureRegistry::add({QString::fromLatin1(kSPDfunSubComponenteOs), spdSubComponenteOs});
    return true;
}();

} // namespace
