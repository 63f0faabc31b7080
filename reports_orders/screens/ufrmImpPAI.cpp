/*
 * Provides a two-page frame for reports shown on the screen, switching between filters and
 * results. The constructor creates both pages and starts the filter form, which a derived screen
 * completes in its own constructor before calling MontaFiltros(). Switching pages just changes the
 * current widget, so neither page is rebuilt.
 */
#include "reports_orders/screens/ufrmImpPAI.h"

#include "core/widgets/ScreenFit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

TfrmImpPAI::TfrmImpPAI(QWidget* parent) : ReportScreen(parent)
{
    pgcPrincipal = new QTabWidget(this);
    pgcPrincipal->setObjectName(QStringLiteral("pgcPrincipal"));
    pgcPrincipal->tabBar()->hide();
    pgcPrincipal->setDocumentMode(true);
    tbsFiltros = new QWidget(pgcPrincipal);
    tbsFiltros->setObjectName(QStringLiteral("tbsFiltros"));
    tbsDados = new QWidget(pgcPrincipal);
    tbsDados->setObjectName(QStringLiteral("tbsDados"));
    pgcPrincipal->addTab(tbsFiltros, QString());
    pgcPrincipal->addTab(tbsDados, QString());

    lblTitulo = new QLabel(tbsFiltros);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont titulo = lblTitulo->font();
    titulo.setBold(true);
    // The title grows in proportion to the inherited font: 10 points become 13.
    titulo.setPointSizeF(titulo.pointSizeF() * 1.3);
    lblTitulo->setFont(titulo);
    btnVisualizar = new QPushButton(QStringLiteral("Visualizar"), tbsFiltros);
    btnVisualizar->setObjectName(QStringLiteral("btnVisualizar"));
    btnVoltar = new QPushButton(QStringLiteral("Voltar"), tbsDados);
    btnVoltar->setObjectName(QStringLiteral("btnVoltar"));
    // Inside a dialog, Qt makes push buttons auto-default, and Enter in a field could then press
    // one of them.
    for (QPushButton* b : {btnVisualizar, btnVoltar})
        b->setAutoDefault(false);

    // The form is a member because derived screens keep adding filters to it after this
    // constructor has returned.
    filtros_ = std::make_unique<exq::reports::FormularioDeFiltros>(tbsFiltros);
    filtros_->cabecalho(lblTitulo).botao(btnVisualizar);

    auto* dados = new QVBoxLayout(tbsDados);
    areaDados = new QVBoxLayout;
    dados->addLayout(areaDados, 1);
    botoesDados = new QHBoxLayout;
    botoesDados->addWidget(btnVoltar);
    botoesDados->addStretch();
    dados->addLayout(botoesDados);

    auto* tela = new QVBoxLayout(this);
    tela->setContentsMargins(0, 0, 0, 0);
    tela->addWidget(pgcPrincipal);
    pgcPrincipal->setCurrentWidget(tbsFiltros);

    // The call is virtual, so a derived screen's own btnVisualizarClick() runs without a new
    // connection.
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
    connect(btnVoltar, &QPushButton::clicked, this, [this] { btnVoltarClick(); });
}

void TfrmImpPAI::MontaFiltros()
{
    filtros_->MontaLivre();
}

void TfrmImpPAI::PrimeiraExibicao()
{
    // Outside an MDI area there is no frame to centre, and the window stays where it is.
    QMdiSubWindow* moldura = mdiSubWindow();
    if (moldura && moldura->mdiArea())
        exq::screen::CentraEm(moldura, moldura->mdiArea()->viewport()->rect());
}

void TfrmImpPAI::btnVisualizarClick()
{
    MostraDados();
}

void TfrmImpPAI::MostraDados()
{
    pgcPrincipal->setCurrentWidget(tbsDados);
}

void TfrmImpPAI::btnVoltarClick()
{
    pgcPrincipal->setCurrentWidget(tbsFiltros);
}
