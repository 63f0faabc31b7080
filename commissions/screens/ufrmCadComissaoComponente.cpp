/*
 * Screen to search, add, change and delete the commission paid for a component and a function
 * type, one amount per row of cerComissaoComponente. TfrmCad_SP drives the work and this class
 * supplies the parts: MontaQry writes the query, SetFields copies the row found into the fields,
 * and SetInsert, SetUpdate and SetDelete load the stored procedures. ChaveID carries the key of
 * the current row between them. The button handlers check the user's right, and saving also checks
 * the fields, before the base class acts.
 */
#include "commissions/screens/ufrmCadComissaoComponente.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/BuscaTexto.h"
#include "core/widgets/MoneyEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Money.h"
#include "platform/db/SqlValue.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

EXQ_REGISTER_SCREEN(TfrmCadComissaoComponente)

namespace {

// The values are positions in cmbLocalizaPor, so they must keep the order in which the constructor
// adds its items.
enum LocalizarComissao { ComissaoPorTipoFuncao, ComissaoPorComponente };

} // namespace

TfrmCadComissaoComponente::TfrmCadComissaoComponente(QWidget* parent) : TfrmCad_SP(parent)
{
    setObjectName(QStringLiteral("frmCadComissaoComponente"));
    setWindowTitle(QStringLiteral("Cadastro de Salas"));
    setProcedimentos(QStringLiteral("SPIcerComissaoComponente"), QStringLiteral("SPUcerComissaoComponente;1"),
                     QStringLiteral("SPDcerComissaoComponente;1"));
    cmbLocalizaPor->addItems({QStringLiteral("Tipo Função"), QStringLiteral("Componente")});

    auto* layout = new QVBoxLayout(tbsDados);
    auto* formulario = new QFormLayout;
    cbbComponente = new exq::QueryCombo(tbsDados);
    cbbComponente->setObjectName(QStringLiteral("cbbComponente"));
    // The null entry takes position 0, which is why tbtGravaClick treats an index of 0 as nothing
    // chosen.
    cbbComponente->setEntradaNula(QStringLiteral("-- SELECIONE UM COMPONENTE --"));
    formulario->addRow(QStringLiteral("Componente:"), cbbComponente);
    cbbTipoFuncao = new exq::QueryCombo(tbsDados);
    cbbTipoFuncao->setObjectName(QStringLiteral("cbbTipoFuncao"));
    cbbTipoFuncao->setEntradaNula(QStringLiteral("-- SELECIONE UMA FUNÇÃO --"));
    formulario->addRow(QStringLiteral("Tipo Função:"), cbbTipoFuncao);
    // A plain text field, so it can hold anything the user types; the text becomes an amount only
    // when tbtGravaClick and Parametros parse it.
    edtComissao = new QLineEdit(tbsDados);
    edtComissao->setObjectName(QStringLiteral("edtComissao"));
    formulario->addRow(QStringLiteral("Valor Comissão:"), edtComissao);
    layout->addLayout(formulario);
    layout->addStretch(1);
}

void TfrmCadComissaoComponente::AposFormShow()
{
    // Filled once: the lists stay as they are while the screen is open.
    cbbComponente->Preenche(QStringLiteral("SELECT idComponente, nmComponente FROM vwComponente WHERE flCerimonial = 1 "
                                           "ORDER BY nmComponente, idComponente"),
                            {}, QStringLiteral("idComponente"), QStringLiteral("nmComponente"));
    cbbTipoFuncao->Preenche(QStringLiteral("SELECT idTipoFuncao, nmTipoFuncao FROM cerTipoFuncao "
                                           "ORDER BY nmTipoFuncao, idTipoFuncao"),
                            {}, QStringLiteral("idTipoFuncao"), QStringLiteral("nmTipoFuncao"));
}

void TfrmCadComissaoComponente::MontaQry(bool PreencherCampos)
{
    QRY->Clear();
    // The fixed condition 1 = 1 lets each filter below be appended with AND, whether or not
    // another came before it.
    QRY->Add(QStringLiteral("SELECT CC.idComissaoComponente, CC.idComponente, CC.idTipoFuncao, T.nmTipoFuncao, "
                            "V.nmComponente, CC.vlComissao FROM cerComissaoComponente CC "
                            "JOIN cerTipoFuncao T ON T.idTipoFuncao = CC.idTipoFuncao "
                            "JOIN vwComponente V ON V.idComponente = CC.idComponente WHERE 1 = 1"));
    // After an insert or an update, or when the fields are to be filled, only the row of ChaveID
    // is wanted. ChaveID must therefore be set before the query is built.
    if (Op == TOperacao::i || Op == TOperacao::u || PreencherCampos) {
        QRY->Add(QStringLiteral("AND CC.idComissaoComponente = :chave"));
        QRY->Bind(QStringLiteral(":chave"), ChaveID);
    }
    // A search compares the typed text with the chosen column and brings every match; the other
    // queries stop at 100 rows.
    if (Op == TOperacao::l) {
        const QString coluna = cmbLocalizaPor->currentIndex() == ComissaoPorComponente
                                   ? QStringLiteral("V.nmComponente")
                                   : QStringLiteral("T.nmTipoFuncao");
        QRY->Add(QStringLiteral("AND ") + exq::frames::CondicaoContem(coluna, QStringLiteral(":busca")));
        QRY->Bind(QStringLiteral(":busca"), exq::frames::PadraoContem(EdtTextoLocaliza->text()));
    } else {
        QRY->Limitar(100);
    }
    // Added last because ORDER BY has to follow all the conditions. The key at the end settles
    // ties, so rows with the same names keep a fixed order.
    QRY->Add(QStringLiteral("ORDER BY V.nmComponente, T.nmTipoFuncao, CC.idComissaoComponente"));
}

void TfrmCadComissaoComponente::SetVisible()
{
    Local->AdicionaColuna(QStringLiteral("nmTipoFuncao"), QStringLiteral("Função"), 200, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("nmComponente"), QStringLiteral("Componente"), 200, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("vlComissao"), QStringLiteral("Valor"), 100, dbg, TSemFormato);
    // The column holds a raw amount; the formatter changes only how the grid shows it.
    QRY->setFormatter(QStringLiteral("vlComissao"), [](const QVariant& v) { return exq::db::asMoney(v).toString(); });
}

// Insert and update send the same three values, so both pass their procedure through here; the key
// is left to SetUpdate.
void TfrmCadComissaoComponente::Parametros(exq::db::StoredProc& sp) const
{
    // The checks before the save made the value an amount.
    const auto valor = exq::MoneyEdit::lerTexto(edtComissao->text());
    sp.setParam(QStringLiteral("@idComponente"), cbbComponente->Chave());
    sp.setParam(QStringLiteral("@idTipoFuncao"), cbbTipoFuncao->Chave());
    // If the text cannot be read as an amount it is sent as typed, so a bad value is not silently
    // turned into zero.
    sp.setParam(QStringLiteral("@vlComissao"), valor ? QVariant::fromValue(*valor) : QVariant(edtComissao->text()));
}

void TfrmCadComissaoComponente::SetInsert()
{
    Parametros(*SPI);
}

void TfrmCadComissaoComponente::SetUpdate()
{
    SPU->setParam(QStringLiteral("@idComissaoComponente"), ChaveID);
    Parametros(*SPU);
}

void TfrmCadComissaoComponente::SetDelete()
{
    SPD->setParam(QStringLiteral("@idComissaoComponente"), ChaveID);
}

void TfrmCadComissaoComponente::SetKey()
{
    // The new row's key: the list then shows the row just saved.
    ChaveID = SPI->output(QStringLiteral("@idComissaoComponente")).toInt();
}

void TfrmCadComissaoComponente::SetFields()
{
    // With no row to show, the fields and ChaveID keep what they had.
    if (!QRY->Active() || QRY->IsEmpty())
        return;
    ChaveID = QRY->FieldByName(QStringLiteral("idComissaoComponente")).toInt();
    cbbComponente->setChave(QRY->FieldByName(QStringLiteral("idComponente")));
    cbbTipoFuncao->setChave(QRY->FieldByName(QStringLiteral("idTipoFuncao")));
    // Written as formatted text, the form that lerTexto reads back when the row is saved.
    edtComissao->setText(exq::db::asMoney(QRY->FieldByName(QStringLiteral("vlComissao"))).toString());
}

// One right, that of the menu, covers every action; acao only completes the message. The message
// is shown here, so a caller that gets false simply stops.
bool TfrmCadComissaoComponente::PodeUsar(const QString& acao)
{
    if (Local->TemDireito(kDireitoDoMenu))
        return true;
    Local->MSG_OK(QStringLiteral("Sem permissão para %1 nesta janela!").arg(acao), false);
    return false;
}

void TfrmCadComissaoComponente::tbtIncluiClick()
{
    if (PodeUsar(QStringLiteral("Incluir")))
        TfrmCad_SP::tbtIncluiClick();
}

void TfrmCadComissaoComponente::tbtAlteraClick()
{
    if (PodeUsar(QStringLiteral("Alterar")))
        TfrmCad_SP::tbtAlteraClick();
}

void TfrmCadComissaoComponente::tbtExcluiClick()
{
    if (PodeUsar(QStringLiteral("Excluir")))
        TfrmCad_SP::tbtExcluiClick();
}

// The checks run in the order of the fields and stop at the first failure, with the focus on the
// field to correct. The base class saves only after all of them pass, and Parametros counts on
// that.
void TfrmCadComissaoComponente::tbtGravaClick()
{
    if (!PodeUsar(QStringLiteral("Gravar")))
        return;
    // An index of -1 means no item at all and 0 is the null entry; both count as not chosen.
    if (cbbComponente->currentIndex() <= 0) {
        Local->MSG_OK(QStringLiteral("Selecione um Componente!"), true);
        cbbComponente->setFocus();
        return;
    }
    if (cbbTipoFuncao->currentIndex() <= 0) {
        Local->MSG_OK(QStringLiteral("Selecione uma Função!"), true);
        cbbTipoFuncao->setFocus();
        return;
    }
    const auto valor = exq::MoneyEdit::lerTexto(edtComissao->text());
    // Zero is accepted and a negative amount is not. The blank test stands apart so that an empty
    // field is refused whatever the parser makes of it.
    if (!valor || *valor < exq::Money() || edtComissao->text().trimmed().isEmpty()) {
        Local->MSG_OK(QStringLiteral("Informe um Valor de Comissão válido!"), true);
        edtComissao->selectAll();
        edtComissao->setFocus();
        return;
    }
    TfrmCad_SP::tbtGravaClick();
}
