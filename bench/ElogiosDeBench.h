/*
 * Builds the SQL text of the floors and runs none of it: the caller binds :de and :ate. The
 * statements over notes share one FROM and one period test, then add their own joins and grouping.
 * The list and the answers are separate statements whose rows meet on idPosOS, since in one join
 * an order's notes and answers would multiply each other. The connection only picks the engine's
 * date function.
 */
#pragma once

// Hand-written floors of the compliments and complaints report and of the after-service count:
// the same rows as the screens' statements give, read straight from the tables (the period's
// orders first, counted per key before names are joined). The period is bound as days: :de the
// first, :ate the day after the last; compliments and complaints are the inclusion types given.
#include "platform/db/Connection.h"

#include <QString>

namespace exq::bench::elogios {

// A day written dd/MM/yyyy by the engine's own date format.
inline QString dia(db::Connection& c, const QString& coluna)
{
    // `.arg` leaves %d, %m and %Y alone, as it replaces only markers with a number.
    return c.engine() == db::Engine::Postgres ? QStringLiteral("to_char(%1, 'DD/MM/YYYY')").arg(coluna)
                                              : QStringLiteral("strftime('%d/%m/%Y', %1)").arg(coluna);
}

// The period's notes with a branch, on their orders.
inline const QString kNotasDoPeriodo = QStringLiteral("FROM funOS OS\n"
                                                      "JOIN funInformacaoExtra IE ON IE.idOS = OS.idOS\n");
// Holds no WHERE, so each statement writes its own and adds tests with AND. The open upper end
// keeps every hour of the last day: with :ate on 1 February, an order of 31 January at 23:30
// counts.
inline const QString kDoPeriodo = QStringLiteral("OS.dtOS >= :de AND OS.dtOS < :ate");

// One row per note and call: an order with two notes and three calls gives six rows, one without
// calls none. The left joins keep a note whose branch has no region, with a null name.
inline QString listaAMao(db::Connection& c)
{
    return QStringLiteral("SELECT TRIM(RE.nmRegional), TRIM(FA.nmFilialAdministrativa), TRIM(FI.nmFilial),"
                          " TRIM(TI.nmTipoInclusao), TRIM(TA.nmTipoAssunto), TRIM(IE.nmCliente),"
                          " TRIM(IE.dsInformacao), OS.idOS, OS.cdOS, %1, %2, P.nmPessoa, IE.vlNota,"
                          " COALESCE(CAST(IE.vlNota AS VARCHAR(20)), '-'), PO.idPosOS\n")
               .arg(dia(c, QStringLiteral("OS.dtOS")), dia(c, QStringLiteral("IE.dtRegistro"))) +
           kNotasDoPeriodo +
           QStringLiteral(
               "JOIN funPosOS PO ON PO.idOS = OS.idOS\n"
               "JOIN segUsuario U ON U.idPessoa = PO.idUsuario\n"
               "JOIN tbgPessoa P ON P.idPessoa = U.idPessoa\n"
               "JOIN funTipoInclusao TI ON TI.idTipoInclusao = IE.idTipoInclusao\n"
               "JOIN funTipoAssunto TA ON TA.idTipoAssunto = IE.idTipoAssunto\n"
               "LEFT JOIN tbgFilial FI ON FI.idFilial = IE.idFilial\n"
               "LEFT JOIN tbgFilialAdministrativa FA ON FA.idFilialAdministrativa = FI.idFilialAdministrativa\n"
               "LEFT JOIN tbgRegional RE ON RE.idRegional = FA.idRegional\n"
               "WHERE ") +
           kDoPeriodo +
           QStringLiteral(" AND IE.idFilial IS NOT NULL\n"
                          "ORDER BY RE.nmRegional, FI.nmFilial, TI.nmTipoInclusao, IE.dtRegistro, PO.idPosOS,"
                          " IE.idInforExtra");
}

// The calls of the period's orders holding a listed note, each with its observed answers.
inline QString respostasAMao()
{
    // The remark test sits in the join, not in WHERE, so a call without remarks still gives one
    // row, with null answer columns and -1 as its score. EXISTS keeps the notes from repeating a
    // call's rows.
    return QStringLiteral("SELECT PO.idOS, PO.idPosOS, RP.idPerguntaPosOS, RP.flResposta, RP.dsObservacao,"
                          " COALESCE(RP.vlNota, -1), PG.dsPergunta\n"
                          "FROM funOS OS\n"
                          "JOIN funPosOS PO ON PO.idOS = OS.idOS\n"
                          "JOIN segUsuario U ON U.idPessoa = PO.idUsuario\n"
                          "JOIN tbgPessoa P ON P.idPessoa = U.idPessoa\n"
                          "LEFT JOIN funRespostaPosOS RP ON RP.idPosOS = PO.idPosOS AND TRIM(RP.dsObservacao) <> ''\n"
                          "LEFT JOIN funPerguntaPosOS PG ON PG.idPerguntaPosOS = RP.idPerguntaPosOS\n"
                          "WHERE ") +
           kDoPeriodo +
           QStringLiteral(" AND EXISTS (SELECT 1 FROM funInformacaoExtra IE\n"
                          "  JOIN funTipoInclusao TI ON TI.idTipoInclusao = IE.idTipoInclusao\n"
                          "  JOIN funTipoAssunto TA ON TA.idTipoAssunto = IE.idTipoAssunto\n"
                          "  WHERE IE.idOS = OS.idOS AND IE.idFilial IS NOT NULL)\n"
                          "ORDER BY PO.idPosOS, RP.idPerguntaPosOS");
}

inline QString resumoAMao(int elogio, int reclamacao)
{
    // An empty period still gives one row, with zero counts and a null average. An unscored note
    // weighs as 5, so the scores 3 and null average 4. COUNT(*) takes every kind of note and may
    // exceed the other two counts together.
    return QStringLiteral("SELECT COUNT(*), AVG(CAST(COALESCE(IE.vlNota, 5) AS DOUBLE PRECISION)),"
                          " COUNT(CASE IE.idTipoInclusao WHEN %1 THEN 1 END),"
                          " COUNT(CASE IE.idTipoInclusao WHEN %2 THEN 1 END)\n")
               .arg(elogio)
               .arg(reclamacao) +
           kNotasDoPeriodo + QStringLiteral("WHERE ") + kDoPeriodo + QStringLiteral(" AND IE.idFilial IS NOT NULL");
}

// The period's notes counted per key first, then named and counted again per name.
inline QString porNomeAMao(const QString& chave, const QString& tabela, const QString& nome, const QString& condicao)
{
    // Keys that share a name merge in the outer grouping: 3 notes and 4 notes give one row of 7.
    // `chave` must be a column of both the notes and `tabela`; a note whose key is null or
    // unmatched drops out. `condicao` can't be empty, since AND stands before it.
    return QStringLiteral("SELECT N.%1, SUM(X.n)\nFROM (SELECT IE.%2 AS chave, COUNT(*) AS n\n").arg(nome, chave) +
           kNotasDoPeriodo + QStringLiteral("WHERE ") + kDoPeriodo + QStringLiteral(" AND ") + condicao +
           QStringLiteral("\nGROUP BY IE.%1) X\nJOIN %2 N ON N.%1 = X.chave\nGROUP BY N.%3\nORDER BY N.%3")
               .arg(chave, tabela, nome);
}

inline QString notaAMao()
{
    // Unscored notes are left out here, where the summary weighs them as 5.
    return QStringLiteral("SELECT IE.vlNota, COUNT(*)\n") + kNotasDoPeriodo + QStringLiteral("WHERE ") + kDoPeriodo +
           QStringLiteral(" AND IE.vlNota IS NOT NULL\nGROUP BY IE.vlNota\nORDER BY IE.vlNota");
}

inline QString localAMao()
{
    // Counting per branch first leaves the joins one row a branch to name. Branches without a
    // region fall into one row with a null name, while regions of the same name stay apart by key.
    return QStringLiteral("SELECT RE.nmRegional, SUM(X.n)\nFROM (SELECT IE.idFilial, COUNT(*) AS n\n") +
           kNotasDoPeriodo + QStringLiteral("WHERE ") + kDoPeriodo +
           QStringLiteral(
               " AND IE.idFilial IS NOT NULL\nGROUP BY IE.idFilial) X\n"
               "LEFT JOIN tbgFilial FI ON FI.idFilial = X.idFilial\n"
               "LEFT JOIN tbgFilialAdministrativa FA ON FA.idFilialAdministrativa = FI.idFilialAdministrativa\n"
               "LEFT JOIN tbgRegional RE ON RE.idRegional = FA.idRegional\n"
               "GROUP BY RE.idRegional, RE.nmRegional\nORDER BY RE.nmRegional, RE.idRegional");
}

// Each compliment or complaint once per call of its order, counted per user in one pass.
inline QString usuarioAMao(int elogio, int reclamacao)
{
    // An order with two compliments and three calls by one user adds six to that user's `e`. The
    // IN test drops users with neither kind, so no row is all zeros.
    return QStringLiteral("SELECT P.nmPessoa, SUM(X.e), SUM(X.r), SUM(X.e) + SUM(X.r)\n"
                          "FROM (SELECT PO.idUsuario, COUNT(CASE IE.idTipoInclusao WHEN %1 THEN 1 END) AS e,"
                          " COUNT(CASE IE.idTipoInclusao WHEN %2 THEN 1 END) AS r\n")
               .arg(elogio)
               .arg(reclamacao) +
           kNotasDoPeriodo + QStringLiteral("JOIN funPosOS PO ON PO.idOS = OS.idOS\nWHERE ") + kDoPeriodo +
           QStringLiteral(" AND IE.idFilial IS NOT NULL AND IE.idTipoInclusao IN (%1, %2)\n"
                          "GROUP BY PO.idUsuario) X\n"
                          "JOIN segUsuario U ON U.idPessoa = X.idUsuario\n"
                          "JOIN tbgPessoa P ON P.idPessoa = U.idPessoa\n"
                          "GROUP BY U.idPessoa, P.nmPessoa\nORDER BY P.nmPessoa, U.idPessoa")
               .arg(elogio)
               .arg(reclamacao);
}

// The period's calls counted per status and user first, then named.
inline QString posServicoAMao()
{
    // Counts calls whether or not their order has notes. The join to tbgFilial gives no column; it
    // only drops orders whose idFilialCadastro finds no branch. Users of the same name stay apart
    // by key, while statuses of the same name are summed together.
    return QStringLiteral("SELECT S.nmStatus, P.nmPessoa, SUM(X.n)\n"
                          "FROM (SELECT PO.idPosOSStatus, PO.idUsuario, COUNT(*) AS n\n"
                          "  FROM funOS OS\n"
                          "  JOIN funPosOS PO ON PO.idOS = OS.idOS\n"
                          "  JOIN tbgFilial F ON F.idFilial = OS.idFilialCadastro\n"
                          "  WHERE ") +
           kDoPeriodo +
           QStringLiteral("\n  GROUP BY PO.idPosOSStatus, PO.idUsuario) X\n"
                          "JOIN funPOSOSStatus S ON S.idPosOSStatus = X.idPosOSStatus\n"
                          "JOIN segUsuario U ON U.idPessoa = X.idUsuario\n"
                          "JOIN tbgPessoa P ON P.idPessoa = U.idPessoa\n"
                          "GROUP BY S.nmStatus, U.idPessoa, P.nmPessoa\n"
                          "ORDER BY P.nmPessoa, U.idPessoa, S.nmStatus");
}

} // namespace exq::bench::elogios
