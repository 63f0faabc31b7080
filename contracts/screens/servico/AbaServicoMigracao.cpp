#include "contracts/screens/servico/AbaServicoMigracao.h"

AbaServicoMigracao::AbaServicoMigracao(QTabWidget* paginas, HostServico& host)
    : AbaServico(paginas, QStringLiteral("tbsValoresMigracao"), QStringLiteral("Valores de Migração de Planos"), host)
{
}
