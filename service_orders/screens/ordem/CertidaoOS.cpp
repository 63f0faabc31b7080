/*
 * Moves a death certificate's file into and out of the orders' bucket and writes or deletes its
 * row in the database. The store calls answer a text that is empty on success and otherwise holds
 * the reason, while the row calls throw, so the caller has two kinds of failure to handle. Upload
 * and removal build the object's key in the same way, so a removal finds the uploaded object when
 * it is given the same stored name.
 */
#include "service_orders/screens/ordem/CertidaoOS.h"

#include "core/Local.h"
#include "core/services/TamanhoArquivo.h"
#include "core/uDM.h"
#include "platform/db/Procedures.h"
#include "platform/net/ObjectStore.h"
#include "supervision/Public.h"

#include <QApplication>
#include <stdexcept>

namespace exq::service_orders {

namespace {

// The hourglass while the store is called, restored on every path.
class Ampulheta {
public:
    Ampulheta() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Ampulheta() { QApplication::restoreOverrideCursor(); }
    // Qt stacks override cursors, so a copy would restore twice and take off a cursor set
    // elsewhere.
    Ampulheta(const Ampulheta&) = delete;
    Ampulheta& operator=(const Ampulheta&) = delete;
};

QString chaveDoObjeto(const QString& nmArquivo)
{
    return exq::net::objectKey(exq::supervision::PastaArmazenamentoOS(*Local->Implantacao), nmArquivo);
}

exq::net::ObjectStoreClient cliente()
{
    return exq::net::ObjectStoreClient(exq::supervision::ArmazenamentoOS(*Local->Implantacao));
}

} // namespace

QString ArmazemDaCertidao::Envia(const QString& arquivoLocal, const QString& nmArquivo)
{
    const Ampulheta ampulheta;
    exq::net::ObjectStoreClient s3 = cliente();
    // A bucket that cannot be ensured ends the upload here, before the file is sent.
    if (const auto balde = s3.ensureBucket(); !balde.ok())
        return balde.text;
    const auto envio = s3.putFile(chaveDoObjeto(nmArquivo), arquivoLocal);
    return envio.ok() ? QString() : envio.text;
}

QString ArmazemDaCertidao::Remove(const QString& nmArquivo)
{
    const Ampulheta ampulheta;
    const auto remocao = cliente().remove(chaveDoObjeto(nmArquivo));
    return remocao.ok() ? QString() : remocao.text;
}

void GravaArquivoOS(int idOS, const QString& nmArquivo, const QString& arquivoLocal)
{
    exq::db::StoredProc sp(DM->ADOConnection1, QString::fromLatin1(exq::supervision::kSPIfunArquivoOS));
    // The size is measured on the local file at this point, not on the stored object.
    sp.setParam(QStringLiteral("@idOS"), idOS)
        .setParam(QStringLiteral("@nmArquivo"), nmArquivo)
        .setParam(QStringLiteral("@dsTamanho"),
                  exq::text::FormataTamanhoArquivo(exq::text::TamanhoDoArquivo(arquivoLocal)))
        .setParam(QStringLiteral("@idTipoArquivo"), exq::supervision::kTipoArquivoCertidao);
    sp.ExecProc();
    if (sp.Retorno() == -1)
        throw std::runtime_error("A Certidão de Óbito não foi gravada na OS.");
}

void ExcluiLinhaDaCertidao(int idOS, int idArquivoOS)
{
    exq::db::StoredProc sp(DM->ADOConnection1, QString::fromLatin1(exq::supervision::kSPDfunArquivoCertidaoOS));
    sp.setParam(QStringLiteral("@idArquivoOS"), idArquivoOS)
        .setParam(QStringLiteral("@idOS"), idOS)
        .setParam(QStringLiteral("@nmLogin"), Local->nmLogin);
    sp.ExecProc();
    // A -1 leaves as an exception, so the caller does not go on to commit.
    if (sp.Retorno() == -1)
        throw std::runtime_error("A Certidão de Óbito da OS já não estava gravada.");
}

} // namespace exq::service_orders
