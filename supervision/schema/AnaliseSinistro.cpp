// Claim analyses of service orders: one analysis per order sent to the claim desk, the claim
// statuses, and the history of each status change. The order screen sends orders to analysis
// and shows this history beside the order's own; the claim desk decides them.
#include "core/TabelasDaOS.h"
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"
#include "supervision/Public.h"

namespace {

using exq::db::ProcedureCall;
namespace s = exq::supervision;

// The status of the order's analysis (0 when it has none yet); Null when there is no analysis.
QVariant analiseDaOrdem(ProcedureCall& c, const QVariant& os)
{
    return c.scalar(QStringLiteral("SELECT COALESCE(idStatus, 0) FROM funAnaliseSinistro WHERE idOS = :os "
                                   "ORDER BY idAnaliseSinistro"),
                    {{":os", os}});
}

// The order's first request of analysis. An order holds one analysis: a second request
// (another workstation sent it meanwhile) is refused and writes nothing.
void spiAnaliseSinistro(ProcedureCall& c)
{
    const QVariant os = c.in(QStringLiteral("@idOS"));
    if (!exq::db::isNull(analiseDaOrdem(c, os)))
        return exq::db::refuse(c, QStringLiteral("Esta O.S. já está em análise."));
    const QVariant id = c.scalar(QStringLiteral("INSERT INTO funAnaliseSinistro (idOS, idStatus, dtAtualizado, "
                                                "idUsuarioAtualiza) VALUES (:os, :status, fnDataServidor(), :usuario) "
                                                "RETURNING idAnaliseSinistro"),
                                 {{":os", os},
                                  {":status", c.in(QStringLiteral("@idStatus"))},
                                  {":usuario", c.in(QStringLiteral("@idUsuarioAtualiza"), QVariant())}});
    c.out(QStringLiteral("@idAnaliseSinistro"), id);
    c.setRetorno(1);
}

// A new status for the order's analysis, dated by the server. An order without an analysis,
// or one whose claim is finished, is refused.
void spuAnaliseSinistro(ProcedureCall& c)
{
    const QVariant os = c.in(QStringLiteral("@idOS"));
    const QVariant atual = analiseDaOrdem(c, os);
    if (exq::db::isNull(atual))
        return exq::db::refuse(c, QStringLiteral("A O.S. não está em análise."));
    if (atual.toInt() == s::kSinistroFinalizado)
        return exq::db::refuse(c, QStringLiteral("A OS já foi Finalizada!"));
    c.exec(QStringLiteral("UPDATE funAnaliseSinistro SET idStatus = :status, dtAtualizado = fnDataServidor(), "
                          "idUsuarioAtualiza = :usuario WHERE idOS = :os"),
           {{":os", os},
            {":status", c.in(QStringLiteral("@idStatus"))},
            {":usuario", c.in(QStringLiteral("@idUsuarioAtualiza"), QVariant())}});
    c.setRetorno(1);
}

bool descricaoLonga(ProcedureCall& c, const QVariant& texto)
{
    if (texto.toString().size() <= s::kTamanhoDescricaoSinistro)
        return false;
    exq::db::refuse(c,
                    QStringLiteral("A descrição deve ter no máximo %1 caracteres.").arg(s::kTamanhoDescricaoSinistro));
    return true;
}

// A new status and description of one analysis, dated by the server; the user who sent the
// order to analysis stays recorded. With @idStatusAnterior the change only happens while the
// analysis still holds that status (another user may have moved it meanwhile).
void spuAnaliseStatusDescricao(ProcedureCall& c)
{
    const QVariant id = c.in(QStringLiteral("@idAnaliseSinistro"));
    const QVariant descricao = c.in(QStringLiteral("@dsDescricao"));
    if (descricaoLonga(c, descricao))
        return;
    const QVariant atual =
        c.scalar(QStringLiteral("SELECT COALESCE(idStatus, 0) FROM funAnaliseSinistro WHERE idAnaliseSinistro = :id"),
                 {{":id", id}});
    if (exq::db::isNull(atual))
        return exq::db::refuse(c, QStringLiteral("A análise de sinistro não foi encontrada."));
    const auto movida = [&c] {
        c.out(QStringLiteral("Conflito"), 1);
        exq::db::refuse(c, QStringLiteral("O status da análise foi alterado por outro usuário."));
    };
    const QVariant esperado = c.in(QStringLiteral("@idStatusAnterior"), QVariant());
    if (!exq::db::isNull(esperado) && esperado.toInt() != atual.toInt())
        return movida();
    // The status read is checked again by the update itself: another workstation may change
    // it between the two statements.
    exq::db::SqlParams params{{":id", id}, {":status", c.in(QStringLiteral("@idStatus"))}, {":descricao", descricao}};
    QString sql = QStringLiteral("UPDATE funAnaliseSinistro SET idStatus = :status, dsDescricao = :descricao, "
                                 "dtAtualizado = fnDataServidor() WHERE idAnaliseSinistro = :id");
    if (!exq::db::isNull(esperado)) {
        sql += QStringLiteral(" AND COALESCE(idStatus, 0) = :anterior");
        params.add(QStringLiteral(":anterior"), esperado);
    }
    if (c.exec(sql, params) != 1)
        return movida();
    c.setRetorno(1);
}

// One status change of an analysis, dated by the server.
void spiHistoricoAnaliseSinistro(ProcedureCall& c)
{
    const QVariant id = c.in(QStringLiteral("@idAnaliseSinistro"));
    const QVariant historico = c.in(QStringLiteral("@dsHistorico"));
    if (descricaoLonga(c, historico))
        return;
    if (exq::db::isNull(
            c.scalar(QStringLiteral("SELECT idAnaliseSinistro FROM funAnaliseSinistro WHERE idAnaliseSinistro = :id"),
                     {{":id", id}})))
        return exq::db::refuse(c, QStringLiteral("A análise de sinistro não foi encontrada."));
    const QVariant novo =
        c.scalar(QStringLiteral("INSERT INTO funHistoricoAnaliseSinistro (idAnaliseSinistro, idStatusAnterior, "
                                "idStatusNovo, dsHistorico, idUsuario, dtHistorico) VALUES (:id, :anterior, :novo, "
                                ":historico, :usuario, fnDataServidor()) RETURNING idHistorico"),
                 {{":id", id},
                  {":anterior", c.in(QStringLiteral("@idStatusAnterior"), QVariant())},
                  {":novo", c.in(QStringLiteral("@idStatusNovo"))},
                  {":historico", historico},
                  {":usuario", c.in(QStringLiteral("@idUsuario"), QVariant())}});
    c.out(QStringLiteral("@idHistorico"), novo);
    c.setRetorno(1);
}

const bool registeredAnaliseSinistro = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_0600_supervision_analise_sinistro"),
        QStringLiteral("CREATE TABLE funSinistroStatus ("
                       " idStatus {{ID}},"
                       " nmStatus VARCHAR(50));"
                       "CREATE TABLE funAnaliseSinistro ("
                       " idAnaliseSinistro {{ID}},"
                       " idOS INTEGER NOT NULL,"
                       " idStatus INTEGER REFERENCES funSinistroStatus (idStatus),"
                       " dtAtualizado {{DATETIME}},"
                       " dsDescricao VARCHAR(300));"
                       "CREATE INDEX ixFunAnaliseSinistro_OS ON funAnaliseSinistro (idOS);"
                       // A status change; the first change of an analysis has no previous status.
                       "CREATE TABLE funHistoricoAnaliseSinistro ("
                       " idHistorico {{ID}},"
                       " idAnaliseSinistro INTEGER NOT NULL REFERENCES funAnaliseSinistro (idAnaliseSinistro),"
                       " idStatusAnterior INTEGER REFERENCES funSinistroStatus (idStatus),"
                       " idStatusNovo INTEGER NOT NULL REFERENCES funSinistroStatus (idStatus),"
                       " dsHistorico VARCHAR(300),"
                       " idUsuario INTEGER,"
                       " dtHistorico {{DATETIME}});"
                       "CREATE INDEX ixFunHistoricoAnaliseSinistro ON funHistoricoAnaliseSinistro "
                       "(idAnaliseSinistro, dtHistorico)"),
    });
    // The statuses the program writes by key (Public.h), each written only when missing; the
    // names are the deployment's. The user who last changed an analysis is kept with it.
    exq::db::Migrations::add({
        QStringLiteral("20261213_1800_supervision_sinistro_status"),
        QStringLiteral(
            "INSERT INTO funSinistroStatus (idStatus, nmStatus)"
            " SELECT 1, 'NÃO ATENDIDA' WHERE NOT EXISTS (SELECT 1 FROM funSinistroStatus WHERE idStatus = 1);"
            "INSERT INTO funSinistroStatus (idStatus, nmStatus)"
            " SELECT 2, 'SEGURO PAGO' WHERE NOT EXISTS (SELECT 1 FROM funSinistroStatus WHERE idStatus = 2);"
            "INSERT INTO funSinistroStatus (idStatus, nmStatus)"
            " SELECT 3, 'NA SEGURADORA' WHERE NOT EXISTS (SELECT 1 FROM funSinistroStatus WHERE idStatus = 3);"
            "INSERT INTO funSinistroStatus (idStatus, nmStatus)"
            " SELECT 4, 'COM PENDÊNCIA' WHERE NOT EXISTS (SELECT 1 FROM funSinistroStatus WHERE idStatus = 4);"
            "INSERT INTO funSinistroStatus (idStatus, nmStatus)"
            " SELECT 5, 'FINALIZADO' WHERE NOT EXISTS (SELECT 1 FROM funSinistroStatus WHERE idStatus = 5);"
            "INSERT INTO funSinistroStatus (idStatus, nmStatus)"
            " SELECT 6, 'CARTÃO ENVIADO' WHERE NOT EXISTS (SELECT 1 FROM funSinistroStatus WHERE idStatus = 6);"
            "INSERT INTO funSinistroStatus (idStatus, nmStatus)"
            " SELECT 7, 'REVISADA' WHERE NOT EXISTS (SELECT 1 FROM funSinistroStatus WHERE idStatus = 7);"
            "INSERT INTO funSinistroStatus (idStatus, nmStatus)"
            " SELECT 8, 'ENCERRADO' WHERE NOT EXISTS (SELECT 1 FROM funSinistroStatus WHERE idStatus = 8);"
            "ALTER TABLE funAnaliseSinistro ADD COLUMN idUsuarioAtualiza INTEGER"),
        // Keys given by hand leave the identity behind; new rows come after them.
        QStringLiteral("SELECT setval(pg_get_serial_sequence('funsinistrostatus', 'idstatus'), "
                       "(SELECT MAX(idStatus) FROM funSinistroStatus))"),
    });
    // The claims waiting on the user who sent them (the card to confirm at start-up).
    exq::db::Migrations::add({
        QStringLiteral("20261213_2240_supervision_analise_sinistro_usuario"),
        QStringLiteral("CREATE INDEX ixFunAnaliseSinistro_Usuario ON funAnaliseSinistro (idUsuarioAtualiza, idStatus)"),
    });
    // The claim desk lists the analyses oldest update first.
    exq::db::Migrations::add({
        QStringLiteral("20261213_2241_supervision_analise_sinistro_atualizado"),
        QStringLiteral("CREATE INDEX ixFunAnaliseSinistro_Atualizado ON funAnaliseSinistro (dtAtualizado)"),
    });
    exq::db::ProcedureRegistry::add({QString::fromLatin1(s::kSPIfunAnaliseSinistro), spiAnaliseSinistro, true});
    exq::db::ProcedureRegistry::add({QString::fromLatin1(s::kSPUfunAnaliseSinistro), spuAnaliseSinistro, true});
    exq::db::ProcedureRegistry::add(
        {QString::fromLatin1(s::kSPUfunAnalise_Status_descricao), spuAnaliseStatusDescricao, true});
    exq::db::ProcedureRegistry::add(
        {QString::fromLatin1(s::kSPIfunHistoricoAnaliseSinistro), spiHistoricoAnaliseSinistro, true});
    exq::ordens::RegistraTabelaDaOS(QStringLiteral("funAnaliseSinistro"));
    exq::ordens::RegistraTabelaDaOS({.tabela = QStringLiteral("funHistoricoAnaliseSinistro"),
                                     .coluna = QStringLiteral("idAnaliseSinistro"),
                                     .origem = QStringLiteral("funAnaliseSinistro"),
                                     .chaveOrigem = QStringLiteral("idAnaliseSinistro")});
    return true;
}();

} // namespace
