// The cloud-files viewer against the S3 stand-in: given keys and a folder's listing with their
// thumbnails, the zoom list, a PDF's local copy, download, upload and delete with their
// messages.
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
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <memory>

using exq::test::dialogs;

namespace {

constexpr const char* kBucket = "visualizador-teste";
constexpr const char* kPasta = "exequorio-os";

QByteArray imagem(int largura, int altura, const char* formato = "PNG")
{
    QImage figura(largura, altura, QImage::Format_RGB32);
    figura.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    figura.save(&buffer, formato);
    return bytes;
}

class VerArquivosNaNuvem : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        if (IsSkipped())
            return;
        exq::test::resetDialogs();
        loja_ = std::make_unique<exq::test::S3TestServer>();
        ASSERT_TRUE(loja_->failure().isEmpty()) << loja_->failure().toStdString();
        exq::test::ApontaArmazenamentoOS(ambiente_, *loja_, QString::fromLatin1(kBucket), QString::fromLatin1(kPasta));
        anterior_ = exq::workbook::setDesktopOpener([this](const QUrl& url) {
            abertos_ << url.toLocalFile();
            return true;
        });
        auto c = cliente();
        ASSERT_TRUE(c.ensureBucket().ok());
    }
    void TearDown() override
    {
        frm.reset();
        exq::workbook::setDesktopOpener(anterior_);
        ambiente_.clear();
        loja_.reset();
        SessionTest::TearDown();
    }
    exq::net::ObjectStoreClient cliente() const { return exq::net::ObjectStoreClient(loja_->settings(kBucket)); }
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

    std::unique_ptr<exq::test::S3TestServer> loja_;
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
    const QString maiuscula = guarda(QStringLiteral("FOTO.PNG"), imagem(50, 50));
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

    // Thumbnails of given keys keep their proportions, centred on 180 x 120.
    const QImage deitada = TfrmVerArquivosNaNuvem::Miniatura(QImage(400, 100, QImage::Format_RGB32), true);
    EXPECT_EQ(deitada.size(), QSize(180, 120));
    QImage cheia(400, 100, QImage::Format_RGB32);
    cheia.fill(Qt::red);
    const QImage centrada = TfrmVerArquivosNaNuvem::Miniatura(cheia, true);
    EXPECT_EQ(centrada.pixelColor(90, 60), QColor(Qt::red));   // inside the 180 x 45 band
    EXPECT_EQ(centrada.pixelColor(90, 10), QColor(Qt::white)); // above it
    EXPECT_EQ(TfrmVerArquivosNaNuvem::Miniatura(cheia, false).pixelColor(90, 10), QColor(Qt::red));

    // Selecting the document changes nothing; a picture shows at the width of the box.
    frm->lsvImagens->setCurrentRow(1);
    EXPECT_EQ(frm->PageControl1->currentWidget(), frm->tbsImagem);
    EXPECT_TRUE(frm->imgBitmap->pixmap().isNull());
    frm->lsvImagens->setCurrentRow(0);
    EXPECT_EQ(frm->imgBitmap->width(), frm->ScrollBox1->width() - 20);
    EXPECT_EQ(frm->imgBitmap->height(), qRound((frm->ScrollBox1->width() - 20) * 100.0 / 400));
    EXPECT_TRUE(abertos_.isEmpty());
}

TEST_P(VerArquivosNaNuvem, TheFoldersListingShowsItsObjectsWithStretchedThumbnails)
{
    guarda(QStringLiteral("certidao.pdf"), "%PDF");
    guarda(QStringLiteral("foto.png"), imagem(30, 30));
    EXPECT_TRUE(cliente().put(QStringLiteral("outra-pasta/fora.png"), imagem(10, 10)).ok());
    abre();
    QStringList achados = legendas();
    achados.sort();
    EXPECT_EQ(achados, (QStringList{QStringLiteral("certidao.pdf"), QStringLiteral("foto.png")}));
    EXPECT_EQ(TfrmVerArquivosNaNuvem::Miniatura(QImage(30, 30, QImage::Format_RGB32), false).size(), QSize(180, 120));
}

TEST_P(VerArquivosNaNuvem, TheZoomListStepsInItsOwnOrderAndFitsOnlyTheFittingKinds)
{
    abre({guarda(QStringLiteral("foto.png"), imagem(200, 100))});
    frm->lsvImagens->setCurrentRow(0);
    EXPECT_EQ(frm->cmbZoomImagem->currentText(), QStringLiteral("Largura da imagem"));
    QStringList passos;
    for (int i = 0; i < 4; ++i) {
        frm->btnZoomImagemMenosClick();
        passos << frm->cmbZoomImagem->currentText();
    }
    EXPECT_EQ(passos, (QStringList{QStringLiteral("50%"), QStringLiteral("Imagem inteira"), QStringLiteral("25%"),
                                   QStringLiteral("25%")}));
    EXPECT_FALSE(frm->btnZoomImagemMenos->isEnabled());
    EXPECT_EQ(frm->imgBitmap->size(), QSize(50, 25));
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

    EXPECT_EQ(TfrmVerArquivosNaNuvem::TamanhoDoZoom(QSize(200, 100), 1, QString(), QSize(500, 420)), QSize(800, 400));
    EXPECT_EQ(TfrmVerArquivosNaNuvem::TamanhoDoZoom(QSize(200, 100), 6, QStringLiteral("150%"), QSize()),
              QSize(300, 150));
}

TEST_P(VerArquivosNaNuvem, APdfIsCopiedToTheWorkingFolderAndOpenedFromThere)
{
    abre({guarda(QStringLiteral("certidao.pdf"), "%PDF-1.4 certidao")});
    frm->lsvImagens->setCurrentRow(0);
    EXPECT_EQ(frm->PageControl1->currentWidget(), frm->tbsNavegador);
    const QString copia = QDir(TfrmVerArquivosNaNuvem::PastaLocal()).filePath(QStringLiteral("certidao.pdf"));
    EXPECT_EQ(abertos_, QStringList{copia});
    QFile f(copia);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("%PDF-1.4 certidao"));
    EXPECT_TRUE(copia.startsWith(Local->PastaTemporaria));
    // An object that went missing is told, not opened from an older copy.
    abertos_.clear();
    frm->lsvImagens->setCurrentItem(nullptr);
    ASSERT_TRUE(
        cliente().remove(exq::net::objectKey(QString::fromLatin1(kPasta), QStringLiteral("certidao.pdf"))).ok());
    frm->lsvImagens->setCurrentRow(0);
    EXPECT_TRUE(abertos_.isEmpty());
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().messages().first().startsWith(QStringLiteral("ERRO: ")))
        << dialogs().messages().first().toStdString();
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
    EXPECT_EQ(dialogs().messages(), (QStringList{QStringLiteral("Selecione o arquivo que deseja baixar."),
                                                 QStringLiteral("Arquivo baixado com sucesso!")}));
    QFile f(destino);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("conteudo"));
    EXPECT_TRUE(frm->lblStatus->text().isEmpty());
}

TEST_P(VerArquivosNaNuvem, UploadNamesTheObjectByTheServersTimeAndDeleteAsksFirst)
{
    QTemporaryDir pasta;
    db().pinClock(QDateTime(QDate(2024, 5, 10), QTime(14, 30, 5)));
    abre();
    EXPECT_EQ(frm->lsvImagens->count(), 0);
    const QString local = pasta.filePath(QStringLiteral("declaração óbito.pdf"));
    QFile f(local);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF declaracao");
    f.close();
    dialogs().paths.enqueue(local);
    frm->btnIncluirArquivoClick();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Arquivo incluído com sucesso!")});
    EXPECT_EQ(legendas(), QStringList{QStringLiteral("20240510-143005 - declaração óbito.pdf")});
    EXPECT_TRUE(cliente().get(QStringLiteral("exequorio-os/20240510-143005 - declaração óbito.pdf")).ok());

    dialogs().shown.clear();
    frm->btnExcluirArquivoClick();
    frm->lsvImagens->setCurrentRow(0);
    dialogs().answers.enqueue(mrNo);
    frm->btnExcluirArquivoClick();
    EXPECT_EQ(frm->lsvImagens->count(), 1);
    dialogs().answers.enqueue(mrYes);
    frm->btnExcluirArquivoClick();
    EXPECT_EQ(frm->lsvImagens->count(), 0);
    EXPECT_FALSE(cliente().get(QStringLiteral("exequorio-os/20240510-143005 - declaração óbito.pdf")).ok());
    EXPECT_TRUE(dialogs().messages().contains(QStringLiteral("Selecione um arquivo para excluir.")));
    EXPECT_TRUE(dialogs().messages().contains(QStringLiteral("Arquivo excluido com sucesso!")));
}

EXQ_INSTANTIATE_DB_TEST(VerArquivosNaNuvem);

} // namespace
