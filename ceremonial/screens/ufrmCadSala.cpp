/*
 * Edits the numbered rooms of the branches through an insert, an update and a delete procedure,
 * while the frame it derives from drives the work through the overridden methods. ChaveID links
 * the steps: SetFields takes it from the row read by MontaQry, SetKey from the insert's output,
 * and SetUpdate and SetDelete send it back to name the row. Both checks, of the search text and of
 * the fields to save, run before the inherited click handlers.
 */
#include "ceremonial/screens/ufrmCadSala.h"

#include "ceremonial/SalasVelorio.h"
#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/ScreenRegistry.h"
#include "core/frames/BuscaTexto.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Rows of the list outside a search.
constexpr int kLinhasDaListaSala = 100;

} // namespace

TfrmCadSala::TfrmCadSala(QWidget* parent) : TfrmCad_SP(parent)
{
    using namespace exq::salas;
    setObjectName(QStringLiteral("frmCadSala"));
    setWindowTitle(QStringLiteral("Cadastro de Salas"));
    setProcedimentos(QString::fromLatin1(kSPIfunSala), QString::fromLatin1(kSPUfunSala),
                     QString::fromLatin1(kSPDfunSala));
    // The items must keep the order of the Busca enum, because MontaQry and BtnLocalizaClick
    // compare the current index with NumeroSala.
    cmbLocalizaPor->addItems({QStringLiteral("Número da Sala"), QStringLiteral("Descrição")});

    auto* layout = new QVBoxLayout(tbsDados);
    auto* grade = new QGridLayout;
    edtNnSala = new TIntegerEdt(tbsDados);
    edtNnSala->setObjectName(QStringLiteral("edtNnSala"));
    cbbFilial = new QComboBox(tbsDados);
    cbbFilial->setObjectName(QStringLiteral("cbbFilial"));
    edtDescricao = new QLineEdit(tbsDados);
    edtDescricao->setObjectName(QStringLiteral("edtDescricao"));
    edtDescricao->setMaxLength(kTamanhoDescricaoSala);
    grade->addWidget(new QLabel(QStringLiteral("Número da Sala"), tbsDados), 0, 0);
    grade->addWidget(edtNnSala, 1, 0);
    grade->addWidget(new QLabel(QStringLiteral("Filial da Sala"), tbsDados), 0, 1);
    grade->addWidget(cbbFilial, 1, 1);
    grade->addWidget(new QLabel(QStringLiteral("Descrição"), tbsDados), 2, 0);
    grade->addWidget(edtDescricao, 3, 0, 1, 2);
    grade->setColumnStretch(1, 1);
    layout->addLayout(grade);
    layout->addStretch(1);
}

void TfrmCadSala::FormShow()
{
    TfrmCad_SP::FormShow();
    MontaFilial();
}

void TfrmCadSala::MontaFilial()
{
    Local->MontaCbb(QStringLiteral("--ESCOLHA UMA FILIAL"), QStringLiteral("idFilial"), QStringLiteral("nmFilial"),
                    cbbFilial, QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial ORDER BY nmFilial, idFilial"));
}

void TfrmCadSala::MontaQry(bool PreencherCampos)
{
    QRY->Clear();
    QRY->Add(QStringLiteral("SELECT S.idSala, S.nnSala, S.dsSala, S.idFilial, F.nmFilial"));
    QRY->Add(QStringLiteral("FROM funSala S JOIN tbgFilial F ON F.idFilial = S.idFilial WHERE 1 = 1"));
    // Inserting, updating or filling the fields needs the one room in ChaveID, so the key narrows
    // the query; the plain list goes without it.
    if (Op == TOperacao::i || Op == TOperacao::u || PreencherCampos) {
        QRY->Add(QStringLiteral("AND S.idSala = :chave"));
        QRY->Bind(QStringLiteral(":chave"), ChaveID);
    }
    if (Op == TOperacao::l) {
        if (cmbLocalizaPor->currentIndex() == NumeroSala) {
            // BtnLocalizaClick lets only a number through.
            QRY->Add(QStringLiteral("AND S.nnSala = :numero"));
            QRY->Bind(QStringLiteral(":numero"), EdtTextoLocaliza->text().trimmed().toLongLong());
        } else {
            // The condition and the bound pattern are a pair: both come from BuscaTexto and must
            // name the same parameter, :busca.
            QRY->Add(QStringLiteral("AND ") +
                     exq::frames::CondicaoContem(QStringLiteral("S.dsSala"), QStringLiteral(":busca")));
            QRY->Bind(QStringLiteral(":busca"), exq::frames::PadraoContem(EdtTextoLocaliza->text()));
        }
    }
    QRY->Add(QStringLiteral("ORDER BY F.nmFilial, S.nnSala, S.idSala"));
    // The row cap is lifted for a search, so that a match beyond the first 100 rooms in branch
    // order can still be found.
    QRY->Limitar(Op == TOperacao::l ? 0 : kLinhasDaListaSala);
}

void TfrmCadSala::BtnLocalizaClick()
{
    // A room number is a number: letters are told, not searched.
    const QString texto = EdtTextoLocaliza->text().trimmed();
    // An empty text skips this check and goes on to the inherited search. "12" passes, while "12a"
    // stops here with the message.
    if (cmbLocalizaPor->currentIndex() == NumeroSala && !texto.isEmpty()) {
        bool numero = false;
        texto.toLongLong(&numero);
        if (!numero) {
            Local->MSG_OK(QStringLiteral("Informe um número para pesquisar por \"Número da Sala\"."), false);
            EdtTextoLocaliza->setFocus();
            return;
        }
    }
    TfrmCad_SP::BtnLocalizaClick();
}

void TfrmCadSala::SetVisible()
{
    // The field names must match the columns selected in MontaQry.
    Local->AdicionaColuna(QStringLiteral("nnSala"), QStringLiteral("Nº Sala"), 40, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("nmFilial"), QStringLiteral("Filial"), 200, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("dsSala"), QStringLiteral("Descrição"), 300, dbg, TSemFormato);
}

// The inherited save runs after both checks pass: a room number of at least 1, then a chosen
// branch. A failed check puts the focus on its field and leaves the typed data as it is.
void TfrmCadSala::tbtGravaClick()
{
    if (edtNnSala->Valor() <= 0) {
        Local->MSG_OK(QString::fromUtf8(exq::salas::kNumeroSalaInvalido), false);
        edtNnSala->setFocus();
        return;
    }
    if (Local->CbbChave(cbbFilial) <= 0) {
        Local->MSG_OK(QString::fromUtf8(exq::salas::kInformeFilialSala), false);
        cbbFilial->setFocus();
        return;
    }
    TfrmCad_SP::tbtGravaClick();
}

void TfrmCadSala::Parametros(exq::db::StoredProc& sp) const
{
    sp.setParam(QStringLiteral("@nnSala"), edtNnSala->Valor());
    sp.setParam(QStringLiteral("@dsSala"), edtDescricao->text());
    // A negative key from the combo is sent as 0; a real branch key passes unchanged.
    sp.setParam(QStringLiteral("@idFilial"), std::max(0, Local->CbbChave(cbbFilial)));
}

void TfrmCadSala::SetInsert()
{
    Parametros(*SPI);
}

void TfrmCadSala::SetUpdate()
{
    Parametros(*SPU);
    SPU->setParam(QStringLiteral("@idSala"), ChaveID);
}

void TfrmCadSala::SetDelete()
{
    SPD->setParam(QStringLiteral("@idSala"), ChaveID);
}

void TfrmCadSala::SetKey()
{
    // The insert procedure returns the new room's key, so SPI must have run before this. From here
    // MontaQry can select the new row by ChaveID.
    ChaveID = SPI->output(QStringLiteral("@idSala")).toInt();
}

void TfrmCadSala::SetFields()
{
    // With no row to show, the fields and ChaveID keep their previous values.
    if (!QRY->Active() || QRY->IsEmpty())
        return;
    ChaveID = QRY->FieldByName(QStringLiteral("idSala")).toInt();
    edtNnSala->setValor(QRY->FieldByName(QStringLiteral("nnSala")).toInt());
    // A branch no longer listed shows the sentinel.
    cbbFilial->setCurrentIndex(
        Local->RetornaIndexComboBox(cbbFilial, QRY->FieldByName(QStringLiteral("idFilial")).toInt()));
    edtDescricao->setText(QRY->FieldByName(QStringLiteral("dsSala")).toString().trimmed());
}

void TfrmCadSala::Foco()
{
    edtNnSala->setFocus();
    edtNnSala->selectAll();
}

EXQ_REGISTER_SCREEN(TfrmCadSala)
