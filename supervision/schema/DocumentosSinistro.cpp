// The claim documents attached to a service order (funDocumentoSinistro: one file for each
// document the order's plan service requires, cntServicoDocumento) and their review statuses.
// The files stay in the web server's folder "ArquivosDocumentos"; the row keeps the stored name.
#include "core/TabelasDaOS.h"
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlValue.h"
#include "platform/db/TableProcedures.h"
#include "supervision/Public.h"

namespace {

using exq::db::ProcedureCall;

// A new document waits for the claim desk's review: status 1. The server dates it. A document
// the order already holds a file for (attached meanwhile at another workstation) is refused.
void spiDocumentoSinistro(ProcedureCall& c)
{
    if (!exq::db::isNull(c.scalar(
            QStringLiteral("SELECT idDocumentoSinistro FROM funDocumentoSinistro "
                           "WHERE idOS = :os AND idServicoDocumento = :documento"),
            {{":os", c.in(QStringLiteral("@idOS"))}, {":documento", c.in(QStringLiteral("@idServicoDocumento"))}})))
        return exq::db::refuse(c, QStringLiteral("Este documento já possui um arquivo anexado nesta O.S."));
    const QVariant id =
        c.scalar(QStringLiteral("INSERT INTO funDocumentoSinistro (idOS, idServicoDocumento, nmArquivo, dsTamanho, "
                                "idUsuarioRegistro, dtRegistro, idStatusDocumentoSinistro) "
                                "VALUES (:os, :documento, :nome, :tamanho, :usuario, fnDataServidor(), :status) "
                                "RETURNING idDocumentoSinistro"),
                 {{":os", c.in(QStringLiteral("@idOS"))},
                  {":documento", c.in(QStringLiteral("@idServicoDocumento"))},
                  {":nome", c.in(QStringLiteral("@nmArquivo"))},
                  {":tamanho", c.in(QStringLiteral("@dsTamanho"), QVariant())},
                  {":usuario", c.in(QStringLiteral("@idUsuarioRegistro"), QVariant())},
                  {":status", exq::supervision::kDocumentoSinistroAnexado}});
    c.out(QStringLiteral("@idDocumentoSinistro"), id);
    c.setRetorno(1);
}

// The claim desk's verdict on a document: approved (4, no reason) or rejected (3, with the
// reason, at most the column's 250 characters). Anything else, or a document that is gone, is
// refused and changes nothing.
void spuStatusDocumentoSinistro(ProcedureCall& c)
{
    namespace s = exq::supervision;
    const int status = c.in(QStringLiteral("@idStatusDocumentoSinistro")).toInt();
    QVariant rejeicao = c.in(QStringLiteral("@dsRejeicao"), QVariant());
    if (status == s::kDocumentoSinistroAprovado)
        rejeicao = QVariant();
    else if (status != s::kDocumentoSinistroReprovado)
        return exq::db::refuse(c, QStringLiteral("Situação do documento inválida."));
    else if (rejeicao.toString().trimmed().isEmpty() || rejeicao.toString().size() > s::kTamanhoRejeicaoDocumento)
        return exq::db::refuse(
            c, QStringLiteral("O motivo da reprovação deve ter até %1 caracteres.").arg(s::kTamanhoRejeicaoDocumento));
    const int alterados =
        c.exec(QStringLiteral("UPDATE funDocumentoSinistro SET idStatusDocumentoSinistro = :status, "
                              "dsRejeicao = :rejeicao WHERE idDocumentoSinistro = :id"),
               {{":id", c.in(QStringLiteral("@idDocumentoSinistro"))}, {":status", status}, {":rejeicao", rejeicao}});
    if (alterados != 1)
        return exq::db::refuse(c, QStringLiteral("Arquivo Não Identificado!"));
    c.setRetorno(1);
}

const bool registeredDocumentosSinistro = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_1131_supervision_documento_sinistro"),
        // The screens rely on the ids: 2 pending, 3 rejected, 4 approved; the names are the
        // deployment's.
        QStringLiteral("CREATE TABLE funStatusDocumentoSinistro ("
                       " idStatusDocumentoSinistro INTEGER PRIMARY KEY,"
                       " nmStatus VARCHAR(50) NOT NULL);"
                       "INSERT INTO funStatusDocumentoSinistro (idStatusDocumentoSinistro, nmStatus) VALUES"
                       " (1, 'Anexado'), (2, 'Pendente'), (3, 'Reprovado'), (4, 'Aprovado');"
                       "CREATE TABLE funDocumentoSinistro ("
                       " idDocumentoSinistro {{ID}},"
                       " idOS INTEGER NOT NULL,"
                       " idServicoDocumento INTEGER NOT NULL REFERENCES cntServicoDocumento (idServicoDocumento),"
                       " nmArquivo VARCHAR(255) NOT NULL,"
                       " dsTamanho VARCHAR(100),"
                       " idUsuarioRegistro INTEGER,"
                       " dtRegistro {{DATETIME}},"
                       " idStatusDocumentoSinistro INTEGER"
                       "  REFERENCES funStatusDocumentoSinistro (idStatusDocumentoSinistro),"
                       " dsRejeicao VARCHAR(250));"
                       "CREATE INDEX ixFunDocumentoSinistro_OS ON funDocumentoSinistro (idOS, idServicoDocumento)"),
    });
    namespace s = exq::supervision;
    exq::db::ProcedureRegistry::add({QString::fromLatin1(s::kSPIfunDocumentoSinistro2), spiDocumentoSinistro, true});
    exq::db::ProcedureRegistry::add(
        {QString::fromLatin1(s::kSPUfunDocumentoSinistro_status), spuStatusDocumentoSinistro});
    exq::db::registerTableProcedures({QStringLiteral("funDocumentoSinistro"),
                                      QStringLiteral("idDocumentoSinistro"),
                                      {},
                                      QString(),
                                      QString(),
                                      QString::fromLatin1(s::kSPDfunDocumentoSinistro)});
    exq::ordens::RegistraTabelaDaOS(QStringLiteral("funDocumentoSinistro"));
    return true;
}();

} // namespace
