// "Histórico de Faturas" of one order over 1,000,000 orders with three instalments each: every
// instalment with its insert copy, a boleto (Bradesco or Itaú), the first instalment paid (a
// change copy and a paid occurrence of the bank's return file), the second registered at the
// bank, one order in ten paid at the banking correspondent; on SQLite and (when EXQ_TEST_PG
// names a server, as scripts/bench.sh sets it) on PostgreSQL. Ours: the program's statement
// through the data layer, every value of every row read, for 200 different orders. The floor:
// the same events written by hand over the base tables (no views; each bank's boleto table
// joined to its return occurrences), prepared once, run by the bare Qt driver. Goal: within 1.2x the floor, one order
// well under 50 ms. On PostgreSQL it prints the plan of ours.
#include "bench/BenchSupport.h"
#include "bench/FaturasDeBench.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"
#include "service_orders/HistoricoFaturas.h"
#include "service_orders/Public.h"

#include <QTreeWidget>
#include <cstdio>

using namespace exq;
using namespace exq::db;
namespace so = exq::service_orders;

namespace {

// The fill numbers its orders 1 to this count, and the sample in run wraps by the same value, so a
// scaled-down run still asks only for orders that exist.
const int kOrdens = bench::escalado(1000000);
constexpr int kRepeats = 5;
// Both measured times cover this many orders together, so run divides them by it to report the
// time of one.
constexpr int kAmostra = 200;
// An exclusive lower bound: the fill's first invoice is 60000001, and Limpa deletes whatever lies
// above it. The bounds for people and branches work the same way.
constexpr qint64 kPrimeiraFatura = 60000000;
constexpr int kPrimeiraPessoa = 9000000;
constexpr int kPrimeiraFilial = 9000;
constexpr int kUsuarios = 20;

// Empties the bench's key ranges so that Preenche can insert the same keys again. Rows that refer
// to others go first: return occurrences before boletos, copies and receipts before invoices,
// users before their people, branches last. The tests are open-ended, so other rows keyed above
// the bounds go too.
void Limpa(Connection& c)
{
    Transaction tx(c);
    // One bound serves boletos and invoices alike, because the fill gives each boleto its
    // invoice's key.
    const SqlParams k{{":k", kPrimeiraFatura}};
    c.exec(QStringLiteral("DELETE FROM finBoletoArquivoRetorno WHERE idBoleto > :k"), k);
    c.exec(QStringLiteral("DELETE FROM braBoleto WHERE idBoleto > :k"), k);
    c.exec(QStringLiteral("DELETE FROM itauBoleto WHERE idBoleto > :k"), k);
    c.exec(QStringLiteral("DELETE FROM cntBoletosRecebidos WHERE idFatura > :k"), k);
    c.exec(QStringLiteral("DELETE FROM cntFaturaBAK WHERE idFatura > :k"), k);
    bench::LiberaFaturas(c, QStringLiteral("SELECT idFatura FROM cntFatura WHERE idFatura > :k"), k);
    c.exec(QStringLiteral("DELETE FROM cntFatura WHERE idFatura > :k"), k);
    c.exec(QStringLiteral("DELETE FROM segUsuario WHERE idPessoa > :p"), {{":p", kPrimeiraPessoa}});
    c.exec(QStringLiteral("DELETE FROM tbgPessoa WHERE idPessoa > :p"), {{":p", kPrimeiraPessoa}});
    c.exec(QStringLiteral("DELETE FROM tbgFilial WHERE idFilial > :f"), {{":f", kPrimeiraFilial}});
    tx.commit();
}

// Fills the base from arithmetic on the order and instalment numbers alone, so two runs of the
// same size hold the same data. Branches, people and users come first; the invoices follow, and
// the copies, boletos, occurrences and receipts are then selected from cntFatura. The key ranges
// must be empty on entry.
void Preenche(Connection& c)
{
    QElapsedTimer timer;
    timer.start();
    const bool pg = c.engine() == Engine::Postgres;
    const QString k = QString::number(kPrimeiraFatura);
    const QString p = QString::number(kPrimeiraPessoa);
    const QString f = QString::number(kPrimeiraFilial);
    // Order i (1..1,000,000), instalment n (1..3): invoice K + 3(i-1) + n, due on day i % 28 + 1.
    const QString vencimento = pg ? QStringLiteral("CAST(DATE '2020-01-01' + (N.i % 1500) + K.n * 30 AS DATE)")
                                  : QStringLiteral("date('2020-01-01', '+' || ((N.i % 1500) + K.n * 30) || ' days')");
    // The instant of payment: the due date at 08:00, moved by the minutes put in for the place
    // marker. Order 1, instalment 1 is due 1 + 30 days after 1 January 2020, on 1 February; with
    // -60 it is paid that day at 07:00. SQLite holds it as text, so the milliseconds are appended.
    const QString momento = pg ? QStringLiteral("(TIMESTAMP '2020-01-01 08:00:00' + (N.i % 1500) * INTERVAL '1 day' + "
                                                "K.n * 30 * INTERVAL '1 day' + %1 * INTERVAL '1 minute')")
                               : QStringLiteral("(datetime('2020-01-01 08:00:00', '+' || ((N.i % 1500) + K.n * 30) || "
                                                "' days', (%1) || ' minutes') || '.000')");
    // One transaction holds the whole fill, and it must end before the statistics below:
    // PostgreSQL refuses VACUUM inside a transaction block.
    Transaction tx(c);
    c.exec(QStringLiteral("INSERT INTO tbgFilial (idFilial, nmFilial) SELECT %1 + N.i, 'FILIAL ' || CAST(N.i AS TEXT) "
                          "FROM (%2) N")
               .arg(f, bench::numbers(c, 5)));
    c.exec(QStringLiteral("INSERT INTO tbgPessoa (idPessoa, nmPessoa, flPessoaFisica) SELECT %1 + N.i, "
                          "'USUARIO ' || CAST(N.i AS TEXT), 1 FROM (%2) N")
               .arg(p, bench::numbers(c, kUsuarios)));
    // A user takes the key of its person, and the logins run from bench1 to bench20. The invoice
    // copies name their user by login, not by key, so the two spellings must stay alike.
    c.exec(QStringLiteral("INSERT INTO segUsuario (idPessoa, nmLogin, idFilial) SELECT %1 + N.i, "
                          "'bench' || CAST(N.i AS TEXT), %2 + 1 + N.i % 5 FROM (%3) N")
               .arg(p, f, bench::numbers(c, kUsuarios)));
    // Gives three rows per order. The aliases N and K are what the key, due date and payment
    // expressions refer to, so renaming them here breaks those.
    const QString ordens = QStringLiteral("(%1) N CROSS JOIN (SELECT 1 AS n UNION ALL SELECT 2 UNION ALL SELECT 3) K")
                               .arg(bench::numbers(c, kOrdens));
    // Order 2, instalment 1 gets 60000000 + 3 + 1 = 60000004. The statements below undo this with
    // whole divisions: (key - 60000000 - 1) / 3 is the order less one, and the remainder by 3 the
    // instalment less one.
    const QString fatura = QStringLiteral("%1 + 3 * (N.i - 1) + K.n").arg(k);
    // Only instalment 1 gets a payment, a payer and a branch; the others keep them null, and later
    // statements find the paid ones by dtPago. Orders divisible by 10 have an auditor on all three
    // instalments. In the template a modulo needs a space after its sign, or arg would take it for
    // a place marker.
    c.exec(QStringLiteral("INSERT INTO cntFatura (idFatura, cdReferencia, dtVencimento, dtPago, vlFatura, vlPago, "
                          "flPlano, idPessoaBaixa, idFilialBaixa, idTipoFatura, idUsuarioAudita) "
                          "SELECT %1, '00' || CAST(K.n AS TEXT), %2, CASE WHEN K.n = 1 THEN %3 END, 10000, "
                          "CASE WHEN K.n = 1 THEN 10000 END, 0, CASE WHEN K.n = 1 THEN %4 + 1 + N.i % %5 END, "
                          "CASE WHEN K.n = 1 THEN %6 + 1 + N.i % 5 END, 4, "
                          "CASE WHEN N.i % 10 = 0 THEN %4 + 1 + N.i % %5 END FROM %7")
               .arg(fatura, vencimento, momento.arg(-60), p, QString::number(kUsuarios), f, ordens));
    // The insert copy of each, the change copy of the paid ones.
    c.exec(QStringLiteral("INSERT INTO cntFaturaBAK (cdOperacao, dtSeguranca, nmUsuarioSeguranca, idFatura, "
                          "idContrato, cdReferencia, dtVencimento, dtPago, vlFatura, vlDesconto, vlPago, flPlano, "
                          "idAcordo, idPessoaBaixa, idFilialBaixa, idTipoFatura, flExcluida, idUsuarioAudita) "
                          "SELECT 'I', %1, 'bench' || CAST(1 + F.idFatura % %2 AS TEXT), F.idFatura, NULL, "
                          "F.cdReferencia, F.dtVencimento, NULL, F.vlFatura, NULL, NULL, 0, NULL, NULL, NULL, 4, 0, "
                          "F.idUsuarioAudita FROM cntFatura F WHERE F.idFatura > %3")
               .arg(pg ? QStringLiteral("(CAST(F.dtVencimento AS TIMESTAMP) - INTERVAL '60 days')")
                       : QStringLiteral("(datetime(F.dtVencimento, '-60 days') || '.000')"),
                    QString::number(kUsuarios), k));
    // The change copy is dated at the payment and carries its values. The insert copy is dated 60
    // days before the due date, so it sorts ahead of this one in the history.
    c.exec(QStringLiteral("INSERT INTO cntFaturaBAK (cdOperacao, dtSeguranca, nmUsuarioSeguranca, idFatura, "
                          "idContrato, cdReferencia, dtVencimento, dtPago, vlFatura, vlDesconto, vlPago, flPlano, "
                          "idAcordo, idPessoaBaixa, idFilialBaixa, idTipoFatura, flExcluida, idUsuarioAudita) "
                          "SELECT 'U', F.dtPago, 'bench' || CAST(1 + F.idFatura % %1 AS TEXT), F.idFatura, NULL, "
                          "F.cdReferencia, F.dtVencimento, F.dtPago, F.vlFatura, 0, F.vlPago, 0, NULL, "
                          "F.idPessoaBaixa, F.idFilialBaixa, 4, 0, F.idUsuarioAudita FROM cntFatura F "
                          "WHERE F.idFatura > %2 AND F.dtPago IS NOT NULL")
               .arg(QString::number(kUsuarios), k));
    // A boleto per instalment, keyed as its invoice: Bradesco for even orders, Itaú for odd.
    for (const auto& [tabela, resto] : {std::pair{QStringLiteral("braBoleto"), 0}, {QStringLiteral("itauBoleto"), 1}}) {
        // Remainder 0 selects orders 1, 3, 5 and so on. Invoice 60000004 gives (4 - 1) / 3 = 1,
        // remainder 1 by 2, and so goes to itauBoleto. The occurrences further down pick their
        // bank number by the same expression; the two must agree or the boletos find no
        // occurrence.
        c.exec(QStringLiteral("INSERT INTO %1 (idBoleto, idFatura, nnNossoNumero, dtEmissao, dtVencimento, "
                              "vlDocumento, flImpresso) SELECT F.idFatura, F.idFatura, CAST(F.idFatura AS TEXT), "
                              "F.dtPago, F.dtVencimento, F.vlFatura, 0 FROM cntFatura F WHERE F.idFatura > %2 "
                              "AND ((F.idFatura - %2 - 1) / 3) % 2 = %3")
                   .arg(tabela, k, QString::number(resto)));
    }
    // The paid occurrence of the first instalment, the registration of the second.
    c.exec(QStringLiteral("INSERT INTO finBoletoArquivoRetorno (idBanco, idBoleto, cdOcorrencia, flBoletoPago, dtPago, "
                          "vlPago, vlTarifa, vlLiquido, dtProcessamento, idUsuarioProcessa) "
                          "SELECT CASE WHEN ((F.idFatura - %1 - 1) / 3) % 2 = 0 THEN 2 ELSE 3 END, F.idFatura, "
                          "CASE WHEN F.dtPago IS NULL THEN '02' ELSE '06' END, "
                          "CASE WHEN F.dtPago IS NULL THEN 0 ELSE 1 END, F.dtPago, F.vlPago, 250, F.vlPago - 250, "
                          "F.dtVencimento, %2 + 1 + F.idFatura % %3 FROM cntFatura F "
                          "WHERE F.idFatura > %1 AND (F.idFatura - %1 - 1) % 3 < 2")
               .arg(k, p, QString::number(kUsuarios)));
    // Takes the paid instalment of orders 1, 11, 21 and so on, as the order less one must divide
    // by 10. These are never the audited orders, which divide by 10 themselves.
    c.exec(QStringLiteral("INSERT INTO cntBoletosRecebidos (idFatura, dtRecebimento, vlRecebido, idUsuario, idFilial, "
                          "dtSeguranca) SELECT F.idFatura, F.dtPago, F.vlPago, F.idPessoaBaixa, F.idFilialBaixa, "
                          "F.dtPago FROM cntFatura F WHERE F.idFatura > %1 AND F.dtPago IS NOT NULL "
                          "AND ((F.idFatura - %1 - 1) / 3) % 10 = 0")
               .arg(k));
    tx.commit();
    // Both engines gather statistics after the bulk load, so their planners choose by the filled
    // tables and not by the state before the fill.
    if (pg) {
        for (const char* tabela : {"tbgPessoa", "segUsuario", "tbgFilial", "cntFatura", "cntFaturaBAK", "braBoleto",
                                   "itauBoleto", "finBoletoArquivoRetorno", "cntBoletosRecebidos"})
            c.exec(QStringLiteral("VACUUM ANALYZE %1").arg(QLatin1String(tabela)));
    } else {
        c.exec(QStringLiteral("ANALYZE"));
    }
    std::printf("%-10s filled %d orders: 3,000,000 instalments with copies and boletos: %.1f s\n",
                pg ? "PostgreSQL" : "SQLite", kOrdens, timer.nsecsElapsed() / 1e9);
}

// The same events over the base tables, by hand.
QString SqlPiso()
{
    // Used as a derived table wherever an event needs a user's name: who made the change, who took
    // the payment, who audited. The outer joins to it keep an event whose user is missing or null.
    const QString usuario = QStringLiteral("SELECT U.idPessoa, U.nmLogin, P.nmPessoa FROM segUsuario U "
                                           "JOIN tbgPessoa P ON P.idPessoa = U.idPessoa");
    // Collects one SELECT per bank, joined by UNION into the last part of the statement.
    QStringList retornos;
    // Every bank's boleto table: a boleto may be in any of them.
    const std::pair<const char*, int> bancos[] = {
        {"braBoleto", 2},        {"itauBoleto", 3},          {"bbBoleto", 4},
        {"sanBoleto", 5},        {"braBoletoCemiterio", 6},  {"sanBoletoCemiterio", 7},
        {"graBoleto", 9},        {"safraBoleto", 13},        {"sofisaBoleto", 14},
        {"c6Boleto", 15},        {"itauBoletoQuorvane", 17}, {"sanBoletoQuorvane", 18},
        {"caixaBoletoOpcao", 19}};
    for (const auto& [nome, banco] : bancos) {
        const QString tabela = QLatin1String(nome);
        // The bank number has to match along with the boleto key, since the return table holds
        // every bank's occurrences. The flBoletoPago test leaves out the mere registration of the
        // second instalment. The columns must keep the number and order of the first SELECT below.
        retornos << QStringLiteral(
                        "SELECT R.idBoletoArquivoRetorno AS idBak, R.dtProcessamento AS dtSeguranca, F.cdReferencia, "
                        "'PROC. BOLETO' AS cdOperacao, U.nmLogin, U.nmPessoa AS nmUsuarioDoLogin, F.dtVencimento, "
                        "R.dtPago, F.vlFatura, R.vlLiquido AS vlPago, '-' AS UsuarioBaixa, '-' AS FilialBaixa, "
                        "UA.nmPessoa AS UsuarioAudita, F.idFatura, C.cdContrato, F.idContrato "
                        "FROM %1 B JOIN finBoletoArquivoRetorno R ON R.idBanco = %2 AND R.idBoleto = B.idBoleto "
                        "JOIN cntFatura F ON F.idFatura = B.idFatura JOIN (%3) U ON U.idPessoa = R.idUsuarioProcessa "
                        "LEFT JOIN (%3) UA ON UA.idPessoa = F.idUsuarioAudita "
                        "LEFT JOIN cntContrato C ON C.idContrato = F.idContrato "
                        "WHERE B.idFatura IN (:a, :b, :c) AND R.flBoletoPago = 1")
                        .arg(tabela, QString::number(banco), usuario);
    }
    // Three sources make the history: the invoice copies, the banking correspondent's receipts and
    // the paid bank occurrences. The first SELECT names the columns that the final ORDER BY sorts
    // on, ending with the event key to settle ties. From the filled rows order 2 gives five events
    // (three inserts, one change, one paid occurrence); order 1 has a receipt too and gives six.
    return QStringLiteral(
               "SELECT B.idBak, B.dtSeguranca, B.cdReferencia, CASE B.cdOperacao WHEN 'I' THEN 'INCLUSÃO' "
               "WHEN 'U' THEN 'ALTERAÇÃO' WHEN 'D' THEN 'EXCLUSAO' ELSE B.cdOperacao END AS cdOperacao, "
               "UPPER(B.nmUsuarioSeguranca) AS nmLogin, UL.nmPessoa AS nmUsuarioDoLogin, B.dtVencimento, B.dtPago, "
               "B.vlFatura, B.vlPago, UB.nmPessoa AS UsuarioBaixa, FB.nmFilial AS FilialBaixa, "
               "UA.nmPessoa AS UsuarioAudita, B.idFatura, C.cdContrato, B.idContrato FROM cntFaturaBAK B "
               "LEFT JOIN (%1) UL ON UL.nmLogin = B.nmUsuarioSeguranca LEFT JOIN (%1) UB ON UB.idPessoa = "
               "B.idPessoaBaixa LEFT JOIN tbgFilial FB ON FB.idFilial = B.idFilialBaixa LEFT JOIN (%1) UA ON "
               "UA.idPessoa = B.idUsuarioAudita LEFT JOIN cntContrato C ON C.idContrato = B.idContrato "
               "WHERE B.idFatura IN (:a, :b, :c) UNION "
               "SELECT R.idBoletoRecebido, R.dtSeguranca, F.cdReferencia, 'CORBAN', U.nmLogin, U.nmPessoa, "
               "F.dtVencimento, R.dtRecebimento, F.vlFatura, F.vlPago, U.nmPessoa, FL.nmFilial, UA.nmPessoa, "
               "F.idFatura, C.cdContrato, F.idContrato FROM cntBoletosRecebidos R "
               "JOIN cntFatura F ON F.idFatura = R.idFatura JOIN (%1) U ON U.idPessoa = R.idUsuario "
               "JOIN tbgFilial FL ON FL.idFilial = R.idFilial LEFT JOIN (%1) UA ON UA.idPessoa = F.idUsuarioAudita "
               "LEFT JOIN cntContrato C ON C.idContrato = F.idContrato WHERE R.idFatura IN (:a, :b, :c) UNION ")
               .arg(usuario) +
           retornos.join(QStringLiteral(" UNION ")) +
           QStringLiteral(" ORDER BY idFatura, dtSeguranca, cdOperacao, idBak");
}

// Repeats the fill's key formula, so the two must change together. Order 2 gives 60000004,
// 60000005 and 60000006.
QList<qint64> FaturasDaOrdem(int ordem)
{
    const qint64 primeira = kPrimeiraFatura + 3LL * (ordem - 1) + 1;
    return {primeira, primeira + 1, primeira + 2};
}

// Writes the keys as a comma-separated text, the form in which both ChavesDasFaturas and the
// window's idFaturas receive them here.
QString Texto(const QList<qint64>& chaves)
{
    QStringList partes;
    for (qint64 chave : chaves)
        partes << QString::number(chave);
    return partes.join(QStringLiteral(", "));
}

// Prepares the base, then times the statement against the floor, checks that both gave the same
// events, times the window and prints the plan. The order matters: the schema must exist before
// Limpa deletes, and Limpa must run before Preenche inserts.
void run(const char* engine, const ConnectionSettings& settings)
{
    DM->ADOConnection1.open(settings);
    upgradeSchema(DM->ADOConnection1);
    Connection& c = DM->ADOConnection1;
    Limpa(c);
    Preenche(c);

    // Steps of 4999 spread the sample over the base: orders 1, 5000, 9999 and on to 994802 at full
    // size, with no repeats. Odd and even orders alternate, so both boleto tables are read, and
    // every tenth one has a correspondent's receipt.
    QList<int> ordens;
    for (int i = 0; i < kAmostra; ++i)
        ordens << 1 + (i * 4999) % kOrdens;
    const QString sql = so::SqlHistoricoFaturas();
    QSqlQuery piso(c.database());
    // Must be set before the statement is prepared and run; the driver then need not keep rows
    // already passed.
    piso.setForwardOnly(true);
    piso.prepare(SqlPiso());

    // The event keys, first column of each row, as read by the last pass of each side.
    std::vector<qlonglong> nossas, doPiso;
    const auto [ours, floor] = bench::compare(
        [&] {
            // Each pass starts afresh; otherwise the repeats would pile up and the comparison
            // would see every event several times.
            nossas.clear();
            for (int ordem : ordens) {
                // Turning the key text into parameters and creating the query happen for every
                // order inside the timing, while the floor only binds and executes a statement
                // prepared beforehand.
                Query q(c, sql, so::ParametrosHistoricoFaturas(so::ChavesDasFaturas(Texto(FaturasDaOrdem(ordem)))));
                const int colunas = q.record().count();
                while (q.next()) {
                    // The comparison takes column 0 as the event's key, so both statements must
                    // keep it first. The remaining values are fetched and dropped, just to count
                    // the cost of reading them.
                    nossas.push_back(q.value(0).toLongLong());
                    for (int coluna = 1; coluna < colunas; ++coluna)
                        q.value(coluna);
                }
            }
        },
        [&] {
            doPiso.clear();
            for (int ordem : ordens) {
                const QList<qint64> chaves = FaturasDaOrdem(ordem);
                // Each name stands in every SELECT of the union; binding by name once sets all its
                // places.
                piso.bindValue(QStringLiteral(":a"), chaves[0]);
                piso.bindValue(QStringLiteral(":b"), chaves[1]);
                piso.bindValue(QStringLiteral(":c"), chaves[2]);
                // After a failure next() gives no row, so the order's events are absent from
                // doPiso and the comparison below shows the difference.
                if (!piso.exec())
                    std::printf("floor query failed: %s\n", qPrintable(errorText(piso)));
                const int colunas = piso.record().count();
                while (piso.next()) {
                    doPiso.push_back(piso.value(0).toLongLong());
                    for (int coluna = 1; coluna < colunas; ++coluna)
                        piso.value(coluna);
                }
            }
        },
        kRepeats);
    bench::report(engine, "invoice history of an order", ours / kAmostra, floor / kAmostra,
                  "the same events by hand over the base tables, prepared once, bare driver; per order");
    // With the full base the count is 1020: five events for each of the 200 orders and one more
    // for the 20 with a receipt.
    if (bench::sameRows(engine, "invoice history", nossas, doPiso))
        std::printf("%-10s   %zu events over %d orders\n", engine, nossas.size(), kAmostra);

    // The window itself, opened and filled, for one order.
    const double janela = bench::best(
        [&] {
            // A new window for each repeat, so building and destroying it are timed too. The keys
            // must be set before show(), since the list is expected to be filled once it returns.
            TfrmHistoricoFaturaAdm h;
            h.idFaturas = Texto(FaturasDaOrdem(ordens[7]));
            h.show();
            if (h.LSV->topLevelItemCount() == 0)
                std::printf("the window listed nothing\n");
        },
        kRepeats);
    std::printf("%-10s window opened and filled for one order: %.1f ms\n", engine, janela);

    if (c.engine() == Engine::Postgres) {
        const QList<qint64> chaves = FaturasDaOrdem(ordens[0]);
        // The plan needs single values instead of a list, so the three keys go in as :ids_0,
        // :ids_1 and :ids_2. These names must match the placeholders that expandListParameters
        // writes into the statement.
        SqlParams expandidos;
        for (int i = 0; i < chaves.size(); ++i)
            expandidos.add(QStringLiteral(":ids_%1").arg(i), chaves[i]);
        bench::printPlan(c, expandListParameters(sql, so::ParametrosHistoricoFaturas(chaves)), expandidos);
    }
    // The rows stay: the database is the run's own (a run on a kept database clears them first).
    DM->ADOConnection1.close();
}

} // namespace

int main(int argc, char** argv)
{
    // run opens the shared connection itself and closes it at its end, which leaves it free for a
    // further engine.
    return bench::runOnEngines(argc, argv, run);
}
