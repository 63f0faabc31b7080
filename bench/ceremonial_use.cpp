// "Uso do Cerimonial" over the benchmark base (1,000,000 orders with 3,000,000 instalments,
// 1,000,000 sales), with two commissioned component lines an order (three services in ten
// ceremonial) shared by a hundred users and one commissioned line and one paid instalment a sale,
// on SQLite and (when EXQ_TEST_PG names a server, as scripts/bench.sh sets it) on PostgreSQL, for
// a month and a year: the one statement read through the premium rules into the three datasets,
// beside the same bound statement read bare through the driver (goal: at most 1.5x), with
// PostgreSQL's plan and the peak memory, which must not grow from the month to the year; the
// statement beside a hand-written one giving the same rows from the tables (the period's
// documents first; checked row for row, the benchmark fails when they differ; goal 1.5x); the
// preview's first page beside the same rows read bare; the screen's "Visualizar" watched from the
// window's thread (first and last page, the window's longest turn: goal 50 ms), and again on the
// program's connection, as where the frame gets no connection of its own; the month's report
// written to PDF with its time and peak memory.
#include "bench/BaseDeBench.h"
#include "bench/BenchSupport.h"
#include "bench/GeradorOS.h"
#include "bench/RelatorioDeBench.h"
#include "ceremonial/UsoCerimonial.h"
#include "ceremonial/screens/ufrmUsoCerimonial.h"
#include "commissions/Public.h"
#include "core/ChavesDosRelatorios.h"
#include "core/services/MaskedEdit.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace exq;
using namespace exq::db;

namespace {

constexpr int kRepeats = 3;
constexpr int kPrimeiro = 930000;
constexpr int kUsuarios = 100;
constexpr qint64 kPrimeiraFaturaVenda = 60000000;

struct Periodo {
    const char* rotulo;
    QDate inicio;
    QDate fim;
};
const Periodo kPeriodos[] = {{"month", QDate(2020, 6, 1), QDate(2020, 6, 30)},
                             {"year", QDate(2020, 1, 1), QDate(2020, 12, 31)}};

void Preenche(Connection& c)
{
    QElapsedTimer timer;
    timer.start();
    const bool pg = c.engine() == Engine::Postgres;
    const int pessoa = bench::GeradorOS::kPrimeiraPessoa;
    const int filiais = bench::TamanhoOS{}.filiais;
    const QString diasDepois = pg ? QStringLiteral("V.dtVenda + INTERVAL '5 days'")
                                  : QStringLiteral("datetime(V.dtVenda, '+5 days') || '.000'");
    Transaction tx(c);
    c.exec(QStringLiteral("INSERT INTO cntServico (idServico, dsServico, vlServico, flCerimonial) SELECT %1 + i, "
                          "'SERVIÇO ' || CAST(i AS TEXT), 1000 * i, CASE WHEN i >= 8 THEN 1 ELSE 0 END FROM (%2) N")
               .arg(kPrimeiro)
               .arg(bench::numbers(c, 10)));
    c.exec(QStringLiteral("INSERT INTO funComponente (idComponente, idServico) SELECT %1 + i, %1 + i FROM (%2) N")
               .arg(kPrimeiro)
               .arg(bench::numbers(c, 10)));
    c.exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin, idFilial) SELECT %1 + i, 'usuario.' || "
                          "CAST(i AS TEXT), %2 + 1 + i % %3 FROM (%4) N")
               .arg(pessoa)
               .arg(bench::GeradorOS::kPrimeiraFilial)
               .arg(filiais)
               .arg(bench::numbers(c, kUsuarios)));
    c.exec(QStringLiteral("INSERT INTO funComponenteOS (idOS, idComponente, qtComponente, vlComponente, vlDesconto, "
                          "vlComissao, idUsuarioComissiona, idFilialVenda) SELECT O.idOS, %1 + 1 + (O.idOS + N.i) % "
                          "10, 1, 10000 + 2500 * N.i, 0, 300 * N.i, %2 + 1 + (O.idOS * N.i) % %3, O.idFilialCadastro "
                          "FROM funOS O, (%4) N WHERE O.idOS > %5")
               .arg(kPrimeiro)
               .arg(pessoa)
               .arg(kUsuarios)
               .arg(bench::numbers(c, 2))
               .arg(bench::GeradorOS::kPrimeiraOS));
    c.exec(QStringLiteral("INSERT INTO tbgFormaPagamento (idFormaPagamento, nmFormaPagamento, flAvista) VALUES "
                          "(%1 + 1, 'DINHEIRO', 1), (%1 + 2, 'BOLETO', 0)")
               .arg(kPrimeiro));
    c.exec(QStringLiteral("UPDATE funFaturaOS SET idFormaPagamento = CASE WHEN idFatura % 5 = 0 THEN %1 + 1 "
                          "ELSE %1 + 2 END")
               .arg(kPrimeiro));
    c.exec(QStringLiteral("INSERT INTO funComponenteVenda (idVenda, idComponente, qtComponente, vlComponente, "
                          "vlDesconto, vlComissao, idUsuarioComissiona, idFilialVenda) SELECT V.idVenda, "
                          "%1 + 8 + V.idVenda % 3, 1, V.vlTotalVenda, 0, 300, %2 + 1 + V.idVenda % %3, "
                          "V.idFilialVende FROM funVenda V")
               .arg(kPrimeiro)
               .arg(pessoa)
               .arg(kUsuarios));
    c.exec(QStringLiteral("INSERT INTO cntFatura (idFatura, cdReferencia, dtVencimento, vlFatura, dtPago, vlPago, "
                          "flExcluida, idTipoFatura) SELECT %1 + V.idVenda, '001', V.dtVenda, V.vlTotalVenda, %2, "
                          "V.vlTotalVenda, 0, 4 FROM funVenda V")
               .arg(kPrimeiraFaturaVenda)
               .arg(diasDepois));
    c.exec(QStringLiteral("INSERT INTO funFaturaVenda (idVenda, idFatura, idFormaPagamento) SELECT V.idVenda, "
                          "%1 + V.idVenda, %2 + 1 + V.idVenda % 2 FROM funVenda V")
               .arg(kPrimeiraFaturaVenda)
               .arg(kPrimeiro));
    for (const auto& [id, taxa] :
         {std::pair{571, 0.02}, std::pair{572, 0.015}, std::pair{573, 0.03}, std::pair{574, 0.025}})
        c.exec(QStringLiteral("UPDATE cntParametro SET vlReal = :v WHERE idParametro = :id"),
               {{":v", taxa}, {":id", id}});
    c.exec(QStringLiteral("UPDATE cntParametro SET vlInteger = 30 WHERE idParametro = 741"));
    tx.commit();
    if (pg) {
        for (const char* tabela :
             {"funOS", "funComponenteOS", "funComponenteVenda", "funVenda", "funFaturaOS", "funFaturaVenda",
              "cntFatura", "segUsuario", "tbgFormaPagamento", "funComponente", "cntServico"})
            c.exec(QStringLiteral("VACUUM ANALYZE %1").arg(QLatin1String(tabela)));
    } else {
        c.exec(QStringLiteral("ANALYZE"));
    }
    std::printf(
        "%-10s filled %lld order lines, %lld sale lines and instalments: %.1f s\n", pg ? "PostgreSQL" : "SQLite",
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM funComponenteOS")).toLongLong(),
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM funFaturaVenda")).toLongLong(), timer.nsecsElapsed() / 1e9);
}

// The statement's rows written by hand: the period's orders (and sales) first, their ceremonial
// lines with an allowance, each document's shares summed once over the period's documents alone,
// what the document was invoiced at read by its key, the paid live instalments, the user and his
// branch from their tables. Bound as :de, :ate (whole days, as the report binds them) and :fora
// (the service orders leave out).
QString usoAMao(const Dialect& d)
{
    const auto parte = [&d](const char* rotulo, const char* chave, const char* documentos, const char* data,
                            const char* linhas, const char* faturas, const char* filial, const char* fora) {
        const QString doPeriodo = QStringLiteral("(SELECT %1 FROM %2 WHERE %3 >= :de AND %3 < :ate)")
                                      .arg(QLatin1String(chave), QLatin1String(documentos), QLatin1String(data));
        const QString valor = QStringLiteral("CAST(SUM(L.qtComponente * L.vlComponente - L.vlDesconto) AS BIGINT)");
        return QStringLiteral(
                   "SELECT '%1', DOC.%2, COALESCE(I.nmItem, S.dsServico), UFA.nmFilialAdministrativa, "
                   "UF.nmFilial, U.nmLogin, P.nmPessoa, CO.vlComissao, COALESCE((SELECT CAST(SUM(F.vlFatura) "
                   "AS BIGINT) FROM %3 X JOIN cntFatura F ON F.idFatura = X.idFatura WHERE "
                   "F.flExcluida = 0 AND X.%2 = DOC.%2), 0), FA.vlPago, "
                   "FP.flAvista, FP.idFormaPagamento, FA.dtPago, ")
                   .arg(QLatin1String(rotulo), QLatin1String(chave), QLatin1String(faturas)) +
               d.daysBetween(QStringLiteral("FA.dtVencimento"), QStringLiteral("FA.dtPago")) + QStringLiteral(", ") +
               d.daysBetween(QStringLiteral("DOC.") + QLatin1String(data), QStringLiteral("FA.dtPago")) +
               QStringLiteral(", CASE WHEN B.vlBase > 0 THEN PU.vlParte ELSE 1 END, "
                              "CASE WHEN B.vlBase > 0 THEN B.vlBase ELSE B.qtUsuarios END "
                              "FROM %3 DOC "
                              "JOIN %4 CO ON CO.%2 = DOC.%2 AND CO.vlComissao > 0 "
                              "JOIN funComponente C ON C.idComponente = CO.idComponente "
                              "JOIN cntServico S ON S.idServico = C.idServico AND S.flCerimonial = 1%7 "
                              "LEFT JOIN estItem I ON I.idItem = C.idItem "
                              "JOIN (SELECT L.%2, L.idUsuarioComissiona, %6 AS vlParte FROM %4 L "
                              "WHERE L.idUsuarioComissiona > 0 AND L.%2 IN %8 GROUP BY L.%2, L.idUsuarioComissiona) PU "
                              "ON PU.%2 = DOC.%2 AND PU.idUsuarioComissiona = CO.idUsuarioComissiona "
                              "JOIN (SELECT L.%2, %6 AS vlBase, COUNT(DISTINCT L.idUsuarioComissiona) AS qtUsuarios "
                              "FROM %4 L WHERE L.idUsuarioComissiona > 0 AND L.%2 IN %8 GROUP BY L.%2) B "
                              "ON B.%2 = DOC.%2 "
                              "JOIN %5 FX ON FX.%2 = DOC.%2 "
                              "JOIN tbgFormaPagamento FP ON FP.idFormaPagamento = FX.idFormaPagamento "
                              "JOIN cntFatura FA ON FA.idFatura = FX.idFatura AND FA.vlPago > 0 AND FA.flExcluida = 0 "
                              "JOIN tbgFilial FI ON FI.idFilial = %9 "
                              "JOIN segUsuario U ON U.idPessoa = CO.idUsuarioComissiona "
                              "JOIN tbgPessoa P ON P.idPessoa = U.idPessoa "
                              "LEFT JOIN tbgFilial UF ON UF.idFilial = U.idFilial "
                              "LEFT JOIN tbgFilialAdministrativa UFA ON UFA.idFilialAdministrativa = "
                              "UF.idFilialAdministrativa "
                              "WHERE DOC.%10 >= :de AND DOC.%10 < :ate")
                   .arg(QLatin1String(chave), QLatin1String(documentos), QLatin1String(linhas), QLatin1String(faturas),
                        valor, QLatin1String(fora), doPeriodo, QLatin1String(filial), QLatin1String(data));
    };
    return parte("O", "idOS", "funOS", "dtOS", "funComponenteOS", "funFaturaOS",
                 "COALESCE(CO.idFilialVenda, DOC.idFilialDestino)", " AND S.idServico <> :fora") +
           QStringLiteral(" UNION ALL ") +
           parte("V", "idVenda", "funVenda", "dtVenda", "funComponenteVenda", "funFaturaVenda", "DOC.idFilialVende",
                 "");
}

// Every value of every row of the three datasets, as the report engine reads them.
int leDados(ceremonial::DadosUsoCerimonial& dados)
{
    int linhas = 0;
    for (report::Dataset* d :
         {static_cast<report::Dataset*>(dados.comissao.get()), static_cast<report::Dataset*>(dados.quantidade.get()),
          static_cast<report::Dataset*>(dados.componente.get())}) {
        d->open();
        const int colunas = static_cast<int>(d->fields().size());
        report::Row linha;
        while (d->next(linha)) {
            for (int i = 0; i < colunas; ++i)
                linha.value(i);
            ++linhas;
        }
    }
    return linhas;
}

void Prepara(report::Report& r, ceremonial::DadosUsoCerimonial dados)
{
    r.bindDataset(QStringLiteral("RelatorioComissao"), std::move(dados.comissao));
    r.bindDataset(QStringLiteral("RelatorioQuantidade"), std::move(dados.quantidade));
    r.bindDataset(QStringLiteral("ResumoComponente"), std::move(dados.componente));
    bench::carrega(r, QStringLiteral("UsoCerimonial"));
    for (const char* v : {"Aplicacao", "Copyright", "Usuario", "Periodo", "Empresa", "Regional", "Coordenador",
                          "FilialAdministrativa", "Filial"})
        r.setVariable(QString::fromLatin1(v), report::Report::quoted(QStringLiteral("bench")));
}

void run(const char* engine, const ConnectionSettings& settings)
{
    bench::BaseDeBench::Abre(DM->ADOConnection1, settings, bench::Ordens | bench::Faturas | bench::Vendas);
    Connection& c = DM->ADOConnection1;
    Preenche(c);
    using namespace exq::commissions;
    const ParametrosPremiacao parametros =
        LeParametrosPremiacao(c,
                              {kParametroPremioAvista, kParametroPremioOutras, kParametroPremioAvistaCerimonial,
                               kParametroPremioOutrasCerimonial},
                              true);
    for (const Periodo& p : kPeriodos) {
        const ceremonial::FiltroUsoCerimonial filtro{
            .inicio = p.inicio, .fim = p.fim, .servicoForaDasOrdens = exq::reports::ServicoForaDasOrdens()};
        const reports::ComandoSql comando = ceremonial::ComandoUsoCerimonial(c, filtro).expandido();
        // Its rows in no order of their own: the report groups them.
        bench::medeContraPisos(engine, QStringLiteral("statement, %1").arg(QLatin1String(p.rotulo)), c,
                               ceremonial::ComandoUsoCerimonial(c, filtro),
                               {{QStringLiteral("the period's documents first"), usoAMao(c.dialect())}},
                               {{QStringLiteral(":de"), p.inicio},
                                {QStringLiteral(":ate"), p.fim.addDays(1)},
                                {QStringLiteral(":fora"), filtro.servicoForaDasOrdens}},
                               kRepeats, true);
        int linhas = 0;
        int lidas = 0;
        bench::zeraPico();
        const auto [nosso, puro] = bench::compare(
            [&] {
                auto dados = ceremonial::LeUsoCerimonial(c, filtro, parametros);
                linhas = leDados(dados);
            },
            [&] { lidas = bench::bareRows(c, comando.sql, comando.params, true); }, kRepeats);
        const long pico = bench::picoKb();
        bench::report(engine,
                      qPrintable(QStringLiteral("query to datasets, %1 (%2 rows read, %3 dataset rows)")
                                     .arg(QLatin1String(p.rotulo))
                                     .arg(lidas)
                                     .arg(linhas)),
                      nosso, puro, "the same bound statement read bare");
        std::printf("%-10s   peak memory while reading %ld kB\n", engine, pico);
        if (QLatin1String(p.rotulo) == QLatin1String("month") && c.engine() == Engine::Postgres)
            bench::printPlan(c, comando.sql, comando.params);

        // The preview's first page.
        bench::zeraPico();
        int paginas = 0;
        const double previa = bench::melhorPrevia(
            [&](report::Report& r) { Prepara(r, ceremonial::LeUsoCerimonial(c, filtro, parametros)); }, kRepeats,
            paginas);
        const long picoPrevia = bench::picoKb();
        const double piso = bench::best([&] { bench::bareRows(c, comando.sql, comando.params, true); }, kRepeats);
        bench::report(engine,
                      qPrintable(QStringLiteral("preview, %1 (%2 pages)").arg(QLatin1String(p.rotulo)).arg(paginas)),
                      previa, piso, "the same rows read bare");
        std::printf("%-10s   peak memory during the preview %ld kB\n", engine, picoPrevia);

        // The screen's "Visualizar": the statement read off the window's thread, its rows grouped
        // where the pages are laid out, watched from the window's thread.
        const auto naTela = [&] {
            TfrmUsoCerimonial tela;
            tela.show();
            QApplication::processEvents();
            tela.edtInicio->setTexto(p.inicio.toString(QStringLiteral("dd/MM/yyyy")));
            tela.edtFim->setTexto(p.fim.toString(QStringLiteral("dd/MM/yyyy")));
            return bench::visualiza(tela);
        };
        const bench::NaTela melhor = bench::melhorDe(kRepeats, naTela);
        if (melhor.ultima < 0) {
            std::printf("%-10s screen, %s: THE PREVIEW DID NOT OPEN\n", engine, p.rotulo);
            bench::checkFailed() = true;
        }
        std::printf("%-10s screen, %s (%d pages): first page on screen %.0f ms, last page in %.0f ms (the statement "
                    "read bare %.0f ms: ratio %.3f; the same rows grouped and laid out at once on one thread %.0f "
                    "ms: ratio %.3f); the window's longest turn %.1f ms (goal 50 ms; the longest of the runs)\n",
                    engine, p.rotulo, melhor.paginas, melhor.primeira, melhor.ultima, piso, melhor.ultima / piso,
                    previa, melhor.ultima / previa, melhor.maiorTurno);

        // The same "Visualizar" where the frame gets no connection of its own to read on (within a
        // transaction here, as where the deployment allows none): the statement read on the
        // program's connection and the pages laid out on the window's thread.
        const bench::NaTela naConexao = bench::melhorDe(kRepeats, [&] {
            Transaction tx(c);
            return naTela();
        });
        if (naConexao.ultima < 0) {
            std::printf("%-10s screen on the program's connection, %s: THE PREVIEW DID NOT OPEN\n", engine, p.rotulo);
            bench::checkFailed() = true;
        }
        std::printf("%-10s screen on the program's connection, %s (%d pages): last page in %.0f ms (the statement "
                    "read bare %.0f ms: ratio %.3f; the same rows grouped and laid out at once on one thread %.0f "
                    "ms: ratio %.3f)\n",
                    engine, p.rotulo, naConexao.paginas, naConexao.ultima, piso, naConexao.ultima / piso, previa,
                    naConexao.ultima / previa);

        if (QLatin1String(p.rotulo) == QLatin1String("month")) {
            QTemporaryDir pasta;
            bench::zeraPico();
            QElapsedTimer timer;
            timer.start();
            report::Report r;
            Prepara(r, ceremonial::LeUsoCerimonial(c, filtro, parametros));
            const bool ok = r.exportTo(report::ExportFormat::Pdf, pasta.filePath(QStringLiteral("uso.pdf")));
            std::printf("%-10s month to PDF%s: %.1f ms, peak memory %ld kB\n", engine, ok ? "" : " (FAILED)",
                        timer.nsecsElapsed() / 1e6, bench::picoKb());
        }
    }
    c.close();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
