#pragma once

// A new status of an order's claim analysis, as the claim desk and the claim-card confirmation
// record it: the analysis's status and description and the history row of the change, in one
// transaction.
#include <QString>

namespace exq::db {
class Connection;
}

namespace exq::supervision {

struct MudancaStatusSinistro {
    int idAnaliseSinistro = 0;
    // The status the caller read the analysis with: the change is refused when another user
    // changed it meanwhile, and the history records it as the previous one.
    int idStatusAnterior = 0;
    int idStatusNovo = 0;
    QString descricao; // the analysis's description and the history's text
    int idUsuario = 0;
};

enum class StatusSinistroGravado {
    Gravado,
    // Another user changed the status since it was read: nothing was written.
    AlteradoPorOutro,
    // Refused or failed: nothing was written; `motivo` says why.
    Falhou,
};

struct ResultadoStatusSinistro {
    StatusSinistroGravado situacao = StatusSinistroGravado::Falhou;
    QString motivo;
    bool gravado() const { return situacao == StatusSinistroGravado::Gravado; }
};

// Runs SPUfunAnalise_Status_descricao and SPIfunHistoricoAnaliseSinistro in one transaction
// (a savepoint inside the caller's), reading each Retorno: both rows or neither.
ResultadoStatusSinistro MudaStatusSinistro(db::Connection& conexao, const MudancaStatusSinistro& mudanca);

} // namespace exq::supervision
