#include "service_orders/screens/AbaServicos.h"

#include "service_orders/screens/ControlesOS.h"

#include <QGridLayout>

namespace exq::service_orders {

using namespace controles;

AbaServicos::AbaServicos(QWidget* pagina, TEstadoOS& estado) : QObject(pagina), E(estado)
{
    auto* grade = new QGridLayout(pagina);
    int linha = 0;
    lblTiposOsForaAtuacao = Rotulo(pagina, "lblTiposOsForaAtuacao", QString());
    grade->addWidget(lblTiposOsForaAtuacao, linha++, 0, 1, 2);
    lvServicosForaAtuacao =
        ListaDeLinhas(pagina, "lvServicosForaAtuacao",
                      {QStringLiteral("Componente"), QStringLiteral("Qtd."), QStringLiteral("Valor"),
                       QStringLiteral("Parceiro"), QStringLiteral("Nota Fiscal")});
    grade->addWidget(lvServicosForaAtuacao, linha++, 0, 1, 2);
    grade->setRowStretch(linha, 1);
}

} // namespace exq::service_orders
