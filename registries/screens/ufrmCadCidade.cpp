/*
 * Runs the city registry on top of the shared address-level screen. A city belongs to one state:
 * idEstado holds the link, and RetornaDados derives the state's name and abbreviation from it.
 * SetFields loads a row and also remembers its stored name in nmCidade, which AntesDeGravar hands
 * to the duplicate-name check along with the typed one. Parametros sends name, state and approval
 * flag to the insert and update procedures.
 */
#include "registries/screens/ufrmCadCidade.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/uDM.h"
#include "platform/db/Query.h"
#include "registries/Public.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

namespace {

// Runs when the program initialises its static objects, before a screen exists; the bool is there
// only to give the lambda something to initialise.
const bool direitosUfrmCadCidade = [] {
    exq::direitos::RegistraOperacao(102012000, QStringLiteral("Cadastro de Cidade"));
    exq::direitos::RegistraOperacao(102012001, QStringLiteral("Cadastro de Cidade - Incluir"));
    exq::direitos::RegistraOperacao(102012002, QStringLiteral("Cadastro de Cidade - Alterar"));
    exq::direitos::RegistraOperacao(102012005, QStringLiteral("Cadastro de Cidade - Excluir"));
    return true;
}();

} // namespace

TfrmCadCidade::TfrmCadCidade(QWidget* parent) : TfrmCadNivelEndereco(parent)
{
    setWindowTitle(QStringLiteral("Cadastro de Cidade"));
    exq::direitos::SetTag(this, 102012000);
    exq::direitos::SetTag(tbtInclui, 102012001);
    exq::direitos::SetTag(tbtAltera, 102012002);
    exq::direitos::SetTag(tbtExclui, 102012005);
    setProcedimentos(QStringLiteral("dbo.SPItbgCidade2"), QStringLiteral("dbo.SPUtbgCidade2"),
                     QStringLiteral("dbo.SPDtbgCidade"));
    // MontaQry relies on this order: index 1 searches by state, any other by city name.
    cmbLocalizaPor->addItems({QStringLiteral("Nome"), QStringLiteral("Estado")});

    // The helpers run in the order the fields are to appear, and edtEstado must exist before its
    // search button is attached to it.
    edtNome = CampoNome(QStringLiteral("edtNome"), QStringLiteral("Nome"), 100);
    edtEstado = CampoSomenteLeitura(QStringLiteral("edtEstado"), QStringLiteral("Estado"));
    btnEstado = BotaoDeBusca(edtEstado, QStringLiteral("btnEstado"), [this] { btnEstadoClick(); });
    edtUF = CampoSomenteLeitura(QStringLiteral("edtUF"), QStringLiteral("UF"));
    CriaAviso(QStringLiteral("(Ao alterar a cidade não é permitido mudar de estado)"));
}

void TfrmCadCidade::MontaQry(bool PreencherCampos)
{
    QRY->Clear();
    // The helper's column supplies the approval text that the grid shows as dsHomologado, next to
    // the raw flag that SetFields reads.
    QRY->Add(QStringLiteral("SELECT C.idCidade, E.nmEstado, C.nmCidade, C.idEstado, C.flHomologado, E.sgEstado, ") +
             ColunaHomologadoTexto(QStringLiteral("C.flHomologado")));
    // An inner join, so a city is listed only when its state row exists.
    QRY->Add(QStringLiteral("FROM tbgCidade C JOIN tbgEstado E ON E.idEstado = C.idEstado WHERE 1 = 1"));
    // Has to follow the WHERE above, since the filters extend that clause.
    FiltraChave(QStringLiteral("C.idCidade"), PreencherCampos);
    if (Op == TOperacao::l)
        FiltraContem(cmbLocalizaPor->currentIndex() == 1 ? QStringLiteral("E.nmEstado") : QStringLiteral("C.nmCidade"));
    QRY->Add(QStringLiteral("ORDER BY C.idCidade"));
    QRY->Limitar(Op == TOperacao::l ? 0 : 100);
}

// Looks the state up by idEstado and blanks both fields when no row matches, so set the id before
// calling.
void TfrmCadCidade::RetornaDados()
{
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT TRIM(nmEstado) AS nmEstado, TRIM(sgEstado) AS sgEstado FROM tbgEstado "
                                    "WHERE idEstado = :id"),
                     {{QStringLiteral(":id"), idEstado}});
    const bool achou = q.next();
    edtEstado->setText(achou ? q.text("nmEstado") : QString());
    edtUF->setText(achou ? q.text("sgEstado") : QString());
}

void TfrmCadCidade::SetVisible()
{
    Local->AdicionaColuna(QStringLiteral("nmCidade"), QStringLiteral("Cidade"), 250, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("nmEstado"), QStringLiteral("Estado"), 200, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("dsHomologado"), QStringLiteral("Homologado"), 80, dbg, TSemFormato);
}

// The approval value comes from HomologadoAGravar, not from the row directly. The city's own key
// is left to SetInsert and SetUpdate.
void TfrmCadCidade::Parametros(exq::db::StoredProc& sp)
{
    sp.setParam(QStringLiteral("@nmCidade"), edtNome->text());
    sp.setParam(QStringLiteral("@idEstado"), idEstado);
    sp.setParam(QStringLiteral("@flHomologado"), HomologadoAGravar());
}

void TfrmCadCidade::SetInsert()
{
    SPI->setParam(QStringLiteral("@idCidade"), 0);
    Parametros(*SPI);
}

void TfrmCadCidade::SetUpdate()
{
    SPU->setParam(QStringLiteral("@idCidade"), ChaveID);
    Parametros(*SPU);
}

void TfrmCadCidade::SetDelete()
{
    SPD->setParam(QStringLiteral("@idCidade"), ChaveID);
}

// Valid only after the insert procedure has run, as it reads that procedure's output.
void TfrmCadCidade::SetKey()
{
    ChaveID = SPI->output(QStringLiteral("idCidade")).toInt();
}

void TfrmCadCidade::SetFields()
{
    if (QRY->IsEmpty())
        return;
    ChaveID = QRY->FieldByName(QStringLiteral("idCidade")).toInt();
    // Kept apart from edtNome because the user can change the field, while the check before saving
    // needs the name as loaded.
    nmCidade = QRY->FieldByName(QStringLiteral("nmCidade")).toString().trimmed();
    edtNome->setText(nmCidade);
    idEstado = QRY->FieldByName(QStringLiteral("idEstado")).toInt();
    // Stored as the raw field value, without a conversion to int, so a NULL stays distinguishable
    // from 0.
    flHomologadoDaLinha = QRY->FieldByName(QStringLiteral("flHomologado"));
    RetornaDados();
}

void TfrmCadCidade::Foco()
{
    edtNome->setFocus();
    edtNome->selectAll();
}

// `chave` is a local, so a lookup that returns false cannot disturb idEstado or the state shown.
void TfrmCadCidade::btnEstadoClick()
{
    int chave = 0;
    if (!ConsultaRegistro(QStringLiteral("TfrmCadEstado"), chave))
        return;
    idEstado = chave;
    RetornaDados();
}

// Passes the state along with the name because the same city name may exist in different states;
// only a repeat within one state is refused. `escolhido` is passed on by reference for
// VerificaNome to fill.
TfrmCadNivelEndereco::Decisao TfrmCadCidade::AntesDeGravar(int& escolhido)
{
    // Static, so the rule and its messages are built once, on the first save. The first message is
    // for inserting and the second for altering; that order matters to RegraDeNome.
    static const RegraDeNome regra{
        exq::registries::NivelCidade(),
        QStringLiteral("Não é permitido incluir esta cidade pois já existe uma cidade com este nome no mesmo estado."
                       "\n\nClique no botão 'Cancelar' e depois localize a cidade desejada ao invés de incluir."),
        QStringLiteral("Não é permitido alterar esta cidade pois já existe uma cidade com este nome no mesmo estado."
                       "\n\nClique no botão 'Cancelar' e depois localize a cidade desejada ao invés de alterar."),
        exq::registries::CidadeSemelhante};
    return VerificaNome(regra, edtNome, nmCidade, idEstado, escolhido);
}

EXQ_REGISTER_SCREEN(TfrmCadCidade)
