#include "contracts/screens/servico/AbaServicoFiliais.h"

AbaServicoFiliais::AbaServicoFiliais(QTabWidget* paginas, HostServico& host)
    : AbaServico(paginas, QStringLiteral("tbsFiliais"), QStringLiteral("Filiais"), host)
{
}
