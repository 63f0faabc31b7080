// The sale's performed services and sub-components on a large database, on SQLite and (when
// EXQ_TEST_PG names a server, as scripts/bench.sh sets it) on PostgreSQL:
//   (a) opening the performed-service dialog of a sale with 50,000 running careers and 5,000
//       vehicles; beside it the reads it makes, against the same bound SQL run bare;
//   (b) the vehicle-booked check among 1,000,000 bookings of sales and 1,000,000 of orders;
//   (c) the sub-component reload (it follows each press of the dialog) of a sold component
//       with 200 catalog sub-components, among 1,000,000 sold sub-components.
// The floor of each is the same bound SQL run by the bare driver, every value read: each is
// one indexed read, so nothing simpler does the same work. Goal: at most 1.2x, the reload in a
// few milliseconds. Absolute times are printed, and the PostgreSQL plans.
#include "bench/BenchSupport.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Schema.h"
#include "sales/ServicosPrestadosVenda.h"
#include "sales/screens/ufrmEditaSubComponenteVenda.h"
#include "sales/screens/ufrmEscolherServicoPrestadoVenda.h"

#include <QComboBox>
#include <QTreeWidget>
#include <cstdio>

using namespace exq;
using namespace exq::db;

namespace {

constexpr int kCarreiras = 50000;
constexpr int kVeiculos = 5000;
// The scale must leave this a multiple of kPorOS and no smaller than kVeiculos. With 1,005
// bookings only 100 orders would be inserted while the last five bookings named a 101st, and below
// kVeiculos the shift count in run would be 0 and its modulus would divide by zero.
const int kReservas = bench::escalado(1000000); // in each of the sale and order tables
constexpr int kPorOS = 10;
constexpr int kCatalogo = 200;                  // sub-components of the measured component
const int kVendidos = bench::escalado(1000000); // sold sub-components in all
constexpr int kPrimeira = 1000000;              // keys of the rows this benchmark adds start above it
constexpr int kConsultas = 200;
constexpr int kRepeats = 7;

// Deletes by key range alone: whatever lies above kPrimeira in these tables goes, whoever put it
// there, so the database must hold no rows of its own up there. It runs before the fill, because
// rows left by an interrupted run would collide with the fixed keys, and again at the end.
void limpa(Connection& c)
{
    Transaction tx(c);
    const QString k = QString::number(kPrimeira);
    // Each entry is a table with the column to test, and the loop appends the comparison. Rows
    // that refer to others come before the rows they refer to: sold sub-components before sold
    // lines, bookings before orders and vehicles, careers before employees. Bookings are found by
    // their sale or order, since the fill gives them no key of their own.
    for (const char* tabela :
         {"funSubComponenteVenda WHERE idComponenteVenda", "funServicoPrestadoVenda WHERE idVenda",
          "funServicoPrestadoOS WHERE idOS", "funComponenteVenda WHERE idComponenteVenda",
          "funSubComponente WHERE idComponente", "funComponente WHERE idComponente", "estItem WHERE idItem",
          "funOS WHERE idOS", "funServicoPrestado WHERE idServicoPrestado", "frtVeiculo WHERE idVeiculo",
          "dbFolha.folCarreira WHERE idCarreira", "dbFolha.folFuncionario WHERE idFuncionario"})
        c.exec(QStringLiteral("DELETE FROM %1 > %2").arg(QLatin1String(tabela), k));
    tx.commit();
}

// Returns an SQL expression, not a value: the base time plus horasPorPasso hours for each full
// round of the vehicles, with i coming from the numbers subquery around it. With 5,000 vehicles
// and six hours a step, i = 12345 gives 12345 / 5000 = 2 by integer division, so 12 hours after
// the base.
QString momento(Connection& c, const char* base, int horasPorPasso)
{
    if (c.engine() == Engine::Postgres)
        return QStringLiteral("TIMESTAMP '%1' + (i / %2) * INTERVAL '%3 hours'")
            .arg(QLatin1String(base))
            .arg(kVeiculos)
            .arg(horasPorPasso);
    // SQLite keeps the moment as text and compares it character by character, so the fraction is
    // appended to give every row the same width and layout.
    return QStringLiteral("strftime('%Y-%m-%d %H:%M:%S', '%1', '+' || ((i / %2) * %3) || ' hours') || '.000'")
        .arg(QLatin1String(base))
        .arg(kVeiculos)
        .arg(horasPorPasso);
}

// Fills the tables with rows whose numbers are all worked out from i, so two runs at the same
// scale hold the same data and run can calculate which vehicle is booked when.
void preenche(Connection& c)
{
    QElapsedTimer timer;
    timer.start();
    const bool pg = c.engine() == Engine::Postgres;
    const QString k = QString::number(kPrimeira);
    // One transaction for the whole fill spares a commit for each statement.
    Transaction tx(c);
    c.exec(QStringLiteral("INSERT INTO funServicoPrestado (idServicoPrestado, nmServicoPrestado, flTraslado) "
                          "VALUES (%1 + 1, 'TRASLADO', 1)")
               .arg(k));
    // The vehicles are active, as the dialog's list asks for flInativo = 0, and they get no branch
    // or model here.
    c.exec(QStringLiteral("INSERT INTO frtVeiculo (idVeiculo, nnVeiculo, dsPlaca, flInativo) SELECT %1 + i, "
                          "CAST(i AS TEXT), 'BEN' || CAST(1000 + i AS TEXT), 0 FROM (%2) N")
               .arg(k, bench::numbers(c, kVeiculos)));
    // 7919 shares no factor with 50,000, so the remainders are all different and the names are
    // distinct but not in key order. The team list, sorted by name, therefore can't simply follow
    // the keys.
    c.exec(QStringLiteral("INSERT INTO dbFolha.folFuncionario (idFuncionario, nmFuncionario) SELECT %1 + i, "
                          "'FUNCIONARIO ' || CAST((i * 7919) % %2 AS TEXT) FROM (%3) N")
               .arg(k)
               .arg(kCarreiras)
               .arg(bench::numbers(c, kCarreiras)));
    // Career and employee share one number, one career each. No end date is given, which is what
    // the team query's dtFim IS NULL looks for.
    c.exec(QStringLiteral("INSERT INTO dbFolha.folCarreira (idCarreira, idFuncionario, flPorHora) SELECT %1 + i, "
                          "%1 + i, 0 FROM (%2) N")
               .arg(k, bench::numbers(c, kCarreiras)));
    // A vehicle's bookings follow each other every six hours, two hours each, in sales; the
    // orders' start three hours later.
    c.exec(QStringLiteral("INSERT INTO funServicoPrestadoVenda (idServicoPrestado, idVenda, idFilialPrestadora, "
                          "qtServicoPrestado, idVeiculo, dtHrInicioVeiculo, dtHrFimVeiculo, idCarreiraExecutante, "
                          "flComissaoZerada) SELECT %1 + 1, %1 + 1 + (i - 1) / %2, 1, 10, %1 + 1 + i % %3, %4, %5, "
                          "%1 + 1 + (i * 13) % %6, 0 FROM (%7) N")
               .arg(k)
               .arg(kPorOS)
               .arg(kVeiculos)
               .arg(momento(c, "2020-01-01 00:00:00", 6), momento(c, "2020-01-01 02:00:00", 6))
               .arg(kCarreiras)
               .arg(bench::numbers(c, kReservas)));
    // The keys must match those the order bookings work out below: bookings 1 to 10 fall on order
    // k + 1, 11 to 20 on k + 2, and the last of a million on k + 100,000.
    c.exec(QStringLiteral("INSERT INTO funOS (idOS, cdOS, dtOS, idStatusOS) SELECT %1 + i, i, "
                          "'2026-01-01 00:00:00.000', 3 FROM (%2) N")
               .arg(k, bench::numbers(c, kReservas / kPorOS)));
    // Same vehicle and same six-hour step as the sale bookings, moved three hours on. A vehicle is
    // thus taken by a sale from 0:00 to 2:00 and by an order from 3:00 to 5:00, with free hours
    // between, so a check can be aimed at one table alone.
    c.exec(QStringLiteral("INSERT INTO funServicoPrestadoOS (idServicoPrestado, idOS, idFilialPrestadora, "
                          "qtServicoPrestado, idVeiculo, dtHrInicioVeiculo, dtHrFimVeiculo, flComissaoZerada) "
                          "SELECT %1 + 1, %1 + 1 + (i - 1) / %2, 1, 10, %1 + 1 + i % %3, %4, %5, 0 FROM (%6) N")
               .arg(k)
               .arg(kPorOS)
               .arg(kVeiculos)
               .arg(momento(c, "2020-01-01 03:00:00", 6), momento(c, "2020-01-01 05:00:00", 6))
               .arg(bench::numbers(c, kReservas)));
    // Components: k + 1 is the kit, k + 2 ... k + 1 + 1000 the pool of sub-components; the kit
    // holds the first 200 of them (in five groups of ten and 150 by themselves).
    const int pool = 1000;
    c.exec(QStringLiteral("INSERT INTO estItem (idItem, nmItem, idTipoItem, vlVenda) SELECT %1 + i, "
                          "'Item ' || CAST(i AS TEXT), 1, 100 FROM (%2) N")
               .arg(k, bench::numbers(c, pool + 1)));
    c.exec(QStringLiteral("INSERT INTO funComponente (idComponente, idItem, flItemOS, flDesativado) SELECT %1 + i, "
                          "%1 + i, 1, 0 FROM (%2) N")
               .arg(k, bench::numbers(c, pool + 1)));
    // Every catalogue row goes in without a group, not mandatory and with quantity 3, for the
    // sub-components k + 2 to k + 201.
    c.exec(QStringLiteral("INSERT INTO funSubComponente (idComponente, idSubComponente, idGrupoComponente, "
                          "flObrigatorio, qtSubComponente) SELECT %1 + 1, %1 + 1 + i, NULL, 0, 3 FROM (%2) N")
               .arg(k, bench::numbers(c, kCatalogo)));
    // The sold lines: 100,000 lines of the kit, ten sold sub-components each.
    const int linhas = kVendidos / 10;
    c.exec(QStringLiteral("INSERT INTO funComponenteVenda (idComponenteVenda, idVenda, idComponente) SELECT %1 + i, "
                          "%1 + i, %1 + 1 FROM (%2) N")
               .arg(k, bench::numbers(c, linhas)));
    // Ten consecutive values of i share a line, and their sub-components lie seven apart modulo
    // 200, so a line never sells the same one twice. For i = 11 the line is k + 2 and the offset
    // 77 + 1 = 78, giving sub-component k + 80; i = 20 gives offset 141. The remainder keeps all
    // of them inside the kit's catalogue.
    c.exec(QStringLiteral("INSERT INTO funSubComponenteVenda (idComponenteVenda, idSubComponente, "
                          "qtSubComponenteVenda) SELECT %1 + 1 + (i - 1) / 10, %1 + 2 + ((i * 7) + (i - 1) / 10) % "
                          "%2, 1 FROM (%3) N")
               .arg(k)
               .arg(kCatalogo)
               .arg(bench::numbers(c, kVendidos)));
    // The commit has to come before the statistics: PostgreSQL refuses VACUUM inside a transaction
    // block.
    tx.commit();
    if (pg) {
        for (const char* tabela : {"funOS", "funServicoPrestadoOS", "funServicoPrestadoVenda", "frtVeiculo",
                                   "dbFolha.folCarreira", "dbFolha.folFuncionario", "funComponente", "estItem",
                                   "funSubComponente", "funComponenteVenda", "funSubComponenteVenda"})
            c.exec(QStringLiteral("VACUUM ANALYZE %1").arg(QLatin1String(tabela)));
    } else {
        // Without fresh statistics the planner would choose its plans knowing nothing of the rows
        // just added.
        c.exec(QStringLiteral("ANALYZE"));
    }
    std::printf("%-10s %d careers, %d vehicles, %d + %d bookings, %d sold sub-components: %.1f s\n",
                pg ? "PostgreSQL" : "SQLite", kCarreiras, kVeiculos, kReservas, kReservas, kVendidos,
                timer.nsecsElapsed() / 1e9);
}

// Two periods overlap when each starts before the other ends. Both comparisons are strict, so a
// booking ending at 2:00 does not clash with a request starting at 2:00, and a booking with a null
// time is not counted.
const QString kReservaVenda = QStringLiteral("SELECT COUNT(*) FROM funServicoPrestadoVenda WHERE idVeiculo = :v "
                                             "AND dtHrInicioVeiculo < :fim AND dtHrFimVeiculo > :inicio "
                                             "AND idServicoPrestadoVenda <> :excluido");
const QString kReservaOS = QStringLiteral("SELECT COUNT(*) FROM funServicoPrestadoOS WHERE idVeiculo = :v "
                                          "AND dtHrInicioVeiculo < :fim AND dtHrFimVeiculo > :inicio "
                                          "AND idServicoPrestadoOS <> :excluido");

// The subquery finds the employees already serving the sale, as executor or as helper;
// idFuncionario comes back 0 for the rest. DISTINCT matters: without it an employee with three
// services in the sale would appear three times in the list. The match is by employee, so another
// active career of the same person is marked too.
const QString kEquipe =
    QStringLiteral("SELECT V.idCarreira, V.nmFuncionario, COALESCE(T.idFuncionario, 0) AS idFuncionario "
                   "FROM dbFolha.vwCarreiraAtiva V "
                   "LEFT JOIN (SELECT DISTINCT C.idFuncionario FROM funServicoPrestadoVenda S "
                   "JOIN dbFolha.folCarreira C ON C.idCarreira = S.idCarreiraExecutante "
                   "OR C.idCarreira = S.idCarreiraAjudante WHERE S.idVenda = :dono) T "
                   "ON T.idFuncionario = V.idFuncionario "
                   "WHERE V.dtFim IS NULL ORDER BY V.nmFuncionario, V.idCarreira");
// Joining text to a null gives null, so each part is coalesced first; otherwise a vehicle without
// branch or model would lose its whole description. Vehicle 12 of the fill reads " - 12 - BEN1012
// - ".
const QString kListaVeiculos = QStringLiteral(
    "SELECT V.idVeiculo, TRIM(COALESCE(F.nmFilial, '')) || ' - ' || TRIM(COALESCE(V.nnVeiculo, '')) || ' - ' || "
    "TRIM(COALESCE(V.dsPlaca, '')) || ' - ' || TRIM(COALESCE(M.nmModelo, '')) AS dsVeiculo "
    "FROM frtVeiculo V LEFT JOIN frtModelo M ON M.idModelo = V.idModelo "
    "LEFT JOIN tbgFilial F ON F.idFilial = V.idFilial "
    "WHERE V.flInativo = 0 ORDER BY F.nmFilial, V.nnVeiculo, V.idVeiculo");
// The sale's services are counted only for types with flUnico = 1; the others get 0 without
// running the subquery.
const QString kTipos =
    QStringLiteral("SELECT SP.*, CASE WHEN SP.flUnico = 1 THEN (SELECT COUNT(*) FROM funServicoPrestadoVenda S "
                   "WHERE S.idVenda = :dono AND S.idServicoPrestado = SP.idServicoPrestado) ELSE 0 END AS Existe "
                   "FROM funServicoPrestado SP ORDER BY SP.nmServicoPrestado, SP.idServicoPrestado");
const QString kFiliais = QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial WHERE flDesativada = 0 "
                                        "AND flFilialPrestadoraServico = 1 ORDER BY nmFilial");

// Taken from the screen itself, so the bare side can't drift from the SQL the screen runs. It is
// set before main opens any connection, so SqlMontaQry must build its text without one.
const QString kSubComponentes = TfrmEditaSubComponenteVenda::SqlMontaQry();

struct Pergunta {
    int veiculo;
    QDateTime inicio;
    QDateTime fim;
};

void run(const char* engine, const ConnectionSettings& settings)
{
    // The screens below are handed keys and no connection, so the shared one in DM is opened, and
    // c is just a shorter name for it.
    DM->ADOConnection1.open(settings);
    upgradeSchema(DM->ADOConnection1);
    Connection& c = DM->ADOConnection1;
    limpa(c);
    preenche(c);
    char rotulo[96];

    // (a) The dialog of a sale with ten services, opened; and the reads it makes.
    const qint64 venda = kPrimeira + 1 + kReservas / kPorOS / 2;
    const double abertura = bench::best(
        [&] {
            // A new dialog for each repeat, so its construction, loading and destruction are all
            // inside the measured time.
            TfrmEscolherServicoPrestadoVenda frm;
            frm.idVenda = venda;
            frm.show();
            // Lets the events queued by show run before the clock stops.
            QApplication::processEvents();
            // A fast opening means nothing if the list came back short, so the number of careers
            // offered is checked.
            if (frm.V1.cmbExecutante->count() < kCarreiras)
                std::printf("%-10s the dialog offered only %d careers\n", engine, frm.V1.cmbExecutante->count());
        },
        kRepeats);
    std::printf("%-10s %-28s %9.1f ms\n", engine, "dialog opened", abertura);
    const auto [leituras, leiturasPiso] = bench::compare(
        [&] {
            service_orders::TiposDeServicoPrestado(c, 0, venda);
            service_orders::EquipeDaOS(c, 0, venda);
            // The vehicle and branch lists run the same way on both sides, so a difference in the
            // result comes from the two calls above.
            bench::floorKeys(c, kListaVeiculos);
            bench::floorKeys(c, kFiliais);
        },
        [&] {
            bench::floorKeys(c, kTipos, {{":dono", venda}});
            bench::floorKeys(c, kEquipe, {{":dono", venda}});
            bench::floorKeys(c, kListaVeiculos);
            bench::floorKeys(c, kFiliais);
        },
        kRepeats);
    bench::report(engine, "the dialog's four lists", leituras, leiturasPiso,
                  "the same bound SQL, every value read by the bare driver");
    if (c.engine() == Engine::Postgres)
        bench::printPlan(c, kEquipe, {{":dono", venda}});

    // (b) The vehicle booked, 200 checks: one in two overlaps a sale's booking, the others an
    // order's.
    std::vector<Pergunta> lista;
    const QDateTime base(QDate(2020, 1, 1), QTime(0, 0));
    const int turnos = kReservas / kVeiculos;
    for (int i = 0; i < kConsultas; ++i) {
        // Odd checks start one hour into a shift, inside a sale's booking, and even ones four
        // hours in, inside an order's. With 200 shifts, i = 1 gives shift 7919 % 200 = 119, that
        // is 714 hours: 30 January 2020 at 18:00, plus one hour. Its vehicle is k + 32, booked by
        // a sale from 18:00 to 20:00, and the check asks for 19:00 to 19:30.
        const QDateTime inicio = base.addSecs(qint64((i * 7919) % turnos) * 6 * 3600 + (i % 2 ? 3600 : 4 * 3600));
        lista.push_back({kPrimeira + 1 + (i * 31) % kVeiculos, inicio, inicio.addSecs(1800)});
    }
    int nossos = 0;
    int nus = 0;
    QSqlQuery vendas(c.database());
    QSqlQuery ordens(c.database());
    const auto [nosso, piso] = bench::compare(
        [&] {
            // The passes are repeated, so the count starts again in each; what remains is the last
            // pass's.
            nossos = 0;
            for (const Pergunta& p : lista)
                nossos += exq::sales::ReservasDoVeiculo(c, p.veiculo, p.inicio, p.fim, 0) > 0;
        },
        [&] {
            nus = 0;
            // Prepared once per pass and inside the timing, so the floor pays for two preparations
            // per 200 checks.
            vendas.prepare(kReservaVenda);
            ordens.prepare(kReservaOS);
            for (const Pergunta& p : lista) {
                int soma = 0;
                for (QSqlQuery* q : {&vendas, &ordens}) {
                    q->bindValue(QStringLiteral(":v"), p.veiculo);
                    q->bindValue(QStringLiteral(":fim"), toBindable(QVariant(p.fim)));
                    q->bindValue(QStringLiteral(":inicio"), toBindable(QVariant(p.inicio)));
                    q->bindValue(QStringLiteral(":excluido"), 0);
                    q->exec();
                    // A query that fails yields no row and counts as 0, so it would show as a
                    // difference in the hits below.
                    soma += q->next() ? q->value(0).toInt() : 0;
                }
                // One hit per check even if both tables match, counted the same way as on our
                // side.
                nus += soma > 0;
            }
        },
        kRepeats);
    // The two times can be compared only if both sides reached the same answers.
    if (nossos != nus)
        std::printf("%-10s   BOOKINGS DIFFER: ours %d, bare %d\n", engine, nossos, nus);
    std::snprintf(rotulo, sizeof rotulo, "vehicle booked x%d (%d hit)", kConsultas, nossos);
    bench::report(engine, rotulo, nosso, piso, "the same two bound SQL prepared once, run by the bare driver");
    // Check 1 is an odd one, so its period falls in a sale's booking; both statements are planned
    // with its values.
    if (c.engine() == Engine::Postgres)
        for (const QString& sql : {kReservaVenda, kReservaOS})
            bench::printPlan(c, sql,
                             {{":v", lista[1].veiculo},
                              {":fim", storedDateTime(lista[1].fim)},
                              {":inicio", storedDateTime(lista[1].inicio)},
                              {":excluido", 0}});

    // (c) The sub-component reload of one sold kit (ten of its 200 sub-components sold).
    const int linha = kPrimeira + 1 + kVendidos / 10 / 2;
    // Built once, outside the timing, and never shown: only the reload is measured.
    TfrmEditaSubComponenteVenda frm;
    frm.idComponenteVenda = linha;
    // Five times the usual repeats, 35 passes, as one reload is too short for a few to give a
    // steady figure.
    const auto [recarga, recargaPiso] = bench::compare([&] { frm.MontaQry(); },
                                                       [&] {
                                                           bench::floorKeys(c, kSubComponentes, {{":linha", linha}});
                                                       },
                                                       kRepeats * 5);
    // The counts are read after the passes and show what the last reload left in the two lists.
    std::snprintf(rotulo, sizeof rotulo, "sub-component reload (%d+%d)", frm.lsvSubComponente->topLevelItemCount(),
                  frm.lsvSubComponenteVenda->topLevelItemCount());
    bench::report(engine, rotulo, recarga, recargaPiso,
                  "the same bound SQL, every value read (ours also builds both lists)");
    if (c.engine() == Engine::Postgres)
        bench::printPlan(c, kSubComponentes, {{":linha", linha}});

    // Must come before the close, as it needs the connection.
    limpa(c);
    c.close();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
