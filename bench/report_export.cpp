// Peak memory of a report export: a list of EXQ_BENCH_ROWS sales (default 500,000 at full size) with a
// group per branch, read from a table on SQLite and, when EXQ_TEST_PG names a server (as
// scripts/bench.sh sets it), on PostgreSQL, written to PDF, XLSX and RTF:
// - ours: Report::exportTo, the pages spooled to a temporary file as they are laid out;
// - floor: the bare writer of the same output (QPdfWriter, libxlsxwriter in its constant
//   memory mode, plain RTF text) given the same lines, paged by hand, from a forward-only
//   query; it reads the rows twice, once to count the pages that "Página N de M" prints;
// - at a tenth of the rows, the pages kept whole, as the preview keeps them (what an export
//   cost before it spooled).
// Each export runs in a process of its own, which reports its peak resident memory (VmHWM)
// and its time. Goal: ours under 200 MB at 500,000 rows, near the floor.
#include "bench/Escala.h"
#include "bench/SalesListTemplate.h"
#include "platform/app/BrazilianFormat.h"
#include "platform/db/Connection.h"
#include "platform/report/Report.h"
#include "platform/report/Value.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <xlsxwriter.h>

using namespace exq;
using namespace exq::report;

namespace {

// Sales are split over this many branches, so a full list has this many group headers, totals and
// branch changes.
constexpr int kBranches = 20;
constexpr int kRepeats = 2;
const char* kFont = "Sans Serif";
// pageRows sees a group end when the branch name changes from one row to the next, so the rows of
// a branch must arrive together. The sort on nmFilial ensures that.
const QString kSelect = QStringLiteral("SELECT cdVenda, nmFilial, nmCliente, vlVenda FROM benchExportVenda "
                                       "ORDER BY nmFilial, cdVenda");

// Reads the high-water mark the Linux kernel keeps for this process, in kB. The mark covers the
// whole life of the process and does not fall when memory is freed. Gives 0 where the file or the
// entry is absent.
long peakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const auto m = QRegularExpression(QStringLiteral("VmHWM:\\s+(\\d+)")).match(QString::fromLatin1(status.readAll()));
    return m.hasMatch() ? m.captured(1).toLong() : 0;
}

// `where` is either the word "pg" or the path of an SQLite file.
db::ConnectionSettings settingsFor(const QString& where)
{
    if (where != QLatin1String("pg"))
        return db::ConnectionSettings::sqlite(where);
    const QString pg = qEnvironmentVariable("EXQ_TEST_PG");
    // The greedy first group splits at the last colon: "localhost:5433" gives host "localhost" and
    // port 5433. Without a numeric port the whole text is the host and the port is passed as 0.
    const auto match = QRegularExpression(QStringLiteral("^(.*):(\\d+)$")).match(pg);
    return db::ConnectionSettings::postgres(
        match.hasMatch() ? match.captured(1) : pg, match.hasMatch() ? match.captured(2).toInt() : 0,
        qEnvironmentVariable("EXQ_BENCH_PG_DB", QStringLiteral("postgres")), qEnvironmentVariable("EXQ_TEST_PG_USER"));
}

// Drops the table first, so a second call with fewer rows leaves only those rows.
void fill(db::Connection& c, int rows)
{
    c.exec(QStringLiteral("DROP TABLE IF EXISTS benchExportVenda"));
    c.exec(QStringLiteral("CREATE TABLE benchExportVenda (cdVenda INTEGER NOT NULL, nmFilial VARCHAR(40) NOT NULL, "
                          "nmCliente VARCHAR(100) NOT NULL, vlVenda BIGINT NOT NULL)"));
    const QString numbers =
        c.engine() == db::Engine::Postgres
            ? QStringLiteral("SELECT i FROM generate_series(1, %1) AS g (i)").arg(rows)
            : QStringLiteral("WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                             "SELECT i FROM n")
                  .arg(rows);
    // The integer division cuts the rows into equal consecutive runs. With 500,000 rows, i =
    // 25,000 gives 499,980 / 500,000 = 0 and "FILIAL 100", while i = 25,001 gives 1 and "FILIAL
    // 101". The last is 119, so the names have three digits throughout and sort as text in number
    // order.
    c.exec(QStringLiteral("INSERT INTO benchExportVenda (cdVenda, nmFilial, nmCliente, vlVenda) "
                          "SELECT i, 'FILIAL ' || CAST(100 + (i - 1) * %1 / %2 AS VARCHAR(10)), "
                          "'Cliente número ' || CAST(i AS VARCHAR(10)), i * 137 + 99 FROM (%3) N")
               .arg(kBranches)
               .arg(rows)
               .arg(numbers));
}

// ---- the floor: the same lines, paged by hand --------------------------------------------

// One printed line: texts at the template's columns (mm from the left margin), bold or not.
struct Cell {
    double x, w;
    QString text;
    // Sets the text against x + w instead of x. XlsxLines also uses it to find the cells that may
    // hold numbers.
    bool right = false;
};
struct Line {
    enum Kind { PageHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter } kind;
    // pageRows fills in y as it places the line, so the callers of put leave it 0. It counts from
    // the top edge of the paper, margin included, unlike a cell's x.
    double y, h;
    bool bold;
    std::vector<Cell> cells;
};

// What a writer does with the lines of each page.
struct LineWriter {
    // pageRows calls line for the lines of a page, footer last, and then pageEnd. The caller calls
    // finish once, after the last page. The destructor is virtual because runChild owns the writer
    // through this base.
    virtual ~LineWriter() = default;
    virtual void line(const Line& l) = 0;
    virtual void pageEnd() = 0;
    virtual void finish() = 0;
};

// Pages the rows as the template does (header, group header with its first row, detail,
// group footer, summary, footer with "Página N de M") and gives every line to `out`.
// Returns the page count.
int pageRows(db::Connection& c, int totalPages, LineWriter* out)
{
    QSqlQuery q(c.database());
    // Must come before exec. It lets the driver drop the rows already read, so a cached result
    // does not swell the memory being measured.
    q.setForwardOnly(true);
    if (!q.exec(kSelect))
        std::printf("floor query failed\n");
    // The body may run down to 297 - 10 - 6 = 281 mm: the height of A4 less the bottom margin and
    // the footer line, which is printed from 281 to 287.
    const double top = 10, limit = 297 - 10 - 6;
    double y = top;
    int page = 1;
    auto put = [&](Line l) {
        l.y = y;
        // The counting pass has no writer, but y still advances below, so both passes break pages
        // at the same rows.
        if (out)
            out->line(l);
        y += l.h;
    };
    auto footer = [&] {
        // Jumps to the fixed footer position however full the page is. The footer skips room(),
        // which would otherwise start another page for it.
        y = limit;
        put({Line::PageFooter,
             0,
             6,
             false,
             {{120, 70, QStringLiteral("Página %1 de %2").arg(page).arg(totalPages), true}}});
        if (out)
            out->pageEnd();
    };
    auto header = [&] {
        put({Line::PageHeader,
             0,
             7,
             true,
             {{0, 30, QStringLiteral("Código")},
              {30, 100, QStringLiteral("Cliente")},
              {150, 40, QStringLiteral("Valor"), true}}});
    };
    auto room = [&](double h) {
        // Tests where the line would end; the small tolerance keeps one that ends right at the
        // limit. After the page header y is 17, so 52 detail rows of 5 mm end at 277, and a 53rd
        // would end at 282, past 281, and opens a new page.
        if (y + h <= limit + 1e-6)
            return;
        footer();
        ++page;
        // y must return to the top before header() prints, since put places a line at the current
        // y.
        y = top;
        header();
    };
    // Printed before any row is read, so an empty table still gives one page with header, zero
    // total and footer.
    header();
    // An empty name means that no group is open yet. This relies on the filled branch names not
    // being empty.
    QString branch;
    qlonglong groupSum = 0, total = 0;
    // Prints the name and sum of the group that is ending, so it has to run before the loop
    // overwrites either.
    auto groupFooter = [&] {
        room(6);
        put({Line::GroupFooter,
             0,
             6,
             true,
             {{0, 150, QStringLiteral("Total ") + branch},
              {150, 40, formatValue(groupSum, QStringLiteral("cents")), true}}});
    };
    while (q.next()) {
        const QString rowBranch = q.value(1).toString();
        if (rowBranch != branch) {
            if (!branch.isEmpty())
                groupFooter();
            branch = rowBranch;
            groupSum = 0;
            // Asks for the header and one detail row together, 11 mm, so that a group header is
            // not left alone at the foot of a page.
            room(6 + 5);
            put({Line::GroupHeader, 0, 6, true, {{0, 190, QStringLiteral("Filial: ") + branch}}});
        }
        room(5);
        const qlonglong value = q.value(3).toLongLong();
        put({Line::Detail,
             0,
             5,
             false,
             {{0, 30, q.value(0).toString()},
              {30, 100, q.value(2).toString()},
              {150, 40, formatValue(value, QStringLiteral("cents")), true}}});
        // Sums stay in whole cents, free of rounding. At 500,000 rows the total is
        // 17,125,083,750,000, far beyond 32 bits.
        groupSum += value;
        total += value;
    }
    // No row follows the last group to reveal its end, so it is closed here.
    if (!branch.isEmpty())
        groupFooter();
    room(6);
    put({Line::Summary,
         0,
         6,
         true,
         {{0, 150, QStringLiteral("Total geral")}, {150, 40, formatValue(total, QStringLiteral("cents")), true}}});
    footer();
    return page;
}

class PdfLines : public LineWriter {
public:
    explicit PdfLines(const QString& path) : file_(path)
    {
        file_.open(QIODevice::WriteOnly);
        writer_ = std::make_unique<QPdfWriter>(&file_);
        // Must agree with dpmm_, which turns millimetres into this resolution's units.
        writer_->setResolution(1200);
        // The page has no margins of its own, so drawing starts at the paper's corner. line() adds
        // the 10 mm left margin itself, and y already includes the top one.
        writer_->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, {}));
        painter_.begin(writer_.get());
        // Corrects the point size if the writer's logical resolution is not 1200 dpi; at 1200 the
        // factor is 1.
        const double fontScale = dpmm_ * 25.4 / writer_->logicalDpiY();
        plain_ = QFont(QString::fromLatin1(kFont));
        plain_.setPointSizeF(9 * fontScale);
        bold_ = plain_;
        bold_.setBold(true);
        // Measured against the writer, not the screen, so that text widths come in the units used
        // for drawing.
        plainMetrics_ = std::make_unique<QFontMetricsF>(plain_, writer_.get());
        boldMetrics_ = std::make_unique<QFontMetricsF>(bold_, writer_.get());
    }
    void line(const Line& l) override
    {
        if (pendingPage_)
            writer_->newPage();
        pendingPage_ = false;
        const QFontMetricsF& m = l.bold ? *boldMetrics_ : *plainMetrics_;
        painter_.setFont(l.bold ? bold_ : plain_);
        // Centres the text in the line's height: from the middle of the line, the baseline lies
        // half the difference of ascent and descent lower. For y = 10 and h = 7 the middle is 13.5
        // mm, about 638 units.
        const double baseline = (l.y + l.h / 2) * dpmm_ + (m.ascent() - m.descent()) / 2;
        for (const Cell& c : l.cells) {
            // Half a millimetre of padding on either side. The value column (x 150, w 40) ends its
            // text at 199.5 mm from the paper's edge, and the first column starts its text at 10.5
            // mm.
            const double x =
                c.right ? (10 + c.x + c.w - 0.5) * dpmm_ - m.horizontalAdvance(c.text) : (10 + c.x + 0.5) * dpmm_;
            painter_.drawText(QPointF(x, baseline), c.text);
        }
    }
    void pageEnd() override { pendingPage_ = true; }
    void finish() override
    {
        // The order matters: the painter draws on the writer, and the writer still has the end of
        // the PDF to put into the file.
        painter_.end();
        writer_.reset();
        file_.close();
    }

private:
    // File, writer and painter are declared in order of dependence, so destruction takes them in
    // reverse and none outlives what it uses.
    QFile file_;
    std::unique_ptr<QPdfWriter> writer_;
    QPainter painter_;
    double dpmm_ = 1200 / 25.4;
    QFont plain_, bold_;
    std::unique_ptr<QFontMetricsF> plainMetrics_, boldMetrics_;
    bool pendingPage_ = false; // a new page opens when a line follows: the last footer ends it
};

class XlsxLines : public LineWriter {
public:
    explicit XlsxLines(const QString& path)
    {
        lxw_workbook_options options{};
        // In this mode the library writes a row out once a later one begins, so rows must come in
        // ascending order. row_ only grows, which keeps to that.
        options.constant_memory = LXW_TRUE;
        wb_ = workbook_new_opt(QFile::encodeName(path).constData(), &options);
        ws_ = workbook_add_worksheet(wb_, "Relatorio");
        bold_ = workbook_add_format(wb_);
        format_set_bold(bold_);
        money_ = workbook_add_format(wb_);
        format_set_num_format(money_, "#,##0.00");
        boldMoney_ = workbook_add_format(wb_);
        format_set_num_format(boldMoney_, "#,##0.00");
        format_set_bold(boldMoney_);
    }
    void line(const Line& l) override
    {
        for (const Cell& c : l.cells) {
            // Maps the columns' positions to sheet columns: 0 goes to column 0, 30 to 1, 120 (the
            // page number) to 2 and 150 (the values) to 3.
            const lxw_col_t col = c.x < 30 ? 0 : (c.x < 120 ? 1 : (c.x < 150 ? 2 : 3));
            bool ok = false;
            // Amounts are turned back into numbers so that the sheet holds numeric cells. Dots are
            // removed first as thousands separators, on a copy because remove edits in place.
            // Headings and page numbers are not tried, and text that does not parse is written as
            // a string.
            const double number = c.right && l.kind != Line::PageHeader && l.kind != Line::PageFooter
                                      ? exq::parseDecimal(QString(c.text).remove(QLatin1Char('.')), &ok)
                                      : 0;
            if (ok)
                worksheet_write_number(ws_, row_, col, number, l.bold ? boldMoney_ : money_);
            else
                worksheet_write_string(ws_, row_, col, c.text.toUtf8().constData(), l.bold ? bold_ : nullptr);
        }
        ++row_;
    }
    void pageEnd() override
    {
        // Excel takes at most 1,023 horizontal breaks in a sheet. The cap leaves room for the
        // closing 0, and pages beyond it get no break of their own. row_ is already the row after
        // the footer, which is where the break belongs.
        if (breaks_.size() < 1022)
            breaks_.push_back(row_);
    }
    void finish() override
    {
        if (!breaks_.empty())
            breaks_.pop_back();
        // The library takes no count and reads the breaks up to a 0. No real break can be 0, as a
        // page has written rows before it ends.
        breaks_.push_back(0);
        worksheet_set_h_pagebreaks(ws_, breaks_.data());
        // Writes the file and frees the workbook, so the sheet and format pointers are dead after
        // this.
        workbook_close(wb_);
    }

private:
    lxw_workbook* wb_;
    lxw_worksheet* ws_;
    lxw_format *bold_, *money_, *boldMoney_;
    lxw_row_t row_ = 0;
    std::vector<lxw_row_t> breaks_;
};

class RtfLines : public LineWriter {
public:
    explicit RtfLines(const QString& path) : file_(path)
    {
        file_.open(QIODevice::WriteOnly);
        file_.write("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss Arial;}}\n"
                    "{\\info{\\author Administrativo}}\n\\paperw11906\\paperh16838"
                    "\\margl567\\margr567\\margt567\\margb567\n");
    }
    void line(const Line& l) override
    {
        if (newPage_)
            file_.write("\\page\n");
        newPage_ = false;
        // \pard clears the tab stops, so every line sets them again, at 30, 120 and 150 mm.
        QByteArray out = "\\pard\\tx1701\\tx6803\\tx8504\\f0 ";
        for (const Cell& c : l.cells) {
            out += l.bold ? "{\\fs18\\b " : "{\\fs18 ";
            for (const QChar ch : c.text) {
                const ushort u = ch.unicode();
                if (u < 0x80)
                    out += char(u);
                else if (u <= 0xFF)
                    out += "\\'" + QByteArray::number(u, 16);
                else
                    out += "\\u" + QByteArray::number(qint16(u)) + '?';
            }
            out += "}\\tab ";
        }
        out += "\\par\n";
        file_.write(out);
    }
    void pageEnd() override { newPage_ = true; }
    void finish() override
    {
        file_.write("}\n");
        file_.close();
    }

private:
    QFile file_;
    bool newPage_ = false;
};

// ---- one export in this process -----------------------------------------------------------

ExportFormat formatOf(const QString& name)
{
    // Names other than "pdf" and "xlsx" mean RTF, the same fallback runChild uses for the bare
    // writers.
    return name == QLatin1String("pdf") ? ExportFormat::Pdf
                                        : (name == QLatin1String("xlsx") ? ExportFormat::Xlsx : ExportFormat::Rtf);
}

int runChild(const QString& way, const QString& format, const QString& where, const QString& out)
{
    db::Connection c(QStringLiteral("bench_export"));
    c.open(settingsFor(where));
    QElapsedTimer timer;
    // Started after the connection is open, so connecting is not timed. The floor's time includes
    // both of its passes.
    timer.start();
    int pages = 0;
    if (way == QLatin1String("floor")) {
        // The first pass only counts, because the footer of page 1 already needs the total.
        pages = pageRows(c, 0, nullptr);
        std::unique_ptr<LineWriter> writer;
        if (format == QLatin1String("pdf"))
            writer = std::make_unique<PdfLines>(out);
        else if (format == QLatin1String("xlsx"))
            writer = std::make_unique<XlsxLines>(out);
        else
            writer = std::make_unique<RtfLines>(out);
        pageRows(c, pages, writer.get());
        writer->finish();
    } else {
        Report report;
        report.loadXml(exq::bench::kSalesListTemplate);
        report.bindQuery(QStringLiteral("Vendas"), c, kSelect);
        if (way == QLatin1String("kept")) {
            // The whole document stays in memory until the export is written, which is the cost
            // that "kept" measures.
            const RenderedDocument doc = report.prepare();
            pages = int(doc.pages.size());
            exportDocument(formatOf(format), doc, out, report.exportSettings());
        } else {
            report.exportTo(formatOf(format), out);
        }
    }
    // measure() splits this line at its spaces and takes peak, time and size by position, so the
    // order of the fields must stay the same on both sides.
    std::printf("%ld %.0f %d %lld\n", peakKb(), timer.nsecsElapsed() / 1e6, pages,
                static_cast<long long>(QFileInfo(out).size()));
    return 0;
}

// ---- the parent: fills each engine's table, runs each export in a child --------------------

struct Measure {
    long peakKb = 0;
    double ms = 0;
    qint64 bytes = 0;
};

Measure measure(const QString& way, const QString& format, const QString& where, const QString& out)
{
    // A peak of 0 stands for "no run yet". The lowest peak and the lowest time are kept separately
    // and may come from different runs.
    Measure best{0, 1e300, 0};
    for (int i = 0; i < kRepeats; ++i) {
        QProcess child;
        // Runs this same program again. A fresh process per run is needed because the peak mark
        // would otherwise carry over from the run before.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), way, format, where, out});
        // Waits without a limit; the default of 30 seconds could cut off a long export.
        child.waitForFinished(-1);
        const QStringList fields =
            QString::fromLatin1(child.readAllStandardOutput()).simplified().split(QLatin1Char(' '));
        if (child.exitCode() != 0 || fields.size() < 4) {
            std::printf("  %s %s failed: %s\n", qPrintable(way), qPrintable(format),
                        child.readAllStandardError().constData());
            return {};
        }
        best.peakKb = best.peakKb == 0 ? fields[0].toLong() : std::min(best.peakKb, fields[0].toLong());
        best.ms = std::min(best.ms, fields[1].toDouble());
        best.bytes = fields[3].toLongLong();
    }
    return best;
}

void runEngine(const char* engine, const QString& where, int rows, const QTemporaryDir& dir)
{
    {
        // The block closes the filling connection before the child processes open the same
        // database.
        db::Connection c(QStringLiteral("bench_fill"));
        c.open(settingsFor(where));
        fill(c, rows);
        c.close();
    }
    std::printf("%s, %d rows\n", engine, rows);
    for (const char* format : {"pdf", "xlsx", "rtf"}) {
        const QString f = QString::fromLatin1(format);
        const Measure floor = measure(QStringLiteral("floor"), f, where, dir.filePath(QStringLiteral("floor.") + f));
        const Measure ours = measure(QStringLiteral("ours"), f, where, dir.filePath(QStringLiteral("ours.") + f));
        std::printf("  %-4s bare writer (floor): %7.1f MB %8.0f ms %6.1f MB file\n", format, floor.peakKb / 1024.0,
                    floor.ms, floor.bytes / 1048576.0);
        std::printf("  %-4s report engine:       %7.1f MB %8.0f ms %6.1f MB file   memory ratio %.2f, time ratio "
                    "%.2f (goal: under 200 MB)\n",
                    format, ours.peakKb / 1024.0, ours.ms, ours.bytes / 1048576.0,
                    double(ours.peakKb) / double(std::max(floor.peakKb, 1L)), ours.ms / floor.ms);
    }
    // What an export kept before it spooled: every page laid out, then written.
    {
        db::Connection c(QStringLiteral("bench_fill"));
        c.open(settingsFor(where));
        fill(c, rows / 10);
        c.close();
    }
    // Both ways run on the refilled, smaller table, so these two figures compare with each other
    // and not with those printed above.
    const Measure kept =
        measure(QStringLiteral("kept"), QStringLiteral("pdf"), where, dir.filePath(QStringLiteral("kept.pdf")));
    const Measure spooled =
        measure(QStringLiteral("ours"), QStringLiteral("pdf"), where, dir.filePath(QStringLiteral("ours.pdf")));
    std::printf("  pdf  at %d rows: every page kept %.1f MB, spooled %.1f MB\n", rows / 10, kept.peakKb / 1024.0,
                spooled.peakKb / 1024.0);
    // The SQLite file goes away with the temporary directory, but a table on the server would stay
    // behind unless dropped.
    db::Connection c(QStringLiteral("bench_fill"));
    c.open(settingsFor(where));
    c.exec(QStringLiteral("DROP TABLE benchExportVenda"));
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform when the application object is built, so this must come first. It lets
    // the benchmark and its children run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Program name, the flag and the four arguments that measure() passes make six.
    if (args.size() == 6 && args[1] == QLatin1String("--child"))
        return runChild(args[2], args[3], args[4], args[5]);
    // Shows results line by line even when the output goes to a pipe or file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int rows = qEnvironmentVariableIntValue("EXQ_BENCH_ROWS") > 0 ? qEnvironmentVariableIntValue("EXQ_BENCH_ROWS")
                                                                        : bench::escalado(500000);
    // Holds the database and the exported files, and must outlive both engine runs because its
    // destructor deletes them.
    QTemporaryDir dir;
    runEngine("SQLite", dir.filePath(QStringLiteral("export.sqlite")), rows, dir);
    if (!qEnvironmentVariable("EXQ_TEST_PG").isEmpty())
        runEngine("PostgreSQL", QStringLiteral("pg"), rows, dir);
    else
        std::printf("PostgreSQL: skipped (EXQ_TEST_PG not set; scripts/bench.sh sets it)\n");
    return 0;
}
