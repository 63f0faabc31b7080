#pragma once

// The view of one stored file, shared by the screens that show attachments: a PDF is drawn
// page after page by Qt's PDF module; any other file is taken as a picture, which the user can
// rotate in steps of 90 degrees and zoom from 10 to 1000 per cent. Nothing of the file is ever
// put into markup: the bytes are decoded and drawn natively.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QTransform>
#include <QWidget>

class QBuffer;
class QGraphicsPixmapItem;
class QGraphicsScene;
class QGraphicsView;
class QPdfDocument;
class QPdfView;
class QStackedWidget;

namespace exq {

// The rotation counter of a picture: one count shared by both directions. Each press adds 90
// to it (the first press sets it to 90) and turns the picture by the count in the pressed
// direction; a count that reaches 360 starts again from 0 on the next press.
class RotacaoImagem {
public:
    // The angle the picture shows after the press (clockwise positive).
    int Direita() { return angulo_ = avanca(); }
    int Esquerda() { return angulo_ = -avanca(); }
    int Angulo() const { return angulo_; }
    void Reinicia()
    {
        contador_ = -1;
        angulo_ = 0;
    }

private:
    int avanca();
    int contador_ = -1; // not yet set
    int angulo_ = 0;
};

// The zoom in per cent: steps of 10 within [ZoomMin, ZoomMax]; a step beyond a bound changes
// nothing.
class ZoomImagem {
public:
    static constexpr int ZoomMin = 10;
    static constexpr int ZoomMax = 1000;
    static constexpr int ZoomDefault = 100;

    bool Mais() { return passo(10); }
    bool Menos() { return passo(-10); }
    void Redefine() { atual_ = ZoomDefault; }
    int Atual() const { return atual_; }

private:
    bool passo(int delta);
    int atual_ = ZoomDefault;
};

class VisualizadorArquivo : public QWidget {
    Q_OBJECT
public:
    explicit VisualizadorArquivo(QWidget* parent = nullptr);
    ~VisualizadorArquivo() override;

    // An address (or name) that holds ".pdf" in any letter case is a PDF.
    static bool EhPdf(const QString& endereco);

    // Shows the bytes as a PDF or as a picture; false, with the reason in Portuguese, when
    // they are not one.
    bool Mostra(const QByteArray& conteudo, bool pdf, QString* erro = nullptr);
    void Limpa();

    bool MostrandoPdf() const { return pdf_; }
    QPdfDocument* Documento() const { return documento_; }
    int Paginas() const;
    // The picture as it came (null while a PDF or nothing is shown) and the rotation and zoom
    // it is drawn with: the view transforms it as it paints, so a large zoom costs no memory.
    QImage Imagem() const { return original_; }
    QTransform Transformacao() const;

    // Picture controls; they do nothing while a PDF is shown.
    void RotacionaDireita();
    void RotacionaEsquerda();
    // The picture as it came, without rotation (the zoom is kept).
    void Padrao();
    void ZoomMais();
    void ZoomMenos();
    void RedefineZoom();
    int Angulo() const { return rotacao_.Angulo(); }
    int Zoom() const { return zoom_.Atual(); }

private:
    void Desenha();

    QStackedWidget* pilha_ = nullptr;
    QGraphicsView* vista_ = nullptr;
    QGraphicsScene* cena_ = nullptr;
    QGraphicsPixmapItem* item_ = nullptr;
    QPdfView* pdfView_ = nullptr;
    QPdfDocument* documento_ = nullptr;
    QBuffer* buffer_ = nullptr;
    QImage original_;
    RotacaoImagem rotacao_;
    ZoomImagem zoom_;
    bool pdf_ = false;
};

} // namespace exq
