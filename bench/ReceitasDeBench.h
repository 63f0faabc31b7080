#pragma once

// Hand-written floors of the revenue summary and detail and of the cash received: the same rows
// as the reports' statements give, read straight from the tables (the period's orders and sales
// first, each grouped once with its instalments; the recording user read from the users and
// persons). Each part of a floor has its own names for the period: :de / :ate and :de2 / :ate2,
// the day after the last each.
#include "platform/db/SqlValue.h"

#include <QDate>
#include <QString>

namespace exq::bench::receitas {

// The period's whole days, as the reports bind them, under a name for each part of a floor
// (the second part's with "2": a name is bound once).
inline db::SqlParams dias(const QDate& de, const QDate& ate, bool duasPartes = true)
{
    db::SqlParams valores{{":de", de}, {":ate", ate.addDays(1)}};
    if (duasPartes)
        valores.add(QStringLiteral(":de2"), de).add(QStringLiteral(":ate2"), ate.addDays(1));
    return valores;
}

// The summary per branch by hand: the period's orders (those with a registering person), each
// grouped once with its live instalments, and the period's sales the same way, summed per
// branch name.
inline QString sinteticoAMao()
{
    return QStringLiteral(
        "SELECT F.nmFilial, CAST(SUM(X.qtParcelas) AS BIGINT) AS qtParcelas, CAST(SUM(X.qtPagas) AS BIGINT) AS "
        "qtPagas, "
        "CAST(SUM(X.vlParcelas) AS BIGINT) AS vlParcelas, CAST(SUM(X.vlPagas) AS BIGINT) AS vlPagas "
        "FROM (SELECT O.idFilialCadastro AS idFilial, COUNT(FT.idFatura) AS qtParcelas, COUNT(FT.dtPago) AS qtPagas, "
        "O.vlSomaLancada AS vlParcelas, COALESCE(SUM(CASE WHEN FT.dtPago IS NOT NULL THEN FT.vlPago END), 0) AS "
        "vlPagas "
        "FROM funOS O JOIN tbgPessoa P ON P.idPessoa = O.idUsuarioCadastro "
        "LEFT JOIN funFaturaOS L ON L.idOS = O.idOS "
        "LEFT JOIN cntFatura FT ON FT.idFatura = L.idFatura AND FT.flExcluida = 0 "
        "WHERE O.dtOS >= :de AND O.dtOS < :ate GROUP BY O.idOS, O.idFilialCadastro, O.vlSomaLancada "
        "UNION ALL SELECT V.idFilialVende, COUNT(FT.idFatura), COUNT(FT.dtPago), COALESCE(SUM(FT.vlFatura), 0), "
        "COALESCE(SUM(CASE WHEN FT.dtPago IS NOT NULL THEN FT.vlPago END), 0) "
        "FROM funVenda V JOIN tbgPessoa P ON P.idPessoa = V.idUsuarioVende "
        "LEFT JOIN funFaturaVenda L ON L.idVenda = V.idVenda "
        "LEFT JOIN cntFatura FT ON FT.idFatura = L.idFatura AND FT.flExcluida = 0 "
        "WHERE V.dtVenda >= :de2 AND V.dtVenda < :ate2 GROUP BY V.idVenda, V.idFilialVende) X "
        "JOIN tbgFilial F ON F.idFilial = X.idFilial GROUP BY F.nmFilial ORDER BY F.nmFilial");
}

// The detail by hand, each order's and sale's sums read by its key (PostgreSQL's best way for a
// year: a grouping of the year's instalments costs more than the lookups).
inline QString analiticoPorChaveAMao()
{
    const auto soma = [](const char* coluna, const char* ligacao, const char* chave, const char* dono, bool pagas) {
        return QStringLiteral("CAST(COALESCE((SELECT SUM(FT.%1) FROM %2 L JOIN cntFatura FT ON FT.idFatura = "
                              "L.idFatura WHERE L.%3 = %4.%3 AND FT.flExcluida = 0%5), 0) AS BIGINT)")
            .arg(QLatin1String(coluna), QLatin1String(ligacao), QLatin1String(chave), QLatin1String(dono),
                 pagas ? QStringLiteral(" AND FT.dtPago IS NOT NULL") : QString());
    };
    return QStringLiteral("SELECT CAST(OS.cdOS AS BIGINT) AS cdOS, 'OS' AS dsTipo, OS.dtOS, F.nmFilial, U.nmPessoa AS "
                          "nmUsuario, COALESCE(OS.vlSomaComponentes, 0) - COALESCE(OS.vlCredito, 0) - "
                          "COALESCE(OS.vlDesconto, 0) AS vlAberto, ") +
           soma("vlPago", "funFaturaOS", "idOS", "OS", true) +
           QStringLiteral(" AS vlPago, COALESCE(OS.vlSomaLancada, 0) AS vlTotal FROM funOS OS "
                          "JOIN tbgFilial F ON F.idFilial = +OS.idFilialCadastro "
                          "LEFT JOIN tbgPessoa U ON U.idPessoa = OS.idUsuarioCadastro "
                          "WHERE OS.dtOS >= :de AND OS.dtOS < :ate "
                          "UNION ALL SELECT CAST(V.cdVenda AS BIGINT), 'VENDA', V.dtVenda, F.nmFilial, U.nmPessoa, "
                          "COALESCE(V.vlTotalVenda, 0), ") +
           soma("vlPago", "funFaturaVenda", "idVenda", "V", true) + QStringLiteral(", ") +
           soma("vlFatura", "funFaturaVenda", "idVenda", "V", false) +
           QStringLiteral(" FROM funVenda V JOIN tbgFilial F ON F.idFilial = +V.idFilialVende "
                          "LEFT JOIN tbgPessoa U ON U.idPessoa = V.idUsuarioVende "
                          "WHERE V.dtVenda >= :de2 AND V.dtVenda < :ate2 ORDER BY cdOS, dsTipo");
}

// The detail by hand: each order of the period grouped once with its live instalments for
// what was paid, then each sale the same way, by code.
inline QString analiticoAMao()
{
    return QStringLiteral(
        "SELECT CAST(OS.cdOS AS BIGINT) AS cdOS, 'OS' AS dsTipo, OS.dtOS, F.nmFilial, U.nmPessoa AS nmUsuario, "
        "COALESCE(OS.vlSomaComponentes, 0) - COALESCE(OS.vlCredito, 0) - COALESCE(OS.vlDesconto, 0) AS vlAberto, "
        "CAST(COALESCE(SUM(CASE WHEN FT.dtPago IS NOT NULL THEN FT.vlPago END), 0) AS BIGINT) AS vlPago, "
        "COALESCE(OS.vlSomaLancada, 0) AS vlTotal "
        "FROM funOS OS JOIN tbgFilial F ON F.idFilial = OS.idFilialCadastro "
        "LEFT JOIN tbgPessoa U ON U.idPessoa = OS.idUsuarioCadastro "
        "LEFT JOIN funFaturaOS L ON L.idOS = OS.idOS "
        "LEFT JOIN cntFatura FT ON FT.idFatura = L.idFatura AND FT.flExcluida = 0 "
        "WHERE OS.dtOS >= :de AND OS.dtOS < :ate "
        "GROUP BY OS.idOS, OS.cdOS, OS.dtOS, F.nmFilial, U.nmPessoa, OS.vlSomaComponentes, OS.vlCredito, "
        "OS.vlDesconto, OS.vlSomaLancada "
        "UNION ALL SELECT CAST(V.cdVenda AS BIGINT), 'VENDA', V.dtVenda, F.nmFilial, U.nmPessoa, "
        "COALESCE(V.vlTotalVenda, 0), CAST(COALESCE(SUM(CASE WHEN FT.dtPago IS NOT NULL THEN FT.vlPago END), 0) AS "
        "BIGINT), CAST(COALESCE(SUM(FT.vlFatura), 0) AS BIGINT) "
        "FROM funVenda V JOIN tbgFilial F ON F.idFilial = V.idFilialVende "
        "LEFT JOIN tbgPessoa U ON U.idPessoa = V.idUsuarioVende "
        "LEFT JOIN funFaturaVenda L ON L.idVenda = V.idVenda "
        "LEFT JOIN cntFatura FT ON FT.idFatura = L.idFatura AND FT.flExcluida = 0 "
        "WHERE V.dtVenda >= :de2 AND V.dtVenda < :ate2 "
        "GROUP BY V.idVenda, V.cdVenda, V.dtVenda, F.nmFilial, U.nmPessoa, V.vlTotalVenda "
        "ORDER BY cdOS, dsTipo");
}

// The payments recorded in the period by hand, from the payments' date on, the user read from
// the users and persons directly; `soDeUm` keeps one user's.
inline QString caixaAMao(bool soDeUm)
{
    const auto quem = [&](const char* sufixo) {
        return soDeUm ? QStringLiteral(" AND U.idPessoa = :u") + QLatin1String(sufixo) : QString();
    };
    const QString de = QStringLiteral(
        "FROM cntFatura F JOIN segUsuario U ON U.idPessoa = F.idPessoaBaixa JOIN tbgPessoa P ON P.idPessoa = "
        "U.idPessoa JOIN tbgFilial FL ON FL.idFilial = U.idFilial ");
    return QStringLiteral("SELECT U.idPessoa AS idUsuario, P.nmPessoa AS nmUsuario, 'OS: ' || CAST(OS.cdOS AS "
                          "VARCHAR(20)) AS cd, F.cdReferencia, F.dtPago AS dtPago, F.vlPago, PG.idFormaPagamento, "
                          "PG.nmFormaPagamento, PG.flAvista, F.idFatura AS idFatura ") +
           de +
           QStringLiteral("JOIN funFaturaOS FOS ON FOS.idFatura = F.idFatura JOIN funOS OS ON OS.idOS = FOS.idOS "
                          "JOIN tbgFormaPagamento PG ON PG.idFormaPagamento = FOS.idFormaPagamento "
                          "WHERE F.dtPago >= :de AND F.dtPago < :ate") +
           quem("") +
           QStringLiteral(" UNION ALL SELECT U.idPessoa, P.nmPessoa, 'Venda: ' || CAST(V.cdVenda AS VARCHAR(20)), "
                          "F.cdReferencia, F.dtPago, F.vlPago, PG.idFormaPagamento, PG.nmFormaPagamento, PG.flAvista, "
                          "F.idFatura ") +
           de +
           QStringLiteral(
               "JOIN funFaturaVenda FV ON FV.idFatura = F.idFatura JOIN funVenda V ON V.idVenda = FV.idVenda "
               "JOIN tbgFormaPagamento PG ON PG.idFormaPagamento = FV.idFormaPagamento "
               "WHERE F.dtPago >= :de2 AND F.dtPago < :ate2") +
           quem("2") + QStringLiteral(" ORDER BY nmUsuario, dtPago, idFatura");
}

} // namespace exq::bench::receitas
