/*
 * Lists, searches and edits the rows of funGrupoComissao, each a name and a reducer amount.
 * MontaQry writes the select into QRY, SetFields copies the row found into the two edits, and
 * Parametros carries the edits back to the insert or update procedure. ChaveID ties the steps
 * together: SetFields and SetKey set it, while MontaQry, SetUpdate and SetDelete read it.
 */
#include "commissions/screens/ufrmCadGrupoComissao.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/BuscaTexto.h"
#include "core/services/RightsServices.h"
#include "core/widgets/MoneyEdit.h"
#include "platform/db/Money.h"
#include "platform/db/SqlValue.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

EXQ_REGISTER_SCREEN(TfrmCadGrupoComissao)

namespace {

constexpr qint64 kIncluiGrupo = 102040701, kAlteraGrupo = 102040702, kExcluiGrupo = 102040705;

// Exists for its initialiser: the three rights are registered while the program loads, before a
// screen of this class is built. The value itself is not read.
const bool direitosUfrmCadGrupoComissao = [] {
    exq::direitos::RegistraOperacoesDeCadastro(QStringLiteral("Cadastro Grupo de Comissão"), kIncluiGrupo, kAlteraGrupo,
                                               kExcluiGrupo);
    return true;
}();

} // namespace

TfrmCadGrupoComissao::TfrmCadGrupoComissao(QWidget* parent) : TfrmCad_SP(parent)
{
    setObjectName(QStringLiteral("frmCadGrupoComissao"));
    setWindowTitle(QStringLiteral("Cadastro Grupo de Comissão"));
    exq::direitos::SetTag(tbtInclui, kIncluiGrupo);
    exq::direitos::SetTag(tbtAltera, kAlteraGrupo);
    exq::direitos::SetTag(tbtExclui, kExcluiGrupo);
    setProcedimentos(QStringLiteral("SPIfunGrupoComissao"), QStringLiteral("SPUfunGrupoComissao"),
                     QStringLiteral("SPDfunGrupoComissao"));
    cmbLocalizaPor->addItem(QStringLiteral("Nome"));

    auto* layout = new QVBoxLayout(tbsDados);
    auto* formulario = new QFormLayout;
    edtNmGrupoComissao = new QLineEdit(tbsDados);
    edtNmGrupoComissao->setObjectName(QStringLiteral("edtNmGrupoComissao"));
    edtNmGrupoComissao->setMaxLength(100);
    formulario->addRow(QStringLiteral("Nome do Grupo"), edtNmGrupoComissao);
    edtVlRedutor = new exq::MoneyEdit(tbsDados);
    edtVlRedutor->setObjectName(QStringLiteral("edtVlRedutor"));
    formulario->addRow(QStringLiteral("Valor do Redutor"), edtVlRedutor);
    layout->addLayout(formulario);
    layout->addStretch(1);
}

void TfrmCadGrupoComissao::MontaQry(bool PreencherCampos)
{
    QRY->Clear();
    QRY->Add(QStringLiteral("SELECT idGrupoComissao, nmGrupoComissao, vlRedutor FROM funGrupoComissao WHERE 1 = 1"));
    // The key condition and the name search are separate tests, so a search with PreencherCampos
    // set applies both. A plain listing is cut at 100 rows; a search gets no limit here.
    if (Op == TOperacao::i || Op == TOperacao::u || PreencherCampos) {
        QRY->Add(QStringLiteral("AND idGrupoComissao = :chave"));
        QRY->Bind(QStringLiteral(":chave"), ChaveID);
    }
    if (Op == TOperacao::l) {
        QRY->Add(QStringLiteral("AND ") +
                 exq::frames::CondicaoContem(QStringLiteral("nmGrupoComissao"), QStringLiteral(":busca")));
        QRY->Bind(QStringLiteral(":busca"), exq::frames::PadraoContem(EdtTextoLocaliza->text()));
    } else {
        QRY->Limitar(100);
    }
    // The key comes last so that groups equal in name and reducer keep a fixed order, which also
    // settles which rows fall within the limit of 100.
    QRY->Add(QStringLiteral("ORDER BY nmGrupoComissao, vlRedutor, idGrupoComissao"));
}

void TfrmCadGrupoComissao::SetVisible()
{
    Local->AdicionaColuna(QStringLiteral("nmGrupoComissao"), QStringLiteral("Nome"), 170, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("vlRedutor"), QStringLiteral("Redutor"), 60, dbg, TSemFormato);
    QRY->setFormatter(QStringLiteral("vlRedutor"), [](const QVariant& v) { return exq::db::asMoney(v).toString(); });
}

// Holds what insert and update have in common. The key is left out because an insert gets it back
// from the procedure, while SetUpdate must send it.
void TfrmCadGrupoComissao::Parametros(exq::db::StoredProc& sp) const
{
    sp.setParam(QStringLiteral("@nmGrupoComissao"), edtNmGrupoComissao->text());
    sp.setParam(QStringLiteral("@vlRedutor"), QVariant::fromValue(edtVlRedutor->Valor()));
}

void TfrmCadGrupoComissao::SetInsert()
{
    Parametros(*SPI);
}

void TfrmCadGrupoComissao::SetUpdate()
{
    SPU->setParam(QStringLiteral("@idGrupoComissao"), ChaveID);
    Parametros(*SPU);
}

void TfrmCadGrupoComissao::SetDelete()
{
    SPD->setParam(QStringLiteral("@idGrupoComissao"), ChaveID);
}

// Reads an output parameter, so it has a meaning only after SPI has run.
void TfrmCadGrupoComissao::SetKey()
{
    ChaveID = SPI->output(QStringLiteral("@idGrupoComissao")).toInt();
}

void TfrmCadGrupoComissao::SetFields()
{
    // With no row, the edits and ChaveID keep what they held.
    if (!QRY->Active() || QRY->IsEmpty())
        return;
    ChaveID = QRY->FieldByName(QStringLiteral("idGrupoComissao")).toInt();
    edtNmGrupoComissao->setText(QRY->FieldByName(QStringLiteral("nmGrupoComissao")).toString().trimmed());
    edtVlRedutor->setValor(exq::db::asMoney(QRY->FieldByName(QStringLiteral("vlRedutor"))));
}

void TfrmCadGrupoComissao::Foco()
{
    // The whole name is selected so that typing replaces it.
    edtNmGrupoComissao->selectAll();
    edtNmGrupoComissao->setFocus();
}
