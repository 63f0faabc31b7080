/*
 * Prefers the deployment's own list and parses doSistema only when that comes back empty, so the
 * two sources are never merged.
 */
#include "core/ChavesDaImplantacao.h"

#include "core/Local.h"
#include "platform/app/DeploymentSettings.h"
#include "platform/app/IntegerSetting.h"

namespace exq {

QList<int> chavesDaImplantacao(const QString& chave, const QString& doSistema)
{
    if (Local && Local->Implantacao) {
        const QList<int> lista = integerListSetting(*Local->Implantacao, chave);
        if (!lista.isEmpty())
            return lista;
    }
    return integerList(doSistema);
}

} // namespace exq
