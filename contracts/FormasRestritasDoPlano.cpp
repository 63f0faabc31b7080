/*
 * Reads a list of payment method keys from the deployment's settings and falls back to the
 * built-in list, which is also the value seeded during static initialisation.
 */
#include "contracts/FormasRestritasDoPlano.h"

#include "core/Local.h"
#include "platform/app/DeploymentSettings.h"
#include "platform/app/IntegerSetting.h"

namespace exq::contracts {

namespace {

const QString kFormasRestritas = QStringLiteral("PlanoDePagamento/FormasPagamentoRestritas");
const QString kFormasRestritasDoSistema = QStringLiteral("21,6");

const bool semeadoFormasRestritasDoPlano = [] {
    exq::DeploymentSettings::seed(kFormasRestritas, kFormasRestritasDoSistema);
    return true;
}();

} // namespace

QList<int> FormasPagamentoRestritasDoPlano()
{
    if (Local && Local->Implantacao) {
        const QList<int> formas = exq::integerListSetting(*Local->Implantacao, kFormasRestritas);
        // An empty result counts as unset, so clearing the setting gives 21 and 6, not an empty
        // list.
        if (!formas.isEmpty())
            return formas;
    }
    return exq::integerList(kFormasRestritasDoSistema);
}

} // namespace exq::contracts
