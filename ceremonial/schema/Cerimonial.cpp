// The ceremonial of one component of a service order or of a sale (cerCerimonial: exactly one of
// the two, the five costs in cents) and the ceremonialists who worked it with their commission
// (cerCerimonialistaCerimonial, in cents). One ceremonial per order or sale and component, a
// ceremonialist once per ceremonial. The rows of an order go with it.
#include "core/TabelasDaOS.h"
#include "platform/db/Schema.h"

namespace {

const bool registered = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261216_1132_ceremonial_cerimonial"),
        QStringLiteral("CREATE TABLE cerCerimonial ("
                       " idCerimonial {{ID}},"
                       " dtCerimonial {{DATETIME}},"
                       " idOS INTEGER,"
                       " idVenda INTEGER,"
                       " idFilial INTEGER NOT NULL REFERENCES tbgFilial (idFilial),"
                       " dtCadastro {{DATETIME}} NOT NULL,"
                       " idComponente INTEGER NOT NULL REFERENCES funComponente (idComponente),"
                       " idUsuarioCadastro INTEGER NOT NULL,"
                       " vlGrafica BIGINT NOT NULL DEFAULT 0,"
                       " vlRozorizevuzi BIGINT NOT NULL DEFAULT 0,"
                       " vlAdornos BIGINT NOT NULL DEFAULT 0,"
                       " vlDeslocamentoPadre BIGINT NOT NULL DEFAULT 0,"
                       " vlOutrosCustos BIGINT NOT NULL DEFAULT 0,"
                       " CHECK ((idOS IS NULL AND idVenda IS NOT NULL) OR (idOS IS NOT NULL AND idVenda IS NULL)));"
                       "CREATE UNIQUE INDEX uxCerCerimonial_os ON cerCerimonial (idOS, idComponente);"
                       "CREATE UNIQUE INDEX uxCerCerimonial_venda ON cerCerimonial (idVenda, idComponente);"
                       "CREATE INDEX ixCerCerimonial_cadastro ON cerCerimonial (dtCadastro);"
                       "CREATE INDEX ixCerCerimonial_filial ON cerCerimonial (idFilial, dtCadastro);"
                       "CREATE TABLE cerCerimonialistaCerimonial ("
                       " idCerimonialistaCerimonial {{ID}},"
                       " idCerimonialista INTEGER NOT NULL REFERENCES cerCerimonialista (idCerimonialista),"
                       " idCerimonial INTEGER NOT NULL REFERENCES cerCerimonial (idCerimonial),"
                       " vlComissao BIGINT NOT NULL DEFAULT 0,"
                       " flNaoComissionar SMALLINT NOT NULL DEFAULT 0);"
                       "CREATE UNIQUE INDEX uxCerCerimonialistaCerimonial ON cerCerimonialistaCerimonial "
                       "(idCerimonial, idCerimonialista);"
                       "CREATE INDEX ixCerCerimonialistaCerimonial_cerimonialista ON cerCerimonialistaCerimonial "
                       "(idCerimonialista)"),
    });
    exq::ordens::RegistraTabelaDaOS(QStringLiteral("cerCerimonial"));
    exq::ordens::RegistraTabelaDaOS({.tabela = QStringLiteral("cerCerimonialistaCerimonial"),
                                     .coluna = QStringLiteral("idCerimonial"),
                                     .origem = QStringLiteral("cerCerimonial"),
                                     .chaveOrigem = QStringLiteral("idCerimonial")});
    return true;
}();

} // namespace
