#include "supervision/screens/ufrmVerArquivosNaNuvem.h"

#include "core/DialogService.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/uClasses.h"
#include "core/uDM.h"
#include "platform/workbook/DesktopOpener.h"
#include "supervision/Ampulheta.h"
#include "supervision/ArmazenamentoOS.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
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
#include <QTextBrowser>
#include <QVBoxLayout>

EXQ_REGISTER_SCREEN(TfrmVerArquivosNaNuvem)

using exq::supervision::Ampulheta;

namespace {

const char* const kFiltro = "Todos os Arquivos (*);;Imagens (*.bmp *.jpg *.jpeg *.png *.tif *.tiff)";

// The status label shows a text for as long as the object lives.
class Status {
public:
    Status(QLabel* rotulo, const QString& texto) : rotulo_(rotulo)
    {
        rotulo_->setText(texto);
        rotulo_->repaint();
    }
    ~Status() { rotulo_->clear(); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

private:
    QLabel* rotulo_;
};

QPushButton* botao(QWidget* pai, const char* nome, const QString& legenda)
{
    auto* b = new QPushButton(legenda, pai);
    b->setObjectName(QLatin1String(nome));
    return b;
}

QString ultimoSegmento(const QString& chave)
{
    return chave.section(u'/', -1);
}

} // namespace

TfrmVerArquivosNaNuvem::TfrmVerArquivosNaNuvem(QWidget* parent) : TfrmSimples(parent)
{
    setObjectName(QStringLiteral("frmVerArquivosNaNuvem"));
    setWindowTitle(QStringLiteral("Visualizar Arquivos na Nuvem"));
    resize(1000, 700);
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
    for (const auto& [texto, tipo] : itens)
        cmbZoomImagem->addItem(QString::fromUtf8(texto), tipo);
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
    imgBitmap = new QLabel;
    imgBitmap->setObjectName(QStringLiteral("imgBitmap"));
    imgBitmap->setScaledContents(true);
    ScrollBox1->setWidget(imgBitmap);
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
    connect(cmbZoomImagem, &QComboBox::activated, this, [this] { cmbZoomImagemClick(); });
    connect(btnZoomImagemMenos, &QPushButton::clicked, this, [this] { btnZoomImagemMenosClick(); });
    connect(btnZoomImagemMais, &QPushButton::clicked, this, [this] { btnZoomImagemMaisClick(); });
    connect(btnDownload, &QPushButton::clicked, this, [this] { btnDownloadClick(); });
    connect(btnIncluirArquivo, &QPushButton::clicked, this, [this] { btnIncluirArquivoClick(); });
    connect(btnExcluirArquivo, &QPushButton::clicked, this, [this] { btnExcluirArquivoClick(); });
}

TfrmVerArquivosNaNuvem::~TfrmVerArquivosNaNuvem() = default;

void TfrmVerArquivosNaNuvem::FormShow()
{
    if (Local)
        Local->DesabilitaOperacoes(this);
    ScrollBox1->ensureVisible(0, 0);
    // The list is built once, when the viewer first shows.
    if (listado_)
        return;
    listado_ = true;
    if (ListaDeArquivos.isEmpty())
        ListaArquivosDaPasta();
    else
        ExibeArquivosDaLista();
}

void TfrmVerArquivosNaNuvem::FormClose(TCloseAction& action)
{
    LiberaItens();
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
    const int tipo = cmbZoomImagem->currentData().toInt();
    if (PageControl1->currentWidget() == tbsImagem && lsvImagens->currentItem() &&
        (tipo == LarguraDaImagem || tipo == ImagemInteira))
        cmbZoomImagemClick();
}

exq::net::ObjectStoreClient TfrmVerArquivosNaNuvem::Cliente() const
{
    return exq::net::ObjectStoreClient(Conta);
}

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

QString TfrmVerArquivosNaNuvem::PastaLocal()
{
    return QDir(Local ? Local->PastaTemporaria : QDir::tempPath()).filePath(QStringLiteral("ArquivosAmazonS3"));
}

QImage TfrmVerArquivosNaNuvem::Miniatura(const QImage& imagem, bool proporcional)
{
    if (!proporcional)
        return imagem.scaled(kLarguraMiniatura, kAlturaMiniatura, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage caixa(kLarguraMiniatura, kAlturaMiniatura, QImage::Format_ARGB32);
    caixa.fill(Qt::white);
    if (imagem.isNull() || imagem.height() == 0)
        return caixa;
    const double razao = double(imagem.width()) / imagem.height();
    const QSize tamanho = razao >= 1 ? QSize(kLarguraMiniatura, qRound(kLarguraMiniatura / razao))
                                     : QSize(qRound(kAlturaMiniatura * razao), kAlturaMiniatura);
    const QImage escalada = imagem.scaled(tamanho, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter pintor(&caixa);
    pintor.drawImage((kLarguraMiniatura - tamanho.width()) / 2, (kAlturaMiniatura - tamanho.height()) / 2, escalada);
    return caixa;
}

QSize TfrmVerArquivosNaNuvem::TamanhoDoZoom(const QSize& natural, int tipo, const QString& item,
                                            const QSize& areaVisivel)
{
    const double w = natural.width();
    const double h = natural.height();
    if (w <= 0 || h <= 0)
        return {};
    if (tipo == LarguraDaImagem) {
        const int largura = areaVisivel.width() - 20;
        return {largura, qRound(largura * h / w)};
    }
    if (tipo == ImagemInteira) {
        const int altura = areaVisivel.height() - 20;
        return {qRound(altura * w / h), altura};
    }
    const double p = item.left(item.size() - 1).toDouble();
    return {qRound(p * w / 100), qRound(p * h / 100)};
}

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
    imgBitmap->resize(0, 0);
}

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
    linha->setData(Qt::UserRole, chave);
    linha->setToolTip(chave);
    lsvImagens->addItem(linha);
}

void TfrmVerArquivosNaNuvem::ListaArquivosDaPasta()
{
    exq::net::ObjectStoreResult lista;
    {
        Status status(lblStatus, QStringLiteral("Listando arquivos no servidor..."));
        Ampulheta ampulheta;
        // "pasta/": the objects inside the folder, not those of a folder whose name starts alike.
        lista = Cliente().list(exq::net::objectKey(Pasta, QString()));
        LiberaItens();
        if (lista.ok())
            for (const QString& chave : lista.keys) {
                const QImage imagem = EhImagem(chave) ? CarregaImagemDaNuvem(chave) : QImage();
                AdicionaLinha(chave, imagem.isNull() ? QImage() : Miniatura(imagem, false), imagem);
            }
        lsvImagens->setCurrentItem(nullptr);
        LimpaImagem();
    }
    if (!lista.ok())
        Local->MSG_OK(QStringLiteral("ERRO: ") + lista.text, true);
}

void TfrmVerArquivosNaNuvem::ExibeArquivosDaLista()
{
    Status status(lblStatus, QStringLiteral("Listando arquivos no servidor..."));
    Ampulheta ampulheta;
    LiberaItens();
    for (const QString& chave : ListaDeArquivos) {
        const QImage imagem = EhImagem(chave) ? CarregaImagemDaNuvem(chave) : QImage();
        AdicionaLinha(chave, imagem.isNull() ? QImage() : Miniatura(imagem, true), imagem);
    }
    lsvImagens->setCurrentItem(nullptr);
    LimpaImagem();
}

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

TArquivoNaNuvem* TfrmVerArquivosNaNuvem::Selecionado()
{
    const int linha = lsvImagens->currentRow();
    if (!lsvImagens->currentItem() || linha < 0 || linha >= int(arquivos_.size()))
        return nullptr;
    return &arquivos_[size_t(linha)];
}

void TfrmVerArquivosNaNuvem::lsvImagensSelectItem(QListWidgetItem* atual, QListWidgetItem* anterior)
{
    if (anterior) {
        PageControl1->setCurrentWidget(tbsImagem);
        LimpaImagem();
    }
    if (!atual)
        return;
    const QString chave = atual->data(Qt::UserRole).toString();
    if (EhImagem(chave)) {
        PageControl1->setCurrentWidget(tbsImagem);
        cmbZoomImagemClick();
    } else if (EhPdf(chave)) {
        PageControl1->setCurrentWidget(tbsNavegador);
        const QString pasta = PastaLocal();
        if (!QDir().mkpath(pasta)) {
            Local->MSG_OK(QStringLiteral("ERRO: a pasta temporária para visualização de arquivos não existe."), true);
            return;
        }
        // Only the object's own name, inside the folder: a key never leads the copy elsewhere.
        const QString copia = QDir(pasta).filePath(QFileInfo(ultimoSegmento(chave)).fileName());
        if (!BaixarArquivoDaNuvem(chave, copia)) {
            WebBrowser1->clear();
            Local->MSG_OK(QStringLiteral("ERRO: ") + UltimoErro, true);
            return;
        }
        WebBrowser1->setPlainText(QStringLiteral("Arquivo aberto no visualizador de PDF: ") + copia);
        exq::workbook::openWithDesktop(copia);
    }
}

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
    imgBitmap->setPixmap(QPixmap::fromImage(arquivo->Imagem));
    imgBitmap->resize(tamanho);
}

void TfrmVerArquivosNaNuvem::btnZoomImagemMenosClick()
{
    if (cmbZoomImagem->currentIndex() <= 0)
        return;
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

bool TfrmVerArquivosNaNuvem::BaixarArquivoDaNuvem(const QString& nmArquivoNaNuvem, const QString& arquivoLocal)
{
    const exq::net::ObjectStoreResult r = Cliente().download(nmArquivoNaNuvem, arquivoLocal);
    UltimoErro = r.text;
    return r.ok();
}

bool TfrmVerArquivosNaNuvem::EnviarArquivoParaANuvem(const QString& arquivoLocal, QString& nmArquivoNaNuvem)
{
    const QString hora = DM->ADOConnection1.serverNow().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    nmArquivoNaNuvem = exq::net::objectKey(Pasta, hora + QStringLiteral(" - ") + QFileInfo(arquivoLocal).fileName());
    exq::net::ObjectStoreClient cliente = Cliente();
    exq::net::ObjectStoreResult r = cliente.ensureBucket();
    if (r.ok())
        r = cliente.putFile(nmArquivoNaNuvem, arquivoLocal);
    UltimoErro = r.text;
    return r.ok();
}

bool TfrmVerArquivosNaNuvem::RemoverArquivoDaNuvem(const QString& nmArquivoNaNuvem)
{
    const exq::net::ObjectStoreResult r = Cliente().remove(nmArquivoNaNuvem);
    UltimoErro = r.text;
    return r.ok();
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
    if (destino.isEmpty())
        return;
    exq::net::ObjectStoreResult r;
    {
        Status status(lblStatus, QStringLiteral("Baixando arquivo..."));
        Ampulheta ampulheta;
        // The row's own key: a file of a sub-folder is found where it is.
        r = Cliente().download(linha->data(Qt::UserRole).toString(), destino);
    }
    using Failure = exq::net::ObjectStoreResult::Failure;
    if (r.ok())
        Local->MSG_OK(QStringLiteral("Arquivo baixado com sucesso!"), false);
    else if (r.failure == Failure::NotFound || r.failure == Failure::Denied || r.failure == Failure::Status)
        Local->MSG_OK(QStringLiteral("Erro ao baixar o arquivo!"), false);
    else
        Local->MSG_OK(QStringLiteral("ERRO: ") + r.text, true);
}

void TfrmVerArquivosNaNuvem::btnIncluirArquivoClick()
{
    const QString arquivo = exq::DialogService::current().pickOpenFile(
        QStringLiteral("Selecionar arquivos para enviar para a nuvem"), QString(), QString::fromUtf8(kFiltro));
    if (arquivo.isEmpty())
        return;
    bool enviado = false;
    {
        Status status(lblStatus, QStringLiteral("Enviando arquivo para o servidor..."));
        Ampulheta ampulheta;
        QString chave;
        enviado = EnviarArquivoParaANuvem(arquivo, chave);
    }
    if (!enviado) {
        Local->MSG_OK(QStringLiteral("Erro ao incluir o arquivo.\n\n") + UltimoErro, true);
        return;
    }
    Local->MSG_OK(QStringLiteral("Arquivo incluído com sucesso!"), false);
    ListaArquivosDaPasta();
}

void TfrmVerArquivosNaNuvem::btnExcluirArquivoClick()
{
    QListWidgetItem* linha = lsvImagens->currentItem();
    if (!linha) {
        Local->MSG_OK(QStringLiteral("Selecione um arquivo para excluir."), true);
        return;
    }
    if (Local->MSG_SIM_NAO(QStringLiteral("Deseja realmente excluir este arquivo do servidor na nuvem?")) != mrYes)
        return;
    bool removido = false;
    {
        Status status(lblStatus, QStringLiteral("Excluindo arquivo do servidor..."));
        Ampulheta ampulheta;
        removido = RemoverArquivoDaNuvem(linha->data(Qt::UserRole).toString());
    }
    if (!removido) {
        Local->MSG_OK(QStringLiteral("Erro ao excluir o arquivo.\n\n") + UltimoErro, true);
        return;
    }
    Local->MSG_OK(QStringLiteral("Arquivo excluido com sucesso!"), false);
    ListaArquivosDaPasta();
}
