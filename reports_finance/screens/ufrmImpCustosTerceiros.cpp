/*
 * Reports what partner companies supplied on service orders, line by line, totalled per partner,
 * or both. Regionals narrow the list of branches on the form, while a run filters by the ticked
 * regionals, branches and order types together. ColetaFiltros stores those ticks and the report
 * type, and it must run before the queries are built. Linhas is the shared source: MontaAnalitico
 * sorts it and MontaResumo groups it, so detail and totals cover the same rows. The stored type
 * then decides both which queries run and which template page is hidden.
 */
#include "reports_finance/screens/ufrmImpCustosTerceiros.h"

#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/widgets/BoundChoices.h"
#include "platform/report/Report.h"
#include "service_orders/Public.h"

#include <QCheckBox>
#include <QPushButton>

EXQ_REGISTER_SCREEN(TfrmImpCustosTerceiros)

namespace {

// "Tipo  Relatório".
enum TipoDeRelatorio { Tudo = 0, SoAnalitico = 1, SoResumo = 2 };

} // namespace

TfrmImpCustosTerceiros::TfrmImpCustosTerceiros(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpCustosTerceiros"));
    setWindowTitle(QStringLiteral("Custos com Terceiros"));

    const QSize lista(220, 160);
    const QString todos = QStringLiteral("Marca / Desmarca Todos");
    exq::reports::FormularioDeFiltros(this)
        .quadros(0, true)
        .marcavel(clbRegional, "clbRegional", QStringLiteral("REGIONAIS"), lista)
        .marcaTodos(chkTodasRegional, "chkTodasRegional", todos, clbRegional)
        .marcavel(clbFilial, "clbFilial", QStringLiteral("FILIAIS"), lista)
        .marcaTodos(chkTodasFilial, "chkTodasFilial", todos, clbFilial)
        .marcavel(clbTipoOS, "clbTipoOS", QStringLiteral("TIPO DE OS"), lista)
        .marcaTodos(chkTodaTipoOS, "chkTodaTipoOS", todos, clbTipoOS)
        .periodoEmGrupo(QStringLiteral("OS's:"), edtIni, "edtIni", QStringLiteral("Do Dia"), edtFim, "edtFim",
                        QStringLiteral("Ao Dia"), false)
        .aoLado()
        .quadros()
        .opcoes(rgTipo, "rgTipo", QStringLiteral("Tipo  Relatório"),
                {{QStringLiteral("Tudo"), 0},
                 {QStringLiteral("Somente Analítico"), 1},
                 {QStringLiteral("Somente Resumo"), 2}},
                Tudo)
        .botoesAoLado(true)
        .botao(btnVisualizar, "btnVisualizar", QStringLiteral("Visualizar"))
        .Monta();

    // The messages speak of payment dates, as the screen always did, though the dates are the
    // orders'.
    DefineDatas(edtIni, edtFim, {exq::reports::LinhaDeDatas::J});
    connect(chkTodasRegional, &QCheckBox::toggled, this, [this](bool ligado) {
        {
            // Muted because marking the list changes its items one by one, and each change would
            // query the branches: ten regionals would mean up to ten reloads. The single call
            // below replaces them.
            const QSignalBlocker bloqueio(clbRegional);
            clbRegional->MarcaTodos(ligado);
        }
        MontaFilial();
    });
    connect(clbRegional, &QListWidget::itemChanged, this, [this] { MontaFilial(); });
    // No list depends on the branches or the order types, so their boxes can mark without muting
    // anything.
    connect(chkTodasFilial, &QCheckBox::toggled, this, [this](bool ligado) { clbFilial->MarcaTodos(ligado); });
    connect(chkTodaTipoOS, &QCheckBox::toggled, this, [this](bool ligado) { clbTipoOS->MarcaTodos(ligado); });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { Visualizar(); });
}

void TfrmImpCustosTerceiros::PrimeiraExibicao()
{
    // The regionals come first, because MontaFilial reads their ticks.
    MontaRegional();
    MontaFilial();
    clbTipoOS->Preenche(QStringLiteral("SELECT idTipoOS, nmTipoOS FROM funTipoOS ORDER BY nmTipoOS"), {},
                        QStringLiteral("idTipoOS"), QStringLiteral("nmTipoOS"));
    // The period opens as the current month so far: on the 17th it runs from day 1 to day 17.
    const QDate hoje = Local->dtServidor.date();
    edtIni->setTexto(QDate(hoje.year(), hoje.month(), 1).toString(QStringLiteral("dd/MM/yyyy")));
    edtFim->setTexto(hoje.toString(QStringLiteral("dd/MM/yyyy")));
}

// A regional with several visible branches appears once through DISTINCT. The inner join gives no
// entry for branches without a regional; Linhas joins the regional from the left, so that join
// does not drop their lines.
void TfrmImpCustosTerceiros::MontaRegional()
{
    // The regionals of the branches the user may see.
    clbRegional->Preenche(QStringLiteral("SELECT DISTINCT R.idRegional, R.nmRegional FROM tbgFilial F "
                                         "JOIN segVisibilidadeFilial VF ON VF.idFilial = F.idFilial "
                                         "AND VF.idUsuario = :usuario "
                                         "JOIN tbgRegional R ON R.idRegional = F.idRegional ORDER BY R.nmRegional"),
                          {{":usuario", Local->idUsuario}}, QStringLiteral("idRegional"), QStringLiteral("nmRegional"));
}

void TfrmImpCustosTerceiros::MontaFilial()
{
    // The branches the user may see, of the ticked regionals; their ticks are lost.
    exq::reports::ReportFilter filtro;
    // Reads the ticks from the list itself, as this runs while the user is still choosing, before
    // ColetaFiltros has stored them.
    filtro.condicao({QStringLiteral("VF.idUsuario = ?"), {Local->idUsuario}})
        .chaves(QStringLiteral("F.idRegional"), Local->ChavesClbLista(clbRegional));
    const exq::reports::ComandoSql c =
        filtro.comando(QStringLiteral("SELECT F.idFilial, F.nmFilial FROM tbgFilial F "
                                      "JOIN segVisibilidadeFilial VF ON VF.idFilial = F.idFilial"),
                       QStringLiteral("ORDER BY F.nmFilial"));
    clbFilial->Preenche(c.sql, c.params, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
}

void TfrmImpCustosTerceiros::ColetaFiltros()
{
    idRegional = Local->ChavesClbLista(clbRegional);
    idFilial = Local->ChavesClbLista(clbFilial);
    idTipoOS = Local->ChavesClbLista(clbTipoOS);
    // One stored value drives both MontaConsultas and OcultaPaginas, so the pages shown match the
    // data read.
    tipo = rgTipo->ItemIndex();
}

// Gives the rows without an order, so that one caller can append its own and the other can wrap
// the statement as a subquery.
exq::reports::ComandoSql TfrmImpCustosTerceiros::Linhas() const
{
    // Only components supplied by a partner company, in the branches the user may see. The line's
    // value is its quantity times its unit value; sold, less the line's discount.
    exq::reports::ReportFilter filtro;
    filtro.condicao({QStringLiteral("VF.idUsuario = ?"), {Local->idUsuario}})
        .periodo(QStringLiteral("O.dtOS"), DataInicial(), DataFinal())
        .chaves(QStringLiteral("F.idRegional"), idRegional)
        .chaves(QStringLiteral("F.idFilial"), idFilial)
        .chaves(QStringLiteral("O.idTipoOS"), idTipoOS);
    // A line of 3 units at 50.00 with a discount of 20.00 gives vlComponente 150.00 and vlVendido
    // 130.00: the discount is taken once a line, not once a unit. The visibility join relies on
    // one row per user and branch, since a second would repeat the branch's lines and raise the
    // totals.
    return filtro.comando(QStringLiteral("SELECT R.nmRegional, F.nmFilial, O.cdOS, E.nmEmpresaParceira, "
                                         "C.nmComponente, CO.qtComponente,\n"
                                         "       CO.qtComponente * CO.vlComponente AS vlComponente, CO.vlDesconto,\n"
                                         "       CO.qtComponente * CO.vlComponente - CO.vlDesconto AS vlVendido, "
                                         "O.dtOS\n"
                                         "FROM ") +
                          QLatin1String(exq::service_orders::kFunOS) +
                          QStringLiteral(" O\n"
                                         "JOIN funComponenteOS CO ON CO.idOS = O.idOS\n"
                                         "JOIN vwComponente C ON C.idComponente = CO.idComponente\n"
                                         "JOIN funEmpresaParceira E ON CO.idEmpresaParceira = E.idParceira\n"
                                         "JOIN tbgFilial F ON O.idFilialCadastro = F.idFilial\n"
                                         "JOIN segVisibilidadeFilial VF ON VF.idFilial = F.idFilial\n"
                                         "LEFT JOIN tbgRegional R ON R.idRegional = F.idRegional\n"));
}

exq::reports::ComandoSql TfrmImpCustosTerceiros::MontaAnalitico() const
{
    exq::reports::ComandoSql c = Linhas();
    c.sql += QStringLiteral("ORDER BY nmEmpresaParceira, cdOS, nmComponente\n");
    return c;
}

exq::reports::ComandoSql TfrmImpCustosTerceiros::MontaResumo() const
{
    // Wraps the rows as X and groups them by partner name. Lines of 150.00 less 20.00 and 80.00
    // without discount give a count of 2, a total of 230.00, 210.00 sold and 20.00 of discount.
    // The count is of lines, so a quantity of 3 still adds one; partners sharing a name share a
    // row.
    return exq::reports::envolve(Linhas(),
                                 {QStringLiteral("SELECT X.nmEmpresaParceira, COUNT(*) AS QtdComponente, "
                                                 "SUM(X.vlComponente) AS TotalComponente,\n"
                                                 "       SUM(X.vlVendido) AS TotalVendido, SUM(X.vlDesconto) AS "
                                                 "TotalDesconto"),
                                  QStringLiteral("X"),
                                  QStringLiteral("GROUP BY X.nmEmpresaParceira\nORDER BY X.nmEmpresaParceira"),
                                  {}});
}

QList<TfrmImpCustosTerceiros::Consulta> TfrmImpCustosTerceiros::MontaConsultas()
{
    // "Somente Resumo" runs the totals alone.
    QList<Consulta> consultas;
    // Each test rules out the opposite type, so Tudo passes both and gets the two datasets, detail
    // first.
    if (tipo != SoResumo)
        consultas << Consulta{QStringLiteral("Analitico"), QString(), MontaAnalitico()};
    if (tipo != SoAnalitico)
        consultas << Consulta{QStringLiteral("Resumo"), QString(), MontaResumo()};
    return consultas;
}

void TfrmImpCustosTerceiros::DefineVariaveis(exq::report::Report& relatorio)
{
    relatorio.setVariable(QStringLiteral("Periodo"),
                          exq::report::Report::quoted(QStringLiteral("OS: De ") + edtIni->Texto() +
                                                      QStringLiteral(" Até ") + edtFim->Texto()));
}

// Pages are numbered from zero here. The page hidden is the one whose query MontaConsultas left
// out, so the two methods must change together; Tudo hides none.
void TfrmImpCustosTerceiros::OcultaPaginas(exq::report::Report& relatorio)
{
    // The detail is the template's first page, the totals its second.
    if (tipo == SoAnalitico)
        relatorio.hidePage(1);
    else if (tipo == SoResumo)
        relatorio.hidePage(0);
}

QList<exq::report::ExportFormat> TfrmImpCustosTerceiros::FormatosDeExportacao() const
{
    return {exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Rtf, exq::report::ExportFormat::Xlsx};
}

exq::report::ExportSettings TfrmImpCustosTerceiros::ConfiguracaoDeExportacao() const
{
    exq::report::ExportSettings s;
    s.pdfCreator = QStringLiteral("Comercial");
    s.rtfCreator = QStringLiteral("Comercial");
    s.openAfterExport = true;
    return s;
}
