// The services performed on a service order (transfers, cortege, embalming...), one row per
// service and vehicle. The service-order screen writes them; the report screens read them.
// (The branches that provide such services are a column of the kernel's branch table.) The
// step keeps the id it was first written under.
#include "core/TabelasDaOS.h"
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "platform/db/TableProcedures.h"
#include "registries/Public.h"

namespace {

const bool registeredServicosPrestadosOS = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261212_2200_reports_orders_servico_prestado_os"),
        // Money columns are cents.
        QStringLiteral("CREATE TABLE funServicoPrestadoOS ("
                       " idServicoPrestadoOS {{ID}},"
                       " idServicoPrestado INTEGER NOT NULL REFERENCES funServicoPrestado (idServicoPrestado),"
                       " idOS INTEGER NOT NULL REFERENCES funOS (idOS),"
                       " idFilialPrestadora INTEGER,"
                       " qtServicoPrestado INTEGER,"
                       " vlCusto BIGINT,"
                       " vlComissaoExecutante BIGINT,"
                       " vlComissaoAjudante BIGINT,"
                       " idCarreiraExecutante INTEGER,"
                       " idCarreiraAjudante INTEGER,"
                       " nmExecutante VARCHAR(100),"
                       " dsDe VARCHAR(50),"
                       " dsPara VARCHAR(50),"
                       " dtHrInicioVeiculo {{DATETIME}},"
                       " dtHrFimVeiculo {{DATETIME}},"
                       " idVeiculo INTEGER,"
                       " flComissaoZerada SMALLINT NOT NULL DEFAULT 0,"
                       " idUsuarioCadastro INTEGER,"
                       " dtCadastro {{DATETIME}});"
                       "CREATE INDEX ixFunServicoPrestadoOS_idOS ON funServicoPrestadoOS (idOS)"),
    });
    // The vehicle monitor reads the services rendered by the start of the vehicle's use.
    exq::db::Migrations::add({
        QStringLiteral("20261213_1116_service_orders_servico_veiculo"),
        QStringLiteral("CREATE INDEX ixFunServicoPrestadoOS_Veiculo ON funServicoPrestadoOS (dtHrInicioVeiculo)"),
    });
    // The vehicle clash check looks for the vehicle's services overlapping a period.
    exq::db::Migrations::add({
        QStringLiteral("20261213_1400_service_orders_servico_veiculo_periodo"),
        QStringLiteral("CREATE INDEX ixFunServicoPrestadoOS_VeiculoPeriodo"
                       " ON funServicoPrestadoOS (idVeiculo, dtHrInicioVeiculo, dtHrFimVeiculo)"),
    });
    // A team member's services, as executor or as assistant.
    exq::db::Migrations::add({
        QStringLiteral("20261216_1100_service_orders_servico_equipe"),
        QStringLiteral("CREATE INDEX ixFunServicoPrestadoOS_Executante ON funServicoPrestadoOS (idCarreiraExecutante);"
                       "CREATE INDEX ixFunServicoPrestadoOS_Ajudante ON funServicoPrestadoOS (idCarreiraAjudante)"),
    });
    // The allowance reports read the services performed in a period of registration.
    exq::db::Migrations::add({
        QStringLiteral("20261216_1245_service_orders_servico_cadastro"),
        QStringLiteral("CREATE INDEX ixFunServicoPrestadoOS_Cadastro ON funServicoPrestadoOS (dtCadastro)"),
    });
    // The dialog's values, one row per vehicle; the change leaves who and when it was included.
    const QStringList colunas = {
        QStringLiteral("dsDe"),
        QStringLiteral("dsPara"),
        QStringLiteral("qtServicoPrestado"),
        QStringLiteral("idVeiculo"),
        QStringLiteral("dtHrInicioVeiculo"),
        QStringLiteral("dtHrFimVeiculo"),
        QStringLiteral("idCarreiraExecutante"),
        QStringLiteral("idCarreiraAjudante"),
        QStringLiteral("nmExecutante"),
        QStringLiteral("idFilialPrestadora"),
        QStringLiteral("idServicoPrestado"),
        QStringLiteral("vlComissaoExecutante"),
        QStringLiteral("vlComissaoAjudante"),
        QStringLiteral("vlCusto"),
        QStringLiteral("flComissaoZerada"),
        QStringLiteral("idOS"),
    };
    exq::db::registerTableProcedures(
        {QStringLiteral("funServicoPrestadoOS"), QStringLiteral("idServicoPrestadoOS"),
         colunas + QStringList{QStringLiteral("idUsuarioCadastro"), QStringLiteral("dtCadastro")},
         QStringLiteral("SPIfunServicoPrestadoOS"), QString(), QStringLiteral("SPDfunServicoPrestadoOS")});
    exq::db::registerTableProcedures({QStringLiteral("funServicoPrestadoOS"), QStringLiteral("idServicoPrestadoOS"),
                                      colunas, QString(), QStringLiteral("SPUfunServicoPrestadoOS"), QString()});
    // A service replaced by a daily rate keeps its values; its premium counts as zero in the
    // premium reports.
    exq::db::ProcedureRegistry::add(
        {QStringLiteral("SPUfunServicoPrestadoOSValorComisao"), [](exq::db::ProcedureCall& call) {
             const int linhas = call.exec(QStringLiteral("UPDATE funServicoPrestadoOS SET flComissaoZerada = 1 "
                                                         "WHERE idServicoPrestadoOS = :id"),
                                          {{QStringLiteral(":id"), call.in(QStringLiteral("@idServicoPrestadoOS"))}});
             call.setRetorno(linhas > 0 ? 1 : -1);
         }});
    // A kind of service performed on an order stays in the registry.
    exq::registries::RegistraColunaDeReferencia(QString::fromLatin1(exq::registries::kFunServicoPrestado),
                                                QStringLiteral("funServicoPrestadoOS"),
                                                QStringLiteral("idServicoPrestado"));
    exq::ordens::RegistraTabelaDaOS(QStringLiteral("funServicoPrestadoOS"));
    return true;
}();

} // namespace
