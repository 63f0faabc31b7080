// The documents an air transfer needs, grouped by type, and the ones chosen for each order.
#include "core/TabelasDaOS.h"
#include "platform/db/ProcedureRefusal.h"
#include "platform/db/Procedures.h"
#include "platform/db/Schema.h"
#include "platform/db/TableProcedures.h"
#include "supervision/Public.h"

namespace {

// Adds a document to an order once: a document the order already holds (also when another
// workstation added it a moment before) is refused, naming it.
void SPIfunDocumentoTrasladoAereoOS(exq::db::ProcedureCall& c)
{
    // Both statements below share these parameters, so the refusal names the document of the very
    // call that failed.
    const exq::db::SqlParams params{{":os", c.in(QStringLiteral("@idOS"))},
                                    {":doc", c.in(QStringLiteral("@idDocumento"))}};
    // The check and the insert are one statement, so two workstations adding the same pair at once
    // cannot both get a row. ON CONFLICT needs a unique index over exactly (idOS, idDocumento),
    // which the second migration creates. When the pair is already there nothing is inserted and
    // RETURNING yields no row.
    const QVariant id = c.scalar(QStringLiteral("INSERT INTO funDocumentoTrasladoAereoOS (idOS, idDocumento) "
                                                "VALUES (:os, :doc) ON CONFLICT (idOS, idDocumento) DO NOTHING "
                                                "RETURNING idDocumentoOs"),
                                 params);
    // No returned key means that the pair was already held; a new row has a key, since
    // idDocumentoOs is generated.
    if (id.isNull()) {
        const QString nome = c.scalar(QStringLiteral("SELECT TRIM(nmDocumento) FROM funDocumentoTrasladoAereo "
                                                     "WHERE idDocumento = :doc"),
                                      params)
                                 .toString();
        exq::db::refuse(c, QStringLiteral("O documento \"%1\" já está na OS.").arg(nome));
        return;
    }
    c.out(QStringLiteral("idDocumentoOs"), id);
    c.setRetorno(1);
}

// The lambda runs while static objects are initialised, and the constant exists just to make that
// happen. Nothing has to call into this code for the migrations and procedures to be known.
const bool registeredTrasladoAereo = [] {
    // The tables are created in the order of their references: types, documents, then the
    // documents of orders. The migration after this one must delete repeated pairs before it
    // builds the unique index, or the index would fail on them. With rows 5 and 9 holding the same
    // pair, MIN is 5, so 9 goes and 5 stays.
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
    // A document is chosen once per order. Pairs held twice before keep their first row; the
    // index by order alone is covered by the pair's.
    exq::db::Migrations::add({
        QStringLiteral("20261213_1702_supervision_traslado_aereo_unico"),
        QStringLiteral("DELETE FROM funDocumentoTrasladoAereoOS WHERE idDocumentoOs > "
                       "(SELECT MIN(D.idDocumentoOs) FROM funDocumentoTrasladoAereoOS D "
                       " WHERE D.idOS = funDocumentoTrasladoAereoOS.idOS "
                       " AND D.idDocumento = funDocumentoTrasladoAereoOS.idDocumento);"
                       "DROP INDEX ixFunDocumentoTrasladoAereoOS_OS;"
                       "CREATE UNIQUE INDEX uxFunDocumentoTrasladoAereoOS ON funDocumentoTrasladoAereoOS "
                       "(idOS, idDocumento)"),
    });
    namespace s = exq::supervision;
    // The procedure named here is the SPD one. The SPI one is added by hand below, because it has
    // to turn a repeated pair into a refusal.
    exq::db::registerTableProcedures({QStringLiteral("funDocumentoTrasladoAereoOS"),
                                      QStringLiteral("idDocumentoOs"),
                                      {QStringLiteral("idOS"), QStringLiteral("idDocumento")},
                                      QString(),
                                      QString(),
                                      QString::fromLatin1(s::kSPDfunDocumentoTrasladoAereoOS)});
    exq::db::ProcedureRegistry::add(
        {QString::fromLatin1(s::kSPIfunDocumentoTrasladoAereoOS), SPIfunDocumentoTrasladoAereoOS});
    exq::ordens::RegistraTabelaDaOS(QStringLiteral("funDocumentoTrasladoAereoOS"));
    return true;
}();

} // namespace
