// The engine's features each rendered to PDF from a small template under fixtures/ and read
// back: word positions (pdftotext -bbox), pictures (pdfimages), pixels of charts.
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"

#include "tests/report/ReportTestSupport.h"
#include "tests/support/QtPrinters.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace exq::report;
using namespace exq::test::report;

namespace {

// googletest builds a fresh fixture object for each test, so each one writes into a temporary
// folder of its own and finds no file left by another. The folder is removed together with the
// object.
class Features : public ::testing::Test {
protected:
    // EXPECT_TRUE records a failed export but still returns the path, so the caller goes on to
    // read a file that may not be there. A test that exports twice and wants both files passes a
    // second name; otherwise both land on r.pdf.
    QString pdf(Report& report, const char* name = "r.pdf")
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(report.exportTo(ExportFormat::Pdf, path));
        return path;
    }
    // The page index starts at zero, while PdfWord counts pages from one. Texts come out in the
    // order in which the layout stored them; items of other kinds are skipped. at() throws when
    // the document has no such page.
    static QStringList texts(const RenderedDocument& doc, int page)
    {
        QStringList out;
        for (const RenderedItem& item : doc.pages.at(size_t(page)).items)
            if (item.kind == RenderedItem::Kind::Text)
                out << doc.textOf(item);
        return out;
    }
    QTemporaryDir dir;
};

// One report tries three cases: line breaks in the data, a text that has to wrap, and one short
// enough to leave the band as designed. Word positions are read from the PDF first, then the boxes
// from the layout itself.
TEST_F(Features, StretchingTextPushesTheNextRowBelowItsLastLine)
{
    Report r;
    r.loadFile(fixture(QStringLiteral("estica.xml")));
    // The last word occurs once in the text, so the place where it lands tells where the wrapped
    // text ends.
    const QString longText = QStringLiteral("primeira segunda terceira quarta quinta sexta sétima oitava nona décima "
                                            "undécima duodécima palavras que não cabem numa linha só ultimapalavra");
    r.bindRows(QStringLiteral("Obs"), {QStringLiteral("nome"), QStringLiteral("texto")},
               {{QStringLiteral("PRIMEIRO"), QStringLiteral("l1\nl2\nl3\nl4\nl5")},
                {QStringLiteral("SEGUNDO"), longText},
                {QStringLiteral("TERCEIRO"), QStringLiteral("curto")}});
    const auto words = pdfWords(pdf(r));
    const PdfWord& fifth = findWord(words, QStringLiteral("l5"));
    const PdfWord& second = findWord(words, QStringLiteral("SEGUNDO"));
    // The 0.1 lets the boxes of neighbouring lines touch or overlap by a hair, so that rounding in
    // the PDF does not fail a correct layout.
    EXPECT_GT(fifth.box.top(), findWord(words, QStringLiteral("l4")).box.bottom() - 0.1)
        << "five lines, one under another";
    EXPECT_GE(second.box.top(), fifth.box.bottom()) << "the next row starts below the fifth line";
    const PdfWord& end = findWord(words, QStringLiteral("ultimapalavra"));
    EXPECT_GT(end.box.top(), findWord(words, QStringLiteral("primeira")).box.bottom()) << "the long text wrapped";
    EXPECT_GE(findWord(words, QStringLiteral("TERCEIRO")).box.top(), end.box.bottom());

    // The frame grows with the band and the rule under the row moves down with it.
    const RenderedDocument doc = r.prepare();
    // Both lists keep the order of the items on the page, which is what lets the checks below pair
    // frames[0] with rules[0].
    std::vector<QRectF> frames, rules;
    for (const RenderedItem& item : doc.pages.at(0).items) {
        if (item.kind == RenderedItem::Kind::Rect)
            frames.push_back(item.box);
        if (item.kind == RenderedItem::Kind::Line)
            rules.push_back(item.box);
    }
    // One frame for each row. This is an ASSERT because the lines below index into the list and
    // would read past its end if a frame were absent.
    ASSERT_EQ(frames.size(), 3u);
    // 9 points are 9 / 72 * 25.4 = 3.2 mm, so five lines need about 15.9 mm. The 15 asked for here
    // is well above the 6 mm of a band that did not grow.
    EXPECT_GT(frames[0].height(), 5 * 3.0) << "five lines of 9-point text";
    EXPECT_NEAR(rules[0].top(), frames[0].bottom(), 0.01);
    EXPECT_NEAR(frames[1].top(), rules[0].top(), 0.01) << "no gap and no overlap between rows";
    EXPECT_NEAR(frames[2].height(), 6, 0.01) << "a short text keeps the band's height";
}

// Rows of two groups: A fills most of the first page, B (ten rows) fits on one page but not
// in what A leaves; C is longer than a page. Each row's text has `lines` lines.
std::vector<Row> groupRows(int aRows, int bRows, int cRows, int lines)
{
    std::vector<Row> rows;
    // The number runs on across the groups, so it identifies a row by itself: groupRows(9, 4, 30,
    // 3) gives A rows 1 to 9, B rows 10 to 13 and C rows 14 to 43.
    int cd = 1;
    // Captures by reference, so that successive calls continue the same numbering and append to
    // the same list. A count of zero adds nothing, and the group then has no rows in the report.
    auto add = [&](const QString& group, int count) {
        for (int i = 0; i < count; ++i, ++cd) {
            QStringList text;
            // Each word names its own place: r12l3 is the third line of row 12. It holds no blank,
            // so it comes back from the PDF as a single word.
            for (int l = 1; l <= lines; ++l)
                text << QStringLiteral("r%1l%2").arg(cd).arg(l);
            rows.push_back({group, cd, text.join(QLatin1Char('\n'))});
        }
    };
    add(QStringLiteral("A"), aRows);
    add(QStringLiteral("B"), bRows);
    add(QStringLiteral("C"), cRows);
    return rows;
}

TEST_F(Features, RowsThatDoNotFitMoveWholeWithTheHeadersRepeated)
{
    Report r;
    r.loadFile(fixture(QStringLiteral("quebra.xml")));
    r.bindRows(QStringLiteral("Itens"), {QStringLiteral("grupo"), QStringLiteral("cd"), QStringLiteral("texto")},
               groupRows(9, 4, 30, 3));
    const QString file = pdf(r);
    const auto words = pdfWords(file);
    const int pages = pdfPageCount(file);
    // On a single page the checks below would pass without any header having been repeated, so the
    // test stops here unless the rows really spread out.
    ASSERT_GE(pages, 4);

    // Every row's three lines share a page: rows move whole.
    for (int cd = 1; cd <= 43; ++cd) {
        // Comparing the first line with the third is enough, as the second lies between them.
        const int page = findWord(words, QStringLiteral("r%1l1").arg(cd)).page;
        EXPECT_EQ(findWord(words, QStringLiteral("r%1l3").arg(cd)).page, page) << "row " << cd;
    }
    // The column header opens every page, above the page's first row; the group's header
    // repeats on the pages its rows go on.
    for (int page = 1; page <= pages; ++page) {
        // words.size() stands for "not found": no valid index can equal it, and the checks after
        // the loop compare against it.
        size_t header = words.size(), firstRow = words.size();
        for (size_t i = 0; i < words.size(); ++i) {
            if (words[i].page != page)
                continue;
            // The second condition keeps the first match on the page; a later one must not
            // overwrite it, or the comparison of heights would use the wrong header.
            if (words[i].text == QLatin1String("CABECALHO") && header == words.size())
                header = i;
            if (words[i].text.startsWith(QLatin1Char('r')) && words[i].text.endsWith(QLatin1String("l1")) &&
                firstRow == words.size())
                firstRow = i;
        }
        ASSERT_LT(header, words.size()) << "page " << page;
        // A page on which no row begins has nothing to compare, but it must still have passed the
        // header check just above.
        if (firstRow < words.size()) {
            EXPECT_LT(words[header].box.top(), words[firstRow].box.top()) << "page " << page;
        }
    }
    int groupCHeaders = 0;
    // The group header reads back as two words, so a match needs "Grupo" followed directly by "C".
    // Stopping at i + 1 keeps the look ahead inside the list.
    for (size_t i = 0; i + 1 < words.size(); ++i)
        if (words[i].text == QLatin1String("Grupo") && words[i + 1].text == QLatin1String("C"))
            ++groupCHeaders;
    // Groups A and B take 9 + 4 = 13 rows, so C begins at row 14 and ends at row 13 + 30 = 43.
    const int cFirst = findWord(words, QStringLiteral("r14l1")).page;
    const int cLast = findWord(words, QStringLiteral("r43l1")).page;
    EXPECT_GT(cLast, cFirst);
    // If C ran from page 2 to page 4, this would ask for 4 - 2 + 1 = 3 headers. A lower count
    // means a page without one, a higher count a header printed twice.
    EXPECT_EQ(groupCHeaders, cLast - cFirst + 1) << "group C's header on each of its pages";
    // The loop above found at least one column header on each page; a total equal to the page
    // count leaves exactly one for each.
    EXPECT_EQ(std::count_if(words.begin(), words.end(), [](const PdfWord& w) { return w.text == "CABECALHO"; }), pages);
}

// The same rows are laid out twice, with and without keepTogether, so that the attribute alone
// explains where group B starts.
TEST_F(Features, AGroupThatFitsOnAPageIsKeptTogether)
{
    Report r;
    r.loadFile(fixture(QStringLiteral("quebra.xml")));
    // A5 with 10 mm margins and a 6 mm footer leaves 184 mm. Rows of three 9-point lines
    // (about 11 mm): group A takes about 150 mm, B about 57, so B would break.
    r.bindRows(QStringLiteral("Itens"), {QStringLiteral("grupo"), QStringLiteral("cd"), QStringLiteral("texto")},
               groupRows(12, 4, 0, 3));
    const auto words = pdfWords(pdf(r));
    // Row 12 is the last of group A. Its place on page 1 shows that B moves for its own sake and
    // not because A ran over.
    EXPECT_EQ(findWord(words, QStringLiteral("r12l3")).page, 1);
    // indexOfWord gives words.size() for a word that is not there, hence the check before the
    // index is used.
    const size_t groupB = indexOfWord(words, QStringLiteral("B"));
    ASSERT_LT(groupB, words.size());
    EXPECT_EQ(words[groupB].page, 2) << "group B would break: it starts on the next page";
    for (int cd = 13; cd <= 16; ++cd)
        EXPECT_EQ(findWord(words, QStringLiteral("r%1l1").arg(cd)).page, 2);

    // Without keepTogether, B starts under A.
    Report loose;
    QFile file(fixture(QStringLiteral("quebra.xml")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Editing the fixture's bytes keeps the rest of the template identical. The replacement
    // matches this exact spelling: if the fixture wrote the attribute differently, nothing would
    // be removed and B would still start on page 2.
    loose.loadXml(file.readAll().replace("keepTogether=\"true\"", ""));
    loose.bindRows(QStringLiteral("Itens"), {QStringLiteral("grupo"), QStringLiteral("cd"), QStringLiteral("texto")},
                   groupRows(12, 4, 0, 3));
    const auto looseWords = pdfWords(pdf(loose, "solto.pdf"));
    // About 150 of the 184 mm are used by A, and the 34 mm left are enough for B's header and its
    // first rows.
    EXPECT_EQ(looseWords.at(indexOfWord(looseWords, QStringLiteral("B"))).page, 1);
}

// The dataset has a single row holding 120 lines, so page breaks can come only from splitting the
// band, not from moving rows between pages.
TEST_F(Features, ABandTallerThanAPageSplitsBetweenLines)
{
    const QByteArray xml = R"(<report><page size="A5" margins="10,10,10,10">
      <reportTitle height="20"><text w="100" h="6">TITULO</text></reportTitle>
      <data dataset="T">
        <detail height="6" split="true"><text x="0" y="0" w="120" h="6" stretch="true">[T.texto]</text></detail>
      </data>
      <summary height="6"><text w="100" h="6">FIM</text></summary>
    </page></report>)";
    QStringList lines;
    for (int i = 1; i <= 120; ++i)
        lines << QStringLiteral("linha%1").arg(i);
    Report r;
    r.loadXml(xml);
    r.bindRows(QStringLiteral("T"), {QStringLiteral("texto")}, {{lines.join(QLatin1Char('\n'))}});
    const QString file = pdf(r);
    const auto words = pdfWords(file);
    EXPECT_GE(pdfPageCount(file), 3);
    // A band moved whole to a fresh page would put the first line on page 2.
    EXPECT_EQ(findWord(words, QStringLiteral("linha1")).page, 1) << "a splitting band starts under the title";
    // These two hold the place of the line before. Starting at page 1 and height 0 lets the first
    // line pass wherever it stands on the first page.
    int page = 1;
    double top = 0;
    for (int i = 1; i <= 120; ++i) {
        const PdfWord& w = findWord(words, QStringLiteral("linha%1").arg(i));
        // Heights compare only within a page. From 195 mm on page 1 to 12 mm on page 2 is a step
        // forward, because the page number decides first.
        EXPECT_TRUE(w.page > page || (w.page == page && w.box.top() > top)) << "line " << i << " in order";
        // An A5 page is 210 mm tall and its bottom margin 10, so text must end by 200 mm, with
        // half a millimetre of tolerance.
        EXPECT_LT(w.box.bottom(), 210 - 10 + 0.5) << "line " << i << " inside the page";
        page = w.page;
        top = w.box.top();
    }
    // The loop looks up one position for each line and would not notice a line drawn on both sides
    // of a break, so one line from the middle is counted.
    EXPECT_EQ(std::count_if(words.begin(), words.end(), [](const PdfWord& w) { return w.text == "linha60"; }), 1);
    // After the loop, page is the page of the last line: the summary follows the split band there
    // instead of opening another page.
    EXPECT_EQ(findWord(words, QStringLiteral("FIM")).page, page);
}

TEST_F(Features, AHiddenBandLeavesNoGap)
{
    Report r;
    r.loadFile(fixture(QStringLiteral("visivel.xml")));
    r.bindRows(QStringLiteral("L"), {QStringLiteral("nome"), QStringLiteral("mostra")},
               {{QStringLiteral("ALFA"), 1}, {QStringLiteral("BETA"), 0}, {QStringLiteral("GAMA"), 1}});
    r.setVariable(QStringLiteral("MostrarTotal"), QStringLiteral("false"));
    auto words = pdfWords(pdf(r));
    EXPECT_EQ(indexOfWord(words, QStringLiteral("BETA")), words.size());
    // ALFA and GAMA are one 6 mm band apart. Had BETA kept its space, the distance would be 12.
    EXPECT_NEAR(findWord(words, QStringLiteral("GAMA")).box.top() - findWord(words, QStringLiteral("ALFA")).box.top(),
                6.0, 0.2);
    EXPECT_EQ(indexOfWord(words, QStringLiteral("TOTAL")), words.size()) << "hidden by the variable";

    // The same report is exported again after the change, so the band's visibility has to be
    // worked out anew in each run.
    r.setVariable(QStringLiteral("MostrarTotal"), QStringLiteral("true"));
    words = pdfWords(pdf(r, "com-total.pdf"));
    EXPECT_NEAR(findWord(words, QStringLiteral("TOTAL")).box.top() - findWord(words, QStringLiteral("GAMA")).box.top(),
                6.0, 0.2);
}

TEST_F(Features, MasterDetailRowsNestUnderTheirMaster)
{
    // The same nesting from rows in memory: the detail block keeps the rows of its master.
    const QByteArray xml = R"(<report><page>
      <data dataset="M">
        <detail height="5"><text w="100" h="5">M[M.id]</text></detail>
        <data dataset="D" filter="D.idM = M.id">
          <detail height="5"><text x="10" w="100" h="5">D[D.idM].[Line#]</text></detail>
          <footer height="5"><text x="10" w="100" h="5">soma [SUM(D.v)]</text></footer>
        </data>
      </data>
      <summary height="5"><text w="100" h="5">total [SUM(M.id)]</text></summary>
    </page></report>)";
    // The rows of D are interleaved by master, so the filter has to pick them out: master 1 sums
    // 10 + 11 = 21, master 3 sums 30 + 31 + 32 = 93. Master 2 has none and prints neither detail
    // nor footer. Line# starts again at 1 under each master, and the outer sum is 1 + 2 + 3 = 6.
    Report r;
    r.loadXml(xml);
    r.bindRows(QStringLiteral("M"), {QStringLiteral("id")}, {{1}, {2}, {3}});
    r.bindRows(QStringLiteral("D"), {QStringLiteral("idM"), QStringLiteral("v")},
               {{1, 10}, {3, 30}, {1, 11}, {3, 31}, {3, 32}});
    const RenderedDocument doc = r.prepare();
    EXPECT_EQ(texts(doc, 0),
              (QStringList{"M1", "D1.1", "D1.2", "soma 21", "M2", "M3", "D3.1", "D3.2", "D3.3", "soma 93", "total 6"}));
}

TEST_F(Features, NamedObjectsChangeAtRunTime)
{
    Report r;
    r.loadFile(fixture(QStringLiteral("nomeado.xml")));
    r.setVariable(QStringLiteral("Numero"), QStringLiteral("42"));
    // The setters chain, each working on the same object. The new text holds an expression, which
    // must be evaluated at layout just like text from the template: it prints as "Contrato 42".
    r.object(QStringLiteral("memoTitulo"))
        .setText(QStringLiteral("Contrato [Numero]"))
        .setLeft(50)
        .setTop(10)
        .setFontSize(20);
    r.object(QStringLiteral("MEMORODAPE")).setVisible(false);
    // An unknown name throws at the lookup, so a misspelt one cannot pass as a change that had no
    // effect.
    EXPECT_THROW(r.object(QStringLiteral("naoExiste")), ReportError);

    const auto words = pdfWords(pdf(r));
    const PdfWord& title = findWord(words, QStringLiteral("Contrato"));
    // The left position counts from the margin: 10 + 50 plus half a millimetre gives 60.5, checked
    // to within 1 mm.
    EXPECT_NEAR(title.box.left(), 10 + 50 + 0.5, 1.0) << "moved right";
    EXPECT_GT(title.box.top(), 15) << "moved down from the top margin";
    // 20 points are 20 / 72 * 25.4 = 7.1 mm, so a word box over 6 mm shows that the larger size
    // took effect.
    EXPECT_GT(title.box.height(), 6.0) << "20 points tall";
    EXPECT_EQ(findWord(words, QStringLiteral("42")).page, 1);
    EXPECT_EQ(indexOfWord(words, QStringLiteral("Rodapé")), words.size());
}

// Pixels close to a colour in a region of the image.
int countPixels(const QImage& image, const QColor& color, const QRect& region)
{
    int n = 0;
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence <= in
    // both loops. The region must lie within the image.
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Each channel may differ by up to 39, which takes in edges softened by smoothing.
            // Against pure red, (230, 20, 20) counts and (200, 0, 0) does not, being 55 away.
            if (std::abs(c.red() - color.red()) < 40 && std::abs(c.green() - color.green()) < 40 &&
                std::abs(c.blue() - color.blue()) < 40)
                ++n;
        }
    return n;
}

TEST_F(Features, ChartsDrawTheirSeries)
{
    Report r;
    r.loadFile(fixture(QStringLiteral("grafico.xml")));
    // Income rises 10, 20, 30 while expense falls 30, 20, 5. The opposite slopes let the pixel
    // counts tell the two series apart.
    r.bindRows(QStringLiteral("Meses"), {QStringLiteral("mes"), QStringLiteral("receita"), QStringLiteral("despesa")},
               {{QStringLiteral("Jan"), 10, 30}, {QStringLiteral("Fev"), 20, 20}, {QStringLiteral("Mar"), 30, 5}});
    const QString file = pdf(r);
    const QString text = pdfText(file);
    for (const char* label : {"Barras", "Linha", "Pizza", "Receita", "Despesa", "Saldo", "Jan", "Fev", "Mar"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(label))) << label;

    // At 50 dpi a millimetre is about two pixels. Bars: red grows left to right, blue shrinks.
    const QImage page = renderPage(file, 1, 50, dir);
    ASSERT_FALSE(page.isNull());
    const double px = 50 / 25.4;
    // Turns millimetres on the page into pixels, cutting fractions off: region(130, 10, 60, 60)
    // starts at pixel (255, 19) and is 118 pixels wide and high.
    auto region = [&](double x, double y, double w, double h) {
        return QRect(int(x * px), int(y * px), int(w * px), int(h * px));
    };
    const QRect bars = region(10, 10, 190, 60);
    // The two windows cover 10 to 70 mm and 130 to 190 mm, leaving out the middle, so January's
    // bars are compared with March's.
    const int redLeft = countPixels(page, Qt::red, region(10, 10, 60, 60));
    const int redRight = countPixels(page, Qt::red, region(130, 10, 60, 60));
    const int blueLeft = countPixels(page, Qt::blue, region(10, 10, 60, 60));
    const int blueRight = countPixels(page, Qt::blue, region(130, 10, 60, 60));
    EXPECT_GT(countPixels(page, Qt::red, bars), 100);
    // The values stand 3 to 1 and only more than 2 to 1 is asked; for blue they stand 6 to 1 and
    // more than 3 is asked. The slack absorbs smoothed edges and rounding.
    EXPECT_GT(redRight, redLeft * 2) << "30 against 10";
    EXPECT_GT(blueLeft, blueRight * 3) << "30 against 5";
    EXPECT_GT(countPixels(page, QColor(0, 0xaa, 0), region(10, 75, 190, 60)), 30) << "the line";
    EXPECT_GT(countPixels(page, QColor(0x1f, 0x77, 0xb4), region(10, 140, 120, 60)), 100) << "first slice";
    EXPECT_GT(countPixels(page, QColor(0x2c, 0xa0, 0x2c), region(10, 140, 120, 60)), 100) << "third slice";

    // A chart over the dataset its own block is printing would lose the block's place.
    Report busy;
    // Loading stands outside the EXPECT_THROW: the template is accepted, and the clash is raised
    // when the report is laid out.
    busy.loadXml(R"(<report><page><data dataset="Meses"><detail height="40">
        <chart w="100" h="40" dataset="Meses" category="Meses.mes"><series value="Meses.receita"/></chart>
        </detail></data></page></report>)");
    busy.bindRows(QStringLiteral("Meses"), {QStringLiteral("mes"), QStringLiteral("receita")},
                  {{QStringLiteral("Jan"), 1}});
    EXPECT_THROW(busy.prepare(), ReportError);
}

TEST_F(Features, RichTextPrintsItsFormattingAndReadsNothingOutside)
{
    // The picture really exists and its saving is asserted, so its absence from the PDF cannot be
    // put down to a wrong path.
    const QString outside = dir.filePath(QStringLiteral("fora.png"));
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(outside));
    Report r;
    r.loadFile(fixture(QStringLiteral("html.xml")));
    // The first note names the same picture twice, as a file URL and as a bare path, because
    // either form could lead to the file. arg() fills both places.
    r.bindRows(QStringLiteral("Notas"), {QStringLiteral("texto")},
               {{QStringLiteral("<b>Negrito</b> e <i>itálico</i><br/>segunda linha<img src=\"file://%1\">"
                                "<img src=\"%1\">")
                     .arg(outside)},
                {QStringLiteral("<p>um</p><p>dois</p><p>três</p>")}});
    const QString file = pdf(r);
    const QString text = pdfText(file);
    // Bold and plain runs may come back with any blank or line break between them, so the pattern
    // accepts any white space.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Negrito\\s+e\\s+itálico")))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("<b>")));
    // pdffonts lists the fonts in the file; a bold one among them shows that the tag changed the
    // type and was not merely stripped.
    EXPECT_TRUE(run(QStringLiteral("pdffonts"), {file}).contains(QStringLiteral("Bold")));
    EXPECT_TRUE(pdfImageSizes(file).isEmpty()) << "an image named by the text is not read";
    const auto words = pdfWords(file);
    EXPECT_GT(findWord(words, QStringLiteral("segunda")).box.top(),
              findWord(words, QStringLiteral("Negrito")).box.bottom() - 0.1);
    EXPECT_GT(findWord(words, QStringLiteral("FIM")).box.top(),
              findWord(words, QStringLiteral("três")).box.bottom() - 0.1)
        << "the rich text's band grew with its paragraphs";

    // The other exports read its plain text.
    const RenderedDocument doc = r.prepare();
    // The rich text must appear in the layout as an ordinary text item, with its tags gone;
    // texts() would skip an item of another kind.
    EXPECT_TRUE(texts(doc, 0).first().startsWith(QStringLiteral("Negrito e itálico")));
}

TEST_F(Features, PdfOpensAfterExportThroughTheDesktopOpener)
{
    QStringList opened;
    bool succeeds = true;
    // The opener is set for the whole program and this one refers to local variables, so it has to
    // be taken away before the test returns.
    setDesktopOpener([&](const QString& path) {
        opened << path;
        return succeeds;
    });
    Report r;
    r.loadFile(fixture(QStringLiteral("nomeado.xml")));
    const QString path = dir.filePath(QStringLiteral("aberto.pdf"));
    EXPECT_TRUE(r.exportTo(ExportFormat::Pdf, path));
    EXPECT_TRUE(opened.isEmpty()) << "only when asked";

    r.exportSettings().openAfterExport = true;
    EXPECT_TRUE(r.exportTo(ExportFormat::Pdf, path));
    EXPECT_EQ(opened, QStringList{path});
    // The setting is still on here, so the unchanged count comes from the format alone.
    EXPECT_TRUE(r.exportTo(ExportFormat::Rtf, dir.filePath(QStringLiteral("r.rtf"))));
    EXPECT_EQ(opened.size(), 1) << "PDF only";

    // The lambda sees succeeds by reference, so its next answer is a failure without installing
    // another opener.
    succeeds = false;
    // The earlier exports left this file behind. Without removing it, the check that it exists
    // would prove nothing about the export that throws.
    QFile::remove(path);
    EXPECT_THROW(r.exportTo(ExportFormat::Pdf, path), ReportError);
    EXPECT_TRUE(QFile::exists(path)) << "the file is written all the same";
    setDesktopOpener({});
}

TEST_F(Features, DateAndTimeComeFromTheInstalledClockOrTheInstantGiven)
{
    // The clock is shared by all reports. It is cleared right after the layout, before the check,
    // so that a failure here leaves no fixed time for other tests.
    Report::setClock([] { return QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5)); });
    Report r;
    r.loadXml(
        R"(<report><page><reportTitle height="6"><text w="100" h="6">[Date] [Time]</text></reportTitle></page></report>)");
    const RenderedDocument doc = r.prepare();
    Report::setClock({});
    // Day comes before month: 2 January prints as 02/01.
    EXPECT_EQ(texts(doc, 0), QStringList{QStringLiteral("02/01/2030 03:04:05")});

    // An instant read beforehand (where the clock may be asked) is taken as it is: the clock is
    // not asked again on the thread that lays the report out.
    bool asked = false;
    // The clock holds a reference to asked and must be cleared before that variable goes out of
    // scope. It also returns a different date from the one given, so a wrong source would show in
    // the text.
    Report::setClock([&asked] {
        asked = true;
        return QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5));
    });
    const RenderedDocument given = r.prepare(std::nullopt, QDateTime(QDate(2031, 5, 6), QTime(7, 8, 9)));
    Report::setClock({});
    EXPECT_FALSE(asked);
    EXPECT_EQ(texts(given, 0), QStringList{QStringLiteral("06/05/2031 07:08:09")});
}

TEST_F(Features, AMissingTemplateIsEmptyOrAnErrorAsTheScreenChooses)
{
    Report r;
    EXPECT_FALSE(r.load(QStringLiteral("NaoExiste.fr3")));
    EXPECT_TRUE(r.isEmpty());
    // EXPECT_THROW would not give access to the message, which must name the template that was not
    // found. The line after load() is reached only if nothing was thrown.
    try {
        r.load(QStringLiteral("NaoExiste.fr3"), MissingTemplate::Error);
        ADD_FAILURE() << "a missing template was accepted";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("NaoExiste.fr3"))) << e.message().toStdString();
    }
}

} // namespace
