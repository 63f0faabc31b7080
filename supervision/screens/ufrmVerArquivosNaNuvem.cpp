/*
 * Shows a list of stored objects as thumbnails, displays the chosen picture with zoom, hands a
 * chosen PDF to the desktop's viewer, and downloads, adds or deletes files. The keys come in
 * through ListaDeArquivos; on the first show ExibeArquivosDaLista turns them into list rows and,
 * at the same index, entries of arquivos_ holding the decoded pictures. Selecting a row leads
 * either to the zoom code, which works from that memory, or to a fresh download into a temporary
 * folder. Adding and deleting need Ordem, and afterwards the keys are read again from the order.
 * The storage methods leave their failure text in UltimoErro, which the button handlers then show.
 */
#include "supervision/screens/ufrmVerArquivosNaNuvem.h"

#include "core/DialogService.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "platform/workbook/DesktopOpener.h"
#include "supervision/Ampulheta.h"
#include "supervision/ArmazenamentoOS.h"
#include "supervision/ArquivosOS.h"
#include "supervision/DocumentosOS.h"
#include "supervision/Public.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <algorithm>

EXQ_REGISTER_SCREEN(TfrmVerArquivosNaNuvem)

using exq::supervision::Ampulheta;

namespace {

// Both file dialogs use this filter; ";;" separates its two entries, and the entry for all files
// comes first.
const char* const kFiltro = "Todos os Arquivos (*);;Imagens (*.bmp *.jpg *.jpeg *.png *.tif *.tiff)";

// The status label shows a text for as long as the object lives.
class Status {
public:
    // The caller goes on to block the event loop with storage calls, so setText alone would only
    // schedule a paint that comes too late; repaint draws the text at once.
    Status(QLabel* rotulo, const QString& texto) : rotulo_(rotulo)
    {
        rotulo_->setText(texto);
        rotulo_->repaint();
    }
    // The label is emptied, not set back to its former text, so two objects alive at once on one
    // label would not nest: the inner one would erase the outer one's text.
    ~Status() { rotulo_->clear(); }
    // A copy would clear the label at its own end, while the work of the original still runs.
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

private:
    // Not owned; the label has to outlive this object.
    QLabel* rotulo_;
};

// The parent owns the button, so callers keep the pointer without deleting it.
QPushButton* botao(QWidget* pai, const char* nome, const QString& legenda)
{
    auto* b = new QPushButton(legenda, pai);
    b->setObjectName(QLatin1String(nome));
    return b;
}

// "os/12/planta.pdf" gives "planta.pdf"; a key without a slash comes back whole.
QString ultimoSegmento(const QString& chave)
{
    return chave.section(u'/', -1);
}

} // namespace

TfrmVerArquivosNaNuvem::TfrmVerArquivosNaNuvem(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmVerArquivosNaNuvem"));
    setWindowTitle(QStringLiteral("Visualizar Arquivos na Nuvem"));
    // Resizing a hidden widget defers its resize event until it is shown. That matters here
    // because resizeEvent reads cmbZoomImagem and PageControl1, which are created further down.
    resize(1000, 700);
    // Without Local or its Implantacao, Conta and Pasta keep their default values and the window
    // is still built.
    if (Local && Local->Implantacao) {
        Conta = exq::supervision::ArmazenamentoOS(*Local->Implantacao);
        Pasta = exq::supervision::PastaArmazenamentoOS(*Local->Implantacao);
    }

    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    btnIncluirArquivo = botao(this, "btnIncluirArquivo", QStringLiteral("Incluir Arquivo"));
    btnExcluirArquivo = botao(this, "btnExcluirArquivo", QStringLiteral("Excluir Arquivo"));
    btnDownload = botao(this, "btnDownload", QStringLiteral("Download"));
    topo->addWidget(lblStatus, 1);
    topo->addWidget(btnIncluirArquivo);
    topo->addWidget(btnExcluirArquivo);
    topo->addWidget(btnDownload);
    raiz->addLayout(topo);

    auto* corpo = new QHBoxLayout;
    lsvImagens = new QListWidget(this);
    lsvImagens->setObjectName(QStringLiteral("lsvImagens"));
    lsvImagens->setViewMode(QListView::IconMode);
    lsvImagens->setIconSize(QSize(kLarguraMiniatura, kAlturaMiniatura));
    lsvImagens->setResizeMode(QListView::Adjust);
    lsvImagens->setMovement(QListView::Static);
    lsvImagens->setWordWrap(true);
    // Room for two thumbnails side by side, plus 40 pixels for spacing and the scroll bar.
    lsvImagens->setMinimumWidth(2 * kLarguraMiniatura + 40);
    corpo->addWidget(lsvImagens);

    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    tbsImagem = new QWidget(PageControl1);
    tbsImagem->setObjectName(QStringLiteral("tbsImagem"));
    auto* imagem = new QVBoxLayout(tbsImagem);
    auto* zoom = new QHBoxLayout;
    cmbZoomImagem = new QComboBox(tbsImagem);
    cmbZoomImagem->setObjectName(QStringLiteral("cmbZoomImagem"));
    // Each item with its kind: 0 fits the width, 1 shows the whole picture, the others the
    // per cent written in the item.
    const QList<QPair<const char*, int>> itens = {
        {"25%", 2},  {"Imagem inteira", 1}, {"50%", 3}, {"Largura da imagem", 0}, {"75%", 4}, {"100%", 5},
        {"150%", 6}, {"200%", 7},           {"300%", 8}};
    // The order of the items is also the order in which the - and + buttons step, while the kind
    // stored with each one tells TamanhoDoZoom how to compute. Moving an item changes the stepping
    // and the starting index set below.
    for (const auto& [texto, tipo] : itens)
        cmbZoomImagem->addItem(QString::fromUtf8(texto), tipo);
    // Index 3 is "Largura da imagem", so pictures open fitted to the width.
    cmbZoomImagem->setCurrentIndex(3);
    btnZoomImagemMenos = botao(tbsImagem, "btnZoomImagemMenos", QStringLiteral("-"));
    btnZoomImagemMais = botao(tbsImagem, "btnZoomImagemMais", QStringLiteral("+"));
    zoom->addWidget(cmbZoomImagem);
    zoom->addWidget(btnZoomImagemMenos);
    zoom->addWidget(btnZoomImagemMais);
    zoom->addStretch();
    imagem->addLayout(zoom);
    ScrollBox1 = new QScrollArea(tbsImagem);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    // Created without a parent because setWidget below makes the scroll area its owner.
    imgBitmap = new QLabel;
    imgBitmap->setObjectName(QStringLiteral("imgBitmap"));
    // The label stretches its pixmap to its own size, so zooming comes down to resizing the label.
    imgBitmap->setScaledContents(true);
    ScrollBox1->setWidget(imgBitmap);
    // The scroll area must leave the label at the size the zoom gave it; with true it would resize
    // the label itself and undo the zoom.
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    imagem->addWidget(ScrollBox1, 1);
    tbsNavegador = new QWidget(PageControl1);
    tbsNavegador->setObjectName(QStringLiteral("tbsNavegador"));
    auto* navegador = new QVBoxLayout(tbsNavegador);
    WebBrowser1 = new QTextBrowser(tbsNavegador);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setOpenLinks(false);
    navegador->addWidget(WebBrowser1);
    PageControl1->addWidget(tbsImagem);
    PageControl1->addWidget(tbsNavegador);
    PageControl1->setCurrentWidget(tbsImagem);
    corpo->addWidget(PageControl1, 1);
    raiz->addLayout(corpo, 1);

    connect(lsvImagens, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* atual, QListWidgetItem* anterior) { lsvImagensSelectItem(atual, anterior); });
    // The activated signal comes only from a choice by the user, not from setCurrentIndex. The -
    // and + handlers therefore call cmbZoomImagemClick themselves.
    connect(cmbZoomImagem, &QComboBox::activated, this, [this] { cmbZoomImagemClick(); });
    connect(btnZoomImagemMenos, &QPushButton::clicked, this, [this] { btnZoomImagemMenosClick(); });
    connect(btnZoomImagemMais, &QPushButton::clicked, this, [this] { btnZoomImagemMaisClick(); });
    connect(btnDownload, &QPushButton::clicked, this, [this] { btnDownloadClick(); });
    connect(btnIncluirArquivo, &QPushButton::clicked, this, [this] { btnIncluirArquivoClick(); });
    connect(btnExcluirArquivo, &QPushButton::clicked, this, [this] { btnExcluirArquivoClick(); });
}

// Destroying copias_ needs the complete QTemporaryDir type, which is included here.
TfrmVerArquivosNaNuvem::~TfrmVerArquivosNaNuvem() = default;

void TfrmVerArquivosNaNuvem::FormShow()
{
    if (Local)
        Local->DesabilitaOperacoes(this);
    // Adding and deleting act on an order's files; without Ordem the window only views and
    // downloads. This is decided again on each show.
    btnIncluirArquivo->setVisible(Ordem != nullptr);
    btnExcluirArquivo->setVisible(Ordem != nullptr);
    ScrollBox1->ensureVisible(0, 0);
    // The list is built once, when the viewer first shows.
    if (listado_)
        return;
    listado_ = true;
    ExibeArquivosDaLista();
}

void TfrmVerArquivosNaNuvem::FormClose(TCloseAction& action)
{
    // Frees the decoded pictures, which are held in full size.
    LiberaItens();
    // Destroying the QTemporaryDir deletes the folder with the PDF copies in it. A later
    // PastaLocal would create a new folder.
    copias_.reset();
    TfrmSimples::FormClose(action);
}

bool TfrmVerArquivosNaNuvem::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        Close();
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}

void TfrmVerArquivosNaNuvem::resizeEvent(QResizeEvent* event)
{
    TfrmSimples::resizeEvent(event);
    // Only the two fitted zooms depend on the window's size; a percentage gives the same result
    // after a resize, so it is not computed again.
    const int tipo = cmbZoomImagem->currentData().toInt();
    if (PageControl1->currentWidget() == tbsImagem && lsvImagens->currentItem() &&
        (tipo == LarguraDaImagem || tipo == ImagemInteira))
        cmbZoomImagemClick();
}

exq::net::ObjectStoreClient TfrmVerArquivosNaNuvem::Cliente() const
{
    return exq::net::ObjectStoreClient(Conta);
}

// The comparison is case-sensitive: "foto.jpg" is a picture, while "foto.JPG" is listed with the
// file icon and has no preview. A suffix added here also needs a format in CarregaImagemDaNuvem,
// or its pictures come back null.
bool TfrmVerArquivosNaNuvem::EhImagem(const QString& nmArquivo)
{
    for (const char* extensao : {".jpg", ".jpeg", ".png", ".bmp"})
        if (nmArquivo.endsWith(QLatin1String(extensao), Qt::CaseSensitive))
            return true;
    return false;
}

bool TfrmVerArquivosNaNuvem::EhPdf(const QString& nmArquivo)
{
    return nmArquivo.endsWith(QLatin1String(".pdf"), Qt::CaseSensitive);
}

// The folder is created on the first PDF and reused until the window closes. An empty result means
// it could not be created, and callers must test for that before building a path.
QString TfrmVerArquivosNaNuvem::PastaLocal()
{
    if (!copias_) {
        const QString base = Local ? Local->PastaTemporaria : QDir::tempPath();
        QDir().mkpath(base);
        // QTemporaryDir makes it readable by its owner alone.
        copias_ = std::make_unique<QTemporaryDir>(QDir(base).filePath(QStringLiteral("ArquivosAmazonS3-XXXXXX")));
    }
    return copias_->isValid() ? copias_->path() : QString();
}

// Returns a white box of fixed size with the picture centred in it, enlarged if it is smaller than
// the box. Were the box 100 by 80, a 400 by 200 picture would get the scale min(0.25, 0.4) = 0.25,
// become 100 by 50 and be drawn 15 pixels from the top. A null picture gives the plain white box.
QImage TfrmVerArquivosNaNuvem::Miniatura(const QImage& imagem)
{
    QImage caixa(kLarguraMiniatura, kAlturaMiniatura, QImage::Format_ARGB32);
    caixa.fill(Qt::white);
    if (imagem.isNull() || imagem.width() <= 0 || imagem.height() <= 0)
        return caixa;
    // The scale that fits both sides, so that the whole picture stays inside the box.
    const double escala =
        std::min(double(kLarguraMiniatura) / imagem.width(), double(kAlturaMiniatura) / imagem.height());
    // A very thin picture could round to zero on one side: 4000 by 2 at scale 0.025 has a height
    // of 0.05. The clamp keeps at least one pixel, and also stops rounding from exceeding the box.
    const QSize tamanho(std::clamp(qRound(imagem.width() * escala), 1, kLarguraMiniatura),
                        std::clamp(qRound(imagem.height() * escala), 1, kAlturaMiniatura));
    const QImage escalada = imagem.scaled(tamanho, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter pintor(&caixa);
    pintor.drawImage((kLarguraMiniatura - tamanho.width()) / 2, (kAlturaMiniatura - tamanho.height()) / 2, escalada);
    return caixa;
}

// Computes the label's size from the picture's natural size, with an empty size for an empty
// picture. Take a picture of 800 by 600 and an area of 700 by 420. Fitted to the width it gets 680
// by 510; as "Imagem inteira" the height is fixed at 400 and the width follows as 533; "75%" gives
// 600 by 450.
QSize TfrmVerArquivosNaNuvem::TamanhoDoZoom(const QSize& natural, int tipo, const QString& item,
                                            const QSize& areaVisivel)
{
    const double w = natural.width();
    const double h = natural.height();
    if (w <= 0 || h <= 0)
        return {};
    if (tipo == LarguraDaImagem) {
        // The 20 pixels taken off leave space for the frame and a scroll bar.
        const int largura = areaVisivel.width() - 20;
        return {largura, qRound(largura * h / w)};
    }
    if (tipo == ImagemInteira) {
        const int altura = areaVisivel.height() - 20;
        return {qRound(altura * w / h), altura};
    }
    // The percentage is read from the item's own text without its last character, so those items
    // must be a plain number followed by "%".
    const double p = item.left(item.size() - 1).toDouble();
    return {qRound(p * w / 100), qRound(p * h / 100)};
}

// Empties the rows and arquivos_ together, since a row finds its entry by index. Signals are held
// back so that clearing the list cannot run lsvImagensSelectItem while the two disagree.
void TfrmVerArquivosNaNuvem::LiberaItens()
{
    lsvImagens->blockSignals(true);
    lsvImagens->clear();
    lsvImagens->blockSignals(false);
    arquivos_.clear();
}

void TfrmVerArquivosNaNuvem::LimpaImagem()
{
    imgBitmap->clear();
    // Without a size of zero, the scroll area would keep the scroll range of the picture just
    // removed.
    imgBitmap->resize(0, 0);
}

// The entry goes into arquivos_ before the row is added, so a row in the list has its entry at the
// same index. A null thumbnail means the standard file icon.
void TfrmVerArquivosNaNuvem::AdicionaLinha(const QString& chave, const QImage& miniatura, const QImage& imagem)
{
    TArquivoNaNuvem arquivo;
    arquivo.nmArquivoNaNuvem = chave;
    arquivo.Imagem = imagem;
    arquivos_.push_back(arquivo);
    QPixmap icone;
    if (miniatura.isNull())
        icone = style()->standardIcon(QStyle::SP_FileIcon).pixmap(kLarguraMiniatura, kAlturaMiniatura);
    else
        icone = QPixmap::fromImage(miniatura);
    auto* linha = new QListWidgetItem(QIcon(icone), ultimoSegmento(chave));
    // The row shows only the last segment, so files of different sub-folders may look alike; the
    // full key kept here tells them apart and is what selection, download and deletion use.
    linha->setData(Qt::UserRole, chave);
    linha->setToolTip(chave);
    lsvImagens->addItem(linha);
}

// Downloads each picture in full during the listing and keeps it, so selecting or zooming one
// needs no further request, at the cost of time and memory for long lists. Other files are listed
// by key alone. A picture that cannot be read still gets a row, with the file icon, and no message
// interrupts the loop.
void TfrmVerArquivosNaNuvem::ExibeArquivosDaLista()
{
    Status status(lblStatus, QStringLiteral("Listando arquivos no servidor..."));
    Ampulheta ampulheta;
    LiberaItens();
    for (const QString& chave : ListaDeArquivos) {
        const QImage imagem = EhImagem(chave) ? CarregaImagemDaNuvem(chave) : QImage();
        AdicionaLinha(chave, imagem.isNull() ? QImage() : Miniatura(imagem), imagem);
    }
    // The viewer starts with nothing selected and a blank picture area.
    lsvImagens->setCurrentItem(nullptr);
    LimpaImagem();
}

// Returns a null image when the read fails, when the suffix is not one of the known ones or when
// the bytes do not decode. Only a failed read sets UltimoErro.
QImage TfrmVerArquivosNaNuvem::CarregaImagemDaNuvem(const QString& nmArquivoNaNuvem)
{
    const exq::net::ObjectStoreResult lido = Cliente().get(nmArquivoNaNuvem);
    if (!lido.ok()) {
        UltimoErro = lido.text;
        return {};
    }
    const char* formato = nullptr;
    if (nmArquivoNaNuvem.endsWith(QLatin1String(".jpg")) || nmArquivoNaNuvem.endsWith(QLatin1String(".jpeg")))
        formato = "JPEG";
    else if (nmArquivoNaNuvem.endsWith(QLatin1String(".png")))
        formato = "PNG";
    else if (nmArquivoNaNuvem.endsWith(QLatin1String(".bmp")))
        formato = "BMP";
    if (!formato)
        return {};
    return QImage::fromData(lido.bytes, formato);
}

// Relies on rows and arquivos_ sharing their index; sorting or moving rows would pair a row with
// another file's picture. The pointer is good only until the next listing, which empties
// arquivos_.
TArquivoNaNuvem* TfrmVerArquivosNaNuvem::Selecionado()
{
    const int linha = lsvImagens->currentRow();
    if (!lsvImagens->currentItem() || linha < 0 || linha >= int(arquivos_.size()))
        return nullptr;
    return &arquivos_[size_t(linha)];
}

void TfrmVerArquivosNaNuvem::lsvImagensSelectItem(QListWidgetItem* atual, QListWidgetItem* anterior)
{
    // Leaving a row wipes its picture first, so a file without a preview, or a picture that failed
    // to load, does not appear under the image of the previous one.
    if (anterior) {
        PageControl1->setCurrentWidget(tbsImagem);
        LimpaImagem();
    }
    if (!atual)
        return;
    const QString chave = atual->data(Qt::UserRole).toString();
    if (EhImagem(chave)) {
        PageControl1->setCurrentWidget(tbsImagem);
        // Applying the current zoom is also what puts the picture on screen.
        cmbZoomImagemClick();
    } else if (EhPdf(chave)) {
        PageControl1->setCurrentWidget(tbsNavegador);
        const QString pasta = PastaLocal();
        if (pasta.isEmpty()) {
            Local->MSG_OK(QStringLiteral("ERRO: a pasta temporária para visualização de arquivos não existe."), true);
            return;
        }
        // Only the object's own name, inside the folder: a key never leads the copy elsewhere. The
        // copy is written only once the whole object came.
        const QString copia = QDir(pasta).filePath(QFileInfo(ultimoSegmento(chave)).fileName());
        // A PDF is downloaded again each time it is selected. The inner block ends ampulheta
        // before an error message can open.
        bool baixado = false;
        {
            Ampulheta ampulheta;
            baixado = BaixarArquivoDaNuvem(chave, copia);
        }
        if (!baixado) {
            // An older copy of the same name is not the object any more.
            QFile::remove(copia);
            // Removes the line naming the previously opened PDF, which would otherwise seem to
            // belong to this row.
            WebBrowser1->clear();
            Local->MSG_OK(QStringLiteral("ERRO: ") + UltimoErro, true);
            return;
        }
        WebBrowser1->setPlainText(QStringLiteral("Arquivo aberto no visualizador de PDF: ") + copia);
        exq::workbook::openWithDesktop(copia);
    }
}

// Draws the selected picture at the current zoom. The buttons are updated before the early return,
// so they follow the combo even with no picture selected: with nine items, - is disabled at index
// 0 and + at index 8.
void TfrmVerArquivosNaNuvem::cmbZoomImagemClick()
{
    const int indice = cmbZoomImagem->currentIndex();
    btnZoomImagemMenos->setEnabled(indice > 0);
    btnZoomImagemMais->setEnabled(indice < cmbZoomImagem->count() - 1);
    const TArquivoNaNuvem* arquivo = Selecionado();
    if (!arquivo || arquivo->Imagem.isNull())
        return;
    const QSize tamanho = TamanhoDoZoom(arquivo->Imagem.size(), cmbZoomImagem->currentData().toInt(),
                                        cmbZoomImagem->currentText(), ScrollBox1->size());
    // The pixmap is taken from the full-size image, so repeated zooming loses no quality.
    imgBitmap->setPixmap(QPixmap::fromImage(arquivo->Imagem));
    imgBitmap->resize(tamanho);
}

void TfrmVerArquivosNaNuvem::btnZoomImagemMenosClick()
{
    if (cmbZoomImagem->currentIndex() <= 0)
        return;
    // Steps by position in the list, not by size: from "Largura da imagem" at index 3, - goes to
    // "50%" and + goes to "75%".
    cmbZoomImagem->setCurrentIndex(cmbZoomImagem->currentIndex() - 1);
    cmbZoomImagemClick();
}

void TfrmVerArquivosNaNuvem::btnZoomImagemMaisClick()
{
    if (cmbZoomImagem->currentIndex() >= cmbZoomImagem->count() - 1)
        return;
    cmbZoomImagem->setCurrentIndex(cmbZoomImagem->currentIndex() + 1);
    cmbZoomImagemClick();
}

// UltimoErro is overwritten on success too, so the returned value, not the text, tells whether the
// download worked.
bool TfrmVerArquivosNaNuvem::BaixarArquivoDaNuvem(const QString& nmArquivoNaNuvem, const QString& arquivoLocal)
{
    const exq::net::ObjectStoreResult r = Cliente().download(nmArquivoNaNuvem, arquivoLocal);
    UltimoErro = r.text;
    return r.ok();
}

// Attaches the local file to Ordem and returns the new object's key through nmArquivoNaNuvem,
// which is left untouched on failure. Standard exceptions become false plus UltimoErro, so callers
// need no try block of their own.
bool TfrmVerArquivosNaNuvem::EnviarArquivoParaANuvem(const QString& arquivoLocal, QString& nmArquivoNaNuvem)
{
    UltimoErro.clear();
    if (!Ordem) {
        UltimoErro = QStringLiteral("Nenhuma OS recebe o arquivo.");
        return false;
    }
    try {
        const QString nome = exq::supervision::AnexaArquivoOS(*Ordem, {Conta, Pasta}, arquivoLocal,
                                                              exq::supervision::kTipoArquivoDiversos);
        nmArquivoNaNuvem = exq::net::objectKey(Pasta, nome);
        return true;
    } catch (const std::exception& erro) {
        UltimoErro = QString::fromUtf8(erro.what());
        return false;
    }
}

// Finds the order's file record behind a key. The folder prefix is cut off and the rest is looked
// up as the file's name: with a prefix of "os/", the key "os/a.pdf" is looked up as "a.pdf".
// Without Ordem, or for a key outside Pasta, there is no result.
std::optional<exq::supervision::ArquivoOS> TfrmVerArquivosNaNuvem::ArquivoDaChave(const QString& nmArquivoNaNuvem) const
{
    const QString prefixo = exq::net::objectKey(Pasta, QString());
    if (!Ordem || !nmArquivoNaNuvem.startsWith(prefixo))
        return std::nullopt;
    return exq::supervision::ArquivoDaOS(Ordem->idOS(), nmArquivoNaNuvem.mid(prefixo.size()));
}

// Looks the key up again instead of trusting the list, which may be out of date. That lookup gives
// nothing without Ordem, so Ordem can be dereferenced once it has succeeded.
bool TfrmVerArquivosNaNuvem::RemoverArquivoDaNuvem(const QString& nmArquivoNaNuvem)
{
    UltimoErro.clear();
    const std::optional<exq::supervision::ArquivoOS> arquivo = ArquivoDaChave(nmArquivoNaNuvem);
    if (!arquivo) {
        UltimoErro = QStringLiteral("O arquivo não está entre os arquivos da OS.");
        return false;
    }
    try {
        // A non-empty text returned here is a partial failure, distinct from an exception: the
        // result is false although the order's record is already gone.
        UltimoErro = exq::supervision::ExcluiArquivoOS(*Ordem, {Conta, Pasta}, *arquivo, Local->nmLogin);
    } catch (const std::exception& erro) {
        UltimoErro = QString::fromUtf8(erro.what());
        return false;
    }
    // The row went; an object the store kept is still told.
    return UltimoErro.isEmpty();
}

// Ordem must be set; the button handlers check it before coming here. The keys are replaced by
// those recorded for the order, so a list the caller had supplied is lost, and the selection with
// it.
void TfrmVerArquivosNaNuvem::ExibeArquivosDaOrdem()
{
    ListaDeArquivos = exq::supervision::ChavesDosArquivosDaOS(Ordem->idOS(), Pasta);
    ExibeArquivosDaLista();
}

void TfrmVerArquivosNaNuvem::btnDownloadClick()
{
    QListWidgetItem* linha = lsvImagens->currentItem();
    if (!linha) {
        Local->MSG_OK(QStringLiteral("Selecione o arquivo que deseja baixar."), true);
        return;
    }
    const QString destino = exq::DialogService::current().pickSaveFile(QStringLiteral("Salvar arquivos da nuvem"),
                                                                       linha->text(), QString::fromUtf8(kFiltro));
    // An empty path means the dialog was cancelled.
    if (destino.isEmpty())
        return;
    // Calls the client directly, not through BaixarArquivoDaNuvem, because the messages below
    // depend on the kind of failure and that method returns only success or not.
    exq::net::ObjectStoreResult r;
    {
        Status status(lblStatus, QStringLiteral("Baixando arquivo..."));
        Ampulheta ampulheta;
        // The row's own key: a file of a sub-folder is found where it is.
        r = Cliente().download(linha->data(Qt::UserRole).toString(), destino);
    }
    using Failure = exq::net::ObjectStoreResult::Failure;
    // Three kinds of failure (NotFound, Denied and Status) get a general message; the remaining
    // ones show the client's own text.
    if (r.ok())
        Local->MSG_OK(QStringLiteral("Arquivo baixado com sucesso!"), false);
    else if (r.failure == Failure::NotFound || r.failure == Failure::Denied || r.failure == Failure::Status)
        Local->MSG_OK(QStringLiteral("Erro ao baixar o arquivo!"), false);
    else
        Local->MSG_OK(QStringLiteral("ERRO: ") + r.text, true);
}

void TfrmVerArquivosNaNuvem::btnIncluirArquivoClick()
{
    if (!Ordem)
        return;
    const QString arquivo = exq::DialogService::current().pickOpenFile(
        QStringLiteral("Selecionar arquivos para enviar para a nuvem"), QString(), QString::fromUtf8(kFiltro));
    if (arquivo.isEmpty())
        return;
    bool enviado = false;
    {
        // This object has to end before ExibeArquivosDaOrdem puts its own text on the same label.
        Status status(lblStatus, QStringLiteral("Enviando arquivo para o servidor..."));
        QString chave;
        enviado = EnviarArquivoParaANuvem(arquivo, chave);
    }
    if (!enviado) {
        Local->MSG_OK(QStringLiteral("Erro ao incluir o arquivo.\n\n") + UltimoErro, true);
        return;
    }
    Local->MSG_OK(QStringLiteral("Arquivo incluído com sucesso!"), false);
    // The list is rebuilt from the order instead of gaining one row, so the pictures are
    // downloaded again.
    ExibeArquivosDaOrdem();
}

void TfrmVerArquivosNaNuvem::btnExcluirArquivoClick()
{
    if (!Ordem)
        return;
    QListWidgetItem* linha = lsvImagens->currentItem();
    if (!linha) {
        Local->MSG_OK(QStringLiteral("Selecione um arquivo para excluir."), true);
        return;
    }
    // Copied out of the row now, because the rebuild at the end deletes the row's item.
    const QString chave = linha->data(Qt::UserRole).toString();
    const std::optional<exq::supervision::ArquivoOS> arquivo = ArquivoDaChave(chave);
    if (!arquivo) {
        Local->MSG_OK(QStringLiteral("Erro ao excluir o arquivo.\n\nO arquivo não está entre os arquivos da OS."),
                      true);
        // The order no longer has a file that the list still shows, so the list is refreshed.
        ExibeArquivosDaOrdem();
        return;
    }
    // An empty text means deletion is allowed. This is checked before the question, so the user is
    // not asked to confirm something that would then be refused.
    if (const QString recusa = exq::supervision::RecusaDaExclusao(*arquivo); !recusa.isEmpty()) {
        Local->MSG_OK(recusa, true);
        return;
    }
    if (Local->MSG_SIM_NAO(QStringLiteral("Deseja realmente excluir este arquivo do servidor na nuvem?")) != mrYes)
        return;
    bool removido = false;
    {
        Status status(lblStatus, QStringLiteral("Excluindo arquivo do servidor..."));
        removido = RemoverArquivoDaNuvem(chave);
    }
    if (removido)
        Local->MSG_OK(QStringLiteral("Arquivo excluido com sucesso!"), false);
    else
        Local->MSG_OK(QStringLiteral("Erro ao excluir o arquivo.\n\n") + UltimoErro, true);
    // Rebuilt after a failure as well, since the order's record may be gone even when the stored
    // object remained.
    ExibeArquivosDaOrdem();
}
