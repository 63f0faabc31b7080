// The ceremonial costs report over the benchmark base's orders: 50,000 ceremonials with two
// ceremonialists each over 500 branches under 20 regionals (bench/CerimoniaisDeBench.h), some
// with sub-lines, and ceremonials of sales, with the detail, on SQLite and (when EXQ_TEST_PG
// names a server, as scripts/bench.sh sets it) on PostgreSQL, for one month and one year:
//   (a) the detail and the summary statements read whole as the report reads them, beside
//       hand-written statements giving the same rows (the detail two ways: each ceremonial's
//       sums by its keys, the period's lines grouped per ceremonial; the summary each kind of
//       value by its own join, grouped once per branch), checked row for row and read bare
//       (goal: at most 1.5x);
//   (b) the workbook of both sheets written from the rows read, beside bare libxlsxwriter calls
//       writing the same cells and formulas with their formats made once (goal: at most 1.3x),
//       with time and peak memory;
//   (c) the preview's first page beside the hand-written query of the same rows read bare
//       (goal: 1.5x), with the peak memory, which must not grow from the month to the year.
#include "bench/BaseDeBench.h"
#include "bench/BenchSupport.h"
#include "bench/CerimoniaisDeBench.h"
#include "bench/RelatorioDeBench.h"
#include "commissions/CustosCerimonial.h"
#include "core/services/ReportWorkbook.h"
#include "platform/report/Dataset.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <xlsxwriter.h>

using namespace exq;
using namespace exq::db;

namespace {

constexpr int kRepeats = 3;

struct Periodo {
    const char* rotulo;
    QDate inicio;
    QDate fim;
};
const Periodo kPeriodos[] = {{"month", QDate(2020, 6, 1), QDate(2020, 6, 30)},
                             {"year", QDate(2020, 1, 1), QDate(2020, 12, 31)}};

db::SqlParams periodo(const Periodo& p)
{
    return {{QStringLiteral(":de"), QDateTime(p.inicio, QTime(0, 0))},
            {QStringLiteral(":ate"), QDateTime(p.fim.addDays(1), QTime(0, 0))}};
}

// The same cells as both sheets, written through the bare library with each format made once:
// a title, per block a title and a header row, every data row and the total formulas with their
// values.
void livroAMao(const QString& arquivo, const QList<commissions::LinhaResumoCustos>& resumo,
               const QList<commissions::LinhaDetalheCustos>& detalhe)
{
    lxw_workbook* livro = workbook_new(arquivo.toLocal8Bit().constData());
    lxw_worksheet* folha = workbook_add_worksheet(livro, "Custos com Cerimonial");
    lxw_worksheet* detalhada = workbook_add_worksheet(livro, "Custos Detalhados");
    lxw_format* titulo = workbook_add_format(livro);
    format_set_bold(titulo);
    format_set_font_size(titulo, 14);
    lxw_format* negrito = workbook_add_format(livro);
    format_set_bold(negrito);
    lxw_format* dinheiro = workbook_add_format(livro);
    format_set_num_format(dinheiro, "\"R$ \"###,##0.00");
    lxw_format* dia = workbook_add_format(livro);
    format_set_num_format(dia, "dd/mm/yyyy");
    worksheet_write_string(folha, 0, 0, "Custos com Cerimonial", titulo);
    int r = 3;
    QString regional;
    for (const auto& l : resumo) {
        if (l.nmRegional != regional) {
            if (!regional.isEmpty()) {
                for (int c = 1; c <= 8; ++c)
                    worksheet_write_formula_num(folha, r, c, "=SUM(B5:B6)", negrito, 1);
                r += 2;
            }
            worksheet_write_string(folha, r++, 0, l.nmRegional.toUtf8().constData(), negrito);
            for (int c = 0; c < 9; ++c)
                worksheet_write_string(folha, r, c, "Cabecalho", negrito);
            ++r;
            regional = l.nmRegional;
        }
        worksheet_write_string(folha, r, 0, l.nmFilial.toUtf8().constData(), nullptr);
        const Money valores[] = {l.vendido,  l.desconto, l.vendido - l.desconto,           l.custos,
                                 l.comissao, l.equipe,   l.equipe + l.custos + l.comissao, l.liquidez};
        for (int i = 0; i < 8; ++i)
            worksheet_write_number(folha, r, 1 + i, valores[i].toDouble(), dinheiro);
        ++r;
    }
    worksheet_write_string(detalhada, 0, 0, "Custos Detalhados", titulo);
    r = 3;
    QString filial;
    for (const auto& l : detalhe) {
        if (l.nmFilial != filial) {
            if (!filial.isEmpty())
                for (int c = 4; c < 14; ++c)
                    worksheet_write_formula_num(detalhada, r, c, "=SUM(E5:E6)", negrito, 1);
            r += 2;
            worksheet_write_string(detalhada, r, 0, l.nmFilial.toUtf8().constData(), negrito);
            worksheet_merge_range(detalhada, r, 6, r, 10, "Detalhamento dos Custos", negrito);
            ++r;
            for (int c = 0; c < 14; ++c)
                worksheet_write_string(detalhada, r, c, "Cabecalho", negrito);
            ++r;
            filial = l.nmFilial;
        }
        worksheet_write_string(detalhada, r, 0, l.codigo.toUtf8().constData(), nullptr);
        worksheet_write_string(detalhada, r, 1, l.nmComponente.toUtf8().constData(), nullptr);
        worksheet_write_string(detalhada, r, 2, l.nmFilialVenda.toUtf8().constData(), nullptr);
        lxw_datetime quando{l.data.year(), l.data.month(), l.data.day(), 0, 0, 0};
        worksheet_write_datetime(detalhada, r, 3, &quando, dia);
        const Money valores[] = {l.valor,   l.desconto,     l.custos, l.grafica,         l.rozorizevuzi,
                                 l.adornos, l.deslocamento, l.outros, l.cerimonialistas, l.liquidez};
        for (int i = 0; i < 10; ++i)
            worksheet_write_number(detalhada, r, 4 + i, valores[i].toDouble(), dinheiro);
        ++r;
    }
    workbook_close(livro);
}

void run(const char* engine, const ConnectionSettings& settings)
{
    bench::BaseDeBench::Abre(DM->ADOConnection1, settings, bench::Ordens);
    Connection& c = DM->ADOConnection1;
    bench::PreencheCerimoniais(c, true, 50000);
    bench::AcrescentaSubLinhasEVendas(c, true);
    Local->dtServidor = QDateTime(QDate(2020, 6, 15), QTime(10, 0));
    QTemporaryDir pasta;

    for (const Periodo& p : kPeriodos) {
        const bool mes = QLatin1String(p.rotulo) == QLatin1String("month");
        const QString rotulo = QLatin1String(p.rotulo);
        const commissions::FiltroResultadoCerimonial filtro{.inicio = p.inicio, .fim = p.fim};
        bench::medeContraPisos(
            engine, QStringLiteral("cost detail, ") + rotulo, c, commissions::ComandoCustosCerimonial(filtro),
            {{QStringLiteral("each ceremonial's sums by its keys"), bench::CustosDetalhePorChaveAMao()},
             {QStringLiteral("the period's lines grouped per ceremonial"), bench::CustosDetalheAgrupadoAMao()}},
            periodo(p), kRepeats);
        bench::medeContraPisos(
            engine, QStringLiteral("cost summary, ") + rotulo, c,
            commissions::ComandoResultadoCerimonial(filtro, c.engine()),
            {{QStringLiteral("each kind of value by its own join"), bench::ResultadoDosCerimoniaisAMao()},
             {QStringLiteral("each ceremonial's values by its keys"), bench::ResultadoDosCerimoniaisPorChaveAMao()}},
            periodo(p), kRepeats);
        bench::medeContraPisos(
            engine, QStringLiteral("cost summary, %1 (the other engine's statement)").arg(rotulo), c,
            commissions::ComandoResultadoCerimonial(filtro, bench::OutroMotor(c)),
            {{QStringLiteral("each kind of value by its own join"), bench::ResultadoDosCerimoniaisAMao()},
             {QStringLiteral("each ceremonial's values by its keys"), bench::ResultadoDosCerimoniaisPorChaveAMao()}},
            periodo(p), kRepeats);
        if (mes && c.engine() == Engine::Postgres) {
            const reports::ComandoSql detalhe = commissions::ComandoCustosCerimonial(filtro);
            bench::printPlan(c, detalhe.sql, detalhe.params);
        }

        // The workbook from the rows read, beside the bare library writing the same cells.
        const QList<commissions::LinhaResumoCustos> resumo = commissions::LeResumoCustos(c, filtro);
        const QList<commissions::LinhaDetalheCustos> detalhe = commissions::LeDetalheCustos(c, filtro);
        bench::zeraPico();
        const auto [livro, aMao] = bench::compare(
            [&] {
                excel::ReportWorkbook livroDeCustos(QStringLiteral("Custos com Cerimonial"), pasta.path());
                commissions::MontaExcel(livroDeCustos, resumo, &detalhe, QStringLiteral("01/01/2020"),
                                        QStringLiteral("31/12/2020"));
                QFile::remove(livroDeCustos.save());
            },
            [&] { livroAMao(pasta.filePath(QStringLiteral("bare.xlsx")), resumo, detalhe); }, kRepeats);
        bench::report(engine,
                      qPrintable(QStringLiteral("cost workbook, %1 (%2 detail rows)").arg(rotulo).arg(detalhe.size())),
                      livro, aMao, "bare libxlsxwriter calls writing the same cells, formats made once");
        std::printf("%-10s   peak memory writing the workbooks %ld kB\n", engine, bench::picoKb());

        // The preview's first page with the detail, beside the hand-written query of the same rows.
        bench::zeraPico();
        double nossa = 1e300;
        int paginas = 0;
        for (int i = 0; i < kRepeats; ++i) {
            QElapsedTimer timer;
            timer.start();
            const reports::ComandoSql comando = commissions::ComandoCustosCerimonial(filtro);
            report::Report r;
            r.bindQuery(QStringLiteral("Relatorio"), c, comando.sql, comando.params);
            commissions::ResultadoCerimonial dados = commissions::LeResultadoCerimonial(c, filtro);
            r.bindDataset(QStringLiteral("Resumo"),
                          std::make_shared<report::MemoryDataset>(commissions::ResultadoCerimonial::campos(),
                                                                  std::move(dados.linhas)));
            bench::carrega(r, QStringLiteral("CustosCerimonial"));
            for (const char* v : {"Aplicacao", "Copyright", "Usuario", "Regional", "Filial", "Periodo"})
                r.setVariable(QString::fromLatin1(v), report::Report::quoted(QStringLiteral("bench")));
            report::ReportPreview preview(r);
            preview.show();
            QApplication::processEvents();
            paginas = preview.pageCount();
            nossa = std::min(nossa, timer.nsecsElapsed() / 1e6);
        }
        const long pico = bench::picoKb();
        const reports::ComandoSql detalheSql = commissions::ComandoCustosCerimonial(filtro);
        const double piso = bench::best([&] { bench::bareRows(c, detalheSql.sql, detalheSql.params, true); }, kRepeats);
        bench::report(engine, qPrintable(QStringLiteral("cost preview, %1 (%2 pages)").arg(rotulo).arg(paginas)), nossa,
                      piso, "the detail's rows read bare");
        std::printf("%-10s   peak memory during the previews %ld kB\n", engine, pico);
    }
    c.close();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
