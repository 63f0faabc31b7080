#pragma once

// "Visualizar Arquivos na Nuvem": the objects of the orders' bucket whose keys an opener gives,
// as a grid of thumbnails; it never lists the folder, so an empty list shows no file. A picture
// is shown at a chosen zoom; a PDF is copied to a private folder of the viewer (gone when it
// closes) and opened with the desktop's viewer; the selected file can be saved to a local file.
// Opened on an order, a file can be attached to it or one of its files removed, as on its tab
// "Documentos", and the list then shows the order's files. The account is the deployment's
// (supervision/ArmazenamentoOS.h): the viewer starts with it and its folder.
#include "core/ufrmSimples.h"
#include "platform/net/ObjectStore.h"
#include "supervision/ArquivosOS.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTemporaryDir;
class QTextBrowser;

namespace exq::supervision {
class HostDocumentosOS;
}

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

    // The orders' folder of the bucket; the keys to show (empty: no file).
    QString Pasta;
    QStringList ListaDeArquivos;
    // The order whose files "Incluir Arquivo" and "Excluir Arquivo" change; without one both
    // stay hidden.
    exq::supervision::HostDocumentosOS* Ordem = nullptr;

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

    void ExibeArquivosDaLista();
    void lsvImagensSelectItem(QListWidgetItem* atual, QListWidgetItem* anterior);
    void cmbZoomImagemClick();
    void btnZoomImagemMenosClick();
    void btnZoomImagemMaisClick();
    void btnDownloadClick();
    void btnIncluirArquivoClick();
    void btnExcluirArquivoClick();

    // Each call to the store; false with the reason in UltimoErro. A file goes to the order as
    // "Anexar" attaches it, under its stored name; a removal goes through the order's rows.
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
    // A picture fitted whole into a thumbnail, in proportion, centred on its white box.
    static QImage Miniatura(const QImage& imagem);
    // The picture's size for a zoom kind: the scroll box's size for the two fitting kinds, the
    // per cent of the item's text for the others.
    static QSize TamanhoDoZoom(const QSize& natural, int tipo, const QString& item, const QSize& areaVisivel);
    // Where a PDF is copied before it is opened: a folder of the viewer's own inside the
    // working folder, readable by the user alone and removed when the viewer closes; empty when
    // it cannot be made.
    QString PastaLocal();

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
    // The list built again from the order's rows.
    void ExibeArquivosDaOrdem();
    // The order's file that an object key of the folder names; nothing without an order or
    // such a file.
    std::optional<exq::supervision::ArquivoOS> ArquivoDaChave(const QString& nmArquivoNaNuvem) const;
    // The store's account: the deployment's, never the opener's.
    exq::net::ObjectStoreSettings Conta;
    std::vector<TArquivoNaNuvem> arquivos_;
    std::unique_ptr<QTemporaryDir> copias_;
    bool listado_ = false;
};
