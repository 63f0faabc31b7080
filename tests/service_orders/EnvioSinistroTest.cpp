// "Enviar para análise" of "Sinistro Anexos": the claim desk mailed through the payments mailbox
// (the SMTP stand-in, STARTTLS required) and the order's claim analysis requested, first through
// the insert and again through the update; what a server down, a refused login, a refused
// message and a refused request each leave behind.
#include "service_orders/screens/ordem/AbaSinistroAnexos.h"
#include "supervision/Public.h"
#include "tests/net/FtpTestServer.h"
#include "tests/net/TestPeers.h"
#include "tests/service_orders/CadOSFixture.h"
#include "tests/service_orders/ContaDeCorreio.h"
#include "tests/support/SettingsOverrides.h"

#include <QLabel>
#include <QPushButton>

using exq::test::dialogs;
namespace s = exq::supervision;

namespace {

const QString kSinistro = QStringLiteral("sinistro@exequorio.test");

// An order whose code differs from its key, with nothing required of its claim (no cause of
// death chosen), so that it may be sent.
class EnvioSinistro : public BarraDaOS {
protected:
    void SetUp() override
    {
        BarraDaOS::SetUp();
        if (IsSkipped())
            return;
        correio_ = &exq::test::SmtpTestServer::shared();
        ASSERT_TRUE(correio_->failure().isEmpty()) << correio_->failure().toStdString();
        ASSERT_TRUE(correio_->reset());
        conta(correio_->server());
        ambiente_.set(s::kEmailSinistro, kSinistro);
        os_ = ordens_[1];
        db().exec(QStringLiteral("UPDATE funOS SET cdOS = 987654 WHERE idOS = :os"), {{":os", os_}});
        abre();
        mostra(os_);
        aba().tsSinistroAnexosShow();
    }
    void TearDown() override
    {
        frm.reset();
        ambiente_.clear();
        BarraDaOS::TearDown();
    }
    void conta(const exq::net::MailServer& servidor) { ApontaContaPagamentos(ambiente_, servidor); }
    exq::service_orders::AbaSinistroAnexos& aba() { return *frm->SinistroAnexos; }
    // The order's analysis: its status, or 0 when there is none.
    int status()
    {
        return db()
            .scalar(QStringLiteral("SELECT COALESCE(MAX(idStatus), 0) FROM funAnaliseSinistro WHERE idOS = :os"),
                    {{":os", os_}})
            .toInt();
    }
    int usuario()
    {
        return db()
            .scalar(QStringLiteral("SELECT idUsuarioAtualiza FROM funAnaliseSinistro WHERE idOS = :os"), {{":os", os_}})
            .toInt();
    }

    exq::test::SmtpTestServer* correio_ = nullptr;
    exq::test::SettingsOverrides ambiente_;
    int os_ = 0;
};

TEST_P(EnvioSinistro, TheFirstRequestIsInsertedTheNextUpdatedAndTheDeskGetsTheOrdersKey)
{
    ASSERT_TRUE(aba().btnEnviarSinistro->isEnabled());
    ASSERT_FALSE(aba().EmAnalise);
    aba().btnEnviarSinistro->click();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Solicitação realizada com sucesso!")});
    EXPECT_EQ(status(), s::kSinistroSolicitado);
    EXPECT_EQ(usuario(), Local->idUsuario);
    // The tab was rebuilt: the order is under analysis now.
    EXPECT_TRUE(aba().EmAnalise);
    EXPECT_FALSE(aba().lblEmAnalise->isHidden());

    ASSERT_EQ(correio_->messages().size(), 1);
    EXPECT_EQ(correio_->envelopes().first(),
              QByteArray("MAIL FROM:<pagamentos@exequorio.test>\nRCPT TO:<sinistro@exequorio.test>\n"));
    const QByteArray mensagem = correio_->messages().first();
    EXPECT_TRUE(mensagem.contains("Subject: Documentos anexados em uma O.S.")) << mensagem.toStdString();
    EXPECT_TRUE(mensagem.contains("text/plain; charset=iso-8859-1")) << mensagem.toStdString();
    EXPECT_TRUE(mensagem.contains("Reply-To: <pagamentos@exequorio.test>")) << mensagem.toStdString();
    // The body (quoted-printable) names the order's key, not its code.
    const QByteArray corpo =
        QStringLiteral("Foi solicitada a an=E1lise para a O.S. de n=FAmero: %1").arg(os_).toLatin1();
    EXPECT_TRUE(mensagem.contains(corpo)) << mensagem.toStdString();
    EXPECT_FALSE(mensagem.contains("987654"));

    // Again: asked first; No leaves everything as it was.
    exq::test::resetDialogs();
    dialogs().answers.enqueue(mrNo);
    aba().btnEnviarSinistroClick();
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_EQ(dialogs().shown.first().text, QStringLiteral("Esta O.S. já está em análise, reenviar pedido?"));
    EXPECT_EQ(correio_->messages().size(), 1);
    EXPECT_EQ(status(), s::kSinistroSolicitado);
    // Yes: the update writes 7 and the desk is mailed again.
    exq::test::resetDialogs();
    dialogs().answers.enqueue(mrYes);
    aba().btnEnviarSinistroClick();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Solicitação realizada com sucesso!")});
    EXPECT_EQ(status(), s::kSinistroReenviado);
    EXPECT_EQ(correio_->messages().size(), 2);
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT COUNT(*) FROM funAnaliseSinistro WHERE idOS = :os"), {{":os", os_}}).toInt(),
        1);
}

TEST_P(EnvioSinistro, AServerThatCannotBeReachedOrRefusesTheLoginRecordsNothing)
{
    exq::net::MailServer semSenha = correio_->server();
    semSenha.password = QStringLiteral("senha-errada-123");
    exq::net::MailServer fora = correio_->server();
    fora.port = exq::test::closedLoopbackPort();
    for (const exq::net::MailServer& servidor : {semSenha, fora}) {
        conta(servidor);
        exq::test::resetDialogs();
        aba().btnEnviarSinistroClick();
        ASSERT_EQ(dialogs().messages().size(), 1);
        EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("Erro na conexão ou autenticação: ")))
            << dialogs().lastMessage().toStdString();
        EXPECT_FALSE(dialogs().lastMessage().contains(QStringLiteral("senha-errada-123")));
        EXPECT_EQ(status(), 0);
        EXPECT_FALSE(aba().EmAnalise);
    }
    // No desk configured: refused the same way, nothing written.
    conta(correio_->server());
    ambiente_.set(s::kEmailSinistro, QString());
    exq::test::resetDialogs();
    aba().btnEnviarSinistroClick();
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("Erro na conexão ou autenticação: ")));
    EXPECT_EQ(status(), 0);
    EXPECT_TRUE(correio_->messages().isEmpty());
}

TEST_P(EnvioSinistro, ARefusedMessageKeepsTheRequestAndARefusedRequestSendsNoMail)
{
    // The server takes the login and then refuses the recipient: the request stays.
    ambiente_.set(s::kEmailSinistro, QStringLiteral("recusado@exequorio.test"));
    aba().btnEnviarSinistroClick();
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("Erro ao solicitar análise: ")))
        << dialogs().lastMessage().toStdString();
    EXPECT_EQ(dialogs().shown.first().icon, exq::DialogService::Icon::Information);
    EXPECT_EQ(status(), s::kSinistroSolicitado);
    EXPECT_TRUE(aba().EmAnalise);

    // Another workstation finished the claim meanwhile: the update refuses, and no mail goes.
    ambiente_.set(s::kEmailSinistro, kSinistro);
    db().exec(QStringLiteral("UPDATE funAnaliseSinistro SET idStatus = :s WHERE idOS = :os"),
              {{":s", s::kSinistroFinalizado}, {":os", os_}});
    exq::test::resetDialogs();
    dialogs().answers.enqueue(mrYes);
    aba().btnEnviarSinistroClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Erro: A OS já foi Finalizada!"));
    EXPECT_EQ(status(), s::kSinistroFinalizado);
    EXPECT_TRUE(correio_->messages().isEmpty());
    EXPECT_FALSE(aba().btnEnviarSinistro->isEnabled());
}

TEST_P(EnvioSinistro, AFirstRequestRefusedBecauseAnotherWorkstationSentItSendsNoMail)
{
    db().exec(QStringLiteral("INSERT INTO funAnaliseSinistro (idOS, idStatus) VALUES (:os, 2)"), {{":os", os_}});
    ASSERT_FALSE(aba().EmAnalise);
    aba().btnEnviarSinistroClick();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Erro: Esta O.S. já está em análise.")});
    EXPECT_EQ(status(), 2);
    EXPECT_TRUE(correio_->messages().isEmpty());
    EXPECT_TRUE(aba().EmAnalise);
}

EXQ_INSTANTIATE_DB_TEST(EnvioSinistro);

} // namespace
