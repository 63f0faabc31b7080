// The events of a contract (cntEventoContrato) and the procedures that note and rewrite one;
// the main window's CPF prompt notes its change through them, and a contract's messages are
// events too. The table was created with the main window's tables before it had a home of its
// own.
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

// Rewrites an event by its key (the messages window switches a message off through it). An event
// that is not found is refused.
void spuEventoContrato(ProcedureCall& c)
{
    const int linhas = c.exec(
        QStringLiteral("UPDATE cntEventoContrato SET dtEvento = :dtEvento, dsSuma = :dsSuma, flAvisar = :flAvisar, "
                       "idTipoEvento = :idTipoEvento, idContrato = :idContrato, idPessoa = :idPessoa, "
                       "idMotivoCancelamento = :idMotivo WHERE idEventoContrato = :id"),
        {{":dtEvento", c.in(QStringLiteral("@dtEvento"))},
         {":dsSuma", c.in(QStringLiteral("@dsSuma"))},
         {":flAvisar", c.in(QStringLiteral("@flAvisar"), false)},
         {":idTipoEvento", c.in(QStringLiteral("@idTipoEvento"))},
         {":idContrato", c.in(QStringLiteral("@idContrato"), QVariant())},
         {":idPessoa", c.in(QStringLiteral("@idPessoa"), QVariant())},
         {":idMotivo", c.in(QStringLiteral("@idMotivoCancelamento"), QVariant())},
         {":id", c.in(QStringLiteral("@idEventoContrato"))}});
    c.setRetorno(linhas > 0 ? 1 : -1);
}

const bool registeredEventosContrato = [] {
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
    exq::db::ProcedureRegistry::add({QStringLiteral("SPUcntEventoContrato"), spuEventoContrato});
    return true;
}();

} // namespace
