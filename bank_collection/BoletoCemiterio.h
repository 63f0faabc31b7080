#pragma once

#include "bank_collection/BoletoArguments.h"
#include "platform/db/Money.h"

#include <QDate>
#include <QString>

// Cemetery boletos: Santander boletos kept in their own tables (bank id 7), whose beneficiary
// is either the parameter rows of a name prefix (a sale) or a registered bank account. With
// PIX on for the beneficiary, the PIX web service registers the boleto and its QR-code text and
// link are stored with it; that boleto is refused while the caller holds a transaction. The
// callers call these two directly; the dispatch does not.
namespace exq::boleto {

// The sale variant: the beneficiary from the parameter rows of arguments.Prefixo ("BOLETO
// CEMITERIO SANTANDER 134"), with a discount when vlDesconto is above 0.
bool GerarBoletoSantanderCemiterioVenda(const BoletoArguments& arguments, Money vlDesconto,
                                        const QDate& dtLimiteDesconto, QString& Erro);
// The account variant: the beneficiary is the bank account idContaBancaria (finContaBancaria);
// arguments.Prefixo is not read.
bool GerarBoletoSantanderCemiterio(const BoletoArguments& arguments, int idContaBancaria, QString& Erro);

} // namespace exq::boleto
