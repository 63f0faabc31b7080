// The documents an air transfer needs, grouped by type, and the ones chosen for each order.
#include "platform/db/Schema.h"
#include "platform/db/TableProcedures.h"
#include "supervision/Public.h"

namespace {

const bool registered = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_1133_supervision_traslado_aereo"),
        QStringLiteral("CREATE TABLE funTipoDocumentoTrasladoAereo ("
                       " idTipoDocumento {{ID}},"
                       " nmTipoDocumento VARCHAR(100) NOT NULL);"
                       "CREATE TABLE funDocumentoTrasladoAereo ("
                       " idDocumento {{ID}},"
                       " nmDocumento VARCHAR(200) NOT NULL,"
                       " idTipoDocumento INTEGER NOT NULL REFERENCES funTipoDocumentoTrasladoAereo (idTipoDocumento));"
                       "CREATE TABLE funDocumentoTrasladoAereoOS ("
                       " idDocumentoOs {{ID}},"
                       " idOS INTEGER NOT NULL,"
                       " idDocumento INTEGER NOT NULL REFERENCES funDocumentoTrasladoAereo (idDocumento));"
                       "CREATE INDEX ixFunDocumentoTrasladoAereoOS_OS ON funDocumentoTrasladoAereoOS (idOS)"),
    });
    namespace s = exq::supervision;
    exq::db::registerTableProcedures({QStringLiteral("funDocumentoTrasladoAereoOS"),
                                      QStringLiteral("idDocumentoOs"),
                                      {QStringLiteral("idOS"), QStringLiteral("idDocumento")},
                                      QString::fromLatin1(s::kSPIfunDocumentoTrasladoAereoOS),
                                      QString(),
                                      QString::fromLatin1(s::kSPDfunDocumentoTrasladoAereoOS)});
    return true;
}();

} // namespace
