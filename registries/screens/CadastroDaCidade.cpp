/*
 * Runs the district and the neighbourhood registries with one form, steered by a constant
 * description that supplies table, alias, column names, procedures, row limit and right codes. The
 * list query feeds the grid and SetFields, which copies the row into the form; SetInsert,
 * SetUpdate and SetDelete carry the key and the edited values to the stored procedures. idCidade
 * is the link to the parent: whoever changes it calls RetornaDados afterwards to refresh the city,
 * state and UF shown. The neighbourhood form alone adds a check of the name before the save.
 */
#include "registries/screens/CadastroDaCidade.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/uDM.h"
#include "platform/db/Query.h"
#include "registries/Public.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

namespace {

// Static because the form keeps only a reference to the description, which has to outlive every
// form built on it. The right codes are not listed and stay at their default of 0.
const DescricaoNivelDaCidade& distrito()
{
    static const DescricaoNivelDaCidade d{QStringLiteral("Cadastro de Distritos"),
                                          QStringLiteral("tbgDistrito"),
                                          QStringLiteral("D"),
                                          QStringLiteral("idDistrito"),
                                          QStringLiteral("nmDistrito"),
                                          QStringLiteral("Distrito"),
                                          100,
                                          QStringLiteral("SPItbgDistrito"),
                                          QStringLiteral("SPUtbgDistrito"),
                                          QStringLiteral("SPDtbgDistrito")};
    return d;
}

const DescricaoNivelDaCidade& bairro()
{
    // Outside a search this list stops at 50 rows, not the default 100. The four codes at the end
    // follow the field order screen, insert, change, delete and must equal the ones registered
    // below.
    static const DescricaoNivelDaCidade d{QStringLiteral("Cadastro de Bairros"),
                                          QStringLiteral("tbgBairro"),
                                          QStringLiteral("B"),
                                          QStringLiteral("idBairro"),
                                          QStringLiteral("nmBairro"),
                                          QStringLiteral("Bairro"),
                                          50,
                                          QStringLiteral("dbo.SPItbgBairro"),
                                          QStringLiteral("dbo.SPUtbgBairro"),
                                          QStringLiteral("dbo.SPDtbgBairro"),
                                          102013000,
                                          102013001,
                                          102013002,
                                          102013005};
    return d;
}

// Registers the four operations during static initialization, under the same codes the constructor
// puts on the form and its buttons.
const bool direitosCadastroDaCidade = [] {
    exq::direitos::RegistraOperacao(102013000, QStringLiteral("Cadastro de Bairros"));
    exq::direitos::RegistraOperacao(102013001, QStringLiteral("Cadastro de Bairros - Incluir"));
    exq::direitos::RegistraOperacao(102013002, QStringLiteral("Cadastro de Bairros - Alterar"));
    exq::direitos::RegistraOperacao(102013005, QStringLiteral("Cadastro de Bairros - Excluir"));
    return true;
}();

} // namespace

TfrmCadNivelDaCidade::TfrmCadNivelDaCidade(const DescricaoNivelDaCidade& descricao, QWidget* parent)
    : TfrmCadNivelEndereco(parent), d_(descricao)
{
    setWindowTitle(d_.titulo);
    exq::direitos::SetTag(this, d_.direitoTela);
    exq::direitos::SetTag(tbtInclui, d_.direitoInclui);
    exq::direitos::SetTag(tbtAltera, d_.direitoAltera);
    exq::direitos::SetTag(tbtExclui, d_.direitoExclui);
    setProcedimentos(d_.spi, d_.spu, d_.spd);
    // The order matters: MontaQry takes index 1 as the city and anything else as the level's own
    // name.
    cmbLocalizaPor->addItems({d_.rotulo, QStringLiteral("Cidade")});

    edtNome = CampoNome(QStringLiteral("edtNome"), QStringLiteral("Nome"), 100);
    edtCidade = CampoSomenteLeitura(QStringLiteral("edtCidade"), QStringLiteral("Cidade"));
    // BotaoDeBusca also records this button as btnPai. Together with the note created by CriaAviso
    // below, that lets the base form lock the city while a record is being changed.
    btnCidade = BotaoDeBusca(edtCidade, QStringLiteral("btnCidade"), [this] { btnCidadeClick(); });
    edtEstado = CampoSomenteLeitura(QStringLiteral("edtEstado"), QStringLiteral("Estado"));
    edtUF = CampoSomenteLeitura(QStringLiteral("edtUF"), QStringLiteral("UF"));
    CriaAviso(QStringLiteral("(Ao alterar o bairro não é permitido mudar de cidade)"));
}

// Builds the list and the reread of a single row with the same SELECT, so SetFields finds the same
// columns in both cases. The filters depend on Op, which must be set before the call.
void TfrmCadNivelDaCidade::MontaQry(bool PreencherCampos)
{
    QRY->Clear();
    QRY->Add(QStringLiteral("SELECT %1, C.nmCidade, %2, %3, %4, E.sgEstado, ")
                 .arg(coluna(d_.chave), coluna(d_.nome), coluna(QStringLiteral("idCidade")),
                      coluna(QStringLiteral("flHomologado"))) +
             ColunaHomologadoTexto(coluna(QStringLiteral("flHomologado"))));
    // "WHERE 1 = 1" lets each filter begin with AND whether or not another came before it. For
    // neighbourhoods the text becomes "FROM tbgBairro B JOIN tbgCidade C ON C.idCidade =
    // B.idCidade". Both joins are inner, so a row whose city or state is missing does not appear.
    QRY->Add(QStringLiteral("FROM %1 %2 JOIN tbgCidade C ON C.idCidade = %2.idCidade "
                            "JOIN tbgEstado E ON E.idEstado = C.idEstado WHERE 1 = 1")
                 .arg(d_.tabela, d_.alias));
    FiltraChave(coluna(d_.chave), PreencherCampos);
    if (Op == TOperacao::l)
        FiltraContem(cmbLocalizaPor->currentIndex() == 1 ? QStringLiteral("C.nmCidade") : coluna(d_.nome));
    QRY->Add(QStringLiteral("ORDER BY C.nmCidade, %1").arg(coluna(d_.nome)));
    // The description's limit applies outside a search; a search passes 0 so that matches are not
    // cut off at 50 or 100.
    QRY->Limitar(Op == TOperacao::l ? 0 : d_.limite);
}

// Reads the names by idCidade rather than from the list row, so it also serves a city just picked
// and not saved yet. When no city is found the three fields are emptied, which is how an insert
// blanks them after ZeraPai.
void TfrmCadNivelDaCidade::RetornaDados()
{
    exq::db::Query q(DM->ADOConnection1,
                     QStringLiteral("SELECT TRIM(C.nmCidade) AS nmCidade, TRIM(E.nmEstado) AS nmEstado, "
                                    "TRIM(E.sgEstado) AS sgEstado FROM tbgCidade C "
                                    "JOIN tbgEstado E ON E.idEstado = C.idEstado WHERE C.idCidade = :id"),
                     {{QStringLiteral(":id"), idCidade}});
    const bool achou = q.next();
    edtCidade->setText(achou ? q.text("nmCidade") : QString());
    edtEstado->setText(achou ? q.text("nmEstado") : QString());
    edtUF->setText(achou ? q.text("sgEstado") : QString());
}

// The field names must be among the columns MontaQry selects; dsHomologado is the Sim/Não text
// computed there.
void TfrmCadNivelDaCidade::SetVisible()
{
    Local->AdicionaColuna(d_.nome, d_.rotulo, 250, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("nmCidade"), QStringLiteral("Cidade"), 200, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("sgEstado"), QStringLiteral("Estado"), 50, dbg, TSemFormato);
    Local->AdicionaColuna(QStringLiteral("dsHomologado"), QStringLiteral("Homologado"), 80, dbg, TSemFormato);
}

// Holds the values insert and update have in common; each caller adds the key itself, because only
// the update already has one.
void TfrmCadNivelDaCidade::Parametros(exq::db::StoredProc& sp)
{
    sp.setParam(QLatin1Char('@') + d_.nome, edtNome->text());
    sp.setParam(QStringLiteral("@idCidade"), idCidade);
    sp.setParam(QStringLiteral("@flHomologado"), HomologadoAGravar());
}

void TfrmCadNivelDaCidade::SetInsert()
{
    // A new row has no key yet, so 0 is sent; SetKey reads the real one from the procedure's
    // output after the insert.
    SPI->setParam(QLatin1Char('@') + d_.chave, 0);
    Parametros(*SPI);
}

void TfrmCadNivelDaCidade::SetUpdate()
{
    SPU->setParam(QLatin1Char('@') + d_.chave, ChaveID);
    Parametros(*SPU);
}

void TfrmCadNivelDaCidade::SetDelete()
{
    SPD->setParam(QLatin1Char('@') + d_.chave, ChaveID);
}

void TfrmCadNivelDaCidade::SetKey()
{
    ChaveID = SPI->output(d_.chave).toInt();
}

void TfrmCadNivelDaCidade::SetFields()
{
    // An empty result leaves the form and ChaveID untouched.
    if (QRY->IsEmpty())
        return;
    ChaveID = QRY->FieldByName(d_.chave).toInt();
    // Kept trimmed because VerificaNome compares it with the trimmed text of the field to tell
    // whether the name really changed.
    nmGravado = QRY->FieldByName(d_.nome).toString().trimmed();
    edtNome->setText(nmGravado);
    idCidade = QRY->FieldByName(QStringLiteral("idCidade")).toInt();
    // Kept as read, null included, so that an update can send the row's own flag back.
    flHomologadoDaLinha = QRY->FieldByName(QStringLiteral("flHomologado"));
    // Must come after idCidade is set, since the lookup uses it.
    RetornaDados();
}

void TfrmCadNivelDaCidade::Foco()
{
    edtNome->setFocus();
    edtNome->selectAll();
}

void TfrmCadNivelDaCidade::btnCidadeClick()
{
    int chave = 0;
    // A lookup closed without a choice keeps the city that was there.
    if (!ConsultaRegistro(QStringLiteral("TfrmCadCidade"), chave))
        return;
    idCidade = chave;
    RetornaDados();
}

TfrmCadDistrito::TfrmCadDistrito(QWidget* parent) : TfrmCadNivelDaCidade(distrito(), parent) {}

TfrmCadBairro::TfrmCadBairro(QWidget* parent) : TfrmCadNivelDaCidade(bairro(), parent) {}

// Runs before an insert or update is saved. The district form does not override it, so its names
// are saved without this check. The rule pairs the messages for a repeated name with
// BairroSemelhante, which is consulted only when no duplicate exists.
TfrmCadNivelEndereco::Decisao TfrmCadBairro::AntesDeGravar(int& escolhido)
{
    // Every neighbourhood of the city counts, also one without streets yet.
    static const RegraDeNome regra{
        exq::registries::NivelBairro(),
        QStringLiteral("Não é permitido incluir este bairro pois já existe um bairro com este nome na mesma cidade."
                       "\n\nClique no botão 'Cancelar' e depois localize o bairro desejado ao invés de incluir."),
        QStringLiteral("Não é permitido alterar este bairro pois já existe um bairro com este nome na mesma cidade."
                       "\n\nClique no botão 'Cancelar' e depois localize o bairro desejado ao invés de alterar."),
        exq::registries::BairroSemelhante};
    return VerificaNome(regra, edtNome, nmGravado, idCidade, escolhido);
}

EXQ_REGISTER_SCREEN(TfrmCadDistrito)
EXQ_REGISTER_SCREEN(TfrmCadBairro)
