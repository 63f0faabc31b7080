/*
 * Shared ground of the tab controllers: it holds the page, the host and the order's state, and
 * wraps the host's lookups.
 */
#include "service_orders/screens/ordem/AbaOS.h"

#include "core/Local.h"
#include "service_orders/screens/ordem/HostOS.h"
#include "service_orders/screens/ordem/PessoasOS.h"

#include <QWidget>

namespace exq::service_orders {

// The page is the QObject parent and deletes the controller with it. Host and state are kept as
// references, so both must outlive it.
AbaOS::AbaOS(QWidget* pagina, HostOS& host, const TEstadoOS& estado)
    : QObject(pagina), Host(host), E(estado), pagina_(pagina)
{
}

void AbaOS::EscolheNoRegistro(const QString& classe, int& chave, const std::function<void()>& remonta)
{
    if (const auto escolhida = Host.ConsultaRegistro(classe)) {
        chave = *escolhida;
        remonta();
    }
}

std::optional<int> AbaOS::EscolhePessoaViva(const exq::registries::ConsultaDePessoa& consulta)
{
    const auto chave = Host.ConsultaPessoa(consulta);
    if (!chave)
        return std::nullopt;
    if (PessoaJaFalecida(*chave)) {
        Local->MSG_OK(QString::fromUtf8(kJaFalecida), true);
        return 0;
    }
    return chave;
}

} // namespace exq::service_orders
