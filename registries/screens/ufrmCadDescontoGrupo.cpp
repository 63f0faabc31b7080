/*
 * Maintains the discount limits on top of TfrmCad_SP, which is given the three stored procedures
 * and calls back into the overrides for the query, the grid columns, the parameters and the
 * fields. ChaveID links these steps: it comes from the loaded row or from the insert's output, and
 * the update, the delete and the one-record query use it. Saving passes through tbtGravaClick,
 * which checks the form before the base class writes. A toolbar button opens a separate dialog for
 * entering several limits at once.
 */
#include "registries/screens/ufrmCadDescontoGrupo.h"

#include "core/Local.h"
#include "core/NumericEdits.h"
#include "core/ScreenRegistry.h"
#include "core/frames/BuscaTexto.h"
#include "core/uDM.h"
#include "platform/db/Money.h"
#include "platform/db/SqlValue.h"
#include "registries/BuscaDeComponente.h"
#include "registries/screens/ListasDoCatalogo.h"
#include "registries/screens/ufrmCadMultiploDesconto.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfrmCadDescontoGrupo::TfrmCadDescontoGrupo(QWidget* parent) : TfrmCad_SP(parent)
{
    setObjectName(QStringLiteral("frmCadDescontoGrupo"));
    setWindowTitle(QStringLiteral("Cadastro de Desconto por Grupo"));
    setProcedimentos(QStringLiteral("SPIfunDescontoGrupo"), QStringLiteral("SPUfunDescontoGrupo"),
                     QStringLiteral("SPDfunDescontoGrupo"));
    // The order matters: MontaQry takes index 1 as a search by component and any other index as a
    // search by group.
    cmbLocalizaPor->addItems({QStringLiteral("Nome do Grupo"), QStringLiteral("Nome do Componente")});

    tbtMultiplo = new QToolButton(ToolBar1);
    tbtMultiplo->setObjectName(QStringLiteral("tbtMultiplo"));
    tbtMultiplo->setText(QStringLiteral("Multiplo"));
    tbtMultiplo->setToolTip(QStringLiteral("Cadastro  Múltiplo de Desconto"));
    tbtMultiplo->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ToolBar1->addWidget(tbtMultiplo);

    auto* layout = new QVBoxLayout(tbsDados);
    auto* formulario = new QFormLayout;
    cbbGrupo = new QComboBox(tbsDados);
    cbbGrupo->setObjectName(QStringLiteral("cbbGrupo"));
    formulario->addRow(QStringLiteral("Grupo"), cbbGrupo);
    cbbComponente = new QComboBox(tbsDados);
    cbbComponente->setObjectName(QStringLiteral("cbbComponente"));
    formulario->addRow(QStringLiteral("Componente"), cbbComponente);
    edtDesconto = new TFloatEdt(tbsDados);
    edtDesconto->setObjectName(QStringLiteral("edtDesconto"));
    formulario->addRow(QStringLiteral("Desconto(%)"), edtDesconto);
    layout->addLayout(formulario);
    layout->addWidget(
        new QLabel(QStringLiteral("Percentual máximo que pode aplicar a um Desconto de Componente na OS"), tbsDados));
    layout->addStretch(1);

    connect(tbtMultiplo, &QToolButton::clicked, this, [this] { tbtMultiploClick(); });
}

// The combos are reloaded at each show. SetFields finds a row's group and component by key in
// them, so they have to be filled before a record is loaded. Each list starts with a prompt line,
// which tbtGravaClick does not accept as a choice.
void TfrmCadDescontoGrupo::FormShow()
{
    TfrmCad_SP::FormShow();
    Local->MontaCbb(QStringLiteral("-- ESCOLHA UM GRUPO --"), QStringLiteral("idGrupo"), QStringLiteral("nmGrupo"),
                    cbbGrupo, exq::registries::GruposDeUsuarios());
    Local->MontaCbb(QStringLiteral("--ESCOLHA UM COMPONENTE"), QStringLiteral("idComponente"),
                    QStringLiteral("nmComponente"), cbbComponente, exq::registries::ComponentesDaOS());
}

// Builds the one query that serves both the grid and the data fields. The constant WHERE 1 = 1
// lets each later filter start with AND, whether or not another one came before it.
void TfrmCadDescontoGrupo::MontaQry(bool PreencherCampos)
{
    QRY->Clear();
    // A limit of a retired component still lists, without its name.
    QRY->Add(QStringLiteral("SELECT DG.idGrupoDesconto, DG.idGrupo, DG.prDesconto, G.nmGrupo, C.nmComponente, "
                            "DG.idComponente FROM funDescontoGrupo DG "
                            "LEFT JOIN vwComponente C ON DG.idComponente = C.idComponente "
                            "JOIN segGrupo G ON DG.idGrupo = G.idGrupo WHERE 1 = 1"));
    // Here a single record is wanted, so ChaveID must already hold its key; after an insert that
    // is the key SetKey read.
    if (Op == TOperacao::i || Op == TOperacao::u || PreencherCampos) {
        QRY->Add(QStringLiteral("AND DG.idGrupoDesconto = :chave"));
        QRY->Bind(QStringLiteral(":chave"), ChaveID);
    }
    // The component search adds a ready condition object, while the group search writes its own
    // text and binds the pattern to :busca, so what the user typed never becomes part of the SQL.
    if (Op == TOperacao::l) {
        if (cmbLocalizaPor->currentIndex() == 1) {
            QRY->AddCondition(exq::registries::NomeDoComponenteContem(
                DM->ADOConnection1, exq::registries::NomeDoComponente::Componente, EdtTextoLocaliza->text()));
        } else {
            QRY->Add(QStringLiteral("AND ") +
                     exq::frames::CondicaoContem(QStringLiteral("G.nmGrupo"), QStringLiteral(":busca")));
            QRY->Bind(QStringLiteral(":busca"), exq::frames::PadraoContem(EdtTextoLocaliza->text()));
        }
    }
    // The key comes last to settle ties. Two limits of one group whose components have no name
    // would otherwise have no fixed order, and the row limit below could keep a different one each
    // time.
    QRY->Add(QStringLiteral("ORDER BY G.nmGrupo, C.nmComponente, DG.idGrupoDesconto"));
    // Searches too: never more than 30 rows.
    QRY->Limitar(30);
}

void TfrmCadDescontoGrupo::SetVisible()
{
    Local->AdicionaColuna(QStringLiteral("nmGrupo"), QStringLiteral("Grupo"), 200, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("nmComponente"), QStringLiteral("Componente"), 230, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("prDesconto"), QStringLiteral("Desconto(%)"), 50, dbg, TSemFormato);
    // Kept in hundredths: shown with the decimal comma.
    QRY->setFormatter(QStringLiteral("prDesconto"), [](const QVariant& v) { return exq::db::asMoney(v).toString(); });
}

// Shared by insert and update so that both send the same values. The record's key is left out
// because only the update sends it; the insert gets it back as an output.
void TfrmCadDescontoGrupo::Parametros(exq::db::StoredProc& sp) const
{
    sp.setParam(QStringLiteral("@idGrupo"), Local->CbbChave(cbbGrupo));
    sp.setParam(QStringLiteral("@idComponente"), Local->CbbChave(cbbComponente));
    sp.setParam(QStringLiteral("@prDesconto"), QVariant::fromValue(exq::Money::fromDouble(edtDesconto->Valor())));
}

void TfrmCadDescontoGrupo::SetInsert()
{
    Parametros(*SPI);
}

void TfrmCadDescontoGrupo::SetUpdate()
{
    Parametros(*SPU);
    SPU->setParam(QStringLiteral("@idGrupoDesconto"), ChaveID);
}

void TfrmCadDescontoGrupo::SetDelete()
{
    SPD->setParam(QStringLiteral("@idGrupoDesconto"), ChaveID);
}

// Valid only after the insert procedure has run, since the key is one of its output parameters.
void TfrmCadDescontoGrupo::SetKey()
{
    ChaveID = SPI->output(QStringLiteral("@idGrupoDesconto")).toInt();
}

// With a closed or empty query it returns early, leaving ChaveID and the fields as they were.
void TfrmCadDescontoGrupo::SetFields()
{
    if (!QRY->Active() || QRY->IsEmpty())
        return;
    ChaveID = QRY->FieldByName(QStringLiteral("idGrupoDesconto")).toInt();
    cbbGrupo->setCurrentIndex(
        Local->RetornaIndexComboBox(cbbGrupo, QRY->FieldByName(QStringLiteral("idGrupo")).toInt()));
    // A component no longer offered leaves the list without a selection.
    const int componente = QRY->FieldByName(QStringLiteral("idComponente")).toInt();
    const int indice = Local->RetornaIndexComboBox(cbbComponente, componente);
    cbbComponente->setCurrentIndex(indice > 0 ? indice : -1);
    edtDesconto->setValor(exq::db::asMoney(QRY->FieldByName(QStringLiteral("prDesconto"))).toDouble());
}

void TfrmCadDescontoGrupo::Foco()
{
    cbbGrupo->setFocus();
}

// The checks follow the order of the fields and stop at the first failure, with the focus on the
// field to correct. The base class saves only when all of them pass.
void TfrmCadDescontoGrupo::tbtGravaClick()
{
    if (Local->CbbChave(cbbGrupo) <= 0) {
        Local->MSG_OK(QStringLiteral("Escolha um Grupo!"), false);
        cbbGrupo->setFocus();
        return;
    }
    if (Local->CbbChave(cbbComponente) <= 0) {
        Local->MSG_OK(QStringLiteral("Escolha um Componente!"), false);
        cbbComponente->setFocus();
        return;
    }
    // Both ends of the range are accepted: 0 and 100 pass, -0.01 stops here and 100.01 stops at
    // the next check.
    if (edtDesconto->Valor() < 0) {
        Local->MSG_OK(QStringLiteral("O valor do Desconto não pode ser Negativo!"), false);
        edtDesconto->setFocus();
        return;
    }
    // A limit is a percentage of the component's value.
    if (edtDesconto->Valor() > 100) {
        Local->MSG_OK(QStringLiteral("O campo \"Desconto(%)\" não pode passar de 100%."), false);
        edtDesconto->setFocus();
        return;
    }
    TfrmCad_SP::tbtGravaClick();
}

// The list is reopened only if the dialog saved and the list tab is in front. On the data tab
// nothing is requeried, because the fields there are loaded from the same QRY.
void TfrmCadDescontoGrupo::tbtMultiploClick()
{
    TfrmCadMultiploDesconto dialogo(this);
    if (dialogo.exec() == mrOk && PGC->currentWidget() == tbsLista) {
        ReabreLista(false);
        // Reopening comes first, then the columns and the percentage format are set up again on
        // the new result.
        SetVisible();
    }
}

EXQ_REGISTER_SCREEN(TfrmCadDescontoGrupo)
