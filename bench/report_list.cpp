// The report engine against drawing the same texts straight onto a QPdfWriter, each
// rendered to a PDF in memory:
// - a 10,000-row list with a group per branch (header, total in the footer), a grand total,
//   page header and footer;
// - a 10,000-row list whose rows carry a text wrapped to one to six lines (the row grows);
// - a master-detail report of 1,000 masters with 10 detail rows each.
// Prints both times and the ratio (goal: at most 2), and the memory the prepared pages
// take per page at two row counts (it should not grow with the rows beyond the pages).
#include "bench/SalesListTemplate.h"
#include "platform/app/BrazilianFormat.h"
#include "platform/report/PdfExporter.h"
#include "platform/report/Report.h"
#include "platform/report/Value.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cstdio>
#include <functional>
#include <map>

using namespace exq::report;

namespace {

// Runs per call of best(), which keeps the fastest of them; compare() also loops this many times
// around best(), so there each side runs 3 x 3 = 9 timed times after its warm-up.
constexpr int kRepeats = 3;
constexpr int kBranches = 20;
const char* kFont = "Sans Serif";

const QByteArray& kTemplate = exq::bench::kSalesListTemplate;

// Rows come out sorted by branch, which both sides need: a group ends where the branch name
// changes. The values stand in the order of the field names bound in enginePdf and kbPerPage
// (cdVenda, nmFilial, nmCliente, vlVenda).
std::vector<Row> makeRows(int count)
{
    std::vector<Row> rows;
    rows.reserve(size_t(count));
    // i * kBranches / count cuts the rows into equal runs: with 10,000 rows, 0 to 499 give "FILIAL
    // 00" and 500 starts "FILIAL 01". The amount is in cents, widened to 64 bits before the
    // multiplication: row 0 gives 99, row 1 gives 236.
    for (int i = 0; i < count; ++i)
        rows.push_back({qlonglong(i + 1),
                        QStringLiteral("FILIAL %1").arg(i * kBranches / count, 2, 10, QLatin1Char('0')),
                        QStringLiteral("Cliente número %1").arg(i + 1), qlonglong(i) * 137 + 99});
    return rows;
}

// Returns milliseconds. The minimum is kept rather than the mean because other load on the machine
// can only lengthen a run.
double best(const std::function<void()>& work)
{
    // Larger than a real run could take, so the first measurement replaces it.
    double fastest = 1e18;
    for (int i = 0; i < kRepeats; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        fastest = std::min(fastest, double(t.nsecsElapsed()) / 1e6);
    }
    return fastest;
}

// The floor: the same texts at the same places, laid out by hand, on the bare writer.
QByteArray floorPdf(const std::vector<Row>& rows)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(1200);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, {}));
    QPainter p(&writer);
    // Device units per millimetre at 1200 dpi, about 47.24. Positions below are kept in
    // millimetres from the page's top left corner and converted when drawn.
    const double dpmm = 1200 / 25.4;
    // Scales point sizes to the chosen resolution; it comes to 1 when the writer reports 1200 as
    // its logical dpi. It has to be read after setResolution.
    const double fontScale = dpmm * 25.4 / writer.logicalDpiY();
    QFont plain(QString::fromLatin1(kFont));
    plain.setPointSizeF(9 * fontScale);
    QFont bold = plain;
    bold.setBold(true);
    // Measured against the writer, not the screen, so that widths and ascents come in the same
    // units as the drawing positions.
    const QFontMetricsF plainMetrics(plain, &writer), boldMetrics(bold, &writer);
    // The lowest point the body may reach: 297 mm of A4 less the 10 mm margin and the 6 mm footer,
    // so 281. The footer itself is drawn from there.
    const double limit = 297 - 10 - 6;
    double y = 10;
    int page = 1;
    // The bare writer lays out in one pass and can't know the page count while drawing, so the "de
    // N" text takes an estimate from the rows: 10,000 / 50 + 1 = 201.
    const int pagesGuess = int(rows.size() / 50 + 1);
    // Draws at the current y without moving it; callers advance y themselves. Left texts start at
    // x plus the 10 mm margin and 0.5 mm of padding. Right ones end 0.5 mm inside the box: x 150
    // and w 40 end at 199.5 mm. The baseline sits half of ascent minus descent below the middle of
    // the height h.
    auto text = [&](const QFont& f, const QFontMetricsF& m, double x, double h, const QString& s, bool right = false,
                    double w = 0) {
        p.setFont(f);
        const double px = right ? (x + w - 0.5) * dpmm - m.horizontalAdvance(s) : (x + 10.5) * dpmm;
        p.drawText(QPointF(right ? px + 10 * dpmm : px, (y + h / 2) * dpmm + (m.ascent() - m.descent()) / 2), s);
    };
    auto header = [&] {
        text(bold, boldMetrics, 0, 6, QStringLiteral("Código"));
        text(bold, boldMetrics, 30, 6, QStringLiteral("Cliente"));
        text(bold, boldMetrics, 150, 6, QStringLiteral("Valor"), true, 40);
        y += 7;
    };
    // Moves y to the footer's place because text() draws at y. The body position is lost, so
    // room() sets it again for the new page.
    auto footer = [&] {
        y = limit;
        text(plain, plainMetrics, 120, 6, QStringLiteral("Página %1 de %2").arg(page).arg(pagesGuess), true, 70);
    };
    // Call before drawing anything h mm high. A block ending exactly at the limit still fits: y
    // 276 with h 5 gives 281. Otherwise the footer has to be drawn before newPage, while the
    // painter is still on the old page, and the header after y is back at 10.
    auto room = [&](double h) {
        if (y + h <= limit)
            return;
        footer();
        writer.newPage();
        ++page;
        y = 10;
        header();
    };
    header();
    QString branch;
    qlonglong groupSum = 0, total = 0;
    // Reads branch and groupSum, so it must run before the loop below replaces them with the next
    // group's.
    auto groupFooter = [&] {
        room(6);
        text(bold, boldMetrics, 0, 6, QStringLiteral("Total ") + branch);
        text(bold, boldMetrics, 150, 6, formatValue(groupSum, QStringLiteral("cents")), true, 40);
        y += 6;
    };
    for (const Row& r : rows) {
        // The first row differs from the empty starting name and opens a group without closing
        // one; later changes print the previous group's total first.
        if (r[1].toString() != branch) {
            if (!branch.isEmpty())
                groupFooter();
            branch = r[1].toString();
            groupSum = 0;
            room(6);
            text(bold, boldMetrics, 0, 6, QStringLiteral("Filial: ") + branch);
            y += 6;
        }
        room(5);
        text(plain, plainMetrics, 0, 5, QString::number(r[0].toLongLong()));
        text(plain, plainMetrics, 30, 5, r[2].toString());
        text(plain, plainMetrics, 150, 5, formatValue(r[3], QStringLiteral("cents")), true, 40);
        y += 5;
        groupSum += r[3].toLongLong();
        total += r[3].toLongLong();
    }
    // The loop closes a group when the next one begins, so the last group is closed here, before
    // the grand total.
    groupFooter();
    room(6);
    text(bold, boldMetrics, 0, 6, QStringLiteral("Total geral"));
    text(bold, boldMetrics, 150, 6, formatValue(total, QStringLiteral("cents")), true, 40);
    footer();
    // Ending the painter makes the PDF engine write the document's closing part into the buffer;
    // out is complete after this.
    p.end();
    return out;
}

// Loading the template, binding, preparing and exporting all fall inside the measured time. The
// page count is handed out through the pointer when the caller wants it; timed calls leave it
// null.
QByteArray enginePdf(const std::vector<Row>& rows, size_t* pages = nullptr)
{
    Report report;
    report.loadXml(kTemplate);
    report.bindDataset(
        QStringLiteral("Vendas"),
        std::make_shared<MemoryDataset>(QStringList{QStringLiteral("cdVenda"), QStringLiteral("nmFilial"),
                                                    QStringLiteral("nmCliente"), QStringLiteral("vlVenda")},
                                        rows));
    const RenderedDocument doc = report.prepare();
    if (pages)
        *pages = doc.pages.size();
    QByteArray out;
    PdfExporter(ExportSettings()).render(doc, out);
    return out;
}

// What a prepared document holds per page (items and their texts): the engine keeps the
// pages it has laid out and one row per dataset, never the rows themselves.
double kbPerPage(const RenderedDocument& doc)
{
    // Counts capacity rather than size, since reserved room is memory held too, and two bytes for
    // each UTF-16 unit of text. What the items may own besides their text is not counted. The
    // document needs at least one page, as the sum is divided by the page count.
    double bytes = 0;
    for (const RenderedPage& page : doc.pages) {
        bytes += double(sizeof(RenderedPage) + page.items.capacity() * sizeof(RenderedItem));
        for (const RenderedItem& item : page.items)
            bytes += double(item.text.capacity() * 2);
    }
    return bytes / 1024.0 / double(doc.pages.size());
}

// Prepares the sales list at the given row count and measures it without exporting, so that the
// figure is for the laid-out pages alone.
double kbPerPage(int rowCount)
{
    const std::vector<Row> rows = makeRows(rowCount);
    Report report;
    report.loadXml(kTemplate);
    report.bindDataset(
        QStringLiteral("Vendas"),
        std::make_shared<MemoryDataset>(QStringList{QStringLiteral("cdVenda"), QStringLiteral("nmFilial"),
                                                    QStringLiteral("nmCliente"), QStringLiteral("vlVenda")},
                                        rows));
    return kbPerPage(report.prepare());
}

// The bare writer's page, fonts and the one way both sides place a line of text.
struct BareWriter {
    // Declared before the buffer that writes into it, so it is destroyed after the buffer. Its
    // content is complete once finish() has run.
    QByteArray out;
    QBuffer buffer{&out};
    // The same object as owned, kept as a plain pointer for the calls; finish() leaves it
    // dangling, so nothing may be drawn after that.
    QPdfWriter* writer = nullptr;
    QPainter painter;
    double dpmm = 1200 / 25.4;
    QFont plain, bold;
    std::unique_ptr<QFontMetricsF> plainMetrics, boldMetrics;
    std::unique_ptr<QPdfWriter> owned;

    // The order matters: the buffer is open before the writer uses it, resolution and page layout
    // are set before the painter begins, and the font scale and metrics are taken once the
    // resolution is in force.
    BareWriter()
    {
        buffer.open(QIODevice::WriteOnly);
        owned = std::make_unique<QPdfWriter>(&buffer);
        writer = owned.get();
        writer->setResolution(1200);
        writer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, {}));
        painter.begin(writer);
        const double fontScale = dpmm * 25.4 / writer->logicalDpiY();
        plain = QFont(QString::fromLatin1(kFont));
        plain.setPointSizeF(9 * fontScale);
        bold = plain;
        bold.setBold(true);
        plainMetrics = std::make_unique<QFontMetricsF>(plain, writer);
        boldMetrics = std::make_unique<QFontMetricsF>(bold, writer);
    }
    // Takes x in millimetres from the left margin but y from the top of the page, so callers start
    // at y = 10. For y 10 and h 6 the text is centred on 13 mm. It neither checks for room nor
    // advances y.
    void line(bool isBold, double x, double y, double h, const QString& s)
    {
        const QFontMetricsF& m = isBold ? *boldMetrics : *plainMetrics;
        painter.setFont(isBold ? bold : plain);
        painter.drawText(QPointF((x + 10.5) * dpmm, (y + h / 2) * dpmm + (m.ascent() - m.descent()) / 2), s);
    }
    // Call once, last. The painter has to end before its device is destroyed, and both are done
    // with the buffer before the bytes are returned.
    QByteArray finish()
    {
        painter.end();
        owned.reset();
        return out;
    }
};

// ---- rows with wrapped texts --------------------------------------------------------------

const QByteArray kWrappedTemplate = R"(<report name="Observacoes">
  <page name="Page1" size="A4" margins="10,10,10,10">
    <pageHeader height="7">
      <text x="0" y="0" w="30" h="6" bold="true">Código</text>
      <text x="30" y="0" w="100" h="6" bold="true">Observação</text>
    </pageHeader>
    <data dataset="Obs">
      <detail height="5">
        <text x="0" y="0" w="30" h="5" valign="top">[Obs.cd]</text>
        <text x="30" y="0" w="100" h="5" stretch="true">[Obs.texto]</text>
      </detail>
    </data>
    <pageFooter height="6"><text x="120" y="0" w="70" h="6" align="right">Página [Page#]</text></pageFooter>
  </page>
</report>)";

// Texts of one to six lines at 100 mm: eight to forty-eight words of a few letters.
std::vector<Row> makeWrappedRows(int count)
{
    std::vector<Row> rows;
    rows.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        QStringList words;
        // Cycles through six lengths so that short and tall rows alternate: i = 0 gives 1 * 8 - 2
        // = 6 words, i = 5 gives 46, and i = 6 starts over with 6.
        const int lines = i % 6 + 1;
        for (int w = 0; w < lines * 8 - 2; ++w)
            words << QStringLiteral("palavra%1").arg((i + w) % 97);
        rows.push_back({qlonglong(i + 1), words.join(QLatin1Char(' '))});
    }
    return rows;
}

// Kept apart from the export so that main can weigh the prepared pages without making a PDF.
RenderedDocument wrappedDocument(const std::vector<Row>& rows)
{
    Report report;
    report.loadXml(kWrappedTemplate);
    report.bindDataset(QStringLiteral("Obs"), std::make_shared<MemoryDataset>(
                                                  QStringList{QStringLiteral("cd"), QStringLiteral("texto")}, rows));
    return report.prepare();
}

QByteArray wrappedEnginePdf(const std::vector<Row>& rows, size_t* pages = nullptr)
{
    const RenderedDocument doc = wrappedDocument(rows);
    if (pages)
        *pages = doc.pages.size();
    QByteArray out;
    PdfExporter(ExportSettings()).render(doc, out);
    return out;
}

// The floor: each text measured once at its width, then drawn wrapped into its rectangle.
QByteArray wrappedFloorPdf(const std::vector<Row>& rows)
{
    BareWriter w;
    const double limit = 297 - 10 - 6;
    double y = 10;
    int page = 1;
    auto header = [&] {
        w.line(true, 0, y, 6, QStringLiteral("Código"));
        w.line(true, 30, y, 6, QStringLiteral("Observação"));
        y += 7;
    };
    header();
    // The template's 100 mm box less 0.5 mm of padding on each side. Measuring and drawing must
    // use the same width, or the lines would break differently from the height reserved.
    const double width = 99 * w.dpmm;
    for (const Row& r : rows) {
        const QString text = r[1].toString();
        // The rectangle's huge height leaves the width as the only bound, so the result's height
        // is that of the whole wrapped text.
        const QRectF bounds = w.plainMetrics->boundingRect(QRectF(0, 0, width, 1e9), Qt::TextWordWrap, text);
        // The row grows with its text but keeps the detail band's 5 mm as a minimum.
        const double h = std::max(5.0, bounds.height() / w.dpmm);
        // The whole row moves to the next page when it doesn't fit; a text is not split between
        // pages. The footer prints the current number and then counts up.
        if (y + h > limit) {
            w.line(false, 120, limit, 6, QStringLiteral("Página %1").arg(page++));
            w.writer->newPage();
            y = 10;
            header();
        }
        w.painter.setFont(w.plain);
        // The number stands at the top of the row, as valign="top" asks in the template, so its
        // baseline is one ascent below y instead of centred on a row that may be several lines
        // tall.
        w.painter.drawText(QPointF(10.5 * w.dpmm, (y * w.dpmm) + w.plainMetrics->ascent()),
                           QString::number(r[0].toLongLong()));
        w.painter.drawText(QRectF(40.5 * w.dpmm, y * w.dpmm, width, h * w.dpmm), Qt::TextWordWrap, text);
        y += h;
    }
    // The loop writes a footer when it leaves a page, so the last page gets its own here.
    w.line(false, 120, limit, 6, QStringLiteral("Página %1").arg(page));
    return w.finish();
}

// ---- master-detail ------------------------------------------------------------------------

const QByteArray kMasterDetailTemplate = R"(<report name="OrdensItens">
  <page name="Page1" size="A4" margins="10,10,10,10">
    <data dataset="OS">
      <detail height="6"><text x="0" y="0" w="190" h="6" bold="true">OS [OS.cdOS] - [OS.nmFalecido]</text></detail>
      <data dataset="Itens">
        <param name="idOS" value="OS.idOS"/>
        <detail height="5">
          <text x="10" y="0" w="120" h="5">[Itens.nmItem]</text>
          <text x="150" y="0" w="40" h="5" align="right" format="cents">[Itens.vlItem]</text>
        </detail>
        <footer height="6">
          <text x="10" y="0" w="140" h="6" bold="true">Total da OS</text>
          <text x="150" y="0" w="40" h="6" bold="true" align="right" format="cents">[SUM(Itens.vlItem)]</text>
        </footer>
      </data>
    </data>
    <pageFooter height="6"><text x="120" y="0" w="70" h="6" align="right">Página [Page#]</text></pageFooter>
  </page>
</report>)";

// The detail rows of each master, found by its key as an indexed query would find them.
class ItemsByOrder : public Dataset {
public:
    // Keeps a reference and copies nothing: the map must outlive the dataset and stay unchanged
    // while rows_ points into it.
    explicit ItemsByOrder(const std::map<qlonglong, std::vector<Row>>& items) : items_(items) {}
    // Leaves no rows to read: until reopen() has picked a master, next() returns false.
    void open() override
    {
        rows_ = nullptr;
        pos_ = 0;
    }
    // Picks one master's rows and starts them from the top. The template passes a single
    // parameter, so its value is taken by position and its name isn't looked at. An unknown key
    // gives an empty detail, not an error.
    void reopen(const exq::db::SqlParams& params) override
    {
        pos_ = 0;
        const auto it = items_.find(params.items().value(0).second.toLongLong());
        rows_ = it == items_.end() ? nullptr : &it->second;
    }
    // In the order in which makeMasterDetail fills each item row; the two must change together.
    QStringList fields() const override { return {QStringLiteral("nmItem"), QStringLiteral("vlItem")}; }
    bool next(Row& row) override
    {
        if (!rows_ || pos_ >= rows_->size())
            return false;
        row = (*rows_)[pos_++];
        return true;
    }

private:
    const std::map<qlonglong, std::vector<Row>>& items_;
    // Null when no master has been picked or the last key had no entry.
    const std::vector<Row>* rows_ = nullptr;
    size_t pos_ = 0;
};

// The first value of each order is its key in items; masterDetailFloorPdf looks it up with at(),
// which throws if the entry is missing.
struct MasterDetailRows {
    std::vector<Row> orders;
    std::map<qlonglong, std::vector<Row>> items;
};

MasterDetailRows makeMasterDetail(int masters, int perMaster)
{
    MasterDetailRows data;
    for (int m = 1; m <= masters; ++m) {
        data.orders.push_back(
            {qlonglong(m), QStringLiteral("%1/2026").arg(m), QStringLiteral("Falecido número %1").arg(m)});
        // Creates the entry even when perMaster is 0, so each order can be found in the map.
        // Amounts are cents: item 2 of order 3 is worth 3 * 100 + 2 * 37 = 374.
        auto& items = data.items[m];
        for (int i = 1; i <= perMaster; ++i)
            items.push_back({QStringLiteral("Item %1 da ordem %2").arg(i).arg(m), qlonglong(m) * 100 + i * 37});
    }
    return data;
}

RenderedDocument masterDetailDocument(const MasterDetailRows& data)
{
    Report report;
    report.loadXml(kMasterDetailTemplate);
    report.bindDataset(
        QStringLiteral("OS"),
        std::make_shared<MemoryDataset>(
            QStringList{QStringLiteral("idOS"), QStringLiteral("cdOS"), QStringLiteral("nmFalecido")}, data.orders));
    // The dataset refers to the caller's map. The report is local and gone before the caller's
    // data, which also holds for the temporaries main passes in.
    report.bindDataset(QStringLiteral("Itens"), std::make_shared<ItemsByOrder>(data.items));
    return report.prepare();
}

QByteArray masterDetailEnginePdf(const MasterDetailRows& data, size_t* pages = nullptr)
{
    const RenderedDocument doc = masterDetailDocument(data);
    if (pages)
        *pages = doc.pages.size();
    QByteArray out;
    PdfExporter(ExportSettings()).render(doc, out);
    return out;
}

// Draws what the template describes, without a page header. An order with ten items takes 6 + 10 *
// 5 + 6 = 62 mm of the 271 mm between margin and footer, and may be split between pages, since
// room is asked for line by line.
QByteArray masterDetailFloorPdf(const MasterDetailRows& data)
{
    BareWriter w;
    const double limit = 297 - 10 - 6;
    double y = 10;
    int page = 1;
    auto room = [&](double h) {
        if (y + h <= limit)
            return;
        w.line(false, 120, limit, 6, QStringLiteral("Página %1").arg(page++));
        w.writer->newPage();
        y = 10;
    };
    // Right-aligned counterpart of BareWriter::line for the amounts: both amount boxes end at 10 +
    // 150 + 40 mm, less 0.5 mm of padding, so the text's own width is subtracted from 199.5 mm.
    auto right = [&](bool isBold, double y0, double h, const QString& s) {
        const QFontMetricsF& m = isBold ? *w.boldMetrics : *w.plainMetrics;
        w.painter.setFont(isBold ? w.bold : w.plain);
        w.painter.drawText(
            QPointF(199.5 * w.dpmm - m.horizontalAdvance(s), (y0 + h / 2) * w.dpmm + (m.ascent() - m.descent()) / 2),
            s);
    };
    for (const Row& order : data.orders) {
        room(6);
        w.line(true, 0, y, 6, QStringLiteral("OS %1 - %2").arg(order[1].toString(), order[2].toString()));
        y += 6;
        // Starts again for each order, as the SUM in the detail's footer covers one master's
        // items.
        qlonglong sum = 0;
        for (const Row& item : data.items.at(order[0].toLongLong())) {
            room(5);
            w.line(false, 10, y, 5, item[0].toString());
            right(false, y, 5, formatValue(item[1], QStringLiteral("cents")));
            sum += item[1].toLongLong();
            y += 5;
        }
        room(6);
        w.line(true, 10, y, 6, QStringLiteral("Total da OS"));
        right(true, y, 6, formatValue(sum, QStringLiteral("cents")));
        y += 6;
    }
    w.line(false, 120, limit, 6, QStringLiteral("Página %1").arg(page));
    return w.finish();
}

// The PDFs the two functions return are dropped; their times are what is compared. The page count
// is just printed, so the caller has to find it beforehand.
void compare(const char* what, const std::function<QByteArray()>& engine, const std::function<QByteArray()>& floor,
             size_t pages)
{
    engine(); // warm up fonts and caches for both
    floor();
    double engineMs = 1e18, floorMs = 1e18;
    for (int i = 0; i < kRepeats; ++i) { // in turns, so a slow moment weighs on both alike
        engineMs = std::min(engineMs, best([&] { engine(); }));
        floorMs = std::min(floorMs, best([&] { floor(); }));
    }
    std::printf("%s, %zu pages\n", what, pages);
    std::printf("  bare QPdfWriter (floor): %8.1f ms\n", floorMs);
    std::printf("  report engine:           %8.1f ms\n", engineMs);
    // Engine time over bare time: 300 ms against 200 ms prints 1.50.
    std::printf("  ratio: %.2f (goal: at most 2)\n", engineMs / floorMs);
}

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before QApplication is constructed, which is when Qt chooses its platform
    // plugin. With it the benchmark needs no display, while fonts still work.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::vector<Row> rows = makeRows(10000);
    size_t pages = 0;
    enginePdf(rows, &pages); // warm up fonts and caches for both
    floorPdf(rows);
    // The list is timed in two blocks, three bare runs and then three engine runs, unlike the
    // later reports, which alternate inside compare().
    const double floorMs = best([&] { floorPdf(rows); });
    const double engineMs = best([&] { enginePdf(rows); });
    std::printf("report list, %zu rows, %zu pages\n", rows.size(), pages);
    std::printf("  bare QPdfWriter (floor): %8.1f ms\n", floorMs);
    std::printf("  report engine:           %8.1f ms\n", engineMs);
    std::printf("  ratio: %.2f (goal: at most 2)\n", engineMs / floorMs);
    const double small = kbPerPage(5000), large = kbPerPage(20000);
    std::printf("  prepared pages: %.1f KB/page at 5,000 rows, %.1f KB/page at 20,000 rows\n", small, large);

    const std::vector<Row> wrapped = makeWrappedRows(10000);
    size_t wrappedPages = 0;
    // An untimed run to learn the page count, which the lambdas given to compare() don't report.
    wrappedEnginePdf(wrapped, &wrappedPages);
    compare(
        "wrapped texts of one to six lines, 10,000 rows", [&] { return wrappedEnginePdf(wrapped); },
        [&] { return wrappedFloorPdf(wrapped); }, wrappedPages);
    std::printf("  prepared pages: %.1f KB/page at 5,000 rows, %.1f KB/page at 20,000 rows\n",
                kbPerPage(wrappedDocument(makeWrappedRows(5000))), kbPerPage(wrappedDocument(makeWrappedRows(20000))));

    // The map inside is read by reference in each engine run below, so it stays alive and
    // unchanged until the comparison is over.
    const MasterDetailRows orders = makeMasterDetail(1000, 10);
    size_t orderPages = 0;
    masterDetailEnginePdf(orders, &orderPages);
    compare(
        "master-detail, 1,000 masters with 10 details each", [&] { return masterDetailEnginePdf(orders); },
        [&] { return masterDetailFloorPdf(orders); }, orderPages);
    std::printf("  prepared pages: %.1f KB/page at 500 masters, %.1f KB/page at 2,000 masters\n",
                kbPerPage(masterDetailDocument(makeMasterDetail(500, 10))),
                kbPerPage(masterDetailDocument(makeMasterDetail(2000, 10))));
    return 0;
}
