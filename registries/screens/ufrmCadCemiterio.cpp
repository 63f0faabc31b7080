/*
 * Runs the cemetery registry: search list, data tab and the parameters of its three procedures. Of
 * the address, only idLogradouro is stored as a link; RetornaDados derives street, neighbourhood,
 * city and state from it whenever it changes. SetFields moves the current row to the tab, and
 * Parametros moves the tab to the insert or update procedure. MontaQry decides from Op whether the
 * list is filtered by key, by search text or not at all.
 */
#include "registries/screens/ufrmCadCemiterio.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/LookupOpener.h"
#include "core/uDM.h"
#include "platform/db/FoldedSearch.h"
#include "platform/db/Query.h"
#include "registries/Public.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The screen itself comes from the menu, whose table registers its code.
const bool direitosUfrmCadCemiterio = [] {
    // These codes must match the ones the constructor puts on the buttons, since the code is what
    // ties a button to its right.
    exq::direitos::RegistraOperacao(102040201, QStringLiteral("Cemitérios - Incluir"));
    exq::direitos::RegistraOperacao(102040202, QStringLiteral("Cemitérios - Alterar"));
    exq::direitos::RegistraOperacao(102040205, QStringLiteral("Cemitérios - Excluir"));
    return true;
}();

} // namespace

TfrmCadCemiterio::TfrmCadCemiterio(QWidget* parent) : TfrmCad_SP(parent)
{
    setWindowTitle(QStringLiteral("Cadastro de Cemitérios"));
    exq::direitos::SetTag(tbtInclui, 102040201);
    exq::direitos::SetTag(tbtAltera, 102040202);
    exq::direitos::SetTag(tbtExclui, 102040205);
    setProcedimentos(QStringLiteral("SPIfunCemiterio"), QStringLiteral("SPUfunCemiterio"),
                     QStringLiteral("SPDfunCemiterio"));
    // MontaQry tests the position in this list, index 1 being Cidade, so a new entry goes at the
    // end or the test changes too.
    cmbLocalizaPor->addItems({QStringLiteral("Nome"), QStringLiteral("Cidade")});

    auto* externo = new QVBoxLayout(tbsDados);
    auto* formulario = new QFormLayout;
    externo->addLayout(formulario);
    externo->addStretch(1);
    // A length above 0 makes an editable field with that limit; 0 makes a read-only one, filled
    // from the chosen street. Each call also adds the form row, so the call order is the order on
    // screen.
    auto campo = [&](const QString& nome, const QString& rotulo, int tamanho) {
        auto* edit = new QLineEdit(tbsDados);
        edit->setObjectName(nome);
        if (tamanho > 0)
            edit->setMaxLength(tamanho);
        else
            edit->setReadOnly(true);
        formulario->addRow(rotulo, edit);
        return edit;
    };
    edtNome = campo(QStringLiteral("edtNome"), QStringLiteral("Nome"), 100);
    edtEndereco = campo(QStringLiteral("edtEndereco"), QStringLiteral("Endereço"), 0);
    btnEndereco = new QToolButton(tbsDados);
    btnEndereco->setObjectName(QStringLiteral("btnEndereco"));
    btnEndereco->setText(QStringLiteral("..."));
    connect(btnEndereco, &QToolButton::clicked, this, [this] { btnEnderecoClick(); });
    edtNumero = campo(QStringLiteral("edtNumero"), QStringLiteral("Número"), 10);
    edtComplemento = campo(QStringLiteral("edtComplemento"), QStringLiteral("Complemento"), 100);
    edtBairro = campo(QStringLiteral("edtBairro"), QStringLiteral("Bairro"), 0);
    edtCidade = campo(QStringLiteral("edtCidade"), QStringLiteral("Cidade"), 0);
    edtEstado = campo(QStringLiteral("edtEstado"), QStringLiteral("Estado"), 0);
    edtTelefone = campo(QStringLiteral("edtTelefone"), QStringLiteral("Telefone"), 100);
    // Enter in the street's field opens the lookup, as its button does.
    Local->BtnEdit(edtEndereco, btnEndereco);
}

// Rebuilds the query from nothing each time. The fixed WHERE 1 = 1 lets each later condition start
// with AND, whichever of them apply.
void TfrmCadCemiterio::MontaQry(bool PreencherCampos)
{
    QRY->Clear();
    QRY->Add(QStringLiteral("SELECT C.idCemiterio, C.idLogradouro, C.nmCemiterio, C.cdTelefones, C.dsComplemento,"
                            " C.nnEndereco, E.nmCidadeUF, E.nmLogradouro"));
    // Left join: a cemetery without a street is still listed.
    QRY->Add(QStringLiteral("FROM FunCemiterio C LEFT JOIN vwEndereco E ON E.idLogradouro = C.idLogradouro"
                            " WHERE 1 = 1"));
    // During an insert or update, or when the fields are to be filled, the list narrows to the
    // record in ChaveID.
    if (Op == TOperacao::i || Op == TOperacao::u || PreencherCampos) {
        QRY->Add(QStringLiteral("AND C.idCemiterio = :chave"));
        QRY->Bind(QStringLiteral(":chave"), ChaveID);
    }
    // Table, column and alias must change together: index 1 searches nmCidade in the view joined
    // as E, any other index searches nmCemiterio in FunCemiterio, joined as C.
    if (Op == TOperacao::l) {
        const bool porCidade = cmbLocalizaPor->currentIndex() == 1;
        QRY->AddCondition(exq::db::FoldedSearch::contains(
            DM->ADOConnection1,
            {.table = porCidade ? QString::fromLatin1(exq::registries::kVwEndereco) : QStringLiteral("FunCemiterio"),
             .column = porCidade ? QStringLiteral("nmCidade") : QStringLiteral("nmCemiterio"),
             .text = EdtTextoLocaliza->text(),
             .alias = porCidade ? QStringLiteral("E") : QStringLiteral("C")}));
    }
    // The id settles the order of cemeteries with the same name.
    QRY->Add(QStringLiteral("ORDER BY C.nmCemiterio, C.idCemiterio"));
    // A search passes 0 and every other case passes 100.
    QRY->Limitar(Op == TOperacao::l ? 0 : 100);
}

// The first argument of each call is a column of the SELECT in MontaQry; renaming one there means
// renaming it here.
void TfrmCadCemiterio::SetVisible()
{
    Local->AdicionaColuna(QStringLiteral("nmCemiterio"), QStringLiteral("Nome"), 200, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("cdTelefones"), QStringLiteral("Telefone"), 80, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("nmCidadeUF"), QStringLiteral("Cidade"), 120, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("nmLogradouro"), QStringLiteral("Logradouro"), 150, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("nnEndereco"), QStringLiteral("Número"), 50, dbg, TSemFormato);
}

// Shows the street held in idLogradouro and does not change it. Every caller sets the id first.
void TfrmCadCemiterio::RetornaDados()
{
    // Through the view: a street without a neighbourhood still shows its name.
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT TRIM(nmLogradouro) AS nmLogradouro, TRIM(nmBairro) AS nmBairro, "
                                    "TRIM(nmCidade) AS nmCidade, TRIM(sgEstado) AS sgEstado FROM %1 "
                                    "WHERE idLogradouro = :id")
                         .arg(QString::fromLatin1(exq::registries::kVwEndereco)),
                     {{QStringLiteral(":id"), idLogradouro}});
    // With no matching row all four fields are emptied, so the address of an earlier street cannot
    // linger.
    const bool achou = q.next();
    edtEndereco->setText(achou ? q.text("nmLogradouro") : QString());
    edtBairro->setText(achou ? q.text("nmBairro") : QString());
    edtCidade->setText(achou ? q.text("nmCidade") : QString());
    edtEstado->setText(achou ? q.text("sgEstado") : QString());
}

// Shared by insert and update; the key parameter is set by each caller, because its value differs.
void TfrmCadCemiterio::Parametros(exq::db::StoredProc& sp)
{
    sp.setParam(QStringLiteral("@nmCemiterio"), edtNome->text());
    // No street is sent as NULL rather than 0, which matches the left join in MontaQry. SetFields
    // turns that NULL back into 0 through toInt.
    sp.setParam(QStringLiteral("@idLogradouro"), idLogradouro > 0 ? QVariant(idLogradouro) : QVariant());
    sp.setParam(QStringLiteral("@nnEndereco"), edtNumero->text());
    sp.setParam(QStringLiteral("@dsComplemento"), edtComplemento->text());
    sp.setParam(QStringLiteral("@cdTelefones"), edtTelefone->text());
}

// A new record has no key yet, so 0 is sent and SetKey later takes the real one from the
// procedure's output.
void TfrmCadCemiterio::SetInsert()
{
    SPI->setParam(QStringLiteral("@idCemiterio"), 0);
    Parametros(*SPI);
}

void TfrmCadCemiterio::SetUpdate()
{
    SPU->setParam(QStringLiteral("@idCemiterio"), ChaveID);
    Parametros(*SPU);
}

void TfrmCadCemiterio::SetDelete()
{
    SPD->setParam(QStringLiteral("@idCemiterio"), ChaveID);
}

void TfrmCadCemiterio::SetKey()
{
    ChaveID = SPI->output(QStringLiteral("idCemiterio")).toInt();
}

// An empty result leaves the tab, ChaveID and idLogradouro as they were.
void TfrmCadCemiterio::SetFields()
{
    if (QRY->IsEmpty())
        return;
    ChaveID = QRY->FieldByName(QStringLiteral("idCemiterio")).toInt();
    edtNome->setText(QRY->FieldByName(QStringLiteral("nmCemiterio")).toString().trimmed());
    edtNumero->setText(QRY->FieldByName(QStringLiteral("nnEndereco")).toString().trimmed());
    edtComplemento->setText(QRY->FieldByName(QStringLiteral("dsComplemento")).toString().trimmed());
    edtTelefone->setText(QRY->FieldByName(QStringLiteral("cdTelefones")).toString().trimmed());
    // Must come before RetornaDados, which looks the address up by this id.
    idLogradouro = QRY->FieldByName(QStringLiteral("idLogradouro")).toInt();
    RetornaDados();
}

void TfrmCadCemiterio::Foco()
{
    edtNome->setFocus();
    edtNome->selectAll();
}

void TfrmCadCemiterio::tbtIncluiClick()
{
    TfrmCad_SP::tbtIncluiClick();
    // If the base call sets NaoInclui, the street on display is kept.
    if (NaoInclui)
        return;
    // A new cemetery starts without the street of the one viewed before.
    idLogradouro = 0;
    RetornaDados();
}

// The street registry is opened by its class name, so its header is not needed here. Closing it
// without a choice keeps the current street; a choice changes only the tab, and reaches the
// database when the record is saved.
void TfrmCadCemiterio::btnEnderecoClick()
{
    const std::optional<int> chave = exq::frames::AbreConsulta(QStringLiteral("TfrmCadLogradouro"), {},
                                                               {.posicao = exq::frames::PosicaoDaConsulta(this)});
    if (!chave)
        return;
    idLogradouro = *chave;
    RetornaDados();
}

EXQ_REGISTER_SCREEN(TfrmCadCemiterio)
