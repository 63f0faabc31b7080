#pragma once

// What the service-order screen asks of the payment plan: it gives the order, the plan
// dialogs let the user choose, and it gets back the dated instalments to launch.

#include "contracts/PlanoDePagamento.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QList>
#include <optional>

class QWidget;

namespace exq::contracts {

struct PedidoDePlano {
    int idOS = 0;
    QDate dtOS; // the order's date: the down payment falls due on it, and the instalments count from it
    Money vlTotalOS;
    bool flAssociado = false; // the order is for a plan member: the members' boleto limits apply
};

struct PlanoEscolhido {
    bool confirmado = false;  // false: cancelled, nothing to launch
    bool flExigeCPF = false;  // the chosen method needs the applicant's CPF and collection data
    QList<TParcela> Parcelas; // in reference order; empty when cancelled
};

// Shows "Plano de Pagamento" modally and gives the user's choice.
PlanoEscolhido EscolhePlanoDePagamento(const PedidoDePlano& pedido, QWidget* parent = nullptr);

// The one read of "Plano de Pagamento" for an order of a plan member (`flAssociado`) or not, as
// the dialog runs it when it opens (the methods the user is offered, the boleto limits, the cash
// method): a screen sends it with its own reads ahead of the dialog (db::ReadsAhead) and keeps
// the scope alive while the dialog opens.
db::Connection::Statement LeituraDoPlanoDePagamento(bool flAssociado);

// Shows "Forma de Pagamento" modally; the chosen method's key, nothing when cancelled.
std::optional<int> EscolheFormaDePagamento(QWidget* parent = nullptr);

} // namespace exq::contracts
