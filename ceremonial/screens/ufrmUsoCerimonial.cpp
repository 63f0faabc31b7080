/*
 * Builds a report screen that filters by period, company, regional, coordinator, administrative
 * branch, branch and a three-way radio choice. The three upper lists narrow the two branch lists,
 * which are read from the database again as the choices above them change. For the report, the
 * premium parameters are kept in parametros_ and the controls' values in filtro_. MontaConsultas
 * builds its statement and groupings from those two members and not from the widgets, so both must
 * be filled before it runs. The report's heading texts are taken directly from the controls.
 */
#include "ceremonial/screens/ufrmUsoCerimonial.h"

#include "core/ChavesDosRelatorios.h"
#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/uDM.h"
#include "core/widgets/BoundChoices.h"
#include "core/widgets/QueryCombo.h"
#include "platform/report/Report.h"

#include <QPushButton>

EXQ_REGISTER_SCREEN(TfrmUsoCerimonial)

TfrmUsoCerimonial::TfrmUsoCerimonial(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmUsoCerimonial"));
    setWindowTitle(QStringLiteral("Uso do Cerimonial"));

    // The connects at the end of the constructor use the widgets passed through this chain, so
    // they have to stay after it. The radio group is built by hand and therefore joins the form in
    // a second chain, where Monta() comes last, once every field has been added.
    exq::reports::FormularioDeFiltros formulario(this);
    formulario.periodo(edtInicio, "edtInicio", QStringLiteral("Início"), edtFim, "edtFim", QStringLiteral("Fim"))
        .lista(cbbEmpresa, "cbbEmpresa", QStringLiteral("Empresa"), QStringLiteral("-- TODAS AS EMPRESAS --"), 300)
        .lista(cbbRegional, "cbbRegional", QStringLiteral("Regional"), QStringLiteral("-- TODAS AS REGIONAIS --"), 300)
        .lista(cbbCoordenador, "cbbCoordenador", QStringLiteral("Coordenador"),
               QStringLiteral("-- TODAS OS COORDENADORES --"), 300)
        .lista(cbbFilialAdministrativa, "cbbFilialAdministrativa", QStringLiteral("Filial Administrativa"),
               QStringLiteral("-- TODAS AS FILIAIS ADM. --"), 300)
        .lista(cbbFilial, "cbbFilial", QStringLiteral("Filial"), QStringLiteral("-- TODAS AS FILIAIS --"), 300);
    using exq::ceremonial::CerimonialCadastrado;
    // Each caption is paired with its enumerator's value, and ColetaFiltros casts ItemIndex() back
    // to the same enum. A new option needs its enumerator as well as its caption here.
    rgCerimonial = new exq::RadioGroup(QStringLiteral("Cerimonial Cadastrado"),
                                       {{QStringLiteral("Todos"), int(CerimonialCadastrado::Todos)},
                                        {QStringLiteral("Sim"), int(CerimonialCadastrado::Sim)},
                                        {QStringLiteral("Não"), int(CerimonialCadastrado::Nao)}},
                                       this);
    rgCerimonial->setObjectName(QStringLiteral("rgCerimonial"));
    rgCerimonial->setItemIndex(0);
    // The options sit under the lists, in their column.
    formulario.campo(QString(), rgCerimonial)
        .botao(btnVisualizar, "btnVisualizar", QStringLiteral("Visualizar"))
        .Monta();

    // Both dates are required: an empty one cannot bound the period.
    DefineDatas(edtInicio, edtFim, {exq::reports::LinhaDeDatas::L, false, true});
    // A company, regional or coordinator narrows both branch lists; an administrative branch the
    // branches.
    for (exq::QueryCombo* acima : {cbbEmpresa, cbbRegional, cbbCoordenador})
        connect(acima, &QComboBox::currentIndexChanged, this, [this] {
            // The administrative list goes first because MontaFilial reads its current choice. The
            // explicit MontaFilial is still needed after it: currentIndexChanged fires only when
            // the index really changes, so a refill that leaves the index alone would not reload
            // the branches.
            MontaFilialAdministrativa();
            MontaFilial();
        });
    connect(cbbFilialAdministrativa, &QComboBox::currentIndexChanged, this, [this] { MontaFilial(); });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
}

// The upper lists are filled before the branch lists, whose queries read the choices made in them.
// The last two calls do not rely on the change signals, so both branch lists get filled even if no
// index moved while the others were loading.
void TfrmUsoCerimonial::PrimeiraExibicao()
{
    DatasDeHoje();
    MontaEmpresa();
    MontaRegional();
    MontaCoordenador();
    MontaFilialAdministrativa();
    MontaFilial();
}

void TfrmUsoCerimonial::MontaEmpresa()
{
    cbbEmpresa->Preenche(QStringLiteral("SELECT idEmpresa, nmRazaoSocial FROM tbgEmpresa WHERE flDesativado = 0"
                                        " ORDER BY nmRazaoSocial"),
                         {}, QStringLiteral("idEmpresa"), QStringLiteral("nmRazaoSocial"));
}

void TfrmUsoCerimonial::MontaRegional()
{
    cbbRegional->Preenche(QStringLiteral("SELECT idRegional, nmRegional FROM tbgRegional ORDER BY nmRegional"), {},
                          QStringLiteral("idRegional"), QStringLiteral("nmRegional"));
}

// The coordinator's name lives in tbgPessoa. The inner join leaves out a coordinator whose
// idPessoaFisica matches no person, and inactive ones are dropped by flAtivo.
void TfrmUsoCerimonial::MontaCoordenador()
{
    cbbCoordenador->Preenche(QStringLiteral("SELECT CO.idCoordenador, PE.nmPessoa FROM tbgCoordenador CO"
                                            " JOIN tbgPessoa PE ON PE.idPessoa = CO.idPessoaFisica"
                                            " WHERE CO.flAtivo = 1 ORDER BY PE.nmPessoa"),
                             {}, QStringLiteral("idCoordenador"), QStringLiteral("nmPessoa"));
}

// Gathers the choices that narrow a branch list, for both branch queries; each caller passes its
// own prefix. With regional 7 chosen and nothing else, the filter receives 0 for idEmpresa, 0 for
// idCoordenador and 7 for idRegional.
exq::reports::ReportFilter TfrmUsoCerimonial::Organizacao(const QString& prefixo, bool comFilialAdministrativa) const
{
    exq::reports::ReportFilter filtro(prefixo);
    filtro.escolha(QStringLiteral("idEmpresa"), cbbEmpresa->ChaveOuZero())
        .escolha(QStringLiteral("idCoordenador"), cbbCoordenador->ChaveOuZero())
        .escolha(QStringLiteral("idRegional"), cbbRegional->ChaveOuZero());
    // Left out when the administrative list itself is being filled: narrowed by its own selection,
    // it would shrink to the branch already chosen and offer no other.
    if (comFilialAdministrativa)
        filtro.escolha(QStringLiteral("idFilialAdministrativa"), cbbFilialAdministrativa->ChaveOuZero());
    return filtro;
}

// The filter's conditions go between the SELECT and the ORDER BY, which is why the two are passed
// apart. The sql and its params come from the same command and must reach Preenche together.
void TfrmUsoCerimonial::MontaFilialAdministrativa()
{
    const exq::reports::ComandoSql c =
        Organizacao(QStringLiteral("a"), false)
            .comando(
                QStringLiteral("SELECT idFilialAdministrativa, nmFilialAdministrativa FROM tbgFilialAdministrativa"),
                QStringLiteral("\nORDER BY nmFilialAdministrativa"));
    cbbFilialAdministrativa->Preenche(c.sql, c.params, QStringLiteral("idFilialAdministrativa"),
                                      QStringLiteral("nmFilialAdministrativa"));
}

// Narrowed by all four choices above it, the administrative branch included, so that list has to
// be up to date before this runs.
void TfrmUsoCerimonial::MontaFilial()
{
    const exq::reports::ComandoSql c =
        Organizacao(QStringLiteral("b"), true)
            .comando(QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial"), QStringLiteral("\nORDER BY nmFilial"));
    cbbFilial->Preenche(c.sql, c.params, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
}

void TfrmUsoCerimonial::btnVisualizarClick()
{
    Visualizar();
}

// Reads the premium parameters anew on each call and keeps them for the grouping in
// MontaConsultas. A non-empty recusa is the reason they cannot be used: it is reported at the
// start date, since no filter on the form corresponds to them, and false is returned.
bool TfrmUsoCerimonial::ConfereFiltros()
{
    using namespace exq::commissions;
    parametros_ = LeParametrosPremiacao(DM->ADOConnection1,
                                        {kParametroPremioAvista, kParametroPremioOutras,
                                         kParametroPremioAvistaCerimonial, kParametroPremioOutrasCerimonial},
                                        true);
    if (!parametros_.recusa.isEmpty()) {
        Recusa(edtInicio, parametros_.recusa, false);
        return false;
    }
    return true;
}

// Copies the controls into filtro_, so a later change on the form does not alter a statement built
// from it. The designated initializers must follow the order in which the struct declares its
// fields, or the code will not compile.
void TfrmUsoCerimonial::ColetaFiltros()
{
    filtro_ = {.inicio = DataInicial(),
               .fim = DataFinal(),
               .idEmpresa = cbbEmpresa->ChaveOuZero(),
               .idRegional = cbbRegional->ChaveOuZero(),
               .idCoordenador = cbbCoordenador->ChaveOuZero(),
               .idFilialAdministrativa = cbbFilialAdministrativa->ChaveOuZero(),
               .idFilial = cbbFilial->ChaveOuZero(),
               .cerimonial = static_cast<exq::ceremonial::CerimonialCadastrado>(rgCerimonial->ItemIndex()),
               .servicoForaDasOrdens = exq::reports::ServicoForaDasOrdens()};
}

QList<TfrmUsoCerimonial::Consulta> TfrmUsoCerimonial::MontaConsultas()
{
    // The statement read once by the frame (off the window's thread), its rows grouped into the
    // three datasets by the premium rules as the report is laid out.
    const exq::reports::ComandoSql comando = exq::ceremonial::ComandoUsoCerimonial(DM->ADOConnection1, filtro_);
    const exq::ceremonial::AgrupamentoUsoCerimonial agrupamento =
        exq::ceremonial::AgrupaUsoCerimonialDasLinhas(parametros_);
    // The entries share one comando and differ only in dataset name and calcula. Giving one of
    // them a different statement would break the single read they rely on.
    return {{.dataset = QStringLiteral("RelatorioComissao"),
             .arquivo = {},
             .comando = comando,
             .calcula = agrupamento.comissao},
            {.dataset = QStringLiteral("RelatorioQuantidade"),
             .arquivo = {},
             .comando = comando,
             .calcula = agrupamento.quantidade},
            {.dataset = QStringLiteral("ResumoComponente"),
             .arquivo = {},
             .comando = comando,
             .calcula = agrupamento.componente}};
}

void TfrmUsoCerimonial::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    relatorio.setVariable(QStringLiteral("Periodo"), Report::quoted(QStringLiteral("De: ") + edtInicio->Texto() +
                                                                    QStringLiteral(" até ") + edtFim->Texto()));
    // Pairs each report variable with its list. The text is the label plus the list's current
    // entry: "Regional: Sul" for a chosen one, "Regional: -- TODAS AS REGIONAIS --" when left
    // open.
    const std::pair<const char*, exq::QueryCombo*> listas[] = {{"Empresa", cbbEmpresa},
                                                               {"Regional", cbbRegional},
                                                               {"Coordenador", cbbCoordenador},
                                                               {"FilialAdministrativa", cbbFilialAdministrativa},
                                                               {"Filial", cbbFilial}};
    // Matched to listas by position, and the loop's bound of 5 is written out. Adding or moving a
    // filter means changing both arrays alike, and the bound with their size.
    const char* rotulos[] = {"Empresa: ", "Regional: ", "Coordenador: ", "Filial Adm.: ", "Filial: "};
    for (int i = 0; i < 5; ++i)
        relatorio.setVariable(QString::fromLatin1(listas[i].first),
                              Report::quoted(QString::fromUtf8(rotulos[i]) + listas[i].second->currentText()));
}

QString TfrmUsoCerimonial::TextoAguarde() const
{
    return QStringLiteral("Gerando relatório...\nAguarde...");
}

QList<exq::report::ExportFormat> TfrmUsoCerimonial::FormatosDeExportacao() const
{
    return {exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Rtf, exq::report::ExportFormat::Xlsx};
}
