// The financial back-office's catalog (dbPLOMAR): the program only reads it; the back-office
// system fills it. Its entries with the debited business unit, the business units with the
// branch each stands for, and the apportionment of graves and tombs per order as the back-office
// works it out (kept under the name the reports read it by).
#include "platform/db/Schema.h"

namespace {

const bool registeredBackOfficeSchema = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261216_1500_core_plomar_rateio"),
        QStringLiteral("CREATE TABLE dbPLOMAR.plmUNIDADENEGOCIO ("
                       " idUNIDADENEGOCIO {{ID}},"
                       " nmUNIDADENEGOCIO VARCHAR(100),"
                       " idFilial INTEGER);"
                       "CREATE TABLE dbPLOMAR.plmLANCAMENTO ("
                       " idLANCAMENTO {{ID}},"
                       " idCONTADEBITO INTEGER,"
                       " idCONTACREDITO INTEGER,"
                       " vlLANCAMENTO BIGINT,"
                       " dtLANCAMENTO {{DATETIME}});"
                       // Money in cents; De and Para name the branches FilialDe and FilialPara.
                       "CREATE TABLE dbPLOMAR.vwrateioCovaTumulo ("
                       " cdOS INTEGER,"
                       " dtOS {{DATETIME}},"
                       " vlPago BIGINT,"
                       " ValorLancamento BIGINT,"
                       " De VARCHAR(100),"
                       " Para VARCHAR(100),"
                       " FilialDe INTEGER,"
                       " FilialPara INTEGER)"),
        QStringLiteral("CREATE INDEX ixPlmLancamento_Debito ON dbPLOMAR.plmLANCAMENTO (idCONTADEBITO);"
                       "CREATE INDEX ixRateioCovaTumulo_dtOS ON dbPLOMAR.vwrateioCovaTumulo (dtOS)"),
        QStringLiteral("CREATE INDEX dbPLOMAR.ixPlmLancamento_Debito ON plmLANCAMENTO (idCONTADEBITO);"
                       "CREATE INDEX dbPLOMAR.ixRateioCovaTumulo_dtOS ON vwrateioCovaTumulo (dtOS)"),
    });
    return true;
}();

} // namespace
