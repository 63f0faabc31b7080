/*
 * Runs reports against a real database, once for each database that the instantiation at the end
 * supplies. The tests create small tables, bind queries to the names a template uses, and check
 * the text or pictures of the result. Binding does not settle the data: rows are read when the
 * report is laid out, again on each run, and a detail query runs again under each master row. The
 * last test covers what follows from that, namely which kinds of dataset allow the layout to leave
 * the window's thread.
 */
#include "platform/report/Report.h"

#include "platform/db/Dialect.h"
#include "tests/report/ReportTestSupport.h"
#include "tests/support/DbFixture.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace exq::report;
using namespace exq::test::report;

namespace {

// Adds nothing to DbTest, which provides db(); it gives these tests a name of their own for the
// instantiation at the end.
class ReportQuery : public exq::test::DbTest {};

TEST_P(ReportQuery, DatasetsComeFromQueriesWithBoundParameters)
{
    db().exec(QStringLiteral(
        "CREATE TABLE tstVenda (cdVenda INTEGER, nmFilial VARCHAR(40), nmCliente VARCHAR(60), vlVenda BIGINT)"));
    // Sales 1 to 20 belong to NORTE and 21 to 30 to SUL. The apostrophe in the customer's name
    // would break a statement put together from text, but passes through a bound value unchanged.
    // Amounts are in hundredths: 1000 prints as 10,00.
    for (int i = 1; i <= 30; ++i)
        db().exec(QStringLiteral("INSERT INTO tstVenda VALUES (:cd, :filial, :cliente, :valor)"),
                  {{":cd", i},
                   {":filial", i <= 20 ? "NORTE" : "SUL"},
                   {":cliente", QStringLiteral("O'Brien %1").arg(i)},
                   {":valor", qlonglong(i) * 1000}});

    Report r;
    r.loadFile(fixture(QStringLiteral("lista.xml")));
    const QString sql = QStringLiteral("SELECT cdVenda, nmFilial, nmCliente, vlVenda FROM tstVenda "
                                       "WHERE cdVenda > :desde ORDER BY nmFilial, cdVenda");
    // The bound 10 drops sales 1 to 10, leaving ten for each branch. Sorting by branch first
    // brings the rows of a group together.
    r.bindQuery(QStringLiteral("Vendas"), db(), sql, {{":desde", 10}});
    r.bindQuery(QStringLiteral("Resumo"), db(),
                QStringLiteral("SELECT nmFilial, COUNT(*) AS Qtd FROM tstVenda WHERE cdVenda > :desde GROUP BY "
                               "nmFilial ORDER BY nmFilial"),
                {{":desde", 10}});
    r.setVariable(QStringLiteral("Usuario"), Report::quoted(QStringLiteral("x")));
    r.setVariable(QStringLiteral("Periodo"), Report::quoted(QStringLiteral("y")));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("q.pdf"));
    ASSERT_TRUE(r.exportTo(ExportFormat::Pdf, pdf));
    const QString text = pdfText(pdf);
    // NORTE: 11..20 -> 155 * 10,00; SUL: 21..30 -> 255 * 10,00.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Total NORTE \\(10 vendas\\)\\s+1\\.550,00"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Total SUL \\(10 vendas\\)\\s+2\\.550,00"))));
    EXPECT_TRUE(text.contains(QStringLiteral("O'Brien 11")));
    // Sale 10 lies just outside the condition, so its absence shows that the parameter was
    // applied.
    EXPECT_FALSE(text.contains(QStringLiteral("O'Brien 10 ")));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("NORTE\\s+10"))));

    // A second run reads the rows again, with what changed meanwhile.
    db().exec(QStringLiteral("DELETE FROM tstVenda WHERE nmFilial = :f"), {{":f", "SUL"}});
    // The queries are not bound again: the same report has to run them anew. With SUL deleted, ten
    // sales remain and the grand total must say so.
    const RenderedDocument doc = r.prepare();
    QString all;
    for (const auto& page : doc.pages)
        for (const auto& item : page.items)
            all += doc.textOf(item) + QLatin1Char('\n');
    EXPECT_FALSE(all.contains(QStringLiteral("Total SUL")));
    EXPECT_TRUE(all.contains(QStringLiteral("Total geral (10 vendas)")));
}

TEST_P(ReportQuery, APictureStoredAsABlobShows)
{
    // The type for binary data differs between databases, so the placeholder is replaced by the
    // dialect's own before the statement runs.
    db().exec(db().dialect().expandTypes(
        QStringLiteral("CREATE TABLE tstEmpresa (nmFantasia VARCHAR(40), ImagemEmpresa {{BLOB}})")));
    // The uneven size of 64 by 32 is what identifies this picture in the PDF later on.
    QImage logo(64, 32, QImage::Format_RGB32);
    logo.fill(QColor(0x12, 0x34, 0x56));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(logo.save(&buffer, "PNG"));
    // Three rows cover the cases: a valid picture, NULL, and bytes that are no picture at all.
    db().exec(QStringLiteral("INSERT INTO tstEmpresa VALUES (:nm, :img)"), {{":nm", "COM LOGO"}, {":img", png}});
    db().exec(QStringLiteral("INSERT INTO tstEmpresa VALUES (:nm, NULL)"), {{":nm", "SEM LOGO"}});
    db().exec(QStringLiteral("INSERT INTO tstEmpresa VALUES (:nm, :img)"),
              {{":nm", "ESTRAGADA"}, {":img", QByteArray("não é uma imagem")}});

    Report r;
    r.loadFile(fixture(QStringLiteral("imagem.xml")));
    r.bindQuery(QStringLiteral("Empresa"), db(),
                QStringLiteral("SELECT nmFantasia, ImagemEmpresa FROM tstEmpresa ORDER BY nmFantasia"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("logo.pdf"));
    ASSERT_TRUE(r.exportTo(ExportFormat::Pdf, pdf));
    // One entry means that neither NULL nor the damaged bytes produced a picture, and that the
    // good one kept its size. The names checked below show that their rows still print.
    EXPECT_EQ(pdfImageSizes(pdf), QStringList{QStringLiteral("64 32")}) << "one picture, the stored one";
    const QString text = pdfText(pdf);
    for (const char* name : {"COM LOGO", "SEM LOGO", "ESTRAGADA"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(name))) << name;
}

TEST_P(ReportQuery, DetailRowsComeFromAQueryPerMaster)
{
    db().exec(QStringLiteral("CREATE TABLE tstOS (idOS INTEGER, cdOS VARCHAR(10))"));
    db().exec(QStringLiteral("CREATE TABLE tstItem (idOS INTEGER, nmItem VARCHAR(40))"));
    // Order 2 has no items on purpose. It must print its own line without the heading or the count
    // of items.
    db().exec(QStringLiteral("INSERT INTO tstOS VALUES (1, '100'), (2, '200'), (3, '300')"));
    db().exec(QStringLiteral("INSERT INTO tstItem VALUES (1, 'Urna'), (3, 'Coroa'), (1, 'Velas'), (3, 'Taxa'), "
                             "(3, 'Translado')"));
    Report r;
    r.loadFile(fixture(QStringLiteral("mestre_detalhe.xml")));
    r.bindQuery(QStringLiteral("OS"), db(), QStringLiteral("SELECT idOS, cdOS FROM tstOS ORDER BY cdOS"));
    // The 0 matches no order. Items can appear only if the layout replaces :idOS with the idOS of
    // the current master row before each run of the query.
    r.bindQuery(QStringLiteral("Itens"), db(),
                QStringLiteral("SELECT nmItem FROM tstItem WHERE idOS = :idOS ORDER BY nmItem"), {{":idOS", 0}});
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("md.pdf"));
    ASSERT_TRUE(r.exportTo(ExportFormat::Pdf, pdf));
    QStringList lines = pdfText(pdf).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // simplified() trims each line and reduces runs of blanks to one, so the column spacing of the
    // PDF does not matter. Lines of nothing but white space become empty and are removed next.
    for (QString& line : lines)
        line = line.simplified();
    lines.removeAll(QString());
    lines.removeAll(QStringLiteral("\f"));
    EXPECT_EQ(lines, (QStringList{"OS 100", "Itens da OS 100", "Urna", "Velas", "2 itens", "OS 200", "OS 300",
                                  "Itens da OS 300", "Coroa", "Taxa", "Translado", "3 itens"}));
}

TEST_P(ReportQuery, DateAndTimeReadTheServerClock)
{
    const QDateTime pinned(QDate(2031, 7, 8), QTime(9, 10, 11));
    // No clock is installed on Report in this test, so the pinned time can reach it only through
    // the database.
    db().pinClock(pinned);
    EXPECT_EQ(Report::now(), pinned);
    Report r;
    r.loadXml(
        R"(<report><page><reportTitle height="6"><text w="100" h="6">[Date] [Time]</text></reportTitle></page></report>)");
    const RenderedDocument doc = r.prepare();
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_EQ(doc.textOf(doc.pages[0].items.at(0)), QStringLiteral("08/07/2031 09:10:11"));
}

// Only a report whose rows are all in memory, none read again from the database under a master
// row, and long enough to be worth it, is laid out off the window's thread: the layout's thread
// never touches the program's connection.
TEST_P(ReportQuery, OnlyReportsHeldInMemoryAreLaidOutInTheBackground)
{
    // This kind carries the rows already read together with the SQL to read them again. As a
    // master it needs only the rows; as a detail it is read again for each order.
    const auto fetched = [this](int rows) {
        std::vector<Row> held;
        for (int i = 0; i < rows; ++i)
            held.push_back({i, i * 10});
        return std::make_shared<FetchedDataset>(
            db(), QStringLiteral("SELECT idOS, cdOS FROM tstOS"), exq::db::SqlParams{},
            QStringList{QStringLiteral("idOS"), QStringLiteral("cdOS")}, std::move(held));
    };
    const auto inMemory = [](int rows) {
        std::vector<Row> held(size_t(rows), Row{QStringLiteral("Urna")});
        return std::make_shared<MemoryDataset>(QStringList{QStringLiteral("nmItem")}, std::move(held));
    };
    // Holds no rows at all, so laying it out needs the connection. No test table is created here:
    // the decision has to be made without running a query.
    const auto query = [this] {
        return std::make_shared<QueryDataset>(db(), QStringLiteral("SELECT nmItem FROM tstItem WHERE idOS = :idOS"),
                                              exq::db::SqlParams{{":idOS", 0}});
    };
    // The limit itself already counts as long enough. The case with ten fewer stays below it even
    // if the three items were added: many - 10 + 3 = many - 7.
    const int many = int(Report::kBackgroundLayoutRows);
    const struct {
        const char* what;
        std::shared_ptr<Dataset> orders, items;
        bool background;
    } cases[] = {
        {"orders read beforehand, items in memory", fetched(many), inMemory(3), true},
        {"few rows: laid out at once", fetched(many - 10), inMemory(3), false},
        {"orders read beforehand, items read again per order", fetched(many), fetched(3), false},
        {"items read by the report from the connection", fetched(many), query(), false},
        {"orders read by the report from the connection", query(), inMemory(many), false},
    };
    for (const auto& c : cases) {
        Report r;
        r.loadFile(fixture(QStringLiteral("mestre_detalhe.xml")));
        r.bindDataset(QStringLiteral("OS"), c.orders);
        r.bindDataset(QStringLiteral("Itens"), c.items);
        EXPECT_EQ(r.laysOutInBackground(), c.background) << c.what;
    }
    // Without a template the answer is a plain no, not an error.
    Report empty;
    EXPECT_FALSE(empty.laysOutInBackground()) << "no template";
}

// Parameterized tests run only once they are instantiated, so without this line the tests above
// would have no database to run on.
EXQ_INSTANTIATE_DB_TEST(ReportQuery);

} // namespace
