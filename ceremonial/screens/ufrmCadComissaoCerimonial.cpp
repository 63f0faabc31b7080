/*
 * Edits percentage bands, each tied to a function and a commission type, on top of a base screen
 * that runs the query and the stored procedures. MontaQry has two modes, one record by key or a
 * search by the chosen column, and SetFields moves the row found into the controls. Parametros
 * carries the controls back to the insert or update procedure once ValidaGravacao has passed.
 * BtnLocalizaClick guards the search by starting percentage, because MontaQry converts that text
 * without checking it. Both combos are filled when the form is shown and must hold their entries
 * before a row's keys can be selected.
 */
#include "ceremonial/screens/ufrmCadComissaoCerimonial.h"

#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/ScreenRegistry.h"
#include "core/frames/BuscaTexto.h"
#include "core/widgets/MoneyEdit.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/Money.h"
#include "platform/db/SqlValue.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

EXQ_REGISTER_SCREEN(TfrmCadComissaoCerimonial)

namespace {

// Positions in cmbLocalizaPor; reordering the addItems call without these would send a search to
// the wrong column.
enum LocalizarFaixa { FaixaPorFuncao, FaixaPorTipo, FaixaPorInicio };

// Chooses the row's key, or no entry at all when the list does not hold it.
void escolheChave(exq::QueryCombo* combo, const QVariant& chave)
{
    // Index -1 shows a blank combo instead of leaving the previous row's choice visible, and
    // ValidaGravacao then refuses to save until an entry is picked.
    if (!combo->setChave(chave))
        combo->setCurrentIndex(-1);
}

} // namespace

TfrmCadComissaoCerimonial::TfrmCadComissaoCerimonial(QWidget* parent) : TfrmCad_SP(parent)
{
    setObjectName(QStringLiteral("frmCadComissaoCerimonial"));
    setWindowTitle(QStringLiteral("Cadastro das  Ajuda de Custo e/ou Prêmio do Cerimonial"));
    setProcedimentos(QStringLiteral("SPIfunComissaoCerimonial"), QStringLiteral("SPUfunComissaoCerimonial"),
                     QStringLiteral("SPDfunComissaoCerimonial"));
    cmbLocalizaPor->addItems(
        {QStringLiteral("Função"), QStringLiteral("Tipo de Comissão"), QStringLiteral("Porcentagem Inicial")});

    auto* layout = new QVBoxLayout(tbsDados);
    auto* formulario = new QFormLayout;
    cbbFuncaoCerimonial = new exq::QueryCombo(tbsDados);
    cbbFuncaoCerimonial->setObjectName(QStringLiteral("cbbFuncaoCerimonial"));
    // The prompt becomes the null entry at index 0, so a real function starts at index 1; the
    // commission type combo works the same way.
    cbbFuncaoCerimonial->setEntradaNula(QStringLiteral("-- SELECIONE A FUNÇÃO --"));
    formulario->addRow(QStringLiteral("Função*"), cbbFuncaoCerimonial);
    cbbTipoComissao = new exq::QueryCombo(tbsDados);
    cbbTipoComissao->setObjectName(QStringLiteral("cbbTipoComissao"));
    cbbTipoComissao->setEntradaNula(QStringLiteral("-- SELECIONE O TIPO DE COMISSÃO --"));
    formulario->addRow(QStringLiteral("Tipo de Comissão*"), cbbTipoComissao);
    layout->addLayout(formulario);

    auto* intervalo = new QGroupBox(QStringLiteral("Intervalo das Porcentagens"), tbsDados);
    auto* formIntervalo = new QFormLayout(intervalo);
    // Both limits are whole-number edits, while the band's own percentage below is a MoneyEdit and
    // can hold decimals.
    edtDe = new TIntegerEdt(intervalo);
    edtDe->setObjectName(QStringLiteral("edtDe"));
    formIntervalo->addRow(QStringLiteral("Inicial (%)*"), edtDe);
    edtAte = new TIntegerEdt(intervalo);
    edtAte->setObjectName(QStringLiteral("edtAte"));
    formIntervalo->addRow(QStringLiteral("Final (%)*"), edtAte);
    edtValor = new exq::MoneyEdit(intervalo);
    edtValor->setObjectName(QStringLiteral("edtValor"));
    formIntervalo->addRow(QStringLiteral("Ajuda de Custo(%)*"), edtValor);
    layout->addWidget(intervalo);
    layout->addStretch(1);
}

void TfrmCadComissaoCerimonial::AposFormShow()
{
    // Neither list depends on the other, and they are not read again when a record is opened, so
    // SetFields selects among the entries loaded here.
    MontaFuncaoCerimonial();
    MontaTipoComissao();
}

void TfrmCadComissaoCerimonial::MontaFuncaoCerimonial()
{
    cbbFuncaoCerimonial->Preenche(
        QStringLiteral("SELECT idFuncaoCerimonial, nmFuncaoCerimonial FROM funFuncaoCerimonial "
                       "ORDER BY nmFuncaoCerimonial, idFuncaoCerimonial"),
        {}, QStringLiteral("idFuncaoCerimonial"), QStringLiteral("nmFuncaoCerimonial"));
}

void TfrmCadComissaoCerimonial::MontaTipoComissao()
{
    cbbTipoComissao->Preenche(QStringLiteral("SELECT idTipoComissao, nmTipoComissao FROM funTipoComissaoCerimonial "
                                             "ORDER BY nmTipoComissao, idTipoComissao"),
                              {}, QStringLiteral("idTipoComissao"), QStringLiteral("nmTipoComissao"));
}

void TfrmCadComissaoCerimonial::MontaQry(bool PreencherCampos)
{
    // Drops the text of the previous query, as the pieces below are appended one by one.
    QRY->Clear();
    QRY->Add(QStringLiteral("SELECT C.idComissaoCerimonial, C.idFuncaoCerimonial, C.idTipoComissao, C.prComissao, "
                            "C.prInicio, C.prFinal, F.nmFuncaoCerimonial, T.nmTipoComissao "
                            "FROM funComissaoCerimonial C "
                            "JOIN funFuncaoCerimonial F ON F.idFuncaoCerimonial = C.idFuncaoCerimonial "
                            "JOIN funTipoComissaoCerimonial T ON T.idTipoComissao = C.idTipoComissao WHERE 1 = 1"));
    // While a record is being inserted or edited, or when its fields are to be filled, the query
    // is narrowed to the record in ChaveID. That value must therefore be current before this runs;
    // SetKey sets it after an insert.
    if (Op == TOperacao::i || Op == TOperacao::u || PreencherCampos) {
        QRY->Add(QStringLiteral("AND C.idComissaoCerimonial = :chave"));
        QRY->Bind(QStringLiteral(":chave"), ChaveID);
    }
    // A search applies the chosen condition and has no row limit; in the other modes the result is
    // cut at 30 rows.
    if (Op == TOperacao::l) {
        const QString texto = EdtTextoLocaliza->text();
        switch (cmbLocalizaPor->currentIndex()) {
        // Matches the band's start exactly: 10 finds bands that start at 10, not a band from 5 to
        // 15 that contains it.
        case FaixaPorInicio:
            // BtnLocalizaClick let only a whole number through.
            QRY->Add(QStringLiteral("AND C.prInicio = :inicio"));
            QRY->Bind(QStringLiteral(":inicio"), texto.trimmed().toInt());
            break;
        case FaixaPorTipo:
            QRY->Add(QStringLiteral("AND ") +
                     exq::frames::CondicaoContem(QStringLiteral("T.nmTipoComissao"), QStringLiteral(":busca")));
            QRY->Bind(QStringLiteral(":busca"), exq::frames::PadraoContem(texto));
            break;
        // The function search is also the fallback when no search column is selected.
        default:
            QRY->Add(QStringLiteral("AND ") +
                     exq::frames::CondicaoContem(QStringLiteral("F.nmFuncaoCerimonial"), QStringLiteral(":busca")));
            QRY->Bind(QStringLiteral(":busca"), exq::frames::PadraoContem(texto));
        }
    } else {
        QRY->Limitar(30);
    }
    // Bands of one function and type come out by rising start, with the key to settle ties. It is
    // added last because the conditions above must come before ORDER BY.
    QRY->Add(QStringLiteral("ORDER BY F.nmFuncaoCerimonial, T.nmTipoComissao, C.prInicio, C.idComissaoCerimonial"));
}

void TfrmCadComissaoCerimonial::SetVisible()
{
    Local->AdicionaColuna(QStringLiteral("nmFuncaoCerimonial"), QStringLiteral("Função"), 200, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("nmTipoComissao"), QStringLiteral("Tipo"), 200, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("prInicio"), QStringLiteral("De(%)"), 50, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("prFinal"), QStringLiteral("Até(%)"), 50, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("prComissao"), QStringLiteral("Ajuda de Custo(%)"), 100, dbg, TSemFormato);
    // Shows the percentage through Money, the type the edit field uses, so the grid and the form
    // do not write the same value differently.
    QRY->setFormatter(QStringLiteral("prComissao"), [](const QVariant& v) { return exq::db::asMoney(v).toString(); });
}

// Fills the values common to insert and update; SetUpdate adds the key that tells the procedure
// which record to change.
void TfrmCadComissaoCerimonial::Parametros(exq::db::StoredProc& sp) const
{
    sp.setParam(QStringLiteral("@idFuncaoCerimonial"), cbbFuncaoCerimonial->Chave());
    sp.setParam(QStringLiteral("@idTipoComissao"), cbbTipoComissao->Chave());
    sp.setParam(QStringLiteral("@prInicio"), edtDe->Valor());
    sp.setParam(QStringLiteral("@prFinal"), edtAte->Valor());
    // Wrapped as a Money value, so it reaches the procedure call without passing through a
    // floating-point number.
    sp.setParam(QStringLiteral("@prComissao"), QVariant::fromValue(edtValor->Valor()));
}

void TfrmCadComissaoCerimonial::SetInsert()
{
    Parametros(*SPI);
}

void TfrmCadComissaoCerimonial::SetUpdate()
{
    SPU->setParam(QStringLiteral("@idComissaoCerimonial"), ChaveID);
    Parametros(*SPU);
}

void TfrmCadComissaoCerimonial::SetDelete()
{
    SPD->setParam(QStringLiteral("@idComissaoCerimonial"), ChaveID);
}

void TfrmCadComissaoCerimonial::SetKey()
{
    // The key comes from the insert procedure's output, so SPI must have run first; MontaQry then
    // uses ChaveID to find the new record.
    ChaveID = SPI->output(QStringLiteral("@idComissaoCerimonial")).toInt();
}

void TfrmCadComissaoCerimonial::SetFields()
{
    // Without a current row the form keeps what it shows.
    if (!QRY->Active() || QRY->IsEmpty())
        return;
    ChaveID = QRY->FieldByName(QStringLiteral("idComissaoCerimonial")).toInt();
    // A function that is no longer in the list leaves the combo blank rather than showing a choice
    // that does not belong to this record.
    escolheChave(cbbFuncaoCerimonial, QRY->FieldByName(QStringLiteral("idFuncaoCerimonial")));
    escolheChave(cbbTipoComissao, QRY->FieldByName(QStringLiteral("idTipoComissao")));
    edtDe->setValor(QRY->FieldByName(QStringLiteral("prInicio")).toInt());
    edtAte->setValor(QRY->FieldByName(QStringLiteral("prFinal")).toInt());
    edtValor->setValor(exq::db::asMoney(QRY->FieldByName(QStringLiteral("prComissao"))));
}

void TfrmCadComissaoCerimonial::Foco()
{
    cbbFuncaoCerimonial->setFocus();
}

bool TfrmCadComissaoCerimonial::ValidaGravacao()
{
    struct Checagem {
        bool falha;
        const char* mensagem;
        QWidget* foco;
    };
    // The tests are worked out together when the array is built, and the loop reports the first
    // that failed, so the order here is the order in which the user is told. A combo index of 0 is
    // the prompt and -1 is blank. The final limit must be above 0 while the initial one may be 0,
    // so a band from 0 to 10 passes these two tests.
    const Checagem checagens[] = {
        {cbbFuncaoCerimonial->currentIndex() <= 0, "Escolha uma Função do Cerimonial!", cbbFuncaoCerimonial},
        {cbbTipoComissao->currentIndex() <= 0, "Escolha o Tipo de Comissão do Cerimonial!", cbbTipoComissao},
        {edtValor->Valor() < exq::Money(), "Informe a Porcentagem da Ajuda de Custo!", edtValor},
        {edtAte->Valor() <= 0, "Informe a Porcentagem Final!", edtAte},
        {edtDe->Valor() < 0, "Informe a Porcentagem Inicial!", edtDe},
    };
    for (const Checagem& c : checagens) {
        if (c.falha) {
            // The messages are plain char literals with accents, so they are decoded as UTF-8.
            Local->MSG_OK(QString::fromUtf8(c.mensagem), false);
            c.foco->setFocus();
            return false;
        }
    }
    return true;
}

void TfrmCadComissaoCerimonial::tbtGravaClick()
{
    // A failed check stops here, before the base class calls a procedure.
    if (!ValidaGravacao())
        return;
    TfrmCad_SP::tbtGravaClick();
}

void TfrmCadComissaoCerimonial::BtnLocalizaClick()
{
    // Tests the text with the same trim and conversion that MontaQry uses. Without this, "abc" or
    // an empty box would convert to 0 and list the bands starting at 0; " 10 " passes and searches
    // for 10.
    if (cmbLocalizaPor->currentIndex() == FaixaPorInicio) {
        bool numero = false;
        EdtTextoLocaliza->text().trimmed().toInt(&numero);
        if (!numero) {
            Local->MSG_OK(QStringLiteral("Informe um número inteiro para localizar pela Porcentagem Inicial!"), false);
            EdtTextoLocaliza->selectAll();
            EdtTextoLocaliza->setFocus();
            return;
        }
    }
    TfrmCad_SP::BtnLocalizaClick();
}
