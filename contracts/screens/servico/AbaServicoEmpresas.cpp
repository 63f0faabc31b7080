#include "contracts/screens/servico/AbaServicoEmpresas.h"

AbaServicoEmpresas::AbaServicoEmpresas(QTabWidget* paginas, HostServico& host)
    : AbaServico(paginas, QStringLiteral("tbsEmpresas"), QStringLiteral("Empresas"), host)
{
}
