/*
 * Decodes the bytes of a file into a PDF page view or a graphics scene, both kept in one stack,
 * and brings the matching one to the front. Mostra empties the viewer through Limpa before each
 * load and again after a failed one, so an error leaves nothing of the previous file behind.
 * Rotation and zoom are plain numbers beside the untouched image, and Desenha rebuilds the whole
 * transform from them, so rounding does not build up from press to press.
 */
#include "core/visualizador/VisualizadorArquivo.h"

#include <QBuffer>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPdfDocument>
#include <QPdfView>
#include <QPixmap>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace exq {

// Since both directions share the count, right, right, left gives 90, 180 and then -270, not a
// return to 90.
int RotacaoImagem::avanca()
{
    // The unset count is -1, so adding to it would give 89.
    contador_ = contador_ < 0 ? 90 : contador_ + 90;
    const int angulo = contador_;
    if (contador_ == 360)
        contador_ = 0;
    // Copied before the reset: the fourth press reports 360 while the count already stands at 0.
    return angulo;
}

bool ZoomImagem::passo(int delta)
{
    // A step out of range is refused, not clamped: at 1000, a step of 10 gives 1010, the value
    // stays and the caller skips the redraw.
    const int novo = atual_ + delta;
    if (novo < ZoomMin || novo > ZoomMax)
        return false;
    atual_ = novo;
    return true;
}

VisualizadorArquivo::VisualizadorArquivo(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pilha_ = new QStackedWidget(this);
    cena_ = new QGraphicsScene(this);
    vista_ = new QGraphicsView(cena_, pilha_);
    vista_->setObjectName(QStringLiteral("vistaImagem"));
    vista_->setAlignment(Qt::AlignCenter);
    vista_->setRenderHint(QPainter::SmoothPixmapTransform);
    vista_->setTransformationAnchor(QGraphicsView::AnchorViewCenter);
    documento_ = new QPdfDocument(this);
    pdfView_ = new QPdfView(pilha_);
    pdfView_->setObjectName(QStringLiteral("pdfView"));
    pdfView_->setPageMode(QPdfView::PageMode::MultiPage);
    pdfView_->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    pdfView_->setDocument(documento_);
    pilha_->addWidget(vista_);
    pilha_->addWidget(pdfView_);
    layout->addWidget(pilha_);
}

VisualizadorArquivo::~VisualizadorArquivo()
{
    // The document reads from the buffer until it is closed.
    documento_->close();
}

bool VisualizadorArquivo::EhPdf(const QString& endereco)
{
    return endereco.toUpper().contains(QStringLiteral(".PDF"));
}

void VisualizadorArquivo::Limpa()
{
    // Closing has to come before the delete, or the document would be left with a dangling device.
    documento_->close();
    delete buffer_;
    buffer_ = nullptr;
    original_ = QImage();
    cena_->clear();
    // The clear above destroyed the item, and Desenha tests this pointer before using it.
    item_ = nullptr;
    vista_->resetTransform();
    rotacao_.Reinicia();
    zoom_.Redefine();
    pdf_ = false;
}

bool VisualizadorArquivo::Mostra(const QByteArray& conteudo, bool pdf, QString* erro)
{
    Limpa();
    if (pdf) {
        buffer_ = new QBuffer(this);
        buffer_->setData(conteudo);
        buffer_->open(QIODevice::ReadOnly);
        // A QBuffer is not sequential, so the load is over when this returns and the status can be
        // tested at once.
        documento_->load(buffer_);
        if (documento_->status() != QPdfDocument::Status::Ready || documento_->pageCount() < 1) {
            Limpa();
            if (erro)
                *erro = QStringLiteral("O arquivo não é um PDF válido.");
            return false;
        }
        pdf_ = true;
        pilha_->setCurrentWidget(pdfView_);
        return true;
    }
    if (!original_.loadFromData(conteudo) || original_.isNull()) {
        Limpa();
        if (erro)
            *erro = QStringLiteral("O arquivo não é uma imagem que possa ser exibida.");
        return false;
    }
    item_ = cena_->addPixmap(QPixmap::fromImage(original_));
    item_->setTransformationMode(Qt::SmoothTransformation);
    pilha_->setCurrentWidget(vista_);
    Desenha();
    return true;
}

int VisualizadorArquivo::Paginas() const
{
    return pdf_ ? documento_->pageCount() : 0;
}

QTransform VisualizadorArquivo::Transformacao() const
{
    const double fator = zoom_.Atual() / 100.0;
    // Both axes share one factor, so the order of rotation and scaling does not matter; a zoom of
    // 150 gives 1.5.
    return QTransform().rotate(rotacao_.Angulo()).scale(fator, fator);
}

void VisualizadorArquivo::Desenha()
{
    if (pdf_ || !item_)
        return;
    vista_->setTransform(Transformacao());
    // A scene's own rectangle grows but does not shrink, so without this a small picture would
    // keep the scroll range of a larger one shown before.
    vista_->setSceneRect(item_->sceneBoundingRect());
}

void VisualizadorArquivo::RotacionaDireita()
{
    if (pdf_ || original_.isNull())
        return;
    rotacao_.Direita();
    Desenha();
}

void VisualizadorArquivo::RotacionaEsquerda()
{
    if (pdf_ || original_.isNull())
        return;
    rotacao_.Esquerda();
    Desenha();
}

void VisualizadorArquivo::Padrao()
{
    rotacao_.Reinicia();
    Desenha();
}

void VisualizadorArquivo::ZoomMais()
{
    if (zoom_.Mais())
        Desenha();
}

void VisualizadorArquivo::ZoomMenos()
{
    if (zoom_.Menos())
        Desenha();
}

void VisualizadorArquivo::RedefineZoom()
{
    zoom_.Redefine();
    Desenha();
}

} // namespace exq
