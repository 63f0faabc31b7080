/*
 * Keeps a CRM number for a person, in a table whose key is that person's idPessoa. MontaQry
 * chooses the rows for the current operation, SetFields loads the one found into the form, and
 * SetInsert and SetUpdate send the same two values to their procedures. No key is generated on an
 * insert, since the person's own key serves.
 */
#include "registries/screens/ufrmCadMedico.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "platform/db/Procedures.h"

#include <QComboBox>
#include <QLineEdit>

TfrmCadMedico::TfrmCadMedico(QWidget* parent) : TfrmCadPapelPessoa(parent)
{
    setObjectName(QStringLiteral("frmCadMedico"));
    setWindowTitle(QStringLiteral("Cadastro de Médicos"));
    setProcedimentos(QStringLiteral("dbo.SPIfunMedico"), QStringLiteral("dbo.SPUfunMedico"),
                     QStringLiteral("dbo.SPDfunMedico"));
    cmbLocalizaPor->addItems({QStringLiteral("Nome"), QStringLiteral("CRM")});
    edtCRM = CampoTexto(QStringLiteral("edtCRM"), QStringLiteral("N° do CRM"), 20);
}

void TfrmCadMedico::MontaQry(bool PreencherCampos)
{
    QRY->Clear();
    QRY->Add(QStringLiteral("SELECT M.idPessoa, M.cdCRM, P.nmPessoa, P.nmPessoa AS \"Médico\", "
                            "M.cdCRM AS \"Número de CRM\""));
    // The few doctors drive the join (CROSS JOIN keeps SQLite's order): left to its own choice,
    // SQLite walks every person in name order to find them.
    QRY->Add(QStringLiteral("FROM FunMedico M CROSS JOIN TbgPessoa P WHERE P.idPessoa = M.idPessoa"));
    FiltraChave(QStringLiteral("M.idPessoa"), PreencherCampos);
    if (Op == TOperacao::l) {
        // Index 1 is "CRM", the second item added in the constructor; every other index, including
        // -1 for no selection, searches by name.
        if (cmbLocalizaPor->currentIndex() == 1)
            FiltraContem(QStringLiteral("M.cdCRM"));
        else
            FiltraNome();
    }
    QRY->Add(QStringLiteral("ORDER BY P.nmPessoa"));
    QRY->Limitar(Op == TOperacao::l ? 0 : 100);
}

void TfrmCadMedico::SetVisible()
{
    // The names must equal the quoted aliases in MontaQry's SELECT.
    Local->AdicionaColuna(QStringLiteral("Médico"), QStringLiteral("Médico"), 250, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("Número de CRM"), QStringLiteral("Número de CRM"), 120, dbg, TSemFormato);
}

void TfrmCadMedico::SetInsert()
{
    SPI->setParam(QStringLiteral("@idPessoa"), idPessoa);
    SPI->setParam(QStringLiteral("@cdCRM"), edtCRM->text());
}

void TfrmCadMedico::SetUpdate()
{
    SPU->setParam(QStringLiteral("@idPessoa"), idPessoa);
    SPU->setParam(QStringLiteral("@cdCRM"), edtCRM->text());
}

void TfrmCadMedico::SetFields()
{
    if (QRY->IsEmpty())
        return;
    ChaveID = QRY->FieldByName(QStringLiteral("idPessoa")).toInt();
    // SetUpdate sends idPessoa, so it must follow the loaded row as ChaveID does.
    idPessoa = ChaveID;
    edtCRM->setText(QRY->FieldByName(QStringLiteral("cdCRM")).toString().trimmed());
    RetornaDados();
}

EXQ_REGISTER_SCREEN(TfrmCadMedico)
