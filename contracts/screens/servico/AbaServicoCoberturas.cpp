#include "contracts/screens/servico/AbaServicoCoberturas.h"

AbaServicoCoberturas::AbaServicoCoberturas(QTabWidget* paginas, HostServico& host)
    : AbaServico(paginas, QStringLiteral("tbsCoberturas"), QStringLiteral("Coberturas"), host)
{
}
