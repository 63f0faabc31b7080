// What a new database starts with: the order statuses and order types the order screen tests
// by key, and Brazil's 27 states in their regions, so that the first order and the first
// address need nothing typed in by hand. Rows a deployment already has are left as they are.
#include "platform/db/Schema.h"

namespace {

const bool registeredDadosIniciais = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261213_0257_registries_dados_iniciais"),
        QStringLiteral(
            // Every save of an order stores status 1; 2 and 3 lock the order against edits.
            "INSERT INTO FunStatusOS (idStatusOS, nmStatusOS, flAtiva)"
            " SELECT 1, 'ABERTA', 1 WHERE NOT EXISTS (SELECT 1 FROM FunStatusOS WHERE idStatusOS = 1);"
            "INSERT INTO FunStatusOS (idStatusOS, nmStatusOS, flAtiva)"
            " SELECT 2, 'EXECUTADA', 1 WHERE NOT EXISTS (SELECT 1 FROM FunStatusOS WHERE idStatusOS = 2);"
            "INSERT INTO FunStatusOS (idStatusOS, nmStatusOS, flAtiva)"
            " SELECT 3, 'CONCLUÍDA', 1 WHERE NOT EXISTS (SELECT 1 FROM FunStatusOS WHERE idStatusOS = 3);"
            // The order types the order's rules name by key: a private order, a plan member's, a
            // donation, a member in default within the waiting period, a dependant whose waiting
            // period was waived.
            "INSERT INTO funTipoOS (idTipoOS, nmTipoOS, dsTipoOS, flAssociado, flDesativado)"
            " SELECT 5, 'PARTICULAR', 'OS particular', 0, 0"
            " WHERE NOT EXISTS (SELECT 1 FROM funTipoOS WHERE idTipoOS = 5);"
            "INSERT INTO funTipoOS (idTipoOS, nmTipoOS, dsTipoOS, flAssociado, flDesativado)"
            " SELECT 6, 'ASSOCIADO', 'OS de associado', 1, 0"
            " WHERE NOT EXISTS (SELECT 1 FROM funTipoOS WHERE idTipoOS = 6);"
            "INSERT INTO funTipoOS (idTipoOS, nmTipoOS, dsTipoOS, flAssociado, flDesativado)"
            " SELECT 7, 'DOAÇÃO', 'OS de doação', 0, 0"
            " WHERE NOT EXISTS (SELECT 1 FROM funTipoOS WHERE idTipoOS = 7);"
            "INSERT INTO funTipoOS (idTipoOS, nmTipoOS, dsTipoOS, flAssociado, flDesativado)"
            " SELECT 10, 'INADIMPLENTE NA CARÊNCIA', 'Associado inadimplente dentro da carência', 1, 0"
            " WHERE NOT EXISTS (SELECT 1 FROM funTipoOS WHERE idTipoOS = 10);"
            "INSERT INTO funTipoOS (idTipoOS, nmTipoOS, dsTipoOS, flAssociado, flDesativado)"
            " SELECT 12, 'DISPENSA DE CARÊNCIA', 'Dependente com dispensa de carência', 1, 0"
            " WHERE NOT EXISTS (SELECT 1 FROM funTipoOS WHERE idTipoOS = 12);"
            // The states, each in its region; a state a deployment already registered under its
            // abbreviation is kept.
            "INSERT INTO tbgEstado (sgEstado, nmEstado, flHomologado, idRegiao)"
            " SELECT U.sg, U.nm, 1, R.idRegiao FROM ("
            "  SELECT 'AC' AS sg, 'Acre' AS nm, 'Norte' AS regiao"
            "  UNION ALL SELECT 'AL', 'Alagoas', 'Nordeste'"
            "  UNION ALL SELECT 'AP', 'Amapá', 'Norte'"
            "  UNION ALL SELECT 'AM', 'Amazonas', 'Norte'"
            "  UNION ALL SELECT 'BA', 'Bahia', 'Nordeste'"
            "  UNION ALL SELECT 'CE', 'Ceará', 'Nordeste'"
            "  UNION ALL SELECT 'DF', 'Distrito Federal', 'Centro-Oeste'"
            "  UNION ALL SELECT 'ES', 'Espírito Santo', 'Sudeste'"
            "  UNION ALL SELECT 'GO', 'Goiás', 'Centro-Oeste'"
            "  UNION ALL SELECT 'MA', 'Maranhão', 'Nordeste'"
            "  UNION ALL SELECT 'MT', 'Mato Grosso', 'Centro-Oeste'"
            "  UNION ALL SELECT 'MS', 'Mato Grosso do Sul', 'Centro-Oeste'"
            "  UNION ALL SELECT 'MG', 'Minas Gerais', 'Sudeste'"
            "  UNION ALL SELECT 'PA', 'Pará', 'Norte'"
            "  UNION ALL SELECT 'PB', 'Paraíba', 'Nordeste'"
            "  UNION ALL SELECT 'PR', 'Paraná', 'Sul'"
            "  UNION ALL SELECT 'PE', 'Pernambuco', 'Nordeste'"
            "  UNION ALL SELECT 'PI', 'Piauí', 'Nordeste'"
            "  UNION ALL SELECT 'RJ', 'Rio de Janeiro', 'Sudeste'"
            "  UNION ALL SELECT 'RN', 'Rio Grande do Norte', 'Nordeste'"
            "  UNION ALL SELECT 'RS', 'Rio Grande do Sul', 'Sul'"
            "  UNION ALL SELECT 'RO', 'Rondônia', 'Norte'"
            "  UNION ALL SELECT 'RR', 'Roraima', 'Norte'"
            "  UNION ALL SELECT 'SC', 'Santa Catarina', 'Sul'"
            "  UNION ALL SELECT 'SP', 'São Paulo', 'Sudeste'"
            "  UNION ALL SELECT 'SE', 'Sergipe', 'Nordeste'"
            "  UNION ALL SELECT 'TO', 'Tocantins', 'Norte'"
            " ) U JOIN tbgRegiao R ON R.nmRegiao = U.regiao"
            " WHERE NOT EXISTS (SELECT 1 FROM tbgEstado E WHERE E.sgEstado = U.sg)"
            " ORDER BY U.nm"),
        // Keys given by hand leave the identities behind; new rows come after them.
        QStringLiteral("SELECT setval(pg_get_serial_sequence('funstatusos', 'idstatusos'), "
                       "(SELECT MAX(idStatusOS) FROM FunStatusOS));"
                       "SELECT setval(pg_get_serial_sequence('funtipoos', 'idtipoos'), "
                       "(SELECT MAX(idTipoOS) FROM funTipoOS))"),
    });
    return true;
}();

} // namespace
