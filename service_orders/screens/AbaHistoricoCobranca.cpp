/*
 * Builds the collection history tab, a three-column list above one button, and leaves filling the
 * list and handling the button to code outside this class.
 */
#include "service_orders/screens/AbaHistoricoCobranca.h"

#include "service_orders/screens/ControlesOS.h"

#include <QGridLayout>

namespace exq::service_orders {

using namespace controles;

AbaHistoricoCobranca::AbaHistoricoCobranca(QWidget* pagina, HostOS& host, const TEstadoOS& estado)
    : AbaOS(pagina, host, estado)
{
    auto* grade = new QGridLayout(pagina);
    int linha = 0;
    lvHistoricoCobranca =
        ListaDeLinhas(pagina, "lvHistoricoCobranca",
                      {QStringLiteral("Data"), QStringLiteral("Histórico"), QStringLiteral("Usuário")});
    grade->addWidget(lvHistoricoCobranca, linha++, 0, 1, 2);
    btnDadosSolicitante = Botao(pagina, "btnDadosSolicitante", QStringLiteral("Atualizar Dados Solicitante"));
    grade->addWidget(btnDadosSolicitante, linha++, 0, 1, 2);
    // The empty row under the button absorbs the spare height, so the button stays next to the
    // list.
    grade->setRowStretch(linha, 1);
}

} // namespace exq::service_orders
