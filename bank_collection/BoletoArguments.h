#pragma once

#include <QString>

namespace exq::boleto {

// The branch whose boletos carry instruction lines of their own ("BOLETO ADM QUELMIRA"), and
// whose orders' instalments the debt agreements take in whether or not one is overdue: a rule
// of the bank layouts, not a row a deployment numbers.
inline constexpr int kFilialComInstrucoesProprias = 93;

// What every boleto generator takes: the invoice, the payer and the parameter prefix.
struct BoletoArguments {
    int idFatura = 0;
    int idLogradouro = 0;       // the street of the payer's address
    bool flPessoaFisica = true; // the payer is a natural person: cdCPFSacado is a CPF, else a CNPJ
    QString nmSacado;
    QString cdCPFSacado;      // digits only
    QString nnEnderecoSacado; // house number
    int idFilialEmite = 0;    // kFilialComInstrucoesProprias takes its own instruction lines
    // Beginning of the setting keys: "BOLETO ADM" for the dispatch, which adds the bank word;
    // the whole prefix ("BOLETO ADM BRADESCO") for a bank's own generator.
    QString Prefixo;
};

} // namespace exq::boleto
