// The road-distance client against the local HTTPS stand-in replaying recorded replies: the
// request as the server received it (one value per parameter, accents and "&" kept), the
// distance in whole kilometres, the addresses the service gave, and failures (not JSON, a
// 500, silence) whose texts never hold the key. Nothing is asked for an empty or equal pair.
#include "platform/net/RoadDistance.h"
#include "tests/net/TestPeers.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using exq::net::RoadDistance;
using exq::net::RoadDistanceClient;
using exq::test::RoadDistanceTestServer;

// The server is a member and GoogleTest builds a new fixture for each test, so the list of
// received requests starts empty. The tests that count requests depend on that.
class RoadDistanceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(peer.listening()); }
    RoadDistance ask(const QString& de, const QString& para, int timeout = 5)
    {
        return RoadDistanceClient(peer.settings(timeout)).lookup(de, para);
    }
    RoadDistanceTestServer peer;
};

TEST_F(RoadDistanceTest, TheRequestCarriesEachValueOnItsOwn)
{
    // The reply has to be chosen before the question is asked, here and in the tests below.
    peer.replay(QStringLiteral("campinas"));
    // Unencoded, the "&" and "=" would split a value into several parameters and the "#" would cut
    // off the rest of the address. The blanks at both ends must be gone on arrival.
    const RoadDistance r = ask(QStringLiteral("  Rua A & B, 12 - São João  "), QStringLiteral("Praça Ação=1?#x"));
    ASSERT_EQ(r.outcome, RoadDistance::Outcome::Answered) << r.error;
    // Fatal, because first() must not be called on an empty list. It also shows that one lookup
    // sends one request.
    ASSERT_EQ(peer.requests().size(), 1);
    const auto request = peer.requests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.body, "{}");
    EXPECT_TRUE(request.headers.value("content-type").startsWith("application/json"));
    // Checked apart from the value, since value() gives an empty result for an absent header too.
    // The header must be there and be empty.
    EXPECT_TRUE(request.headers.contains("x-idempotency-key"));
    EXPECT_EQ(request.headers.value("x-idempotency-key"), QByteArray());
    // The word stands alone, without a token: the key travels as a query parameter.
    EXPECT_EQ(request.headers.value("authorization"), QByteArrayLiteral("Bearer"));
    EXPECT_TRUE(request.target.startsWith(RoadDistanceTestServer::kPath));
    const QHash<QString, QString> q = RoadDistanceTestServer::query(request);
    const QHash<QString, QString> expected = {
        {QStringLiteral("origins"), QStringLiteral("Rua A & B, 12 - São João,Brasil")},
        {QStringLiteral("destinations"), QStringLiteral("Praça Ação=1?#x,Brasil")},
        {QStringLiteral("mode"), QStringLiteral("CAR")},
        {QStringLiteral("language"), QStringLiteral("pt-BR")},
        {QStringLiteral("sensor"), QStringLiteral("false")},
        {QStringLiteral("key"), QString::fromLatin1(RoadDistanceTestServer::kKey)},
    };
    // Compares the whole set, so a parameter too many fails as surely as a missing one. Both
    // places arrive trimmed and with ",Brasil" added.
    EXPECT_EQ(q, expected);
}

TEST_F(RoadDistanceTest, RepliesGiveTheAddressesAndTheDistanceRoundedUp)
{
    // An empty optional means that the reply gave no such value, which is different from an empty
    // address or zero kilometres.
    struct Caso {
        const char* gravada;
        std::optional<QString> origem;
        std::optional<QString> destino;
        std::optional<int> km;
        std::optional<int> kmIdaEVolta;
    };
    const Caso casos[] = {
        {"campinas", QStringLiteral("Av. Paulista, 1000 - Bela Vista, São Paulo - SP, 01310-100, Brasil"),
         QStringLiteral("R. Barão de Jaguara, 1000 - Centro, Campinas - SP, 13015-002, Brasil"), 99, 198},
        // The last row's last element: 850 m is one kilometre, not 850.
        {"varios_elementos", QStringLiteral("Campinas - SP, Brasil"), QStringLiteral("Jundiaí - SP, Brasil"), 1, 2},
        {"vazia", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        // A blank address of the service leaves the field as typed; no distance, no kilometres.
        {"nao_encontrado", QStringLiteral("Rua Sem Nome - Lugar Nenhum, Brasil"), std::nullopt, std::nullopt,
         std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.gravada);
        peer.replay(QString::fromLatin1(c.gravada));
        const RoadDistance r = ask(QStringLiteral("Origem"), QStringLiteral("Destino"));
        // Replies without a distance count as Answered too. The outcome tells whether the service
        // replied in a usable form, not whether it found a route.
        ASSERT_EQ(r.outcome, RoadDistance::Outcome::Answered) << r.error;
        EXPECT_EQ(r.origin, c.origem);
        EXPECT_EQ(r.destination, c.destino);
        EXPECT_EQ(r.kilometres(false), c.km);
        // With true the figure is for going and coming back: 198 beside 99, and 2 beside 1.
        EXPECT_EQ(r.kilometres(true), c.kmIdaEVolta);
    }
    // Exactly a whole number of kilometres stays.
    EXPECT_EQ(
        RoadDistanceClient::readReply(R"({"rows":[{"elements":[{"distance":{"value":12000}}]}]})").kilometres(false),
        12);
}

TEST_F(RoadDistanceTest, FailuresAreToldWithoutTheKey)
{
    struct Caso {
        const char* nome;
        int status;
        QByteArray body;
        int atraso;
    };
    // Each row fails at another step: text that does not parse, JSON that is not an object, a
    // status that decides even though the body is good JSON, and a reply held back past the
    // client's timeout.
    const Caso casos[] = {
        {"not JSON", 200, "<html>erro</html>", 0},
        {"a JSON list", 200, "[1,2]", 0},
        {"a server error", 500, R"({"error_message":"falhou"})", 0},
        {"silence", 200, "{}", 3000},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        peer.answer(c.status, c.body, c.atraso);
        // The short timeout of 1 makes the client give up before the reply delayed by 3000 is
        // sent.
        const RoadDistance r = ask(QStringLiteral("A"), QStringLiteral("B"), 1);
        EXPECT_EQ(r.outcome, RoadDistance::Outcome::Failed);
        EXPECT_FALSE(r.error.isEmpty());
        // The key is part of the request's address, so an error text that quoted the address would
        // show it.
        EXPECT_FALSE(r.error.contains(QLatin1String(RoadDistanceTestServer::kKey)));
        EXPECT_FALSE(r.metres);
    }
}

TEST_F(RoadDistanceTest, NothingIsAskedForAnEmptyOrEqualPairOrWithoutAService)
{
    // The blanks must be trimmed before the pair is judged: "   " then counts as empty, and " Rua
    // X " equals "Rua X".
    for (const auto& [de, para] :
         {std::pair{QStringLiteral(""), QStringLiteral("B")}, std::pair{QStringLiteral("A"), QStringLiteral("   ")},
          std::pair{QStringLiteral(" Rua X "), QStringLiteral("Rua X")}}) {
        const RoadDistance r = ask(de, para);
        EXPECT_EQ(r.outcome, RoadDistance::Outcome::NotAsked);
    }
    // The pair asked with these settings is a good one, so only the missing address can stop the
    // request.
    exq::net::RoadDistanceSettings semServico = peer.settings();
    semServico.address.clear();
    EXPECT_EQ(RoadDistanceClient(semServico).lookup(QStringLiteral("A"), QStringLiteral("B")).outcome,
              RoadDistance::Outcome::NotAsked);
    // Checked once at the end, this covers all four lookups: the three pairs and the one without
    // an address.
    EXPECT_TRUE(peer.requests().isEmpty());
}

TEST_F(RoadDistanceTest, AServerWithoutTheTrustedCertificateIsRefused)
{
    exq::net::RoadDistanceSettings s = peer.settings();
    // Without the test authority the client has no reason to accept this server's certificate,
    // although the server is running.
    s.caFile.clear();
    const RoadDistance r = RoadDistanceClient(s).lookup(QStringLiteral("A"), QStringLiteral("B"));
    EXPECT_EQ(r.outcome, RoadDistance::Outcome::Failed);
    // The connection must end during the TLS handshake, before the request with the key in its
    // address is sent.
    EXPECT_TRUE(peer.requests().isEmpty());
}

} // namespace
