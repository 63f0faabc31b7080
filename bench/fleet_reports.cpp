// The fleet, transfer, team and stock reports over the benchmark base (1,000,000 orders over ten
// years) with the fleet at work on them (bench/GeradorFrota.h: about 2,000,000 service lines with
// vehicle times, 500 vehicles, components partly not written off), on SQLite and (when
// EXQ_TEST_PG names a server, as scripts/bench.sh sets it) on PostgreSQL, for one month and one
// year:
//   (a) each statement of the vehicle-use and deadline reports, built by its screen and read
//       whole as the report reads it, beside the same bound SQL read whole through the bare
//       driver (goal: at most 1.2x); the deadline's list also without its two elapsed-time texts
//       (fnCalculaTempo), to show what they cost; PostgreSQL's plan of each month's statement;
//   (b) the preview's first page of both reports (the report prepared from its statements and
//       its preview shown) beside a hand-written query of the same rows read bare (goal: 1.5x),
//       with the process's peak memory in each, which must not grow from the month to the year;
//   (c) the team follow-up's list beside hand-written floors of its rows straight from the tables
//       (checked row for row first); the team follow-up's list and the pending write-off list
//       filled on their screens beside their statements read bare (goal: 1.5x), and the pending
//       write-off list's statement beside hand-written floors of its rows (checked row for row);
//   (d) the month's deadline written to PDF, with its time and peak memory.
#include "bench/BaseDeBench.h"
#include "bench/BenchSupport.h"
#include "bench/GeradorFrota.h"
#include "bench/RelatorioDeBench.h"
#include "core/frames/ReportScreen.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "reports_orders/screens/ufrmAcompanhamentoEquipeServico.h"
#include "reports_orders/screens/ufrmImpDeadlineServicoExequorio.h"
#include "reports_orders/screens/ufrmImpPendenciasOS.h"
#include "reports_orders/screens/ufrmImpVeiculosOS.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdio>

using namespace exq;
using namespace exq::db;

namespace {

constexpr int kRepeats = 3;

struct Periodo {
    const char* rotulo;
    const char* inicio;
    const char* fim;
};
const Periodo kPeriodos[] = {{"month", "01/06/2020", "30/06/2020"}, {"year", "01/01/2020", "31/12/2020"}};

// A statement built by its screen and read whole, beside the same SQL read bare.
void compara(const char* engine, Connection& c, const QString& rotulo,
             const std::function<reports::ComandoSql()>& monta, bool plano)
{
    reports::ComandoSql comando;
    int linhas = 0;
    const auto [ours, bare] = bench::compare(
        [&] {
            comando = monta();
            linhas = bench::leTudo(c, comando);
        },
        [&] { bench::bareRows(c, comando.sql, comando.params, true); }, kRepeats);
    bench::report(engine, qPrintable(QStringLiteral("%1 (%2 rows)").arg(rotulo).arg(linhas)), ours, bare);
    if (plano && c.engine() == Engine::Postgres)
        bench::printPlan(c, comando.sql, comando.params);
}

// The deadline's list by hand: its rows with the two elapsed times written out in SQL from the
// minutes between the instants (the engine's own arithmetic), no function called per row.
QString deadlineAMao(Connection& c, const reports::ComandoSql& nosso)
{
    const auto tempo = [&](const QString& de, const QString& ate) {
        const QString m = c.dialect().minutesBetween(de, ate);
        return QStringLiteral("(CASE WHEN %1 < 0 THEN '-' ELSE '' END || CAST(ABS(%1) / 60 AS VARCHAR(20)) ||"
                              " ' hora(s) e ' || CAST(ABS(%1) % 60 AS VARCHAR(20)) || ' minuto(s)')")
            .arg(m);
    };
    QString sql = nosso.sql;
    sql.replace(QStringLiteral("fnCalculaTempo(SO.dtHrInicioVeiculo, SO.dtHrFimVeiculo)"),
                tempo(QStringLiteral("SO.dtHrInicioVeiculo"), QStringLiteral("SO.dtHrFimVeiculo")));
    sql.replace(
        QStringLiteral("fnCalculaTempo(OS.dtOS, MIN(SO.dtHrInicioVeiculo) OVER (PARTITION BY SO.idOS))"),
        tempo(QStringLiteral("OS.dtOS"), QStringLiteral("MIN(SO.dtHrInicioVeiculo) OVER (PARTITION BY SO.idOS)")));
    return sql;
}

// The period as whole days: :de the first, :ate the day after the last.
SqlParams dias(const Periodo& p)
{
    return {{":de", QDate::fromString(QString::fromLatin1(p.inicio), QStringLiteral("dd/MM/yyyy"))},
            {":ate", QDate::fromString(QString::fromLatin1(p.fim), QStringLiteral("dd/MM/yyyy")).addDays(1)}};
}

// The period's services of the own fleet, from the start's index, with their order and places.
const QString kServicosDoPeriodo =
    QStringLiteral("FROM funServicoPrestadoOS SPO\n"
                   "JOIN frtVeiculo V ON V.idVeiculo = SPO.idVeiculo\n"
                   "JOIN frtMarca M ON M.idMarca = V.idMarca\n"
                   "JOIN funOS O ON O.idOS = SPO.idOS\n"
                   "JOIN funServicoPrestado SP ON SP.idServicoPrestado = SPO.idServicoPrestado\n"
                   "JOIN tbgFilial FP ON FP.idFilial = SPO.idFilialPrestadora\n"
                   "JOIN tbgFilial FR ON FR.idFilial = O.idFilialDestino\n");
const QString kNoPeriodo =
    QStringLiteral("SPO.dtHrInicioVeiculo >= :de AND SPO.dtHrInicioVeiculo < :ate AND V.idTipoFrota = 1");

QString veiculosAMao()
{
    return QStringLiteral(
               "SELECT V.idVeiculo, M.nmMarca || ' - ' || V.dsPlaca AS Veiculo, O.cdOS, O.dtOS, FP.nmFilial,"
               " FR.nmFilial, SP.nmServicoPrestado, CV.nmCidade, FV.nmFilial, SPO.dtHrInicioVeiculo,"
               " SPO.dtHrFimVeiculo, SPO.qtServicoPrestado, COALESCE(FE.nmFuncionario, SPO.nmExecutante)\n") +
           kServicosDoPeriodo +
           QStringLiteral("JOIN tbgFilial FV ON FV.idFilial = V.idFilial\n"
                          "JOIN tbgCidade CV ON CV.idCidade = V.idCidadePlaca\n"
                          "LEFT JOIN dbFolha.folCarreira CE ON CE.idCarreira = SPO.idCarreiraExecutante\n"
                          "LEFT JOIN dbFolha.folFuncionario FE ON FE.idFuncionario = CE.idFuncionario\n"
                          "WHERE ") +
           kNoPeriodo + QStringLiteral("\nORDER BY Veiculo, O.dtOS, SPO.idServicoPrestadoOS");
}

// The period's services counted per vehicle first, then named.
QString contagemAMao()
{
    return QStringLiteral("SELECT M.nmMarca || ' - ' || V.dsPlaca AS Veiculo, SUM(X.n)\n"
                          "FROM (SELECT SPO.idVeiculo, COUNT(*) AS n\n") +
           kServicosDoPeriodo + QStringLiteral("WHERE ") + kNoPeriodo +
           QStringLiteral("\nGROUP BY SPO.idVeiculo) X\n"
                          "JOIN frtVeiculo V ON V.idVeiculo = X.idVeiculo\n"
                          "JOIN frtMarca M ON M.idMarca = V.idMarca\n"
                          "GROUP BY M.nmMarca, V.dsPlaca\nORDER BY Veiculo");
}

// The active own vehicles outside the set of those used in the period.
QString naoUsadosAMao()
{
    return QStringLiteral("SELECT M.nmMarca || ' - ' || VE.dsPlaca AS Veiculo, CV.nmCidade, FV.nmFilial\n"
                          "FROM frtVeiculo VE\n"
                          "JOIN frtMarca M ON M.idMarca = VE.idMarca\n"
                          "JOIN tbgCidade CV ON CV.idCidade = VE.idCidadePlaca\n"
                          "JOIN tbgFilial FV ON FV.idFilial = VE.idFilial\n"
                          "WHERE VE.flInativo = 0 AND VE.idTipoFrota = 1 AND VE.idVeiculo NOT IN (\n"
                          "  SELECT SPO.idVeiculo FROM funServicoPrestadoOS SPO\n"
                          "  JOIN funOS O ON O.idOS = SPO.idOS\n"
                          "  JOIN tbgFilial FP ON FP.idFilial = SPO.idFilialPrestadora\n"
                          "  JOIN tbgFilial FR ON FR.idFilial = O.idFilialDestino\n"
                          "  WHERE SPO.dtHrInicioVeiculo >= :de AND SPO.dtHrInicioVeiculo < :ate"
                          " AND SPO.idVeiculo IS NOT NULL)\n"
                          "ORDER BY FV.nmFilial, Veiculo");
}

// The deadline's summary grouped straight from the period's transfers, no row of the list made.
QString resumoDeadlineAMao(Connection& c)
{
    const QString m =
        c.dialect().minutesBetween(QStringLiteral("SO.dtHrInicioVeiculo"), QStringLiteral("SO.dtHrFimVeiculo"));
    return QStringLiteral("SELECT V.dsPlaca, M.nmModelo, SUM(SO.qtServicoPrestado), COUNT(*), COUNT(DISTINCT OS.cdOS),"
                          " SUM(%1),\n"
                          "       CAST(SUM(%1) / 60 AS VARCHAR(10)) || ' hora(s) e ' || CAST(SUM(%1) % 60 AS"
                          " VARCHAR(10)) || ' minuto(s)'\n"
                          "FROM funServicoPrestadoOS SO\n"
                          "JOIN funServicoPrestado SP ON SP.idServicoPrestado = SO.idServicoPrestado\n"
                          "JOIN funOS OS ON OS.idOS = SO.idOS\n"
                          "JOIN tbgPessoa PF ON PF.idPessoa = OS.idPessoaFalecida\n"
                          "JOIN tbgPessoa PS ON PS.idPessoa = OS.idPessoaSolicitante\n"
                          "JOIN tbgFilial F ON F.idFilial = SO.idFilialPrestadora\n"
                          "JOIN tbgFilialAdministrativa FA ON FA.idFilialAdministrativa = F.idFilialAdministrativa\n"
                          "JOIN tbgRegional R ON R.idRegional = FA.idRegional\n"
                          "JOIN frtVeiculo V ON V.idVeiculo = SO.idVeiculo\n"
                          "JOIN frtModelo M ON M.idModelo = V.idModelo\n"
                          "JOIN tbgFilial FF ON FF.idFilial = OS.idFilialCadastro\n"
                          "WHERE SO.dtHrInicioVeiculo >= :de AND SO.dtHrInicioVeiculo < :ate"
                          " AND SO.dtHrFimVeiculo < :ate AND SP.flTraslado = 1\n"
                          "GROUP BY V.dsPlaca, M.nmModelo\nORDER BY V.dsPlaca, M.nmModelo")
        .arg(m);
}

// The report of the screen's statements prepared and its preview shown, as "Visualizar" shows
// it; gives the milliseconds and the pages.
double previa(const QString& modelo, const QList<reports::ReportScreen::Consulta>& consultas,
              const QStringList& variaveis, const QStringList& ocultas, int* paginas)
{
    QElapsedTimer timer;
    timer.start();
    report::Report r;
    for (const auto& consulta : consultas)
        r.bindQuery(consulta.dataset, DM->ADOConnection1, consulta.comando.sql, consulta.comando.params);
    bench::carrega(r, modelo);
    for (const QString& v : variaveis)
        r.setVariable(v, report::Report::quoted(QStringLiteral("bench")));
    for (const QString& p : ocultas)
        r.hidePage(p);
    report::ReportPreview preview(r);
    preview.show();
    QApplication::processEvents();
    *paginas = preview.pageCount();
    return timer.nsecsElapsed() / 1e6;
}

// The vehicle-use screen's statements as a run builds them.
class Veiculos : public TfrmImpVeiculosOS {
public:
    using TfrmImpVeiculosOS::MontaConsultas;
};
class Deadline : public TfrmImpDeadlineServicoExequorio {
public:
    using TfrmImpDeadlineServicoExequorio::MontaConsultas;
};

// The team follow-up's list by hand, on the service's dates: the member's services of the
// period found by key, as executor, as assistant and on the orders the member's users
// registered (each service once), then their order and names by key (`porChave`); or the
// period's services read first, each tested for the member.
QString equipeAMao(bool porChave)
{
    const QString noPeriodo =
        QStringLiteral("S.dtHrInicioVeiculo >= :de AND S.dtHrInicioVeiculo < :ate AND S.dtHrFimVeiculo < :ate");
    const QString usuarios =
        QStringLiteral("SELECT FC.idUsuario FROM dbFolha.folFuncionario FC JOIN dbFolha.folCarreira CC ON "
                       "CC.idFuncionario = FC.idFuncionario WHERE CC.idCarreira = :c");
    const QString servicos =
        porChave ? QStringLiteral("SELECT S.idServicoPrestadoOS FROM funServicoPrestadoOS S\n"
                                  "    WHERE S.idCarreiraExecutante = :c AND %1\n"
                                  "  UNION SELECT S.idServicoPrestadoOS FROM funServicoPrestadoOS S\n"
                                  "    WHERE S.idCarreiraAjudante = :c AND %1\n"
                                  "  UNION SELECT S.idServicoPrestadoOS FROM funOS O\n"
                                  "    JOIN funServicoPrestadoOS S ON S.idOS = O.idOS\n"
                                  "    WHERE O.idUsuarioCadastro IN (%2) AND %1")
                       .arg(noPeriodo, usuarios)
                 : QStringLiteral("SELECT S.idServicoPrestadoOS FROM funServicoPrestadoOS S\n"
                                  "    JOIN funOS O ON O.idOS = S.idOS\n"
                                  "    WHERE %1 AND (S.idCarreiraExecutante = :c OR S.idCarreiraAjudante = :c\n"
                                  "      OR O.idUsuarioCadastro IN (%2))")
                       .arg(noPeriodo, usuarios);
    return QStringLiteral(
               "WITH X AS MATERIALIZED (\n  %1)\n"
               "SELECT SPO.idServicoPrestadoOS, SPO.idServicoPrestado, SPO.idOS, SPO.idFilialPrestadora,\n"
               "       SPO.idCarreiraExecutante, SPO.idCarreiraAjudante, SPO.dtHrInicioVeiculo,\n"
               "       SPO.dtHrFimVeiculo, O.dtOS, O.cdOS, F.nmFilial AS Prestadora, FR.nmFilial AS Recebedora,\n"
               "       SP.nmServicoPrestado, COALESCE(FE.nmFuncionario, SPO.nmExecutante) AS Executa,\n"
               "       FA.nmFuncionario AS Auxilia,\n"
               "       (SELECT MIN(FC.nmFuncionario) FROM dbFolha.folFuncionario FC WHERE FC.idUsuario = "
               "O.idUsuarioCadastro) AS Atendente\n"
               "FROM X\n"
               "JOIN funServicoPrestadoOS SPO ON SPO.idServicoPrestadoOS = X.idServicoPrestadoOS\n"
               "JOIN funOS O ON O.idOS = SPO.idOS\n"
               "JOIN tbgFilial F ON F.idFilial = SPO.idFilialPrestadora\n"
               "JOIN tbgFilial FR ON FR.idFilial = O.idFilialDestino\n"
               "JOIN funServicoPrestado SP ON SP.idServicoPrestado = SPO.idServicoPrestado\n"
               "JOIN segUsuario U ON U.idPessoa = SPO.idUsuarioCadastro\n"
               "LEFT JOIN dbFolha.folCarreira CA ON CA.idCarreira = SPO.idCarreiraAjudante\n"
               "LEFT JOIN dbFolha.folFuncionario FA ON FA.idFuncionario = CA.idFuncionario\n"
               "LEFT JOIN dbFolha.folCarreira CE ON CE.idCarreira = SPO.idCarreiraExecutante\n"
               "LEFT JOIN dbFolha.folFuncionario FE ON FE.idFuncionario = CE.idFuncionario\n"
               "ORDER BY O.dtOS, F.nmFilial, FR.nmFilial, SPO.idServicoPrestadoOS")
        .arg(servicos);
}

const QStringList kVariaveisComuns = {QStringLiteral("Aplicacao"), QStringLiteral("Copyright"),
                                      QStringLiteral("Usuario"), QStringLiteral("Periodo")};

// The pending write-off list by hand: the period's orders holding a stock item's line or
// sub-component not written off, straight from the tables (the components by key, no view).
// `porOrdem`: each order of the period tested by its key; otherwise the period's orders' pending
// lines found once for all by joins, then their orders.
QString pendenciasAMao(bool porOrdem)
{
    const QString linha = QStringLiteral("SELECT %1 FROM funComponenteOS CO\n"
                                         "  JOIN funComponente K ON K.idComponente = CO.idComponente\n"
                                         "  WHERE %2K.idItem IS NOT NULL AND CO.idMovimento IS NULL");
    const QString sub = QStringLiteral("SELECT %1 FROM funSubComponenteOs SCOS\n"
                                       "  JOIN funComponenteOS CO ON CO.idComponenteOs = SCOS.idComponenteOs\n"
                                       "  JOIN funComponente K ON K.idComponente = CO.idComponente\n"
                                       "  JOIN funComponente KS ON KS.idComponente = SCOS.idSubComponente\n"
                                       "  WHERE %2KS.idItem IS NOT NULL AND SCOS.idMovimento IS NULL");
    const QString colunas = QStringLiteral(
        "SELECT OS.idOS, OS.cdOS, fnFormataData(OS.dtOS, 'dd/MM/yyyy') AS dtOS, F.nmFilial, S.nmStatusOS,"
        " OS.idStatusOS\n");
    const QString juncoes = QStringLiteral("JOIN tbgFilial F ON F.idFilial = OS.idFilialCadastro\n"
                                           "JOIN funStatusOS S ON S.idStatusOS = OS.idStatusOS\n");
    const QString ordem = QStringLiteral("ORDER BY F.nmFilial, OS.cdOS");
    if (porOrdem)
        return colunas + QStringLiteral("FROM funOS OS\n") + juncoes +
               QStringLiteral("WHERE OS.dtOS >= :de AND OS.dtOS < :ate\n  AND (EXISTS (") +
               linha.arg(QStringLiteral("1"), QStringLiteral("CO.idOS = OS.idOS AND ")) +
               QStringLiteral(")\n   OR EXISTS (") +
               sub.arg(QStringLiteral("1"), QStringLiteral("CO.idOS = OS.idOS AND ")) + QStringLiteral("))\n") + ordem;
    return QStringLiteral("WITH P AS (SELECT OS.idOS FROM funOS OS WHERE OS.dtOS >= :de AND OS.dtOS < :ate),\n"
                          "PEND AS (") +
           linha.arg(QStringLiteral("CO.idOS"), QString())
               .replace(QStringLiteral("FROM funComponenteOS CO"),
                        QStringLiteral("FROM P JOIN funComponenteOS CO ON CO.idOS = P.idOS")) +
           QStringLiteral("\n  UNION\n") +
           sub.arg(QStringLiteral("CO.idOS"), QString())
               .replace(QStringLiteral("JOIN funComponenteOS CO ON CO.idComponenteOs = SCOS.idComponenteOs"),
                        QStringLiteral("JOIN funComponenteOS CO ON CO.idComponenteOs = SCOS.idComponenteOs\n"
                                       "  JOIN P ON P.idOS = CO.idOS")) +
           QStringLiteral(")\n") + colunas + QStringLiteral("FROM PEND\nJOIN funOS OS ON OS.idOS = PEND.idOS\n") +
           juncoes + ordem;
}

void run(const char* engine, const ConnectionSettings& settings)
{
    bench::BaseDeBench::Abre(DM->ADOConnection1, settings, bench::Ordens);
    Connection& c = DM->ADOConnection1;
    bench::GeradorFrota(c).Preenche();
    Local->dtServidor = QDateTime(QDate(2020, 6, 15), QTime(10, 0));

    Veiculos veiculos;
    veiculos.show();
    Deadline deadline;
    deadline.show();
    for (const Periodo& p : kPeriodos) {
        const QString rotulo = QLatin1String(p.rotulo);
        const bool mes = rotulo == QLatin1String("month");
        veiculos.EdtDtIni->setTexto(QString::fromLatin1(p.inicio));
        veiculos.EdtDtFim->setTexto(QString::fromLatin1(p.fim));
        deadline.medtDtIni->setTexto(QString::fromLatin1(p.inicio));
        deadline.medtDtFim->setTexto(QString::fromLatin1(p.fim));
        veiculos.chkVeiculosNaoUsados->setChecked(false);
        compara(
            engine, c, QStringLiteral("vehicles list, ") + rotulo,
            [&] {
                veiculos.ColetaFiltros();
                return veiculos.MontaRelatorio();
            },
            mes);
        compara(
            engine, c, QStringLiteral("vehicles count, ") + rotulo,
            [&] {
                veiculos.ColetaFiltros();
                return veiculos.MontaResumo();
            },
            mes);
        compara(
            engine, c, QStringLiteral("vehicles not used, ") + rotulo,
            [&] {
                veiculos.ColetaFiltros();
                return veiculos.MontaVeiculosNaoUsados();
            },
            mes);
        compara(
            engine, c, QStringLiteral("deadline list, ") + rotulo,
            [&] {
                deadline.ColetaFiltros();
                return deadline.MontaRelatorio();
            },
            mes);
        compara(
            engine, c, QStringLiteral("deadline summary, ") + rotulo,
            [&] {
                deadline.ColetaFiltros();
                return deadline.MontaResumo();
            },
            mes);
        deadline.ColetaFiltros();
        const reports::ComandoSql lista = deadline.MontaRelatorio();
        bench::medeContraPiso(engine, QStringLiteral("deadline list, ") + rotulo, c, lista,
                              deadlineAMao(c, lista.expandido()), lista.expandido().params, kRepeats);
        deadline.ColetaFiltros();
        bench::medeContraPiso(engine, QStringLiteral("deadline summary, ") + rotulo, c, deadline.MontaResumo(),
                              resumoDeadlineAMao(c), dias(p), kRepeats);
        veiculos.ColetaFiltros();
        bench::medeContraPiso(engine, QStringLiteral("vehicles list, ") + rotulo, c, veiculos.MontaRelatorio(),
                              veiculosAMao(), dias(p), kRepeats);
        bench::medeContraPiso(engine, QStringLiteral("vehicles count, ") + rotulo, c, veiculos.MontaResumo(),
                              contagemAMao(), dias(p), kRepeats);
        bench::medeContraPiso(engine, QStringLiteral("vehicles not used, ") + rotulo, c,
                              veiculos.MontaVeiculosNaoUsados(), naoUsadosAMao(), dias(p), kRepeats);
        // The list without its two elapsed-time texts, read bare: what those texts cost.
        deadline.ColetaFiltros();
        reports::ComandoSql semTempo = deadline.MontaRelatorio();
        semTempo.sql.replace(QStringLiteral("fnCalculaTempo(SO.dtHrInicioVeiculo, SO.dtHrFimVeiculo)"),
                             QStringLiteral("NULL"));
        semTempo.sql.replace(QStringLiteral("fnCalculaTempo(OS.dtOS, MIN(SO.dtHrInicioVeiculo) OVER (PARTITION BY "
                                            "SO.idOS))"),
                             QStringLiteral("MIN(SO.dtHrInicioVeiculo) OVER (PARTITION BY SO.idOS)"));
        const double bareSemTempo =
            bench::best([&] { bench::bareRows(c, semTempo.sql, semTempo.params, true); }, kRepeats);
        std::printf("%-10s deadline list, %s, without fnCalculaTempo, bare: %.2f ms\n", engine, p.rotulo, bareSemTempo);

        // The previews' first page, beside the hand-written query of the same rows.
        for (const bool ehDeadline : {false, true}) {
            const QList<reports::ReportScreen::Consulta> consultas =
                ehDeadline ? deadline.MontaConsultas() : veiculos.MontaConsultas();
            const reports::ComandoSql detalhe = consultas.first().comando;
            bench::zeraPico();
            int paginas = 0;
            double nossa = 1e300;
            for (int i = 0; i < kRepeats; ++i)
                nossa = std::min(
                    nossa,
                    previa(ehDeadline ? QStringLiteral("DeadlineServicoExequorio") : QStringLiteral("VeiculosOS"),
                           consultas,
                           kVariaveisComuns +
                               (ehDeadline
                                    ? QStringList{QStringLiteral("Regional"), QStringLiteral("FilialAdm"),
                                                  QStringLiteral("FilialPrestadora"),
                                                  QStringLiteral("FilialRecebedora"), QStringLiteral("ServicoPrestado"),
                                                  QStringLiteral("Veiculo"), QStringLiteral("Aviso")}
                                    : QStringList{QStringLiteral("Regional"), QStringLiteral("FilialP"),
                                                  QStringLiteral("FilialR")}),
                           ehDeadline ? QStringList() : QStringList{QStringLiteral("Page2")}, &paginas));
            const long pico = bench::picoKb();
            const double piso = bench::best(
                [&] {
                    for (const auto& consulta : consultas)
                        bench::bareRows(c, consulta.comando.sql, consulta.comando.params, true);
                },
                kRepeats);
            bench::report(engine,
                          qPrintable(QStringLiteral("%1 preview, %2 (%3 pages)")
                                         .arg(QLatin1String(ehDeadline ? "deadline" : "vehicles"), rotulo)
                                         .arg(paginas)),
                          nossa, piso, "the report's statements read bare, every column of every row");
            std::printf("%-10s   peak memory during the previews %ld kB\n", engine, pico);
            Q_UNUSED(detalhe);
        }
    }

    // The follow-up's list for the busiest executor, and the pending write-offs, on their screens.
    TfrmAcompanhamentoEquipeServico equipe;
    equipe.show();
    equipe.cmbExecutante->setChave(bench::GeradorFrota::kPrimeiro + 1);
    TfrmImpPendenciasOS pendencias;
    pendencias.show();
    for (const Periodo& p : kPeriodos) {
        equipe.edtDtIni->setTexto(QString::fromLatin1(p.inicio));
        equipe.edtDtFim->setTexto(QString::fromLatin1(p.fim));
        equipe.ColetaFiltros();
        const reports::ComandoSql lista = equipe.MontaQry();
        const auto [ours, bare] = bench::compare([&] { equipe.btnAtualizarListaClick(); },
                                                 [&] { bench::bareRows(c, lista.sql, lista.params, true); }, kRepeats);
        bench::report(engine,
                      qPrintable(QStringLiteral("team list, %1 (%2 rows)")
                                     .arg(QLatin1String(p.rotulo))
                                     .arg(equipe.LSV->topLevelItemCount())),
                      ours, bare);
        if (QLatin1String(p.rotulo) == QLatin1String("month") && c.engine() == Engine::Postgres)
            bench::printPlan(c, lista.sql, lista.params);
        SqlParams doPiso{
            {":de", QDate::fromString(QString::fromLatin1(p.inicio), QStringLiteral("dd/MM/yyyy"))},
            {":ate", QDate::fromString(QString::fromLatin1(p.fim), QStringLiteral("dd/MM/yyyy")).addDays(1)},
            {":c", bench::GeradorFrota::kPrimeiro + 1}};
        bench::medeContraPisos(engine, QStringLiteral("team list, %1").arg(QLatin1String(p.rotulo)), c, lista,
                               {{QStringLiteral("the member's services found by key"), equipeAMao(true)},
                                {QStringLiteral("the period's services first"), equipeAMao(false)}},
                               doPiso, kRepeats);

        pendencias.edtInicial->setTexto(QString::fromLatin1(p.inicio));
        pendencias.edtFinal->setTexto(QString::fromLatin1(p.fim));
        pendencias.btnVisualizarClick();
        const reports::ComandoSql pendentes = pendencias.MontaRelatorio();
        const auto [nossa, nua] =
            bench::compare([&] { pendencias.btnVisualizarClick(); },
                           [&] { bench::bareRows(c, pendentes.sql, pendentes.params, true); }, kRepeats);
        bench::report(engine,
                      qPrintable(QStringLiteral("pending list, %1 (%2 orders)")
                                     .arg(QLatin1String(p.rotulo))
                                     .arg(pendencias.LSV->topLevelItemCount())),
                      nossa, nua);
        if (QLatin1String(p.rotulo) == QLatin1String("month") && c.engine() == Engine::Postgres)
            bench::printPlan(c, pendentes.sql, pendentes.params);
        const QDate de = QDate::fromString(QString::fromLatin1(p.inicio), QStringLiteral("dd/MM/yyyy"));
        const QDate ate = QDate::fromString(QString::fromLatin1(p.fim), QStringLiteral("dd/MM/yyyy")).addDays(1);
        bench::medeContraPisos(engine, QStringLiteral("pending list, %1").arg(QLatin1String(p.rotulo)), c, pendentes,
                               {{QStringLiteral("each order of the period tested by its key"), pendenciasAMao(true)},
                                {QStringLiteral("the period's pending lines found once"), pendenciasAMao(false)}},
                               {{":de", de}, {":ate", ate}}, kRepeats);
    }

    // The month's deadline to PDF.
    deadline.medtDtIni->setTexto(QStringLiteral("01/06/2020"));
    deadline.medtDtFim->setTexto(QStringLiteral("30/06/2020"));
    deadline.ColetaFiltros();
    report::Report r;
    for (const auto& consulta : deadline.MontaConsultas())
        r.bindQuery(consulta.dataset, c, consulta.comando.sql, consulta.comando.params);
    bench::carrega(r, QStringLiteral("DeadlineServicoExequorio"));
    for (const char* nome : {"Aplicacao", "Copyright", "Usuario", "Periodo", "Regional", "FilialAdm",
                             "FilialPrestadora", "FilialRecebedora", "ServicoPrestado", "Veiculo", "Aviso"})
        r.setVariable(QString::fromLatin1(nome), report::Report::quoted(QStringLiteral("bench")));
    QTemporaryDir pasta;
    bench::zeraPico();
    const long antes = bench::picoKb();
    QElapsedTimer timer;
    timer.start();
    r.exportTo(report::ExportFormat::Pdf, pasta.filePath(QStringLiteral("deadline.pdf")));
    std::printf("%-10s month's deadline to PDF: %.2f s, peak memory %ld kB (%ld kB before)\n", engine,
                timer.nsecsElapsed() / 1e9, bench::picoKb(), antes);
    c.close();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
