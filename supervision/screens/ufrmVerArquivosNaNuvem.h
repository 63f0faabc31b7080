#pragma once

// "Visualizar Arquivos na Nuvem": the files of a folder of the orders' bucket, or the keys an
// opener gives, as a grid of thumbnails. A picture is shown at a chosen zoom; a PDF is copied
// to the working folder and opened with the desktop's viewer; the selected file can be saved
// to a local file, a file uploaded to the folder or an object deleted. The account is the
// deployment's (supervision/ArmazenamentoOS.h): the viewer starts with it and its folder.
#include "core/ufrmSimples.h"
#include "platform/net/ObjectStore.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTextBrowser;

// One row of the list: the object's key and, for a picture, the picture itself.
struct TArquivoNaNuvem {
    QImage Imagem;
    QString nmArquivoNaNuvem;
    QString nmArquivoLocal;
};

class TfrmVerArquivosNaNuvem : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmVerArquivosNaNuvem(QWidget* parent = nullptr);
    ~TfrmVerArquivosNaNuvem() override;

    // The storage account (key pair, region, endpoint) and its bucket; the folder listed and
    // where uploads go; the keys to show instead of the folder's listing (empty: the listing).
    exq::net::ObjectStoreSettings Conta;
    QString Pasta;
    QStringList ListaDeArquivos;

    QLabel* lblStatus;
    QPushButton* btnIncluirArquivo;
    QPushButton* btnExcluirArquivo;
    QPushButton* btnDownload;
    QListWidget* lsvImagens;
    QStackedWidget* PageControl1;
    QWidget* tbsImagem;
    QComboBox* cmbZoomImagem;
    QPushButton* btnZoomImagemMenos;
    QPushButton* btnZoomImagemMais;
    QScrollArea* ScrollBox1;
    QLabel* imgBitmap;
    QWidget* tbsNavegador;
    QTextBrowser* WebBrowser1;

    // The size of a thumbnail and the kinds of the zoom list.
    static constexpr int kLarguraMiniatura = 180;
    static constexpr int kAlturaMiniatura = 120;
    enum TipoZoom { LarguraDaImagem = 0, ImagemInteira = 1 };

    void ListaArquivosDaPasta();
    void ExibeArquivosDaLista();
    void lsvImagensSelectItem(QListWidgetItem* atual, QListWidgetItem* anterior);
    void cmbZoomImagemClick();
    void btnZoomImagemMenosClick();
    void btnZoomImagemMaisClick();
    void btnDownloadClick();
    void btnIncluirArquivoClick();
    void btnExcluirArquivoClick();

    // Each call to the store; false with the store's reason in UltimoErro.
    bool EnviarArquivoParaANuvem(const QString& arquivoLocal, QString& nmArquivoNaNuvem);
    bool RemoverArquivoDaNuvem(const QString& nmArquivoNaNuvem);
    bool BaixarArquivoDaNuvem(const QString& nmArquivoNaNuvem, const QString& arquivoLocal);
    // The picture of the object, decoded by its extension; a null image for anything else.
    QImage CarregaImagemDaNuvem(const QString& nmArquivoNaNuvem);
    QString UltimoErro;

    // The rows as listed (one per row of lsvImagens, in order).
    const std::vector<TArquivoNaNuvem>& Arquivos() const { return arquivos_; }
    // A key whose extension (as written) is that of a picture, or of a PDF.
    static bool EhImagem(const QString& nmArquivo);
    static bool EhPdf(const QString& nmArquivo);
    // A picture fitted into a thumbnail: stretched to the whole box, or kept in proportion
    // and centred on it.
    static QImage Miniatura(const QImage& imagem, bool proporcional);
    // The picture's size for a zoom kind: the scroll box's size for the two fitting kinds, the
    // per cent of the item's text for the others.
    static QSize TamanhoDoZoom(const QSize& natural, int tipo, const QString& item, const QSize& areaVisivel);
    // Where a PDF is copied before it is opened: the working folder's ArquivosAmazonS3.
    static QString PastaLocal();

    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LiberaItens();
    void AdicionaLinha(const QString& chave, const QImage& miniatura, const QImage& imagem);
    void LimpaImagem();
    TArquivoNaNuvem* Selecionado();
    exq::net::ObjectStoreClient Cliente() const;
    std::vector<TArquivoNaNuvem> arquivos_;
    bool listado_ = false;
};
