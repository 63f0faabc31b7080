#include "supervision/CertidaoOS.h"

#include "core/services/PastaWeb.h"
#include "core/services/TamanhoArquivo.h"
#include "core/services/TextServices.h"
#include "core/uDM.h"
#include "platform/db/DbError.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "supervision/Ampulheta.h"
#include "supervision/DocumentosOS.h"
#include "supervision/Public.h"

#include <QApplication>
#include <QFileInfo>

namespace exq::supervision {

namespace {

exq::db::Connection& db()
{
    return DM->ADOConnection1;
}

QString Chave(const LocalDaCertidao& local, const QString& nome)
{
    return exq::net::objectKey(local.pasta, nome);
}

// Empty when the object went.
QString RemoveObjeto(const LocalDaCertidao& local, const QString& nome)
{
    Ampulheta ampulheta;
    const exq::net::ObjectStoreResult r = exq::net::ObjectStoreClient(local.loja).remove(Chave(local, nome));
    return r.ok() ? QString() : r.text;
}

void Executa(exq::db::StoredProc& sp)
{
    sp.ExecProc();
    if (sp.Retorno() == -1)
        throw exq::db::DbError(QStringLiteral("A certidão da OS foi alterada por outro usuário. Abra a OS novamente."));
}

} // namespace

std::optional<CertidaoOS> CertidaoDaOS(int idOS)
{
    exq::db::Query q(db(),
                     QStringLiteral("SELECT idArquivoOS, nmArquivo FROM funArquivoOS WHERE idTipoArquivo = :tipo "
                                    "AND idOS = :os ORDER BY idArquivoOS DESC LIMIT 1"),
                     {{":tipo", kTipoArquivoCertidao}, {":os", idOS}});
    if (!q.next() || q.text(QStringLiteral("nmArquivo")).trimmed().isEmpty())
        return std::nullopt;
    return CertidaoOS{q.value(QStringLiteral("idArquivoOS")).toInt(), q.text(QStringLiteral("nmArquivo")).trimmed()};
}

QString NomeDaCertidao(const QDateTime& horaDoServidor, const QString& arquivoLocal)
{
    return horaDoServidor.toString(QStringLiteral("yyMMddHHmmsszzz")) + u'-' +
           exq::text::TrocaCaracterEspecial(QFileInfo(arquivoLocal).fileName(), true);
}

QString ExcluiCertidao(HostDocumentosOS& host, const CertidaoOS& certidao, const LocalDaCertidao& local,
                       const QString& nmLogin)
{
    {
        exq::db::Transaction tx(db());
        exq::db::StoredProc sp(db(), QString::fromLatin1(kSPDfunArquivoCertidaoOS));
        sp.setParam(QStringLiteral("@idArquivoOS"), certidao.idArquivoOS)
            .setParam(QStringLiteral("@idOS"), host.idOS())
            .setParam(QStringLiteral("@nmLogin"), nmLogin);
        Executa(sp);
        host.GravaHistorico(QStringLiteral("EXCLUÍDO CERTIDÃO DE ÓBITO"));
        tx.commit();
    }
    return RemoveObjeto(local, certidao.nmArquivo);
}

QString AlteraCertidao(HostDocumentosOS& host, const CertidaoOS& atual, const QString& arquivoLocal,
                       const QString& nmNovo, const LocalDaCertidao& local)
{
    if (!exq::pastaweb::NomeDeBase(nmNovo))
        throw exq::db::DbError(QStringLiteral("O nome do arquivo \"%1\" não é válido.").arg(nmNovo));
    {
        Ampulheta ampulheta;
        exq::net::ObjectStoreClient loja(local.loja);
        exq::net::ObjectStoreResult r = loja.ensureBucket();
        if (r.ok())
            r = loja.putFile(Chave(local, nmNovo), arquivoLocal);
        if (!r.ok())
            throw exq::db::DbError(r.text);
    }
    try {
        exq::db::Transaction tx(db());
        exq::db::StoredProc exclui(db(), QString::fromLatin1(kSPDfunArquivoOS));
        exclui.setParam(QStringLiteral("@idArquivoOS"), atual.idArquivoOS);
        Executa(exclui);
        exq::db::StoredProc grava(db(), QString::fromLatin1(kSPIfunArquivoOS));
        grava.setParam(QStringLiteral("@idOS"), host.idOS())
            .setParam(QStringLiteral("@nmArquivo"), nmNovo)
            .setParam(QStringLiteral("@dsTamanho"),
                      exq::text::FormataTamanhoArquivo(exq::text::TamanhoDoArquivo(arquivoLocal)))
            .setParam(QStringLiteral("@idTipoArquivo"), kTipoArquivoCertidao);
        Executa(grava);
        host.GravaHistorico(QStringLiteral("ALTERADO CERTIDÃO DE ÓBITO"));
        tx.commit();
    } catch (...) {
        RemoveObjeto(local, nmNovo);
        throw;
    }
    return RemoveObjeto(local, atual.nmArquivo);
}

} // namespace exq::supervision
