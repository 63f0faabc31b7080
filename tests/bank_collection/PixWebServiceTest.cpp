// The PIX web-service request: the twenty fields, their cleaning and the address they make,
// and the request itself against a local HTTP(S) server standing in for the service.
#include "bank_collection/PixWebService.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/QtPrinters.h"

#include <QElapsedTimer>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

using exq::Money;
using exq::boleto::DadosBoletoPIX;
using exq::boleto::ErroPIX;
using exq::boleto::LimpaTextoURLPIX;
using exq::boleto::MontaEnderecoPIX;
using exq::boleto::OpcoesPIX;
using exq::boleto::PreencheTBoleto;
using exq::boleto::RespostaPIX;
using exq::boleto::SolicitaPIXWebService;
using exq::boleto::TBoleto;
using exq::test::LocalHttpServer;
using exq::test::TestPki;

// Sample data that needs cleaning: spaces around the agreement number, accents, an apostrophe, a
// comma in the street and a hyphen in the house number. Tests copy it and change the fields they
// need, so a new value here changes expectations in several tests.
DadosBoletoPIX dadosDeExemplo()
{
    DadosBoletoPIX d;
    d.cdConvenio = QStringLiteral(" 1234567 ");
    d.flPessoaFisica = true;
    d.cdCPFSacado = QStringLiteral("52998224725");
    d.nmSacado = QStringLiteral("José D'Ávila");
    d.nmEnderecoSacado = QStringLiteral("Rua São João, Travessa 2");
    d.nnEnderecoSacado = QStringLiteral("45-A");
    d.nmBairroSacado = QStringLiteral("Centro");
    d.nmCidadeSacado = QStringLiteral("Fortaleza");
    d.cdUFSacado = QStringLiteral("CE");
    d.cdCEPSacado = QStringLiteral("60010000");
    d.dsNossoNumero = QStringLiteral("00001236");
    d.nnDocumento = QStringLiteral("0000004711");
    d.dtVencimento = QDate(2026, 4, 5);
    d.dtEmissao = QDateTime(QDate(2026, 3, 10), QTime(14, 30));
    d.vlBoleto = Money::fromCents(15000);
    d.cdTipoChavePix = QStringLiteral("3");
    d.cdChavePix = QStringLiteral("pix@exemplo.com.br");
    d.dsMensagemPix = QStringLiteral("Pague até o vencimento");
    return d;
}

// The fields of a request target after the service's prefix, each decoded.
QStringList camposRecebidos(const QByteArray& target, const QByteArray& prefixo)
{
    QStringList campos;
    // Splits before decoding, so a comma encoded inside a field stays in that field instead of
    // making a new one. The prefix is cut by length alone, so the target must really begin with
    // it.
    for (const QByteArray& parte : target.mid(prefixo.size()).split(','))
        campos << QUrl::fromPercentEncoding(parte);
    return campos;
}

TEST(PixRequestFields, FillsTheTwentyFieldsFromTheBoleto)
{
    const TBoleto b = PreencheTBoleto(dadosDeExemplo());
    EXPECT_EQ(b.CONVENIO_COD_BANCO, QStringLiteral("0033"));
    EXPECT_EQ(b.CONVENIO_COD_CONVENIO, QStringLiteral("1234567"));
    EXPECT_EQ(b.PAGADOR_TP_DOC, QStringLiteral("01"));
    // The comma becomes a space, which leaves two in a row, and the house number follows after one
    // more. Accents and the hyphen are still here: they are dealt with later, when the address is
    // built.
    EXPECT_EQ(b.PAGADOR_ENDER, QStringLiteral("Rua São João  Travessa 2 45-A"));
    // Day, month, year without separators. The sample has different day and month, 5 April, so
    // swapping them would give 04052026 and fail.
    EXPECT_EQ(b.TITULO_DT_VENCTO, QStringLiteral("05042026"));
    EXPECT_EQ(b.TITULO_DT_EMISSAO, QStringLiteral("10032026"));
    EXPECT_EQ(b.TITULO_ESPECIE, QStringLiteral("04"));
    EXPECT_EQ(b.TITULO_VL_NOMINAL, QStringLiteral("15000"));
    EXPECT_EQ(b.TITULO_QT_DIAS_BAIXA, QStringLiteral("00"));
    EXPECT_EQ(b.TITULO_TIPO_CHAVE_DICT, QStringLiteral("3"));

    DadosBoletoPIX empresa = dadosDeExemplo();
    empresa.flPessoaFisica = false;
    // The document type depends on flPessoaFisica alone: the number itself is still the sample's
    // CPF.
    EXPECT_EQ(PreencheTBoleto(empresa).PAGADOR_TP_DOC, QStringLiteral("02"));

    // The amount is written in cents with no separator and padded to at least three digits: 50
    // cents give "050" and zero gives "000", while 15000 is left as it is.
    const struct {
        qint64 centavos;
        const char* texto;
    } valores[] = {{123456, "123456"}, {50, "050"}, {15000, "15000"}, {0, "000"}, {100000000, "100000000"}};
    for (const auto& v : valores)
        EXPECT_EQ(exq::boleto::ValorNominalPIX(Money::fromCents(v.centavos)), QString::fromLatin1(v.texto))
            << v.centavos;
}

TEST(PixRequestFields, CleansEachFieldForTheAddress)
{
    // Separators such as : ? & = + , - and / turn into spaces, quotes and line breaks vanish
    // without leaving a space, and the ordinal signs become letters. What remains is
    // percent-encoded, so "%" ends as "%25" and cannot be taken for an escape. Letters, digits and
    // . _ ~ pass unchanged.
    const struct {
        const char16_t* entrada;
        const char* saida;
    } casos[] = {
        {u"Pague até 10/05", "Pague%20at%C3%A9%2010%2005"}, // accents are made plain before, in the request
        {u"a:b?c&d=e+f,g-h", "a%20b%20c%20d%20e%20f%20g%20h"},
        {u"D'Ávila \u201Cx\u201D \"y\" \u00A1ok", "D%C3%81vila%20%E2%80%9Cx%20y%20ok"},
        {u"linha\r\nseguinte", "linhaseguinte"},
        {u"1\u00AA 2\u00BA 3\u00B0 4\u00B4", "1a%202o%203o%204%20"},
        {u"100% #1 @@SEPARADOR", "100%25%20%231%20%40%40SEPARADOR"},
        {u"a_b.c~d", "a_b.c~d"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(LimpaTextoURLPIX(QString::fromUtf16(c.entrada)), QString::fromLatin1(c.saida))
            << QString::fromUtf16(c.entrada).toStdString();
}

TEST(PixRequestFields, TheAddressSplitsIntoTwentyFieldsWhateverTheDataHolds)
{
    DadosBoletoPIX d = dadosDeExemplo();
    // Hostile content for an address: text that already looks like an escape, a "#", a slash, a
    // comma and more than 40 characters.
    d.nmSacado = QStringLiteral("Ana %2C Maria #1 / D'Ávila, Conceição dos Santos Silva");
    d.nmEnderecoSacado = QStringLiteral("Rua A, 10@@SEPARADOR");
    d.dsMensagemPix = QStringLiteral("Mensagem: ação/teste ok");
    const QString prefixo = QStringLiteral("https://pix.exemplo/api/boleto/");
    // The spaces around the prefix must be trimmed, since the address is expected to start with
    // the prefix itself.
    const QString endereco = MontaEnderecoPIX(QStringLiteral("  ") + prefixo + QStringLiteral(" "), PreencheTBoleto(d));
    ASSERT_TRUE(endereco.startsWith(prefixo));
    // A raw "#" would begin a fragment, which is not sent to a server, and the fields after it
    // would be lost.
    EXPECT_FALSE(endereco.contains(QLatin1Char('#')));
    EXPECT_FALSE(endereco.contains(QLatin1Char(' ')));
    const QStringList campos = camposRecebidos(endereco.toLatin1(), prefixo.toLatin1());
    // The checks below index up to field 19, so a wrong count must stop the test here.
    ASSERT_EQ(campos.size(), 20) << endereco.toStdString();
    // The name is cut to 40 characters before the cleaning; its accents are made plain.
    EXPECT_EQ(campos[4], QStringLiteral("Ana %2C Maria #1   DAvila  Conceicao do"));
    // The comma and the hyphen turned into spaces, while "@@SEPARADOR" inside the data came
    // through as ordinary text and split nothing.
    EXPECT_EQ(campos[5], QStringLiteral("Rua A  10@@SEPARADOR 45 A"));
    EXPECT_EQ(campos[0], QStringLiteral("0033"));
    EXPECT_EQ(campos[15], QStringLiteral("15000"));
    // The colon and the slash each became a space, hence the two spaces after "Mensagem", and the
    // accents were removed.
    EXPECT_EQ(campos[19], QStringLiteral("Mensagem  acao teste ok"));
}

// Runs real requests against a local server. The key material is created once for the whole suite
// and shared through a static pointer, while each test starts its own server; tests check
// pki->ok() first because the server's certificate is read from it.
class PixService : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pki = new TestPki; }
    static void TearDownTestSuite()
    {
        delete pki;
        pki = nullptr;
    }
    static LocalHttpServer::Tls serverTls()
    {
        LocalHttpServer::Tls tls;
        tls.certificate = QSslCertificate(pki->read(QStringLiteral("server.pem")));
        // The algorithm must match the key file: QSslKey gives a null key when asked to read one
        // of another kind.
        tls.key = QSslKey(pki->read(QStringLiteral("server.key")), QSsl::Ec);
        return tls;
    }
    static LocalHttpServer::Route resposta(const QByteArray& corpo, int status = 200)
    {
        LocalHttpServer::Route r;
        r.status = status;
        r.body = corpo;
        r.contentType = "application/json";
        return r;
    }
    // The loopback service is on the list of permitted servers, as Implantacao.ini gives it.
    OpcoesPIX opcoes(const QString& servidoresPermitidos = QStringLiteral("127.0.0.1")) const
    {
        // Both time limits are short, so a stuck request ends the test in seconds, and the CA file
        // lets the client accept the local server's certificate.
        const QHash<QString, QString> implantacao{{QStringLiteral("PIX/TempoConexao"), QStringLiteral("5")},
                                                  {QStringLiteral("PIX/TempoLimite"), QStringLiteral("5")},
                                                  {QStringLiteral("PIX/CertificadoCA"), pki->caFile()},
                                                  {exq::ServidoresPermitidos::kChave, servidoresPermitidos}};
        // The lambda refers to the local table, so the settings have to be read during this call;
        // a lookup kept for later would refer to a destroyed table.
        return OpcoesPIX::daImplantacao([&implantacao](const QString& chave) { return implantacao.value(chave); });
    }
    // The error text of a request that must fail.
    static QString falha(const std::function<void()>& pedido)
    {
        // Catches ErroPIX alone: an exception of another type escapes and fails the test, so the
        // type of the error is checked too.
        try {
            pedido();
        } catch (const ErroPIX& erro) {
            return erro.mensagem();
        }
        // ADD_FAILURE is used because a fatal assertion cannot stand in a function that returns a
        // value. The empty text that follows then fails the caller's check as well.
        ADD_FAILURE() << "o pedido não falhou";
        return {};
    }
    static inline TestPki* pki = nullptr;
};

TEST_F(PixService, PostsTheFieldsInTheAddressAndReadsBothTexts)
{
    ASSERT_TRUE(pki->ok());
    LocalHttpServer server(serverTls());
    ASSERT_TRUE(server.listening());
    // A prefix route is needed because the twenty fields follow "/pix/" in the path and change
    // with the data.
    server.routePrefix("/pix/", resposta(R"({"codQrcode":"00020101021226","codUrlQrcode":"pix.exemplo/qr/1"})"));
    const RespostaPIX r =
        SolicitaPIXWebService(server.base() + QStringLiteral("/pix/"), PreencheTBoleto(dadosDeExemplo()), opcoes());
    EXPECT_EQ(r.codQrCode, QStringLiteral("00020101021226"));
    EXPECT_EQ(r.codUrlQrCode, QStringLiteral("pix.exemplo/qr/1"));
    ASSERT_EQ(server.requests().size(), 1);
    const LocalHttpServer::Request pedido = server.requests().first();
    EXPECT_EQ(pedido.method, QByteArray("POST"));
    // The data travels in the address, so the POST has no body even though it declares a JSON
    // content type.
    EXPECT_TRUE(pedido.body.isEmpty());
    EXPECT_EQ(pedido.headers.value("content-type"), QByteArray("application/json; charset=utf-8"));
    EXPECT_EQ(pedido.headers.value("content-encoding"), QByteArray("utf-8"));
    const QStringList campos = camposRecebidos(pedido.target, "/pix/");
    ASSERT_EQ(campos.size(), 20);
    // "José D'Ávila" lost its accents and its apostrophe on the way to the service.
    EXPECT_EQ(campos[4], QStringLiteral("Jose DAvila"));
    EXPECT_EQ(campos[10], QStringLiteral("00001236"));
    EXPECT_EQ(campos[12], QStringLiteral("05042026"));

    // Texts outside ASCII do not survive the reading.
    server.routePrefix("/acento/", resposta("{\"codQrcode\":\"0002\xC3\xA9X\",\"codUrlQrcode\":\"u\"}"));
    EXPECT_EQ(
        SolicitaPIXWebService(server.base() + QStringLiteral("/acento/"), PreencheTBoleto(dadosDeExemplo()), opcoes())
            .codQrCode,
        QStringLiteral("0002X"));
}

TEST_F(PixService, EveryBadAnswerFailsWithItsReason)
{
    ASSERT_TRUE(pki->ok());
    LocalHttpServer server(serverTls());
    ASSERT_TRUE(server.listening());
    const TBoleto boleto = PreencheTBoleto(dadosDeExemplo());
    // An empty codQrcode has its own message; a missing member, or a number where a text is
    // expected, is reported by the member's name. A body that is plain text or an array is refused
    // as not being an object, and status 500 fails although its body is a good answer.
    const struct {
        const char* caminho;
        LocalHttpServer::Route rota;
        QString contem;
    } casos[] = {
        {"/vazio/", resposta(R"({"codQrcode":"","codUrlQrcode":"x"})"),
         QStringLiteral("Boleto/PIX não foi gerado! codQrcode vazio!")},
        {"/semurl/", resposta(R"({"codQrcode":"0002"})"), QStringLiteral("\"codUrlQrcode\"")},
        {"/semqr/", resposta(R"({"codUrlQrcode":"x"})"), QStringLiteral("\"codQrcode\"")},
        {"/numero/", resposta(R"({"codQrcode":12,"codUrlQrcode":"x"})"), QStringLiteral("\"codQrcode\"")},
        {"/texto/", resposta("Servico indisponivel"), QStringLiteral("não é um objeto JSON")},
        {"/lista/", resposta(R"(["codQrcode"])"), QStringLiteral("não é um objeto JSON")},
        {"/erro/", resposta(R"({"codQrcode":"0002","codUrlQrcode":"x"})", 500), QStringLiteral("HTTP 500")},
    };
    for (const auto& c : casos) {
        server.routePrefix(c.caminho, c.rota);
        const QString erro =
            falha([&] { SolicitaPIXWebService(server.base() + QString::fromLatin1(c.caminho), boleto, opcoes()); });
        EXPECT_TRUE(erro.contains(c.contem)) << c.caminho << ": " << erro.toStdString();
    }
    // An address of spaces counts as not configured and is refused with its own message, before
    // any connection.
    EXPECT_EQ(falha([&] { SolicitaPIXWebService(QStringLiteral("  "), boleto, opcoes()); }),
              QStringLiteral("O endereço do serviço PIX não está configurado."));
}

TEST_F(PixService, AnUntrustedCertificateOrASilentServiceFails)
{
    ASSERT_TRUE(pki->ok());
    LocalHttpServer server(serverTls());
    ASSERT_TRUE(server.listening());
    const TBoleto boleto = PreencheTBoleto(dadosDeExemplo());
    server.routePrefix("/pix/", resposta(R"({"codQrcode":"0002","codUrlQrcode":"x"})"));

    OpcoesPIX semAutoridade = opcoes();
    // Without the test's CA file nothing vouches for the server's certificate, so the TLS
    // handshake has to fail.
    semAutoridade.certificadoCA.clear();
    EXPECT_FALSE(falha([&] {
                     SolicitaPIXWebService(server.base() + QStringLiteral("/pix/"), boleto, semAutoridade);
                 }).isEmpty());
    EXPECT_TRUE(server.requests().isEmpty()); // nothing reached the service

    LocalHttpServer::Route lento = resposta(R"({"codQrcode":"0002","codUrlQrcode":"x"})");
    // The answer would come after 2.5 seconds and the limit below is 1 second. The elapsed time
    // must stay under 2.4 seconds, so the test passes only when the client gives up by itself and
    // not when it waits for the answer.
    lento.delayMs = 2500;
    server.routePrefix("/lento/", lento);
    OpcoesPIX curto = opcoes();
    curto.tempoLimite = 1;
    QElapsedTimer relogio;
    relogio.start();
    EXPECT_FALSE(
        falha([&] { SolicitaPIXWebService(server.base() + QStringLiteral("/lento/"), boleto, curto); }).isEmpty());
    EXPECT_LT(relogio.elapsed(), 2400);
}

// The address comes from a database row: it goes out only as https to a server the
// workstation's Implantacao.ini permits, and a refusal names where it was read.
TEST_F(PixService, AnAddressOverHttpOrOnAnUnlistedServerSendsNothing)
{
    ASSERT_TRUE(pki->ok());
    LocalHttpServer seguro(serverTls());
    LocalHttpServer plain;
    ASSERT_TRUE(seguro.listening() && plain.listening());
    // Both servers would give a good answer, so a failure in the cases below comes from the
    // refusal and not from the service.
    for (LocalHttpServer* s : {&seguro, &plain})
        s->routePrefix("/pix/", resposta(R"({"codQrcode":"0002","codUrlQrcode":"x"})"));
    const TBoleto boleto = PreencheTBoleto(dadosDeExemplo());
    const QString porta = QString::number(seguro.port());
    // The host is compared as written: "localhost" is refused although it reaches the same server
    // as the permitted 127.0.0.1. The last case has no path after the port, where the first field
    // would be joined to the host and port instead of following a slash.
    const struct {
        const char* nome;
        QString endereco;
        QString lista;
        QString contem;
    } casos[] = {
        {"http", plain.base() + QStringLiteral("/pix/"), QStringLiteral("127.0.0.1"),
         QStringLiteral("deve começar por https://")},
        {"unlisted name of the same server", QStringLiteral("https://localhost:") + porta + QStringLiteral("/pix/"),
         QStringLiteral("127.0.0.1"), QStringLiteral("o servidor localhost não está entre os servidores permitidos")},
        {"an empty list: the defaults' servers only", seguro.base() + QStringLiteral("/pix/"), QString(),
         QStringLiteral("o servidor 127.0.0.1 não está")},
        {"the fields cannot run into the host", seguro.base(), QStringLiteral("127.0.0.1"),
         QStringLiteral("Endereço recusado")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        OpcoesPIX o = opcoes(c.lista);
        // This text has to come back in the message, so whoever reads the refusal knows which
        // setting to correct.
        o.origemDoEndereco = QStringLiteral("vlMemo do parâmetro 8938");
        const QString erro = falha([&] { SolicitaPIXWebService(c.endereco, boleto, o); });
        EXPECT_TRUE(erro.startsWith(QStringLiteral("Endereço recusado (vlMemo do parâmetro 8938): "))) << erro;
        EXPECT_TRUE(erro.contains(c.contem)) << erro;
        // The payer's CPF is one of the fields in the address, so an error that quoted the full
        // address would expose it.
        EXPECT_FALSE(erro.contains(QStringLiteral("52998224725"))) << erro;
    }
    // Checked after all the cases: a refusal must come before sending, so neither server may have
    // received a request.
    EXPECT_TRUE(seguro.requests().isEmpty());
    EXPECT_TRUE(plain.requests().isEmpty());
    // The address refused above now succeeds because its host is listed, which shows that the list
    // decided the refusal and not the certificate or the port.
    EXPECT_EQ(SolicitaPIXWebService(QStringLiteral("https://localhost:") + porta + QStringLiteral("/pix/"), boleto,
                                    opcoes(QStringLiteral("localhost")))
                  .codQrCode,
              QStringLiteral("0002"));
}

TEST(PixOptions, ReadTheDeploymentSettingsWithSaneFallbacks)
{
    // One usable number, one text that is not a number, a path with spaces around it, and no entry
    // for the permitted servers.
    const QHash<QString, QString> valores{{QStringLiteral("PIX/TempoConexao"), QStringLiteral("4")},
                                          {QStringLiteral("PIX/TempoLimite"), QStringLiteral("abc")},
                                          {QStringLiteral("PIX/CertificadoCA"), QStringLiteral(" /etc/ca.pem ")}};
    const OpcoesPIX o = OpcoesPIX::daImplantacao([&](const QString& chave) { return valores.value(chave); });
    EXPECT_EQ(o.tempoConexao, 4);
    // "abc" cannot be read as a number, so the limit falls back to 30 instead of becoming 0.
    EXPECT_EQ(o.tempoLimite, 30);
    EXPECT_EQ(o.certificadoCA, QStringLiteral("/etc/ca.pem"));
    // With the entry absent, the list equals that of a default-constructed ServidoresPermitidos,
    // so a missing setting does not open the way to other servers.
    EXPECT_EQ(o.servidores.servidores(), exq::ServidoresPermitidos().servidores());
}

} // namespace
