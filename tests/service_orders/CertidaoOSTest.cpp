// The death certificate of the open order, replaced and removed from "Opções" against the S3
// stand-in: the rights first, the rows and history in step with the bucket, and a failing
// store that leaves the certificate as it was.
#include "core/uClasses.h"
#include "service_orders/screens/ordem/AbaOrdemServico.h"
#include "tests/service_orders/ArquivosDaOSFixture.h"
#include "tests/support/Usuarios.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTreeWidget>

using exq::test::dialogs;
namespace s = exq::supervision;

namespace {

// The tests drive the form through its menu actions and then compare the certificate rows, the
// stored objects, the history and the screen, since one operation has to keep them all in
// agreement.
class CertidaoOS : public ArquivosDaOSFixture {
protected:
    // A certificate stored as the save stores it: the object and its row.
    int certidao(const QString& nome, const QByteArray& bytes) { return guarda(nome, bytes, s::kTipoArquivoCertidao); }
    // The lookup goes by object name and gives null when nothing matches. The tests call trigger
    // on the result at once, so renaming an action in the form must be followed here.
    QAction* item(const char* nome) { return frm->mnuOpcoes->findChild<QAction*>(QLatin1String(nome)); }
};

// The handlers are called directly, so the refusal has to come from them and not from a disabled
// menu action. Exactly two dialogs, both refusals, means that neither a confirmation nor a file
// choice was reached.
TEST_P(CertidaoOS, WithoutTheirRightsNeitherItemAsksAnything)
{
    exq::test::NegaOperacoes(db(), {exq::service_orders::AbaDocumentos::kDireitoAlterarCertidao,
                                    exq::service_orders::AbaDocumentos::kDireitoExcluirCertidao});
    certidao(QStringLiteral("240101000000000-certidao.pdf"), "pdf");
    aba().ExcluirCertidodebito1Click();
    aba().AlterarCertidodebito1Click();
    EXPECT_EQ(dialogs().messages(),
              (QStringList{QStringLiteral("Usuário sem permissão para excluir Certidão de Óbito da OS."),
                           QStringLiteral("Usuário sem permissão para alterar Certidão de Óbito da OS.")}));
    EXPECT_EQ(dialogs().shown.size(), 2);
    EXPECT_EQ(certidoes().size(), 1);
}

// The missing certificate is noticed before any question: each trigger shows one message and
// nothing else.
TEST_P(CertidaoOS, AnOrderWithoutACertificateOnlySaysSo)
{
    item("AlterarCertidodebito1")->trigger();
    item("ExcluirCertidodebito1")->trigger();
    EXPECT_EQ(dialogs().messages(),
              (QStringList{QStringLiteral("OS sem Certidão Anexada!"), QStringLiteral("OS sem Certidão Anexada!")}));
    EXPECT_EQ(dialogs().shown.size(), 2) << "no file was asked for";
}

// The newer file has the later prefix and is also stored last. Removal takes that one alone, so
// the older row and its object must survive.
TEST_P(CertidaoOS, RemovingTheNewestCertificateKeepsTheOlderListed)
{
    const QString antiga = QStringLiteral("240101000000000-antiga.pdf");
    const QString nova = QStringLiteral("240102000000000-nova.pdf");
    certidao(antiga, "antiga");
    certidao(nova, "nova");
    // No: nothing changes.
    item("ExcluirCertidodebito1")->trigger();
    EXPECT_EQ(certidoes().size(), 2);
    // The answer is queued before the trigger because the question is asked and answered while the
    // handler runs.
    dialogs().answers.enqueue(mrYes);
    item("ExcluirCertidodebito1")->trigger();
    EXPECT_EQ(certidoes(), QStringList{antiga});
    EXPECT_FALSE(guardado(nova));
    EXPECT_TRUE(guardado(antiga));
    EXPECT_EQ(historicoDe(db(), os_).last(), QStringLiteral("EXCLUÍDO CERTIDÃO DE ÓBITO"));
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Arquivo Removido com Sucesso!"));
    // The field and the form's state are emptied even though an older certificate remains. That
    // one still shows in the attachment list, under its name without the numeric prefix.
    EXPECT_TRUE(frm->Ordem->edtArquivo->text().isEmpty());
    EXPECT_TRUE(frm->Estado.Ordem.nmArquivoCertidao.isEmpty());
    ASSERT_EQ(aba().lvAnexos->topLevelItemCount(), 1);
    EXPECT_EQ(aba().lvAnexos->topLevelItem(0)->text(0), QStringLiteral("antiga.pdf"));
}

// The stored name is built from the database clock and the cleaned local name: 13/12/2026
// 09:08:07.065 becomes 261213090807065, and "Certidão João (2).pdf" loses its accents, space and
// parentheses.
TEST_P(CertidaoOS, AReplacedCertificateSwapsRowsAndObjectsUnderTheServerTime)
{
    const QString antiga = QStringLiteral("240101000000000-antiga.pdf");
    certidao(antiga, "antiga");
    // The clock is pinned before the trigger, otherwise the prefix would follow the real time and
    // the expected name could not be written down.
    db().pinClock(QDateTime(QDate(2026, 12, 13), QTime(9, 8, 7, 65)));
    dialogs().paths.enqueue(arquivoLocal(QStringLiteral("Certidão João (2).pdf"), "nova certidão"));
    item("AlterarCertidodebito1")->trigger();
    const QString nova = QStringLiteral("261213090807065-CertidaoJoao2.pdf");
    EXPECT_EQ(certidoes(), QStringList{nova});
    EXPECT_TRUE(guardado(nova));
    EXPECT_FALSE(guardado(antiga));
    EXPECT_EQ(historicoDe(db(), os_).last(), QStringLiteral("ALTERADO CERTIDÃO DE ÓBITO"));
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Arquivo Anexado com Sucesso!"));
    EXPECT_EQ(frm->Ordem->edtArquivo->text(), nova);
    EXPECT_EQ(frm->Estado.Ordem.nmArquivoCertidao, nova);
}

// The old certificate is stored while the key still works, and the history is counted before the
// attempt. After the refused upload the row, the object and the number of history lines must all
// be as they were.
TEST_P(CertidaoOS, AFailedUploadChangesNothing)
{
    const QString antiga = QStringLiteral("240101000000000-antiga.pdf");
    certidao(antiga, "antiga");
    const int linhas = historicoDe(db(), os_).size();
    // A key pair the store refuses.
    ambiente_.set(s::kArmazenamentoChaveSecreta, QStringLiteral("outro-segredo-qualquer-0123456789abcdefghij"));
    dialogs().paths.enqueue(arquivoLocal(QStringLiteral("nova.pdf"), "nova"));
    item("AlterarCertidodebito1")->trigger();
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("ERRO: "))) << dialogs().lastMessage().toStdString();
    EXPECT_EQ(certidoes(), QStringList{antiga});
    EXPECT_TRUE(guardado(antiga));
    EXPECT_EQ(historicoDe(db(), os_).size(), linhas);
}

// TEST_P bodies run only for an instantiated suite; this line supplies the database parameters.
EXQ_INSTANTIATE_DB_TEST(CertidaoOS);

} // namespace
