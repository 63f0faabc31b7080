/*
 * Reports the average ticket of the orders in a period: a detailed list, rankings by branch and by
 * attendant, and summaries by regional and by day. For a run, ColetaFiltros copies the ticked
 * keys, their captions and the report type into fields, which the query, page and caption methods
 * then read. The statements share one source: OrdensDoPeriodo picks the orders, Detalhe turns them
 * into one row per order, and Agrupa wraps that detail to total it. A change to Detalhe's columns
 * or filters therefore reaches all five results.
 */
#include "reports_finance/screens/ufrmImpTicketMedio.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/ListServices.h"
#include "core/services/MaskedEdit.h"
#include "core/uDM.h"
#include "core/widgets/BoundChoices.h"
#include "platform/db/Dialect.h"
#include "platform/report/Report.h"
#include "service_orders/Public.h"

#include <QCheckBox>
#include <QPushButton>

EXQ_REGISTER_SCREEN(TfrmImpTicketMedio)

namespace {

using exq::reports::ComandoSql;
using exq::reports::Condicao;
using exq::reports::ReportFilter;
using exq::reports::TabelaDerivada;

// "Filtro por OS": "Todas", "Convencional", "De Membro".
const QList<Condicao> kFiltroPorOS = {
    {},
    {QStringLiteral("O.flOSDeMembro = ?"), {0}},
    {QStringLiteral("O.flOSDeMembro = ?"), {1}},
};

// The caption of a list: `todas` when nothing or every item is ticked, else the ticked names.
QString legenda(const exq::CheckList* lista, const QString& todas)
{
    // Entry 2 is "1" when the selection amounts to the whole list, and entry 1 holds the ticked
    // names. value() returns an empty string for an entry that is not there.
    const QStringList valores = exq::lists::RetornaValoresCheckList(lista, 0);
    return valores.value(2) == QLatin1String("1") ? todas : valores.value(1);
}

// The figures of a grouping over the detail X: the billed total, the orders (with a sale or
// not), the average ticket (the total over every order, those without instalments counting
// 0, to the cent) and the share of orders that sold something.
const QString kFigurasDoGrupo =
    QStringLiteral("CAST(SUM(X.vlLancado) AS BIGINT) AS Total, COUNT(X.cdOS) AS Qtd,\n"
                   "       CAST(ROUND(SUM(X.vlLancado) * 1.0 / COUNT(X.cdOS)) AS BIGINT) AS Ticket,\n"
                   "       SUM(X.OSVenda) AS QTdOSVenda, SUM(X.OSVenda) * 100.0 / COUNT(X.cdOS) AS Performace");

} // namespace

TfrmImpTicketMedio::TfrmImpTicketMedio(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpTicketMedio"));
    setWindowTitle(QStringLiteral("Relatório de Ticket Médio"));

    // The seven check lists share this size, and their tick-all boxes share one label. Each box is
    // given the list it governs, so the lists have to be added to the form first.
    const QSize tamanho(220, 100);
    const QString todos = QStringLiteral("Marcar / Desmarcar Todos");
    exq::reports::FormularioDeFiltros filtros(this);
    filtros.quadros(4)
        .marcavel(clbEmpresa, "clbEmpresa", QStringLiteral("Empresa"), tamanho)
        .marcavel(clbRegional, "clbRegional", QStringLiteral("Regional:"), tamanho)
        .marcavel(clbFilialAdmP, "clbFilialAdmP", QStringLiteral("Filial Administrativa Atendente"), tamanho)
        .marcavel(clbFilialAdmR, "clbFilialAdmR", QStringLiteral("Filial Administrativa Atendimento"), tamanho)
        .marcavel(clbTipoOS, "clbTipoOS", QStringLiteral("Tipo de OS"), tamanho)
        .marcavel(clbCausaMorte, "clbCausaMorte", QStringLiteral("Causa Morte"), tamanho)
        .marcavel(clbAtendente, "clbAtendente", QStringLiteral("Atendente"), tamanho)
        .marcaTodos(chkEmpresa, "chkEmpresa", todos, clbEmpresa)
        .marcaTodos(chkRegional, "chkRegional", todos, clbRegional)
        .marcaTodos(chkFilialAdmAtendente, "chkFilialAdmAtendente", todos, clbFilialAdmP)
        .marcaTodos(chkFilialAdmAtendimento, "chkFilialAdmAtendimento", todos, clbFilialAdmR)
        .marcaTodos(chkTodosTIpo, "chkTodosTIpo", todos, clbTipoOS)
        .marcaTodos(chkCausaMorte, "chkCausaMorte", todos, clbCausaMorte)
        .marcaTodos(chkMarcaTodosAtendente, "chkMarcaTodosAtendente", todos, clbAtendente);
    // The options are tabbed to before the period, which stands at their left.
    rgFiltroOS = new exq::RadioGroup(
        QStringLiteral("Filtro por OS"),
        {{QStringLiteral("Todas"), 0}, {QStringLiteral("Convencional"), 1}, {QStringLiteral("De Membro"), 2}}, this);
    rgFiltroOS->setObjectName(QStringLiteral("rgFiltroOS"));
    // The item's index is also the position in kFiltroPorOS, so the two must keep the same order;
    // entry 0 is empty and sets no condition.
    rgFiltroOS->setItemIndex(0);
    RgTipo = new exq::RadioGroup(
        QStringLiteral("Tipo Relatório"),
        {{QStringLiteral("Tudo"), 0}, {QStringLiteral("Analítico"), 1}, {QStringLiteral("Resumo"), 2}}, this);
    RgTipo->setObjectName(QStringLiteral("RgTipo"));
    // The index of this group becomes tipoDaRun, which is compared with Tudo, Analitico and
    // Resumo; its items must stay in the order of those constants.
    RgTipo->setItemIndex(Tudo);
    // Qt's default tab order follows the order in which widgets are created. Both groups therefore
    // already exist when the date edits are made here, and inteiro only places them in the layout.
    filtros.grade()
        .data(medtDtIni, "medtDtIni", QStringLiteral("Falecidos do dia:"))
        .data(medtDtFim, "medtDtFim", QStringLiteral("Até o dia:"))
        .aoLado()
        .quadros()
        .inteiro(rgFiltroOS)
        .inteiro(RgTipo)
        .botoesAoLado()
        .botao(btnVisualizar, "btnVisualizar", QStringLiteral("Visualizar"))
        .Monta();
    // Pairs each tick-all box with its list. A new list needs an entry here as well, or its box
    // would do nothing when clicked.
    const std::pair<QCheckBox*, exq::CheckList*> todas[] = {{chkEmpresa, clbEmpresa},
                                                            {chkRegional, clbRegional},
                                                            {chkFilialAdmAtendente, clbFilialAdmP},
                                                            {chkFilialAdmAtendimento, clbFilialAdmR},
                                                            {chkTodosTIpo, clbTipoOS},
                                                            {chkCausaMorte, clbCausaMorte},
                                                            {chkMarcaTodosAtendente, clbAtendente}};
    for (const auto& [marca, lista] : todas) {
        lista->setMaximumHeight(120);
        // The capture makes a copy named lista because C++17 does not let a lambda capture a
        // structured binding directly. The list is also the connection's context object, so Qt
        // drops the connection when the list is destroyed. toggled fires both ways: ticking the
        // box marks the whole list and unticking it clears it.
        connect(marca, &QCheckBox::toggled, lista, [lista = lista](bool marcado) { lista->MarcaTodos(marcado); });
    }

    // Needs the date edits created above; OrdensDoPeriodo later reads the period through
    // DataInicial and DataFinal.
    DefineDatas(medtDtIni, medtDtFim, {exq::reports::LinhaDeDatas::B});
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
}

// Sets the default period before loading the lists. The server's date is used so that the month
// does not depend on the workstation's clock.
void TfrmImpTicketMedio::PrimeiraExibicao()
{
    // The month of the server's date.
    const QDate hoje = Local->dtServidor.date();
    const QDate primeiro(hoje.year(), hoje.month(), 1);
    medtDtIni->setTexto(primeiro.toString(QStringLiteral("dd/MM/yyyy")));
    // One month after the first day, less one day, is the last day whatever the month's length. In
    // February of a leap year the first day is 1 February, a month later is 1 March, and the day
    // before is 29 February.
    medtDtFim->setTexto(primeiro.addMonths(1).addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
    clbEmpresa->setFocus();
    MontaListas();
}

void TfrmImpTicketMedio::MontaListas()
{
    clbEmpresa->Preenche(QStringLiteral("SELECT idEmpresa, nmRazaoSocial FROM tbgEmpresa WHERE flDesativado = 0"
                                        " ORDER BY nmRazaoSocial"),
                         {}, QStringLiteral("idEmpresa"), QStringLiteral("nmRazaoSocial"));
    clbRegional->Preenche(QStringLiteral("SELECT idRegional, nmRegional FROM tbgRegional ORDER BY nmRegional"), {},
                          QStringLiteral("idRegional"), QStringLiteral("nmRegional"));
    // Both lists offer the same administrative branches but filter different things: clbFilialAdmP
    // the branch of the attendant, clbFilialAdmR the branch that serves the order.
    for (exq::CheckList* lista : {clbFilialAdmP, clbFilialAdmR})
        lista->Preenche(QStringLiteral("SELECT idFilialAdministrativa, nmFilialAdministrativa FROM "
                                       "tbgFilialAdministrativa ORDER BY nmFilialAdministrativa"),
                        {}, QStringLiteral("idFilialAdministrativa"), QStringLiteral("nmFilialAdministrativa"));
    clbTipoOS->Preenche(QStringLiteral("SELECT idTipoOS, nmTipoOS FROM funTipoOS ORDER BY nmTipoOS"), {},
                        QStringLiteral("idTipoOS"), QStringLiteral("nmTipoOS"));
    clbCausaMorte->Preenche(
        QStringLiteral("SELECT idCausaMorte, dsCausaMorte FROM FunCausaMorte ORDER BY dsCausaMorte"), {},
        QStringLiteral("idCausaMorte"), QStringLiteral("dsCausaMorte"));
    // Inactive users are left out, so they cannot be chosen as a filter, though their orders still
    // appear when no attendant is ticked. The list is sorted by nmLogin, not by the text it shows.
    clbAtendente->Preenche(QStringLiteral("SELECT idUsuario, Usuario FROM vwUsuario WHERE dtInativo IS NULL"
                                          " ORDER BY nmLogin"),
                           {}, QStringLiteral("idUsuario"), QStringLiteral("Usuario"));
}

void TfrmImpTicketMedio::btnVisualizarClick()
{
    Visualizar();
}

// Copies the selections once so that the several statements of a run, its hidden pages and its
// captions agree. The period and the order filter are not among the copies: they are read from the
// controls when the statements are built.
void TfrmImpTicketMedio::ColetaFiltros()
{
    // With nothing ticked the key list is empty. Detalhe then adds no condition for the regional
    // or the attendant, which matches the "TODAS" wording that legenda gives for the same state.
    idTiposOS = exq::lists::ChavesClbLista(clbTipoOS);
    idAtendente = exq::lists::ChavesClbLista(clbAtendente);
    idCausaMorte = exq::lists::ChavesClbLista(clbCausaMorte);
    idEmpresa = exq::lists::ChavesClbLista(clbEmpresa);
    Empresa = legenda(clbEmpresa, QStringLiteral("TODAS AS EMPRESAS"));
    idFilialAdmP = exq::lists::ChavesClbLista(clbFilialAdmP);
    FilialAdmAtendente = legenda(clbFilialAdmP, QStringLiteral("TODAS AS FILIAIS ADM ATENDENTE"));
    idFilialAdmR = exq::lists::ChavesClbLista(clbFilialAdmR);
    FilialAdmAtendimento = legenda(clbFilialAdmR, QStringLiteral("TODAS AS FILIAIS ADM ATENDIMENTO"));
    idRegional = exq::lists::ChavesClbLista(clbRegional);
    Regional = legenda(clbRegional, QStringLiteral("TODAS AS REGIONAIS"));
    // This one value decides both which queries MontaConsultas builds and which pages
    // OcultaPaginas hides, so the two cannot disagree within a run.
    tipoDaRun = RgTipo->ItemIndex();
}

// The orders of the period by their reference date: a member's order by its own date, any other
// by the deceased's date of death. Each part reads its own index; a condition on the choice of
// the two would read every order. The values take names of their own (`sufixo`): the statement
// reads the period twice.
ComandoSql TfrmImpTicketMedio::OrdensDoPeriodo(const QString& sufixo) const
{
    // The suffix is joined to a letter for each part: with "o", the parameters of the two parts
    // start from "mo" and "co", and so the two periods do not share names.
    ReportFilter membros(QStringLiteral("m") + sufixo);
    membros.condicao({QStringLiteral("O.flOSDeMembro = ?"), {1}})
        .periodo(QStringLiteral("O.dtOS"), DataInicial(), DataFinal());
    ReportFilter falecidos(QStringLiteral("c") + sufixo);
    // A null flag must be tested apart, since a comparison with null is never true in SQL. This
    // condition is the exact opposite of the one for members, so an order can be in one part only.
    falecidos.condicao({QStringLiteral("(O.flOSDeMembro IS NULL OR O.flOSDeMembro <> ?)"), {1}})
        .periodo(QStringLiteral("PF.dtFalecimento"), DataInicial(), DataFinal());
    // As the parts exclude each other, they can be joined without removing duplicates. Each order
    // must come out once, because a repeated one would be counted twice in the totals. The second
    // part needs the deceased's row, so a non-member order without one is not reported.
    return exq::reports::uniaoTotal(
        {membros.comando(QStringLiteral("SELECT O.idOS, O.dtOS AS dtReferencia FROM funOS O")),
         falecidos.comando(QStringLiteral("SELECT O.idOS, PF.dtFalecimento AS dtReferencia FROM funOS O\n"
                                          "JOIN tbgPessoaFisica PF ON PF.idPessoa = O.idPessoaFalecida"))});
}

// Returns one row per order, with its amounts, attendant, branches and regional. comFormas adds
// the payment methods, which only the detailed list shows. No ordering is included, because the
// result also serves as the inner table of the groupings.
ComandoSql TfrmImpTicketMedio::Detalhe(bool comFormas) const
{
    const exq::db::Dialect& dialeto = DM->ADOConnection1.dialect();
    ReportFilter filtro;
    // The regional list is bound twice, once for each question mark, and an order stays if either
    // the attendant's or the serving administrative branch belongs to a ticked regional. The
    // attendant test is an EXISTS and not a join: an order with three components credited to
    // ticked attendants still gives one row, where a join would give three and triple its amounts.
    filtro.opcao(kFiltroPorOS, rgFiltroOS->ItemIndex())
        .chaves(QStringLiteral("FAC.idEmpresa"), idEmpresa)
        .se(!idRegional.isEmpty(), {QStringLiteral("(FAC.idRegional IN (?) OR FAD.idRegional IN (?))"),
                                    {QVariant::fromValue(exq::db::SqlList::of(idRegional)),
                                     QVariant::fromValue(exq::db::SqlList::of(idRegional))}})
        .chaves(QStringLiteral("FAC.idFilialAdministrativa"), idFilialAdmP)
        .chaves(QStringLiteral("FAD.idFilialAdministrativa"), idFilialAdmR)
        .chaves(QStringLiteral("O.idTipoOS"), idTiposOS)
        .chaves(QStringLiteral("O.idCausaMorte"), idCausaMorte)
        // Orders with a component credited to one of the attendants.
        .se(!idAtendente.isEmpty(), {QStringLiteral("EXISTS (SELECT 1 FROM funComponenteOS COO WHERE COO.idOS = "
                                                    "O.idOS AND COO.idUsuarioComissiona IN (?))"),
                                     {QVariant::fromValue(exq::db::SqlList::of(idAtendente))}});

    // An order without instalments has nulls from G, which become 0 or an empty text here. OSVenda
    // needs no COALESCE: null > 0 is not true, so the CASE falls to 0. The reference date is cut
    // to its day, so that orders of one day with different times fall into one group of the daily
    // summary.
    QString selecao =
        QStringLiteral("SELECT O.cdOS, T.nmTipoOS, COALESCE(C.cdContrato, '') AS cdContrato, PU.nmPessoa,\n"
                       "       U.idPessoa AS idUsuario, FAC.nmFilialAdministrativa AS FilialAdmAtendente,\n"
                       "       FAD.nmFilialAdministrativa AS FilialAdmAtendimento, FC.nmFilial,\n"
                       "       COALESCE(G.vlPago, 0) AS vlPago, COALESCE(G.vlLancado, 0) AS vlLancado,\n"
                       "       COALESCE(G.QtdLancado, 0) AS QtdLancado,\n"
                       "       COALESCE(fnFormataData(G.UltPago, 'dd/MM/yyyy'), '') AS UltPago,\n"
                       "       CASE WHEN G.vlLancado > 0 THEN 1 ELSE 0 END AS OSVenda, ") +
        dialeto.dateOf(QStringLiteral("R.dtReferencia")) + QStringLiteral(" AS dtOS, RG.nmRegional");
    // Left out for the groupings, which never read this column, so they do not pay for working it
    // out on every order.
    if (comFormas)
        selecao += QStringLiteral(",\n       ") +
                   exq::service_orders::FormasDePagamentoDaOS(DM->ADOConnection1.engine(), QStringLiteral("O.idOS")) +
                   QStringLiteral(" AS nmFormaPagamento");
    // The period's orders are read once (R) and serve twice: they drive the statement, each order
    // then joining its row and what it names by key, and they pick the instalments grouped per
    // order (G: not deleted, an agreement's included, as its instalments are linked to the order
    // as the order's own are): how many, billed, paid and the last payment. The orders join G from
    // the left, so that one without instalments counts with nothing billed. The attendant is the
    // user who registered the order; the administrative branches are those of the attendant's
    // branch and of the branch that serves the order, whose regional it is. SQLite keeps the order
    // of CROSS JOINs; left to itself, without statistics of the period's orders, it read them
    // again for every attendant and branch.
    // The user and his name come from their tables, not vwUsuario: the view's joins made the
    // statement more tables than PostgreSQL orders as a whole.
    const ComandoSql periodo = OrdensDoPeriodo(QStringLiteral("o"));
    // SQLite accepts CROSS JOIN with an ON clause, but in standard SQL and in PostgreSQL a CROSS
    // JOIN takes none, so the other engines get a plain JOIN.
    const QString junta =
        DM->ADOConnection1.engine() == exq::db::Engine::Sqlite ? QStringLiteral("CROSS JOIN") : QStringLiteral("JOIN");
    // arg() applies only to the last literal, so a percent sign in the period's text or in the
    // selected columns is not touched. In G, an order with instalments of 30000, paid in full, and
    // 20000, unpaid, gives QtdLancado 2, vlLancado 50000 and vlPago 30000. The test on flExcluida
    // stays inside G: placed outside, it would drop the orders without instalments. Contracts use
    // a LEFT JOIN because an order may have none, whereas the other lookups must find their row or
    // the order is left out.
    ComandoSql detalhe{QStringLiteral("WITH R AS (\n") + periodo.sql + QStringLiteral(")\n") + selecao +
                           QStringLiteral("\nFROM R\n"
                                          "%1 funOS O ON O.idOS = R.idOS\n"
                                          "LEFT JOIN (\n"
                                          "SELECT FO.idOS, COUNT(F.idFatura) AS QtdLancado,\n"
                                          "       CAST(SUM(F.vlFatura) AS BIGINT) AS vlLancado,\n"
                                          "       CAST(SUM(CASE WHEN F.dtPago IS NULL THEN 0 ELSE F.vlPago END) AS "
                                          "BIGINT) AS vlPago,\n"
                                          "       MAX(F.dtPago) AS UltPago\n"
                                          "FROM R\n"
                                          "%1 funFaturaOS FO ON FO.idOS = R.idOS\n"
                                          "%1 cntFatura F ON F.idFatura = FO.idFatura\n"
                                          "WHERE F.flExcluida = 0\n"
                                          "GROUP BY FO.idOS\n"
                                          ") G ON G.idOS = O.idOS\n"
                                          "LEFT JOIN cntContrato C ON C.idContrato = O.idContrato\n"
                                          "%1 funTipoOS T ON T.idTipoOS = O.idTipoOS\n"
                                          "%1 segUsuario U ON U.idPessoa = O.idUsuarioCadastro\n"
                                          "%1 tbgPessoa PU ON PU.idPessoa = U.idPessoa\n"
                                          "%1 tbgFilial FC ON FC.idFilial = U.idFilial\n"
                                          "%1 tbgFilialAdministrativa FAC ON FAC.idFilialAdministrativa = "
                                          "FC.idFilialAdministrativa\n"
                                          "%1 tbgFilial FD ON FD.idFilial = O.idFilialDestino\n"
                                          "%1 tbgFilialAdministrativa FAD ON FAD.idFilialAdministrativa = "
                                          "FD.idFilialAdministrativa\n"
                                          "%1 tbgRegional RG ON RG.idRegional = FD.idRegional")
                               .arg(junta),
                       periodo.params};
    // An empty selection yields just the WHERE text, which is added to the outer statement because
    // FAC and FAD exist only there.
    const ComandoSql condicoes = filtro.comando(QString());
    detalhe.sql += condicoes.sql;
    // The text and its values travel apart, so the filter's values must be copied too. They join
    // the period's in one command, where each name may stand for one value only.
    for (const auto& [nome, valor] : condicoes.params.items())
        detalhe.params.add(nome, valor);
    return detalhe;
}

// The only use of the detail with payment methods. Its ordering puts the orders of one serving
// branch together, by order number within it.
ComandoSql TfrmImpTicketMedio::MontaRelatorio() const
{
    ComandoSql lista = Detalhe(true);
    lista.sql += QStringLiteral("ORDER BY FAD.nmFilialAdministrativa, O.cdOS\n");
    return lista;
}

// chaves is what is selected before the figures, agrupamento what forms the groups; they differ
// when a key is formatted for display. For orders billed at 10000, 5002 and 0, the total is 15002,
// the ticket 15002 * 1.0 / 3 = 5000.67, rounded to 5001, and the performance 2 * 100.0 / 3 =
// 66.67. Without the 1.0, integer division would cut the ticket to 5000. A group has at least one
// order, so the divisor is not 0, and an empty period simply gives no rows.
ComandoSql TfrmImpTicketMedio::Agrupa(const QString& chaves, const QString& agrupamento, const QString& ordem) const
{
    return exq::reports::envolve(
        Detalhe(false),
        TabelaDerivada{QStringLiteral("SELECT ") + chaves + QStringLiteral(",\n       ") + kFigurasDoGrupo,
                       QStringLiteral("X"),
                       QStringLiteral("GROUP BY ") + agrupamento + QStringLiteral("\nORDER BY ") + ordem,
                       {}});
}

// Ranks by the attendant's administrative branch, while the detailed list is ordered by the
// serving one. The rows come in order of name, not of amount.
ComandoSql TfrmImpTicketMedio::MontaRankingFilial() const
{
    return Agrupa(QStringLiteral("X.FilialAdmAtendente"), QStringLiteral("X.FilialAdmAtendente"),
                  QStringLiteral("X.FilialAdmAtendente"));
}

// The name is in the grouping because it is selected, and it adds no groups, as each key has one
// name. The key comes last in the ordering so that people of the same name keep a fixed order.
ComandoSql TfrmImpTicketMedio::MontaRankingAtendente() const
{
    // By the attendant's key: two attendants of one name stay apart.
    return Agrupa(QStringLiteral("X.idUsuario, X.nmPessoa"), QStringLiteral("X.idUsuario, X.nmPessoa"),
                  QStringLiteral("X.nmPessoa, X.idUsuario"));
}

// The regional is that of the branch serving the order, not of the attendant's branch.
ComandoSql TfrmImpTicketMedio::MontaResumoRegional() const
{
    return Agrupa(QStringLiteral("X.nmRegional"), QStringLiteral("X.nmRegional"), QStringLiteral("X.nmRegional"));
}

// The date is turned into text only in the selected column. Grouping and ordering use X.dtOS,
// where the prefix means the real date and not the alias of the same name; sorted as text, 01/02
// would come before 02/01.
ComandoSql TfrmImpTicketMedio::MontaResumoDiario() const
{
    return Agrupa(QStringLiteral("fnFormataData(X.dtOS, 'dd/MM/yyyy') AS dtOS"), QStringLiteral("X.dtOS"),
                  QStringLiteral("X.dtOS"));
}

// Tudo passes both tests and gives five queries, Analitico the first three and Resumo the last
// two. Each grouping carries the whole detail in its own statement, so leaving out those not
// wanted saves reading the period again for each.
QList<TfrmImpTicketMedio::Consulta> TfrmImpTicketMedio::MontaConsultas()
{
    QList<Consulta> consultas;
    if (tipoDaRun != Resumo) {
        consultas << Consulta{QStringLiteral("frxDBDataset1"), QStringLiteral("Exequorio_TicketMedio.SQL"),
                              MontaRelatorio()}
                  << Consulta{QStringLiteral("RankingFilial"), QStringLiteral("Exequorio_TicketMedioRakingFilial.SQL"),
                              MontaRankingFilial()}
                  << Consulta{QStringLiteral("RankingAtendente"),
                              QStringLiteral("Exequorio_TicketMedioRakingAtendente.SQL"), MontaRankingAtendente()};
    }
    if (tipoDaRun != Analitico) {
        consultas << Consulta{QStringLiteral("ResumoRegional"),
                              QStringLiteral("Exequorio_TicketMedioResumoRegional.SQL"), MontaResumoRegional()}
                  << Consulta{QStringLiteral("ResumoDiario"), QStringLiteral("Exequorio_TicketMedioResumoDiario.SQL"),
                              MontaResumoDiario()};
    }
    return consultas;
}

// Hides the pages whose datasets MontaConsultas did not build for this type; the two must be
// changed together. Pages are counted from 0, so the fourth page is number 3. For Tudo neither
// test holds and the four pages stay.
void TfrmImpTicketMedio::OcultaPaginas(exq::report::Report& relatorio)
{
    // The analytic pages are the first three of the template, the summary page the fourth.
    if (tipoDaRun == Analitico)
        relatorio.hidePage(3);
    if (tipoDaRun == Resumo)
        for (int pagina : {0, 1, 2})
            relatorio.hidePage(pagina);
}

// The branch, company and regional captions come from the fields filled by ColetaFiltros, so they
// name the selections the queries used. Each is quoted to be taken as text and not as an
// expression.
void TfrmImpTicketMedio::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    relatorio.setVariable(QStringLiteral("FilialP"),
                          Report::quoted(QStringLiteral("Filial ADM Atendente: ") + FilialAdmAtendente));
    relatorio.setVariable(QStringLiteral("FilialR"),
                          Report::quoted(QStringLiteral("Filial ADM Atendimento: ") + FilialAdmAtendimento));
    relatorio.setVariable(QStringLiteral("Empresa"), Report::quoted(QStringLiteral("Empresa: ") + Empresa));
    relatorio.setVariable(QStringLiteral("Regional"), Report::quoted(QStringLiteral("Regional: ") + Regional));
    // The period has no field of its own and is taken from the edits at this point.
    relatorio.setVariable(QStringLiteral("Periodo"),
                          Report::quoted(TextoPeriodo(medtDtIni->Texto(), medtDtFim->Texto())));
}

QList<exq::report::ExportFormat> TfrmImpTicketMedio::FormatosDeExportacao() const
{
    return {exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Rtf, exq::report::ExportFormat::Xlsx};
}
