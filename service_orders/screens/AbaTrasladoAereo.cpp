/*
 * Lays out the list of air transfer documents with its print button below.
 */
#include "service_orders/screens/AbaTrasladoAereo.h"

#include "service_orders/screens/ControlesOS.h"

#include <QGridLayout>

namespace exq::service_orders {

using namespace controles;

AbaTrasladoAereo::AbaTrasladoAereo(QWidget* pagina, HostOS& host, const TEstadoOS& estado) : AbaOS(pagina, host, estado)
{
    auto* grade = new QGridLayout(pagina);
    int linha = 0;
    lvDocumentosTrasladoAereo =
        ListaDeLinhas(pagina, "lvDocumentosTrasladoAereo", {QStringLiteral("Documento"), QStringLiteral("Arquivo")});
    // The row and column spans of 1 and 2 make the list cover both grid columns, as the button
    // does.
    grade->addWidget(lvDocumentosTrasladoAereo, linha++, 0, 1, 2);
    btnImprimirTrasladoAereo = Botao(pagina, "btnImprimirTrasladoAereo", QStringLiteral("Imprimir"));
    grade->addWidget(btnImprimirTrasladoAereo, linha++, 0, 1, 2);
    // linha is 2 here: the empty row after the button holds the only stretch factor.
    grade->setRowStretch(linha, 1);
}

} // namespace exq::service_orders
