#include "sales/screens/AbaParcelasVenda.h"

#include "core/services/RightsServices.h"
#include "sales/screens/ControlesVenda.h"

#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace exq::sales::controles;

AbaParcelasVenda::AbaParcelasVenda(QTabWidget* paginas, HostVenda& host)
    : AbaVenda(paginas, nullptr, QStringLiteral("tbsParcelas"), QStringLiteral("Parcelas"), host)
{
    auto* layout = new QVBoxLayout(pagina_);
    LsvParcelas =
        ListaDeLinhas(pagina_, "LsvParcelas",
                      {QStringLiteral("Referência"), QStringLiteral("Vencimento"), QStringLiteral("Valor"),
                       QStringLiteral("Forma de PGTO"), QStringLiteral("Nº Documento"), QStringLiteral("Nosso Número"),
                       QStringLiteral("Banco"), QStringLiteral("Pagamento"), QStringLiteral("Valor Pago"),
                       QStringLiteral("Usuário"), QStringLiteral("Nome do Usuário")});
    layout->addWidget(LsvParcelas);
    chbMarcarDesmarcarTodas = Caixa(pagina_, "chbMarcarDesmarcarTodas", QStringLiteral("Marcar/Desmarcar todas"));
    layout->addWidget(chbMarcarDesmarcarTodas);
    auto* botoes = new QHBoxLayout;
    btnIncluiParc = Botao(pagina_, "btnIncluiParc", QStringLiteral("Incluir Parcela"));
    btnExcluiParc = Botao(pagina_, "btnExcluiParc", QStringLiteral("Excluir Parcela"));
    btnAlteraFormaPagamento = Botao(pagina_, "btnAlteraFormaPagamento", QStringLiteral("Alterar Forma de Pag."));
    btnLinkPagamentos = Botao(pagina_, "btnLinkPagamentos", QStringLiteral("Gerar Link Pagamentos"));
    exq::direitos::SetTag(btnIncluiParc, kDireitoIncluiParcela);
    exq::direitos::SetTag(btnExcluiParc, kDireitoExcluiParcela);
    exq::direitos::SetTag(btnAlteraFormaPagamento, kDireitoFormaPagamento);
    for (QPushButton* b : {btnIncluiParc, btnExcluiParc, btnAlteraFormaPagamento, btnLinkPagamentos})
        botoes->addWidget(b);
    botoes->addStretch();
    layout->addLayout(botoes);
    DesabilitaPendentes();
}

void AbaParcelasVenda::DesabilitaPendentes()
{
    for (QWidget* w : std::initializer_list<QWidget*>{chbMarcarDesmarcarTodas, btnIncluiParc, btnExcluiParc,
                                                      btnAlteraFormaPagamento, btnLinkPagamentos})
        w->setEnabled(false);
}
