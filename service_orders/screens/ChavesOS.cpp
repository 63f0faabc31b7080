/*
 * Reads an order type's key from the deployment settings, with a seeded number behind it.
 */
#include "service_orders/screens/ChavesOS.h"

#include "core/Local.h"
#include "platform/app/DeploymentSettings.h"

namespace exq::service_orders {

namespace {

const QString kTipoOSDoacao = QStringLiteral("OrdemServico/TipoOSDoacao");
constexpr int kTipoOSDoacaoDoSistema = 7;

// This initializer runs while the program's static objects are built and relies on `kTipoOSDoacao`
// above it being constructed first.
const bool semeado = [] {
    exq::DeploymentSettings::seed(kTipoOSDoacao, kTipoOSDoacaoDoSistema);
    return true;
}();

int chave(const QString& nome, int doSistema)
{
    if (!Local || !Local->Implantacao)
        return doSistema;
    bool ok = false;
    const int valor = Local->Implantacao->value(nome).toInt(&ok);
    // A missing or non-numeric setting falls back to the system's number.
    return ok ? valor : doSistema;
}

} // namespace

int TipoOSDoacao()
{
    return chave(kTipoOSDoacao, kTipoOSDoacaoDoSistema);
}

} // namespace exq::service_orders
