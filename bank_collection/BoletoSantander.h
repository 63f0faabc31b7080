#pragma once

#include "bank_collection/BoletoGenerator.h"

#include <QString>

// The Santander member of the generator family (bank code 033, bank id 5): carteira "101", the
// convênio read with the other settings, the invoice key in ten digits as the document
// number, the registration "01" queued for the remittance file. Prefixo arrives as
// "BOLETO ADM SANTANDER".
namespace exq::boleto {

bool GerarBoletoSantander(int idFatura, int idLogradouro, bool flPessoaFisica, const QString& nmSacado,
                          const QString& cdCPFSacado, const QString& nnEnderecoSacado, int idFilialEmite,
                          const QString& Prefixo, QString& Erro);

const GeneratorDescription& santanderDescription();

} // namespace exq::boleto
