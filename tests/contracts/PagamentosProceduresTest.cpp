// The payment of a settlement with its documents and invoices, and the collection-history notes.
#include "contracts/Public.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "tests/support/DbFixture.h"

namespace {

using exq::Money;
using exq::db::StoredProc;

// Calls the stored procedures for payments and collection notes through StoredProc, then reads the
// tables back to see what was written. A payment comes first: its output @idPagamento is the key
// that documents and invoice links need. The procedures answer 1 when they have written and -1
// when they refuse, while a text too long for its column raises DbError instead. The tests check
// the row counts after refusals as well as the return values, and they rely on starting with empty
// payment and note tables.
class PagamentosProcedures : public exq::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // The notes test takes its date from serverNow() and expects exactly this minute back. The
        // check above it matters because a skip in the base SetUp() does not stop this function.
        db().pinClock(QDateTime(QDate(2025, 1, 10), QTime(15, 42)));
    }

    // Stores an invoice directly, without a procedure, and returns its new id through RETURNING,
    // so that payments have something to be linked to.
    int fatura(Money valor)
    {
        return db()
            .scalar(QStringLiteral("INSERT INTO cntFatura (cdReferencia, dtVencimento, vlFatura, idTipoFatura) "
                                   "VALUES ('001', '2025-01-05', :vl, 4) RETURNING idFatura"),
                    {{":vl", QVariant::fromValue(valor)}})
            .toInt();
    }

    // Takes a QVariant so that tests can send a null, a double or a Money value through the same
    // path. The procedure has already run when the object is returned, and the caller reads
    // Retorno() and the output @idPagamento from it.
    StoredProc pagamento(const QVariant& valor)
    {
        StoredProc sp(db(), QString::fromLatin1(exq::contracts::kSPITbgPagamento));
        sp.setParam(QStringLiteral("@dtPagamento"), QDateTime(QDate(2025, 1, 3), QTime(0, 0)))
            .setParam(QStringLiteral("@vlPagamento"), valor)
            .setParam(QStringLiteral("@idUsuario"), 7);
        sp.ExecProc();
        return sp;
    }

    // Looks the kind up by name, so the tests do not depend on the ids that the seeding gave out.
    int tipo(const QString& nome)
    {
        return db()
            .scalar(QStringLiteral("SELECT idTipoPagamento FROM finTipoPagamento WHERE nmTipoPagamento = :n"),
                    {{":n", nome}})
            .toInt();
    }

    qlonglong contagem(const QString& sql) { return db().scalar(sql).toLongLong(); }
};

TEST_P(PagamentosProcedures, ANewDatabaseOffersTheSeededKindsWithTheirDataFlags)
{
    // COALESCE turns a missing old id into 0, so kinds without one drop out together with those
    // hidden from the settlement screen.
    exq::db::Query q(db(), QStringLiteral("SELECT nmTipoPagamento, flExigeDadosDeposito, flExigeDadosCartao "
                                          "FROM finTipoPagamento WHERE flExibeNaTelaDeBaixa = 1 AND "
                                          "COALESCE(idFormaPagamentoAntiga, 0) > 0 ORDER BY nmTipoPagamento"));
    QStringList tipos;
    // Each kind becomes its name plus two marks, D for deposit data and C for card data, with a
    // dash where the flag is off: "PIX D-" asks for deposit data only.
    while (q.next())
        tipos << QStringLiteral("%1 %2%3").arg(q.text(QStringLiteral("nmTipoPagamento")),
                                               q.flag(QStringLiteral("flExigeDadosDeposito")) ? u"D" : u"-",
                                               q.flag(QStringLiteral("flExigeDadosCartao")) ? u"C" : u"-");
    // The whole sorted list is compared, so adding, renaming or hiding a seeded kind shows up
    // here.
    EXPECT_EQ(tipos, (QStringList{QStringLiteral("CARTÃO DE CRÉDITO -C"), QStringLiteral("CARTÃO DE DÉBITO -C"),
                                  QStringLiteral("CHEQUE --"), QStringLiteral("DEPÓSITO BANCÁRIO D-"),
                                  QStringLiteral("PIX D-"), QStringLiteral("TRANSFERÊNCIA BANCÁRIA D-")}));
}

TEST_P(PagamentosProcedures, APaymentKeepsItsDocumentsAndInvoicesInCents)
{
    // The invoices come to 100.00 and 50.00, which the payment of 150.0 covers; it must be stored
    // as 15000 cents.
    const int f1 = fatura(Money::fromCents(10000));
    const int f2 = fatura(Money::fromCents(5000));
    // A floating-point amount is reais, as the documents dialog sends it.
    StoredProc sp = pagamento(150.0);
    ASSERT_EQ(sp.Retorno(), 1);
    const int idPagamento = sp.output(QStringLiteral("@idPagamento")).toInt();

    // The name carries a schema prefix and a ";1" suffix here, while other calls use the bare
    // constant. StoredProc must accept this form too.
    StoredProc doc(db(), QStringLiteral("dbo.SPItbgPagamentoDoc3;1"));
    // The document covers 120.00 of the 150.00 and is accepted, so its value need not equal the
    // payment's. The remaining values test how input is stored: bank 0, a blank @cdAUT and an
    // empty card number become NULL, the depositor's name loses its outer blanks, and the
    // 150-character remark is kept whole.
    doc.setParam(QStringLiteral("@idPagamento"), idPagamento)
        .setParam(QStringLiteral("@idFormaPagamento"), tipo(QStringLiteral("PIX")))
        .setParam(QStringLiteral("@vlPagamento"), QVariant::fromValue(Money::fromCents(12000)))
        .setParam(QStringLiteral("@dsObservacoes"), QString(150, QLatin1Char('x')))
        .setParam(QStringLiteral("@idBancoDeposito"), 0)
        .setParam(QStringLiteral("@dtDeposito"), QDate(2025, 1, 2))
        .setParam(QStringLiteral("@nmDepositante"), QStringLiteral("  Ana D'Ávila "))
        .setParam(QStringLiteral("@cdAUT"), QStringLiteral("   "))
        .setParam(QStringLiteral("@cd4DigitosCartao"), QString());
    doc.ExecProc();
    ASSERT_EQ(doc.Retorno(), 1);
    // One payment settles several invoices through one link row for each, hence the count of 2 at
    // the end.
    for (int f : {f1, f2}) {
        StoredProc link(db(), QString::fromLatin1(exq::contracts::kSPITbgFaturaPagamento));
        link.setParam(QStringLiteral("@idFatura"), f).setParam(QStringLiteral("@idPagamento"), idPagamento);
        link.ExecProc();
        EXPECT_EQ(link.Retorno(), 1);
    }

    exq::db::Query p(db(), QStringLiteral("SELECT * FROM tbgPagamento"));
    ASSERT_TRUE(p.next());
    EXPECT_EQ(p.money(QStringLiteral("vlPagamento")), Money::fromCents(15000));
    EXPECT_EQ(p.dateTime(QStringLiteral("dtPagamento")), QDateTime(QDate(2025, 1, 3), QTime(0, 0)));
    EXPECT_EQ(p.integer(QStringLiteral("idUsuario")), 7);
    exq::db::Query d(db(), QStringLiteral("SELECT * FROM tbgPagamentoDoc"));
    ASSERT_TRUE(d.next());
    EXPECT_EQ(d.money(QStringLiteral("vlPagamento")), Money::fromCents(12000));
    EXPECT_EQ(d.text(QStringLiteral("dsObservacoes")).size(), 150);
    EXPECT_TRUE(d.isNull(QStringLiteral("idBancoDeposito")));
    EXPECT_EQ(d.date(QStringLiteral("dtDeposito")), QDate(2025, 1, 2));
    EXPECT_EQ(d.text(QStringLiteral("nmDepositante")), QStringLiteral("Ana D'Ávila"));
    EXPECT_TRUE(d.isNull(QStringLiteral("cdAUT")));
    EXPECT_TRUE(d.isNull(QStringLiteral("cd4DigitosCartao")));
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM tbgFaturaPagamento")), 2);
}

TEST_P(PagamentosProcedures, RefusalsWriteNothing)
{
    // A missing amount and one of minus one cent are both refused, and the count below confirms
    // that neither left a row.
    EXPECT_EQ(pagamento(QVariant()).Retorno(), -1);
    EXPECT_EQ(pagamento(QVariant::fromValue(Money::fromCents(-1))).Retorno(), -1);
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM tbgPagamento")), 0);

    // A valid payment of 1.00 serves as parent for the documents below, so that each case fails
    // for its own reason alone.
    const int idPagamento =
        pagamento(QVariant::fromValue(Money::fromCents(100))).output(QStringLiteral("@idPagamento")).toInt();
    struct Caso {
        const char* nome;
        QVariant pagamento, tipo, valor;
    };
    // Only one payment exists, so the next id up belongs to none. The value -0.01 is the smallest
    // negative amount in cents.
    const Caso casos[] = {
        {"payment that is not there", idPagamento + 1, tipo(QStringLiteral("PIX")), 1.0},
        {"unknown kind", idPagamento, 999, 1.0},
        {"no value", idPagamento, tipo(QStringLiteral("PIX")), QVariant()},
        {"negative value", idPagamento, tipo(QStringLiteral("PIX")), -0.01},
    };
    for (const Caso& c : casos) {
        StoredProc doc(db(), QString::fromLatin1(exq::contracts::kSPItbgPagamentoDoc3));
        doc.setParam(QStringLiteral("@idPagamento"), c.pagamento)
            .setParam(QStringLiteral("@idFormaPagamento"), c.tipo)
            .setParam(QStringLiteral("@vlPagamento"), c.valor);
        doc.ExecProc();
        EXPECT_EQ(doc.Retorno(), -1) << c.nome;
    }
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM tbgPagamentoDoc")), 0);

    StoredProc link(db(), QString::fromLatin1(exq::contracts::kSPITbgFaturaPagamento));
    // The payment is real and this test stores no invoices, so it is the unknown invoice that
    // causes the refusal.
    link.setParam(QStringLiteral("@idFatura"), 12345).setParam(QStringLiteral("@idPagamento"), idPagamento);
    link.ExecProc();
    EXPECT_EQ(link.Retorno(), -1);
    // A text longer than its column is an error, not a cut text.
    StoredProc longo(db(), QString::fromLatin1(exq::contracts::kSPItbgPagamentoDoc3));
    // Everything but the seven-character @cdAUT is valid. The failure must come as an exception,
    // since a return value could be overlooked and a cut code would look genuine.
    longo.setParam(QStringLiteral("@idPagamento"), idPagamento)
        .setParam(QStringLiteral("@idFormaPagamento"), tipo(QStringLiteral("CARTÃO DE CRÉDITO")))
        .setParam(QStringLiteral("@vlPagamento"), 1.0)
        .setParam(QStringLiteral("@cdAUT"), QStringLiteral("1234567"));
    EXPECT_THROW(longo.ExecProc(), exq::db::DbError);
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM tbgPagamentoDoc")), 0);
}

TEST_P(PagamentosProcedures, NotesOfEachOwnerAreDatedAndAnEmptyOneIsKept)
{
    // The three owners follow one pattern but differ in procedure, table and key column. The key's
    // name also serves as the parameter name once "@" is put before it.
    struct Caso {
        const char* procedimento;
        const char* tabela;
        const char* chave;
        QString texto;
    };
    // The texts cover an ordinary note, a null QString and 250 characters, the longest that the
    // service order note accepts.
    const Caso casos[] = {
        {exq::contracts::kSPIcomHistoricoCobranca, exq::contracts::kComHistoricoCobranca, "idContrato",
         QStringLiteral("Cliente prometeu pagar")},
        {exq::contracts::kSPIfunHistoricoCobrancaResgate, exq::contracts::kFunHistoricoCobrancaResgate,
         "idResgatePromissoria", QString()},
        {exq::contracts::kSPIfunHistoricoCobrancaOS, exq::contracts::kFunHistoricoCobrancaOS, "idOS",
         QString(250, QLatin1Char('n'))},
    };
    for (const Caso& c : casos) {
        const QString chave = QLatin1String(c.chave);
        StoredProc sp(db(), QLatin1String("dbo.") + QLatin1String(c.procedimento));
        // No owner with id 42 is created here, and the note is still accepted; the call with owner
        // 0 further down is refused.
        sp.setParam(QLatin1Char('@') + chave, 42)
            .setParam(QStringLiteral("@dsHistoricoCobranca"), c.texto)
            .setParam(QStringLiteral("@dtHistoricoCobranca"), db().serverNow())
            .setParam(QStringLiteral("@idUsuario"), 3);
        sp.ExecProc();
        EXPECT_EQ(sp.Retorno(), 1) << c.procedimento;
        exq::db::Query q(db(), QStringLiteral("SELECT * FROM %1").arg(QLatin1String(c.tabela)));
        ASSERT_TRUE(q.next()) << c.tabela;
        EXPECT_EQ(q.integer(chave), 42);
        EXPECT_EQ(q.text(QStringLiteral("dsHistoricoCobranca")), c.texto);
        // Qt treats a null QString and an empty one as equal, so the comparison above cannot tell
        // a NULL column from an empty text. This check makes sure that the empty note was stored
        // as text.
        EXPECT_FALSE(q.isNull(QStringLiteral("dsHistoricoCobranca")));
        EXPECT_EQ(q.dateTime(QStringLiteral("dtHistoricoCobranca")), QDateTime(QDate(2025, 1, 10), QTime(15, 42)));
        EXPECT_EQ(q.integer(QStringLiteral("idUsuario")), 3);
        // The id handed back must be that of the row just written, so that a caller can refer to
        // the note without searching for it.
        EXPECT_EQ(sp.output(QStringLiteral("@idHistoricoCobranca")).toLongLong(),
                  q.integer(QStringLiteral("idHistoricoCobranca")));

        // Without its owner, nothing.
        StoredProc sem(db(), QLatin1String(c.procedimento));
        sem.setParam(QLatin1Char('@') + chave, 0).setParam(QStringLiteral("@dsHistoricoCobranca"), c.texto);
        sem.ExecProc();
        EXPECT_EQ(sem.Retorno(), -1);
    }
    StoredProc longo(db(), QString::fromLatin1(exq::contracts::kSPIfunHistoricoCobrancaOS));
    // One character over the 250 accepted above, which pins the limit from both sides.
    longo.setParam(QStringLiteral("@idOS"), 1)
        .setParam(QStringLiteral("@dsHistoricoCobranca"), QString(251, QLatin1Char('n')));
    EXPECT_THROW(longo.ExecProc(), exq::db::DbError);
    // The one row left is the 250-character note from the loop; neither the call without an owner
    // nor the overlong text added another.
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM funHistoricoCobrancaOS")), 1);
}

// Supplies the database parameters that turn the TEST_P patterns above into tests that run.
EXQ_INSTANTIATE_DB_TEST(PagamentosProcedures);

} // namespace
