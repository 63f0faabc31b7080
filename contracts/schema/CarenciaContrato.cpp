// What a service order reads of a plan contract to decide its type and credit: the holder and
// dependants with their waiting periods ("carência") and rules, the waiting-period rules by age
// and their order types by elapsed days, the credits per plan service and order type, the
// waivers of the waiting period, the sale's promotion, the payment status, the contract-change
// requests and the kinds of contract event (messages are events of the kind 'Mensagem').
// The procedures store the waiting-period rule chosen for the holder or a dependant.
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"

namespace {

using exq::db::ProcedureCall;

// The holder's rule. A contract that is not found is refused (Retorno -1).
void spuContratoCarencia(ProcedureCall& c)
{
    const int linhas =
        c.exec(QStringLiteral("UPDATE cntContrato SET idCarencia = :idCarencia WHERE idContrato = :id"),
               {{":idCarencia", c.in(QStringLiteral("@idCarencia"))}, {":id", c.in(QStringLiteral("@idContrato"))}});
    c.setRetorno(linhas > 0 ? 1 : -1);
}

// A dependant's rule, by contract and person. A dependant that is not found is refused.
void spuDependenteCarencia(ProcedureCall& c)
{
    const int linhas =
        c.exec(QStringLiteral(
                   "UPDATE cntDependente SET idCarencia = :idCarencia WHERE idContrato = :id AND idPessoa = :pessoa"),
               {{":idCarencia", c.in(QStringLiteral("@idCarencia"))},
                {":id", c.in(QStringLiteral("@idContrato"))},
                {":pessoa", c.in(QStringLiteral("@idPessoa"))}});
    c.setRetorno(linhas > 0 ? 1 : -1);
}

const bool registeredCarenciaContrato = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_0815_contracts_carencia"),
        QStringLiteral(
            // The contract's kind, holder, default flag, waiting-period end and rule, payment status.
            "ALTER TABLE cntContrato ADD COLUMN idTipo INTEGER;"
            "ALTER TABLE cntContrato ADD COLUMN idPessoa INTEGER;"
            "ALTER TABLE cntContrato ADD COLUMN flInadimplencia SMALLINT NOT NULL DEFAULT 0;"
            "ALTER TABLE cntContrato ADD COLUMN dtCarencia {{DATE}};"
            "ALTER TABLE cntContrato ADD COLUMN idCarencia INTEGER;"
            "ALTER TABLE cntContrato ADD COLUMN idStatusAdimplencia INTEGER;"
            "CREATE INDEX ixCntContrato_idPessoa ON cntContrato (idPessoa);"
            // The dependant's waiting period, inclusion, rule, order on the contract and kinship.
            "ALTER TABLE cntDependente ADD COLUMN dtCarencia {{DATE}};"
            "ALTER TABLE cntDependente ADD COLUMN dtInclusao {{DATE}};"
            "ALTER TABLE cntDependente ADD COLUMN idCarencia INTEGER;"
            "ALTER TABLE cntDependente ADD COLUMN sqDependente INTEGER;"
            "ALTER TABLE cntDependente ADD COLUMN flCarenciaQuelmira SMALLINT;"
            "ALTER TABLE cntDependente ADD COLUMN idParentesco INTEGER;"
            "CREATE INDEX ixCntDependente_idPessoa ON cntDependente (idPessoa);"
            // The sale's promotion and when the sale was registered.
            "ALTER TABLE comVenda ADD COLUMN idPromocao INTEGER;"
            "ALTER TABLE comVenda ADD COLUMN dtRegistro {{DATETIME}};"
            "CREATE TABLE cntStatusAdimplencia ("
            " idStatusAdimplencia {{ID}},"
            " nmStatusAdimplencia VARCHAR(60));"
            // A rule: its waiting days, the ages it covers, the kind of contract and plan service.
            "CREATE TABLE cntCarencia ("
            " idCarencia {{ID}},"
            " nmCarencia VARCHAR(100),"
            " qtDiasCarencia INTEGER,"
            " nrIdadeDe INTEGER,"
            " nrIdadeAte INTEGER,"
            " idTipoContrato INTEGER,"
            " idServico INTEGER REFERENCES cntServico (idServico));"
            "CREATE INDEX ixCntCarencia_tipoServico ON cntCarencia (idTipoContrato, idServico);"
            // The order type of a rule by the days elapsed since the waiting period began.
            "CREATE TABLE cntCarenciaTipoOS ("
            " idCarenciaTipoOS {{ID}},"
            " idCarencia INTEGER NOT NULL REFERENCES cntCarencia (idCarencia),"
            " idTipoOS INTEGER NOT NULL,"
            " qtDiasCarenciaDe INTEGER,"
            " qtDiasCarenciaAte INTEGER);"
            "CREATE INDEX ixCntCarenciaTipoOS ON cntCarenciaTipoOS (idCarencia);"
            // The credit a plan service gives an order of one type: old, current and next.
            "CREATE TABLE funServicoTipoOS ("
            " idServicoTipoOS {{ID}},"
            " idServico INTEGER NOT NULL REFERENCES cntServico (idServico),"
            " idTipoOS INTEGER NOT NULL,"
            " vlCredito BIGINT,"
            " vlCreditoAntigo BIGINT,"
            " vlNovoCredito BIGINT);"
            "CREATE INDEX ixFunServicoTipoOS ON funServicoTipoOS (idTipoOS, idServico);"
            // Waivers of a contract's waiting period, by motive; status 2 is concluded.
            "CREATE TABLE audDispensa ("
            " idDispensa {{ID}},"
            " idContrato INTEGER NOT NULL REFERENCES cntContrato (idContrato),"
            " idStatusDispensa INTEGER,"
            " idMotivo INTEGER,"
            " dtConcluida {{DATETIME}});"
            "CREATE INDEX ixAudDispensa_idContrato ON audDispensa (idContrato);"
            // A sale's promotion that shortens the waiting period, and its order types by days.
            "CREATE TABLE comPromocaoVendaCarenciaValorAdesao ("
            " idPromocaoVendaCarenciaValorAdesao {{ID}},"
            " idPromocao INTEGER NOT NULL,"
            " nnQtdDias INTEGER,"
            " flCarenciaReduzida SMALLINT NOT NULL DEFAULT 0);"
            "CREATE INDEX ixComPromocaoVendaCarencia ON comPromocaoVendaCarenciaValorAdesao (idPromocao);"
            "CREATE TABLE comPercentualCarenciaPromocao ("
            " idPercentualCarenciaPromocao {{ID}},"
            " idPromocao INTEGER NOT NULL,"
            " idTipoOS INTEGER NOT NULL,"
            " qtDiasCarenciaDe INTEGER,"
            " qtDiasCarenciaAte INTEGER);"
            "CREATE INDEX ixComPercentualCarenciaPromocao ON comPercentualCarenciaPromocao (idPromocao);"
            "CREATE INDEX ixComVenda_contratoRegistro ON comVenda (cdContrato, dtRegistro);"
            // Requests of a contract; those of a contractual change have a row of their own.
            "CREATE TABLE cpdSolicitacao ("
            " idSolicitacao {{ID}},"
            " idContrato INTEGER REFERENCES cntContrato (idContrato),"
            " dtSolicitacao {{DATETIME}},"
            " dtAtendida {{DATETIME}});"
            "CREATE INDEX ixCpdSolicitacao_idContrato ON cpdSolicitacao (idContrato);"
            "CREATE TABLE cpdAlteracaoContratual ("
            " idSolicitacao INTEGER PRIMARY KEY REFERENCES cpdSolicitacao (idSolicitacao));"
            // The kinds of contract event; the messages shown with the contract are of 'Mensagem'.
            "CREATE TABLE cntEvento ("
            " idTipoEvento {{ID}},"
            " dsEvento VARCHAR(60) NOT NULL);"
            "INSERT INTO cntEvento (dsEvento) VALUES ('Mensagem');"
            "CREATE INDEX ixCntEventoContrato_aviso ON cntEventoContrato (idContrato, flAvisar)"),
    });

    // Per contract, its unpaid, not deleted invoices whose due date is before the server's day,
    // and its adhesion date (the new one when the contract adhered again).
    exq::db::Views::add(
        {QStringLiteral("vwQtdFaturaAbertaContrato"),
         QStringLiteral("SELECT C.idContrato, C.cdContrato, COALESCE(C.dtReadesao, C.dtAdesao) AS dtAdesao, "
                        "(SELECT COUNT(*) FROM cntFatura F WHERE F.idContrato = C.idContrato AND F.dtPago IS NULL "
                        "AND F.flExcluida = 0 AND fnFormataData(F.dtVencimento, 'yyyy-MM-dd') "
                        "< fnFormataData(fnDataServidor(), 'yyyy-MM-dd')) AS QtdVencidas, "
                        // What the contract owes past due and its oldest due date, by the stored
                        // due date against the server's day.
                        "(SELECT COALESCE(SUM(F.vlFatura), 0) FROM cntFatura F WHERE F.idContrato = C.idContrato "
                        "AND F.dtPago IS NULL AND F.flExcluida = 0 AND F.dtVencimento < fnDiaServidor()) AS vlDivida, "
                        "(SELECT MIN(F.dtVencimento) FROM cntFatura F WHERE F.idContrato = C.idContrato "
                        "AND F.dtPago IS NULL AND F.flExcluida = 0 AND F.dtVencimento < fnDiaServidor()) "
                        "AS PrimeiraVencida "
                        "FROM cntContrato C")});

    exq::db::ProcedureRegistry::add({QStringLiteral("SPUcntContrato_idCarencia"), spuContratoCarencia});
    exq::db::ProcedureRegistry::add({QStringLiteral("SPUcntDependente_idCarencia"), spuDependenteCarencia});
    return true;
}();

} // namespace
