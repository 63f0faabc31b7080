/*
 * Gathers the filters of the component sales premium report, checks the premium parameters and
 * hands over the statement together with the calculation that turns its rows into premiums. The
 * lists form a cascade: coordinator, company and regional refill the branches, and the branches
 * refill both user lists. Two members carry a print from step to step: ConfereFiltros loads
 * parametros_ and ColetaFiltros fills filtro_, and both must be ready before MontaConsultas uses
 * them.
 */
#include "commissions/screens/ufrmImpComissaoVendaComponente.h"

#include "commissions/screens/TelaDePremiacao.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/uDM.h"
#include "core/widgets/QueryCombo.h"
#include "platform/report/Report.h"

#include <QPushButton>

EXQ_REGISTER_SCREEN(TfrmImpComissaoVendaComponente)

namespace {

using exq::commissions::ChaveDaLista;
using exq::reports::ComandoSql;
using exq::reports::ReportFilter;

} // namespace

TfrmImpComissaoVendaComponente::TfrmImpComissaoVendaComponente(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpComissaoVendaComponente"));
    setWindowTitle(QStringLiteral("Premiação Venda Comp."));

    using exq::commissions::NovaListaDePremiacao;
    // The lists are created before the form is described, because FormularioDePremiacao receives
    // their pointers to place them beside their captions.
    CmbCoordenador = NovaListaDePremiacao(this, "CmbCoordenador", "TODOS OS COORDENADORES");
    CmbEmpresa = NovaListaDePremiacao(this, "CmbEmpresa", "TODAS AS EMPRESAS");
    CmbRegional = NovaListaDePremiacao(this, "CmbRegional", "TODAS AS REGIONAIS");
    cmbFilial = NovaListaDePremiacao(this, "cmbFilial", "TODAS AS FILIAIS");
    cmbFilialAtendente = NovaListaDePremiacao(this, "cmbFilialAtendente", "SEM FILTRO POR FILIAL");
    cmbUsuario = NovaListaDePremiacao(this, "cmbUsuario", "SEM FILTRO POR USUÁRIO");
    cbbUsuarioPremia = NovaListaDePremiacao(this, "cbbUsuarioPremia", "SEM FILTRO POR USUÁRIO");
    exq::reports::FormularioDeFiltros formulario(this);
    // The helper makes the date fields and the button itself and returns them in campos; they are
    // copied into the members so that the connections and the other methods can reach them.
    const exq::commissions::CamposDePremiacao campos =
        exq::commissions::FormularioDePremiacao(formulario, QStringLiteral("Período de:"),
                                                {{"Coordenador:", CmbCoordenador},
                                                 {"Empresa:", CmbEmpresa},
                                                 {"Regional:", CmbRegional},
                                                 {"Filial Prestadora:", cmbFilial},
                                                 {"Filial do Usuário Cadastro:", cmbFilialAtendente},
                                                 {"Usuário Cadastro:", cmbUsuario},
                                                 {"Usuário Venda:", cbbUsuarioPremia}});
    edtDtIni = campos.inicio;
    edtDtFim = campos.fim;
    btnVisualizar = campos.visualizar;
    formulario.Monta();

    DefineDatas(edtDtIni, edtDtFim, {.linha = exq::reports::LinhaDeDatas::B, .iconeInformacao = true});
    // A coordinator, a company or a regional narrows the branches; either branch narrows the users.
    for (exq::QueryCombo* acima : {CmbCoordenador, CmbEmpresa, CmbRegional})
        connect(acima, &QComboBox::activated, this, [this] { MontaFiliais(); });
    // The provider branch and the registering user's branch both lead to MontaUsuarios, since
    // either one limits which users can be chosen.
    for (exq::QueryCombo* filial : {cmbFilial, cmbFilialAtendente})
        connect(filial, &QComboBox::activated, this, [this] { MontaUsuarios(); });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { Visualizar(); });
}

// The order matters here: MontaFiliais reads the coordinator, company and regional, and the
// MontaUsuarios it calls reads cmbFilialAtendente as well, so those four lists are filled before
// it. Both dates start at the server's current day.
void TfrmImpComissaoVendaComponente::PrimeiraExibicao()
{
    const QString hoje = Local->dtServidor.date().toString(QStringLiteral("dd/MM/yyyy"));
    edtDtIni->setTexto(hoje);
    edtDtFim->setTexto(hoje);
    exq::commissions::PreencheOrganizacao(CmbCoordenador, CmbEmpresa, CmbRegional);
    // This list holds every branch and is filled just once: the choice of coordinator, company or
    // regional does not narrow it, although it does narrow the users.
    cmbFilialAtendente->Preenche(QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial ORDER BY nmFilial"), {},
                                 QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
    MontaFiliais();
    edtDtIni->setFocus();
}

// Refills the provider branches for the chosen coordinator, company and regional. Filling a list
// in code does not raise activated, so the users are refreshed by the explicit call at the end;
// without it they would still follow the previous choices.
void TfrmImpComissaoVendaComponente::MontaFiliais()
{
    const ComandoSql c = exq::commissions::FiliaisDaOrganizacao(ChaveDaLista(CmbCoordenador), ChaveDaLista(CmbEmpresa),
                                                                ChaveDaLista(CmbRegional));
    cmbFilial->Preenche(c.sql, c.params, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
    MontaUsuarios();
}

void TfrmImpComissaoVendaComponente::MontaUsuarios()
{
    // With both branches chosen, the user's branch must be both.
    ReportFilter filtro;
    // Conditions add up, and U.idFilial can appear in two of them: with branch 3 in one list and
    // branch 5 in the other, no user meets both and the user lists come out without users.
    // Inactive users are left out whatever is chosen.
    filtro.condicao({QStringLiteral("U.dtInativo IS NULL"), {}})
        .escolha(QStringLiteral("U.idFilial"), ChaveDaLista(cmbFilial))
        .escolha(QStringLiteral("F.idCoordenador"), ChaveDaLista(CmbCoordenador))
        .escolha(QStringLiteral("F.idEmpresa"), ChaveDaLista(CmbEmpresa))
        .escolha(QStringLiteral("U.idFilial"), ChaveDaLista(cmbFilialAtendente))
        .escolha(QStringLiteral("F.idRegional"), ChaveDaLista(CmbRegional));
    // The key is the person's idPessoa and not the login, so that is what ColetaFiltros puts in
    // idUsuario and idUsuarioPremia. The join to tbgFilial is what makes the coordinator, company
    // and regional of the user's branch available to the conditions.
    const ComandoSql c = filtro.comando(
        QStringLiteral("SELECT U.idPessoa, U.nmLogin || ' - ' || P.nmPessoa AS Usuario FROM segUsuario U"
                       " JOIN tbgPessoa P ON P.idPessoa = U.idPessoa JOIN tbgFilial F ON F.idFilial = U.idFilial"),
        QStringLiteral("ORDER BY U.nmLogin"));
    // Both lists offer the same users, yet they are separate filters: one for the user who
    // registered the sale, the other for the user credited with it.
    for (exq::QueryCombo* lista : {cmbUsuario, cbbUsuarioPremia})
        lista->Preenche(c.sql, c.params, QStringLiteral("idPessoa"), QStringLiteral("Usuario"));
}

// Loads the four premium parameters, for cash and other payments, ordinary and ceremonial, and
// stops the print when they cannot be used. On success they stay in parametros_, from which
// MontaConsultas later takes the rules, so this check is also the step that supplies them.
bool TfrmImpComissaoVendaComponente::ConfereFiltros()
{
    using namespace exq::commissions;
    parametros_ = LeParametrosPremiacao(DM->ADOConnection1,
                                        {kParametroPremioAvista, kParametroPremioOutras,
                                         kParametroPremioAvistaCerimonial, kParametroPremioOutrasCerimonial},
                                        false);
    // A non-empty recusa is the reason for the refusal and is shown as it stands; an empty one
    // means the parameters were accepted.
    if (!parametros_.recusa.isEmpty()) {
        Recusa(edtDtIni, parametros_.recusa, false);
        return false;
    }
    return true;
}

void TfrmImpComissaoVendaComponente::ColetaFiltros()
{
    // The fields follow the struct's declaration order, as designated initializers require. The
    // two branches are kept apart: idFilial is the provider's, idFilialAtendente that of the
    // registering user.
    filtro_ = {.inicio = DataInicial(),
               .fim = DataFinal(),
               .idCoordenador = ChaveDaLista(CmbCoordenador),
               .idEmpresa = ChaveDaLista(CmbEmpresa),
               .idRegional = ChaveDaLista(CmbRegional),
               .idFilial = ChaveDaLista(cmbFilial),
               .idFilialAtendente = ChaveDaLista(cmbFilialAtendente),
               .idUsuario = ChaveDaLista(cmbUsuario),
               .idUsuarioPremia = ChaveDaLista(cbbUsuarioPremia)};
}

QList<TfrmImpComissaoVendaComponente::Consulta> TfrmImpComissaoVendaComponente::MontaConsultas()
{
    // The statement's rows as the frame reads them (off the window's thread), summed per user and
    // instalment and completed by the premium rules as the report reads them.
    const exq::commissions::ComandoPremiacao comando =
        exq::commissions::ComandoPremiacaoVenda(DM->ADOConnection1, filtro_);
    // A copy of the rules for this print, taken here so that the calculation does not have to read
    // parametros_ later.
    const exq::commissions::RegrasVenda regras = parametros_.regrasVenda();
    return {{.dataset = QStringLiteral("Relatorio"),
             .arquivo = QStringLiteral("ComissaoVendaComponente.sql"),
             .comando = {comando.sql, comando.params},
             .calcula = [regras](exq::report::Dataset& linhas) {
                 return exq::commissions::PremiosDeVendaDasLinhas(linhas, regras);
             }}};
}

void TfrmImpComissaoVendaComponente::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    // The list's type is written out because nested braces alone would not let the loop deduce the
    // pairs. Each name on the left is a report variable and must match the template. The two user
    // filters are not among them, so their choice sets no variable here.
    for (const auto& [nome, lista] :
         std::initializer_list<std::pair<const char*, exq::QueryCombo*>>{{"Coordenador", CmbCoordenador},
                                                                         {"Empresa", CmbEmpresa},
                                                                         {"Regional", CmbRegional},
                                                                         {"Filial", cmbFilial},
                                                                         {"FilialAtendente", cmbFilialAtendente}})
        relatorio.setVariable(QString::fromLatin1(nome), Report::quoted(lista->currentText()));
    const QString formato = QStringLiteral("dd/MM/yyyy");
    // The period text comes from the dates in filtro_, the same ones the statement received,
    // whereas the variables above show the lists' current texts.
    relatorio.setVariable(QStringLiteral("Periodo"), Report::quoted(TextoPeriodo(filtro_.inicio.toString(formato),
                                                                                 filtro_.fim.toString(formato))));
}
