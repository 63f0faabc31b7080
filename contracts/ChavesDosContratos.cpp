#include "contracts/ChavesDosContratos.h"

#include "core/Local.h"
#include "platform/app/DeploymentSettings.h"
#include "platform/app/IntegerSetting.h"

namespace exq::contracts {

namespace {

const QString kFormasRestritas = QStringLiteral("PlanoDePagamento/FormasPagamentoRestritas");
const QString kFormasRestritasDoSistema = QStringLiteral("21,6");
const QString kTiposReadesao = QStringLiteral("Faturamento/TiposVendaReadesao");
const QString kTiposReadesaoDoSistema = QStringLiteral("122,125");

const bool semeadoChavesDosContratos = [] {
    exq::DeploymentSettings::seed(kFormasRestritas, kFormasRestritasDoSistema);
    exq::DeploymentSettings::seed(kTiposReadesao, kTiposReadesaoDoSistema);
    return true;
}();

QList<int> chaves(const QString& nome, const QString& doSistema)
{
    if (Local && Local->Implantacao) {
        const QList<int> lista = exq::integerListSetting(*Local->Implantacao, nome);
        if (!lista.isEmpty())
            return lista;
    }
    return exq::integerList(doSistema);
}

} // namespace

QList<int> FormasPagamentoRestritasDoPlano()
{
    return chaves(kFormasRestritas, kFormasRestritasDoSistema);
}

QList<int> TiposVendaReadesao()
{
    return chaves(kTiposReadesao, kTiposReadesaoDoSistema);
}

} // namespace exq::contracts
