#include "sales/ChavesVenda.h"

#include "core/Local.h"
#include "platform/app/DeploymentSettings.h"

namespace exq::sales {

namespace {

const QString kTipoRepresentante = QStringLiteral("Vendas/TipoRepresentante");
constexpr int kTipoRepresentanteDoSistema = 2;

const bool semeado = [] {
    exq::DeploymentSettings::seed(kTipoRepresentante, kTipoRepresentanteDoSistema);
    return true;
}();

} // namespace

int TipoRepresentanteVenda()
{
    if (Local && Local->Implantacao) {
        bool ok = false;
        const int valor = Local->Implantacao->value(kTipoRepresentante).toInt(&ok);
        if (ok)
            return valor;
    }
    return kTipoRepresentanteDoSistema;
}

} // namespace exq::sales
