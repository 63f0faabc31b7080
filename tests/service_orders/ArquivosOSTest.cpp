// "Documentos" of an open order against the S3 stand-in: "Anexar" and "Anexar Foto Falecido"
// store the object, then its row and history line, and undo the object when the row is refused;
// "Excluir" removes the row and its line first, then the object, and a certificate only with its
// right; "Visualizar" and the certificate's viewer show the order's files, the latter changing
// them as the tab does.
#include "core/services/TamanhoArquivo.h"
#include "core/uClasses.h"
#include "platform/workbook/DesktopOpener.h"
#include "service_orders/screens/ordem/AbaOrdemServico.h"
#include "tests/service_orders/ArquivosDaOSFixture.h"
#include "tests/support/Usuarios.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>

using exq::test::dialogs;
namespace s = exq::supervision;

namespace {

// Works the tab through its own buttons and handlers. File choices and answers are queued in
// dialogs() beforehand, because the handlers ask for them while they run.
class ArquivosOS : public ArquivosDaOSFixture {
protected:
    s::ArquivosOS& arquivos() { return *aba().Arquivos; }
    // The list's row of a shown name, selected.
    void seleciona(const QString& nome)
    {
        // Compares the caption, which is the stored name without its time prefix, and takes the
        // first match. Two files of the same caption cannot be told apart this way.
        for (int i = 0; i < aba().lvAnexos->topLevelItemCount(); ++i)
            if (QTreeWidgetItem* linha = aba().lvAnexos->topLevelItem(i); linha->text(0) == nome) {
                aba().lvAnexos->setCurrentItem(linha);
                return;
            }
        // Records the failure but does not end the test, which goes on with the selection as it
        // was.
        ADD_FAILURE() << "no row " << nome.toStdString();
    }
    // Bringing the tab to the front fills its list, so files laid down with guarda() have to be
    // there before this call.
    void mostraAba() { frm->pgcDados->setCurrentWidget(frm->tsDocumentos); }
};

TEST_P(ArquivosOS, AFileIsStoredUnderTheServerTimeAndItsCleanedNameThenListedAndNoted)
{
    mostraAba();
    const QByteArray bytes(1536, 'x');
    const QString local = arquivoLocal(QStringLiteral("Relatório Médico (1).pdf"), bytes);
    // The stored name begins with the server's time down to the millisecond: 2026-12-13
    // 09:08:07.065 becomes 261213090807065. Accents, spaces and brackets leave the rest, so
    // "Relatório Médico (1).pdf" ends as "RelatorioMedico1.pdf".
    db().pinClock(QDateTime(QDate(2026, 12, 13), QTime(9, 8, 7, 65)));
    dialogs().paths.enqueue(local);
    arquivos().btnAnexarArquivo->click();
    const QString nome = QStringLiteral("261213090807065-RelatorioMedico1.pdf");
    EXPECT_EQ(linhasDoTipo(s::kTipoArquivoDiversos),
              QStringList{nome + u'|' + exq::text::FormataTamanhoArquivo(bytes.size())});
    // The key in the bucket is built from the same name as the row. Later reads and removals rely
    // on this, since the row is all they have to find the object by.
    EXPECT_EQ(objetos(), QStringList{chave(nome)});
    EXPECT_EQ(cliente().get(chave(nome)).bytes, bytes);
    // The history line and the list show the cleaned name without the time prefix.
    EXPECT_EQ(historicoDe(db(), os_).last(),
              QStringLiteral("INCLUSÃO DOCUMENTO - ARQUIVOS DIVERSOS : RelatorioMedico1.pdf"));
    ASSERT_EQ(aba().lvAnexos->topLevelItemCount(), 1);
    const QTreeWidgetItem* linha = aba().lvAnexos->topLevelItem(0);
    EXPECT_EQ(linha->text(0), QStringLiteral("RelatorioMedico1.pdf"));
    EXPECT_EQ(linha->text(1), exq::text::FormataTamanhoArquivo(bytes.size()));
    EXPECT_EQ(linha->text(2), QStringLiteral("ARQUIVOS DIVERSOS"));
    EXPECT_TRUE(dialogs().messages().isEmpty()) << dialogs().messages().join(u'\n').toStdString();
    // The file choice is recorded among the shown dialogs but not among the messages, which is why
    // the messages can be empty here while `shown` is not.
    ASSERT_FALSE(dialogs().shown.isEmpty());
    EXPECT_EQ(dialogs().shown.first().caption, QStringLiteral("Selecione o Arquivo"));
    EXPECT_EQ(arquivos().btnAnexarArquivo->text(), QStringLiteral("Anexar"));
    // A finished transfer must clear this flag and give the button its caption back, or the next
    // attach would be turned away.
    EXPECT_FALSE(arquivos().AnexoEmProcesso);

    // The same file in the same second: the milliseconds keep the two apart.
    db().pinClock(QDateTime(QDate(2026, 12, 13), QTime(9, 8, 7, 66)));
    dialogs().paths.enqueue(local);
    arquivos().btnAnexarArquivoClick();
    // Same caption twice, but two keys: the prefixes end in 065 and 066, so the second upload does
    // not overwrite the first object.
    EXPECT_EQ(listados(),
              (QStringList{QStringLiteral("RelatorioMedico1.pdf"), QStringLiteral("RelatorioMedico1.pdf")}));
    EXPECT_EQ(objetos().size(), 2);
    // A cancelled choice does nothing.
    arquivos().btnAnexarArquivoClick();
    // No path was queued for this last call, and an empty choice counts as cancelled.
    EXPECT_EQ(objetos().size(), 2);
}

TEST_P(ArquivosOS, OnePhotoOfTheDeceasedIsKeptAndASecondIsRefusedBeforeAnyChoice)
{
    mostraAba();
    db().pinClock(QDateTime(QDate(2026, 12, 13), QTime(10, 0, 0)));
    dialogs().paths.enqueue(arquivoLocal(QStringLiteral("foto.jpg"), "jpeg"));
    arquivos().btnFotoFalecidoClick();
    EXPECT_EQ(linhasDoTipo(s::kTipoArquivoFotoFalecido).size(), 1);
    EXPECT_EQ(historicoDe(db(), os_).last(), QStringLiteral("INCLUSÃO DOCUMENTO - IMAGEM DO FALECIDO : foto.jpg"));
    EXPECT_EQ(aba().lvAnexos->topLevelItem(0)->text(2), QStringLiteral("IMAGEM DO FALECIDO"));
    // The file choice is the one dialog shown, so the first photo goes in without a question or a
    // notice.
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_EQ(dialogs().shown.first().kind, QStringLiteral("open"));

    dialogs().shown.clear();
    // A path is queued although none should be asked for. If the choice came up after all, the
    // second photo would be stored and the counts below would show it.
    dialogs().paths.enqueue(arquivoLocal(QStringLiteral("outra.png"), "png"));
    arquivos().btnFotoFalecidoClick();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Já existe uma Imagem do Falecido Anexada!\nCaso seja o "
                                                               "caso, exclua a anterior e anexe a nova")});
    EXPECT_EQ(dialogs().shown.size(), 1) << "no file was asked for";
    EXPECT_EQ(linhasDoTipo(s::kTipoArquivoFotoFalecido).size(), 1);
    EXPECT_EQ(objetos().size(), 1);
}

TEST_P(ArquivosOS, ARowThatCannotBeWrittenTakesItsObjectAway)
{
    mostraAba();
    // Counted beforehand, since a refused attach must leave no history line and the order may
    // already have some.
    const int historico = historicoDe(db(), os_).size();
    // Files of other kinds can no longer be recorded.
    db().exec(QStringLiteral("DELETE FROM funTipoArquivo WHERE idTipoArquivo = 3"));
    dialogs().paths.enqueue(arquivoLocal(QStringLiteral("laudo.pdf"), "laudo"));
    // The upload comes first and does not depend on the kind of file; the insert of the row then
    // fails on the deleted kind.
    arquivos().btnAnexarArquivoClick();
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("ERRO: "))) << dialogs().lastMessage().toStdString();
    EXPECT_EQ(dialogs().shown.last().icon, exq::DialogService::Icon::Error);
    // With its row refused, the object must not stay in the bucket, where no row would lead to it.
    EXPECT_TRUE(objetos().isEmpty());
    EXPECT_TRUE(linhasDoTipo(s::kTipoArquivoDiversos).isEmpty());
    EXPECT_EQ(historicoDe(db(), os_).size(), historico);
    // The failed path has to release the flag and the caption as the successful one does.
    EXPECT_FALSE(arquivos().AnexoEmProcesso);
    EXPECT_EQ(arquivos().btnAnexarArquivo->text(), QStringLiteral("Anexar"));
}

TEST_P(ArquivosOS, AnUploadTheStoreRefusesIsShownAndTheNextAttachStarts)
{
    mostraAba();
    // A wrong secret gives requests the store cannot verify, so it refuses them. The change comes
    // after the screen was opened and still takes effect, so the settings are read for the attach
    // and not kept from the start.
    ambiente_.set(s::kArmazenamentoChaveSecreta, QStringLiteral("outro-segredo-qualquer-0123456789abcdefghij"));
    const QString local = arquivoLocal(QStringLiteral("laudo.pdf"), "laudo");
    dialogs().paths.enqueue(local);
    arquivos().btnAnexarArquivoClick();
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("ERRO: Erro ao anexar arquivo.")))
        << dialogs().lastMessage().toStdString();
    EXPECT_FALSE(arquivos().AnexoEmProcesso);
    EXPECT_EQ(arquivos().btnAnexarArquivo->text(), QStringLiteral("Anexar"));
    EXPECT_TRUE(linhasDoTipo(s::kTipoArquivoDiversos).isEmpty());

    // Brings back the right settings on the same screen. The second attach shows that the failed
    // one left nothing behind that blocks it.
    exq::test::ApontaArmazenamentoOS(ambiente_, *loja_, QString::fromLatin1(kBucket), QString::fromLatin1(kPasta));
    dialogs().paths.enqueue(local);
    arquivos().btnAnexarArquivoClick();
    EXPECT_EQ(linhasDoTipo(s::kTipoArquivoDiversos).size(), 1);

    // While a transfer runs, neither attach nor removal starts.
    dialogs().shown.clear();
    // Set by hand to put the screen in the state of a running transfer. Both handlers must then
    // stop at the notice, before a file choice or a question.
    arquivos().AnexoEmProcesso = true;
    arquivos().btnFotoFalecidoClick();
    arquivos().btnExcluirAnexoClick();
    // Two equal entries, one from each handler.
    EXPECT_EQ(dialogs().messages(),
              QStringList(2, QStringLiteral("O sistema está processando arquivos em anexo. Por favor aguarde.")));
}

TEST_P(ArquivosOS, AFileIsRemovedAfterTheQuestionRowFirstThenItsObject)
{
    const QString nome = QStringLiteral("240101000000000-laudo.pdf");
    guarda(nome, "laudo", s::kTipoArquivoDiversos);
    mostraAba();
    // Nothing is selected in the list yet, so the handler asks for a selection instead of a
    // confirmation.
    arquivos().btnExcluirAnexoClick();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Selecione o Anexo que deseja excluir!")});
    seleciona(QStringLiteral("laudo.pdf"));
    dialogs().shown.clear();
    // No answer is queued, and the question then counts as declined: object and row must both
    // still be there.
    arquivos().btnExcluirAnexoClick(); // No
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_EQ(dialogs().shown.first().text, QStringLiteral("Deseja realmente excluir este anexo?"));
    EXPECT_TRUE(guardado(nome));
    EXPECT_EQ(linhasDoTipo(s::kTipoArquivoDiversos).size(), 1);
    dialogs().answers.enqueue(mrYes);
    arquivos().btnExcluirAnexoClick();
    // After the confirmation row, object and list entry all go, and the history names the file by
    // its caption.
    EXPECT_TRUE(linhasDoTipo(s::kTipoArquivoDiversos).isEmpty());
    EXPECT_FALSE(guardado(nome));
    EXPECT_EQ(historicoDe(db(), os_).last(), QStringLiteral("EXCLUSÃO DOCUMENTO - ARQUIVOS DIVERSOS : laudo.pdf"));
    EXPECT_TRUE(listados().isEmpty());
    EXPECT_EQ(arquivos().btnExcluirAnexo->text(), QStringLiteral("Excluir"));
    EXPECT_FALSE(arquivos().AnexoEmProcesso);
}

TEST_P(ArquivosOS, AnObjectTheStoreKeepsIsReportedWithItsRowGone)
{
    const QString nome = QStringLiteral("240101000000000-laudo.pdf");
    guarda(nome, "laudo", s::kTipoArquivoDiversos);
    mostraAba();
    seleciona(QStringLiteral("laudo.pdf"));
    // Spoiled after the file was laid down and listed, so the removal of the row succeeds and the
    // request to the store is what fails.
    ambiente_.set(s::kArmazenamentoChaveSecreta, QStringLiteral("outro-segredo-qualquer-0123456789abcdefghij"));
    dialogs().answers.enqueue(mrYes);
    arquivos().btnExcluirAnexoClick();
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("ERRO: Erro ao remover o arquivo.")))
        << dialogs().lastMessage().toStdString();
    // The removal of the row stands although the object could not be removed. The row goes first
    // so that a failure leaves an object without a row, and not a listed file that can no longer
    // be opened.
    EXPECT_TRUE(linhasDoTipo(s::kTipoArquivoDiversos).isEmpty());
    EXPECT_EQ(historicoDe(db(), os_).last(), QStringLiteral("EXCLUSÃO DOCUMENTO - ARQUIVOS DIVERSOS : laudo.pdf"));
    // guardado() signs with the server's own settings, so it can still read the object.
    EXPECT_TRUE(guardado(nome));
    EXPECT_TRUE(listados().isEmpty());
}

// The certificate, by the user's standing on "Excluir Certidão de Óbito": granted to the first
// administrator, denied to him by a group, or absent for a user in no group.
enum class Direito { Concedido, Negado, Ausente };

// Runs the same removal under each standing of the right, so the three tests differ in nothing but
// the user's rights.
class CertidaoNosDocumentos : public ArquivosOS {
protected:
    // Returns void because the ASSERT macros inside leave the function with a plain return.
    void exclui(Direito direito)
    {
        const QString nome = QStringLiteral("240101000000000-certidao.pdf");
        guarda(nome, "certidao", s::kTipoArquivoCertidao);
        // The order's tab shows the certificate's name and the state holds it too. Both are filled
        // here so that the end can tell whether the removal cleared them or, when refused, left
        // the field as it was.
        frm->Ordem->edtArquivo->setText(nome);
        frm->Estado.Ordem.nmArquivoCertidao = nome;
        mostraAba();
        seleciona(QStringLiteral("certidao.pdf"));
        // The standing changes after the file is already listed and selected, so the right has to
        // be tested at the click itself.
        if (direito == Direito::Negado)
            exq::test::NegaOperacoes(db(), {s::kDireitoExcluirCertidaoOS});
        else if (direito == Direito::Ausente)
            exq::test::EntraComoOutroUsuario(db(), Local->idFilialUsuario, QStringLiteral("Outra.Senha1"));
        // A yes is queued in all three cases. If a refused user were asked the question, it would
        // be answered and the file would go, which the checks below would catch.
        dialogs().answers.enqueue(mrYes);
        arquivos().btnExcluirAnexoClick();
        if (direito != Direito::Concedido) {
            ASSERT_EQ(dialogs().shown.size(), 1) << "no question without the right";
            EXPECT_EQ(dialogs().shown.first().kind, QStringLiteral("message"));
            EXPECT_EQ(dialogs().lastMessage(),
                      QStringLiteral("Usuário sem permissão para excluir Certidão de Óbito da OS."));
            EXPECT_EQ(certidoes(), QStringList{nome});
            EXPECT_TRUE(guardado(nome));
            EXPECT_EQ(frm->Ordem->edtArquivo->text(), nome);
            return;
        }
        // Just the question was shown, and its text is the certificate's own and not the one for
        // ordinary files.
        ASSERT_EQ(dialogs().shown.size(), 1);
        EXPECT_EQ(dialogs().shown.first().text,
                  QStringLiteral("Este item é a Certidão de Óbito da OS. Deseja exlcuir mesmo assim?"));
        EXPECT_TRUE(certidoes().isEmpty());
        EXPECT_FALSE(guardado(nome));
        EXPECT_EQ(historicoDe(db(), os_).last(),
                  QStringLiteral("EXCLUSÃO DOCUMENTO - CERTIDÃO DE ÓBITO : certidao.pdf"));
        EXPECT_TRUE(frm->Ordem->edtArquivo->text().isEmpty());
        EXPECT_TRUE(frm->Estado.Ordem.nmArquivoCertidao.isEmpty());
        EXPECT_TRUE(listados().isEmpty());
    }
};

TEST_P(CertidaoNosDocumentos, GrantedItIsAskedThenRemovedAndTheScreenForgetsIt)
{
    exclui(Direito::Concedido);
}

TEST_P(CertidaoNosDocumentos, DeniedItIsRefusedBeforeAnyQuestion)
{
    exclui(Direito::Negado);
}

TEST_P(CertidaoNosDocumentos, AbsentItIsRefusedBeforeAnyQuestion)
{
    exclui(Direito::Ausente);
}

EXQ_INSTANTIATE_DB_TEST(CertidaoNosDocumentos);

// What a viewer showed when it opened.
struct Visto {
    // Stays false when no viewer opened, which keeps an empty list of keys from passing for a
    // viewer without files.
    bool abriu = false;
    QStringList chaves;
    bool altera = false; // "Incluir Arquivo" and "Excluir Arquivo" shown
};

TEST_P(ArquivosOS, VisualizarShowsTheListsFilesInItsOrderAndChangesNothing)
{
    // The file with the later time prefix is laid down first, so the order expected below cannot
    // come from the order of insertion.
    guarda(QStringLiteral("240102000000000-b.pdf"), "b", s::kTipoArquivoDiversos);
    guarda(QStringLiteral("240101000000000-a.png"), "a", s::kTipoArquivoFotoFalecido);
    mostraAba();
    auto visualiza = [this] {
        Visto visto;
        AoAbrir<TfrmVerArquivosNaNuvem> ver([&visto](TfrmVerArquivosNaNuvem* tela) {
            visto.chaves = tela->ListaDeArquivos;
            // isHidden() tells whether the button itself was hidden, while isVisible() would also
            // depend on its window being shown. One button left showing is enough to fail here.
            visto.altera = !tela->btnIncluirArquivo->isHidden() || !tela->btnExcluirArquivo->isHidden();
            tela->reject();
        });
        arquivos().btnVisualizarAnexos->click();
        visto.abriu = ver.abriu;
        return visto;
    };
    Visto visto = visualiza();
    ASSERT_TRUE(visto.abriu);
    EXPECT_EQ(visto.chaves, (QStringList{chave(QStringLiteral("240101000000000-a.png")),
                                         chave(QStringLiteral("240102000000000-b.pdf"))}));
    EXPECT_FALSE(visto.altera);
    // An order without files opens the viewer with none.
    db().exec(QStringLiteral("DELETE FROM funArquivoOS"));
    // The tab is already in front and would not be filled again by being selected, so its show
    // handler is called to reload the list after the rows were deleted.
    aba().tsDocumentosShow();
    visto = visualiza();
    ASSERT_TRUE(visto.abriu);
    EXPECT_TRUE(visto.chaves.isEmpty());
}

TEST_P(ArquivosOS, TheCertificatesViewerAttachesAndRemovesTheOrdersFilesAsTheTabDoes)
{
    const QString certidao = QStringLiteral("240101000000000-certidao.pdf");
    guarda(certidao, "certidao", s::kTipoArquivoCertidao);
    guarda(QStringLiteral("240101000000000-de-outra-os.pdf"), "outra", s::kTipoArquivoDiversos);
    // guarda() writes for the order on the screen, so the row is moved to another order
    // afterwards. Its object stays in the same folder, so the viewer has to pick its files by the
    // order's rows and not by listing the folder.
    db().exec(QStringLiteral("UPDATE funArquivoOS SET idOS = :outra WHERE nmArquivo LIKE '%de-outra-os%'"),
              {{":outra", ordens_[2]}});
    // Fixes the prefix of the file attached below: 11:12:13.140 on that day gives 261213111213140.
    db().pinClock(QDateTime(QDate(2026, 12, 13), QTime(11, 12, 13, 140)));
    const QString local = arquivoLocal(QStringLiteral("Declaração (1).pdf"), "declaracao");
    const QString nova = QStringLiteral("261213111213140-Declaracao1.pdf");
    // A PDF selected in the viewer is not handed to the desktop.
    QStringList abertos;
    // The previous opener is kept and put back once the viewer has closed. The replacement holds a
    // reference to a local list, so it must not stay installed after this test; it is taken out
    // before the first ASSERT, which could leave the function early.
    const exq::workbook::DesktopOpener anterior = exq::workbook::setDesktopOpener([&abertos](const QUrl& url) {
        abertos << url.toLocalFile();
        return true;
    });
    QStringList antes, depoisDeIncluir, depoisDeExcluir;
    bool altera = false;
    AoAbrir<TfrmVerArquivosNaNuvem> ver([&](TfrmVerArquivosNaNuvem* tela) {
        // Both buttons have to show here, unlike in the viewer that only displays.
        altera = !tela->btnIncluirArquivo->isHidden() && !tela->btnExcluirArquivo->isHidden();
        antes = tela->ListaDeArquivos;
        dialogs().paths.enqueue(local);
        tela->btnIncluirArquivoClick();
        depoisDeIncluir = tela->ListaDeArquivos;
        // The new file goes again; the certificate waits for its right.
        tela->lsvImagens->setCurrentRow(int(tela->ListaDeArquivos.indexOf(chave(nova))));
        dialogs().answers.enqueue(mrYes);
        tela->btnExcluirArquivoClick();
        depoisDeExcluir = tela->ListaDeArquivos;
        // Taken away while the viewer is open, so the refusal below has to come from a test of the
        // right at the moment of the removal.
        exq::test::NegaOperacoes(db(), {s::kDireitoExcluirCertidaoOS});
        // The new file is gone again, so row 0 is the certificate: the rows of the widget follow
        // ListaDeArquivos.
        tela->lsvImagens->setCurrentRow(0);
        // Drops the question about the new file, so that the single dialog counted at the end is
        // the refusal.
        dialogs().shown.clear();
        dialogs().answers.enqueue(mrYes);
        tela->btnExcluirArquivoClick();
        tela->reject();
    });
    frm->mnuImprimir->findChild<QAction*>(QStringLiteral("ImprimirCertidaoDeObito1"))->trigger();
    exq::workbook::setDesktopOpener(anterior);
    ASSERT_TRUE(ver.abriu);
    EXPECT_TRUE(altera);
    EXPECT_EQ(antes, QStringList{chave(certidao)});
    EXPECT_EQ(depoisDeIncluir, (QStringList{chave(certidao), chave(nova)}));
    EXPECT_EQ(depoisDeExcluir, QStringList{chave(certidao)});
    // The other order's file is of this kind too, but the rows are read for the order on the
    // screen.
    EXPECT_TRUE(linhasDoTipo(s::kTipoArquivoDiversos).isEmpty());
    EXPECT_FALSE(guardado(nova));
    const QStringList historico = historicoDe(db(), os_);
    ASSERT_GE(historico.size(), 2);
    // The last two lines are the attach and the removal of the new file, so the refused removal of
    // the certificate wrote none.
    EXPECT_EQ(historico.mid(historico.size() - 2),
              (QStringList{QStringLiteral("INCLUSÃO DOCUMENTO - ARQUIVOS DIVERSOS : Declaracao1.pdf"),
                           QStringLiteral("EXCLUSÃO DOCUMENTO - ARQUIVOS DIVERSOS : Declaracao1.pdf")}));
    // Without the right the certificate stays, and no question was asked.
    ASSERT_EQ(dialogs().shown.size(), 1);
    EXPECT_EQ(dialogs().shown.first().text,
              QStringLiteral("Usuário sem permissão para excluir Certidão de Óbito da OS."));
    EXPECT_EQ(certidoes(), QStringList{certidao});
    EXPECT_TRUE(guardado(certidao));
}
EXQ_INSTANTIATE_DB_TEST(ArquivosOS);

} // namespace
