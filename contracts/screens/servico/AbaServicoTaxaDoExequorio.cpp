#include "contracts/screens/servico/AbaServicoTaxaDoExequorio.h"

AbaServicoTaxaDoExequorio::AbaServicoTaxaDoExequorio(QTabWidget* paginas, HostServico& host)
    : AbaServico(paginas, QStringLiteral("tbsServicosTaxaDoExequorio"), QStringLiteral("Serviços da Taxa do Exequorio"),
                 host)
{
}
