// The component chooser over a catalog of 100,000 components with service, package, group and
// partner discounts, for an order of 30 lines, on SQLite and (when EXQ_TEST_PG names a server,
// as scripts/bench.sh sets it) on PostgreSQL:
//   (a) MontaComponente: the combo's entries (every selectable component's name and value);
//   (b) the refill after a partner change (an outsourced order);
//   (c) one component chosen: what the discount rules read of it, by its key;
//   (d) the dialog opened (its lists filled, the combo through its model).
// The floor of (a) and (b) is one bare query on the base tables, read by the driver, giving
// the same components in the same order with their names and values; the floor of (c) reads
// the component's catalog row by its key. Goal: at most 1.5x; the dialog well under a second.
#include "bench/BenchSupport.h"
#include "platform/db/Schema.h"
#include "service_orders/MontaComponente.h"
#include "service_orders/screens/dialogos/ufrmEscolherComponente.h"

#include <QComboBox>
#include <cstdio>

using namespace exq;
using namespace exq::db;
using namespace exq::service_orders;

namespace {

constexpr int kComponentes = 100000;
constexpr int kRepeats = 5;

struct Dados {
    int idOS = 0;
    int idUsuario = 0;
    QList<int> servicos;
    int parceiroA = 0, parceiroB = 0;
};

Dados fill(Connection& c)
{
    QElapsedTimer timer;
    timer.start();
    const int metade = kComponentes / 2;
    Transaction tx(c);
    c.exec(QStringLiteral("INSERT INTO estItem (idItem, nmItem, idTipoItem, vlVenda) SELECT i, "
                          "'Item de estoque ' || i, 1, i * 10 FROM (%1) N")
               .arg(bench::numbers(c, metade)));
    c.exec(QStringLiteral("INSERT INTO cntServico (idServico, dsServico, vlServico, flAtivo, flExequorio) SELECT i, "
                          "'Serviço de plano ' || i, i * 100, 1, 1 FROM (%1) N")
               .arg(bench::numbers(c, metade)));
    c.exec(QStringLiteral("INSERT INTO funComponente (idComponente, idItem, flItemOS, flDesativado, flPacote) "
                          "SELECT i, i, 1, CASE WHEN i % 20 = 0 THEN 1 ELSE 0 END, CASE WHEN i = 7 THEN 1 ELSE 0 END "
                          "FROM (%1) N")
               .arg(bench::numbers(c, metade)));
    c.exec(QStringLiteral("INSERT INTO funComponente (idComponente, idServico, flDesativado) SELECT %1 + i, i, 0 "
                          "FROM (%2) N")
               .arg(metade)
               .arg(bench::numbers(c, metade)));
    // Service discounts for a tenth of the components over three plan services; rooms given with
    // the package 7; group limits in two groups; two partners.
    c.exec(QStringLiteral("INSERT INTO funDescontoComponente (idComponente, idServico, pcrDesconto) "
                          "SELECT i, 1 + i % 3, 500 + i % 1000 FROM (%1) N WHERE i % 10 = 0")
               .arg(bench::numbers(c, kComponentes)));
    c.exec(QStringLiteral("INSERT INTO funDescontoComponente (idComponente, idComponenteSala, pcrDesconto) "
                          "SELECT 7, i, 1000 FROM (%1) N WHERE i % 500 = 1 AND i <> 7")
               .arg(bench::numbers(c, kComponentes)));
    Dados d;
    d.idUsuario = c.scalar(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa, flPessoaFisica) VALUES ('VENDEDOR', 1) "
                                          "RETURNING idPessoa"))
                      .toInt();
    c.exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin) VALUES (:p, 'vendedor')"), {{":p", d.idUsuario}});
    for (int g = 0; g < 2; ++g) {
        const int grupo =
            c.scalar(QStringLiteral("INSERT INTO segGrupo (nmGrupo) VALUES ('G') RETURNING idGrupo")).toInt();
        c.exec(QStringLiteral("INSERT INTO segUsuarioGrupo (idPessoa, idGrupo) VALUES (:p, :g)"),
               {{":p", d.idUsuario}, {":g", grupo}});
        c.exec(QStringLiteral("INSERT INTO funDescontoGrupo (idGrupo, idComponente, prDesconto) "
                              "SELECT :g, i, 100 * :g FROM (%1) N WHERE i % 7 = :r")
                   .arg(bench::numbers(c, kComponentes)),
               {{":g", grupo}, {":r", g}});
    }
    d.parceiroA = c.scalar(QStringLiteral("INSERT INTO funEmpresaParceira (nmEmpresaParceira) VALUES ('A') "
                                          "RETURNING idParceira"))
                      .toInt();
    d.parceiroB = c.scalar(QStringLiteral("INSERT INTO funEmpresaParceira (nmEmpresaParceira) VALUES ('B') "
                                          "RETURNING idParceira"))
                      .toInt();
    for (const int p : {d.parceiroA, d.parceiroB})
        c.exec(QStringLiteral("INSERT INTO funComponenteDescontoParceiro (idComponente, idEmpresaParceiro, prDesconto) "
                              "SELECT i, :p, 1500 FROM (%1) N WHERE i % 9 = 0")
                   .arg(bench::numbers(c, kComponentes)),
               {{":p", p}});
    d.idOS = c.scalar(QStringLiteral("INSERT INTO funOS (cdOS, idStatusOS) VALUES (1, 1) RETURNING idOS")).toInt();
    c.exec(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente) "
                          "SELECT :os, CASE WHEN i = 1 THEN 7 ELSE i * 1000 END, 1, 1000 FROM (%1) N")
               .arg(bench::numbers(c, 30)),
           {{":os", d.idOS}});
    tx.commit();
    c.exec(QStringLiteral("ANALYZE"));
    d.servicos = {1, 2, 3};
    std::printf("%-10s filled %d components: %.1f s\n", c.engine() == Engine::Postgres ? "PostgreSQL" : "SQLite",
                kComponentes, timer.nsecsElapsed() / 1e9);
    return d;
}

// The same components in the same order, with their names and values, straight from the base
// tables: what the combo needs without any discount rule.
const QString kPiso =
    QStringLiteral("SELECT C.idComponente, COALESCE(I.nmItem, S.dsServico) AS nmComponente, "
                   "CASE WHEN C.idItem IS NOT NULL THEN I.vlVenda ELSE S.vlServico END AS vlComponente "
                   "FROM funComponente C LEFT JOIN estItem I ON I.idItem = C.idItem LEFT JOIN cntServico S ON "
                   "S.idServico = C.idServico "
                   "WHERE (C.idServico IS NOT NULL OR C.flItemOS = 1) AND C.flDesativado <> 1 "
                   "ORDER BY nmComponente, C.idComponente");

std::vector<qlonglong> chaves(const std::vector<ItemComponente>& linhas)
{
    std::vector<qlonglong> k;
    k.reserve(linhas.size());
    for (const ItemComponente& l : linhas)
        k.push_back(l.idComponente);
    return k;
}

void run(const char* engine, const ConnectionSettings& settings)
{
    DM->ADOConnection1.open(settings);
    upgradeSchema(DM->ADOConnection1);
    Connection& c = DM->ADOConnection1;
    const Dados d = fill(c);

    FiltroComponentes plano;
    plano.idOS = d.idOS;
    plano.servicos = d.servicos;
    plano.idComponentePacote = 7;
    plano.idUsuario = d.idUsuario;
    FiltroComponentes parceiro = plano;
    parceiro.idParceiro = d.parceiroB;

    for (const auto& [rotulo, filtro] :
         {std::pair{"MontaComponente", plano}, std::pair{"refill on partner change", parceiro}}) {
        std::vector<ItemComponente> linhas;
        bench::sameRows(engine, rotulo, chaves(MontaComponente(c, filtro)), bench::floorKeys(c, kPiso));
        const auto [nossa, piso] =
            bench::compare([&] { linhas = MontaComponente(c, filtro); }, [&] { bench::floorKeys(c, kPiso); }, kRepeats);
        bench::report(engine, rotulo, nossa, piso, "the same components, names and values from the base tables");
        std::printf("%-10s   %zu rows\n", engine, linhas.size());
    }

    // A component with a service, a group and a partner discount: a multiple of 10, 7 and 9.
    const int escolhido = 8190;
    parceiro.servicos = plano.servicos;
    const auto [detalhe, detalhePiso] = bench::compare(
        [&] {
            if (!DetalheDoComponente(c, parceiro, escolhido))
                std::printf("%-10s the chosen component was not found\n", engine);
        },
        [&] {
            bench::floorKeys(c,
                             QStringLiteral("SELECT C.idComponente, C.idItem, C.flDescontoLiberado FROM "
                                            "funComponente C WHERE C.idComponente = :id"),
                             {{QStringLiteral(":id"), escolhido}});
        },
        kRepeats * 20);
    bench::report(engine, "one component chosen", detalhe, detalhePiso, "its catalog row by its key");

    Local->idUsuario = d.idUsuario;
    const double abertura = bench::best(
        [&] {
            TfrmEscolherComponente frm;
            frm.Pedido.idOS = d.idOS;
            frm.Pedido.idTipoOS = 1;
            frm.Pedido.idServicos = QStringLiteral("1,2,3");
            frm.show();
            QApplication::processEvents();
            if (frm.cmbComponente->count() < 1000)
                std::printf("%-10s the dialog offered only %d components\n", engine, frm.cmbComponente->count());
        },
        kRepeats);
    std::printf("%-10s %-28s %9.1f ms (goal: well under 1000 ms)\n", engine, "dialog opened", abertura);
    Local->idUsuario = 0;
    for (const char* tabela : {"funComponenteOS", "funOS", "funComponenteDescontoParceiro", "funEmpresaParceira",
                               "funDescontoGrupo", "funDescontoComponente", "segUsuarioGrupo", "segGrupo", "segUsuario",
                               "tbgPessoa", "funComponente", "estItem", "cntServico"})
        c.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabela)));
    DM->ADOConnection1.close();
}

} // namespace

int main(int argc, char** argv)
{
    return exq::bench::runOnEngines(argc, argv, run);
}
