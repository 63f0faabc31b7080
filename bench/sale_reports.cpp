// The component-sales and sale-services reports over the benchmark base (1,000,000 orders and
// 1,000,000 sales over ten years), one sale in five (200,000) given two component lines and one
// to three instalments (nine in ten paid) and one in 25 a service, on SQLite and (when EXQ_TEST_PG
// names a server, as scripts/bench.sh sets it) on PostgreSQL:
//   (a) the three component-sales statements for a month and a year, and the services' detail
//       and count for a month, built by their screens and read whole as the report reads them,
//       beside the same bound SQL read whole through the bare driver (goal: at most 1.2x), with
//       PostgreSQL's plans of the month's statements;
//   (b) the component-sales preview's first page for a month and a year (the report prepared
//       from its statements and the preview shown) beside its statements read bare (goal:
//       1.5x), with the process's peak memory, which must not grow from the month to the year;
//   (c) the year's component sales written to PDF, with its time and peak memory.
#include "bench/BaseDeBench.h"
#include "bench/BenchSupport.h"
#include "bench/RelatorioDeBench.h"
#include "core/services/MaskedEdit.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "reports_finance/screens/ufrmImpServicosDasVendas.h"
#include "reports_finance/screens/ufrmImpVendaDeComponentes.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

using namespace exq;
using namespace exq::db;

namespace {

constexpr int kRepeats = 3;
constexpr int kPrimeiro = 8000;
constexpr qint64 kPrimeiraFatura = 90000000;

// What the sales of the base lack for these reports, added to this benchmark's copy.
void Completa(Connection& c)
{
    QElapsedTimer timer;
    timer.start();
    const bool pg = c.engine() == Engine::Postgres;
    const qint64 venda = bench::GeradorVendas::kPrimeiraVenda;
    Transaction tx(c);
    c.exec(QStringLiteral("INSERT INTO estItem (idItem, nmItem, vlVenda) SELECT %1 + i, 'COMPONENTE ' || CAST(i AS "
                          "TEXT), 1000 * i FROM (%2) N")
               .arg(kPrimeiro)
               .arg(bench::numbers(c, 20)));
    c.exec(QStringLiteral("INSERT INTO funComponente (idComponente, idItem) SELECT %1 + i, %1 + i FROM (%2) N")
               .arg(kPrimeiro)
               .arg(bench::numbers(c, 20)));
    const int forma = c.scalar(QStringLiteral("SELECT MIN(idFormaPagamento) FROM tbgFormaPagamento")).toInt();
    for (int k = 0; k < 2; ++k)
        c.exec(
            QStringLiteral("INSERT INTO funComponenteVenda (idVenda, idComponente, qtComponente, vlComponente, "
                           "vlDesconto) SELECT idVenda, %1 + 1 + (idVenda + %2) % 20, 1 + %2, 5000 + (idVenda % 7) * "
                           "1000, %2 * 500 FROM funVenda WHERE idVenda > %3 AND idVenda % 5 = 0")
                .arg(kPrimeiro)
                .arg(k)
                .arg(venda));
    const QString vencimento = pg ? QStringLiteral("CAST(V.dtVenda AS DATE) + 30 * (%1 + 1)")
                                  : QStringLiteral("date(V.dtVenda, '+' || (30 * (%1 + 1)) || ' days')");
    const QString pago =
        pg ? QStringLiteral("V.dtVenda + INTERVAL '1 day' * 30 * (%1 + 1)")
           : QStringLiteral("strftime('%Y-%m-%d %H:%M:%f', V.dtVenda, '+' || (30 * (%1 + 1)) || ' days')");
    for (int k = 0; k < 3; ++k) {
        c.exec(QStringLiteral("INSERT INTO cntFatura (idFatura, dtVencimento, dtPago, vlFatura, vlPago) "
                              "SELECT %1 + (V.idVenda - %2) * 3 + %3, %4, CASE WHEN V.idVenda % 10 <> 5 THEN %5 END, "
                              "10000, CASE WHEN V.idVenda % 10 <> 5 THEN 10000 END FROM funVenda V "
                              "WHERE V.idVenda > %2 AND V.idVenda % 5 = 0 AND V.idVenda % 3 >= %3")
                   .arg(kPrimeiraFatura)
                   .arg(venda)
                   .arg(k)
                   .arg(vencimento.arg(k), pago.arg(k)));
        c.exec(QStringLiteral("INSERT INTO funFaturaVenda (idVenda, idFatura, idFormaPagamento) "
                              "SELECT V.idVenda, %1 + (V.idVenda - %2) * 3 + %3, %4 FROM funVenda V "
                              "WHERE V.idVenda > %2 AND V.idVenda % 5 = 0 AND V.idVenda % 3 >= %3")
                   .arg(kPrimeiraFatura)
                   .arg(venda)
                   .arg(k)
                   .arg(forma));
    }
    c.exec(QStringLiteral("INSERT INTO funServicoPrestado (idServicoPrestado, nmServicoPrestado, vlCusto) VALUES "
                          "(%1, 'TRASLADO DA VENDA', 15000)")
               .arg(kPrimeiro));
    c.exec(QStringLiteral("INSERT INTO funServicoPrestadoVenda (idVenda, idServicoPrestado, idFilialPrestadora, "
                          "nmExecutante, dsDe, dsPara, qtServicoPrestado) SELECT idVenda, %1, idFilialVende, "
                          "'EXECUTANTE', 'HOSPITAL', 'CEMITÉRIO', 10 FROM funVenda WHERE idVenda > %2 "
                          "AND idVenda % 25 = 0")
               .arg(kPrimeiro)
               .arg(venda));
    tx.commit();
    if (pg) {
        for (const char* tabela : {"funComponenteVenda", "cntFatura", "funFaturaVenda", "funServicoPrestadoVenda"})
            c.exec(QStringLiteral("VACUUM ANALYZE %1").arg(QLatin1String(tabela)));
    } else {
        c.exec(QStringLiteral("ANALYZE"));
    }
    std::printf("%-10s %lld component lines, %lld instalments, %lld services added to the sales: %.1f s\n",
                pg ? "PostgreSQL" : "SQLite",
                c.scalar(QStringLiteral("SELECT COUNT(*) FROM funComponenteVenda")).toLongLong(),
                c.scalar(QStringLiteral("SELECT COUNT(*) FROM funFaturaVenda")).toLongLong(),
                c.scalar(QStringLiteral("SELECT COUNT(*) FROM funServicoPrestadoVenda")).toLongLong(),
                timer.nsecsElapsed() / 1e9);
}

// The period's whole days as the reports bind them.
SqlParams dias(const char* inicio, const char* fim)
{
    const QDate de = QDate::fromString(QString::fromLatin1(inicio), QStringLiteral("dd/MM/yyyy"));
    const QDate ate = QDate::fromString(QString::fromLatin1(fim), QStringLiteral("dd/MM/yyyy")).addDays(1);
    return SqlParams{{":de", de}, {":ate", ate}};
}

// The component sales by hand: the period's sales of every branch first, each component line's
// name and catalogue value straight from its item or service (no view), no buyer's address (no
// city is chosen), and each line's total worked out on its row (a line and an instalment make
// one row already, nothing to group).
QString vendasAMao()
{
    return QStringLiteral(
        "SELECT V.cdVenda AS CDVENDA, COALESCE(I.nmItem, S.dsServico) AS COMPONENTE, V.dtVenda AS DTVENDA,\n"
        "       F.dtVencimento AS DTVENCIMENTO, F.dtPago AS DTPAGO, CV.vlComponente AS VLCOMPONENTE,\n"
        "       CASE WHEN K.idItem IS NOT NULL THEN I.vlVenda ELSE S.vlServico END AS VLCOMPONENTECATALOGO,\n"
        "       CV.qtComponente AS QTCOMPONENTE, CV.vlDesconto AS VLDESCONTO,\n"
        "       CV.qtComponente * CV.vlComponente - CV.vlDesconto AS TOTALCOMPONENTE,\n"
        "       COALESCE(F.vlPago, 0) AS VLPAGO, P.nmFormaPagamento,\n"
        "       CASE WHEN ROW_NUMBER() OVER (PARTITION BY V.idVenda, CV.idComponenteVenda\n"
        "            ORDER BY F.dtVencimento, FV.idFatura) = 1 THEN 1 ELSE 0 END AS PRIMEIRAPARCELA,\n"
        "       CASE WHEN ROW_NUMBER() OVER (PARTITION BY V.idVenda, CV.idComponenteVenda\n"
        "            ORDER BY F.dtVencimento, FV.idFatura) = 1\n"
        "            THEN CV.qtComponente * CV.vlComponente - CV.vlDesconto ELSE 0 END AS TOTALLINHA\n"
        "FROM funVenda V\n"
        "JOIN tbgFilial FL ON FL.idFilial = V.idFilialVende\n"
        "LEFT JOIN funComponenteVenda CV ON CV.idVenda = V.idVenda\n"
        "LEFT JOIN funComponente K ON K.idComponente = CV.idComponente\n"
        "LEFT JOIN estItem I ON I.idItem = K.idItem\n"
        "LEFT JOIN cntServico S ON S.idServico = K.idServico\n"
        "LEFT JOIN funFaturaVenda FV ON FV.idVenda = V.idVenda\n"
        "LEFT JOIN cntFatura F ON F.idFatura = FV.idFatura\n"
        "LEFT JOIN tbgFormaPagamento P ON P.idFormaPagamento = FV.idFormaPagamento\n"
        "WHERE V.dtVenda >= :de AND V.dtVenda < :ate\n"
        "ORDER BY V.dtVenda, V.cdVenda, CV.idComponenteVenda, F.dtVencimento, FV.idFatura");
}

// Sales per seller's branch and component by hand: the period's sales with their component
// lines only (a sale counted once whatever its instalments), names straight from the tables.
QString porComponenteAMao()
{
    return QStringLiteral("SELECT COALESCE(FU.nmFilial, 'NÃO INFORMADA!') AS nmFilial,\n"
                          "       COALESCE(COALESCE(I.nmItem, S.dsServico), 'NÃO INFORMADO!') AS nmComponente,\n"
                          "       COUNT(DISTINCT V.idVenda) AS qtdVenda\n"
                          "FROM funVenda V\n"
                          "JOIN tbgFilial FL ON FL.idFilial = V.idFilialVende\n"
                          "LEFT JOIN funComponenteVenda CV ON CV.idVenda = V.idVenda\n"
                          "LEFT JOIN funComponente K ON K.idComponente = CV.idComponente\n"
                          "LEFT JOIN estItem I ON I.idItem = K.idItem\n"
                          "LEFT JOIN cntServico S ON S.idServico = K.idServico\n"
                          "LEFT JOIN segUsuario U ON U.idPessoa = V.idUsuarioVende\n"
                          "LEFT JOIN tbgFilial FU ON FU.idFilial = U.idFilial\n"
                          "WHERE V.dtVenda >= :de AND V.dtVenda < :ate\n"
                          "GROUP BY FU.nmFilial, COALESCE(I.nmItem, S.dsServico)\n"
                          "ORDER BY 1, 2");
}

// Paid per method by hand: the period's sales joined to their instalments, no address.
QString porFormaAMao()
{
    return QStringLiteral("SELECT P.nmFormaPagamento, SUM(F.vlPago) AS vlTotal\n"
                          "FROM funVenda V\n"
                          "JOIN tbgFilial FL ON FL.idFilial = V.idFilialVende\n"
                          "JOIN funFaturaVenda FV ON FV.idVenda = V.idVenda\n"
                          "JOIN cntFatura F ON F.idFatura = FV.idFatura\n"
                          "LEFT JOIN tbgFormaPagamento P ON P.idFormaPagamento = FV.idFormaPagamento\n"
                          "WHERE V.dtVenda >= :de AND V.dtVenda < :ate\n"
                          "GROUP BY P.nmFormaPagamento\n"
                          "ORDER BY P.nmFormaPagamento");
}

// The services of the period's sales by hand: the sales first, then their services, each name
// read by its key.
QString servicosAMao()
{
    return QStringLiteral(
        "SELECT VN.idVenda, VN.cdVenda, VN.dtVenda, VN.vlTotalVenda, SPV.idServicoPrestadoVenda,\n"
        "       SPV.idServicoPrestado, SPV.idFilialPrestadora, SPV.idCarreiraExecutante,\n"
        "       SPV.idCarreiraAjudante, SPV.nmExecutante, SPV.dsDe, SPV.dsPara, SPV.qtServicoPrestado,\n"
        "       SPV.dtHrInicioVeiculo, SPV.dtHrFimVeiculo, SPV.idVeiculo, SPV.idUsuarioCadastro,\n"
        "       SPV.dtCadastro, SPV.flComissaoZerada, TRIM(V.nnVeiculo) AS nnVeiculo,\n"
        "       TRIM(V.dsPlaca) AS dsPlaca, MA.nmMarca, MO.nmModelo, F.nmFilial, SP.nmServicoPrestado,\n"
        "       COALESCE(FE.nmFuncionario, SPV.nmExecutante) AS Executante, FA.nmFuncionario AS Auxiliar,\n"
        "       SP.vlCusto, SP.vlComissaoExecutante, SP.vlComissaoAjudante\n"
        "FROM funVenda VN\n"
        "JOIN funServicoPrestadoVenda SPV ON SPV.idVenda = VN.idVenda\n"
        "JOIN funServicoPrestado SP ON SP.idServicoPrestado = SPV.idServicoPrestado\n"
        "JOIN tbgFilial F ON F.idFilial = SPV.idFilialPrestadora\n"
        "LEFT JOIN dbFolha.folCarreira CE ON CE.idCarreira = SPV.idCarreiraExecutante\n"
        "LEFT JOIN dbFolha.folFuncionario FE ON FE.idFuncionario = CE.idFuncionario\n"
        "LEFT JOIN dbFolha.folCarreira CA ON CA.idCarreira = SPV.idCarreiraAjudante\n"
        "LEFT JOIN dbFolha.folFuncionario FA ON FA.idFuncionario = CA.idFuncionario\n"
        "LEFT JOIN frtVeiculo V ON V.idVeiculo = SPV.idVeiculo\n"
        "LEFT JOIN frtMarca MA ON MA.idMarca = V.idMarca\n"
        "LEFT JOIN frtModelo MO ON MO.idModelo = V.idModelo\n"
        "WHERE VN.dtVenda >= :de AND VN.dtVenda < :ate\n"
        "ORDER BY VN.cdVenda, SP.nmServicoPrestado, SPV.idServicoPrestadoVenda");
}

// The services counted per name by hand: the period's sales' services grouped straight.
QString servicosPorNomeAMao()
{
    return QStringLiteral("SELECT SP.nmServicoPrestado, COUNT(*) AS qtServicos\n"
                          "FROM funVenda VN\n"
                          "JOIN funServicoPrestadoVenda SPV ON SPV.idVenda = VN.idVenda\n"
                          "JOIN funServicoPrestado SP ON SP.idServicoPrestado = SPV.idServicoPrestado\n"
                          "JOIN tbgFilial F ON F.idFilial = SPV.idFilialPrestadora\n"
                          "WHERE VN.dtVenda >= :de AND VN.dtVenda < :ate\n"
                          "GROUP BY SP.nmServicoPrestado\n"
                          "ORDER BY SP.nmServicoPrestado");
}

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

// The component sales' report bound to the screen's statements, with its variables.
void prepara(report::Report& r, TfrmImpVendaDeComponentes& tela)
{
    r.bindQuery(QStringLiteral("frxDBDataset1"), DM->ADOConnection1, tela.MontaRelatorio().sql,
                tela.MontaRelatorio().params);
    r.bindQuery(QStringLiteral("frxDBDataset2"), DM->ADOConnection1, tela.MontaResumo().sql, tela.MontaResumo().params);
    r.bindQuery(QStringLiteral("frxDBDataset3"), DM->ADOConnection1, tela.MontaResumoPagamento().sql,
                tela.MontaResumoPagamento().params);
    bench::carrega(r, QStringLiteral("VendaDeComponentes"));
    for (const char* nome :
         {"Aplicacao", "Copyright", "Usuario", "Empresa", "Regional", "Filial", "Cidade", "Periodo", "StatusPago"})
        r.setVariable(QString::fromLatin1(nome), report::Report::quoted(QStringLiteral("bench")));
}

void run(const char* engine, const ConnectionSettings& settings)
{
    bench::BaseDeBench::Abre(DM->ADOConnection1, settings, bench::Vendas);
    Connection& c = DM->ADOConnection1;
    Completa(c);
    Local->dtServidor = QDateTime(QDate(2020, 6, 15), QTime(10, 0));

    TfrmImpVendaDeComponentes vendas;
    vendas.show();
    TfrmImpServicosDasVendas servicos;
    servicos.show();
    const struct {
        const char* rotulo;
        const char* inicio;
        const char* fim;
    } periodos[] = {{"month", "01/06/2020", "30/06/2020"}, {"year", "01/01/2020", "31/12/2020"}};
    for (const auto& p : periodos) {
        const QString rotulo = QLatin1String(p.rotulo);
        const bool mes = rotulo == QLatin1String("month");
        vendas.edtDtIni->setTexto(QString::fromLatin1(p.inicio));
        vendas.edtDtFim->setTexto(QString::fromLatin1(p.fim));
        vendas.ColetaFiltros();
        compara(
            engine, c, QStringLiteral("sales detail, ") + rotulo, [&] { return vendas.MontaRelatorio(); }, mes);
        compara(
            engine, c, QStringLiteral("sales per component, ") + rotulo, [&] { return vendas.MontaResumo(); }, mes);
        compara(
            engine, c, QStringLiteral("sales per method, ") + rotulo, [&] { return vendas.MontaResumoPagamento(); },
            mes);
        const SqlParams doPiso = dias(p.inicio, p.fim);
        bench::medeContraPiso(engine, QStringLiteral("sales detail, ") + rotulo, c, vendas.MontaRelatorio(),
                              vendasAMao(), doPiso, kRepeats);
        bench::medeContraPiso(engine, QStringLiteral("sales per component, ") + rotulo, c, vendas.MontaResumo(),
                              porComponenteAMao(), doPiso, kRepeats);
        bench::medeContraPiso(engine, QStringLiteral("sales per method, ") + rotulo, c, vendas.MontaResumoPagamento(),
                              porFormaAMao(), doPiso, kRepeats);
        if (mes) {
            servicos.edtDtIni->setTexto(QString::fromLatin1(p.inicio));
            servicos.edtDtFim->setTexto(QString::fromLatin1(p.fim));
            servicos.ColetaFiltros();
            compara(
                engine, c, QStringLiteral("services detail, month"), [&] { return servicos.MontaRelatorio(); }, true);
            compara(
                engine, c, QStringLiteral("services count, month"), [&] { return servicos.MontaResumo(); }, true);
            bench::medeContraPiso(engine, QStringLiteral("services detail, month"), c, servicos.MontaRelatorio(),
                                  servicosAMao(), doPiso, kRepeats);
            bench::medeContraPiso(engine, QStringLiteral("services count, month"), c, servicos.MontaResumo(),
                                  servicosPorNomeAMao(), doPiso, kRepeats);
        }
        // The preview's first page: the report prepared and its preview shown.
        bench::zeraPico();
        int paginas = 0;
        const double nossa = bench::melhorPrevia([&](report::Report& r) { prepara(r, vendas); }, kRepeats, paginas);
        const long pico = bench::picoKb();
        const double piso = bench::best(
            [&] {
                for (const reports::ComandoSql& cmd :
                     {vendas.MontaRelatorio(), vendas.MontaResumo(), vendas.MontaResumoPagamento()})
                    bench::bareRows(c, cmd.sql, cmd.params, true);
            },
            kRepeats);
        bench::report(engine, qPrintable(QStringLiteral("sales preview, %1 (%2 pages)").arg(rotulo).arg(paginas)),
                      nossa, piso, "the report's three statements read bare, every column of every row");
        std::printf("%-10s   peak memory during the previews %ld kB\n", engine, pico);
    }

    // The year's component sales to PDF.
    report::Report r;
    prepara(r, vendas);
    QTemporaryDir pasta;
    bench::zeraPico();
    const long antes = bench::picoKb();
    QElapsedTimer timer;
    timer.start();
    r.exportTo(report::ExportFormat::Pdf, pasta.filePath(QStringLiteral("vendas.pdf")));
    std::printf("%-10s year's component sales to PDF: %.2f s, peak memory %ld kB (%ld kB before)\n", engine,
                timer.nsecsElapsed() / 1e9, bench::picoKb(), antes);
    c.close();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
