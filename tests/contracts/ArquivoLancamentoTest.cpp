// The posting-file viewer: a file fetched from the web server by its address and drawn natively
// (a PDF page by page, a picture with its rotation counter and zoom steps), the address taken as
// it stands, and a file the server does not have reported to the user.
#include "contracts/screens/ufrmArquivoLancamento.h"
#include "core/visualizador/VisualizadorArquivo.h"
#include "tests/support/DbFixture.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/ScriptedDialogs.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPushButton>

using exq::test::dialogs;

namespace {

// QBuffer writes the encoded PNG into memory, so no file on disk is involved. The fill is needed
// because a new QImage starts with undefined pixels.
QByteArray png(int largura, int altura)
{
    QImage imagem(largura, altura, QImage::Format_RGB32);
    imagem.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "PNG");
    return bytes;
}

// Builds a document in memory with a black block and a line of text on each page.
QByteArray pdf(int paginas)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter escritor(&buffer);
    QPainter pintor(&escritor);
    for (int i = 0; i < paginas; ++i) {
        // The painter starts on a first page of its own, so a page is added only between pages:
        // two pages take one newPage(). Calling it for i = 0 too would leave a blank page in front
        // and make three.
        if (i > 0)
            escritor.newPage();
        // This block is what the dark-pixel count of the PDF test finds. The text sits below it,
        // at y 5000, because black on black would not show.
        pintor.fillRect(QRect(0, 0, 4000, 4000), Qt::black);
        pintor.drawText(QPoint(100, 5000), QStringLiteral("Página %1").arg(i + 1));
    }
    // Ending the painter completes the PDF. It must come before the return, since the painter's
    // own destructor would run only after the return value is made.
    pintor.end();
    return bytes;
}

// Both directions advance the same counter and the left turn only negates the result: one right
// turn gives 90, then a left turn gives -180, not 0. The fourth step reports 360, and only
// Reinicia brings back 0.
TEST(RotacaoImagem, OneCounterServesBothDirections)
{
    exq::RotacaoImagem r;
    EXPECT_EQ(r.Direita(), 90);
    EXPECT_EQ(r.Direita(), 180);
    EXPECT_EQ(r.Direita(), 270);
    EXPECT_EQ(r.Direita(), 360);
    EXPECT_EQ(r.Direita(), 90); // the fifth starts again
    exq::RotacaoImagem s;
    EXPECT_EQ(s.Direita(), 90);
    EXPECT_EQ(s.Esquerda(), -180);
    s.Reinicia();
    EXPECT_EQ(s.Angulo(), 0);
    EXPECT_EQ(s.Esquerda(), -90);
}

// The zoom starts at 100 and moves by 10, so eleven steps give 210. At 10 and at 1000 the step
// returns false and leaves the value alone; the loops below rely on that false to end.
TEST(ZoomImagem, StepsOfTenWithinItsBounds)
{
    exq::ZoomImagem z;
    for (int i = 0; i < 11; ++i)
        z.Mais();
    EXPECT_EQ(z.Atual(), 210);
    while (z.Menos()) {
    }
    EXPECT_EQ(z.Atual(), 10);
    EXPECT_FALSE(z.Menos());
    EXPECT_TRUE(z.Mais());
    EXPECT_EQ(z.Atual(), 20);
    while (z.Mais()) {
    }
    EXPECT_EQ(z.Atual(), 1000);
    EXPECT_TRUE(z.Menos());
    EXPECT_EQ(z.Atual(), 990);
    z.Redefine();
    EXPECT_EQ(z.Atual(), 100);
}

// What counts is ".pdf" with its dot, anywhere in the address and in any case. So
// "arquivo.Pdf.jpg" is a PDF despite its ending, while "pdfx.png" and a bare "/pdf" are not.
TEST(VisualizadorArquivo, AnAddressHoldingPdfInAnyCaseIsAPdf)
{
    const struct {
        const char* endereco;
        bool pdf;
    } casos[] = {{"https://h/ArquivosAnexados/ArquivosDispensa/a.pdf", true},
                 {"https://h/x/RELATORIO.PDF", true},
                 {"https://h/x/arquivo.Pdf.jpg", true},
                 {"https://h/x/foto%20do%20pdfx.png", false},
                 {"https://h/x/foto.jpg", false},
                 {"https://h/x/pdf", false}};
    for (const auto& c : casos)
        EXPECT_EQ(exq::VisualizadorArquivo::EhPdf(QString::fromLatin1(c.endereco)), c.pdf) << c.endereco;
}

class ArquivoLancamento : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so it has to be checked
        // here before the server is started.
        if (IsSkipped())
            return;
        exq::test::resetDialogs();
        web = std::make_unique<exq::test::LocalWebServer>();
        ASSERT_TRUE(web->listening());
    }
    void TearDown() override
    {
        // The screen goes before the server it was pointed at, and both go before the base fixture
        // is taken down.
        tela.reset();
        web.reset();
        SessionTest::TearDown();
    }
    // Points a new screen at the local server and loads the file; the address must be set before
    // VisualizaArquivo reads it. The tests check the outcome as soon as this returns. A second
    // call destroys the former screen, so a reference kept from the first one is no longer valid.
    TfrmArquivoLancamento& abre(const QString& caminho)
    {
        tela = std::make_unique<TfrmArquivoLancamento>();
        tela->urlArquivo = web->server().base() + caminho;
        tela->VisualizaArquivo();
        tela->show();
        return *tela;
    }

    std::unique_ptr<exq::test::LocalWebServer> web;
    std::unique_ptr<TfrmArquivoLancamento> tela;
};

TEST_P(ArquivoLancamento, APictureShowsThePanelAndTurnsAndZooms)
{
    web->server().route("/ArquivosAnexados/ArquivosDispensa/foto%20nova.png", png(40, 20));
    TfrmArquivoLancamento& t = abre(QStringLiteral("/ArquivosAnexados/ArquivosDispensa/foto%20nova.png"));
    EXPECT_EQ(dialogs().messages(), QStringList());
    EXPECT_TRUE(t.Visivel);
    EXPECT_FALSE(t.pnlTop->isHidden());
    EXPECT_EQ(t.webBrowser->Imagem().size(), QSize(40, 20));
    t.btnDireita->click();
    t.btnEsquerda->click();
    // The left click is the second step of the shared counter, hence -180 and not 0; the right
    // click that follows is the third, hence 270.
    EXPECT_EQ(t.webBrowser->Angulo(), -180);
    // The transform turns the picture: 40 by 20 becomes 20 by 40 after a quarter turn.
    t.btnDireita->click();
    EXPECT_EQ(t.webBrowser->Angulo(), 270);
    // Checked while the zoom is still at 100. Rounding with toSize() absorbs the small
    // floating-point error of a rotation.
    EXPECT_EQ(t.webBrowser->Transformacao().mapRect(QRectF(0, 0, 40, 20)).size().toSize(), QSize(20, 40));
    for (int i = 0; i < 3; ++i)
        t.btnMais->click();
    EXPECT_EQ(t.webBrowser->Zoom(), 130);
    // The two resets are independent: btnPadrao clears the angle and leaves the zoom at 130,
    // btnRedefinir puts the zoom back to 100.
    t.btnPadrao->click();
    EXPECT_EQ(t.webBrowser->Angulo(), 0);
    EXPECT_EQ(t.webBrowser->Zoom(), 130);
    t.btnRedefinir->click();
    EXPECT_EQ(t.webBrowser->Zoom(), 100);
    t.btnMenos->click();
    EXPECT_EQ(t.webBrowser->Zoom(), 90);
    // The address went out as it stands ("%20" kept).
    const auto pedidos = web->server().requests();
    // A single request also shows that turning and zooming work on the picture already fetched.
    // The assertion guards the index below.
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(pedidos[0].target, QByteArray("/ArquivosAnexados/ArquivosDispensa/foto%20nova.png"));
}

TEST_P(ArquivoLancamento, APdfIsDrawnPageByPageWithoutThePanel)
{
    web->server().route("/ArquivosAnexados/ArquivosDispensa/Termo.PDF", pdf(2));
    TfrmArquivoLancamento& t = abre(QStringLiteral("/ArquivosAnexados/ArquivosDispensa/Termo.PDF"));
    EXPECT_EQ(dialogs().messages(), QStringList());
    EXPECT_FALSE(t.Visivel);
    EXPECT_TRUE(t.pnlTop->isHidden());
    // The lines below use the document, so the test stops here if none was loaded.
    ASSERT_TRUE(t.webBrowser->MostrandoPdf());
    EXPECT_EQ(t.webBrowser->Paginas(), 2);
    const QImage pagina = t.webBrowser->Documento()->render(0, QSize(200, 280));
    ASSERT_FALSE(pagina.isNull());
    // Counting dark pixels proves the page was really drawn, as a blank render is also a valid
    // image. Gray below 64 counts as dark; the black block covers far more than the 1000 pixels
    // asked for.
    int escuros = 0;
    for (int y = 0; y < pagina.height(); ++y)
        for (int x = 0; x < pagina.width(); ++x)
            if (qGray(pagina.pixel(x, y)) < 64)
                ++escuros;
    EXPECT_GT(escuros, 1000) << "the first page came out blank";
    // The picture controls do nothing to a PDF.
    t.btnDireita->click();
    // Hiding a button does not stop click(), so the viewer itself has to ignore the turn; a
    // picture would be at 90 by now.
    EXPECT_EQ(t.webBrowser->Angulo(), 0);
}

TEST_P(ArquivoLancamento, AFileTheServerDoesNotHaveIsReported)
{
    // No route was registered for this name, so the server has nothing to send.
    TfrmArquivoLancamento& t = abre(QStringLiteral("/ArquivosAnexados/ArquivosDispensa/sumiu.jpg"));
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("Não foi possível abrir o arquivo:")))
        << dialogs().lastMessage().toStdString();
    EXPECT_TRUE(t.pnlTop->isHidden());
    // Bytes that are no picture are reported the same way.
    exq::test::resetDialogs();
    // Here the download succeeds and the decoding fails: the address ends in .jpg but the body is
    // HTML.
    web->server().route("/ArquivosAnexados/ArquivosDispensa/texto.jpg", QByteArray("<html>nada</html>"));
    abre(QStringLiteral("/ArquivosAnexados/ArquivosDispensa/texto.jpg"));
    EXPECT_EQ(dialogs().messages().size(), 1);
}

// TEST_P only defines the tests; they run once the fixture is instantiated.
EXQ_INSTANTIATE_DB_TEST(ArquivoLancamento);

} // namespace
