#include "contracts/screens/servico/AbaServicoSinistroAnexos.h"

AbaServicoSinistroAnexos::AbaServicoSinistroAnexos(QTabWidget* paginas, HostServico& host)
    : AbaServico(paginas, QStringLiteral("tbsSinistroAnexos"), QStringLiteral("Sinistro Anexos"), host)
{
}
