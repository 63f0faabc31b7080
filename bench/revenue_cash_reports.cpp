// What orders and sales were worth, invoiced and paid, and the payments each user recorded, over
// the benchmark base (bench/BaseDeBench.h: 1,000,000 orders over ten years with three instalments
// each, nine in ten paid; the sales), on SQLite and (when EXQ_TEST_PG names a server, as
// scripts/bench.sh sets it) on PostgreSQL. The base is given what these reports read and it
// lacks: 500 users over the branches who recorded the payments (one in ten by the busiest),
// payment methods on the instalments (one of three a cash method), the orders' registering user
// and kept line sum, and one instalment a sale.
//   (a) The summary and the detail with "Todos" for a month and a year, the cash report and the
//       audit for a day and a month, for all users and for the busiest: each built as its screen
//       builds it and read whole through the data layer, beside a hand-written statement giving
//       the same rows the best practical way (the period's orders and sales first, each grouped
//       once with its instalments; checked row for row, the benchmark fails when they differ),
//       read by the bare driver (goal: at most 1.5x), with our statement read bare beside them;
//       PostgreSQL's plans.
//   (b) The detail's preview up on its first page for a month and a year beside the same rows
//       read bare (goal: 1.5x), and the year's detail prepared to PDF, with the peak memory.
#include "bench/BaseDeBench.h"
#include "bench/BenchSupport.h"
#include "bench/ReceitasDeBench.h"
#include "bench/RelatorioDeBench.h"
#include "core/Local.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "reports_finance/ReceitasEPagamentos.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

using namespace exq;
using namespace exq::db;
using namespace exq::reports_finance;
using namespace exq::bench::receitas;

namespace {

constexpr int kRepeats = 3;
constexpr int kUsuarios = 500;
constexpr int kPrimeiroUsuario = 9000000;
constexpr qint64 kPrimeiraFaturaDeVenda = 20000000;

// The database refuses to rewrite a settled instalment: the fill gives the base's payments their
// recording user and method once, as if written so from the start, with the tables' triggers
// off (PostgreSQL disables them; SQLite drops them and creates them again from their own text),
// within the fill's transaction.
void semGatilhos(Connection& c, const QStringList& tabelas, const std::function<void()>& escreve)
{
    QStringList religar;
    for (const QString& tabela : tabelas) {
        if (c.engine() == Engine::Postgres) {
            c.exec(QStringLiteral("ALTER TABLE %1 DISABLE TRIGGER USER").arg(tabela));
            religar << QStringLiteral("ALTER TABLE %1 ENABLE TRIGGER USER").arg(tabela);
            continue;
        }
        Query q(c, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND tbl_name = :t"),
                {{":t", tabela}});
        QStringList nomes;
        while (q.next()) {
            nomes << q.value(0).toString();
            religar << q.value(1).toString();
        }
        for (const QString& nome : nomes)
            c.exec(QStringLiteral("DROP TRIGGER %1").arg(nome));
    }
    escreve();
    for (const QString& sql : religar)
        c.exec(sql);
}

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
    semGatilhos(c, {QStringLiteral("funFaturaOS"), QStringLiteral("cntFatura")}, [&] {
        c.exec(QStringLiteral("UPDATE funFaturaOS SET idFormaPagamento = %1 + idFatura % 3").arg(forma));
        // One payment in ten by the busiest user, the others spread over all.
        c.exec(QStringLiteral("UPDATE cntFatura SET idPessoaBaixa = CASE WHEN idFatura % 10 = 0 THEN %1 + 1"
                              " ELSE %1 + 1 + idFatura % %2 END WHERE dtPago IS NOT NULL")
                   .arg(kPrimeiroUsuario)
                   .arg(kUsuarios));
    });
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

void mede(const char* engine, Connection& c, const QString& rotulo, const reports::ComandoSql& comando,
          const QList<bench::PisoAMao>& pisos, const SqlParams& valoresDoPiso)
{
    const reports::ComandoSql aberto = comando.expandido();
    std::printf("%-10s plan, %s:\n", engine, qPrintable(rotulo));
    bench::printPlan(c, aberto.sql, aberto.params);
    for (const bench::PisoAMao& piso : pisos) {
        std::printf("%-10s plan of the floor, %s (%s):\n", engine, qPrintable(rotulo), qPrintable(piso.como));
        bench::printPlan(c, piso.sql, valoresDoPiso);
    }
    bench::medeContraPisos(engine, rotulo, c, comando, pisos, valoresDoPiso, kRepeats);
}

void mede(const char* engine, Connection& c, const QString& rotulo, const reports::ComandoSql& comando,
          const QString& piso, const SqlParams& valoresDoPiso)
{
    mede(engine, c, rotulo, comando, {{QStringLiteral("written by hand"), piso}}, valoresDoPiso);
}

// The audit of cash payments by hand (every day count), the same way.
QString auditoriaAMao(const Dialect& d, bool soDeUm)
{
    const QString qtDias = d.daysBetween(QStringLiteral("OS.dtOS"), QStringLiteral("F.dtPago"));
    return QStringLiteral("SELECT U.idPessoa AS idUsuario, P.nmPessoa AS nmUsuario, CAST(OS.cdOS AS BIGINT) AS cdOs, "
                          "OS.dtOS, F.cdReferencia, F.dtPago, F.vlPago, PG.idFormaPagamento, PG.nmFormaPagamento, "
                          "PG.flAvista, CASE WHEN F.vlPago >= 0 THEN (F.vlPago + 5) / 10 ELSE -((5 - F.vlPago) / 10) "
                          "END AS vlComissao, ") +
           qtDias +
           QStringLiteral(" AS qtDias FROM cntFatura F JOIN segUsuario U ON U.idPessoa = F.idPessoaBaixa "
                          "JOIN tbgPessoa P ON P.idPessoa = U.idPessoa JOIN tbgFilial FL ON FL.idFilial = U.idFilial "
                          "JOIN funFaturaOS FOS ON FOS.idFatura = F.idFatura JOIN funOS OS ON OS.idOS = FOS.idOS "
                          "JOIN tbgFormaPagamento PG ON PG.idFormaPagamento = FOS.idFormaPagamento "
                          "WHERE F.dtPago >= :de AND F.dtPago < :ate AND PG.flAvista = 1 AND ") +
           qtDias + QStringLiteral(" >= 0") + (soDeUm ? QStringLiteral(" AND U.idPessoa = :u") : QString()) +
           QStringLiteral(" ORDER BY P.nmPessoa, F.dtPago, F.idFatura");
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
        mede(engine, c, QStringLiteral("summary, Todos, %1").arg(QLatin1String(p.rotulo)), ConsultaSinteticoDasOS(s),
             sinteticoAMao(), dias(p.de, p.ate));
        FiltrosAnaliticoDasOS a;
        a.de = p.de;
        a.ate = p.ate;
        mede(engine, c, QStringLiteral("detail, Todos, %1").arg(QLatin1String(p.rotulo)), ConsultaAnaliticoDasOS(a),
             {{QStringLiteral("the orders and sales grouped with their instalments"), analiticoAMao()},
              {QStringLiteral("each order's and sale's sums read by its key"), analiticoPorChaveAMao()}},
             dias(p.de, p.ate));
    }
    for (const Periodo& p : {dia, mes})
        for (const int usuario : {0, kPrimeiroUsuario + 1}) {
            FiltrosPagamentos f;
            f.de = p.de;
            f.ate = p.ate;
            f.usuario = usuario;
            const QString quem = usuario ? QStringLiteral("the busiest user") : QStringLiteral("all users");
            SqlParams duas = dias(p.de, p.ate);
            SqlParams uma = dias(p.de, p.ate, false);
            if (usuario) {
                duas.add(QStringLiteral(":u"), usuario).add(QStringLiteral(":u2"), usuario);
                uma.add(QStringLiteral(":u"), usuario);
            }
            mede(engine, c, QStringLiteral("cash report, %1, %2").arg(QLatin1String(p.rotulo), quem),
                 ConsultaCaixaAnalitico(f), caixaAMao(usuario != 0), duas);
            mede(engine, c, QStringLiteral("cash audit, %1, %2").arg(QLatin1String(p.rotulo), quem),
                 ConsultaPagamentosAVista(d, f, 0), auditoriaAMao(d, usuario != 0), uma);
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
