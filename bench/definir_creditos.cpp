// "Definir" of the grid of credits per service-order type: 500 plan services against 40 order
// types (20,000 cells, half of the pairs already stored), one generation written for all, on
// SQLite and (when EXQ_TEST_PG names a server, as scripts/bench.sh sets it) on PostgreSQL.
// Ours: the writer the screen runs (the credits' procedures, each service's rows read once, one
// transaction). Floor: the bare Qt driver running one bound UPDATE or INSERT per cell in one
// transaction, after reading the stored pairs once. Printed as the lower bound: the same result
// written by two set statements (UPDATE and INSERT ... SELECT). Goal: at most 1.5x the floor.
#include "bench/BenchSupport.h"
#include "contracts/DefinicaoDeCreditos.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"

#include <QHash>
#include <QSqlQuery>
#include <cstdio>

using namespace exq;
using namespace exq::db;
namespace c = exq::contracts::creditos;

namespace {

constexpr int kServicos = 500;
constexpr int kTipos = 40;
constexpr int kRepeats = 5;

struct Dados {
    QList<int> servicos, tipos;
    QList<c::Celula> celulas;
};

// The amount written to a cell, in cents; the set statements compute the same from the keys.
qint64 valorDe(int servico, int tipo)
{
    return 100 + (static_cast<qint64>(servico) * 41 + tipo) % 100000;
}

Dados preenche(Connection& conn)
{
    Dados d;
    Transaction tx(conn);
    const int grupo =
        conn.scalar(
                QStringLiteral("INSERT INTO cntGrupoServico (nmGrupoServico) VALUES ('G') RETURNING idGrupoServico"))
            .toInt();
    for (int i = 0; i < kServicos; ++i)
        d.servicos << conn.scalar(
                              QStringLiteral("INSERT INTO cntServico (dsServico, vlServico, idGrupoServico, flAtivo, "
                                             "flAdministrativo) VALUES (:d, 10000, :g, 1, 1) RETURNING idServico"),
                              {{QStringLiteral(":d"), QStringLiteral("Plano %1").arg(i, 4, 10, QLatin1Char('0'))},
                               {QStringLiteral(":g"), grupo}})
                          .toInt();
    for (int t = 0; t < kTipos; ++t)
        d.tipos << conn.scalar(QStringLiteral("INSERT INTO funTipoOS (nmTipoOS, flAssociado, flDesativado) VALUES (:n, "
                                              "1, 0) RETURNING idTipoOS"),
                               {{QStringLiteral(":n"), QStringLiteral("Tipo %1 %2%").arg(t).arg(t % 5 * 20 + 15)}})
                       .toInt();
    tx.commit();
    for (int s : d.servicos)
        for (int t : d.tipos)
            d.celulas.append({s, t, Money::fromCents(valorDe(s, t))});
    return d;
}

// Half of the pairs stored (every other one), with all three generations.
void restaura(Connection& conn, const Dados& d)
{
    Transaction tx(conn);
    conn.exec(QStringLiteral("DELETE FROM funServicoTipoOS"));
    QSqlQuery q(conn.database());
    q.prepare(QStringLiteral("INSERT INTO funServicoTipoOS (idServico, idTipoOS, vlCredito, vlNovoCredito, "
                             "vlCreditoAntigo) VALUES (?, ?, 500, 600, 400)"));
    for (int i = 0; i < d.servicos.size(); ++i)
        for (int j = 0; j < d.tipos.size(); ++j)
            if ((i + j) % 2 == 0) {
                q.bindValue(0, d.servicos[i]);
                q.bindValue(1, d.tipos[j]);
                q.exec();
            }
    tx.commit();
    conn.exec(QStringLiteral("ANALYZE"));
}

void piso(Connection& conn, const Dados& d)
{
    QSqlDatabase db = conn.database();
    db.transaction();
    QHash<QPair<int, int>, int> chaves;
    QSqlQuery le(db);
    le.setForwardOnly(true);
    le.exec(QStringLiteral("SELECT idServicoTipoOS, idServico, idTipoOS FROM funServicoTipoOS"));
    while (le.next())
        chaves.insert({le.value(1).toInt(), le.value(2).toInt()}, le.value(0).toInt());
    QSqlQuery altera(db), insere(db);
    altera.prepare(QStringLiteral("UPDATE funServicoTipoOS SET vlNovoCredito = ? WHERE idServicoTipoOS = ?"));
    insere.prepare(QStringLiteral("INSERT INTO funServicoTipoOS (idServico, idTipoOS, vlCredito, vlNovoCredito, "
                                  "vlCreditoAntigo) VALUES (?, ?, 0, ?, NULL)"));
    for (const c::Celula& k : d.celulas) {
        const auto chave = chaves.constFind({k.idServico, k.idTipoOS});
        if (chave != chaves.constEnd()) {
            altera.bindValue(0, static_cast<qlonglong>(k.valor.cents()));
            altera.bindValue(1, *chave);
            if (!altera.exec())
                std::printf("floor update failed: %s\n", qPrintable(errorText(altera)));
        } else {
            insere.bindValue(0, k.idServico);
            insere.bindValue(1, k.idTipoOS);
            insere.bindValue(2, static_cast<qlonglong>(k.valor.cents()));
            if (!insere.exec())
                std::printf("floor insert failed: %s\n", qPrintable(errorText(insere)));
        }
    }
    db.commit();
}

void emConjunto(Connection& conn)
{
    Transaction tx(conn);
    const QString valor = QStringLiteral("100 + (%1 * 41 + %2) % 100000");
    conn.exec(QStringLiteral("UPDATE funServicoTipoOS SET vlNovoCredito = ") +
              valor.arg(QStringLiteral("idServico"), QStringLiteral("idTipoOS")));
    conn.exec(QStringLiteral("INSERT INTO funServicoTipoOS (idServico, idTipoOS, vlCredito, vlNovoCredito, "
                             "vlCreditoAntigo) SELECT S.idServico, T.idTipoOS, 0, ") +
              valor.arg(QStringLiteral("S.idServico"), QStringLiteral("T.idTipoOS")) +
              QStringLiteral(", NULL FROM cntServico S CROSS JOIN funTipoOS T WHERE S.dsServico LIKE 'Plano %' AND "
                             "T.nmTipoOS LIKE 'Tipo %' AND NOT EXISTS (SELECT 1 FROM funServicoTipoOS X WHERE "
                             "X.idServico = S.idServico AND X.idTipoOS = T.idTipoOS)"));
    tx.commit();
}

// What the table holds, summed, so that the three ways can be seen to agree.
QString soma(Connection& conn)
{
    return conn
        .scalar(QStringLiteral("SELECT CAST(COUNT(*) AS VARCHAR(20)) || '/' || CAST(SUM(vlNovoCredito) AS "
                               "VARCHAR(30)) || '/' || CAST(SUM(vlCredito) AS VARCHAR(30)) FROM funServicoTipoOS"))
        .toString();
}

void run(const char* engine, const ConnectionSettings& settings)
{
    DM->ADOConnection1.open(settings);
    upgradeSchema(DM->ADOConnection1);
    Connection& conn = DM->ADOConnection1;
    const Dados d = preenche(conn);

    double nosso = 1e300, chao = 1e300, conjunto = 1e300;
    QString sNosso, sChao, sConjunto;
    for (int i = 0; i < kRepeats; ++i) {
        restaura(conn, d);
        nosso = std::min(nosso, bench::best(
                                    [&] {
                                        if (c::DefineCreditos(conn, c::Geracao::Novo, d.celulas))
                                            std::printf("ours failed\n");
                                    },
                                    1));
        sNosso = soma(conn);
        restaura(conn, d);
        chao = std::min(chao, bench::best([&] { piso(conn, d); }, 1));
        sChao = soma(conn);
        restaura(conn, d);
        conjunto = std::min(conjunto, bench::best([&] { emConjunto(conn); }, 1));
        sConjunto = soma(conn);
    }
    if (sNosso != sChao || sNosso != sConjunto)
        std::printf("%-10s   RESULTS DIFFER: ours %s, floor %s, set %s\n", engine, qPrintable(sNosso),
                    qPrintable(sChao), qPrintable(sConjunto));
    bench::report(engine, "Definir, 20,000 cells", nosso, chao,
                  "bare bound UPDATE or INSERT per cell, one transaction, stored pairs read once");
    std::printf("%-10s   lower bound: UPDATE + INSERT ... SELECT in one transaction %9.1f ms (ours %.1fx)\n", engine,
                conjunto, nosso / conjunto);
    DM->ADOConnection1.close();
}

} // namespace

int main(int argc, char** argv)
{
    return exq::bench::runOnEngines(argc, argv, run);
}
