/*
 * Derives a catalogue, order lines, sub-lines and sale lines from the orders, sales and branches
 * already in the base, with INSERT ... SELECT statements that compute their values from row keys
 * by modulo. The orders and sales have to be there first: without them the line statements select
 * nothing. Catalogue rows go in before the lines that name them, and the sub-lines are computed
 * from the keys of the order lines just written. All writes share one transaction; the statistics
 * and the printed counts come after its commit.
 */
#pragma once

// The components of the benchmark base's orders and sales, in bulk, over GeradorOS's orders and
// GeradorVendas's sales: a catalogue of 40 stock items (the first five coffins, linked to every
// component in the coffins' group) and 10 plan services (the last three wake rooms), five lines
// per order of two sub-components each (one line in twenty holds a room), and two lines on three
// sales in ten. The orders get their type and the branches their company, regional and
// administrative branch. Written by the database itself; every key is this generator's own.
#include "bench/BenchSupport.h"
#include "bench/GeradorOS.h"
#include "bench/GeradorVendas.h"
#include "platform/db/Connection.h"

#include <QElapsedTimer>
#include <cstdio>

namespace exq::bench {

// The keys are fixed and nothing here deletes old rows, so a second run on the same base would
// insert the same keys again.
class GeradorComponentesOS {
public:
    // Keys are this base plus i. Items and their components share 9001 to 9040; the services'
    // components follow at 9041 to 9050, while the services themselves are 9001 to 9010 in
    // cntServico.
    static constexpr int kPrimeiroComponente = 9000; // components 9001 to 9050
    static constexpr int kItens = 40;
    static constexpr int kServicos = 10;
    static constexpr int kUrnas = 5; // items 9001 to 9005
    // 9048 to 9050 are the rooms' keys in funComponente; the same three rows have idServico 9008
    // to 9010.
    static constexpr int kSalas = 3; // services 9048 to 9050
    static constexpr int kLinhasPorOS = 5;
    // A line's key is this plus idOS * 5 + linha, so order 1 holds 20000005 to 20000009 and no two
    // orders share a key. A million orders end at 25000004, well below the sub-lines' range.
    static constexpr qint64 kPrimeiraLinha = 20000000;
    static constexpr qint64 kPrimeiraSubLinha = 60000000;

    explicit GeradorComponentesOS(db::Connection& c) : c_(c) {}

    void Preenche()
    {
        QElapsedTimer timer;
        timer.start();
        const bool pg = c_.engine() == db::Engine::Postgres;
        const int k = kPrimeiroComponente;
        db::Transaction tx(c_);
        // Places and order types.
        c_.exec(
            QStringLiteral("INSERT INTO tbgEmpresa (idEmpresa, nmRazaoSocial) VALUES (%1, 'EMPRESA BENCH')").arg(k));
        c_.exec(QStringLiteral("INSERT INTO tbgRegional (idRegional, nmRegional) SELECT %1 + i, 'REGIONAL ' || "
                               "CAST(i AS TEXT) FROM (%2) N")
                    .arg(k)
                    .arg(numbers(c_, 5)));
        c_.exec(QStringLiteral("INSERT INTO tbgFilialAdministrativa (idFilialAdministrativa, nmFilialAdministrativa, "
                               "idEmpresa, idRegional) SELECT %1 + i, 'ADM ' || CAST(i AS TEXT), %1, %1 + i "
                               "FROM (%2) N")
                    .arg(k)
                    .arg(numbers(c_, 5)));
        // Regional and administrative branch use the same remainder, so they agree with the pairs
        // inserted above: branch 5007 gives 5007 % 5 = 2 and gets 9003 for both. The space after a
        // modulo sign has to stay: QString::arg would read "%5" as a place marker.
        c_.exec(QStringLiteral("UPDATE tbgFilial SET idEmpresa = %1, idRegional = %1 + 1 + idFilial % 5, "
                               "idFilialAdministrativa = %1 + 1 + idFilial % 5 WHERE idFilial > %2")
                    .arg(k)
                    .arg(GeradorOS::kPrimeiraFilial));
        // Private, member's and donation orders, and one type of a plan that is no member's.
        c_.exec(QStringLiteral("UPDATE funOS SET idTipoOS = CASE idOS % 4 WHEN 0 THEN 5 WHEN 1 THEN 6 WHEN 2 THEN 7 "
                               "ELSE 10 END WHERE idOS > %1")
                    .arg(GeradorOS::kPrimeiraOS));
        // The catalogue.
        c_.exec(QStringLiteral("INSERT INTO estTipoItem (idTipoItem, nmTipoItem) SELECT %1 + i, 'TIPO ' || "
                               "CAST(i AS TEXT) FROM (%2) N")
                    .arg(k)
                    .arg(numbers(c_, 4)));
        c_.exec(QStringLiteral("INSERT INTO estGrupo (idGrupo, nmGrupo) SELECT %1 + i, 'GRUPO ' || CAST(i AS TEXT) "
                               "FROM (%2) N")
                    .arg(k)
                    .arg(numbers(c_, 4)));
        // The remainder is taken on i, so types and groups cycle through 9001 to 9004. Item 3 is a
        // coffin sold at 3000 and bought at 1200, of type and group 9004; item 4 wraps round to
        // 9001.
        c_.exec(QStringLiteral("INSERT INTO estItem (idItem, nmItem, vlVenda, vlCompra, idTipoItem, idGrupo) "
                               "SELECT %1 + i, CASE WHEN i <= %3 THEN 'URNA ' ELSE 'ITEM ' END || CAST(i AS TEXT), "
                               "1000 * i, 400 * i, %1 + 1 + i % 4, %1 + 1 + i % 4 FROM (%2) N")
                    .arg(k)
                    .arg(numbers(c_, kItens))
                    .arg(kUrnas));
        c_.exec(QStringLiteral("INSERT INTO funComponente (idComponente, idItem) SELECT %1 + i, %1 + i FROM (%2) N")
                    .arg(k)
                    .arg(numbers(c_, kItens)));
        c_.exec(QStringLiteral("INSERT INTO cntGrupoServico (idGrupoServico, nmGrupoServico) VALUES (%1, "
                               "'PACOTES BENCH')")
                    .arg(k));
        c_.exec(QStringLiteral("INSERT INTO cntServico (idServico, dsServico, vlServico, idGrupoServico) "
                               "SELECT %1 + i, CASE WHEN i > %3 THEN 'SALA ' ELSE 'PACOTE ' END || CAST(i AS TEXT), "
                               "50000 + 1000 * i, %1 FROM (%2) N")
                    .arg(k)
                    .arg(numbers(c_, kServicos))
                    .arg(kServicos - kSalas));
        // The component key is shifted by the 40 items, the service key is not: i = 8 joins
        // component 9048 to service 9008. It is also the first above 10 - 3 = 7, and so the first
        // flagged as a room.
        c_.exec(QStringLiteral("INSERT INTO funComponente (idComponente, idServico, flSalaVelorio) SELECT %1 + %2 + i, "
                               "%1 + i, CASE WHEN i > %4 THEN 1 ELSE 0 END FROM (%3) N")
                    .arg(k)
                    .arg(kItens)
                    .arg(numbers(c_, kServicos))
                    .arg(kServicos - kSalas));
        // Key 1 lies outside this generator's range and may already be in the base, so the row is
        // added only when it is absent. The coffin links that follow name this group.
        c_.exec(QStringLiteral("INSERT INTO funGrupoComponente (idGrupoComponente, nmGrupoComponente) "
                               "SELECT 1, 'URNA' WHERE NOT EXISTS (SELECT 1 FROM funGrupoComponente "
                               "WHERE idGrupoComponente = 1)"));
        // Every component holds the coffins in their group, and the packages a room.
        c_.exec(QStringLiteral("INSERT INTO funSubComponente (idComponente, idSubComponente, idGrupoComponente, "
                               "flObrigatorio, qtSubComponente) SELECT C.idComponente, U.idComponente, 1, 1, 1 "
                               "FROM funComponente C, funComponente U WHERE C.idComponente > %1 AND "
                               "U.idComponente BETWEEN %1 + 1 AND %1 + %2 AND C.idComponente <> U.idComponente")
                    .arg(k)
                    .arg(kUrnas));
        // Only the seven packages get a room, since i stops before the rooms themselves. Component
        // 9040 + i is linked to 9048 + i % 3, as an optional part: 9041 gets room 9049.
        c_.exec(QStringLiteral("INSERT INTO funSubComponente (idComponente, idSubComponente, flObrigatorio, "
                               "qtSubComponente) SELECT %1 + %2 + i, %1 + %2 + %3 - %4 + 1 + i % %4, 0, 1 FROM (%5) N")
                    .arg(k)
                    .arg(kItens)
                    .arg(kServicos)
                    .arg(kSalas)
                    .arg(numbers(c_, kServicos - kSalas)));
        // Five lines per order, two sub-components per line: a coffin and another item, or a room
        // in one line in twenty.
        const int componentes = kItens + kServicos;
        // One statement per line number. The component is 9001 + (idOS * 5 + linha) % 50, so an
        // order's five lines hold five different components and ten consecutive orders go through
        // the whole catalogue: order 1 has 9006 to 9010, order 10 has 9001 to 9005.
        for (int linha = 0; linha < kLinhasPorOS; ++linha)
            c_.exec(QStringLiteral("INSERT INTO funComponenteOS (idComponenteOs, idOS, idComponente, qtComponente, "
                                   "vlComponente, vlDesconto, vlComissao) SELECT %1 + CAST(idOS AS BIGINT) * %2 + %3, "
                                   "idOS, %4 + 1 + (idOS * %2 + %3) % %5, 1 + %3 % 2, 1000 + (idOS % 50) * 100, "
                                   "%3 * 50, CASE WHEN idOS % 3 = 0 THEN 100 ELSE 0 END FROM funOS WHERE idOS > %6")
                        .arg(kPrimeiraLinha)
                        .arg(kLinhasPorOS)
                        .arg(linha)
                        .arg(k)
                        .arg(componentes)
                        .arg(GeradorOS::kPrimeiraOS));
        c_.exec(QStringLiteral("INSERT INTO funSubComponenteOs (idSubComponenteOs, idComponenteOs, idSubComponente, "
                               "qtSubComponenteOs) SELECT %1 + (idComponenteOs - %2) * 2, idComponenteOs, "
                               "%3 + 1 + idComponenteOs % %4, 1 + idComponenteOs % 2 FROM funComponenteOS "
                               "WHERE idComponenteOs > %2")
                    .arg(kPrimeiraSubLinha)
                    .arg(kPrimeiraLinha)
                    .arg(k)
                    .arg(kUrnas));
        c_.exec(QStringLiteral("INSERT INTO funSubComponenteOs (idSubComponenteOs, idComponenteOs, idSubComponente, "
                               "qtSubComponenteOs) SELECT %1 + (idComponenteOs - %2) * 2 + 1, idComponenteOs, "
                               "CASE WHEN idComponenteOs % 20 = 0 THEN %3 + %5 - %6 + 1 + idComponenteOs % %6 "
                               "ELSE %3 + %4 + 1 + idComponenteOs % (%5 - %4 - %7) END, 1 FROM funComponenteOS "
                               "WHERE idComponenteOs > %2")
                    .arg(kPrimeiraSubLinha)
                    .arg(kPrimeiraLinha)
                    .arg(k)
                    .arg(kUrnas)
                    .arg(componentes)
                    .arg(kSalas)
                    .arg(kServicos));
        // Two lines on three sales in ten.
        for (int linha = 0; linha < 2; ++linha)
            c_.exec(QStringLiteral("INSERT INTO funComponenteVenda (idVenda, idComponente, qtComponente, "
                                   "vlComponente, vlDesconto, vlComissao) SELECT idVenda, %1 + 1 + (idVenda + %2) % "
                                   "%3, 1 + %2, 5000 + (idVenda % 7) * 1000, %2 * 500, CASE WHEN idVenda % 2 = 0 "
                                   "THEN 100 ELSE 0 END FROM funVenda WHERE idVenda > %4 AND idVenda % 10 < 3")
                        .arg(k)
                        .arg(linha)
                        .arg(componentes)
                        .arg(GeradorVendas::kPrimeiraVenda));
        tx.commit();
        // PostgreSQL refuses VACUUM inside a transaction block, so this has to follow the commit.
        // Fresh statistics let the planner see the new sizes, and the vacuum clears the old row
        // versions left by the updates of funOS and tbgFilial. A table newly filled above belongs
        // in this list too.
        if (pg) {
            for (const char* tabela : {"funOS", "tbgFilial", "funComponente", "funSubComponente", "funComponenteOS",
                                       "funSubComponenteOs", "funComponenteVenda", "estItem", "cntServico"})
                c_.exec(QStringLiteral("VACUUM ANALYZE %1").arg(QLatin1String(tabela)));
        } else {
            c_.exec(QStringLiteral("ANALYZE"));
        }
        // The counts cover the whole tables, including lines written by other generators. C++
        // leaves the order of argument evaluation open, so the time printed may include the
        // counting.
        std::printf("%-10s %lld order lines, %lld sub-lines, %lld sale lines written: %.1f s\n",
                    pg ? "PostgreSQL" : "SQLite",
                    c_.scalar(QStringLiteral("SELECT COUNT(*) FROM funComponenteOS")).toLongLong(),
                    c_.scalar(QStringLiteral("SELECT COUNT(*) FROM funSubComponenteOs")).toLongLong(),
                    c_.scalar(QStringLiteral("SELECT COUNT(*) FROM funComponenteVenda")).toLongLong(),
                    timer.nsecsElapsed() / 1e9);
    }

private:
    db::Connection& c_;
};

} // namespace exq::bench
