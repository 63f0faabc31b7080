// The agreement premiums and the goal tracking over the benchmark base (1,000,000 orders over ten
// years, 100,000 debt agreements) with twenty instalments an agreement (2,000,000 at full size),
// the four roles on every agreement, four bands of delay, and 100,000 overdue orders counted in a
// goal month with the goals of their branches and regionals, on SQLite and (when EXQ_TEST_PG names
// a server, as scripts/bench.sh sets it) on PostgreSQL, for one month: the premium report and the
// three goal datasets, each read whole through its dataset as the report reads it, beside the
// same bound statement read bare through the driver (goal: at most 1.5x), with the peak memory
// and PostgreSQL's plans; each statement also beside a hand-written statement giving the same
// rows the best practical way (checked row for row, the benchmark fails when they differ) read
// bare (goal: at most 1.5x).
#include "bench/BaseDeBench.h"
#include "bench/BenchSupport.h"
#include "bench/GeradorOS.h"
#include "bench/RelatorioDeBench.h"
#include "commissions/AcompanhamentoMeta.h"
#include "commissions/PremiacaoAcordo.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"

#include <QApplication>

#include <QElapsedTimer>
#include <cstdio>
#include <tuple>

using namespace exq;
using namespace exq::db;
using namespace exq::commissions;

namespace {

// The dataset, floor and preview measurements all take this many runs.
constexpr int kRepeats = 3;
// Regionals, employees and careers get keys above this base, so a later "> kPrimeiro" on
// tbgRegional picks the ones added here. The goal month itself takes the base as its
// idCompetencia.
constexpr int kPrimeiro = 930000;
// An instalment's invoice key is this base plus idAcordo * 21 plus its number k. Agreement 5's
// third instalment is 60000000 + 105 + 3 = 60000108. The stride is kParcelas + 1 so that k = 20
// stays inside its agreement's span.
constexpr qint64 kPrimeiraFatura = 60000000;
constexpr int kParcelas = 20;

// Adds to the benchmark base what the four statements need, in one transaction. The order of steps
// matters: the branches get their regionals before the overdue orders copy them, and the
// agreements exist before the instalments are derived from them. The arithmetic on the keys makes
// the spread the same on each run and on both engines.
void Preenche(Connection& c)
{
    QElapsedTimer timer;
    timer.start();
    const bool pg = c.engine() == Engine::Postgres;
    const int pessoa = bench::GeradorOS::kPrimeiraPessoa;
    const int primeiraFilial = bench::GeradorOS::kPrimeiraFilial;
    const int filiais = bench::TamanhoOS{}.filiais;
    // The k-th instalment falls due 30 * k days after the agreement, as a date without time on
    // both engines.
    const QString vencimento = pg ? QStringLiteral("CAST(AO.dtAcordo + K.k * 30 * INTERVAL '1 day' AS DATE)")
                                  : QStringLiteral("date(AO.dtAcordo, '+' || (K.k * 30) || ' days')");
    // The payment lands between 5 days before the due date and 39 days after it, so the delays
    // reach all four bands. For k = 3 of agreement 10 the shift is (21 + 10) % 45 - 5 = 26 days
    // late. SQLite's datetime() returns text without fractions, hence the appended milliseconds.
    // The SQL modulo keeps a space before its number, otherwise QString::arg would take "%45" for
    // a place marker.
    const QString pago = pg ? QStringLiteral("AO.dtAcordo + (K.k * 30 + (K.k * 7 + AO.idAcordo) % 45 - 5) * "
                                             "INTERVAL '1 day'")
                            : QStringLiteral("datetime(AO.dtAcordo, '+' || (K.k * 30 + (K.k * 7 + AO.idAcordo) % 45 "
                                             "- 5) || ' days') || '.000'");
    Transaction tx(c);
    c.exec(QStringLiteral("INSERT INTO tbgRegional (idRegional, nmRegional) SELECT %1 + i, 'REGIONAL ' || "
                          "CAST(i AS TEXT) FROM (%2) N")
               .arg(kPrimeiro)
               .arg(bench::numbers(c, 5)));
    // Deals the branches over the five regionals just inserted, with keys 930001 to 930005. It has
    // to run before the overdue orders are inserted, because they copy idRegional from their
    // branch.
    c.exec(QStringLiteral("UPDATE tbgFilial SET idRegional = %1 + 1 + idFilial % 5 WHERE idFilial > %2")
               .arg(kPrimeiro)
               .arg(primeiraFilial));
    // Thirty users, ten for each of the three roles that are users: the agreements' update below
    // takes offsets 1 to 10, 11 to 20 and 21 to 30 from the same base. Their idPessoa must exist
    // in tbgPessoa, since the premium statement gets their names through an inner join.
    c.exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin, idFilial) SELECT %1 + i, 'gestor.' || "
                          "CAST(i AS TEXT), %2 + 1 + i % %3 FROM (%4) N")
               .arg(pessoa)
               .arg(primeiraFilial)
               .arg(filiais)
               .arg(bench::numbers(c, 30)));
    // Each of these employees carries an idUsuario, so the executor's key in the premium statement
    // takes its 'P' form for them.
    c.exec(QStringLiteral("INSERT INTO dbFolha.folFuncionario (idFuncionario, nmFuncionario, idUsuario) SELECT %1 + i, "
                          "'EXECUTANTE ' || CAST(i AS TEXT), %2 + i FROM (%3) N")
               .arg(kPrimeiro)
               .arg(pessoa)
               .arg(bench::numbers(c, 50)));
    // One career an employee, with no dtFim given: the executor's part of the premiums accepts
    // only careers whose dtFim is null, and an executor without one would drop out of the report.
    c.exec(QStringLiteral("INSERT INTO dbFolha.folCarreira (idCarreira, idFuncionario, idFilial, dtInicioCarreira) "
                          "SELECT %1 + i, %1 + i, %2 + 1 + i % %3, '2010-01-01' FROM (%4) N")
               .arg(kPrimeiro)
               .arg(primeiraFilial)
               .arg(filiais)
               .arg(bench::numbers(c, 50)));
    // Gives each agreement its four roles by the remainder of its key. Agreement 37 gets executor
    // 930000 + 1 + 37 = 930038 and the users at offsets 8, 18 and 28 from the first person.
    c.exec(
        QStringLiteral("UPDATE funAcordoOS SET idFuncionarioExecutante = %1 + 1 + idAcordo % 50, "
                       "idFilialExecutante = %2 + 1 + idAcordo % %3, idUsuarioGerente = %4 + 1 + idAcordo % 10, "
                       "idUsuarioGeare = %4 + 11 + idAcordo % 10, idUsuarioSuperintendente = %4 + 21 + idAcordo % 10")
            .arg(kPrimeiro)
            .arg(primeiraFilial)
            .arg(filiais)
            .arg(pessoa));
    // The four bands meet without overlapping, as delays are whole days: 10 falls in the first, 11
    // in the second. Overlapping bands would match one instalment twice and double its row in each
    // role.
    c.exec(QStringLiteral("INSERT INTO funComissaoAcordo (dsComissaoAcordo, qtdDe, qtdAte, vlPercentualExecutante, "
                          "vlPercentualGerente, vlPercentualGeare, vlCustoRoderirudor) VALUES "
                          "('ATÉ 10', 0, 10, 500, 300, 200, 100), ('ATÉ 20', 11, 20, 300, 200, 100, 50), "
                          "('ATÉ 30', 21, 30, 200, 100, 50, 25), ('ATÉ 40', 31, 40, 100, 50, 25, 10)"));
    // Twenty instalments an agreement, a month apart; three in four paid, some late.
    c.exec(QStringLiteral("WITH K (k) AS (SELECT i FROM (%1) N) "
                          "INSERT INTO cntFatura (idFatura, cdReferencia, dtVencimento, vlFatura, dtPago, vlPago, "
                          "flExcluida, idTipoFatura) SELECT %2 + AO.idAcordo * %3 + K.k, 'A' || CAST(K.k AS TEXT), "
                          "%4, 15000, CASE WHEN K.k % 4 <> 0 THEN %5 END, CASE WHEN K.k % 4 <> 0 THEN 15000 END, "
                          "0, 4 FROM funAcordoOS AO CROSS JOIN K")
               .arg(bench::numbers(c, kParcelas))
               .arg(kPrimeiraFatura)
               .arg(kParcelas + 1)
               .arg(vencimento, pago));
    // Recovers the agreement from the invoice key by integer division: for 60000108, 108 / 21 = 5.
    // The condition on idFatura leaves out invoices that the base held below the range used here.
    c.exec(QStringLiteral("INSERT INTO funFaturaAcordoOS (idFatura, idAcordo, dtVencimento, vlFaturaAcordo) "
                          "SELECT F.idFatura, (F.idFatura - %1) / %2, F.dtVencimento, F.vlFatura FROM cntFatura F "
                          "WHERE F.idFatura > %1")
               .arg(kPrimeiraFatura)
               .arg(kParcelas + 1));
    // The goal month: one in ten orders overdue, in the six bands, with the goals.
    c.exec(QStringLiteral("INSERT INTO funCompetenciaComissaoInadimplencia (idCompetencia, dtCompetencia) "
                          "VALUES (%1, '2020-05-01')")
               .arg(kPrimeiro));
    // Takes the orders whose key ends in 5 and spreads them by idOS / 10, because the last digit
    // is the same for all of them. Order 1235 gives 123 % 6 = band 3, a debt of 10000 + 1235 =
    // 11235, and the branch at offset 1 + 123 % filiais. The regional is read from that same
    // branch, so the two always agree.
    c.exec(QStringLiteral("INSERT INTO funComissaoAdimplencia (idCompetencia, idRegional, idFilial, QtdAnoVencido, "
                          "idOS, cdOS, vlDivida) SELECT %1, F.idRegional, F.idFilial, (O.idOS / 10) % 6, O.idOS, "
                          "O.cdOS, 10000 + O.idOS % 90000 FROM funOS O JOIN tbgFilial F ON F.idFilial = "
                          "%2 + 1 + (O.idOS / 10) % %3 WHERE O.idOS % 10 = 5")
               .arg(kPrimeiro)
               .arg(primeiraFilial)
               .arg(filiais));
    // The six bands add up to 4500 for a branch, which is the vlMeta that each of its rows shows.
    c.exec(QStringLiteral("INSERT INTO funComissaoInadimplenciaFilial (idCompetencia, idFilial, vlnn0Anos, vlnn1Anos, "
                          "vlnn2Anos, vlnn3Anos, vlnn4Anos, vlnn5Anos) SELECT %1, idFilial, 1000, 900, 800, 700, 600, "
                          "500 FROM tbgFilial WHERE idFilial > %2")
               .arg(kPrimeiro)
               .arg(primeiraFilial));
    // The six bands add up to 45000 for a regional, so five regionals give the group 225000.
    c.exec(QStringLiteral("INSERT INTO funComissaoInadimplenciaRegional (idCompetencia, idRegional, vlnn0Anos, "
                          "vlnn1Anos, vlnn2Anos, vlnn3Anos, vlnn4Anos, vlnn5Anos) SELECT %1, idRegional, 10000, 9000, "
                          "8000, 7000, 6000, 5000 FROM tbgRegional WHERE idRegional > %1")
               .arg(kPrimeiro));
    // The month must equal the competencia that run() binds, since the premium is joined by
    // equality on it; with another month vlPremiacao would come back null.
    c.exec(QStringLiteral("INSERT INTO funPremiacaoAcordoRegional (dtCompetencia, idRegional, vlPremiacao) "
                          "SELECT '2020-05-01', idRegional, 150000 FROM tbgRegional WHERE idRegional > %1")
               .arg(kPrimeiro));
    // The commit comes before the statistics because PostgreSQL refuses VACUUM inside a
    // transaction block.
    tx.commit();
    // Refreshes the planner's statistics after the bulk inserts. Without them the timings could
    // reflect plans chosen for the tables as they were before the fill.
    if (pg) {
        for (const char* tabela :
             {"funAcordoOS", "funFaturaAcordoOS", "cntFatura", "tbgFilial", "tbgRegional", "funComissaoAdimplencia",
              "funComissaoAcordo", "segUsuario", "dbFolha.folCarreira", "dbFolha.folFuncionario"})
            c.exec(QStringLiteral("VACUUM ANALYZE %1").arg(QLatin1String(tabela)));
    } else {
        c.exec(QStringLiteral("ANALYZE"));
    }
    std::printf("%-10s filled %lld agreements' instalments, %lld overdue orders of the goal month: %.1f s\n",
                pg ? "PostgreSQL" : "SQLite",
                c.scalar(QStringLiteral("SELECT COUNT(*) FROM funFaturaAcordoOS")).toLongLong(),
                c.scalar(QStringLiteral("SELECT COUNT(*) FROM funComissaoAdimplencia")).toLongLong(),
                timer.nsecsElapsed() / 1e9);
}

// The agreement premiums written by hand: the period's paid instalments of agreements first, with
// the requesting street's city read through its neighbourhood alone and the users' branches from
// the users' table, then one part per role (the executor by his first open career), each with its
// band of delay and its regional's premium of the month. The period is bound as :de and :ate (its
// end exclusive), the month as :competencia.
QString premiacaoAcordoAMao(const Dialect& d)
{
    // PG holds each paid instalment once, and the four role parts read it instead of repeating the
    // joins. The receiving branch and the city come by left joins, so an order without them keeps
    // its row with nulls there. qtdDiasAtraso is negative for an early payment and is kept that
    // way in the output.
    QString sql =
        QStringLiteral("WITH PG AS (SELECT AO.idFuncionarioExecutante, AO.idUsuarioGerente, AO.idUsuarioGeare, "
                       "AO.idUsuarioSuperintendente, AO.idFilialExecutante, O.cdOS, F.idFatura, F.vlFatura, "
                       "F.cdReferencia, F.dtPago, F.vlPago, ") +
        d.daysBetween(QStringLiteral("FAO.dtVencimento"), QStringLiteral("F.dtPago")) +
        QStringLiteral(" AS qtdDiasAtraso, FL.nmFilial, FL.idRegional, FR.nmFilial AS nmFilialRecebedora, "
                       "CI.nmCidade AS nmCidadeSolicitante FROM cntFatura F "
                       "JOIN funFaturaAcordoOS FAO ON FAO.idFatura = F.idFatura "
                       "JOIN funAcordoOS AO ON AO.idAcordo = FAO.idAcordo JOIN funOS O ON O.idOS = AO.idOS "
                       "JOIN tbgFilial FL ON FL.idFilial = AO.idFilialExecutante "
                       "LEFT JOIN tbgFilial FR ON FR.idFilial = O.idFilialDestino "
                       "LEFT JOIN tbgLogradouro L ON L.idLogradouro = O.idLogradouroSolicitante "
                       "LEFT JOIN tbgBairro B ON B.idBairro = L.idBairro "
                       "LEFT JOIN tbgCidade CI ON CI.idCidade = B.idCidade "
                       "WHERE F.flExcluida = 0 AND F.vlPago > 0 AND F.dtPago >= :de AND F.dtPago < :ate) ");
    // Builds one role's SELECT. The columns have the same order in every part, as UNION ALL
    // matches them by position. `juncoes` must supply the alias FU and end with a space, because
    // the next LEFT JOIN follows it directly.
    const auto parte = [](const char* percentual, const QString& usuario, const QString& nome, const char* papel,
                          const QString& chave, const QString& juncoes) {
        // For the choice of band an early payment counts as zero days: -5 falls in 0 to 10, while
        // 12 falls in 11 to 20 and gives the executor 300. A delay beyond the last band keeps its
        // row with a null percentage. The texts go in through a single arg() call, so nothing
        // inside them is taken for a place marker.
        return QStringLiteral("SELECT PG.qtdDiasAtraso, PG.cdOS, PG.idFatura, PG.vlFatura, PG.cdReferencia, "
                              "PG.dtPago, PG.vlPago, CB.%1 AS vlPercentual, CB.qtdDe, PG.idFilialExecutante, "
                              "PG.nmFilial, PG.nmFilialRecebedora, %2 AS idUsuario, %3 AS nmPessoa, '%4' AS nmPapel, "
                              "%5 AS chPessoa, PG.nmCidadeSolicitante, FU.nmFilial AS nmFilialUsuario, "
                              "PR.vlPremiacao FROM PG %6"
                              "LEFT JOIN funComissaoAcordo CB ON CB.qtdDe <= CASE WHEN PG.qtdDiasAtraso < 0 THEN 0 "
                              "ELSE PG.qtdDiasAtraso END AND CB.qtdAte >= CASE WHEN PG.qtdDiasAtraso < 0 THEN 0 "
                              "ELSE PG.qtdDiasAtraso END "
                              "LEFT JOIN funPremiacaoAcordoRegional PR ON PR.idRegional = PG.idRegional "
                              "AND PR.dtCompetencia = :competencia ")
            .arg(QLatin1String(percentual), usuario, nome, QLatin1String(papel), chave, juncoes);
    };
    // MIN(idCarreira) keeps one open career per employee; joining all the open ones would repeat
    // the instalment. These joins are inner, so an instalment whose executor has no open career
    // gives no row here. The branch shown is the career's, not the user's. The prefixes 'P' and
    // 'F' keep a user's number from colliding with an employee's.
    QStringList partes{parte(
        "vlPercentualExecutante", QStringLiteral("FF.idUsuario"), QStringLiteral("FF.nmFuncionario"), "Executante",
        QStringLiteral("CASE WHEN FF.idUsuario IS NOT NULL THEN 'P' || CAST(FF.idUsuario AS VARCHAR(20)) ELSE 'F' || "
                       "CAST(FF.idFuncionario AS VARCHAR(20)) END"),
        QStringLiteral("JOIN (SELECT idFuncionario, MIN(idCarreira) AS idCarreira FROM dbFolha.folCarreira "
                       "WHERE dtFim IS NULL GROUP BY idFuncionario) CF ON CF.idFuncionario = "
                       "PG.idFuncionarioExecutante JOIN dbFolha.folCarreira CA ON CA.idCarreira = CF.idCarreira "
                       "JOIN dbFolha.folFuncionario FF ON FF.idFuncionario = CA.idFuncionario "
                       "LEFT JOIN tbgFilial FU ON FU.idFilial = CA.idFilial "))};
    // The other three roles are users and differ only in the columns they read; the last takes its
    // percentage from vlCustoRoderirudor.
    for (const auto& [papel, percentual, pessoa] :
         {std::tuple{"Gerente", "vlPercentualGerente", "idUsuarioGerente"},
          std::tuple{"Geare", "vlPercentualGeare", "idUsuarioGeare"},
          std::tuple{"Superintendente", "vlCustoRoderirudor", "idUsuarioSuperintendente"}}) {
        const QString chave = QStringLiteral("PG.") + QLatin1String(pessoa);
        // The inner join to tbgPessoa drops the instalment from this role when the agreement names
        // nobody for it. The left joins keep a person who has no user row or no branch.
        partes << parte(percentual, chave, QStringLiteral("P.nmPessoa"), papel,
                        QStringLiteral("'P' || CAST(%1 AS VARCHAR(20))").arg(chave),
                        QStringLiteral("JOIN tbgPessoa P ON P.idPessoa = %1 LEFT JOIN segUsuario U ON U.idPessoa = "
                                       "%1 LEFT JOIN tbgFilial FU ON FU.idFilial = U.idFilial ")
                            .arg(chave));
    }
    // The ORDER BY governs the whole union, not its last part. After the name it goes on through
    // the person's key, order, payment, invoice, role and band, so that rows tied on the name
    // still come in a fixed order for the row-for-row check.
    return sql + partes.join(QStringLiteral("UNION ALL ")) +
           QStringLiteral("ORDER BY nmPessoa, chPessoa, cdOS, dtPago, idFatura, nmPapel, qtdDe DESC");
}

// The goal tracking written by hand: the month's overdue orders (the month's key first) grouped
// once per place and band before the goals are joined, each order's agreements of status 1 made in
// the period summed once and counted in the band of its oldest debt (found by grouping, not by a
// window over every row). `lugar` the place's key in the month's rows (empty: the whole group),
// `colunas` what each row shows of it, `juncoes` how its names and goal are joined to the groups
// (G), `ordem` the order. The period is bound as :de and :ate (its end exclusive), the month as
// :competencia.
QString metasAMao(const QString& lugar, const QString& colunas, const QString& juncoes, const QString& ordem)
{
    // The trailing comma lets the same text open both the SELECT list and the GROUP BY of G. When
    // it is empty, only the month and the band remain as the grouping.
    const QString chave = lugar.isEmpty() ? QString() : QStringLiteral("CA.%1, ").arg(lugar);
    // MX finds each order's oldest band, and only the row in that band receives the order's
    // agreement sums. An order with debts in bands 1 and 4 adds its agreements to band 4 alone,
    // while both debts count in TotalAcordoDivida. In AG the period limits the agreement's date,
    // not the payment's; excluded or unpaid invoices add to the launched total but nothing to the
    // paid one. A place without a goal shows 0.
    return QStringLiteral(
               "WITH CA AS (SELECT CA.idCompetencia, CA.idOS, CA.idFilial, CA.idRegional, CA.QtdAnoVencido, "
               "CA.vlDivida FROM funCompetenciaComissaoInadimplencia C JOIN funComissaoAdimplencia CA ON "
               "CA.idCompetencia = C.idCompetencia JOIN tbgFilial F ON F.idFilial = CA.idFilial "
               "WHERE C.dtCompetencia = :competencia), "
               "MX AS (SELECT idOS, MAX(QtdAnoVencido) AS nnMaior FROM CA GROUP BY idOS), "
               "AG AS (SELECT AO.idOS, SUM(FA.vlFaturaAcordo) AS vlTotalAcordo, SUM(CASE WHEN F.flExcluida = 0 "
               "AND F.vlPago > 0 THEN F.vlPago ELSE 0 END) AS vlTotalAcordoPago FROM funAcordoOS AO "
               "JOIN funFaturaAcordoOS FA ON FA.idAcordo = AO.idAcordo LEFT JOIN cntFatura F ON F.idFatura = "
               "FA.idFatura WHERE AO.idStatusAcordo = 1 AND AO.dtAcordo >= :de AND AO.dtAcordo < :ate "
               "GROUP BY AO.idOS), "
               "G AS (SELECT %1CA.idCompetencia, CA.QtdAnoVencido AS nnFaixa, SUM(CA.vlDivida) AS TotalAcordoDivida, "
               "SUM(CASE WHEN CA.QtdAnoVencido = MX.nnMaior THEN COALESCE(AG.vlTotalAcordo, 0) ELSE 0 END) AS "
               "TotalAcordoLancado, SUM(CASE WHEN CA.QtdAnoVencido = MX.nnMaior THEN "
               "COALESCE(AG.vlTotalAcordoPago, 0) ELSE 0 END) AS TotalAcordoPago FROM CA JOIN MX ON MX.idOS = "
               "CA.idOS LEFT JOIN AG ON AG.idOS = CA.idOS GROUP BY %1CA.idCompetencia, CA.QtdAnoVencido) "
               "SELECT %2G.nnFaixa, G.TotalAcordoDivida, G.TotalAcordoLancado, G.TotalAcordoPago, "
               "COALESCE(M.vlMeta, 0) AS vlMeta FROM G %3 ORDER BY %4")
        .arg(chave, colunas, juncoes, ordem);
}

// The goal over all six bands, for a goal table aliased M. A null in one band makes the whole sum
// null.
QString somaDasFaixasAMao()
{
    return QStringLiteral("M.vlnn0Anos + M.vlnn1Anos + M.vlnn2Anos + M.vlnn3Anos + M.vlnn4Anos + M.vlnn5Anos");
}

// The goal belongs to the whole branch and repeats on each of its band rows, so it must not be
// added up over them. Joining on idCompetencia as well as the branch keeps other months' goals
// from multiplying the rows. Ordering by idFilial before the band keeps two branches of equal name
// apart.
QString metasPorFilialAMao()
{
    return metasAMao(QStringLiteral("idFilial"), QStringLiteral("FI.nmFilialAdministrativa, F.nmFilial, G.idFilial, "),
                     QStringLiteral("JOIN tbgFilial F ON F.idFilial = G.idFilial LEFT JOIN tbgFilialAdministrativa FI "
                                    "ON FI.idFilialAdministrativa = F.idFilialAdministrativa LEFT JOIN (SELECT "
                                    "M.idFilial, M.idCompetencia, %1 AS vlMeta FROM funComissaoInadimplenciaFilial M) "
                                    "M ON M.idFilial = G.idFilial AND M.idCompetencia = G.idCompetencia")
                         .arg(somaDasFaixasAMao()),
                     QStringLiteral("FI.nmFilialAdministrativa, F.nmFilial, G.idFilial, G.nnFaixa"));
}

// Groups by the regional stored in the month's rows, not by the one the branch has now. The left
// join keeps a group whose regional is not found, with a null name.
QString metasPorRegionalAMao()
{
    return metasAMao(QStringLiteral("idRegional"), QStringLiteral("R.nmRegional, G.idRegional, "),
                     QStringLiteral("LEFT JOIN tbgRegional R ON R.idRegional = G.idRegional LEFT JOIN (SELECT "
                                    "M.idRegional, M.idCompetencia, %1 AS vlMeta FROM "
                                    "funComissaoInadimplenciaRegional M) M ON M.idRegional = G.idRegional AND "
                                    "M.idCompetencia = G.idCompetencia")
                         .arg(somaDasFaixasAMao()),
                     QStringLiteral("R.nmRegional, G.idRegional, G.nnFaixa"));
}

// The group's goal is the sum of the regionals' goals, not of the branches'. It is summed per
// month before the join, so each band still gives one row: 5 * 45000 = 225000 on every one with
// the data filled here.
QString metasDoGrupoAMao()
{
    return metasAMao(QString(), QString(),
                     QStringLiteral("LEFT JOIN (SELECT M.idCompetencia, SUM(%1) AS vlMeta FROM "
                                    "funComissaoInadimplenciaRegional M GROUP BY M.idCompetencia) M ON "
                                    "M.idCompetencia = G.idCompetencia")
                         .arg(somaDasFaixasAMao()),
                     QStringLiteral("G.nnFaixa"));
}

// Opens the dataset and reads it to the end, fetching every field so that the cost of getting the
// values is part of the time. The field count is taken after open(), and one Row is reused
// throughout.
int leDataset(report::Dataset& dados)
{
    dados.open();
    const int colunas = static_cast<int>(dados.fields().size());
    report::Row linha;
    int linhas = 0;
    while (dados.next(linha)) {
        for (int i = 0; i < colunas; ++i)
            linha.value(i);
        ++linhas;
    }
    return linhas;
}

// The preview of a report under its template, its datasets bound, from the statements to the
// first page shown: the fastest of the runs and the pages made.
std::pair<double, int>
primeiraPagina(const char* modelo,
               const std::vector<std::pair<const char*, std::function<std::unique_ptr<report::Dataset>()>>>& conjuntos)
{
    double melhor = 1e300;
    int paginas = 0;
    // Each run builds a new report and calls the factories again, so the statements and the
    // loading of the template fall inside every measured time.
    for (int i = 0; i < kRepeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        report::Report r;
        for (const auto& [nome, dados] : conjuntos)
            r.bindDataset(QString::fromLatin1(nome), dados());
        bench::carrega(r, QString::fromLatin1(modelo));
        // One list of variables serves both templates this benchmark previews.
        for (const char* v : {"Aplicacao", "Copyright", "Usuario", "Periodo", "Competencia", "Coordenador", "Empresa",
                              "Regional", "FilialExecutante", "FilialRateio", "FilialPagadora"})
            r.setVariable(QString::fromLatin1(v), report::Report::quoted(QStringLiteral("bench")));
        // The preview works on `r` and is declared after it, so it is destroyed first.
        report::ReportPreview preview(r);
        preview.show();
        // Lets the pending show and paint events run before the clock is read; otherwise the first
        // page might not have been drawn yet.
        QApplication::processEvents();
        paginas = preview.pageCount();
        melhor = std::min(melhor, timer.nsecsElapsed() / 1e6);
    }
    return {melhor, paginas};
}

// Fills the base before any statement is built or measured, then goes through three rounds: each
// statement against its hand-written floor, each dataset against its own statement read bare, and
// the previews against the same bare readings.
void run(const char* engine, const ConnectionSettings& settings)
{
    bench::BaseDeBench::Abre(DM->ADOConnection1, settings, bench::Ordens | bench::Acordos);
    Connection& c = DM->ADOConnection1;
    Preenche(c);
    // The payments are those of June 2020, both ends included, while the competencia is May, the
    // month for which the fill wrote the regional premiums and the goals.
    const FiltroPremiacaoAcordo premios{
        .inicio = QDate(2020, 6, 1), .fim = QDate(2020, 6, 30), .competencia = QDate(2020, 5, 1)};
    const FiltroAcompanhamentoMeta metas{
        .inicio = QDate(2020, 6, 1), .fim = QDate(2020, 6, 30), .competencia = QDate(2020, 5, 1)};
    // Pairs a statement with a factory for the dataset that reads it. Both are built from the same
    // filter, so the two sides of a comparison ask for the same rows. The factories hold the
    // connection and filters by reference and may not outlive run().
    struct Medida {
        const char* nome;
        ComandoPremiacao comando;
        std::function<std::unique_ptr<report::Dataset>()> dados;
    };
    // The order is relied on below, where the entries are picked by index: 0 is the premiums, 1 to
    // 3 the goals per branch, per regional and of the group.
    const Medida medidas[] = {
        {"agreement premiums, month", ComandoPremiacaoAcordo(c, premios),
         [&] { return DadosPremiacaoAcordo(c, premios); }},
        {"goals per branch", ComandoAcompanhamentoMeta(VisaoDaMeta::Analitico, metas),
         [&] { return DadosAcompanhamentoMeta(c, VisaoDaMeta::Analitico, metas); }},
        {"goals per regional", ComandoAcompanhamentoMeta(VisaoDaMeta::Estrategico, metas),
         [&] { return DadosAcompanhamentoMeta(c, VisaoDaMeta::Estrategico, metas); }},
        {"goals of the group", ComandoAcompanhamentoMeta(VisaoDaMeta::EstrategicoGeral, metas),
         [&] { return DadosAcompanhamentoMeta(c, VisaoDaMeta::EstrategicoGeral, metas); }},
    };
    // The hand-written statement has an exclusive end, so the inclusive 30 June is bound as
    // midnight of 1 July; payments made during the 30th stay in.
    bench::medeContraPiso(engine, QStringLiteral("agreement premiums, month"), c,
                          reports::ComandoSql{medidas[0].comando.sql, medidas[0].comando.params},
                          premiacaoAcordoAMao(c.dialect()),
                          {{QStringLiteral(":de"), QDateTime(premios.inicio, QTime(0, 0))},
                           {QStringLiteral(":ate"), QDateTime(premios.fim.addDays(1), QTime(0, 0))},
                           {QStringLiteral(":competencia"), premios.competencia}},
                          kRepeats);
    const SqlParams doMes{{QStringLiteral(":de"), QDateTime(metas.inicio, QTime(0, 0))},
                          {QStringLiteral(":ate"), QDateTime(metas.fim.addDays(1), QTime(0, 0))},
                          {QStringLiteral(":competencia"), metas.competencia}};
    for (const auto& [medida, piso] :
         {std::pair{&medidas[1], metasPorFilialAMao()}, std::pair{&medidas[2], metasPorRegionalAMao()},
          std::pair{&medidas[3], metasDoGrupoAMao()}})
        bench::medeContraPiso(engine, QString::fromLatin1(medida->nome), c,
                              reports::ComandoSql{medida->comando.sql, medida->comando.params}, piso, doMes, kRepeats);
    for (const Medida& m : medidas) {
        int linhas = 0;
        // The peak is reset for each statement, otherwise a large earlier one would hide the
        // figure of those after it.
        bench::zeraPico();
        // `linhas` is filled in by the first lambda, so it holds the row count only once compare()
        // has returned.
        const auto [nosso, puro] = bench::compare(
            [&] {
                auto dados = m.dados();
                linhas = leDataset(*dados);
            },
            [&] { bench::bareRows(c, m.comando.sql, m.comando.params, true); }, kRepeats);
        // Read before the report and the plan, so neither adds to it. It covers the dataset's runs
        // and the bare ones together.
        const long pico = bench::picoKb();
        bench::report(engine, qPrintable(QStringLiteral("%1 (%2 rows)").arg(QLatin1String(m.nome)).arg(linhas)), nosso,
                      puro, "the same bound statement read bare");
        std::printf("%-10s   peak memory while reading %ld kB\n", engine, pico);
        if (c.engine() == Engine::Postgres)
            bench::printPlan(c, m.comando.sql, m.comando.params);
    }

    // The previews' first pages, beside the same rows read bare.
    const auto compara =
        [&](const char* nome, const char* modelo,
            const std::vector<std::pair<const char*, std::function<std::unique_ptr<report::Dataset>()>>>& conjuntos,
            const std::vector<const Medida*>& pisos) {
            bench::zeraPico();
            const auto [previa, paginas] = primeiraPagina(modelo, conjuntos);
            // Taken before the bare readings start, so the figure belongs to the previews alone.
            const long pico = bench::picoKb();
            // One preview reads all its datasets, so its floor is the time of all their statements
            // run one after another, not the slowest of them.
            const double piso = bench::best(
                [&] {
                    for (const Medida* m : pisos)
                        bench::bareRows(c, m->comando.sql, m->comando.params, true);
                },
                kRepeats);
            bench::report(engine,
                          qPrintable(QStringLiteral("%1 preview (%2 pages)").arg(QLatin1String(nome)).arg(paginas)),
                          previa, piso, "the same rows read bare");
            std::printf("%-10s   peak memory during the preview %ld kB\n", engine, pico);
        };
    compara("agreement premiums", "ComissaoAcordoOS", {{"Relatorio", medidas[0].dados}}, {&medidas[0]});
    compara(
        "goal tracking", "AcompanhamentoMetaInadimplencia",
        {{"Analitico", medidas[1].dados}, {"Estrategico", medidas[2].dados}, {"EstrategicoGeral", medidas[3].dados}},
        {&medidas[1], &medidas[2], &medidas[3]});
    // The datasets, reports and previews were local to the measuring calls, so they are already
    // gone when the connection closes.
    c.close();
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runOnEngines(argc, argv, run);
}
