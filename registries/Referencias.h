#pragma once

#include <QString>
#include <QVariant>

namespace exq::db {
class ProcedureCall;
}

namespace exq::registries {

// True while a column registered with RegistraColunaDeReferencia still names that row of
// `tabelaReferida` (its key `chave`): the row is in use and its delete answers Retorno -1.
bool ReferenciaEmUso(exq::db::ProcedureCall& call, const QString& tabelaReferida, const QVariant& chave);

} // namespace exq::registries
