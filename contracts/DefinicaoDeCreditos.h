#pragma once

#include "contracts/CreditosPorTipoOS.h"

#include <QList>
#include <functional>
#include <optional>

namespace exq::db {
class Connection;
}

namespace exq::contracts::creditos {

// One credit to write: the plan service, the order type and the amount.
struct Celula {
    int idServico = 0;
    int idTipoOS = 0;
    Money valor;
};

// Writes one generation of the credits of every cell, all in one transaction, through the
// credits' procedures: a pair that has its row gets the amount in that generation and keeps the
// other two as stored; a new pair gets the amount in that generation, 0 as the current credit
// when another one is written and Null as the new and old ones. The cells of one service come
// together: each service's rows are read once. `avanca` hears how many cells are done.
// Gives the index of the cell whose write failed (then nothing at all is written), or none.
std::optional<qsizetype> DefineCreditos(exq::db::Connection& db, Geracao geracao, const QList<Celula>& celulas,
                                        const std::function<void(qsizetype feitas)>& avanca = {});

} // namespace exq::contracts::creditos
