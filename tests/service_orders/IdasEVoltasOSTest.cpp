// Round trips to PostgreSQL of the attendant's work on the order screen, counted at a relay that
// stands for a distant desk: each one costs the network's round-trip time, so each action has a
// budget of them.
#include "service_orders/screens/ordem/AbaRegistroObito.h"
#include "service_orders/screens/ordem/AbaSolicitante.h"
#include "service_orders/screens/ordem/CascataEndereco.h"
#include "tests/service_orders/EscolhasDoObito.h"
#include "tests/service_orders/ExtrasFixture.h"
#include "tests/service_orders/OrdemEmOutrosLugares.h"
#include "tests/support/RelayedDatabase.h"

#include <QLineEdit>
#include <iostream>

namespace {

class OSAoLonge : public ExtrasDaOS {
protected:
    void SetUp() override
    {
        ExtrasDaOS::SetUp();
        if (IsSkipped())
            return;
        // The rows of the lists a save asks for, which the loaded order does not name yet.
        obito_ = EscolhasDoObito::insere(db());
        relay_ = exq::test::reopenThroughRelay(db(), testDatabase());
        if (!relay_)
            GTEST_SKIP() << "the test cluster has no TLS port: run the tests through scripts/test.sh";
        // A little distance, so that what the program sends at once counts as one round trip
        // however its writes fall; a round-trip time given shows the times at that distance.
        const int ms = qEnvironmentVariableIntValue("EXQ_RELAY_RTT_MS");
        relay_->setRoundTrip(std::chrono::milliseconds(ms > 0 ? ms : 2));
    }
    void TearDown() override
    {
        frm.reset();
        if (relay_)
            db().close();
        relay_.reset();
        ExtrasDaOS::TearDown();
    }
    // The round trips of `action`, shown beside its name.
    std::int64_t idasEVoltas(const char* acao, const std::function<void()>& action)
    {
        exq::test::RoundTripMeter meter(*relay_);
        action();
        const std::int64_t trips = meter.roundTrips();
        std::cout << "[ round trips ] " << acao << ": " << trips << " (" << meter.elapsed().count() << " ms)\n";
        return trips;
    }
    // What the loaded order lacks for a save, chosen on the screen.
    void completaOrdem() { obito_.escolheNa(*frm); }
    std::unique_ptr<exq::test::DelayingRelay> relay_;
    EscolhasDoObito obito_;
};

TEST_P(OSAoLonge, TheOrderListAndAnOrderOpenInAFewRoundTrips)
{
    const auto lista = idasEVoltas("open the order list (first)", [&] { abre(); });
    const auto ordem = idasEVoltas("open an order (first)", [&] { mostra(os_); });
    frm.reset();
    const auto listaDeNovo = idasEVoltas("open the order list (again)", [&] { abre(); });
    const auto ordemDeNovo = idasEVoltas("open an order (again)", [&] { mostra(os_); });
    const auto altera = idasEVoltas("Alterar", [&] { frm->tbtAlteraClick(); });
    ASSERT_EQ(frm->Op, TOperacao::u);
    completaOrdem();
    frm->Obito->edtLocalVelorio->setText(QStringLiteral("AO LADO DA IGREJA"));
    const auto grava = idasEVoltas("Gravar (first)", [&] {
        exq::test::resetDialogs();
        frm->tbtGravaClick();
    });
    ASSERT_EQ(frm->Op, TOperacao::b) << exq::test::dialogs().messages().join(QLatin1Char('|')).toStdString();
    const auto alteraDeNovo = idasEVoltas("Alterar (again)", [&] { frm->tbtAlteraClick(); });
    ASSERT_EQ(frm->Op, TOperacao::u);
    frm->Obito->edtLocalVelorio->setText(QStringLiteral("EM FRENTE A IGREJA"));
    const auto gravaDeNovo = idasEVoltas("Gravar (again)", [&] {
        exq::test::resetDialogs();
        frm->tbtGravaClick();
    });
    ASSERT_EQ(frm->Op, TOperacao::b) << exq::test::dialogs().messages().join(QLatin1Char('|')).toStdString();
    const auto fecha = idasEVoltas("quit", [&] {
        frm.reset();
        db().close();
    });
    // Each within its count. The lists of registries are read once a session, together when the
    // screen opens (then the list of orders); an order's people and streets each in one statement; "Alterar" edits the
    // order on screen once the row's version says no one saved it since (one statement), and the rest after its save
    // keeps what the save wrote, neither reading it again. The first "Alterar" in a session reads the setting of the
    // death's limits with the versions, and the first save the written tables' text sizes. BEGIN, savepoints and the
    // plan mode's settings go with the statement after them. An order's own reads (its texts, people, streets,
    // observations, services, lines, credits, certificate) go to the server together, with the names of its branches
    // the session does not keep yet, and the lists of its streets' places new to the session together after them. The
    // warnings after a save (the deceased's loans, the applicant's other orders with open invoices) read together.
    EXPECT_LE(lista, 2);
    EXPECT_LE(ordem, 2);
    EXPECT_LE(listaDeNovo, 1);
    EXPECT_LE(ordemDeNovo, 1);
    EXPECT_LE(altera, 1);
    EXPECT_LE(grava, 7);
    EXPECT_LE(alteraDeNovo, 1);
    EXPECT_LE(gravaDeNovo, 6);
    EXPECT_LE(fecha, 2);
}

// Another order, its streets in a city and neighbourhoods the session has not shown: its own reads
// go together, then the lists its addresses' levels show (the state's cities, the city's
// neighbourhoods, each neighbourhood's streets) together, once for both streets.
TEST_P(OSAoLonge, AnOrderWithStreetsInPlacesNewToTheSessionOpensInTwoRoundTrips)
{
    const auto outra = OrdemEmOutrosLugares::insere(db(), solicitante_, Local->idFilialUsuario);
    abre();
    mostra(os_);
    const auto ordem = idasEVoltas("open another order, its streets new to the session", [&] { mostra(outra.os); });
    EXPECT_EQ(frm->Solicitante->endereco->logradouro->currentText(), QStringLiteral("RUA MORAES E VALE"));
    EXPECT_EQ(frm->Obito->velorio->logradouro->currentText(), QStringLiteral("RUA PRESIDENTE PEDREIRA"));
    EXPECT_LE(ordem, 2);
    // The first order again: every list it shows is the session's already.
    EXPECT_LE(idasEVoltas("open the first order again", [&] { mostra(os_); }), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, OSAoLonge, ::testing::Values(exq::db::Engine::Postgres), exq::test::engineName);

} // namespace
