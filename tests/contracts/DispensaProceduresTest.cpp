// The waiver's procedures: one open waiver per contract (also between two connections at once),
// the requester kept by updates, a delete that takes the invoice links and attachment rows with
// it and leaves done waivers alone, and the status change that will not open a second waiver.
#include "contracts/Dispensas.h"
#include "platform/db/DbError.h"
#include "platform/db/Procedures.h"
#include "platform/db/SqlValue.h"
#include "tests/contracts/ContractsFixture.h"
#include "tests/support/DbFixture.h"

#include <QThread>
#include <atomic>
#include <optional>
#include <thread>

using namespace exq;

namespace {

// Gives each test two contracts and one unpaid plan invoice, plus short wrappers around the
// procedures. The rule of one open waiver lives in the database, so the tests call the procedures
// directly and judge by return values, errors and stored rows.
class DispensaProcedures : public test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Stops here when the base fixture skipped the test, since there would be no database to
        // fill.
        if (IsSkipped())
            return;
        test::ContractRows linhas(db());
        contrato = linhas.contrato(QDate(2020, 1, 1), 10);
        outroContrato = linhas.contrato(QDate(2021, 1, 1), 10);
        fatura = linhas.faturaPlano(contrato, QStringLiteral("01/2026"), QDate(2026, 1, 10), Money::fromCents(5000));
    }

    // Requests an open waiver and returns its new id. The connection is a parameter so that the
    // concurrency test can insert through a second one. A refusal surfaces as an exception, not as
    // a return value.
    int insere(db::Connection& c, int idContrato, int usuario = 7)
    {
        db::StoredProc sp(c, QStringLiteral("SPIaudDispensa"));
        // Goes in as Null and comes back as an output parameter holding the new id.
        sp.setParam(QStringLiteral("@idDispensa"), QVariant())
            .setParam(QStringLiteral("@dtDispensa"), QDate(2026, 12, 13))
            .setParam(QStringLiteral("@dtConcluida"), QVariant())
            .setParam(QStringLiteral("@dtAdesao"), QDate(2020, 1, 1))
            .setParam(QStringLiteral("@dsObservacao"), QStringLiteral("pedido"))
            .setParam(QStringLiteral("@dsObservacaoAuditoria"), QString())
            .setParam(QStringLiteral("@idContrato"), idContrato)
            .setParam(QStringLiteral("@idStatusDispensa"), contracts::kStatusDispensaAberta)
            .setParam(QStringLiteral("@idMotivo"), 0)
            .setParam(QStringLiteral("@idUsuario"), usuario)
            .setParam(QStringLiteral("@idFuncionarioComissao"), 0);
        sp.ExecProc();
        return sp.output(QStringLiteral("@idDispensa")).toInt();
    }
    // Returns the procedure's own code: 1 when the status was changed, -2 when the change would
    // give the contract a second open waiver.
    int status(int id, int novo)
    {
        db::StoredProc sp(db(), QStringLiteral("SPUaudDispensa_idStatus"));
        sp.setParam(QStringLiteral("@idDispensa"), id).setParam(QStringLiteral("@idStatusDispensa"), novo);
        sp.ExecProc();
        return sp.Retorno();
    }
    // The column name is spliced into the SQL because an identifier cannot be bound as a
    // parameter, so pass literals only. The result is a null variant when the waiver does not
    // exist.
    QVariant campo(int id, const char* coluna)
    {
        return db().scalar(
            QStringLiteral("SELECT %1 FROM audDispensa WHERE idDispensa = :id").arg(QLatin1String(coluna)),
            {{":id", id}});
    }
    // Counts a waiver's rows in any table that has an idDispensa column. The table name is spliced
    // in, so the same restriction to literals applies.
    int conta(const char* tabela, int id)
    {
        return db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE idDispensa = :id").arg(QLatin1String(tabela)),
                    {{":id", id}})
            .toInt();
    }

    int contrato = 0;
    int outroContrato = 0;
    int fatura = 0;
};

TEST_P(DispensaProcedures, TheStatusesAreTheOnesTheProgramReliesOn)
{
    // The program refers to these statuses by fixed key, so each key must have exactly one row in
    // the status table.
    for (const int chave :
         {contracts::kStatusDispensaAberta, contracts::kStatusDispensaRealizada, contracts::kStatusDispensaNegada})
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM audStatusDispensa WHERE idStatusDispensa = :k"),
                              {{":k", chave}})
                      .toInt(),
                  1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT nmStatusDispensa FROM audStatusDispensa WHERE idStatusDispensa = 1")),
              QStringLiteral("Aberta"));
}

TEST_P(DispensaProcedures, AContractHoldsOneOpenWaiverAtMost)
{
    const int primeira = insere(db(), contrato);
    ASSERT_GT(primeira, 0);
    // A try block instead of EXPECT_THROW, because the text matters as well: the user must get the
    // program's own message. FAIL leaves the test if no error is raised.
    try {
        insere(db(), contrato);
        FAIL() << "a second open waiver was stored";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.text(), QString::fromUtf8(contracts::kMsgDispensaAberta));
    }
    // The refused request must not leave a row behind.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM audDispensa WHERE idContrato = :c"), {{":c", contrato}})
                  .toInt(),
              1);
    // Another contract is free; a done or denied waiver leaves the contract free.
    EXPECT_GT(insere(db(), outroContrato), 0);
    EXPECT_EQ(status(primeira, contracts::kStatusDispensaRealizada), 1);
    // Works only because the first waiver is now done: the limit counts open waivers, not all the
    // waivers of a contract.
    const int segunda = insere(db(), contrato);
    EXPECT_GT(segunda, 0);
    // Opening the done one again would make two: refused, the status stays.
    EXPECT_EQ(status(primeira, contracts::kStatusDispensaAberta), -2);
    EXPECT_EQ(campo(primeira, "idStatusDispensa").toInt(), contracts::kStatusDispensaRealizada);
    // Denying the second waiver leaves the contract with none open, so the reopening that was
    // refused with -2 just before now returns 1.
    EXPECT_EQ(status(segunda, contracts::kStatusDispensaNegada), 1);
    EXPECT_EQ(status(primeira, contracts::kStatusDispensaAberta), 1);
}

TEST_P(DispensaProcedures, TwoConnectionsRequestingAtOnceStoreOneWaiver)
{
    // The test needs two connections to the same data, which a database in memory with a single
    // connection cannot offer.
    if (engine() != db::Engine::Postgres)
        GTEST_SKIP() << "one SQLite connection in memory";
    // The first request holds its row uncommitted while the second one inserts.
    const db::ConnectionSettings banco = testDatabase().settings();
    // The transaction stays open until the commit below, which is what makes the second request
    // meet an uncommitted row.
    db().begin();
    ASSERT_GT(insere(db(), contrato), 0);
    // Atomic because this thread reads it while the other is running. The error text is a plain
    // string, and is read only after the join.
    std::atomic<bool> terminou{false};
    QString erroDaSegunda;
    // The second connection is created and used entirely within its own thread. The exception is
    // caught there because one that escapes a thread's function ends the whole program.
    std::thread segunda([&] {
        try {
            db::Connection outra(QStringLiteral("segunda_estacao"));
            outra.open(banco);
            insere(outra, contrato, 8);
        } catch (const std::exception& e) {
            erroDaSegunda = QString::fromUtf8(e.what());
        }
        terminou = true;
    });
    // Gives the second request time to reach the insert and block there. The check below is an
    // EXPECT, since returning from the test before the join would destroy a running thread and end
    // the program.
    QThread::msleep(300);
    EXPECT_FALSE(terminou) << "the second request did not wait for the first";
    // Must come before the join: the second insert waits for this transaction, so joining first
    // would leave both threads waiting for each other.
    db().commit();
    segunda.join();
    // Once released, the second request sees the committed waiver and fails with the same message
    // as in the case of one connection.
    EXPECT_EQ(erroDaSegunda, QString::fromUtf8(contracts::kMsgDispensaAberta));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM audDispensa WHERE idContrato = :c"), {{":c", contrato}})
                  .toInt(),
              1);
}

TEST_P(DispensaProcedures, AnUpdateKeepsTheRequester)
{
    const int id = insere(db(), contrato, 7);
    // Sends user 99 for a waiver requested by user 7, together with a changed note.
    db::StoredProc sp(db(), QStringLiteral("SPUaudDispensa"));
    sp.setParam(QStringLiteral("@idDispensa"), id)
        .setParam(QStringLiteral("@dtDispensa"), QDate(2026, 12, 13))
        .setParam(QStringLiteral("@dtAdesao"), QVariant())
        .setParam(QStringLiteral("@dtConcluida"), QVariant())
        .setParam(QStringLiteral("@dsObservacao"), QStringLiteral("editado"))
        .setParam(QStringLiteral("@dsObservacaoAuditoria"), QString())
        .setParam(QStringLiteral("@idContrato"), contrato)
        .setParam(QStringLiteral("@idStatusDispensa"), 1)
        .setParam(QStringLiteral("@idMotivo"), 0)
        .setParam(QStringLiteral("@idUsuario"), 99)
        .setParam(QStringLiteral("@idFuncionarioComissao"), QVariant())
        .setParam(QStringLiteral("@idUsuarioAprovouNegou"), 0);
    sp.ExecProc();
    EXPECT_EQ(sp.Retorno(), 1);
    // The requester is still 7 although 99 was passed. The changed note proves that the update did
    // run and did not merely leave the row alone.
    EXPECT_EQ(campo(id, "idUsuario").toInt(), 7);
    EXPECT_EQ(campo(id, "dsObservacao").toString(), QStringLiteral("editado"));
}

TEST_P(DispensaProcedures, DeletingAWaiverTakesItsLinksAndAttachmentRowsButADoneOneStays)
{
    // Attaches one invoice link and one attachment row, so the deletes below have something to
    // take along. Only the file's name and size text are stored; no file is created.
    const auto liga = [&](int id) {
        db::StoredProc f(db(), QStringLiteral("SPIaudFaturaDispensa"));
        f.setParam(QStringLiteral("@idFatura"), fatura).setParam(QStringLiteral("@idDispensa"), id);
        f.ExecProc();
        db::StoredProc a(db(), QStringLiteral("SPIaudArquivoDispensa"));
        a.setParam(QStringLiteral("@idDispensa"), id)
            .setParam(QStringLiteral("@nmArquivo"), QStringLiteral("261213101010123-a.pdf"))
            .setParam(QStringLiteral("@dsTamanho"), QStringLiteral("1 KB"));
        a.ExecProc();
    };
    const auto exclui = [&](int id) {
        db::StoredProc sp(db(), QStringLiteral("SPDaudDispensa"));
        sp.setParam(QStringLiteral("@idDispensa"), id);
        sp.ExecProc();
        return sp.Retorno();
    };
    // An open waiver can be deleted, and its dependent rows go with it. This also frees the
    // contract, so the second half can request another waiver on it.
    const int aberta = insere(db(), contrato);
    liga(aberta);
    EXPECT_EQ(exclui(aberta), 1);
    // A null variant here means that no row was found.
    EXPECT_EQ(campo(aberta, "idDispensa"), QVariant());
    EXPECT_EQ(conta("audFaturaDispensa", aberta), 0);
    EXPECT_EQ(conta("audArquivoDispensa", aberta), 0);

    const int feita = insere(db(), contrato);
    // The links are added while the waiver is still open, and only then is it marked as done.
    liga(feita);
    ASSERT_EQ(status(feita, contracts::kStatusDispensaRealizada), 1);
    // A done waiver is refused with -1, and the counts below show that the refusal also leaves its
    // links and attachment rows in place, so nothing is half deleted.
    EXPECT_EQ(exclui(feita), -1);
    EXPECT_EQ(campo(feita, "idDispensa").toInt(), feita);
    EXPECT_EQ(conta("audFaturaDispensa", feita), 1);
    EXPECT_EQ(conta("audArquivoDispensa", feita), 1);
}

TEST_P(DispensaProcedures, TheSpecialAuthorisationIsStoredWithItsAuthorAndNote)
{
    const int id = insere(db(), contrato);
    db::StoredProc sp(db(), QStringLiteral("SPUaudAutorizacaoEspecialDispensa"));
    // The note's parameter is named differently from its column: @dsObservacaoAutorizacao is
    // stored in dsObservacaoAutorizacaoEspecial.
    sp.setParam(QStringLiteral("@idDispensa"), id)
        .setParam(QStringLiteral("@flAutorizacaoEspecial"), true)
        .setParam(QStringLiteral("@dsObservacaoAutorizacao"), QStringLiteral("ok da diretoria"))
        .setParam(QStringLiteral("@idUsuarioAutorizacaoEspecial"), 5);
    sp.ExecProc();
    EXPECT_EQ(sp.Retorno(), 1);
    EXPECT_EQ(campo(id, "flAutorizacaoEspecial").toInt(), 1);
    EXPECT_EQ(campo(id, "idUsuarioAutorizacaoEspecial").toInt(), 5);
    EXPECT_EQ(campo(id, "dsObservacaoAutorizacaoEspecial").toString(), QStringLiteral("ok da diretoria"));
    // The other parameters are still set from the first call, so only the id changes. It belongs
    // to no waiver, and the procedure reports that with -1 instead of an error.
    sp.setParam(QStringLiteral("@idDispensa"), id + 1000);
    sp.ExecProc();
    EXPECT_EQ(sp.Retorno(), -1);
}

// The waiver's settlement stores the amount it is given to the cent: a Money as it is, whole
// reais, a decimal text as typed; a floating-point amount is refused and writes nothing.
TEST_P(DispensaProcedures, TheSettlementStoresItsAmountToTheCent)
{
    test::ContractRows linhas(db());
    struct Caso {
        const char* nome;
        QVariant valor;
        std::optional<qint64> centavos; // empty: refused
    };
    // The first amount is an odd number of cents above 2^53, which a double cannot hold exactly,
    // so any detour through floating point would change it. The integer 7 means reais and becomes
    // 700 cents. 0.1 + 0.2 is refused for its type, while the text "0,30" is accepted.
    const QList<Caso> casos = {
        {"Money past a double's digits", QVariant::fromValue(Money::fromCents(12345678901234565)), 12345678901234565},
        {"Money ending in 5 cents", QVariant::fromValue(Money::fromCents(105)), 105},
        {"text with thousands", QStringLiteral("1.234.567,89"), 123456789},
        {"text of 0,10 + 0,20", QStringLiteral("0,30"), 30},
        {"whole reais", 7, 700},
        {"floating point", 0.1 + 0.2, std::nullopt},
        {"not a number", QStringLiteral("trinta"), std::nullopt},
    };
    // Each case gets an invoice of its own, from 01/2027 to 07/2027, so no payment can hide the
    // result of another. The month is also used for the due date, which limits the list to twelve
    // cases.
    int mes = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++mes;
        const int id = linhas.faturaPlano(contrato, QStringLiteral("%1/2027").arg(mes, 2, 10, QLatin1Char('0')),
                                          QDate(2027, mes, 10), Money::fromCents(5000));
        db::StoredProc sp(db(), QStringLiteral("SPaudDispensaFatura"));
        sp.setParam(QStringLiteral("@idFatura"), id)
            .setParam(QStringLiteral("@dtPago"), QDateTime(QDate(2026, 12, 13), QTime(9, 0)))
            .setParam(QStringLiteral("@vlPago"), c.valor)
            .setParam(QStringLiteral("@idPessoaBaixa"), 7)
            .setParam(QStringLiteral("@idFilialBaixa"), 1)
            .setParam(QStringLiteral("@nmLoginConectado"), QStringLiteral("auditor"));
        if (!c.centavos) {
            EXPECT_THROW(sp.ExecProc(), db::DbError);
        } else {
            sp.ExecProc();
            EXPECT_EQ(sp.Retorno(), 1);
        }
        // Read back from the invoice itself: an accepted amount must match to the cent, and a
        // refused one must leave vlPago Null, as it was when the invoice was created.
        const QVariant pago =
            db().scalar(QStringLiteral("SELECT vlPago FROM cntFatura WHERE idFatura = :f"), {{":f", id}});
        if (c.centavos)
            EXPECT_EQ(db::asMoney(pago).cents(), *c.centavos);
        else
            EXPECT_TRUE(db::isNull(pago));
    }
}

// Makes the suite's parameterised tests run; without it their bodies would compile but not be
// executed.
EXQ_INSTANTIATE_DB_TEST(DispensaProcedures);

} // namespace
