/*
 * Builds the order tab for components contracted from third parties and keeps its list and totals
 * current. Showing the page, or an include or exclude that reports true, leads to
 * MontaServicosForaAtuacao, which refills the list and then the totals. The supervision functions
 * do the filling, including and excluding, while this class holds the widgets and the results of
 * the last fill. One of those results, ExisteBanco, goes into the next include, so the list has to
 * be filled before it is current.
 */
#include "service_orders/screens/ordem/AbaServicos.h"

#include "core/frames/QueryLista.h"
#include "service_orders/screens/ordem/ControlesOS.h"
#include "service_orders/screens/ordem/HostOS.h"
#include "supervision/Public.h"

#include <QEvent>
#include <QGridLayout>
#include <QPushButton>

namespace exq::service_orders {

using namespace controles;

AbaServicos::AbaServicos(QWidget* pagina, HostOS& host, const TEstadoOS& estado)
    : AbaOS(pagina, host, estado), Documentos(host, estado)
{
    auto* grade = new QGridLayout(pagina);
    // Next free grid row, advanced as widgets are added: labels and caption take rows 0 to 2, the
    // list 3, the buttons 4.
    int linha = 0;
    lblTiposOsForaAtuacao = Rotulo(pagina, "lblTiposOsForaAtuacao", QString());
    grade->addWidget(lblTiposOsForaAtuacao, linha++, 0, 1, 2);
    lblPlanoOsForaAtuacao = Rotulo(pagina, "lblPlanoOsForaAtuacao", QString());
    grade->addWidget(lblPlanoOsForaAtuacao, linha++, 0, 1, 2);
    grade->addWidget(Rotulo(pagina, "lblComponentesTerceiros", QStringLiteral("Componentes Contratados de Terceiros")),
                     linha++, 0, 1, 2);
    lvServicosForaAtuacao = SelecionaPrimeiraAoEntrar(
        ListaDeLinhas(pagina, "lvServicosForaAtuacao",
                      {QStringLiteral("Componente"), QStringLiteral("Quantidade"), QStringLiteral("Valor"),
                       QStringLiteral("Empresa"), QStringLiteral("Nota Fiscal")}));
    grade->addWidget(lvServicosForaAtuacao, linha++, 0, 1, 2);
    btnIncluiServicoOsFAtuacao = Botao(pagina, "btnIncluiServicoOsFAtuacao", QStringLiteral("Incluir Comp."));
    btnExcluiServicoOsFAtuacao = Botao(pagina, "btnExcluiServicoOsFAtuacao", QStringLiteral("Excluir Comp."));
    // No increment here, so both buttons share one row; the second button's call moves on.
    grade->addWidget(btnIncluiServicoOsFAtuacao, linha, 0);
    grade->addWidget(btnExcluiServicoOsFAtuacao, linha++, 1);
    // Captures linha by reference, so each call uses up one row: the three totals land on rows 5,
    // 6 and 7.
    auto totalEm = [&](const char* nome, const QString& legenda) {
        grade->addWidget(new QLabel(legenda, pagina), linha, 0, Qt::AlignRight);
        QLabel* valor = Rotulo(pagina, nome, QString());
        grade->addWidget(valor, linha++, 1);
        return valor;
    };
    lblPagamentolForaAtuacao = totalEm("lblPagamentolForaAtuacao", QStringLiteral("Liberado Pagamento:"));
    lblSubTotalForaAtuacao = totalEm("lblSubTotalForaAtuacao", QStringLiteral("Sub-total:"));
    lblTotalForaAtuacao = totalEm("lblTotalForaAtuacao", QStringLiteral("TOTAL:"));
    lblTotalForaAtuacao->setStyleSheet(QStringLiteral("color: red;"));
    // linha is now 8, an empty row that absorbs the spare height and keeps the totals close under
    // the buttons.
    grade->setRowStretch(linha, 1);
    connect(btnIncluiServicoOsFAtuacao, &QPushButton::clicked, this, [this] { btnIncluiServicoOsFAtuacaoClick(); });
    connect(btnExcluiServicoOsFAtuacao, &QPushButton::clicked, this, [this] { btnExcluiServicoOsFAtuacaoClick(); });
    pagina->installEventFilter(this);
}

bool AbaServicos::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == Pagina() && evento->type() == QEvent::Show)
        tsServicosForaAtuacaoShow();
    // The event is passed on even after the refresh, so the page still gets its normal show
    // handling.
    return AbaOS::eventFilter(objeto, evento);
}

void AbaServicos::AoMudarTipoOS(const QString& nome)
{
    lblTiposOsForaAtuacao->setText(nome);
}

void AbaServicos::tsServicosForaAtuacaoShow()
{
    // Without an active order row the labels and the list keep their previous content.
    if (!Host.Linha().Active())
        return;
    lblPlanoOsForaAtuacao->setText(Documentos.Campo(QStringLiteral("Servicos")).toString().trimmed());
    MontaServicosForaAtuacao();
}

void AbaServicos::MontaServicosForaAtuacao()
{
    const exq::supervision::TotaisForaAtuacao totais =
        exq::supervision::MontaServicosForaAtuacao(lvServicosForaAtuacao, Host.idOS());
    vlTotalC = totais.vlTotalC;
    ExisteBanco = totais.ExisteBanco;
    // The released amount comes from the shared order state, not from this fill.
    exq::supervision::MostraTotaisForaAtuacao(lblSubTotalForaAtuacao, lblPagamentolForaAtuacao, lblTotalForaAtuacao,
                                              vlTotalC, E.Documentos.vlLiberadoOS);
}

void AbaServicos::btnIncluiServicoOsFAtuacaoClick()
{
    if (exq::supervision::btnIncluiServicoOsFAtuacaoClick(Documentos, ExisteBanco))
        MontaServicosForaAtuacao();
}

void AbaServicos::btnExcluiServicoOsFAtuacaoClick()
{
    if (exq::supervision::btnExcluiServicoOsFAtuacaoClick(Documentos, lvServicosForaAtuacao))
        MontaServicosForaAtuacao();
}

} // namespace exq::service_orders
