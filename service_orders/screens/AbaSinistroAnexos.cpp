/*
 * Lays out the two document lists, one for the insured and one for the beneficiaries, with the
 * claim's status and the checklist button below them.
 */
#include "service_orders/screens/AbaSinistroAnexos.h"

#include "service_orders/screens/ControlesOS.h"

#include <QGridLayout>

namespace exq::service_orders {

using namespace controles;

AbaSinistroAnexos::AbaSinistroAnexos(QWidget* pagina, HostOS& host, const TEstadoOS& estado)
    : AbaOS(pagina, host, estado)
{
    auto* grade = new QGridLayout(pagina);
    int linha = 0;
    lvDocumentosSegurado =
        ListaDeLinhas(pagina, "lvDocumentosSegurado",
                      {QStringLiteral("Documento"), QStringLiteral("Arquivo"), QStringLiteral("Status")});
    grade->addWidget(lvDocumentosSegurado, linha++, 0, 1, 2);
    // Has the same three headings in the same order as the list above, so column numbers mean the
    // same in both.
    lvDocumentosBeneficiarios =
        ListaDeLinhas(pagina, "lvDocumentosBeneficiarios",
                      {QStringLiteral("Documento"), QStringLiteral("Arquivo"), QStringLiteral("Status")});
    grade->addWidget(lvDocumentosBeneficiarios, linha++, 0, 1, 2);
    // Starts blank, as no status is known when the page is built.
    lblStatusSinistro = Rotulo(pagina, "lblStatusSinistro", QString());
    grade->addWidget(lblStatusSinistro, linha++, 0, 1, 2);
    btnImpChecklist = Botao(pagina, "btnImpChecklist", QStringLiteral("Imprimir Checklist"));
    grade->addWidget(btnImpChecklist, linha++, 0, 1, 2);
    // linha is 4 here, one past the last widget.
    grade->setRowStretch(linha, 1);
}

} // namespace exq::service_orders
