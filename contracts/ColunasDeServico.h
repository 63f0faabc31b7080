#pragma once

#include <QString>
#include <QVariant>

namespace exq::db {
class ProcedureCall;
}

namespace exq::contracts {

// A column that names a plan service (cntServico.idServico) in a table of any module: while one
// of its rows holds a service's key, that service cannot be deleted. Each module registers its
// own columns at start-up.
void RegistraColunaDeServico(const QString& tabela, const QString& coluna);
// True while a column registered with RegistraColunaDeServico still names the plan service
// `idServico`: the service is in use and its delete answers Retorno -1.
bool ServicoEmUso(exq::db::ProcedureCall& call, const QVariant& idServico);

} // namespace exq::contracts
