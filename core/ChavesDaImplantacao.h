#pragma once

#include <QList>
#include <QString>

namespace exq {

// The keys a deployment setting lists (rows the deployment numbers in its own registries), or
// the system's own `doSistema` when no session is open or the setting lists none.
QList<int> chavesDaImplantacao(const QString& chave, const QString& doSistema);

} // namespace exq
