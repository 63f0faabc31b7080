#pragma once

// Instalments of the generated orders for the benchmarks that read them: a number of invoices an
// order, a month apart from the order's date, each linked to its order (funFaturaOS) and, when
// asked, with its Bradesco boleto. Every invoice has a key above the first one given, so they
// clear their rows and no others.
#include "bench/CargaEmMassa.h"
#include "bench/FaturasDeBench.h"
#include "bench/GeradorOS.h"
#include "platform/db/Connection.h"
#include "platform/db/Procedures.h"

#include <QElapsedTimer>
#include <QList>
#include <cstdio>

namespace exq::bench {

struct ParcelasOS {
    int primeiraFatura = 0;
    int porOrdem = 1;
    int idFormaPagamento = 0;
    // SQL over the order O and the instalment's number K.k: its value, and when it is settled
    // and when deleted.
    QString valor = QStringLiteral("10000");
    QString paga = QStringLiteral("1 = 0");
    QString excluida = QStringLiteral("1 = 0");
    bool comBoletos = false;

    void Limpa(db::Connection& c) const
    {
        db::Transaction tx(c);
        LiberaFaturas(c, QStringLiteral("SELECT idFatura FROM cntFatura WHERE idFatura > :k"),
                      {{":k", primeiraFatura}});
        c.exec(QStringLiteral("DELETE FROM braBoleto WHERE idFatura > :k"), {{":k", primeiraFatura}});
        c.exec(QStringLiteral("DELETE FROM funFaturaOS WHERE idFatura > :k"), {{":k", primeiraFatura}});
        c.exec(QStringLiteral("DELETE FROM cntFatura WHERE idFatura > :k"), {{":k", primeiraFatura}});
        tx.commit();
    }

    // The instalments of every order, then the planner's statistics of what changed (the orders
    // too, which a benchmark may have updated before).
    void Preenche(db::Connection& c) const
    {
        QElapsedTimer timer;
        timer.start();
        const bool pg = c.engine() == db::Engine::Postgres;
        const QString vencimento = pg ? QStringLiteral("CAST(O.dtOS + K.k * 30 * INTERVAL '1 day' AS DATE)")
                                      : QStringLiteral("date(O.dtOS, '+' || (K.k * 30) || ' days')");
        QStringList numeros;
        for (int k = 1; k <= porOrdem; ++k)
            numeros << QStringLiteral("(%1)").arg(k);
        db::Transaction tx(c);
        // An instalment or more for each of the orders: keys checked and indexes built once all are in
        // (the orders' rows are rewritten with the total launched that the links' trigger keeps).
        QStringList tabelas{QStringLiteral("cntFatura"), QStringLiteral("funFaturaOS"), QStringLiteral("funOS")};
        if (comBoletos)
            tabelas << QStringLiteral("braBoleto");
        CargaEmMassa(c, tabelas, [&] {
            c.exec(
                QStringLiteral("WITH K (k) AS (VALUES %1) "
                               "INSERT INTO cntFatura (idFatura, cdReferencia, dtVencimento, vlFatura, dtPago, vlPago, "
                               "flExcluida, idTipoFatura) "
                               "SELECT %2 + (O.idOS - 1) * %3 + K.k, '00' || K.k, %4, %5, "
                               "CASE WHEN %6 THEN O.dtOS END, CASE WHEN %6 THEN 10000 END, "
                               "CASE WHEN %7 THEN 1 ELSE 0 END, 4 "
                               "FROM funOS O CROSS JOIN K WHERE O.idOS > 0")
                    .arg(numeros.join(QStringLiteral(", ")))
                    .arg(primeiraFatura)
                    .arg(porOrdem)
                    .arg(vencimento, valor, paga, excluida));
            c.exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS, idFormaPagamento, nnDocumento) "
                                  "SELECT F.idFatura, (F.idFatura - %1 - 1) / %2 + 1, %3, "
                                  "CAST(F.idFatura AS VARCHAR(30)) FROM cntFatura F WHERE F.idFatura > %1")
                       .arg(primeiraFatura)
                       .arg(porOrdem)
                       .arg(idFormaPagamento));
            if (comBoletos)
                c.exec(QStringLiteral("INSERT INTO braBoleto (idFatura, nnNossoNumero, dtEmissao, vlDocumento) "
                                      "SELECT F.idFatura, CAST(F.idFatura AS VARCHAR(11)), F.dtVencimento, F.vlFatura "
                                      "FROM cntFatura F WHERE F.idFatura > %1")
                           .arg(primeiraFatura));
        });
        tx.commit();
        if (pg) {
            for (const char* tabela : {"cntFatura", "funFaturaOS", "braBoleto", "funOS"})
                c.exec(QStringLiteral("VACUUM ANALYZE %1").arg(QLatin1String(tabela)));
        } else {
            c.exec(QStringLiteral("ANALYZE"));
        }
        std::printf("%-10s filled %d instalments an order%s: %.1f s\n", pg ? "PostgreSQL" : "SQLite", porOrdem,
                    comBoletos ? " with their boletos" : "", timer.nsecsElapsed() / 1e9);
    }
};

// The keys of `quantas` orders spread over the generated million (at the run's size).
inline QList<int> OrdensEspalhadas(int quantas)
{
    const int geradas = TamanhoOS{}.ordens;
    QList<int> ordens;
    for (int i = 0; i < quantas; ++i)
        ordens << 1 + (i * 4999) % geradas;
    return ordens;
}

} // namespace exq::bench
