#include "core/frames/ufrmCad_SPMestreDetalhe.h"

#include <QTabWidget>
#include <QVBoxLayout>

TfrmCad_SPMestreDetalhe::TfrmCad_SPMestreDetalhe(QWidget* parent) : TfrmCad_SP(parent)
{
    setWindowTitle(QStringLiteral("Cadastro"));
    auto* dados = new QVBoxLayout(tbsDados);
    dados->setContentsMargins(0, 0, 0, 0);
    pgcDados = new QTabWidget(tbsDados);
    pgcDados->setObjectName(QStringLiteral("pgcDados"));
    pgcDados->setTabPosition(QTabWidget::South);
    tbsPrincipal = new QWidget;
    tbsPrincipal->setObjectName(QStringLiteral("tbsPrincipal"));
    pgcDados->addTab(tbsPrincipal, QStringLiteral("Principal"));
    dados->addWidget(pgcDados);
}

void TfrmCad_SPMestreDetalhe::AplicaAbas(bool edicao)
{
    for (int indice = 0; indice < pgcDados->count(); ++indice) {
        if (indice < QtdAbasFixas)
            pgcDados->widget(indice)->setEnabled(edicao);
        else
            pgcDados->setTabVisible(indice, !edicao);
    }
}

void TfrmCad_SPMestreDetalhe::AposFormShow() { pgcDados->setCurrentIndex(0); }

void TfrmCad_SPMestreDetalhe::tbsDadosShow()
{
    if (suprimeMostrar_)
        return;
    const bool mestreAtivo = pgcDados->currentIndex() >= 0 && pgcDados->currentIndex() < QtdAbasFixas;
    if (!(Op == TOperacao::u && mestreAtivo))
        pgcDados->setCurrentIndex(0);
    tbsDados->setEnabled(true);
    if (Op == TOperacao::i) {
        AplicaAbas(true);
        Limpa();
    } else if (Op == TOperacao::u) {
        AplicaAbas(true);
        SetFields();
    } else {
        AplicaAbas(false);
        SetFields();
    }
    if (pgcDados->currentIndex() == 0 && pgcDados->widget(0)->isEnabled())
        Foco();
}

void TfrmCad_SPMestreDetalhe::dbgDblClick()
{
    if (QRY->IsEmpty())
        return;
    if (Secundaria) {
        btnOKClick();
        return;
    }
    pgcDados->setCurrentIndex(0);
    MostraAbaDados();
}

void TfrmCad_SPMestreDetalhe::AoIncluirOuAlterar(bool incluindo, bool abaJaAtiva)
{
    if (abaJaAtiva) {
        tbsDadosShow();
        return;
    }
    const bool detalheAtivo = pgcDados->currentIndex() >= QtdAbasFixas;
    PGC->setCurrentWidget(tbsDados);
    if (incluindo || detalheAtivo)
        pgcDados->setCurrentIndex(0);
    AplicaAbas(true);
}

void TfrmCad_SPMestreDetalhe::ativaDadosEmRepouso()
{
    // Showing the data tab here must not run its handler: the record is already on screen.
    suprimeMostrar_ = true;
    PGC->setCurrentWidget(tbsDados);
    suprimeMostrar_ = false;
    tbsDados->setEnabled(true);
    pgcDados->setCurrentIndex(0);
    AplicaAbas(false);
}

void TfrmCad_SPMestreDetalhe::AposCancelar()
{
    PGC->setCurrentWidget(tbsDados);
    pgcDados->setCurrentIndex(0);
    AplicaAbas(false);
}

void TfrmCad_SPMestreDetalhe::AposGravar() { ativaDadosEmRepouso(); }

void TfrmCad_SPMestreDetalhe::AposExcluir()
{
    pgcDados->setCurrentIndex(0);
    AplicaAbas(false);
}
