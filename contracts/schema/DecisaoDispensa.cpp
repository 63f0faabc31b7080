// What decides a waiver: the delay bands of a reason (how many invoices a contract with so many
// overdue ones has waived and left to pay), the variables (commands whose result is compared
// with an expected value) and the variables of each reason, all kept by each installation and
// read here; and the outcomes of the variables stored when a waiver is executed.
#include "contracts/Dispensas.h"
#include "platform/db/DbError.h"
#include "platform/db/Money.h"
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"

namespace {

using exq::db::ProcedureCall;

// One stored outcome; a waiver keeps one per variable of its reason.
void spiVariavelDispensa(ProcedureCall& c)
{
    const QVariant id = c.scalar(
        QStringLiteral("INSERT INTO audVariavelDispensa (idVariavelMotivo, idDispensa, cdOperador, dsValorEsperado,"
                       " dsValorEncontrado, flAprovada) VALUES (:vm, :d, :op, :esperado, :encontrado, :aprovada)"
                       " RETURNING idVariavelDispensa"),
        {{":vm", c.in(QStringLiteral("@idVariavelMotivo"))},
         {":d", c.in(QStringLiteral("@idDispensa"))},
         {":op", c.in(QStringLiteral("@cdOperador"), QVariant())},
         {":esperado", c.in(QStringLiteral("@dsValorEsperado"), QVariant())},
         {":encontrado", c.in(QStringLiteral("@dsValorEncontrado"), QVariant())},
         {":aprovada", c.in(QStringLiteral("@flAprovada")).toBool() ? 1 : 0}});
    c.out(QStringLiteral("idVariavelDispensa"), id.toInt());
}

// An amount handed to a procedure, exact to the cent: a Money as it is, whole reais, or a decimal
// text as typed ("0,30", "1234567.89"). A floating-point number is refused: its cents may
// already be lost.
qlonglong centavosDaDispensa(const ProcedureCall& c, const QString& nome)
{
    const QVariant v = c.in(nome);
    if (v.typeId() == qMetaTypeId<exq::Money>())
        return v.value<exq::Money>().cents();
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return v.toLongLong() * 100;
    case QMetaType::QString:
        if (const std::optional<exq::Money> m = exq::Money::parse(v.toString()))
            return m->cents();
        break;
    default:
        break;
    }
    throw exq::db::DbError(QStringLiteral("%1: valor inválido: %2").arg(nome, v.toString()));
}

// An invoice waived: settled with the value given (0) by the user and branch given. An invoice
// already paid or removed is refused with Retorno -1: of two auditors at once, the second
// changes nothing.
void spDispensaFatura(ProcedureCall& c)
{
    const int linhas =
        c.exec(QStringLiteral("UPDATE cntFatura SET dtPago = :pago, vlPago = :valor, idPessoaBaixa = :pessoa,"
                              " idFilialBaixa = :filial, nmLoginAlteracao = :login, dtAlteracao = fnDataServidor()"
                              " WHERE idFatura = :fatura AND dtPago IS NULL AND flExcluida = 0"),
               {{":pago", exq::db::asDateTime(c.in(QStringLiteral("@dtPago")))},
                {":valor", centavosDaDispensa(c, QStringLiteral("@vlPago"))},
                {":pessoa", c.in(QStringLiteral("@idPessoaBaixa"), QVariant())},
                {":filial", c.in(QStringLiteral("@idFilialBaixa"), QVariant())},
                {":login", c.in(QStringLiteral("@nmLoginConectado"), QVariant())},
                {":fatura", c.in(QStringLiteral("@idFatura"))}});
    c.setRetorno(linhas > 0 ? 1 : -1);
}

// The grace of the contract moves to the waiver's date; nothing else of the contract changes.
void spuAlteraCarencia(ProcedureCall& c)
{
    const int linhas = c.exec(QStringLiteral("UPDATE cntContrato SET dtCarencia = :data WHERE idContrato = :contrato"),
                              {{":data", exq::db::asDate(c.in(QStringLiteral("@dtDispensa")))},
                               {":contrato", c.in(QStringLiteral("@idContrato"))}});
    c.setRetorno(linhas > 0 ? 1 : -1);
}

// Taken first by an execution or a denial: the waiver's row is held until the caller's transaction
// ends, and a waiver already done is refused with Retorno -1. Of two auditors at once, the second
// waits for the first and then finds it done, whatever the first wrote.
void spuTravaDecisao(ProcedureCall& c)
{
    const int linhas =
        c.exec(QStringLiteral("UPDATE audDispensa SET idStatusDispensa = idStatusDispensa"
                              " WHERE idDispensa = :d AND idStatusDispensa <> :realizada"),
               {{":d", c.in(QStringLiteral("@idDispensa"))}, {":realizada", exq::contracts::kStatusDispensaRealizada}});
    c.setRetorno(linhas > 0 ? 1 : -1);
}

const bool registeredDecisaoDispensa = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_2300_contracts_dispensa_decisao"),
        QStringLiteral(
            "CREATE TABLE audMotivoReceberDispensar ("
            " idMotivoReceberDispensar {{ID}},"
            " idMotivo INTEGER NOT NULL REFERENCES audMotivo (idMotivo),"
            " qtdAtrasoIni INTEGER NOT NULL DEFAULT 0,"
            " qtdAtrasoFim INTEGER NOT NULL DEFAULT 0,"
            " qtdReceber INTEGER NOT NULL DEFAULT 0,"
            " qtdDispensar INTEGER NOT NULL DEFAULT 0);"
            "CREATE INDEX ixAudMotivoReceberDispensar_idMotivo ON audMotivoReceberDispensar (idMotivo);"
            "CREATE TABLE audVariavel ("
            " idVariavel {{ID}},"
            " nmVariavel VARCHAR(100) NOT NULL,"
            " dsComando TEXT NOT NULL,"
            " flAutorizacaoManual SMALLINT NOT NULL DEFAULT 0,"
            " flAutorizacaoEspecial SMALLINT NOT NULL DEFAULT 0,"
            " flAtivo SMALLINT NOT NULL DEFAULT 0);"
            "CREATE TABLE audVariavelMotivo ("
            " idVariavelMotivo {{ID}},"
            " idVariavel INTEGER NOT NULL REFERENCES audVariavel (idVariavel),"
            " idMotivo INTEGER NOT NULL REFERENCES audMotivo (idMotivo),"
            " cdOperador VARCHAR(20),"
            " dsValorEsperado VARCHAR(500),"
            " flDesativado SMALLINT NOT NULL DEFAULT 0);"
            "CREATE INDEX ixAudVariavelMotivo_idMotivo ON audVariavelMotivo (idMotivo);"
            // One outcome per variable of a waiver: a second execution stores none.
            "CREATE TABLE audVariavelDispensa ("
            " idVariavelDispensa {{ID}},"
            " idVariavelMotivo INTEGER NOT NULL REFERENCES audVariavelMotivo (idVariavelMotivo),"
            " idDispensa INTEGER NOT NULL REFERENCES audDispensa (idDispensa),"
            " cdOperador VARCHAR(20),"
            " dsValorEsperado VARCHAR(500),"
            " dsValorEncontrado VARCHAR(500),"
            " flAprovada SMALLINT NOT NULL DEFAULT 0);"
            "CREATE UNIQUE INDEX uxAudVariavelDispensa ON audVariavelDispensa (idDispensa, idVariavelMotivo)"),
    });
    // The months a contract's plan service is billed in, when it is billed for a while only.
    exq::db::Migrations::add({
        QStringLiteral("20261213_2330_contracts_dispensa_execucao"),
        QStringLiteral("ALTER TABLE cntServicoContrato ADD COLUMN cdRefInicio VARCHAR(7);"
                       "ALTER TABLE cntServicoContrato ADD COLUMN cdRefFim VARCHAR(7)"),
    });
    exq::db::ProcedureRegistry::add({QStringLiteral("SPIaudVariavelDispensa"), spiVariavelDispensa});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPaudDispensaFatura"), spDispensaFatura});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPUaudDispensa_AlteraCarencia"), spuAlteraCarencia});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPUaudDispensa_TravaDecisao"), spuTravaDecisao});
    return true;
}();

} // namespace
