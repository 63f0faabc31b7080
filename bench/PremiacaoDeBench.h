/*
 * Builds SELECT statements as text and runs none of them; the caller binds :de and :ate, which
 * occur several times in each statement. The two attendant statements share partesAMao, which
 * joins each user's part (PU) and the order's totals (BO), and kParteAMao, which turns those into
 * a numerator and a denominator. The two sale statements are whole in themselves and give the same
 * columns in the same order, differing in how they reach a sale's base and number of users. The
 * shared pieces rely on fixed table aliases, so renaming F, OS, PU or BO in one place breaks the
 * others.
 */
#pragma once

// Hand-written floors of the attendant premiums, simple and detailed, and of the component-sale
// premiums: the same rows as the reports' statements give, read straight from the tables.
#include "platform/db/Dialect.h"

#include <QString>

namespace exq::bench::premiacao {

// The attendant premiums written by hand, the period's keys first: the live instalments paid in
// the period (none of an agreement) and their orders, then only those orders' lines, grouped
// once per commissioned user (his part) and once per order (the part's base, the number of users,
// the order's totals). Derived tables, whose rows the planners can estimate. The period is bound
// as :de and :ate (its end exclusive).
inline const QString kPagasAMao =
    QStringLiteral("F.flExcluida = 0 AND F.dtPago >= :de AND F.dtPago < :ate AND NOT EXISTS "
                   "(SELECT 1 FROM funFaturaAcordoOS FA WHERE FA.idFatura = F.idFatura)");

// Gives a piece of a FROM clause, not a statement: the caller must already have funOS under the
// alias OS, and the text ends in a space so that more joins can follow. Both joins are inner, so
// an order without a commissioned user has no PU row and drops out of the result.
inline QString partesAMao()
{
    // An order with two instalments paid in the period is listed twice here, which does no harm:
    // the list is used only inside IN, so the order's lines are still summed once.
    const QString ordens =
        QStringLiteral("SELECT FO.idOS FROM funFaturaOS FO JOIN cntFatura F ON F.idFatura = FO.idFatura WHERE ") +
        kPagasAMao;
    // PU keeps only commissioned lines, while BO reads all the order's lines, since its two totals
    // need them, and narrows the base and the user count with CASE; the NULL of a line left out is
    // skipped by SUM and COUNT. Say user 7 sells 2 x 5000 less 1000, user 8 sells 3000, and a line
    // without a user is worth 4000: the parts are 9000 and 3000, vlBase 12000, qtUsuarios 2 and
    // vlTotalComponente 16000. The one arg call fills both %1 markers.
    return QStringLiteral(
               "JOIN (SELECT CO.idOS, CO.idUsuarioComissiona AS idUsuario, CAST(SUM(CO.qtComponente * "
               "CO.vlComponente - CO.vlDesconto) AS BIGINT) AS vlParte FROM funComponenteOS CO WHERE "
               "CO.idUsuarioComissiona > 0 AND CO.idOS IN (%1) GROUP BY CO.idOS, CO.idUsuarioComissiona) PU "
               "ON PU.idOS = OS.idOS "
               "JOIN (SELECT CO.idOS, CAST(SUM(CASE WHEN CO.idUsuarioComissiona > 0 THEN CO.qtComponente * "
               "CO.vlComponente - CO.vlDesconto END) AS BIGINT) AS vlBase, COUNT(DISTINCT CASE WHEN "
               "CO.idUsuarioComissiona > 0 THEN CO.idUsuarioComissiona END) AS qtUsuarios, "
               "CAST(SUM(CO.qtComponente * CO.vlComponente - CO.vlDesconto) AS BIGINT) AS vlTotalComponente, "
               "CAST(SUM(CO.vlComissao) AS BIGINT) AS vlTotalComissao FROM funComponenteOS CO WHERE CO.idOS IN (%1) "
               "GROUP BY CO.idOS) BO ON BO.idOS = OS.idOS ")
        .arg(ordens);
}

// Two columns, the numerator and denominator of the user's share. With parts of 9000 and 3000 the
// first user gets 9000 and 12000. When the base is zero, negative or NULL the order is split
// evenly: three users get 1 and 3 each. The denominator can't be zero there, because a PU row
// means at least one commissioned user.
inline const QString kParteAMao = QStringLiteral("CASE WHEN BO.vlBase > 0 THEN PU.vlParte ELSE 1 END, "
                                                 "CASE WHEN BO.vlBase > 0 THEN BO.vlBase ELSE BO.qtUsuarios END");

// One row for each paid instalment and each commissioned user of its order: two instalments and
// two users make four rows. The period's condition is repeated in the outer WHERE because
// partesAMao only narrows the orders, and a chosen order may also have instalments unpaid or paid
// at another time. A user with several active careers is shown with the lowest idCarreira, which
// avoids repeating his rows; one with none keeps his rows, with no post or branch.
inline QString premiacaoAtendenteAMao(const db::Dialect& d)
{
    // The calculated columns have no alias, so a reader must take them by position. The 1.0 forces
    // a fractional division: 9000 / 12000 in whole numbers would be 0 instead of 0.75. A missing
    // commission total falls back to the component total, and that to 100, but a commission total
    // of 0 stays 0.
    return QStringLiteral("SELECT U.idPessoa AS idUsuario, PE.nmPessoa AS nmUsuario, OS.idOS, OS.cdOS, OS.dtOS, "
                          "F.cdReferencia, F.dtPago, F.vlPago, PG.idFormaPagamento, PG.nmFormaPagamento, PG.flAvista, "
                          "OS.vlCredito, OS.vlDesconto, OS.vlCreditoTaxaDoExequorio, CA.Cargo, FCA.nmFilial, "
                          "OS.flAnexoCertidao, ") +
           d.daysBetween(QStringLiteral("F.dtVencimento"), QStringLiteral("F.dtPago")) + QStringLiteral(", ") +
           d.daysBetween(QStringLiteral("OS.dtOS"), QStringLiteral("F.dtPago")) + QStringLiteral(", ") + kParteAMao +
           QStringLiteral(", CASE WHEN BO.vlBase > 0 THEN (1.0 * PU.vlParte) / BO.vlBase ELSE 1.0 / BO.qtUsuarios "
                          "END, COALESCE(BO.vlTotalComponente, 100), CASE WHEN BO.vlTotalComissao IS NULL THEN "
                          "COALESCE(BO.vlTotalComponente, 100) ELSE BO.vlTotalComissao END "
                          "FROM cntFatura F JOIN funFaturaOS FOS ON FOS.idFatura = F.idFatura "
                          "JOIN tbgFormaPagamento PG ON PG.idFormaPagamento = FOS.idFormaPagamento "
                          "JOIN funOS OS ON OS.idOS = FOS.idOS ") +
           partesAMao() +
           QStringLiteral("JOIN segUsuario U ON U.idPessoa = PU.idUsuario JOIN tbgPessoa PE ON PE.idPessoa = "
                          "U.idPessoa LEFT JOIN (SELECT idUsuario, MIN(idCarreira) AS idCarreira FROM "
                          "dbFolha.vwCarreiraAtiva GROUP BY idUsuario) CU ON CU.idUsuario = U.idPessoa "
                          "LEFT JOIN dbFolha.vwCarreiraAtiva CA ON CA.idCarreira = CU.idCarreira "
                          "LEFT JOIN tbgFilial FCA ON FCA.idFilial = CA.idFilial WHERE ") +
           kPagasAMao + QStringLiteral(" ORDER BY PE.nmPessoa, F.dtPago, U.idPessoa, F.idFatura");
}

// The day of the order as dd/MM/yyyy, in the engine's own date format.
inline QString diaDaOrdemAMao(const db::Dialect& d)
{
    // Case matters in both patterns: in strftime %m is the month and %M the minute. The result is
    // text that sorts by day first, so it is for showing, not for ordering.
    return d.engine() == db::Engine::Postgres ? QStringLiteral("to_char(OS.dtOS, 'DD/MM/YYYY')")
                                              : QStringLiteral("strftime('%d/%m/%Y', OS.dtOS)");
}

// Each commissioned user's part of each order with an instalment paid in the period, beside every
// line of the order.
inline QString premiacaoDetalhadaAMao(const db::Dialect& d)
{
    // Here the instalments only choose the orders, inside partesAMao, so an order with several
    // paid instalments isn't repeated. Each commissioned user meets all the lines of the order,
    // his own or not: two users and three lines make six rows, with the user's share the same on
    // each of his. The sort uses OS.dtOS itself, not the formatted day.
    return QStringLiteral("SELECT U.idPessoa AS idUsuario, PE.nmPessoa AS nmUsuario, OS.idOS, OS.cdOS, ") +
           diaDaOrdemAMao(d) +
           QStringLiteral(", CO.vlComponente, CO.vlDesconto, CO.qtComponente * (CO.vlComponente - CO.vlDesconto), "
                          "OS.vlCredito, S.dsServico, CO.vlComissao, CO.idUsuarioComissiona, OS.flAnexoCertidao, ") +
           kParteAMao + QStringLiteral(" FROM funOS OS ") + partesAMao() +
           QStringLiteral("JOIN segUsuario U ON U.idPessoa = PU.idUsuario JOIN tbgPessoa PE ON PE.idPessoa = "
                          "U.idPessoa JOIN funComponenteOS CO ON CO.idOS = OS.idOS "
                          "JOIN funComponente C ON C.idComponente = CO.idComponente "
                          "JOIN cntServico S ON S.idServico = C.idServico "
                          "ORDER BY PE.nmPessoa, OS.cdOS, OS.dtOS, U.idPessoa, CO.idComponenteOs");
}

// The component-sale premiums the same way: the live instalments of sales paid in the period, then
// only those sales' lines grouped once per commissioned user and once per sale, and their live
// instalments summed into the sale's total.
inline QString premiacaoVendaAMao(const db::Dialect& d)
{
    // Used three times in the statement below: for the users' parts, the sales' bases and the
    // sales' totals. Unlike the attendant premiums, instalments of an agreement aren't tested for.
    const QString vendas = QStringLiteral("SELECT FV.idVenda FROM funFaturaVenda FV JOIN cntFatura F ON F.idFatura = "
                                          "FV.idFatura WHERE F.flExcluida = 0 AND F.dtPago >= :de AND F.dtPago < :ate");
    // Each paid instalment meets each line with a commissioned user set and each user in PU. BV
    // can filter those users in its WHERE, as the sale's total comes from TV, which sums the live
    // instalments whether or not they were paid in the period. A sale without an order stays, with
    // flAnexoCertidao NULL. The arg call belongs to the last literal alone, so a %1 put in the
    // first one would never be filled.
    return QStringLiteral("SELECT U.idPessoa AS idUsuario, PE.nmPessoa AS nmUsuario, V.idVenda, V.cdVenda, V.dtVenda, "
                          "F.idFatura, F.cdReferencia, F.dtPago, F.vlPago, CV.vlComissao, OS.flAnexoCertidao, "
                          "PG.idFormaPagamento, PG.nmFormaPagamento, PG.flAvista, COALESCE(S.flCerimonial, 0), "
                          "CA.Cargo, FCA.nmFilial, COALESCE(TV.vlTotal, 0), "
                          "CASE WHEN BV.vlBase > 0 THEN PU.vlParte ELSE 1 END, "
                          "CASE WHEN BV.vlBase > 0 THEN BV.vlBase ELSE BV.qtUsuarios END, ") +
           d.daysBetween(QStringLiteral("V.dtVenda"), QStringLiteral("F.dtPago")) +
           QStringLiteral(
               " FROM cntFatura F JOIN funFaturaVenda FV ON FV.idFatura = F.idFatura "
               "JOIN tbgFormaPagamento PG ON PG.idFormaPagamento = FV.idFormaPagamento "
               "JOIN funVenda V ON V.idVenda = FV.idVenda LEFT JOIN funOS OS ON OS.idOS = V.idOS "
               "JOIN funComponenteVenda CV ON CV.idVenda = V.idVenda "
               "JOIN funComponente C ON C.idComponente = CV.idComponente "
               "LEFT JOIN cntServico S ON S.idServico = C.idServico "
               "JOIN (SELECT CV.idVenda, CV.idUsuarioComissiona AS idUsuario, CAST(SUM(CV.qtComponente * "
               "CV.vlComponente - CV.vlDesconto) AS BIGINT) AS vlParte FROM funComponenteVenda CV WHERE "
               "CV.idUsuarioComissiona > 0 AND CV.idVenda IN (%1) GROUP BY CV.idVenda, CV.idUsuarioComissiona) PU "
               "ON PU.idVenda = V.idVenda "
               "JOIN (SELECT CV.idVenda, CAST(SUM(CV.qtComponente * CV.vlComponente - CV.vlDesconto) AS BIGINT) AS "
               "vlBase, COUNT(DISTINCT CV.idUsuarioComissiona) AS qtUsuarios FROM funComponenteVenda CV WHERE "
               "CV.idUsuarioComissiona > 0 AND CV.idVenda IN (%1) GROUP BY CV.idVenda) BV ON BV.idVenda = V.idVenda "
               "LEFT JOIN (SELECT FV.idVenda, CAST(SUM(F.vlFatura) AS BIGINT) AS vlTotal FROM funFaturaVenda FV "
               "JOIN cntFatura F ON F.idFatura = FV.idFatura WHERE F.flExcluida = 0 AND FV.idVenda IN (%1) "
               "GROUP BY FV.idVenda) TV ON TV.idVenda = V.idVenda "
               "JOIN segUsuario U ON U.idPessoa = PU.idUsuario JOIN tbgPessoa PE ON PE.idPessoa = U.idPessoa "
               "JOIN tbgFilial FL ON FL.idFilial = CV.idFilialVenda "
               "LEFT JOIN (SELECT idUsuario, MIN(idCarreira) AS idCarreira FROM dbFolha.vwCarreiraAtiva "
               "GROUP BY idUsuario) CU ON CU.idUsuario = U.idPessoa "
               "LEFT JOIN dbFolha.vwCarreiraAtiva CA ON CA.idCarreira = CU.idCarreira "
               "LEFT JOIN tbgFilial FCA ON FCA.idFilial = CA.idFilial "
               "WHERE F.flExcluida = 0 AND F.dtPago >= :de AND F.dtPago < :ate AND CV.idUsuarioComissiona IS NOT NULL "
               "ORDER BY PE.nmPessoa, U.idPessoa, F.dtPago, F.idFatura")
               .arg(vendas);
}

// The same rows with each sale's base and number of users taken from the users' parts as they
// are grouped (sums over the sale's parts), so the sale's lines are grouped once for both.
inline QString premiacaoVendaPartesAMao(const db::Dialect& d)
{
    // Needed twice here, for the parts and the totals, as there is no separate join for the base.
    const QString vendas = QStringLiteral("SELECT FV.idVenda FROM funFaturaVenda FV JOIN cntFatura F ON F.idFatura = "
                                          "FV.idFatura WHERE F.flExcluida = 0 AND F.dtPago >= :de AND F.dtPago < :ate");
    // The window functions run after GROUP BY, over one row per sale and user. The inner SUM is
    // the user's part and the outer one adds the parts of the sale, so parts of 9000 and 3000 both
    // carry vlBase 12000. COUNT(*) counts users for the same reason; it would count lines if the
    // grouping went. Columns and ORDER BY must stay in step with premiacaoVendaAMao for the two
    // results to be compared.
    return QStringLiteral("SELECT U.idPessoa AS idUsuario, PE.nmPessoa AS nmUsuario, V.idVenda, V.cdVenda, V.dtVenda, "
                          "F.idFatura, F.cdReferencia, F.dtPago, F.vlPago, CV.vlComissao, OS.flAnexoCertidao, "
                          "PG.idFormaPagamento, PG.nmFormaPagamento, PG.flAvista, COALESCE(S.flCerimonial, 0), "
                          "CA.Cargo, FCA.nmFilial, COALESCE(TV.vlTotal, 0), "
                          "CASE WHEN PU.vlBase > 0 THEN PU.vlParte ELSE 1 END, "
                          "CASE WHEN PU.vlBase > 0 THEN PU.vlBase ELSE PU.qtUsuarios END, ") +
           d.daysBetween(QStringLiteral("V.dtVenda"), QStringLiteral("F.dtPago")) +
           QStringLiteral(
               " FROM cntFatura F JOIN funFaturaVenda FV ON FV.idFatura = F.idFatura "
               "JOIN tbgFormaPagamento PG ON PG.idFormaPagamento = FV.idFormaPagamento "
               "JOIN funVenda V ON V.idVenda = FV.idVenda LEFT JOIN funOS OS ON OS.idOS = V.idOS "
               "JOIN funComponenteVenda CV ON CV.idVenda = V.idVenda "
               "JOIN funComponente C ON C.idComponente = CV.idComponente "
               "LEFT JOIN cntServico S ON S.idServico = C.idServico "
               "JOIN (SELECT CV.idVenda, CV.idUsuarioComissiona AS idUsuario, CAST(SUM(CV.qtComponente * "
               "CV.vlComponente - CV.vlDesconto) AS BIGINT) AS vlParte, CAST(SUM(SUM(CV.qtComponente * "
               "CV.vlComponente - CV.vlDesconto)) OVER (PARTITION BY CV.idVenda) AS BIGINT) AS vlBase, "
               "COUNT(*) OVER (PARTITION BY CV.idVenda) AS qtUsuarios FROM funComponenteVenda CV WHERE "
               "CV.idUsuarioComissiona > 0 AND CV.idVenda IN (%1) GROUP BY CV.idVenda, CV.idUsuarioComissiona) PU "
               "ON PU.idVenda = V.idVenda "
               "LEFT JOIN (SELECT FV.idVenda, CAST(SUM(F.vlFatura) AS BIGINT) AS vlTotal FROM funFaturaVenda FV "
               "JOIN cntFatura F ON F.idFatura = FV.idFatura WHERE F.flExcluida = 0 AND FV.idVenda IN (%1) "
               "GROUP BY FV.idVenda) TV ON TV.idVenda = V.idVenda "
               "JOIN segUsuario U ON U.idPessoa = PU.idUsuario JOIN tbgPessoa PE ON PE.idPessoa = U.idPessoa "
               "JOIN tbgFilial FL ON FL.idFilial = CV.idFilialVenda "
               "LEFT JOIN (SELECT idUsuario, MIN(idCarreira) AS idCarreira FROM dbFolha.vwCarreiraAtiva "
               "GROUP BY idUsuario) CU ON CU.idUsuario = U.idPessoa "
               "LEFT JOIN dbFolha.vwCarreiraAtiva CA ON CA.idCarreira = CU.idCarreira "
               "LEFT JOIN tbgFilial FCA ON FCA.idFilial = CA.idFilial "
               "WHERE F.flExcluida = 0 AND F.dtPago >= :de AND F.dtPago < :ate AND CV.idUsuarioComissiona IS NOT NULL "
               "ORDER BY PE.nmPessoa, U.idPessoa, F.dtPago, F.idFatura")
               .arg(vendas);
}

} // namespace exq::bench::premiacao
