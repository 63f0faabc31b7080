#include "contracts/screens/servico/AbaServicoTermoCancelamento.h"

AbaServicoTermoCancelamento::AbaServicoTermoCancelamento(QTabWidget* paginas, HostServico& host)
    : AbaServico(paginas, QStringLiteral("tbsTermoCancelamento"), QStringLiteral("Termo Cancelamento"), host)
{
}
