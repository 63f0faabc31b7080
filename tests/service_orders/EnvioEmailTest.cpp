// The payment links of "Envio E-mail" and "Enviar E-mail - OS": mailed through the payments
// mailbox to the SMTP stand-in (STARTTLS with the test authority, AUTH), or copied; the
// server's failures send nothing and say so; bad addresses stop before any connection.
#include "core/Local.h"
#include "core/uClasses.h"
#include "service_orders/Public.h"
#include "supervision/Public.h"
#include "tests/net/MailReading.h"
#include "tests/net/TestPeers.h"
#include "tests/support/DbFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SettingsOverrides.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <functional>
#include <memory>

using exq::test::dialogs;
using exq::test::SmtpTestServer;

namespace {

// A message as received: headers by lower-case name, the body decoded.
struct Recebida {
    // value() gives an empty array for a header that did not arrive, so a missing header fails its
    // comparison instead of passing unseen.
    QHash<QByteArray, QByteArray> cabecalhos;
    // Still bytes: each test turns them into text with the charset that its dialog declares,
    // Latin-1 for the boletos and UTF-8 for the payment page.
    QByteArray corpo;
};

Recebida le(const QByteArray& mensagem)
{
    // Quoted-printable is undone whatever the headers say, so this serves only for messages sent
    // in that encoding.
    const exq::test::mail::Parsed p = exq::test::mail::parse(mensagem);
    return {p.headers, exq::test::mail::decodeQuotedPrintable(p.body)};
}

// Accented header text travels as encoded words, so a subject such as "Serviço" can be compared
// only after decoding.
QString palavras(const QByteArray& cabecalho)
{
    return exq::test::mail::decodeWords(cabecalho);
}

// Joins both ends of the mail: conta or configura writes the payments account into the settings,
// the dialog under test reads it and sends, and recebidas returns what the server took. Tests that
// only copy links, or that bring their own silent server, leave correio_ null.
class EnvioEmail : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        if (IsSkipped())
            return;
        // This number comes back in the payment links as idUsuario=42.
        Local->idUsuario = 42;
        ambiente_.set("ServidorWeb/Endereco", QStringLiteral("web.exequorio.test/"));
    }
    void TearDown() override
    {
        // The settings go first, so that they no longer name a server about to vanish. correio_
        // may point into proprio_, so it is cleared before its owner is reset.
        ambiente_.clear();
        correio_ = nullptr;
        proprio_.reset();
        SessionTest::TearDown();
    }

    // The payments mailbox on the stand-in; `ajusta` changes what the deployment gives. With
    // TLS it is the program's shared server, emptied; without, a server of its own.
    void conta(SmtpTestServer::Tls tls = SmtpTestServer::Tls::Required,
               const std::function<void(exq::net::MailServer&)>& ajusta = {})
    {
        // Frees the server of an earlier call. correio_ could point to it, but both branches below
        // set it again before it is used.
        proprio_.reset();
        if (tls == SmtpTestServer::Tls::Required) {
            correio_ = &SmtpTestServer::shared();
        } else {
            proprio_ = std::make_unique<SmtpTestServer>(tls);
            correio_ = proprio_.get();
        }
        // A failing ASSERT here leaves only this function, not the test that called it.
        ASSERT_TRUE(correio_->failure().isEmpty()) << correio_->failure().toStdString();
        // The shared server outlives a test, so mail from earlier ones is dropped before anything
        // is counted.
        ASSERT_TRUE(correio_->reset());
        // A copy: ajusta changes what the program is told, while the server keeps expecting its
        // real data. That is how a wrong password is made.
        exq::net::MailServer s = correio_->server();
        if (ajusta)
            ajusta(s);
        configura(s);
    }
    void configura(const exq::net::MailServer& s)
    {
        // Every key is the account's section, a slash and the field's name.
        const QString secao = QString::fromLatin1(exq::supervision::kContaPagamentos) + u'/';
        ambiente_.set(secao + QStringLiteral("Servidor"), s.host);
        ambiente_.set(secao + QStringLiteral("Porta"), QString::number(s.port));
        ambiente_.set(secao + QStringLiteral("Usuario"), s.user);
        ambiente_.set(secao + QStringLiteral("Senha"), s.password);
        // The sender is the fixed account address and not s.user, so an adjusted login would not
        // change the From line.
        ambiente_.set(secao + QStringLiteral("Endereco"), QLatin1String(SmtpTestServer::kUser));
        ambiente_.set(secao + QStringLiteral("CertificadoCA"), s.tls.caFile);
        ambiente_.set(secao + QStringLiteral("TempoLimite"), QString::number(s.timeoutSeconds));
    }
    // An empty list also stands for no server at all, so a test can ask without checking the
    // pointer.
    QList<QByteArray> recebidas() const { return correio_ ? correio_->messages() : QList<QByteArray>{}; }

    // Does not own: it points either to the shared server or to the one held by proprio_.
    SmtpTestServer* correio_ = nullptr;
    std::unique_ptr<SmtpTestServer> proprio_;
    exq::test::SettingsOverrides ambiente_;
};

TEST_P(EnvioEmail, TheBoletoLinkArrivesFromThePaymentsMailbox)
{
    conta();
    TfrmEnvioEmail frm;
    frm.Faturas = QStringLiteral("1201@1202");
    // The spaces around the address are deliberate: the envelope below must name it trimmed.
    frm.edtEmail->setText(QStringLiteral(" cliente@exemplo.com.br "));
    frm.btnEnviarClick();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Email Enviada com Sucesso!")});
    EXPECT_EQ(frm.result(), mrOk);
    ASSERT_EQ(recebidas().size(), 1);
    // The envelope is what the server was told in the SMTP commands, apart from the From and
    // Reply-To headers checked next.
    EXPECT_EQ(correio_->envelopes().first(),
              QByteArray("MAIL FROM:<pagamentos@exequorio.test>\nRCPT TO:<cliente@exemplo.com.br>\n"));
    const Recebida m = le(recebidas().first());
    EXPECT_EQ(palavras(m.cabecalhos.value("from")),
              QStringLiteral("\"Pagamento ORVELP!\" <pagamentos@exequorio.test>"));
    EXPECT_EQ(m.cabecalhos.value("reply-to"), QByteArray("<pagamentos@exequorio.test>"));
    EXPECT_EQ(palavras(m.cabecalhos.value("subject")), QStringLiteral("Serviço Exequorio - Lumivela!"));
    EXPECT_EQ(m.cabecalhos.value("content-type"), QByteArray("text/html; charset=iso-8859-1"));
    const QString corpo = QString::fromLatin1(m.corpo);
    EXPECT_TRUE(corpo.contains(QStringLiteral("<a href=\"https://web.exequorio.test/adm/Boletos.aspx?faturasOS="
                                              "1201@1202\">Clique Aqui Para Visualizar os Boletos</a>")))
        << corpo.toStdString();
    // Accented text proves that the body was really written in the declared Latin-1.
    EXPECT_TRUE(corpo.contains(QStringLiteral("comodidade e segurança"))) << corpo.toStdString();
}

TEST_P(EnvioEmail, ThePaymentPageOfAnOrderOrASale)
{
    // Called once for both cases, so the messages add up: each case reads the last one and the
    // total at the end is 2.
    conta();
    struct Caso {
        bool venda;
        QString link;
    };
    // The CPF is escaped for the query, so its slash becomes %2F while the dots stay. The &
    // between parameters is written &amp; because the link sits in an HTML attribute.
    for (const Caso& caso :
         {Caso{false, QStringLiteral("https://web.exequorio.test/Pagamentos/BuscaBoleto.aspx?CPF=11.222.333%2F0001-81"
                                     "&amp;OS=4711&amp;idUsuario=42")},
          Caso{true, QStringLiteral("https://web.exequorio.test/Pagamentos/BuscaBoleto.aspx?CPF=11.222.333%2F0001-81"
                                    "&amp;cdVendaExequorio=V-9&amp;idUsuario=42")}}) {
        exq::test::resetDialogs();
        TfrmEnvioEmailOS frm;
        // Both codes are filled in both cases, so only this flag decides whether the link carries
        // OS= or cdVendaExequorio=.
        frm.flVenda = caso.venda;
        // The stray spaces here and in the CPF must not reach the link.
        frm.cdOS = QStringLiteral("4711 ");
        frm.cdVendaExequorio = QStringLiteral("V-9");
        frm.cdCPF = QStringLiteral(" 11.222.333/0001-81");
        frm.edtEmail->setText(QStringLiteral("cliente@exemplo.com.br"));
        frm.btnEnviarClick();
        EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Email Enviado com Sucesso!")});
        ASSERT_FALSE(recebidas().isEmpty());
        const Recebida m = le(recebidas().last());
        EXPECT_EQ(palavras(m.cabecalhos.value("subject")), QStringLiteral("Pagamentos ORVELP/QUELMIRA"));
        EXPECT_EQ(palavras(m.cabecalhos.value("from")),
                  QStringLiteral("\"Pagamentos ORVELP/QUELMIRA\" <pagamentos@exequorio.test>"));
        EXPECT_EQ(m.cabecalhos.value("content-type"), QByteArray("text/html; charset=utf-8"));
        const QString corpo = QString::fromUtf8(m.corpo);
        EXPECT_TRUE(corpo.contains(QStringLiteral("<a href=\"") + caso.link +
                                   QStringLiteral("\">Clique aqui para acessar as opções de pagamentos</a>")))
            << corpo.toStdString();
    }
    EXPECT_EQ(recebidas().size(), 2);
}

// The server's failures: nothing is sent, the user reads why and the dialog closes.
TEST_P(EnvioEmail, ServerFailuresSendNothing)
{
    struct Caso {
        const char* nome;
        SmtpTestServer::Tls tls;
        std::function<void(exq::net::MailServer&)> ajusta;
    };
    // Each case breaks one thing: a server that offers no encryption, a certificate whose
    // authority the program was not given, and a login the server refuses.
    const QList<Caso> casos = {
        {"sem STARTTLS", SmtpTestServer::Tls::Plain, {}},
        {"certificado de autoridade desconhecida", SmtpTestServer::Tls::Required,
         [](exq::net::MailServer& s) { s.tls.caFile.clear(); }},
        {"senha errada", SmtpTestServer::Tls::Required,
         [](exq::net::MailServer& s) { s.password = QStringLiteral("errada"); }},
    };
    for (const Caso& caso : casos) {
        exq::test::resetDialogs();
        // Runs for every case and empties the server, so an empty recebidas() speaks for this case
        // alone.
        conta(caso.tls, caso.ajusta);
        TfrmEnvioEmail frm;
        frm.Faturas = QStringLiteral("7");
        frm.edtEmail->setText(QStringLiteral("cliente@exemplo.com.br"));
        frm.btnEnviarClick();
        ASSERT_EQ(dialogs().messages().size(), 1) << caso.nome;
        EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("Erro na conexão ou autenticação: ")))
            << caso.nome << ": " << dialogs().lastMessage().toStdString();
        EXPECT_FALSE(dialogs().lastMessage().contains(QLatin1String(SmtpTestServer::kPassword))) << caso.nome;
        EXPECT_TRUE(recebidas().isEmpty()) << caso.nome;
        // mrOk comes after a failure as well as after a success, so the result tells that the
        // dialog closed, not that mail went out.
        EXPECT_EQ(frm.result(), mrOk) << caso.nome;
    }
}

TEST_P(EnvioEmail, ASilentServerEndsWithinTheTimeLimit)
{
    // It accepts connections but never sends the greeting an SMTP client waits for, so only the
    // time limit can end the attempt.
    QTcpServer mudo;
    // Port 0 lets the system choose a free one, which serverPort() then reports.
    ASSERT_TRUE(mudo.listen(QHostAddress::LocalHost, 0));
    exq::net::MailServer s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = mudo.serverPort();
    s.user = QLatin1String(SmtpTestServer::kUser);
    s.password = QLatin1String(SmtpTestServer::kPassword);
    s.timeoutSeconds = 2;
    // Called directly because conta would point the account at a working test server.
    configura(s);
    TfrmEnvioEmailOS frm;
    frm.cdOS = QStringLiteral("1");
    frm.cdCPF = QStringLiteral("52998224725");
    frm.edtEmail->setText(QStringLiteral("cliente@exemplo.com.br"));
    frm.btnEnviarClick();
    // Reaching this line already shows that the wait came to an end.
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("Erro na conexão ou autenticação: ")))
        << dialogs().lastMessage().toStdString();
}

// An address that is not one whole address stops before any connection: the server that would
// refuse it never hears of it.
TEST_P(EnvioEmail, BadAddressesStopBeforeConnecting)
{
    conta();
    struct Caso {
        QString email;
        QString mensagem;
    };
    // Blank input, even only spaces, asks for an address; the rest is called invalid: a domain
    // without a dot, no @, a line break that would begin a Bcc header, and two addresses in one
    // field.
    const QList<Caso> casos = {
        {QString(), QStringLiteral("Informe o Email")},
        {QStringLiteral("   "), QStringLiteral("Informe o Email")},
        {QStringLiteral("cliente@exemplo"), QStringLiteral("E-mail Inválido!")},
        {QStringLiteral("cliente.exemplo.com"), QStringLiteral("E-mail Inválido!")},
        {QStringLiteral("a@b.com\r\nBcc: outro@c.com"), QStringLiteral("E-mail Inválido!")},
        {QStringLiteral("a@b.com, outro@c.com"), QStringLiteral("E-mail Inválido!")},
    };
    for (const Caso& caso : casos) {
        exq::test::resetDialogs();
        TfrmEnvioEmail frm;
        frm.Faturas = QStringLiteral("7");
        frm.edtEmail->setText(caso.email);
        frm.btnEnviarClick();
        EXPECT_EQ(dialogs().messages(), QStringList{caso.mensagem}) << caso.email.toStdString();
        // 0 is the result of a dialog that was not closed, so the user can correct the address.
        EXPECT_EQ(frm.result(), 0) << caso.email.toStdString();
    }
    EXPECT_TRUE(recebidas().isEmpty());
    // A message refused halfway would also leave recebidas() empty; without an envelope, no sender
    // or recipient was announced either.
    EXPECT_TRUE(correio_->envelopes().isEmpty());
}

TEST_P(EnvioEmail, CopiedLinksAndAnUnsetWebServer)
{
    TfrmEnvioEmail boletos;
    boletos.Faturas = QStringLiteral("1201@1202");
    // No mail account is set up in this test, since copying needs only the web server's address.
    boletos.btnCopiarClick();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("Olá, seu boleto bancário está disponível para pagamento.\n"
                             "Acesse: https://web.exequorio.test/adm/Boletos.aspx?faturasOS=1201@1202\n"
                             "baixe seu boleto atualizado e pague onde quiser!"));
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Texto Copiado Para Área de Transferência")});
    EXPECT_EQ(boletos.result(), mrCancel);

    exq::test::resetDialogs();
    TfrmEnvioEmailOS pagamentos;
    pagamentos.cdOS = QStringLiteral("4711");
    pagamentos.cdCPF = QStringLiteral("52998224725");
    pagamentos.btnCopiarClick();
    // Plain text, so the parameters are joined by a bare & and not by the &amp; of the mailed
    // page.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("Olá, sua parcela está disponível para pagamento\n"
                             "Acesse: https://web.exequorio.test/Pagamentos/BuscaBoleto.aspx?CPF=52998224725&OS=4711"
                             "&idUsuario=42\nPague através de Boleto ou Cartão de Crédito à vista!"));
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Texto copiado para a Área de Transferência")});

    // Without the web server's address there is no link to give.
    ambiente_.clear();
    // Read after the overrides are cleared, so this is the stored value; the last line of the test
    // puts it back. The checks in between are EXPECT and not ASSERT, so a failure does not skip
    // that.
    const QString seeded = Local->Implantacao->text(QStringLiteral("ServidorWeb/Endereco"));
    Local->Implantacao->setValue(QStringLiteral("ServidorWeb/Endereco"), QString());
    exq::test::resetDialogs();
    // Removes the text copied above, which would otherwise hide whether this press wrote anything.
    QGuiApplication::clipboard()->clear();
    TfrmEnvioEmail semServidor;
    semServidor.Faturas = QStringLiteral("7");
    semServidor.btnCopiarClick();
    semServidor.edtEmail->setText(QStringLiteral("cliente@exemplo.com.br"));
    semServidor.btnEnviarClick();
    // One message for the copy and one for the mail: both need the link, and both stop without it.
    EXPECT_EQ(dialogs().messages().size(), 2);
    // The message names the missing setting, so the reader knows what to fill in.
    EXPECT_TRUE(dialogs().lastMessage().contains(QStringLiteral("ServidorWeb/Endereco")));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
    EXPECT_EQ(semServidor.result(), 0);
    Local->Implantacao->setValue(QStringLiteral("ServidorWeb/Endereco"), seeded);
}

EXQ_INSTANTIATE_DB_TEST(EnvioEmail);

} // namespace
