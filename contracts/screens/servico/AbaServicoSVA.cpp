#include "contracts/screens/servico/AbaServicoSVA.h"

AbaServicoSVA::AbaServicoSVA(QTabWidget* paginas, HostServico& host)
    : AbaServico(paginas, QStringLiteral("tbsSVA"), QStringLiteral("SVA"), host)
{
}
