#include "core/frames/ufrmCad_SPMestreDetalhe2.h"

#include <QTabWidget>
#include <QVBoxLayout>

TfrmCAD_SPMestreDetalhe2::TfrmCAD_SPMestreDetalhe2(QWidget* parent) : TfrmCad_SP2(parent)
{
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

void TfrmCAD_SPMestreDetalhe2::AplicaAbas(bool edicao)
{
    for (int indice = 0; indice < pgcDados->count(); ++indice) {
        if (indice < QtdAbasFixas)
            pgcDados->widget(indice)->setEnabled(edicao);
        else
            pgcDados->setTabVisible(indice, !edicao);
    }
}

void TfrmCAD_SPMestreDetalhe2::AposFormShow() { pgcDados->setCurrentIndex(0); }

void TfrmCAD_SPMestreDetalhe2::tbsDadosShow()
{
    if (suprimeMostrar_)
        return;
    const bool mestreAtivo = pgcDados->currentIndex() >= 0 && pgcDados->currentIndex() < QtdAbasFixas;
    if (!(Operacao() == TOperacao::u && mestreAtivo))
        pgcDados->setCurrentIndex(0);
    tbsDados->setEnabled(true);
    if (Operacao() == TOperacao::i) {
        AplicaAbas(true);
        Limpa();
    } else if (Operacao() == TOperacao::u) {
        AplicaAbas(true);
        SetFields();
    } else {
        AplicaAbas(false);
        SetFields();
    }
    if (pgcDados->currentIndex() == 0 && pgcDados->widget(0)->isEnabled())
        Foco();
}

void TfrmCAD_SPMestreDetalhe2::AoIncluirOuAlterar(bool incluindo, bool abaJaAtiva)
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

void TfrmCAD_SPMestreDetalhe2::AposCancelar()
{
    PGC->setCurrentWidget(tbsDados);
    pgcDados->setCurrentIndex(0);
    AplicaAbas(false);
}

void TfrmCAD_SPMestreDetalhe2::AposProcedimentoGravar()
{
    suprimeMostrar_ = true; // the record is already on screen
    PGC->setCurrentWidget(tbsDados);
    suprimeMostrar_ = false;
    tbsDados->setEnabled(true);
    pgcDados->setCurrentIndex(0);
    AplicaAbas(false);
}

void TfrmCAD_SPMestreDetalhe2::EstadoAposGravar() { setOperacao(TOperacao::s); }

void TfrmCAD_SPMestreDetalhe2::AposExcluir()
{
    pgcDados->setCurrentIndex(0);
    AplicaAbas(false);
}
