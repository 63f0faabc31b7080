/*
 * Two lists of registry keys come from the deployment's settings, each read by a setting name
 * paired with the system's own list; the same pairs are seeded during static initialisation.
 */
#include "contracts/ChavesDosContratos.h"

#include "core/ChavesDaImplantacao.h"
#include "platform/app/DeploymentSettings.h"

namespace exq::contracts {

namespace {

const QString kFormasRestritas = QStringLiteral("PlanoDePagamento/FormasPagamentoRestritas");
const QString kFormasRestritasDoSistema = QStringLiteral("21,6");
const QString kTiposReadesao = QStringLiteral("Faturamento/TiposVendaReadesao");
const QString kTiposReadesaoDoSistema = QStringLiteral("122,125");

// Must stay below the four constants it uses: globals of one file are initialised in the order
// they are defined.
const bool semeadoChavesDosContratos = [] {
    exq::DeploymentSettings::seed(kFormasRestritas, kFormasRestritasDoSistema);
    exq::DeploymentSettings::seed(kTiposReadesao, kTiposReadesaoDoSistema);
    return true;
}();

} // namespace

QList<int> FormasPagamentoRestritasDoPlano()
{
    return exq::chavesDaImplantacao(kFormasRestritas, kFormasRestritasDoSistema);
}

QList<int> TiposVendaReadesao()
{
    return exq::chavesDaImplantacao(kTiposReadesao, kTiposReadesaoDoSistema);
}

} // namespace exq::contracts
