// Boletos reached by bank id: the dispatch to each bank's generator, the cancellation (deleted
// while the bank never saw it, else "02" queued), the print mark and the two views.
#include "bank_collection/BoletoUnificado.h"
#include "bank_collection/BoletoTables.h"
#include "core/Local.h"
#include "platform/db/Query.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace {

using exq::test::dialogs;

// The clock every test is pinned to. The fixture dates its own movements 2026-03-01 09:00, so a
// movement that carries this time was written by the code under test.
const QDateTime kAgora(QDate(2026, 3, 10), QTime(14, 30, 5));

// One row of a bank's remittance table as the tests need it. The pair of movement code and file
// tells a movement the bank has been sent from one still waiting, and the cancellation cases turn
// on that difference.
struct Movimento {
    QString cdMovimento;
    QVariant idArquivoRemessa; // Null: waiting for a remittance file
};

// "Pendente" has a null file and "enviado" has a file number. The numbers 5, 6 and 1 differ so
// that the text form of a movement, such as "01/5" or "02/6", shows which row it came from.
const Movimento registroPendente{QStringLiteral("01"), QVariant()};
const Movimento registroEnviado{QStringLiteral("01"), 5};
const Movimento cancelamentoPendente{QStringLiteral("02"), QVariant()};
const Movimento cancelamentoEnviado{QStringLiteral("02"), 6};
const Movimento pixSemArquivo{QStringLiteral("PX"), QVariant()};
const Movimento pixComArquivo{QStringLiteral("PX"), 1};

class BoletoUnificadoTest : public exq::test::SessionTest {
protected:
    // The base fixture goes first because it provides the database. A skip raised there only
    // leaves the base's own SetUp, so it has to be asked for here before db() is used. The dialogs
    // are cleared because several tests assert that nothing was shown, and the login gives the
    // session the user that queued cancellations are stamped with.
    void SetUp() override
    {
        SessionTest::SetUp();
        if (IsSkipped())
            return;
        exq::test::resetDialogs();
        exq::test::EntraComoPrimeiroAdministrador(db());
        db().pinClock(kAgora);
    }

    // Dereferences the lookup without a check, so the id has to be one that has a table. Unknown
    // ids such as 8 or 99 are passed straight to the functions under test and not through the
    // helpers built on this one.
    const exq::boleto::BancoBoleto& tabela(int idBanco) { return *exq::boleto::bancoBoleto(idBanco); }

    // Makes a fresh invoice on each call, so boletos of different cases do not share one unless a
    // test passes the invoice on.
    int novaFatura()
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO cntFatura (dtVencimento, vlFatura, idTipoFatura) "
                                   "VALUES ('2026-04-10', 15000, 4) RETURNING idFatura"))
            .toInt();
    }

    // A boleto of the bank's table for the invoice (0: a new invoice) with these movements.
    int boleto(int idBanco, const QList<Movimento>& movimentos, bool impresso = false, int idFatura = 0,
               const QDateTime& emissao = QDateTime(QDate(2026, 3, 1), QTime(9, 0)))
    {
        if (idFatura == 0)
            idFatura = novaFatura();
        // Static, so it keeps counting across tests and parameters: the first boleto gets 101, the
        // next 102, and no two made by this helper in one run share a number.
        static int numero = 100;
        // The table name goes in through arg() because a placeholder can stand for a value but not
        // for a table. The values themselves are bound.
        const int id = db().scalar(QStringLiteral("INSERT INTO %1 (idFatura, flImpresso, dtEmissao, nnNossoNumero) "
                                                  "VALUES (:f, :i, :e, :n) RETURNING idBoleto")
                                       .arg(tabela(idBanco).boleto),
                                   {{QStringLiteral(":f"), idFatura},
                                    {QStringLiteral(":i"), impresso ? 1 : 0},
                                    {QStringLiteral(":e"), emissao},
                                    {QStringLiteral(":n"), QString::number(++numero)}})
                           .toInt();
        // Inserted one by one in list order, which is the order movimentos() reads back by
        // idBoletoArquivoRemessa. The expected lists of the tests depend on that.
        for (const Movimento& m : movimentos)
            db().exec(QStringLiteral("INSERT INTO %1 (idBoleto, idArquivoRemessa, cdMovimento, dtMovimento, "
                                     "idUsuarioMovimento) VALUES (:b, :a, :c, :t, 1)")
                          .arg(tabela(idBanco).remittance()),
                      {{QStringLiteral(":b"), id},
                       {QStringLiteral(":a"), m.idArquivoRemessa},
                       {QStringLiteral(":c"), m.cdMovimento},
                       {QStringLiteral(":t"), QDateTime(QDate(2026, 3, 1), QTime(9, 0))}});
        return id;
    }

    // scalar() gives a null value when no row matches, and the selected key is not null when one
    // does, so null means the boleto is gone.
    bool existe(int idBanco, int idBoleto)
    {
        return !db().scalar(QStringLiteral("SELECT idBoleto FROM %1 WHERE idBoleto = :b").arg(tabela(idBanco).boleto),
                            {{QStringLiteral(":b"), idBoleto}})
                    .isNull();
    }

    // The boleto's movements as "code/file" ("01/-" waiting, "01/5" sent in file 5).
    QStringList movimentos(int idBanco, int idBoleto)
    {
        // Returns an empty list both for a boleto without movements and for one that was deleted,
        // so tests that care about the difference also ask existe().
        QStringList out;
        exq::db::Query q(db(),
                         QStringLiteral("SELECT cdMovimento, idArquivoRemessa FROM %1 WHERE idBoleto = :b "
                                        "ORDER BY idBoletoArquivoRemessa")
                             .arg(tabela(idBanco).remittance()),
                         {{QStringLiteral(":b"), idBoleto}});
        while (q.next())
            out << q.text(QStringLiteral("cdMovimento")) + QLatin1Char('/') +
                       (q.isNull(QStringLiteral("idArquivoRemessa")) ? QStringLiteral("-")
                                                                     : q.text(QStringLiteral("idArquivoRemessa")));
        return out;
    }
};

// Each case builds a boleto, cancels it, then compares three things: the returned value, whether
// the boleto is still there, and its whole movement list. The list is compared in full so that a
// lost registration or a second "02" fails as surely as a missing one.
TEST_P(BoletoUnificadoTest, CancelsByWhatTheBankHasSeen)
{
    struct Caso {
        const char* nome;
        QList<Movimento> antes;
        bool impresso;
        // True when the call did something, either deleting the boleto or queuing a "02"; false
        // when there was nothing left to cancel.
        bool resultado;
        bool fica; // the boleto is still there
        // Empty for two different outcomes: a deleted boleto and one that had no movements to
        // begin with. The field fica tells them apart.
        QStringList depois;
    };
    // A sent "01" needs a "02" to match it, whether that one is sent or still queued. One against
    // one returns false and adds nothing; two "01" against one "02" leaves one open, so another
    // "02" is queued. With only waiting "01" rows the boleto is deleted, unless it was printed. A
    // "PX" movement gets a "02" with or without a file, and a boleto without movements is left as
    // it is.
    const QList<Caso> casos{
        {"impresso, registro pendente", {registroPendente}, true, true, true, {"01/-", "02/-"}},
        {"registro enviado", {registroEnviado}, false, true, true, {"01/5", "02/-"}},
        {"enviado e cancelamento na fila",
         {registroEnviado, cancelamentoPendente},
         false,
         false,
         true,
         {"01/5", "02/-"}},
        {"enviado e cancelamento enviado",
         {registroEnviado, cancelamentoEnviado},
         false,
         false,
         true,
         {"01/5", "02/6"}},
        {"dois enviados, um cancelamento",
         {registroEnviado, registroEnviado, cancelamentoEnviado},
         false,
         true,
         true,
         {"01/5", "01/5", "02/6", "02/-"}},
        {"um registro pendente", {registroPendente}, false, true, false, {}},
        {"dois registros pendentes", {registroPendente, registroPendente}, false, true, false, {}},
        {"PIX sem arquivo", {pixSemArquivo}, false, true, true, {"PX/-", "02/-"}},
        {"PIX com arquivo", {pixComArquivo}, false, true, true, {"PX/1", "02/-"}},
        {"sem movimento", {}, false, false, true, {}},
    };
    // These banks follow the full set of rules, deletion included. Banks 17, 18 and 19 are left
    // out because they queue a "02" even where these delete.
    for (const int idBanco : {2, 3, 4, 5, 6, 7, 9, 13, 14, 15})
        for (const Caso& caso : casos) {
            // Ten banks times ten cases run through the same assertions, so the trace is what
            // names the failing pair.
            SCOPED_TRACE(std::to_string(idBanco) + ": " + caso.nome);
            const int id = boleto(idBanco, caso.antes, caso.impresso);
            EXPECT_EQ(exq::boleto::CancelarBoletoUnificado(idBanco, id), caso.resultado);
            EXPECT_EQ(existe(idBanco, id), caso.fica);
            EXPECT_EQ(movimentos(idBanco, id), caso.depois);
        }
    // One check for all the single calls above: neither a deletion, a queued "02" nor a false
    // result may bring up a dialog. The text of the last message is printed if one did.
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().lastMessage().toStdString();

    // The same cases together, a bank's boletos in one call (a key not there among them): each
    // ends as it did alone.
    for (const int idBanco : {2, 3, 7, 15}) {
        SCOPED_TRACE(idBanco);
        QList<int> ids;
        int tratados = 0;
        for (const Caso& caso : casos) {
            ids << boleto(idBanco, caso.antes, caso.impresso);
            // Counts the cases expected to return true, which is 7 of the 10. The two already
            // matched cases and the one without movements do not count.
            tratados += caso.resultado ? 1 : 0;
        }
        // The batch call returns how many boletos it handled, not how many keys it was given. It
        // gets 11 keys here and must answer 7, the absent key being passed over without an error
        // or a count.
        EXPECT_EQ(exq::boleto::CancelarBoletosUnificadosOuLanca(idBanco, ids + QList<int>{ids.last() + 1000}),
                  tratados);
        // Checked only after the whole batch has run, so a boleto changed by the handling of
        // another one in the same call would show up here.
        for (qsizetype i = 0; i < casos.size(); ++i) {
            SCOPED_TRACE(casos[i].nome);
            EXPECT_EQ(existe(idBanco, ids[i]), casos[i].fica);
            EXPECT_EQ(movimentos(idBanco, ids[i]), casos[i].depois);
        }
    }
    // An unprinted boleto with a waiting "01" would be deleted at the other banks; the batch form
    // has to keep it at these and queue the "02", just as the single call does.
    for (const int idBanco : {17, 18}) {
        const int id = boleto(idBanco, {registroPendente});
        EXPECT_EQ(exq::boleto::CancelarBoletosUnificadosOuLanca(idBanco, {id}), 1);
        EXPECT_EQ(movimentos(idBanco, id), (QStringList{"01/-", "02/-"}));
    }
    // A bank id without a table counts as nothing handled instead of raising an error.
    EXPECT_EQ(exq::boleto::CancelarBoletosUnificadosOuLanca(99, {1}), 0);

    // Asking again once the cancellations match adds none.
    const int enviado = boleto(5, {registroEnviado});
    // The first call takes the boleto from one "01" and no "02" to one of each. The second finds
    // them matched, returns false and leaves the list at two rows.
    EXPECT_TRUE(exq::boleto::CancelarBoletoUnificado(5, enviado));
    EXPECT_FALSE(exq::boleto::CancelarBoletoUnificado(5, enviado));
    EXPECT_EQ(movimentos(5, enviado), (QStringList{"01/5", "02/-"}));

    // The queued cancellation carries the server time and the session's user.
    exq::db::Query q(db(),
                     QStringLiteral("SELECT dtMovimento, idUsuarioMovimento FROM sanBoletoArquivoRemessa "
                                    "WHERE idBoleto = :b AND cdMovimento = '02'"),
                     {{QStringLiteral(":b"), enviado}});
    // ASSERT and not EXPECT, because the lines below read columns of the current row and need one
    // to be there.
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.dateTime(QStringLiteral("dtMovimento")), kAgora);
    // Compared with the session and not with a literal, since the fixture writes its own movements
    // with user 1 whoever is logged in.
    EXPECT_EQ(q.integer(QStringLiteral("idUsuarioMovimento")), Local->idUsuario);
}

// Two limits of the dispatch by bank id: tables where cancelling never deletes, and ids that lead
// to no table at all.
TEST_P(BoletoUnificadoTest, TablesThatAreOnlyCancelledAlwaysQueueAndUnknownIdsTouchNothing)
{
    for (const int idBanco : {17, 18, 19}) {
        SCOPED_TRACE(idBanco);
        const int id = boleto(idBanco, {registroPendente});
        EXPECT_TRUE(exq::boleto::CancelarBoletoUnificado(idBanco, id));
        EXPECT_TRUE(existe(idBanco, id));
        EXPECT_EQ(movimentos(idBanco, id), (QStringList{"01/-", "02/-"}));
    }
    const int santander = boleto(5, {registroPendente});
    // The key passed is a real one of bank 5, so an id that wrongly fell through to that table
    // would cancel or mark this boleto, and the checks after the loop would catch it. The mark
    // must also return without throwing for these ids.
    for (const int idBanco : {0, 1, 8, 10, 11, 12, 16, 20, -5}) {
        SCOPED_TRACE(idBanco);
        EXPECT_FALSE(exq::boleto::CancelarBoletoUnificado(idBanco, santander));
        exq::boleto::MarcarBoletoImpresso(idBanco, santander);
    }
    EXPECT_TRUE(existe(5, santander));
    EXPECT_EQ(movimentos(5, santander), QStringList{"01/-"});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT flImpresso FROM sanBoleto WHERE idBoleto = :b"),
                          {{QStringLiteral(":b"), santander}})
                  .toInt(),
              0);
    // A key that is not there: nothing, nothing written, nothing shown.
    EXPECT_FALSE(exq::boleto::CancelarBoletoUnificado(5, santander + 1000));
    EXPECT_TRUE(dialogs().messages().isEmpty());
}

// CancelarBoletoUnificado turns a failure into a dialog and a false result, where the OuLanca
// variant throws. The deletion has to be all or nothing.
TEST_P(BoletoUnificadoTest, AFailedDeletionShowsTheErrorAndKeepsEveryMovement)
{
    // A cancellation queued while the registration still waits: the bank will hear of the
    // boleto, so the deletion is refused and the registration deleted before it comes back.
    const int id = boleto(2, {registroPendente, cancelamentoPendente});
    EXPECT_FALSE(exq::boleto::CancelarBoletoUnificado(2, id));
    EXPECT_TRUE(existe(2, id));
    // The "01" is back, so the partial deletion was undone and not just stopped midway.
    EXPECT_EQ(movimentos(2, id), (QStringList{"01/-", "02/-"}));
    // ASSERT guards the indexing of shown[0] below. Exactly one dialog is expected, so the failure
    // is not reported twice.
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_TRUE(dialogs().shown[0].text.startsWith(QStringLiteral("ERRO: ")));
    EXPECT_EQ(dialogs().shown[0].icon, exq::DialogService::Icon::Error);
}

// The variant for a caller's own transaction: true, false or a throw, nothing shown, and the
// caller's rollback takes back what it did.
TEST_P(BoletoUnificadoTest, TheThrowingVariantLetsTheCallerUndoItsTransaction)
{
    // All four are made before the transaction opens. Created inside it, they would vanish with
    // the rollback and the checks afterwards would have nothing to read.
    const int pendente = boleto(2, {registroPendente});
    const int enviado = boleto(2, {registroEnviado});
    const int jaCancelado = boleto(2, {registroEnviado, cancelamentoPendente});
    const int recusado = boleto(2, {registroPendente, cancelamentoPendente});
    {
        // Lives only for this block. Leaving the block without a commit is what undoes the work,
        // so the checks on the restored state have to come after the closing brace.
        exq::db::Transaction tx(db());
        EXPECT_TRUE(exq::boleto::CancelarBoletoUnificadoOuLanca(2, pendente));
        EXPECT_TRUE(exq::boleto::CancelarBoletoUnificadoOuLanca(2, enviado));
        // False stands for "nothing to do" in three forms here: already matched, a bank without a
        // table, and a key that is not there. Only a refused deletion throws.
        EXPECT_FALSE(exq::boleto::CancelarBoletoUnificadoOuLanca(2, jaCancelado));
        EXPECT_FALSE(exq::boleto::CancelarBoletoUnificadoOuLanca(8, enviado));
        EXPECT_FALSE(exq::boleto::CancelarBoletoUnificadoOuLanca(2, recusado + 1000));
        EXPECT_THROW(exq::boleto::CancelarBoletoUnificadoOuLanca(2, recusado), std::exception);
        // Read on the same connection, inside the open transaction, so the deletion is already
        // visible. It proves the boleto was really gone before the rollback brought it back.
        EXPECT_FALSE(existe(2, pendente));
        // Not committed: the caller gives up.
    }
    EXPECT_TRUE(existe(2, pendente));
    EXPECT_EQ(movimentos(2, pendente), QStringList{"01/-"});
    EXPECT_EQ(movimentos(2, enviado), QStringList{"01/5"});
    EXPECT_EQ(movimentos(2, recusado), (QStringList{"01/-", "02/-"}));
    EXPECT_TRUE(dialogs().messages().isEmpty());
}

// The mark matters to the cancellation: the same boleto with a waiting "01" would be deleted if it
// had not been printed first.
TEST_P(BoletoUnificadoTest, MarksPrintedAndPassesErrorsToTheCaller)
{
    const int id = boleto(13, {registroPendente});
    exq::boleto::MarcarBoletoImpresso(13, id);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT flImpresso FROM safraBoleto WHERE idBoleto = :b"),
                          {{QStringLiteral(":b"), id}})
                  .toInt(),
              1);
    // Printed now: a cancellation queues "02" instead of deleting it.
    EXPECT_TRUE(exq::boleto::CancelarBoletoUnificado(13, id));
    EXPECT_EQ(movimentos(13, id), (QStringList{"01/-", "02/-"}));
    // These three functions throw for a key that is not there, unlike CancelarBoletoUnificado,
    // which answers false for one. The bank is valid here, as an unknown bank id makes the mark do
    // nothing.
    EXPECT_THROW(exq::boleto::MarcarBoletoImpresso(13, id + 1000), exq::db::DbError);
    EXPECT_THROW(exq::boleto::IncluirCancelamentoBoleto(13, id + 1000), exq::db::DbError);
    EXPECT_THROW(exq::boleto::ExcluirBoleto(13, id + 1000), exq::db::DbError);
}

// Checks that the views, the generated SQL and the kept pairs agree on the same data: f900 has an
// older boleto at bank 2 and a newer one at 7, and f901 has two issued at the same moment at 4 and
// 15.
TEST_P(BoletoUnificadoTest, TheViewsShowEveryBankAndTheInvoicesLastBoleto)
{
    const int f900 = novaFatura();
    const int f901 = novaFatura();
    const int antigo = boleto(2, {}, false, f900, QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    const int novo = boleto(7, {}, false, f900, QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    db().exec(
        QStringLiteral("UPDATE sanBoletoCemiterio SET codQrCode = 'QR', codUrlQrCode = 'URL' WHERE idBoleto = :b"),
        {{QStringLiteral(":b"), novo}});
    // Equal issue dates, so the date alone cannot choose between these two. The pick expected
    // throughout the test is the one at the higher bank id, 15.
    const int empate1 = boleto(4, {}, false, f901, QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
    const int empate2 = boleto(15, {}, false, f901, QDateTime(QDate(2026, 3, 5), QTime(9, 0)));

    exq::db::Query todos(db(),
                         QStringLiteral("SELECT idBoleto, idBancoBoleto, BancoBoleto, codQrCode, codUrlQrCode "
                                        "FROM vwBoletoUnificado WHERE idFatura = :f ORDER BY idBancoBoleto"),
                         {{QStringLiteral(":f"), f900}});
    ASSERT_TRUE(todos.next());
    EXPECT_EQ(todos.integer(QStringLiteral("idBoleto")), antigo);
    EXPECT_EQ(todos.integer(QStringLiteral("idBancoBoleto")), 2);
    EXPECT_EQ(todos.text(QStringLiteral("BancoBoleto")), QStringLiteral("BRADESCO"));
    // The other bank's row fills the two QR columns, so the view has to give null here and not a
    // value taken from elsewhere.
    EXPECT_TRUE(todos.isNull(QStringLiteral("codQrCode")));
    ASSERT_TRUE(todos.next());
    EXPECT_EQ(todos.integer(QStringLiteral("idBoleto")), novo);
    EXPECT_EQ(todos.integer(QStringLiteral("idBancoBoleto")), 7);
    EXPECT_EQ(todos.text(QStringLiteral("codQrCode")), QStringLiteral("QR"));
    EXPECT_EQ(todos.text(QStringLiteral("codUrlQrCode")), QStringLiteral("URL"));
    // Two boletos give exactly two rows; a third would mean the view repeats one.
    EXPECT_FALSE(todos.next());

    // Returns every row and not just the first, so that a tie giving two "last" boletos for one
    // invoice fails the comparison.
    auto ultimo = [&](int idFatura) {
        exq::db::Query q(db(),
                         QStringLiteral("SELECT idBoleto, idBancoBoleto, BancoBoleto, nnNossoNumero "
                                        "FROM vwUltimoBoletoUnificado WHERE idFatura = :f"),
                         {{QStringLiteral(":f"), idFatura}});
        QList<QPair<int, int>> linhas;
        while (q.next())
            linhas.append(
                {int(q.integer(QStringLiteral("idBancoBoleto"))), int(q.integer(QStringLiteral("idBoleto")))});
        return linhas;
    };
    EXPECT_EQ(ultimo(f900), (QList<QPair<int, int>>{{7, novo}}));
    EXPECT_EQ(ultimo(f901), (QList<QPair<int, int>>{{15, empate2}}));
    // The tie at f901 only proves something if the losing boleto was really created.
    EXPECT_NE(empate1, 0);
    // An invoice without boletos is absent from the view; it does not come as a row of nulls.
    EXPECT_TRUE(ultimo(novaFatura()).isEmpty());

    // The same picks for the invoices a query selects, and nothing of the others: over the banks
    // their boletos are at (found without the other invoice's bank); over banks that hold none of
    // them, or none at all, no pick.
    const int semBoleto = novaFatura();
    const int fora = novaFatura();
    boleto(2, {}, false, fora, QDateTime(QDate(2026, 3, 9), QTime(9, 0)));
    boleto(13, {}, false, fora, QDateTime(QDate(2026, 3, 9), QTime(9, 0)));
    // This text is embedded in each query generated below, so :a, :b and :c have to be bound again
    // each time one of them runs.
    const QString faturas = QStringLiteral("SELECT F.idFatura FROM cntFatura F WHERE F.idFatura IN (:a, :b, :c)");
    const exq::db::SqlParams params{
        {QStringLiteral(":a"), f900}, {QStringLiteral(":b"), f901}, {QStringLiteral(":c"), semBoleto}};
    // Wraps the given SQL as a subquery so that the order of the result is fixed here and the
    // lists can be compared directly.
    const auto escolhidos = [&](const QString& sql) {
        exq::db::Query q(
            db(),
            QStringLiteral("SELECT idFatura, idBancoBoleto, idBoleto, BancoBoleto FROM (%1) B ORDER BY idFatura")
                .arg(sql),
            params);
        QList<QList<qlonglong>> linhas;
        while (q.next())
            linhas.append({q.integer(QStringLiteral("idFatura")), q.integer(QStringLiteral("idBancoBoleto")),
                           q.integer(QStringLiteral("idBoleto"))});
        return linhas;
    };
    const QList<QList<qlonglong>> escolhas{{f900, 7, novo}, {f901, 15, empate2}};
    QList<int> bancos;
    exq::db::Query b(db(),
                     QStringLiteral("SELECT idBanco FROM (%1) B ORDER BY idBanco")
                         .arg(exq::boleto::SqlBancosDasFaturas(faturas, db().engine())),
                     params);
    while (b.next())
        bancos << static_cast<int>(b.integer(QStringLiteral("idBanco")));
    // Banks 2 and 7 come from f900, 4 and 15 from f901. Bank 13 must be missing, as only the
    // invoice left out of the selection has a boleto there.
    EXPECT_EQ(bancos, (QList<int>{2, 4, 7, 15}));
    // Those banks' boletos ranked by the latest's order in the caller's own query.
    const auto ultimosEm = [&](const QList<int>& em) {
        return QStringLiteral("SELECT * FROM (SELECT U.*, ROW_NUMBER() OVER (PARTITION BY U.idFatura ORDER BY %1) "
                              "AS nrOrdem FROM (%2) U) X WHERE X.nrOrdem = 1")
            .arg(exq::boleto::OrdemDoUltimoBoleto(QStringLiteral("U")), exq::boleto::SqlBoletosDasFaturas(faturas, em));
    };
    EXPECT_EQ(escolhidos(ultimosEm(bancos)), escolhas);
    // Bank 99 has no table and is skipped. Without 2 and 7 in the list f900 gets no pick, and the
    // order in which the banks are listed does not change the result for f901.
    EXPECT_EQ(escolhidos(ultimosEm({15, 99, 4})), (QList<QList<qlonglong>>{{f901, 15, empate2}}));
    EXPECT_TRUE(escolhidos(ultimosEm({13})).isEmpty());
    // With no banks the generated SQL must still be a valid query that returns no rows, since
    // callers embed it in their own.
    EXPECT_TRUE(escolhidos(ultimosEm({})).isEmpty());

    // The banks that may hold them, read from the kept pairs: the same banks while every boleto
    // is there; a deleted boleto leaves its bank among them (the exact read drops it), and the
    // picks over those banks stay the same. An invoice never with a boleto gives no bank.
    const auto bancosDe = [&](const QString& sql, const exq::db::SqlParams& valores) {
        QList<int> r;
        exq::db::Query q(db(), sql, valores);
        while (q.next())
            r << static_cast<int>(q.integer(QStringLiteral("idBanco")));
        return r;
    };
    const QString possiveis = exq::boleto::SqlBancosPossiveisDasFaturas(faturas);
    EXPECT_EQ(bancosDe(possiveis, params), bancos);
    // Deletes the loser of the tie, the only boleto at bank 4 for these invoices. Bank 4 therefore
    // leaves the exact list while the winner at 15 stays the pick.
    db().exec(QStringLiteral("DELETE FROM bbBoleto WHERE idBoleto = :b"), {{QStringLiteral(":b"), empate1}});
    EXPECT_EQ(bancosDe(QStringLiteral("SELECT idBanco FROM (%1) B ORDER BY idBanco")
                           .arg(exq::boleto::SqlBancosDasFaturas(faturas, db().engine())),
                       params),
              (QList<int>{2, 7, 15}));
    EXPECT_EQ(bancosDe(possiveis, params), bancos);
    // An extra bank among the possible ones costs only a read that finds nothing, which is why
    // pairs may outlive their boletos. A bank missing from them would lose a pick.
    EXPECT_EQ(escolhidos(ultimosEm(bancosDe(possiveis, params))), escolhas);
    EXPECT_TRUE(bancosDe(possiveis, {{QStringLiteral(":a"), semBoleto},
                                     {QStringLiteral(":b"), semBoleto},
                                     {QStringLiteral(":c"), semBoleto}})
                    .isEmpty());
}

// Runs plain SQL against every boleto table, so the pairs of invoice and bank have to be kept by
// the database itself, whichever statement writes the boleto.
TEST_P(BoletoUnificadoTest, EveryBoletoTableKeepsTheBanksOfItsInvoices)
{
    // Lists every row of the invoice, so a pair stored twice would show as the same bank twice and
    // fail.
    const auto pares = [&](int idFatura) {
        QList<int> bancos;
        exq::db::Query q(db(),
                         QStringLiteral("SELECT idBanco FROM %1 WHERE idFatura = :f ORDER BY idBanco")
                             .arg(QString::fromLatin1(exq::boleto::kBancoDaFatura)),
                         {{QStringLiteral(":f"), idFatura}});
        while (q.next())
            bancos << static_cast<int>(q.integer(QStringLiteral("idBanco")));
        return bancos;
    };
    // Walks the list of tables and not a fixed set of ids, so a table added there without its
    // pairs being kept fails here.
    for (const exq::boleto::BancoBoleto& t : exq::boleto::bancosBoleto()) {
        SCOPED_TRACE(qPrintable(t.boleto));
        // A boleto adds its pair; a second one of the invoice adds nothing more.
        const int f = novaFatura();
        const int id = boleto(t.idBanco, {}, false, f);
        boleto(t.idBanco, {}, false, f);
        EXPECT_EQ(pares(f), QList<int>{t.idBanco});
        // A boleto moved to another invoice adds that one's pair; a deletion keeps both (the
        // pairs may outlive their boletos).
        const int g = novaFatura();
        db().exec(QStringLiteral("UPDATE %1 SET idFatura = :g WHERE idBoleto = :b").arg(t.boleto),
                  {{QStringLiteral(":g"), g}, {QStringLiteral(":b"), id}});
        EXPECT_EQ(pares(g), QList<int>{t.idBanco});
        // Removes the boletos of both invoices, including the one that stayed behind at f, so no
        // boleto supports either pair when they are read again.
        db().exec(QStringLiteral("DELETE FROM %1 WHERE idFatura IN (:f, :g)").arg(t.boleto),
                  {{QStringLiteral(":f"), f}, {QStringLiteral(":g"), g}});
        EXPECT_EQ(pares(f), QList<int>{t.idBanco});
        EXPECT_EQ(pares(g), QList<int>{t.idBanco});
        // A boleto of no invoice, and an update of another column, add nothing.
        const qlonglong antes =
            db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(exq::boleto::kBancoDaFatura)))
                .toLongLong();
        // The bank id goes into the number, so bank 13 writes '913'. The null invoice must neither
        // create a pair nor make the insert fail.
        db().exec(QStringLiteral("INSERT INTO %1 (idFatura, nnNossoNumero) VALUES (NULL, '9%2')")
                      .arg(t.boleto)
                      .arg(t.idBanco));
        // Has no WHERE, so it touches every row of the table, the one without an invoice included.
        // The total count is compared because a stray pair could belong to any invoice.
        db().exec(QStringLiteral("UPDATE %1 SET flImpresso = 1").arg(t.boleto));
        EXPECT_EQ(
            db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(exq::boleto::kBancoDaFatura)))
                .toLongLong(),
            antes);
    }
    // Many boletos of one statement, invoices repeated, give each pair once.
    const int a = novaFatura();
    const int b = novaFatura();
    // Two invoices crossed with two values of k make four rows in one statement. Invoice 7, for
    // example, would get the numbers 71 and 72. The pairs have to cover all inserted rows, not
    // just one, and still come out once per invoice.
    db().exec(QStringLiteral("INSERT INTO braBoleto (idFatura, nnNossoNumero) SELECT F.idFatura, "
                             "CAST(F.idFatura * 10 + K.k AS VARCHAR(11)) FROM cntFatura F CROSS JOIN "
                             "(SELECT 1 AS k UNION ALL SELECT 2) K WHERE F.idFatura IN (:a, :b)"),
              {{QStringLiteral(":a"), a}, {QStringLiteral(":b"), b}});
    EXPECT_EQ(pares(a), QList<int>{2});
    EXPECT_EQ(pares(b), QList<int>{2});

    // The question a list asks of them: another bank than its own in its invoices' key range.
    const int f1 = novaFatura();
    // Stays without a boleto, so it has no pair. The ranges below rely on the keys growing in the
    // order the invoices were made, f1 to f3.
    const int f2 = novaFatura();
    const int f3 = novaFatura();
    boleto(2, {}, false, f1);
    boleto(13, {}, false, f3);
    struct Caso {
        int idBanco;
        int mn, mx;
        bool outro;
    };
    // The pairs are f1 with bank 2 and f3 with bank 13, and both ends of the range count. Bank 2
    // over f1..f2 sees only itself, but over f1..f3 it meets 13. Bank 4 over f2 alone finds no
    // pair and gets false; over f1 it finds 2. An id without a table, 99, is still compared as a
    // plain number.
    for (const Caso& c : {Caso{2, f1, f1, false}, Caso{2, f1, f2, false}, Caso{2, f1, f3, true},
                          Caso{13, f3, f3, false}, Caso{13, f2, f3, false}, Caso{13, f1, f1, true},
                          Caso{4, f2, f2, false}, Caso{4, f1, f1, true}, Caso{99, f3, f3, true}}) {
        // Prints the range as distances from f1, such as 0..2, because the keys themselves change
        // from run to run.
        SCOPED_TRACE(
            QStringLiteral("banco %1, faixa %2..%3").arg(c.idBanco).arg(c.mn - f1).arg(c.mx - f1).toStdString());
        // The function returns a condition and not a query, so CASE turns it into a number that
        // can be selected. The range ends are passed as placeholder names and bound here.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT CASE WHEN %1 THEN 1 ELSE 0 END")
                                  .arg(exq::boleto::SqlOutroBancoNaFaixa(c.idBanco, QStringLiteral(":mn"),
                                                                         QStringLiteral(":mx"))),
                              {{QStringLiteral(":mn"), c.mn}, {QStringLiteral(":mx"), c.mx}})
                      .toInt(),
                  c.outro ? 1 : 0);
    }
}

// Erro is what separates the two kinds of false: empty when the bank has no generator, a message
// when its generator ran and refused.
TEST_P(BoletoUnificadoTest, DispatchesEachBankWithItsWord)
{
    // Filled beforehand, and again after each bank, so that finding it empty proves the call
    // cleared it.
    QString Erro = QStringLiteral("antes");
    // Banks 6, 7, 17, 18 and 19 have tables and can be cancelled, yet no generator is dispatched
    // for them. The CPF given here has correct check digits, so the false does not come from the
    // payer's document.
    for (const int idBanco : {0, 1, 6, 7, 8, 16, 17, 18, 19, 20, -1}) {
        SCOPED_TRACE(idBanco);
        EXPECT_FALSE(
            exq::boleto::GerarBoletoUnificado(idBanco,
                                              {1, 1, true, QStringLiteral("Ana"), QStringLiteral("52998224725"),
                                               QStringLiteral("10"), 1, QStringLiteral("BOLETO ADM")},
                                              Erro));
        EXPECT_TRUE(Erro.isEmpty());
        Erro = QStringLiteral("antes");
    }
    // Every dispatched bank runs its generator: the payer's document is its first check.
    for (const int idBanco : {2, 3, 4, 5, 9, 13, 14, 15}) {
        SCOPED_TRACE(idBanco);
        EXPECT_FALSE(
            exq::boleto::GerarBoletoUnificado(idBanco,
                                              {1, 1, true, QStringLiteral("Ana"), QStringLiteral("11111111111"),
                                               QStringLiteral("10"), 1, QStringLiteral("BOLETO ADM")},
                                              Erro));
        EXPECT_EQ(Erro, QStringLiteral("O CPF do pagador é inválido ou ausente."));
    }
}

} // namespace

// TEST_P only defines the bodies; this supplies the parameters they run with. Without it none of
// the tests above would execute.
EXQ_INSTANTIATE_DB_TEST(BoletoUnificadoTest);
