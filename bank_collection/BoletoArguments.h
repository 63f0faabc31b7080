#pragma once

#include <QString>

namespace exq::boleto {

// What every boleto generator takes: the invoice, the payer and the parameter prefix.
struct BoletoArguments {
    int idFatura = 0;
    int idLogradouro = 0;       // the street of the payer's address
    bool flPessoaFisica = true; // the payer is a natural person: cdCPFSacado is a CPF, else a CNPJ
    QString nmSacado;
    QString cdCPFSacado;      // digits only
    QString nnEnderecoSacado; // house number
    int idFilialEmite = 0;    // 93 takes the instruction lines of "BOLETO ADM QUELMIRA"
    // Beginning of the setting keys: "BOLETO ADM" for the dispatch, which adds the bank word;
    // the whole prefix ("BOLETO ADM BRADESCO") for a bank's own generator.
    QString Prefixo;
};

} // namespace exq::boleto
