/*
 * Reads one file from the web server into memory and hands it to the viewer widget, with a toolbar
 * that is shown only for pictures. VisualizaArquivo does the work: it decides from the address
 * whether the file is a PDF, fetches it, displays it and reports a failure from either step in one
 * message. The toolbar buttons and FormShow only forward to the viewer, which holds the zoom and
 * rotation.
 */
#include "contracts/screens/ufrmArquivoLancamento.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/services/PastaWeb.h"
#include "core/visualizador/VisualizadorArquivo.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

EXQ_REGISTER_SCREEN(TfrmArquivoLancamento)

namespace {

// Adds the button to the given layout and returns it, so the caller can store it in its member.
// The fixed height of 22 fits inside the 24 of the top panel.
QPushButton* botao(QWidget* pai, QHBoxLayout* layout, const char* nome, const QString& texto, const QString& dica)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setToolTip(dica);
    b->setFixedHeight(22);
    layout->addWidget(b);
    return b;
}

} // namespace

TfrmArquivoLancamento::TfrmArquivoLancamento(QWidget* parent) : TfrmSimples(parent)
{
    setWindowTitle(QStringLiteral("Arquivo do Lancamento"));
    resize(776, 429);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pnlTop = new QWidget(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    pnlTop->setFixedHeight(24);
    auto* topo = new QHBoxLayout(pnlTop);
    topo->setContentsMargins(0, 0, 0, 0);
    pnlZoom = new QWidget(pnlTop);
    pnlZoom->setObjectName(QStringLiteral("pnlZoom"));
    auto* zoom = new QHBoxLayout(pnlZoom);
    zoom->setContentsMargins(0, 0, 0, 0);
    btnMenos = botao(pnlZoom, zoom, "btnMenos", QStringLiteral("-"), QStringLiteral("Zoom Menos"));
    btnRedefinir = botao(pnlZoom, zoom, "btnRedefinir", QStringLiteral("100%"), QStringLiteral("Redefinir Zoom"));
    btnMais = botao(pnlZoom, zoom, "btnMais", QStringLiteral("+"), QStringLiteral("Zoom Mais"));
    pnlRotacao = new QWidget(pnlTop);
    pnlRotacao->setObjectName(QStringLiteral("pnlRotacao"));
    auto* rotacao = new QHBoxLayout(pnlRotacao);
    rotacao->setContentsMargins(0, 0, 0, 0);
    btnPadrao = botao(pnlRotacao, rotacao, "btnPadrao", QStringLiteral("Padrão"),
                      QStringLiteral("Visualizar Padrão Sem Poder Rotacionar"));
    btnEsquerda = botao(pnlRotacao, rotacao, "btnEsquerda", QStringLiteral("⟲"), QStringLiteral("Rotacionar Esquerda"));
    btnDireita = botao(pnlRotacao, rotacao, "btnDireita", QStringLiteral("⟳"), QStringLiteral("Rotacionar Direita"));
    topo->addWidget(pnlZoom);
    topo->addStretch(1);
    topo->addWidget(pnlRotacao);
    layout->addWidget(pnlTop);
    // Added with a stretch of 1 below a panel of fixed height, so the viewer takes all the extra
    // space when the window grows.
    webBrowser = new exq::VisualizadorArquivo(this);
    webBrowser->setObjectName(QStringLiteral("webBrowser"));
    layout->addWidget(webBrowser, 1);
    // Stays hidden until a file is loaded, since only then is it known whether zoom and rotation
    // apply.
    pnlTop->hide();
    connect(btnMenos, &QPushButton::clicked, this, [this] { btnMenosClick(); });
    connect(btnRedefinir, &QPushButton::clicked, this, [this] { btnRedefinirClick(); });
    connect(btnMais, &QPushButton::clicked, this, [this] { btnMaisClick(); });
    connect(btnPadrao, &QPushButton::clicked, this, [this] { btnPadraoClick(); });
    connect(btnEsquerda, &QPushButton::clicked, this, [this] { btnEsquerdaClick(); });
    connect(btnDireita, &QPushButton::clicked, this, [this] { btnDireitaClick(); });
}

// Puts the zoom back to its starting value whenever the window is shown, so a zoom chosen earlier
// does not carry over.
void TfrmArquivoLancamento::FormShow()
{
    webBrowser->RedefineZoom();
}

// Can be called again on the same window after urlArquivo changes. It works on a copy of the
// address, so the member keeps the text the caller gave it.
void TfrmArquivoLancamento::VisualizaArquivo()
{
    QString endereco = urlArquivo;
    endereco.remove(u'\\');
    // The kind is decided after the backslashes are removed but while any double quotes are still
    // there; only a PDF's address then loses its quotes.
    Visivel = !exq::VisualizadorArquivo::EhPdf(endereco);
    if (!Visivel)
        endereco.remove(u'"');
    // Done before the read, so that a file which cannot be fetched does not leave the previous one
    // on display under the new address.
    webBrowser->Limpa();
    QByteArray conteudo;
    const exq::pastaweb::Resultado lido = exq::pastaweb::LeArquivo(*Local, endereco, conteudo);
    // Starts as the read error, which is empty on success, and is then handed to Mostra to receive
    // a display error. The lines below can thus treat both failures alike.
    QString erro = lido.erro;
    if (lido.ok())
        webBrowser->Mostra(conteudo, !Visivel, &erro);
    // Visivel alone is not enough: it is already true for a picture that failed to load, and the
    // toolbar would then have nothing to act on.
    pnlTop->setVisible(Visivel && erro.isEmpty());
    if (!erro.isEmpty())
        Local->MSG_OK(QStringLiteral("Não foi possível abrir o arquivo:\n\n") + erro, true);
}

void TfrmArquivoLancamento::btnMenosClick()
{
    webBrowser->ZoomMenos();
}

void TfrmArquivoLancamento::btnRedefinirClick()
{
    webBrowser->RedefineZoom();
}

void TfrmArquivoLancamento::btnMaisClick()
{
    webBrowser->ZoomMais();
}

void TfrmArquivoLancamento::btnPadraoClick()
{
    // The file as on opening: the rotation starts over.
    webBrowser->Padrao();
}

void TfrmArquivoLancamento::btnEsquerdaClick()
{
    webBrowser->RotacionaEsquerda();
}

void TfrmArquivoLancamento::btnDireitaClick()
{
    webBrowser->RotacionaDireita();
}

// Escape closes the window and is reported as handled; anything else is left to the base class.
bool TfrmArquivoLancamento::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        Close();
        return true;
    }
    return TfrmSimples::FormKeyDown(event);
}
