// The death certificate of the open order, replaced and removed from "Opções" against the S3
// stand-in: the rights first, the rows and history in step with the bucket, and a failing
// store that leaves the certificate as it was.
#include "core/uClasses.h"
#include "platform/net/ObjectStore.h"
#include "service_orders/screens/AbaDocumentos.h"
#include "service_orders/screens/AbaOrdemServico.h"
#include "supervision/Public.h"
#include "tests/net/TestPeers.h"
#include "tests/service_orders/CadOSFixture.h"
#include "tests/support/SettingsOverrides.h"
#include "tests/support/Usuarios.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTreeWidget>

using exq::test::dialogs;
namespace s = exq::supervision;

namespace {

constexpr const char* kBucket = "certidoes-teste";
constexpr const char* kPasta = "exequorio-os";

class CertidaoOS : public BarraDaOS {
protected:
    void SetUp() override
    {
        BarraDaOS::SetUp();
        if (IsSkipped())
            return;
        loja_ = std::make_unique<exq::test::S3TestServer>();
        ASSERT_TRUE(loja_->failure().isEmpty()) << loja_->failure().toStdString();
        ambiente_.set(s::kArmazenamentoServidor, loja_->endpoint());
        ambiente_.set(s::kArmazenamentoRegiao, QString::fromLatin1(exq::test::S3TestServer::kRegion));
        ambiente_.set(s::kArmazenamentoBucket, QString::fromLatin1(kBucket));
        ambiente_.set(s::kArmazenamentoPasta, QString::fromLatin1(kPasta));
        ambiente_.set(s::kArmazenamentoChaveDeAcesso, QString::fromLatin1(exq::test::S3TestServer::kKeyId));
        ambiente_.set(s::kArmazenamentoChaveSecreta, QString::fromLatin1(exq::test::S3TestServer::kSecret));
        ambiente_.set(s::kArmazenamentoEnderecamento, QStringLiteral("caminho"));
        ambiente_.set(s::kArmazenamentoCertificadoCA, loja_->caFile());
        os_ = ordens_[1];
        abre();
        mostra(os_);
    }
    void TearDown() override
    {
        frm.reset();
        ambiente_.clear();
        loja_.reset();
        BarraDaOS::TearDown();
    }
    exq::net::ObjectStoreClient cliente() const { return exq::net::ObjectStoreClient(loja_->settings(kBucket)); }
    // A certificate stored as the save stores it: the object and its row.
    int certidao(const QString& nome, const QByteArray& bytes)
    {
        auto c = cliente();
        EXPECT_TRUE(c.ensureBucket().ok());
        EXPECT_TRUE(c.put(exq::net::objectKey(QString::fromLatin1(kPasta), nome), bytes).ok());
        return db()
            .scalar(QStringLiteral("INSERT INTO funArquivoOS (idOS, nmArquivo, dsTamanho, idTipoArquivo) "
                                   "VALUES (:os, :n, '1 KB', 1) RETURNING idArquivoOS"),
                    {{":os", os_}, {":n", nome}})
            .toInt();
    }
    bool guardado(const QString& nome) const
    {
        return exq::net::ObjectStoreClient(loja_->settings(kBucket))
            .get(exq::net::objectKey(QString::fromLatin1(kPasta), nome))
            .ok();
    }
    QStringList certidoes()
    {
        QStringList nomes;
        exq::db::Query q(db(),
                         QStringLiteral("SELECT nmArquivo FROM funArquivoOS WHERE idOS = :os AND idTipoArquivo = 1 "
                                        "ORDER BY idArquivoOS"),
                         {{":os", os_}});
        while (q.next())
            nomes << q.text(QStringLiteral("nmArquivo"));
        return nomes;
    }
    QString arquivoLocal(const QString& nome, const QByteArray& bytes)
    {
        const QString caminho = pasta_.filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return caminho;
    }
    exq::service_orders::AbaDocumentos& aba() { return *frm->Documentos; }
    QAction* item(const char* nome) { return frm->mnuOpcoes->findChild<QAction*>(QLatin1String(nome)); }

    std::unique_ptr<exq::test::S3TestServer> loja_;
    exq::test::SettingsOverrides ambiente_;
    QTemporaryDir pasta_;
    int os_ = 0;
};

TEST_P(CertidaoOS, WithoutTheirRightsNeitherItemAsksAnything)
{
    exq::test::NegaOperacoes(db(), {exq::service_orders::AbaDocumentos::kDireitoAlterarCertidao,
                                    exq::service_orders::AbaDocumentos::kDireitoExcluirCertidao});
    certidao(QStringLiteral("240101000000000-certidao.pdf"), "pdf");
    aba().ExcluirCertidodebito1Click();
    aba().AlterarCertidodebito1Click();
    EXPECT_EQ(dialogs().messages(),
              (QStringList{QStringLiteral("Usuário sem permissão para excluir Certidão de Óbito da OS."),
                           QStringLiteral("Usuário sem permissão para alterar Certidão de Óbito da OS.")}));
    EXPECT_EQ(dialogs().shown.size(), 2);
    EXPECT_EQ(certidoes().size(), 1);
}

TEST_P(CertidaoOS, AnOrderWithoutACertificateOnlySaysSo)
{
    item("AlterarCertidodebito1")->trigger();
    item("ExcluirCertidodebito1")->trigger();
    EXPECT_EQ(dialogs().messages(),
              (QStringList{QStringLiteral("OS sem Certidão Anexada!"), QStringLiteral("OS sem Certidão Anexada!")}));
    EXPECT_EQ(dialogs().shown.size(), 2) << "no file was asked for";
}

TEST_P(CertidaoOS, RemovingTheNewestCertificateKeepsTheOlderListed)
{
    const QString antiga = QStringLiteral("240101000000000-antiga.pdf");
    const QString nova = QStringLiteral("240102000000000-nova.pdf");
    certidao(antiga, "antiga");
    certidao(nova, "nova");
    // No: nothing changes.
    item("ExcluirCertidodebito1")->trigger();
    EXPECT_EQ(certidoes().size(), 2);
    dialogs().answers.enqueue(mrYes);
    item("ExcluirCertidodebito1")->trigger();
    EXPECT_EQ(certidoes(), QStringList{antiga});
    EXPECT_FALSE(guardado(nova));
    EXPECT_TRUE(guardado(antiga));
    EXPECT_EQ(historicoDe(db(), os_).last(), QStringLiteral("EXCLUÍDO CERTIDÃO DE ÓBITO"));
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Arquivo Removido com Sucesso!"));
    EXPECT_TRUE(frm->Ordem->edtArquivo->text().isEmpty());
    EXPECT_TRUE(frm->Estado.Ordem.nmArquivoCertidao.isEmpty());
    ASSERT_EQ(aba().lvAnexos->topLevelItemCount(), 1);
    EXPECT_EQ(aba().lvAnexos->topLevelItem(0)->text(0), QStringLiteral("antiga.pdf"));
}

TEST_P(CertidaoOS, AReplacedCertificateSwapsRowsAndObjectsUnderTheServerTime)
{
    const QString antiga = QStringLiteral("240101000000000-antiga.pdf");
    certidao(antiga, "antiga");
    db().pinClock(QDateTime(QDate(2026, 12, 13), QTime(9, 8, 7, 65)));
    dialogs().paths.enqueue(arquivoLocal(QStringLiteral("Certidão João (2).pdf"), "nova certidão"));
    item("AlterarCertidodebito1")->trigger();
    const QString nova = QStringLiteral("261213090807065-CertidaoJoao2.pdf");
    EXPECT_EQ(certidoes(), QStringList{nova});
    EXPECT_TRUE(guardado(nova));
    EXPECT_FALSE(guardado(antiga));
    EXPECT_EQ(historicoDe(db(), os_).last(), QStringLiteral("ALTERADO CERTIDÃO DE ÓBITO"));
    EXPECT_EQ(dialogs().lastMessage(), QStringLiteral("Arquivo Anexado com Sucesso!"));
    EXPECT_EQ(frm->Ordem->edtArquivo->text(), nova);
    EXPECT_EQ(frm->Estado.Ordem.nmArquivoCertidao, nova);
}

TEST_P(CertidaoOS, AFailedUploadChangesNothing)
{
    const QString antiga = QStringLiteral("240101000000000-antiga.pdf");
    certidao(antiga, "antiga");
    const int linhas = historicoDe(db(), os_).size();
    // A key pair the store refuses.
    ambiente_.set(s::kArmazenamentoChaveSecreta, QStringLiteral("outro-segredo-qualquer-0123456789abcdefghij"));
    dialogs().paths.enqueue(arquivoLocal(QStringLiteral("nova.pdf"), "nova"));
    item("AlterarCertidodebito1")->trigger();
    EXPECT_TRUE(dialogs().lastMessage().startsWith(QStringLiteral("ERRO: "))) << dialogs().lastMessage().toStdString();
    EXPECT_EQ(certidoes(), QStringList{antiga});
    EXPECT_TRUE(guardado(antiga));
    EXPECT_EQ(historicoDe(db(), os_).size(), linhas);
}

EXQ_INSTANTIATE_DB_TEST(CertidaoOS);

} // namespace
