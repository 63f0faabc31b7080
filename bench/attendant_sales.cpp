// "Atendente da Venda" over the benchmark base (1,000,000 orders and 1,000,000 component sales)
// with three component lines an order (two in three commissioned, one in ten a package), a
// ceremonial sub-component under one line an order and a line or two a sale, on SQLite and (when
// EXQ_TEST_PG names a server, as scripts/bench.sh sets it) on PostgreSQL: the detail and the
// summary of each choice of "Filtrar Por" for a month and a year, built by the screen and read
// whole, beside the same bound SQL read whole through the bare driver (goal: at most 1.5x), with
// PostgreSQL's plans of the month's detail and summary.
#include "bench/BaseDeBench.h"
#include "bench/BenchSupport.h"
#include "bench/RelatorioDeBench.h"
#include "ceremonial/screens/ufrmImpAtendenteVenda.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/BoundChoices.h"

#include <QElapsedTimer>
#include <cstdio>
#include <functional>

using namespace exq;
using namespace exq::db;

namespace {

// Fills the opened base with services, order lines, sub-components and sale lines, then times the
// screen's statements for each period and choice. Each one is measured twice: by mede against its
// own SQL on the bare driver, and by medeContraPiso against a statement written here by hand. The
// hand-written detail and summary both wrap the rows of linhasAMao, so they share one set of joins
// and value rules. The filling must come first, and ColetaFiltros must run after the screen's
// fields are set and before a statement is built. Everything works on the shared connection
// DM->ADOConnection1.
constexpr int kRepeats = 3;
// Base of the ids given to the services and components added here: 940001 to 940010. The inserts
// below compute component ids from it, so the number of services and the remainders (% 9, % 10)
// must change together.
constexpr int kPrimeiro = 940000;

// Adds the rows in one transaction, each insert relying on the ones before: components need
// services, order lines need components and users, sub-components need the order lines. The ids
// are fixed, so it expects a base that does not hold them yet.
void preenche(Connection& c)
{
    QElapsedTimer timer;
    timer.start();
    const bool pg = c.engine() == Engine::Postgres;
    Transaction tx(c);
    // Ten services, the tenth ceremonial, each a component; the first a package.
    c.exec(QStringLiteral("INSERT INTO cntServico (idServico, dsServico, vlServico, flCerimonial) SELECT %1 + i, "
                          "'SERVIÇO ' || CAST(i AS TEXT), 1000 * i, CASE WHEN i = 10 THEN 1 ELSE 0 END FROM (%2) N")
               .arg(kPrimeiro)
               .arg(bench::numbers(c, 10)));
    // Component and service share the same number, so 940000 + n names either one. idItem is not
    // filled, so the name and price of these components come from the service side of the joins.
    c.exec(QStringLiteral("INSERT INTO funComponente (idComponente, idServico, flPacote) SELECT %1 + i, %1 + i, "
                          "CASE WHEN i = 1 THEN 1 ELSE 0 END FROM (%2) N")
               .arg(kPrimeiro)
               .arg(bench::numbers(c, 10)));
    // The sales' attendants are the program's users; the order lines are sold by them too.
    c.exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin) SELECT DISTINCT V.idUsuarioVende, 'atendente' "
                          "|| CAST(V.idUsuarioVende AS TEXT) FROM funVenda V WHERE V.idUsuarioVende IS NOT NULL"));
    c.exec(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente, vlDesconto, "
                          "vlComissao, idUsuarioComissiona, idUsuarioVenda, idFilialVenda) SELECT O.idOS, %1 + 1 + "
                          "(O.idOS * 3 + N.i) % 9, 1 + N.i % 2, 10000, CASE WHEN N.i = 2 THEN 500 ELSE 0 END, "
                          "CASE WHEN N.i < 3 THEN 100 ELSE 0 END, V.idUsuarioVende, V.idUsuarioVende, "
                          "O.idFilialCadastro FROM funOS O CROSS JOIN (%2) N CROSS JOIN funVenda V "
                          "WHERE O.idOS > %3 AND V.idVenda = (SELECT MIN(idVenda) FROM funVenda) + O.idOS % 1000")
               .arg(kPrimeiro)
               .arg(bench::numbers(c, 3))
               .arg(bench::GeradorOS::kPrimeiraOS));
    // The report lists the lines of typed orders only.
    c.exec(QStringLiteral("UPDATE funOS SET idTipoOS = (SELECT MIN(idTipoOS) FROM funTipoOS) WHERE idTipoOS IS NULL"));
    // Zero commission marks the third line of each order, so each order gets one ceremonial
    // sub-component (940010), on a line the commissioned part of the report leaves out.
    c.exec(QStringLiteral("INSERT INTO funSubComponenteOs (idComponenteOs, idSubComponente, qtSubComponenteOs) "
                          "SELECT CO.idComponenteOS, %1 + 10, 1 FROM funComponenteOS CO WHERE CO.vlComissao = 0")
               .arg(kPrimeiro));
    // An even idVenda gets one line and an odd one two. The remainder of 10 lets the ceremonial
    // component in here: sale 7 gets (21 + 1) % 10 = 2, hence 940003, and then 940004.
    c.exec(QStringLiteral("INSERT INTO funComponenteVenda (idVenda, idComponente, qtComponente, vlComponente, "
                          "vlDesconto) SELECT V.idVenda, %1 + 1 + (V.idVenda * 3 + N.i) % 10, 1, 5000, 0 "
                          "FROM funVenda V CROSS JOIN (%2) N WHERE N.i <= 1 + V.idVenda % 2")
               .arg(kPrimeiro)
               .arg(bench::numbers(c, 2)));
    tx.commit();
    // PostgreSQL refuses VACUUM inside a transaction block, so this comes after the commit. Both
    // engines need fresh statistics, or the planner would choose its plans from the row counts
    // before the filling.
    if (pg) {
        for (const char* tabela : {"funOS", "funComponenteOS", "funSubComponenteOs", "funComponenteVenda",
                                   "funComponente", "cntServico", "segUsuario"})
            c.exec(QStringLiteral("VACUUM ANALYZE %1").arg(QLatin1String(tabela)));
    } else {
        c.exec(QStringLiteral("ANALYZE"));
    }
    // The counts cover the whole tables, including rows the base may have held before the filling.
    std::printf(
        "%-10s filled %lld order lines, %lld sub-components, %lld sale lines: %.1f s\n", pg ? "PostgreSQL" : "SQLite",
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM funComponenteOS")).toLongLong(),
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM funSubComponenteOs")).toLongLong(),
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM funComponenteVenda")).toLongLong(), timer.nsecsElapsed() / 1e9);
}

// Times building plus reading the statement against reading the same SQL bare. The plan is printed
// only on PostgreSQL and only when plano is set.
void mede(const char* engine, Connection& c, const QString& nome, bool plano,
          const std::function<reports::ComandoSql()>& monta)
{
    int linhas = 0;
    // Built once before the timing, so the bare side has a command whichever side compare runs
    // first.
    reports::ComandoSql comando = monta();
    const auto [ours, bare] = bench::compare(
        [&] {
            comando = monta();
            linhas = bench::leTudo(c, comando);
        },
        [&] {
            // The bare driver gets the expanded text with the parameters that belong to it; the
            // two must come from the same expansion.
            const reports::ComandoSql plain = comando.expandido();
            bench::bareRows(c, plain.sql, plain.params, true);
        },
        kRepeats);
    // Made after compare, because linhas is set by the timed reading. The named byte array keeps
    // the text alive for both the report and the plan heading.
    const QByteArray what = QStringLiteral("%1 (%2 rows)").arg(nome).arg(linhas).toUtf8();
    bench::report(engine, what.constData(), ours, bare);
    if (plano && c.engine() == Engine::Postgres) {
        std::printf("%-10s plan of %s:\n", engine, what.constData());
        bench::printPlan(c, comando.expandido().sql, comando.expandido().params);
    }
}

// The lines of "Filtrar Por" `escolha` by hand: each part straight from the tables (the
// component's name, package and ceremonial marks from its item or service, the attendant's name
// from the person, no view), each bounded by the period under a name of its own.
QString linhasAMao(int escolha)
{
    // %1 is the column holding the component's id: the line's own for parts A and C, the
    // sub-component's for part B. The joins to item and service are outer because a component may
    // have only one of them.
    const QString componente = QStringLiteral("JOIN funComponente K ON K.idComponente = %1\n"
                                              "LEFT JOIN estItem I ON I.idItem = K.idItem\n"
                                              "LEFT JOIN cntServico S ON S.idServico = K.idServico\n");
    // Orders of this type are listed with value 0. In part A a package line also loses the order's
    // credit but never goes below zero: 2 x 10000 with a credit of 25000 gives 0, and with a
    // credit of 5000 gives 15000.
    const QString semValor = QString::number(TfrmImpAtendenteVenda::kTipoOSSemValor);
    QStringList partes;
    if (escolha != TfrmImpAtendenteVenda::VendaComponente) {
        partes << QStringLiteral("SELECT 'A' AS Parte, F.nmFilial, COALESCE(I.nmItem, S.dsServico) AS nmComponente,"
                                 " U.idPessoa AS idUsuario, P.nmPessoa AS nmUsuario,"
                                 " 'OS : ' || CAST(O.cdOS AS VARCHAR(20)) AS Codigo, T.nmTipoOS,\n"
                                 "       CASE WHEN O.idTipoOS = %1 THEN 0"
                                 " WHEN K.flPacote = 1 AND CO.qtComponente * CO.vlComponente - CO.vlDesconto"
                                 " - COALESCE(O.vlCredito, 0) < 0 THEN 0"
                                 " WHEN K.flPacote = 1 THEN CO.qtComponente * CO.vlComponente - CO.vlDesconto"
                                 " - COALESCE(O.vlCredito, 0)"
                                 " ELSE CO.qtComponente * CO.vlComponente - CO.vlDesconto END AS vlVenda\n"
                                 "FROM funOS O\n"
                                 "JOIN funComponenteOS CO ON CO.idOS = O.idOS\n")
                          .arg(semValor) +
                      componente.arg(QStringLiteral("CO.idComponente")) +
                      QStringLiteral("JOIN tbgFilial F ON F.idFilial = CO.idFilialVenda\n"
                                     "JOIN segUsuario U ON U.idPessoa = CO.idUsuarioVenda\n"
                                     "JOIN tbgPessoa P ON P.idPessoa = U.idPessoa\n"
                                     "JOIN funTipoOS T ON T.idTipoOS = O.idTipoOS\n"
                                     "WHERE O.dtOS >= :de1 AND O.dtOS < :ate1\n"
                                     "  AND CO.idUsuarioComissiona IS NOT NULL AND CO.vlComissao > 0");
        // Part B takes the price from the item or service, not from the order line: one unit of
        // service 940010 is worth 1000 x 10 = 10000. It asks for no commission, only the
        // ceremonial mark, and that test also drops components without a service. It needs no
        // column aliases, since a union takes its names from the first part and A always precedes
        // it.
        partes << QStringLiteral("SELECT 'B', F.nmFilial, COALESCE(I.nmItem, S.dsServico), U.idPessoa, P.nmPessoa,"
                                 " 'OS : ' || CAST(O.cdOS AS VARCHAR(20)), T.nmTipoOS,\n"
                                 "       CASE WHEN O.idTipoOS = %1 THEN 0 ELSE SCO.qtSubComponenteOS *"
                                 " CASE WHEN K.idItem IS NOT NULL THEN I.vlVenda ELSE S.vlServico END END\n"
                                 "FROM funOS O\n"
                                 "JOIN funComponenteOS CO ON CO.idOS = O.idOS\n"
                                 "JOIN funSubComponenteOs SCO ON SCO.idComponenteOS = CO.idComponenteOS\n")
                          .arg(semValor) +
                      componente.arg(QStringLiteral("SCO.idSubComponente")) +
                      QStringLiteral("JOIN tbgFilial F ON F.idFilial = CO.idFilialVenda\n"
                                     "JOIN segUsuario U ON U.idPessoa = CO.idUsuarioVenda\n"
                                     "JOIN tbgPessoa P ON P.idPessoa = U.idPessoa\n"
                                     "JOIN funTipoOS T ON T.idTipoOS = O.idTipoOS\n"
                                     "WHERE O.dtOS >= :de2 AND O.dtOS < :ate2 AND S.flCerimonial = 1");
    }
    // Part C repeats the aliases because it is the first part when only sales are chosen, and the
    // outer statements read the columns by name. The outer joins keep sales without an order,
    // shown as 'Particular'.
    if (escolha != TfrmImpAtendenteVenda::OS)
        partes << QStringLiteral("SELECT 'C' AS Parte, F.nmFilial, COALESCE(I.nmItem, S.dsServico) AS nmComponente,"
                                 " U.idPessoa AS idUsuario, P.nmPessoa AS nmUsuario,"
                                 " 'Venda : ' || CAST(V.cdVenda AS VARCHAR(20)) AS Codigo,"
                                 " COALESCE(T.nmTipoOS, 'Particular') AS nmTipoOS,\n"
                                 "       CO.qtComponente * CO.vlComponente - CO.vlDesconto AS vlVenda\n"
                                 "FROM funVenda V\n"
                                 "JOIN funComponenteVenda CO ON CO.idVenda = V.idVenda\n") +
                      componente.arg(QStringLiteral("CO.idComponente")) +
                      QStringLiteral("JOIN tbgFilial F ON F.idFilial = V.idFilialVende\n"
                                     "JOIN segUsuario U ON U.idPessoa = V.idUsuarioVende\n"
                                     "JOIN tbgPessoa P ON P.idPessoa = U.idPessoa\n"
                                     "LEFT JOIN funOS OS ON OS.idOS = V.idOS\n"
                                     "LEFT JOIN funTipoOS T ON T.idTipoOS = OS.idTipoOS\n"
                                     "WHERE V.dtVenda >= :de3 AND V.dtVenda < :ate3");
    // UNION ALL keeps equal rows; a plain UNION would merge them and change the counts and sums.
    return partes.join(QStringLiteral("\nUNION ALL\n"));
}

QString detalheAMao(int escolha)
{
    return QStringLiteral("SELECT X.nmFilial, X.nmComponente, X.nmUsuario, X.Codigo, X.nmTipoOS, X.vlVenda FROM (") +
           linhasAMao(escolha) + QStringLiteral(") X\nORDER BY X.nmFilial, X.nmComponente, X.Codigo, X.vlVenda DESC");
}

QString resumoAMao(int escolha)
{
    // With both sources, an order counts once in a group however many A lines it has there, while
    // B and C count by row: two A rows of one order and one B row give 1 + 1 = 2, where COUNT(*)
    // would give 3. A CASE without ELSE yields null, which COUNT skips.
    const QString qtd = escolha == TfrmImpAtendenteVenda::Todas
                            ? QStringLiteral("COUNT(DISTINCT CASE WHEN X.Parte = 'A' THEN X.Codigo END)"
                                             " + COUNT(CASE WHEN X.Parte <> 'A' THEN 1 END)")
                            : QStringLiteral("COUNT(*)");
    // Grouping by idUsuario as well as the name keeps two people with the same name apart.
    return QStringLiteral("SELECT X.nmComponente, X.nmUsuario, %1 AS Qtd, SUM(X.vlVenda) AS vlVenda FROM (").arg(qtd) +
           linhasAMao(escolha) +
           QStringLiteral(") X\nGROUP BY X.nmComponente, X.idUsuario, X.nmUsuario\n"
                          "ORDER BY X.nmComponente, SUM(X.vlVenda) DESC, X.nmUsuario");
}

void run(const char* engine, const ConnectionSettings& settings)
{
    bench::BaseDeBench::Abre(DM->ADOConnection1, settings, bench::Ordens | bench::Vendas);
    Connection& c = DM->ADOConnection1;
    preenche(c);
    TfrmImpAtendenteVenda tela;
    tela.show();
    struct Periodo {
        const char* rotulo;
        const char* inicio;
        const char* fim;
    };
    // Dates as typed on the screen, day first, with both ends included.
    const Periodo periodos[] = {{"month", "01/06/2020", "30/06/2020"}, {"year", "01/01/2020", "31/12/2020"}};
    const std::pair<int, const char*> escolhas[] = {{TfrmImpAtendenteVenda::Todas, "Todas"},
                                                    {TfrmImpAtendenteVenda::OS, "OS"},
                                                    {TfrmImpAtendenteVenda::VendaComponente, "Venda"}};
    for (const Periodo& p : periodos) {
        tela.edtDtIni->setTexto(QString::fromLatin1(p.inicio));
        tela.edtDtFim->setTexto(QString::fromLatin1(p.fim));
        for (const auto& [escolha, nome] : escolhas) {
            // The choice and dates go in before ColetaFiltros, and the statements below are built
            // after it, so each pass measures its own filters.
            tela.rgTipo->setItemIndex(escolha);
            tela.ColetaFiltros();
            // One of the six passes prints plans, for its detail and its summary.
            const bool plano = escolha == TfrmImpAtendenteVenda::Todas && QByteArray(p.rotulo) == "month";
            mede(engine, c, QStringLiteral("%1 detail %2").arg(QLatin1String(nome), QLatin1String(p.rotulo)), plano,
                 [&] { return tela.MontaRelatorio(); });
            mede(engine, c, QStringLiteral("%1 summary %2").arg(QLatin1String(nome), QLatin1String(p.rotulo)), plano,
                 [&] { return tela.MontaResumo(); });
            const QDate de = QDate::fromString(QString::fromLatin1(p.inicio), QStringLiteral("dd/MM/yyyy"));
            // The hand-written SQL tests the end with "<", so the last day moves on by one:
            // 30/06/2020 becomes 1 July, and sales at any hour of 30 June stay in.
            const QDate ate = QDate::fromString(QString::fromLatin1(p.fim), QStringLiteral("dd/MM/yyyy")).addDays(1);
            const SqlParams dias{{":de1", de},   {":ate1", ate}, {":de2", de},
                                 {":ate2", ate}, {":de3", de},   {":ate3", ate}};
            // Each part has its own parameter names, so only those present in the chosen statement
            // are bound: 1 and 2 for orders, 3 for sales, all three pairs for both.
            const SqlParams doPiso = escolha == TfrmImpAtendenteVenda::OS
                                         ? SqlParams{{":de1", de}, {":ate1", ate}, {":de2", de}, {":ate2", ate}}
                                     : escolha == TfrmImpAtendenteVenda::VendaComponente
                                         ? SqlParams{{":de3", de}, {":ate3", ate}}
                                         : dias;
            bench::medeContraPiso(engine,
                                  QStringLiteral("%1 detail %2").arg(QLatin1String(nome), QLatin1String(p.rotulo)), c,
                                  tela.MontaRelatorio(), detalheAMao(escolha), doPiso, kRepeats);
            bench::medeContraPiso(engine,
                                  QStringLiteral("%1 summary %2").arg(QLatin1String(nome), QLatin1String(p.rotulo)), c,
                                  tela.MontaResumo(), resumoAMao(escolha), doPiso, kRepeats);
        }
    }
    // The connection outlives this function, so it is closed here before another run opens it with
    // other settings.
    DM->ADOConnection1.close();
}

} // namespace

int main(int argc, char** argv)
{
    return exq::bench::runOnEngines(argc, argv, run);
}
