// The DPVAT leads over the benchmark base (1,000,000 orders over ten years), to which this copy
// adds five component lines an order and a cause of death, one order in twenty of a cause the
// DPVAT covers, on SQLite and (when EXQ_TEST_PG names a server, as scripts/bench.sh sets it) on
// PostgreSQL:
//   (a) the screen's statement for a month and for a year, built from its filters and read
//       whole, beside the same bound SQL read whole through the bare Qt driver (goal: at most
//       1.2x); PostgreSQL's plan of the year's; and the same statement against a hand-written
//       floor giving the same rows (the covered causes first, the types' captions made once),
//       checked row for row;
//   (b) the year's sheet written through the cell writers and saved, beside the bare library
//       writing the same values into the same cells, each with the process's peak memory.
#include "bench/BaseDeBench.h"
#include "bench/BenchSupport.h"
#include "bench/RelatorioDeBench.h"
#include "core/services/MaskedEdit.h"
#include "platform/db/Query.h"
#include "platform/workbook/DesktopOpener.h"
#include "platform/workbook/Workbook.h"
#include "reports_finance/screens/ufrmImpServicoDpvat.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>

using namespace exq;
using namespace exq::db;

namespace {

constexpr int kRepeats = 3;

void Completa(Connection& c)
{
    QElapsedTimer timer;
    timer.start();
    const bool pg = c.engine() == Engine::Postgres;
    Transaction tx(c);
    c.exec(QStringLiteral("INSERT INTO FunCausaMorte (idCausaMorte, dsCausaMorte, flDPVAT) VALUES "
                          "(9001, 'ATROPELAMENTO', 1), (9002, 'ACIDENTE DE TRÂNSITO', 1), (9003, 'INFARTO', 0)"));
    c.exec(QStringLiteral("INSERT INTO funTipoOS (idTipoOS, nmTipoOS, flAssociado) SELECT 9005, 'PARTICULAR', 0 "
                          "WHERE NOT EXISTS (SELECT 1 FROM funTipoOS WHERE idTipoOS = 9005)"));
    c.exec(QStringLiteral("UPDATE funOS SET idTipoOS = 9005, idCausaMorte = CASE WHEN idOS % 20 = 0 THEN 9001 "
                          "WHEN idOS % 20 = 10 THEN 9002 ELSE 9003 END, dsObsDPVAT = CASE WHEN idOS % 40 = 0 THEN "
                          "'LIGAR' END WHERE idOS > 0"));
    const int componente =
        c.scalar(QStringLiteral("INSERT INTO funComponente (flPlano) VALUES (0) RETURNING idComponente")).toInt();
    c.exec(QStringLiteral("WITH K (k) AS (VALUES (1), (2), (3), (4), (5)) "
                          "INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente, vlDesconto) "
                          "SELECT O.idOS, :c, 1, 1000 * K.k, 0 FROM funOS O CROSS JOIN K WHERE O.idOS > 0"),
           {{":c", componente}});
    c.exec(QStringLiteral("UPDATE tbgPessoa SET cdTelefones = '(11) 5555-' || CAST(idPessoa % 10000 AS TEXT) "
                          "WHERE idPessoa % 3 = 0"));
    tx.commit();
    if (pg) {
        for (const char* tabela : {"funOS", "funComponenteOS", "tbgPessoa", "FunCausaMorte"})
            c.exec(QStringLiteral("VACUUM ANALYZE %1").arg(QLatin1String(tabela)));
    } else {
        c.exec(QStringLiteral("ANALYZE"));
    }
    std::printf("%-10s causes, types and five lines an order added: %.1f s\n", pg ? "PostgreSQL" : "SQLite",
                timer.nsecsElapsed() / 1e9);
}

// The floor of the sheet: the same values into the same cells by the bare library, no style.
void planilhaNua(Connection& c, const reports::ComandoSql& comando, const QString& arquivo)
{
    workbook::Workbook livro(arquivo);
    workbook::Sheet& folha = livro.addSheet(QStringLiteral("Dpvat"));
    QSqlQuery q(c.database());
    q.setForwardOnly(true);
    q.prepare(comando.sql);
    for (const auto& [nome, valor] : comando.params.items())
        q.bindValue(nome, toBindable(valor));
    q.exec();
    int linha = 7;
    while (q.next()) {
        for (int i = 0; i < q.record().count(); ++i)
            folha.write(linha, 1 + i, q.value(i));
        ++linha;
    }
    folha.writeFormula(linha, 8, QStringLiteral("=COUNT(C7:C%1)").arg(linha));
    livro.close();
}

// The floor: the period's orders of a cause the DPVAT covers, each type's caption made once, the
// day written by the engine's own date format.
QString listaAMao(Connection& c)
{
    const QString dia = c.engine() == Engine::Postgres ? QStringLiteral("to_char(O.dtOS, 'DD/MM/YYYY')")
                                                       : QStringLiteral("strftime('%d/%m/%Y', O.dtOS)");
    return QStringLiteral("SELECT F.nmFilial, O.cdOS, %1, T.nmTipo, COALESCE(C.cdContrato, ''), PF.nmPessoa,"
                          " PS.nmPessoa, COALESCE(PS.cdTelefones, '') || ' | ' || COALESCE(PS.cdFoneSMS, ''),"
                          " CM.dsCausaMorte, O.dsObsDPVAT,\n"
                          "       CASE WHEN EXISTS (SELECT 1 FROM funComponenteOS CO WHERE CO.idOS = O.idOS)"
                          " THEN O.vlSomaComponentes END\n"
                          "FROM FunCausaMorte CM\n"
                          "JOIN funOS O ON O.idCausaMorte = CM.idCausaMorte\n"
                          "JOIN (SELECT idTipoOS, CASE WHEN flAssociado = 1 THEN 'ASSOCIADO' ELSE"
                          " fnMaiusculas(nmTipoOS) END AS nmTipo FROM funTipoOS) T ON T.idTipoOS = O.idTipoOS\n"
                          "JOIN tbgFilial F ON F.idFilial = O.idFilialDestino\n"
                          "JOIN tbgPessoa PF ON PF.idPessoa = O.idPessoaFalecida\n"
                          "JOIN tbgPessoa PS ON PS.idPessoa = O.idPessoaSolicitante\n"
                          "LEFT JOIN cntContrato C ON C.idContrato = O.idContrato\n"
                          "WHERE CM.flDPVAT = 1 AND O.dtOS >= :de AND O.dtOS < :ate\n"
                          "ORDER BY F.nmFilial, O.dtOS, O.cdOS")
        .arg(dia);
}

void run(const char* engine, const ConnectionSettings& settings)
{
    bench::BaseDeBench::Abre(DM->ADOConnection1, settings, bench::Ordens);
    Connection& c = DM->ADOConnection1;
    Completa(c);
    Local->dtServidor = QDateTime(QDate(2020, 6, 15), QTime(10, 0));
    QTemporaryDir pasta;
    Local->PastaTemporaria = pasta.path() + u'/';
    exq::workbook::setDesktopOpener([](const QUrl&) { return true; });

    TfrmImpServicoDpvat tela;
    tela.show();
    struct Periodo {
        const char* rotulo;
        const char* inicio;
        const char* fim;
    };
    const Periodo periodos[] = {{"month", "01/06/2020", "30/06/2020"}, {"year", "01/01/2020", "31/12/2020"}};
    for (const Periodo& p : periodos) {
        tela.EdtDtIni->setTexto(QString::fromLatin1(p.inicio));
        tela.EdtDtFim->setTexto(QString::fromLatin1(p.fim));
        int linhas = 0;
        reports::ComandoSql comando;
        const auto [ours, bare] = bench::compare(
            [&] {
                comando = tela.MontaConsulta();
                linhas = bench::leTudo(c, comando);
            },
            [&] { bench::bareRows(c, comando.sql, comando.params, true); }, kRepeats);
        const QString rotulo = QStringLiteral("%1 (%2 rows)").arg(QLatin1String(p.rotulo)).arg(linhas);
        bench::report(engine, qPrintable(rotulo), ours, bare);
        if (c.engine() == Engine::Postgres && QByteArray(p.rotulo) == "year")
            bench::printPlan(c, comando.sql, comando.params);
        bench::medeContraPiso(
            engine, QStringLiteral("list against its floor, %1").arg(QLatin1String(p.rotulo)), c, tela.MontaConsulta(),
            listaAMao(c),
            {{":de", QDate::fromString(QString::fromLatin1(p.inicio), QStringLiteral("dd/MM/yyyy"))},
             {":ate", QDate::fromString(QString::fromLatin1(p.fim), QStringLiteral("dd/MM/yyyy")).addDays(1)}},
            kRepeats);
    }

    // The year's sheet.
    bench::zeraPico();
    const long antes = bench::picoKb();
    const double nossa = bench::best([&] { tela.btnExcel->click(); }, kRepeats);
    const long pico = bench::picoKb();
    const reports::ComandoSql comando = tela.MontaConsulta();
    bench::zeraPico();
    const double nua =
        bench::best([&] { planilhaNua(c, comando, pasta.filePath(QStringLiteral("nua.xlsx"))); }, kRepeats);
    const long picoNua = bench::picoKb();
    bench::report(engine, "year's sheet", nossa, nua,
                  "the same values into the same cells by the bare library, unstyled, and saved");
    std::printf("%-10s   peak memory: ours %ld kB (%ld kB before), bare %ld kB\n", engine, pico, antes, picoNua);
    c.close();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
