/*
 * Counts, branch by branch, the service orders of a period attended in person and by telephone,
 * shows the counts in a list and exports that list to a workbook. Each tick list of places is
 * narrowed by the ones above it, so a change in the regions refills both lists below. A run checks
 * the dates and hours, copies the ticks and hours into members, builds one grouped statement from
 * them and replaces the list only once the rows have been read. The export does not query again:
 * it copies the rows on display, relying on the totals being the last one.
 */
#include "reports_orders/screens/ufrmImpSinteticoTipoAtendimento.h"

#include "core/Application.h"
#include "core/Local.h"
#include "core/ScreenRegistry.h"
#include "core/frames/LinhasLidas.h"
#include "core/services/ListServices.h"
#include "core/services/MaskedEdit.h"
#include "core/services/ReportWorkbook.h"
#include "core/services/TextServices.h"
#include "core/uDM.h"
#include "core/widgets/BoundChoices.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/workbook/Workbook.h"
#include "service_orders/Public.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTreeWidget>

// The entries are picked by the position of the "Filtro por OS" choice: 0 adds no condition, 1
// keeps flOSDeMembro = 0 and 2 keeps flOSDeMembro = 1. The choices of rgTipo in the constructor
// and the texts in btnExcelClick follow the same order, so a new option has to go into all three.
EXQ_REGISTER_SCREEN(TfrmTipoAtendimentoSintetico)

namespace {

using exq::reports::ComandoSql;
using exq::reports::Condicao;
using exq::reports::ReportFilter;

// "Filtro por OS": "Todas", "Convencional", "De Membro".
const QList<Condicao> kOSTipoAtendimento = {
    {},
    {QStringLiteral("O.flOSDeMembro = ?"), {0}},
    {QStringLiteral("O.flOSDeMembro = ?"), {1}},
};

const QString kTotaisTipoAtendimento = QStringLiteral("TOTAIS");

// The list belongs to the widget given as parent, which deletes it. The name passed becomes the Qt
// object name, and the callers give the name of the field that holds the widget.
exq::CheckList* listaTipoAtendimento(const char* nome, QWidget* pai)
{
    auto* lista = new exq::CheckList(pai);
    lista->setObjectName(QString::fromLatin1(nome));
    lista->setMinimumSize(200, 140);
    return lista;
}

QCheckBox* todosTipoAtendimento(const char* nome, QWidget* pai)
{
    auto* caixa = new QCheckBox(QStringLiteral("Marcar / Desmarcar Todos"), pai);
    caixa->setObjectName(QString::fromLatin1(nome));
    return caixa;
}

// A text that cannot be read as a time gives a null QTime instead of an error. ColetaFiltros calls
// this even when the hours are not in use; MontaLista looks at the result only when porHora is
// set.
QTime horaTipoAtendimento(const exq::MaskedEdit* campo)
{
    const auto lida = exq::parseDataHora(campo->Texto());
    return lida ? lida->time() : QTime();
}

// Ticks or unticks every item, as one change.
void marcaTodosTipoAtendimento(exq::CheckList* lista, bool marcados)
{
    {
        // With the signals on, every item that changed would refill the dependent lists from the
        // database: ticking twelve regions could run those queries twelve times. Here the items
        // change in silence, and the single signal sent after the block makes the listeners refill
        // once, with the final ticks.
        const QSignalBlocker bloqueio(lista);
        lista->MarcaTodos(marcados);
    }
    // The first item only stands in for the whole list, as the slots connected to this signal
    // ignore which item changed. An empty list has no item to send, and nothing below it needs
    // refilling.
    if (lista->count() > 0)
        Q_EMIT lista->itemChanged(lista->item(0));
}

} // namespace

TfrmTipoAtendimentoSintetico::TfrmTipoAtendimentoSintetico(QWidget* parent) : TfrmImpPAI(parent)
{
    setObjectName(QStringLiteral("frmTipoAtendimentoSintetico"));
    setWindowTitle(QStringLiteral("Sintético - Tipo de Atendimento"));
    lblTitulo->setText(QStringLiteral("Filtros"));

    edtIni = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, tbsFiltros);
    edtIni->setObjectName(QStringLiteral("edtIni"));
    edtFim = new exq::MaskedEdit(exq::MaskedEdit::Tipo::Data, tbsFiltros);
    edtFim->setObjectName(QStringLiteral("edtFim"));
    rgTipo = new exq::RadioGroup(
        QStringLiteral("Filtro por OS"),
        {{QStringLiteral("Todas"), 0}, {QStringLiteral("Convencional"), 1}, {QStringLiteral("De Membro"), 2}},
        tbsFiltros);
    rgTipo->setObjectName(QStringLiteral("rgTipo"));
    // Starts at "Todas", so the choice is a valid position in kOSTipoAtendimento from the first
    // run.
    rgTipo->setItemIndex(0);
    chkHora = new QCheckBox(QStringLiteral("Filtrar Por Hora"), tbsFiltros);
    chkHora->setObjectName(QStringLiteral("chkHora"));
    edtHoraIni = new exq::MaskedEdit(QStringLiteral("!99:99;1;_"), tbsFiltros);
    edtHoraIni->setObjectName(QStringLiteral("edtHoraIni"));
    edtHoraFim = new exq::MaskedEdit(QStringLiteral("!99:99;1;_"), tbsFiltros);
    edtHoraFim->setObjectName(QStringLiteral("edtHoraFim"));
    clbRegional = listaTipoAtendimento("clbRegional", tbsFiltros);
    clbFilialAdm = listaTipoAtendimento("clbFilialAdm", tbsFiltros);
    clbFilial = listaTipoAtendimento("clbFilial", tbsFiltros);
    clbTipoOS = listaTipoAtendimento("clbTipoOS", tbsFiltros);
    chkTodosRegional = todosTipoAtendimento("chkTodosRegional", tbsFiltros);
    chkTodosFilialAdm = todosTipoAtendimento("chkTodosFilialAdm", tbsFiltros);
    chkTodosFilial = todosTipoAtendimento("chkTodosFilial", tbsFiltros);
    chktodosTipos = todosTipoAtendimento("chktodosTipos", tbsFiltros);

    // Laid out in an order of their own: the options at the right of the period and the hours.
    Filtros()
        .periodo(QStringLiteral("OS do dia:"), edtIni, QStringLiteral("Até o dia:"), edtFim)
        .inteiro(rgTipo)
        .aDireita(3)
        .inteiro(chkHora)
        .periodo(QStringLiteral("Inicio"), edtHoraIni, QStringLiteral("Final"), edtHoraFim)
        .grade()
        .titulo(QStringLiteral("Demais FILTROS"))
        .quadros()
        .campo(QStringLiteral("REGIONAL"), clbRegional)
        .abaixo(chkTodosRegional, clbRegional)
        .campo(QStringLiteral("FILIAL ADM"), clbFilialAdm)
        .abaixo(chkTodosFilialAdm, clbFilialAdm)
        .campo(QStringLiteral("Filial"), clbFilial)
        .abaixo(chkTodosFilial, clbFilial)
        .campo(QStringLiteral("TIPO DE OS"), clbTipoOS)
        .abaixo(chktodosTipos, clbTipoOS);
    MontaFiltros();

    auto* titulo = new QLabel(QStringLiteral("Resultado"), tbsDados);
    QFont negrito = titulo->font();
    negrito.setBold(true);
    titulo->setFont(negrito);
    lsvResultado = new QTreeWidget(tbsDados);
    lsvResultado->setObjectName(QStringLiteral("lsvResultado"));
    lsvResultado->setRootIsDecorated(false);
    lsvResultado->setSelectionBehavior(QAbstractItemView::SelectRows);
    lsvResultado->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The totals row is an ordinary last item of the list. Sorting by a column would move it among
    // the branches, and btnExcelClick would then style the wrong row as the totals.
    lsvResultado->setSortingEnabled(false);
    lsvResultado->setHeaderLabels(
        {QStringLiteral("Filial"), QStringLiteral("Qtd. Presencial"), QStringLiteral("Qtd. Telefone")});
    lsvResultado->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lsvResultado->setMinimumSize(520, 320);
    areaDados->addWidget(titulo);
    areaDados->addWidget(lsvResultado);
    btnExcel = new QPushButton(QStringLiteral("Excel"), tbsDados);
    btnExcel->setObjectName(QStringLiteral("btnExcel"));
    btnExcel->setAutoDefault(false);
    botoesDados->addWidget(btnExcel);

    DefineDatas(edtIni, edtFim, {exq::reports::LinhaDeDatas::M});
    connect(chkHora, &QCheckBox::toggled, this, [this] { chkHoraClick(); });
    connect(btnExcel, &QPushButton::clicked, this, [this] { btnExcelClick(); });
    // Both lists are refilled here because MontaFilialAdm blocks the signals of clbFilialAdm while
    // it fills it, so that refill does not reach MontaFilial by itself. The order matters:
    // MontaFilial reads the ticks of clbFilialAdm and has to find the new items, not the old ones.
    connect(clbRegional, &QListWidget::itemChanged, this, [this] {
        MontaFilialAdm();
        MontaFilial();
    });
    connect(clbFilialAdm, &QListWidget::itemChanged, this, [this] { MontaFilial(); });
    // The regions and administrative branches go through the helper because other lists depend on
    // them and need the one signal it sends. The branches and order types further down have no
    // listener, so those lists are ticked directly.
    connect(chkTodosRegional, &QCheckBox::toggled, this, [this](bool m) { marcaTodosTipoAtendimento(clbRegional, m); });
    connect(chkTodosFilialAdm, &QCheckBox::toggled, this,
            [this](bool m) { marcaTodosTipoAtendimento(clbFilialAdm, m); });
    connect(chkTodosFilial, &QCheckBox::toggled, this, [this](bool m) { clbFilial->MarcaTodos(m); });
    connect(chktodosTipos, &QCheckBox::toggled, this, [this](bool m) { clbTipoOS->MarcaTodos(m); });
}

// Fills the screen from the top down: each list of places is queried with the ticks of the lists
// before it, so these have to be filled first.
void TfrmTipoAtendimentoSintetico::PrimeiraExibicao()
{
    TfrmImpPAI::PrimeiraExibicao();
    const QDate hoje = Local->dtServidor.date();
    // The period starts as the current month up to today by the date in Local->dtServidor: on
    // 15/03 the fields show 01/03 and 15/03 of that year.
    edtIni->setTexto(QDate(hoje.year(), hoje.month(), 1).toString(QStringLiteral("dd/MM/yyyy")));
    edtFim->setTexto(hoje.toString(QStringLiteral("dd/MM/yyyy")));
    MontaRegional();
    MontaFilialAdm();
    MontaFilial();
    MontaTipoOS();
    // The toggled signal comes only when the box changes, so the hour fields are brought in line
    // with its starting state by hand.
    chkHoraClick();
}

void TfrmTipoAtendimentoSintetico::MontaRegional()
{
    // Filling the list must not count as a change by the user, which would refill the two
    // dependent lists while this one is still being built.
    const QSignalBlocker bloqueio(clbRegional);
    clbRegional->Preenche(QStringLiteral("SELECT DISTINCT V.idRegional, V.nmRegional FROM vwVisibilidadeFilialUsuario V"
                                         " WHERE V.idUsuario = :usuario AND V.idRegional IS NOT NULL"
                                         " ORDER BY V.nmRegional"),
                          {{":usuario", Local->idUsuario}}, QStringLiteral("idRegional"), QStringLiteral("nmRegional"));
}

void TfrmTipoAtendimentoSintetico::MontaFilialAdm()
{
    // Refilled unticked: they no longer narrow the branches.
    const QSignalBlocker bloqueio(clbFilialAdm);
    ReportFilter filtro;
    filtro.chaves(QStringLiteral("F.idRegional"), Local->ChavesClbLista(clbRegional));
    // The join to tbgFilial gives one row per branch, so an administrative branch with five
    // visible branches would appear five times without the DISTINCT. The join to the visibility
    // table leaves out those in which the user sees no branch.
    ComandoSql c = filtro.comando(
        QStringLiteral("SELECT DISTINCT FA.idFilialAdministrativa, FA.nmFilialAdministrativa"
                       " FROM tbgFilialAdministrativa FA"
                       " JOIN tbgFilial F ON F.idFilialAdministrativa = FA.idFilialAdministrativa"
                       " JOIN segVisibilidadeFilial V ON V.idFilial = F.idFilial AND V.idUsuario = :usuario"),
        QStringLiteral("ORDER BY FA.nmFilialAdministrativa"));
    // The filter supplies only the values of its own conditions. The user in the join is written
    // by hand in the statement, so its value has to be added here.
    c.params.add(QStringLiteral(":usuario"), Local->idUsuario);
    clbFilialAdm->Preenche(c.sql, c.params, QStringLiteral("idFilialAdministrativa"),
                           QStringLiteral("nmFilialAdministrativa"));
}

void TfrmTipoAtendimentoSintetico::MontaFilial()
{
    const QSignalBlocker bloqueio(clbFilial);
    ReportFilter filtro;
    // A branch whose flDesativada is null counts as active: COALESCE turns it into 0, which
    // passes, while 1 is left out. The ticks of both upper lists then apply together, so a branch
    // has to match the regions and the administrative branches.
    filtro.condicao({QStringLiteral("COALESCE(F.flDesativada, 0) = ?"), {0}})
        .chaves(QStringLiteral("F.idRegional"), Local->ChavesClbLista(clbRegional))
        .chaves(QStringLiteral("F.idFilialAdministrativa"), Local->ChavesClbLista(clbFilialAdm));
    ComandoSql c = filtro.comando(
        QStringLiteral("SELECT F.idFilial, F.nmFilial FROM tbgFilial F"
                       " JOIN segVisibilidadeFilial V ON V.idFilial = F.idFilial AND V.idUsuario = :usuario"),
        QStringLiteral("ORDER BY F.nmFilial"));
    c.params.add(QStringLiteral(":usuario"), Local->idUsuario);
    clbFilial->Preenche(c.sql, c.params, QStringLiteral("idFilial"), QStringLiteral("nmFilial"));
}

void TfrmTipoAtendimentoSintetico::MontaTipoOS()
{
    // No signal blocker is needed here, since nothing listens to changes in the order types.
    clbTipoOS->Preenche(QStringLiteral("SELECT idTipoOS, nmTipoOS FROM funTipoOS ORDER BY nmTipoOS"), {},
                        QStringLiteral("idTipoOS"), QStringLiteral("nmTipoOS"));
}

void TfrmTipoAtendimentoSintetico::chkHoraClick()
{
    HabilitaHoras(chkHora->isChecked(), edtHoraIni, edtHoraFim);
}

// Copies the ticks and hours into members, so that MontaLista works on plain values. It has to run
// before MontaLista, which would otherwise use the keys and hours of the run before.
void TfrmTipoAtendimentoSintetico::ColetaFiltros()
{
    idRegional = Local->ChavesClbLista(clbRegional);
    idFilialAdm = Local->ChavesClbLista(clbFilialAdm);
    idFilial = Local->ChavesClbLista(clbFilial);
    idTipoOS = Local->ChavesClbLista(clbTipoOS);
    porHora = chkHora->isChecked();
    horaIni = horaTipoAtendimento(edtHoraIni);
    horaFim = horaTipoAtendimento(edtHoraFim);
}

// Builds one row per branch with its two counts. The joins are inner, so a branch with no order
// that passes the filters gives no row at all, while one whose orders all lack the attendance flag
// appears with 0 and 0. The counts rely on a single visibility row per user and branch: a second
// one would count each order twice.
ComandoSql TfrmTipoAtendimentoSintetico::MontaLista() const
{
    ReportFilter filtro;
    filtro.periodo(QStringLiteral("O.dtOS"), DataInicial(), DataFinal())
        .chaves(QStringLiteral("F.idRegional"), idRegional)
        .chaves(QStringLiteral("F.idFilialAdministrativa"), idFilialAdm)
        .chaves(QStringLiteral("F.idFilial"), idFilial)
        .chaves(QStringLiteral("O.idTipoOS"), idTipoOS)
        .opcao(kOSTipoAtendimento, rgTipo->ItemIndex());
    if (porHora) {
        // A window within the day (08:00 to 18:00) keeps the times between its hours; one whose
        // start comes after its end (22:00 to 06:00) crosses midnight.
        const QString hora = DM->ADOConnection1.dialect().timeOfDay(QStringLiteral("O.dtOS"));
        // With 08:00 to 18:00 both tests must hold, so AND is used. With 22:00 to 06:00 no time is
        // both after 22:00 and before 06:00, so AND would keep nothing; OR keeps 23:30 by the
        // first test and 05:00 by the second, and drops 12:00. Both limits are included, and equal
        // hours keep just that time.
        const QString ligacao = horaIni <= horaFim ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
        // The parentheses keep the two tests together. Without them, the OR of a window across
        // midnight would bind more loosely than an AND beside it and let in orders that fail the
        // other filters.
        filtro.condicao(
            {QStringLiteral("(") + hora + QStringLiteral(" >= ?") + ligacao + hora + QStringLiteral(" <= ?)"),
             {horaIni, horaFim}});
    }
    // Only the branches the user may see, also with nothing ticked. An order whose attendance
    // is not told counts in neither column.
    ComandoSql c = filtro.comando(
        QStringLiteral("SELECT F.idFilial, F.nmFilial,\n"
                       "       SUM(CASE WHEN O.flAtendimentoPorTelefone = 1 THEN 1 ELSE 0 END) AS qtTelefone,\n"
                       "       SUM(CASE WHEN O.flAtendimentoPorTelefone = 0 THEN 1 ELSE 0 END) AS qtPessoal\n"
                       "FROM ") +
            QLatin1String(exq::service_orders::kFunOS) +
            QStringLiteral(" O\n"
                           "JOIN tbgFilial F ON F.idFilial = O.idFilialCadastro\n"
                           "JOIN segVisibilidadeFilial S ON S.idFilial = F.idFilial AND S.idUsuario = :usuario\n"),
        QStringLiteral("GROUP BY F.idFilial, F.nmFilial\nORDER BY F.nmFilial, F.idFilial\n"));
    c.params.add(QStringLiteral(":usuario"), Local->idUsuario);
    return c;
}

// Runs the report in a fixed order: check the input, collect the filters, fill the list, and only
// then let the base class go on. Each early return leaves the base step out, so a refused date, a
// cancelled reading or a database error does not move on to the results.
void TfrmTipoAtendimentoSintetico::btnVisualizarClick()
{
    if (!ConfereDatas())
        return;
    // The hours are checked only when the box is ticked; otherwise the fields may stay empty, as
    // MontaLista leaves them out.
    if (chkHora->isChecked() && !ConfereHoras(edtHoraIni, edtHoraFim, exq::reports::LinhaDeHoras::Digitada, true))
        return;
    ColetaFiltros();
    try {
        if (!PreencheLista())
            return; // cancelled: the list and the filters as they were
    } catch (const exq::db::DbError& erro) {
        TExequorioApplication::MostraErro(erro.text());
        return;
    }
    TfrmImpPAI::btnVisualizarClick();
}

bool TfrmTipoAtendimentoSintetico::PreencheLista()
{
    // The period's orders counted off the window's thread, with the progress line and "Cancelar"
    // of a report's reading.
    const auto lidas = LeLinhas({MontaLista()});
    // Returns before the tree is touched, so a cancelled reading keeps the previous result on
    // display.
    if (!lidas)
        return false;
    exq::reports::LinhasLidas q(*lidas->front());
    // The items are created without a parent and handed to the tree together at the end, which
    // then owns them.
    QList<QTreeWidgetItem*> linhas;
    qint64 pessoal = 0;
    qint64 telefone = 0;
    while (q.next()) {
        // The columns are read by name because the statement gives the telephone count first,
        // while the list shows the attendance in person first.
        const qint64 p = q.value(QStringLiteral("qtPessoal")).toLongLong();
        const qint64 t = q.value(QStringLiteral("qtTelefone")).toLongLong();
        auto* linha = new QTreeWidgetItem;
        linha->setText(0, q.text(QStringLiteral("nmFilial")).trimmed().toUpper());
        linha->setText(1, QString::number(p));
        linha->setText(2, QString::number(t));
        linhas << linha;
        pessoal += p;
        telefone += t;
    }
    // The totals row exists only when there is at least one branch: 5 and 3 in one branch and 2
    // and 1 in another give TOTAIS 7 and 4. With no branch the list stays wholly empty, and
    // btnExcelClick takes a count of zero as nothing to export.
    if (!linhas.isEmpty()) {
        auto* totais = new QTreeWidgetItem;
        totais->setText(0, kTotaisTipoAtendimento);
        totais->setText(1, QString::number(pessoal));
        totais->setText(2, QString::number(telefone));
        QFont negrito = lsvResultado->font();
        negrito.setBold(true);
        for (int c = 0; c < 3; ++c) {
            totais->setFont(c, negrito);
            totais->setBackground(c, lsvResultado->palette().brush(QPalette::Button));
        }
        linhas << totais;
    }
    // Painting is held back between clearing and filling, so the empty list does not flash on the
    // screen.
    lsvResultado->setUpdatesEnabled(false);
    lsvResultado->clear();
    lsvResultado->addTopLevelItems(linhas);
    lsvResultado->setUpdatesEnabled(true);
    return true;
}

// Writes the list as it is on display, row by row, under headings that describe the filters. The
// returned path stays empty when the list has no rows or when the workbook fails before it is
// saved.
QString TfrmTipoAtendimentoSintetico::btnExcelClick()
{
    const int linhas = lsvResultado->topLevelItemCount();
    if (linhas == 0) {
        Local->MSG_OK(QStringLiteral("Não Há resultado para exportar"), true);
        return {};
    }
    Local->MSG_Carregando(QStringLiteral("Gerando Excel!\rAguarde..."));
    // Closes the busy window on every way out of the method, including an exception that the catch
    // below does not handle.
    const auto fecha = qScopeGuard([] { Local->CarregandoFechar(); });

    using namespace exq::excel;
    using exq::workbook::CellStyle;
    CellStyle titulo;
    titulo.fontSize = 14;
    titulo.bold = true;
    CellStyle filtro;
    filtro.fontSize = 10;
    filtro.bold = true;
    ReportSheet folha;
    folha.name = QStringLiteral("Tipo Atendimento");
    // The headings take rows 1, 3 and 4, above the column heads in row 7; a further heading has to
    // stay above that row.
    folha.headerRow = 7;
    folha.paper = exq::workbook::Paper::A4;
    folha.fontName = QStringLiteral("Tahoma");
    folha.alignment = exq::workbook::Alignment::Left;
    folha.columns = {
        {{}, QStringLiteral("Filial")}, {{}, QStringLiteral("Qtd. Presencial")}, {{}, QStringLiteral("Qtd. Telefone")}};
    folha.headings = {
        {1, 1, QStringLiteral("OS Sintético - Tipo de Atendimento"), titulo},
        {3, 1, QStringLiteral("Periodo: ") + edtIni->Texto() + QStringLiteral(" Até ") + edtFim->Texto(), filtro}};
    if (chkHora->isChecked())
        folha.headings << SheetHeading{
            3, 2, QStringLiteral("Horário: ") + edtHoraIni->Texto() + QStringLiteral(" Até ") + edtHoraFim->Texto(),
            filtro};
    const QStringList tipos = {QStringLiteral("Todas"), QStringLiteral("Convencional"), QStringLiteral("De Membro")};
    // Reading the text with value() gives an empty string for a position outside the three, where
    // indexing would be out of bounds.
    folha.headings << SheetHeading{4, 1, QStringLiteral("Os: ") + tipos.value(rgTipo->ItemIndex()), filtro};

    QString caminho;
    try {
        ReportWorkbook livro(QStringLiteral("Tipo Atendimento"));
        exq::workbook::Sheet& planilha = livro.beginSheet(folha);
        ColumnWidths larguras;
        for (int c = 0; c < folha.columns.size(); ++c)
            larguras.measure(c + 1, folha.columns[c].header);
        const TColor cor = systemColor();
        for (int i = 0; i < linhas; ++i) {
            const QTreeWidgetItem* item = lsvResultado->topLevelItem(i);
            // The rows start right below the column heads: the first item goes to row 7 + 1 + 0 =
            // 8, and with four items the last, the totals, goes to row 11.
            const int linha = folha.headerRow + 1 + i;
            // The totals are recognised by position and not by their text. This holds because
            // PreencheLista appends them whenever it lists a branch.
            const bool ultima = i == linhas - 1;
            for (int c = 0; c < 3; ++c) {
                // The counts are turned back into numbers, so the workbook holds values that can
                // be summed and not digits as text.
                const QVariant valor = c == 0 ? QVariant(item->text(0)) : QVariant(item->text(c).toLongLong());
                if (ultima)
                    AddCabecalhoExcel(linha, c + 1, valor, planilha, clWhite, cor, false, 10, true, false);
                else
                    AddConteudoExcel(linha, c + 1, valor, false, planilha, false, false);
                larguras.measure(c + 1, item->text(c));
            }
        }
        larguras.apply(planilha);
        caminho = livro.save();
        // The path is already set at this point, so an error while opening the saved workbook
        // still returns where it is.
        openReportWorkbook(caminho);
    } catch (const exq::workbook::WorkbookError& erro) {
        Local->MSG_OK(erro.text(), true);
    }
    return caminho;
}
