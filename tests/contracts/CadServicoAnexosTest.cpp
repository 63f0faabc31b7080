// The plan-service catalog's annexes: the Word document kept in the row (with its digest and
// its right) and the price-table PDF uploaded to the web server's folder (against a stand-in of
// its upload page).
#include "contracts/screens/ufrmCadServico.h"
#include "core/services/MaskedEdit.h"
#include "core/services/PastaWeb.h"
#include "core/services/ServidorWeb.h"
#include "platform/net/HttpClient.h"
#include "tests/contracts/CadServicoFixture.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/WebFolderStandIn.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>

using exq::test::dialogs;

namespace {

// Gives the annex tests a temporary folder for the files they import and export, removed together
// with the fixture.
class CadServicoAnexos : public exq::test::CadServicoFixture {
protected:
    void SetUp() override
    {
        CadServicoFixture::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(pasta_.isValid());
    }

    // Writes a file into the temporary folder and returns its path. The QFile closes on return,
    // which flushes the bytes before the screen opens the file. A name used twice overwrites the
    // first file.
    QString arquivo(const QString& nome, const QByteArray& bytes)
    {
        const QString caminho = pasta_.filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return caminho;
    }

    // Values from 0 to 255 include zero bytes and sequences that are not valid text, so a
    // conversion to a string on the way to the database would show up in the comparison.
    static QByteArray aleatorio(int tamanho)
    {
        QByteArray bytes(tamanho, Qt::Uninitialized);
        for (char& b : bytes)
            b = static_cast<char>(QRandomGenerator::global()->bounded(256));
        return bytes;
    }

    // A column name cannot be a bound parameter, so it goes into the SQL text; pass only fixed
    // literals here. The key is bound.
    QByteArray guardado(int id, const char* coluna = "dsBinarioWord")
    {
        return valor(QStringLiteral("SELECT %1 FROM cntServico WHERE idServico = :id").arg(QLatin1String(coluna)),
                     {{":id", id}})
            .toByteArray();
    }

    // Imports the file as the Word annex of a new service and saves it; its key.
    int salvaComWord(TfrmCadServico& tela, const QString& caminho, const QString& nome)
    {
        tela.tbtIncluiClick();
        tela.EdtDsServico->setText(nome);
        tela.EdtDtLimiteValorAntigo->setTexto(QStringLiteral("31/12/2025"));
        tela.idConta = conta_;
        // The scripted file dialog takes its answer from this queue, so the path has to be there
        // before the click.
        dialogs().paths.enqueue(caminho);
        tela.btnImportarWordClick();
        tela.tbtGravaClick();
        // Read after the save, when it holds the key of the new row.
        return tela.ChaveID;
    }

    QTemporaryDir pasta_;
};

TEST_P(CadServicoAnexos, TheWordAnnexIsStoredWithTheDigestOfItsBytes)
{
    // 70004 bytes in all, more than a 16-bit length can hold (65535), so a document cut at that
    // size would fail the comparison.
    const QByteArray docx = "PK\x03\x04" + aleatorio(70000);
    const QString caminho = arquivo(QStringLiteral("Anexo Contrato.docx"), docx);
    auto tela = abre();
    EXPECT_FALSE(tela->btnImportarWord->isHidden());
    const int id = salvaComWord(*tela, caminho, QStringLiteral("COM WORD"));
    ASSERT_GT(id, 0);
    EXPECT_EQ(guardado(id), docx);
    QProcess md5sum;
    // The expected digest comes from the system's md5sum, independent of the program's own code.
    // Its output is 32 hex digits followed by the file name, hence left(32). The test fails if the
    // command is not installed.
    md5sum.start(QStringLiteral("md5sum"), {caminho});
    ASSERT_TRUE(md5sum.waitForFinished(10000));
    const QString esperado = QString::fromLatin1(md5sum.readAllStandardOutput().left(32));
    EXPECT_EQ(QString::fromLatin1(guardado(id, "dsMD5BinarioWord")), esperado);
    EXPECT_EQ(valor(QStringLiteral("SELECT nmArquivoWord FROM cntServico WHERE idServico = :id"), {{":id", id}}),
              QStringLiteral("Anexo Contrato.docx"));

    // "Inclui" after a service with an annex saves the new one without it.
    tela->tbtIncluiClick();
    // The imported bytes live in the screen between import and save, so a new record must start
    // with them cleared or it would store the former service's document.
    EXPECT_TRUE(tela->ConteudoArquivo.isEmpty());
    tela->EdtDsServico->setText(QStringLiteral("SEM WORD"));
    tela->EdtDtLimiteValorAntigo->setTexto(QStringLiteral("31/12/2025"));
    tela->idConta = conta_;
    tela->tbtGravaClick();
    const int sem = tela->ChaveID;
    ASSERT_NE(sem, id);
    // The columns must be NULL, not merely empty: a digest computed over no bytes would still be a
    // 32-digit text.
    EXPECT_TRUE(
        valor(QStringLiteral("SELECT dsBinarioWord FROM cntServico WHERE idServico = :id"), {{":id", sem}}).isNull());
    EXPECT_TRUE(valor(QStringLiteral("SELECT dsMD5BinarioWord FROM cntServico WHERE idServico = :id"), {{":id", sem}})
                    .isNull());
}

TEST_P(CadServicoAnexos, ExportWritesTheStoredDocumentNotOneImportedSince)
{
    const QByteArray primeiro = "PK\x03\x04" + aleatorio(5000);
    auto tela = abre();
    const int id = salvaComWord(*tela, arquivo(QStringLiteral("v1.docx"), primeiro), QStringLiteral("S"));
    ASSERT_TRUE(mostra(tela.get(), id));
    tela->tbtAlteraClick();
    // The second document is chosen during an edit and never saved, so the screen holds v2 while
    // the row still holds v1.
    dialogs().paths.enqueue(arquivo(QStringLiteral("v2.docx"), "PK\x03\x04outro"));
    tela->btnImportarWordClick();
    EXPECT_EQ(tela->edtNmArquivoWord->text(), QStringLiteral("v2.docx"));
    exq::test::resetDialogs();
    const QString destino = pasta_.filePath(QStringLiteral("exportado.docx"));
    // The same queue answers the save dialog, this time with the destination.
    dialogs().paths.enqueue(destino);
    tela->btnExportarWordClick();
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Arquivo exportado!"));
    QFile f(destino);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Comparing with the first document proves the export reads the row and not the bytes pending
    // in the screen.
    EXPECT_EQ(f.readAll(), primeiro);

    // Nothing to export for a service without a document.
    tela->tbtCancelaClick();
    // A record just begun has no stored document, and the message must come without a destination
    // being asked for; none is queued.
    tela->tbtIncluiClick();
    exq::test::resetDialogs();
    tela->btnExportarWordClick();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("Não há arquivo para ser exportado.")});
}

// Three states are tried in turn: the right in force, the right denied, and another user for whom
// this test grants nothing. A fresh screen is opened after each change, and the inner blocks
// destroy the earlier ones first.
TEST_P(CadServicoAnexos, TheWordControlsNeedTheirRightGrantedAndNotDenied)
{
    {
        auto tela = abre();
        EXPECT_FALSE(tela->edtNmArquivoWord->isHidden());
    }
    nega({TfrmCadServico::kDireitoAnexoWord});
    {
        auto tela = abre();
        EXPECT_TRUE(tela->btnImportarWord->isHidden());
        EXPECT_TRUE(tela->btnExportarWord->isHidden());
        EXPECT_TRUE(tela->chbFlIncluiLogoNaImpressao->isHidden());
    }
    entraComoOutroUsuario();
    auto tela = abre();
    EXPECT_TRUE(tela->lblArquivoWord->isHidden());
    // A handler called all the same does nothing.
    dialogs().paths.enqueue(arquivo(QStringLiteral("x.docx"), "PK"));
    // The queued file would be read if the handler relied on its button being hidden; the empty
    // content shows that it checks the right itself.
    tela->btnImportarWordClick();
    EXPECT_TRUE(tela->ConteudoArquivo.isEmpty());
}

// Adds a web server and an upload page to the annex fixture and leaves the screen in a new record,
// ready for btnAnexoClick. TearDown also works after a test has reset the server itself, since
// resetting an empty pointer does nothing.
class CadServicoPdf : public CadServicoAnexos {
protected:
    void SetUp() override
    {
        CadServicoAnexos::SetUp();
        if (IsSkipped())
            return;
        web_ = std::make_unique<exq::test::LocalWebServer>();
        ASSERT_TRUE(web_->listening());
        pasta_web_ = std::make_unique<exq::test::WebFolderStandIn>(web_->server());
        tela_ = abre();
        tela_->tbtIncluiClick();
        tela_->Flag(QStringLiteral("flExibirNaTabelaDePreco"))->click();
        // 1536 bytes are 1.5 times 1024, which the screen must show as "1,5 KB" with a decimal
        // comma.
        pdf_ = aleatorio(1536);
        // The spaces and accents are there to be removed: the stored name ends in
        // "TabelaPrecoAcao.pdf".
        caminho_ = arquivo(QStringLiteral("Tabela Preço Ação.pdf"), pdf_);
    }
    void TearDown() override
    {
        tela_.reset();
        pasta_web_.reset();
        web_.reset();
        CadServicoAnexos::TearDown();
    }
    // Checks the annex fields together with the busy flag, which must be down after a success and
    // after a failure alike; left up, it would refuse the next upload.
    void campos(const QString& nome, const QString& completo, const QString& tamanho)
    {
        EXPECT_EQ(tela_->nmAnexo, nome);
        EXPECT_EQ(tela_->nmAnexoCompleto, completo);
        EXPECT_EQ(tela_->dsTamanhoAnexo, tamanho);
        EXPECT_EQ(tela_->edtNmAnexo->text(), nome);
        EXPECT_FALSE(tela_->FTPEmProcesso);
    }

    std::unique_ptr<exq::test::LocalWebServer> web_;
    std::unique_ptr<exq::test::WebFolderStandIn> pasta_web_;
    std::unique_ptr<TfrmCadServico> tela_;
    QByteArray pdf_;
    QString caminho_;
};

TEST_P(CadServicoPdf, TheAnnexGoesToTheFolderUnderTheServerTimeAndACleanName)
{
    dialogs().paths.enqueue(caminho_);
    tela_->btnAnexoClick();
    EXPECT_EQ(dialogs().messages(), QStringList());
    // The prefix comes from the server time, which is fixed for the test; that is why the whole
    // name can be written as a literal.
    const QString armazenado = QStringLiteral("250310143005123-TabelaPrecoAcao.pdf");
    campos(QStringLiteral("TabelaPrecoAcao.pdf"), armazenado, QStringLiteral("1,5 KB"));
    const QList<exq::test::LocalHttpServer::Request> pedidos = web_->server().requests();
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(pedidos[0].target, QByteArray("/adm/Upload.aspx"));
    const auto partes = exq::test::WebFolderStandIn::parts(pedidos[0]);
    QList<QByteArray> nomes;
    for (const auto& p : partes)
        nomes << p.name;
    // Comparing lists checks the order of the form parts as well as their names.
    EXPECT_EQ(nomes, (QList<QByteArray>{"File", "nmArquivo", "dsCaminho", "sgOperacao"}));
    // The indexes below need all four parts, so the test stops here if any is missing.
    ASSERT_EQ(partes.size(), 4);
    EXPECT_EQ(partes[0].contentType, QByteArray("application/octet-stream"));
    EXPECT_EQ(partes[1].body, armazenado.toUtf8());
    EXPECT_EQ(partes[2].body, QByteArray("/ArquivosAnexados/AnexosDosServicos"));
    EXPECT_EQ(partes[3].body, QByteArray("I"));
    EXPECT_EQ(pasta_web_->stored(TfrmCadServico::kPastaDosAnexos, armazenado), pdf_);
    // The folder serves it back.
    const auto lido = exq::net::HttpClient(OpcoesDoServidorWeb(*Local))
                          .get(exq::pastaweb::EnderecoDoArquivo(*Local, TfrmCadServico::kPastaDosAnexos, armazenado));
    ASSERT_TRUE(lido.ok()) << lido.text.toStdString();
    EXPECT_EQ(lido.body, pdf_);

    // The save stores the annex's fields.
    tela_->EdtDtLimiteValorAntigo->setTexto(QStringLiteral("31/12/2025"));
    tela_->idConta = conta_;
    // The upload ran while the record was still unsaved; only this save puts the stored name into
    // the row.
    tela_->tbtGravaClick();
    EXPECT_EQ(valor(QStringLiteral("SELECT nmAnexoCompleto FROM cntServico WHERE idServico = :id"),
                    {{":id", tela_->ChaveID}}),
              armazenado);
}

TEST_P(CadServicoPdf, AFailedUploadKeepsTheFormerAnnex)
{
    // The former annex is set straight into the fields, so each failed attempt below can be
    // checked to have left all of them as they were.
    tela_->nmAnexo = QStringLiteral("antigo.pdf");
    tela_->nmAnexoCompleto = QStringLiteral("240101000000000-antigo.pdf");
    tela_->dsTamanhoAnexo = QStringLiteral("10 KB");
    tela_->edtNmAnexo->setText(QStringLiteral("antigo.pdf"));
    // One second without an answer is enough to give up, so the stalled server is reported long
    // before its 12-second delay ends.
    tela_->SegundosSemResposta = 1;
    exq::test::LocalHttpServer::Route erro;
    erro.status = 500;
    erro.body = "falhou";
    exq::test::LocalHttpServer::Route parado;
    parado.delayMs = 12000; // past the stall limit and the client's five-second speed window
    // A server error, then a server that stops answering.
    web_->server().handle({});
    // The answers are used in order: the error 500 for the first pass of the loop, the stalled
    // reply for the second.
    web_->server().script("/adm/Upload.aspx", {erro, parado});
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        exq::test::resetDialogs();
        dialogs().paths.enqueue(caminho_);
        tela_->btnAnexoClick();
        ASSERT_EQ(dialogs().messages().size(), 1);
        EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("ERRO: ")))
            << dialogs().lastMessage().toStdString();
        campos(QStringLiteral("antigo.pdf"), QStringLiteral("240101000000000-antigo.pdf"), QStringLiteral("10 KB"));
    }
    // Nobody listening.
    const QString endereco = web_->server().base();
    pasta_web_.reset();
    web_.reset();
    // With the server gone, the environment supplies its former address and the permitted host to
    // the upload.
    qputenv("EXQ_SERVIDORWEB_ENDERECO", endereco.toUtf8());
    qputenv("EXQ_REDE_SERVIDORESPERMITIDOS", "127.0.0.1");
    exq::test::resetDialogs();
    dialogs().paths.enqueue(caminho_);
    tela_->btnAnexoClick();
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("ERRO: ")));
    campos(QStringLiteral("antigo.pdf"), QStringLiteral("240101000000000-antigo.pdf"), QStringLiteral("10 KB"));
    // Environment variables belong to the whole process and would reach later tests. The checks
    // above are EXPECT, not ASSERT, so a failure there does not skip this cleanup.
    qunsetenv("EXQ_SERVIDORWEB_ENDERECO");
    qunsetenv("EXQ_REDE_SERVIDORESPERMITIDOS");
}

TEST_P(CadServicoPdf, ABusyScreenStartsNoSecondUpload)
{
    // Setting the flag by hand stands for an upload still under way, with no need for a slow
    // server.
    tela_->FTPEmProcesso = true;
    dialogs().paths.enqueue(caminho_);
    tela_->btnAnexoClick();
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("O sistema está processando arquivos em anexo. Por favor aguarde.")});
    EXPECT_TRUE(web_->server().requests().isEmpty());
    // The path is still queued, so the refusal came before the file dialog and not just before the
    // request.
    EXPECT_EQ(dialogs().paths.size(), 1); // no file was asked for
}

TEST_P(CadServicoPdf, StoredNamesStayInTheirFolder)
{
    // A stored name must be one plain file name: empty, dot names, either kind of slash and a line
    // break are all refused. The stream prints the name that failed.
    for (const char* nome : {"", ".", "..", "a/b.pdf", "a\\b.pdf", "a\nb.pdf"})
        EXPECT_FALSE(exq::pastaweb::NomeDeBase(QString::fromLatin1(nome))) << nome;
    EXPECT_TRUE(exq::pastaweb::NomeDeBase(QStringLiteral("250310143005123-Tabela.pdf")));
    // EnviaArquivo applies the name rule itself, and does so before connecting: the result is a
    // failure and the server has seen no request.
    const auto r =
        exq::pastaweb::EnviaArquivo(*Local, caminho_, QStringLiteral("../fora.pdf"), TfrmCadServico::kPastaDosAnexos);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(web_->server().requests().isEmpty());
    // Deleting goes by the same page.
    dialogs().paths.enqueue(caminho_);
    tela_->btnAnexoClick();
    // The file must be there first; otherwise its absence after the deletion would prove nothing.
    ASSERT_TRUE(pasta_web_->exists(TfrmCadServico::kPastaDosAnexos, tela_->nmAnexoCompleto));
    EXPECT_TRUE(exq::pastaweb::ExcluiArquivo(*Local, tela_->nmAnexoCompleto, TfrmCadServico::kPastaDosAnexos).ok());
    EXPECT_FALSE(pasta_web_->exists(TfrmCadServico::kPastaDosAnexos, tela_->nmAnexoCompleto));
    // Spaces are escaped in the folder and in the file name, while the slashes between them stay
    // as separators.
    EXPECT_EQ(exq::pastaweb::EnderecoDoArquivo(*Local, QStringLiteral("/Pasta A"), QStringLiteral("b c.pdf")),
              web_->server().base() + QStringLiteral("/Pasta%20A/b%20c.pdf"));
}

EXQ_INSTANTIATE_DB_TEST(CadServicoAnexos);
// The derived fixture needs its own line: it inherits the helpers of CadServicoAnexos but not its
// tests.
EXQ_INSTANTIATE_DB_TEST(CadServicoPdf);

} // namespace
