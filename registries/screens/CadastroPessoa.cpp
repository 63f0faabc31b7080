/*
 * Fills the procedure parameters and tracks the key of a person record. An insert sends idPessoa 0
 * and SetKey reads the new key from the procedure's output; updates and deletes send ChaveID.
 */
#include "registries/screens/CadastroPessoa.h"

#include "core/uDM.h"
#include "platform/db/Procedures.h"

TfrmCadPessoa::TfrmCadPessoa(QWidget* parent) : TfrmCad_SP(parent) {}

void TfrmCadPessoa::FormShow()
{
    TfrmCad_SP::FormShow();
    if (Inclui && !Consulta)
        tbtIncluiClick();
}

void TfrmCadPessoa::SetVisible()
{
    if (colunasNaGrade_)
        return;
    colunasNaGrade_ = true;
    ColunasDaGrade();
}

void TfrmCadPessoa::SetInsert()
{
    SPI->setParam(QStringLiteral("@idPessoa"), 0);
    Parametros(*SPI);
}

void TfrmCadPessoa::SetUpdate()
{
    SPU->setParam(QStringLiteral("@idPessoa"), ChaveID);
    Parametros(*SPU);
    SPU->setParam(QStringLiteral("@nmUsuarioConectado"), UsuarioConectado());
}

void TfrmCadPessoa::SetDelete()
{
    SPD->setParam(QStringLiteral("@idPessoa"), ChaveID);
}

void TfrmCadPessoa::SetKey()
{
    ChaveID = SPI->output(QStringLiteral("idPessoa")).toInt();
}

// Works once: clearing LocalizaID lets later searches see everyone. `coluna` is pasted into the
// SQL, so it must be a column name from code, while the key is bound.
void TfrmCadPessoa::FiltraLocalizaID(const QString& coluna)
{
    if (!LocalizaID)
        return;
    QRY->Add(QStringLiteral("AND %1 = :localiza").arg(coluna));
    QRY->Bind(QStringLiteral(":localiza"), ChaveID);
    LocalizaID = false;
}

// While person 42 is edited, rows of 42 are not counted, so one match elsewhere gives true. On an
// insert `proprio` is 0. A null number equals nothing in SQL and gives false.
bool TfrmCadPessoa::DocumentoDeOutraPessoa(const QString& tabela, const QString& coluna, const QVariant& numero) const
{
    // The person being edited is no duplicate of itself.
    const int proprio = Op == TOperacao::u ? ChaveID : 0;
    return DM->ADOConnection1
               .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :numero AND idPessoa <> :proprio")
                           .arg(tabela, coluna),
                       {{QStringLiteral(":numero"), numero}, {QStringLiteral(":proprio"), proprio}})
               .toInt() > 0;
}
