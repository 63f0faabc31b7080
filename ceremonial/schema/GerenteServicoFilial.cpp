// The branches each ceremonial service manager serves (the branch's ceremonial floor value is a
// column of the kernel's branch table: core/schema/GeneralSchema.cpp).
#include "platform/db/Schema.h"

namespace {

const bool registeredGerenteServicoFilial = [] {
    exq::db::Migrations::add({
        QStringLiteral("20261212_1551_ceremonial_gerente_servico_filial"),
        QStringLiteral("CREATE TABLE cerGerenteServicoFilial ("
                       " idGerenteServicoFilial {{ID}},"
                       " idGerenteServico INTEGER NOT NULL,"
                       " idFilial INTEGER NOT NULL REFERENCES tbgFilial (idFilial));"
                       "CREATE INDEX ixCerGerenteServicoFilial_filial ON cerGerenteServicoFilial (idFilial)"),
    });
    return true;
}();

} // namespace
