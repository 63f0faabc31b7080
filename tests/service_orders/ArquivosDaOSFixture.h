/*
 * Gives file tests an emptied object store and an open order, and reads back both halves of a
 * stored file: the object in the bucket and its row in funArquivoOS. The two are joined by the
 * file name, which the row holds bare and the object's key holds behind the folder. SetUp points
 * the settings at the test store before it opens the screen. Tests then lay files down with
 * guarda() or through the screen, and compare bucket, rows and the list on the tab.
 */
#pragma once

// The order screen on an open order whose files go to the S3 stand-in: objects and rows laid
// down as the program stores them, and what the bucket and the rows hold afterwards.
#include "platform/db/Query.h"
#include "platform/net/ObjectStore.h"
#include "service_orders/screens/ordem/AbaDocumentos.h"
#include "supervision/Public.h"
#include "tests/net/TestPeers.h"
#include "tests/service_orders/CadOSFixture.h"
#include "tests/supervision/ArmazenamentoDeTeste.h"
#include "tests/support/SettingsOverrides.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

class ArquivosDaOSFixture : public BarraDaOS {
protected:
    static constexpr const char* kBucket = "arquivos-os-teste";
    static constexpr const char* kPasta = "exequorio-os";

    void SetUp() override
    {
        BarraDaOS::SetUp();
        if (IsSkipped())
            return;
        loja_ = &exq::test::S3TestServer::shared();
        ASSERT_TRUE(loja_->failure().isEmpty()) << loja_->failure().toStdString();
        ASSERT_TRUE(loja_->reset());
        exq::test::ApontaArmazenamentoOS(ambiente_, *loja_, QString::fromLatin1(kBucket), QString::fromLatin1(kPasta));
        os_ = ordens_[1];
        abre();
        mostra(os_);
    }
    void TearDown() override
    {
        // The screen goes first, while the settings it works with still point at the test store;
        // the base is taken down last.
        frm.reset();
        ambiente_.clear();
        BarraDaOS::TearDown();
    }
    // Built from the test server's own settings and not from `ambiente_`, so a test can spoil the
    // configured key and still look into the bucket.
    exq::net::ObjectStoreClient cliente() const { return exq::net::ObjectStoreClient(loja_->settings(kBucket)); }
    static QString chave(const QString& nome) { return exq::net::objectKey(QString::fromLatin1(kPasta), nome); }
    // A file of the order as the program stores it: the object and its row.
    int guarda(const QString& nome, const QByteArray& bytes, int tipo)
    {
        auto c = cliente();
        EXPECT_TRUE(c.ensureBucket().ok());
        EXPECT_TRUE(c.put(chave(nome), bytes).ok());
        return db()
            .scalar(QStringLiteral("INSERT INTO funArquivoOS (idOS, nmArquivo, dsTamanho, idTipoArquivo) "
                                   "VALUES (:os, :n, '1 KB', :t) RETURNING idArquivoOS"),
                    {{":os", os_}, {":n", nome}, {":t", tipo}})
            .toInt();
    }
    // A get that fails for whatever reason counts as not stored.
    bool guardado(const QString& nome) const { return cliente().get(chave(nome)).ok(); }
    // The objects of the orders' folder.
    QStringList objetos() const
    {
        const exq::net::ObjectStoreResult r = cliente().list(QString::fromLatin1(kPasta) + u'/');
        return r.keys;
    }
    // The order's rows of a kind ("nome|size"), oldest first.
    QStringList linhasDoTipo(int tipo)
    {
        QStringList nomes;
        exq::db::Query q(db(),
                         QStringLiteral("SELECT nmArquivo, dsTamanho FROM funArquivoOS WHERE idOS = :os "
                                        "AND idTipoArquivo = :t ORDER BY idArquivoOS"),
                         {{":os", os_}, {":t", tipo}});
        while (q.next())
            nomes << q.text(QStringLiteral("nmArquivo")) + u'|' + q.text(QStringLiteral("dsTamanho"));
        return nomes;
    }
    QStringList certidoes()
    {
        QStringList nomes;
        // Cuts the size off again: "a.pdf|1 KB" gives "a.pdf".
        for (const QString& linha : linhasDoTipo(exq::supervision::kTipoArquivoCertidao))
            nomes << linha.section(u'|', 0, 0);
        return nomes;
    }
    QString arquivoLocal(const QString& nome, const QByteArray& bytes)
    {
        const QString caminho = pasta_.filePath(nome);
        // The file is closed when `f` goes out of scope, so its bytes are on disk before the
        // caller uses the path.
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return caminho;
    }
    exq::service_orders::AbaDocumentos& aba() { return *frm->Documentos; }
    // The list's captions, in order.
    QStringList listados()
    {
        QStringList l;
        for (int i = 0; i < aba().lvAnexos->topLevelItemCount(); ++i)
            l << aba().lvAnexos->topLevelItem(i)->text(0);
        return l;
    }

    exq::test::S3TestServer* loja_ = nullptr;
    exq::test::SettingsOverrides ambiente_;
    QTemporaryDir pasta_;
    int os_ = 0;
};
