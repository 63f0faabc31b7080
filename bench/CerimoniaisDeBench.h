#pragma once

// The ceremonials the ceremonial report benchmarks read, over the benchmark base's orders:
// 500,000 ceremonials (one an order, its component on one line of the order, two costs) over 500
// branches with their floors (one in 50 without) in 50 administrative branches under 20
// regionals' service management, on every day of 2020; the bands of the three management
// functions; and, when asked, two ceremonialists on each ceremonial with their commissions.
#include "bench/BenchSupport.h"
#include "bench/Escala.h"
#include "bench/GeradorOS.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"

#include <QElapsedTimer>
#include <QStringList>
#include <cstdio>

namespace exq::bench {

inline constexpr int kPrimeiroCerimonial = 940000;
inline constexpr int kFiliaisCerimoniais = 500;
inline constexpr int kRegionaisCerimoniais = 20;

// `completos`: the ceremonials at the full size, scaled by the run's size.
inline void PreencheCerimoniais(db::Connection& c, bool comCerimonialistas, int completos = 500000)
{
    QElapsedTimer timer;
    timer.start();
    const bool pg = c.engine() == db::Engine::Postgres;
    const int cerimoniais = escalado(completos);
    const QString k = QString::number(kPrimeiroCerimonial);
    db::Transaction tx(c);
    c.exec(QStringLiteral("INSERT INTO tbgRegional (idRegional, nmRegional) SELECT %1 + i, 'REGIONAL ' || "
                          "CAST(i AS TEXT) FROM (%2) N")
               .arg(k, numbers(c, kRegionaisCerimoniais)));
    c.exec(QStringLiteral("INSERT INTO tbgFilialAdministrativa (idFilialAdministrativa, nmFilialAdministrativa) "
                          "SELECT %1 + i, 'ADM ' || CAST(i AS TEXT) FROM (%2) N")
               .arg(k, numbers(c, 50)));
    // Floors of 10,000.00 to 16,000.00; one branch in 50 without floor.
    c.exec(QStringLiteral("INSERT INTO tbgFilial (idFilial, nmFilial, idFilialAdministrativa, vlPisoCerimonial) "
                          "SELECT %1 + i, 'FILIAL CERIMONIAL ' || CAST(i AS TEXT), %1 + 1 + i % 50, "
                          "CASE WHEN i % 50 = 0 THEN NULL ELSE 1000000 + (i % 7) * 100000 END FROM (%2) N")
               .arg(k, numbers(c, kFiliaisCerimoniais)));
    c.exec(QStringLiteral("INSERT INTO tbgPessoa (idPessoa, nmPessoa, flPessoaFisica) SELECT %1 + i, "
                          "'GESTOR ' || CAST(i AS TEXT), 1 FROM (%2) N")
               .arg(k, numbers(c, 3 * kRegionaisCerimoniais)));
    c.exec(QStringLiteral("INSERT INTO cerGerenteServico (idGerenteServico, idUsuario, idRegional, idSupervisor, "
                          "idCoordenador) SELECT %1 + i, %1 + i, %1 + i, %1 + %2 + i, %1 + %3 + i FROM (%4) N")
               .arg(k)
               .arg(kRegionaisCerimoniais)
               .arg(2 * kRegionaisCerimoniais)
               .arg(numbers(c, kRegionaisCerimoniais)));
    c.exec(QStringLiteral("INSERT INTO cerGerenteServicoFilial (idGerenteServico, idFilial) SELECT %1 + 1 + i % %2, "
                          "%1 + i FROM (%3) N")
               .arg(k)
               .arg(kRegionaisCerimoniais)
               .arg(numbers(c, kFiliaisCerimoniais)));
    c.exec(QStringLiteral("INSERT INTO cntServico (idServico, dsServico, vlServico, flCerimonial) VALUES "
                          "(%1, 'CERIMONIAL', 12000, 1)")
               .arg(k));
    c.exec(QStringLiteral("INSERT INTO funComponente (idComponente, idServico) VALUES (%1, %1)").arg(k));
    // One ceremonial an order: its line of 100.00 to 180.00, a discount on one in four, a day of 2020.
    const QString ordens = QStringLiteral("FROM funOS O WHERE O.idOS > %1 AND O.idOS <= %2")
                               .arg(GeradorOS::kPrimeiraOS)
                               .arg(GeradorOS::kPrimeiraOS + cerimoniais);
    c.exec(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente, vlDesconto) "
                          "SELECT O.idOS, %1, 1, 10000 + (O.idOS % 5) * 2000, CASE WHEN O.idOS % 4 = 0 THEN 500 "
                          "ELSE 0 END ")
               .arg(k) +
           ordens);
    const QString data = pg ? QStringLiteral("TIMESTAMP '2020-01-01 10:00:00' + (O.idOS % 366) * INTERVAL '1 day'")
                            : QStringLiteral("datetime('2020-01-01 10:00:00', '+' || (O.idOS % 366) || ' days') || "
                                             "'.000'");
    c.exec(QStringLiteral("INSERT INTO cerCerimonial (dtCerimonial, idOS, idFilial, dtCadastro, idComponente, "
                          "idUsuarioCadastro, vlGrafica, vlOutrosCustos) SELECT %1, O.idOS, %2 + 1 + O.idOS % %3, "
                          "%1, %2, 1, 1500, O.idOS % 700 ")
               .arg(data, k)
               .arg(kFiliaisCerimoniais) +
           ordens);
    // The bands of the three functions.
    for (int funcao = 1; funcao <= 3; ++funcao)
        c.exec(QStringLiteral("INSERT INTO funComissaoCerimonial (idFuncaoCerimonial, idTipoComissao, prInicio, "
                              "prFinal, prComissao) VALUES (%1, 1, 0, 80, 0), (%1, 1, 80, 100, 200), "
                              "(%1, 1, 100, 120, 300), (%1, 1, 120, 100000, 400), (%1, 2, 0, 50, 3000), "
                              "(%1, 2, 50, 100000, 0)")
                   .arg(funcao));
    if (comCerimonialistas) {
        // Two functions, 200 ceremonialists; two on each ceremonial, one in ten not commissioned.
        c.exec(
            QStringLiteral("INSERT INTO cerTipoFuncao (idTipoFuncao, nmTipoFuncao) VALUES (%1 + 1, 'CERIMONIALISTA'), "
                           "(%1 + 2, 'RECEPCIONISTA')")
                .arg(k));
        c.exec(QStringLiteral("INSERT INTO tbgPessoa (idPessoa, nmPessoa, flPessoaFisica) SELECT %1 + 1000 + i, "
                              "'CERIMONIALISTA ' || CAST(i AS TEXT), 1 FROM (%2) N")
                   .arg(k, numbers(c, 200)));
        c.exec(QStringLiteral("INSERT INTO cerCerimonialista (idCerimonialista, idPessoa, idTipoFuncao) SELECT %1 + i, "
                              "%1 + 1000 + i, %1 + 1 + i % 2 FROM (%2) N")
                   .arg(k, numbers(c, 200)));
        c.exec(QStringLiteral("INSERT INTO cerComissaoComponente (idComponente, idTipoFuncao, vlComissao) VALUES "
                              "(%1, %1 + 1, 5000), (%1, %1 + 2, 3000)")
                   .arg(k));
        c.exec(QStringLiteral("INSERT INTO cerCerimonialistaCerimonial (idCerimonialista, idCerimonial, vlComissao, "
                              "flNaoComissionar) SELECT %1 + 1 + (CE.idCerimonial * 2 + N.i) % 200, CE.idCerimonial, "
                              "CASE WHEN CE.idCerimonial % 10 = 0 AND N.i = 2 THEN 0 ELSE 2000 + N.i * 1000 END, "
                              "CASE WHEN CE.idCerimonial % 10 = 0 AND N.i = 2 THEN 1 ELSE 0 END "
                              "FROM cerCerimonial CE, (%2) N")
                   .arg(k, numbers(c, 2)));
    }
    tx.commit();
    if (pg) {
        for (const char* tabela :
             {"funOS", "funComponenteOS", "cerCerimonial", "tbgFilial", "cerGerenteServico", "cerGerenteServicoFilial",
              "funComissaoCerimonial", "funComponente", "cntServico", "cerCerimonialistaCerimonial",
              "cerCerimonialista", "cerComissaoComponente", "cerTipoFuncao", "tbgPessoa"})
            c.exec(QStringLiteral("VACUUM ANALYZE %1").arg(QLatin1String(tabela)));
    } else {
        c.exec(QStringLiteral("ANALYZE"));
    }
    std::printf("%-10s filled %d ceremonials over %d branches and %d regionals: %.1f s\n", pg ? "PostgreSQL" : "SQLite",
                cerimoniais, kFiliaisCerimoniais, kRegionaisCerimoniais, timer.nsecsElapsed() / 1e9);
}

// What a benchmark of the ceremonials' values adds to them: sub-lines and sales. One ceremonial
// order in twenty also holds a package whose sub-line carries the ceremonial's component (one or
// two units at its catalogue value); one in twenty more gets a sale of its own, dated and placed
// alike, with a ceremonial (and, `comCerimonialistas`, two ceremonialists) of its own, its line of the component, and
// for one sale in two a package whose sub-line carries it.
inline void AcrescentaSubLinhasEVendas(db::Connection& c, bool comCerimonialistas)
{
    QElapsedTimer timer;
    timer.start();
    const bool pg = c.engine() == db::Engine::Postgres;
    const QString k = QString::number(kPrimeiroCerimonial);
    const QString venda = QString::number(kPrimeiroCerimonial * 10);
    db::Transaction tx(c);
    c.exec(QStringLiteral("INSERT INTO cntServico (idServico, dsServico, vlServico, flCerimonial) VALUES "
                          "(%1 + 1, 'PACOTE CERIMONIAL', 50000, 0)")
               .arg(k));
    c.exec(QStringLiteral("INSERT INTO funComponente (idComponente, idServico) VALUES (%1 + 1, %1 + 1)").arg(k));
    c.exec(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente, vlDesconto) "
                          "SELECT CE.idOS, %1 + 1, 1, 50000, 0 FROM cerCerimonial CE WHERE CE.idOS % 20 = 0")
               .arg(k));
    c.exec(QStringLiteral("INSERT INTO funSubComponenteOs (idComponenteOs, idSubComponente, qtSubComponenteOs) "
                          "SELECT L.idComponenteOs, %1, 1 + L.idOS % 2 FROM funComponenteOS L "
                          "WHERE L.idComponente = %1 + 1")
               .arg(k));
    c.exec(QStringLiteral("INSERT INTO funVenda (idVenda, cdVenda, dtVenda, idFilialVende, vlTotalVenda, qtParcelas, "
                          "flVendaUsoFuturo) SELECT %1 + CE.idOS, %1 + CE.idOS, CE.dtCerimonial, "
                          "CE.idFilial, 12000, 1, 0 FROM cerCerimonial CE WHERE CE.idOS % 20 = 10")
               .arg(venda));
    c.exec(QStringLiteral("INSERT INTO funComponenteVenda (idVenda, idComponente, qtComponente, vlComponente, "
                          "vlDesconto) SELECT V.idVenda, %1, 1, 12000, CASE WHEN V.idVenda % 4 = 2 THEN 300 ELSE 0 "
                          "END FROM funVenda V WHERE V.idVenda > %2")
               .arg(k, venda));
    c.exec(QStringLiteral("INSERT INTO funComponenteVenda (idVenda, idComponente, qtComponente, vlComponente, "
                          "vlDesconto) SELECT V.idVenda, %1 + 1, 1, 50000, 0 FROM funVenda V "
                          "WHERE V.idVenda > %2 AND V.idVenda % 40 = 10")
               .arg(k, venda));
    c.exec(QStringLiteral("INSERT INTO funSubComponenteVenda (idComponenteVenda, idSubComponente, "
                          "qtSubComponenteVenda) SELECT L.idComponenteVenda, %1, 2 FROM funComponenteVenda L "
                          "WHERE L.idVenda > %2 AND L.idComponente = %1 + 1")
               .arg(k, venda));
    c.exec(QStringLiteral("INSERT INTO cerCerimonial (dtCerimonial, idVenda, idFilial, dtCadastro, idComponente, "
                          "idUsuarioCadastro, vlAdornos, vlOutrosCustos) SELECT V.dtVenda, V.idVenda, "
                          "V.idFilialVende, V.dtVenda, %1, 1, 800, V.idVenda % 300 FROM funVenda V "
                          "WHERE V.idVenda > %2")
               .arg(k, venda));
    if (comCerimonialistas)
        c.exec(QStringLiteral("INSERT INTO cerCerimonialistaCerimonial (idCerimonialista, idCerimonial, vlComissao, "
                              "flNaoComissionar) SELECT %1 + 1 + (CE.idCerimonial * 2 + N.i) % 200, CE.idCerimonial, "
                              "1500 + N.i * 500, 0 FROM cerCerimonial CE, (%2) N WHERE CE.idVenda IS NOT NULL")
                   .arg(k, numbers(c, 2)));
    tx.commit();
    if (pg) {
        for (const char* tabela : {"funComponenteOS", "funSubComponenteOs", "funVenda", "funComponenteVenda",
                                   "funSubComponenteVenda", "cerCerimonial", "cerCerimonialistaCerimonial"})
            c.exec(QStringLiteral("VACUUM ANALYZE %1").arg(QLatin1String(tabela)));
    } else {
        c.exec(QStringLiteral("ANALYZE"));
    }
    std::printf("%-10s added sub-lines and sales with their ceremonials: %.1f s\n", pg ? "PostgreSQL" : "SQLite",
                timer.nsecsElapsed() / 1e9);
}

// The result per branch written by hand: each kind of value of the period's ceremonials read by
// its own join (the order's lines with the component, the sub-lines holding it at its catalogue
// value, the same for sales, the costs, the commissions), all grouped once per regional and
// branch. The part of a ceremonial the staff premiums leave out is 0 (it has no source). The
// period is bound as :de and :ate (its end exclusive).
inline QString ResultadoDosCerimoniaisAMao()
{
    const QString periodo = QStringLiteral("CE.dtCerimonial >= :de AND CE.dtCerimonial < :ate");
    const auto linhas = [&](const char* tabela, const char* chave) {
        return QStringLiteral("SELECT CE.idFilial, L.qtComponente * L.vlComponente AS vlComponente, L.vlDesconto, "
                              "0 AS vlCustos, 0 AS vlComissao FROM cerCerimonial CE JOIN %1 L ON L.%2 = CE.%2 "
                              "AND L.idComponente = CE.idComponente WHERE %3")
            .arg(QLatin1String(tabela), QLatin1String(chave), periodo);
    };
    const auto subLinhas = [&](const char* tabela, const char* chave, const char* subTabela, const char* chaveLinha,
                               const char* quantidade) {
        return QStringLiteral("SELECT CE.idFilial, S.%1 * SC.vlComponente, 0, 0, 0 FROM cerCerimonial CE "
                              "JOIN %2 L ON L.%3 = CE.%3 JOIN %4 S ON S.%5 = L.%5 AND S.idSubComponente = "
                              "CE.idComponente JOIN vwComponente SC ON SC.idComponente = CE.idComponente WHERE %6")
            .arg(QLatin1String(quantidade), QLatin1String(tabela), QLatin1String(chave), QLatin1String(subTabela),
                 QLatin1String(chaveLinha), periodo);
    };
    const QStringList partes{
        linhas("funComponenteOS", "idOS"),
        subLinhas("funComponenteOS", "idOS", "funSubComponenteOs", "idComponenteOs", "qtSubComponenteOs"),
        linhas("funComponenteVenda", "idVenda"),
        subLinhas("funComponenteVenda", "idVenda", "funSubComponenteVenda", "idComponenteVenda",
                  "qtSubComponenteVenda"),
        QStringLiteral("SELECT CE.idFilial, 0, 0, CE.vlGrafica + CE.vlRozorizevuzi + CE.vlAdornos + "
                       "CE.vlDeslocamentoPadre + CE.vlOutrosCustos, 0 FROM cerCerimonial CE WHERE ") +
            periodo,
        QStringLiteral("SELECT CE.idFilial, 0, 0, 0, CC.vlComissao FROM cerCerimonial CE "
                       "JOIN cerCerimonialistaCerimonial CC ON CC.idCerimonial = CE.idCerimonial WHERE ") +
            periodo};
    return QStringLiteral(
               "SELECT GS.idRegional, R.nmRegional, P.idFilial, F.nmFilial, F.vlPisoCerimonial, "
               "CAST(SUM(P.vlComponente) AS BIGINT) AS vlComponente, CAST(SUM(P.vlDesconto) AS BIGINT) AS "
               "vlDesconto, CAST(SUM(P.vlCustos) AS BIGINT) AS vlCustos, CAST(SUM(P.vlComissao) AS BIGINT) AS "
               "vlComissao, CAST(SUM(P.vlComponente - P.vlDesconto) AS BIGINT) AS vlPonderado FROM (") +
           partes.join(QStringLiteral(" UNION ALL ")) +
           QStringLiteral(") P JOIN cerGerenteServicoFilial GSF ON GSF.idFilial = P.idFilial "
                          "JOIN cerGerenteServico GS ON GS.idGerenteServico = GSF.idGerenteServico "
                          "JOIN tbgRegional R ON R.idRegional = GS.idRegional JOIN tbgFilial F ON F.idFilial = "
                          "P.idFilial GROUP BY GS.idRegional, R.nmRegional, P.idFilial, F.nmFilial, "
                          "F.vlPisoCerimonial ORDER BY R.nmRegional, F.nmFilial");
}

// A ceremonial's values by its keys, for the hand-written floors (CE the ceremonial, C, I and S
// its component with its item and service): its lines with the component at quantity × value
// plus the quantity its sub-lines hold at the catalogue value, the lines' discounts, and its
// commissions.
struct ValoresPorChave {
    QString componente;
    QString desconto;
    QString comissao;
};
inline ValoresPorChave ValoresDoCerimonialPorChave()
{
    const auto soma = [](const char* valor, const char* tabela, const char* chave) {
        return QStringLiteral("(SELECT COALESCE(SUM(%1), 0) FROM %2 L WHERE L.%3 = CE.%3 AND L.idComponente = "
                              "CE.idComponente)")
            .arg(QLatin1String(valor), QLatin1String(tabela), QLatin1String(chave));
    };
    const auto sub = [](const char* quantidade, const char* tabela, const char* chave, const char* subTabela,
                        const char* chaveLinha) {
        return QStringLiteral("(SELECT COALESCE(SUM(SL.%1), 0) FROM %2 L JOIN %3 SL ON SL.%4 = L.%4 AND "
                              "SL.idSubComponente = CE.idComponente WHERE L.%5 = CE.%5)")
            .arg(QLatin1String(quantidade), QLatin1String(tabela), QLatin1String(subTabela), QLatin1String(chaveLinha),
                 QLatin1String(chave));
    };
    const QString catalogo = QStringLiteral("CASE WHEN C.idItem IS NOT NULL THEN I.vlVenda ELSE S.vlServico END");
    return {QStringLiteral("CASE WHEN CE.idOS IS NOT NULL THEN %1 + %2 * %3 ELSE %4 + %5 * %3 END")
                .arg(soma("L.qtComponente * L.vlComponente", "funComponenteOS", "idOS"),
                     sub("qtSubComponenteOs", "funComponenteOS", "idOS", "funSubComponenteOs", "idComponenteOs"),
                     catalogo, soma("L.qtComponente * L.vlComponente", "funComponenteVenda", "idVenda"),
                     sub("qtSubComponenteVenda", "funComponenteVenda", "idVenda", "funSubComponenteVenda",
                         "idComponenteVenda")),
            QStringLiteral("CASE WHEN CE.idOS IS NOT NULL THEN %1 ELSE %2 END")
                .arg(soma("L.vlDesconto", "funComponenteOS", "idOS"),
                     soma("L.vlDesconto", "funComponenteVenda", "idVenda")),
            QStringLiteral("(SELECT COALESCE(SUM(CC.vlComissao), 0) FROM cerCerimonialistaCerimonial CC WHERE "
                           "CC.idCerimonial = CE.idCerimonial)")};
}

// The result per branch by hand, each ceremonial's values by its keys, then grouped per branch.
inline QString ResultadoDosCerimoniaisPorChaveAMao()
{
    const ValoresPorChave v = ValoresDoCerimonialPorChave();
    return QStringLiteral(
               "SELECT GS.idRegional, R.nmRegional, X.idFilial, F.nmFilial, F.vlPisoCerimonial, "
               "CAST(SUM(X.vlComponente) AS BIGINT) AS vlComponente, CAST(SUM(X.vlDesconto) AS BIGINT) AS "
               "vlDesconto, CAST(SUM(X.vlCustos) AS BIGINT) AS vlCustos, CAST(SUM(X.vlComissao) AS BIGINT) AS "
               "vlComissao, CAST(SUM(X.vlComponente - X.vlDesconto) AS BIGINT) AS vlPonderado FROM (SELECT "
               "CE.idFilial, ") +
           v.componente + QStringLiteral(" AS vlComponente, ") + v.desconto + QStringLiteral(" AS vlDesconto, ") +
           v.comissao +
           QStringLiteral(" AS vlComissao, CE.vlGrafica + CE.vlRozorizevuzi + CE.vlAdornos + CE.vlDeslocamentoPadre "
                          "+ CE.vlOutrosCustos AS vlCustos FROM cerCerimonial CE "
                          "JOIN funComponente C ON C.idComponente = CE.idComponente "
                          "LEFT JOIN estItem I ON I.idItem = C.idItem LEFT JOIN cntServico S ON S.idServico = "
                          "C.idServico WHERE CE.dtCerimonial >= :de AND CE.dtCerimonial < :ate) X "
                          "JOIN cerGerenteServicoFilial GSF ON GSF.idFilial = X.idFilial "
                          "JOIN cerGerenteServico GS ON GS.idGerenteServico = GSF.idGerenteServico "
                          "JOIN tbgRegional R ON R.idRegional = GS.idRegional JOIN tbgFilial F ON F.idFilial = "
                          "X.idFilial GROUP BY GS.idRegional, R.nmRegional, X.idFilial, F.nmFilial, "
                          "F.vlPisoCerimonial ORDER BY R.nmRegional, F.nmFilial");
}

// The ceremonial costs' detail by hand: the period's ceremonials with their branch, regional, order or sale
// and component, and their values worked out by `valores` (which names vlComponente and
// vlDesconto) and `comissao`, given the joins in `juncoes`; the catalogue value of the component
// is read once with it, for the sub-lines.
inline QString CustosDetalheAMao(const QString& valores, const QString& comissao, const QString& juncoes)
{
    return QStringLiteral(
               "SELECT X.*, CAST(X.vlComponente - X.vlDesconto - X.vlCustos - X.vlCerimonialistas AS BIGINT) AS "
               "vlTotal FROM (SELECT CE.idCerimonial, COALESCE(OS.cdOS, V.cdVenda) AS codigo, R.nmRegional, "
               "F.nmFilial, COALESCE(I.nmItem, S.dsServico) AS nmComponente, CE.dtCerimonial, ") +
           valores +
           QStringLiteral(", CE.vlGrafica + CE.vlRozorizevuzi + CE.vlAdornos + CE.vlDeslocamentoPadre + "
                          "CE.vlOutrosCustos AS vlCustos, ") +
           comissao +
           QStringLiteral(" AS vlCerimonialistas, 0 AS prc, CE.vlGrafica, CE.vlRozorizevuzi, CE.vlAdornos, "
                          "CE.vlDeslocamentoPadre, CE.vlOutrosCustos, COALESCE(FI.nmFilial, '- OS -') AS "
                          "nmFilialVenda FROM cerCerimonial CE JOIN tbgFilial F ON F.idFilial = CE.idFilial "
                          "JOIN cerGerenteServicoFilial GSF ON GSF.idFilial = CE.idFilial "
                          "JOIN cerGerenteServico GS ON GS.idGerenteServico = GSF.idGerenteServico "
                          "JOIN tbgRegional R ON R.idRegional = GS.idRegional "
                          "LEFT JOIN funOS OS ON OS.idOS = CE.idOS LEFT JOIN funVenda V ON V.idVenda = CE.idVenda "
                          "LEFT JOIN tbgFilial FI ON FI.idFilial = V.idFilialVende "
                          "JOIN funComponente C ON C.idComponente = CE.idComponente "
                          "LEFT JOIN estItem I ON I.idItem = C.idItem LEFT JOIN cntServico S ON S.idServico = "
                          "C.idServico ") +
           juncoes +
           QStringLiteral(" WHERE CE.dtCerimonial >= :de AND CE.dtCerimonial < :ate) X "
                          "ORDER BY X.nmFilial, X.codigo, X.nmComponente");
}

inline const QString kValorDeCatalogo =
    QStringLiteral("CASE WHEN C.idItem IS NOT NULL THEN I.vlVenda ELSE S.vlServico END");

// The costs' detail, each ceremonial's sums by its keys.
inline QString CustosDetalhePorChaveAMao()
{
    const ValoresPorChave v = ValoresDoCerimonialPorChave();
    return CustosDetalheAMao(v.componente + QStringLiteral(" AS vlComponente, ") + v.desconto +
                                 QStringLiteral(" AS vlDesconto"),
                             v.comissao, QString());
}

// The costs' detail, the period's lines, sub-lines and commissions each grouped once per
// ceremonial, joined by key.
inline QString CustosDetalheAgrupadoAMao()
{
    const QString periodo = QStringLiteral("CE.dtCerimonial >= :de AND CE.dtCerimonial < :ate");
    const auto linhas = [&](const char* tabela, const char* chave) {
        return QStringLiteral("SELECT CE.idCerimonial, SUM(L.qtComponente * L.vlComponente) AS vl, "
                              "SUM(L.vlDesconto) AS de FROM cerCerimonial CE JOIN %1 L ON L.%2 = CE.%2 AND "
                              "L.idComponente = CE.idComponente WHERE %3 GROUP BY CE.idCerimonial")
            .arg(QLatin1String(tabela), QLatin1String(chave), periodo);
    };
    const auto sub = [&](const char* quantidade, const char* tabela, const char* chave, const char* subTabela,
                         const char* chaveLinha) {
        return QStringLiteral("SELECT CE.idCerimonial, SUM(SL.%1) AS qt FROM cerCerimonial CE JOIN %2 L ON "
                              "L.%3 = CE.%3 JOIN %4 SL ON SL.%5 = L.%5 AND SL.idSubComponente = CE.idComponente "
                              "WHERE %6 GROUP BY CE.idCerimonial")
            .arg(QLatin1String(quantidade), QLatin1String(tabela), QLatin1String(chave), QLatin1String(subTabela),
                 QLatin1String(chaveLinha), periodo);
    };
    return CustosDetalheAMao(
        QStringLiteral("COALESCE(LV.vl, 0) + COALESCE(SV.qt, 0) * ") + kValorDeCatalogo +
            QStringLiteral(" AS vlComponente, COALESCE(LV.de, 0) AS vlDesconto"),
        QStringLiteral("COALESCE(CO.vl, 0)"),
        QStringLiteral("LEFT JOIN (") + linhas("funComponenteOS", "idOS") + QStringLiteral(" UNION ALL ") +
            linhas("funComponenteVenda", "idVenda") + QStringLiteral(") LV ON LV.idCerimonial = CE.idCerimonial ") +
            QStringLiteral("LEFT JOIN (") +
            sub("qtSubComponenteOs", "funComponenteOS", "idOS", "funSubComponenteOs", "idComponenteOs") +
            QStringLiteral(" UNION ALL ") +
            sub("qtSubComponenteVenda", "funComponenteVenda", "idVenda", "funSubComponenteVenda", "idComponenteVenda") +
            QStringLiteral(") SV ON SV.idCerimonial = CE.idCerimonial LEFT JOIN (SELECT CC.idCerimonial, "
                           "SUM(CC.vlComissao) AS vl FROM cerCerimonial CE JOIN cerCerimonialistaCerimonial CC ON "
                           "CC.idCerimonial = CE.idCerimonial WHERE ") +
            periodo + QStringLiteral(" GROUP BY CC.idCerimonial) CO ON CO.idCerimonial = CE.idCerimonial"));
}

// The ceremonialists' commissions ("Relatorio") and its three summaries written by hand, shared by
// the commissions benchmark and the report preview benchmark. The period is bound as :de and :ate
// (its end exclusive).
// The rows of the ceremonials of the period with their ceremonialists, for the floors of the
// detail and its summaries: `colunas` and what follows the joins (grouping, order) by hand.
inline QString CerimonialistasAMao(const QString& colunas, const QString& fim)
{
    return QStringLiteral("SELECT ") + colunas +
           QStringLiteral(" FROM cerCerimonial CE JOIN tbgFilial F ON F.idFilial = CE.idFilial "
                          "JOIN cerGerenteServicoFilial GF ON GF.idFilial = F.idFilial "
                          "JOIN cerGerenteServico GS ON GS.idGerenteServico = GF.idGerenteServico "
                          "JOIN tbgRegional R ON R.idRegional = GS.idRegional "
                          "LEFT JOIN funOS OS ON OS.idOS = CE.idOS LEFT JOIN funVenda V ON V.idVenda = CE.idVenda "
                          "JOIN cerCerimonialistaCerimonial CC ON CC.idCerimonial = CE.idCerimonial "
                          "JOIN cerCerimonialista CM ON CM.idCerimonialista = CC.idCerimonialista "
                          "JOIN cerTipoFuncao TF ON TF.idTipoFuncao = CM.idTipoFuncao "
                          "JOIN tbgPessoa P ON P.idPessoa = CM.idPessoa "
                          "JOIN funComponente C ON C.idComponente = CE.idComponente "
                          "LEFT JOIN estItem I ON I.idItem = C.idItem LEFT JOIN cntServico S ON S.idServico = "
                          "C.idServico WHERE CE.dtCerimonial >= :de AND CE.dtCerimonial < :ate ") +
           fim;
}

inline const QString kTipoCodigoAMao =
    QStringLiteral("CASE WHEN V.idVenda IS NOT NULL THEN 'Venda: ' || CAST(V.cdVenda AS VARCHAR(20)) ELSE 'OS: ' || "
                   "CAST(OS.cdOS AS VARCHAR(20)) END");
inline const QString kFuncaoAMao = QStringLiteral(
    "CASE WHEN CC.flNaoComissionar = 1 THEN TF.nmTipoFuncao || ' (Não Comissionado)' ELSE TF.nmTipoFuncao END");

// The day of the ceremonial as dd/MM/yyyy, in the engine's own date format.
inline QString DiaDoCerimonialAMao(const db::Dialect& d)
{
    return d.engine() == db::Engine::Postgres ? QStringLiteral("to_char(CE.dtCerimonial, 'DD/MM/YYYY')")
                                              : QStringLiteral("strftime('%d/%m/%Y', CE.dtCerimonial)");
}

inline QString DetalheCerimonialistasAMao(const db::Dialect& d)
{
    return CerimonialistasAMao(
        QStringLiteral("R.nmRegional, F.nmFilial, CASE WHEN V.idVenda IS NOT NULL THEN 'Venda' ELSE 'OS' END AS Tipo, "
                       "CASE WHEN V.idVenda IS NOT NULL THEN V.cdVenda ELSE OS.cdOS END AS Codigo, ") +
            kTipoCodigoAMao + QStringLiteral(" AS TipoCodigo, ") + DiaDoCerimonialAMao(d) +
            QStringLiteral(" AS dtCerimonial, CE.vlAdornos, CE.vlDeslocamentoPadre, CE.vlRozorizevuzi, CE.vlGrafica, "
                           "CE.vlOutrosCustos, CE.vlAdornos + CE.vlDeslocamentoPadre + CE.vlRozorizevuzi + "
                           "CE.vlGrafica + CE.vlOutrosCustos AS vlTotal, P.idPessoa, P.nmPessoa, ") +
            kFuncaoAMao +
            QStringLiteral(" AS nmTipoFuncao, CC.vlComissao, COALESCE(I.nmItem, S.dsServico) AS nmComponente"),
        QStringLiteral("ORDER BY R.nmRegional, F.nmFilial, Tipo, Codigo, nmTipoFuncao, P.nmPessoa"));
}

// The detail's first page by hand: the regional and branch name pairs with a ceremonial in the
// period, in the detail's order, then the rows of one pair (bound as :nmRegional and :nmFilial)
// in the detail's order, found by the ceremonials' index of branch and date.
inline QString FiliaisDosCerimonialistasAMao()
{
    return QStringLiteral(
        "SELECT R.nmRegional, F.nmFilial FROM tbgFilial F JOIN cerGerenteServicoFilial GF ON GF.idFilial = F.idFilial "
        "JOIN cerGerenteServico GS ON GS.idGerenteServico = GF.idGerenteServico "
        "JOIN tbgRegional R ON R.idRegional = GS.idRegional WHERE EXISTS (SELECT 1 FROM cerCerimonial CE WHERE "
        "CE.idFilial = F.idFilial AND CE.dtCerimonial >= :de AND CE.dtCerimonial < :ate) "
        "GROUP BY R.nmRegional, F.nmFilial ORDER BY R.nmRegional, F.nmFilial");
}

inline QString DetalheCerimonialistasDaFilialAMao(const db::Dialect& d)
{
    QString sql = DetalheCerimonialistasAMao(d);
    sql.replace(QStringLiteral("ORDER BY R.nmRegional, F.nmFilial, Tipo"),
                QStringLiteral("AND R.nmRegional = :nmRegional AND F.nmFilial = :nmFilial ORDER BY Tipo"));
    return sql;
}

inline QString PorCerimonialistaAMao()
{
    return CerimonialistasAMao(QStringLiteral("P.idPessoa, P.nmPessoa, ") + kFuncaoAMao +
                                   QStringLiteral(" AS nmTipoFuncao, ") + kTipoCodigoAMao +
                                   QStringLiteral(" AS TipoCodigo, SUM(CC.vlComissao) AS vlComissao"),
                               QStringLiteral("GROUP BY P.idPessoa, P.nmPessoa, 3, 4 ORDER BY 1, 3, 4"));
}

inline QString PorFuncaoCerimonialAMao()
{
    return CerimonialistasAMao(QStringLiteral("R.nmRegional, F.nmFilial, ") + kFuncaoAMao +
                                   QStringLiteral(" AS nmTipoFuncao, COUNT(*) AS Qtd, SUM(CC.vlComissao) AS vlTotal"),
                               QStringLiteral("GROUP BY R.nmRegional, F.nmFilial, 3 ORDER BY 1, 2, 3"));
}

// Per component the ceremonials alone (no ceremonialist), each once.
inline QString PorComponenteCerimonialAMao()
{
    return QStringLiteral(
        "SELECT R.nmRegional, F.nmFilial, COALESCE(I.nmItem, S.dsServico) AS nmComponente, COUNT(*) AS qtd, "
        "SUM(CE.vlAdornos + CE.vlDeslocamentoPadre + CE.vlRozorizevuzi + CE.vlGrafica + CE.vlOutrosCustos) AS vlTotal "
        "FROM cerCerimonial CE JOIN tbgFilial F ON F.idFilial = CE.idFilial "
        "JOIN cerGerenteServicoFilial GF ON GF.idFilial = F.idFilial "
        "JOIN cerGerenteServico GS ON GS.idGerenteServico = GF.idGerenteServico "
        "JOIN tbgRegional R ON R.idRegional = GS.idRegional "
        "JOIN funComponente C ON C.idComponente = CE.idComponente "
        "LEFT JOIN estItem I ON I.idItem = C.idItem LEFT JOIN cntServico S ON S.idServico = C.idServico "
        "WHERE CE.dtCerimonial >= :de AND CE.dtCerimonial < :ate "
        "GROUP BY R.nmRegional, F.nmFilial, 3 ORDER BY 1, 2, 3");
}

// The ceremonial team premiums' grouped totals by hand, shared by the team premiums benchmark and
// the report preview benchmark (the period bound as :de and :ate, its end exclusive), from the
// groups `grupos` gives (idGerenteServico, idRegional, idRamo, vlTotal): the branch (or
// administrative branch), its floor and the management's persons joined to each group.
inline QString TotaisDaEquipeAMao(bool adm, const QString& grupos)
{
    return QStringLiteral("SELECT X.idRegional, R.nmRegional, X.idRamo, %1 AS nmRamo, %2 AS vlPiso, X.vlTotal, "
                          "PS.nmPessoa AS nmSupervisor, PC.nmPessoa AS nmCoordenador, PG.nmPessoa AS nmGerente "
                          "FROM (%3) X JOIN cerGerenteServico GS ON GS.idGerenteServico = X.idGerenteServico "
                          "JOIN tbgRegional R ON R.idRegional = X.idRegional %4 "
                          "LEFT JOIN tbgPessoa PS ON PS.idPessoa = GS.idSupervisor "
                          "LEFT JOIN tbgPessoa PC ON PC.idPessoa = GS.idCoordenador "
                          "LEFT JOIN tbgPessoa PG ON PG.idPessoa = GS.idUsuario ORDER BY R.nmRegional, nmRamo")
        .arg(adm ? QStringLiteral("FA.nmFilialAdministrativa") : QStringLiteral("F.nmFilial"),
             adm ? QStringLiteral("(SELECT CAST(COALESCE(SUM(COALESCE(PF.vlPisoCerimonial, 0)), 0) AS BIGINT) FROM "
                                  "tbgFilial PF JOIN cerGerenteServicoFilial PGF ON PGF.idFilial = PF.idFilial "
                                  "JOIN cerGerenteServico PGS ON PGS.idGerenteServico = PGF.idGerenteServico "
                                  "WHERE PGS.idRegional = X.idRegional AND PF.idFilialAdministrativa = X.idRamo)")
                 : QStringLiteral("COALESCE(F.vlPisoCerimonial, 0)"),
             grupos,
             adm ? QStringLiteral("LEFT JOIN tbgFilialAdministrativa FA ON FA.idFilialAdministrativa = X.idRamo")
                 : QStringLiteral("JOIN tbgFilial F ON F.idFilial = X.idRamo"));
}

// Each ceremonial's total by its keys (its lines less their discounts, its sub-lines at the
// catalogue value), grouped per management and branch.
inline QString TotaisDaEquipePorChaveAMao(bool adm)
{
    const ValoresPorChave v = ValoresDoCerimonialPorChave();
    const QString ramo = adm ? QStringLiteral("FL.idFilialAdministrativa") : QStringLiteral("CE.idFilial");
    return TotaisDaEquipeAMao(adm,
                              QStringLiteral("SELECT GS.idGerenteServico, GS.idRegional, %1 AS idRamo, "
                                             "CAST(SUM(%2 - %3) AS BIGINT) AS vlTotal FROM cerCerimonial CE "
                                             "JOIN tbgFilial FL ON FL.idFilial = CE.idFilial "
                                             "JOIN funComponente C ON C.idComponente = CE.idComponente "
                                             "LEFT JOIN estItem I ON I.idItem = C.idItem "
                                             "LEFT JOIN cntServico S ON S.idServico = C.idServico "
                                             "JOIN cerGerenteServicoFilial GSF ON GSF.idFilial = CE.idFilial "
                                             "JOIN cerGerenteServico GS ON GS.idGerenteServico = GSF.idGerenteServico "
                                             "WHERE CE.dtCerimonial >= :de AND CE.dtCerimonial < :ate "
                                             "GROUP BY GS.idGerenteServico, GS.idRegional, %1")
                                  .arg(ramo, v.componente, v.desconto));
}

// The period's lines and sub-lines each read by a join of their own, grouped once per
// management and branch.
inline QString TotaisDaEquipeAgrupadosAMao(bool adm)
{
    const QString periodo = QStringLiteral("CE.dtCerimonial >= :de AND CE.dtCerimonial < :ate");
    const auto linhas = [&](const char* tabela, const char* chave) {
        return QStringLiteral("SELECT CE.idFilial, L.qtComponente * L.vlComponente - L.vlDesconto AS vl FROM "
                              "cerCerimonial CE JOIN %1 L ON L.%2 = CE.%2 AND L.idComponente = CE.idComponente "
                              "WHERE %3")
            .arg(QLatin1String(tabela), QLatin1String(chave), periodo);
    };
    const auto sub = [&](const char* quantidade, const char* tabela, const char* chave, const char* subTabela,
                         const char* chaveLinha) {
        return QStringLiteral("SELECT CE.idFilial, SL.%1 * SC.vlComponente FROM cerCerimonial CE JOIN %2 L ON "
                              "L.%3 = CE.%3 JOIN %4 SL ON SL.%5 = L.%5 AND SL.idSubComponente = CE.idComponente "
                              "JOIN vwComponente SC ON SC.idComponente = CE.idComponente WHERE %6")
            .arg(QLatin1String(quantidade), QLatin1String(tabela), QLatin1String(chave), QLatin1String(subTabela),
                 QLatin1String(chaveLinha), periodo);
    };
    // Every ceremonial's branch counts, even with no value (a group of 0).
    const QString ramo = adm ? QStringLiteral("FL.idFilialAdministrativa") : QStringLiteral("P.idFilial");
    return TotaisDaEquipeAMao(
        adm, QStringLiteral("SELECT GS.idGerenteServico, GS.idRegional, %1 AS idRamo, CAST(SUM(P.vl) AS BIGINT) AS "
                            "vlTotal FROM (%2 UNION ALL %3 UNION ALL %4 UNION ALL %5 UNION ALL SELECT CE.idFilial, 0 "
                            "FROM cerCerimonial CE WHERE %6) P JOIN tbgFilial FL ON FL.idFilial = P.idFilial "
                            "JOIN cerGerenteServicoFilial GSF ON GSF.idFilial = P.idFilial "
                            "JOIN cerGerenteServico GS ON GS.idGerenteServico = GSF.idGerenteServico "
                            "GROUP BY GS.idGerenteServico, GS.idRegional, %1")
                 .arg(ramo, linhas("funComponenteOS", "idOS"),
                      sub("qtSubComponenteOs", "funComponenteOS", "idOS", "funSubComponenteOs", "idComponenteOs"),
                      linhas("funComponenteVenda", "idVenda"),
                      sub("qtSubComponenteVenda", "funComponenteVenda", "idVenda", "funSubComponenteVenda",
                          "idComponenteVenda"),
                      periodo));
}

// Each branch's ceremonials of the period grouped once with their lines with the component (every
// ceremonial counting, a group of 0 without lines), and the sub-lines holding the component found
// from the sub-lines' side (few at this base), each grouped per branch before the whole per
// management and branch. SQLite keeps that order by CROSS JOIN.
inline QString TotaisDaEquipePorFilialAMao(bool adm, db::Engine engine)
{
    const QString cruza = engine == db::Engine::Sqlite ? QStringLiteral("CROSS JOIN") : QStringLiteral("JOIN");
    const QString periodo = QStringLiteral("CE.dtCerimonial >= :de AND CE.dtCerimonial < :ate");
    const auto sub = [&](const char* quantidade, const char* tabela, const char* chave, const char* subTabela,
                         const char* chaveLinha) {
        return QStringLiteral("SELECT CE.idFilial, SUM(SL.%1 * SC.vlComponente) AS vl FROM %4 SL %7 %2 L ON "
                              "L.%5 = SL.%5 %7 cerCerimonial CE ON CE.%3 = L.%3 AND CE.idComponente = "
                              "SL.idSubComponente JOIN vwComponente SC ON SC.idComponente = CE.idComponente WHERE %6 "
                              "GROUP BY CE.idFilial")
            .arg(QLatin1String(quantidade), QLatin1String(tabela), QLatin1String(chave), QLatin1String(subTabela),
                 QLatin1String(chaveLinha), periodo, cruza);
    };
    const QString ramo = adm ? QStringLiteral("FL.idFilialAdministrativa") : QStringLiteral("P.idFilial");
    return TotaisDaEquipeAMao(
        adm, QStringLiteral("SELECT GS.idGerenteServico, GS.idRegional, %1 AS idRamo, CAST(SUM(P.vl) AS BIGINT) AS "
                            "vlTotal FROM (SELECT CE.idFilial, SUM(COALESCE(LO.qtComponente * LO.vlComponente - "
                            "LO.vlDesconto, LV.qtComponente * LV.vlComponente - LV.vlDesconto, 0)) AS vl FROM "
                            "cerCerimonial CE LEFT JOIN funComponenteOS LO ON LO.idOS = CE.idOS AND LO.idComponente = "
                            "CE.idComponente LEFT JOIN funComponenteVenda LV ON LV.idVenda = CE.idVenda AND "
                            "LV.idComponente = CE.idComponente WHERE %2 GROUP BY CE.idFilial UNION ALL %3 UNION ALL "
                            "%4) P JOIN tbgFilial FL ON FL.idFilial = P.idFilial "
                            "JOIN cerGerenteServicoFilial GSF ON GSF.idFilial = P.idFilial "
                            "JOIN cerGerenteServico GS ON GS.idGerenteServico = GSF.idGerenteServico "
                            "GROUP BY GS.idGerenteServico, GS.idRegional, %1")
                 .arg(ramo, periodo,
                      sub("qtSubComponenteOs", "funComponenteOS", "idOS", "funSubComponenteOs", "idComponenteOs"),
                      sub("qtSubComponenteVenda", "funComponenteVenda", "idVenda", "funSubComponenteVenda",
                          "idComponenteVenda")));
}

// The engine a statement that suits the other engine is written for: the ceremonial reports read
// their values one way on SQLite and another on PostgreSQL, and each benchmark shows why.
inline db::Engine OutroMotor(const db::Connection& c)
{
    return c.engine() == db::Engine::Postgres ? db::Engine::Sqlite : db::Engine::Postgres;
}

} // namespace exq::bench
