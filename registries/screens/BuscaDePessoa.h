#pragma once

#include <QString>

class TQueryLista;

// The search conditions the person registries add to their lists while locating: every value
// bound, texts compared folded with their wildcards taken literally.
namespace exq::registries {

// "AND <coluna> contains the text", without regard to case and accents.
void FiltraContem(TQueryLista& qry, const QString& coluna, const QString& texto);
// "AND <coluna> = the text's digits": a CPF typed with or without its punctuation.
void FiltraDigitos(TQueryLista& qry, const QString& coluna, const QString& texto);
// "coluna = the CNPJ typed": its digits and letters, in capitals, without the punctuation.
void FiltraCNPJ(TQueryLista& qry, const QString& coluna, const QString& texto);
// The name of the person `alias` (a tbgPessoa row) contains the text: the indexed search. A list
// of persons of their own (not of a small table of roles joined to them) reads a text of several
// words by the keys of its rows first (FoldedContains::wordsKeysFirst): `listaDePessoas`.
void FiltraNomeDaPessoa(TQueryLista& qry, const QString& alias, const QString& texto, bool listaDePessoas = false);
// The company name of a legal person (tbgPessoaJuridica under `alias`) contains the text, folded;
// a text of several words by the keys of its rows first.
void FiltraRazaoSocial(TQueryLista& qry, const QString& alias, const QString& texto);
// The key condition of the registries' convention: when inserting, editing or refilling.
void FiltraChave(TQueryLista& qry, const QString& coluna, int chave, bool aplica);

} // namespace exq::registries
