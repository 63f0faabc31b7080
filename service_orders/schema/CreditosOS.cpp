// The order's discount and plan-fee credit, and the credits of future-use sales the order took
// (funVendaOSCreditoFuturo): a sale's credit goes to one order only, so idVenda is unique and the
// second workstation that takes the same sale gets an error. Money columns hold cents.
#include "core/TabelasDaOS.h"
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "service_orders/Public.h"

namespace {

using exq::db::ProcedureCall;

// Each handler here reads its named parameters from the call, runs one SQL statement and reports
// through setRetorno: 1 when a row was written, -1 otherwise. The insert and the delete work on
// funVendaOSCreditoFuturo and are tied by idRegistro, the key the insert hands back and the delete
// asks for. The other two write amounts straight into the order's row in funOS. The initializer at
// the end adds the table's migration and the four procedures to their registries.
void spiVendaOSCreditoFuturo(ProcedureCall& c)
{
    const QVariant id =
        c.scalar(QStringLiteral("INSERT INTO funVendaOSCreditoFuturo (idVenda, idOS, vlCredito, idUsuarioRegistro, "
                                "dtRegistro) VALUES (:venda, :os, :credito, :usuario, fnDataServidor()) "
                                "RETURNING idRegistro"),
                 {{":venda", c.in(QStringLiteral("@idVenda"))},
                  {":os", c.in(QStringLiteral("@idOS"))},
                  {":credito", c.in(QStringLiteral("@vlCredito"))},
                  {":usuario", c.in(QStringLiteral("@idUsuarioRegistro"))}});
    c.out(QStringLiteral("@idRegistro"), id);
    c.setRetorno(id.isNull() ? -1 : 1);
}

// Removing the row also frees its idVenda in the unique index, so the sale can be taken again.
// Repeating the call matches 0 rows and gives -1.
void spdVendaOSCreditoFuturo(ProcedureCall& c)
{
    const int linhas = c.exec(QStringLiteral("DELETE FROM funVendaOSCreditoFuturo WHERE idRegistro = :id"),
                              {{":id", c.in(QStringLiteral("@idRegistro"))}});
    c.setRetorno(linhas == 1 ? 1 : -1);
}

// The amount and the user who gave it change in one statement, so neither is stored without the
// other.
void spuOsVlDesconto(ProcedureCall& c)
{
    const int linhas =
        c.exec(QStringLiteral("UPDATE funOS SET vlDesconto = :desc, idUsuarioDesconto = :usuario WHERE idOS = :os"),
               {{":desc", c.in(QStringLiteral("@vlDesconto"))},
                {":usuario", c.in(QStringLiteral("@idUsuarioDesconto"))},
                {":os", c.in(QStringLiteral("@idOs"))}});
    c.setRetorno(linhas == 1 ? 1 : -1);
}

// The credit is replaced, not added to: with 5000 stored, a call with 3000 leaves 3000.
void spuOsVlCreditoTaxa(ProcedureCall& c)
{
    const int linhas = c.exec(
        QStringLiteral("UPDATE funOS SET vlCreditoTaxaDoExequorio = :credito WHERE idOS = :os"),
        {{":credito", c.in(QStringLiteral("@vlCreditoTaxaDoExequorio"))}, {":os", c.in(QStringLiteral("@idOS"))}});
    c.setRetorno(linhas == 1 ? 1 : -1);
}

const bool registeredCreditosOS = [] {
    // The index on idOS is not unique, as one order may take several sales' credits. idVenda has
    // no foreign key, so the database does not check that the sale exists.
    exq::db::Migrations::add({
        QStringLiteral("20261213_1131_service_orders_credito_uso_futuro"),
        QStringLiteral("CREATE TABLE funVendaOSCreditoFuturo ("
                       " idRegistro {{ID}},"
                       " idVenda BIGINT NOT NULL,"
                       " idOS INTEGER NOT NULL REFERENCES funOS (idOS),"
                       " vlCredito BIGINT NOT NULL,"
                       " idUsuarioRegistro INTEGER,"
                       " dtRegistro {{DATETIME}});"
                       "CREATE UNIQUE INDEX ixFunVendaOSCreditoFuturo_venda ON funVendaOSCreditoFuturo (idVenda);"
                       "CREATE INDEX ixFunVendaOSCreditoFuturo_os ON funVendaOSCreditoFuturo (idOS)"),
    });

    using namespace exq::service_orders;
    using exq::db::ProcedureRegistry;
    ProcedureRegistry::add({QString::fromLatin1(kSPIfunVendaOSCreditoFuturo), spiVendaOSCreditoFuturo});
    ProcedureRegistry::add({QString::fromLatin1(kSPDfunVendaOSCreditoFuturo), spdVendaOSCreditoFuturo});
    ProcedureRegistry::add({QString::fromLatin1(kSPUfunOs_vlDesconto), spuOsVlDesconto});
    ProcedureRegistry::add({QString::fromLatin1(kSPUfunOS_vlCreditoTaxaDoExequorio), spuOsVlCreditoTaxa});
    // The sale's credit is free again once the order goes.
    exq::ordens::RegistraTabelaDaOS(QStringLiteral("funVendaOSCreditoFuturo"));
    return true;
}();

} // namespace
