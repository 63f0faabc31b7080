/*
 * Holds what the order tabs share: page, host and order state.
 */
#include "service_orders/screens/AbaOS.h"

#include "service_orders/screens/HostOS.h"

#include <QWidget>

namespace exq::service_orders {

AbaOS::AbaOS(QWidget* pagina, HostOS& host, const TEstadoOS& estado)
    : QObject(pagina), Host(host), E(estado), pagina_(pagina)
{
}

void AbaOS::EscolheNoRegistro(const QString& classe, int& chave, const std::function<void()>& remonta)
{
    if (const auto escolhida = Host.ConsultaRegistro(classe)) {
        // The key is stored before remonta runs, so the rebuild sees it; without a choice neither
        // happens.
        chave = *escolhida;
        remonta();
    }
}

} // namespace exq::service_orders
