// The report engine against drawing the same texts straight onto a QPdfWriter:
// a 10,000-row list with a group per branch (header, total in the footer), a grand total,
// page header and footer, rendered to a PDF in memory.
// Prints both times and the ratio (goal: at most 2), and the memory the prepared pages
// take per page at two row counts (it should not grow with the rows beyond the pages).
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

using namespace exq::report;

namespace {

constexpr int kRepeats = 3;
constexpr int kBranches = 20;
const char* kFont = "Sans Serif";

const QByteArray kTemplate = R"(<report name="Lista">
  <page name="Page1" size="A4" margins="10,10,10,10">
    <pageHeader height="7">
      <text x="0" y="0" w="30" h="6" bold="true">Código</text>
      <text x="30" y="0" w="100" h="6" bold="true">Cliente</text>
      <text x="150" y="0" w="40" h="6" bold="true" align="right">Valor</text>
    </pageHeader>
    <data dataset="Vendas">
      <group by="Vendas.nmFilial">
        <groupHeader height="6"><text x="0" y="0" w="190" h="6" bold="true">Filial: [Vendas.nmFilial]</text></groupHeader>
        <groupFooter height="6">
          <text x="0" y="0" w="150" h="6" bold="true">Total [Vendas.nmFilial]</text>
          <text x="150" y="0" w="40" h="6" bold="true" align="right" format="cents">[SUM(Vendas.vlVenda)]</text>
        </groupFooter>
      </group>
      <detail height="5">
        <text x="0" y="0" w="30" h="5">[Vendas.cdVenda]</text>
        <text x="30" y="0" w="100" h="5">[Vendas.nmCliente]</text>
        <text x="150" y="0" w="40" h="5" align="right" format="cents">[Vendas.vlVenda]</text>
      </detail>
    </data>
    <summary height="6">
      <text x="0" y="0" w="150" h="6" bold="true">Total geral</text>
      <text x="150" y="0" w="40" h="6" bold="true" align="right" format="cents">[SUM(Vendas.vlVenda)]</text>
    </summary>
    <pageFooter height="6"><text x="120" y="0" w="70" h="6" align="right">Página [Page#] de [TotalPages#]</text></pageFooter>
  </page>
</report>)";

std::vector<Row> makeRows(int count)
{
    std::vector<Row> rows;
    rows.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        rows.push_back({qlonglong(i + 1),
                        QStringLiteral("FILIAL %1").arg(i * kBranches / count, 2, 10, QLatin1Char('0')),
                        QStringLiteral("Cliente número %1").arg(i + 1), qlonglong(i) * 137 + 99});
    return rows;
}

double best(const std::function<void()>& work)
{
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
    const double dpmm = 1200 / 25.4;
    const double fontScale = dpmm * 25.4 / writer.logicalDpiY();
    QFont plain(QString::fromLatin1(kFont));
    plain.setPointSizeF(9 * fontScale);
    QFont bold = plain;
    bold.setBold(true);
    const QFontMetricsF plainMetrics(plain, &writer), boldMetrics(bold, &writer);
    const double limit = 297 - 10 - 6;
    double y = 10;
    int page = 1;
    const int pagesGuess = int(rows.size() / 50 + 1);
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
    auto footer = [&] {
        y = limit;
        text(plain, plainMetrics, 120, 6, QStringLiteral("Página %1 de %2").arg(page).arg(pagesGuess), true, 70);
    };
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
    auto groupFooter = [&] {
        room(6);
        text(bold, boldMetrics, 0, 6, QStringLiteral("Total ") + branch);
        text(bold, boldMetrics, 150, 6, formatValue(groupSum, QStringLiteral("cents")), true, 40);
        y += 6;
    };
    for (const Row& r : rows) {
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
    groupFooter();
    room(6);
    text(bold, boldMetrics, 0, 6, QStringLiteral("Total geral"));
    text(bold, boldMetrics, 150, 6, formatValue(total, QStringLiteral("cents")), true, 40);
    footer();
    p.end();
    return out;
}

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
    const RenderedDocument doc = report.prepare();
    double bytes = 0;
    for (const RenderedPage& page : doc.pages) {
        bytes += double(sizeof(RenderedPage) + page.items.capacity() * sizeof(RenderedItem));
        for (const RenderedItem& item : page.items)
            bytes += double(item.text.capacity() * 2);
    }
    return bytes / 1024.0 / double(doc.pages.size());
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::vector<Row> rows = makeRows(10000);
    size_t pages = 0;
    enginePdf(rows, &pages); // warm up fonts and caches for both
    floorPdf(rows);
    const double floorMs = best([&] { floorPdf(rows); });
    const double engineMs = best([&] { enginePdf(rows); });
    std::printf("report list, %zu rows, %zu pages\n", rows.size(), pages);
    std::printf("  bare QPdfWriter (floor): %8.1f ms\n", floorMs);
    std::printf("  report engine:           %8.1f ms\n", engineMs);
    std::printf("  ratio: %.2f (goal: at most 2)\n", engineMs / floorMs);
    const double small = kbPerPage(5000), large = kbPerPage(20000);
    std::printf("  prepared pages: %.1f KB/page at 5,000 rows, %.1f KB/page at 20,000 rows\n", small, large);
    return 0;
}
