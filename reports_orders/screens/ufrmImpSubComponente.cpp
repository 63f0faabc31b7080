/*
 * Lists the components of the catalogue, or the components that contain others together with their
 * sub-components, as a printed report or a workbook. The choice between services and items decides
 * which types and groups are offered, and these in turn narrow the list of components. One method
 * builds the conditions for that list and for both reports, so they select alike. The two outputs
 * run the same statements; the workbook of sub-components also depends on their row order, since
 * it opens a new block at each containing component.
 */
#include "reports_orders/screens/ufrmImpSubComponente.h"

#include "core/Application.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/FormularioDeFiltros.h"
#include "core/services/ReportWorkbook.h"
#include "core/uDM.h"
#include "core/widgets/BoundChoices.h"
#include "core/widgets/QueryCombo.h"
#include "platform/db/DbError.h"
#include "platform/report/Dataset.h"
#include "platform/report/DatasetCursor.h"
#include "platform/report/Report.h"
#include "registries/Public.h"

#include <QCheckBox>
#include <QPushButton>
#include <QScopeGuard>
#include <algorithm>

EXQ_REGISTER_SCREEN(TfrmImpSubComponente)

namespace {

using exq::reports::ComandoSql;
using exq::reports::ReportFilter;

QString vwComponente()
{
    return QLatin1String(exq::registries::kVwComponente);
}

} // namespace

TfrmImpSubComponente::TfrmImpSubComponente(QWidget* parent) : ReportScreen(parent)
{
    setObjectName(QStringLiteral("frmImpSubComponente"));
    setWindowTitle(QStringLiteral("Relatório de Componentes/ Sub-Componentes"));

    // The builder creates the widgets and stores them in the members passed to it, so the
    // connections have to follow it.
    exq::reports::FormularioDeFiltros(this)
        .opcoes(rgTipo, "rgTipo", QStringLiteral("Tipo Componente"),
                {{QStringLiteral("Serviços"), kServicos}, {QStringLiteral("Itens"), kItens}}, kServicos)
        .lista(cbbTipo, "cbbTipo", QStringLiteral("Tipo"), QStringLiteral("--TODOS OS TIPOS"), 320)
        .lista(cbbGrupo, "cbbGrupo", QStringLiteral("Grupo"), QStringLiteral("--TODOS OS GRUPOS"), 320)
        .lista(cbbComponente, "cbbComponente", QStringLiteral("Componente:"), QStringLiteral("--TODOS OS COMPONENTES"),
               320)
        .marca(chkAtivo, "chkAtivo", QStringLiteral("Somentes Componentes Ativos"), true, true)
        .opcoes(rgRelatorio, "rgRelatorio", QStringLiteral("Tipo Relatório"),
                {{QStringLiteral("Componentes"), kComponentes}, {QStringLiteral("Sub-Componentes"), kSubComponentes}},
                kComponentes)
        .botao(btnVisualizar, "btnVisualizar", QStringLiteral("Visualizar"))
        .botaoAEsquerda(btnExcel, "btnExcel", QStringLiteral("Excel"))
        .Monta();

    connect(rgTipo, &exq::RadioGroup::Alterado, this, [this] { rgTipoClick(); });
    connect(cbbTipo, &QComboBox::currentIndexChanged, this, [this] { MontaComponente(); });
    connect(cbbGrupo, &QComboBox::currentIndexChanged, this, [this] { MontaComponente(); });
    // The clicked signal comes only from the user, so a change of the box made by code would not
    // refill the components.
    connect(chkAtivo, &QCheckBox::clicked, this, [this] { MontaComponente(); });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { btnVisualizarClick(); });
    connect(btnExcel, &QPushButton::clicked, this, [this] { btnExcelClick(); });
}

void TfrmImpSubComponente::PrimeiraExibicao()
{
    // Treats the starting choice as if it had just been clicked, which fills the groups and the
    // components for it.
    rgTipoClick();
}

// Brings the three lists in line with the kind of component. The components come last because
// their statement filters by the type and the group, which have to be settled by then.
void TfrmImpSubComponente::rgTipoClick()
{
    if (rgTipo->ItemIndex() == kItens) {
        cbbTipo->setEnabled(true);
        MontaTipoItem();
    } else {
        // A service has no stock type: the list says so and leaves nothing to choose.
        cbbTipo->setEntradaNula(QStringLiteral("--SEM FILTRO"));
        cbbTipo->Esvazia();
        cbbTipo->setEnabled(false);
    }
    MontaGrupo();
    MontaComponente();
}

void TfrmImpSubComponente::MontaTipoItem()
{
    // Puts back the caption that rgTipoClick replaces while services are chosen.
    cbbTipo->setEntradaNula(QStringLiteral("--TODOS OS TIPOS"));
    cbbTipo->Preenche(QStringLiteral("SELECT idTipoItem, nmTipoItem FROM estTipoItem WHERE flAtivo = 1 "
                                     "ORDER BY nmTipoItem"),
                      {}, QStringLiteral("idTipoItem"), QStringLiteral("nmTipoItem"));
}

void TfrmImpSubComponente::MontaGrupo()
{
    // Items and services keep their groups in different tables with opposite flags: flDesativado =
    // 0 on one side, flAtivo = 1 on the other. The service columns are renamed to idGrupo and
    // nmGrupo, so the combo is filled by the same names in both cases.
    if (rgTipo->ItemIndex() == kItens)
        cbbGrupo->Preenche(QStringLiteral("SELECT idGrupo, nmGrupo FROM estGrupo WHERE flDesativado = 0 "
                                          "ORDER BY nmGrupo"),
                           {}, QStringLiteral("idGrupo"), QStringLiteral("nmGrupo"));
    else
        cbbGrupo->Preenche(QStringLiteral("SELECT idGrupoServico AS idGrupo, nmGrupoServico AS nmGrupo "
                                          "FROM cntGrupoServico WHERE flAtivo = 1 ORDER BY nmGrupoServico"),
                           {}, QStringLiteral("idGrupo"), QStringLiteral("nmGrupo"));
}

// Builds the conditions shared by the component list and the reports, for the table alias given.
// The prefix sets the parameter names apart, which matters when two filtered statements are joined
// into one. The last argument says whether the chosen component also counts.
ReportFilter TfrmImpSubComponente::Filtros(const QString& alias, const QString& prefixo, bool comComponente) const
{
    ReportFilter f(prefixo);
    f.se(chkAtivo->isChecked(), {alias + QStringLiteral(".ComponenteDesativado = ?"), {0}});
    if (comComponente)
        f.escolha(alias + QStringLiteral(".idComponente"), cbbComponente->ChaveOuZero());
    // The kind is told by which key is filled: items have idItem and services have idServico. This
    // condition is added on every call, so the two kinds do not mix even with no other filter
    // chosen.
    f.escolha(alias + QStringLiteral(".idTipoItem"), cbbTipo->ChaveOuZero())
        .escolha(alias + QStringLiteral(".idGrupo"), cbbGrupo->ChaveOuZero())
        .condicao({alias + (rgTipo->ItemIndex() == kItens ? QStringLiteral(".idItem IS NOT NULL")
                                                          : QStringLiteral(".idServico IS NOT NULL")),
                   {}});
    return f;
}

void TfrmImpSubComponente::MontaComponente()
{
    // The chosen component is left out of the filter here; with it, the list would shrink to its
    // own current choice and offer no other.
    const ComandoSql c = Filtros(QStringLiteral("R"), QStringLiteral("l"), false)
                             .comando(QStringLiteral("SELECT R.idComponente, R.nmComponente FROM ") + vwComponente() +
                                          QStringLiteral(" R"),
                                      QStringLiteral(" ORDER BY R.nmComponente"));
    cbbComponente->Preenche(c.sql, c.params, QStringLiteral("idComponente"), QStringLiteral("nmComponente"));
}

ComandoSql TfrmImpSubComponente::MontaRelatorioComponente() const
{
    // The key after the name gives components of the same name a fixed order.
    return Filtros(QStringLiteral("R"), QStringLiteral("f"), true)
        .comando(QStringLiteral("SELECT R.idComponente, R.nmComponente, R.vlComponente, R.ComponenteDesativado\n"
                                "FROM ") +
                     vwComponente() + QStringLiteral(" R"),
                 QStringLiteral("\nORDER BY R.nmComponente, R.idComponente\n"));
}

// Joins two selections with the same columns: the containing components, with 0 and an empty group
// as fillers, and their sub-components. The order is key, type, name. For a component 7 "Urna"
// holding "Alça" and "Visor" it gives Urna, Alça, Visor, as 'Serviço' sorts before
// 'SubComponente'; with the name ahead of the type, Alça would come before its own container. A
// component that contains nothing has no row, because the link is an inner join.
ComandoSql TfrmImpSubComponente::MontaRelatorioSubComponente() const
{
    // Each containing component's own row ('Serviço') before its sub-components, which follow
    // by name; a link repeated alike is listed once.
    const QString fontes = QStringLiteral("FROM ") + vwComponente() +
                           QStringLiteral(" C\n"
                                          "JOIN funSubComponente SC ON SC.idComponente = C.idComponente\n"
                                          "JOIN ") +
                           vwComponente() + QStringLiteral(" SCC ON SCC.idComponente = SC.idSubComponente\n");
    // Both halves filter the containing component C under different prefixes, "a" and "b". The
    // same conditions give every sub-component row its container's row, and the separate names let
    // the parameters live in one statement.
    const ComandoSql dono =
        Filtros(QStringLiteral("C"), QStringLiteral("a"), true)
            .comando(QStringLiteral("SELECT DISTINCT C.idComponente, C.nmComponente, 'Serviço' AS Tipo,\n"
                                    "       0 AS qtSubComponente, '' AS nmGrupo\n") +
                     fontes);
    // The filters apply to the container and not to SCC, so a deactivated sub-component is still
    // listed under an active component. The group is a LEFT JOIN, which keeps a link without a
    // group and gives it the fallback text.
    const ComandoSql subs =
        Filtros(QStringLiteral("C"), QStringLiteral("b"), true)
            .comando(QStringLiteral("SELECT C.idComponente, SCC.nmComponente, 'SubComponente' AS Tipo,\n"
                                    "       SC.qtSubComponente,\n"
                                    "       COALESCE(G.nmGrupoComponente, 'Sem Grupo Denifido') AS nmGrupo\n") +
                     fontes +
                     QStringLiteral("LEFT JOIN funGrupoComponente G ON G.idGrupoComponente = SC.idGrupoComponente\n"));
    ComandoSql uniao;
    uniao.sql = dono.sql + QStringLiteral("UNION\n") + subs.sql + QStringLiteral("ORDER BY 1, 3, 2\n");
    uniao.params = dono.params;
    // The joined text holds the placeholders of both halves, so the values of the second are added
    // to those of the first.
    for (const auto& [nome, valor] : subs.params.items())
        uniao.params.add(nome, valor);
    return uniao;
}

QString TfrmImpSubComponente::Modelo() const
{
    // This choice and the one in MontaConsultas both follow rgRelatorio and have to agree, because
    // each template needs the columns of its own statement. The dataset is called "Relatorio" in
    // both cases.
    return rgRelatorio->ItemIndex() == kSubComponentes ? QStringLiteral("SubComponentes.fr3")
                                                       : QStringLiteral("Componentes.fr3");
}

QList<TfrmImpSubComponente::Consulta> TfrmImpSubComponente::MontaConsultas()
{
    if (rgRelatorio->ItemIndex() == kSubComponentes)
        return {{QStringLiteral("Relatorio"), QStringLiteral("SubComponentes.sql"), MontaRelatorioSubComponente()}};
    return {{QStringLiteral("Relatorio"), QString(), MontaRelatorioComponente()}};
}

void TfrmImpSubComponente::DefineVariaveis(exq::report::Report& relatorio)
{
    relatorio.setVariable(QStringLiteral("SubComponente"),
                          exq::report::Report::quoted(QStringLiteral("Componente: ") + cbbComponente->currentText()));
}

void TfrmImpSubComponente::btnVisualizarClick()
{
    Visualizar();
}

void TfrmImpSubComponente::btnExcelClick()
{
    // The busy window closes on every path, also when a statement or the file fails.
    Local->MSG_Carregando(QStringLiteral("Aguarde!\rColetandos os dados e Montando Planinha"));
    const auto fecha = qScopeGuard([] { Local->CarregandoFechar(); });
    if (rgRelatorio->ItemIndex() == kSubComponentes)
        MontaExcelSubComponente();
    else
        MontaExcelComponente();
}

namespace {

exq::excel::ReportSheet folhaDoCatalogo(const QString& nome, const QList<exq::excel::ReportColumn>& colunas,
                                        int linhaDoCabecalho)
{
    exq::excel::ReportSheet f;
    f.name = nome;
    f.columns = colunas;
    f.headerRow = linhaDoCabecalho;
    f.paper = exq::workbook::Paper::A4;
    f.fontName = QStringLiteral("Tahoma");
    f.alignment = exq::workbook::Alignment::Left;
    return f;
}

// Writes the workbook, saves it and opens it; a failure is shown, saying why, and an error of the
// database ends the run with the program's message, leaving no file.
void gravaEAbre(const std::function<void(exq::excel::ReportWorkbook&)>& escreve)
{
    try {
        exq::excel::exportReportWorkbook(QStringLiteral("Componentes"), escreve);
    } catch (const exq::db::DbError& erro) {
        TExequorioApplication::MostraErro(erro.text());
    }
}

} // namespace

void TfrmImpSubComponente::MontaExcelComponente()
{
    using exq::excel::ColumnKind;
    // The statement also brings the key and the deactivation flag, but the sheet takes just the
    // two columns declared below, matched by field name.
    const ComandoSql c = MontaRelatorioComponente();
    const exq::excel::ReportSheet folha =
        folhaDoCatalogo(QStringLiteral("Componentes"),
                        {{QStringLiteral("nmComponente"), QStringLiteral("Componente")},
                         {QStringLiteral("vlComponente"), QStringLiteral("Valor"), ColumnKind::Money}},
                        5);
    const auto lidas = LeLinhasOuMostraErro({c});
    if (!lidas)
        return; // cancelled or refused: no file
    gravaEAbre([&](exq::excel::ReportWorkbook& livro) { livro.addSheet(folha, *lidas->front()); });
}

void TfrmImpSubComponente::MontaExcelSubComponente()
{
    using namespace exq::excel;
    const ComandoSql c = MontaRelatorioSubComponente();
    // The expanded form is only for the saved SQL text; the reading below runs the statement with
    // its parameters. The text is saved first, so it is there even when the reading is cancelled
    // or fails.
    const ComandoSql dump = c.expandido();
    Local->SalvaTextoSQL(dump.sql, QStringLiteral("SubComponentes.sql"), QString(), dump.params);
    // The rows are read first, off the window's thread with "Cancelar"; the file is written after.
    const auto lidas = LeLinhasOuMostraErro({c});
    if (!lidas)
        return; // cancelled or refused: no file
    // No heads of its own: each group writes its head and sub-head.
    const ReportSheet folha = folhaDoCatalogo(QStringLiteral("SubComponentes"), {}, 5);
    gravaEAbre([&](ReportWorkbook& livro) {
        exq::workbook::Sheet& planilha = livro.beginSheet(folha);
        const TColor cor = systemColor();
        const char* subCabecalhos[] = {"Sub-Componente", "Qtd", "Grupo"};
        ColumnWidths larguras;
        for (int i = 0; i < 3; ++i)
            larguras.measure(i + 1, QString::fromUtf8(subCabecalhos[i]));
        // Holds the next row to write. From 5, the first component moves it to 6 for its head and
        // 7 for the sub-head, and its sub-components start at 8. With two of them it ends at 10,
        // and the next component adds one before writing, so row 10 stays empty and its head goes
        // to 11.
        int linha = 5;
        exq::report::DatasetCursor q(*lidas->front());
        while (q.next()) {
            const QString nome = q.text(QStringLiteral("nmComponente")).trimmed();
            // The text has to match the literal of the first half in MontaRelatorioSubComponente,
            // as it alone tells a head from a detail row. That statement sorts each head before
            // its details, so a detail row finds its block already open.
            if (q.text(QStringLiteral("Tipo")).trimmed() == QStringLiteral("Serviço")) {
                // An empty row, the containing component's head, the sub-head.
                linha += 1;
                AddCabecalhoExcel(linha, 1, nome, planilha, clWhite, cor, false, 12, true, false);
                // The blanks in columns 2 and 3 carry the head's colours across the full width of
                // the block.
                AddCabecalhoExcel(linha, 2, QStringLiteral(" "), planilha, clWhite, cor, false, 10, true, false);
                AddCabecalhoExcel(linha, 3, QStringLiteral(" "), planilha, clWhite, cor, false, 10, true, false);
                linha += 1;
                for (int i = 0; i < 3; ++i)
                    AddCabecalhoExcel(linha, i + 1, QString::fromUtf8(subCabecalhos[i]), planilha, clBlack, clWhite,
                                      false, 10, true, false);
                // The component's name shares the first column with the names of its
                // sub-components, so it counts towards that column's width too.
                larguras.measure(1, nome);
            } else {
                const QString valores[] = {nome, q.text(QStringLiteral("qtSubComponente")).trimmed(),
                                           q.text(QStringLiteral("nmGrupo")).trimmed()};
                for (int i = 0; i < 3; ++i) {
                    AddConteudoExcel(linha, i + 1, valores[i], false, planilha, false, false);
                    larguras.measure(i + 1, valores[i]);
                }
            }
            linha += 1;
        }
        // The widths are set once, after every row has been measured, so the longest text of any
        // block decides them.
        larguras.apply(planilha);
    });
}
