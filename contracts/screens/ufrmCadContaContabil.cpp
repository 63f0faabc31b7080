/*
 * Maintains the accounts in finContaContabil, each a code and a description, and lets them be
 * searched by either. The methods here only prepare work: MontaQry writes the query text without
 * opening it, and SetInsert, SetUpdate and SetDelete fill parameters without running the
 * procedure. SetKey reads the new key from the insert procedure's output, so it has a meaning only
 * once that procedure has run. SetFields goes the other way, from the query's current row to
 * ChaveID and the two edits.
 */
#include "contracts/screens/ufrmCadContaContabil.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/BuscaTexto.h"
#include "platform/db/SqlValue.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

TfrmCadContaContabil::TfrmCadContaContabil(QWidget* parent) : TfrmCad_SP(parent)
{
    setObjectName(QStringLiteral("frmCadContaContabil"));
    setWindowTitle(QStringLiteral("Conta Contábil"));
    setProcedimentos(QStringLiteral("dbo.SPIfinContaContabil"), QStringLiteral("dbo.SPUfinContaContabil"),
                     QStringLiteral("dbo.SPDfinContaContabil"));
    // MontaQry tells these entries apart by position, so their order is part of the search: 0 is
    // the code and 1 the description.
    cmbLocalizaPor->addItems({QStringLiteral("Codigo"), QStringLiteral("Descrição")});

    auto* layout = new QVBoxLayout(tbsDados);
    auto* formulario = new QFormLayout;
    edtCdConta = new QLineEdit(tbsDados);
    edtCdConta->setObjectName(QStringLiteral("edtCdConta"));
    edtCdConta->setMaxLength(50);
    formulario->addRow(QStringLiteral("Código"), edtCdConta);
    edtDsConta = new QLineEdit(tbsDados);
    edtDsConta->setObjectName(QStringLiteral("edtDsConta"));
    edtDsConta->setMaxLength(100);
    formulario->addRow(QStringLiteral("Descrrição"), edtDsConta);
    layout->addLayout(formulario);
    layout->addStretch(1);
}

void TfrmCadContaContabil::MontaQry(bool PreencherCampos)
{
    QRY->Clear();
    QRY->Add(QStringLiteral("SELECT idConta, cdConta, dsConta FROM finContaContabil WHERE 1 = 1"));
    if (Op == TOperacao::i || Op == TOperacao::u || PreencherCampos) {
        QRY->Add(QStringLiteral("AND idConta = :chave"));
        QRY->Bind(QStringLiteral(":chave"), ChaveID);
    }
    // Only position 1 searches dsConta; any other, including -1 for no selection, falls back to
    // cdConta. The column name comes from these two literals, while the typed text travels as the
    // bound :busca.
    if (Op == TOperacao::l) {
        const QString coluna =
            cmbLocalizaPor->currentIndex() == 1 ? QStringLiteral("dsConta") : QStringLiteral("cdConta");
        QRY->Add(QStringLiteral("AND ") + exq::frames::CondicaoContem(coluna, QStringLiteral(":busca")));
        QRY->Bind(QStringLiteral(":busca"), exq::frames::PadraoContem(EdtTextoLocaliza->text()));
    }
    QRY->Add(QStringLiteral("ORDER BY cdConta, idConta"));
    QRY->Limitar(Op == TOperacao::l ? 0 : 100);
}

void TfrmCadContaContabil::SetVisible()
{
    Local->AdicionaColuna(QStringLiteral("cdConta"), QStringLiteral("Código"), 120, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("dsConta"), QStringLiteral("Descrição"), 300, dbg, TSemFormato);
}

void TfrmCadContaContabil::SetInsert()
{
    // No key is sent here: it comes back as the output @idConta that SetKey reads.
    SPI->setParam(QStringLiteral("@cdConta"), edtCdConta->text());
    SPI->setParam(QStringLiteral("@dsConta"), edtDsConta->text());
}

void TfrmCadContaContabil::SetUpdate()
{
    SPU->setParam(QStringLiteral("@idConta"), ChaveID);
    SPU->setParam(QStringLiteral("@cdConta"), edtCdConta->text());
    SPU->setParam(QStringLiteral("@dsConta"), edtDsConta->text());
}

void TfrmCadContaContabil::SetDelete()
{
    SPD->setParam(QStringLiteral("@idConta"), ChaveID);
}

void TfrmCadContaContabil::SetKey()
{
    ChaveID = SPI->output(QStringLiteral("@idConta")).toInt();
}

void TfrmCadContaContabil::SetFields()
{
    // Without a current row the edits and ChaveID are left as they are, so a later update would
    // still carry the old key.
    if (!QRY->Active() || QRY->IsEmpty())
        return;
    ChaveID = QRY->FieldByName(QStringLiteral("idConta")).toInt();
    edtCdConta->setText(QRY->FieldByName(QStringLiteral("cdConta")).toString().trimmed());
    edtDsConta->setText(QRY->FieldByName(QStringLiteral("dsConta")).toString().trimmed());
}

void TfrmCadContaContabil::Foco()
{
    edtCdConta->setFocus();
    edtCdConta->selectAll();
}

EXQ_REGISTER_SCREEN(TfrmCadContaContabil)
