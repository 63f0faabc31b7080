#pragma once

// "Arquivo do Lancamento": one stored file of the group's web server, fetched by its address
// and shown in the shared file view (a PDF page after page; a picture with rotation and zoom).
// The caller sets urlArquivo (and may set the caption), calls VisualizaArquivo and shows it.
#include "core/ufrmSimples.h"

#include <QString>

class QPushButton;
class QWidget;

namespace exq {
class VisualizadorArquivo;
}

class TfrmArquivoLancamento : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmArquivoLancamento(QWidget* parent = nullptr);

    QWidget* pnlTop = nullptr;
    QWidget* pnlZoom = nullptr;
    QWidget* pnlRotacao = nullptr;
    QPushButton* btnMenos = nullptr;
    QPushButton* btnRedefinir = nullptr;
    QPushButton* btnMais = nullptr;
    QPushButton* btnPadrao = nullptr;
    QPushButton* btnEsquerda = nullptr;
    QPushButton* btnDireita = nullptr;
    exq::VisualizadorArquivo* webBrowser = nullptr;

    // The top panel is shown: true for pictures, false for PDFs.
    bool Visivel = false;
    QString urlArquivo;

    // Fetches the file at urlArquivo and shows it; a file that cannot be read is reported.
    void VisualizaArquivo();

    void btnMenosClick();
    void btnRedefinirClick();
    void btnMaisClick();
    void btnPadraoClick();
    void btnEsquerdaClick();
    void btnDireitaClick();

    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;
};
