/*
 * Maintains the discount bands that order agreements draw on, one record holding a minimum number
 * of days, a period in years and a percentage. TfrmCad_SP runs the registration and this class
 * fills in its hooks: MontaQry builds the query for the current operation, SetFields carries a row
 * into the edits, and Parametros carries the edits back to the insert or update procedure. ChaveID
 * ties these steps together: SetFields or SetKey sets it, and the key filter, update and delete
 * use it.
 */
#include "service_orders/screens/acordos/ufrmCadDescontoAcordoOS.h"

#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/ScreenRegistry.h"
#include "platform/db/Money.h"
#include "platform/db/SqlValue.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

EXQ_REGISTER_SCREEN(TfrmCadDescontoAcordoOS)

TfrmCadDescontoAcordoOS::TfrmCadDescontoAcordoOS(QWidget* parent) : TfrmCad_SP(parent)
{
    setObjectName(QStringLiteral("frmCadDescontoAcordoOS"));
    setWindowTitle(QStringLiteral("Cadastro de Desconto Acordo OS por Ano"));
    setProcedimentos(QStringLiteral("SPIfunDescontoAcordoOS"), QStringLiteral("SPUfunDescontoAcordoOS"),
                     QStringLiteral("SPDfunDescontoAcordoOS"));
    // MontaQry does not look at which entry is chosen, so a second search criterion would need its
    // own branch there.
    cmbLocalizaPor->addItem(QStringLiteral("Período(Anos)"));

    auto* layout = new QVBoxLayout(tbsDados);
    auto* formulario = new QFormLayout;
    edtDias = new TIntegerEdt(tbsDados);
    edtDias->setObjectName(QStringLiteral("edtDias"));
    formulario->addRow(QStringLiteral("Qtd. Dias Mínimo*"), edtDias);
    edtPeriodo = new TIntegerEdt(tbsDados);
    edtPeriodo->setObjectName(QStringLiteral("edtPeriodo"));
    formulario->addRow(QStringLiteral("Período (Ano)"), edtPeriodo);
    edtDesconto = new TFloatEdt(tbsDados);
    edtDesconto->setObjectName(QStringLiteral("edtDesconto"));
    formulario->addRow(QStringLiteral("Desconto (%)*"), edtDesconto);
    layout->addLayout(formulario);
    layout->addStretch(1);
}

void TfrmCadDescontoAcordoOS::MontaQry(bool PreencherCampos)
{
    QRY->Clear();
    // WHERE 1 = 1 lets each optional piece below start with AND.
    QRY->Add(QStringLiteral("SELECT idDescontoAcordoOS, qtdDiasMinimo, nnPeriodoDivida, prDesconto "
                            "FROM funDescontoAcordoOS WHERE 1 = 1"));
    // Narrows the query to the record in ChaveID when the operation is on one record or its fields
    // are to be filled.
    if (Op == TOperacao::i || Op == TOperacao::u || PreencherCampos) {
        QRY->Add(QStringLiteral("AND idDescontoAcordoOS = :chave"));
        QRY->Bind(QStringLiteral(":chave"), ChaveID);
    }
    if (Op == TOperacao::l) {
        // The period is a number: a text that is not one finds nothing.
        bool numero = false;
        // Blanks around the number are dropped, so " 5 " searches period 5; an empty text fails
        // the conversion like any other non-number.
        const int periodo = EdtTextoLocaliza->text().trimmed().toInt(&numero);
        QRY->Add(numero ? QStringLiteral("AND nnPeriodoDivida = :periodo") : QStringLiteral("AND 1 = 0"));
        // Bound only when the placeholder is really in the text.
        if (numero)
            QRY->Bind(QStringLiteral(":periodo"), periodo);
    }
    QRY->Add(QStringLiteral("ORDER BY nnPeriodoDivida"));
    // Searches too: never more than 30 rows.
    QRY->Limitar(30);
}

void TfrmCadDescontoAcordoOS::SetVisible()
{
    Local->AdicionaColuna(QStringLiteral("qtdDiasMinimo"), QStringLiteral("Qtd. Dias Mínimo"), 200, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("nnPeriodoDivida"), QStringLiteral("Período Dívida(Ano)"), 200, dbg,
                          TSemFormato);
    Local->AdicionaColuna(QStringLiteral("prDesconto"), QStringLiteral("Desconto(%)"), 200, dbg, TSemFormato);
    // Kept in hundredths: shown with the decimal comma.
    QRY->setFormatter(QStringLiteral("prDesconto"), [](const QVariant& v) { return exq::db::asMoney(v).toString(); });
}

// Shared by insert and update so that both send the same three values. The percentage leaves the
// edit as a double and goes out as Money, matching how SetFields reads it.
void TfrmCadDescontoAcordoOS::Parametros(exq::db::StoredProc& sp) const
{
    sp.setParam(QStringLiteral("@qtdDiasMinimo"), edtDias->Valor());
    sp.setParam(QStringLiteral("@nnPeriodoDivida"), edtPeriodo->Valor());
    sp.setParam(QStringLiteral("@prDesconto"), QVariant::fromValue(exq::Money::fromDouble(edtDesconto->Valor())));
}

void TfrmCadDescontoAcordoOS::SetInsert()
{
    Parametros(*SPI);
}

void TfrmCadDescontoAcordoOS::SetUpdate()
{
    Parametros(*SPU);
    // The key picks the row to change; the insert sends none because it gets its key back through
    // SetKey.
    SPU->setParam(QStringLiteral("@idDescontoAcordoOS"), ChaveID);
}

void TfrmCadDescontoAcordoOS::SetDelete()
{
    SPD->setParam(QStringLiteral("@idDescontoAcordoOS"), ChaveID);
}

// Reads an output parameter of the insert, so it has a value to take only once SPI has run.
void TfrmCadDescontoAcordoOS::SetKey()
{
    ChaveID = SPI->output(QStringLiteral("@idDescontoAcordoOS")).toInt();
}

void TfrmCadDescontoAcordoOS::SetFields()
{
    // With no row to show, the edits and ChaveID keep what they had.
    if (!QRY->Active() || QRY->IsEmpty())
        return;
    ChaveID = QRY->FieldByName(QStringLiteral("idDescontoAcordoOS")).toInt();
    edtDias->setValor(QRY->FieldByName(QStringLiteral("qtdDiasMinimo")).toInt());
    edtPeriodo->setValor(QRY->FieldByName(QStringLiteral("nnPeriodoDivida")).toInt());
    edtDesconto->setValor(exq::db::asMoney(QRY->FieldByName(QStringLiteral("prDesconto"))).toDouble());
}

void TfrmCadDescontoAcordoOS::Foco()
{
    // With the old value selected, the first digit typed replaces it.
    edtDias->selectAll();
    edtDias->setFocus();
}
