/*
 * Appends search conditions to a list query whose WHERE clause is already written, since the
 * fragments start with AND. Aliases and column names go into the SQL as given, while the typed
 * text and the key travel as values. The contains, digits and CNPJ conditions share the
 * placeholder :busca, so a query takes one of them at a time; the key condition uses :chave and
 * can stand beside it. Searches by person or company name take their whole condition from
 * FoldedSearch.
 */
#include "registries/screens/BuscaDePessoa.h"

#include "core/Local.h"
#include "core/frames/BuscaTexto.h"
#include "core/frames/QueryLista.h"
#include "core/uDM.h"
#include "platform/db/FoldedSearch.h"

namespace exq::registries {

void FiltraContem(TQueryLista& qry, const QString& coluna, const QString& texto)
{
    qry.Add(QStringLiteral("AND ") + exq::frames::CondicaoContem(coluna, QStringLiteral(":busca")));
    qry.Bind(QStringLiteral(":busca"), exq::frames::PadraoContem(texto));
}

// Compares by equality, so part of a number finds nothing: "123.456.789-09" is looked up as
// 12345678909.
void FiltraDigitos(TQueryLista& qry, const QString& coluna, const QString& texto)
{
    qry.Add(QStringLiteral("AND %1 = :busca").arg(coluna));
    qry.Bind(QStringLiteral(":busca"), Local->RetornaNumeros(texto));
}

void FiltraCNPJ(TQueryLista& qry, const QString& coluna, const QString& texto)
{
    // The CNPJ's digits and letters as stored: punctuation out, letters in capitals.
    QString cnpj;
    // isLetterOrNumber() also accepts accented letters and digits of other scripts; the limit of
    // 128 keeps plain ASCII only. "12.abc.345/01de-35" becomes "12ABC34501DE35".
    for (const QChar c : texto)
        if (c.unicode() < 128 && c.isLetterOrNumber())
            cnpj += c.toUpper();
    qry.Add(QStringLiteral("AND %1 = :busca").arg(coluna));
    qry.Bind(QStringLiteral(":busca"), cnpj);
}

void FiltraNomeDaPessoa(TQueryLista& qry, const QString& alias, const QString& texto, bool listaDePessoas)
{
    qry.AddCondition(exq::db::FoldedSearch::contains(DM->ADOConnection1, {.table = QStringLiteral("tbgPessoa"),
                                                                          .column = QStringLiteral("nmPessoa"),
                                                                          .text = texto,
                                                                          .alias = alias,
                                                                          .wordsKeysFirst = listaDePessoas}));
}

void FiltraRazaoSocial(TQueryLista& qry, const QString& alias, const QString& texto)
{
    qry.AddCondition(exq::db::FoldedSearch::contains(DM->ADOConnection1, {.table = QStringLiteral("tbgPessoaJuridica"),
                                                                          .column = QStringLiteral("nmRazaoSocial"),
                                                                          .text = texto,
                                                                          .alias = alias,
                                                                          .wordsKeysFirst = true}));
}

// With `aplica` false the query stays as it was and the list is not narrowed to one row.
void FiltraChave(TQueryLista& qry, const QString& coluna, int chave, bool aplica)
{
    if (!aplica)
        return;
    qry.Add(QStringLiteral("AND %1 = :chave").arg(coluna));
    qry.Bind(QStringLiteral(":chave"), chave);
}

} // namespace exq::registries
