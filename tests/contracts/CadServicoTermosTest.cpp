// The plan-service catalog's cancellation terms: files kept in a folder of the web server (a
// stand-in of its upload page here), listed by their own names, deleted together with their row.
#include "contracts/screens/servico/AbaServicoTermoCancelamento.h"
#include "contracts/screens/ufrmCadServico.h"
#include "core/services/ListServices.h"
#include "platform/db/Query.h"
#include "tests/contracts/CadServicoFixture.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WebFolderStandIn.h"

#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

using exq::test::dialogs;

namespace {

// Each test works the terms page of one saved service through its buttons, then compares four
// places that must agree: the messages shown, the items in the tree, the rows of the table and the
// requests that reached the local web server.
class CadServicoTermos : public exq::test::CadServicoFixture {
protected:
    void SetUp() override
    {
        CadServicoFixture::SetUp();
        // A skip inside the base SetUp only ends that function, so this level has to test for it
        // again before it touches the database.
        if (IsSkipped())
            return;
        ASSERT_TRUE(pasta_.isValid());
        web_ = std::make_unique<exq::test::LocalWebServer>();
        ASSERT_TRUE(web_->listening());
        pastaWeb_ = std::make_unique<exq::test::WebFolderStandIn>(web_->server());
        servico_ = servico(QStringLiteral("PLANO OURO"), grupoA_);
        tela_ = abre();
        ASSERT_TRUE(mostra(tela_.get(), servico_));
        // Looks the page up by its type, so the test does not depend on its position in Abas.
        for (AbaServico* a : tela_->Abas)
            if (auto* aba = qobject_cast<AbaServicoTermoCancelamento*>(a))
                aba_ = aba;
        ASSERT_TRUE(aba_);
        tela_->pgcDados->setCurrentWidget(aba_->Pagina());
        // The accents are needed: they are what tells the local name apart from the saved one in
        // the checks.
        caminho_ = pasta_.filePath(QStringLiteral("Termo Ação.pdf"));
        QFile f(caminho_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 1536 bytes are 1.5 times 1024, which gives the "1,5 KB" expected in the list. The bytes
        // are flushed when f is destroyed at the end of SetUp, before any test uploads the file.
        f.write(QByteArray(1536, 'x'));
    }
    void TearDown() override
    {
        // The screen goes first, while the server and the base's database still exist. Left to the
        // destructor, these members would only go after the base TearDown had run.
        tela_.reset();
        pastaWeb_.reset();
        web_.reset();
        CadServicoFixture::TearDown();
    }

    QStringList lista(int coluna) const
    {
        QStringList t;
        for (int i = 0; i < aba_->lsvTermos->topLevelItemCount(); ++i)
            t << aba_->lsvTermos->topLevelItem(i)->text(coluna);
        return t;
    }
    // Counts the whole table with no filter by service, which is enough because these tests attach
    // terms to one service only.
    int linhas() { return conta(QStringLiteral("SELECT COUNT(*) FROM cntServicoTermoCancelamento")); }

    // The upload page answers every request with an error from now on.
    void paginaComErro()
    {
        // The folder page is dropped before its server gets an empty handler. Three equal answers
        // are then queued for the upload address.
        pastaWeb_.reset();
        exq::test::LocalHttpServer::Route erro;
        erro.status = 500;
        erro.body = "falhou";
        web_->server().handle({});
        web_->server().script("/adm/Upload.aspx", {erro, erro, erro});
    }

    // The prefix is the fixture's pinned clock, 2025-03-10 14:30:05.123, written as 25 03 10 14 30
    // 05 123. Changing the pinned time changes this name.
    const QString armazenado_ = QStringLiteral("250310143005123-Termo Acao.pdf");
    QTemporaryDir pasta_;
    std::unique_ptr<exq::test::LocalWebServer> web_;
    std::unique_ptr<exq::test::WebFolderStandIn> pastaWeb_;
    std::unique_ptr<TfrmCadServico> tela_;
    // Borrowed from tela_->Abas, so it must not be used once tela_ is reset.
    AbaServicoTermoCancelamento* aba_ = nullptr;
    QString caminho_;
    int servico_ = 0;
};

TEST_P(CadServicoTermos, ATermIsStoredUnderTheServerTimeWithoutAccentsAndListedByItsOwnName)
{
    // The queued path answers the file dialog, so it has to be there before the click.
    dialogs().paths.enqueue(caminho_);
    aba_->btnAnexarTermo->click();
    EXPECT_EQ(dialogs().messages(), QStringList());
    EXPECT_FALSE(tela_->FTPEmProcesso);
    // Right after the upload the item shows the local name, accents included, while the row
    // already holds the unaccented one. Only a refill by Mostra shows the saved name.
    EXPECT_EQ(lista(0), QStringList{"Termo Ação.pdf"});
    EXPECT_EQ(lista(1), QStringList{"1,5 KB"});
    EXPECT_EQ(lista(2), QStringList{armazenado_});
    // The new item has its key before the list is read again.
    EXPECT_GT(aba_->lsvTermos->topLevelItem(0)->data(0, exq::KeyRole).toInt(), 0);
    EXPECT_EQ(pastaWeb_->stored(AbaServicoTermoCancelamento::kPastaDosTermos, armazenado_), QByteArray(1536, 'x'));
    const auto pedidos = web_->server().requests();
    ASSERT_EQ(pedidos.size(), 1);
    const auto partes = exq::test::WebFolderStandIn::parts(pedidos[0]);
    ASSERT_EQ(partes.size(), 4);
    // The upload sends the folder with its leading slash and the operation as a fourth part; the
    // deletion below sends three parts and no slash.
    EXPECT_EQ(partes[2].body, QByteArray("/ArquivosAnexados/TermoCancelamento"));
    EXPECT_EQ(partes[3].body, QByteArray("I"));
    exq::db::Query q(db(), QStringLiteral("SELECT idServico, nmTermoCancelamento, dsCaminho, dsTamanho FROM "
                                          "cntServicoTermoCancelamento"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(QStringLiteral("idServico")), servico_);
    EXPECT_EQ(q.text(QStringLiteral("nmTermoCancelamento")), QStringLiteral("Termo Acao.pdf"));
    EXPECT_EQ(q.text(QStringLiteral("dsCaminho")), armazenado_);
    EXPECT_EQ(q.text(QStringLiteral("dsTamanho")), QStringLiteral("1,5 KB"));

    // Shown again: the name as saved.
    aba_->Mostra();
    EXPECT_EQ(lista(0), QStringList{"Termo Acao.pdf"});

    // "Excluir": the "D" post names the file and the folder without its leading slash.
    aba_->btnExcluirTermo->click();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Selecione o Anexo que deseja excluir!"));
    aba_->lsvTermos->setCurrentItem(aba_->lsvTermos->topLevelItem(0));
    aba_->btnExcluirTermo->click();
    const auto depois = web_->server().requests();
    // One upload and one deletion: the click without a selection sent nothing.
    ASSERT_EQ(depois.size(), 2);
    const auto d = exq::test::WebFolderStandIn::parts(depois[1]);
    ASSERT_EQ(d.size(), 3);
    EXPECT_EQ((QList<QByteArray>{d[0].name, d[1].name, d[2].name}),
              (QList<QByteArray>{"nmArquivo", "dsCaminho", "sgOperacao"}));
    EXPECT_EQ(d[0].body, armazenado_.toUtf8());
    EXPECT_EQ(d[1].body, QByteArray("ArquivosAnexados/TermoCancelamento"));
    EXPECT_EQ(d[2].body, QByteArray("D"));
    EXPECT_FALSE(pastaWeb_->exists(AbaServicoTermoCancelamento::kPastaDosTermos, armazenado_));
    EXPECT_EQ(aba_->lsvTermos->topLevelItemCount(), 0);
    EXPECT_EQ(linhas(), 0);
    EXPECT_FALSE(tela_->FTPEmProcesso);
}

TEST_P(CadServicoTermos, AFailedPostKeepsRowAndItemAndFreesTheScreen)
{
    dialogs().paths.enqueue(caminho_);
    aba_->btnAnexarTermo->click();
    // Refills the list from the table, so that the item reads "Termo Acao.pdf" in the comparison
    // further down.
    aba_->Mostra();
    ASSERT_EQ(linhas(), 1);
    paginaComErro();

    // The upload refused: no item, no row.
    exq::test::resetDialogs();
    dialogs().paths.enqueue(caminho_);
    aba_->btnAnexarTermo->click();
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("ERRO: "))) << dialogs().lastMessage().toStdString();
    EXPECT_EQ(lista(0), QStringList{"Termo Acao.pdf"});
    EXPECT_EQ(linhas(), 1);
    EXPECT_FALSE(tela_->FTPEmProcesso);

    // The deletion refused: row and item stay.
    exq::test::resetDialogs();
    aba_->lsvTermos->setCurrentItem(aba_->lsvTermos->topLevelItem(0));
    aba_->btnExcluirTermo->click();
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("ERRO: ")));
    EXPECT_EQ(aba_->lsvTermos->topLevelItemCount(), 1);
    EXPECT_EQ(linhas(), 1);
    EXPECT_FALSE(tela_->FTPEmProcesso);
    // A transaction left open by the refused deletion would swallow the statements that follow.
    EXPECT_EQ(db().transactionDepth(), 0);

    // A row that cannot be deleted: the file is not touched and the screen stays free.
    pastaWeb_ = std::make_unique<exq::test::WebFolderStandIn>(web_->server());
    // Removes the row behind the screen's back. The item is still listed and selected, so the
    // deletion starts but finds no row.
    db().exec(QStringLiteral("DELETE FROM cntServicoTermoCancelamento"));
    const auto antes = web_->server().requests().size();
    exq::test::resetDialogs();
    aba_->btnExcluirTermo->click();
    EXPECT_EQ(dialogs().messages(), QStringList{"Erro ao Excluir o Arquivo"});
    // An unchanged count shows that the row is dealt with before the page is called.
    EXPECT_EQ(web_->server().requests().size(), antes);
    EXPECT_FALSE(tela_->FTPEmProcesso);
    dialogs().paths.enqueue(caminho_);
    aba_->btnAnexarTermo->click();
    EXPECT_EQ(linhas(), 1);
}

TEST_P(CadServicoTermos, ABusyScreenStartsNoSecondFileOperation)
{
    // Set by hand to imitate an operation under way.
    tela_->FTPEmProcesso = true;
    dialogs().paths.enqueue(caminho_);
    aba_->btnAnexarTermo->click();
    aba_->btnExcluirTermo->click();
    EXPECT_EQ(dialogs().messages(),
              QStringList(2, QStringLiteral("O sistema está processando arquivos em anexo. Por favor aguarde.")));
    EXPECT_TRUE(web_->server().requests().isEmpty());
    // The path is still queued, so the attach button stopped before asking for a file.
    EXPECT_EQ(dialogs().paths.size(), 1);
}

} // namespace

EXQ_INSTANTIATE_DB_TEST(CadServicoTermos);
