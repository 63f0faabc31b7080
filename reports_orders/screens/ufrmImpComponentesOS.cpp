/*
 * Reports the components used in service orders, the sub-components consumed inside them and the
 * components sold in sales, as a printed report or as a workbook. Up to three SELECT blocks, which
 * share one column layout, are united by Blocos, and the detail and the three summaries are
 * wrapped around that union. ColetaFiltros has to run before a statement is built, because the
 * blocks read the key lists it stores; dates, radio groups and the sold-only box are read straight
 * from the widgets. The print button hands over to the base class, while the Excel button checks
 * the dates, collects the filters and writes the sheets itself.
 */
#include "reports_orders/screens/ufrmImpComponentesOS.h"

#include "core/Application.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/MaskedEdit.h"
#include "core/services/ReportWorkbook.h"
#include "core/uDM.h"
#include "core/widgets/BoundChoices.h"
#include "platform/db/DbError.h"
#include "platform/report/Dataset.h"
#include "platform/report/Report.h"
#include "registries/Public.h"
#include "sales/Public.h"
#include "service_orders/Public.h"

#include <QCheckBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>

EXQ_REGISTER_SCREEN(TfrmImpComponentesOS)

namespace {

using exq::reports::ComandoSql;
using exq::reports::Condicao;
using exq::reports::ReportFilter;

// "Tipo Relatório": "Todos", "Componente", "Sub-Componente", "Venda Componente".
enum TipoRelatorio { Todos = 0, Componente = 1, SubComponente = 2, VendaComponente = 3 };

// rgTipo: "Todos", "Item", "Serviço", on the component of the row.
const QList<Condicao> kTipo = {
    {},
    {QStringLiteral("C.idItem IS NOT NULL"), {}},
    {QStringLiteral("C.idServico IS NOT NULL"), {}},
};

// "Tipo Cliente": "Todos", "Associado", "Particular". An order type without the flag is
// neither; a sale without an order is a private client's.
const QList<Condicao> kClienteOS = {
    {},
    {QStringLiteral("T.flAssociado = ?"), {1}},
    {QStringLiteral("T.flAssociado = ?"), {0}},
};
// The sale block reaches the order type through LEFT JOINs, so flAssociado is NULL for a sale
// without an order. NULL = 0 is not true in SQL, and without COALESCE such a sale would vanish
// under "Particular". An order type with a NULL flag also counts as private here, in step with the
// ELSE 'Particular' of BlocoVenda.
const QList<Condicao> kClienteVenda = {
    {},
    {QStringLiteral("T.flAssociado = ?"), {1}},
    {QStringLiteral("COALESCE(T.flAssociado, 0) = ?"), {0}},
};

// Only lines that earned a commission (of the order line, for a sub-component).
const Condicao kVendido = {QStringLiteral("FC.vlComissao > ?"), {0}};

// The parent widget owns the list, so nothing here deletes it. The height may vary only between
// 120 and 140 pixels, which keeps a long list scrolling instead of stretching the form.
exq::CheckList* novaLista(const char* nome, QWidget* pai)
{
    auto* lista = new exq::CheckList(pai);
    lista->setObjectName(QString::fromLatin1(nome));
    lista->setMinimumSize(230, 120);
    lista->setMaximumHeight(140);
    return lista;
}

// The box does nothing by itself; the constructor ties it to its list.
QCheckBox* novaMarca(const char* nome, QWidget* pai)
{
    auto* marca = new QCheckBox(QStringLiteral("Marca / Desmarca Todos"), pai);
    marca->setObjectName(QString::fromLatin1(nome));
    return marca;
}

// The caption of a place filter: its "all" text when nothing or everything is ticked.
QString legenda(const exq::CheckList* lista, const QString& todas)
{
    // Position 2 of the result holds "1" when the filter restricts nothing, and position 1 the
    // text of the ticked names. QStringList::value gives an empty string for a missing position,
    // where at() would assert.
    const QStringList valores = Local->RetornaValoresCheckList(lista, 0);
    return valores.value(2) == QLatin1String("1") ? todas : valores.value(1);
}

} // namespace

// Creates the widgets, lays them out and connects them, but leaves the lists and dates empty;
// PrimeiraExibicao fills those. The widgets are children of the screen and are destroyed with it.
TfrmImpComponentesOS::TfrmImpComponentesOS(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpComponentesOS"));
    setWindowTitle(QStringLiteral("Relatório de Componentes Usados nas OS's"));

    clbEmpresa = novaLista("clbEmpresa", this);
    clbRegional = novaLista("clbRegional", this);
    clbPrestadora = novaLista("clbPrestadora", this);
    clbRecebedora = novaLista("clbRecebedora", this);
    clbComponente = novaLista("clbComponente", this);
    chkEmpresa = novaMarca("chkEmpresa", this);
    chkRegional = novaMarca("chkRegional", this);
    chkPrestadora = novaMarca("chkPrestadora", this);
    chkRecebedora = novaMarca("chkRecebedora", this);
    chkComponente = novaMarca("chkComponente", this);
    rgTipo = new exq::RadioGroup(
        QString(), {{QStringLiteral("Todos"), 0}, {QStringLiteral("Item"), 1}, {QStringLiteral("Serviço"), 2}}, this);
    rgTipo->setObjectName(QStringLiteral("rgTipo"));
    // The item's position is used as the index into kTipo, so the order of the captions above and
    // that of the conditions must change together. The choice is set before Alterado is connected
    // further down, so it does not load the component list during construction.
    rgTipo->setItemIndex(0);
    edtDtIni = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    edtDtIni->setObjectName(QStringLiteral("edtDtIni"));
    edtDtFim = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, this);
    edtDtFim->setObjectName(QStringLiteral("edtDtFim"));
    rgTipoCliente = new exq::RadioGroup(
        QStringLiteral("Tipo Cliente"),
        {{QStringLiteral("Todos"), 0}, {QStringLiteral("Associado"), 1}, {QStringLiteral("Particular"), 2}}, this);
    rgTipoCliente->setObjectName(QStringLiteral("rgTipoCliente"));
    // The position indexes both kClienteOS and kClienteVenda, which therefore keep the same three
    // entries in the same order.
    rgTipoCliente->setItemIndex(0);
    rgTipoRelatorio = new exq::RadioGroup(QStringLiteral("Tipo Relatório"),
                                          {{QStringLiteral("Todos"), Todos},
                                           {QStringLiteral("Componente"), Componente},
                                           {QStringLiteral("Sub-Componente"), SubComponente},
                                           {QStringLiteral("Venda Componente"), VendaComponente}},
                                          this);
    rgTipoRelatorio->setObjectName(QStringLiteral("rgTipoRelatorio"));
    // Blocos compares the item's position with the TipoRelatorio values, so the captions have to
    // stand in the order of that enum: position 2, for example, must stay SubComponente.
    rgTipoRelatorio->setItemIndex(Todos);
    chkVendido = new QCheckBox(QStringLiteral("Somente Componente Vendido"), this);
    chkVendido->setObjectName(QStringLiteral("chkVendido"));
    btnVisualizar = new QPushButton(QStringLiteral("Visualizar"), this);
    btnVisualizar->setObjectName(QStringLiteral("btnVisualizar"));
    // In a Qt dialog an auto-default button can be pressed by Enter. Turning this off, here and on
    // the Excel button, keeps Enter in a filter field from starting a run.
    btnVisualizar->setAutoDefault(false);
    btnExcel = new QPushButton(QStringLiteral("Excel"), this);
    btnExcel->setObjectName(QStringLiteral("btnExcel"));
    btnExcel->setAutoDefault(false);

    exq::reports::FormularioDeFiltros(this)
        .quadros()
        .campo(QStringLiteral("EMPRESAS"), clbEmpresa)
        .abaixo(chkEmpresa, clbEmpresa)
        .campo(QStringLiteral("REGIONAL"), clbRegional)
        .abaixo(chkRegional, clbRegional)
        .campo(QStringLiteral("FILIAL PRESTADORA"), clbPrestadora)
        .abaixo(chkPrestadora, clbPrestadora)
        .campo(QStringLiteral("FILIAL RECEBEDORA"), clbRecebedora)
        .abaixo(chkRecebedora, clbRecebedora)
        .quadros(1)
        .titulo(QStringLiteral("TIPO COMPONENTE"))
        .inteiro(rgTipo)
        .inteiro(clbComponente)
        .abaixo(chkComponente, clbComponente)
        .aoLado()
        .quadros(1)
        .periodoJunto(QStringLiteral("Período de:"), edtDtIni, QStringLiteral("a"), edtDtFim)
        .inteiro(rgTipoCliente)
        .inteiro(rgTipoRelatorio)
        .inteiro(chkVendido)
        .botao(btnExcel)
        .botao(btnVisualizar)
        .Monta();

    // Each box ticks or unticks its whole list.
    const std::pair<QCheckBox*, exq::CheckList*> marcas[] = {{chkEmpresa, clbEmpresa},
                                                             {chkRegional, clbRegional},
                                                             {chkPrestadora, clbPrestadora},
                                                             {chkRecebedora, clbRecebedora},
                                                             {chkComponente, clbComponente}};
    // The signal is clicked, not toggled: it answers the user's click and stays silent when code
    // calls setChecked. The pointers are copied into the lambda by name because the array and the
    // loop's bindings are gone when the click comes. With the list as context object, the
    // connection ends when the list is destroyed.
    for (const auto& [marca, lista] : marcas)
        connect(marca, &QCheckBox::clicked, lista,
                [marca = marca, lista = lista] { lista->MarcaTodos(marca->isChecked()); });
    // A new choice of item or service reloads the component list under the same condition the
    // blocks apply, so the list does not offer components that the report would then exclude.
    connect(rgTipo, &exq::RadioGroup::Alterado, this, [this] { MontaComponente(); });

    // An empty date is refused as an invalid one, with the information icon.
    DefineDatas(edtDtIni, edtDtFim, {exq::reports::LinhaDeDatas::G, false, true});
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
    connect(btnExcel, &QPushButton::clicked, this, [this] { btnExcelClick(); });
}

void TfrmImpComponentesOS::PrimeiraExibicao()
{
    MontaEmpresa();
    MontaRegional();
    MontaFilial();
    MontaComponente();
    // The month of the server's date.
    const QDate hoje = Local->dtServidor.date();
    // The last day is found by going one month on from the first and one day back, which copes
    // with months of different length and with the turn of the year. With a server date of 15
    // February in a leap year: 1 February, then 1 March, then 29 February.
    const QDate primeiro(hoje.year(), hoje.month(), 1);
    edtDtIni->setTexto(primeiro.toString(QStringLiteral("dd/MM/yyyy")));
    edtDtFim->setTexto(primeiro.addMonths(1).addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
}

// Deactivated companies are left out, unlike deactivated branches in MontaFilial, so such a
// company cannot be ticked as a filter.
void TfrmImpComponentesOS::MontaEmpresa()
{
    clbEmpresa->Preenche(QStringLiteral("SELECT E.idEmpresa, E.nmRazaoSocial FROM tbgEmpresa E "
                                        "WHERE E.flDesativado = 0 ORDER BY E.nmRazaoSocial"),
                         {}, QStringLiteral("idEmpresa"), QStringLiteral("nmRazaoSocial"));
}

void TfrmImpComponentesOS::MontaRegional()
{
    clbRegional->Preenche(QStringLiteral("SELECT idRegional, nmRegional FROM tbgRegional ORDER BY nmRegional"), {},
                          QStringLiteral("idRegional"), QStringLiteral("nmRegional"));
}

void TfrmImpComponentesOS::MontaFilial()
{
    // Every branch, deactivated ones too: past orders name them.
    const QString sql = QStringLiteral("SELECT idFilial, nmFilial FROM tbgFilial ORDER BY nmFilial");
    // Both lists offer the same branches but filter different columns: in the order blocks the
    // first is matched with idFilialCadastro and the second with idFilialDestino.
    clbPrestadora->Preenche(sql, {}, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
    clbRecebedora->Preenche(sql, {}, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
}

// Loads the active components that fit rgTipo. Position 0 takes the empty condition of kTipo and
// adds no restriction; position 1 adds "C.idItem IS NOT NULL". The view must keep the alias C,
// because the kTipo conditions name it. The blocks do not test flDesativado, so a deactivated
// component can appear in the report although it cannot be ticked here.
void TfrmImpComponentesOS::MontaComponente()
{
    ReportFilter f(QStringLiteral("l"));
    f.condicao({QStringLiteral("C.flDesativado = ?"), {0}}).opcao(kTipo, rgTipo->ItemIndex());
    const ComandoSql c = f.comando(QStringLiteral("SELECT C.idComponente, C.nmComponente FROM ") +
                                       QLatin1String(exq::registries::kVwComponente) + QStringLiteral(" C"),
                                   QStringLiteral(" ORDER BY C.nmComponente"));
    clbComponente->Preenche(c.sql, c.params, QStringLiteral("idComponente"), QStringLiteral("nmComponente"));
}

// The print path runs through ReportScreen, to which this class supplies the template, the
// statements and the variables by its overrides. The Excel path does its own date check and
// collection in btnExcelClick.
void TfrmImpComponentesOS::btnVisualizarClick()
{
    Visualizar();
}

// Keys and captions are taken in one go, so the headings describe the same ticks that the
// statements filter by. The blocks and the headings use these stored copies, not the lists; a tick
// changed later has no effect until this runs again.
void TfrmImpComponentesOS::ColetaFiltros()
{
    idEmpresa = Local->ChavesClbLista(clbEmpresa);
    idRegional = Local->ChavesClbLista(clbRegional);
    idPrestadora = Local->ChavesClbLista(clbPrestadora);
    idRecebedora = Local->ChavesClbLista(clbRecebedora);
    idComponente = Local->ChavesClbLista(clbComponente);
    Empresa = legenda(clbEmpresa, QStringLiteral("TODAS AS EMPRESAS"));
    Regional = legenda(clbRegional, QStringLiteral("TODAS AS REGIONAIS"));
    Prestadora = legenda(clbPrestadora, QStringLiteral("TODAS AS PRESTADORAS"));
    Recebedora = legenda(clbRecebedora, QStringLiteral("TODAS AS RECEBEDORAS"));
}

// Builds the order block in one of four forms. The sources, joins and filters are the same whether
// or not soChaves is set, so the summaries cover the same lines as the detail and only the
// selected columns differ. With subComponentes, C is joined through funSubComponenteOs instead of
// the order line.
ComandoSql TfrmImpComponentesOS::BlocoOS(bool subComponentes, bool soChaves) const
{
    // The order's lines, or the sub-components consumed inside them (C is then the
    // sub-component, and the row carries no value of its own).
    const QString componente = QLatin1String(exq::registries::kVwComponente);
    // The blocks are united by position, so a column added or moved here needs the same change in
    // BlocoVenda. In the key form the order is cdOS, idComponente, SubTotal, TipoOS, nmTipoVenda.
    // The code is cast to text so that orders and sales agree in type. A line of 2 units at 500
    // with a discount of 100 gives a SubTotal of 900; a sub-component gives 0, which keeps its
    // parent line's value from being counted again.
    QString selecao;
    if (soChaves)
        selecao = subComponentes ? QStringLiteral("SELECT CAST(O.cdOS AS VARCHAR(20)) AS cdOS, C.idComponente,\n"
                                                  "       CAST(0 AS BIGINT) AS SubTotal,\n")
                                 : QStringLiteral("SELECT CAST(O.cdOS AS VARCHAR(20)) AS cdOS, C.idComponente,\n"
                                                  "       (FC.qtComponente * FC.vlComponente) - FC.vlDesconto AS "
                                                  "SubTotal,\n");
    else
        selecao = (subComponentes
                       ? QStringLiteral("SELECT CAST(O.cdOS AS VARCHAR(20)) AS cdOS, C.nmComponente,\n"
                                        "       SB.qtSubComponenteOs AS qtComponente, CAST(0 AS BIGINT) AS "
                                        "vlComponente,\n"
                                        "       CAST(0 AS BIGINT) AS vlDesconto, CAST(0 AS BIGINT) AS SubTotal,\n")
                       : QStringLiteral("SELECT CAST(O.cdOS AS VARCHAR(20)) AS cdOS, C.nmComponente, FC.qtComponente,\n"
                                        "       FC.vlComponente, FC.vlDesconto,\n"
                                        "       (FC.qtComponente * FC.vlComponente) - FC.vlDesconto AS SubTotal,\n")) +
                  QStringLiteral("       FP.nmFilial AS FilialP, FR.nmFilial AS FilialR,\n");
    // Inner joins decide the number of rows: an order line with three sub-components gives three
    // rows in the sub-component block, and a line with none gives no row there.
    const QString fontes =
        subComponentes
            ? QStringLiteral("JOIN funSubComponenteOs SB ON SB.idComponenteOs = FC.idComponenteOs\n"
                             "JOIN ") +
                  componente + QStringLiteral(" C ON C.idComponente = SB.idSubComponente\n")
            : QStringLiteral("JOIN ") + componente + QStringLiteral(" C ON C.idComponente = FC.idComponente\n");
    // Company and region are tested on FP, the providing branch; the receiving branch is
    // restricted by its own list alone. The component keys are matched with the sub-component in
    // that form and with the order line otherwise, so a ticked component is found in either role.
    // The three blocks use the letters a, b and c, one each, since they may end up in one
    // statement.
    ReportFilter f(subComponentes ? QStringLiteral("b") : QStringLiteral("a"));
    f.periodo(QStringLiteral("O.dtOS"), DataInicial(), DataFinal())
        .chaves(QStringLiteral("FP.idEmpresa"), idEmpresa)
        .chaves(QStringLiteral("FP.idRegional"), idRegional)
        .chaves(QStringLiteral("O.idFilialCadastro"), idPrestadora)
        .chaves(QStringLiteral("O.idFilialDestino"), idRecebedora)
        .opcao(kTipo, rgTipo->ItemIndex())
        .opcao(kClienteOS, rgTipoCliente->ItemIndex())
        .chaves(subComponentes ? QStringLiteral("SB.idSubComponente") : QStringLiteral("FC.idComponente"), idComponente)
        .se(chkVendido->isChecked(), kVendido);
    // An order type whose flag is not 1, NULL included, is shown under its own name, so the
    // summary by client type can have several rows besides 'Associado'. The fixed text 'OS' or
    // 'SUB-COM.' marks the block a row came from, and MontaResumoTipoVenda groups by it. The
    // branch joins stay in the key form although it selects no branch name, because FP carries
    // filters and both joins affect which rows remain.
    return f.comando(selecao +
                     QStringLiteral("       CASE WHEN T.flAssociado = 1 THEN 'Associado' ELSE T.nmTipoOS END AS "
                                    "TipoOS,\n"
                                    "       '") +
                     (subComponentes ? QStringLiteral("SUB-COM.") : QStringLiteral("OS")) +
                     QStringLiteral("' AS nmTipoVenda\n"
                                    "FROM ") +
                     QLatin1String(exq::service_orders::kFunOS) +
                     QStringLiteral(" O\n"
                                    "JOIN funComponenteOS FC ON FC.idOS = O.idOS\n") +
                     fontes +
                     QStringLiteral("JOIN tbgFilial FP ON FP.idFilial = O.idFilialCadastro\n"
                                    "JOIN tbgFilial FR ON FR.idFilial = O.idFilialDestino\n"
                                    "JOIN funTipoOS T ON T.idTipoOS = O.idTipoOS\n"));
}

// Builds the sale block with the aliases FC, C, T and FP of the order block, which lets both share
// kTipo and kVendido. Because the two branch filters test the same column, a sale must satisfy
// both: with only branch 3 ticked as provider and only branch 5 as receiver, no sale is listed.
ComandoSql TfrmImpComponentesOS::BlocoVenda(bool soChaves) const
{
    // The selling branch answers both branch filters; a sale without an order is a private
    // client's.
    ReportFilter f(QStringLiteral("c"));
    f.periodo(QStringLiteral("O.dtVenda"), DataInicial(), DataFinal())
        .chaves(QStringLiteral("FP.idEmpresa"), idEmpresa)
        .chaves(QStringLiteral("FP.idRegional"), idRegional)
        .chaves(QStringLiteral("O.idFilialVende"), idPrestadora)
        .chaves(QStringLiteral("O.idFilialVende"), idRecebedora)
        .opcao(kTipo, rgTipo->ItemIndex())
        .opcao(kClienteVenda, rgTipoCliente->ItemIndex())
        .se(chkVendido->isChecked(), kVendido)
        .chaves(QStringLiteral("FC.idComponente"), idComponente);
    // The columns repeat the layout of BlocoOS position by position. The selling branch is given
    // twice, as FilialP and as FilialR, to fill the two branch columns of the union.
    const QString selecao =
        soChaves ? QStringLiteral("SELECT CAST(O.cdVenda AS VARCHAR(20)) AS cdOS, C.idComponente,\n"
                                  "       (FC.qtComponente * FC.vlComponente) - FC.vlDesconto AS SubTotal,\n")
                 : QStringLiteral("SELECT CAST(O.cdVenda AS VARCHAR(20)) AS cdOS, C.nmComponente, FC.qtComponente,\n"
                                  "       FC.vlComponente, FC.vlDesconto,\n"
                                  "       (FC.qtComponente * FC.vlComponente) - FC.vlDesconto AS SubTotal,\n"
                                  "       FP.nmFilial AS FilialP, FP.nmFilial AS FilialR,\n");
    // The order and its type are joined with LEFT JOIN, since a sale may have no order and an
    // inner join would drop it. For such a sale T.flAssociado is NULL, the CASE falls to its ELSE,
    // and the row reads 'Particular'.
    return f.comando(selecao +
                     QStringLiteral("       CASE WHEN T.flAssociado = 1 THEN 'Associado' ELSE 'Particular' END AS "
                                    "TipoOS,\n"
                                    "       'VENDA' AS nmTipoVenda\n"
                                    "FROM ") +
                     QLatin1String(exq::sales::kFunVenda) +
                     QStringLiteral(" O\n"
                                    "LEFT JOIN ") +
                     QLatin1String(exq::service_orders::kFunOS) +
                     QStringLiteral(" OS ON OS.idOS = O.idOS\n"
                                    "LEFT JOIN funTipoOS T ON T.idTipoOS = OS.idTipoOS\n"
                                    "JOIN ") +
                     QLatin1String(exq::sales::kFunComponenteVenda) +
                     QStringLiteral(" FC ON FC.idVenda = O.idVenda\n"
                                    "JOIN ") +
                     QLatin1String(exq::registries::kVwComponente) +
                     QStringLiteral(" C ON C.idComponente = FC.idComponente\n"
                                    "JOIN tbgFilial FP ON FP.idFilial = O.idFilialVende\n"));
}

ComandoSql TfrmImpComponentesOS::Blocos(bool soChaves) const
{
    const int tipo = rgTipoRelatorio->ItemIndex();
    QList<ComandoSql> blocos;
    if (tipo == Todos || tipo == Componente)
        blocos << BlocoOS(false, soChaves);
    if (tipo == Todos || tipo == SubComponente)
        blocos << BlocoOS(true, soChaves);
    if (tipo == Todos || tipo == VendaComponente)
        blocos << BlocoVenda(soChaves);
    return exq::reports::uniaoTotal(blocos);
}

// The union with names, quantities and branches, still unordered; MontaRelatorio adds the order.
ComandoSql TfrmImpComponentesOS::Detalhe() const
{
    return Blocos(false);
}

// Codes are text after the cast, and as text "10" sorts before "9". Sorting by length first puts
// "9" (one character) ahead of "10" (two), and codes of equal length then compare correctly as
// text. The kind of line comes last, to separate an order and a sale that bear the same code.
ComandoSql TfrmImpComponentesOS::MontaRelatorio() const
{
    // By component, providing branch and code (the codes of orders and sales in their numbers'
    // order).
    return exq::reports::envolve(Detalhe(),
                                 {QStringLiteral("SELECT X.*"),
                                  QStringLiteral("X"),
                                  QStringLiteral("\nORDER BY X.nmComponente, X.FilialP, LENGTH(X.cdOS), X.cdOS, "
                                                 "X.nmTipoVenda\n"),
                                  {}});
}

// The summaries group the lines by their component's key first and read each component's name
// once per group; components of one name (an item and a service named alike) then sum as one,
// as the list shows them. Qtd counts lines, not quantities.
ComandoSql TfrmImpComponentesOS::MontaResumo() const
{
    // First stage: one row per component key and client type. If keys 7 and 9 bear the same name
    // and have 3 and 2 lines of one client type, this gives two rows, and the second stage joins
    // them into one with Qtd 5.
    const ComandoSql grupos =
        exq::reports::envolve(Blocos(true), {QStringLiteral("SELECT X.idComponente, X.TipoOS, COUNT(X.cdOS) AS Qtd"),
                                             QStringLiteral("X"),
                                             QStringLiteral("\nGROUP BY X.idComponente, X.TipoOS\n"),
                                             {}});
    // Second stage: names are looked up for the groups and the counts added. It has to be SUM of
    // G.Qtd, since a COUNT here would count groups instead of lines. The cast fixes the type,
    // which SUM may widen.
    return exq::reports::envolve(
        grupos, {QStringLiteral("SELECT C.nmComponente, CAST(SUM(G.Qtd) AS BIGINT) AS Qtd, G.TipoOS"),
                 QStringLiteral("G"),
                 QStringLiteral("JOIN ") + QLatin1String(exq::registries::kVwComponente) +
                     QStringLiteral(" C ON C.idComponente = G.idComponente\n"
                                    "GROUP BY C.nmComponente, G.TipoOS\nORDER BY C.nmComponente, G.TipoOS\n"),
                 {}});
}

// Works in the two stages of MontaResumo, without the client type and with the value added.
// Sub-component lines raise Qtd but add 0 to the total: lines of 900 and 100 plus one
// sub-component line give Qtd 3 and TotalVendido 1000.
ComandoSql TfrmImpComponentesOS::MontaResumoComponente() const
{
    const ComandoSql grupos = exq::reports::envolve(
        Blocos(true), {QStringLiteral("SELECT X.idComponente, COUNT(X.cdOS) AS Qtd, SUM(X.SubTotal) AS Total"),
                       QStringLiteral("X"),
                       QStringLiteral("\nGROUP BY X.idComponente\n"),
                       {}});
    // The totals of components with the same name are added here, and the cast to BIGINT is made
    // on the final sum.
    return exq::reports::envolve(
        grupos,
        {QStringLiteral(
             "SELECT C.nmComponente, CAST(SUM(G.Qtd) AS BIGINT) AS Qtd, CAST(SUM(G.Total) AS BIGINT) AS TotalVendido"),
         QStringLiteral("G"),
         QStringLiteral("JOIN ") + QLatin1String(exq::registries::kVwComponente) +
             QStringLiteral(" C ON C.idComponente = G.idComponente\n"
                            "GROUP BY C.nmComponente\nORDER BY C.nmComponente\n"),
         {}});
}

// One stage is enough, as no name has to be looked up. The result has at most three rows, one per
// block, and a kind without lines in the period has no row instead of a zero. The 'SUB-COM.' row
// totals 0 because its lines carry no value.
ComandoSql TfrmImpComponentesOS::MontaResumoTipoVenda() const
{
    return exq::reports::envolve(
        Blocos(true),
        {QStringLiteral("SELECT X.nmTipoVenda, COUNT(X.cdOS) AS Qtd, CAST(SUM(X.SubTotal) AS BIGINT) AS TotalVendido"),
         QStringLiteral("X"),
         QStringLiteral("\nGROUP BY X.nmTipoVenda\nORDER BY X.nmTipoVenda\n"),
         {}});
}

// Four independent statements, each containing the chosen blocks anew, so the detail and the
// summaries answer to the same filters. They are built from the stored keys, which makes
// ColetaFiltros a precondition.
QList<TfrmImpComponentesOS::Consulta> TfrmImpComponentesOS::MontaConsultas()
{
    return {
        {QStringLiteral("Relatorio"), QString(), MontaRelatorio()},
        {QStringLiteral("Resumo"), QString(), MontaResumo()},
        {QStringLiteral("ResumoComponente"), QString(), MontaResumoComponente()},
        {QStringLiteral("ResumoTIpoVenda"), QString(), MontaResumoTipoVenda()},
    };
}

void TfrmImpComponentesOS::DefineVariaveis(exq::report::Report& relatorio)
{
    using exq::report::Report;
    // The captions come from ColetaFiltros, and the period below from the date fields as they
    // stand at this moment. Report::quoted passes each text as a quoted string, because a report
    // variable is evaluated as an expression and bare text would not be read as text.
    relatorio.setVariable(QStringLiteral("Empresa"), Report::quoted(QStringLiteral("Empresa: ") + Empresa));
    relatorio.setVariable(QStringLiteral("Regional"), Report::quoted(QStringLiteral("Regional: ") + Regional));
    relatorio.setVariable(QStringLiteral("FilialP"),
                          Report::quoted(QStringLiteral("Filial Prestadora: ") + Prestadora));
    relatorio.setVariable(QStringLiteral("FilialR"),
                          Report::quoted(QStringLiteral("Filial Recebedora: ") + Recebedora));
    relatorio.setVariable(QStringLiteral("Periodo"),
                          Report::quoted(QStringLiteral("Período: De  ") + edtDtIni->Texto() + QStringLiteral(" Até ") +
                                         edtDtFim->Texto()));
}

// These are the formats for exporting the printed report. The workbook of btnExcelClick is built
// from the result sets and does not consult this list.
QList<exq::report::ExportFormat> TfrmImpComponentesOS::FormatosDeExportacao() const
{
    return {exq::report::ExportFormat::Pdf, exq::report::ExportFormat::Rtf, exq::report::ExportFormat::Xlsx};
}

// Sets the document properties for PDF and RTF; the remaining settings, those for Xlsx included,
// keep the defaults of ExportSettings.
exq::report::ExportSettings TfrmImpComponentesOS::ConfiguracaoDeExportacao() const
{
    exq::report::ExportSettings s;
    s.pdfAuthor = QStringLiteral("Exequorio");
    s.pdfCreator = QStringLiteral("Exequorio");
    s.rtfCreator = QStringLiteral("Exequorio");
    return s;
}

// The period line of the sheets, worded slightly differently from the report's Periodo variable; a
// change to one does not reach the other.
QString TfrmImpComponentesOS::TextoPeriodoExcel() const
{
    return QStringLiteral("Período: de ") + edtDtIni->Texto() + QStringLiteral(" a ") + edtDtFim->Texto();
}

void TfrmImpComponentesOS::btnExcelClick()
{
    // Dates are checked first, so an invalid period ends the click before anything is collected or
    // read. ColetaFiltros must then precede MontaExcel, whose statements and headings both use
    // what it stores.
    if (!ConfereDatas())
        return;
    ColetaFiltros();
    MontaExcel();
}

// Prepares the four sheets with their statements, reads the rows of all of them, and only then
// starts the workbook. A cancelled or failed read therefore happens before the export begins.
void TfrmImpComponentesOS::MontaExcel()
{
    // The busy window closes on every path, also when a statement or the file fails.
    Local->MSG_Carregando(QStringLiteral("Montando a Planinha!\rAguarde...."));
    // The guard needs a name: as an unnamed temporary it would be destroyed at once and close the
    // window before the work starts.
    const auto fecha = qScopeGuard([] { Local->CarregandoFechar(); });

    using namespace exq::excel;
    using exq::workbook::CellStyle;
    CellStyle titulo;
    titulo.fontSize = 14;
    titulo.bold = true;
    CellStyle filtro;
    filtro.fontSize = 9;
    filtro.bold = true;
    // Gives the four sheets a common head: rows 1 to 6 hold the title, the four place filters and
    // the period, and row 7 the column captions. One more heading line means moving headerRow down
    // too. The lambda captures by reference and is used only while this method runs.
    const auto folha = [&](const QString& nome, const QString& tituloDaFolha, const QList<ReportColumn>& colunas) {
        ReportSheet f;
        f.name = nome;
        f.columns = colunas;
        f.headerRow = 7;
        f.firstColumn = 2;
        f.paper = exq::workbook::Paper::A4;
        f.fontName = QStringLiteral("Tahoma");
        f.alignment = exq::workbook::Alignment::Left;
        f.headings = {
            {1, 1, tituloDaFolha, titulo},
            {2, 1, QStringLiteral("Empresa: ") + Empresa, filtro},
            {3, 1, QStringLiteral("Regional: ") + Regional, filtro},
            {4, 1, QStringLiteral("Filial Prestadora: ") + Prestadora, filtro},
            {5, 1, QStringLiteral("Filial Recebedora: ") + Recebedora, filtro},
            {6, 1, TextoPeriodoExcel(), filtro},
        };
        return f;
    };
    using K = ColumnKind;
    // The tabs from the left; the first, "Tipo", is the active one.
    struct Aba {
        ReportSheet folha;
        // The statement that fills the sheet beside it. The first text of each sheet column is the
        // name of a column in this statement, so renaming an alias in the SQL requires the same
        // change in the sheet.
        ComandoSql consulta;
    };
    // Columns are matched by name, so a sheet may order them differently from its statement:
    // TipoOS is selected last in MontaResumo and stands first on its sheet. The analytic sheet
    // shows no TipoOS, although its rows carry it. The code column is K::Code and not K::Number,
    // as cdOS is text.
    const QList<Aba> abas = {
        {folha(QStringLiteral("Tipo"), QStringLiteral("Componentes Usados - Resumo porTipo"),
               {{QStringLiteral("nmTipoVenda"), QStringLiteral("Tipo")},
                {QStringLiteral("Qtd"), QStringLiteral("Qtd"), K::Number},
                {QStringLiteral("TotalVendido"), QStringLiteral("Total Vendido"), K::Money}}),
         MontaResumoTipoVenda()},
        {folha(QStringLiteral("Componente"), QStringLiteral("Componentes Usados - Resumo por Componente"),
               {{QStringLiteral("nmComponente"), QStringLiteral("Componente")},
                {QStringLiteral("Qtd"), QStringLiteral("Qtd"), K::Number},
                {QStringLiteral("TotalVendido"), QStringLiteral("Total Vendido"), K::Money}}),
         MontaResumoComponente()},
        {folha(QStringLiteral("ComponenteAtendimento"),
               QStringLiteral("Componentes Usados - Resumo por Componente/ Tipo Atendimento"),
               {{QStringLiteral("TipoOS"), QStringLiteral("Tipo Atendimento")},
                {QStringLiteral("nmComponente"), QStringLiteral("Componente")},
                {QStringLiteral("Qtd"), QStringLiteral("Qtd"), K::Number}}),
         MontaResumo()},
        {folha(QStringLiteral("Analítico"), QStringLiteral("Componentes Usados - Analítico"),
               {{QStringLiteral("nmComponente"), QStringLiteral("Componente")},
                {QStringLiteral("nmTipoVenda"), QStringLiteral("Tipo")},
                {QStringLiteral("cdOS"), QStringLiteral("Código"), K::Code},
                {QStringLiteral("FilialP"), QStringLiteral("Prestadora")},
                {QStringLiteral("FilialR"), QStringLiteral("Recebedora")},
                {QStringLiteral("qtComponente"), QStringLiteral("Qtd"), K::Number},
                {QStringLiteral("vlComponente"), QStringLiteral("vl.Componente"), K::Money},
                {QStringLiteral("vlDesconto"), QStringLiteral("vl.Desconto"), K::Money},
                {QStringLiteral("SubTotal"), QStringLiteral("Sub-Total"), K::Money}}),
         MontaRelatorio()},
    };

    // The detail sheet may run long: rows go to the file as they are written.
    exq::workbook::WorkbookOptions opcoes;
    opcoes.constantMemory = true;
    // Database errors from the reading and from the writing end in the same handler. Another kind
    // of exception passes through to the caller, and the guard still closes the busy window.
    try {
        // The statements are appended in the order of the sheets; the writing below pairs them
        // again by index.
        QList<exq::reports::ComandoSql> consultas;
        for (const Aba& aba : abas)
            consultas.append(aba.consulta);
        // Reads the four result sets before the file is touched. An empty result means that the
        // user cancelled, which ends the method without an error message.
        const auto linhas = LeLinhas(consultas);
        if (!linhas)
            return; // cancelled: no file
        exportReportWorkbook(
            QStringLiteral("Componentes Usados"),
            [&abas, &linhas](ReportWorkbook& livro) {
                // Result set i belongs to sheet i. The outer dereference opens the optional
                // result, the inner one the pointer to the single result set, and the cast is
                // there because Qt counts with a signed type while the container is indexed with
                // an unsigned one.
                for (qsizetype i = 0; i < abas.size(); ++i)
                    livro.addSheet(abas.at(i).folha, *(*linhas)[size_t(i)]);
            },
            opcoes);
    } catch (const exq::db::DbError& erro) {
        // The run ends at the failing statement, as the report's does; no file is left.
        TExequorioApplication::MostraErro(erro.text());
    }
}
