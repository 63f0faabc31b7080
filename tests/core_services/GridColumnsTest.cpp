// Grid columns with titles, widths and Brazilian formats over the grid model, on both engines.
#include "core/services/ListServices.h"
#include "core/services/LoteDeColunas.h"
#include "platform/db/DbError.h"
#include "platform/db/Schema.h"
#include "platform/db/SqlGridModel.h"
#include "tests/support/DbFixture.h"

#include <QHeaderView>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTableView>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

using namespace exq;
using namespace exq::db;

namespace {

// Registers a migration for the table tstGrade and tests the columns that AdicionaColuna sets up
// on a table view over SqlGridModel: titles, formats, order, hiding and widths. The registration
// runs during static initialisation, so the migration is listed before a test prepares its
// database. Each test starts with the model loaded with the two rows inserted in SetUp, adds
// columns, often runs the query again, and compares the grid with fixed texts or with Qt's own
// size hints. Batches are compared with a second grid that receives the same adds one by one.
const bool schemaGridColumnsTest = [] {
    Migrations::add(
        {QStringLiteral("20261212_1301_test_core_services_grid"),
         QStringLiteral("CREATE TABLE tstGrade (idGrade INTEGER PRIMARY KEY, nmGrade VARCHAR(60), "
                        "vlReal DOUBLE PRECISION, dtData {{DATE}}, dtHora {{DATETIME}}, flAtivo SMALLINT)")});
    return true;
}();

// Holds a model and a grid over it. The model is declared first, so the grid is destroyed before
// the model it shows.
class GridColumns : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        // The base may have skipped the test, and a skip inside SetUp does not stop this override
        // by itself. Without the return the statements below would run with no database prepared.
        if (IsSkipped())
            return;
        // Row 1 has a value in each column. The third decimal of the number and the seconds of the
        // time are there to be rounded or dropped by the formats.
        db().exec(QStringLiteral("INSERT INTO tstGrade (idGrade, nmGrade, vlReal, dtData, dtHora, flAtivo) "
                                 "VALUES (1, 'Velório', :vl, :dt, :hr, 1)"),
                  {{":vl", 1234567.125},
                   {":dt", QDate(2024, 12, 31)},
                   {":hr", QDateTime(QDate(2025, 1, 2), QTime(7, 5, 9))}});
        // Row 2 covers the other side: a negative number below one, empty dates and a flag of 0.
        db().exec(QStringLiteral("INSERT INTO tstGrade (idGrade, nmGrade, vlReal, dtData, dtHora, flAtivo) "
                                 "VALUES (2, 'Sala', -0.5, NULL, NULL, 0)"));
        grid.setModel(&model);
        run();
    }
    // Runs the same SQL again, as a screen does on each search. Tests call it to see what survives
    // a new result.
    void run()
    {
        model.setSql(db(), QStringLiteral("SELECT idGrade, nmGrade, vlReal, dtData, dtHora, flAtivo FROM tstGrade "
                                          "ORDER BY idGrade"));
    }
    // The text a user would see, taken from the display role after the column's format has been
    // applied.
    QString shown(int row, const QString& column) const
    {
        return model.data(model.index(row, model.columnOf(column))).toString();
    }
    QStringList visibleTitles() const
    {
        QStringList titles;
        const QHeaderView* header = grid.horizontalHeader();
        // Goes by position on screen and translates each to the model's column, because the header
        // keeps the order shown apart from the query's order.
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            if (!grid.isColumnHidden(logical))
                titles << model.headerData(logical, Qt::Horizontal).toString();
        }
        return titles;
    }

    SqlGridModel model;
    QTableView grid;
};

TEST_P(GridColumns, FormatsByKind)
{
    exq::lists::AdicionaColuna(QStringLiteral("vlReal"), QStringLiteral("Valor"), 80, &grid, TFloatColumn);
    exq::lists::AdicionaColuna(QStringLiteral("dtData"), QStringLiteral("Data"), 70, &grid, TDateColumn);
    // A format given by its number: it shows date and time without the seconds, so 07:05:09 reads
    // 07:05.
    exq::lists::AdicionaColuna(QStringLiteral("dtHora"), QStringLiteral("Data e hora"), 90, &grid, 3);
    exq::lists::AdicionaColuna(QStringLiteral("flAtivo"), QStringLiteral("Ativo"), 40, &grid, TBooleanColumn);
    // 1234567.125 is exact in binary, a true tie between ,12 and ,13, and the expected text has it
    // rounded away from zero.
    EXPECT_EQ(shown(0, "vlReal"), QStringLiteral("1.234.567,13"));
    EXPECT_EQ(shown(1, "vlReal"), QStringLiteral("-0,50"));
    EXPECT_EQ(shown(0, "dtData"), QStringLiteral("31/12/2024"));
    EXPECT_EQ(shown(0, "dtHora"), QStringLiteral("02/01/2025 07:05"));
    EXPECT_EQ(shown(0, "flAtivo"), QStringLiteral("Sim"));
    EXPECT_EQ(shown(1, "flAtivo"), QStringLiteral("Não"));
    EXPECT_EQ(shown(1, "dtData"), QString()) << "Null shows nothing";
    EXPECT_EQ(shown(1, "dtHora"), QString());
    const QVariant align = model.data(model.index(0, model.columnOf("vlReal")), Qt::TextAlignmentRole);
    EXPECT_TRUE(align.value<Qt::Alignment>() & Qt::AlignRight);

    // Adding a column again with another format replaces the first one: the same value now shows
    // only its time.
    exq::lists::AdicionaColuna(QStringLiteral("dtHora"), QStringLiteral("Hora"), 50, &grid, TTimeColumn);
    EXPECT_EQ(shown(0, "dtHora"), QStringLiteral("07:05"));
    // Raw values stay under the edit role.
    EXPECT_EQ(model.data(model.index(0, model.columnOf("idGrade")), Qt::DisplayRole).toInt(), 1);
}

TEST_P(GridColumns, ShowsOnlyTheAddedColumnsInOrderAfterEveryRun)
{
    exq::lists::AdicionaColuna(QStringLiteral("nmGrade"), QStringLiteral("Nome"), 150, &grid, TSemFormato);
    // The column is found whatever the case of its name, and a format number such as 99 is
    // accepted without an error.
    exq::lists::AdicionaColuna(QStringLiteral("IDGRADE"), QStringLiteral("Código"), 60, &grid, 99);
    // The order of the adds counts, not that of the query, where idGrade comes first. The four
    // columns not added are hidden.
    EXPECT_EQ(visibleTitles(), (QStringList{"Nome", "Código"}));
    EXPECT_EQ(grid.columnWidth(model.columnOf("nmGrade")), 150);
    EXPECT_EQ(shown(0, "nmGrade"), QStringLiteral("Velório")) << "no format";

    // A new result must not bring back the query's own order, titles or hidden columns.
    run();
    EXPECT_EQ(visibleTitles(), (QStringList{"Nome", "Código"}));
    EXPECT_EQ(grid.columnWidth(model.columnOf("idGrade")), 60);
}

TEST_P(GridColumns, ColumnsCanBeSetBeforeTheQueryRuns)
{
    SqlGridModel later;
    QTableView other;
    other.setModel(&later);
    // With no query run yet there is no such column in the model. The title is kept and applied
    // when setSql brings the column, as the checks at the end show.
    exq::lists::AdicionaColuna(QStringLiteral("nmGrade"), QStringLiteral("Nome"), 120, &other, TSemFormato);
    EXPECT_THROW(
        exq::lists::AdicionaColuna(QStringLiteral("vlReal"), QStringLiteral("Valor"), 80, &other, TFloatColumn),
        DbError)
        << "a format needs the query's column";
    later.setSql(db(), QStringLiteral("SELECT idGrade, nmGrade FROM tstGrade ORDER BY idGrade"));
    EXPECT_EQ(later.headerData(later.columnOf("nmGrade"), Qt::Horizontal).toString(), QStringLiteral("Nome"));
    EXPECT_TRUE(other.isColumnHidden(later.columnOf("idGrade")));
    EXPECT_FALSE(other.isColumnHidden(later.columnOf("nmGrade")));
}

// A width too small for the title or the values grows so that neither is cut.
TEST_P(GridColumns, NarrowWidthsGrowToTheTitleAndTheContent)
{
    grid.resize(800, 300);
    grid.show();
    // The title decides here, as Sim and Não are much narrower than it.
    exq::lists::AdicionaColuna(QStringLiteral("flAtivo"), QStringLiteral("Falecimento Natural"), 10, &grid,
                               TBooleanColumn);
    // The reverse case: the title is one letter, so the widest value, 1.234.567,13, decides the
    // width.
    exq::lists::AdicionaColuna(QStringLiteral("vlReal"), QStringLiteral("V"), 10, &grid, TFloatColumn);
    exq::lists::AdicionaColuna(QStringLiteral("nmGrade"), QStringLiteral("Nome"), 400, &grid, TSemFormato);
    exq::lists::AdicionaColuna(QStringLiteral("idGrade"), QStringLiteral("Código do Registro"), 10, &grid, TSemFormato);
    const QHeaderView* header = grid.horizontalHeader();
    EXPECT_GE(grid.columnWidth(model.columnOf(QStringLiteral("idGrade"))),
              header->fontMetrics().horizontalAdvance(QStringLiteral("Código do Registro")))
        << "a column added after the first has room for its title too";
    const int natural = model.columnOf(QStringLiteral("flAtivo"));
    EXPECT_GE(grid.columnWidth(natural),
              header->fontMetrics().horizontalAdvance(QStringLiteral("Falecimento Natural")));
    const int valor = model.columnOf(QStringLiteral("vlReal"));
    EXPECT_GE(grid.columnWidth(valor), grid.fontMetrics().horizontalAdvance(shown(0, QStringLiteral("vlReal"))));
    EXPECT_EQ(grid.columnWidth(model.columnOf(QStringLiteral("nmGrade"))), 400) << "a wide enough width stays";
}

// Screens add their columns again after every search; a column added as it was keeps its
// width (measured when the rows came, or set by the user since), a changed one is measured.
TEST_P(GridColumns, ReAddingAColumnAsItWasKeepsItsWidth)
{
    exq::lists::AdicionaColuna(QStringLiteral("nmGrade"), QStringLiteral("Nome"), 150, &grid, TSemFormato);
    exq::lists::AdicionaColuna(QStringLiteral("idGrade"), QStringLiteral("Código"), 60, &grid, TSemFormato);
    const int nome = model.columnOf(QStringLiteral("nmGrade"));
    // Stands for a user dragging the column's edge after it was added.
    grid.setColumnWidth(nome, 222);
    // Same field, title, width and format as before, so 222 has to stay although 150 is asked for
    // again.
    exq::lists::AdicionaColuna(QStringLiteral("nmGrade"), QStringLiteral("Nome"), 150, &grid, TSemFormato);
    exq::lists::AdicionaColuna(QStringLiteral("idGrade"), QStringLiteral("Código"), 60, &grid, TSemFormato);
    EXPECT_EQ(grid.columnWidth(nome), 222);
    EXPECT_EQ(visibleTitles(), (QStringList{"Nome", "Código"}));

    // 180 differs from the 150 asked for before, so this add is applied in full: it replaces the
    // user's width and puts the column after the others.
    exq::lists::AdicionaColuna(QStringLiteral("nmGrade"), QStringLiteral("Nome"), 180, &grid, TSemFormato);
    EXPECT_EQ(grid.columnWidth(nome), 180) << "a changed width is applied";
    EXPECT_EQ(visibleTitles(), (QStringList{"Código", "Nome"})) << "the column added last comes last";
}

// A screen adds its columns again after each search, in their order: the grid shows them in that
// order whether it showed them so before, or the user had moved or hidden one since.
TEST_P(GridColumns, AddingTheColumnsAgainInTheirOrderShowsThemSo)
{
    const auto adiciona = [&] {
        exq::lists::AdicionaColuna(QStringLiteral("nmGrade"), QStringLiteral("Nome"), 150, &grid, TSemFormato);
        exq::lists::AdicionaColuna(QStringLiteral("idGrade"), QStringLiteral("Código"), 60, &grid, TSemFormato);
        exq::lists::AdicionaColuna(QStringLiteral("flAtivo"), QStringLiteral("Ativo"), 40, &grid, TBooleanColumn);
    };
    // Differs from the query's order, in which idGrade comes before nmGrade, so the expected
    // result cannot come from the model alone.
    const QStringList emOrdem{"Nome", "Código", "Ativo"};
    // Each case disturbs the grid in one way, and the same three adds must then restore the order.
    // One of them unhides vlReal, which was never added and has to be hidden again.
    const struct {
        const char* antes;
        std::function<void()> mexe;
    } casos[] = {
        {"as they were", [] {}},
        {"a column moved by the user", [&] { grid.horizontalHeader()->moveSection(2, 0); }},
        {"a column hidden", [&] { grid.setColumnHidden(model.columnOf(QStringLiteral("idGrade")), true); }},
        {"another column shown", [&] { grid.setColumnHidden(model.columnOf(QStringLiteral("vlReal")), false); }},
        {"the query run again", [&] { run(); }},
    };
    adiciona();
    for (const auto& caso : casos) {
        caso.mexe();
        adiciona();
        EXPECT_EQ(visibleTitles(), emOrdem) << caso.antes;
    }
}

// A batch applies its adds once, as they stand after the last: titles, order, widths and hidden
// columns as the same adds one by one give them, whatever the grid showed before; the same
// columns added again in their order move no section.
TEST_P(GridColumns, ABatchOfAddsEndsAsTheAddsOneByOne)
{
    // A reference grid over a model of its own with the same SQL. It gets its columns one by one
    // and shows what the batch has to arrive at.
    SqlGridModel outroModelo;
    QTableView outra;
    outra.setModel(&outroModelo);
    outroModelo.setSql(db(), model.query().lastQuery());
    struct Coluna {
        const char* campo;
        const char* titulo;
        int tamanho;
        int formato;
    };
    const auto adiciona = [](QTableView& grade, const QList<Coluna>& colunas) {
        for (const Coluna& c : colunas)
            exq::lists::AdicionaColuna(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.tamanho, &grade,
                                       c.formato);
    };
    // Writes the visible columns from left to right as title and width, such as Nome:150.
    // Comparing two of these lists covers order, titles, widths and hidden columns at once.
    const auto estado = [](const QTableView& grade, const SqlGridModel& modelo) {
        QStringList colunas;
        const QHeaderView* header = grade.horizontalHeader();
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            if (!grade.isColumnHidden(logical))
                colunas << modelo.headerData(logical, Qt::Horizontal).toString() + u':' +
                               QString::number(grade.columnWidth(logical));
        }
        return colunas;
    };
    const QList<Coluna> emOrdem{{"nmGrade", "Nome", 150, TSemFormato},
                                {"idGrade", "Código", 60, TSemFormato},
                                {"flAtivo", "Ativo", 40, TBooleanColumn}};
    // In each case mexe disturbs both grids and colunas are then added, to one grid in a batch and
    // to the other singly. semMover marks the case in which the batch may not move a section.
    const struct {
        const char* caso;
        std::function<void(QTableView&)> mexe;
        QList<Coluna> colunas;
        bool semMover;
    } casos[] = {
        {"the same columns in their order", [](QTableView&) {}, emOrdem, true},
        {"a changed width",
         [](QTableView&) {},
         {{"nmGrade", "Nome", 150, TSemFormato},
          {"idGrade", "Código", 90, TSemFormato},
          {"flAtivo", "Ativo", 40, TBooleanColumn}},
         false},
        {"another order",
         [](QTableView&) {},
         {{"flAtivo", "Ativo", 40, TBooleanColumn},
          {"nmGrade", "Nome", 150, TSemFormato},
          {"idGrade", "Código", 60, TSemFormato}},
         false},
        {"a new column in place of another",
         [](QTableView&) {},
         {{"nmGrade", "Nome", 150, TSemFormato},
          {"vlReal", "Valor", 70, TFloatColumn},
          {"idGrade", "Código", 60, TSemFormato}},
         false},
        {"a column moved by the user", [](QTableView& g) { g.horizontalHeader()->moveSection(2, 0); }, emOrdem, false},
        {"a column hidden", [](QTableView& g) { g.setColumnHidden(0, true); }, emOrdem, false},
        {"a title changed",
         [](QTableView&) {},
         {{"nmGrade", "Nome", 150, TSemFormato},
          {"idGrade", "Cód.", 60, TSemFormato},
          {"flAtivo", "Ativo", 40, TBooleanColumn}},
         false},
    };
    adiciona(grid, emOrdem);
    adiciona(outra, emOrdem);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Both grids start as the adds one by one left them.
        adiciona(grid, emOrdem);
        adiciona(outra, emOrdem);
        c.mexe(grid);
        c.mexe(outra);
        int movidas = 0;
        // Connected after the grid was disturbed and cut right after the batch, so only moves made
        // by the batch are counted.
        const QMetaObject::Connection contagem =
            QObject::connect(grid.horizontalHeader(), &QHeaderView::sectionMoved, [&] { ++movidas; });
        {
            // The adds take effect when the batch goes out of scope, so this block has to close
            // before the grid is read.
            const exq::lists::LoteDeColunas lote(&grid);
            adiciona(grid, c.colunas);
        }
        QObject::disconnect(contagem);
        adiciona(outra, c.colunas);
        EXPECT_EQ(estado(grid, model), estado(outra, outroModelo));
        // Only the case with nothing changed has to be free of moves; in the others the order or
        // the columns may need them.
        if (c.semMover) {
            EXPECT_EQ(movidas, 0);
        }
    }
}

// A batch that moves several sections lays the grid out as the adds one by one do: its header
// shows, with the room for its titles above the rows, whether the grid is on screen or not yet.
TEST_P(GridColumns, ABatchThatMovesSectionsLeavesTheHeaderAndItsRoomAsTheAddsOneByOne)
{
    for (const bool naTela : {true, false}) {
        SCOPED_TRACE(naTela ? "a grid on screen" : "a grid not shown yet");
        QWidget janela;
        QWidget outraJanela;
        SqlGridModel modelo;
        SqlGridModel outroModelo;
        // Each view is a child of its window, which deletes it, so there is nothing to free here.
        auto* grade = new QTableView(&janela);
        auto* outra = new QTableView(&outraJanela);
        for (auto [g, m] : {std::pair{grade, &modelo}, std::pair{outra, &outroModelo}}) {
            g->setModel(m);
            m->setSql(db(), model.query().lastQuery());
            g->resize(400, 200);
        }
        // On screen the windows are shown before the adds; in the second round only after them, so
        // that the first layout finds the columns already moved.
        if (naTela) {
            janela.show();
            outraJanela.show();
        }
        // Every column shown in another place than the query's.
        const auto adiciona = [](QTableView* g) {
            exq::lists::AdicionaColuna(QStringLiteral("flAtivo"), QStringLiteral("Ativo"), 40, g, TBooleanColumn);
            exq::lists::AdicionaColuna(QStringLiteral("vlReal"), QStringLiteral("Valor"), 70, g, TFloatColumn);
            exq::lists::AdicionaColuna(QStringLiteral("nmGrade"), QStringLiteral("Nome"), 150, g, TSemFormato);
        };
        {
            // Ends before the comparison grid is filled and before the windows of the second round
            // are shown.
            const exq::lists::LoteDeColunas lote(grade);
            adiciona(grade);
        }
        adiciona(outra);
        if (!naTela) {
            janela.show();
            outraJanela.show();
        }
        // Delivers the layout requests still in the queue; until then the geometry read below
        // could be an old one.
        QCoreApplication::sendPostedEvents();
        const QHeaderView* cabecalho = grade->horizontalHeader();
        // Not hidden means nobody hid the header itself; visible also needs its window on screen.
        // Both are checked because a header left hidden would show no titles.
        EXPECT_FALSE(cabecalho->isHidden());
        EXPECT_TRUE(cabecalho->isVisible());
        EXPECT_GT(cabecalho->height(), 0);
        EXPECT_EQ(cabecalho->geometry(), outra->horizontalHeader()->geometry());
        // The rows' area begins below the header, so equal rectangles show that the same room was
        // kept for the titles.
        EXPECT_EQ(grade->viewport()->geometry(), outra->viewport()->geometry());
        // Position on screen against order of adding: flAtivo was added first and is at 0, nmGrade
        // was added third and is at 2.
        EXPECT_EQ(cabecalho->visualIndex(modelo.columnOf(QStringLiteral("flAtivo"))), 0);
        EXPECT_EQ(cabecalho->visualIndex(modelo.columnOf(QStringLiteral("nmGrade"))), 2);
    }
}

// The widths of texts are kept from one run to the next under the grid's font: a larger font
// measures them again.
TEST_P(GridColumns, ALargerFontMeasuresTheTextsAgain)
{
    // With a one-letter title and a width of 1 asked for, the rows' texts decide the width.
    exq::lists::AdicionaColuna(QStringLiteral("nmGrade"), QStringLiteral("N"), 1, &grid, TSemFormato);
    const int nome = model.columnOf(QStringLiteral("nmGrade"));
    const int antes = grid.columnWidth(nome);
    // QTableView makes sizeHintForColumn protected while its base class has it public, so the call
    // goes through the base. It still reaches the table's own version.
    EXPECT_EQ(antes, static_cast<const QAbstractItemView&>(grid).sizeHintForColumn(nome));
    QFont maior = grid.font();
    maior.setPointSizeF(maior.pointSizeF() * 3);
    grid.setFont(maior);
    // The new font alone is not what is tested: the run afterwards must not reuse widths measured
    // under the smaller one.
    run();
    EXPECT_GT(grid.columnWidth(nome), antes);
    EXPECT_EQ(grid.columnWidth(nome), static_cast<const QAbstractItemView&>(grid).sizeHintForColumn(nome));
}

// A column is measured over the rows in view (a hidden grid: its first rows), never over a
// whole search of a thousand rows: a wide name far below does not widen it.
TEST_P(GridColumns, OnlyTheRowsInViewOrTheFirstRowsAreMeasured)
{
    const QString largo(60, u'W');
    // Copies the two rows as 101 and 102, making four. Each of the six rounds below adds the
    // current largest id to the ids it copies, so none collide, and doubles the rows: 4, 8, 16 up
    // to 256.
    db().exec(QStringLiteral("INSERT INTO tstGrade (idGrade, nmGrade) SELECT 100 + idGrade, nmGrade FROM tstGrade"));
    for (int i = 0; i < 6; ++i)
        db().exec(QStringLiteral("INSERT INTO tstGrade (idGrade, nmGrade) SELECT idGrade + (SELECT MAX(idGrade) "
                                 "FROM tstGrade), nmGrade FROM tstGrade"));
    // Row 121 of the list, which reads its first rows at once.
    db().exec(QStringLiteral("UPDATE tstGrade SET nmGrade = :n WHERE idGrade = (SELECT T.idGrade FROM tstGrade T "
                             "ORDER BY T.idGrade LIMIT 1 OFFSET 120)"),
              {{":n", largo}});
    run();
    // More rows than the 121 needed, so the wide name is well inside the list. The next check
    // makes sure that it has been read and is at row 120, counting from 0.
    ASSERT_GT(model.rowCount(), 200);
    ASSERT_EQ(shown(120, QStringLiteral("nmGrade")), largo);
    const int nome = model.columnOf(QStringLiteral("nmGrade"));
    const int larguraDoLargo = grid.fontMetrics().horizontalAdvance(largo);
    // The grid has not been shown, so it has no rows in view.
    exq::lists::AdicionaColuna(QStringLiteral("nmGrade"), QStringLiteral("Nome"), 10, &grid, TSemFormato);
    EXPECT_LT(grid.columnWidth(nome), larguraDoLargo) << "hidden: the first rows";
    EXPECT_GE(grid.columnWidth(nome), grid.fontMetrics().horizontalAdvance(QStringLiteral("Velório")));

    // Only a few rows fit in 200 pixels, so row 120 stays far below the visible part.
    grid.resize(300, 200);
    grid.show();
    run();
    EXPECT_LT(grid.columnWidth(nome), larguraDoLargo) << "shown: the rows in view";
    EXPECT_GE(grid.columnWidth(nome), grid.fontMetrics().horizontalAdvance(QStringLiteral("Velório")));
    // The second row is in view, so the same wide text now has to count.
    db().exec(QStringLiteral("UPDATE tstGrade SET nmGrade = :n WHERE idGrade = 2"), {{":n", largo}});
    run();
    EXPECT_GE(grid.columnWidth(nome), larguraDoLargo) << "a wide name in view widens the column";
}

// Each text is measured once however often the rows repeat it; the width is still the one the
// grid's own measure of the same rows gives, shown or hidden, under each format.
TEST_P(GridColumns, RepeatedTextsGiveTheGridsOwnMeasure)
{
    // Rows 3 to 40 repeat few texts: Sala except at multiples of 7, whose names differ by number,
    // two amounts and four dates. A width kept per text must still find the rare wide ones.
    for (int i = 3; i <= 40; ++i)
        db().exec(QStringLiteral("INSERT INTO tstGrade (idGrade, nmGrade, vlReal, dtData, flAtivo) "
                                 "VALUES (:id, :nome, :vl, :dt, :ativo)"),
                  {{":id", i},
                   {":nome", i % 7 == 0 ? QStringLiteral("Capela Mortuária %1").arg(i) : QStringLiteral("Sala")},
                   {":vl", i % 3 == 0 ? 1.5 : 98765.25},
                   {":dt", QDate(2024, 1, 1 + i % 4)},
                   {":ativo", i % 2}});
    run();
    const struct {
        const char* campo;
        int formato;
    } colunas[] = {{"nmGrade", TSemFormato},
                   {"vlReal", TFloatColumn},
                   {"dtData", TDateColumn},
                   {"flAtivo", TBooleanColumn},
                   {"idGrade", TSemFormato}};
    // A width asked for that changes each time has the column measured again.
    const auto confere = [&](const char* quando, int pedida) {
        for (const auto& coluna : colunas) {
            const QString campo = QString::fromLatin1(coluna.campo);
            exq::lists::AdicionaColuna(campo, QStringLiteral("T"), pedida, &grid, coluna.formato);
            const int logical = model.columnOf(campo);
            // The largest of three: the width asked for, the title's own hint and the hint Qt
            // gives for the rows it would measure now.
            const int esperada = std::max({pedida, grid.horizontalHeader()->sectionSizeHint(logical),
                                           static_cast<const QAbstractItemView&>(grid).sizeHintForColumn(logical)});
            EXPECT_EQ(grid.columnWidth(logical), esperada) << quando << ": " << coluna.campo;
        }
    };
    confere("hidden", 1);
    grid.resize(500, 250);
    grid.show();
    run();
    confere("shown", 2);
    // Other rows come into view, and the measure has to follow them as Qt's own hint does.
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    confere("scrolled", 3);
}

// Widths measured on one grid serve another only under the same options: a grid of the same
// font and style shows the same widths, one in a larger font or under another style (also a style
// made after the one measured under was let go) measures its rows and titles itself. The names
// are wider than their title, the codes narrower than theirs.
TEST_P(GridColumns, AnotherGridTakesTheWidthsOnlyUnderItsOwnFontAndStyle)
{
    // A style whose cells and titles take margins of their own.
    class Margens final : public QProxyStyle {
    public:
        // The proxy owns the Fusion style it wraps, so both are freed together.
        explicit Margens(int margem) : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), margem_(margem) {}
        int pixelMetric(PixelMetric metrica, const QStyleOption* opcao, const QWidget* widget) const override
        {
            // Only the side margin of cells and the margin of titles change; the other metrics
            // come from Fusion. Any difference in width therefore comes from these two.
            if (metrica == PM_FocusFrameHMargin || metrica == PM_HeaderMargin)
                return margem_;
            return QProxyStyle::pixelMetric(metrica, opcao, widget);
        }

    private:
        int margem_;
    };
    const QString sql = QStringLiteral("SELECT idGrade, nmGrade FROM tstGrade ORDER BY idGrade");
    const struct {
        const char* campo;
        const char* titulo;
    } colunas[] = {{"nmGrade", "N"}, {"idGrade", "Código do Registro da Sala"}};
    // Each column's width, and the width the grid's own measures give it (its title's and its rows').
    const auto larguras = [&](QTableView& g, const SqlGridModel& m) {
        std::vector<std::pair<int, int>> r;
        for (const auto& coluna : colunas) {
            const int logical = m.columnOf(QString::fromLatin1(coluna.campo));
            r.emplace_back(g.columnWidth(logical),
                           std::max(g.horizontalHeader()->sectionSizeHint(logical),
                                    static_cast<const QAbstractItemView&>(g).sizeHintForColumn(logical)));
        }
        return r;
    };
    const auto adiciona = [&](QTableView& g) {
        for (const auto& coluna : colunas)
            exq::lists::AdicionaColuna(QString::fromLatin1(coluna.campo), QString::fromUtf8(coluna.titulo), 1, &g,
                                       TSemFormato);
    };
    adiciona(grid);
    const std::vector<std::pair<int, int>> primeiras = larguras(grid, model);
    // Establishes that the first grid's widths are its own measures before they are used as the
    // reference for the others.
    for (const auto& [largura, propria] : primeiras)
        ASSERT_EQ(largura, propria);

    // Lives outside the loop, so a style outlasts the grid that uses it: that grid dies at the end
    // of its round, and the style is replaced only by a later case.
    std::unique_ptr<QStyle> estilo;
    const auto usa = [&](QTableView& g, int margem) {
        // The old style is freed before the new one is made, so the new one may be given the same
        // address. Widths kept under a style's address alone would then be taken for the new
        // style's.
        estilo.reset();
        estilo = std::make_unique<Margens>(margem);
        g.setStyle(estilo.get());
        // A style set on a widget does not pass to its children, so the header needs it as well.
        g.horizontalHeader()->setStyle(estilo.get());
    };
    const struct {
        const char* caso;
        std::function<void(QTableView&)> prepara;
    } casos[] = {
        {"the same font and style", [](QTableView&) {}},
        {"a larger font",
         [](QTableView& g) {
             QFont maior = g.font();
             maior.setPointSizeF(maior.pointSizeF() * 3);
             g.setFont(maior);
             g.horizontalHeader()->setFont(maior);
         }},
        {"a style of wide margins", [&](QTableView& g) { usa(g, 24); }},
        {"a style of narrow margins made after the wide one was let go", [&](QTableView& g) { usa(g, 0); }},
    };
    for (const auto& caso : casos) {
        SqlGridModel outroModelo;
        QTableView outra;
        // Font or style is in place before the model and the columns arrive, so nothing has been
        // measured under other options.
        caso.prepara(outra);
        outra.setModel(&outroModelo);
        outroModelo.setSql(db(), sql);
        adiciona(outra);
        const std::vector<std::pair<int, int>> agora = larguras(outra, outroModelo);
        for (std::size_t i = 0; i < agora.size(); ++i) {
            EXPECT_EQ(agora[i].first, agora[i].second) << caso.caso << ": " << colunas[i].campo;
            // Compares the characters; == between two const char pointers would compare addresses.
            if (std::string_view(caso.caso) == "the same font and style")
                EXPECT_EQ(agora[i].first, primeiras[i].first) << colunas[i].campo;
            else
                EXPECT_NE(agora[i].second, primeiras[i].second)
                    << caso.caso << ": " << colunas[i].campo << ": the options were meant to change the width";
        }
    }
}

// A run of the query that brings the same values to the rows measured keeps the columns' widths
// without formatting a text again; any change between runs that could change a text (a value, a
// column's format, the columns' order under the formats, the font) has the columns measured.
TEST_P(GridColumns, ARunOfTheSameValuesKeepsTheWidthsAndAnyChangeMeasuresThem)
{
    // The same flag is read twice, as a and as b. Only a gets a formatter, so the two columns hold
    // equal values but show different texts. The SQL can change because one case swaps the two
    // names.
    QString sql = QStringLiteral("SELECT idGrade, nmGrade, flAtivo AS a, flAtivo AS b FROM tstGrade ORDER BY idGrade");
    const auto roda = [&] { model.setSql(db(), sql); };
    roda();
    int formatados = 0;
    QString sim = QStringLiteral("Sim");
    // Counts its calls, which is how the test sees that texts were formatted. It reads sim by
    // reference, so a case can change the text without making a new function.
    const auto formata = [&](const QVariant& v) {
        ++formatados;
        return v.toInt() != 0 ? sim : QStringLiteral("Não");
    };
    const QStringList campos{QStringLiteral("nmGrade"), QStringLiteral("a"), QStringLiteral("b")};
    for (const QString& campo : campos)
        exq::lists::AdicionaColuna(campo, campo.left(1), 1, &grid, TSemFormato);
    model.setFormatter(QStringLiteral("a"), formata);
    // Each column's width, and the one the grid's own measures give it.
    const auto larguras = [&] {
        std::vector<std::pair<int, int>> r;
        for (const QString& campo : campos) {
            const int logical = model.columnOf(campo);
            r.emplace_back(grid.columnWidth(logical),
                           std::max({1, grid.horizontalHeader()->sectionSizeHint(logical),
                                     static_cast<const QAbstractItemView&>(grid).sizeHintForColumn(logical)}));
        }
        return r;
    };
    const auto confere = [&](const char* quando) {
        for (qsizetype i = 0; i < campos.size(); ++i) {
            const auto [largura, propria] = larguras()[static_cast<std::size_t>(i)];
            EXPECT_EQ(largura, propria) << quando << ": " << qPrintable(campos[i]);
        }
    };
    // The formatter was set after the columns were added, so one more run has them measured with
    // the formatted texts.
    roda();
    confere("measured");
    const std::vector<std::pair<int, int>> antes = larguras();
    formatados = 0;
    roda();
    // The grid is not on screen, so painting adds no calls, and only a new measure could have
    // raised the count.
    EXPECT_EQ(formatados, 0) << "the same values read again are not formatted again";
    EXPECT_EQ(larguras(), antes);

    const struct {
        const char* mudanca;
        std::function<void()> muda;
    } casos[] = {
        {"a value measured",
         [&] {
             db().exec(QStringLiteral("UPDATE tstGrade SET nmGrade = 'Capela Mortuária Central' WHERE idGrade = 2"));
         }},
        {"a column's format",
         [&] {
             sim = QStringLiteral("Sim, sem dúvida alguma");
             // Setting the formatter again tells the model that the format changed; changing the
             // text in sim alone would go unseen.
             model.setFormatter(QStringLiteral("a"), formata);
         }},
        {"the order of the columns under their formats",
         [&] {
             // The values stay the same at each position, as both columns read flAtivo. The
             // formatter follows the name a, though, which now belongs to the last column.
             sql = QStringLiteral("SELECT idGrade, nmGrade, flAtivo AS b, flAtivo AS a FROM tstGrade ORDER BY idGrade");
         }},
        {"the font",
         [&] {
             QFont maior = grid.font();
             maior.setPointSizeF(maior.pointSizeF() * 2);
             grid.setFont(maior);
         }},
    };
    // The widths by the model's columns.
    const auto porColuna = [&] {
        std::vector<int> r;
        for (int logical = 0; logical < model.columnCount(); ++logical)
            r.push_back(grid.isColumnHidden(logical) ? 0 : grid.columnWidth(logical));
        return r;
    };
    for (const auto& caso : casos) {
        const std::vector<int> anteriores = porColuna();
        caso.muda();
        roda();
        confere(caso.mudanca);
        // Each change must really alter a width; otherwise a width kept by mistake would equal the
        // measured one and the check above would prove nothing.
        EXPECT_NE(porColuna(), anteriores) << caso.mudanca << ": meant to change a column's width";
    }
}

TEST_P(GridColumns, UnknownColumnWithFormatIsRefused)
{
    // The query has run and has no such column, so a format for it is refused with an error
    // instead of being kept for later.
    EXPECT_THROW(
        exq::lists::AdicionaColuna(QStringLiteral("vlNaoExiste"), QStringLiteral("X"), 10, &grid, TFloatColumn),
        DbError);
}

// Tests written with TEST_P run only through an instantiation, which gives this fixture its
// database engines.
EXQ_INSTANTIATE_DB_TEST(GridColumns);

} // namespace
