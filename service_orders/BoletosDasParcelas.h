#pragma once

// The boletos of an order's written instalments, its own or its debt agreement's: one route for
// all of them (the destination branch's approved account for the order's invoices, else the
// branch's bank) and one message for those left without a boleto.

#include "bank_collection/Public.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace exq::service_orders {

// A written instalment whose form takes a boleto.
struct ParcelaParaBoleto {
    int idFatura = 0;
    QString cdReferencia;
};

// An instalment left without its boleto, and why.
struct FalhaDeBoleto {
    QString cdReferencia;
    QString erro;
};

// Where the boletos of a branch's order instalments go: the branch's approved account for the
// order's invoice type, else the branch's bank; with the branch's name for the message when
// neither is there.
struct RotaDeBoletos {
    int idFilial = 0;
    QVariant idContaBancaria; // null: no approved account
    QVariant idBanco;         // null: the branch has no bank
    QVariant nmFilial;        // null: no such branch
};

// The route of the branch `idFilial`, one statement.
db::Connection::Statement LeituraDaRota(int idFilial);
// The route of the order `idOS`'s destination branch as the order stands, one statement: a
// screen reads it together with the order, before the instalments are written.
db::Connection::Statement LeituraDaRotaDaOS(int idOS);
// The route a LeituraDaRota or LeituraDaRotaDaOS statement read.
RotaDeBoletos RotaLida(db::Query q);

// Generates the instalments' boletos: through the approved account of the destination branch
// for the order's invoice type when it has one (the cemetery generator), otherwise through the
// branch's bank by the dispatch under "BOLETO ADM". `pagador` is the payer (its invoice is set
// per instalment). Call it after the commit: a generator may call the bank. The instalments
// left without a boleto, in order, each with the reason ("A filial MATRIZ não tem banco de
// boletos cadastrado."). `rota`: the route as read beforehand, taken when it is that branch's;
// otherwise the route is read here.
QList<FalhaDeBoleto> GeraBoletosPelaFilial(db::Connection& conexao, const QList<ParcelaParaBoleto>& parcelas,
                                           int idFilialDestino, boleto::BoletoArguments pagador,
                                           const std::optional<RotaDeBoletos>& rota = std::nullopt);

// The one message of a batch's failures: the instalments named, then the reason when they
// share one, else each with its own. Empty when none failed.
QString MensagemBoletosNaoGerados(const QList<FalhaDeBoleto>& falhas);

} // namespace exq::service_orders
