// The generation of a contract's plan invoices on both engines, with a pinned server clock
// and the session's own Config.ini.
#include "contracts/GeracaoDeFaturas.h"
#include "contracts/Referencia.h"
#include "core/Local.h"
#include "platform/app/IniFile.h"
#include "platform/db/Query.h"
#include "tests/contracts/ContractsFixture.h"
#include "tests/support/CaseValues.h"
#include "tests/support/DbFixture.h"

#include <QFile>

namespace {

using exq::Money;
using exq::contracts::TServico;

using exq::test::d;

// An invoice as read back from the tables, reduced to what the tests compare. Amounts are in
// cents, so that they compare as whole numbers.
struct Fatura {
    int idFatura = 0;
    QString cdReferencia;
    QDate dtVencimento;
    qint64 vlFatura = 0;
    bool paga = false;
    bool excluida = false;
    int idTipoFatura = 0;
    QList<QPair<int, qint64>> linhas; // (idServico, vlServico cents) by service
};

// Base of the fixtures below: it pins the clock, sets the login, runs the generation through gera
// and reads the result back through faturas and linhasDoIni.
class GeracaoDeFaturas : public exq::test::SessionTest {
protected:
    // A skip raised in the base SetUp returns from that function alone, so this one has to ask and
    // stop before it touches the database. The derived fixtures repeat the check for the same
    // reason.
    void SetUp() override
    {
        SessionTest::SetUp();
        if (IsSkipped())
            return;
        // Both the time stamps of the written rows and the name of an error entry in the INI file
        // come from this clock, which lets the tests compare them as exact text.
        db().pinClock(QDateTime(d(10, 3, 2025), QTime(14, 30, 5)));
        Local->nmLogin = QStringLiteral("maria");
        // Made after the base SetUp because it needs the open connection.
        rows_ = std::make_unique<exq::test::ContractRows>(db());
    }
    // The services handed out by lista belong to the fixture and are freed here, after the test
    // body has finished with them. After a skip the list is empty and nothing is deleted.
    void TearDown() override
    {
        qDeleteAll(itens_);
        SessionTest::TearDown();
    }

    // The caller's list of services; temporary ones carry their window.
    QList<TServico*> lista(const QList<int>& ids, const QString& inicio = {}, const QString& fim = {})
    {
        // The same window goes on all the services of the list, temporary or not; the results
        // below show that the others are charged outside it as well. The returned pointers stay
        // valid until TearDown.
        QList<TServico*> servicos;
        for (int id : ids) {
            auto* s = new TServico;
            s->idServico = id;
            s->cdRefInicio = inicio;
            s->cdRefFim = fim;
            servicos << s;
            itens_ << s;
        }
        return servicos;
    }

    // Start and end count as months: an end of 1 June still brings the invoice due on 10 June, and
    // the same date for both runs a single month. The flags default to a run from the given start
    // at current prices.
    bool gera(int contrato, const QDate& ini, const QDate& fim, const QList<TServico*>& servicos,
              bool aposUltimaPaga = false, bool antigo = false, bool novo = false)
    {
        return exq::contracts::GeraFaturas(*Local, contrato, 2, ini, fim, aposUltimaPaga, servicos, antigo, novo);
    }

    // Returns the contract's plan invoices by month, removed ones included, so a test can address
    // them by position. The order goes through ordemDoMesSql because the MM/YYYY text would put
    // 01/2025 before 12/2024; idFatura settles two invoices of one month.
    QList<Fatura> faturas(int contrato)
    {
        QList<Fatura> lista;
        exq::db::Query q(
            db(),
            QStringLiteral("SELECT * FROM cntFatura WHERE idContrato = :c AND flPlano = 1 ORDER BY %1, idFatura")
                .arg(exq::contracts::ordemDoMesSql(QStringLiteral("cdReferencia"))),
            {{":c", contrato}});
        while (q.next()) {
            Fatura f;
            f.idFatura = static_cast<int>(q.integer(QStringLiteral("idFatura")));
            f.cdReferencia = q.text(QStringLiteral("cdReferencia"));
            f.dtVencimento = q.date(QStringLiteral("dtVencimento"));
            f.vlFatura = q.money(QStringLiteral("vlFatura")).cents();
            // Paid means that a payment date is present; the amount plays no part.
            f.paga = !q.isNull(QStringLiteral("dtPago"));
            f.excluida = q.flag(QStringLiteral("flExcluida"));
            f.idTipoFatura = static_cast<int>(q.integer(QStringLiteral("idTipoFatura")));
            lista << f;
        }
        // The lines are fetched in a second pass, sorted by service, so that a test can compare
        // the whole list with a literal.
        for (Fatura& f : lista) {
            exq::db::Query l(
                db(),
                QStringLiteral("SELECT idServico, vlServico, vlPago FROM cntServicoFatura WHERE idFatura = :f "
                               "ORDER BY idServico"),
                {{":f", f.idFatura}});
            while (l.next()) {
                // Checked here for every test that reads invoices: no line may carry a paid
                // amount, neither a generated one nor one set up through linha.
                EXPECT_TRUE(l.isNull(QStringLiteral("vlPago")));
                f.linhas << qMakePair(static_cast<int>(l.integer(QStringLiteral("idServico"))),
                                      l.money(QStringLiteral("vlServico")).cents());
            }
        }
        return lista;
    }

    // Puts a line straight under an existing invoice, which lets a test see whether a run replaces
    // the line or leaves it. vlPago is not set and stays null.
    void linha(int idFatura, int idServico, Money valor)
    {
        db().exec(QStringLiteral("INSERT INTO cntServicoFatura (idFatura, idServico, vlServico) VALUES (:f, :s, :v)"),
                  {{":f", idFatura}, {":s", idServico}, {":v", QVariant::fromValue(valor)}});
    }

    // Returns the names of the entries, not their texts. A failed run leaves a name such as "Erro
    // em 10/03/2025 14:30:05", and the message has to be read with ReadString under that name.
    QStringList linhasDoIni() { return Local->Ini->ReadSection(QStringLiteral("Administrativo")); }

    std::unique_ptr<exq::test::ContractRows> rows_;
    // Everything lista allocated during the test, kept for TearDown.
    QList<TServico*> itens_;
};

// A contract with every kind of month and every kind of dependant.
class UmaExecucao : public GeracaoDeFaturas {
protected:
    // The tests rely on the numbers set here: due day 10, three living dependants with one of them
    // additional, and invoices for February to April in three different states.
    void SetUp() override
    {
        GeracaoDeFaturas::SetUp();
        if (IsSkipped())
            return;
        contrato_ = rows_->contrato(d(15, 1, 2024), 10);
        // The amounts go in as current, old and new price, the per-dependant flag, then the
        // additional dependant's current, old and new surcharge; a last flag marks a temporary
        // service.
        porDependente_ = rows_->servico({Money::fromCents(2000), Money::fromCents(1800), Money::fromCents(2200), true,
                                         Money::fromCents(500), Money::fromCents(400), Money::fromCents(600)});
        simples_ = rows_->servico({Money::fromCents(1000), Money::fromCents(900), Money::fromCents(1100)});
        temporario_ = rows_->servico({Money::fromCents(700), Money::fromCents(600), Money::fromCents(800), false,
                                      Money::fromCents(100), Money::fromCents(50), Money::fromCents(150), true});
        // Exists in the database but is never in the list given to a run, so its lines show which
        // invoices were rewritten.
        fora_ = rows_->servico({Money::fromCents(999)});
        // The second argument marks an additional dependant and the third is the date of death.
        // The two dead ones below must not count, which leaves a factor of 3 and one surcharge.
        rows_->dependente(contrato_, false);
        rows_->dependente(contrato_, false);
        rows_->dependente(contrato_, true);
        rows_->dependente(contrato_, true, d(1, 1, 2025));  // dead additional
        rows_->dependente(contrato_, false, d(1, 6, 2024)); // dead
        // February open (with a line of a service not in the list), March paid, April removed.
        aberta_ = rows_->faturaPlano(contrato_, QStringLiteral("02/2025"), d(5, 2, 2025), Money::fromCents(1));
        // An open invoice loses this line when it is rewritten, as its service is not among the
        // listed ones.
        linha(aberta_, fora_, Money::fromCents(999));
        // Amount and line carry a value no price adds up to, so any rewrite of the paid month
        // would show.
        paga_ = rows_->faturaPlano(contrato_, QStringLiteral("03/2025"), d(10, 3, 2025), Money::fromCents(4242),
                                   QDateTime(d(9, 3, 2025), QTime(9, 0)));
        linha(paga_, fora_, Money::fromCents(4242));
        excluida_ =
            rows_->faturaPlano(contrato_, QStringLiteral("04/2025"), d(10, 4, 2025), Money::fromCents(1), {}, true);
    }

    // Makes new service objects on each call, with the temporary one due from March to May.
    QList<TServico*> servicos()
    {
        return lista({porDependente_, simples_, temporario_}, QStringLiteral("03/2025"), QStringLiteral("05/2025"));
    }

    // Ids filled by SetUp; the tests use them to tell a rewritten invoice from a new one.
    int contrato_ = 0, porDependente_ = 0, simples_ = 0, temporario_ = 0, fora_ = 0;
    int aberta_ = 0, paga_ = 0, excluida_ = 0;
};

// One run from February to June meets each state: February is open and rewritten, March is paid
// and kept, April is removed and rewritten, May and June are missing and inserted.
TEST_P(UmaExecucao, InsertsMissingRewritesOpenKeepsPaidMonths)
{
    ASSERT_TRUE(gera(contrato_, d(1, 2, 2025), d(1, 6, 2025), servicos()));
    const QList<Fatura> f = faturas(contrato_);
    ASSERT_EQ(f.size(), 5);
    // Three living dependants, one of them additional.
    const qint64 semTemporaria = 2000 * 3 + 500 + 1000 + 100;
    // Without the temporary price the sum is 6000 + 500 + 1000 + 100 = 7600, with it 8300. The
    // temporary service's surcharge of 100 is charged in both, even outside the window.
    const qint64 comTemporaria = semTemporaria + 700;
    // A line holds the service's plain price, not what it adds to the invoice: the lines of
    // February come to 3000 while the invoice is 7600.
    const QList<QPair<int, qint64>> duas{{porDependente_, 2000}, {simples_, 1000}};
    const QList<QPair<int, qint64>> tres{{porDependente_, 2000}, {simples_, 1000}, {temporario_, 700}};

    EXPECT_EQ(f[0].idFatura, aberta_);
    // The open invoice was due on the 5th; the rewrite also moves it to the contract's day.
    EXPECT_EQ(f[0].dtVencimento, d(10, 2, 2025));
    EXPECT_EQ(f[0].vlFatura, semTemporaria);
    EXPECT_EQ(f[0].linhas, duas); // the line of the unlisted service is gone

    // The paid invoice keeps its amount and even the line of the unlisted service.
    EXPECT_EQ(f[1].idFatura, paga_);
    EXPECT_EQ(f[1].vlFatura, 4242);
    EXPECT_EQ(f[1].linhas, (QList<QPair<int, qint64>>{{fora_, 4242}}));

    EXPECT_EQ(f[2].idFatura, excluida_); // rewritten, not duplicated, and still removed
    // The rewrite changes amount and lines but does not bring a removed invoice back.
    EXPECT_TRUE(f[2].excluida);
    EXPECT_EQ(f[2].vlFatura, comTemporaria);
    EXPECT_EQ(f[2].linhas, tres);

    EXPECT_EQ(f[3].cdReferencia, QStringLiteral("05/2025"));
    EXPECT_EQ(f[3].dtVencimento, d(10, 5, 2025));
    EXPECT_EQ(f[3].vlFatura, comTemporaria);
    // The type reaches the inserted invoice as well.
    EXPECT_EQ(f[3].idTipoFatura, 2);
    EXPECT_FALSE(f[3].excluida);
    EXPECT_EQ(f[3].linhas, tres);

    EXPECT_EQ(f[4].cdReferencia, QStringLiteral("06/2025"));
    // June lies past the window, so the amount falls back to 7600 and the temporary line is
    // missing.
    EXPECT_EQ(f[4].vlFatura, semTemporaria);
    EXPECT_EQ(f[4].linhas, duas);

    // Signed by the session's login at the server's time.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT nmLoginInclusao FROM cntFatura WHERE idFatura = :f"),
                          {{":f", f[3].idFatura}})
                  .toString(),
              QStringLiteral("maria"));
    // An empty section is the sign of a run without an error, as failures leave an entry there.
    EXPECT_TRUE(linhasDoIni().isEmpty());
}

// The price flags decide the invoice's amount, while its lines go on showing the current prices.
TEST_P(UmaExecucao, EachPriceGenerationPricesTheInvoiceLinesKeepTheCurrentValue)
{
    struct Caso {
        bool antigo, novo;
        qint64 fevereiro;
    };
    // The three sums are 7600, 5400 + 400 + 900 + 50 = 6750 and 6600 + 600 + 1100 + 150 = 8450.
    // February is outside the window, so of the temporary service the surcharge alone counts.
    const Caso casos[] = {{false, false, 2000 * 3 + 500 + 1000 + 100},
                          {true, false, 1800 * 3 + 400 + 900 + 50},
                          {false, true, 2200 * 3 + 600 + 1100 + 150}};
    // Every pass rewrites the same February invoice. That works because the invoice stays open,
    // and it keeps the first position for all three cases.
    for (const Caso& c : casos) {
        ASSERT_TRUE(gera(contrato_, d(1, 2, 2025), d(1, 2, 2025), servicos(), false, c.antigo, c.novo));
        const QList<Fatura> f = faturas(contrato_);
        EXPECT_EQ(f[0].vlFatura, c.fevereiro) << c.antigo << c.novo;
        EXPECT_EQ(f[0].linhas, (QList<QPair<int, qint64>>{{porDependente_, 2000}, {simples_, 1000}}));
    }
}

// Two ways in which the run begins later than the date it is given: after the last paid month, and
// after a re-adhesion.
TEST_P(UmaExecucao, AfterTheLastPaidMonthAndReAdhesion)
{
    // With AposUltimaPaga the run starts after March, the last paid month.
    ASSERT_TRUE(gera(contrato_, d(1, 2, 2025), d(1, 4, 2025), servicos(), true));
    const QList<Fatura> f = faturas(contrato_);
    EXPECT_EQ(f[0].vlFatura, 1); // February left as it was
    // April is the first month after the paid March and lies in the window, hence 8300.
    EXPECT_EQ(f[2].vlFatura, 2000 * 3 + 500 + 1000 + 700 + 100);

    // A re-adhesion replaces the adhesion date: the first due date is the month after it.
    const int outro = rows_->contrato(d(15, 1, 2020), 31);
    // Were the adhesion of 2020 still the one in force, the run would begin in October 2024 and
    // write six invoices. With 20 January 2025 it begins in February.
    db().exec(QStringLiteral("UPDATE cntContrato SET dtReadesao = :d WHERE idContrato = :c"),
              {{":d", d(20, 1, 2025)}, {":c", outro}});
    ASSERT_TRUE(gera(outro, d(1, 10, 2024), d(1, 3, 2025), lista({simples_})));
    QStringList vencimentos;
    for (const Fatura& x : faturas(outro))
        vencimentos << x.dtVencimento.toString(Qt::ISODate);
    // Due day 31 becomes 28 in February and is 31 again in March.
    EXPECT_EQ(vencimentos, (QStringList{QStringLiteral("2025-02-28"), QStringLiteral("2025-03-31")}));
}

// A contract adhered less than a month before the run starts in its adhesion month only when it
// came back through a re-admission sale, of the types the deployment names.
TEST_P(UmaExecucao, AReAdmissionSaleIsOfTheDeploymentsOwnTypes)
{
    // tipoDaVenda is the type stored with the sale; tiposDaImplantacao is the list of types the
    // deployment's setting holds during the case.
    struct Caso {
        const char* nome;
        int tipoDaVenda;
        QString tiposDaImplantacao; // empty: as seeded
        QString primeiroVencimento;
    };
    // Adhesion on 10 February and a start on 1 February are 9 days apart, less than a month, so
    // the sales decide. A sale of a listed type gives 5 February, any other 5 March. The last two
    // cases swap the list to show that 122 has no standing of its own.
    const Caso casos[] = {
        {"a sale of a seeded type", 122, {}, QStringLiteral("2025-02-05")},
        {"a sale of another type", 7, {}, QStringLiteral("2025-03-05")},
        {"a deployment's own type", 7, QStringLiteral("7,9"), QStringLiteral("2025-02-05")},
        {"a seeded type the deployment does not use", 122, QStringLiteral("7,9"), QStringLiteral("2025-03-05")},
    };
    int n = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Set in every case, seeded list included, so that the list of one case does not carry
        // over into the next.
        Local->Implantacao->setValue(QStringLiteral("Faturamento/TiposVendaReadesao"), caso.tiposDaImplantacao.isEmpty()
                                                                                           ? QStringLiteral("122,125")
                                                                                           : caso.tiposDaImplantacao);
        // A sale is tied to the contract by its code, so each case needs a code of its own;
        // otherwise the sale of an earlier case could count for a later one.
        const QString cd = QStringLiteral("RV-%1").arg(++n);
        const int contrato = rows_->contrato(d(10, 2, 2025), 5, cd);
        db().exec(QStringLiteral("INSERT INTO comVenda (cdContrato, idTipoVenda) VALUES (:cd, :tipo)"),
                  {{":cd", cd}, {":tipo", caso.tipoDaVenda}});
        ASSERT_TRUE(gera(contrato, d(1, 2, 2025), d(1, 3, 2025), lista({simples_})));
        const QList<Fatura> f = faturas(contrato);
        // Stops the test before first() is called on an empty list.
        ASSERT_FALSE(f.isEmpty());
        EXPECT_EQ(f.first().dtVencimento.toString(Qt::ISODate), caso.primeiroVencimento);
    }
    // Puts the seeded list back after the cases.
    Local->Implantacao->setValue(QStringLiteral("Faturamento/TiposVendaReadesao"), QStringLiteral("122,125"));
}

// True means that the run went through, not that it wrote something: here the first due date lies
// after the end month and no invoice results.
TEST_P(UmaExecucao, ARangeEndingBeforeTheFirstDueDateWritesNothing)
{
    const int outro = rows_->contrato(d(15, 6, 2025), 10);
    ASSERT_TRUE(gera(outro, d(1, 1, 2025), d(1, 6, 2025), servicos())); // first due date 10/07/2025
    EXPECT_TRUE(faturas(outro).isEmpty());
}

// An unknown contract and a list of unknown services are not treated as errors: the result is
// false, but the INI file gets no entry.
TEST_P(UmaExecucao, NothingFoundReturnsFalseWithoutALine)
{
    EXPECT_FALSE(gera(contrato_ + 1000, d(1, 2, 2025), d(1, 6, 2025), servicos()));
    EXPECT_FALSE(gera(contrato_, d(1, 2, 2025), d(1, 6, 2025), lista({fora_ + 1000})));
    // The three invoices from SetUp and no others.
    EXPECT_EQ(faturas(contrato_).size(), 3);
    EXPECT_TRUE(linhasDoIni().isEmpty());
}

// Unlike the case of nothing found, these two failures leave an entry in the INI file besides
// returning false.
TEST_P(UmaExecucao, AnEmptyListAndDayZeroTakeTheErrorPath)
{
    EXPECT_FALSE(gera(contrato_, d(1, 2, 2025), d(1, 6, 2025), {}));
    ASSERT_EQ(linhasDoIni().size(), 1);
    EXPECT_TRUE(Local->Ini->ReadString(QStringLiteral("Administrativo"), linhasDoIni().first())
                    .contains(QStringLiteral("vazia")));
    // Clears the first error. With the clock pinned, the next one gets the same entry name, and
    // the two could not be told apart.
    Local->Ini->EraseSection(QStringLiteral("Administrativo"));

    // Day 0 is no valid due day, and the date rules throw on it; the run turns that into false and
    // an INI entry.
    db().exec(QStringLiteral("UPDATE cntContrato SET ddVencimento = 0 WHERE idContrato = :c"), {{":c", contrato_}});
    EXPECT_FALSE(gera(contrato_, d(1, 2, 2025), d(1, 6, 2025), servicos()));
    EXPECT_EQ(linhasDoIni(), QStringList{QStringLiteral("Erro em 10/03/2025 14:30:05")});
    // The open February still has its amount of 1, so the failure came before any change that
    // stayed.
    EXPECT_EQ(faturas(contrato_).first().vlFatura, 1);
}

// A second desk generating the same contract while the first one's run is not committed waits
// for it instead of writing the same months again; once the first commits, the second finds
// its invoices and writes none more.
TEST_P(UmaExecucao, ASecondDeskWaitsForTheFirstsRunAndWritesNoMonthTwice)
{
    // Two open writers are needed here, which is possible on PostgreSQL alone of the two engines.
    if (engine() != exq::db::Engine::Postgres)
        GTEST_SKIP() << "SQLite admits one writer at a time";
    // A second connection to the same database plays the other desk; it needs its own name beside
    // the fixture's connection.
    exq::db::Connection outra(QStringLiteral("outra_mesa"));
    outra.open(testDatabase().settings());
    // The value is in milliseconds. Both desks run in this one thread, so an endless wait for the
    // first desk's lock would never reach the commit below; the timeout turns the wait into an
    // error.
    outra.exec(QStringLiteral("SET lock_timeout = 300"));
    // The other desk has its own connection and login but shares the INI file, so its failure is
    // recorded there as well.
    exq::contracts::SessaoDaGeracao outraMesa{outra, QStringLiteral("joao"), Local->Ini.get()};
    // A contract with no invoice yet: every month of the run is new, none to wait on.
    const int novo = rows_->contrato(d(15, 1, 2024), 10);
    rows_->dependente(novo, false);

    // Keeps the first run uncommitted, and with it the locks it took, until the commit further
    // down.
    db().begin();
    ASSERT_TRUE(gera(novo, d(1, 2, 2025), d(1, 6, 2025), servicos()));
    // The first desk's run holds the contract: the second gives up, writing nothing.
    EXPECT_FALSE(
        exq::contracts::GeraFaturas(outraMesa, novo, 2, d(1, 2, 2025), d(1, 6, 2025), false, servicos(), false, false));
    // Ends the first desk's hold on the contract and makes its five invoices visible to the other
    // connection.
    db().commit();
    // Removes the entry left by the second desk's timeout, which was expected.
    Local->Ini->EraseSection(QStringLiteral("Administrativo"));
    const QList<Fatura> primeira = faturas(novo);
    ASSERT_EQ(primeira.size(), 5);

    // The same call that failed before now succeeds, since nothing holds the contract any more.
    ASSERT_TRUE(
        exq::contracts::GeraFaturas(outraMesa, novo, 2, d(1, 2, 2025), d(1, 6, 2025), false, servicos(), false, false));
    const QList<Fatura> depois = faturas(novo);
    // Five invoices, not ten: the second run found the committed months.
    ASSERT_EQ(depois.size(), 5);
    for (int i = 0; i < depois.size(); ++i)
        EXPECT_EQ(depois[i].cdReferencia, primeira[i].cdReferencia);
    outra.close();
}

EXQ_INSTANTIATE_DB_TEST(UmaExecucao);

// Every row a run writes, column by column, for several contracts each in a transaction of its
// own (as a month's generation runs): a change to how the rows are written keeps them as they are.
class VariosContratos : public GeracaoDeFaturas {
protected:
    // The order of the inserts is part of the test. It gives the services the ids 1 to 4, the
    // contracts 1 to 4 and the first invoices 1 to 3, and the expected text names these ids. A row
    // added in between shifts them all.
    void SetUp() override
    {
        GeracaoDeFaturas::SetUp();
        if (IsSkipped())
            return;
        porDependente_ = rows_->servico({Money::fromCents(2000), Money::fromCents(1800), Money::fromCents(2200), true,
                                         Money::fromCents(500), Money::fromCents(400), Money::fromCents(600)});
        // Has a current price alone, as this fixture runs without the old and new price flags.
        simples_ = rows_->servico({Money::fromCents(1000)});
        temporario_ = rows_->servico({Money::fromCents(700), {}, {}, false, Money::fromCents(100), {}, {}, true});
        fora_ = rows_->servico({Money::fromCents(999)});
        // Living, additional, dead and dead additional dependants; an open February with a line
        // of a service not in the list, a paid January.
        completo_ = rows_->contrato(d(15, 1, 2024), 10);
        // Two living dependants, one of them additional, and two dead ones. February comes to 4000
        // + 500 + 1000 + 700 + 100 = 6300, and March, without the temporary 700, to 5600.
        rows_->dependente(completo_, false);
        rows_->dependente(completo_, true);
        rows_->dependente(completo_, true, d(1, 1, 2025));
        rows_->dependente(completo_, false, d(1, 6, 2024));
        const int aberta = rows_->faturaPlano(completo_, QStringLiteral("02/2025"), d(5, 2, 2025), Money::fromCents(1));
        linha(aberta, fora_, Money::fromCents(999));
        // The run replaces this line of 1 with the price of 1000 and drops the line before it,
        // whose service is not listed.
        linha(aberta, simples_, Money::fromCents(1));
        rows_->faturaPlano(completo_, QStringLiteral("01/2025"), d(10, 1, 2025), Money::fromCents(4242),
                           QDateTime(d(9, 1, 2025), QTime(9, 0)));
        // Day 31 in February, no dependants, a removed February.
        dia31_ = rows_->contrato(d(15, 6, 2024), 31);
        // Without dependants the per-dependant service adds nothing, so February is 1000 + 700 =
        // 1700, yet its line of 2000 is still written. The invoice stays removed after the
        // rewrite.
        rows_->faturaPlano(dia31_, QStringLiteral("02/2025"), d(28, 2, 2025), Money::fromCents(5), {}, true);
        // A re-adhesion in January.
        readesao_ = rows_->contrato(d(15, 1, 2020), 20);
        db().exec(QStringLiteral("UPDATE cntContrato SET dtReadesao = :d WHERE idContrato = :c"),
                  {{":d", d(20, 1, 2025)}, {":c", readesao_}});
        // One living dependant who is also additional: February is 2000 + 500 + 1000 + 700 + 100 =
        // 4300.
        rows_->dependente(readesao_, true);
        // Adhered less than a month before the run's start, with a re-adhesion sale.
        recente_ = rows_->contrato(d(10, 2, 2025), 5, QStringLiteral("R-1"));
        // Type 122 is in the seeded list, so this contract starts on 5 February and not in March.
        db().exec(QStringLiteral("INSERT INTO comVenda (cdContrato, idTipoVenda) VALUES ('R-1', 122)"));
        // Not found: nothing written, no row read.
        ausente_ = recente_ + 1000;
    }

    // The rows of `sql`, one line each: columns in order, Null as "-", dates and times as
    // text, amounts in cents.
    enum class Tipo { Inteiro, Texto, Dia, Momento };
    // Columns are read by name in the order given, so the text does not depend on the order in
    // which an engine returns them for SELECT *.
    QStringList linhas(const QString& sql, const QList<QPair<QString, Tipo>>& colunas)
    {
        QStringList saida;
        exq::db::Query q(db(), sql);
        while (q.next()) {
            QStringList campos;
            for (const auto& [nome, tipo] : colunas) {
                // Null is tested before the typed read, so that it shows as "-" and cannot pass
                // for 0 or an empty text.
                if (q.isNull(nome)) {
                    campos << QStringLiteral("-");
                    continue;
                }
                switch (tipo) {
                case Tipo::Inteiro:
                    campos << QString::number(q.integer(nome));
                    break;
                case Tipo::Texto:
                    campos << q.text(nome);
                    break;
                case Tipo::Dia:
                    campos << q.date(nome).toString(Qt::ISODate);
                    break;
                case Tipo::Momento:
                    // Keeps the milliseconds: the second run is pinned at 250 and the stored value
                    // has to carry them.
                    campos << q.dateTime(nome).toString(Qt::ISODateWithMs);
                    break;
                }
            }
            saida << campos.join(u' ');
        }
        return saida;
    }

    // Puts the rows of three tables into one list: the invoices, their lines, and the copies in
    // cntFaturaBAK. Each part is sorted by its key, so the result is the same from run to run.
    QStringList gravado()
    {
        // The columns shared by the invoice and its copy. The names are spelled out because their
        // order here is the order of the fields in the expected text.
        const QList<QPair<QString, Tipo>> fatura{
            {QStringLiteral("idFatura"), Tipo::Inteiro},       {QStringLiteral("idContrato"), Tipo::Inteiro},
            {QStringLiteral("cdReferencia"), Tipo::Texto},     {QStringLiteral("dtVencimento"), Tipo::Dia},
            {QStringLiteral("dtPago"), Tipo::Momento},         {QStringLiteral("vlFatura"), Tipo::Inteiro},
            {QStringLiteral("vlDesconto"), Tipo::Inteiro},     {QStringLiteral("vlPago"), Tipo::Inteiro},
            {QStringLiteral("flPlano"), Tipo::Inteiro},        {QStringLiteral("idAcordo"), Tipo::Inteiro},
            {QStringLiteral("idPessoaBaixa"), Tipo::Inteiro},  {QStringLiteral("idFilialBaixa"), Tipo::Inteiro},
            {QStringLiteral("idTipoFatura"), Tipo::Inteiro},   {QStringLiteral("flExcluida"), Tipo::Inteiro},
            {QStringLiteral("idUsuarioAudita"), Tipo::Inteiro}};
        // The invoice also has who inserted, changed and removed it and when, columns that are not
        // read from the copy.
        QList<QPair<QString, Tipo>> principal = fatura;
        principal << qMakePair(QStringLiteral("nmLoginInclusao"), Tipo::Texto)
                  << qMakePair(QStringLiteral("dtInclusao"), Tipo::Momento)
                  << qMakePair(QStringLiteral("nmLoginAlteracao"), Tipo::Texto)
                  << qMakePair(QStringLiteral("dtAlteracao"), Tipo::Momento)
                  << qMakePair(QStringLiteral("nmLoginExclusao"), Tipo::Texto)
                  << qMakePair(QStringLiteral("dtExclusao"), Tipo::Momento)
                  << qMakePair(QStringLiteral("idFaturaOs"), Tipo::Inteiro);
        // A copy begins with its own id, the operation, the time and the user, followed by the
        // shared columns.
        QList<QPair<QString, Tipo>> copia{{QStringLiteral("idBak"), Tipo::Inteiro},
                                          {QStringLiteral("cdOperacao"), Tipo::Texto},
                                          {QStringLiteral("dtSeguranca"), Tipo::Momento},
                                          {QStringLiteral("nmUsuarioSeguranca"), Tipo::Texto}};
        copia << fatura;
        QStringList tudo;
        tudo << linhas(QStringLiteral("SELECT * FROM cntFatura ORDER BY idFatura"), principal);
        tudo << linhas(QStringLiteral("SELECT * FROM cntServicoFatura ORDER BY idFatura, idServico"),
                       {{QStringLiteral("idFatura"), Tipo::Inteiro},
                        {QStringLiteral("idServico"), Tipo::Inteiro},
                        {QStringLiteral("vlServico"), Tipo::Inteiro},
                        {QStringLiteral("vlPago"), Tipo::Inteiro}});
        tudo << linhas(QStringLiteral("SELECT * FROM cntFaturaBAK ORDER BY idBak"), copia);
        return tudo;
    }

    int porDependente_ = 0, simples_ = 0, temporario_ = 0, fora_ = 0;
    int completo_ = 0, dia31_ = 0, readesao_ = 0, recente_ = 0, ausente_ = 0;
};

TEST_P(VariosContratos, WriteTheseRows)
{
    // The window ends in February, so the temporary price is in the February invoices and not in
    // those of March.
    const QList<TServico*> servicos =
        lista({porDependente_, simples_, temporario_}, QStringLiteral("01/2025"), QStringLiteral("02/2025"));
    // A transaction per contract. The missing contract returns false and its commit has nothing to
    // write, while the others keep their rows.
    for (int contrato : {completo_, dia31_, readesao_, recente_, ausente_}) {
        exq::db::Transaction tx(db());
        EXPECT_EQ(gera(contrato, d(1, 2, 2025), d(1, 3, 2025), servicos), contrato != ausente_) << contrato;
        tx.commit();
    }
    // Again, after the last paid month: the open months are rewritten, by the second login.
    Local->nmLogin = QStringLiteral("joao");
    // A later time with milliseconds and another login set the rows of the second run apart from
    // those of the first.
    db().pinClock(QDateTime(d(11, 3, 2025), QTime(8, 0, 0, 250)));
    // The run asks for January but begins after it, as January is the last paid month. It rewrites
    // February and March, and the paid invoice 2 stays untouched.
    ASSERT_TRUE(gera(completo_, d(1, 1, 2025), d(1, 3, 2025), servicos, true));

    // cntFatura, cntServicoFatura, cntFaturaBAK.
    const char* esperado = R"(1 1 02/2025 2025-02-10 - 6300 - - 1 - - - 2 0 - - - joao 2025-03-11T08:00:00.250 - - -
2 1 01/2025 2025-01-10 2025-01-09T09:00:00.000 4242 - 4242 1 - - - 2 0 - - - - - - - -
3 2 02/2025 2025-02-28 - 1700 - - 1 - - - 2 1 - - - maria 2025-03-10T14:30:05.000 - - -
4 1 03/2025 2025-03-10 - 5600 - - 1 - - - 2 0 - maria 2025-03-10T14:30:05.000 joao 2025-03-11T08:00:00.250 - - -
5 2 03/2025 2025-03-31 - 1000 - - 1 - - - 2 0 - maria 2025-03-10T14:30:05.000 - - - - -
6 3 02/2025 2025-02-20 - 4300 - - 1 - - - 2 0 - maria 2025-03-10T14:30:05.000 - - - - -
7 3 03/2025 2025-03-20 - 3600 - - 1 - - - 2 0 - maria 2025-03-10T14:30:05.000 - - - - -
8 4 02/2025 2025-02-05 - 1700 - - 1 - - - 2 0 - maria 2025-03-10T14:30:05.000 - - - - -
9 4 03/2025 2025-03-05 - 1000 - - 1 - - - 2 0 - maria 2025-03-10T14:30:05.000 - - - - -
1 1 2000 -
1 2 1000 -
1 3 700 -
3 1 2000 -
3 2 1000 -
3 3 700 -
4 1 2000 -
4 2 1000 -
5 1 2000 -
5 2 1000 -
6 1 2000 -
6 2 1000 -
6 3 700 -
7 1 2000 -
7 2 1000 -
8 1 2000 -
8 2 1000 -
8 3 700 -
9 1 2000 -
9 2 1000 -
1 U 2025-03-10T14:30:05.000 maria 1 1 02/2025 2025-02-10 - 6300 - - 1 - - - 2 0 -
2 I 2025-03-10T14:30:05.000 maria 4 1 03/2025 2025-03-10 - 5600 - - 1 - - - 2 0 -
3 U 2025-03-10T14:30:05.000 maria 3 2 02/2025 2025-02-28 - 1700 - - 1 - - - 2 1 -
4 I 2025-03-10T14:30:05.000 maria 5 2 03/2025 2025-03-31 - 1000 - - 1 - - - 2 0 -
5 I 2025-03-10T14:30:05.000 maria 6 3 02/2025 2025-02-20 - 4300 - - 1 - - - 2 0 -
6 I 2025-03-10T14:30:05.000 maria 7 3 03/2025 2025-03-20 - 3600 - - 1 - - - 2 0 -
7 I 2025-03-10T14:30:05.000 maria 8 4 02/2025 2025-02-05 - 1700 - - 1 - - - 2 0 -
8 I 2025-03-10T14:30:05.000 maria 9 4 03/2025 2025-03-05 - 1000 - - 1 - - - 2 0 -
9 U 2025-03-11T08:00:00.250 joao 1 1 02/2025 2025-02-10 - 6300 - - 1 - - - 2 0 -
10 U 2025-03-11T08:00:00.250 joao 4 1 03/2025 2025-03-10 - 5600 - - 1 - - - 2 0 -)";
    // The text has 9 invoices, 20 lines and 10 copies. A copy shows the invoice after the write:
    // the first has 6300, not the earlier 1. Invoice 1 names joao as its last editor, so maria's
    // rewrite of it can be seen in the copies alone. The copies 9 and 10 are the second run's.
    EXPECT_EQ(gravado().join(u'\n').toStdString(), esperado);
    EXPECT_TRUE(linhasDoIni().isEmpty());
}

EXQ_INSTANTIATE_DB_TEST(VariosContratos);

// A write that fails in the third of five months, as a refused procedure (Retorno -1) and as
// a database error.
enum class Falha { RetornoMenosUm, ErroDoBanco };

// The run covers January to May and breaks in March. By then January has been rewritten and
// February is new, so the tests can see that both are undone.
class FalhaNoTerceiroMes : public GeracaoDeFaturas {
protected:
    // Sets the fault up as a trigger in the database, so the code under test runs unchanged. Each
    // engine needs its own syntax.
    void instala(Falha falha)
    {
        const bool pg = engine() == exq::db::Engine::Postgres;
        if (falha == Falha::RetornoMenosUm) {
            // The March invoice vanishes right after its insert: its lines find no invoice.
            if (pg) {
                // The insert itself succeeds and the row is gone afterwards, so no database error
                // occurs. The run must notice that the lines have no invoice to go to.
                db().execScript(
                    QStringLiteral("CREATE FUNCTION fnTesteSomeFatura() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                   "DELETE FROM cntFatura WHERE idFatura = NEW.idFatura; RETURN NULL; END $$;"
                                   "CREATE TRIGGER trgTesteSomeFatura AFTER INSERT ON cntFatura FOR EACH ROW "
                                   "WHEN (NEW.cdReferencia = '03/2025') EXECUTE FUNCTION fnTesteSomeFatura()"));
            } else {
                db().exec(QStringLiteral("CREATE TRIGGER trgTesteSomeFatura AFTER INSERT ON cntFatura "
                                         "WHEN NEW.cdReferencia = '03/2025' BEGIN "
                                         "DELETE FROM cntFatura WHERE idFatura = NEW.idFatura; END"));
            }
        } else if (pg) {
            // Raises an error before a line is stored if the invoice it belongs to is the one of
            // March. Other months pass through.
            db().execScript(
                QStringLiteral("CREATE FUNCTION fnTesteFalhaLinha() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                               "IF (SELECT cdReferencia FROM cntFatura WHERE idFatura = NEW.idFatura) = '03/2025' THEN "
                               "RAISE EXCEPTION 'falha de teste'; END IF; RETURN NEW; END $$;"
                               "CREATE TRIGGER trgTesteFalhaLinha BEFORE INSERT ON cntServicoFatura FOR EACH ROW "
                               "EXECUTE FUNCTION fnTesteFalhaLinha()"));
        } else {
            // ABORT makes the insert fail with the given text, which the test later looks for in
            // the INI entry.
            db().exec(
                QStringLiteral("CREATE TRIGGER trgTesteFalhaLinha BEFORE INSERT ON cntServicoFatura "
                               "WHEN (SELECT cdReferencia FROM cntFatura WHERE idFatura = NEW.idFatura) = '03/2025' "
                               "BEGIN SELECT RAISE(ABORT, 'falha de teste'); END"));
        }
    }

    // Two like contracts: contrato_ takes the faults, while proximo_ stays without invoices to
    // show that a run works again afterwards.
    void SetUp() override
    {
        GeracaoDeFaturas::SetUp();
        if (IsSkipped())
            return;
        contrato_ = rows_->contrato(d(15, 6, 2024), 20);
        proximo_ = rows_->contrato(d(15, 6, 2024), 20);
        servico_ = rows_->servico({Money::fromCents(3000)});
        // An open January that a run would rewrite.
        janeiro_ = rows_->faturaPlano(contrato_, QStringLiteral("01/2025"), d(20, 1, 2025), Money::fromCents(1));
        // Invoice and line both stand at 1, so a rewrite to 3000 that was not undone would show in
        // either.
        linha(janeiro_, servico_, Money::fromCents(1));
    }

    // The state a failed run must leave: January as it was, no February, and one entry in the INI
    // file.
    void verificaNadaMudou(Falha falha)
    {
        const QList<Fatura> f = faturas(contrato_);
        ASSERT_EQ(f.size(), 1);
        EXPECT_EQ(f[0].vlFatura, 1);
        EXPECT_EQ(f[0].linhas, (QList<QPair<int, qint64>>{{servico_, 1}}));
        const QStringList chaves = linhasDoIni();
        ASSERT_EQ(chaves, QStringList{QStringLiteral("Erro em 10/03/2025 14:30:05")});
        const QString valor = Local->Ini->ReadString(QStringLiteral("Administrativo"), chaves.first());
        EXPECT_TRUE(valor.startsWith(QStringLiteral("HOUVE UM ERRO:   "))) << valor.toStdString();
        // A refusal is reported with the procedure's name and the month; a database error with the
        // text raised by the trigger.
        if (falha == Falha::RetornoMenosUm)
            EXPECT_TRUE(valor.contains(QStringLiteral("SPIcntServicoFatura")) &&
                        valor.contains(QStringLiteral("03/2025")))
                << valor.toStdString();
        else
            EXPECT_TRUE(valor.contains(QStringLiteral("falha de teste"))) << valor.toStdString();
        // One line in the file.
        QFile file(Local->Ini->FileName());
        // Reads the file on disk, not the object in memory, so the entry must really have been
        // written, and just once.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll().count("HOUVE UM ERRO"), 1);
    }

    // IF EXISTS lets one script serve both faults, although one trigger at most is present. On
    // PostgreSQL the functions stay behind, so instala can be called once for each fault in a
    // database.
    void remove()
    {
        db().execScript(engine() == exq::db::Engine::Postgres
                            ? QStringLiteral("DROP TRIGGER IF EXISTS trgTesteSomeFatura ON cntFatura;"
                                             "DROP TRIGGER IF EXISTS trgTesteFalhaLinha ON cntServicoFatura")
                            : QStringLiteral("DROP TRIGGER IF EXISTS trgTesteSomeFatura;"
                                             "DROP TRIGGER IF EXISTS trgTesteFalhaLinha"));
    }

    int contrato_ = 0, proximo_ = 0, servico_ = 0, janeiro_ = 0;
};

TEST_P(FalhaNoTerceiroMes, LeavesNothingOfTheRunAndOneIniLine)
{
    // Both faults run on the same contract. The second starts from the same rows because the first
    // left no trace.
    for (Falha falha : {Falha::RetornoMenosUm, Falha::ErroDoBanco}) {
        SCOPED_TRACE(falha == Falha::RetornoMenosUm ? "Retorno -1" : "database error");
        instala(falha);
        EXPECT_FALSE(gera(contrato_, d(1, 1, 2025), d(1, 5, 2025), lista({servico_})));
        verificaNadaMudou(falha);
        // Both errors fall on the same pinned second, so the entry has to go before the next fault
        // is checked.
        Local->Ini->EraseSection(QStringLiteral("Administrativo"));
        remove();
    }
    // Without the fault the next contract generates all five months.
    ASSERT_TRUE(gera(proximo_, d(1, 1, 2025), d(1, 5, 2025), lista({servico_})));
    EXPECT_EQ(faturas(proximo_).size(), 5);
}

// A run inside a transaction the caller has opened: its failure must undo the run's own writes and
// nothing of the caller's.
TEST_P(FalhaNoTerceiroMes, InsideACallersTransactionThatCommits)
{
    // Installed before the transaction begins, so the trigger is not part of what the caller
    // commits.
    instala(Falha::ErroDoBanco);
    db().begin();
    db().exec(QStringLiteral("INSERT INTO comVenda (cdContrato, idTipoVenda) VALUES ('antes', 1)"));
    // On PostgreSQL a failed statement blocks its transaction until a rollback, in full or to a
    // savepoint. The insert that follows shows that the run has cleared this state before it
    // returned.
    EXPECT_FALSE(gera(contrato_, d(1, 1, 2025), d(1, 5, 2025), lista({servico_})));
    // The caller's transaction still works after the failure, on PostgreSQL too.
    db().exec(QStringLiteral("INSERT INTO comVenda (cdContrato, idTipoVenda) VALUES ('depois', 1)"));
    db().commit();
    // Checked after the commit, since the caller's commit must not bring a part of the failed run
    // with it.
    verificaNadaMudou(Falha::ErroDoBanco);
    // Both sales of the caller are there, the one from before the failure and the one from after
    // it.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM comVenda")).toInt(), 2);
}

// A login longer than the invoice's login columns (50 characters; a login may have 60) stops the
// run with the program's own message on both engines, whether the run rewrites an open invoice
// or writes a new one, and nothing of the run stays.
TEST_P(FalhaNoTerceiroMes, ALoginLongerThanTheInvoicesColumnGetsTheProgramsMessage)
{
    // 55 characters lie between the two limits: a login may be this long, but the invoice's column
    // cannot hold it.
    Local->nmLogin = QString(55, u'l');
    // A function and not a value, so the copies are counted again after the runs.
    const auto copias = [&] { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM cntFaturaBAK")).toInt(); };
    const int copiasAntes = copias();
    // coluna is the column the message must name, and faturasAntes the number of invoices the
    // contract has before and after the failure.
    struct Caso {
        int contrato;
        const char* coluna;
        int faturasAntes;
    };
    // contrato_ has an open January, so its run begins with a rewrite and meets the column for
    // changes first. proximo_ has no invoices and meets the one for inserts.
    for (const Caso& caso : {Caso{contrato_, "nmLoginAlteracao", 1}, Caso{proximo_, "nmLoginInclusao", 0}}) {
        SCOPED_TRACE(caso.coluna);
        EXPECT_FALSE(gera(caso.contrato, d(1, 1, 2025), d(1, 5, 2025), lista({servico_})));
        const QStringList chaves = linhasDoIni();
        ASSERT_EQ(chaves.size(), 1);
        const QString linha = Local->Ini->ReadString(QStringLiteral("Administrativo"), chaves.first());
        EXPECT_TRUE(linha.startsWith(QStringLiteral("HOUVE UM ERRO:")) &&
                    linha.endsWith(QStringLiteral("O campo \"%1\" aceita no máximo 50 caracteres; foram informados 55.")
                                       .arg(QLatin1String(caso.coluna))))
            << linha.toStdString();
        EXPECT_EQ(faturas(caso.contrato).size(), caso.faturasAntes);
        // Clears the entry so that the next case again finds exactly one.
        Local->Ini->EraseSection(QStringLiteral("Administrativo"));
    }
    const QList<Fatura> janeiro = faturas(contrato_);
    ASSERT_EQ(janeiro.size(), 1);
    EXPECT_EQ(janeiro[0].vlFatura, 1);
    // The copies are part of the run too: a rewrite that was refused may not leave one.
    EXPECT_EQ(copias(), copiasAntes);
}

// Several open months rewritten by one run while the database skips the write of one of them (as
// it would for an invoice changed under the run): the run stops naming that month as the
// procedure's refusal, and leaves nothing; without the fault the same run rewrites each open
// month in place with its lines and its copy, in month order, and adds the missing one.
TEST_P(FalhaNoTerceiroMes, SeveralOpenMonthsRewrittenTogetherAndOneRefused)
{
    // Ids by month, position 0 being January, to check later that each invoice kept its identity.
    QList<int> abertas{janeiro_};
    for (int mes = 2; mes <= 4; ++mes) {
        // The number is padded to two digits, 2 giving 02/2025. Each month's amount in cents
        // equals its number, so untouched invoices can be told apart.
        const int f = rows_->faturaPlano(contrato_, QStringLiteral("%1/2025").arg(mes, 2, 10, QLatin1Char('0')),
                                         d(20, mes, 2025), Money::fromCents(mes));
        linha(f, servico_, Money::fromCents(mes));
        abertas << f;
    }
    const auto copias = [&] { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM cntFaturaBAK")).toInt(); };
    const int copiasAntes = copias();
    const bool pg = engine() == exq::db::Engine::Postgres;
    // A BEFORE UPDATE trigger that returns NULL on PostgreSQL, like RAISE(IGNORE) on SQLite, skips
    // the row without an error. The run can notice it only because the row was not written.
    if (pg)
        db().execScript(QStringLiteral(
            "CREATE FUNCTION fnTestePulaFatura() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RETURN NULL; END $$;"
            "CREATE TRIGGER trgTestePulaFatura BEFORE UPDATE ON cntFatura FOR EACH ROW "
            "WHEN (OLD.cdReferencia = '03/2025') EXECUTE FUNCTION fnTestePulaFatura()"));
    else
        db().exec(QStringLiteral("CREATE TRIGGER trgTestePulaFatura BEFORE UPDATE ON cntFatura "
                                 "WHEN old.cdReferencia = '03/2025' BEGIN SELECT RAISE(IGNORE); END"));
    EXPECT_FALSE(gera(contrato_, d(1, 1, 2025), d(1, 5, 2025), lista({servico_})));
    const QStringList chaves = linhasDoIni();
    ASSERT_EQ(chaves.size(), 1);
    const QString linhaDoIni = Local->Ini->ReadString(QStringLiteral("Administrativo"), chaves.first());
    // The message must single out March, although the months around it could be written.
    EXPECT_TRUE(
        linhaDoIni.endsWith(QStringLiteral("SPUcntFatura recusou a gravação da fatura de 03/2025 (Retorno -1).")))
        << linhaDoIni.toStdString();
    QList<Fatura> f = faturas(contrato_);
    ASSERT_EQ(f.size(), 4);
    // Amount and line are back at the month's number, for the months before March and after it
    // alike.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(f[i].idFatura, abertas[i]);
        EXPECT_EQ(f[i].vlFatura, i + 1);
        EXPECT_EQ(f[i].linhas, (QList<QPair<int, qint64>>{{servico_, i + 1}}));
    }
    EXPECT_EQ(copias(), copiasAntes);
    Local->Ini->EraseSection(QStringLiteral("Administrativo"));

    // Removes the fault for the second run; on PostgreSQL the function stays but is no longer
    // called.
    db().execScript(pg ? QStringLiteral("DROP TRIGGER trgTestePulaFatura ON cntFatura")
                       : QStringLiteral("DROP TRIGGER trgTestePulaFatura"));
    ASSERT_TRUE(gera(contrato_, d(1, 1, 2025), d(1, 5, 2025), lista({servico_})));
    f = faturas(contrato_);
    ASSERT_EQ(f.size(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // The fifth invoice, May, is new and has no earlier id to compare with.
        if (i < 4) {
            EXPECT_EQ(f[i].idFatura, abertas[i]);
        }
        EXPECT_EQ(f[i].dtVencimento, d(20, i + 1, 2025));
        EXPECT_EQ(f[i].vlFatura, 3000);
        EXPECT_EQ(f[i].linhas, (QList<QPair<int, qint64>>{{servico_, 3000}}));
    }
    QStringList feitas;
    exq::db::Query q(db(),
                     QStringLiteral("SELECT cdOperacao, cdReferencia, vlFatura, nmUsuarioSeguranca FROM cntFaturaBAK "
                                    "ORDER BY idBak"));
    while (q.next())
        feitas << QStringLiteral("%1 %2 %3 %4")
                      .arg(q.text(QStringLiteral("cdOperacao")), q.text(QStringLiteral("cdReferencia")))
                      .arg(q.integer(QStringLiteral("vlFatura")))
                      .arg(q.text(QStringLiteral("nmUsuarioSeguranca")));
    // mid skips the copies that were there before, and the refused run added none. What is left is
    // the second run: four rewrites in month order, then the insert of May.
    EXPECT_EQ(feitas.mid(copiasAntes),
              (QStringList{QStringLiteral("U 01/2025 3000 maria"), QStringLiteral("U 02/2025 3000 maria"),
                           QStringLiteral("U 03/2025 3000 maria"), QStringLiteral("U 04/2025 3000 maria"),
                           QStringLiteral("I 05/2025 3000 maria")}));
    EXPECT_TRUE(linhasDoIni().isEmpty());
}

EXQ_INSTANTIATE_DB_TEST(FalhaNoTerceiroMes);

} // namespace
