// The events of a contract (cntEventoContrato) and the procedure that notes one; the main
// window's CPF prompt notes its change through it. The table was created with the main
// window's tables before it had a home of its own.
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"

namespace {

using exq::db::ProcedureCall;

void spiEventoContrato2(ProcedureCall& c)
{
    const QVariant id = c.scalar(
        QStringLiteral("INSERT INTO cntEventoContrato (dtEvento, dsSuma, flAvisar, idTipoEvento, idContrato, idPessoa, "
                       "idMotivoCancelamento) VALUES (:dtEvento, :dsSuma, :flAvisar, :idTipoEvento, :idContrato, "
                       ":idPessoa, :idMotivo) RETURNING idEventoContrato"),
        {{":dtEvento", c.in(QStringLiteral("@dtEvento"))},
         {":dsSuma", c.in(QStringLiteral("@dsSuma"))},
         {":flAvisar", c.in(QStringLiteral("@flAvisar"), false)},
         {":idTipoEvento", c.in(QStringLiteral("@idTipoEvento"))},
         {":idContrato", c.in(QStringLiteral("@idContrato"), QVariant())},
         {":idPessoa", c.in(QStringLiteral("@idPessoa"), QVariant())},
         {":idMotivo", c.in(QStringLiteral("@idMotivoCancelamento"), QVariant())}});
    c.out(QStringLiteral("@idEventoContrato"), id);
    c.setRetorno(1);
}

const bool registered = [] {
    exq::db::Migrations::add({
        .id = QStringLiteral("20261212_1529_contracts_evento_contrato"),
        .sql = QStringLiteral("CREATE TABLE cntEventoContrato ("
                              " idEventoContrato {{ID}},"
                              " dtEvento {{DATETIME}},"
                              " dsSuma TEXT,"
                              " flAvisar SMALLINT NOT NULL DEFAULT 0,"
                              " idTipoEvento INTEGER,"
                              " idContrato INTEGER,"
                              " idPessoa INTEGER,"
                              " idMotivoCancelamento INTEGER)"),
        .splitFrom = QStringLiteral("20261212_1530_mainwindow_tables"),
    });
    exq::db::ProcedureRegistry::add({QStringLiteral("SPIcntEventoContrato2"), spiEventoContrato2});
    return true;
}();

} // namespace
