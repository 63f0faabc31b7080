/*
 * Builds the tab of performed services: a list, the total distance and three buttons stacked in
 * one grid. The buttons are connected to nothing here, and the only behaviour is Habilita, which
 * holds the distance field disabled.
 */
#include "service_orders/screens/AbaDetalhamento.h"

#include "service_orders/screens/ControlesOS.h"

#include <QGridLayout>

namespace exq::service_orders {

using namespace controles;

AbaDetalhamento::AbaDetalhamento(QWidget* pagina, HostOS& host, const TEstadoOS& estado) : AbaOS(pagina, host, estado)
{
    auto* grade = new QGridLayout(pagina);
    int linha = 0;
    lvlTraslado =
        ListaDeLinhas(pagina, "lvlTraslado",
                      {QStringLiteral("Serviço"), QStringLiteral("De"), QStringLiteral("Para"), QStringLiteral("Km")});
    grade->addWidget(lvlTraslado, linha++, 0, 1, 2);
    txtTransladoKgTotal1 = Edit(pagina, "txtTransladoKgTotal1", 0, true);
    // The label does not advance linha, so the field on the next line shares its row and then
    // moves the counter on.
    grade->addWidget(new QLabel(QStringLiteral("Distância Total (Km)"), pagina), linha, 0);
    grade->addWidget(txtTransladoKgTotal1, linha++, 1);
    btnIncluirServico = Botao(pagina, "btnIncluirServico", QStringLiteral("Incluir Serviço"));
    grade->addWidget(btnIncluirServico, linha++, 0, 1, 2);
    btnAlterarServico = Botao(pagina, "btnAlterarServico", QStringLiteral("Alterar Serviço"));
    grade->addWidget(btnAlterarServico, linha++, 0, 1, 2);
    btnLinkRastreamento = Botao(pagina, "btnLinkRastreamento", QStringLiteral("Link Rastreamento"));
    grade->addWidget(btnLinkRastreamento, linha++, 0, 1, 2);
    grade->setRowStretch(linha, 1);
}

// The operation is ignored on purpose of the rule: whichever one the screen enters, the total
// stays disabled.
void AbaDetalhamento::Habilita(TOperacao)
{
    txtTransladoKgTotal1->setEnabled(false);
}

} // namespace exq::service_orders
