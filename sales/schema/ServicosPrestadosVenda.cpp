// The services performed for a sale, one row per service and vehicle, written by the sale
// screen's "Serviços Prestados" and listed by the daily-rate replacement chooser. Money in cents.
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "platform/db/TableProcedures.h"
#include "registries/Public.h"
#include "sales/Public.h"

namespace {

// The initializer runs when the program loads, and the constant exists only to make it run. The
// order inside matters for the migrations: the second alters the table that the first creates.
const bool registeredServicosPrestadosVenda = [] {
    // The first step creates the table with its keys and the zeroed-premium flag, which defaults
    // to 0. The columns added by the second have no default and allow Null, so rows written
    // between the two steps hold Null there, and readers must expect it. idVenda is indexed but
    // has no foreign key: the deletion of a sale clears these rows by idVenda itself.
    exq::db::Migrations::add({
        QStringLiteral("20261213_1400_sales_servico_prestado_venda"),
        QStringLiteral("CREATE TABLE funServicoPrestadoVenda ("
                       " idServicoPrestadoVenda {{ID}},"
                       " idVenda BIGINT NOT NULL,"
                       " idServicoPrestado INTEGER NOT NULL REFERENCES funServicoPrestado (idServicoPrestado),"
                       " idCarreiraExecutante INTEGER,"
                       " flComissaoZerada SMALLINT NOT NULL DEFAULT 0);"
                       "CREATE INDEX ixFunServicoPrestadoVenda_venda ON funServicoPrestadoVenda (idVenda)"),
    });
    // The rest of the service: branch, people, route, vehicle and its period, premiums, author.
    // The vehicle clash check looks for the vehicle's services overlapping a period.
    exq::db::Migrations::add({
        QStringLiteral("20261213_1950_sales_servico_prestado_venda_colunas"),
        QStringLiteral("ALTER TABLE funServicoPrestadoVenda ADD COLUMN idFilialPrestadora INTEGER;"
                       "ALTER TABLE funServicoPrestadoVenda ADD COLUMN qtServicoPrestado INTEGER;"
                       "ALTER TABLE funServicoPrestadoVenda ADD COLUMN vlCusto BIGINT;"
                       "ALTER TABLE funServicoPrestadoVenda ADD COLUMN vlComissaoExecutante BIGINT;"
                       "ALTER TABLE funServicoPrestadoVenda ADD COLUMN vlComissaoAjudante BIGINT;"
                       "ALTER TABLE funServicoPrestadoVenda ADD COLUMN idCarreiraAjudante INTEGER;"
                       "ALTER TABLE funServicoPrestadoVenda ADD COLUMN nmExecutante VARCHAR(100);"
                       "ALTER TABLE funServicoPrestadoVenda ADD COLUMN dsDe VARCHAR(50);"
                       "ALTER TABLE funServicoPrestadoVenda ADD COLUMN dsPara VARCHAR(50);"
                       "ALTER TABLE funServicoPrestadoVenda ADD COLUMN dtHrInicioVeiculo {{DATETIME}};"
                       "ALTER TABLE funServicoPrestadoVenda ADD COLUMN dtHrFimVeiculo {{DATETIME}};"
                       "ALTER TABLE funServicoPrestadoVenda ADD COLUMN idVeiculo INTEGER;"
                       "ALTER TABLE funServicoPrestadoVenda ADD COLUMN idUsuarioCadastro INTEGER;"
                       "ALTER TABLE funServicoPrestadoVenda ADD COLUMN dtCadastro {{DATETIME}};"
                       "CREATE INDEX ixFunServicoPrestadoVenda_VeiculoPeriodo"
                       " ON funServicoPrestadoVenda (idVeiculo, dtHrInicioVeiculo, dtHrFimVeiculo)"),
    });
    using namespace exq::sales;
    // The columns that the insert and the update have in common; the names must match those in the
    // two migrations. The author and the time of entry are left out on purpose of this list, since
    // only the insert takes them. A new column that users may edit belongs here, while one fixed
    // at entry belongs in the insert's list below.
    const QStringList colunas = {
        QStringLiteral("idFilialPrestadora"),
        QStringLiteral("idVenda"),
        QStringLiteral("idServicoPrestado"),
        QStringLiteral("vlCusto"),
        QStringLiteral("dsDe"),
        QStringLiteral("dsPara"),
        QStringLiteral("qtServicoPrestado"),
        QStringLiteral("dtHrInicioVeiculo"),
        QStringLiteral("dtHrFimVeiculo"),
        QStringLiteral("idVeiculo"),
        QStringLiteral("vlComissaoExecutante"),
        QStringLiteral("idCarreiraExecutante"),
        QStringLiteral("nmExecutante"),
        QStringLiteral("idCarreiraAjudante"),
        QStringLiteral("vlComissaoAjudante"),
        QStringLiteral("flComissaoZerada"),
    };
    // The table is registered twice because a call takes one column list for its procedures. This
    // one covers the insert and the delete, with the author and the time of entry added to the
    // shared columns; the update's name is left empty.
    exq::db::registerTableProcedures(
        {QString::fromLatin1(kFunServicoPrestadoVenda), QStringLiteral("idServicoPrestadoVenda"),
         colunas + QStringList{QStringLiteral("idUsuarioCadastro"), QStringLiteral("dtCadastro")},
         QString::fromLatin1(kSPIfunServicoPrestadoVenda), QString(),
         QString::fromLatin1(kSPDfunServicoPrestadoVenda)});
    // The update alone, with the shared columns only, so that editing a service leaves who entered
    // it and when as the insert recorded them. The names of the insert and the delete are empty
    // here, as they are registered above.
    exq::db::registerTableProcedures({QString::fromLatin1(kFunServicoPrestadoVenda),
                                      QStringLiteral("idServicoPrestadoVenda"), colunas, QString(),
                                      QString::fromLatin1(kSPUfunServicoPrestadoVenda), QString()});
    // A service replaced by a daily rate keeps its values; its premium counts as zero in the
    // premium reports.
    exq::db::ProcedureRegistry::add(
        {QString::fromLatin1(kSPUfunServicoPrestadoVendaValorComisao), [](exq::db::ProcedureCall& call) {
             // Writes a constant into the flag and touches no amount, so calling it again for the
             // same service changes nothing more. It only ever sets the flag; flComissaoZerada is
             // also among the shared columns of the insert and the update.
             const int linhas =
                 call.exec(QStringLiteral("UPDATE funServicoPrestadoVenda SET flComissaoZerada = 1 "
                                          "WHERE idServicoPrestadoVenda = :id"),
                           {{QStringLiteral(":id"), call.in(QStringLiteral("@idServicoPrestadoVenda"))}});
             // The key picks out one service, so the count is 1 when it exists and 0 when it does
             // not; the caller gets 1 or -1.
             call.setRetorno(linhas > 0 ? 1 : -1);
         }});
    // A kind of service performed for a sale stays in the registry.
    exq::registries::RegistraColunaDeReferencia(QString::fromLatin1(exq::registries::kFunServicoPrestado),
                                                QStringLiteral("funServicoPrestadoVenda"),
                                                QStringLiteral("idServicoPrestado"));
    return true;
}();

} // namespace
