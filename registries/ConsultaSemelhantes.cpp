/*
 * Builds the SQL and parameters that look for existing cities, districts or streets resembling or
 * equalling a typed name under one parent. A NivelSemelhante supplies the table, joins and
 * columns, so the same two builders serve the three levels. The similarity query turns the output
 * of CandidatosSemelhantes into LIKE patterns; the duplicate query compares whole names. Nothing
 * is executed here. Names are folded on both sides of each comparison, and the two sides must fold
 * alike for matches to be found.
 */
#include "registries/ConsultaSemelhantes.h"

#include "platform/db/Fold.h"

namespace exq::registries {

// In each level X is the table searched, and the other aliases reach its ancestors. The first text
// is the bare table, enough for counting duplicates; the second adds the joins that the parent
// columns need.
const NivelSemelhante& NivelCidade()
{
    static const NivelSemelhante nivel{
        QStringLiteral("tbgCidade X"),  QStringLiteral("tbgCidade X JOIN tbgEstado E ON E.idEstado = X.idEstado"),
        QStringLiteral("X.idCidade"),   QStringLiteral("X.nmCidade"),
        QStringLiteral("X.idEstado"),   {QStringLiteral("E.nmEstado"), QStringLiteral("E.sgEstado")},
        PalavrasIgnoradasCidadeBairro()};
    return nivel;
}

const NivelSemelhante& NivelBairro()
{
    static const NivelSemelhante nivel{
        QStringLiteral("tbgBairro X"),
        QStringLiteral("tbgBairro X JOIN tbgCidade C ON C.idCidade = X.idCidade "
                       "JOIN tbgEstado E ON E.idEstado = C.idEstado"),
        QStringLiteral("X.idBairro"),
        QStringLiteral("X.nmBairro"),
        QStringLiteral("X.idCidade"),
        {QStringLiteral("C.nmCidade"), QStringLiteral("E.nmEstado"), QStringLiteral("E.sgEstado")},
        PalavrasIgnoradasCidadeBairro()};
    return nivel;
}

const NivelSemelhante& NivelLogradouro()
{
    static const NivelSemelhante nivel{
        QStringLiteral("tbgLogradouro X"),
        QStringLiteral("tbgLogradouro X JOIN tbgBairro B ON B.idBairro = X.idBairro "
                       "JOIN tbgCidade C ON C.idCidade = B.idCidade JOIN tbgEstado E ON E.idEstado = C.idEstado"),
        QStringLiteral("X.idLogradouro"),
        QStringLiteral("X.nmLogradouro"),
        QStringLiteral("X.idBairro"),
        {QStringLiteral("B.nmBairro"), QStringLiteral("C.nmCidade"), QStringLiteral("E.nmEstado"),
         QStringLiteral("E.sgEstado")},
        PalavrasIgnoradasLogradouro()};
    return nivel;
}

ConsultaSemelhante MontaConsultaSemelhantes(const NivelSemelhante& nivel, const QString& nomeDigitado, int idPai,
                                            int idIgnorado)
{
    ConsultaSemelhante consulta;
    const QList<CandidatoSemelhante> candidatos = CandidatosSemelhantes(nomeDigitado, nivel.ignoradas);
    // A blank name, or a lone ignored word such as "de", leaves nothing to search; E1 would then
    // have no SELECT, so no SQL is built.
    if (candidatos.isEmpty())
        return consulta;
    consulta.vazia = false;

    QStringList linhas;
    for (qsizetype i = 0; i < candidatos.size(); ++i) {
        const QString n = QString::number(i);
        // Both %1 take the same index, so candidate 0 uses :padrao0 and :tamanho0. The typed text
        // travels only as a parameter, never inside the SQL.
        linhas << QStringLiteral("SELECT CAST(:padrao%1 AS TEXT), CAST(:tamanho%1 AS INTEGER)").arg(n);
        consulta.params.add(QStringLiteral(":padrao") + n, exq::db::likeContains(exq::db::fold(candidatos[i].texto)));
        consulta.params.add(QStringLiteral(":tamanho") + n, candidatos[i].tamanho);
    }
    consulta.params.add(QStringLiteral(":pai"), idPai);
    consulta.params.add(QStringLiteral(":ignorado"), idIgnorado);

    // The parent's rows are read and their names folded once (N), then matched against every
    // candidate: folding inside the join would fold each name once per candidate.
    QStringList pais;
    // Outside N the joined tables' aliases are out of reach, so "E.nmEstado" becomes "N.nmEstado".
    // The parent columns of a level therefore need distinct names.
    for (const QString& coluna : nivel.colunasPai)
        pais << QStringLiteral("N.") + coluna.section(QLatin1Char('.'), 1);
    // An existing name can match several candidates; grouping leaves one row with the longest
    // match. Typing "Rua São José" against that same stored name matches with 3 and 1 and yields
    // 3. The key comes last in the order so that equal names keep a fixed sequence. The texts are
    // inserted by a single arg call, so a "%" inside one of them is not taken as a placeholder.
    consulta.sql =
        QStringLiteral("WITH E1 (Padrao, Tamanho) AS (%1), "
                       "N AS MATERIALIZED (SELECT %2 AS Chave, %3 AS Nome, %4, fnFold(%3) AS Dobrado "
                       "FROM %5 WHERE %6 = :pai AND %2 <> :ignorado) "
                       "SELECT N.Chave, N.Nome, %7, MAX(E1.Tamanho) AS Tamanho "
                       "FROM N JOIN E1 ON N.Dobrado LIKE E1.Padrao ESCAPE '\\' "
                       "GROUP BY N.Chave, N.Nome, %7 "
                       "ORDER BY MAX(E1.Tamanho) DESC, fnFold(TRIM(N.Nome)), N.Chave")
            .arg(linhas.join(QStringLiteral(" UNION ALL ")), nivel.chave, nivel.nome,
                 nivel.colunasPai.join(QStringLiteral(", ")), nivel.origem, nivel.pai, pais.join(QStringLiteral(", ")));
    return consulta;
}

// Counts siblings whose trimmed, folded name equals the typed one, leaving out the record
// `idIgnorado`. Ignored words play no part here, and `vazia` is false even for a blank name.
ConsultaSemelhante MontaConsultaDuplicados(const NivelSemelhante& nivel, const QString& nomeDigitado, int idPai,
                                           int idIgnorado)
{
    ConsultaSemelhante consulta;
    consulta.vazia = false;
    consulta.sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :pai AND fnFold(TRIM(%3)) = :nome "
                                  "AND %4 <> :ignorado")
                       .arg(nivel.tabela, nivel.pai, nivel.nome, nivel.chave);
    consulta.params.add(QStringLiteral(":pai"), idPai);
    consulta.params.add(QStringLiteral(":nome"), exq::db::fold(nomeDigitado.trimmed()));
    consulta.params.add(QStringLiteral(":ignorado"), idIgnorado);
    return consulta;
}

} // namespace exq::registries
