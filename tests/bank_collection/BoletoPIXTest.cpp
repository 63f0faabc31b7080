// The bank web API client against a loopback stand-in that demands the test's client
// certificate: the token cached for every workstation, the registration's body and
// headers, the bank's answers and refusals, and what never leaves memory.
#include "bank_collection/webapi/BoletoPIX.h"
#include "bank_collection/webapi/ProvisionaChaveApi.h"
#include "bank_collection/webapi/TokenSeal.h"
#include "tests/bank_collection/BankApiFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>

namespace {

using exq::Money;
using exq::boleto::BankApiError;
using exq::boleto::TBoletoPIX;
using exq::test::BankApiPeer;
using exq::test::LocalHttpServer;

// The instant every test pins as the server's clock. Expected values are worked out from it: the
// issue date 2026-03-10 in the registration body, token expiries as kNow plus seconds, and
// "yesterday" for an overdue title.
const QDateTime kNow(QDate(2026, 3, 10), QTime(10, 0, 0));

// Turns the client id into a QByteArray so it can be joined into the expected form body and
// compared with raw header values.
QByteArray clientIdBytes()
{
    return BankApiPeer::kClientId;
}

// The reply of an accepted registration; `qrcode` is the dados_qrcode member's value.
QByteArray registrationAnswer(const QByteArray& qrcode)
{
    // `qrcode` is spliced in as raw JSON, so it must itself be a valid value: `null` or a whole
    // object. The closing braces after it end `data` and the root. The numbers differ on purpose
    // from what client() sends (00012346 against 00012345, and 0000004711 against 4711), so a test
    // can tell that the answer replaced the input.
    return R"({"data":{"dado_boleto":{"dados_individuais_boleto":[{"texto_seu_numero":"0000004711",)"
           R"("numero_nosso_numero":"00012346","numero_linha_digitavel":"34191090080001234567815000012345678901234567890",)"
           R"("codigo_barras":"34197901234567890123456789012345678901234567"}]},"dados_qrcode":)" +
           qrcode + "}}";
}

// Runs each TEST_P against a database whose clock is fixed and whose tbgTokenAPI row holds the
// test's credentials. Tests put replies on a BankApiPeer, drive a client built by client(), then
// check three places: the client's public result fields, the requests the peer recorded, and the
// token row.
class BoletoPIXTest : public exq::test::DbTest {
protected:
    void SetUp() override
    {
        // The base class comes first because the lines below use db().
        DbTest::SetUp();
        // A fatal failure here ends SetUp, and googletest then skips the test body, so no test
        // runs without its certificates.
        ASSERT_TRUE(BankApiPeer::pki().ok() && BankApiPeer::strangerPki().ok()) << "openssl não criou as autoridades";
        // With the clock pinned, "seconds left" on a token is exact and does not depend on how
        // long a test takes.
        db().pinClock(kNow);
        BankApiPeer::provision(db());
    }

    // Puts a token in the cache with a chosen remaining life. It seals with the same secret and
    // client id that the peer's settings carry, so a normal client can open it. It is an UPDATE,
    // so the row made by provision() must already exist.
    void storeToken(const QString& token, int secondsLeft)
    {
        db().exec(QStringLiteral("UPDATE tbgTokenAPI SET token = :t, dtToken = :dt WHERE client_id = :id"),
                  {{":t", exq::boleto::webapi::sealToken(token, BankApiPeer::kSecret, BankApiPeer::kClientId)},
                   {":dt", kNow.addSecs(secondsLeft)},
                   {":id", QString::fromLatin1(BankApiPeer::kClientId)}});
    }

    // A client with every input of a valid registration.
    std::unique_ptr<TBoletoPIX> client(const BankApiPeer& peer) { return client(peer.settings()); }
    // Builds a client that would register successfully, so a test changes only the field it is
    // about. Token_PIX is left unset: a test must either call GetTokenPIX or assign a token before
    // PostBoletoPIX, which otherwise stops with its token error.
    std::unique_ptr<TBoletoPIX> client(const exq::boleto::webapi::BankApiSettings& settings)
    {
        auto c = std::make_unique<TBoletoPIX>(db(), settings);
        c->IdBeneficiario = QStringLiteral("150000123456");
        c->TipoPessoa = QStringLiteral("F");
        c->CpfCnpj = QStringLiteral("12345678909");
        // The apostrophe and ampersand exercise the text cleaning: the body carries "Maria DAjuda
        // Filhos", with the apostrophe dropped and the ampersand turned into a space between the
        // two already there.
        c->Nome = QStringLiteral("Maria D'Ajuda & Filhos");
        c->Endereco = QStringLiteral("Rua A-B, 12/3");
        c->Numero = QStringLiteral("7");
        // Longer than the body allows: it goes out cut to its first 15 characters, "Jardim das
        // Oliv".
        c->Bairro = QStringLiteral("Jardim das Oliveiras Norte");
        c->Cidade = QStringLiteral("Fortaleza");
        c->UF = QStringLiteral("CE");
        c->CEP = QStringLiteral("60000000");
        c->NossoNumero = QStringLiteral("00012345");
        c->IdBoleto = QStringLiteral("77");
        c->IdFatura = QStringLiteral("4711");
        c->SeuNumero = QStringLiteral("4711");
        // R$ 123,45, which the body carries in cents padded to nine digits, 000012345.
        c->ValorNominal = Money::fromCents(12345);
        // A month end chosen for the payment limit: six months later there is no 31 February, and
        // the expected body has 2027-02-28.
        c->DataVencimento = QDate(2026, 8, 31);
        c->Linha1 = QStringLiteral("Pague até \"31/08\"");
        c->Linha2 = QStringLiteral("Linha dois");
        c->CdCarteira = QStringLiteral("109");
        c->CdEspecie = QStringLiteral("01");
        c->CdChavePIX = QStringLiteral("chave@exemplo.com.br");
        // Differs from CEP above, so the rule that forces the state to CE stays out of the way
        // unless a test makes the two equal.
        c->CepPadrao = QStringLiteral("60025100");
        return c;
    }

    // Reads the column as it is stored, without opening the seal. A NULL token comes back as an
    // empty string, so isEmpty() means that nothing is cached.
    QString storedToken()
    {
        return db()
            .scalar(QStringLiteral("SELECT token FROM tbgTokenAPI WHERE client_id = :id"),
                    {{":id", QString::fromLatin1(BankApiPeer::kClientId)}})
            .toString();
    }
};

// Pins the reuse limit from both sides: 11 seconds left is still used, 10 is not. The second half
// follows the renewed token through the request, the row and another client.
TEST_P(BoletoPIXTest, ACachedTokenIsReusedUntilTenSecondsBeforeItsExpiry)
{
    BankApiPeer peer;
    storeToken(QStringLiteral("tok-antigo"), 11);
    auto first = client(peer);
    first->GetTokenPIX();
    EXPECT_TRUE(first->GetTokenResult);
    EXPECT_EQ(first->Token_PIX, QStringLiteral("tok-antigo"));
    EXPECT_TRUE(peer.server().requests().isEmpty()) << "a cached token needs no request";

    storeToken(QStringLiteral("tok-antigo"), 10);
    // Scripted replies are handed out one by one in order, and this list holds just the one
    // renewal the test expects.
    peer.server().script(BankApiPeer::kTokenPath, {BankApiPeer::tokenReply("tok-novo", "3600")});
    auto second = client(peer);
    second->GetTokenPIX();
    EXPECT_TRUE(second->GetTokenResult);
    EXPECT_EQ(second->Token_PIX, QStringLiteral("tok-novo"));
    const auto requests = peer.requestsTo(BankApiPeer::kTokenPath);
    // Fatal, because the lines below index the first request.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, QByteArray("POST"));
    // The whole form is compared, so the order of the fields and the absence of any other field
    // are part of the check.
    EXPECT_EQ(requests[0].body, QByteArray("client_id=") + clientIdBytes() + "&client_secret=" + BankApiPeer::kSecret +
                                    "&grant_type=client_credentials");
    EXPECT_TRUE(requests[0].headers.value("content-type").startsWith("application/x-www-form-urlencoded"));
    // The name comes from the certificate the client presented in the TLS handshake, which shows
    // that the stored credentials were really used for the connection.
    EXPECT_EQ(requests[0].clientCommonName, QStringLiteral("Cliente de Teste"));

    // Stored for every workstation with its expiry by the server's clock, and sealed.
    const QDateTime expiry = exq::db::asDateTime(db().scalar(QStringLiteral("SELECT dtToken FROM tbgTokenAPI")));
    // The reply gave a lifetime of 3600 seconds, and the row holds the pinned time plus that,
    // 11:00:00 on the same day.
    EXPECT_EQ(expiry, kNow.addSecs(3600));
    EXPECT_FALSE(storedToken().contains(QStringLiteral("tok-novo")));
    auto otherWorkstation = client(peer);
    // This object shares nothing with `second` except the row, so getting the token while the
    // request count stays at 1 proves that it came from the database.
    otherWorkstation->GetTokenPIX();
    EXPECT_EQ(otherWorkstation->Token_PIX, QStringLiteral("tok-novo"));
    EXPECT_EQ(peer.server().requests().size(), 1);

    // The access token of a successful reply is masked in the reply text kept for diagnosis.
    EXPECT_TRUE(second->GetResponseError.contains(QStringLiteral("\"access_token\":\"***\"")))
        << second->GetResponseError;
    EXPECT_FALSE(second->GetResponseError.contains(QStringLiteral("tok-novo")));
}

TEST_P(BoletoPIXTest, ATokenSealedWithAnotherSecretOrAPlainOneIsNotUsed)
{
    BankApiPeer peer;
    // The expiry is ten minutes ahead, so the lack of a seal is the only reason left to reject
    // this text and ask the bank again.
    db().exec(QStringLiteral("UPDATE tbgTokenAPI SET token = 'texto-claro', dtToken = :dt"),
              {{":dt", kNow.addSecs(600)}});
    peer.server().script(BankApiPeer::kTokenPath, {BankApiPeer::tokenReply("tok-1")});
    auto c = client(peer);
    c->GetTokenPIX();
    EXPECT_EQ(c->Token_PIX, QStringLiteral("tok-1"));
    EXPECT_EQ(peer.server().requests().size(), 1);

    auto settings = peer.settings();
    settings.clientSecret = QStringLiteral("outro-segredo-qualquer");
    TBoletoPIX stranger(db(), settings);
    // By now the row holds tok-1 sealed with the right secret and still valid. Reading it with
    // another secret leaves Token_PIX empty and raises no exception, so an unreadable cache counts
    // as no cache.
    stranger.ConsultaParametrosToken(settings.clientId);
    EXPECT_TRUE(stranger.Token_PIX.isEmpty());
}

// Three replies that bring no token: a refusal, a redirect and an empty success. In each,
// GetTokenPIX reports through its result fields instead of throwing, and a following PostBoletoPIX
// stops with its own token error.
TEST_P(BoletoPIXTest, RefusedTokenRequestsGiveTheStatusLineAndBody)
{
    BankApiPeer peer;
    LocalHttpServer::Route moved = BankApiPeer::reply(302, "movido", "text/plain");
    // The target is on the same server, so following the redirect would show up as an extra
    // request in the count at the end.
    moved.location = "/outro";
    peer.server().script(BankApiPeer::kTokenPath, {BankApiPeer::reply(401, R"({"error":"invalid_client"})"), moved,
                                                   BankApiPeer::reply(204, "")});
    struct Case {
        QString error;
    } cases[] = {{QStringLiteral("Erro: HTTP/1.1 401 Unauthorized - {\"error\":\"invalid_client\"}")},
                 {QStringLiteral("Erro: HTTP/1.1 302 Found")},
                 {QStringLiteral("Erro: HTTP/1.1 204 No Content")}};
    // The peer outlives the loop, so each round takes the next scripted reply and the order of
    // `cases` must match the script. Only the 401 error carries the body after the status line;
    // the text "movido" of the redirect is not repeated.
    for (const Case& expected : cases) {
        auto c = client(peer);
        c->GetTokenPIX();
        EXPECT_FALSE(c->GetTokenResult);
        EXPECT_EQ(c->GetTokenError, expected.error);
        EXPECT_TRUE(c->Token_PIX.isEmpty());
        // With Token_PIX empty this must not reach the network. The total of three requests below
        // covers it too, since each round accounts for one token request.
        c->PostBoletoPIX();
        EXPECT_FALSE(c->PostBoletoPIXResult);
        EXPECT_EQ(c->PostBoletoPIXError, QStringLiteral("Erro: Token OAuth não gerado ou venceu!"));
    }
    // The redirect was not followed: the secret went to the token address only.
    EXPECT_EQ(peer.server().requests().size(), 3);
    EXPECT_TRUE(storedToken().isEmpty());
}

// Incomplete credentials raise BankApiError, unlike a refusal by the bank, which fills
// GetTokenError. Each case takes away one thing and expects the message to name it.
TEST_P(BoletoPIXTest, MissingCredentialsStopBeforeAnyRequest)
{
    BankApiPeer peer;
    struct Case {
        bool certificate;
        bool key;
        bool row;
        const char* says;
    } cases[] = {
        {true, false, true, "chave privada"}, {false, true, true, "certificado"}, {true, true, false, "tbgTokenAPI"}};
    for (const Case& c : cases) {
        // Removes the complete row that SetUp inserted, so that provision() can write one lacking
        // the certificate or the key, or the table can stay empty.
        db().exec(QStringLiteral("DELETE FROM tbgTokenAPI"));
        if (c.row)
            BankApiPeer::provision(db(), c.certificate, c.key);
        auto pix = client(peer);
        try {
            pix->GetTokenPIX();
            ADD_FAILURE() << "no error for " << c.says;
        } catch (const BankApiError& e) {
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.says))) << e.text();
        }
    }
    auto incomplete = peer.settings();
    incomplete.clientSecret.clear();
    TBoletoPIX pix(db(), incomplete);
    EXPECT_THROW(pix.GetTokenPIX(), BankApiError);
    EXPECT_TRUE(peer.server().requests().isEmpty());
}

// Compares the whole body as text. A parsed comparison would lose what matters here: the order of
// the members, the two `mensagem` entries under one key, which a JSON object in Qt cannot hold
// twice, and the closing line break.
TEST_P(BoletoPIXTest, TheRegistrationBodyAndHeadersAreTheBanksLayout)
{
    BankApiPeer peer;
    peer.server().script(BankApiPeer::kRegistrationPath, {BankApiPeer::reply(200, registrationAnswer("null"))});
    auto c = client(peer);
    // Assigning the token directly skips GetTokenPIX, so this test needs no token reply.
    c->Token_PIX = QStringLiteral("tok-registro");
    c->PostBoletoPIX();
    ASSERT_TRUE(c->PostBoletoPIXResult) << c->PostBoletoPIXError;
    const auto requests = peer.requestsTo(BankApiPeer::kRegistrationPath);
    ASSERT_EQ(requests.size(), 1);
    // Several values show a conversion. "Rua A-B, 12/3" becomes "Rua A B  12 3" and then gains ",
    // 7" from Numero; the separating comma is added after cleaning, or it would have become a
    // space too. SeuNumero 4711 is padded to ten digits. The message line keeps its accent, slash
    // and quotes, with only the quotes escaped, so message texts do not go through the cleaning.
    const QByteArray expected =
        R"({"etapa_processo_boleto":"efetivacao","beneficiario":{"id_beneficiario":"150000123456"},)"
        R"("dado_boleto":{"tipo_boleto":"a vista","codigo_carteira":"109","valor_total_titulo":"000012345",)"
        R"("codigo_especie":"01","data_emissao":"2026-03-10","pagador":{"pessoa":{"nome_pessoa":"Maria DAjuda   Filhos",)"
        R"("tipo_pessoa":{"codigo_tipo_pessoa":"F","numero_cadastro_pessoa_fisica":"12345678909"}},)"
        R"("endereco":{"nome_logradouro":"Rua A B  12 3, 7","nome_bairro":"Jardim das Oliv","nome_cidade":"Fortaleza",)"
        R"("sigla_UF":"CE","numero_CEP":"60000000"}},"dados_individuais_boleto":[{"numero_nosso_numero":"00012345",)"
        R"("data_vencimento":"2026-08-31","texto_uso_beneficiario":"77","valor_titulo":"000012345",)"
        R"("texto_seu_numero":"0000004711","data_limite_pagamento":"2027-02-28"}],)"
        R"("lista_mensagem_cobranca":[{"mensagem":"Pague até \"31/08\"","mensagem":"Linha dois"}]},)"
        R"("dados_qrcode":{"chave":"chave@exemplo.com.br"}})"
        "\r\n";
    EXPECT_EQ(QString::fromUtf8(requests[0].body), QString::fromUtf8(expected));
    const auto& h = requests[0].headers;
    EXPECT_EQ(h.value("authorization"), QByteArray("Bearer tok-registro"));
    EXPECT_EQ(h.value("x-itau-apikey"), clientIdBytes());
    EXPECT_EQ(h.value("x-itau-flowid"), QByteArray(BankApiPeer::kFlowId));
    // The correlation id must be an upper-case UUID without braces, the form GerarUUID gives. Its
    // value changes, so only the shape can be checked.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                    .match(QString::fromLatin1(h.value("x-itau-correlationid")))
                    .hasMatch())
        << h.value("x-itau-correlationid").toStdString();
    EXPECT_EQ(h.value("content-type"), QByteArray("application/json; charset=UTF-8"));
    EXPECT_EQ(h.value("accept"), QByteArray("application/json"));
    EXPECT_EQ(requests[0].clientCommonName, QStringLiteral("Cliente de Teste"));

    // Without dados_qrcode the PIX texts stay empty and the registration still counts.
    EXPECT_TRUE(c->CodQrcode.isEmpty());
    EXPECT_TRUE(c->CodUrlQrCode.isEmpty());
    // The client sent 00012345 and the answer said 00012346: after a registration the bank's
    // number replaces the caller's.
    EXPECT_EQ(c->NossoNumero, QStringLiteral("00012346"));
    EXPECT_EQ(c->LinhaDigitavelFormatada, QStringLiteral("34191.09008 00012.345678 15000.012345 6 78901234567890"));
}

// Covers the branches the default client does not take: a payer who is not type F, a postal code
// equal to the default, a name over the limit, a title due today and a reply with PIX data.
TEST_P(BoletoPIXTest, ACompanyAtTheDefaultPostalCodeGoesAsCearaAndLongNamesAreCut)
{
    BankApiPeer peer;
    peer.server().script(
        BankApiPeer::kRegistrationPath,
        {BankApiPeer::reply(200, registrationAnswer(R"({"emv":"000201PIX","location":"pix.exemplo/1"})"))});
    auto c = client(peer);
    c->Token_PIX = QStringLiteral("tok");
    // Neither F nor a known company letter: what is not F is sent with the company registration
    // key, numero_cadastro_nacional_pessoa_juridica.
    c->TipoPessoa = QStringLiteral("X");
    c->CpfCnpj = QStringLiteral("11222333000181");
    c->Nome = QString(60, u'N');
    c->CEP = c->CepPadrao;
    // Set to a different state so that the CE seen afterwards can only come from the postal code
    // rule. The rule changes the client's own UF field as well as the body.
    c->UF = QStringLiteral("SP");
    c->DataVencimento = kNow.date(); // today passes
    c->PostBoletoPIX();
    ASSERT_TRUE(c->PostBoletoPIXResult) << c->PostBoletoPIXError;
    EXPECT_EQ(c->UF, QStringLiteral("CE"));
    const QByteArray body = peer.requestsTo(BankApiPeer::kRegistrationPath).value(0).body;
    EXPECT_TRUE(body.contains(R"("numero_cadastro_nacional_pessoa_juridica":"11222333000181")"));
    // Of the 60 letters the first 50 remain. The closing quote in the expected text makes sure
    // that there are no more.
    EXPECT_TRUE(body.contains(R"("nome_pessoa":")" + QByteArray(50, 'N') + '"'));
    EXPECT_TRUE(body.contains(R"("sigla_UF":"CE","numero_CEP":"60025100")"));
    EXPECT_EQ(c->CodQrcode, QStringLiteral("000201PIX"));
    EXPECT_EQ(c->CodUrlQrCode, QStringLiteral("pix.exemplo/1"));
    EXPECT_EQ(c->CodigoBarras, QStringLiteral("34197901234567890123456789012345678901234567"));
    // Was 4711 before the call; the answer's padded form is written back to the field.
    EXPECT_EQ(c->SeuNumero, QStringLiteral("0000004711"));
}

TEST_P(BoletoPIXTest, MissingOrOutOfDateInputsAreRefusedWithoutARequest)
{
    BankApiPeer peer;
    // Each `change` spoils one input of an otherwise valid client, so the expected error has a
    // single cause. The last case is the first amount that no longer fits: 1,000,000,000 cents is
    // R$ 10.000.000,00 and needs ten digits, while the body's amount has nine, whose largest value
    // 999999999 is R$ 9.999.999,99.
    struct Case {
        const char* name;
        std::function<void(TBoletoPIX&)> change;
        const char* error;
    } cases[] = {
        {"sem seu número", [](TBoletoPIX& c) { c.SeuNumero.clear(); }, "Erro: Informe todos os campos obrigatórios!"},
        {"valor zero", [](TBoletoPIX& c) { c.ValorNominal = Money(); }, "Erro: Informe todos os campos obrigatórios!"},
        {"vencido ontem", [](TBoletoPIX& c) { c.DataVencimento = kNow.date().addDays(-1); },
         "Erro: Informe todos os campos obrigatórios!"},
        {"valor de dez milhões", [](TBoletoPIX& c) { c.ValorNominal = Money::fromCents(1'000'000'000); },
         "Erro: o valor do boleto passa do limite do registro com PIX (R$ 9.999.999,99)."},
    };
    for (const Case& k : cases) {
        auto c = client(peer);
        // Without a token the call would end with the token error, and the input checks would not
        // be what is tested.
        c->Token_PIX = QStringLiteral("tok");
        k.change(*c);
        c->PostBoletoPIX();
        EXPECT_FALSE(c->PostBoletoPIXResult) << k.name;
        EXPECT_EQ(c->PostBoletoPIXError, QString::fromUtf8(k.error)) << k.name;
    }
    EXPECT_TRUE(peer.server().requests().isEmpty());
}

// Separates two kinds of failure. An HTTP answer other than 200 fills PostBoletoPIXError, while a
// 200 that is not JSON, or no answer in time, throws BankApiError. In both, PostBoletoPIXResult
// stays false.
TEST_P(BoletoPIXTest, TheBanksRefusalsAndFailuresReachTheCaller)
{
    BankApiPeer peer;
    LocalHttpServer::Route slow = BankApiPeer::reply(200, registrationAnswer("null"));
    // Longer than the client is willing to wait. The reply itself is valid, so only the delay can
    // make the call fail.
    slow.delayMs = 3500;
    // The five replies are used up in this order: three by the loop, the HTML page by `notJson`
    // and the slow one by `late`. Adding a case means keeping both lists in step.
    peer.server().script(BankApiPeer::kRegistrationPath,
                         {BankApiPeer::reply(400, R"({"mensagem":"dado invalido"})"), BankApiPeer::reply(500, "falhou"),
                          BankApiPeer::reply(201, "criado?"), BankApiPeer::reply(200, "<html>ok</html>", "text/html"),
                          slow});
    // The third text has another form: 201 is a success code but not the 200 expected, so the
    // error gives the bare number and the body instead of the status line.
    const QString refusals[] = {QStringLiteral("Erro: HTTP/1.1 400 Bad Request - {\"mensagem\":\"dado invalido\"}"),
                                QStringLiteral("Erro: HTTP/1.1 500 Internal Server Error - falhou"),
                                QStringLiteral("Erro: 201 - criado?")};
    for (const QString& expected : refusals) {
        auto c = client(peer);
        c->Token_PIX = QStringLiteral("tok");
        c->PostBoletoPIX();
        EXPECT_FALSE(c->PostBoletoPIXResult);
        EXPECT_EQ(c->PostBoletoPIXError, expected);
    }
    auto notJson = client(peer);
    notJson->Token_PIX = QStringLiteral("tok");
    EXPECT_THROW(notJson->PostBoletoPIX(), BankApiError);
    EXPECT_FALSE(notJson->PostBoletoPIXResult);

    auto late = client(peer);
    late->Token_PIX = QStringLiteral("tok");
    QElapsedTimer clock;
    clock.start();
    try {
        late->PostBoletoPIX();
        ADD_FAILURE() << "a silent bank was not an error";
    } catch (const BankApiError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("não respondeu a tempo"))) << e.text();
    }
    // Below the 3500 ms delay of the reply, so the client must have given up by itself and not
    // because the answer finally came.
    EXPECT_LT(clock.elapsed(), 3400);
    EXPECT_FALSE(late->PostBoletoPIXResult);
}

// Hostile token replies: each is its own clear error, no token is kept or cached, and an
// out-of-range lifetime is not taken for a missing client id.
TEST_P(BoletoPIXTest, HostileTokenRepliesAreClearErrorsAndNothingIsCached)
{
    // Well-formed JSON with a valid lifetime, so its size is the only thing to object to.
    LocalHttpServer::Route huge =
        BankApiPeer::reply(200, R"({"access_token":")" + QByteArray(2 * 1024 * 1024, 'x') + R"(","expires_in":300})");
    // qCompress puts a four-byte length before the zlib stream; mid(4) removes it, leaving what
    // HTTP calls deflate. 32 MB of spaces shrink to some tens of kilobytes, far below 1 MB, so a
    // limit on the bytes received would let it pass: the limit has to hold for the unpacked text.
    LocalHttpServer::Route bomb = BankApiPeer::reply(200, qCompress(QByteArray(32 * 1024 * 1024, ' '), 9).mid(4));
    bomb.contentEncoding = "deflate";
    // In the last case the doubled backslashes put the escapes \r\n into the JSON text, so the
    // line break appears only once the reply has been parsed. The lifetime 1e20 is a valid JSON
    // number that does not fit an int, so the range must be checked before any conversion.
    const struct {
        const char* name;
        LocalHttpServer::Route reply;
        const char* error;
    } cases[] = {
        {"2 MB", huge, "passa do limite de 1 MB"},
        {"32 MB compressed", bomb, "passa do limite de 1 MB"},
        {"zero lifetime", BankApiPeer::tokenReply("tok", "0"), "expires_in fora do intervalo aceito"},
        {"negative lifetime", BankApiPeer::tokenReply("tok", "-5"), "expires_in fora do intervalo aceito"},
        {"lifetime beyond an int", BankApiPeer::tokenReply("tok", "1e20"), "expires_in fora do intervalo aceito"},
        {"token with a line break", BankApiPeer::tokenReply("tok\\r\\nX-Injetado: sim"), "access_token"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // A fresh server for each case, so a reply left from an earlier one cannot answer.
        BankApiPeer peer;
        peer.server().route(BankApiPeer::kTokenPath, k.reply);
        auto c = client(peer);
        try {
            c->GetTokenPIX();
            ADD_FAILURE() << "the reply was accepted";
        } catch (const BankApiError& e) {
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(k.error))) << e.text();
            EXPECT_FALSE(e.text().contains(QStringLiteral("sem cadastro"))) << e.text();
        }
        EXPECT_FALSE(c->GetTokenResult);
        EXPECT_TRUE(c->Token_PIX.isEmpty());
        EXPECT_TRUE(storedToken().isEmpty());
    }
}

// A flow id or a token holding a line break never becomes a header of its own: nothing is
// sent and the caller gets an error that repeats neither.
TEST_P(BoletoPIXTest, HeaderValuesWithLineBreaksAreRefusedBeforeSending)
{
    BankApiPeer peer;
    // The peer would accept the registration, so a request that did get out would end in success
    // and fail the test.
    peer.server().route(BankApiPeer::kRegistrationPath, BankApiPeer::reply(200, registrationAnswer("null")));
    auto badToken = client(peer);
    // A real CR LF in the token, while the flow id below has a lone LF: both forms of line break
    // must be caught.
    badToken->Token_PIX = QStringLiteral("tok\r\nX-Injetado: sim");
    EXPECT_THROW(badToken->PostBoletoPIX(), BankApiError);
    exq::boleto::webapi::BankApiSettings settings = peer.settings();
    settings.flowId = QStringLiteral("F1\nX-Injetado: sim");
    auto badFlow = client(settings);
    badFlow->Token_PIX = QStringLiteral("tok");
    try {
        badFlow->PostBoletoPIX();
        ADD_FAILURE() << "a flow id with a line break was sent";
    } catch (const BankApiError& e) {
        EXPECT_FALSE(e.text().contains(QStringLiteral("Injetado"))) << e.text();
    }
    EXPECT_TRUE(peer.server().requests().isEmpty());
}

TEST_P(BoletoPIXTest, AServerCertificateFromAnUnknownAuthorityIsRefused)
{
    // The flag makes the server present a certificate the client has no reason to accept, while
    // the route would still hand out a token to a client that went on regardless.
    BankApiPeer impostor(true);
    impostor.server().route(BankApiPeer::kTokenPath, BankApiPeer::tokenReply("tok-falso"));
    auto c = client(impostor);
    EXPECT_THROW(c->GetTokenPIX(), BankApiError);
    EXPECT_TRUE(c->Token_PIX.isEmpty());
    // The secret travels in the request body, after the handshake. No recorded request means that
    // the client broke off before sending it.
    EXPECT_TRUE(impostor.server().requests().isEmpty()) << "the secret went to an unverified peer";
    EXPECT_TRUE(storedToken().isEmpty());
}

TEST_P(BoletoPIXTest, NoKeyFileIsWrittenAndNoSecretReachesATextOrTheDatabase)
{
    BankApiPeer peer;
    QTemporaryDir temporary;
    const QByteArray previousTmp = qgetenv("TMPDIR");
    // Moves the process's temporary folder to one this test can search, so a key written to a
    // temporary file would be found along with the application's and the working folder.
    qputenv("TMPDIR", temporary.path().toLocal8Bit());
    const QStringList folders{QCoreApplication::applicationDirPath(), QDir::currentPath(), temporary.path()};
    const QByteArray fingerprint = BankApiPeer::keyFingerprint();
    // The searches below look for this text, and without it an empty result would prove nothing.
    ASSERT_FALSE(fingerprint.isEmpty());
    // Filled while requests are being served, because a key file could exist only for the length
    // of a call and be gone by the search at the end. It is declared before the guard below, so
    // the guard clears the hook before this list is destroyed.
    QStringList seenDuringRequests;
    peer.server().onRequest(
        [&](const LocalHttpServer::Request&) { seenDuringRequests += exq::test::filesHolding(fingerprint, folders); });
    // A late request (a client that gave up waiting) must not reach the hook after this body's
    // variables are gone.
    const auto noHookAfter = qScopeGuard([&] { peer.server().onRequest({}); });
    peer.server().script(BankApiPeer::kTokenPath,
                         {BankApiPeer::tokenReply("tok-secreto-123"), BankApiPeer::reply(401, "negado")});
    // The second refusal echoes the token and the client secret back, which checks that both are
    // masked in text that comes from the bank.
    peer.server().script(
        BankApiPeer::kRegistrationPath,
        {BankApiPeer::reply(200, registrationAnswer("null")),
         BankApiPeer::reply(400, "recusado para tok-secreto-123 e " + QByteArray(BankApiPeer::kSecret))});

    QStringList texts;
    // Round one takes the token reply and the accepted registration. Round two finds the token in
    // the cache, so it makes no token request, and receives the 400. That leaves the 401 for the
    // request after the clock moves, giving two requests to each address.
    for (int round = 0; round < 2; ++round) {
        auto c = client(peer);
        try {
            c->GetTokenPIX();
            c->PostBoletoPIX();
        } catch (const BankApiError& e) {
            texts << e.text();
        }
        // The texts are gathered whether or not the calls threw, so messages from exceptions and
        // from the result fields are all searched below.
        texts << c->GetTokenError << c->PostBoletoPIXError << c->GetResponseError;
    }
    // The token expired meanwhile: a second token request, refused.
    db().pinClock(kNow.addSecs(300));
    auto refused = client(peer);
    refused->GetTokenPIX();
    texts << refused->GetTokenError << refused->GetResponseError;
    qputenv("TMPDIR", previousTmp);

    EXPECT_EQ(peer.requestsTo(BankApiPeer::kTokenPath).size(), 2);
    EXPECT_EQ(peer.requestsTo(BankApiPeer::kRegistrationPath).size(), 2);
    EXPECT_TRUE(seenDuringRequests.isEmpty()) << seenDuringRequests.join(u' ').toStdString();
    EXPECT_TRUE(exq::test::filesHolding(fingerprint, folders).isEmpty());
    for (const QString& text : texts) {
        EXPECT_FALSE(text.contains(QStringLiteral("tok-secreto-123"))) << text;
        EXPECT_FALSE(text.contains(QString::fromLatin1(BankApiPeer::kSecret))) << text;
    }
    EXPECT_FALSE(storedToken().contains(QStringLiteral("tok-secreto-123")));
}

// The bank's addresses come from Implantacao.ini; still, each must be https on one of the
// workstation's permitted servers, or the client secret and the payer's data go nowhere.
TEST_P(BoletoPIXTest, BankAddressesOutsideHttpsOrThePermittedServersSendNothing)
{
    BankApiPeer peer;
    peer.server().route(BankApiPeer::kTokenPath, BankApiPeer::tokenReply("tok-1"));
    peer.server().route(BankApiPeer::kRegistrationPath, BankApiPeer::reply(200, registrationAnswer("null")));
    const QString port = QString::number(peer.server().port());
    const QString plain = QStringLiteral("http://127.0.0.1:") + port;
    // The same server under another name: its certificate names it too, the list does not.
    const QString unlisted = QStringLiteral("https://localhost:") + port;
    // `setting` is the name of the entry the message must point to and `says` is the reason, so
    // whoever reads the error knows what to correct in the file.
    struct Case {
        const char* name;
        std::function<void(exq::boleto::webapi::BankApiSettings&)> change;
        const char* setting;
        const char* says;
    };
    const Case cases[] = {
        {"token over http", [&](auto& s) { s.tokenAddress = plain; }, "ApiItau/EnderecoToken",
         "deve começar por https://"},
        {"registration over http", [&](auto& s) { s.registrationAddress = plain; }, "ApiItau/EnderecoRegistro",
         "deve começar por https://"},
        {"token on an unlisted host", [&](auto& s) { s.tokenAddress = unlisted; }, "ApiItau/EnderecoToken",
         "o servidor localhost não está entre os servidores permitidos"},
        {"registration on an unlisted host", [&](auto& s) { s.registrationAddress = unlisted; },
         "ApiItau/EnderecoRegistro", "o servidor localhost não está"},
        {"the defaults' servers only", [](auto& s) { s.servers = exq::ServidoresPermitidos(); },
         "ApiItau/EnderecoToken", "o servidor 127.0.0.1 não está"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so one change does not carry over into the next.
        auto settings = peer.settings();
        c.change(settings);
        auto pix = client(settings);
        try {
            // For the two cases with a bad registration address this call succeeds and the next
            // one throws; in the other three it throws itself.
            pix->GetTokenPIX();
            pix->PostBoletoPIX();
            ADD_FAILURE() << "sent";
        } catch (const BankApiError& e) {
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.setting) + QStringLiteral(" em Implantacao.ini")))
                << e.text();
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.says))) << e.text();
            EXPECT_TRUE(e.text().endsWith(QStringLiteral("nada foi enviado."))) << e.text();
        }
        EXPECT_TRUE(peer.requestsTo(BankApiPeer::kRegistrationPath).isEmpty());
        // Forgets the token cached by the case before. Otherwise the second good token address
        // would be served from the row and the count below would be 1 instead of 2.
        db().exec(QStringLiteral("UPDATE tbgTokenAPI SET token = NULL, dtToken = NULL"));
    }
    // Only the token requests of the two cases whose token address was good reached the peer.
    EXPECT_EQ(peer.requestsTo(BankApiPeer::kTokenPath).size(), 2);

    // Listed, the same server serves.
    auto c = client(peer);
    // The control: the untouched settings work against the same peer, so the refusals above came
    // from the changed addresses and list.
    c->GetTokenPIX();
    c->PostBoletoPIX();
    EXPECT_TRUE(c->PostBoletoPIXResult) << c->PostBoletoPIXError;
}

// The client key is kept sealed with the client secret: the row holds no PEM, opens with the
// secret of Implantacao.ini only, and a plain or altered key is refused before any request.
TEST_P(BoletoPIXTest, TheClientKeyIsSealedAtRestAndOpensOnlyWithTheClientSecret)
{
    BankApiPeer peer;
    peer.server().route(BankApiPeer::kTokenPath, BankApiPeer::tokenReply("tok-1"));
    const QByteArray certificate = BankApiPeer::pki().read(QStringLiteral("client.pem"));
    const QByteArray key = BankApiPeer::pki().read(QStringLiteral("client.key"));
    // Reads the key column as stored. No WHERE is needed while the table holds one row, which the
    // loop below checks with COUNT.
    const auto storedKey = [this] {
        return db().scalar(QStringLiteral("SELECT dsKeyFile FROM tbgTokenAPI")).toString();
    };
    // Provisioned on an empty table (a new row) and again over it (the row replaced).
    db().exec(QStringLiteral("DELETE FROM tbgTokenAPI"));
    for (int round = 0; round < 2; ++round) {
        exq::boleto::webapi::ProvisionaChaveApi(db(), peer.settings(), certificate, key);
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM tbgTokenAPI")).toInt(), 1);
        EXPECT_TRUE(exq::boleto::webapi::isSealed(storedKey()));
        EXPECT_FALSE(storedKey().contains(QStringLiteral("PRIVATE KEY")));
        EXPECT_FALSE(storedKey().toUtf8().contains(BankApiPeer::keyFingerprint()));
        // The certificate is public and is stored as given; only the key is sealed.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT dsCertFile FROM tbgTokenAPI")).toString().toUtf8(), certificate);
        auto c = client(peer);
        c->GetTokenPIX();
        EXPECT_TRUE(c->GetTokenResult);
        // Clears the cache so that the second round has to open the newly stored key and connect
        // again. It also leaves no token for the refusal cases below, which could otherwise
        // succeed without touching the key.
        db().exec(QStringLiteral("UPDATE tbgTokenAPI SET token = NULL, dtToken = NULL"));
    }
    const auto requests = peer.requestsTo(BankApiPeer::kTokenPath);
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[1].clientCommonName, QStringLiteral("Cliente de Teste"));

    const QString sealed = storedKey();
    QString altered = sealed;
    // Writes A unless the character already is A, in which case B, so the text differs from the
    // sealed one whatever it held.
    altered[altered.size() - 3] = altered[altered.size() - 3] == u'A' ? u'B' : u'A';
    auto otherSecret = peer.settings();
    otherSecret.clientSecret = QStringLiteral("0a1b2c3d-segredo-trocado");
    struct Case {
        const char* name;
        QString row;
        exq::boleto::webapi::BankApiSettings settings;
        const char* says;
    };
    // The last case seals the key with the right secret and client id but through sealToken. It
    // still must not open, so a value sealed as a token cannot stand in for a key.
    const Case cases[] = {
        {"plain PEM", QString::fromLatin1(key), peer.settings(), "sem selo em tbgTokenAPI"},
        {"another secret", sealed, otherSecret, "não abre com o ApiItau/SegredoCliente de Implantacao.ini"},
        {"altered", altered, peer.settings(), "não abre com o ApiItau/SegredoCliente"},
        {"the token's seal",
         exq::boleto::webapi::sealToken(QString::fromLatin1(key), BankApiPeer::kSecret, BankApiPeer::kClientId),
         peer.settings(), "não abre com o ApiItau/SegredoCliente"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().exec(QStringLiteral("UPDATE tbgTokenAPI SET dsKeyFile = :k"), {{":k", c.row}});
        // Built directly rather than through client(), since asking for a token needs none of the
        // registration fields.
        TBoletoPIX pix(db(), c.settings);
        try {
            pix.GetTokenPIX();
            ADD_FAILURE() << "the key was used";
        } catch (const BankApiError& e) {
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.says))) << e.text();
            // Every refusal tells the operator the command that stores the key again.
            EXPECT_TRUE(e.text().contains(QStringLiteral("exequorio --provisionar-chave-api"))) << e.text();
            EXPECT_FALSE(e.text().contains(QStringLiteral("PRIVATE KEY"))) << e.text();
        }
    }
    EXPECT_EQ(peer.requestsTo(BankApiPeer::kTokenPath).size(), 2) << "nothing more was sent";
}

// What cannot serve is refused with its reason and the row stays as it was.
TEST_P(BoletoPIXTest, ProvisioningRefusesACertificateAndKeyThatCannotServe)
{
    BankApiPeer peer;
    const QByteArray certificate = BankApiPeer::pki().read(QStringLiteral("client.pem"));
    const QByteArray key = BankApiPeer::pki().read(QStringLiteral("client.key"));
    // The same key under a pass phrase, read with ApiItau/SenhaDaChave.
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("pkey"), QStringLiteral("-in"), BankApiPeer::pki().file(QStringLiteral("client.key")),
                   QStringLiteral("-aes256"), QStringLiteral("-passout"), QStringLiteral("pass:frase-da-chave")});
    // Closes the program's standard input, so openssl cannot sit waiting for something to be
    // typed.
    openssl.closeWriteChannel();
    ASSERT_TRUE(openssl.waitForFinished(30000));
    const QByteArray encrypted = openssl.readAllStandardOutput();
    // Makes sure openssl really produced an encrypted key; the pass phrase cases below would mean
    // nothing with a plain one or with empty output.
    ASSERT_TRUE(encrypted.contains("ENCRYPTED")) << encrypted.toStdString();

    auto withPhrase = peer.settings();
    withPhrase.keyPassword = QStringLiteral("frase-da-chave");
    auto noSecret = peer.settings();
    noSecret.clientSecret.clear();
    auto noClient = peer.settings();
    noClient.clientId.clear();
    // The key stored by SetUp, against which the row is compared after each refusal.
    const QString before = db().scalar(QStringLiteral("SELECT dsKeyFile FROM tbgTokenAPI")).toString();
    struct Case {
        const char* name;
        exq::boleto::webapi::BankApiSettings settings;
        QByteArray certificate;
        QByteArray key;
        const char* says; // empty: accepted
    };
    // The accepted case has to stay last: it replaces the stored key, after which comparing the
    // row with `before` would fail, and the token request at the end relies on the key it stores.
    const Case cases[] = {
        {"another certificate's key", peer.settings(), certificate,
         BankApiPeer::strangerPki().read(QStringLiteral("client.key")), "não é a do certificado"},
        {"not a certificate", peer.settings(), key, key, "não traz um certificado PEM"},
        {"not a key", peer.settings(), certificate, certificate, "não traz uma chave privada PEM"},
        {"a pass phrase not given", peer.settings(), certificate, encrypted, "ApiItau/SenhaDaChave"},
        {"no client secret", noSecret, certificate, key, "Falta ApiItau/SegredoCliente em Implantacao.ini"},
        {"no client id", noClient, certificate, key, "Falta ApiItau/ClientId em Implantacao.ini"},
        {"a pass phrase given", withPhrase, certificate, encrypted, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty `says` marks the case that must be accepted. An exception here is not caught,
        // so it fails the test.
        if (!*c.says) {
            exq::boleto::webapi::ProvisionaChaveApi(db(), c.settings, c.certificate, c.key);
            continue;
        }
        try {
            exq::boleto::webapi::ProvisionaChaveApi(db(), c.settings, c.certificate, c.key);
            ADD_FAILURE() << "stored";
        } catch (const BankApiError& e) {
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.says))) << e.text();
        }
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT dsKeyFile FROM tbgTokenAPI")).toString(), before);
    }
    // The encrypted key, sealed, opens into what the TLS library reads with the pass phrase.
    peer.server().route(BankApiPeer::kTokenPath, BankApiPeer::tokenReply("tok-1"));
    TBoletoPIX pix(db(), withPhrase);
    pix.GetTokenPIX();
    EXPECT_TRUE(pix.GetTokenResult);
}

TEST(BoletoPIXTexts, CleaningCuttingAndTheTypeableLine)
{
    // Hyphen, comma and slash each become one space, so the comma and the space after it give two.
    EXPECT_EQ(TBoletoPIX::SubstituirCaracteres(QStringLiteral("Rua A-B, 12/3")), QStringLiteral("Rua A B  12 3"));
    // Ordinal signs and the degree sign turn into plain letters (1ª to 1a, nº to no, 2° to 2o) and
    // apostrophes vanish. A CR LF pair is removed whole, joining "2o" and "fim", while a lone LF
    // stays.
    EXPECT_EQ(TBoletoPIX::SubstituirCaracteres(QStringLiteral("1ª Av. nº 2°\r\nfim\n'x'")),
              QStringLiteral("1a Av. no 2ofim\nx"));
    // The marker @@SEPARADOR ends up as a comma although ordinary commas become spaces, so it must
    // be replaced after them. The other signs, the curly quote and the ü give one space each,
    // hence the two spaces for ">|".
    EXPECT_EQ(TBoletoPIX::SubstituirCaracteres(QStringLiteral("a@@SEPARADORb;c<d>|e*f\u201Dgü")),
              QStringLiteral("a,b c d  e f g "));
    // The last argument chooses which end survives: false keeps the beginning, true keeps the end.
    // Text within the limit comes back whole.
    EXPECT_EQ(TBoletoPIX::CortaString(QStringLiteral("abcdef"), 4, false), QStringLiteral("abcd"));
    EXPECT_EQ(TBoletoPIX::CortaString(QStringLiteral("abcdef"), 4, true), QStringLiteral("cdef"));
    EXPECT_EQ(TBoletoPIX::CortaString(QStringLiteral("abc"), 4, true), QStringLiteral("abc"));
    // The 47 digits are split into groups of 5.5, 5.6, 5.6, 1 and 14. A line that is too short, as
    // in the next check, leaves the missing groups empty but keeps their dots and spaces.
    EXPECT_EQ(TBoletoPIX::FormatarLinhaDigitavel(QStringLiteral("34191090080001234567815000012345678901234567890")),
              QStringLiteral("34191.09008 00012.345678 15000.012345 6 78901234567890"));
    EXPECT_EQ(TBoletoPIX::FormatarLinhaDigitavel(QStringLiteral("3419")), QStringLiteral("3419. . .  "));
    const QString uuid = TBoletoPIX::GerarUUID();
    // 32 hexadecimal digits and four hyphens, without the braces that QUuid adds by default.
    EXPECT_EQ(uuid.size(), 36);
    EXPECT_EQ(uuid, uuid.toUpper());
    EXPECT_NE(uuid, TBoletoPIX::GerarUUID());
}

TEST(BankApiSettings, ReadFromTheDeploymentSettingsWithSaneTimeOuts)
{
    // The values cover each treatment: spaces around an address are trimmed, a time-out that is
    // not a number falls back to 10 seconds, and a valid one is kept. ApiItau/FlowId is left out
    // on purpose.
    const QHash<QString, QString> file{
        {QStringLiteral("ApiItau/EnderecoToken"), QStringLiteral(" https://sts.banco ")},
        {QStringLiteral("ApiItau/EnderecoRegistro"), QStringLiteral("https://api.banco")},
        {QStringLiteral("ApiItau/ClientId"), QStringLiteral("id")},
        {QStringLiteral("ApiItau/SegredoCliente"), QStringLiteral("segredo")},
        {QStringLiteral("ApiItau/TempoLimiteConexao"), QStringLiteral("abc")},
        {QStringLiteral("ApiItau/TempoLimite"), QStringLiteral("45")}};
    // Settings are read through a lookup function, so a hash can take the place of the file. A key
    // that is not there gives an empty string.
    const auto s = exq::boleto::webapi::BankApiSettings::read([&file](const QString& key) { return file.value(key); });
    EXPECT_EQ(s.tokenAddress, QStringLiteral("https://sts.banco"));
    EXPECT_EQ(s.clientSecret, QStringLiteral("segredo"));
    EXPECT_EQ(s.connectTimeoutSeconds, 10);
    EXPECT_EQ(s.timeoutSeconds, 45);
    // The key's pass phrase is absent from the hash too and is not reported, so it is optional,
    // while the flow id is required.
    EXPECT_EQ(s.missing(), QStringLiteral("ApiItau/FlowId"));
}

// Gives the TEST_P bodies above their databases to run on. The two plain TEST suites need no
// database and do not depend on it.
EXQ_INSTANTIATE_DB_TEST(BoletoPIXTest);

} // namespace
