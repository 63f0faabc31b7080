// The cloud-files viewer against the S3 stand-in: given keys with their thumbnails, an empty
// list that shows no file, the zoom list, a PDF's private copy, download, and the include and
// delete buttons hidden without an order.
#include "core/Local.h"
#include "platform/workbook/DesktopOpener.h"
#include "supervision/ArmazenamentoOS.h"
#include "supervision/screens/ufrmVerArquivosNaNuvem.h"
#include "tests/net/TestPeers.h"
#include "tests/supervision/ArmazenamentoDeTeste.h"
#include "tests/support/DbFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SettingsOverrides.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <memory>

using exq::test::dialogs;

namespace {

// Runs the viewer form against an S3 test server and checks what it lists, draws, copies and
// saves. SetUp() resets the shared server, points the storage settings at it, installs a desktop
// opener that records paths and creates the bucket. A test then stores objects with guarda(),
// hands the returned keys to abre() and drives the form's widgets and handlers. Results are read
// from the form, abertos_, the scripted dialogs and a separate client. The thumbnail test needs
// none of this and calls a static function.
constexpr const char* kBucket = "visualizador-teste";
constexpr const char* kPasta = "exequorio-os";

QByteArray imagem(int largura, int altura, const char* formato = "PNG")
{
    QImage figura(largura, altura, QImage::Format_RGB32);
    figura.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // save() needs a device already open for writing; the buffer writes straight into bytes.
    buffer.open(QIODevice::WriteOnly);
    figura.save(&buffer, formato);
    return bytes;
}

// The opener installed in SetUp() captures this fixture, so TearDown() has to take it out before
// the object is destroyed. loja_ is borrowed from the shared server and not owned here.
class VerArquivosNaNuvem : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // A skip in the base SetUp() returns from that call alone, so it has to be tested again
        // here.
        if (IsSkipped())
            return;
        exq::test::resetDialogs();
        loja_ = &exq::test::S3TestServer::shared();
        ASSERT_TRUE(loja_->failure().isEmpty()) << loja_->failure().toStdString();
        ASSERT_TRUE(loja_->reset());
        exq::test::ApontaArmazenamentoOS(ambiente_, *loja_, QString::fromLatin1(kBucket), QString::fromLatin1(kPasta));
        // The recorder keeps the local path and answers true, so nothing is launched and a test
        // can compare the paths. The former opener is kept for TearDown().
        anterior_ = exq::workbook::setDesktopOpener([this](const QUrl& url) {
            abertos_ << url.toLocalFile();
            return true;
        });
        auto c = cliente();
        // guarda() puts objects without creating the bucket, so it must exist before the test body
        // runs.
        ASSERT_TRUE(c.ensureBucket().ok());
    }
    void TearDown() override
    {
        // The form goes first, while the recorder and the storage settings are still in place for
        // whatever it does on destruction.
        frm.reset();
        exq::workbook::setDesktopOpener(anterior_);
        ambiente_.clear();
        SessionTest::TearDown();
    }
    // Builds a client apart from the form's own, so a check sees what the server holds and not
    // what the form believes.
    exq::net::ObjectStoreClient cliente() const { return exq::net::ObjectStoreClient(loja_->settings(kBucket)); }
    // Returns the full key under kPasta, ready for abre(). The put is checked with EXPECT because
    // ASSERT macros need a function that returns void.
    QString guarda(const QString& nome, const QByteArray& bytes)
    {
        const QString chave = exq::net::objectKey(QString::fromLatin1(kPasta), nome);
        EXPECT_TRUE(cliente().put(chave, bytes).ok()) << chave.toStdString();
        return chave;
    }
    // The viewer as an opener shows it (without waiting for it to close).
    void abre(const QStringList& chaves = {})
    {
        frm = std::make_unique<TfrmVerArquivosNaNuvem>();
        // The keys are set before show(), since nothing afterwards tells the form to load them.
        frm->ListaDeArquivos = chaves;
        frm->show();
    }
    QStringList legendas() const
    {
        QStringList l;
        for (int i = 0; i < frm->lsvImagens->count(); ++i)
            l << frm->lsvImagens->item(i)->text();
        return l;
    }

    exq::test::S3TestServer* loja_ = nullptr;
    exq::test::SettingsOverrides ambiente_;
    exq::workbook::DesktopOpener anterior_;
    QStringList abertos_;
    std::unique_ptr<TfrmVerArquivosNaNuvem> frm;
};

TEST_P(VerArquivosNaNuvem, GivenKeysAreShownInTheirOrderAndOnlyPicturesGetTheirThumbnail)
{
    const QString larga = guarda(QStringLiteral("larga.png"), imagem(400, 100));
    const QString docx = guarda(QStringLiteral("contrato.docx"), "docx");
    const QString alta = guarda(QStringLiteral("alta.jpg"), imagem(60, 120, "JPEG"));
    // These bytes are a valid PNG, so the missing thumbnail checked below comes from the name and
    // not from the content.
    const QString maiuscula = guarda(QStringLiteral("FOTO.PNG"), imagem(50, 50));
    // The order is deliberately not alphabetical: a viewer that sorted its list would fail the
    // caption check.
    abre({larga, docx, alta, maiuscula});
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("Visualizar Arquivos na Nuvem"));
    EXPECT_EQ(legendas(), (QStringList{QStringLiteral("larga.png"), QStringLiteral("contrato.docx"),
                                       QStringLiteral("alta.jpg"), QStringLiteral("FOTO.PNG")}));
    ASSERT_EQ(frm->Arquivos().size(), 4u);
    EXPECT_EQ(frm->Arquivos()[0].Imagem.size(), QSize(400, 100));
    EXPECT_TRUE(frm->Arquivos()[1].Imagem.isNull());
    EXPECT_EQ(frm->Arquivos()[2].Imagem.size(), QSize(60, 120));
    // An extension in capitals is not a picture's.
    EXPECT_TRUE(frm->Arquivos()[3].Imagem.isNull());
    EXPECT_EQ(frm->lsvImagens->currentItem(), nullptr);
    EXPECT_TRUE(frm->lblStatus->text().isEmpty());

    // Selecting the document changes nothing; a picture shows at the width of the box.
    frm->lsvImagens->setCurrentRow(1);
    EXPECT_EQ(frm->PageControl1->currentWidget(), frm->tbsImagem);
    EXPECT_TRUE(frm->imgBitmap->pixmap().isNull());
    frm->lsvImagens->setCurrentRow(0);
    // The picture takes the box's width less 20 and keeps its 4:1 shape: a box 500 wide gives 480
    // x 120.
    EXPECT_EQ(frm->imgBitmap->width(), frm->ScrollBox1->width() - 20);
    EXPECT_EQ(frm->imgBitmap->height(), qRound((frm->ScrollBox1->width() - 20) * 100.0 / 400));
    EXPECT_TRUE(abertos_.isEmpty());
}

// Thumbnails keep the whole picture in proportion, centred on 180 x 120 (white around it).
TEST(MiniaturaDaNuvem, TheWholePictureFitsTheBoxWhateverItsShape)
{
    struct Caso {
        QSize figura;
        QRect ocupada; // where the picture lands on the box
    };
    // The box's ratio is 1.5. A wider picture is scaled by its width: 400 x 100 becomes 180 x 45,
    // and the 75 spare rows leave 37 above. A narrower one is scaled by its height: 130 x 100
    // becomes 156 x 120, with 12 columns on either side.
    const Caso casos[] = {
        {{400, 100}, {0, 37, 180, 45}},  // wide: the width fits
        {{60, 120}, {60, 0, 60, 120}},   // tall: the height fits
        {{130, 100}, {12, 0, 156, 120}}, // nearly square, wider than the box's ratio: the height
        {{20, 10}, {0, 15, 180, 90}},    // small: grown to fit
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.figura.width()).arg(c.figura.height()).toStdString());
        QImage figura(c.figura, QImage::Format_RGB32);
        figura.fill(Qt::red);
        const QImage m = TfrmVerArquivosNaNuvem::Miniatura(figura);
        ASSERT_EQ(m.size(), QSize(180, 120));
        QRect vermelha;
        // Grows a bounding rectangle over the red pixels. White also has a high red value, so the
        // green limit is what keeps the surround out.
        for (int y = 0; y < m.height(); ++y)
            for (int x = 0; x < m.width(); ++x)
                if (m.pixelColor(x, y).red() > 200 && m.pixelColor(x, y).green() < 60)
                    vermelha |= QRect(x, y, 1, 1);
        EXPECT_EQ(vermelha, c.ocupada);
    }
}

TEST_P(VerArquivosNaNuvem, AnEmptyListShowsNoFileAndNeverTheFolder)
{
    // Two objects lie in the folder, so a form that fell back to listing it would show two rows
    // instead of none.
    guarda(QStringLiteral("240101000000000-certidao.pdf"), "%PDF");
    guarda(QStringLiteral("240101000000000-foto.png"), imagem(30, 30));
    abre();
    EXPECT_EQ(frm->lsvImagens->count(), 0);
    EXPECT_TRUE(frm->Arquivos().empty());
}

TEST_P(VerArquivosNaNuvem, WithoutAnOrderNothingIsIncludedNorDeleted)
{
    const QString chave = guarda(QStringLiteral("240101000000000-laudo.pdf"), "%PDF");
    abre({chave});
    EXPECT_TRUE(frm->btnIncluirArquivo->isHidden());
    EXPECT_TRUE(frm->btnExcluirArquivo->isHidden());
    EXPECT_FALSE(frm->btnDownload->isHidden());
    // This path must still be queued at the end, which proves that the include handler never asked
    // for a file.
    dialogs().paths.enqueue(QStringLiteral("/nao/existe.pdf"));
    frm->btnIncluirArquivoClick();
    frm->lsvImagens->setCurrentRow(0);
    abertos_.clear();
    dialogs().shown.clear();
    // A waiting "yes" would confirm a deletion if the handler asked, so the object's survival does
    // not depend on an unanswered question.
    dialogs().answers.enqueue(mrYes);
    frm->btnExcluirArquivoClick();
    EXPECT_TRUE(dialogs().shown.isEmpty());
    EXPECT_EQ(dialogs().paths.size(), 1);
    EXPECT_TRUE(cliente().get(chave).ok());
    QString nome;
    // The methods behind the buttons are called directly too: they must refuse by themselves, not
    // rely on hidden buttons.
    EXPECT_FALSE(frm->EnviarArquivoParaANuvem(QStringLiteral("/nao/existe.pdf"), nome));
    EXPECT_FALSE(frm->RemoverArquivoDaNuvem(chave));
    EXPECT_TRUE(cliente().get(chave).ok());
}

TEST_P(VerArquivosNaNuvem, TheZoomListStepsInItsOwnOrderAndFitsOnlyTheFittingKinds)
{
    abre({guarda(QStringLiteral("foto.png"), imagem(200, 100))});
    frm->lsvImagens->setCurrentRow(0);
    EXPECT_EQ(frm->cmbZoomImagem->currentText(), QStringLiteral("Largura da imagem"));
    QStringList passos;
    // Four steps from the fourth entry pass through three others; the last step finds the first
    // entry and stays there, hence "25%" twice.
    for (int i = 0; i < 4; ++i) {
        frm->btnZoomImagemMenosClick();
        passos << frm->cmbZoomImagem->currentText();
    }
    EXPECT_EQ(passos, (QStringList{QStringLiteral("50%"), QStringLiteral("Imagem inteira"), QStringLiteral("25%"),
                                   QStringLiteral("25%")}));
    EXPECT_FALSE(frm->btnZoomImagemMenos->isEnabled());
    EXPECT_EQ(frm->imgBitmap->size(), QSize(50, 25));
    // The handler is called after the index is set, so that the choice takes effect as if made by
    // hand.
    frm->cmbZoomImagem->setCurrentIndex(5);
    frm->cmbZoomImagemClick();
    EXPECT_EQ(frm->imgBitmap->size(), QSize(200, 100));
    // "100%" keeps its size when the window grows; "Largura da imagem" follows the box.
    frm->resize(frm->width() + 200, frm->height());
    EXPECT_EQ(frm->imgBitmap->size(), QSize(200, 100));
    frm->cmbZoomImagem->setCurrentIndex(3);
    frm->cmbZoomImagemClick();
    frm->resize(frm->width() + 100, frm->height());
    EXPECT_EQ(frm->imgBitmap->width(), frm->ScrollBox1->width() - 20);
    frm->cmbZoomImagem->setCurrentIndex(8);
    frm->cmbZoomImagemClick();
    EXPECT_FALSE(frm->btnZoomImagemMais->isEnabled());
    EXPECT_EQ(frm->imgBitmap->size(), QSize(600, 300));

    // Kind 1 goes by the box's height less 20: 400 is four times the picture's 100, so the width
    // becomes 800 whatever the box's width. A percentage kind reads its text and needs no box, so
    // an invalid size will do.
    EXPECT_EQ(TfrmVerArquivosNaNuvem::TamanhoDoZoom(QSize(200, 100), 1, QString(), QSize(500, 420)), QSize(800, 400));
    EXPECT_EQ(TfrmVerArquivosNaNuvem::TamanhoDoZoom(QSize(200, 100), 6, QStringLiteral("150%"), QSize()),
              QSize(300, 150));
}

TEST_P(VerArquivosNaNuvem, APdfIsCopiedToAPrivateFolderOpenedFromThereAndGoneOnClose)
{
    // The key has a subfolder, yet the local copy is expected under the last part of the name
    // alone.
    const QString chave = guarda(QStringLiteral("pasta/certidao.pdf"), "%PDF-1.4 certidao");
    abre({chave});
    frm->lsvImagens->setCurrentRow(0);
    EXPECT_EQ(frm->PageControl1->currentWidget(), frm->tbsNavegador);
    const QString pasta = frm->PastaLocal();
    const QString copia = QDir(pasta).filePath(QStringLiteral("certidao.pdf"));
    EXPECT_EQ(abertos_, QStringList{copia});
    {
        // The scope closes the file before the form has to delete it; some platforms refuse to
        // delete an open file.
        QFile f(copia);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("%PDF-1.4 certidao"));
    }
    EXPECT_TRUE(copia.startsWith(Local->PastaTemporaria));
    EXPECT_EQ(QFileInfo(pasta).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
    // An object that went missing is told, not opened from an older copy.
    abertos_.clear();
    // Selecting the row that is already current signals no change, so the selection is dropped
    // first to make the next one fetch again.
    frm->lsvImagens->setCurrentItem(nullptr);
    ASSERT_TRUE(cliente().remove(chave).ok());
    frm->lsvImagens->setCurrentRow(0);
    EXPECT_TRUE(abertos_.isEmpty());
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().messages().first().startsWith(QStringLiteral("ERRO: ")))
        << dialogs().messages().first().toStdString();
    // close() leaves the form alive, so the copy's removal is tied to closing and not to
    // destruction.
    frm->close();
    EXPECT_FALSE(QFileInfo::exists(copia));
    EXPECT_FALSE(QFileInfo::exists(pasta));
}

TEST_P(VerArquivosNaNuvem, DownloadAsksWhereAndSaysHowItWent)
{
    QTemporaryDir pasta;
    abre({guarda(QStringLiteral("contrato.docx"), "conteudo")});
    frm->btnDownloadClick();
    frm->lsvImagens->setCurrentRow(0);
    frm->btnDownloadClick(); // cancelled: no path given
    const QString destino = pasta.filePath(QStringLiteral("baixado.docx"));
    dialogs().paths.enqueue(destino);
    frm->btnDownloadClick();
    // Three clicks give two messages: one without a selection, none for the cancelled question,
    // one for the saved file.
    EXPECT_EQ(dialogs().messages(), (QStringList{QStringLiteral("Selecione o arquivo que deseja baixar."),
                                                 QStringLiteral("Arquivo baixado com sucesso!")}));
    QFile f(destino);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("conteudo"));
    f.close();
    EXPECT_TRUE(frm->lblStatus->text().isEmpty());

    // A fetch that fails leaves the chosen file as it was.
    ASSERT_TRUE(cliente().remove(frm->lsvImagens->item(0)->data(Qt::UserRole).toString()).ok());
    // The same destination is offered again, so a download that emptied the file before fetching
    // would lose "conteudo".
    dialogs().paths.enqueue(destino);
    frm->btnDownloadClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Erro ao baixar o arquivo!"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("conteudo"));
}

// TEST_P bodies run only once instantiated; the thumbnail test is a plain TEST and does not depend
// on this line.
EXQ_INSTANTIATE_DB_TEST(VerArquivosNaNuvem);

} // namespace
