// The web-folder client of the group's web server against its stand-in: the parts of the
// upload page's form and their order for a file stored and a file deleted, and the addresses
// stored files are read back from.
#include "core/services/PastaWeb.h"
#include "core/Local.h"
#include "tests/support/DbFixture.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/WebFolderStandIn.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace {

namespace pw = exq::pastaweb;
using Request = exq::test::LocalHttpServer::Request;
using Part = exq::test::WebFolderStandIn::Part;

class PastaWeb : public exq::test::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        if (IsSkipped())
            return;
        web_ = std::make_unique<exq::test::LocalWebServer>();
        ASSERT_TRUE(web_->listening());
        pasta_ = std::make_unique<exq::test::WebFolderStandIn>(web_->server());
    }
    void TearDown() override
    {
        pasta_.reset();
        web_.reset();
        SessionTest::TearDown();
    }
    // The last request's parts as "name=body" (the file's part as "name:fileName:contentType").
    QStringList partes() const
    {
        const QList<Request> pedidos = web_->server().requests();
        // An empty list has no last(); the empty result makes the caller's comparison fail
        // instead.
        if (pedidos.isEmpty())
            return {};
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(pedidos.last().method, QByteArray("POST"));
        EXPECT_EQ(pedidos.last().target, QByteArray(pw::kPaginaDeEnvio));
        QStringList l;
        for (const Part& p : exq::test::WebFolderStandIn::parts(pedidos.last()))
            l << (p.fileName.isEmpty() ? QString::fromUtf8(p.name + '=' + p.body)
                                       : QString::fromUtf8(p.name + ':' + p.fileName + ':' + p.contentType));
        return l;
    }
    QString arquivo(const QString& nome, const QByteArray& bytes)
    {
        const QString caminho = local_.filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // The QFile is closed as it goes out of scope here, so the bytes are on disk before the
        // caller uses the path.
        return caminho;
    }
    std::unique_ptr<exq::test::LocalWebServer> web_;
    std::unique_ptr<exq::test::WebFolderStandIn> pasta_;
    QTemporaryDir local_;
};

TEST_P(PastaWeb, InsertSendsTheFileFirstAndDeleteSendsNoFile)
{
    // The local name differs from the stored one on purpose: the form below carries just the
    // stored name, so the local one is not sent.
    const QString local = arquivo(QStringLiteral("laudo original.pdf"), "%PDF laudo");
    const QString nome = QStringLiteral("261213090807065-laudo.pdf");
    const QString pasta = QStringLiteral("/ArquivosAnexados/ArquivosDocumentos");
    ASSERT_TRUE(pw::EnviaArquivo(*Local, local, nome, pasta).ok());
    EXPECT_EQ(partes(), (QStringList{QStringLiteral("File:") + nome + QStringLiteral(":application/octet-stream"),
                                     QStringLiteral("nmArquivo=") + nome, QStringLiteral("dsCaminho=") + pasta,
                                     QStringLiteral("sgOperacao=I")}));
    EXPECT_EQ(pasta_->stored(pasta, nome), QByteArray("%PDF laudo"));

    // mid(1) drops the leading slash. The form carries the folder as it was given, without the
    // slash, and the file stored under the folder with the slash must still be the one removed.
    ASSERT_TRUE(pw::ExcluiArquivo(*Local, nome, pasta.mid(1)).ok());
    EXPECT_EQ(partes(), (QStringList{QStringLiteral("nmArquivo=") + nome, QStringLiteral("dsCaminho=") + pasta.mid(1),
                                     QStringLiteral("sgOperacao=D")}));
    EXPECT_FALSE(pasta_->exists(pasta, nome));
}

TEST_P(PastaWeb, ReadBackAddressesEncodeBlanksAndEveryOtherCharacterOfTheirSegments)
{
    const QString base = web_->server().base();
    struct Caso {
        const char* pasta;
        const char* nome;
        const char* caminho;
    };
    // Folder and name are joined by exactly one slash, whether or not the folder begins or ends
    // with one. Encoding goes by UTF-8 byte, so ç becomes %C3%A7, and in 50%#1?.pdf the signs
    // become %25, %23 and %3F; left bare, # and ? would end the path. A slash inside the name
    // becomes %2F, so ../fora.pdf stays a single segment.
    const Caso casos[] = {
        {"/ArquivosAnexados/OS_ForaAtuacao", "261213-nota fiscal.pdf",
         "/ArquivosAnexados/OS_ForaAtuacao/261213-nota%20fiscal.pdf"},
        {"ArquivosAnexados/Empresa Parceira/", "a b.pdf", "/ArquivosAnexados/Empresa%20Parceira/a%20b.pdf"},
        {"/ArquivosAnexados/X", "50%#1?.pdf", "/ArquivosAnexados/X/50%25%231%3F.pdf"},
        {"/ArquivosAnexados/X", "ação+1.pdf", "/ArquivosAnexados/X/a%C3%A7%C3%A3o%2B1.pdf"},
        {"/ArquivosAnexados/X", "../fora.pdf", "/ArquivosAnexados/X/..%2Ffora.pdf"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(pw::EnderecoDoArquivo(*Local, QString::fromUtf8(c.pasta), QString::fromUtf8(c.nome)),
                  base + QString::fromUtf8(c.caminho))
            << c.nome;

    // A stored name with a blank is read back from its address.
    const QString local = arquivo(QStringLiteral("x.txt"), "conteudo");
    const QString pasta = QStringLiteral("/ArquivosAnexados/ArquivosDocumentos");
    const QString nome = QStringLiteral("261213090807065-nota fiscal.txt");
    ASSERT_TRUE(pw::EnviaArquivo(*Local, local, nome, pasta).ok());
    QByteArray lido;
    // The address carries %20 for the blank, so the bytes come back just if it leads to the name
    // as it was stored.
    ASSERT_TRUE(pw::LeArquivo(*Local, pw::EnderecoDoArquivo(*Local, pasta, nome), lido).ok());
    EXPECT_EQ(lido, QByteArray("conteudo"));
}

EXQ_INSTANTIATE_DB_TEST(PastaWeb);

} // namespace
