#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"

namespace exq::test {

// A table of orders of the tests' own, so that the report base is tried on the kernel alone:
// a number, the instant it was taken (a date-time), its due day (a date), the receiving branch
// and a status.
inline void criaOrdensDeTeste(exq::db::Connection& conexao)
{
    conexao.exec(conexao.dialect().expandTypes(
        QStringLiteral("CREATE TABLE tstOrdem (cdOS INTEGER, dtOS {{DATETIME}}, dtVencimento {{DATE}},"
                       " idFilialDestino INTEGER, idStatusOS INTEGER)")));
}

} // namespace exq::test
