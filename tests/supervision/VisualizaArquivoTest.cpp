// "Arquivo", the viewer of the claim documents, against a stand-in of the web server: PDF or
// picture by name, zoom and rotation, stepping through an order's documents, downloads, whole
// addresses of another server refused, and the claim desk's approval and rejection with its
// rights granted, denied and absent.
#include "core/Local.h"
#include "core/services/ServidorWeb.h"
#include "core/visualizador/VisualizadorArquivo.h"
#include "platform/db/Query.h"
#include "supervision/Public.h"
#include "supervision/screens/ufrmVisualizaArquivo.h"
#include "tests/support/DbFixture.h"
#include "tests/support/FirstAdministrator.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/Usuarios.h"
#include "tests/support/WebFolderStandIn.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>

using exq::test::dialogs;
namespace s = exq::supervision;

namespace {

// Opens the document viewer on three files served by a local web server and checks what it shows,
// requests, saves and writes to the database. SetUp() logs in, starts the server, then inserts a
// row and writes a file for each document, keeping the keys in entradas_. abre() fills the form's
// public fields in the way an opener would and loads the first document. Tests then click buttons
// or call handlers, and compare the form's state with gets() for the traffic, situacao() for the
// stored verdict and dialogs() for the messages. reprova() works the modal reason dialog from
// inside its own event loop.
const QString kPasta = QStringLiteral("/ArquivosAnexados/ArquivosDocumentos");

// Encoding the same picture again gives the same bytes, which lets the download test compare a
// saved file with a second call.
QByteArray pngDoVisualizador()
{
    QImage imagem(40, 20, QImage::Format_RGB32);
    imagem.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "PNG");
    return bytes;
}

QByteArray pdf()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter escritor(&buffer);
    QPainter pintor(&escritor);
    pintor.drawText(QPoint(100, 500), QStringLiteral("Página 1"));
    // The document is finished when painting ends, so this must come before bytes is returned;
    // without it the PDF would be incomplete.
    pintor.end();
    return bytes;
}

// Three claim documents of an order on the web server, a viewer opened as the claim desk opens
// it (every document, options and approval shown).
class VisualizaArquivo : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        if (IsSkipped())
            return;
        exq::test::resetDialogs();
        // The session needs a user before the form is opened, since the approval buttons depend on
        // that user's rights.
        exq::test::EntraComoPrimeiroAdministrador(db());
        web_ = std::make_unique<exq::test::LocalWebServer>();
        ASSERT_TRUE(web_->listening());
        // The folder is attached to the server object, so it is created after web_ and released
        // before it in TearDown().
        pasta_ = std::make_unique<exq::test::WebFolderStandIn>(web_->server());
        const int servico = valor("INSERT INTO cntServico (dsServico) VALUES ('PLANO') RETURNING idServico");
        // Tests rely on this order: index 0 is a picture, 1 a PDF with its extension in capitals,
        // 2 a picture again. The last one holds PNG bytes under a .jpg name.
        for (const auto& [nome, arquivo, conteudo] :
             {std::tuple{"RG", "261213101010123-rg.png", pngDoVisualizador()},
              std::tuple{"CPF", "261213101010124-cpf.PDF", pdf()},
              std::tuple{"CERTIDÃO", "261213101010125-certidao.jpg", pngDoVisualizador()}}) {
            const int documento = valor("INSERT INTO tbgDocumento (nmDocumento) VALUES (:n) RETURNING idDocumento",
                                        {{":n", QString::fromUtf8(nome)}});
            // The rows form a chain: the claim document needs this key, and this row needs the
            // service and the document type inserted before it.
            const int exigido = valor("INSERT INTO cntServicoDocumento (idServico, idDocumento, flAssegurado, "
                                      "flNatural) VALUES (:s, :d, 1, 1) RETURNING idServicoDocumento",
                                      {{":s", servico}, {":d", documento}});
            const int id = valor("INSERT INTO funDocumentoSinistro (idOS, idServicoDocumento, nmArquivo, "
                                 "idStatusDocumentoSinistro) VALUES (1, :d, :a, 1) RETURNING idDocumentoSinistro",
                                 {{":d", exigido}, {":a", QString::fromUtf8(arquivo)}});
            guarda(QString::fromUtf8(arquivo), conteudo);
            // The generated key goes into the entry, so a verdict given in the form can be looked
            // up later with situacao(). The status text matches the 1 just stored.
            entradas_ << TArquivoSinistro{id, QString::fromUtf8(nome), QString::fromUtf8(arquivo),
                                          QStringLiteral("Anexado")};
        }
    }
    void TearDown() override
    {
        // The form goes first, so it never outlives the server it reads from.
        frm.reset();
        pasta_.reset();
        web_.reset();
        SessionTest::TearDown();
    }
    // Runs a statement that yields one value, here mostly an INSERT with RETURNING, and gives the
    // new key as a number. A null result becomes 0.
    int valor(const char* sql, const exq::db::SqlParams& params = {})
    {
        return db().scalar(QString::fromUtf8(sql), params).toInt();
    }
    // Writes a file where the server will find it, replacing one of the same name. A failed ASSERT
    // in here leaves this helper alone, not the calling test.
    void guarda(const QString& nome, const QByteArray& bytes)
    {
        const QString caminho = pasta_->root() + kPasta + u'/' + nome;
        QDir().mkpath(QFileInfo(caminho).path());
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // As the claim-analysis monitor opens it: every document, the first one on screen.
    void abre()
    {
        frm = std::make_unique<TfrmVisualizaArquivo>();
        frm->pnlOpcoes->show();
        frm->pnlNomeArquivo->show();
        frm->pnlAprovacao->show();
        frm->URLArquivo = kPasta + u'/';
        // The form gets its own copy of the list: a test can spoil an entry in ListArquivo and
        // still find the true key in entradas_.
        frm->ListArquivo = entradas_;
        frm->nnArquivo = 0;
        // The opener hides this button itself, because the first document has nothing before it.
        frm->btnPrevious->hide();
        frm->NomeArquivo = entradas_.first().Arquivo;
        frm->MostraNome(entradas_.first());
        frm->show();
        // This click is what loads NomeArquivo. Tests that change the name call the same handler
        // again to show the new file.
        frm->btnPadraoClick();
    }
    // Counts GET requests since the server started. Tests take the count before an action and
    // compare it afterwards, to prove that nothing, or exactly one file, was fetched.
    int gets() const
    {
        int n = 0;
        for (const auto& pedido : web_->server().requests())
            n += pedido.method == "GET";
        return n;
    }
    // The status and reason stored for a document.
    QString situacao(int id)
    {
        // Status and reason are joined by a bar, so one comparison checks both: "1|" is a pending
        // document with no reason, "3|text" a rejected one. A missing row gives an empty string,
        // which matches neither.
        exq::db::Query q(db(),
                         QStringLiteral("SELECT idStatusDocumentoSinistro, dsRejeicao FROM funDocumentoSinistro "
                                        "WHERE idDocumentoSinistro = :id"),
                         {{":id", id}});
        return q.next() ? QStringLiteral("%1|%2")
                              .arg(q.value(QStringLiteral("idStatusDocumentoSinistro")).toInt())
                              .arg(q.text(QStringLiteral("dsRejeicao")))
                        : QString();
    }
    // "Reprovar Anexo" with `motivo` typed in the reason's dialog (OK), or the dialog cancelled.
    void reprova(const std::optional<QString>& motivo)
    {
        // Tells whether the dialog really opened. Without it, a handler that returned early would
        // leave the checks inside the timer unrun and unnoticed.
        bool mostrou = false;
        // Queued before the click because btnReprovarClick() does not return while its modal
        // dialog is open; the dialog's event loop then runs this function, which fills in the
        // reason and closes it. The captured locals are still alive at that point.
        QTimer::singleShot(0, [&] {
            QWidget* dialogo = QApplication::activeModalWidget();
            ASSERT_NE(dialogo, nullptr);
            mostrou = true;
            auto* memo = dialogo->findChild<QPlainTextEdit*>(QStringLiteral("mmoMensagem"));
            ASSERT_NE(memo, nullptr);
            if (motivo) {
                memo->setPlainText(*motivo);
                dialogo->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
            } else {
                dialogo->findChild<QPushButton*>(QStringLiteral("btnCancelar"))->click();
            }
        });
        frm->btnReprovarClick();
        EXPECT_TRUE(mostrou);
    }

    std::unique_ptr<exq::test::LocalWebServer> web_;
    std::unique_ptr<exq::test::WebFolderStandIn> pasta_;
    QList<TArquivoSinistro> entradas_;
    std::unique_ptr<TfrmVisualizaArquivo> frm;
};

TEST_P(VisualizaArquivo, APdfIsShownWholeAndAnyOtherNameAsAPictureWithItsPanel)
{
    abre();
    EXPECT_EQ(dialogs().messages(), QStringList());
    EXPECT_FALSE(frm->wbArquivo->MostrandoPdf());
    EXPECT_TRUE(frm->Visivel);
    EXPECT_FALSE(frm->pnlBotoes->isHidden());
    EXPECT_EQ(frm->pnlNomeArquivo->text(), QStringLiteral("RG - Anexado"));

    struct Caso {
        const char* nome;
        QByteArray conteudo;
        bool pdf;
    };
    // The names show how the kind is chosen: ".pdf" counts in any mix of capitals and need not
    // come last, as in "laudo.pdf.v2". Anything else is treated as a picture. The panel's state
    // must flip both ways, so a picture stands between PDFs.
    for (const Caso& c : {Caso{"a.PDF", pdf(), true}, Caso{"laudo.pdf.v2", pdf(), true},
                          Caso{"foto.JPG", pngDoVisualizador(), false}, Caso{"scan.Pdf", pdf(), true}}) {
        guarda(QString::fromLatin1(c.nome), c.conteudo);
        frm->NomeArquivo = QString::fromLatin1(c.nome);
        frm->btnPadraoClick();
        EXPECT_EQ(dialogs().messages(), QStringList()) << c.nome;
        EXPECT_EQ(frm->wbArquivo->MostrandoPdf(), c.pdf) << c.nome;
        EXPECT_EQ(frm->Visivel, !c.pdf) << c.nome;
        EXPECT_EQ(frm->pnlBotoes->isHidden(), c.pdf) << c.nome;
    }
    // A picture named as a PDF is not one: reported, and no panel.
    guarda(QStringLiteral("falso.pdf"), pngDoVisualizador());
    // The name sends this file down the PDF path, where its picture bytes cannot be opened. The
    // messages were empty until now, so exactly one is expected.
    frm->NomeArquivo = QStringLiteral("falso.pdf");
    frm->btnPadraoClick();
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("Não foi possível abrir o arquivo:")));
    EXPECT_TRUE(frm->pnlBotoes->isHidden());
}

TEST_P(VisualizaArquivo, ZoomStaysWithinItsBoundsAndRotationSharesOneCountBothWays)
{
    abre();
    EXPECT_EQ(frm->ZoomAtual, 100);
    // Steps of 10 take 90 clicks from 100 to 1000; the other ten must change nothing. On the way
    // down, 98 clicks lead from 990 to 10 and two are spare.
    for (int i = 0; i < 100; ++i)
        frm->btnMais->click();
    EXPECT_EQ(frm->ZoomAtual, 1000);
    EXPECT_EQ(frm->wbArquivo->Zoom(), 1000);
    // A single step back gives 990 at once, which shows that the clicks beyond the limit were not
    // stored up.
    frm->btnMenos->click();
    EXPECT_EQ(frm->ZoomAtual, 990);
    for (int i = 0; i < 100; ++i)
        frm->btnMenos->click();
    EXPECT_EQ(frm->ZoomAtual, 10);
    frm->btnRedefinir->click();
    EXPECT_EQ(frm->ZoomAtual, 100);
    EXPECT_EQ(frm->wbArquivo->Zoom(), 100);

    EXPECT_EQ(frm->ClasseRotacao(), QString());
    QStringList classes;
    // The count runs 90, 180, 270, 360 and then starts again at 90, so a full turn has its own
    // class and 0 is not reached by turning.
    for (int i = 0; i < 5; ++i) {
        frm->btnDireita->click();
        classes << frm->ClasseRotacao();
    }
    EXPECT_EQ(classes, (QStringList{QStringLiteral("gira_direita90"), QStringLiteral("gira_direita180"),
                                    QStringLiteral("gira_direita270"), QStringLiteral("gira_direita360"),
                                    QStringLiteral("gira_direita90")}));
    // Left goes on from the same count.
    frm->btnEsquerda->click();
    EXPECT_EQ(frm->ClasseRotacao(), QStringLiteral("gira_esquerda180"));
    EXPECT_EQ(frm->wbArquivo->Angulo(), -180);

    // "Visualizar Padrão Sem Poder Rotacionar": the picture as it came, without asking again.
    frm->btnMais->click();
    // The count is taken just before the click, to show that the picture already loaded is reused.
    // The rotation is cleared, but the zoom of 110 stays.
    const int pedidos = gets();
    frm->btnPadrao->click();
    EXPECT_EQ(frm->ClasseRotacao(), QString());
    EXPECT_EQ(frm->wbArquivo->Angulo(), 0);
    EXPECT_EQ(frm->ZoomAtual, 110);
    EXPECT_EQ(gets(), pedidos);
    // Back at 90 and not 270: the reset cleared the count itself, not merely the class.
    frm->btnDireita->click();
    EXPECT_EQ(frm->ClasseRotacao(), QStringLiteral("gira_direita90"));
}

TEST_P(VisualizaArquivo, SteppingStopsAtBothEndsAndNamesEachDocument)
{
    abre();
    // The second document is the PDF, so this step also checks that the picture's panel is put
    // away. Both arrows show, because there is a neighbour on either side.
    frm->btnNext->click();
    EXPECT_EQ(frm->nnArquivo, 1);
    EXPECT_EQ(frm->pnlNomeArquivo->text(), QStringLiteral("CPF - Anexado"));
    EXPECT_TRUE(frm->wbArquivo->MostrandoPdf());
    EXPECT_TRUE(frm->pnlBotoes->isHidden());
    EXPECT_FALSE(frm->btnPrevious->isHidden());
    EXPECT_FALSE(frm->btnNext->isHidden());
    frm->btnNext->click();
    EXPECT_EQ(frm->nnArquivo, 2);
    EXPECT_EQ(frm->NomeArquivo, QStringLiteral("261213101010125-certidao.jpg"));
    EXPECT_EQ(frm->pnlNomeArquivo->text(), QStringLiteral("CERTIDÃO - Anexado"));
    EXPECT_TRUE(frm->btnNext->isHidden());
    const int pedidos = gets();
    // The handler is called directly at the last document: the index must stay at 2 and no file
    // may be requested again.
    frm->btnNextClick();
    EXPECT_EQ(frm->nnArquivo, 2);
    EXPECT_EQ(gets(), pedidos);

    frm->btnPrevious->click();
    frm->btnPrevious->click();
    EXPECT_EQ(frm->nnArquivo, 0);
    EXPECT_EQ(frm->pnlNomeArquivo->text(), QStringLiteral("RG - Anexado"));
    EXPECT_TRUE(frm->btnPrevious->isHidden());
    EXPECT_FALSE(frm->btnNext->isHidden());
    // The same limit at the other end: index 0 must not become -1, which would read outside the
    // list.
    frm->btnPreviousClick();
    EXPECT_EQ(frm->nnArquivo, 0);
    EXPECT_EQ(dialogs().messages(), QStringList());
}

TEST_P(VisualizaArquivo, DownloadsGoOnPastAFailingFileAndEndWithTheFolder)
{
    abre();
    // The middle file is removed, so the arrival of the third proves that the loop went on after
    // the error.
    QFile::remove(pasta_->root() + kPasta + QStringLiteral("/261213101010124-cpf.PDF"));
    QTemporaryDir destino;
    // One queued folder serves the whole batch; the question is asked once, not once per file.
    dialogs().paths.enqueue(destino.path());
    frm->btnDownload->click();
    const QStringList mensagens = dialogs().messages();
    // One message for the missing file and one for the folder; the files that arrived are not
    // announced separately.
    ASSERT_EQ(mensagens.size(), 2);
    EXPECT_TRUE(mensagens.first().startsWith(QStringLiteral("Erro: "))) << mensagens.first().toStdString();
    EXPECT_TRUE(mensagens.first().contains(QStringLiteral(" | Mensagem: ")));
    EXPECT_EQ(mensagens.last(),
              QStringLiteral("Arquivo(s) baixado(s) em:\n") + QDir::toNativeSeparators(destino.path()));
    EXPECT_TRUE(QFile::exists(destino.filePath(QStringLiteral("261213101010123-rg.png"))));
    EXPECT_FALSE(QFile::exists(destino.filePath(QStringLiteral("261213101010124-cpf.PDF"))));
    QFile certidao(destino.filePath(QStringLiteral("261213101010125-certidao.jpg")));
    ASSERT_TRUE(certidao.open(QIODevice::ReadOnly));
    EXPECT_EQ(certidao.readAll(), pngDoVisualizador());

    // The file on screen only; the folder question cancelled says nothing.
    QTemporaryDir outro;
    exq::test::resetDialogs();
    dialogs().paths.enqueue(outro.path());
    frm->btnBaixar->click();
    EXPECT_EQ(QDir(outro.path()).entryList(QDir::Files), QStringList{QStringLiteral("261213101010123-rg.png")});
    // The reset leaves no path queued, which answers the folder question as a cancellation.
    exq::test::resetDialogs();
    frm->btnBaixar->click();
    EXPECT_EQ(dialogs().messages(), QStringList());
}

TEST_P(VisualizaArquivo, AWholeAddressIsAskedForOnlyOnTheConfiguredServer)
{
    abre();
    const int pedidos = gets();
    // Three kinds of foreign address: another host, a host whose name merely begins like a local
    // one, and the configured server with a user name in front. The last would reach this very
    // server if it were asked, so the unchanged request count proves the refusal for it.
    for (const QString& outro : {QStringLiteral("https://exemplo.invalid/ArquivosAnexados/x.png"),
                                 QStringLiteral("https://127.0.0.1.exemplo.invalid/x.png"),
                                 QStringLiteral("https://usuario@") + QUrl(EnderecoServidorWeb(*Local)).authority() +
                                     QStringLiteral("/x.png")}) {
        exq::test::resetDialogs();
        frm->NomeArquivo = outro;
        frm->btnPadraoClick();
        ASSERT_EQ(dialogs().messages().size(), 1) << outro.toStdString();
        EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("Não foi possível abrir o arquivo:")));
        EXPECT_TRUE(frm->pnlBotoes->isHidden());
    }
    EXPECT_EQ(gets(), pedidos);
    // A download of it is refused as its file's error.
    QTemporaryDir destino;
    // NomeArquivo still holds the last refused address, and the download must reject it on its own
    // account.
    exq::test::resetDialogs();
    dialogs().paths.enqueue(destino.path());
    frm->btnBaixarClick();
    // The refusal is reported like any failed file, and the closing message follows it as usual.
    ASSERT_EQ(dialogs().messages().size(), 2);
    EXPECT_TRUE(dialogs().messages().first().startsWith(QStringLiteral("Erro: Recusado | Mensagem: ")));
    EXPECT_EQ(gets(), pedidos);

    // On the configured server, the address is used as it stands.
    exq::test::resetDialogs();
    frm->NomeArquivo = EnderecoServidorWeb(*Local) + kPasta + QStringLiteral("/261213101010123-rg.png");
    frm->btnPadraoClick();
    EXPECT_EQ(dialogs().messages(), QStringList());
    EXPECT_FALSE(frm->pnlBotoes->isHidden());
    // Exactly one request: the whole address is fetched once, without the folder being put in
    // front of it.
    EXPECT_EQ(gets(), pedidos + 1);
}

TEST_P(VisualizaArquivo, ApprovalAndRejectionFollowEachRightGrantedDeniedOrAbsent)
{
    struct Caso {
        const char* quem;
        std::function<void()> prepara;
        bool aprova, reprova;
    };
    // One denial at a time: the previous one's group is left first.
    const auto nega = [&](qint64 codigo) {
        db().exec(QStringLiteral("DELETE FROM segUsuarioGrupo WHERE idGrupo IN "
                                 "(SELECT idGrupo FROM segGrupo WHERE nmGrupo = 'BLOQUEIO')"));
        exq::test::NegaOperacoes(db(), {codigo});
    };
    // The order matters, because the cases share one session and database. The denials need the
    // administrator logged in, and the last case changes the user without changing back, so it has
    // to come last.
    const QList<Caso> casos = {
        {"administrador", [] {}, true, true},
        {"aprovar negado", [&] { nega(TfrmVisualizaArquivo::kDireitoAprovar); }, false, true},
        {"reprovar negado", [&] { nega(TfrmVisualizaArquivo::kDireitoReprovar); }, true, false},
        {"outro usuário, sem grupo",
         [&] { exq::test::EntraComoOutroUsuario(db(), Local->idFilialUsuario, QStringLiteral("Outra#Senha2026")); },
         false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.quem);
        exq::test::resetDialogs();
        c.prepara();
        // Puts the documents back to pending, because the previous case may have left the first
        // one approved or rejected. A null reason reads as an empty one, hence "1|" below.
        db().exec(QStringLiteral("UPDATE funDocumentoSinistro SET idStatusDocumentoSinistro = 1, dsRejeicao = NULL"));
        // The form is opened after the rights are prepared, since the buttons are expected to be
        // right as soon as it appears.
        abre();
        EXPECT_EQ(frm->btnAprovar->isHidden(), !c.aprova);
        EXPECT_EQ(frm->btnReprovar->isHidden(), !c.reprova);
        // A click that bypasses the hidden button writes nothing either.
        exq::test::resetDialogs();
        // A refused approval must leave "1|"; a granted one stores 4 and updates both the list
        // entry and the caption without reopening.
        if (!c.aprova) {
            frm->btnAprovarClick();
            EXPECT_EQ(situacao(entradas_[0].CampoChave), QStringLiteral("1|"));
        } else {
            frm->btnAprovarClick();
            EXPECT_EQ(situacao(entradas_[0].CampoChave), QStringLiteral("4|"));
            EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Aprovado com Sucesso"));
            EXPECT_EQ(frm->ListArquivo[0].Status, QStringLiteral("Aprovado"));
            EXPECT_EQ(frm->pnlNomeArquivo->text(), QStringLiteral("RG - Aprovado"));
        }
        if (!c.reprova) {
            // Called directly and not through reprova(), which would expect a dialog. The status
            // may be 4 or 1 here, depending on the approval before, so the check is just that it
            // is not 3.
            frm->btnReprovarClick();
            EXPECT_NE(situacao(entradas_[0].CampoChave).left(1), QStringLiteral("3"));
        } else {
            // Where both rights are granted, this rejects a document approved a moment ago: the
            // status goes from 4 to 3.
            reprova(QStringLiteral("Documento ilegível, enviar outro."));
            EXPECT_EQ(situacao(entradas_[0].CampoChave), QStringLiteral("3|Documento ilegível, enviar outro."));
            EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Reprovado com Sucesso"));
            EXPECT_EQ(frm->pnlNomeArquivo->text(), QStringLiteral("RG - Reprovado"));
        }
        frm.reset();
    }
}

TEST_P(VisualizaArquivo, AVerdictThatCannotBeWrittenLeavesTheStatusAsItWas)
{
    abre();
    // No key: refused before anything.
    frm->ListArquivo[0].CampoChave = 0;
    frm->btnAprovarClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Arquivo Não Identificado!"));
    exq::test::resetDialogs();
    // The missing key is noticed before the reason is asked for, so no dialog has to be worked
    // here.
    frm->btnReprovarClick();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Arquivo Não Identificado!")});

    // The document was deleted meanwhile: the procedure refuses.
    frm->btnNext->click();
    db().exec(QStringLiteral("DELETE FROM funDocumentoSinistro WHERE idDocumentoSinistro = :id"),
              {{":id", entradas_[1].CampoChave}});
    exq::test::resetDialogs();
    frm->btnAprovarClick();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Erro ao Aprovar")});
    EXPECT_EQ(frm->ListArquivo[1].Status, QStringLiteral("Anexado"));
    EXPECT_EQ(frm->pnlNomeArquivo->text(), QStringLiteral("CPF - Anexado"));
    exq::test::resetDialogs();
    // The reason is 27 characters long, which passes the length check and lets the failure happen
    // at the write. The dialog still opens, because the form cannot know yet that the row is gone.
    reprova(QStringLiteral("Um motivo longo o bastante."));
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Erro ao Reprovar")});
    EXPECT_EQ(frm->ListArquivo[1].Status, QStringLiteral("Anexado"));
}

TEST_P(VisualizaArquivo, ARejectionNeedsTwentyCharactersALineBreakCountingTwo)
{
    abre();
    const int id = entradas_[0].CampoChave;
    struct Caso {
        QString digitado;
        QString gravado; // empty: refused
        QString mensagem;
    };
    // The text has 20 characters and loses its last one, which leaves it one short of the minimum.
    const QString curto = QStringLiteral("Minimo de vinte cara").left(19);
    // The values sit on both sides of the limits: 19 and 251 are refused, 20 and 250 accepted. The
    // text with a line break has 19 characters as typed, but the break is stored as two, which
    // makes 20.
    const QList<Caso> casos = {
        {curto, QString(), QStringLiteral("A Mensagem deve contér no Minimo 20 caracteres!")},
        {QString(251, u'x'), QString(), QStringLiteral("A Mensagem deve conter no máximo 250 caracteres!")},
        {QStringLiteral("123456789\n123456789"), QStringLiteral("123456789\r\n123456789"),
         QStringLiteral("Reprovado com Sucesso")},
        {curto + u'!', curto + u'!', QStringLiteral("Reprovado com Sucesso")},
        {QString(250, u'y'), QString(250, u'y'), QStringLiteral("Reprovado com Sucesso")},
    };
    for (const Caso& c : casos) {
        // Every case starts from pending, so "1|" after a refusal means that this attempt wrote
        // nothing.
        db().exec(QStringLiteral("UPDATE funDocumentoSinistro SET idStatusDocumentoSinistro = 1, dsRejeicao = NULL"));
        exq::test::resetDialogs();
        reprova(c.digitado);
        EXPECT_EQ(dialogs().lastMessage(), c.mensagem) << c.digitado.toStdString();
        EXPECT_EQ(situacao(id), c.gravado.isEmpty() ? QStringLiteral("1|") : QStringLiteral("3|") + c.gravado)
            << c.digitado.toStdString();
    }
    // Cancelled: nothing asked, nothing written.
    db().exec(QStringLiteral("UPDATE funDocumentoSinistro SET idStatusDocumentoSinistro = 1, dsRejeicao = NULL"));
    exq::test::resetDialogs();
    // Passing no value makes reprova() press the cancel button, unlike an empty text, which would
    // be typed and confirmed.
    reprova(std::nullopt);
    EXPECT_EQ(dialogs().messages(), QStringList());
    EXPECT_EQ(situacao(id), QStringLiteral("1|"));
}

// Without this line the TEST_P bodies above would not be run against a database.
EXQ_INSTANTIATE_DB_TEST(VisualizaArquivo);

} // namespace
