/*
 * Builds the tab of compliments, complaints and after-service calls: two lists, then three
 * buttons, each on a row of its own. It only creates and names the widgets, with no rows loaded
 * and no clicks connected here.
 */
#include "service_orders/screens/AbaInforExtras.h"

#include "service_orders/screens/ControlesOS.h"

#include <QGridLayout>

namespace exq::service_orders {

using namespace controles;

AbaInforExtras::AbaInforExtras(QWidget* pagina, HostOS& host, const TEstadoOS& estado) : AbaOS(pagina, host, estado)
{
    auto* grade = new QGridLayout(pagina);
    int linha = 0;
    lstInforExtras = ListaDeLinhas(
        pagina, "lstInforExtras",
        {QStringLiteral("Tipo"), QStringLiteral("Assunto"), QStringLiteral("Data"), QStringLiteral("Usuário")});
    grade->addWidget(lstInforExtras, linha++, 0, 1, 2);
    // Only this second list goes through SelecionaPrimeiraAoEntrar; the list above it is used as
    // ListaDeLinhas returns it.
    lvObservacoesInforExtras = SelecionaPrimeiraAoEntrar(
        ListaDeLinhas(pagina, "lvObservacoesInforExtras", {QStringLiteral("Data"), QStringLiteral("Usuário")}));
    grade->addWidget(lvObservacoesInforExtras, linha++, 0, 1, 2);
    btnIncluirElogioReclamacao =
        Botao(pagina, "btnIncluirElogioReclamacao", QStringLiteral("Cadastrar Elogio/Reclamação"));
    grade->addWidget(btnIncluirElogioReclamacao, linha++, 0, 1, 2);
    btnAlterarElogioReclamacao =
        Botao(pagina, "btnAlterarElogioReclamacao", QStringLiteral("Alterar Elogio/Reclamação"));
    grade->addWidget(btnAlterarElogioReclamacao, linha++, 0, 1, 2);
    btnScript = Botao(pagina, "btnScript", QStringLiteral("Pós-Serviço"));
    grade->addWidget(btnScript, linha++, 0, 1, 2);
    // By now linha is 5, one past the last button, and that empty row takes the spare height.
    grade->setRowStretch(linha, 1);
}

} // namespace exq::service_orders
