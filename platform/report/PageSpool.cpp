/*
 * Appends each finished page to a temporary file and rebuilds one page on request. begin must run
 * before the first add: it numbers the template's objects, and items are stored with that number
 * in place of their style pointer. add encodes a page and notes where its bytes start; page uses
 * these offsets to decode one page and keeps it as the current one. Writer and reader agree only
 * through the order of the fields, as the bytes carry no names or version, so a change in one must
 * be matched in the other.
 */
#include "platform/report/PageSpool.h"

#include "platform/report/ReportError.h"
#include "platform/report/TextRows.h"

#include <QDataStream>
#include <QDir>

namespace exq::report {

namespace {

// What an item carries besides its kind, box, style and text.
enum ItemParts : quint8 { HasRichText = 1, HasBars = 2, HasImage = 4, HasChart = 8 };

ReportError spoolError()
{
    return ReportError(QStringLiteral("Não foi possível preparar o relatório para exportação: "
                                      "a pasta temporária (%1) não pôde ser gravada.")
                           .arg(QDir::toNativeSeparators(QDir::tempPath())));
}

void writeRect(QDataStream& out, const QRectF& r)
{
    out << r.x() << r.y() << r.width() << r.height();
}

QRectF readRect(QDataStream& in)
{
    double x = 0, y = 0, w = 0, h = 0;
    in >> x >> y >> w >> h;
    return QRectF(x, y, w, h);
}

void writeChart(QDataStream& out, const ChartData& chart)
{
    // Each count precedes its list, as readChart has no other sign of where the list ends. Two
    // series of three values give 2, then for each series its label, colour, 3 and three numbers.
    out << qint32(chart.type) << chart.title << chart.categories << quint32(chart.series.size());
    for (const ChartData::Series& s : chart.series) {
        out << s.label << s.color << quint32(s.values.size());
        for (double v : s.values)
            out << v;
    }
}

std::shared_ptr<const ChartData> readChart(QDataStream& in)
{
    auto chart = std::make_shared<ChartData>();
    qint32 type = 0;
    quint32 series = 0;
    in >> type >> chart->title >> chart->categories >> series;
    chart->type = ChartSpec::Type(type);
    // Testing the status on each pass ends the loop at the first failed read, however large a
    // damaged count is. The caller checks the status afterwards.
    for (quint32 i = 0; i < series && in.status() == QDataStream::Ok; ++i) {
        ChartData::Series s;
        quint32 values = 0;
        in >> s.label >> s.color >> values;
        for (quint32 v = 0; v < values && in.status() == QDataStream::Ok; ++v) {
            double value = 0;
            in >> value;
            s.values.push_back(value);
        }
        chart->series.push_back(std::move(s));
    }
    return chart;
}

} // namespace

// QTemporaryFile replaces the XXXXXX with characters that make the name unique; the file itself is
// opened in begin.
PageSpool::PageSpool() : file_(QDir(QDir::tempPath()).filePath(QStringLiteral("exequorio-paginas-XXXXXX"))) {}

PageSpool::~PageSpool() = default;

void PageSpool::begin(std::shared_ptr<const ReportTemplate> source)
{
    // Holding the template keeps the style pointers valid in the pages read back.
    source_ = std::move(source);
    styles_.clear();
    styleIndex_.clear();
    // The template is only read here; the visitors take it as they take it everywhere else.
    auto& tmpl = const_cast<ReportTemplate&>(*source_);
    for (PageTemplate& p : tmpl.pages)
        forEachBand(p, [&](Band& band) {
            forEachObject(band, [&](ReportObject& o) {
                // The number is taken before the push, so the first object gets 0 and styles_[0]
                // leads back to it.
                styleIndex_.insert(&o, qint32(styles_.size()));
                styles_.push_back(&o);
            });
        });
    if (!file_.isOpen() && !file_.open())
        throw spoolError();
}

void PageSpool::add(RenderedPage page)
{
    // The text columns grow with each page and are complete once the last one is added, without
    // reading the file again.
    addTextColumns(page, columns_);
    bytes_.clear();
    {
        QDataStream out(&bytes_, QIODevice::WriteOnly);
        out << page.size.width() << page.size.height() << quint32(page.items.size());
        // A picture read from the rows goes once per page, however often the page shows it.
        std::vector<const QImage*> images;
        for (const RenderedItem& item : page.items) {
            // The flags tell the reader which optional fields follow: rich text with an image is 1
            // | 4 = 5.
            const quint8 parts = (item.richText.isEmpty() ? 0 : HasRichText) | (item.bars ? HasBars : 0) |
                                 (item.image ? HasImage : 0) | (item.chart ? HasChart : 0);
            // A style that is not one of the template's objects is stored as -1, which page()
            // rejects as unreadable.
            const auto style = styleIndex_.constFind(item.style);
            out << quint8(item.kind) << parts << (style == styleIndex_.constEnd() ? qint32(-1) : *style);
            writeRect(out, item.box);
            out << item.text;
            if (parts & HasRichText)
                out << item.richText;
            if (parts & HasBars) {
                out << quint32(item.bars->size());
                for (const QRectF& bar : *item.bars)
                    writeRect(out, bar);
            }
            if (parts & HasImage) {
                const auto seen = std::find(images.begin(), images.end(), item.image.get());
                // -1 announces a new image whose data follows; another number is the place of one
                // already written for this page. An image shown three times gives -1 with its
                // data, then 0 and 0. Images are matched by pointer, not by pixels, and the list
                // starts afresh on each page so that a page can be decoded alone.
                out << qint32(seen == images.end() ? -1 : seen - images.begin());
                if (seen == images.end()) {
                    out << *item.image;
                    images.push_back(item.image.get());
                }
            }
            if (parts & HasChart)
                writeChart(out, *item.chart);
        }
        if (out.status() != QDataStream::Ok)
            throw spoolError();
    }
    // Reading a page moves the file position, so the end is sought before each write.
    if (!file_.seek(end_) || file_.write(bytes_) != bytes_.size())
        throw spoolError();
    // The offset is recorded only after the whole page is written, so a failed write does not add
    // to the page count.
    offsets_.push_back(end_);
    end_ += bytes_.size();
}

const RenderedPage& PageSpool::page(int index)
{
    // The kept page saves a second decoding, as when the PDF export asks for page 0 to get its
    // size and then again to paint it. A call for another page replaces the content behind the
    // reference.
    if (index == currentIndex_)
        return current_;
    if (index < 0 || index >= pageCount())
        throw ReportError(QStringLiteral("A página %1 do relatório não existe.").arg(index + 1));
    const qint64 from = offsets_[size_t(index)];
    // A page ends where the next begins, the last one at end_. Pages of 500, 300 and 200 bytes
    // have offsets 0, 500 and 800, so page 1 is bytes 500 to 800.
    const qint64 to = size_t(index + 1) < offsets_.size() ? offsets_[size_t(index + 1)] : end_;
    const ReportError unreadable(QStringLiteral("Não foi possível ler as páginas preparadas do relatório."));
    // Bytes just added may still be in the file's write buffer, so they are flushed before
    // reading.
    if (!file_.flush() || !file_.seek(from))
        throw unreadable;
    bytes_ = file_.read(to - from);
    if (bytes_.size() != to - from)
        throw unreadable;

    QDataStream in(bytes_);
    RenderedPage page;
    double width = 0, height = 0;
    quint32 count = 0;
    in >> width >> height >> count;
    page.size = QSizeF(width, height);
    page.items.reserve(count);
    std::vector<std::shared_ptr<const QImage>> images;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        RenderedItem item;
        quint8 kind = 0, parts = 0;
        qint32 style = -1;
        in >> kind >> parts >> style;
        if (style < 0 || size_t(style) >= styles_.size())
            throw unreadable;
        item.kind = RenderedItem::Kind(kind);
        item.style = styles_[size_t(style)];
        item.box = readRect(in);
        in >> item.text;
        if (parts & HasRichText)
            in >> item.richText;
        if (parts & HasBars) {
            quint32 n = 0;
            in >> n;
            auto bars = std::make_shared<std::vector<QRectF>>();
            bars->reserve(n);
            for (quint32 b = 0; b < n && in.status() == QDataStream::Ok; ++b)
                bars->push_back(readRect(in));
            item.bars = std::move(bars);
        }
        if (parts & HasImage) {
            qint32 seen = -1;
            in >> seen;
            // New images join the list in the order they were written, so the stored numbers
            // match, and repeated pictures share one QImage.
            if (seen < 0) {
                auto image = std::make_shared<QImage>();
                in >> *image;
                images.push_back(std::move(image));
                item.image = images.back();
            } else if (size_t(seen) < images.size()) {
                item.image = images[size_t(seen)];
            } else {
                throw unreadable;
            }
        }
        if (parts & HasChart)
            item.chart = readChart(in);
        page.items.push_back(std::move(item));
    }
    // One check covers the reads above, and the current page is replaced only after it: a failed
    // read leaves the earlier page in place.
    if (in.status() != QDataStream::Ok)
        throw unreadable;
    current_ = std::move(page);
    currentIndex_ = index;
    return current_;
}

} // namespace exq::report
