/*
 * Reads exported PDFs back through command-line tools and makes the sales rows the report tests
 * bind. The PDF helpers start a tool through run or runBytes and parse its text output or load the
 * picture it wrote, so a tool that does not finish is recorded as a test failure in one place and
 * its caller goes on with empty output. Helpers that write pictures put them in the caller's
 * temporary folder.
 */
#include "tests/report/ReportTestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace exq::test::report {

QString fixture(const QString& name)
{
    return QDir(QStringLiteral(EXQ_REPORT_FIXTURES)).filePath(name);
}

QString run(const QString& program, const QStringList& args)
{
    return QString::fromUtf8(runBytes(program, args));
}

QByteArray runBytes(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // waitForFinished also returns false when the program could not be started or takes longer
    // than 60 seconds. The exit code is not looked at, so a tool that ends with an error still
    // gives whatever it printed.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << program.toStdString() << " did not finish";
        return {};
    }
    return p.readAllStandardOutput();
}

QByteArray png(int width, int height, Qt::GlobalColor colour)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

QString pdfText(const QString& pdf)
{
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

QString pdfInfo(const QString& pdf)
{
    return run(QStringLiteral("pdfinfo"), {pdf});
}

int pdfPageCount(const QString& pdf)
{
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(pdfInfo(pdf));
    // Without a page line, as after a failed run, the count is -1, which no expected number of
    // pages equals.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QStringList decodeSymbols(const QString& pdf, int page, const QTemporaryDir& dir)
{
    // With -singlefile pdftoppm adds just ".png" to the prefix and no page number, which is the
    // name zbarimg is given below. A second call with the same folder overwrites the picture.
    const QString prefix = dir.filePath(QStringLiteral("page"));
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), QStringLiteral("-gray"),
         QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
         QStringLiteral("-singlefile"), pdf, prefix});
    return run(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), prefix + QStringLiteral(".png")})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

std::vector<PdfWord> pdfWords(const QString& pdf)
{
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // One expression matches both page and word tags, so they come out in document order and the
    // page counter is right when a word is reached.
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page [^>]*>|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    // PDF lengths are in points, 72 to the inch: 595 points become about 209.9 mm.
    constexpr double mmPerPoint = 25.4 / 72;
    std::vector<PdfWord> words;
    int page = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        QString text = m.captured(5);
        text.replace(QLatin1String("&amp;"), QLatin1String("&"))
            .replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&apos;"), QLatin1String("'"));
        words.push_back({page, text,
                         QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()) * mmPerPoint,
                                QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()) * mmPerPoint)});
    }
    return words;
}

// The search includes position `from`, so going on after a match takes its index plus one. Not
// found gives words.size().
size_t indexOfWord(const std::vector<PdfWord>& words, const QString& text, size_t from)
{
    for (size_t i = from; i < words.size(); ++i)
        if (words[i].text == text)
            return i;
    return words.size();
}

const PdfWord& findWord(const std::vector<PdfWord>& words, const QString& text, size_t from)
{
    // Static, so the reference returned for a word that was not found stays valid. A found word's
    // reference lives as long as the caller's vector.
    static const PdfWord none{0, QString(), QRectF()};
    const size_t i = indexOfWord(words, text, from);
    if (i < words.size())
        return words[i];
    ADD_FAILURE() << "no word " << text.toStdString() << " in the PDF";
    return none;
}

QStringList pdfImageSizes(const QString& pdf)
{
    QStringList sizes;
    const QStringList lines = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'));
    // The listing starts with two heading lines. Column 2 is the type, and keeping "image" leaves
    // out other entries such as soft masks; columns 3 and 4 are width and height.
    for (const QString& line : lines.mid(2)) {
        const QStringList cols = line.simplified().split(QLatin1Char(' '));
        if (cols.size() > 4 && cols[2] == QLatin1String("image"))
            sizes << cols[3] + QLatin1Char(' ') + cols[4];
    }
    return sizes;
}

QImage renderPage(const QString& pdf, int page, int dpi, const QTemporaryDir& dir)
{
    const QString prefix = dir.filePath(QStringLiteral("render%1").arg(page));
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                     QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                     QString::number(page), QStringLiteral("-singlefile"), pdf, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

QStringList salesFields()
{
    return {QStringLiteral("cdVenda"), QStringLiteral("nmFilial"), QStringLiteral("nmCliente"),
            QStringLiteral("vlVenda")};
}

// The code counts on from branch to branch, so each sale and client is unique. The value depends
// on it: code 3 gives 350 cents. The product is worked out in 64 bits.
std::vector<exq::report::Row> salesRows(const QStringList& branches, int perBranch)
{
    std::vector<exq::report::Row> rows;
    int code = 1;
    for (const QString& branch : branches)
        for (int i = 0; i < perBranch; ++i, ++code)
            rows.push_back({code, branch, QStringLiteral("Cliente %1").arg(code), qlonglong(code) * 100 + 50});
    return rows;
}

} // namespace exq::test::report
