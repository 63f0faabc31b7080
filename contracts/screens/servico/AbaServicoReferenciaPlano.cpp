#include "contracts/screens/servico/AbaServicoReferenciaPlano.h"

AbaServicoReferenciaPlano::AbaServicoReferenciaPlano(QTabWidget* paginas, HostServico& host)
    : AbaServico(paginas, QStringLiteral("tbsReferenciaServicoPlano"), QStringLiteral(" Referência - Serviço / Plano"),
                 host)
{
}
