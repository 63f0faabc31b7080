#pragma once

// The instalments "Gerar Parcelas" lays out for a sale, apart from screens and database: the
// cash down payment on the sale's date, then the balance in equal instalments month after
// month from the first due date, the centavos of the split on the first of them, each with its
// document number.

#include "platform/db/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace exq::sales {

struct PedidoDeParcelasVenda {
    Money vlTotal;   // the sale's total
    Money vlEntrada; // the down payment; 0: none
    int qtParcelas = 1;
    int idFormaPagamento = 0; // the instalments' form
    QString nmFormaPagamento;
    int idEspecie = 0; // the cash form of the down payment ("ESPÉCIE")
    QDate dtVenda;     // the down payment falls due on it
    QDate dtPrimeiroVencimento;
    qint64 cdVenda = 0;           // the sale's code: the first document number is this code followed by "001"
    qint64 nnUltimoDocumento = 0; // the sale's highest document number so far; 0: none
};

struct ParcelaDaVenda {
    QString cdReferencia; // "001", "002", ...
    QDate dtVencimento;
    Money vlParcela;
    int idFormaPagamento = 0;
    std::optional<qint64> nnDocumento; // the down payment has none
    bool flEntrada = false;
    bool flBoleto = false; // its form is paid by boleto: it gets one once stored
    bool operator==(const ParcelaDaVenda&) const = default;
};

// What refuses a request before anything is laid out; empty when it can be laid out.
QString RecusaDoPedido(const PedidoDeParcelasVenda& pedido);

// The instalments of a request that RecusaDoPedido accepts, in reference order.
QList<ParcelaDaVenda> PlanejaParcelasVenda(const PedidoDeParcelasVenda& pedido);

inline const QString kMsgEntradaMaiorQueTotal =
    QStringLiteral("O valor da entrada deve ser menor que o valor total da venda.");

} // namespace exq::sales
