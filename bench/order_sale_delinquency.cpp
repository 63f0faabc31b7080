// The delinquency of orders and sales and of the contracts behind them, over the benchmark base
// (bench/BaseDeBench.h: 1,000,000 orders over ten years with three instalments each, one in ten
// overdue; 100,000 debt agreements; the sales; 300,000 contracts), on SQLite and (when
// EXQ_TEST_PG names a server, as scripts/bench.sh sets it) on PostgreSQL. The base is given what
// these reports read and it lacks: one instalment a sale (one in ten open, every due date past),
// a year of plan invoices a contract (2023, one in eight open), the contracts' holders and
// standings (1 to 7) and the orders' type.
//   (a) The detail and the summary of the orders and sales with an overdue instalment for a
//       month and a year, the services for defaulting contracts for a year, and the
//       after-service default for a month and a year: each built as its screen builds it and
//       read whole through the data layer, beside the same bound statement read by the bare
//       driver (goal: at most 1.2x); PostgreSQL's plans. Each also beside hand-written floors
//       giving the same rows, checked row for row (goal: at most 1.5x); the after-service
//       default is run by a user who sees every branch.
//   (b) The preview's first page of the detail for a month and a year beside the same rows read
//       bare (goal: 1.5x), and the year's detail prepared to PDF; the process's peak memory in
//       each (the engine spools its pages: the year's peak should be the month's).
#include "bench/BaseDeBench.h"
#include "bench/BenchSupport.h"
#include "bench/RelatorioDeBench.h"
#include "core/Local.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "reports_finance/InadimplenciaOSVenda.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace exq;
using namespace exq::db;
using namespace exq::reports_finance;

namespace {

constexpr int kRepeats = 3;
constexpr qint64 kPrimeiraFaturaDeVenda = 20000000;
constexpr qint64 kPrimeiraFaturaDePlano = 40000000;

void Completa(Connection& c)
{
    QElapsedTimer timer;
    timer.start();
    const bool pg = c.engine() == Engine::Postgres;
    const bench::TamanhoOS tamanho;
    Transaction tx(c);
    c.exec(QStringLiteral("INSERT INTO funTipoOS (nmTipoOS) VALUES ('PARTICULAR')"));
    const int tipo =
        c.scalar(QStringLiteral("SELECT MIN(idTipoOS) FROM funTipoOS WHERE nmTipoOS = 'PARTICULAR'")).toInt();
    c.exec(
        QStringLiteral("UPDATE funOS SET idTipoOS = %1 WHERE idOS > %2").arg(tipo).arg(bench::GeradorOS::kPrimeiraOS));
    // The branches in two regionals, as the after-service list groups them.
    for (const char* nome : {"NORTE", "SUL"})
        c.exec(QStringLiteral("INSERT INTO tbgRegional (nmRegional) VALUES (:n)"), {{":n", QString::fromLatin1(nome)}});
    const int norte =
        c.scalar(QStringLiteral("SELECT MIN(idRegional) FROM tbgRegional WHERE nmRegional = 'NORTE'")).toInt();
    c.exec(QStringLiteral("UPDATE tbgFilial SET idRegional = %1 + idFilial % 2 WHERE idFilial > %2")
               .arg(norte)
               .arg(bench::GeradorOS::kPrimeiraFilial));
    for (int s = 1; s <= 7; ++s)
        c.exec(QStringLiteral("INSERT INTO cntStatusAdimplencia (idStatusAdimplencia, nmStatusAdimplencia) "
                              "VALUES (%1, 'SITUAÇÃO %1')")
                   .arg(s));
    c.exec(QStringLiteral("UPDATE cntContrato SET idStatusAdimplencia = 1 + idContrato % 7, "
                          "idPessoa = %1 + 1 + (idContrato * 13) % %2 WHERE idContrato > %3")
               .arg(bench::GeradorOS::kPrimeiraPessoa)
               .arg(tamanho.pessoas)
               .arg(bench::GeradorOS::kPrimeiroContrato));
    // One instalment a sale, due on its day, open for one sale in ten.
    c.exec(QStringLiteral("INSERT INTO cntFatura (idFatura, cdReferencia, dtVencimento, vlFatura, dtPago, vlPago,"
                          " flExcluida, idTipoFatura) SELECT %1 + V.idVenda, '001', %2, V.vlTotalVenda,"
                          " CASE WHEN V.idVenda % 10 <> 0 THEN V.dtVenda END,"
                          " CASE WHEN V.idVenda % 10 <> 0 THEN V.vlTotalVenda END, 0, 7 FROM funVenda V")
               .arg(kPrimeiraFaturaDeVenda)
               .arg(pg ? QStringLiteral("CAST(V.dtVenda AS DATE)") : QStringLiteral("substr(V.dtVenda, 1, 10)")));
    c.exec(QStringLiteral("INSERT INTO funFaturaVenda (idVenda, idFatura) SELECT V.idVenda, %1 + V.idVenda "
                          "FROM funVenda V")
               .arg(kPrimeiraFaturaDeVenda));
    // Twelve plan invoices a contract, due on the 10th of each month of 2023; one in eight open.
    const QString vencimento = pg ? QStringLiteral("CAST(DATE '2023-01-10' + (M.m - 1) * INTERVAL '1 month' AS DATE)")
                                  : QStringLiteral("date('2023-01-10', '+' || (M.m - 1) || ' months')");
    c.exec(QStringLiteral("INSERT INTO cntFatura (idFatura, idContrato, cdReferencia, dtVencimento, vlFatura, dtPago,"
                          " vlPago, flExcluida, idTipoFatura, flPlano) "
                          "SELECT %1 + (C.idContrato - %2) * 12 + M.m, C.idContrato, '2023', %3, 4500,"
                          " CASE WHEN (C.idContrato + M.m) % 8 <> 0 THEN %3 END,"
                          " CASE WHEN (C.idContrato + M.m) % 8 <> 0 THEN 4500 END, 0, 4, 1 "
                          "FROM cntContrato C CROSS JOIN (%4) M WHERE C.idContrato > %2")
               .arg(kPrimeiraFaturaDePlano)
               .arg(bench::GeradorOS::kPrimeiroContrato)
               .arg(vencimento)
               .arg(pg ? QStringLiteral("SELECT m FROM generate_series(1, 12) AS g (m)")
                       : QStringLiteral("WITH RECURSIVE n (m) AS (SELECT 1 UNION ALL SELECT m + 1 FROM n WHERE m < "
                                        "12) SELECT m FROM n")));
    // The user who runs the after-service list: one who sees every branch.
    c.exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin) SELECT MIN(P.idPessoa), 'posservico.bench' "
                          "FROM tbgPessoa P WHERE NOT EXISTS (SELECT 1 FROM segUsuario U WHERE U.nmLogin = "
                          "'posservico.bench')"));
    c.exec(QStringLiteral("INSERT INTO segVisibilidadeFilial (idUsuario, idFilial) SELECT U.idPessoa, F.idFilial "
                          "FROM segUsuario U CROSS JOIN tbgFilial F WHERE U.nmLogin = 'posservico.bench'"));
    tx.commit();
    if (pg) {
        for (const char* tabela : {"funOS", "cntFatura", "funFaturaVenda", "cntContrato", "cntStatusAdimplencia",
                                   "tbgFilial", "segVisibilidadeFilial"})
            c.exec(QStringLiteral("VACUUM ANALYZE %1").arg(QLatin1String(tabela)));
    } else {
        c.exec(QStringLiteral("ANALYZE"));
    }
    std::printf("%-10s sale instalments, plan invoices, holders and standings added: %.1f s\n",
                pg ? "PostgreSQL" : "SQLite", timer.nsecsElapsed() / 1e9);
}

int leitura(Connection& c, const reports::ComandoSql& comando)
{
    return bench::leTudo(c, comando);
}

void mede(const char* engine, Connection& c, const QString& rotulo, const reports::ComandoSql& comando)
{
    const reports::ComandoSql aberto = comando.expandido();
    std::printf("%-10s plan, %s:\n", engine, qPrintable(rotulo));
    bench::printPlan(c, aberto.sql, aberto.params);
    int linhas = 0;
    int nuas = 0;
    const auto [ours, floor] =
        bench::compare([&] { linhas = leitura(c, comando); },
                       [&] { nuas = bench::bareRows(c, aberto.sql, aberto.params, true); }, kRepeats);
    const QString texto = QStringLiteral("%1 (%2 rows, bare %3)").arg(rotulo).arg(linhas).arg(nuas);
    bench::report(engine, qPrintable(texto), ours, floor, "the same bound statement read by the bare driver");
}

// The orders and sales of the period with an overdue instalment, by hand. `agrupado`: each
// part's owners of the period joined to their live instalments and grouped once per owner, the
// overdue test among the group's sums; otherwise each owner's figures read by its key straight
// from the tables (no view). Each part under names of its own (`:de0`, `:ate0`, `:venc0`...).
// `resumo`: the same rows summed per branch and part.
QString inadimplentesAMao(bool agrupado, bool resumo)
{
    const auto parte = [&](int n) {
        const bool venda = n == 2;
        const QString k = QString::number(n);
        const QString dono = venda ? QStringLiteral("V") : QStringLiteral("O");
        const QString chave = venda ? QStringLiteral("idVenda") : QStringLiteral("idOS");
        const QString tabela = venda ? QStringLiteral("funVenda") : QStringLiteral("funOS");
        const QString ligacao = venda ? QStringLiteral("funFaturaVenda") : QStringLiteral("funFaturaOS");
        const QString data = venda ? QStringLiteral("dtVenda") : QStringLiteral("dtOS");
        const QString acordo = n == 0
                                   ? QStringLiteral(" AND EXISTS (SELECT 1 FROM funAcordoOS A WHERE A.idOS = %1.idOS)")
                               : n == 1 ? QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM funAcordoOS A WHERE A.idOS = "
                                                         "%1.idOS)")
                                        : QString();
        QString figuras;
        if (agrupado) {
            figuras =
                QStringLiteral("FROM (SELECT L.%1, COUNT(*) AS qtParcelas, COUNT(F.dtPago) AS qtPagas,\n"
                               "             COALESCE(SUM(CASE WHEN F.dtPago IS NOT NULL THEN F.vlPago END), 0)"
                               " AS vlPagas,\n"
                               "             COALESCE(SUM(F.vlFatura), 0) AS vlLancadas\n"
                               "      FROM %2 D JOIN %3 L ON L.%1 = D.%1\n"
                               "      JOIN cntFatura F ON F.idFatura = L.idFatura AND F.flExcluida = 0\n"
                               "      WHERE D.%4 >= :de%5 AND D.%4 < :ate%5%6\n"
                               "      GROUP BY L.%1\n"
                               "      HAVING MAX(CASE WHEN F.dtPago IS NULL AND F.dtVencimento < :venc%5"
                               " THEN 1 ELSE 0 END) = 1) S\n"
                               "JOIN %2 %7 ON %7.%1 = S.%1\n")
                    .arg(chave, tabela, ligacao, data, k, venda ? QString() : acordo.arg(QStringLiteral("D")), dono);
        } else {
            const QString vivas = QStringLiteral("FROM %1 L JOIN cntFatura F ON F.idFatura = L.idFatura AND "
                                                 "F.flExcluida = 0 WHERE L.%2 = %3.%2")
                                      .arg(ligacao, chave, dono);
            figuras =
                QStringLiteral("FROM (SELECT %1.%2, (SELECT COUNT(*) %3) AS qtParcelas,\n"
                               "             (SELECT COUNT(*) %3 AND F.dtPago IS NOT NULL) AS qtPagas,\n"
                               "             (SELECT COALESCE(SUM(F.vlPago), 0) %3 AND F.dtPago IS NOT NULL)"
                               " AS vlPagas,\n"
                               "             (SELECT COALESCE(SUM(F.vlFatura), 0) %3) AS vlLancadas\n"
                               "      FROM %4 %1 WHERE %1.%5 >= :de%6 AND %1.%5 < :ate%6%7\n"
                               "        AND EXISTS (SELECT 1 %3 AND F.dtPago IS NULL AND F.dtVencimento < :venc%6)) S\n"
                               "JOIN %4 %1 ON %1.%2 = S.%2\n")
                    .arg(dono, chave, vivas, tabela, data, k, venda ? QString() : acordo.arg(dono));
        }
        const QString lancadas = venda ? QStringLiteral("S.vlLancadas") : QStringLiteral("O.vlSomaLancada");
        if (resumo)
            return QStringLiteral("SELECT FL.nmFilial, CAST(SUM(%1) AS BIGINT) AS vlParcelas,"
                                  " CAST(SUM(S.vlPagas) AS BIGINT) AS vlPagas,"
                                  " CAST(SUM(S.qtParcelas) AS BIGINT) AS qtParcelas,"
                                  " CAST(SUM(S.qtPagas) AS BIGINT) AS qtPagas, COUNT(*) AS qtOSVenda,"
                                  " '%2' AS dsTipo, %3 AS nnParte\n")
                       .arg(lancadas, venda ? QStringLiteral("VENDA") : QStringLiteral("OS"), k) +
                   figuras +
                   QStringLiteral("JOIN tbgFilial FL ON FL.idFilial = %1\nGROUP BY FL.nmFilial\n")
                       .arg(venda ? QStringLiteral("V.idFilialVende") : QStringLiteral("O.idFilialDestino"));
        if (venda)
            return QStringLiteral(
                       "SELECT FL.nmFilial, CAST(V.cdVenda AS BIGINT) AS cdOS, V.dtVenda AS dtOS,\n"
                       "       CAST(S.vlLancadas AS BIGINT) AS vlParcelas, CAST(S.vlPagas AS BIGINT) AS vlPagas,\n"
                       "       S.qtParcelas, S.qtPagas, 'VENDA' AS dsTipo, PF.nmPessoa, C.cdContrato,\n"
                       "       PC.nmPessoa AS nmTitular\n") +
                   figuras +
                   QStringLiteral("JOIN tbgFilial FL ON FL.idFilial = V.idFilialVende\n"
                                  "JOIN tbgPessoa P ON P.idPessoa = V.idUsuarioVende\n"
                                  "LEFT JOIN funOS O ON O.idOS = V.idOS\n"
                                  "LEFT JOIN tbgPessoa PF ON PF.idPessoa = O.idPessoaFalecida\n"
                                  "LEFT JOIN cntContrato C ON C.idContrato = O.idContrato\n"
                                  "LEFT JOIN tbgPessoa PC ON PC.idPessoa = C.idPessoa\n");
        return QStringLiteral(
                   "SELECT FL.nmFilial, CAST(O.cdOS AS BIGINT) AS cdOS, O.dtOS,\n"
                   "       CAST(O.vlSomaLancada AS BIGINT) AS vlParcelas, CAST(S.vlPagas AS BIGINT) AS vlPagas,\n"
                   "       S.qtParcelas, S.qtPagas, 'OS' AS dsTipo, PF.nmPessoa, C.cdContrato,\n"
                   "       PC.nmPessoa AS nmTitular\n") +
               figuras +
               QStringLiteral("JOIN tbgFilial FL ON FL.idFilial = O.idFilialDestino\n"
                              "JOIN tbgPessoa P ON P.idPessoa = O.idPessoaSolicitante\n"
                              "JOIN tbgPessoa PF ON PF.idPessoa = O.idPessoaFalecida\n"
                              "LEFT JOIN cntContrato C ON C.idContrato = O.idContrato\n"
                              "LEFT JOIN tbgPessoa PC ON PC.idPessoa = C.idPessoa\n");
    };
    return parte(0) + QStringLiteral("UNION ALL\n") + parte(1) + QStringLiteral("UNION ALL\n") + parte(2) +
           (resumo ? QStringLiteral("ORDER BY nmFilial, dsTipo, nnParte") : QStringLiteral("ORDER BY nmFilial, cdOS"));
}

QList<bench::PisoAMao> pisosInadimplentes(bool resumo)
{
    return {{QStringLiteral("each part's instalments grouped once per owner"), inadimplentesAMao(true, resumo)},
            {QStringLiteral("each owner's figures by its key"), inadimplentesAMao(false, resumo)}};
}

SqlParams valoresInadimplentes(const QDate& de, const QDate& ate, const QDateTime& agora)
{
    // A due day is overdue when it is before the day after the instant (the instant's own day
    // at midnight sharp).
    const QDate venc = agora.time() == QTime(0, 0) ? agora.date() : agora.date().addDays(1);
    SqlParams p;
    for (int n = 0; n < 3; ++n) {
        p.add(QStringLiteral(":de%1").arg(n), de);
        p.add(QStringLiteral(":ate%1").arg(n), ate.addDays(1));
        p.add(QStringLiteral(":venc%1").arg(n), venc);
    }
    return p;
}

// The after-service default by hand: the period's orders with their contract's branch, beside
// what each contract owes past due (its count, sum and oldest due day). `chavesPrimeiro`: the
// period's contracts found first and only their overdue invoices grouped; otherwise every
// contract's overdue invoices grouped once.
QString posServicoAMao(const Dialect& d, bool chavesPrimeiro)
{
    const QString vencidas =
        QStringLiteral("SELECT F.idContrato, COUNT(*) AS QtdVencidas, COALESCE(SUM(F.vlFatura), 0) AS vlDivida,"
                       " MIN(F.dtVencimento) AS PrimeiraVencida\n"
                       "  FROM %1\n"
                       "  WHERE F.dtPago IS NULL AND F.flExcluida = 0 AND F.dtVencimento < :hoje\n"
                       "  GROUP BY F.idContrato")
            .arg(chavesPrimeiro ? QStringLiteral("K JOIN cntFatura F ON F.idContrato = K.idContrato")
                                : QStringLiteral("cntFatura F"));
    const QString chaves = chavesPrimeiro ? QStringLiteral("K AS (SELECT DISTINCT O.idContrato FROM funOS O"
                                                           " WHERE O.dtOS >= :de2 AND O.dtOS < :ate2),\n")
                                          : QString();
    return QStringLiteral("WITH %1V AS (%2)\n"
                          "SELECT R.nmRegional, FL.nmFilial, CAST(O.cdOS AS BIGINT) AS cdOS, CA.cdContrato,\n"
                          "       fnFormataData(O.dtOS, 'dd/MM/yyyy') AS dtOS, V.QtdVencidas, V.vlDivida,"
                          " V.PrimeiraVencida\n"
                          "FROM funOS O\n"
                          "JOIN cntContrato CA ON CA.idContrato = O.idContrato\n"
                          "JOIN V ON V.idContrato = CA.idContrato\n"
                          "JOIN tbgFilial FL ON FL.idFilial = CA.idFilial\n"
                          "JOIN tbgRegional R ON R.idRegional = FL.idRegional\n"
                          "WHERE O.dtOS >= :de1 AND O.dtOS < :ate1 AND %3 < V.PrimeiraVencida\n"
                          "  AND FL.idFilial IN (SELECT VF.idFilial FROM segVisibilidadeFilial VF"
                          " WHERE VF.idUsuario = :usuario)\n"
                          "ORDER BY R.nmRegional, FL.nmFilial, O.dtOS, cdOS")
        .arg(chaves, vencidas, d.addMonths(QStringLiteral("O.dtOS"), QStringLiteral("3")));
}

// The services for defaulting contracts by hand: the period's orders by their day, each with
// its type, contract, holder and standing by their keys (an order's number is unique: no rows
// to merge).
QString clientesInadimplentesAMao()
{
    return QStringLiteral("SELECT CAST(O.cdOS AS BIGINT) AS cdOS, O.dtOS, T.nmTipoOS, C.cdContrato, P.nmPessoa,"
                          " SA.nmStatusAdimplencia\n"
                          "FROM funOS O\n"
                          "JOIN cntContrato C ON C.idContrato = O.idContrato\n"
                          "JOIN cntStatusAdimplencia SA ON SA.idStatusAdimplencia = C.idStatusAdimplencia\n"
                          "JOIN funTipoOS T ON T.idTipoOS = O.idTipoOS\n"
                          "JOIN tbgPessoa P ON P.idPessoa = C.idPessoa\n"
                          "JOIN tbgFilial F ON F.idFilial = O.idFilialDestino\n"
                          "WHERE O.dtOS >= :de AND O.dtOS < :ate AND C.idStatusAdimplencia IN (3, 4, 5, 7)\n"
                          "ORDER BY P.nmPessoa, cdOS");
}

const QStringList kVariaveis = {QStringLiteral("Aplicacao"),   QStringLiteral("Copyright"), QStringLiteral("Usuario"),
                                QStringLiteral("Coordenador"), QStringLiteral("Filial"),    QStringLiteral("Empresa"),
                                QStringLiteral("Regional")};

void variaveis(report::Report& r)
{
    for (const QString& v : kVariaveis)
        r.setVariable(v, report::Report::quoted(QStringLiteral("bench")));
}

struct Periodo {
    const char* rotulo;
    QDate de;
    QDate ate;
};

void run(const char* engine, const ConnectionSettings& settings)
{
    bench::BaseDeBench::Abre(DM->ADOConnection1, settings,
                             bench::Ordens | bench::Faturas | bench::Vendas | bench::Acordos);
    Connection& c = DM->ADOConnection1;
    Completa(c);
    const Dialect& d = c.dialect();
    const QDateTime agora = c.serverNow();
    const QDate hoje = agora.date();
    const int usuario =
        c.scalar(QStringLiteral("SELECT idPessoa FROM segUsuario WHERE nmLogin = 'posservico.bench'")).toInt();

    const Periodo mes{"a month", QDate(2020, 6, 1), QDate(2020, 6, 30)};
    const Periodo ano{"a year", QDate(2020, 1, 1), QDate(2020, 12, 31)};
    for (const Periodo& p : {mes, ano}) {
        FiltrosOSVendaInadimplentes f;
        f.de = p.de;
        f.ate = p.ate;
        f.agora = agora;
        mede(engine, c, QStringLiteral("delinquency detail, %1").arg(QLatin1String(p.rotulo)),
             ConsultaInadimplenciaAnalitica(f));
        mede(engine, c, QStringLiteral("delinquency summary, %1").arg(QLatin1String(p.rotulo)),
             ConsultaInadimplenciaSintetica(f));
        bench::medeContraPisos(engine, QStringLiteral("delinquency detail, %1").arg(QLatin1String(p.rotulo)), c,
                               ConsultaInadimplenciaAnalitica(f), pisosInadimplentes(false),
                               valoresInadimplentes(p.de, p.ate, agora), kRepeats);
        bench::medeContraPisos(engine, QStringLiteral("delinquency summary, %1").arg(QLatin1String(p.rotulo)), c,
                               ConsultaInadimplenciaSintetica(f), pisosInadimplentes(true),
                               valoresInadimplentes(p.de, p.ate, agora), kRepeats);
        FiltrosPosServico pos;
        pos.usuario = usuario;
        pos.de = p.de;
        pos.ate = p.ate;
        const QString rotulo = QStringLiteral("after-service default, %1").arg(QLatin1String(p.rotulo));
        mede(engine, c, rotulo, ConsultaInadimplenciaPosServico(d, pos));
        SqlParams valores;
        for (const char* n : {"1", "2"}) {
            valores.add(QStringLiteral(":de") + QLatin1String(n), p.de);
            valores.add(QStringLiteral(":ate") + QLatin1String(n), p.ate.addDays(1));
        }
        valores.add(QStringLiteral(":hoje"), hoje);
        valores.add(QStringLiteral(":usuario"), usuario);
        bench::medeContraPisos(
            engine, rotulo, c, ConsultaInadimplenciaPosServico(d, pos),
            {{QStringLiteral("the period's contracts first, their overdue invoices grouped"), posServicoAMao(d, true)},
             {QStringLiteral("every contract's overdue invoices grouped once"), posServicoAMao(d, false)}},
            valores, kRepeats);
    }
    {
        FiltrosClientesInadimplentes f;
        f.de = ano.de;
        f.ate = ano.ate;
        mede(engine, c, QStringLiteral("services for defaulting contracts, a year"),
             ConsultaOSParaClientesInadimplentes(f));
        bench::medeContraPiso(engine, QStringLiteral("services for defaulting contracts, a year"), c,
                              ConsultaOSParaClientesInadimplentes(f), clientesInadimplentesAMao(),
                              {{QStringLiteral(":de"), ano.de}, {QStringLiteral(":ate"), ano.ate.addDays(1)}},
                              kRepeats);
    }

    // The user's wait: the detail's preview up on its first page, beside the same rows read bare.
    for (const Periodo& p : {mes, ano}) {
        FiltrosOSVendaInadimplentes f;
        f.de = p.de;
        f.ate = p.ate;
        f.agora = agora;
        bench::relataPrevia(engine, QLatin1String(p.rotulo), c, ConsultaInadimplenciaAnalitica(f),
                            QStringLiteral("InadimplenciaAnalitico"), variaveis, kRepeats);
    }
    {
        FiltrosOSVendaInadimplentes f;
        f.de = ano.de;
        f.ate = ano.ate;
        f.agora = agora;
        bench::relataPdf(engine, "detail of a year", c, ConsultaInadimplenciaAnalitica(f),
                         QStringLiteral("InadimplenciaAnalitico"), variaveis);
    }
    c.close();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
