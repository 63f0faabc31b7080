/*
 * Edits a table of named groups, each with a description and a yes/no flag, through three stored
 * procedures. The constructor builds the form by hand on the data tab; MontaQry then fills QRY
 * either with the list or with the single row of ChaveID, and SetFields moves that row into the
 * widgets. On saving, the widgets go to SPI or SPU, and after an insert SetKey takes the new key
 * from SPI, so that ChaveID names the group just created.
 */
#include "registries/screens/ufrmCadGrupoComponente.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/BuscaTexto.h"
#include "platform/db/SqlValue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Runs during static initialisation. The codes come from the class constants that the constructor
// also puts on the buttons, so the registered right and the button's tag cannot drift apart.
const bool direitosUfrmCadGrupoComponente = [] {
    exq::direitos::RegistraOperacao(TfrmCadGrupoComponente::kDireitoInclui,
                                    QStringLiteral("Grupos de Componentes - Incluir"));
    exq::direitos::RegistraOperacao(TfrmCadGrupoComponente::kDireitoAltera,
                                    QStringLiteral("Grupos de Componentes - Alterar"));
    exq::direitos::RegistraOperacao(TfrmCadGrupoComponente::kDireitoExclui,
                                    QStringLiteral("Grupos de Componentes - Excluir"));
    return true;
}();

} // namespace

TfrmCadGrupoComponente::TfrmCadGrupoComponente(QWidget* parent) : TfrmCad_SP(parent)
{
    setObjectName(QStringLiteral("frmCadGrupoComponente"));
    setWindowTitle(QStringLiteral("Grupos de Componentes"));
    setProcedimentos(QStringLiteral("SPIfunGrupoComponente"), QStringLiteral("SPUfunGrupoComponente"),
                     QStringLiteral("dbo.SPDfunGrupoComponente"));
    exq::direitos::SetTag(tbtInclui, kDireitoInclui);
    exq::direitos::SetTag(tbtAltera, kDireitoAltera);
    exq::direitos::SetTag(tbtExclui, kDireitoExclui);
    cmbLocalizaPor->addItem(QStringLiteral("Nome do Grupo"));

    auto* layout = new QVBoxLayout(tbsDados);
    auto* formulario = new QFormLayout;
    edtNome = new QLineEdit(tbsDados);
    edtNome->setObjectName(QStringLiteral("edtNome"));
    edtNome->setMaxLength(100);
    formulario->addRow(QStringLiteral("Nome"), edtNome);
    edtDescricao = new QLineEdit(tbsDados);
    edtDescricao->setObjectName(QStringLiteral("edtDescricao"));
    edtDescricao->setMaxLength(255);
    formulario->addRow(QStringLiteral("Descrição"), edtDescricao);
    chkUnico = new QCheckBox(QStringLiteral("Único"), tbsDados);
    chkUnico->setObjectName(QStringLiteral("chkUnico"));
    // The empty label keeps the check box in the field column, since it carries its own caption.
    formulario->addRow(QString(), chkUnico);
    layout->addLayout(formulario);
    // The stretch takes the spare height, which holds the form at the top of the tab.
    layout->addStretch(1);
}

void TfrmCadGrupoComponente::MontaQry(bool PreencherCampos)
{
    QRY->Clear();
    // The flag is read twice: raw for SetFields and as SIM or NÃO for the list, where a null flag
    // falls into ELSE and shows NÃO. WHERE 1 = 1 lets every later filter begin with AND.
    QRY->Add(QStringLiteral("SELECT idGrupoComponente, nmGrupoComponente AS Grupo, dsGrupoComponente AS \"Descrição\", "
                            "flUnico, CASE WHEN flUnico = 1 THEN 'SIM' ELSE 'NÃO' END AS \"Único\" "
                            "FROM funGrupoComponente WHERE 1 = 1"));
    if (Op == TOperacao::i || Op == TOperacao::u || PreencherCampos) {
        QRY->Add(QStringLiteral("AND idGrupoComponente = :chave"));
        QRY->Bind(QStringLiteral(":chave"), ChaveID);
    }
    // The typed text is bound as a value and never joined into the SQL; the condition and the
    // pattern come from the same pair of helpers and must stay together.
    if (Op == TOperacao::l) {
        QRY->Add(QStringLiteral("AND ") +
                 exq::frames::CondicaoContem(QStringLiteral("nmGrupoComponente"), QStringLiteral(":busca")));
        QRY->Bind(QStringLiteral(":busca"), exq::frames::PadraoContem(EdtTextoLocaliza->text()));
    }
    // The key settles the order of groups with equal names, so they do not change places between
    // two readings.
    QRY->Add(QStringLiteral("ORDER BY nmGrupoComponente, idGrupoComponente"));
    QRY->Limitar(Op == TOperacao::l ? 0 : 100);
}

void TfrmCadGrupoComponente::SetVisible()
{
    Local->AdicionaColuna(QStringLiteral("Grupo"), QStringLiteral("Grupo"), 200, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("Descrição"), QStringLiteral("Descrição"), 300, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("Único"), QStringLiteral("Único"), 60, dbg, TSemFormato);
}

void TfrmCadGrupoComponente::SetInsert()
{
    SPI->setParam(QStringLiteral("@nmGrupoComponente"), edtNome->text());
    SPI->setParam(QStringLiteral("@dsGrupoComponente"), edtDescricao->text());
    SPI->setParam(QStringLiteral("@flUnico"), chkUnico->isChecked());
}

void TfrmCadGrupoComponente::SetUpdate()
{
    SPU->setParam(QStringLiteral("@idGrupoComponente"), ChaveID);
    SPU->setParam(QStringLiteral("@nmGrupoComponente"), edtNome->text());
    SPU->setParam(QStringLiteral("@dsGrupoComponente"), edtDescricao->text());
    SPU->setParam(QStringLiteral("@flUnico"), chkUnico->isChecked());
}

void TfrmCadGrupoComponente::SetDelete()
{
    SPD->setParam(QStringLiteral("@idGrupoComponente"), ChaveID);
}

void TfrmCadGrupoComponente::SetKey()
{
    // Valid only after SPI has run, because the procedure hands the new key back as an output
    // parameter.
    ChaveID = SPI->output(QStringLiteral("@idGrupoComponente")).toInt();
}

void TfrmCadGrupoComponente::SetFields()
{
    // Active is tested first, so a query that is not open is not asked for its rows and the form
    // stays as it is.
    if (!QRY->Active() || QRY->IsEmpty())
        return;
    ChaveID = QRY->FieldByName(QStringLiteral("idGrupoComponente")).toInt();
    // The SELECT renames the name and description, so they must be read by their aliases; flUnico
    // keeps its column name.
    edtNome->setText(QRY->FieldByName(QStringLiteral("Grupo")).toString().trimmed());
    edtDescricao->setText(QRY->FieldByName(QStringLiteral("Descrição")).toString().trimmed());
    chkUnico->setChecked(exq::db::asBool(QRY->FieldByName(QStringLiteral("flUnico"))));
}

void TfrmCadGrupoComponente::Foco()
{
    edtNome->setFocus();
    edtNome->selectAll();
}

EXQ_REGISTER_SCREEN(TfrmCadGrupoComponente)
