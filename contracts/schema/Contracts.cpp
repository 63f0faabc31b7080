// Plan contracts, their dependants and the commercial sales registered for a contract code,
// with the columns the invoice generation reads; other parts of the system add theirs.
#include "platform/db/Schema.h"

namespace {

const bool registeredContracts = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261212_1601_contracts_contrato"),
        QStringLiteral("CREATE TABLE cntContrato ("
                       " idContrato {{ID}},"
                       " cdContrato VARCHAR(20),"
                       " dtAdesao {{DATE}},"
                       // Set when the contract adhered again; vwContratoNovaAdesao gives it.
                       " dtReadesao {{DATE}},"
                       " idFilial INTEGER REFERENCES tbgFilial (idFilial),"
                       " ddVencimento SMALLINT,"
                       " flGeraBoleto SMALLINT NOT NULL DEFAULT 0);"
                       "CREATE INDEX ixCntContrato_cdContrato ON cntContrato (cdContrato);"
                       "CREATE TABLE cntDependente ("
                       " idContrato INTEGER NOT NULL REFERENCES cntContrato (idContrato),"
                       " idPessoa INTEGER NOT NULL,"
                       " flAdicional SMALLINT NOT NULL DEFAULT 0);"
                       "CREATE INDEX ixCntDependente_idContrato ON cntDependente (idContrato, idPessoa);"
                       "CREATE TABLE comVenda ("
                       " idVenda {{ID}},"
                       " cdContrato VARCHAR(20),"
                       " idTipoVenda INTEGER);"
                       "CREATE INDEX ixComVenda_cdContrato ON comVenda (cdContrato)"),
    });

    // The contract's status and plan services, read by the service orders.
    exq::db::Migrations::add({
        .id = QStringLiteral("20261212_2150_contracts_servico_contrato"),
        .sql = QStringLiteral("ALTER TABLE cntContrato ADD COLUMN idStatus INTEGER;"
                              "CREATE TABLE cntServicoContrato ("
                              " idServicoContrato {{ID}},"
                              " idContrato INTEGER NOT NULL REFERENCES cntContrato (idContrato),"
                              " idServico INTEGER NOT NULL REFERENCES cntServico (idServico),"
                              " dtAdesao {{DATE}},"
                              " dtCarencia {{DATE}});"
                              "CREATE INDEX ixCntServicoContrato ON cntServicoContrato (idContrato, idServico)"),
        .splitFrom = QStringLiteral("20261212_2150_service_orders_os"),
    });

    // The names of the contracts' statuses (cntContrato.idStatus), the deployment's data, and the
    // day the holder signed the contract; the analyses of out-of-area orders show both.
    exq::db::Migrations::add({
        QStringLiteral("20261214_0131_contracts_status_assinatura"),
        QStringLiteral("CREATE TABLE cntStatus ("
                       " idStatus INTEGER PRIMARY KEY,"
                       " nmStatus VARCHAR(50) NOT NULL);"
                       "ALTER TABLE cntContrato ADD COLUMN dtAssinaturaContrato {{DATE}}"),
    });

    // One row per contract; dtNovaAdesao is its re-adhesion date, Null when it has none.
    exq::db::Views::add({QStringLiteral("vwContratoNovaAdesao"),
                         QStringLiteral("SELECT C.idContrato, C.dtReadesao AS dtNovaAdesao FROM cntContrato C")});
    // The commercial sales registered for a contract code.
    exq::db::Views::add({QStringLiteral("vwComVenda"),
                         QStringLiteral("SELECT V.idVenda, V.cdContrato, V.idTipoVenda FROM comVenda V")});
    return true;
}();

} // namespace
