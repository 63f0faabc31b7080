#pragma once

// Component sales in bulk for the benchmarks, over GeradorOS's persons, branches and orders:
// one sale every 315 seconds over ten years, clients spread over the persons, a few hundred
// attendants, the branches in turn and one sale in ten tied to an order. Written by the
// database itself in one statement; every sale's key is above kPrimeiraVenda, so it clears its
// rows and no others.
#include "bench/GeradorOS.h"
#include "platform/db/Schema.h"

namespace exq::bench {

struct TamanhoVendas {
    int vendas = escalado(1000000);
    int atendentes = 200;
};

class GeradorVendas {
public:
    static constexpr qint64 kPrimeiraVenda = 5000000;
    // Attendant k (from 0) is this person.
    static int Atendente(const TamanhoOS& os, int k)
    {
        return GeradorOS::kPrimeiraPessoa + 1 + (k * 2999) % os.pessoas;
    }

    GeradorVendas(db::Connection& c, TamanhoOS os, TamanhoVendas vendas = {}) : c_(c), os_(os), t_(vendas) {}

    // Before GeradorOS::Limpa: a sale keeps its client and attendant.
    void Limpa()
    {
        db::Transaction tx(c_);
        c_.exec(QStringLiteral("DELETE FROM funVenda WHERE idVenda > :k"), {{":k", kPrimeiraVenda}});
        tx.commit();
    }

    // After GeradorOS::Preenche. The sale's code is its number from 1.
    void Preenche()
    {
        QElapsedTimer timer;
        timer.start();
        const bool pg = c_.engine() == db::Engine::Postgres;
        const QString numeros =
            pg ? QStringLiteral("SELECT i FROM generate_series(1, %1) AS g (i)").arg(t_.vendas)
               : QStringLiteral("WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                "SELECT i FROM n")
                     .arg(t_.vendas);
        const QString data =
            pg ? QStringLiteral("(TIMESTAMP '2015-01-01 00:00:00' + N.i * %1 * INTERVAL '1 second')")
                     .arg(GeradorOS::SegundosEntreOrdens())
               : QStringLiteral("(datetime('2015-01-01 00:00:00', '+' || (N.i * %1) || ' seconds') || '.000')")
                     .arg(GeradorOS::SegundosEntreOrdens());
        db::Transaction tx(c_);
        c_.exec(QStringLiteral("INSERT INTO funVenda (idVenda, cdVenda, dtVenda, idOS, idPessoa, idUsuarioVende, "
                               "idFilialVende, vlTotalVenda, qtParcelas, flVendaUsoFuturo) "
                               "SELECT %1 + N.i, N.i, %2, "
                               "CASE WHEN N.i % 10 = 0 THEN %3 + 1 + (N.i / 10) % %4 END, "
                               "%5 + 1 + (CAST(N.i AS BIGINT) * 15485863) % %6, "
                               "%5 + 1 + ((N.i % %7) * 2999) % %6, "
                               "%8 + 1 + N.i % %9, 1000 + (N.i * 37) % 50000, 1, 0 FROM (%10) N")
                    .arg(kPrimeiraVenda)
                    .arg(data)
                    .arg(GeradorOS::kPrimeiraOS)
                    .arg(os_.ordens)
                    .arg(GeradorOS::kPrimeiraPessoa)
                    .arg(os_.pessoas)
                    .arg(t_.atendentes)
                    .arg(GeradorOS::kPrimeiraFilial)
                    .arg(os_.filiais)
                    .arg(numeros));
        tx.commit();
        c_.exec(pg ? QStringLiteral("VACUUM ANALYZE funVenda") : QStringLiteral("ANALYZE"));
        std::printf("%-10s filled %d sales: %.1f s\n", pg ? "PostgreSQL" : "SQLite", t_.vendas,
                    timer.nsecsElapsed() / 1e9);
    }

private:
    db::Connection& c_;
    TamanhoOS os_;
    TamanhoVendas t_;
};

} // namespace exq::bench
