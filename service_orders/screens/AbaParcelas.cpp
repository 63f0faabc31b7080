#include "service_orders/screens/AbaParcelas.h"

#include "service_orders/screens/ControlesOS.h"

#include <QGridLayout>

namespace exq::service_orders {

using namespace controles;

AbaParcelas::AbaParcelas(QWidget* pagina, HostOS& host, const TEstadoOS& estado) : AbaOS(pagina, host, estado)
{
    auto* grade = new QGridLayout(pagina);
    int linha = 0;
    LsvParcelas = SelecionaPrimeiraAoEntrar(
        ListaDeLinhas(pagina, "LsvParcelas",
                      {QStringLiteral("Ref."), QStringLiteral("Vencimento"), QStringLiteral("Valor"),
                       QStringLiteral("Forma de Pagamento"), QStringLiteral("Pago em")}));
    grade->addWidget(LsvParcelas, linha++, 0, 1, 2);
    chbMarcarDesmarcarTodas = Caixa(pagina, "chbMarcarDesmarcarTodas", QStringLiteral("Marcar/Desmarcar Todas"));
    grade->addWidget(chbMarcarDesmarcarTodas, linha++, 0, 1, 2);
    btnGerarParcelas = Botao(pagina, "btnGerarParcelas", QStringLiteral("Gerar Parcelas"));
    grade->addWidget(btnGerarParcelas, linha++, 0, 1, 2);
    btnIncluirParcela = Botao(pagina, "btnIncluirParcela", QStringLiteral("Incluir Parcela"));
    grade->addWidget(btnIncluirParcela, linha++, 0, 1, 2);
    btnExcluirParcela = Botao(pagina, "btnExcluirParcela", QStringLiteral("Excluir Parcela"));
    grade->addWidget(btnExcluirParcela, linha++, 0, 1, 2);
    btnAlteraFormaPagamento = Botao(pagina, "btnAlteraFormaPagamento", QStringLiteral("Alterar Forma de Pag."));
    grade->addWidget(btnAlteraFormaPagamento, linha++, 0, 1, 2);
    grade->setRowStretch(linha, 1);
}

} // namespace exq::service_orders
