#pragma once

// The queries of the side-bar monitors, with their values bound. The screens run them, and
// the benchmark runs the same text bare beside them.
#include "platform/db/SqlValue.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace exq::supervision::monitores {

struct Consulta {
    QString sql;
    db::SqlParams params;
};

// Orders open or executed (status 1 or 2) of the branches the user sees, newest first:
// idOS, dtOS, cdOS, Recebedora, Prestadora, nmStatusOS, flOSForaAtuacao.
Consulta OSAbertas(int idUsuario);

// Orders from this day on are watched for launches.
QDate InicioDosLancamentos();

// Orders of the branches the user sees whose launched invoices fall short of their net total
// (the order type 7 never): vlTotal, vlLancado, cdOS, nmFilial, dtOS, idOS, by branch name and
// then oldest first; only the order numbered `cdOS` when one is given.
Consulta Lancamentos(int idUsuario, std::optional<qint64> cdOS = std::nullopt);

// The window and choices of the vehicle monitor; a key of 0 chooses nothing.
struct FiltroDeVeiculos {
    QDateTime inicio;
    QDateTime fim;
    int idRegional = 0;
    int idFilial = 0;
    int idFilialVeiculo = 0;
};

// Vehicles used by services rendered on orders of the branches the user sees, whose use began
// and ended inside the window, earliest first: nnVeiculo, dsPlaca, Prestadora, Recebedora,
// nmFilialVeiculo, nmServicoPrestado, Executa, cdOS, idOS, dtHrInicioVeiculo, dtHrFimVeiculo.
Consulta Veiculos(int idUsuario, const FiltroDeVeiculos& filtro);

} // namespace exq::supervision::monitores
