/*
 * Adds the master pages to TfrmCad_SP2 by calling the same CadastroComum functions that serve
 * TfrmCad_SPMestreDetalhe. Here the state goes through Operacao() and setOperacao() instead of the
 * field Op. AposProcedimentoGravar passes suprimeMostrar_ to MestreEmRepouso, and tbsDadosShow
 * checks that flag first.
 */
#include "core/frames/ufrmCad_SPMestreDetalhe2.h"

#include "core/frames/CadastroComum.h"

#include <QTabWidget>

TfrmCAD_SPMestreDetalhe2::TfrmCAD_SPMestreDetalhe2(QWidget* parent) : TfrmCad_SP2(parent)
{
    const exq::frames::PaginasMestre paginas = exq::frames::MontaPaginasMestre(tbsDados);
    pgcDados = paginas.pgcDados;
    tbsPrincipal = paginas.tbsPrincipal;
}

void TfrmCAD_SPMestreDetalhe2::AplicaAbas(bool edicao)
{
    exq::frames::AplicaAbasMestre(this, edicao);
}

void TfrmCAD_SPMestreDetalhe2::AposFormShow()
{
    pgcDados->setCurrentIndex(0);
}

void TfrmCAD_SPMestreDetalhe2::tbsDadosShow()
{
    // The state is read at each show, so the tab is prepared for the current operation.
    if (!suprimeMostrar_)
        exq::frames::PreparaAbaDadosMestre(this, Operacao());
}

void TfrmCAD_SPMestreDetalhe2::AoIncluirOuAlterar(bool incluindo, bool abaJaAtiva)
{
    exq::frames::AbreMestreParaEdicao(this, incluindo, abaJaAtiva);
}

void TfrmCAD_SPMestreDetalhe2::AposCancelar()
{
    exq::frames::MestreAposCancelar(this);
}

void TfrmCAD_SPMestreDetalhe2::AposProcedimentoGravar()
{
    exq::frames::MestreEmRepouso(this, suprimeMostrar_);
}

void TfrmCAD_SPMestreDetalhe2::EstadoAposGravar()
{
    // Set whatever the state was: i and u both end in s.
    setOperacao(TOperacao::s);
}

void TfrmCAD_SPMestreDetalhe2::AposExcluir()
{
    exq::frames::MestreAposExcluir(this);
}
