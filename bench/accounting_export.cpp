// The accounting export over the benchmark base (1,000,000 orders over ten years with 3,000,000
// instalments, every one by a cash method here, a street on each order and a CPF on each
// person), on SQLite and (when EXQ_TEST_PG names a server, as scripts/bench.sh sets it) on
// PostgreSQL: the three files for every order (the date switch off), for one branch's orders
// and for one month's, beside the floor: the same bound statement read once through the bare Qt
// driver, every column of every row, plus a buffered write of the same bytes into three files
// made durable. Goal: at most 1.2x. The statement itself is also timed against hand-written
// floors giving the same rows (the live cash instalments grouped once per order, or summed by
// each order's key), checked row for row. Prints the plan of each statement and the process's peak memory during each
// export, which must not grow with the orders. Last, a year as the screen exports it (off the
// window's thread) beside the same year exported on it, with the window's longest turn.
#include "bench/BaseDeBench.h"
#include "bench/BenchSupport.h"
#include "bench/RelatorioDeBench.h"
#include "core/frames/ReportScreen.h"
#include "platform/db/Schema.h"
#include "reports_finance/ExportacaoMastermaq.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <unistd.h>

using namespace exq;
using namespace exq::db;
using namespace exq::reports_finance;

namespace {

constexpr int kRepeats = 5;
constexpr int kRuas = 500;

// What the base lacks for this export, added to this benchmark's copy: a cash method for the
// instalments' method (0), streets in one city for the orders, CPFs for the persons.
void Completa(Connection& c)
{
    QElapsedTimer timer;
    timer.start();
    const bool pg = c.engine() == Engine::Postgres;
    Transaction tx(c);
    c.exec(QStringLiteral("INSERT INTO tbgFormaPagamento (idFormaPagamento, nmFormaPagamento, flAvista) "
                          "VALUES (0, 'DINHEIRO', 1)"));
    const int estado =
        c.scalar(QStringLiteral("SELECT idEstado FROM tbgEstado WHERE sgEstado = 'SP' ORDER BY idEstado LIMIT 1"))
            .toInt();
    const int cidade = c.scalar(QStringLiteral("INSERT INTO tbgCidade (nmCidade, idEstado) VALUES ('SÃO PAULO', :e) "
                                               "RETURNING idCidade"),
                                {{":e", estado}})
                           .toInt();
    const int bairro =
        c.scalar(QStringLiteral("INSERT INTO tbgBairro (nmBairro, idCidade) VALUES ('SÉ', :c) RETURNING idBairro"),
                 {{":c", cidade}})
            .toInt();
    const int primeiraRua =
        c.scalar(QStringLiteral("SELECT COALESCE(MAX(idLogradouro), 0) FROM tbgLogradouro")).toInt();
    c.exec(QStringLiteral("INSERT INTO tbgLogradouro (idLogradouro, nmLogradouro, cdCEP, idBairro) "
                          "SELECT %1 + N.i, 'RUA DA AVENIDA NÚMERO ' || CAST(N.i AS TEXT), '01001-000', :b FROM (%2) N")
               .arg(primeiraRua)
               .arg(bench::numbers(c, kRuas)),
           {{":b", bairro}});
    c.exec(QStringLiteral("UPDATE funOS SET idLogradouroSolicitante = %1 + 1 + idOS % %2, dsNotaFiscal = "
                          "CAST(idOS AS VARCHAR(30)) WHERE idOS > 0")
               .arg(primeiraRua)
               .arg(kRuas));
    c.exec(pg ? QStringLiteral("UPDATE tbgPessoaFisica SET cdCPF = lpad(CAST(idPessoa AS TEXT), 11, '0') "
                               "WHERE idPessoa > :k")
              : QStringLiteral("UPDATE tbgPessoaFisica SET cdCPF = substr('00000000000' || idPessoa, -11) "
                               "WHERE idPessoa > :k"),
           {{":k", bench::GeradorOS::kPrimeiraPessoa}});
    tx.commit();
    if (pg) {
        for (const char* tabela : {"funOS", "tbgPessoaFisica", "tbgLogradouro", "tbgFormaPagamento"})
            c.exec(QStringLiteral("VACUUM ANALYZE %1").arg(QLatin1String(tabela)));
    } else {
        c.exec(QStringLiteral("ANALYZE"));
    }
    std::printf("%-10s streets, CPFs and the cash method added: %.1f s\n", pg ? "PostgreSQL" : "SQLite",
                timer.nsecsElapsed() / 1e9);
}

// The floor's read: the statement of every order at once through the bare driver.
int leituraNua(Connection& c, const reports::ComandoSql& comando)
{
    return bench::bareRows(c, comando.sql, comando.params, true);
}

// The floor's write: the bytes of each file, buffered, then made durable.
void escritaNua(const QString& pasta, const QList<QByteArray>& arquivos)
{
    const QStringList nomes = ArquivosMastermaq();
    for (qsizetype i = 0; i < nomes.size(); ++i) {
        std::FILE* f = std::fopen(QFile::encodeName(QDir(pasta).filePath(nomes[i])).constData(), "wb");
        std::fwrite(arquivos[i].constData(), 1, static_cast<size_t>(arquivos[i].size()), f);
        std::fflush(f);
        ::fsync(::fileno(f));
        std::fclose(f);
    }
}

// The floors: every column of the export's statement, the live cash instalments' sum read two
// ways. `onde` narrows the orders (:de / :ate, :f), empty for every order.
const QString kColunasAMao = QStringLiteral(
    "SELECT O.cdOS, O.dsNotaFiscal, O.dtOS, P.nmPessoa, PF.idPessoa, PF.cdCPF, PJ.cdCNPJ, L.nmLogradouro,"
    " C.nmCidade, L.cdCEP, E.sgEstado, O.vlSomaLancada, %1\n"
    "FROM funOS O\n"
    "LEFT JOIN tbgPessoa P ON P.idPessoa = O.idPessoaSolicitante\n"
    "LEFT JOIN tbgPessoaFisica PF ON PF.idPessoa = O.idPessoaSolicitante\n"
    "LEFT JOIN tbgPessoaJuridica PJ ON PJ.idPessoa = O.idPessoaSolicitante\n"
    "LEFT JOIN tbgLogradouro L ON L.idLogradouro = O.idLogradouroSolicitante\n"
    "LEFT JOIN tbgBairro B ON B.idBairro = L.idBairro\n"
    "LEFT JOIN tbgCidade C ON C.idCidade = B.idCidade\n"
    "LEFT JOIN tbgEstado E ON E.idEstado = C.idEstado\n");

QList<bench::PisoAMao> pisos(const QString& onde, const QString& ondeNasFaturas)
{
    const QString filtro = onde.isEmpty() ? QString() : QStringLiteral("WHERE ") + onde + u'\n';
    return {
        {QStringLiteral("the live cash instalments grouped once per order"),
         kColunasAMao.arg(QStringLiteral("COALESCE(A.vl, 0)")) +
             QStringLiteral("LEFT JOIN (SELECT FO.idOS, SUM(F.vlFatura) AS vl FROM funFaturaOS FO\n"
                            "  JOIN cntFatura F ON F.idFatura = FO.idFatura\n"
                            "  JOIN tbgFormaPagamento FP ON FP.idFormaPagamento = FO.idFormaPagamento\n"
                            "  %1WHERE F.flExcluida = 0 AND FP.flAvista = 1%2 GROUP BY FO.idOS) A ON A.idOS = O.idOS\n")
                 .arg(ondeNasFaturas.isEmpty() ? QString() : QStringLiteral("JOIN funOS OF ON OF.idOS = FO.idOS\n  "),
                      ondeNasFaturas.isEmpty() ? QString() : QStringLiteral(" AND ") + ondeNasFaturas) +
             filtro + QStringLiteral("ORDER BY O.cdOS")},
        {QStringLiteral("each order's live cash instalments summed by its key"),
         kColunasAMao.arg(QStringLiteral(
             "COALESCE((SELECT SUM(F.vlFatura) FROM funFaturaOS FO JOIN cntFatura F ON F.idFatura = FO.idFatura"
             " JOIN tbgFormaPagamento FP ON FP.idFormaPagamento = FO.idFormaPagamento"
             " WHERE FO.idOS = O.idOS AND F.flExcluida = 0 AND FP.flAvista = 1), 0)")) +
             filtro + QStringLiteral("ORDER BY O.cdOS")}};
}

// A year as the screen exports it: the files written off the window's thread on a connection of
// their own (TrabalhaDaTela), then named on the window's thread, which a 2 ms ticker watches (its
// longest turn: the longest gap between two ticks). Beside it, the same year exported on the
// window's thread, one turn from start to end. Best of kRepeats; the process's peak memory
// during the first run.
void anoPelaTela(const char* engine, Connection& c, const QString& pasta)
{
    FiltroMastermaq ano;
    ano.de = QDate(2020, 1, 1);
    ano.ate = QDate(2020, 12, 31);
    int ordens = 0;
    const double naJanela = bench::best([&] { ordens = ExportaMastermaq(c, ano, pasta); }, kRepeats);
    double melhor = 1e300;
    double abertura = 0; // of the best run: from its start to the work's start on its connection
    double maiorTurno = 0;
    long pico = 0;
    bench::zeraPico();
    const long antes = bench::picoKb();
    for (int vez = 0; vez < kRepeats; ++vez) {
        bench::TurnosDaJanela turnos;
        std::optional<MastermaqEscrita> escrita;
        double comeco = 0;
        const bool feita =
            reports::TrabalhaDaTela(nullptr, [&](Connection& conexao, const std::function<bool()>& cancelada) {
                comeco = turnos.agora();
                escrita = EscreveMastermaq(conexao, ano, pasta, cancelada);
            });
        if (feita && escrita)
            escrita->arquivos->conclui();
        const double total = turnos.agora();
        const double turno = turnos.termina();
        if (!feita || !escrita || escrita->ordens != ordens) {
            std::printf("%-10s a year through the screen: FAILED (%d orders, %d expected)\n", engine,
                        escrita ? escrita->ordens : -1, ordens);
            return;
        }
        if (vez == 0)
            pico = bench::picoKb();
        if (total < melhor)
            abertura = comeco;
        melhor = std::min(melhor, total);
        maiorTurno = std::max(maiorTurno, turno);
    }
    // The same year written again on the work's connection, once that connection has read it:
    // what a fresh server process costs the first run.
    double deNovo = 1e300;
    reports::TrabalhaDaTela(nullptr, [&](Connection& conexao, const std::function<bool()>& cancelada) {
        EscreveMastermaq(conexao, ano, pasta, cancelada);
        for (int vez = 0; vez < kRepeats; ++vez) {
            QElapsedTimer relogio;
            relogio.start();
            EscreveMastermaq(conexao, ano, pasta, cancelada);
            deNovo = std::min(deNovo, relogio.nsecsElapsed() / 1e6);
        }
    });
    std::printf("%-10s   the same year again on the work's connection, once it has read it: %.1f ms\n", engine, deNovo);
    std::printf("%-10s a year through the screen (%d orders): %.1f ms off the window's thread (its work began "
                "at %.1f ms, once its connection was open), %.1f ms on it (ratio %.3f); the window's longest turn "
                "%.1f ms; peak memory during the first run %ld kB (%ld kB before it)\n",
                engine, ordens, melhor, abertura, naJanela, melhor / naJanela, maiorTurno, pico, antes);
}

void run(const char* engine, const ConnectionSettings& settings)
{
    bench::BaseDeBench::Abre(DM->ADOConnection1, settings, bench::Ordens | bench::Faturas);
    Connection& c = DM->ADOConnection1;
    Completa(c);

    struct Caso {
        const char* rotulo;
        FiltroMastermaq filtro;
    };
    FiltroMastermaq mes;
    mes.de = QDate(2020, 6, 1);
    mes.ate = QDate(2020, 6, 30);
    FiltroMastermaq filial;
    filial.idFilialCadastro = bench::GeradorOS::kPrimeiraFilial + 7;
    const Caso casos[] = {{"every order", {}}, {"one branch", filial}, {"one month", mes}};
    const SqlParams valoresDoPiso[] = {
        {}, {{":f", bench::GeradorOS::kPrimeiraFilial + 7}}, {{":de", QDate(2020, 6, 1)}, {":ate", QDate(2020, 7, 1)}}};
    const QString doMes = QStringLiteral("%1.dtOS >= :de AND %1.dtOS < :ate");
    const QString daFilial = QStringLiteral("%1.idFilialCadastro = :f");
    const QList<bench::PisoAMao> pisosDoCaso[] = {
        pisos({}, {}), pisos(daFilial.arg(QLatin1Char('O')), daFilial.arg(QStringLiteral("OF"))),
        pisos(doMes.arg(QLatin1Char('O')), doMes.arg(QStringLiteral("OF")))};

    QTemporaryDir nossa;
    QTemporaryDir piso;
    for (const Caso& caso : casos) {
        const reports::ComandoSql inteira = ConsultaMastermaq(caso.filtro);
        std::printf("%-10s plan, %s:\n", engine, caso.rotulo);
        bench::printPlan(c, inteira.sql, inteira.params);

        bench::zeraPico();
        const long antes = bench::picoKb();
        int ordens = 0;
        const double nosso = bench::best([&] { ordens = ExportaMastermaq(c, caso.filtro, nossa.path()); }, 1);
        const long pico = bench::picoKb();

        QList<QByteArray> bytes;
        for (const QString& nome : ArquivosMastermaq()) {
            QFile f(QDir(nossa.path()).filePath(nome));
            f.open(QIODevice::ReadOnly);
            bytes << f.readAll();
        }
        int lidas = 0;
        const auto [ours, floor] = bench::compare([&] { ordens = ExportaMastermaq(c, caso.filtro, nossa.path()); },
                                                  [&] {
                                                      lidas = leituraNua(c, inteira);
                                                      escritaNua(piso.path(), bytes);
                                                  },
                                                  kRepeats);
        const QString rotulo = QStringLiteral("%1 (%2 orders)").arg(QLatin1String(caso.rotulo)).arg(ordens);
        bench::report(engine, qPrintable(rotulo), std::min(ours, nosso), floor,
                      "the same statement read once by the bare driver, every column, plus a buffered, "
                      "synced write of the same bytes");
        std::printf("%-10s   %d rows read bare; %.1f MB written; peak memory during the first export %ld kB "
                    "(%ld kB before it)\n",
                    engine, lidas, (bytes[0].size() + bytes[1].size() + bytes[2].size()) / 1e6, pico, antes);
        bench::medeContraPisos(engine, QStringLiteral("statement, %1").arg(QLatin1String(caso.rotulo)), c, inteira,
                               pisosDoCaso[&caso - casos], valoresDoPiso[&caso - casos], kRepeats);
    }
    anoPelaTela(engine, c, nossa.path());
    c.close();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
