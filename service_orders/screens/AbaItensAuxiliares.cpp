/*
 * Builds the auxiliary items tab: an item list and a quantity field, each beside its label, above
 * the table of items. Nothing is loaded or connected here.
 */
#include "service_orders/screens/AbaItensAuxiliares.h"

#include "service_orders/screens/ControlesOS.h"

#include <QGridLayout>

namespace exq::service_orders {

using namespace controles;

AbaItensAuxiliares::AbaItensAuxiliares(QWidget* pagina, HostOS& host, const TEstadoOS& estado)
    : AbaOS(pagina, host, estado)
{
    auto* grade = new QGridLayout(pagina);
    int linha = 0;
    cbbItemAux = Lista(pagina, "cbbItemAux");
    // Label and field share a row, so linha advances only with the field: item on row 0, quantity
    // on row 1, table on row 2.
    grade->addWidget(new QLabel(QStringLiteral("Item"), pagina), linha, 0);
    grade->addWidget(cbbItemAux, linha++, 1);
    edtqtdItemAux = Edit(pagina, "edtqtdItemAux", 10);
    grade->addWidget(new QLabel(QStringLiteral("Quantidade"), pagina), linha, 0);
    grade->addWidget(edtqtdItemAux, linha++, 1);
    lvItensAux = ListaDeLinhas(pagina, "lvItensAux", {QStringLiteral("Item"), QStringLiteral("Qtd.")});
    grade->addWidget(lvItensAux, linha++, 0, 1, 2);
    grade->setRowStretch(linha, 1);
}

} // namespace exq::service_orders
