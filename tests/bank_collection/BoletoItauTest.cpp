// The Itaú member of the generator family: the boleto queued "01" with the switch off, or
// registered at once with its PIX charge ("PX", file id 1, the bank's texts) with it on, and
// falling back to "01" whenever the bank refuses, is slow or cannot be reached. The bank is a
// loopback stand-in that demands the test's client certificate.
#include "bank_collection/BoletoItau.h"
#include "bank_collection/BoletoArithmetic.h"
#include "core/Local.h"
#include "core/services/Diagnostico.h"
#include "platform/db/Query.h"
#include "tests/bank_collection/BankApiFixture.h"
#include "tests/bank_collection/BoletoFixture.h"
#include "tests/bank_collection/CodigoPixDeTeste.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <atomic>
#include <csignal>
#include <functional>
#include <signal.h>

namespace {

using exq::Money;
using exq::test::BankApiPeer;
using exq::test::LocalHttpServer;

// The codes the bank answers for a boleto: a barcode of the beneficiary the fixture sets up
// (agency 1500, account 12345-8, carteira 109) under the bank's own our-number, with the boleto's
// due date and amount, and its typeable line (as the bank sends it, digits only, and formatted).
struct CodigosDoBanco {
    // A reply carries barras and linha, the 47 bare digits, while the tests compare the stored
    // line with linhaFormatada, so the generator has to format the digits it receives.
    QString barras, linha, linhaFormatada;
};

// Must stay equal to the agency, account and carteira that SetUp writes as parameters. A barcode
// built for other values counts as another beneficiary's and its reply is turned down.
const exq::boleto::ParametrosCedente kCedenteItau{QStringLiteral("1500"), QStringLiteral("12345-8"),
                                                  QStringLiteral("109"), QString()};

// The default our-number stands for the one the bank assigns. It differs from the number the
// program gives its boleto, which is how tests tell the bank's barcode from the computed one.
// Passing the stored nnNossoNumero instead yields the program's own codes.
CodigosDoBanco codigosDoBanco(const QDate& vencimento, Money valor, std::int64_t nossoNumero = 12345678,
                              const exq::boleto::ParametrosCedente& cedente = kCedenteItau)
{
    using namespace exq::boleto;
    CodigosDoBanco c;
    // The order is fixed by the data: the free field goes into the barcode, and the typeable line
    // is then derived from the finished barcode and the account.
    c.barras = MontaCodigoBarras(Banco::Itau, CalculaFatorVencimento(vencimento),
                                 MontaCampoLivre(Banco::Itau, cedente, nossoNumero), valor);
    c.linhaFormatada = MontaLinhaDigitavel(Banco::Itau, c.barras, cedente.conta);
    c.linha = c.linhaFormatada;
    // Dropping the dots and spaces leaves the 47 digits that the reply carries.
    c.linha.remove(u'.').remove(u' ');
    return c;
}

// Another Itaú beneficiary whose agency and account digit is the fixture's own (8), so that a
// typeable line made with the fixture's account digit still agrees with its barcode.
exq::boleto::ParametrosCedente outroBeneficiarioItau()
{
    // Has no upper limit: it tries successive accounts until the check digit over agency plus
    // account is 8. With the usual modulo 10 (weights 2 and 1 from the right, digits of each
    // product added) 1501 with 54321 gives 7, and the first match is 54325, so the account becomes
    // 54325-8.
    for (int conta = 54321;; ++conta) {
        const QString agencia = QStringLiteral("1501");
        if (exq::boleto::CalculaModulo10(agencia + QString::number(conta)) == u"8")
            return {agencia, QString::number(conta) + QStringLiteral("-8"), QStringLiteral("109"), QString()};
    }
}

// The PIX part of a reply: the code (by default the fixture's key, beneficiary and R$ 150,00)
// and its location beside it.
QByteArray pixDoBanco(const exq::test::PartesDoCodigoPix& partes = {},
                      const QString& localizacao = QStringLiteral("127.0.0.1/qr/v2/cobv/abc"))
{
    // Both texts are pasted between quotes without JSON escaping, so neither may contain a quote
    // or a backslash.
    return R"({"emv":")" + exq::test::CodigoPixDeTeste(partes).toUtf8() + R"(","location":")" + localizacao.toUtf8() +
           R"("})";
}

// Builds the body of a successful registration. The qrcode argument is pasted as raw JSON: either
// the object from pixDoBanco or the bare word null for a boleto without PIX. The fixed "x" and "1"
// are not this boleto's numbers, yet the tests expect such a reply to register it, so acceptance
// must not hinge on those two fields.
QByteArray accepted(const CodigosDoBanco& codigos, const QByteArray& qrcode)
{
    return R"({"data":{"dado_boleto":{"dados_individuais_boleto":[{"texto_seu_numero":"x","numero_nosso_numero":"1",)"
           R"("numero_linha_digitavel":")" +
           codigos.linha.toLatin1() + R"(","codigo_barras":")" + codigos.barras.toLatin1() + R"("}]},"dados_qrcode":)" +
           qrcode + "}}";
}

// Fixture for a generator talking to a local bank. SetUp leaves everything ready for an accepted
// registration: certificates, addresses, the beneficiary's parameters, the PIX switch on, one
// invoice and the bank's codes for it. Each test then removes or changes the piece it is about,
// calls geraItau, and reads the outcome back through ultimo.
class BoletoItauTest : public exq::test::BoletoTest {
protected:
    void SetUp() override
    {
        BoletoTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so without this check
        // the lines below would go on without a usable database.
        if (IsSkipped())
            return;
        // The peer's certificates and the stranger's are both needed: the first for normal calls,
        // the second for the bank that must not be trusted.
        ASSERT_TRUE(BankApiPeer::pki().ok() && BankApiPeer::strangerPki().ok()) << "openssl não criou as autoridades";
        BankApiPeer::provision(db());
        pointAt(peer);
        const QString p = QStringLiteral("BOLETO ADM ITAU");
        parametro(p + QStringLiteral(" - Local de Pagamento"), QStringLiteral("Pagável em qualquer banco"));
        parametro(p + QStringLiteral(" - Cedente"), QStringLiteral("Funerária Exemplo Ltda"));
        parametro(p + QStringLiteral(" - Cód. Agência"), QStringLiteral("1500"));
        parametro(p + QStringLiteral(" - Conta do Cedente"), QStringLiteral("12345-8"));
        parametro(p + QStringLiteral(" - Carteira"), QStringLiteral("109"));
        parametro(p + QStringLiteral(" - Espécie Doc."), QStringLiteral("DM"));
        // Stored as the number 2 but expected in the request as the two-digit text "02".
        parametroReal(p + QStringLiteral(" - Num. Espécie Doc."), 2);
        // The default PIX code of the replies pays this same key. Changing it here alone would
        // make every reply with a PIX code be refused as paying another key.
        parametro(p + QStringLiteral(" - Chave PIX"), QStringLiteral("chave@exemplo.com.br"));
        // Six instructions are configured, but the request checked below carries the first one
        // followed by the fixed PIX line.
        for (int i = 1; i <= 6; ++i)
            parametro(p + QStringLiteral(" - Instrucoes%1").arg(i), QStringLiteral("Instrução %1 Itaú").arg(i));
        // Tests start with registration at the bank switched on; those that need it off, null or
        // absent change it themselves.
        chaveItau(1);
        // The fixture's clock stands at 2025-03-01, so this invoice falls due on 2025-03-11, for
        // R$ 150,00.
        idFatura_ = fatura(kAgora.date().addDays(10), Money::fromCents(15000));
        // Has to use the same date and amount as the invoice above, because a barcode whose
        // due-date factor or amount differs is rejected. Replacing idFatura_ later does not
        // refresh these codes.
        codigos_ = codigosDoBanco(kAgora.date().addDays(10), Money::fromCents(15000));
    }

    // Rewrites the whole connection at once, certificate authority included, so a test that calls
    // it again for another peer must restore afterwards any setting it wants kept.
    void pointAt(const BankApiPeer& bank)
    {
        const auto s = bank.settings();
        setting("ApiItau/EnderecoToken", s.tokenAddress);
        setting("ApiItau/EnderecoRegistro", s.registrationAddress);
        setting("ApiItau/ClientId", s.clientId);
        setting("ApiItau/SegredoCliente", s.clientSecret);
        setting("ApiItau/FlowId", s.flowId);
        setting("ApiItau/CertificadoCA", s.caFile);
        // Two seconds, for connecting and for the answer. The slow reply of a later test waits
        // 3000 ms in order to go beyond this.
        setting("ApiItau/TempoLimiteConexao", QStringLiteral("2"));
        setting("ApiItau/TempoLimite", QStringLiteral("2"));
        setting("Rede/ServidoresPermitidos", QStringLiteral("127.0.0.1"));
    }

    // Null: no value; an invalid QVariant: the row removed.
    void chaveItau(const QVariant& valor)
    {
        // Validity is what separates the two cases: a typed QVariant without a value is valid and
        // goes on to the UPDATE as NULL, while a default QVariant is invalid and deletes the row.
        if (!valor.isValid()) {
            db().exec(QStringLiteral("DELETE FROM cntParametro WHERE idParametro = 9054"));
            return;
        }
        // This is an UPDATE, so once the row has been deleted a further call changes nothing and
        // cannot bring the switch back.
        db().exec(QStringLiteral("UPDATE cntParametro SET vlBoolean = :v WHERE idParametro = 9054"), {{":v", valor}});
    }

    bool geraItau(QString& erro, int idFatura = 0)
    {
        static const Membro itau{" ITAU", &exq::boleto::GerarBoletoItau, "itauBoleto"};
        // Zero means the fixture's current invoice, read at the time of the call, so a case that
        // assigns idFatura_ beforehand gets its own invoice billed.
        return gera(itau, idFatura ? idFatura : idFatura_, idLogradouro_, erro);
    }

    // The columns that decide whether a boleto is queued or registered. Those that may be NULL
    // stay as QVariant, since the tests distinguish NULL from an empty text.
    struct Estado {
        QString cdMovimento;
        QVariant idArquivoRemessa;
        QString cdCodBarras, dsLinhaDigitavel;
        QVariant codQrCode, codUrlQrCode;
        QString nnNossoNumero, nnDocumento;
        int idBoleto = 0;
    };
    // The last boleto and its movement.
    Estado ultimo()
    {
        // The inner join leaves out a boleto that has no movement, and with several movements
        // LIMIT 1 would return just one of them. Where the number of movements matters, count the
        // rows separately.
        exq::db::Query q(db(), QStringLiteral("SELECT B.idBoleto, B.cdCodBarras, B.dsLinhaDigitavel, B.codQrCode, "
                                              "B.codUrlQrCode, B.nnNossoNumero, B.nnDocumento, M.cdMovimento, "
                                              "M.idArquivoRemessa FROM itauBoleto B JOIN itauBoletoArquivoRemessa M "
                                              "ON M.idBoleto = B.idBoleto ORDER BY B.idBoleto DESC LIMIT 1"));
        Estado e;
        // With no row the default Estado comes back, its idBoleto still 0; the kill test relies on
        // that to notice that nothing was committed.
        if (!q.next())
            return e;
        e.idBoleto = static_cast<int>(q.integer(QStringLiteral("idBoleto")));
        e.cdMovimento = q.text(QStringLiteral("cdMovimento"));
        e.idArquivoRemessa = q.value(QStringLiteral("idArquivoRemessa"));
        e.cdCodBarras = q.text(QStringLiteral("cdCodBarras"));
        e.dsLinhaDigitavel = q.text(QStringLiteral("dsLinhaDigitavel"));
        e.codQrCode = q.value(QStringLiteral("codQrCode"));
        e.codUrlQrCode = q.value(QStringLiteral("codUrlQrCode"));
        e.nnNossoNumero = q.text(QStringLiteral("nnNossoNumero"));
        e.nnDocumento = q.text(QStringLiteral("nnDocumento"));
        return e;
    }

    // Every update of `table` whose new row meets `condition` fails from now on.
    void failUpdatesOf(const QString& table, const QString& condition)
    {
        // The trigger takes its name from the table, so a second call for the same table in one
        // database would clash. It acts on updates, which lets the insertion of the queued
        // movement through. The two-argument arg() fills both places in one pass, leaving any
        // percent sign in the condition alone.
        if (engine() == exq::db::Engine::Sqlite) {
            db().exec(QStringLiteral("CREATE TRIGGER falha_%1 BEFORE UPDATE ON %1 WHEN %2 BEGIN "
                                     "SELECT RAISE(ABORT, 'falha simulada'); END")
                          .arg(table, condition));
        } else {
            // PostgreSQL needs a function for the trigger to execute, hence a script of two
            // statements. The condition may use NEW in both engines.
            db().execScript(QStringLiteral("CREATE OR REPLACE FUNCTION falha_simulada() RETURNS trigger "
                                           "LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'falha simulada'; END $$;"
                                           "CREATE TRIGGER falha_%1 BEFORE UPDATE ON %1 FOR EACH ROW WHEN (%2) "
                                           "EXECUTE FUNCTION falha_simulada()")
                                .arg(table, condition));
        }
    }

    // Belongs to the fixture and so outlives the test body. Whatever hook a test installs must be
    // cleared before the local variables it refers to disappear.
    BankApiPeer peer;
    int idFatura_ = 0;
    CodigosDoBanco codigos_; // the bank's codes for idFatura_ as set up
};

// With the switch off the generator works by itself: the boleto is stored with computed codes and
// a "01" movement that has no file yet.
TEST_P(BoletoItauTest, WithTheSwitchOffTheBoletoWaitsForARemittanceFile)
{
    chaveItau(0);
    QString erro;
    ASSERT_TRUE(geraItau(erro)) << erro.toStdString();
    const Estado e = ultimo();
    EXPECT_EQ(e.cdMovimento, QStringLiteral("01"));
    EXPECT_TRUE(exq::db::isNull(e.idArquivoRemessa));
    // 341 is the bank's number and 9 the currency digit, which together open the barcode.
    EXPECT_TRUE(e.cdCodBarras.startsWith(QStringLiteral("3419"))) << e.cdCodBarras.toStdString();
    // The document number is the invoice's id padded with zeros to ten digits: invoice 7 would
    // give "0000000007".
    EXPECT_EQ(e.nnDocumento, QString::number(idFatura_).rightJustified(10, u'0'));
    // Not even a token may be requested when the switch is off.
    EXPECT_TRUE(peer.server().requests().isEmpty());
}

// Follows two registrations in a row: what the first one sends and stores, then what the second
// one reuses. Along the way it checks that the client's private key is not left in a file of the
// program's folder or the temporary folder.
TEST_P(BoletoItauTest, AcceptedRegistrationKeepsTheBanksTextsOnAPixMovement)
{
    const QByteArray fingerprint = BankApiPeer::keyFingerprint();
    const QStringList folders{QCoreApplication::applicationDirPath(), Local->PastaTemporaria};
    QStringList keyFiles;
    // Looks for the key at the moment a request arrives, while the client is in the middle of its
    // call. A search made only afterwards would miss a file that was written for the connection
    // and then deleted.
    peer.server().onRequest(
        [&](const LocalHttpServer::Request&) { keyFiles += exq::test::filesHolding(fingerprint, folders); });
    // The peer outlives this body: a late request must not reach the hook after its variables.
    const auto noHookAfter = qScopeGuard([&] { peer.server().onRequest({}); });
    // A single token reply with a life of 3600 seconds; the second boleto is expected to manage
    // without asking for another.
    peer.server().script(BankApiPeer::kTokenPath, {BankApiPeer::tokenReply("tok-itau", "3600")});
    const CodigosDoBanco segundo = codigosDoBanco(kAgora.date().addDays(20), Money::fromCents(990), 7);
    // The replies are used in order: the first belongs to the fixture's invoice, the second to the
    // invoice of R$ 9,90 created further down. Swapped, each would carry codes of the other's
    // amount and due date.
    peer.server().script(BankApiPeer::kRegistrationPath, {BankApiPeer::reply(200, accepted(codigos_, pixDoBanco())),
                                                          BankApiPeer::reply(200, accepted(segundo, "null"))});
    QString erro;
    ASSERT_TRUE(geraItau(erro)) << erro.toStdString();
    EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
    Estado e = ultimo();
    EXPECT_EQ(e.cdMovimento, QStringLiteral("PX"));
    // File id 1 goes with "PX". A queued movement has NULL here, which is how a remittance finds
    // what it still has to carry.
    EXPECT_EQ(e.idArquivoRemessa.toInt(), 1);
    EXPECT_EQ(e.cdCodBarras, codigos_.barras);
    EXPECT_EQ(e.dsLinhaDigitavel, codigos_.linhaFormatada);
    EXPECT_EQ(e.codQrCode.toString(), exq::test::CodigoPixDeTeste({}));
    EXPECT_EQ(e.codUrlQrCode.toString(), QStringLiteral("127.0.0.1/qr/v2/cobv/abc"));

    const auto registrations = peer.requestsTo(BankApiPeer::kRegistrationPath);
    // Must be an ASSERT, because the next line indexes the first element.
    ASSERT_EQ(registrations.size(), 1);
    const QByteArray body = registrations[0].body;
    const QByteArray seuNumero = QByteArray::number(idFatura_).rightJustified(10, '0');
    // Compares raw fragments of the body, so key order and padding count as well. The beneficiary
    // is 1500 + 0012345 + 8, the amount 15000 cents becomes "000015000", and the payment limit is
    // six months after the due date. The key mensagem appears twice in one object, which a parser
    // that keeps one value per key would hide.
    for (const QByteArray& part :
         {QByteArray(R"("id_beneficiario":"150000123458")"), QByteArray(R"("codigo_carteira":"109")"),
          QByteArray(R"("valor_total_titulo":"000015000")"), QByteArray(R"("codigo_especie":"02")"),
          QByteArray(R"("data_emissao":"2025-03-01")"),
          R"("numero_nosso_numero":")" + e.nnNossoNumero.toLatin1().rightJustified(8, '0') + '"',
          R"("data_vencimento":"2025-03-11","texto_uso_beneficiario":")" + QByteArray::number(e.idBoleto) + '"',
          R"("texto_seu_numero":")" + seuNumero + '"', QByteArray(R"("data_limite_pagamento":"2025-09-11")"),
          R"({"mensagem":")" + QStringLiteral("Instrução 1 Itaú").toUtf8() + R"(","mensagem":")" +
              exq::boleto::kLinha2PixItau.toUtf8() + R"("})",
          QByteArray(R"("nome_pessoa":"Maria da Silva")"), QByteArray(R"("chave":"chave@exemplo.com.br")")})
        EXPECT_TRUE(body.contains(part)) << part.toStdString() << "\n" << body.toStdString();

    // A second boleto reuses the stored token; without dados_qrcode the PIX texts stay empty.
    ASSERT_TRUE(geraItau(erro, fatura(kAgora.date().addDays(20), Money::fromCents(990)))) << erro.toStdString();
    e = ultimo();
    EXPECT_EQ(e.cdMovimento, QStringLiteral("PX"));
    EXPECT_EQ(e.idArquivoRemessa.toInt(), 1);
    // Accepts NULL or an empty text, unlike the fallback tests, which require NULL.
    EXPECT_TRUE(e.codQrCode.toString().isEmpty());
    EXPECT_EQ(e.cdCodBarras, segundo.barras);
    EXPECT_EQ(peer.requestsTo(BankApiPeer::kTokenPath).size(), 1);
    // value(1) gives a default element if the second request is missing, so the comparison fails
    // instead of reading out of range. The common name shows that the client presented its
    // certificate.
    EXPECT_EQ(peer.requestsTo(BankApiPeer::kRegistrationPath).value(1).clientCommonName,
              QStringLiteral("Cliente de Teste"));
    EXPECT_TRUE(keyFiles.isEmpty()) << keyFiles.join(u' ').toStdString();
    // Searched once more after both calls, for a file left behind rather than one present during a
    // request.
    EXPECT_TRUE(exq::test::filesHolding(fingerprint, folders).isEmpty());
}

// Goes through failures at different stages: the token, the registration, the content of the
// reply, the waiting time, the invoice itself and the credentials. Whatever the stage, the caller
// sees success with an empty erro, and exactly one boleto in the queue.
TEST_P(BoletoItauTest, EveryRefusalOrSilenceFallsBackToTheRemittanceQueue)
{
    LocalHttpServer::Route slow = BankApiPeer::reply(200, accepted(codigos_, "null"));
    // One second beyond the two-second limit set in pointAt, so the reply, good in itself, comes
    // too late.
    slow.delayMs = 3000;
    auto script = [this](const LocalHttpServer::Route& answer) {
        peer.server().script(BankApiPeer::kRegistrationPath, {answer});
    };
    // Each case is prepared by arrange just before its generation. The amount of ten million is
    // 1000000000 cents, ten digits: it still fits the ten places of the barcode but not the nine
    // of the request's amount field.
    struct Case {
        const char* name;
        std::function<void()> arrange;
    } cases[] = {
        {"token 401",
         [this] { peer.server().script(BankApiPeer::kTokenPath, {BankApiPeer::reply(401, R"({"error":"x"})")}); }},
        {"registro 400", [&] { script(BankApiPeer::reply(400, "invalido")); }},
        {"registro 500", [&] { script(BankApiPeer::reply(500, "erro")); }},
        {"200 que não é JSON", [&] { script(BankApiPeer::reply(200, "<html/>", "text/html")); }},
        {"resposta lenta", [&] { script(slow); }},
        {"vencimento passado", [this] { idFatura_ = fatura(kAgora.date().addDays(-1), Money::fromCents(15000)); }},
        {"valor de dez milhões", [this] { idFatura_ = fatura(kAgora.date(), Money::fromCents(1'000'000'000)); }},
        {"sem chave privada", [this] { db().exec(QStringLiteral("UPDATE tbgTokenAPI SET dsKeyFile = NULL")); }},
    };
    // A token life of one second, against 3600 elsewhere, so a token obtained in one case is not
    // kept for long into the next ones.
    peer.server().route(BankApiPeer::kTokenPath, BankApiPeer::tokenReply("tok", "1"));
    int boletos = 0;
    for (const Case& c : cases) {
        c.arrange();
        QString erro;
        ASSERT_TRUE(geraItau(erro)) << c.name << ": " << erro.toStdString();
        // Falling back is a normal result: erro has to stay empty, and not merely be ignored
        // because the call returned true.
        EXPECT_TRUE(erro.isEmpty()) << c.name << ": " << erro.toStdString();
        const Estado e = ultimo();
        EXPECT_EQ(e.cdMovimento, QStringLiteral("01")) << c.name;
        EXPECT_TRUE(exq::db::isNull(e.idArquivoRemessa)) << c.name;
        EXPECT_TRUE(exq::db::isNull(e.codQrCode)) << c.name;
        EXPECT_TRUE(e.cdCodBarras.startsWith(QStringLiteral("3419"))) << c.name;
        // The counter goes up by one per case, so a fallback that stored a second boleto, or none,
        // would fail here.
        EXPECT_EQ(contaLinhas(QStringLiteral("itauBoleto")), ++boletos) << c.name;
    }
}

// The impostor offers a token like the real bank's, but its certificate comes from an authority
// the program does not know. The boleto must end up queued without anything having been sent.
TEST_P(BoletoItauTest, ABankWithACertificateFromAnUnknownAuthorityIsNotTrusted)
{
    BankApiPeer impostor(true);
    impostor.server().route(BankApiPeer::kTokenPath, BankApiPeer::tokenReply("tok-falso"));
    pointAt(impostor);
    // Has to come after pointAt, which has just configured the impostor's own authority; with that
    // one left in place the certificate would be accepted and the test would prove nothing.
    setting("ApiItau/CertificadoCA", BankApiPeer::pki().caFile());
    QString erro;
    ASSERT_TRUE(geraItau(erro)) << erro.toStdString();
    const Estado e = ultimo();
    EXPECT_EQ(e.cdMovimento, QStringLiteral("01"));
    EXPECT_TRUE(exq::db::isNull(e.idArquivoRemessa));
    // The connection must end in the TLS handshake, before any HTTP request, so that the client id
    // and secret do not reach the other side.
    EXPECT_TRUE(impostor.server().requests().isEmpty());
}

// Without a definite value the switch is not taken as off: the generation fails with a message and
// leaves neither a boleto nor a movement.
TEST_P(BoletoItauTest, AMissingOrEmptySwitchStoresNothing)
{
    // The null value is tried before the removal because chaveItau cannot restore a deleted row.
    for (const bool removida : {false, true}) {
        // A QVariant built from the int type alone is valid but null, which stores NULL; the
        // default one is invalid and removes the row.
        chaveItau(removida ? QVariant() : QVariant(QMetaType::fromType<int>()));
        QString erro;
        EXPECT_FALSE(geraItau(erro));
        EXPECT_FALSE(erro.isEmpty());
        EXPECT_EQ(contaLinhas(QStringLiteral("itauBoleto")), 0);
        EXPECT_EQ(contaLinhas(QStringLiteral("itauBoletoArquivoRemessa")), 0);
    }
    EXPECT_TRUE(peer.server().requests().isEmpty());
}

// The bank accepted but its answer could not be stored: the boleto stays "01" with its own
// codes (the texts and the "PX" movement go together or not at all), and Erro says so.
TEST_P(BoletoItauTest, AnAnswerThatCannotBeStoredKeepsTheBoletoQueuedAndSaysWhatFailed)
{
    peer.server().route(BankApiPeer::kTokenPath, BankApiPeer::tokenReply("tok", "3600"));
    peer.server().script(BankApiPeer::kRegistrationPath, {BankApiPeer::reply(200, accepted(codigos_, "null"))});
    // Makes fail just the update that turns the movement into "PX", after the bank has accepted
    // and after the boleto was stored as "01".
    failUpdatesOf(QStringLiteral("itauBoletoArquivoRemessa"), QStringLiteral("NEW.cdMovimento = 'PX'"));
    QString erro;
    // The boleto exists and can be sent by remittance, so the call returns true; it is the one
    // test here where success comes with a filled erro.
    EXPECT_TRUE(geraItau(erro));
    EXPECT_TRUE(erro.contains(QStringLiteral("não foram gravados"))) << erro.toStdString();
    const Estado e = ultimo();
    EXPECT_EQ(e.cdMovimento, QStringLiteral("01"));
    EXPECT_TRUE(exq::db::isNull(e.idArquivoRemessa));
    // The bank's barcode holds our-number 12345678 and the computed one holds the boleto's own, so
    // equality would mean that half of the answer was kept.
    EXPECT_NE(e.cdCodBarras, codigos_.barras) << "the bank's texts were kept without their movement";
    EXPECT_EQ(contaLinhas(QStringLiteral("itauBoleto")), 1);
}

// A 200 that does not carry the bank's codes, and settings or credentials that are missing,
// leave the boleto queued with its computed codes; the reason is recorded in the diagnostics
// (never a secret) and shown once per session to a user with the notices' right.
TEST_P(BoletoItauTest, RepliesWithoutTheBanksCodesAndMissingSettingsAreRecordedAndShownOnce)
{
    const QString diagnostico = Local->PastaTemporaria + QString::fromLatin1(exq::diagnostico::kArquivo);
    // Starts from no log, so that every line read below was written by this test.
    QFile::remove(diagnostico);
    peer.server().route(BankApiPeer::kTokenPath, BankApiPeer::tokenReply("tok-segredo", "3600"));
    auto script = [this](const QByteArray& body) {
        peer.server().script(BankApiPeer::kRegistrationPath, {BankApiPeer::reply(200, body)});
    };
    const QByteArray barras = codigos_.barras.toLatin1(), linha = codigos_.linha.toLatin1();
    const QByteArray partial =
        R"({"data":{"dado_boleto":{"dados_individuais_boleto":[{"codigo_barras":")" + barras + R"("}]}}})";
    QByteArray shortBarcode = accepted(codigos_, "null");
    // One digit short: 43 instead of 44.
    shortBarcode.replace(barras, barras.left(43));
    QByteArray lettersInLine = accepted(codigos_, "null");
    // The length stays at 47, so the letter is the only thing wrong with the line.
    lettersInLine.replace(linha, linha.left(46) + "X");
    // The reason is a piece of text expected in the last line of the diagnostics, which pins down
    // the check that stopped the registration and not merely that something did.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* reason;
    } cases[] = {
        {"200 vazio", [&] { script("{}"); }, "44 dígitos"},
        {"200 só com o código de barras", [&] { script(partial); }, "47"},
        {"código de barras curto", [&] { script(shortBarcode); }, "44 dígitos"},
        {"linha digitável com letra", [&] { script(lettersInLine); }, "47"},
        // Each of these keeps the one before it.
        {"registro por http",
         [this] {
             // Same host and port as the working address, so the scheme alone accounts for the
             // refusal. As the later cases keep this setting and still expect their own reasons,
             // each of their checks must come before the ones broken earlier: CEPPadrao ahead of
             // ClientId, that ahead of tbgTokenAPI, and the address last.
             setting("ApiItau/EnderecoRegistro",
                     QStringLiteral("http://127.0.0.1:") + QString::number(peer.server().port()));
         },
         "Endereço recusado (ApiItau/EnderecoRegistro em Implantacao.ini)"},
        {"sem linha em tbgTokenAPI", [this] { db().exec(QStringLiteral("DELETE FROM tbgTokenAPI")); }, "tbgTokenAPI"},
        {"sem [ApiItau] ClientId", [this] { setting("ApiItau/ClientId", QString()); }, "ApiItau/ClientId"},
        {"sem CEPPadrao", [this] { setting("Boleto/CEPPadrao", QString()); }, "CEPPadrao"},
    };
    // Someone must be logged in, since the notice counted at the end of the loop is shown to a
    // user who has the right to see it.
    exq::test::EntraComoPrimeiroAdministrador(db());
    int boletos = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the recorded messages, so the count at the end of the loop belongs to this case
        // alone.
        exq::test::resetDialogs();
        c.arrange();
        QString erro;
        ASSERT_TRUE(geraItau(erro, fatura(kAgora.date().addDays(10), Money::fromCents(1500 + boletos))));
        EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
        const Estado e = ultimo();
        // Raised here, so boletos is already 1 when the first case reaches the message count; from
        // the second case on that count must be 0.
        EXPECT_EQ(contaLinhas(QStringLiteral("itauBoleto")), ++boletos);
        EXPECT_EQ(e.cdMovimento, QStringLiteral("01"));
        EXPECT_TRUE(exq::db::isNull(e.idArquivoRemessa));
        EXPECT_TRUE(e.cdCodBarras.startsWith(QStringLiteral("3419"))) << "the computed barcode was overwritten";
        EXPECT_NE(e.dsLinhaDigitavel.trimmed(), QStringLiteral(". . .")) << "the computed line was overwritten";
        QFile log(diagnostico);
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QString lines = QString::fromUtf8(log.readAll());
        // Trimming removes the final line break; otherwise the last section would be empty.
        const QString last = lines.trimmed().section(u'\n', -1);
        EXPECT_TRUE(last.contains(QString::fromUtf8(c.reason))) << last.toStdString();
        EXPECT_TRUE(last.contains(QString::number(e.idBoleto))) << last.toStdString();
        // Searches the whole log, not just its last line, so a token written in any earlier case
        // is found too.
        EXPECT_FALSE(lines.contains(QStringLiteral("tok-segredo")));
        EXPECT_FALSE(lines.contains(QString::fromLatin1(BankApiPeer::kSecret)));
        // Masks the two read bits and expects none: neither the group nor others may read the
        // diagnostics.
        EXPECT_EQ(log.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        // Shown the first time only: the session already knows.
        EXPECT_EQ(exq::test::dialogs().messages().size(), boletos == 1 ? 1 : 0);
    }
}

// A reply of status 200 is kept only when it is this boleto's and pays its beneficiary. Zeros
// with a made-up PIX code, another bank's barcode, the amount or due-date factor of another
// boleto, a wrong general check digit, a line that is not the barcode's, a PIX code or location
// longer than its column; another Itaú beneficiary's barcode (another agency and account, the
// boleto's amount and due date, an account digit that agrees with the line); a PIX code of
// another key, amount or payee, with a broken CRC, with its location or the location beside it
// on a server not permitted: the boleto stays queued "01" with its own barcode and line, the
// reason in the diagnostics. The boleto's own reply, its PIX texts as long as their columns,
// still registers it "PX".
TEST_P(BoletoItauTest, OnlyAReplyThatIsTheBoletosOwnReplacesItsCodes)
{
    const QString diagnostico = Local->PastaTemporaria + QString::fromLatin1(exq::diagnostico::kArquivo);
    QFile::remove(diagnostico);
    peer.server().route(BankApiPeer::kTokenPath, BankApiPeer::tokenReply("tok", "3600"));
    // Logs in a user as the notice test does, although this test checks the log and not the
    // dialogs.
    exq::test::EntraComoPrimeiroAdministrador(db());
    const QDate vencimento = kAgora.date().addDays(10);
    // The PIX part of the boleto of `valor`, with `partes` changed.
    const auto pixDe = [](Money valor, exq::test::PartesDoCodigoPix partes = {},
                          const QString& localizacao = QStringLiteral("127.0.0.1/qr/v2/cobv/abc")) {
        // An amount left at its default is replaced by the boleto's, for instance 2000 cents as
        // "20.00"; one set on purpose, such as 999.99, is kept. Passing the default amount
        // explicitly cannot be told from leaving it out.
        if (partes.valor == exq::test::PartesDoCodigoPix().valor)
            partes.valor = valor.toPlainString();
        return pixDoBanco(partes, localizacao);
    };
    const auto textosLongos = [](int codigo, int local) {
        // Produces texts of a chosen length. The cases use 401 and 10, then 10 and 101, so one
        // text at a time exceeds its column, by a single character.
        return R"({"emv":")" + QByteArray(codigo, 'E') + R"(","location":")" + QByteArray(local, 'L') + R"("})";
    };
    // The barcode with its general check digit made again for the digits it now has.
    const auto comDigitoGeral = [](QString barras) {
        // The general digit is the fifth character, index 4. It is computed over the other 43,
        // which is why it is cut out first and then written back in place.
        barras.replace(4, 1, exq::boleto::CalculaDACCodigoBarras(barras.left(4) + barras.mid(5)));
        return barras;
    };
    // The reply is a function because it depends on the boleto's amount, and each case bills a
    // different one.
    struct Caso {
        const char* name;
        // The reply for the boleto of `valor` whose own codes at the bank are `proprio`.
        std::function<QByteArray(const CodigosDoBanco& proprio, Money valor)> resposta;
        const char* reason;
    };
    const QList<Caso> cases = {
        {"zeros com PIX inventado",
         [](const CodigosDoBanco&, Money) {
             // The zeros have the right lengths, 44 and 47, so they get past the size checks and
             // are stopped by the bank number.
             return accepted({QString(44, u'0'), QString(47, u'0'), QString()},
                             R"({"emv":"00020101021226PIXINVENTADO","location":"pix.inventado/x"})");
         },
         "não do Itaú (341)"},
        {"código de outro banco",
         [&](const CodigosDoBanco& proprio, Money valor) {
             // Swaps 341 for 237 and computes the digit again, so the check digit is right. The
             // line still belongs to the original barcode, so the expected reason also shows that
             // the bank is checked before the line.
             return accepted({comDigitoGeral(QStringLiteral("237") + proprio.barras.mid(3)), proprio.linha, {}},
                             pixDe(valor));
         },
         "do banco 237"},
        {"valor de outro boleto",
         [&](const CodigosDoBanco&, Money valor) {
             // One cent more, with barcode and line built together: the reply agrees with itself
             // and differs from the boleto in the amount.
             return accepted(codigosDoBanco(vencimento, valor + Money::fromCents(1)), pixDe(valor));
         },
         "o valor do código de barras"},
        {"vencimento de outro boleto",
         [&](const CodigosDoBanco&, Money valor) {
             // One day later, so the due-date factor is one higher while everything else matches.
             return accepted(codigosDoBanco(vencimento.addDays(1), valor), pixDe(valor));
         },
         "o fator de vencimento"},
        {"dígito geral errado",
         [&](const CodigosDoBanco& proprio, Money valor) {
             QString barras = proprio.barras;
             // Adding one modulo 10 gives a different digit in every case, 9 turning into 0, so
             // the result is sure to be wrong.
             barras[4] = QChar(u'0' + (barras[4].digitValue() + 1) % 10);
             return accepted({barras, proprio.linha, {}}, pixDe(valor));
         },
         "dígito verificador geral"},
        {"linha de outro código",
         [&](const CodigosDoBanco& proprio, Money valor) {
             // This line is well formed and has the right amount and due date, but it comes from
             // our-number 87654321 and thus from another barcode.
             return accepted({proprio.barras, codigosDoBanco(vencimento, valor, 87654321).linha, {}}, pixDe(valor));
         },
         "linha digitável devolvida não corresponde"},
        {"código de outro beneficiário do Itaú",
         [&](const CodigosDoBanco&, Money valor) {
             // Amount, due date, our-number and account digit all match; what gives the reply away
             // is the agency and account inside the barcode.
             return accepted(codigosDoBanco(vencimento, valor, 12345678, outroBeneficiarioItau()), pixDe(valor));
         },
         "a agência do código de barras devolvido (1501) não é a do boleto gerado (1500)"},
        {"código PIX longo",
         [&](const CodigosDoBanco& proprio, Money) { return accepted(proprio, textosLongos(401, 10)); }, "código PIX"},
        {"endereço PIX longo",
         [&](const CodigosDoBanco& proprio, Money) { return accepted(proprio, textosLongos(10, 101)); },
         "endereço do PIX"},
        {"PIX que não é um BR Code",
         [&](const CodigosDoBanco& proprio, Money) {
             return accepted(proprio, R"({"emv":"00020101PIX","location":"127.0.0.1/qr/1"})");
         },
         "não é um BR Code válido"},
        {"PIX de outra chave",
         [&](const CodigosDoBanco& proprio, Money valor) {
             return accepted(proprio, pixDe(valor, {.chave = QStringLiteral("outra@exemplo.com.br")}));
         },
         "a chave do código PIX devolvido (outra@exemplo.com.br) não é a configurada"},
        {"PIX de outro valor",
         [&](const CodigosDoBanco& proprio, Money valor) {
             // Sent as 999.99 and reported as R$ 999,99: the message uses the local format, not
             // the text of the code.
             return accepted(proprio, pixDe(valor, {.valor = QStringLiteral("999.99")}));
         },
         "o valor do código PIX devolvido (R$ 999,99)"},
        {"PIX de outro recebedor",
         [&](const CodigosDoBanco& proprio, Money valor) {
             return accepted(proprio, pixDe(valor, {.nome = QStringLiteral("OUTRO RECEBEDOR")}));
         },
         "o recebedor do código PIX devolvido (OUTRO RECEBEDOR)"},
        {"PIX com o CRC quebrado",
         [&](const CodigosDoBanco& proprio, Money valor) {
             QByteArray resposta = pixDe(valor);
             // Finds the quote that closes the PIX code, at the boundary between the two fields;
             // the character just before it is the last one of the CRC.
             const qsizetype fim = resposta.indexOf(R"(",")");
             // Replaces a 0 by 1 and anything else by 0, so the character is certain to change
             // while the code keeps its length.
             resposta[fim - 1] = resposta[fim - 1] == '0' ? '1' : '0';
             return accepted(proprio, resposta);
         },
         "o CRC do código"},
        {"PIX com a localização em outro servidor",
         [&](const CodigosDoBanco& proprio, Money valor) {
             // Here the key is left out and the code points to a location instead. Amount and
             // payee are wrong too, yet the expected reason is the server, so the location has to
             // be checked before them.
             return accepted(proprio, pixDe(valor, {.chave = QString(),
                                                    .localizacao = QStringLiteral("pix.outro.exemplo/cobv/1"),
                                                    .valor = QStringLiteral("999.99"),
                                                    .nome = QStringLiteral("OUTRO RECEBEDOR")}));
         },
         "no servidor pix.outro.exemplo"},
        {"localização devolvida em outro servidor",
         [&](const CodigosDoBanco& proprio, Money valor) {
             // The code itself is right; only the separate location field names another server, so
             // that field needs a check of its own.
             return accepted(proprio, pixDe(valor, {}, QStringLiteral("pix.outro.exemplo/qr/1")));
         },
         "a localização do PIX devolvida está no servidor pix.outro.exemplo"},
    };
    int boletos = 0;
    for (const Caso& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case its own amount, starting at R$ 20,00 and rising by one cent, so the
        // codes of one case do not fit the next.
        const Money valor = Money::fromCents(2000 + boletos);
        const QByteArray resposta = c.resposta(codigosDoBanco(vencimento, valor), valor);
        peer.server().script(BankApiPeer::kRegistrationPath, {BankApiPeer::reply(200, resposta)});
        QString erro;
        ASSERT_TRUE(geraItau(erro, fatura(vencimento, valor))) << erro.toStdString();
        EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
        EXPECT_EQ(contaLinhas(QStringLiteral("itauBoleto")), ++boletos);
        const Estado e = ultimo();
        EXPECT_EQ(e.cdMovimento, QStringLiteral("01"));
        EXPECT_TRUE(exq::db::isNull(e.idArquivoRemessa));
        EXPECT_TRUE(exq::db::isNull(e.codQrCode));
        EXPECT_TRUE(exq::db::isNull(e.codUrlQrCode));
        // The program's own codes, those of its own our-number.
        const CodigosDoBanco proprios = codigosDoBanco(vencimento, valor, e.nnNossoNumero.toLongLong());
        EXPECT_EQ(e.cdCodBarras, proprios.barras);
        EXPECT_EQ(e.dsLinhaDigitavel, proprios.linhaFormatada);
        QFile log(diagnostico);
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QString last = QString::fromUtf8(log.readAll()).trimmed().section(u'\n', -1);
        EXPECT_TRUE(last.contains(QString::fromUtf8(c.reason))) << last.toStdString();
        EXPECT_TRUE(last.contains(QString::number(e.idBoleto))) << last.toStdString();
    }

    // The boleto's own reply, its PIX texts filling their columns: registered with them.
    const Money valor = Money::fromCents(3000);
    const CodigosDoBanco proprio = codigosDoBanco(vencimento, valor);
    // Exactly 400 characters, against the 401 refused above; the length is asserted below because
    // the boundary means nothing if the helper yields another size.
    const QString codigo = exq::test::CodigoPixDeTeste({.valor = valor.toPlainString(), .tamanho = 400});
    const QString local = QStringLiteral("127.0.0.1/") + QString(90, u'L');
    ASSERT_EQ(codigo.size(), 400);
    peer.server().script(
        BankApiPeer::kRegistrationPath,
        {BankApiPeer::reply(
            200, accepted(proprio, R"({"emv":")" + codigo.toUtf8() + R"(","location":")" + local.toUtf8() + R"("})"))});
    QString erro;
    ASSERT_TRUE(geraItau(erro, fatura(vencimento, valor))) << erro.toStdString();
    const Estado e = ultimo();
    EXPECT_EQ(e.cdMovimento, QStringLiteral("PX"));
    EXPECT_EQ(e.idArquivoRemessa.toInt(), 1);
    EXPECT_EQ(e.cdCodBarras, proprio.barras);
    EXPECT_EQ(e.dsLinhaDigitavel, proprio.linhaFormatada);
    EXPECT_EQ(e.codQrCode.toString(), codigo);
    EXPECT_EQ(e.codUrlQrCode.toString(), local);
}

// With PIX on, the generation refuses to run inside its caller's transaction: the bank would
// keep a boleto the caller's rollback can still erase. With PIX off nothing goes to the bank,
// and the boleto joins the caller's transaction.
TEST_P(BoletoItauTest, WithPixItRefusesToRunInsideTheCallersTransaction)
{
    peer.server().route(BankApiPeer::kTokenPath, BankApiPeer::tokenReply("tok", "3600"));
    // The bank is ready to accept, so the refusal below can only come from the open transaction.
    peer.server().route(BankApiPeer::kRegistrationPath, BankApiPeer::reply(200, accepted(codigos_, "null")));
    QString erro;
    {
        exq::db::Transaction tx(db());
        EXPECT_FALSE(geraItau(erro));
        EXPECT_TRUE(erro.contains(QStringLiteral("dentro de uma transação"))) << erro.toStdString();
        EXPECT_EQ(contaLinhas(QStringLiteral("itauBoleto")), 0);
        // Done inside the same transaction: the switch is read again by the next call, which now
        // runs and is committed together with this change.
        chaveItau(0);
        ASSERT_TRUE(geraItau(erro)) << erro.toStdString();
        tx.commit();
    }
    // Covers both calls: the refused one has to stop before asking even for a token.
    EXPECT_TRUE(peer.server().requests().isEmpty());
    EXPECT_EQ(contaLinhas(QStringLiteral("itauBoleto")), 1);
    EXPECT_EQ(ultimo().cdMovimento, QStringLiteral("01"));
    EXPECT_EQ(contador(QStringLiteral("itauBoleto")), 1) << "the refused boleto gave its number back";
}

// The TEST_P bodies above run through this instantiation; a new fixture class needs one of its
// own, as the kill test below has.
EXQ_INSTANTIATE_DB_TEST(BoletoItauTest);

// The program killed while it waits for the bank's answer (a child process, on a database it
// shares with the test): what it committed before the call is a boleto queued "01" with no
// file id, its own codes kept, which the remittance carries; the next generation runs.
class BoletoItauKillTest : public BoletoItauTest {
protected:
    // The child is a separate process and opens the database by its file name, which a database
    // held in this process's memory would not allow.
    exq::test::TestDatabase::Sqlite sqliteStorage() const override { return exq::test::TestDatabase::Sqlite::OnDisk; }

    // Describes this test's surroundings to the child as name=value arguments: the database, the
    // clock, the invoice and payer, and the folder of settings. The names are a contract with the
    // child program, so a change here has to be made there too.
    QStringList childArguments(int idFatura)
    {
        const exq::db::ConnectionSettings banco = testDatabase().settings();
        QStringList a;
        if (banco.engine == exq::db::Engine::Sqlite)
            a << QStringLiteral("motor=sqlite") << QStringLiteral("arquivo=") + banco.sqliteFile;
        else
            a << QStringLiteral("motor=postgres") << QStringLiteral("servidor=") + banco.host
              << QStringLiteral("porta=%1").arg(banco.port) << QStringLiteral("banco=") + banco.database
              << QStringLiteral("usuario=") + banco.user;
        // The child gets the fixture's clock, so its dates do not depend on the day of the run.
        // Cutting "Implantacao.ini" off the full path leaves the folder with its final separator,
        // where the child finds the settings this test wrote.
        a << QStringLiteral("relogio=") + kAgora.toString(Qt::ISODateWithMs)
          << QStringLiteral("fatura=%1").arg(idFatura) << QStringLiteral("logradouro=%1").arg(idLogradouro_)
          << QStringLiteral("sacado=Maria da Silva") << QStringLiteral("cpf=") + kCpf
          << QStringLiteral("usuario_movimento=%1").arg(kUsuario)
          << QStringLiteral("pasta=") +
                 Local->Implantacao->fileName().chopped(QStringLiteral("Implantacao.ini").size());
        return a;
    }
};

TEST_P(BoletoItauKillTest, AProgramKilledDuringTheBanksCallLeavesABoletoTheRemittanceCarries)
{
    peer.server().route(BankApiPeer::kTokenPath, BankApiPeer::tokenReply("tok", "3600"));
    setting("ApiItau/TempoLimite", QStringLiteral("60")); // the child waits far beyond the kill
    // The bank would accept, but answers only long after the kill.
    LocalHttpServer::Route stalled = BankApiPeer::reply(200, accepted(codigos_, "null"));
    // Two minutes, twice the child's own limit of 60 seconds, so neither an answer nor a timeout
    // arrives before the kill.
    stalled.delayMs = 120000;
    peer.server().script(BankApiPeer::kRegistrationPath, {stalled});
    // Set in the server's hook and polled by the loop below; being atomic, it works even if the
    // hook runs on another thread.
    std::atomic<bool> calling{false};
    peer.server().onRequest([&](const LocalHttpServer::Request& request) {
        // The token request comes first and must not count: the moment wanted is when the
        // registration itself is waiting for its answer.
        if (request.target == BankApiPeer::kRegistrationPath)
            calling = true;
    });
    const auto noHookAfter = qScopeGuard([&] { peer.server().onRequest({}); });

    // If an ASSERT leaves the test early, the destructor of QProcess kills the child, so it does
    // not stay behind.
    QProcess child;
    // The child is built beside this test program (tests/bank_collection/CMakeLists.txt).
    child.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("exq_itau_call_child")),
                childArguments(idFatura_));
    ASSERT_TRUE(child.waitForStarted()) << child.errorString().toStdString();
    QElapsedTimer waited;
    waited.start();
    // Ends when the bank is called, when the child exits by itself or after a minute.
    // waitForFinished doubles as a 20 ms pause that notices an early exit.
    while (!calling && child.state() != QProcess::NotRunning && waited.elapsed() < 60000)
        child.waitForFinished(20);
    ASSERT_TRUE(calling) << "the child never called the bank: " << child.readAllStandardError().toStdString();
    // Proves that the child is still inside the call; had it finished already, the kill would test
    // nothing.
    ASSERT_EQ(child.state(), QProcess::Running) << child.readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    // The database is read after the process is gone, so no lock or open transaction of the child
    // remains. SIGKILL cannot be caught, so the child had no chance to tidy up.
    ASSERT_TRUE(child.waitForFinished(10000));
    // Qt reports a process ended by a signal as CrashExit, which tells this apart from a child
    // that returned normally.
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    const Estado e = ultimo();
    ASSERT_NE(e.idBoleto, 0) << "the boleto was not committed before the call";
    EXPECT_EQ(e.cdMovimento, QStringLiteral("01"));
    EXPECT_TRUE(exq::db::isNull(e.idArquivoRemessa));
    EXPECT_TRUE(e.cdCodBarras.startsWith(QStringLiteral("3419"))) << e.cdCodBarras.toStdString();
    EXPECT_NE(e.cdCodBarras, codigos_.barras);
    EXPECT_TRUE(exq::db::isNull(e.codQrCode));
    // Counted without the join used by ultimo, so a second movement could not go unnoticed.
    EXPECT_EQ(contaLinhas(QStringLiteral("itauBoletoArquivoRemessa")), 1);
    // Looks for the exact state that marks a boleto as waiting: movement "01" and no file id.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM itauBoletoArquivoRemessa WHERE idBoleto = :id "
                                         "AND cdMovimento = '01' AND idArquivoRemessa IS NULL"),
                          {{":id", e.idBoleto}})
                  .toInt(),
              1);

    // Nothing the killed program held stands in the way of the next boleto.
    peer.server().script(
        BankApiPeer::kRegistrationPath,
        {BankApiPeer::reply(200, accepted(codigosDoBanco(kAgora.date().addDays(20), Money::fromCents(990)), "null"))});
    // The new invoice needs the same date and amount as the reply prepared just above, R$ 9,90 due
    // in twenty days, or the registration would be refused.
    QString erro;
    ASSERT_TRUE(geraItau(erro, fatura(kAgora.date().addDays(20), Money::fromCents(990)))) << erro.toStdString();
    EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
    const Estado seguinte = ultimo();
    EXPECT_NE(seguinte.idBoleto, e.idBoleto);
    // Reaching "PX" shows that the next boleto goes all the way through the bank again and does
    // not merely get queued.
    EXPECT_EQ(seguinte.cdMovimento, QStringLiteral("PX"));
}

EXQ_INSTANTIATE_DB_TEST(BoletoItauKillTest);

} // namespace
