/*
 * Builds a second page control inside the data tab and passes the form itself to the shared master
 * functions of CadastroComum, which do the work of most hooks. The flag suprimeMostrar_ links two
 * of them: AposGravar hands it to MestreEmRepouso, and tbsDadosShow prepares nothing while it is
 * true. Op tells the form whether an edit is still open.
 */
#include "core/frames/ufrmCad_SPMestreDetalhe.h"

#include "core/frames/CadastroComum.h"

#include <QTabWidget>

TfrmCad_SPMestreDetalhe::TfrmCad_SPMestreDetalhe(QWidget* parent) : TfrmCad_SP(parent)
{
    setWindowTitle(QStringLiteral("Cadastro"));
    const exq::frames::PaginasMestre paginas = exq::frames::MontaPaginasMestre(tbsDados);
    pgcDados = paginas.pgcDados;
    tbsPrincipal = paginas.tbsPrincipal;
}

void TfrmCad_SPMestreDetalhe::AplicaAbas(bool edicao)
{
    exq::frames::AplicaAbasMestre(this, edicao);
}

void TfrmCad_SPMestreDetalhe::AposFormShow()
{
    pgcDados->setCurrentIndex(0);
}

void TfrmCad_SPMestreDetalhe::tbsDadosShow()
{
    if (!suprimeMostrar_)
        exq::frames::PreparaAbaDadosMestre(this, Op);
}

void TfrmCad_SPMestreDetalhe::dbgDblClick()
{
    if (QRY->IsEmpty())
        return;
    // With Secundaria set, a double click counts as OK and the data tab is not opened.
    if (Secundaria) {
        btnOKClick();
        return;
    }
    // Chosen before the data tab is shown, so the record opens on its first master page.
    pgcDados->setCurrentIndex(0);
    MostraAbaDados();
}

void TfrmCad_SPMestreDetalhe::AoIncluirOuAlterar(bool incluindo, bool abaJaAtiva)
{
    exq::frames::AbreMestreParaEdicao(this, incluindo, abaJaAtiva);
}

void TfrmCad_SPMestreDetalhe::AposCancelar()
{
    exq::frames::MestreAposCancelar(this);
}

void TfrmCad_SPMestreDetalhe::AposGravar()
{
    exq::frames::MestreEmRepouso(this, suprimeMostrar_);
}

void TfrmCad_SPMestreDetalhe::AposConfirmarGravacao(bool)
{
    // A save that failed with an error leaves the edit open: what was typed stays.
    if (Op != TOperacao::i && Op != TOperacao::u)
        SetFields();
}

void TfrmCad_SPMestreDetalhe::AposExcluir()
{
    exq::frames::MestreAposExcluir(this);
}
