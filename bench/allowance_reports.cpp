// The allowance reports on services rendered over the benchmark base (1,000,000 orders over ten
// years) with 2,000,000 performed services (two an order, registered when the order was opened)
// and 20,000 open careers with job level and branch, on SQLite and (when EXQ_TEST_PG names a
// server, as scripts/bench.sh sets it) on PostgreSQL, for one month and one year:
//   (a) the executor, assistant, embalmer and daily-service reports' statement, built by its
//       screen and read whole as the report reads it, beside the same bound SQL read whole
//       through the bare driver (goal: at most 1.2x), with PostgreSQL's plan showing the
//       payroll joins, and beside hand-written floors of the same rows straight from the tables,
//       each checked row for row first (goal: at most 1.5x the fastest);
//   (b) the preview's first page beside the floor read bare (goal: 1.5x), with the process's
//       peak memory, which must not grow from the month to the year.
#include "bench/BaseDeBench.h"
#include "bench/BenchSupport.h"
#include "bench/GeradorOS.h"
#include "bench/RelatorioDeBench.h"
#include "commissions/screens/ufrmImpComissao.h"
#include "core/services/MaskedEdit.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

using namespace exq;
using namespace exq::db;

namespace {

constexpr int kRepeats = 3;
constexpr int kPrimeiro = 910000;

struct Periodo {
    const char* rotulo;
    const char* inicio;
    const char* fim;
    const char* de;
    const char* ate;
};
const Periodo kPeriodos[] = {{"month", "01/06/2020", "30/06/2020", "2020-06-01", "2020-07-01"},
                             {"year", "01/01/2020", "31/12/2020", "2020-01-01", "2021-01-01"}};

// The careers, the three kinds of service and two performed services an order.
void Preenche(Connection& c)
{
    QElapsedTimer timer;
    timer.start();
    const bool pg = c.engine() == Engine::Postgres;
    const int carreiras = bench::escalado(20000);
    const int filiais = c.scalar(QStringLiteral("SELECT COUNT(*) FROM tbgFilial WHERE idFilial > %1")
                                     .arg(bench::GeradorOS::kPrimeiraFilial))
                            .toInt();
    Transaction tx(c);
    c.exec(QStringLiteral("INSERT INTO dbFolha.folCargo (idCargo, nmCargo) SELECT %1 + i, 'CARGO ' || CAST(i AS TEXT) "
                          "FROM (%2) N")
               .arg(kPrimeiro)
               .arg(bench::numbers(c, 20)));
    c.exec(QStringLiteral("INSERT INTO dbFolha.folFuncionario (idFuncionario, nmFuncionario) SELECT %1 + i, "
                          "'FUNCIONÁRIO ' || CAST(i AS TEXT) FROM (%2) N")
               .arg(kPrimeiro)
               .arg(bench::numbers(c, carreiras)));
    c.exec(QStringLiteral("INSERT INTO dbFolha.folCarreira (idCarreira, idFuncionario, idCargo, idCargoNivel, "
                          "idFilial, dtInicioCarreira) SELECT %1 + i, %1 + i, %1 + 1 + i % 20, %1 + 1 + i % 60, "
                          "%2 + 1 + i % %3, '2010-01-01' FROM (%4) N")
               .arg(kPrimeiro)
               .arg(bench::GeradorOS::kPrimeiraFilial)
               .arg(filiais)
               .arg(bench::numbers(c, carreiras)));
    c.exec(QStringLiteral("INSERT INTO funServicoPrestado (idServicoPrestado, nmServicoPrestado, flTanato, flDiaria, "
                          "flAjudaDeCustoAuxiliar, flAjudaDeCustoTanatopraxista) VALUES "
                          "(%1, 'TRASLADO', 0, 0, 1, 0), (%2, 'TANATOPRAXIA', 1, 0, 0, 1), (%3, 'PLANTÃO', 0, 1, 0, 0)")
               .arg(kPrimeiro + 1)
               .arg(kPrimeiro + 2)
               .arg(kPrimeiro + 3));
    // The embalmer and daily-service reports list the order's type.
    c.exec(QStringLiteral("INSERT INTO funTipoOS (idTipoOS, nmTipoOS) SELECT %1, 'PARTICULAR BENCH' WHERE NOT EXISTS "
                          "(SELECT 1 FROM funTipoOS WHERE idTipoOS = %1)")
               .arg(kPrimeiro));
    c.exec(QStringLiteral("UPDATE funOS SET idTipoOS = %1 WHERE idOS > %2")
               .arg(kPrimeiro)
               .arg(bench::GeradorOS::kPrimeiraOS));
    for (int k = 0; k < 2; ++k)
        c.exec(QStringLiteral("INSERT INTO funServicoPrestadoOS (idOS, idServicoPrestado, dtCadastro, "
                              "idCarreiraExecutante, idCarreiraAjudante, vlComissaoExecutante, vlComissaoAjudante, "
                              "flComissaoZerada, qtServicoPrestado) SELECT O.idOS, CASE WHEN (O.idOS + %1) % 10 < 7 "
                              "THEN %2 + 1 WHEN (O.idOS + %1) % 10 < 9 THEN %2 + 2 ELSE %2 + 3 END, O.dtOS, "
                              "%2 + 1 + (O.idOS * 7 + %1) % %3, %2 + 1 + (O.idOS * 3 + %1) % %3, "
                              "1000 + O.idOS % 5000, 500 + O.idOS % 2500, CASE WHEN O.idOS % 50 = 0 THEN 1 ELSE 0 END, "
                              "1 FROM funOS O WHERE O.idOS > %4")
                   .arg(k)
                   .arg(kPrimeiro)
                   .arg(carreiras)
                   .arg(bench::GeradorOS::kPrimeiraOS));
    tx.commit();
    if (pg) {
        for (const char* tabela : {"funOS", "funServicoPrestadoOS", "funServicoPrestado", "tbgFilial",
                                   "dbFolha.folCarreira", "dbFolha.folFuncionario", "dbFolha.folCargo"})
            c.exec(QStringLiteral("VACUUM ANALYZE %1").arg(QLatin1String(tabela)));
    } else {
        c.exec(QStringLiteral("ANALYZE"));
    }
    std::printf("%-10s filled %lld performed services, %d careers: %.1f s\n", pg ? "PostgreSQL" : "SQLite",
                c.scalar(QStringLiteral("SELECT COUNT(*) FROM funServicoPrestadoOS")).toLongLong(), carreiras,
                timer.nsecsElapsed() / 1e9);
}

void carrega(report::Report& r, const QString& modelo)
{
    if (r.load(modelo))
        return;
    const QString nome = QString(modelo).replace(QStringLiteral(".fr3"), QStringLiteral(".xml"));
    const QDir aqui(QCoreApplication::applicationDirPath());
    for (const char* pasta : {"../Relatorios", "../../Relatorios"})
        if (const QString caminho = aqui.filePath(QStringLiteral("%1/%2").arg(QLatin1String(pasta), nome));
            QFile::exists(caminho)) {
            r.loadFile(caminho);
            return;
        }
}

// What a report lists, by hand: whose career is the person, the kinds of service, the columns
// after the service's name, and whether the order's type is listed.
struct MembroAMao {
    const char* pessoa;
    const char* tipos;
    QString colunas;
    bool tipoOS = false;
};

const MembroAMao& membroAMao(int qual)
{
    const auto valor = [](const char* coluna) {
        return QStringLiteral("CASE WHEN OS.flAnexoCertidao IS NULL OR OS.flAnexoCertidao = 1 THEN SPO.%1 ELSE 0 END "
                              "AS %1")
            .arg(QLatin1String(coluna));
    };
    static const MembroAMao membros[] = {
        {"idCarreiraExecutante", "SP.flTanato = 0 AND SP.flDiaria = 0",
         QStringLiteral("SPO.nmServicoPrestado, SPO.flDesconsideraRedutor,\n"
                        "       CASE WHEN OS.flAnexoCertidao IS NULL OR OS.flAnexoCertidao = 1 THEN "
                        "CASE WHEN SPO.flComissaoZerada = 1 THEN 0 ELSE SPO.vlComissaoExecutante END "
                        "ELSE 0 END AS vlComissaoExecutante,\n"
                        "       CE.idCarreira AS idExecutante, FE.nmFuncionario AS Executante")},
        {"idCarreiraAjudante", "SP.flAjudaDeCustoAuxiliar = 1 AND SP.flDiaria = 0",
         QStringLiteral("SPO.nmServicoPrestado,\n       ") + valor("vlComissaoAjudante") +
             QStringLiteral(",\n       CE.idCarreira AS idAuxilia, FE.nmFuncionario AS Auxilia")},
        {"idCarreiraExecutante", "SP.flTanato = 1 AND SP.flAjudaDeCustoTanatopraxista = 1",
         QStringLiteral("SPO.nmServicoPrestado, TOS.nmTipoOS,\n       ") + valor("vlComissaoExecutante") +
             QStringLiteral(",\n       CE.idCarreira AS idExecutante, FE.nmFuncionario AS Executante"),
         true},
        {"idCarreiraExecutante", "SP.flDiaria = 1",
         QStringLiteral("SPO.nmServicoPrestado, TOS.nmTipoOS,\n       ") + valor("vlComissaoExecutante") +
             QStringLiteral(",\n       CE.idCarreira AS idExecutante, FE.nmFuncionario AS Executante"),
         true},
    };
    return membros[qual];
}

// The rows a report lists written by hand, straight from the tables: the period's services of
// the report's kinds first, then the order, the career, the employee and the branch by key, and
// the job levels' names grouped once. `materializados` keeps both groups apart from the joins
// (the way that suits SQLite); without it the planner may fold them in.
QString aMao(const MembroAMao& membro, bool materializados)
{
    const QString como = materializados ? QStringLiteral("AS MATERIALIZED") : QStringLiteral("AS");
    return QStringLiteral("WITH SPO %1 (\n"
                          "    SELECT S.idServicoPrestadoOS, S.idOS, S.dtCadastro, S.%2 AS idCarreira,\n"
                          "           S.vlComissaoExecutante, S.vlComissaoAjudante, S.flComissaoZerada,\n"
                          "           SP.nmServicoPrestado, SP.flDesconsideraRedutor\n"
                          "    FROM funServicoPrestadoOS S\n"
                          "    JOIN funServicoPrestado SP ON SP.idServicoPrestado = S.idServicoPrestado AND %3\n"
                          "    WHERE S.dtCadastro >= :de AND S.dtCadastro < :ate),\n"
                          "CN %1 (\n"
                          "    SELECT C.idCargoNivel, MIN(CG.nmCargo) AS Cargo\n"
                          "    FROM dbFolha.folCarreira C JOIN dbFolha.folCargo CG ON CG.idCargo = C.idCargo\n"
                          "    WHERE C.idCargoNivel IS NOT NULL GROUP BY C.idCargoNivel)\n"
                          "SELECT OS.cdOS, SPO.dtCadastro, SPO.idServicoPrestadoOS, %4, CN.Cargo, FF.nmFilial\n"
                          "FROM SPO\n"
                          "JOIN funOS OS ON OS.idOS = SPO.idOS\n"
                          "JOIN tbgFilial F ON F.idFilial = OS.idFilialCadastro\n%5"
                          "JOIN dbFolha.folCarreira CE ON CE.idCarreira = SPO.idCarreira\n"
                          "JOIN dbFolha.folFuncionario FE ON FE.idFuncionario = CE.idFuncionario\n"
                          "JOIN CN ON CN.idCargoNivel = CE.idCargoNivel\n"
                          "JOIN tbgFilial FF ON FF.idFilial = CE.idFilial\n"
                          "ORDER BY FE.nmFuncionario, SPO.dtCadastro, SPO.idServicoPrestadoOS")
        .arg(como, QLatin1String(membro.pessoa), QLatin1String(membro.tipos), membro.colunas,
             membro.tipoOS ? QStringLiteral("JOIN funTipoOS TOS ON TOS.idTipoOS = OS.idTipoOS\n") : QString());
}

void run(const char* engine, const ConnectionSettings& settings)
{
    bench::BaseDeBench::Abre(DM->ADOConnection1, settings, bench::Ordens);
    Connection& c = DM->ADOConnection1;
    Preenche(c);
    Local->dtServidor = QDateTime(QDate(2020, 6, 15), QTime(10, 0));

    TfrmImpComissaoExecutante executante;
    executante.show();
    TfrmImpComissaoAuxiliar auxiliar;
    auxiliar.show();
    TfrmImpComissaoTanatopraxista tanatopraxista;
    tanatopraxista.show();
    TfrmImpComissaoDiaria diaria;
    diaria.show();
    const std::pair<TfrmImpComissao*, const char*> telas[] = {
        {&executante, "executor"}, {&auxiliar, "assistant"}, {&tanatopraxista, "embalmer"}, {&diaria, "daily"}};
    for (const Periodo& p : kPeriodos) {
        const bool mes = QLatin1String(p.rotulo) == QLatin1String("month");
        for (int qual = 0; qual < 4; ++qual) {
            TfrmImpComissao* tela = telas[qual].first;
            const MembroAMao& membro = membroAMao(qual);
            const QString nome = QLatin1String(telas[qual].second);
            tela->edtDtIni->setTexto(QString::fromLatin1(p.inicio));
            tela->edtDtFim->setTexto(QString::fromLatin1(p.fim));
            tela->ColetaFiltros();
            reports::ComandoSql comando;
            int linhas = 0;
            const auto [ours, bare] = bench::compare(
                [&] {
                    tela->ColetaFiltros();
                    comando = tela->MontaRelatorio();
                    linhas = bench::leTudo(c, comando);
                },
                [&] { bench::bareRows(c, comando.sql, comando.params, true); }, kRepeats);
            bench::report(
                engine,
                qPrintable(QStringLiteral("%1 report, %2 (%3 rows)").arg(nome, QLatin1String(p.rotulo)).arg(linhas)),
                ours, bare);
            if (mes && c.engine() == Engine::Postgres)
                bench::printPlan(c, comando.sql, comando.params);
            const SqlParams doPiso{{":de", QDate::fromString(QString::fromLatin1(p.de), Qt::ISODate)},
                                   {":ate", QDate::fromString(QString::fromLatin1(p.ate), Qt::ISODate)}};
            bench::medeContraPisos(engine, QStringLiteral("%1 report, %2").arg(nome, QLatin1String(p.rotulo)), c,
                                   comando,
                                   {{QStringLiteral("both groups kept apart"), aMao(membro, true)},
                                    {QStringLiteral("left to the planner"), aMao(membro, false)}},
                                   doPiso, kRepeats);

            // The preview's first page, beside the hand-written query of the same rows.
            bench::zeraPico();
            double nossa = 1e300;
            int paginas = 0;
            for (int i = 0; i < kRepeats; ++i) {
                QElapsedTimer timer;
                timer.start();
                report::Report r;
                r.bindQuery(tela->membro().dataset, c, comando.sql, comando.params);
                carrega(r, tela->membro().modelo);
                for (const char* v : {"Aplicacao", "Copyright", "Usuario", "Executante", "Periodo", "Redutor",
                                      "Regional", "FilialAdm", "Filial", "Servico"})
                    r.setVariable(QString::fromLatin1(v), report::Report::quoted(QStringLiteral("bench")));
                report::ReportPreview preview(r);
                preview.show();
                QApplication::processEvents();
                paginas = preview.pageCount();
                nossa = std::min(nossa, timer.nsecsElapsed() / 1e6);
            }
            const long pico = bench::picoKb();
            const QString mao = aMao(membro, c.engine() == Engine::Sqlite);
            const double piso = bench::best([&] { bench::bareRows(c, mao, doPiso, true); }, kRepeats);
            bench::report(
                engine,
                qPrintable(QStringLiteral("%1 preview, %2 (%3 pages)").arg(nome, QLatin1String(p.rotulo)).arg(paginas)),
                nossa, piso, "the hand-written query of the same rows read bare");
            std::printf("%-10s   peak memory during the previews %ld kB\n", engine, pico);
        }
    }
    c.close();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
