#pragma once

// The death certificate of an order: one file of kind 1 in the order folder of the bucket, its
// row in funArquivoOS. Removing or replacing it keeps the rows and the bucket in step: the
// store is written before the rows change and cleared after they did, and a step that fails
// leaves the certificate that was there.
#include "platform/db/Connection.h"
#include "platform/net/ObjectStore.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace exq::supervision {

class HostDocumentosOS;

struct CertidaoOS {
    int idArquivoOS = 0;
    QString nmArquivo;
};

// Where the certificates go: the store and the order folder inside its bucket.
struct LocalDaCertidao {
    exq::net::ObjectStoreSettings loja;
    QString pasta;
};

// The order's newest certificate; nothing when it has none or its name is empty.
std::optional<CertidaoOS> CertidaoDaOS(int idOS);
// Its statement, for reads sent together (db::ReadsAhead).
exq::db::Connection::Statement LeituraCertidaoDaOS(int idOS);
// The name a chosen file is stored under: the server's time "yyMMddHHmmsszzz", "-" and the
// file's own name with its accents, blanks and symbols taken out.
QString NomeDaCertidao(const QDateTime& horaDoServidor, const QString& arquivoLocal);

// "Excluir Certidão de Óbito": the row and the history line "EXCLUÍDO CERTIDÃO DE ÓBITO" in
// one transaction, then the object. Throws, nothing changed, when the row cannot go; returns
// the store's complaint when the object stayed (empty when it went too).
QString ExcluiCertidao(HostDocumentosOS& host, const CertidaoOS& certidao, const LocalDaCertidao& local,
                       const QString& nmLogin);

// "Alterar Certidão de Óbito": `arquivoLocal` stored as `nmNovo`, then one transaction swaps the
// rows and writes "ALTERADO CERTIDÃO DE ÓBITO", then the old object goes. Throws, nothing
// changed, when the upload or the rows fail (a new object already stored is removed); returns
// the store's complaint when the old object stayed.
QString AlteraCertidao(HostDocumentosOS& host, const CertidaoOS& atual, const QString& arquivoLocal,
                       const QString& nmNovo, const LocalDaCertidao& local);

} // namespace exq::supervision
