/*
 * Lays out a caption above the list of third-party components, and keeps the caption equal to the
 * order type's name it is given.
 */
#include "service_orders/screens/AbaServicos.h"

#include "service_orders/screens/ControlesOS.h"

#include <QGridLayout>

namespace exq::service_orders {

using namespace controles;

AbaServicos::AbaServicos(QWidget* pagina, HostOS& host, const TEstadoOS& estado) : AbaOS(pagina, host, estado)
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
    // linha is 2 here, the empty row below the list, which holds the only stretch factor.
    grade->setRowStretch(linha, 1);
}

// Replaces the whole caption; an empty name leaves it blank, as it is after construction.
void AbaServicos::AoMudarTipoOS(const QString& nome)
{
    lblTiposOsForaAtuacao->setText(nome);
}

} // namespace exq::service_orders
