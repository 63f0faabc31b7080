// The sums each order keeps of its lines and of its launched invoices, beside the sums the
// grouped view computes from the rows, after each writer through its procedure: lines inserted,
// changed, united and removed; invoices linked, unlinked, changed, deleted and restored; an
// order removed. And the sums of the orders a database had before the orders kept them.
#include "contracts/Public.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "platform/db/Schema.h"
#include "service_orders/Public.h"
#include "supervision/Public.h"
#include "tests/service_orders/ComponentesFixture.h"

#include <functional>

namespace {

using exq::db::StoredProc;
namespace so = exq::service_orders;

// Runs the procedures that write order lines and invoices against a database, then compares two
// columns kept on the funOS rows with the totals a view computes. Most helpers wrap one procedure
// and hand back its return code or a new id, while confere reads both sides for all joined orders
// at once, so a writer that disturbs another order shows up too. The first test is one long chain
// in which later steps use ids stored by earlier ones. The second strips the columns and triggers
// from the schema and lets upgradeSchema rebuild and fill them.
class SomasDaOS : public ComponentesTest {
protected:
    void SetUp() override
    {
        // A skip inside the base SetUp only returns from that function, so the flag has to be
        // tested here before anything else touches the database.
        ComponentesTest::SetUp();
        if (IsSkipped())
            return;
        urna = componente(QStringLiteral("Urna"), 100000);
        alca = componente(QStringLiteral("Alça"), 500);
        // Takes the lowest id present instead of assuming one. If there is none, the fatal
        // assertion below keeps the test body from running.
        forma = conta(QStringLiteral("SELECT MIN(idFormaPagamento) FROM tbgFormaPagamento"));
        ASSERT_GT(forma, 0);
    }

    // Each order as "idOS: lines/launched", from its own row and from the grouped view.
    std::pair<QStringList, QStringList> somas()
    {
        std::pair<QStringList, QStringList> lado;
        // Amounts are whole centavos. The ORDER BY makes both lists line up, and the inner join
        // leaves an order without a view row out of both.
        exq::db::Query q(db(), QStringLiteral("SELECT O.idOS, O.vlSomaComponentes, O.vlSomaLancada, "
                                              "T.vlTotalComponente, T.vlLancado FROM funOS O JOIN %1 T "
                                              "ON T.idOS = O.idOS ORDER BY O.idOS")
                                   .arg(QLatin1String(so::kVwTotalLiquidoOSAgrupado)));
        while (q.next()) {
            const QString os = QString::number(q.value(0).toLongLong());
            lado.first << QStringLiteral("%1: %2/%3").arg(os).arg(q.value(1).toLongLong()).arg(q.value(2).toLongLong());
            lado.second
                << QStringLiteral("%1: %2/%3").arg(os).arg(q.value(3).toLongLong()).arg(q.value(4).toLongLong());
        }
        return lado;
    }
    void confere()
    {
        const auto [guardadas, calculadas] = somas();
        // Two empty lists would compare equal, so this keeps the comparison from passing on
        // nothing.
        EXPECT_FALSE(guardadas.isEmpty());
        EXPECT_EQ(guardadas, calculadas);
    }

    // Takes the procedure by reference because callers still read output parameters from it after
    // the run.
    int retorno(StoredProc& sp)
    {
        sp.ExecProc();
        return sp.Retorno();
    }
    // The value is per unit and the discount is taken once from the whole line: 2 x 15000 with a
    // discount of 500 adds 29500 to the order.
    int insereLinha(int idOS, int idComponente, int qt, qint64 vl, qint64 desconto, bool unir = false)
    {
        StoredProc sp(db(), QString::fromLatin1(so::kSPIfunComponenteOs2));
        sp.setParam(QStringLiteral("@idComponente"), idComponente)
            .setParam(QStringLiteral("@idOS"), idOS)
            .setParam(QStringLiteral("@qtComponente"), qt)
            .setParam(QStringLiteral("@vlComponente"), vl)
            .setParam(QStringLiteral("@vlDesconto"), desconto)
            .setParam(QStringLiteral("@flUnirComponente"), unir);
        // A fatal assertion can't be used in a function that returns a value, so a refused insert
        // is recorded and the test goes on.
        EXPECT_EQ(retorno(sp), 1);
        return sp.output(QStringLiteral("@idComponenteOs")).toInt();
    }
    // The new invoice counts in no order until it is linked to one, by vincula or by a row in
    // funFaturaOS.
    int fatura(qint64 centavos)
    {
        StoredProc sp(db(), QStringLiteral("SPIcntFatura"));
        exq::contracts::preencheFatura(sp, campos(centavos), Local->nmLogin);
        EXPECT_EQ(retorno(sp), 1);
        return sp.output(QStringLiteral("@idFatura")).toInt();
    }
    // Sends the same fields as fatura, so the amount is the only thing that can differ from the
    // inserted invoice.
    int altera(int idFatura, qint64 centavos)
    {
        StoredProc sp(db(), QStringLiteral("SPUcntFatura"));
        exq::contracts::preencheFatura(sp, campos(centavos), Local->nmLogin);
        sp.setParam(QStringLiteral("@idFatura"), idFatura);
        return retorno(sp);
    }
    // SPDcntFatura or the reactivation.
    int marca(const QString& procedimento, int idFatura)
    {
        // Both procedures take the same two parameters, so the name alone decides between deleting
        // and restoring.
        StoredProc sp(db(), procedimento);
        sp.setParam(QStringLiteral("@idFatura"), idFatura)
            .setParam(QStringLiteral("@nmLoginConectado"), Local->nmLogin);
        return retorno(sp);
    }
    int vincula(int idFatura, int idOS)
    {
        StoredProc sp(db(), QString::fromLatin1(so::kSPIfunFaturaOS));
        sp.setParam(QStringLiteral("@idFatura"), idFatura)
            .setParam(QStringLiteral("@idOS"), idOS)
            .setParam(QStringLiteral("@idFormaPagamento"), forma);
        return retorno(sp);
    }
    // The order removed as a granted request removes it.
    int removeOrdem(int idOS)
    {
        // The removal takes the id of a request, so the request is inserted first and its output
        // id is passed on.
        StoredProc pedido(db(), QString::fromLatin1(exq::supervision::kSPIfunSolicitacao));
        pedido.setParam(QStringLiteral("@idOS"), idOS)
            .setParam(QStringLiteral("@dtSolicitacao"), QDateTime(QDate(2026, 12, 2), QTime(9, 0)))
            .setParam(QStringLiteral("@idUsuarioSolicitacao"), Local->idUsuario)
            .setParam(QStringLiteral("@dsMotivo"), QStringLiteral("Duplicada"));
        pedido.ExecProc();
        StoredProc sp(db(), QStringLiteral("SP_Deleta_OS"));
        sp.setParam(QStringLiteral("@idOS"), idOS)
            .setParam(QStringLiteral("@idSolicitacao"), pedido.output(QStringLiteral("@idSolicitacao")))
            .setParam(QStringLiteral("@idusuario"), Local->idUsuario)
            .setParam(QStringLiteral("@nmLoginConectado"), Local->nmLogin)
            .setParam(QStringLiteral("@flDeferido"), true)
            .setParam(QStringLiteral("@dsJustificativa"), QVariant());
        return retorno(sp);
    }

    // Only the amount varies between invoices. The reference and due date are fixed, not taken
    // from the clock.
    static exq::contracts::CamposDaFatura campos(qint64 centavos)
    {
        exq::contracts::CamposDaFatura c;
        c.cdReferencia = QStringLiteral("12/2026");
        c.dtVencimento = QDate(2026, 12, 20);
        c.vlFatura = QVariant::fromValue(exq::Money::fromCents(centavos));
        c.flPlano = false;
        c.idTipoFatura = 4;
        return c;
    }

    int urna = 0, alca = 0, forma = 0;
};

// The steps share their orders and each starts from what the previous one left, so they can't be
// reordered or run alone.
TEST_P(SomasDaOS, EachWriterKeepsTheSumsOfTheOrdersItTouches)
{
    const int a = ordem(), b = ordem(), c = ordem();
    ordem(); // nothing at all
    // Declared outside the table because the lambdas capture them by reference: one step fills an
    // id and a later one reads it.
    int linhaA = 0, linhaB = 0, faturaA = 0, dividida = 0, faturaC = 0;
    struct Passo {
        const char* nome;
        std::function<void()> faz;
    };
    const Passo passos[] = {
        {"lines inserted",
         [&] {
             // Line sums after this step: a has 29500 + 998 = 30498, b has 99999 + 700 = 100699
             // and c has 5000.
             linhaA = insereLinha(a, urna, 2, 15000, 500);
             insereLinha(a, alca, 3, 333, 1);
             linhaB = insereLinha(b, urna, 1, 99999, 0);
             insereLinha(b, alca, 1, 700, 0);
             insereLinha(c, urna, 1, 5000, 0);
         }},
        {"a line's discount changed",
         [&] {
             // Only the discount moves, from 500 to 1200, so this line goes from 29500 to 28800.
             StoredProc sp(db(), QString::fromLatin1(so::kSPUfunComponenteOSDesconto));
             sp.setParam(QStringLiteral("@idComponenteOS"), linhaA).setParam(QStringLiteral("@vlDesconto"), 1200);
             EXPECT_EQ(retorno(sp), 1);
         }},
        {"a line united with a second one, which takes half of its value",
         [&] {
             // The new line brings 7500 - 600 = 6900. Uniting then halves the first line's unit
             // value to 7500 and its discount to 600, taking it from 28800 to 14400. Order a ends
             // at 14400 + 998 + 6900 = 22298.
             insereLinha(a, alca, 1, 7500, 600, true);
             StoredProc sp(db(), QString::fromLatin1(so::kSPUfunComponenteOsUnir2));
             sp.setParam(QStringLiteral("@idOS"), a)
                 .setParam(QStringLiteral("@idComponente"), urna)
                 .setParam(QStringLiteral("@flUnir"), true)
                 .setParam(QStringLiteral("@flAtualizaValor"), true);
             EXPECT_EQ(retorno(sp), 1);
         }},
        {"a line removed",
         [&] {
             // Order b keeps only its 700 line.
             StoredProc sp(db(), QString::fromLatin1(so::kSPDfunComponenteOs));
             sp.setParam(QStringLiteral("@idComponenteOs"), linhaB);
             EXPECT_EQ(retorno(sp), 1);
         }},
        {"invoices linked",
         [&] {
             // Launched sums become 10000 for a, 2500 for b and 700 for c.
             faturaA = fatura(10000);
             EXPECT_EQ(vincula(faturaA, a), 1);
             dividida = fatura(2500);
             EXPECT_EQ(vincula(dividida, b), 1);
             faturaC = fatura(700);
             EXPECT_EQ(vincula(faturaC, c), 1);
         }},
        {"an invoice linked to a second order launches in each",
         [&] {
             // Written straight to the table, so the sums must follow the row itself and not
             // depend on the linking procedure. The invoice counts in full in both orders: a goes
             // to 12500 and b stays at 2500.
             db().exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS) VALUES (:f, :os)"),
                       {{":f", dividida}, {":os", a}});
         }},
        {"an invoice's value changed", [&] { EXPECT_EQ(altera(faturaA, 12345), 1); }},
        {"an invoice changed with its value as it was", [&] { EXPECT_EQ(altera(faturaA, 12345), 1); }},
        {"a shared invoice deleted", [&] { EXPECT_EQ(marca(QStringLiteral("SPDcntFatura"), dividida), 1); }},
        {"a deleted invoice's value changed", [&] { EXPECT_EQ(altera(dividida, 9999), 1); }},
        {"a deleted invoice restored",
         [&] { EXPECT_EQ(marca(QString::fromLatin1(exq::contracts::kSPUcntFatura_Reativa), dividida), 1); }},
        {"an invoice unlinked",
         [&] {
             // Also a direct write. Only b loses the shared invoice and drops to 0, while a keeps
             // it.
             db().exec(QStringLiteral("DELETE FROM funFaturaOS WHERE idFatura = :f AND idOS = :os"),
                       {{":f", dividida}, {":os", b}});
         }},
        {"an order removed with its lines and its deleted invoice",
         [&] {
             // Deleted first, so that c has a linked invoice that no longer counts when the order
             // goes.
             EXPECT_EQ(marca(QStringLiteral("SPDcntFatura"), faturaC), 1);
             EXPECT_EQ(removeOrdem(c), 1);
             // A removed order disappears from both lists in confere, so its absence needs a check
             // of its own.
             EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM funOS WHERE idOS = :os"), {{":os", c}}), 0);
         }},
    };
    for (const Passo& p : passos) {
        // Names the step in each failure reported until the end of this pass. Comparing after
        // every step points at the first writer that went wrong, not just at a bad final sum.
        SCOPED_TRACE(p.nome);
        p.faz();
        confere();
    }
    // 2 x (15000 - 7500) - (1200 - 600) + 3 x 333 - 1 + 7500 - 600 lines; 12345 + 9999 launched.
    EXPECT_EQ(conta(QStringLiteral("SELECT vlSomaComponentes FROM funOS WHERE idOS = :os"), {{":os", a}}),
              2 * 7500 - 600 + 999 - 1 + 6900);
    // The 9999 was set while the shared invoice was deleted, so restoring it must bring in the
    // current amount and not the earlier 2500.
    EXPECT_EQ(conta(QStringLiteral("SELECT vlSomaLancada FROM funOS WHERE idOS = :os"), {{":os", a}}), 12345 + 9999);
}

// A database whose orders kept no sums gets them filled for every order there is.
TEST_P(SomasDaOS, TheOrdersADatabaseHadGetTheirSumsOnUpgrade)
{
    const int a = ordem(), b = ordem();
    ordem();
    insereLinha(a, urna, 2, 15000, 500);
    insereLinha(a, alca, 1, 700, 0);
    insereLinha(b, alca, 4, 250, 10);
    // Order a gets a live, a deleted and a shared invoice, so the fill has to tell them apart.
    // Order b has just the shared one.
    const int viva = fatura(9000), excluida = fatura(4000), dividida = fatura(1500);
    vincula(viva, a);
    vincula(excluida, a);
    marca(QStringLiteral("SPDcntFatura"), excluida);
    vincula(dividida, b);
    db().exec(QStringLiteral("INSERT INTO funFaturaOS (idFatura, idOS) VALUES (:f, :os)"),
              {{":f", dividida}, {":os", a}});

    // Back to the shape before: no sums, no triggers, no index nor view over them.
    const bool pg = engine() == exq::db::Engine::Postgres;
    // What reads the columns is dropped first and the columns last. On Postgres, CASCADE also
    // takes the views built over each one, so a later name in the list may already be gone, which
    // IF EXISTS allows for.
    QString volta =
        QStringLiteral("DROP VIEW %1; DROP INDEX ixFunOS_lancadoAbaixo;").arg(QLatin1String(so::kVwLancamentoAbaixoOS));
    // Other views read the sums too (the order's values, the reports' order view), with the
    // views over them: they come back with the upgrade.
    for (const char* visao : {so::kVwOS_Valores, "vwOSComAcordo", "vwOS"})
        volta += QStringLiteral("DROP VIEW IF EXISTS %1%2;")
                     .arg(QLatin1String(visao), pg ? QStringLiteral(" CASCADE") : QString());
    // Three tables by three events, with names such as trfunFaturaOS_soma_ins. Postgres needs the
    // table named when a trigger is dropped.
    for (const char* tabela : {"funComponenteOS", "funFaturaOS", "cntFatura"}) {
        for (const char* evento : {"ins", "del", "upd"})
            volta += QStringLiteral("DROP TRIGGER tr%1_soma_%2%3;")
                         .arg(QLatin1String(tabela), QLatin1String(evento),
                              pg ? QStringLiteral(" ON ") + QLatin1String(tabela) : QString());
        // In Postgres the trigger function is a separate object and can't be dropped while
        // triggers still use it, so it goes after the table's three.
        if (pg)
            volta += QStringLiteral("DROP FUNCTION fnSoma_%1();").arg(QLatin1String(tabela));
    }
    // Removing the migration's record makes the upgrade treat it as pending. With the row left in
    // place, the columns would not come back.
    volta += QStringLiteral("ALTER TABLE funOS DROP COLUMN vlSomaComponentes; ALTER TABLE funOS DROP COLUMN "
                            "vlSomaLancada; DELETE FROM exqMigracao WHERE idMigracao = "
                            "'20261214_0740_service_orders_somas_da_os'");
    db().execScript(volta);

    exq::db::upgradeSchema(db());
    confere();
    // The deleted 4000 stays out and the shared 1500 counts in full, giving 10500.
    EXPECT_EQ(conta(QStringLiteral("SELECT vlSomaLancada FROM funOS WHERE idOS = :os"), {{":os", a}}), 9000 + 1500);
    // The triggers are back.
    insereLinha(b, urna, 1, 100, 0);
    // The new line takes b from 4 x 250 - 10 = 990 to 1090. Without the triggers the stored sum
    // would stay at 990 and differ from the view.
    confere();
}

// A TEST_P body runs only through an instantiation, once for each parameter.
EXQ_INSTANTIATE_DB_TEST(SomasDaOS);

} // namespace
