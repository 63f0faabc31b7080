#pragma once

#include "bank_collection/BoletoGenerator.h"

#include <QString>

// The Santander member of the generator family (bank code 033, bank id 5): carteira "101", the
// convênio read with the other settings, the invoice key in ten digits as the document
// number, the registration "01" queued for the remittance file. Prefixo arrives as
// "BOLETO ADM SANTANDER".
namespace exq::boleto {

bool GerarBoletoSantander(const BoletoArguments& arguments, QString& Erro);

const GeneratorDescription& santanderDescription();

} // namespace exq::boleto
