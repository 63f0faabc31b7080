/*
 * Keeps a sector and a function for a person, in a table keyed by that person's own idPessoa.
 * MontaQry rebuilds QRY for the current operation in Op, SetFields copies the row found into the
 * form, and the setters hand the form's values to the stored procedures named in the constructor.
 * Once a row is loaded, ChaveID and idPessoa hold the same number, which is what ties the list,
 * the update and the delete to one person.
 */
#include "registries/screens/ufrmCadExecutante.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/services/RightsServices.h"
#include "platform/db/Procedures.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

namespace {

// The lambda runs while the program's statics are initialised, so the rights are registered
// without the form being created; the bool just gives the call a place to run.
const bool direitosUfrmCadExecutante = [] {
    exq::direitos::RegistraOperacao(102034000, QStringLiteral("Cadastro de Executantes dos procedimentos"));
    exq::direitos::RegistraOperacao(102040501, QStringLiteral("Cadastro de Executantes - Incluir"));
    exq::direitos::RegistraOperacao(102040502, QStringLiteral("Cadastro de Executantes - Alterar"));
    exq::direitos::RegistraOperacao(102040505, QStringLiteral("Cadastro de Executantes - Excluir"));
    return true;
}();

// These values are compared with the index of cmbLocalizaPor, so they must follow the order of its
// items: "Setor" is the second item, index 1, and PorSetor is 1.
enum Localizar { PorNome, PorSetor, PorFuncao };

} // namespace

TfrmCadExecutante::TfrmCadExecutante(QWidget* parent) : TfrmCadPapelPessoa(parent)
{
    setObjectName(QStringLiteral("frmCadExecutante"));
    setWindowTitle(QStringLiteral("Cadastro de Executantes dos procedimentos"));
    exq::direitos::SetTag(this, 102034000);
    exq::direitos::SetTag(tbtInclui, 102040501);
    exq::direitos::SetTag(tbtAltera, 102040502);
    exq::direitos::SetTag(tbtExclui, 102040505);
    setProcedimentos(QStringLiteral("dbo.SPIfunExecutante"), QStringLiteral("dbo.SPUfunExecutante"),
                     QStringLiteral("dbo.SPDfunExecutante"));
    cmbLocalizaPor->addItems({QStringLiteral("Nome"), QStringLiteral("Setor"), QStringLiteral("Função")});
    edtSetor = CampoTexto(QStringLiteral("edtSetor"), QStringLiteral("Setor"), 100);
    edtFuncao = CampoTexto(QStringLiteral("edtFuncao"), QStringLiteral("Função"), 100);
}

void TfrmCadExecutante::MontaQry(bool PreencherCampos)
{
    QRY->Clear();
    QRY->Add(QStringLiteral("SELECT P.idPessoa, P.nmPessoa, E.dsSetor, E.dsFuncao, P.nmPessoa AS \"Nome\", "
                            "E.dsSetor AS \"Setor\", E.dsFuncao AS \"Função\""));
    // The few staff drive the join (CROSS JOIN keeps SQLite's order): left to its own choice,
    // SQLite walks every person in name order to find them.
    QRY->Add(QStringLiteral("FROM FunExecutante E CROSS JOIN TbgPessoa P WHERE P.idPessoa = E.idPessoa"));
    FiltraChave(QStringLiteral("E.idPessoa"), PreencherCampos);
    if (Op == TOperacao::l) {
        switch (cmbLocalizaPor->currentIndex()) {
        case PorSetor:
            FiltraContem(QStringLiteral("E.dsSetor"));
            break;
        case PorFuncao:
            FiltraContem(QStringLiteral("E.dsFuncao"));
            break;
        // Takes PorNome and also -1, the index a combo box reports when nothing is selected.
        default:
            FiltraNome();
            break;
        }
    }
    QRY->Add(QStringLiteral("ORDER BY P.nmPessoa"));
    QRY->Limitar(Op == TOperacao::l ? 0 : 100);
}

void TfrmCadExecutante::SetVisible()
{
    // The column name must equal a quoted alias in MontaQry's SELECT, accents included.
    Local->AdicionaColuna(QStringLiteral("Nome"), QStringLiteral("Nome"), 250, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("Setor"), QStringLiteral("Setor"), 120, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("Função"), QStringLiteral("Função"), 120, dbg, TSemFormato);
}

void TfrmCadExecutante::SetInsert()
{
    SPI->setParam(QStringLiteral("@idPessoa"), idPessoa);
    SPI->setParam(QStringLiteral("@dsSetor"), edtSetor->text());
    SPI->setParam(QStringLiteral("@dsFuncao"), edtFuncao->text());
}

void TfrmCadExecutante::SetUpdate()
{
    SPU->setParam(QStringLiteral("@idPessoa"), idPessoa);
    SPU->setParam(QStringLiteral("@dsSetor"), edtSetor->text());
    SPU->setParam(QStringLiteral("@dsFuncao"), edtFuncao->text());
}

void TfrmCadExecutante::SetDelete()
{
    // The executor's delete takes the person on the data tab.
    SPD->setParam(QStringLiteral("@idPessoa"), idPessoa);
}

void TfrmCadExecutante::SetFields()
{
    // With no row, the fields and both keys keep their earlier values.
    if (QRY->IsEmpty())
        return;
    ChaveID = QRY->FieldByName(QStringLiteral("idPessoa")).toInt();
    // SetUpdate and SetDelete send idPessoa and not ChaveID, so it has to follow the loaded row.
    idPessoa = ChaveID;
    edtSetor->setText(QRY->FieldByName(QStringLiteral("dsSetor")).toString().trimmed());
    edtFuncao->setText(QRY->FieldByName(QStringLiteral("dsFuncao")).toString().trimmed());
    RetornaDados();
}

EXQ_REGISTER_SCREEN(TfrmCadExecutante)
