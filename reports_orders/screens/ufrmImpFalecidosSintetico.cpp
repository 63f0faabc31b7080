/*
 * Builds the filter form of a report on the orders of a period and the three statements that feed
 * it. Detalhe turns the filters into one SELECT; MontaRelatorio gives it an order, while
 * MontaResumo and MontaResumo2 wrap it as a subquery, so list and sums share the same conditions.
 * ColetaFiltros has to run before the statements are built, because Detalhe takes the ticked ids
 * from fields but reads combos, radio groups and check boxes straight from the controls. The
 * ticked regionals decide what both branch lists offer, and MontaFiliais refills them after each
 * change.
 */
#include "reports_orders/screens/ufrmImpFalecidosSintetico.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/BoundChoices.h"
#include "core/widgets/QueryCombo.h"
#include "platform/report/Report.h"
#include "reports_orders/Public.h"
#include "reports_orders/screens/FiltrosDeFalecidos.h"
#include "service_orders/Public.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalBlocker>

EXQ_REGISTER_SCREEN(TfrmImpFalecidosSintetico)

namespace {

using exq::reports::ComandoSql;
using exq::reports::Condicao;
namespace falecidos = exq::reports_orders::falecidos;

// "Filtro por OS": "Todas", "Convencional", "De Membro"; here an empty member flag is neither.
const QList<Condicao> kFiltroPorOSSintetico = {
    {},
    {QStringLiteral("OS.flOSDeMembro = ?"), {0}},
    {QStringLiteral("OS.flOSDeMembro = ?"), {1}},
};

// The ticked names, or the "all" caption when every item or none is ticked.
QString legenda(const exq::CheckList* lista, const QString& todas)
{
    // Item 2 of the result is the flag that selects the "all" caption and item 1 holds the names.
    // QStringList::value returns an empty string for a missing index, so a shorter result gives an
    // empty caption instead of a failed access.
    const QStringList valores = Local->RetornaValoresCheckList(lista, 0);
    return valores.value(2) == QLatin1String("1") ? todas : valores.value(1);
}

} // namespace

// Creates the controls, pairs each list with its tick-all box, lays the form out and connects the
// signals, in that order, since each step uses pointers set by the one before. No list is filled
// here; the queries wait for PrimeiraExibicao.
TfrmImpFalecidosSintetico::TfrmImpFalecidosSintetico(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpFalecidosSintetico"));
    setWindowTitle(QStringLiteral("Falecidos - Sintetico"));

    medtDtIni = falecidos::novaData("medtDtIni", this);
    medtDtFim = falecidos::novaData("medtDtFim", this);
    cbbCmbCoordenador = falecidos::novoCombo("cbbCmbCoordenador", "--TODOS OS COORDENADORES", this);
    cbbCmbEmpresa = falecidos::novoCombo("cbbCmbEmpresa", "--TODAS AS EMPRESAS", this);
    CmbCausaDeMorte = falecidos::novoCombo("CmbCausaDeMorte", "--TODAS AS CAUSAS", this);
    chklstRegional = falecidos::novaLista("chklstRegional", this);
    chklstPrestadora = falecidos::novaLista("chklstPrestadora", this);
    chklstRecebedora = falecidos::novaLista("chklstRecebedora", this);
    chklstTiposdeOS = falecidos::novaLista("chklstTiposdeOS", this);
    clbServicos = falecidos::novaLista("clbServicos", this);
    lstReligiao = falecidos::novaLista("lstReligiao", this);
    // The six tick-all boxes share one caption, so the object name is what tells them apart.
    const auto todos = [this](const char* nome) {
        auto* caixa = new QCheckBox(QStringLiteral("Marcar / Desmarcar Todos"), this);
        caixa->setObjectName(QString::fromLatin1(nome));
        return caixa;
    };
    chkTodosRegional = todos("chkTodosRegional");
    chkTodosFilialPrestadora = todos("chkTodosFilialPrestadora");
    chkTodosRecebedora = todos("chkTodosRecebedora");
    chktodosTipos = todos("chktodosTipos");
    chkTodosServico = todos("chkTodosServico");
    chkTodosReligiao = todos("chkTodosReligiao");
    rdgTipoAtendimento = falecidos::novasOpcoes("rdgTipoAtendimento", "Tipo de Atendimento",
                                                {"Presencial", "Por Telefone", "Ambos"}, 2, this);
    // The order of these captions is the index into kFiltroPorOSSintetico: 0 adds no condition, 1
    // asks for flOSDeMembro = 0 and 2 for flOSDeMembro = 1. Reordering one without the other would
    // filter by the wrong kind of order.
    rgTipo = falecidos::novasOpcoes("rgTipo", "Filtro por OS", {"Todas", "Convencional", "De Membro"}, 0, this);
    // Detalhe tests for position 1, "Recebedora"; another position groups by the providing branch.
    rgAgrupar = falecidos::novasOpcoes("rgAgrupar", "Agrupar Por", {"Prestadora", "Recebedora"}, 0, this);
    chkSeguradora = new QCheckBox(QStringLiteral("OS de Seguradora"), this);
    chkSeguradora->setObjectName(QStringLiteral("chkSeguradora"));
    chbOcultarVlAdicional = new QCheckBox(QStringLiteral("Ocultar valor adicional"), this);
    chbOcultarVlAdicional->setObjectName(QStringLiteral("chbOcultarVlAdicional"));
    btnVisualizar = new QPushButton(QStringLiteral("&Visualizar"), this);
    btnVisualizar->setObjectName(QStringLiteral("btnVisualizar"));
    // An auto-default button in a dialog is pressed by Enter, which would start the report while a
    // filter is still being typed.
    btnVisualizar->setAutoDefault(false);

    // Side by side, so that the six lists below fit a maximised window on a 1366x768 monitor.
    for (exq::QueryCombo* campo : {cbbCmbCoordenador, cbbCmbEmpresa, CmbCausaDeMorte})
        campo->setMinimumWidth(200);
    // A new list has to be entered here with its box, or it gets neither the height limit nor the
    // tick-all handler below.
    const std::tuple<exq::CheckList*, QCheckBox*> listas[] = {
        {chklstRegional, chkTodosRegional},     {chklstPrestadora, chkTodosFilialPrestadora},
        {chklstRecebedora, chkTodosRecebedora}, {chklstTiposdeOS, chktodosTipos},
        {clbServicos, chkTodosServico},         {lstReligiao, chkTodosReligiao}};
    for (const auto& [lista, caixa] : listas) {
        lista->setMaximumHeight(80);
        // A structured binding cannot be captured by name in a lambda before C++20, so the handler
        // captures this plain pointer. It is captured by value because the loop variable is gone
        // when the signal arrives.
        exq::CheckList* marcada = lista;
        QCheckBox* todas = caixa;
        connect(todas, &QCheckBox::toggled, this, [this, marcada](bool ligado) {
            {
                // The regionals' itemChanged is connected to chklstRegionalClick, so ticking ten
                // regionals with signals on could refill the branch lists ten times. The inner
                // block ends the silence before the single refill that follows.
                const QSignalBlocker quieto(marcada);
                marcada->MarcaTodos(ligado);
            }
            // The regionals are the one list here that others depend on; ticking the rest changes
            // nothing but their own items.
            if (marcada == chklstRegional)
                MontaFiliais();
        });
    }
    // The chain receives controls that already exist, so it must stay below their creation.
    exq::reports::FormularioDeFiltros(this)
        .periodo(QStringLiteral("OS's do dia:"), medtDtIni, QStringLiteral("Até o dia:"), medtDtFim)
        .dupla(QStringLiteral("Coordenador:"), cbbCmbCoordenador, QStringLiteral("Empresa:"), cbbCmbEmpresa)
        .dupla(QStringLiteral("Causa de Morte:"), CmbCausaDeMorte)
        .quadros(3)
        .campo(QStringLiteral("Regional"), chklstRegional)
        .abaixo(chkTodosRegional, chklstRegional)
        .campo(QStringLiteral("Filial Prestadora"), chklstPrestadora)
        .abaixo(chkTodosFilialPrestadora, chklstPrestadora)
        .campo(QStringLiteral("Filial Recebedora"), chklstRecebedora)
        .abaixo(chkTodosRecebedora, chklstRecebedora)
        .campo(QStringLiteral("Tipo de OS"), chklstTiposdeOS)
        .abaixo(chktodosTipos, chklstTiposdeOS)
        .campo(QStringLiteral("Serviços"), clbServicos)
        .abaixo(chkTodosServico, clbServicos)
        .campo(QStringLiteral("Religião"), lstReligiao)
        .abaixo(chkTodosReligiao, lstReligiao)
        .quadros()
        .inteiro(rdgTipoAtendimento)
        .inteiro(rgTipo)
        .inteiro(rgAgrupar)
        .inteiro(chkSeguradora)
        .abaixo(chbOcultarVlAdicional, chkSeguradora)
        .botao(btnVisualizar)
        .Monta();

    // Empty dates are refused as invalid ones, with the information icon.
    DefineDatas(medtDtIni, medtDtFim, {exq::reports::LinhaDeDatas::B, false, true});
    // itemChanged is emitted for ticks set by code as well as by the user, which is why bulk
    // changes to this list are made under a QSignalBlocker.
    connect(chklstRegional, &QListWidget::itemChanged, this, [this] { chklstRegionalClick(); });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
}

// Coordinators, companies and regionals are filled before MontaFiliais because it reads the choice
// in all three. Moving it up would build the branch lists from controls that are still empty.
void TfrmImpFalecidosSintetico::PrimeiraExibicao()
{
    DatasDeHoje();
    // Offers just the services flagged both single and active, so an inactive one cannot be ticked
    // as a filter.
    clbServicos->Preenche(QStringLiteral("SELECT T.idServico, T.dsServico FROM cntServico T"
                                         " WHERE T.flUnico = 1 AND T.flAtivo = 1 ORDER BY T.dsServico"),
                          {}, QStringLiteral("idServico"), QStringLiteral("dsServico"));
    falecidos::MontaCoordenador(cbbCmbCoordenador);
    falecidos::MontaEmpresa(cbbCmbEmpresa);
    {
        // Adding items can emit itemChanged too; without the blocker the branch lists could be
        // refilled while the regionals are still being loaded.
        const QSignalBlocker quieto(chklstRegional);
        chklstRegional->Preenche(QStringLiteral("SELECT idRegional, nmRegional FROM tbgRegional ORDER BY nmRegional"),
                                 {}, QStringLiteral("idRegional"), QStringLiteral("nmRegional"));
    }
    // The blocker above held back the signal that normally triggers this, so the first fill is
    // asked for explicitly.
    MontaFiliais();
    chklstTiposdeOS->Preenche(QStringLiteral("SELECT idTipoOS, nmTipoOS FROM funTipoOS ORDER BY nmTipoOS"), {},
                              QStringLiteral("idTipoOS"), QStringLiteral("nmTipoOS"));
    falecidos::MontaCausaDeMorte(CmbCausaDeMorte);
    lstReligiao->Preenche(QStringLiteral("SELECT idReligiao, nmReligiao FROM TbgReligiao ORDER BY nmReligiao"), {},
                          QStringLiteral("idReligiao"), QStringLiteral("nmReligiao"));
}

void TfrmImpFalecidosSintetico::chklstRegionalClick()
{
    MontaFiliais();
}

// The providing branches are narrowed by coordinator, company and regionals, the receiving ones by
// the regionals alone. The controls are read at the moment of the call.
void TfrmImpFalecidosSintetico::MontaFiliais()
{
    const QList<int> regionais = Local->ChavesClbLista(chklstRegional);
    falecidos::MontaPrestadoras(chklstPrestadora, falecidos::chave(cbbCmbCoordenador), falecidos::chave(cbbCmbEmpresa),
                                regionais);
    exq::reports::ReportFilter filtro(QStringLiteral("r"));
    filtro.chaves(QStringLiteral("F.idRegional"), regionais);
    // The command keeps the text and its bound values together; both must reach Preenche, since
    // the regional ids travel as parameters.
    const ComandoSql c = filtro.comando(QStringLiteral("SELECT F.idFilial, F.nmFilial FROM tbgFilial F"),
                                        QStringLiteral("ORDER BY F.nmFilial"));
    chklstRecebedora->Preenche(c.sql, c.params, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
}

void TfrmImpFalecidosSintetico::btnVisualizarClick()
{
    Visualizar();
}

// Takes the ticked ids and the two printed captions in the same pass, so the header of the report
// describes the ticks its statements used.
void TfrmImpFalecidosSintetico::ColetaFiltros()
{
    idRegional = Local->ChavesClbLista(chklstRegional);
    Regional = legenda(chklstRegional, QStringLiteral("Todas as Regionais"));
    idFilialPrestadora = Local->ChavesClbLista(chklstPrestadora);
    Filial = legenda(chklstPrestadora, QStringLiteral("Todas as Filiais Prestadora"));
    idFilialRecebedora = Local->ChavesClbLista(chklstRecebedora);
    idTiposOS = Local->ChavesClbLista(chklstTiposdeOS);
    idTipoReligiao = Local->ChavesClbLista(lstReligiao);
    idServicos = Local->ChavesClbLista(clbServicos);
}

// With a credit of 300, a fee credit of 50 and a value of 1000, vlTotalCredito is 350 and
// vlAdicional 650; with a value of 200 the latter is -150. A null value counts as 0 in vlAdicional
// but stays null in vlTotalOS. The parameter fim is the tail of the statement: an ORDER BY for the
// list, nothing when the sums wrap it.
ComandoSql TfrmImpFalecidosSintetico::Detalhe(const QString& fim) const
{
    // FC is the providing branch and FD the receiving one. The choice decides which name is shown
    // as nmFilial; the conditions on both branches are set below in either case.
    const QString agrupa = rgAgrupar->ItemIndex() == 1 ? QStringLiteral("FD") : QStringLiteral("FC");
    exq::reports::ReportFilter filtro;
    // The conditions rely on table aliases: S is joined in the text below, the others come from
    // OrigemDasOrdens, so an alias renamed there must be renamed here. The join to S is a LEFT
    // JOIN, so a condition on S.idServico also drops orders without a service, whose id is null.
    filtro.periodo(QStringLiteral("OS.dtOS"), DataInicial(), DataFinal())
        .opcao(falecidos::kTipoAtendimento, rdgTipoAtendimento->ItemIndex())
        .opcao(kFiltroPorOSSintetico, rgTipo->ItemIndex())
        .se(chkSeguradora->isChecked(), falecidos::kSeguradora)
        .escolha(QStringLiteral("C.idCoordenador"), falecidos::chave(cbbCmbCoordenador))
        .escolha(QStringLiteral("E.idEmpresa"), falecidos::chave(cbbCmbEmpresa))
        .chaves(QStringLiteral("R.idRegional"), idRegional)
        .chaves(QStringLiteral("FC.idFilial"), idFilialPrestadora)
        .chaves(QStringLiteral("FD.idFilial"), idFilialRecebedora)
        .chaves(QStringLiteral("OS.idTipoOS"), idTiposOS)
        .chaves(QStringLiteral("S.idServico"), idServicos)
        .chaves(QStringLiteral("PF.idReligiao"), idTipoReligiao)
        .escolha(QStringLiteral("OS.idCausaMorte"), falecidos::chave(CmbCausaDeMorte));
    // The credit from the plan and from the plan's fee; the amount above it is negative when
    // the credit exceeds the order's value. The order's own kept values and its contract's plan
    // service are read straight from the order and by the contract's key: joining vwOS_Valores
    // and vwOsServicoUnico back to the period's orders walked each order twice more.
    return filtro.comando(
        QStringLiteral(
            "SELECT %1.nmFilial AS nmFilial, T.nmTipoOS, OS.cdOS, fnFormataData(OS.dtOS, 'dd/MM/yyyy') AS "
            "dtOS,\n"
            "       CO.cdContrato, COALESCE(S.dsServico, '') AS dsServico,\n"
            "       COALESCE(OS.vlCredito, 0) + COALESCE(OS.vlCreditoTaxaDoExequorio, 0) AS vlTotalCredito,\n"
            "       OS.vlSomaComponentes AS vlTotalOS,\n"
            "       COALESCE(OS.vlSomaComponentes, 0) - (COALESCE(OS.vlCredito, 0) +"
            " COALESCE(OS.vlCreditoTaxaDoExequorio, 0)) AS vlAdicional\n")
                .arg(agrupa) +
            falecidos::OrigemDasOrdens(
                agrupa, false,
                QStringLiteral("LEFT JOIN cntServico S ON S.idServico = ") +
                    exq::reports_orders::ServicoUnicoDoContrato(QStringLiteral("OS.idContrato")) +
                    QStringLiteral("\nLEFT JOIN cntContrato CO ON OS.idContrato = CO.idContrato\n")),
        fim);
}

// Sorting by the output name nmFilial, not by a table alias, lets the same ORDER BY serve both
// groupings.
ComandoSql TfrmImpFalecidosSintetico::MontaRelatorio() const
{
    return Detalhe(QStringLiteral("ORDER BY nmFilial, T.nmTipoOS, dsServico, OS.cdOS\n"));
}

namespace {

// The columns are prefixed with X, the alias both summaries hand to envolve, and the names must
// match those selected in Detalhe. The casts return each sum as a 64-bit integer, so a fraction
// would not survive them.
const QString kSomas = QStringLiteral("COUNT(X.cdOS) AS QTD, CAST(SUM(X.vlTotalCredito) AS BIGINT) AS vlTotalCredito,"
                                      " CAST(SUM(X.vlTotalOS) AS BIGINT) AS vlTotalOS,"
                                      " CAST(SUM(X.vlAdicional) AS BIGINT) AS vlAdicional");

} // namespace

// The branch is not a grouping column, so each row adds up the orders of all branches in the run.
// Grouping goes by name: two services with the same description fall into one row.
ComandoSql TfrmImpFalecidosSintetico::MontaResumo() const
{
    return exq::reports::envolve(Detalhe({}), {QStringLiteral("SELECT X.nmTipoOS, X.dsServico, ") + kSomas,
                                               QStringLiteral("X"),
                                               QStringLiteral("GROUP BY X.nmTipoOS, X.dsServico\n"
                                                              "ORDER BY X.nmTipoOS, X.dsServico"),
                                               {}});
}

// Drops the order type from the grouping: a plan with 2 orders of one type and 3 of another fills
// two rows in MontaResumo and a single one here, with QTD 5.
ComandoSql TfrmImpFalecidosSintetico::MontaResumo2() const
{
    return exq::reports::envolve(Detalhe({}), {QStringLiteral("SELECT X.dsServico, ") + kSomas,
                                               QStringLiteral("X"),
                                               QStringLiteral("GROUP BY X.dsServico\nORDER BY X.dsServico"),
                                               {}});
}

// The three statements are built in one call, so they read the same state of the controls and
// their totals agree on the filters.
QList<TfrmImpFalecidosSintetico::Consulta> TfrmImpFalecidosSintetico::MontaConsultas()
{
    return {
        {QStringLiteral("Relatorio"), QStringLiteral("Relatório de Falecidos Sintético - MontaQry.sql"),
         MontaRelatorio()},
        {QStringLiteral("Resumo"), QStringLiteral("Relatório de Falecidos Sintético - Monta Resumo.sql"),
         MontaResumo()},
        {QStringLiteral("Resumo2"), QStringLiteral("Relatório de Falecidos Sintético - Monta Resumo 2.sql"),
         MontaResumo2()},
    };
}

void TfrmImpFalecidosSintetico::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    // Ticking the box alters no statement: vlAdicional is still selected and summed, and hiding it
    // is left to the report model, which receives this flag.
    relatorio.setVariable(
        QStringLiteral("OcultarValorAdicional"),
        Report::quoted(chbOcultarVlAdicional->isChecked() ? QStringLiteral("SIM") : QStringLiteral("NÃO")));
    relatorio.setVariable(QStringLiteral("Coordenador"), Report::quoted(cbbCmbCoordenador->currentText()));
    relatorio.setVariable(QStringLiteral("Filial"), Report::quoted(Filial));
    relatorio.setVariable(QStringLiteral("Regional"), Report::quoted(Regional));
    relatorio.setVariable(QStringLiteral("Empresa"), Report::quoted(cbbCmbEmpresa->currentText()));
    // Uses the same dates that bound the period in Detalhe, formatted here, so the printed period
    // is the one queried.
    relatorio.setVariable(QStringLiteral("Periodo"),
                          Report::quoted(TextoPeriodo(DataInicial().toString(QStringLiteral("dd/MM/yyyy")),
                                                      DataFinal().toString(QStringLiteral("dd/MM/yyyy")))));
}
