/*
 * Maintains the states, with the steps of editing and searching driven by TfrmCadNivelEndereco
 * through the overrides here. The region is the part with its own path: idRegiao holds the wanted
 * region, set either from the loaded row or from the region registry opened by the "..." button,
 * and RetornaDados then rebuilds the combo and selects it. What is saved is the combo's current
 * choice, not idRegiao.
 */
#include "registries/screens/ufrmCadEstado.h"

#include "registries/screens/ufrmCadRegiao.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/uClasses.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QToolButton>

namespace {

// The constant exists only to run this block during static initialisation, which registers the
// rights without any explicit call. The codes must stay equal to those the constructor attaches to
// the window and its buttons.
const bool direitosUfrmCadEstado = [] {
    exq::direitos::RegistraOperacao(102011000, QStringLiteral("Cadastro de Estados"));
    exq::direitos::RegistraOperacao(102011001, QStringLiteral("Cadastro de Estados - Incluir"));
    exq::direitos::RegistraOperacao(102011002, QStringLiteral("Cadastro de Estados - Alterar"));
    exq::direitos::RegistraOperacao(102011005, QStringLiteral("Cadastro de Estados - Excluir"));
    return true;
}();

} // namespace

TfrmCadEstado::TfrmCadEstado(QWidget* parent) : TfrmCadNivelEndereco(parent)
{
    setWindowTitle(QStringLiteral("Cadastro de Estados"));
    exq::direitos::SetTag(this, 102011000);
    exq::direitos::SetTag(tbtInclui, 102011001);
    exq::direitos::SetTag(tbtAltera, 102011002);
    exq::direitos::SetTag(tbtExclui, 102011005);
    setProcedimentos(QStringLiteral("dbo.SPItbgEstado2"), QStringLiteral("dbo.SPUtbgEstado2"),
                     QStringLiteral("dbo.SPDtbgEstado"));
    // The positions are the case numbers in MontaQry, so a new search option needs its place in
    // both.
    cmbLocalizaPor->addItems({QStringLiteral("Nome do Estado"), QStringLiteral("Sigla"), QStringLiteral("Região")});

    edtSigla = CampoNome(QStringLiteral("edtSigla"), QStringLiteral("Sigla"), 2);
    edtNome = CampoNome(QStringLiteral("edtNome"), QStringLiteral("Nome do Estado"), 40);
    auto* regiao = new QHBoxLayout;
    cbbRegiao = new QComboBox(tbsDados);
    cbbRegiao->setObjectName(QStringLiteral("cbbRegiao"));
    regiao->addWidget(cbbRegiao, 1);
    btnRegiao = new QPushButton(QStringLiteral("..."), tbsDados);
    btnRegiao->setObjectName(QStringLiteral("btnRegiao"));
    // In a dialog Qt lets Enter press an auto-default button; turning that off keeps Enter in a
    // field from opening the region registry.
    btnRegiao->setAutoDefault(false);
    btnRegiao->setToolTip(QStringLiteral("Cadastro de Regiao"));
    regiao->addWidget(btnRegiao);
    Formulario->addRow(QStringLiteral("Região"), regiao);
    connect(btnRegiao, &QPushButton::clicked, this, [this] { btnRegiaoClick(); });
}

// The LEFT JOIN keeps states without a region in the result. The abbreviation has to match
// exactly, while the state and region names only have to contain the text; with nothing selected
// in the combo no search filter is added.
void TfrmCadEstado::MontaQry(bool PreencherCampos)
{
    QRY->Clear();
    QRY->Add(QStringLiteral("SELECT E.idEstado, E.sgEstado, E.nmEstado, E.flHomologado, E.idRegiao, R.nmRegiao"));
    QRY->Add(QStringLiteral("FROM tbgEstado E LEFT JOIN tbgRegiao R ON R.idRegiao = E.idRegiao WHERE 1 = 1"));
    FiltraChave(QStringLiteral("E.idEstado"), PreencherCampos);
    if (Op == TOperacao::l) {
        switch (cmbLocalizaPor->currentIndex()) {
        case 0:
            FiltraContem(QStringLiteral("E.nmEstado"));
            break;
        case 1:
            FiltraIgual(QStringLiteral("E.sgEstado"));
            break;
        case 2:
            FiltraContem(QStringLiteral("R.nmRegiao"));
            break;
        }
    }
    QRY->Add(QStringLiteral("ORDER BY E.nmEstado"));
    QRY->Limitar(Op == TOperacao::l ? 0 : 100);
}

// The selection has to follow the refill, which replaces the lines. An idRegiao of 0 or less means
// no region and selects the prompt at index 0; any other key is looked up in the new list.
void TfrmCadEstado::RetornaDados()
{
    Local->MontaCbb(QStringLiteral("-- Selecione uma Região --"), QStringLiteral("idRegiao"),
                    QStringLiteral("nmRegiao"), cbbRegiao,
                    QStringLiteral("SELECT idRegiao, nmRegiao FROM tbgRegiao ORDER BY nmRegiao"));
    cbbRegiao->setCurrentIndex(idRegiao > 0 ? Local->RetornaIndexComboBox(cbbRegiao, idRegiao) : 0);
}

void TfrmCadEstado::SetVisible()
{
    Local->AdicionaColuna(QStringLiteral("sgEstado"), QStringLiteral("Sigla"), 50, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("nmEstado"), QStringLiteral("Nome do Estado"), 250, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("nmRegiao"), QStringLiteral("Região"), 250, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("flHomologado"), QStringLiteral("Homologado"), 80, dbg, TBooleanColumn);
}

void TfrmCadEstado::Parametros(exq::db::StoredProc& sp)
{
    sp.setParam(QStringLiteral("@sgEstado"), edtSigla->text());
    sp.setParam(QStringLiteral("@nmEstado"), edtNome->text());
    sp.setParam(QStringLiteral("@flHomologado"), HomologadoAGravar());
    // No region goes as 0: a combo key of -1 becomes 0, while 7 stays 7.
    sp.setParam(QStringLiteral("@idRegiao"), std::max(0, Local->CbbChave(cbbRegiao)));
}

void TfrmCadEstado::SetInsert()
{
    // A new state has no key yet, so 0 is sent; SetKey reads the real one from the procedure's
    // output after it has run.
    SPI->setParam(QStringLiteral("@idEstado"), 0);
    Parametros(*SPI);
}

void TfrmCadEstado::SetUpdate()
{
    SPU->setParam(QStringLiteral("@idEstado"), ChaveID);
    Parametros(*SPU);
}

void TfrmCadEstado::SetDelete()
{
    SPD->setParam(QStringLiteral("@idEstado"), ChaveID);
}

void TfrmCadEstado::SetKey()
{
    ChaveID = SPI->output(QStringLiteral("idEstado")).toInt();
}

// An empty result leaves the form untouched. idRegiao has to be set before RetornaDados, which
// selects by it; a null region converts to 0 and so shows the prompt.
void TfrmCadEstado::SetFields()
{
    if (QRY->IsEmpty())
        return;
    ChaveID = QRY->FieldByName(QStringLiteral("idEstado")).toInt();
    edtSigla->setText(QRY->FieldByName(QStringLiteral("sgEstado")).toString().trimmed());
    edtNome->setText(QRY->FieldByName(QStringLiteral("nmEstado")).toString().trimmed());
    idRegiao = QRY->FieldByName(QStringLiteral("idRegiao")).toInt();
    // Kept as read, without conversion, so a null stays distinct from false.
    flHomologadoDaLinha = QRY->FieldByName(QStringLiteral("flHomologado"));
    RetornaDados();
}

void TfrmCadEstado::Foco()
{
    edtSigla->setFocus();
    edtSigla->selectAll();
}

void TfrmCadEstado::btnRegiaoClick()
{
    // The region registry opens straight, centred on the main window; its list stays on the
    // chosen row.
    TfrmCadRegiao regioes(this);
    regioes.Secundaria = true;
    regioes.Consulta = false;
    // Moves the dialog by the distance between the two centres. For a main window of 1200 x 800 at
    // (0, 0) and a dialog of 600 x 400, (599, 399) minus (299, 199) gives (300, 200). Without an
    // MDI area the position is left alone.
    if (QWidget* principal = Local->AreaMDI ? Local->AreaMDI->window() : nullptr)
        regioes.move(principal->geometry().center() - regioes.rect().center());
    // Closing without a choice keeps both idRegiao and the combo as they were.
    if (regioes.exec() != mrOk)
        return;
    // Read while the dialog object still exists, from the row its query is on. The reload that
    // follows lets a region just created there be found in the combo.
    idRegiao = regioes.QRY->FieldByName(QStringLiteral("idRegiao")).toInt();
    RetornaDados();
}

EXQ_REGISTER_SCREEN(TfrmCadEstado)
