/*
 * Asks for a period and for organisation, branch and user filters, and prints the premiums on
 * agreement instalments that match them. The constructor builds the window and its signals; the
 * first showing fills the lists from the top down, because the executor's branches and the users
 * are queried with the keys chosen above them. A run needs its steps in order: ConfereFiltros
 * works out the competence or refuses the period, ColetaFiltros copies the choices into filtro_,
 * MontaConsultas makes the statement from that copy, and DefineVariaveis hands the headings to the
 * template.
 */
#include "commissions/screens/ufrmImpComissaoAcordoOS.h"

#include "commissions/screens/TelaDePremiacao.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/uDM.h"
#include "core/widgets/QueryCombo.h"
#include "platform/report/Report.h"

#include <QPushButton>

EXQ_REGISTER_SCREEN(TfrmImpComissaoAcordoOS)

namespace {

using exq::commissions::ChaveDaLista;
using exq::reports::ComandoSql;
using exq::reports::ReportFilter;

} // namespace

TfrmImpComissaoAcordoOS::TfrmImpComissaoAcordoOS(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpComissaoAcordoOS"));
    setWindowTitle(QStringLiteral("Premiação de Acordo de OS"));

    using exq::commissions::NovaListaDePremiacao;
    CmbCoordenador = NovaListaDePremiacao(this, "CmbCoordenador", "-- TODOS OS COORDENADORES --");
    CmbEmpresa = NovaListaDePremiacao(this, "CmbEmpresa", "-- TODAS AS EMPRESAS --");
    CmbRegional = NovaListaDePremiacao(this, "CmbRegional", "-- TODAS AS REGIONAIS --");
    cmbFilialExecutante = NovaListaDePremiacao(this, "cmbFilialExecutante", "-- SEM FILTRO POR FILIAL --");
    CmbFilialRateio = NovaListaDePremiacao(this, "CmbFilialRateio", "-- SEM FILTRO POR FILIAL --");
    cmbFilialPagadora = NovaListaDePremiacao(this, "cmbFilialPagadora", "-- SEM FILTRO POR FILIAL --");
    cmbUsuario = NovaListaDePremiacao(this, "cmbUsuario", "-- SEM FILTRO POR USUÁRIO --");
    exq::reports::FormularioDeFiltros formulario(this);
    // The form helper returns the two date edits and the button, so those three members have no
    // value until they are copied from campos below. DefineDatas and the button's connection use
    // them and must stay after that point.
    const exq::commissions::CamposDePremiacao campos =
        exq::commissions::FormularioDePremiacao(formulario, QStringLiteral("Período de:"),
                                                {{"Coordenador:", CmbCoordenador},
                                                 {"Empresa:", CmbEmpresa},
                                                 {"Regional:", CmbRegional},
                                                 {"Filial do Executante:", cmbFilialExecutante},
                                                 {"Filial do Rateio:", CmbFilialRateio},
                                                 {"Filial Pagadora:", cmbFilialPagadora},
                                                 {"Usuário:", cmbUsuario}});
    edtDtIni = campos.inicio;
    edtDtFim = campos.fim;
    btnVisualizar = campos.visualizar;
    formulario.Monta();

    DefineDatas(edtDtIni, edtDtFim, {.linha = exq::reports::LinhaDeDatas::B, .iconeInformacao = true});
    // A coordinator, a company or a regional narrows the executor's branches and the users; the
    // branch lists narrow nothing.
    for (exq::QueryCombo* acima : {CmbCoordenador, CmbEmpresa, CmbRegional})
        connect(acima, &QComboBox::activated, this, [this] { MontaFilialExecutante(); });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { Visualizar(); });
}

void TfrmImpComissaoAcordoOS::PrimeiraExibicao()
{
    DatasDeHoje();
    exq::commissions::PreencheOrganizacao(CmbCoordenador, CmbEmpresa, CmbRegional);
    // Needs the coordinator, company and regional lists filled first, because it reads their keys.
    // QComboBox emits activated only when the user picks an item, so filling the lists by code
    // would not build the dependent ones; this call does.
    MontaFilialExecutante();
    // Both lists take every row of tbgFilial and are filled only here, so a later choice of
    // coordinator, company or regional leaves them as they are.
    for (exq::QueryCombo* lista : {CmbFilialRateio, cmbFilialPagadora})
        lista->Preenche(QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial ORDER BY nmFilial"), {},
                        QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
    edtDtIni->setFocus();
}

// Refills the executor's branches from the three organisation keys and then the users, so one call
// brings both lists in line with the choice. The signals come here and never call MontaUsuario
// directly.
void TfrmImpComissaoAcordoOS::MontaFilialExecutante()
{
    const ComandoSql c = exq::commissions::FiliaisDaOrganizacao(ChaveDaLista(CmbCoordenador), ChaveDaLista(CmbEmpresa),
                                                                ChaveDaLista(CmbRegional));
    cmbFilialExecutante->Preenche(c.sql, c.params, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
    MontaUsuario();
}

// Lists the users not marked inactive whose own branch lies under the chosen organisation; the
// organisation columns come from tbgFilial, not from the user's row. The inner joins leave out a
// user without a matching person or branch. The item key is idPessoa, and that is the value
// ColetaFiltros stores as idUsuario.
void TfrmImpComissaoAcordoOS::MontaUsuario()
{
    ReportFilter filtro;
    filtro.escolha(QStringLiteral("F.idCoordenador"), ChaveDaLista(CmbCoordenador))
        .escolha(QStringLiteral("F.idEmpresa"), ChaveDaLista(CmbEmpresa))
        .escolha(QStringLiteral("F.idRegional"), ChaveDaLista(CmbRegional))
        .condicao({QStringLiteral("U.dtInativo IS NULL"), {}});
    // TRIM takes the padding off both parts before they are joined: a login stored as "ana   " and
    // a person named "Ana Lima" show as "ana - Ana Lima".
    const ComandoSql c = filtro.comando(
        QStringLiteral("SELECT U.idPessoa, TRIM(U.nmLogin) || ' - ' || TRIM(P.nmPessoa) AS nmUsuario FROM segUsuario U"
                       " JOIN tbgPessoa P ON P.idPessoa = U.idPessoa JOIN tbgFilial F ON F.idFilial = U.idFilial"),
        QStringLiteral("ORDER BY U.nmLogin"));
    cmbUsuario->Preenche(c.sql, c.params, QStringLiteral("idPessoa"), QStringLiteral("nmUsuario"));
}

bool TfrmImpComissaoAcordoOS::ConfereFiltros()
{
    // The result is kept in a member because the filter and the printed heading both use it later.
    // When it holds no date, its recusa text is shown against the start date and the run is
    // refused.
    competencia_ = exq::commissions::CompetenciaDoPeriodo(DataInicial(), DataFinal());
    if (!competencia_.data) {
        Recusa(edtDtIni, competencia_.recusa, false);
        return false;
    }
    return true;
}

void TfrmImpComissaoAcordoOS::ColetaFiltros()
{
    // The competence is dereferenced without a test, so this may run only after ConfereFiltros has
    // returned true. The whole struct is assigned at once, which leaves nothing of an earlier run
    // behind. The named fields must keep the order in which the struct declares them.
    filtro_ = {.inicio = DataInicial(),
               .fim = DataFinal(),
               .competencia = *competencia_.data,
               .idCoordenador = ChaveDaLista(CmbCoordenador),
               .idEmpresa = ChaveDaLista(CmbEmpresa),
               .idRegional = ChaveDaLista(CmbRegional),
               .idFilialExecutante = ChaveDaLista(cmbFilialExecutante),
               .idFilialRateio = ChaveDaLista(CmbFilialRateio),
               .idFilialPagadora = ChaveDaLista(cmbFilialPagadora),
               .idUsuario = ChaveDaLista(cmbUsuario)};
}

QList<TfrmImpComissaoAcordoOS::Consulta> TfrmImpComissaoAcordoOS::MontaConsultas()
{
    // The statement's rows as the frame reads them (off the window's thread), each completed by
    // the premium rules as the report reads it.
    const exq::commissions::ComandoPremiacao comando =
        exq::commissions::ComandoPremiacaoAcordo(DM->ADOConnection1, filtro_);
    // The calculation captures nothing and works only on the rows handed to it, so it reads no
    // widget or member of the window from the other thread.
    return {
        {.dataset = QStringLiteral("Relatorio"),
         .arquivo = QStringLiteral("ComissaoAcordoOS.sql"),
         .comando = {comando.sql, comando.params},
         .calcula = [](exq::report::Dataset& linhas) { return exq::commissions::PremiosDeAcordoDasLinhas(linhas); }}};
}

void TfrmImpComissaoAcordoOS::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    // The chosen user is not printed.
    for (const auto& [nome, lista] :
         std::initializer_list<std::pair<const char*, exq::QueryCombo*>>{{"Coordenador", CmbCoordenador},
                                                                         {"Empresa", CmbEmpresa},
                                                                         {"Regional", CmbRegional},
                                                                         {"FilialExecutante", cmbFilialExecutante},
                                                                         {"FilialRateio", CmbFilialRateio},
                                                                         {"FilialPagadora", cmbFilialPagadora}})
        relatorio.setVariable(QString::fromLatin1(nome), Report::quoted(lista->currentText()));
    relatorio.setVariable(QStringLiteral("Periodo"),
                          Report::quoted(QStringLiteral("Período: De  ") + edtDtIni->Texto() + QStringLiteral(" até ") +
                                         edtDtFim->Texto()));
    // Comes from the same competencia_ that went into the filter, so the heading and the rows
    // speak of the same competence.
    relatorio.setVariable(QStringLiteral("Competencia"), Report::quoted(competencia_.texto()));
}
