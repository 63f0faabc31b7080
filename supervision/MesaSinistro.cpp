/*
 * Moves a claim analysis to a new status and adds its history row, handing refusals and standard
 * exceptions back as a result value instead of letting them reach the caller. A refusal by either
 * procedure is thrown as a Recusa, so it leaves the transaction's scope before it becomes that
 * result.
 */
#include "supervision/MesaSinistro.h"

#include "platform/db/Connection.h"
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Procedures.h"
#include "supervision/Public.h"

#include <exception>

namespace exq::supervision {

namespace {

// Thrown inside the transaction so that it rolls back; carries what the caller is told.
struct Recusa {
    StatusSinistroGravado situacao;
    QString motivo;
};

} // namespace

ResultadoStatusSinistro MudaStatusSinistro(db::Connection& conexao, const MudancaStatusSinistro& mudanca)
{
    try {
        db::Transaction tx(conexao);
        // The update runs first because it checks the stored status against idStatusAnterior:
        // after a conflict the history procedure is not even called.
        db::StoredProc status(conexao, QString::fromLatin1(kSPUfunAnalise_Status_descricao));
        status.setParam(QStringLiteral("@idAnaliseSinistro"), mudanca.idAnaliseSinistro)
            .setParam(QStringLiteral("@idStatus"), mudanca.idStatusNovo)
            .setParam(QStringLiteral("@dsDescricao"), mudanca.descricao)
            .setParam(QStringLiteral("@idStatusAnterior"), mudanca.idStatusAnterior);
        status.ExecProc();
        // "Conflito" 1 separates another user's change from the other refusals.
        if (status.Retorno() == -1)
            throw Recusa{status.output(QStringLiteral("Conflito")).toInt() == 1
                             ? StatusSinistroGravado::AlteradoPorOutro
                             : StatusSinistroGravado::Falhou,
                         db::refusalReason(status)};
        db::StoredProc historico(conexao, QString::fromLatin1(kSPIfunHistoricoAnaliseSinistro));
        historico.setParam(QStringLiteral("@idAnaliseSinistro"), mudanca.idAnaliseSinistro)
            .setParam(QStringLiteral("@idStatusAnterior"), mudanca.idStatusAnterior)
            .setParam(QStringLiteral("@idStatusNovo"), mudanca.idStatusNovo)
            .setParam(QStringLiteral("@idUsuario"), mudanca.idUsuario)
            .setParam(QStringLiteral("@dsHistorico"), mudanca.descricao);
        historico.ExecProc();
        if (historico.Retorno() == -1)
            throw Recusa{StatusSinistroGravado::Falhou, db::refusalReason(historico)};
        // The commit stays inside the try, so Gravado is returned only once it has succeeded; an
        // exception from it ends as Falhou.
        tx.commit();
        return {StatusSinistroGravado::Gravado, {}};
    } catch (const Recusa& recusa) {
        // Recusa does not derive from std::exception, so without this handler it would escape to
        // the caller.
        return {recusa.situacao, recusa.motivo};
    } catch (const std::exception& erro) {
        return {StatusSinistroGravado::Falhou, QString::fromUtf8(erro.what())};
    }
}

} // namespace exq::supervision
