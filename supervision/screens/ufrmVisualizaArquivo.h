#pragma once

// "Arquivo": one file of the group's web server in the shared file view (a PDF page after page;
// a picture with zoom and rotation), or the claim documents of an order stepped through one by
// one, downloaded, approved and rejected by the claim desk.
//
// The opener sets URLArquivo and NomeArquivo (or fills ListArquivo), shows the panels it wants,
// calls btnPadraoClick and shows the viewer modally.
#include "core/ufrmSimples.h"

#include <QList>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace exq {
class VisualizadorArquivo;
}

// One claim document handed to the viewer.
struct TArquivoSinistro {
    int CampoChave = 0;    // idDocumentoSinistro
    QString TipoDocumento; // the document's name as shown
    QString Arquivo;       // the stored file name
    QString Status;        // the status's name
};

class TfrmVisualizaArquivo : public TfrmSimples {
    Q_OBJECT
public:
    explicit TfrmVisualizaArquivo(QWidget* parent = nullptr);

    // "Aprovar Anexo" and "Reprovar Anexo".
    static constexpr qint64 kDireitoAprovar = 114000081;
    static constexpr qint64 kDireitoReprovar = 114000082;
    // A rejection's reason: at least this many characters (a line break counts two).
    static constexpr int kMinimoRejeicao = 20;

    int ZoomMin = 10;
    int ZoomMax = 1000;
    int ZoomDefault = 100;
    int ZoomAtual = 100;
    // The rotation and zoom panel is shown: a picture is on screen.
    bool Visivel = false;
    // The folder of the web server the names are in ("/ArquivosAnexados/ArquivosDocumentos/").
    QString URLArquivo;
    // The file shown: a name in URLArquivo, or a whole address of the web server beginning with
    // "https".
    QString NomeArquivo;
    int nnArquivo = 0;
    QList<TArquivoSinistro> ListArquivo;

    exq::VisualizadorArquivo* wbArquivo = nullptr;
    QWidget* pnlBotoes = nullptr;
    QPushButton* btnMenos = nullptr;
    QPushButton* btnRedefinir = nullptr;
    QPushButton* btnMais = nullptr;
    QPushButton* btnDireita = nullptr;
    QPushButton* btnEsquerda = nullptr;
    QPushButton* btnPadrao = nullptr;
    QWidget* pnlOpcoes = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnPrevious = nullptr;
    QPushButton* btnDownload = nullptr;
    QPushButton* btnBaixar = nullptr;
    QWidget* pnlAprovacao = nullptr;
    QPushButton* btnAprovar = nullptr;
    QPushButton* btnReprovar = nullptr;
    QLabel* pnlNomeArquivo = nullptr;

    // The address of a file: a name beginning with "https" is taken whole, only when it is on the
    // configured web server; any other name is one file of URLArquivo. Empty, with `recusa` set,
    // when the file may not be asked for.
    QString Endereco(const QString& nome, QString* recusa = nullptr) const;
    // The rotation the picture shows as a class name ("gira_direita90", "gira_esquerda360");
    // empty before the first turn.
    QString ClasseRotacao() const;
    // The entry on screen; nullptr when the list has none at nnArquivo.
    TArquivoSinistro* ArquivoAtual();
    // The name panel: the document, " - " and its status.
    void MostraNome(const TArquivoSinistro& arquivo);

    // Shows NomeArquivo as it is stored: a picture without rotation, or a PDF.
    void btnPadraoClick();
    void btnDireitaClick();
    void btnEsquerdaClick();
    void btnMaisClick();
    void btnMenosClick();
    void btnRedefinirClick();
    void btnNextClick();
    void btnPreviousClick();
    // "BaixarAnexo": the file on screen; "Baixar Todos": every file of the list.
    void btnBaixarClick();
    void btnDownloadClick();
    void btnAprovarClick();
    void btnReprovarClick();

    bool FormKeyDown(QKeyEvent* event) override;

protected:
    void FormShow() override;

private:
    // The verdict on the entry on screen: its status written, and its name in the panel.
    void Decide(int idStatus, const QVariant& dsRejeicao, const QString& status, const QString& sucesso,
                const QString& erro);
    // The address shown now, so that "Padrão" redraws it without asking the server again.
    QString mostrado_;
};
