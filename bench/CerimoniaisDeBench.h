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

#include <QElapsedTimer>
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

} // namespace exq::bench
