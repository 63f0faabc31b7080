/*
 * Maintains the regions, each a name with a system flag. SetFields copies the query's current row
 * into the key, the name field and flSistema, and SetUpdate sends those three back, so a row must
 * be loaded before it is changed. Changing and deleting pass through LinhaFixa first, which stops
 * them on system rows.
 */
#include "registries/screens/ufrmCadRegiao.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"

#include <QLineEdit>

TfrmCadRegiao::TfrmCadRegiao(QWidget* parent) : TfrmCadNivelEndereco(parent)
{
    setWindowTitle(QStringLiteral("Cadastro de Regiao"));
    setProcedimentos(QStringLiteral("dbo.SPItbgRegiao"), QStringLiteral("dbo.SPUtbgRegiao"),
                     QStringLiteral("dbo.SPDtbgRegiao"));
    // No search choice: any search lists every region.
    edtNome = CampoNome(QStringLiteral("edtNome"), QStringLiteral("Nome da Região"), 100);
}

void TfrmCadRegiao::MontaQry(bool PreencherCampos)
{
    QRY->Clear();
    QRY->Add(QStringLiteral("SELECT R.idRegiao, R.nmRegiao, R.flSistema FROM tbgRegiao R WHERE 1 = 1"));
    FiltraChave(QStringLiteral("R.idRegiao"), PreencherCampos);
    QRY->Add(QStringLiteral("ORDER BY R.nmRegiao"));
    // A search passes 0 so that every region is listed; the other operations pass 25.
    QRY->Limitar(Op == TOperacao::l ? 0 : 25);
}

void TfrmCadRegiao::SetVisible()
{
    Local->AdicionaColuna(QStringLiteral("nmRegiao"), QStringLiteral("Nome da Região"), 450, dbg, TSemFormato);
}

void TfrmCadRegiao::SetInsert()
{
    // The key goes in as 0; SetKey takes the real one from the procedure's output after the
    // insert.
    SPI->setParam(QStringLiteral("@idRegiao"), 0);
    SPI->setParam(QStringLiteral("@nmRegiao"), edtNome->text());
    SPI->setParam(QStringLiteral("@flSistema"), false);
}

void TfrmCadRegiao::SetUpdate()
{
    SPU->setParam(QStringLiteral("@idRegiao"), ChaveID);
    SPU->setParam(QStringLiteral("@nmRegiao"), edtNome->text());
    // Sent back as loaded, so renaming a region does not alter its flag.
    SPU->setParam(QStringLiteral("@flSistema"), flSistema);
}

void TfrmCadRegiao::SetDelete()
{
    SPD->setParam(QStringLiteral("@idRegiao"), ChaveID);
}

void TfrmCadRegiao::SetKey()
{
    ChaveID = SPI->output(QStringLiteral("idRegiao")).toInt();
}

void TfrmCadRegiao::SetFields()
{
    // With no row, the key, name and flag keep their previous values.
    if (QRY->IsEmpty())
        return;
    ChaveID = QRY->FieldByName(QStringLiteral("idRegiao")).toInt();
    edtNome->setText(QRY->FieldByName(QStringLiteral("nmRegiao")).toString().trimmed());
    flSistema = exq::db::asBool(QRY->FieldByName(QStringLiteral("flSistema")));
}

void TfrmCadRegiao::Foco()
{
    edtNome->setFocus();
    edtNome->selectAll();
}

bool TfrmCadRegiao::LinhaFixa()
{
    // Tests the row under the cursor, not the flSistema member, which holds the last row loaded.
    // The first two checks keep the field from being read without a row; that case counts as not
    // fixed.
    if (!QRY->Active() || QRY->IsEmpty() || !exq::db::asBool(QRY->FieldByName(QStringLiteral("flSistema"))))
        return false;
    Local->MSG_OK(QStringLiteral("Não é permitido alterar este cadastro porque ele é fixo do sistema"), true);
    return true;
}

void TfrmCadRegiao::tbtAlteraClick()
{
    if (!LinhaFixa())
        TfrmCadNivelEndereco::tbtAlteraClick();
}

void TfrmCadRegiao::tbtExcluiClick()
{
    if (!LinhaFixa())
        TfrmCadNivelEndereco::tbtExcluiClick();
}

EXQ_REGISTER_SCREEN(TfrmCadRegiao)
