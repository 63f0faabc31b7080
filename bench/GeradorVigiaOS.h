#pragma once

// What the office's watch reads on the base's orders (bench/GeradorOS.h, with the base's
// instalments and agreements): five component lines an order (the order's kept sums follow them
// through their triggers), the order types spread over private, member and donation orders, five
// regionals and ten administrative branches over the base's branches, and 100,000 contingency
// alerts over the ten years. Every row it writes has a key of its own range or hangs on the
// base's orders.
#include "bench/BenchSupport.h"
#include "bench/GeradorOS.h"
#include "platform/db/Connection.h"

#include <QElapsedTimer>
#include <cstdio>

namespace exq::bench {

class GeradorVigiaOS {
public:
    static constexpr int kPrimeiro = 8500;

    explicit GeradorVigiaOS(db::Connection& c) : c_(c) {}

    void Preenche()
    {
        QElapsedTimer timer;
        timer.start();
        const bool pg = c_.engine() == db::Engine::Postgres;
        const int filial = GeradorOS::kPrimeiraFilial;
        const int filiais = TamanhoOS{}.filiais;
        const int alertas = escalado(100000);
        db::Transaction tx(c_);
        c_.exec(QStringLiteral("INSERT INTO tbgRegional (idRegional, nmRegional) SELECT %1 + i, 'REGIONAL ' || "
                               "CAST(i AS TEXT) FROM (%2) N")
                    .arg(kPrimeiro)
                    .arg(numbers(c_, 5)));
        c_.exec(QStringLiteral("INSERT INTO tbgFilialAdministrativa (idFilialAdministrativa, nmFilialAdministrativa, "
                               "idRegional) SELECT %1 + i, 'ADM ' || CAST(i AS TEXT), %1 + 1 + i % 5 FROM (%2) N")
                    .arg(kPrimeiro)
                    .arg(numbers(c_, 10)));
        c_.exec(QStringLiteral("UPDATE tbgFilial SET idFilialAdministrativa = %1 + 1 + idFilial % 10, "
                               "idRegional = %1 + 1 + (idFilial % 10) % 5 WHERE idFilial > %2")
                    .arg(kPrimeiro)
                    .arg(filial));
        // Private (5), member (6) and, one in fifty, donation (7) orders.
        c_.exec(QStringLiteral("UPDATE funOS SET idTipoOS = CASE WHEN idOS % 50 = 7 THEN 7 WHEN idContrato IS NULL "
                               "THEN 5 ELSE 6 END WHERE idOS > %1")
                    .arg(GeradorOS::kPrimeiraOS));
        c_.exec(QStringLiteral("INSERT INTO funComponente (idComponente, flPlano) VALUES (%1, 0)").arg(kPrimeiro));
        c_.exec(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente, "
                               "vlDesconto) SELECT O.idOS, %1, 1 + L.i % 2, 5000 + (O.idOS * 7 + L.i * 13) % 20000, "
                               "CASE WHEN L.i = 3 THEN 500 ELSE 0 END FROM funOS O CROSS JOIN (%2) L "
                               "WHERE O.idOS > %3")
                    .arg(kPrimeiro)
                    .arg(numbers(c_, 5))
                    .arg(GeradorOS::kPrimeiraOS));
        const QString quando = pg ? QStringLiteral("TIMESTAMP '2015-01-01 00:00:00' + N.i * %1 * INTERVAL '1 second'")
                                        .arg(315000000LL / alertas)
                                  : QStringLiteral("datetime('2015-01-01 00:00:00', '+' || (N.i * %1) || ' seconds') "
                                                   "|| '.000'")
                                        .arg(315000000LL / alertas);
        c_.exec(QStringLiteral("INSERT INTO funHistoricoContingencia (idFilial, qtSuportada, qtAberta, qtAlerta, "
                               "dtHistorico, dtOS, dsTipoAlerta) SELECT %1 + 1 + N.i % %2, 20, 15 + N.i % 6, 15, %3, "
                               "%3, CASE WHEN N.i % 6 = 5 THEN 'VERMELHO' ELSE 'LARANJA' END FROM (%4) N")
                    .arg(filial)
                    .arg(filiais)
                    .arg(quando)
                    .arg(numbers(c_, alertas)));
        tx.commit();
        if (pg) {
            for (const char* tabela : {"tbgFilial", "funOS", "funComponenteOS", "funHistoricoContingencia"})
                c_.exec(QStringLiteral("VACUUM ANALYZE %1").arg(QLatin1String(tabela)));
        } else {
            c_.exec(QStringLiteral("ANALYZE"));
        }
        std::printf("%-10s filled %lld component lines, %lld contingency alerts: %.1f s\n",
                    pg ? "PostgreSQL" : "SQLite",
                    c_.scalar(QStringLiteral("SELECT COUNT(*) FROM funComponenteOS")).toLongLong(),
                    c_.scalar(QStringLiteral("SELECT COUNT(*) FROM funHistoricoContingencia")).toLongLong(),
                    timer.nsecsElapsed() / 1e9);
    }

private:
    db::Connection& c_;
};

} // namespace exq::bench
