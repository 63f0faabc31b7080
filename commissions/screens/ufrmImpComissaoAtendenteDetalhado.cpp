/*
 * Prints the detailed premiums per attendant for the instalments paid in a period. Choosing an
 * organisation refills the branches and then the users, and the first showing sets off the same
 * chain by hand. A run copies the dates and keys into filtro_, builds the statement from that copy
 * alone, and lets the premium rules complete the rows that come back. There is no check of its own
 * before the run and no reducer, so the filter is the only state passed between the steps.
 */
#include "commissions/screens/ufrmImpComissaoAtendenteDetalhado.h"

#include "commissions/screens/TelaDePremiacao.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/uDM.h"
#include "core/widgets/QueryCombo.h"
#include "platform/report/Report.h"

#include <QPushButton>

EXQ_REGISTER_SCREEN(TfrmImpComissaoAtendenteDetalhado)

namespace {

using exq::commissions::ChaveDaLista;
using exq::reports::ComandoSql;
using exq::reports::ReportFilter;

} // namespace

TfrmImpComissaoAtendenteDetalhado::TfrmImpComissaoAtendenteDetalhado(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpComissaoAtendenteDetalhado"));
    setWindowTitle(QStringLiteral("Premiação por Atendente (detalhado)"));

    using exq::commissions::NovaListaDePremiacao;
    // Each list is given its object name and the text that stands for no choice. They are created
    // before the form because the form's rows below take the pointers.
    CmbCoordenador = NovaListaDePremiacao(this, "CmbCoordenador", "--TODOS OS COORDENADORES");
    CmbEmpresa = NovaListaDePremiacao(this, "CmbEmpresa", "--TODAS AS EMPRESAS");
    CmbRegional = NovaListaDePremiacao(this, "CmbRegional", "--TODAS AS REGIONAIS");
    cmbFilial = NovaListaDePremiacao(this, "cmbFilial", "--TODAS AS FILIAIS");
    cmbFilialAtendente = NovaListaDePremiacao(this, "cmbFilialAtendente", "--TODAS AS FILIAIS");
    cmbUsuario = NovaListaDePremiacao(this, "cmbUsuario", "--TODOS OS USUÁRIOS");
    exq::reports::FormularioDeFiltros formulario(this);
    // The date edits and the button come back from this call, and the members are set from it. The
    // code that follows, from DefineDatas to the button's signal, needs them set.
    const exq::commissions::CamposDePremiacao campos =
        exq::commissions::FormularioDePremiacao(formulario, QStringLiteral("Parcelas Pagas no Período de:"),
                                                {{"Coordenador:", CmbCoordenador},
                                                 {"Empresa:", CmbEmpresa},
                                                 {"Regional:", CmbRegional},
                                                 {"Filial Prestadora da OS:", cmbFilial},
                                                 {"Filial do Atendente:", cmbFilialAtendente},
                                                 {"Usuário:", cmbUsuario}});
    edtDtIni = campos.inicio;
    edtDtFim = campos.fim;
    btnVisualizar = campos.visualizar;
    formulario.Monta();

    DefineDatas(edtDtIni, edtDtFim, {exq::reports::LinhaDeDatas::B});
    // A coordinator, a company or a regional narrows the branches; a branch narrows the users.
    for (exq::QueryCombo* acima : {CmbCoordenador, CmbEmpresa, CmbRegional})
        connect(acima, &QComboBox::activated, this, [this] { MontaFiliais(); });
    for (exq::QueryCombo* filial : {cmbFilial, cmbFilialAtendente})
        connect(filial, &QComboBox::activated, this, [this] { MontaUsuarios(); });
    // The window is the connection's context object, so Qt drops the connection when the window is
    // destroyed and the lambda cannot run on a dead pointer.
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { Visualizar(); });
}

// Sets both dates to the day held in Local->dtServidor, so an untouched form asks for a period of
// one day. The organisation lists must be filled before MontaFiliais, which reads their keys. It
// is called directly because filling a combo by code does not emit activated.
void TfrmImpComissaoAtendenteDetalhado::PrimeiraExibicao()
{
    const QString hoje = Local->dtServidor.date().toString(QStringLiteral("dd/MM/yyyy"));
    edtDtIni->setTexto(hoje);
    edtDtFim->setTexto(hoje);
    exq::commissions::PreencheOrganizacao(CmbCoordenador, CmbEmpresa, CmbRegional);
    MontaFiliais();
    edtDtIni->setFocus();
}

// Builds one statement from the three organisation keys and fills both branch lists with it. It
// ends with the users, so a change at the top reaches the bottom of the chain in one call.
void TfrmImpComissaoAtendenteDetalhado::MontaFiliais()
{
    const ComandoSql c = exq::commissions::FiliaisDaOrganizacao(ChaveDaLista(CmbCoordenador), ChaveDaLista(CmbEmpresa),
                                                                ChaveDaLista(CmbRegional));
    for (exq::QueryCombo* lista : {cmbFilial, cmbFilialAtendente})
        lista->Preenche(c.sql, c.params, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
    MontaUsuarios();
}

// Lists users whose dtInativo is null. The branch condition is on the user's own row, while
// coordinator, company and regional are read from the joined tbgFilial. A user with no matching
// person or branch drops out through the inner joins.
void TfrmImpComissaoAtendenteDetalhado::MontaUsuarios()
{
    ReportFilter filtro;
    filtro.escolha(QStringLiteral("U.idFilial"), ChaveDaLista(cmbFilial))
        .escolha(QStringLiteral("F.idCoordenador"), ChaveDaLista(CmbCoordenador))
        .escolha(QStringLiteral("F.idEmpresa"), ChaveDaLista(CmbEmpresa))
        .escolha(QStringLiteral("F.idRegional"), ChaveDaLista(CmbRegional))
        .condicao({QStringLiteral("U.dtInativo IS NULL"), {}});
    const ComandoSql c = filtro.comando(
        QStringLiteral("SELECT U.idPessoa, U.nmLogin || ' - ' || P.nmPessoa AS nmUsuario FROM segUsuario U"
                       " JOIN tbgPessoa P ON P.idPessoa = U.idPessoa JOIN tbgFilial F ON F.idFilial = U.idFilial"),
        QStringLiteral("ORDER BY U.nmLogin"));
    // The key is the person's, idPessoa, so the value that reaches the filter as idUsuario is a
    // person key. The label joins login and name: "ana" and "Ana Lima" give "ana - Ana Lima".
    cmbUsuario->Preenche(c.sql, c.params, QStringLiteral("idPessoa"), QStringLiteral("nmUsuario"));
}

void TfrmImpComissaoAtendenteDetalhado::ColetaFiltros()
{
    // Assigns a complete new struct, so a filter cleared since the last run does not linger. The
    // designated fields must follow the order of their declaration in FiltroPremiacaoAtendente, or
    // the code does not compile.
    filtro_ = {.inicio = DataInicial(),
               .fim = DataFinal(),
               .idCoordenador = ChaveDaLista(CmbCoordenador),
               .idEmpresa = ChaveDaLista(CmbEmpresa),
               .idRegional = ChaveDaLista(CmbRegional),
               .idFilial = ChaveDaLista(cmbFilial),
               .idFilialAtendente = ChaveDaLista(cmbFilialAtendente),
               .idUsuario = ChaveDaLista(cmbUsuario)};
}

QList<TfrmImpComissaoAtendenteDetalhado::Consulta> TfrmImpComissaoAtendenteDetalhado::MontaConsultas()
{
    // The statement's rows as the frame reads them (off the window's thread), each completed by
    // the premium rules as the report reads it.
    const exq::commissions::ComandoPremiacao comando = exq::commissions::ComandoPremiacaoAtendenteDetalhado(filtro_);
    // The lambda has no captures, so the rows are completed without reading the window's widgets
    // or members from the other thread.
    return {
        {.dataset = QStringLiteral("Relatorio"),
         .arquivo = QStringLiteral("ComissaoAtendenteDetalhado.sql"),
         .comando = {comando.sql, comando.params},
         .calcula = [](exq::report::Dataset& linhas) { return exq::commissions::PremiosDetalhadosDasLinhas(linhas); }}};
}

void TfrmImpComissaoAtendenteDetalhado::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    // Prints the text shown in each list, not its key. The names on the left are those the report
    // receives and must match the ones used in ComissaoAtendenteDetalhado.fr3.
    for (const auto& [nome, lista] :
         std::initializer_list<std::pair<const char*, exq::QueryCombo*>>{{"Coordenador", CmbCoordenador},
                                                                         {"Empresa", CmbEmpresa},
                                                                         {"Regional", CmbRegional},
                                                                         {"Filial", cmbFilial}})
        relatorio.setVariable(QString::fromLatin1(nome), Report::quoted(lista->currentText()));
    // The heading takes the dates as they stand in the edits, while the statement uses the values
    // gathered in filtro_.
    relatorio.setVariable(QStringLiteral("Periodo"), Report::quoted(QStringLiteral("De:  ") + edtDtIni->Texto() +
                                                                    QStringLiteral("   até   ") + edtDtFim->Texto()));
}
