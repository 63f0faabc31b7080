#pragma once

#include "bank_collection/BoletoGenerator.h"
#include "platform/db/Money.h"

#include <QDate>
#include <QString>

// The one generation behind both cemetery generators (BoletoCemiterio.h), on any environment.
//
// With PIX on, no transaction is open during the web call: the our-number is drawn in a short
// transaction of its own, the service is called, and only a good reply creates the boleto,
// its "PX" movement and the PIX texts, in one transaction. A failure leaves nothing of the
// boleto behind; the number drawn is not used again (the service may have registered it).
// With PIX on and a transaction of the caller open, nothing is drawn or asked: it refuses.
namespace exq::boleto {

// Where the beneficiary comes from, and the discount of a sale.
struct OrigemCemiterio {
    QString prefixo;         // the parameter prefix ("BOLETO CEMITERIO SANTANDER 134"); empty: the account
    int idContaBancaria = 0; // finContaBancaria, when prefixo is empty
    Money vlDesconto;        // 0 or less: no discount
    QDate dtLimiteDesconto;  // invalid: none
};

bool geraBoletoCemiterio(const OrigemCemiterio& origem, const BoletoArguments& argumentos,
                         GenerationEnvironment& ambiente, QString& Erro);

} // namespace exq::boleto
