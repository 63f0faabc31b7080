/*
 * Finds, names, removes and replaces the death certificate of an order, whose row lives in the
 * database and whose content lives in the object store. Removal is handed to the general routine
 * for an order's files, while replacement is done here because it swaps two rows in one
 * transaction. The two sides cannot commit together, so the new object is stored before the rows
 * change and the old one is removed only after the commit.
 */
#include "supervision/CertidaoOS.h"

#include "core/services/PastaWeb.h"
#include "core/services/TamanhoArquivo.h"
#include "core/services/TextServices.h"
#include "core/uDM.h"
#include "platform/db/DbError.h"
#include "platform/db/Procedures.h"
#include "platform/db/Query.h"
#include "supervision/ArquivosOS.h"
#include "supervision/DocumentosOS.h"
#include "supervision/Public.h"

#include <QFileInfo>

namespace exq::supervision {

namespace {

exq::db::Connection& db()
{
    return DM->ADOConnection1;
}

void Executa(exq::db::StoredProc& sp)
{
    sp.ExecProc();
    // A return code of -1 means the procedure refused the change; throwing here keeps the caller
    // from reaching its commit.
    if (sp.Retorno() == -1)
        throw exq::db::DbError(QStringLiteral("A certidão da OS foi alterada por outro usuário. Abra a OS novamente."));
}

} // namespace

exq::db::Connection::Statement LeituraCertidaoDaOS(int idOS)
{
    // The highest key counts as the newest, so one row is enough even if the order has several
    // certificates.
    return {QStringLiteral("SELECT idArquivoOS, nmArquivo FROM funArquivoOS WHERE idTipoArquivo = :tipo "
                           "AND idOS = :os ORDER BY idArquivoOS DESC LIMIT 1"),
            {{":tipo", kTipoArquivoCertidao}, {":os", idOS}}};
}

std::optional<CertidaoOS> CertidaoDaOS(int idOS)
{
    const exq::db::Connection::Statement leitura = LeituraCertidaoDaOS(idOS);
    exq::db::Query q(db(), leitura.sql, leitura.params);
    if (!q.next() || q.text(QStringLiteral("nmArquivo")).trimmed().isEmpty())
        return std::nullopt;
    return CertidaoOS{q.value(QStringLiteral("idArquivoOS")).toInt(), q.text(QStringLiteral("nmArquivo")).trimmed()};
}

QString NomeDaCertidao(const QDateTime& horaDoServidor, const QString& arquivoLocal)
{
    // 5 March 2024, 14:07:09.042 gives "240305140709042-": year first, so names sort by time, and
    // milliseconds keep two quick uploads apart.
    return horaDoServidor.toString(QStringLiteral("yyMMddHHmmsszzz")) + u'-' +
           exq::text::TrocaCaracterEspecial(QFileInfo(arquivoLocal).fileName(), true);
}

QString ExcluiCertidao(HostDocumentosOS& host, const CertidaoOS& certidao, const LocalDaCertidao& local,
                       const QString& nmLogin)
{
    return ExcluiArquivoOS(host, local, {certidao.idArquivoOS, certidao.nmArquivo, kTipoArquivoCertidao, QString()},
                           nmLogin, QStringLiteral("EXCLUÍDO CERTIDÃO DE ÓBITO"));
}

QString AlteraCertidao(HostDocumentosOS& host, const CertidaoOS& atual, const QString& arquivoLocal,
                       const QString& nmNovo, const LocalDaCertidao& local)
{
    // Checked before anything is stored, so a refused name leaves nothing to undo. The new name
    // must also differ from the current one, because the last step removes the object of the old
    // name.
    if (!exq::pastaweb::NomeDeBase(nmNovo))
        throw exq::db::DbError(QStringLiteral("O nome do arquivo \"%1\" não é válido.").arg(nmNovo));
    // Outside the try block: when the upload fails there is no new object to take away.
    if (const QString erro = EnviaArquivoOS(local, nmNovo, arquivoLocal); !erro.isEmpty())
        throw exq::db::DbError(erro);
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
        // The result of this removal is ignored so that the caller receives the error that stopped
        // the swap. A failing commit also ends here.
        RemoveArquivoOS(local, nmNovo);
        throw;
    }
    // The rows already point to the new file, so a failure from here on is returned as text, not
    // thrown.
    return RemoveArquivoOS(local, atual.nmArquivo);
}

} // namespace exq::supervision
