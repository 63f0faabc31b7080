// The components, coffins and wake rooms used in orders, and the component catalogue, over the
// benchmark base (1,000,000 orders and 1,000,000 sales over ten years) with five component lines
// of two sub-components per order and two lines on three sales in ten (GeradorComponentesOS), on
// SQLite and (when EXQ_TEST_PG names a server, as scripts/bench.sh sets it) on PostgreSQL:
//   (a) every statement of the four screens for a month and a year (the catalogue once: it has
//       no period), built by its screen and read whole as the report reads it, beside the same
//       bound SQL read whole through the bare driver (goal: at most 1.2x), with PostgreSQL's
//       plans of the month's,
//       and those of the components used, the coffins and the wake rooms beside hand-written
//       floors of the same rows straight from the tables, checked row for row first (goal: at
//       most 1.5x the fastest);
//   (b) the preview's first page of the components used, the coffins and the wake rooms for a
//       month and a year beside their statements read bare (goal: 1.5x), with the process's
//       peak memory, which must not grow from the month to the year;
//   (c) the four-sheet workbook of the components used for a month and a year beside bare
//       library writes of the same cells, each with its time and peak memory (flat from the
//       month to the year);
//   (d) the month's components used to PDF, with its time and peak memory.
#include "bench/BaseDeBench.h"
#include "bench/BenchSupport.h"
#include "bench/ComponentesDeBench.h"
#include "bench/GeradorComponentesOS.h"
#include "bench/RelatorioDeBench.h"
#include "core/services/MaskedEdit.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "platform/workbook/DesktopOpener.h"
#include "platform/workbook/Workbook.h"
#include "reports_orders/screens/ufrmImpComponentesOS.h"
#include "reports_orders/screens/ufrmImpSalaVelorio.h"
#include "reports_orders/screens/ufrmImpSubComponente.h"
#include "reports_orders/screens/ufrmImpUrnasOS.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>

using namespace exq;
using namespace exq::db;
using namespace exq::bench::componentes;

namespace {

constexpr int kRepeats = 3;

struct Conjunto {
    QString nome;             // the template without its extension
    QList<QString> datasets;  // as the template reads them
    QList<QString> variaveis; // beyond Aplicacao, Copyright and Usuario
    std::function<QList<reports::ComandoSql>()> consultas;
};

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

// A component's name and purchase value straight from its item or service (`k` the component,
// `i` and `s` its item and service joined).
QString nomeDe(const QString& i, const QString& s)
{
    return QStringLiteral("COALESCE(%1.nmItem, %2.dsServico)").arg(i, s);
}

// The coffins by hand: the period's sub-component lines of a pair linked in the coffin group,
// the links read once (`vinculosAntes`) or looked up for each line, names by key.
QString urnasAMao(bool vinculosAntes, const QString& colunas, const QString& fim)
{
    const QString vinculos =
        vinculosAntes
            ? QStringLiteral("JOIN (SELECT DISTINCT idComponente, idSubComponente FROM funSubComponente\n"
                             "      WHERE idGrupoComponente = %1) L\n"
                             "  ON L.idComponente = CO.idComponente AND L.idSubComponente = SO.idSubComponente\n")
                  .arg(TfrmImpUrnasOS::kGrupoUrna)
            : QString();
    const QString porLinha =
        vinculosAntes ? QString()
                      : QStringLiteral("  AND EXISTS (SELECT 1 FROM funSubComponente L WHERE L.idComponente = "
                                       "CO.idComponente\n"
                                       "              AND L.idSubComponente = SO.idSubComponente AND "
                                       "L.idGrupoComponente = %1)\n")
                            .arg(TfrmImpUrnasOS::kGrupoUrna);
    return QStringLiteral("SELECT %1\n"
                          "FROM funOS O\n"
                          "JOIN funComponenteOS CO ON CO.idOS = O.idOS\n"
                          "JOIN funSubComponenteOs SO ON SO.idComponenteOs = CO.idComponenteOs\n"
                          "%3"
                          "JOIN funComponente K ON K.idComponente = CO.idComponente\n"
                          "LEFT JOIN estItem KI ON KI.idItem = K.idItem\n"
                          "LEFT JOIN cntServico KS ON KS.idServico = K.idServico\n"
                          "JOIN funComponente U ON U.idComponente = SO.idSubComponente\n"
                          "LEFT JOIN estItem UI ON UI.idItem = U.idItem\n"
                          "LEFT JOIN cntServico US ON US.idServico = U.idServico\n"
                          "JOIN tbgFilial F ON F.idFilial = O.idFilialCadastro\n"
                          "JOIN funTipoOS TOS ON TOS.idTipoOS = O.idTipoOS\n"
                          "WHERE O.dtOS >= :de AND O.dtOS < :ate\n"
                          "%4"
                          "%2")
        .arg(colunas, fim, vinculos, porLinha);
}

QString urnasDetalheAMao(bool vinculosAntes)
{
    return urnasAMao(
        vinculosAntes,
        QStringLiteral("F.nmFilial, O.cdOS, TOS.nmTipoOS, %1 AS Componente, %2 AS Urna,\n"
                       "       CASE WHEN U.idItem IS NOT NULL THEN UI.vlCompra END AS vlCompraUrna, O.dtOS,\n"
                       "       SO.qtSubComponenteOs AS Qtd")
            .arg(nomeDe(QStringLiteral("KI"), QStringLiteral("KS")),
                 nomeDe(QStringLiteral("UI"), QStringLiteral("US"))),
        QStringLiteral("ORDER BY F.nmFilial, O.cdOS, SO.idSubComponenteOs"));
}

QString urnasResumoAMao(bool vinculosAntes)
{
    return urnasAMao(vinculosAntes,
                     QStringLiteral("TOS.nmTipoOS, %1 AS Componente, %2 AS Urna, SUM(SO.qtSubComponenteOs) AS Qtd,\n"
                                    "       SUM(SO.qtSubComponenteOs * CASE WHEN U.idItem IS NOT NULL THEN UI.vlCompra "
                                    "END) AS vlCompraTotal")
                         .arg(nomeDe(QStringLiteral("KI"), QStringLiteral("KS")),
                              nomeDe(QStringLiteral("UI"), QStringLiteral("US"))),
                     QStringLiteral("GROUP BY TOS.nmTipoOS, %1, %2\nORDER BY TOS.nmTipoOS, %1, %2")
                         .arg(nomeDe(QStringLiteral("KI"), QStringLiteral("KS")),
                              nomeDe(QStringLiteral("UI"), QStringLiteral("US"))));
}

// The wake rooms by hand: the period's order lines with their sub-components, a room being the
// line's component or one of its sub-components, names straight from the item or service.
QString salasAMao(const QString& ordem)
{
    return QStringLiteral("SELECT R.nmRegional, FA.nmFilialAdministrativa, F.nmFilial, %1 AS nmComponente,\n"
                          "       %2 AS nmSubComponente,\n"
                          "       CASE WHEN T.flAssociado = 1 THEN 'Associado' ELSE T.nmTipoOS END AS nmTipoOS,\n"
                          "       O.cdOS, O.dtOS, SCO.idSubComponenteOs\n"
                          "FROM funOS O\n"
                          "JOIN funComponenteOS CO ON CO.idOS = O.idOS\n"
                          "JOIN funComponente K ON K.idComponente = CO.idComponente\n"
                          "LEFT JOIN estItem KI ON KI.idItem = K.idItem\n"
                          "LEFT JOIN cntServico KS ON KS.idServico = K.idServico\n"
                          "LEFT JOIN funSubComponenteOs SCO ON SCO.idComponenteOs = CO.idComponenteOs\n"
                          "LEFT JOIN funComponente U ON U.idComponente = SCO.idSubComponente\n"
                          "LEFT JOIN estItem UI ON UI.idItem = U.idItem\n"
                          "LEFT JOIN cntServico US ON US.idServico = U.idServico\n"
                          "JOIN tbgFilial F ON F.idFilial = O.idFilialDestino\n"
                          "JOIN tbgFilialAdministrativa FA ON FA.idFilialAdministrativa = F.idFilialAdministrativa\n"
                          "JOIN tbgRegional R ON R.idRegional = F.idRegional\n"
                          "JOIN funTipoOS T ON T.idTipoOS = O.idTipoOS\n"
                          "WHERE O.dtOS >= :de AND O.dtOS < :ate AND (K.flSalaVelorio = 1 OR U.flSalaVelorio = 1)\n"
                          "ORDER BY %3")
        .arg(nomeDe(QStringLiteral("KI"), QStringLiteral("KS")), nomeDe(QStringLiteral("UI"), QStringLiteral("US")),
             ordem);
}

void prepara(report::Report& r, const Conjunto& conjunto)
{
    const QList<reports::ComandoSql> consultas = conjunto.consultas();
    for (int i = 0; i < consultas.size(); ++i)
        r.bindQuery(conjunto.datasets[i], DM->ADOConnection1, consultas[i].sql, consultas[i].params);
    bench::carrega(r, conjunto.nome);
    QStringList variaveis{QStringLiteral("Aplicacao"), QStringLiteral("Copyright"), QStringLiteral("Usuario")};
    variaveis << conjunto.variaveis;
    for (const QString& nome : variaveis)
        r.setVariable(nome, report::Report::quoted(QStringLiteral("bench")));
}

void primeiraPagina(const char* engine, Connection& c, const QString& rotulo, const Conjunto& conjunto)
{
    bench::zeraPico();
    int paginas = 0;
    const double nossa = bench::melhorPrevia([&](report::Report& r) { prepara(r, conjunto); }, kRepeats, paginas);
    const long pico = bench::picoKb();
    const double piso = bench::best(
        [&] {
            for (const reports::ComandoSql& cmd : conjunto.consultas())
                bench::bareRows(c, cmd.sql, cmd.params, true);
        },
        kRepeats);
    bench::report(engine,
                  qPrintable(QStringLiteral("%1 preview, %2 (%3 pages)").arg(conjunto.nome, rotulo).arg(paginas)),
                  nossa, piso, "the report's statements read bare, every column of every row");
    std::printf("%-10s   peak memory during the previews %ld kB\n", engine, pico);
}

// The same cells as the screen's workbook, written straight through the library in constant
// memory: the four result sets' values, no styles, headings or widths.
void planilhaCrua(Connection& c, const QString& arquivo, const QList<reports::ComandoSql>& consultas)
{
    workbook::WorkbookOptions opcoes;
    opcoes.constantMemory = true;
    workbook::Workbook livro(arquivo, opcoes);
    for (const reports::ComandoSql& cmd : consultas) {
        workbook::Sheet& folha = livro.addSheet();
        QSqlQuery q(c.database());
        q.setForwardOnly(true);
        q.prepare(cmd.sql);
        for (const auto& [nome, valor] : cmd.params.items())
            q.bindValue(nome, db::toBindable(valor));
        q.exec();
        const int colunas = q.record().count();
        int linha = 7;
        while (q.next()) {
            for (int i = 0; i < colunas; ++i)
                folha.write(linha, 1 + i, q.value(i));
            ++linha;
        }
    }
    livro.close();
}

void run(const char* engine, const ConnectionSettings& settings)
{
    bench::BaseDeBench::Abre(DM->ADOConnection1, settings, bench::Vendas);
    Connection& c = DM->ADOConnection1;
    bench::GeradorComponentesOS(c).Preenche();
    Local->dtServidor = QDateTime(QDate(2020, 6, 15), QTime(10, 0));
    QTemporaryDir pasta;
    Local->PastaTemporaria = pasta.path() + QLatin1Char('/');
    exq::workbook::setDesktopOpener([](const QUrl&) { return true; });

    TfrmImpComponentesOS usados;
    usados.show();
    TfrmImpUrnasOS urnas;
    urnas.show();
    TfrmImpSalaVelorio salas;
    salas.show();
    TfrmImpSubComponente catalogo;
    catalogo.show();

    const Conjunto conjuntoUsados{QStringLiteral("ComponentesOS"),
                                  {QStringLiteral("Relatorio"), QStringLiteral("Resumo"),
                                   QStringLiteral("ResumoComponente"), QStringLiteral("ResumoTIpoVenda")},
                                  {QStringLiteral("Empresa"), QStringLiteral("Regional"), QStringLiteral("FilialP"),
                                   QStringLiteral("FilialR"), QStringLiteral("Periodo")},
                                  [&] {
                                      return QList<reports::ComandoSql>{usados.MontaRelatorio(), usados.MontaResumo(),
                                                                        usados.MontaResumoComponente(),
                                                                        usados.MontaResumoTipoVenda()};
                                  }};
    const Conjunto conjuntoUrnas{QStringLiteral("UrnasOS"),
                                 {QStringLiteral("Relatorio"), QStringLiteral("Resumo")},
                                 {QStringLiteral("Periodo")},
                                 [&] {
                                     return QList<reports::ComandoSql>{urnas.MontaRelatorio(), urnas.MontaResumo()};
                                 }};
    const Conjunto conjuntoSalas{
        QStringLiteral("SalaVelorioOS"),
        {QStringLiteral("Relatorio"), QStringLiteral("ResumoTipoOS"), QStringLiteral("ResumoSalaVelorio")},
        {QStringLiteral("Periodo"), QStringLiteral("Regional"), QStringLiteral("FilialAdm"), QStringLiteral("Filial"),
         QStringLiteral("Sala"), QStringLiteral("TipoOS")},
        [&] {
            return QList<reports::ComandoSql>{salas.MontaRelatorio(), salas.MontaResumoTipoOS(),
                                              salas.MontaResumoSalaVelorio()};
        }};

    // The catalogue has no period.
    compara(
        engine, c, QStringLiteral("catalogue, components"), [&] { return catalogo.MontaRelatorioComponente(); }, true);
    compara(
        engine, c, QStringLiteral("catalogue, sub-components"), [&] { return catalogo.MontaRelatorioSubComponente(); },
        true);

    const struct {
        const char* rotulo;
        const char* inicio;
        const char* fim;
    } periodos[] = {{"month", "01/06/2020", "30/06/2020"}, {"year", "01/01/2020", "31/12/2020"}};
    for (const auto& p : periodos) {
        const QString rotulo = QLatin1String(p.rotulo);
        const bool mes = rotulo == QLatin1String("month");
        for (MaskedEdit* campo : {usados.edtDtIni, urnas.EdtDtIni, salas.edtDtIni})
            campo->setTexto(QString::fromLatin1(p.inicio));
        for (MaskedEdit* campo : {usados.edtDtFim, urnas.EdtDtFim, salas.edtDtFim})
            campo->setTexto(QString::fromLatin1(p.fim));
        usados.ColetaFiltros();
        urnas.ColetaFiltros();
        salas.ColetaFiltros();

        const std::pair<const char*, std::function<reports::ComandoSql()>> comandos[] = {
            {"components used, detail", [&] { return usados.MontaRelatorio(); }},
            {"components used, per component and client", [&] { return usados.MontaResumo(); }},
            {"components used, per component", [&] { return usados.MontaResumoComponente(); }},
            {"components used, per kind", [&] { return usados.MontaResumoTipoVenda(); }},
            {"coffins, detail", [&] { return urnas.MontaRelatorio(); }},
            {"coffins, summary", [&] { return urnas.MontaResumo(); }},
            {"wake rooms, detail", [&] { return salas.MontaRelatorio(); }},
            {"wake rooms, per type", [&] { return salas.MontaResumoTipoOS(); }},
        };
        for (const auto& [nome, monta] : comandos)
            compara(engine, c, QStringLiteral("%1, %2").arg(QLatin1String(nome), rotulo), monta, mes);
        const SqlParams doPiso{
            {":de", QDate::fromString(QString::fromLatin1(p.inicio), QStringLiteral("dd/MM/yyyy"))},
            {":ate", QDate::fromString(QString::fromLatin1(p.fim), QStringLiteral("dd/MM/yyyy")).addDays(1)}};
        const QString aMao = QStringLiteral("written by hand");
        const std::pair<const char*, std::pair<reports::ComandoSql, QList<bench::PisoAMao>>> comPiso[] = {
            {"components used, detail",
             {usados.MontaRelatorio(),
              {{QStringLiteral("the name by key per line"), detalheAMao(true)},
               {QStringLiteral("the item and service joined"), detalheAMao(false)}}}},
            {"components used, per component and client", {usados.MontaResumo(), {{aMao, resumoAMao(true)}}}},
            {"components used, per component", {usados.MontaResumoComponente(), {{aMao, resumoAMao(false)}}}},
            {"components used, per kind", {usados.MontaResumoTipoVenda(), {{aMao, porTipoAMao()}}}},
            {"coffins, detail",
             {urnas.MontaRelatorio(),
              {{QStringLiteral("the coffin links read once"), urnasDetalheAMao(true)},
               {QStringLiteral("the coffin link looked up per line"), urnasDetalheAMao(false)}}}},
            {"coffins, summary",
             {urnas.MontaResumo(),
              {{QStringLiteral("the coffin links read once"), urnasResumoAMao(true)},
               {QStringLiteral("the coffin link looked up per line"), urnasResumoAMao(false)}}}},
            {"wake rooms, detail",
             {salas.MontaRelatorio(),
              {{aMao, salasAMao(QStringLiteral("R.nmRegional, FA.nmFilialAdministrativa, F.nmFilial, nmComponente, "
                                               "nmTipoOS, O.cdOS, nmSubComponente, SCO.idSubComponenteOs"))}}}},
            {"wake rooms, per type",
             {salas.MontaResumoTipoOS(),
              {{aMao,
                salasAMao(QStringLiteral("nmTipoOS, nmComponente, O.cdOS, nmSubComponente, SCO.idSubComponenteOs"))}}}},
        };
        for (const auto& [nome, par] : comPiso)
            bench::medeContraPisos(engine, QStringLiteral("%1, %2").arg(QLatin1String(nome), rotulo), c, par.first,
                                   par.second, doPiso, kRepeats);

        primeiraPagina(engine, c, rotulo, conjuntoUsados);
        primeiraPagina(engine, c, rotulo, conjuntoUrnas);
        primeiraPagina(engine, c, rotulo, conjuntoSalas);

        // The four-sheet workbook, beside the library writing the same cells.
        bench::zeraPico();
        const double nossa = bench::best([&] { usados.btnExcel->click(); }, 1);
        const long picoNosso = bench::picoKb();
        bench::zeraPico();
        const double crua = bench::best(
            [&] {
                planilhaCrua(c, QDir(pasta.path()).filePath(QStringLiteral("crua.xlsx")),
                             {usados.MontaResumoTipoVenda(), usados.MontaResumoComponente(), usados.MontaResumo(),
                              usados.MontaRelatorio()});
            },
            1);
        const long picoCru = bench::picoKb();
        bench::report(engine, qPrintable(QStringLiteral("components used workbook, %1").arg(rotulo)), nossa, crua,
                      "the same cells written bare through the library, constant memory");
        std::printf("%-10s   peak memory: workbook %ld kB, bare writes %ld kB\n", engine, picoNosso, picoCru);
    }

    // The month's components used to PDF.
    usados.edtDtIni->setTexto(QStringLiteral("01/06/2020"));
    usados.edtDtFim->setTexto(QStringLiteral("30/06/2020"));
    usados.ColetaFiltros();
    report::Report r;
    prepara(r, conjuntoUsados);
    bench::zeraPico();
    const long antes = bench::picoKb();
    QElapsedTimer timer;
    timer.start();
    r.exportTo(report::ExportFormat::Pdf, pasta.filePath(QStringLiteral("componentes.pdf")));
    std::printf("%-10s month's components used to PDF: %.2f s, peak memory %ld kB (%ld kB before)\n", engine,
                timer.nsecsElapsed() / 1e9, bench::picoKb(), antes);
    exq::workbook::setDesktopOpener({});
    c.close();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
