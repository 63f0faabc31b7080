// "Reenviar Análise" mails the superintendency through the payments mailbox (the SMTP stand-in,
// STARTTLS required); a mail server that is down leaves the request re-sent and says so.
#include "service_orders/screens/ordem/AbaDocumentos.h"
#include "supervision/Public.h"
#include "tests/net/TestPeers.h"
#include "tests/service_orders/CadOSFixture.h"
#include "tests/service_orders/ContaDeCorreio.h"
#include "tests/support/SettingsOverrides.h"

#include <QPushButton>

using exq::test::dialogs;
namespace s = exq::supervision;

namespace {

// Clicks the button that sends an order's analysis again and checks the messages, the stored
// status and the mail that leaves. SetUp points the payments mailbox at the shared SMTP server and
// gives the order an analysis row in status 4 before the form opens on it, so a status of 1
// afterwards shows the click's work. The second test turns the mailbox to a server it has stopped
// and expects the same status, with a history line and a hidden button.
class ReenvioAnalise : public BarraDaOS {
protected:
    void SetUp() override
    {
        BarraDaOS::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the
        // lines below would go on with an unfinished fixture.
        if (IsSkipped())
            return;
        correio_ = &exq::test::SmtpTestServer::shared();
        ASSERT_TRUE(correio_->failure().isEmpty()) << correio_->failure().toStdString();
        // The server is shared between tests: a message left by an earlier one would break the
        // count of exactly one.
        ASSERT_TRUE(correio_->reset());
        ApontaContaPagamentos(ambiente_, correio_->server());
        ambiente_.set(QString::fromLatin1(s::kEmailSuperintendencia),
                      QStringLiteral("superintendencia@exequorio.test"));
        os_ = ordens_[1];
        db().exec(QStringLiteral("INSERT INTO funAnaliseOS (idOS, idStatus, flRejeitada) VALUES (:os, 4, 0)"),
                  {{":os", os_}});
        abre();
        mostra(os_);
    }
    void TearDown() override
    {
        // The form goes first, while the settings and the database it was opened on are still in
        // place.
        frm.reset();
        ambiente_.clear();
        BarraDaOS::TearDown();
    }
    int status()
    {
        return db()
            .scalar(QStringLiteral("SELECT idStatus FROM funAnaliseOS WHERE idOS = :os"), {{":os", os_}})
            .toInt();
    }

    exq::test::SmtpTestServer* correio_ = nullptr;
    exq::test::SettingsOverrides ambiente_;
    int os_ = 0;
};

TEST_P(ReenvioAnalise, TheSuperintendencyGetsTheOrdersNumber)
{
    frm->Documentos->btnrenviaAnaliseClick();
    EXPECT_EQ(dialogs().messages(), (QStringList{QStringLiteral("OS Reenviada para Análise!"),
                                                 QStringLiteral("OS Fora de Atuação: Email Enviada com Sucesso!")}));
    EXPECT_EQ(status(), 1);
    const QList<QByteArray> recebidas = correio_->messages();
    // Fatal on purpose: first() below must not be called on an empty list.
    ASSERT_EQ(recebidas.size(), 1);
    const QByteArray& mensagem = recebidas.first();
    EXPECT_TRUE(mensagem.contains("superintendencia@exequorio.test"));
    EXPECT_TRUE(mensagem.contains("Cod. OS: 1 <br />")) << mensagem.toStdString();
    EXPECT_TRUE(mensagem.contains("iso-8859-1")) << mensagem.toStdString();
    EXPECT_TRUE(mensagem.contains("text/html"));
    EXPECT_TRUE(correio_->envelopes().first().contains("RCPT TO:<superintendencia@exequorio.test>"));
}

TEST_P(ReenvioAnalise, AMailServerThatIsDownStopsNothing)
{
    // A server of its own that goes down: the shared one stays up for the other tests.
    exq::test::SmtpTestServer parado;
    ASSERT_TRUE(parado.failure().isEmpty()) << parado.failure().toStdString();
    ApontaContaPagamentos(ambiente_, parado.server());
    // The address was read while the server still ran, so the mailbox now points to where nothing
    // answers.
    parado.stop();
    frm->Documentos->btnrenviaAnaliseClick();
    ASSERT_EQ(dialogs().messages().size(), 2);
    EXPECT_EQ(dialogs().messages().first(), QStringLiteral("OS Reenviada para Análise!"));
    // Only the fixed beginning is compared; whatever follows the colon is left open.
    EXPECT_TRUE(
        dialogs().lastMessage().startsWith(QStringLiteral("OS Fora de Atuação: Erro na conexão ou autenticação: ")))
        << dialogs().lastMessage().toStdString();
    EXPECT_EQ(status(), 1);
    EXPECT_EQ(historicoDe(db(), os_).last(), QStringLiteral("RE-SOLICITAÇÃO DE ANÁLISE OS FORA DE ATUAÇÃO."));
    EXPECT_TRUE(frm->Documentos->btnrenviaAnalise->isHidden());
}

EXQ_INSTANTIATE_DB_TEST(ReenvioAnalise);

} // namespace
