// What orders and sales were worth, invoiced and paid, and the payments each user recorded, over
// the benchmark base (bench/BaseDeBench.h: 1,000,000 orders over ten years with three instalments
// each, nine in ten paid; the sales), on SQLite and (when EXQ_TEST_PG names a server, as
// scripts/bench.sh sets it) on PostgreSQL. The base is given what these reports read and it
// lacks: 500 users over the branches who recorded the payments (one in ten by the busiest),
// payment methods on the instalments (one of three a cash method), the orders' registering user
// and kept line sum, and one instalment a sale.
//   (a) The summary and the detail with "Todos" for a month and a year, the cash report and the
//       audit for a day and a month, for all users and for the busiest: each built as its screen
//       builds it and read whole through the data layer, beside the same bound statement read by
//       the bare driver (goal: at most 1.2x); PostgreSQL's plans.
//   (b) The detail's preview up on its first page for a month and a year beside the same rows
//       read bare (goal: 1.5x), and the year's detail prepared to PDF, with the peak memory.
#include "bench/BaseDeBench.h"
#include "bench/BenchSupport.h"
#include "bench/RelatorioDeBench.h"
#include "core/Local.h"
#include "platform/db/Dialect.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "reports_finance/ReceitasEPagamentos.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace exq;
using namespace exq::db;
using namespace exq::reports_finance;

namespace {

constexpr int kRepeats = 3;
constexpr int kUsuarios = 500;
constexpr int kPrimeiroUsuario = 9000000;
constexpr qint64 kPrimeiraFaturaDeVenda = 20000000;

void Completa(Connection& c)
{
    QElapsedTimer timer;
    timer.start();
    const bool pg = c.engine() == Engine::Postgres;
    const bench::TamanhoOS tamanho;
    Transaction tx(c);
    for (int i = 1; i <= kUsuarios; ++i) {
        c.exec(QStringLiteral("INSERT INTO tbgPessoa (idPessoa, nmPessoa, flPessoaFisica) VALUES (:p, :n, 1)"),
               {{":p", kPrimeiroUsuario + i}, {":n", QStringLiteral("CAIXA %1").arg(i)}});
        c.exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin, idFilial) VALUES (:p, :l, :f)"),
               {{":p", kPrimeiroUsuario + i},
                {":l", QStringLiteral("caixa%1").arg(i)},
                {":f", bench::GeradorOS::kPrimeiraFilial + 1 + i % tamanho.filiais}});
    }
    for (const auto& [nome, avista] : {std::pair{"DINHEIRO", 1}, {"BOLETO", 0}, {"PIX", 0}})
        c.exec(QStringLiteral("INSERT INTO tbgFormaPagamento (nmFormaPagamento, flAvista) VALUES (:n, :a)"),
               {{":n", QString::fromLatin1(nome)}, {":a", avista}});
    const int forma = c.scalar(QStringLiteral("SELECT MIN(idFormaPagamento) FROM tbgFormaPagamento"
                                              " WHERE nmFormaPagamento IN ('DINHEIRO', 'BOLETO', 'PIX')"))
                          .toInt();
    c.exec(QStringLiteral("UPDATE funFaturaOS SET idFormaPagamento = %1 + idFatura % 3").arg(forma));
    // One payment in ten by the busiest user, the others spread over all.
    c.exec(QStringLiteral("UPDATE cntFatura SET idPessoaBaixa = CASE WHEN idFatura % 10 = 0 THEN %1 + 1"
                          " ELSE %1 + 1 + idFatura % %2 END WHERE dtPago IS NOT NULL")
               .arg(kPrimeiroUsuario)
               .arg(kUsuarios));
    c.exec(QStringLiteral("UPDATE funOS SET idUsuarioCadastro = %1 + 1 + idOS % %2, vlSomaComponentes = 50000"
                          " WHERE idOS > %3")
               .arg(kPrimeiroUsuario)
               .arg(kUsuarios)
               .arg(bench::GeradorOS::kPrimeiraOS));
    c.exec(QStringLiteral("INSERT INTO cntFatura (idFatura, cdReferencia, dtVencimento, vlFatura, dtPago, vlPago,"
                          " idPessoaBaixa, flExcluida, idTipoFatura) SELECT %1 + V.idVenda, '001', %2,"
                          " V.vlTotalVenda, CASE WHEN V.idVenda % 10 <> 0 THEN V.dtVenda END,"
                          " CASE WHEN V.idVenda % 10 <> 0 THEN V.vlTotalVenda END,"
                          " CASE WHEN V.idVenda % 10 <> 0 THEN %3 + 1 + V.idVenda % %4 END, 0, 7 FROM funVenda V")
               .arg(kPrimeiraFaturaDeVenda)
               .arg(pg ? QStringLiteral("CAST(V.dtVenda AS DATE)") : QStringLiteral("substr(V.dtVenda, 1, 10)"))
               .arg(kPrimeiroUsuario)
               .arg(kUsuarios));
    c.exec(QStringLiteral("INSERT INTO funFaturaVenda (idVenda, idFatura, idFormaPagamento)"
                          " SELECT V.idVenda, %1 + V.idVenda, %2 + V.idVenda % 3 FROM funVenda V")
               .arg(kPrimeiraFaturaDeVenda)
               .arg(forma));
    tx.commit();
    if (pg) {
        for (const char* tabela :
             {"funOS", "cntFatura", "funFaturaOS", "funFaturaVenda", "segUsuario", "tbgPessoa", "tbgFormaPagamento"})
            c.exec(QStringLiteral("VACUUM ANALYZE %1").arg(QLatin1String(tabela)));
    } else {
        c.exec(QStringLiteral("ANALYZE"));
    }
    std::printf("%-10s users, payment methods and sale instalments added: %.1f s\n", pg ? "PostgreSQL" : "SQLite",
                timer.nsecsElapsed() / 1e9);
}

void mede(const char* engine, Connection& c, const QString& rotulo, const reports::ComandoSql& comando)
{
    const reports::ComandoSql aberto = comando.expandido();
    std::printf("%-10s plan, %s:\n", engine, qPrintable(rotulo));
    bench::printPlan(c, aberto.sql, aberto.params);
    int linhas = 0;
    int nuas = 0;
    const auto [ours, floor] =
        bench::compare([&] { linhas = bench::leTudo(c, comando); },
                       [&] { nuas = bench::bareRows(c, aberto.sql, aberto.params, true); }, kRepeats);
    const QString texto = QStringLiteral("%1 (%2 rows, bare %3)").arg(rotulo).arg(linhas).arg(nuas);
    bench::report(engine, qPrintable(texto), ours, floor, "the same bound statement read by the bare driver");
}

void variaveis(report::Report& r)
{
    for (const char* v : {"Aplicacao", "Copyright", "Usuario", "Filial", "Periodo"})
        r.setVariable(QString::fromLatin1(v), report::Report::quoted(QStringLiteral("bench")));
}

struct Periodo {
    const char* rotulo;
    QDate de;
    QDate ate;
};

void run(const char* engine, const ConnectionSettings& settings)
{
    bench::BaseDeBench::Abre(DM->ADOConnection1, settings, bench::Ordens | bench::Faturas | bench::Vendas);
    Connection& c = DM->ADOConnection1;
    Completa(c);
    const Dialect& d = c.dialect();

    const Periodo dia{"a day", QDate(2020, 6, 15), QDate(2020, 6, 15)};
    const Periodo mes{"a month", QDate(2020, 6, 1), QDate(2020, 6, 30)};
    const Periodo ano{"a year", QDate(2020, 1, 1), QDate(2020, 12, 31)};
    for (const Periodo& p : {mes, ano}) {
        FiltrosSinteticoDasOS s;
        s.de = p.de;
        s.ate = p.ate;
        mede(engine, c, QStringLiteral("summary, Todos, %1").arg(QLatin1String(p.rotulo)), ConsultaSinteticoDasOS(s));
        FiltrosAnaliticoDasOS a;
        a.de = p.de;
        a.ate = p.ate;
        mede(engine, c, QStringLiteral("detail, Todos, %1").arg(QLatin1String(p.rotulo)), ConsultaAnaliticoDasOS(a));
    }
    for (const Periodo& p : {dia, mes})
        for (const int usuario : {0, kPrimeiroUsuario + 1}) {
            FiltrosPagamentos f;
            f.de = p.de;
            f.ate = p.ate;
            f.usuario = usuario;
            const QString quem = usuario ? QStringLiteral("the busiest user") : QStringLiteral("all users");
            mede(engine, c, QStringLiteral("cash report, %1, %2").arg(QLatin1String(p.rotulo), quem),
                 ConsultaCaixaAnalitico(f));
            mede(engine, c, QStringLiteral("cash audit, %1, %2").arg(QLatin1String(p.rotulo), quem),
                 ConsultaPagamentosAVista(d, f, 0));
        }

    for (const Periodo& p : {mes, ano}) {
        FiltrosAnaliticoDasOS a;
        a.de = p.de;
        a.ate = p.ate;
        bench::relataPrevia(engine, QLatin1String(p.rotulo), c, ConsultaAnaliticoDasOS(a),
                            QStringLiteral("AnaliticoDasOS"), variaveis, kRepeats);
    }
    {
        FiltrosAnaliticoDasOS a;
        a.de = ano.de;
        a.ate = ano.ate;
        bench::relataPdf(engine, "detail of a year", c, ConsultaAnaliticoDasOS(a), QStringLiteral("AnaliticoDasOS"),
                         variaveis);
    }
    c.close();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
