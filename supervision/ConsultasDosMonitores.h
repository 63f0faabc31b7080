#pragma once

// The queries of the side-bar monitors, with their values bound. The screens run them, and
// the benchmark runs the same text bare beside them.
#include "platform/db/Connection.h"
#include "platform/db/SqlValue.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace exq::supervision::monitores {

struct Consulta {
    QString sql;
    db::SqlParams params;
};

// Orders open or executed (status 1 or 2) of the branches the user sees, newest first:
// idOS, dtOS, cdOS, idRecebedora, idPrestadora, idStatusOS, flOSForaAtuacao. The branches and
// statuses come as keys, their names from NomesDasFiliais and NomesDosStatusDaOS.
Consulta OSAbertas(int idUsuario);

// Every branch's name by its key: idFilial, nmFilial.
QString NomesDasFiliais();

// Every order status's name by its key: idStatusOS, nmStatusOS.
QString NomesDosStatusDaOS();

// Orders from this day on are watched for launches.
QDate InicioDosLancamentos();

// Orders of the branches the user sees whose launched invoices fall short of their net total
// (the deployment's donation type never): vlTotal, vlLancado, cdOS, idFilial (the receiving branch, its name
// from NomesDasFiliais), dtOS, idOS, by branch name and then oldest first; only the order numbered `cdOS` when one is
// given. The totals come from the sums each order keeps (vwLancamentoAbaixoOS), never summed again at each refresh.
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

// Whether the user is in one of the groups that watch every branch: one row when he is.
Consulta AcessaTodasAsFiliais(int idUsuario, const QList<int>& grupos);

// The branches the contingency monitor watches, with a contingency row and a coordinator: all
// of them, or those the user coordinates: idFilial, nmFilial, by name or by key.
Consulta FiliaisDaContingencia(int idUsuario, bool todas, bool porChave = false);

// The services counted against each of the branches' capacity: the orders with a burial date
// whose order date or burial date falls between the first and the last day, both whole days;
// without one of the days every order with a burial date. One row per branch that has such an
// order: qtAberta, idFilialCadastro, idContingencia, qtSuportada, qtAlerta, nmFilial, by key.
Consulta Contingencia(const QList<int>& filiais, std::optional<QDate> inicio, std::optional<QDate> fim);

} // namespace exq::supervision::monitores
