/*
 * Checks report workbooks from layout and rows to the finished file, and the export path behind a
 * report screen. The first group of tests builds workbooks in a temporary folder from in-memory
 * rows, saves them and reads the cells back; it also looks at file names, permissions and what is
 * left in the folder after a failure. The second group runs SQL statements through the export
 * call, with the desktop opener replaced by a recorder, and checks the dialogs, the opened paths
 * and the working folder. There, rows must be recorded before a statement is built, since the
 * statement takes the ids they leave behind.
 */
#include "core/services/ReportWorkbook.h"
#include "core/Local.h"
#include "platform/db/DbError.h"
#include "platform/db/Money.h"
#include "platform/report/Dataset.h"
#include "platform/workbook/DesktopOpener.h"
#include "tests/support/DbFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/workbook/XlsxReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using exq::excel::ColumnKind;
using exq::excel::ReportSheet;
using exq::excel::ReportWorkbook;
using exq::test::XlsxReader;
using exq::workbook::WorkbookError;

namespace {

const QString kMoney = QStringLiteral("\"R$ \"###,##0.00");

// The day a date cell counts from.
double serialOf(const QDate& date)
{
    // For example, 5 March 2024 gives 45356. Counting from 30 December 1899 matches the
    // spreadsheet's own serial numbers for dates from March 1900 on.
    return QDate(1899, 12, 30).daysTo(date);
}

// Every name in the folder, hidden ones too.
QStringList everyFile(const QString& folder)
{
    // Sub-folders are listed too, so a leftover temporary directory would show up. A folder that
    // does not exist gives an empty list as well, so a test expecting emptiness must first make
    // sure the folder is there.
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Gives the permission bits, or -1 when the file cannot be examined; -1 never equals a real mode,
// so the comparison fails instead of passing by chance.
int modeOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    // The mask drops the file type and the special bits, which share st_mode with the permissions.
    return static_cast<int>(info.st_mode & 0777);
}

// A collector sheet as the delinquency report lays it out: a merged title, the header on row
// 12, the whole sheet in Tahoma, left-aligned, on A4 paper.
ReportSheet collectorSheet()
{
    // Centred on purpose against the left-aligned sheet below, so that the test can tell a
    // heading's own style from the sheet's default.
    exq::workbook::CellStyle title;
    title.bold = true;
    title.fontSize = 14;
    title.alignment = exq::workbook::Alignment::Center;
    // Each column gives the dataset field, the header text and the kind; nmPessoa names no kind
    // and takes the default. The header on row 12 puts the first data row on 13, which is where
    // the expected cell references come from.
    return ReportSheet{
        .name = QStringLiteral("Importador Monest"),
        .columns = {{QStringLiteral("nmPessoa"), QStringLiteral("Nome Completo")},
                    {QStringLiteral("cdCPF"), QStringLiteral("Documento: CPF ou CNPJ"), ColumnKind::Code},
                    {QStringLiteral("vlFatura"), QStringLiteral("Valor original parcela"), ColumnKind::Money},
                    {QStringLiteral("dtVencimento"), QStringLiteral("Vencimento"), ColumnKind::Date},
                    {QStringLiteral("cdReferencia"), QStringLiteral("Descrição da parcela"), ColumnKind::Code},
                    {QStringLiteral("dtOS"), QStringLiteral("Adesão"), ColumnKind::DateTime},
                    {QStringLiteral("qtParcelas"), QStringLiteral("Qtd"), ColumnKind::Number}},
        .headerRow = 12,
        .headings =
            {{.row = 1, .column = 1, .value = QStringLiteral("Inadimplência"), .style = title, .lastColumn = 4}},
        .paper = exq::workbook::Paper::A4,
        .fontName = QStringLiteral("Tahoma"),
        .alignment = exq::workbook::Alignment::Left,
        .headerFill = 0x804000, // blue-green-red: a dark blue
    };
}

// The field names differ in case from the layout's (NMPESSOA against nmPessoa, cdcpf against
// cdCPF), so columns must be matched without regard to case. Amounts are whole cents: 920 stands
// for 9.20. The third row has nothing but a name, to exercise empty values of the other kinds.
exq::report::MemoryDataset collectorRows()
{
    // Dates as either engine gives them: typed, or in their stored text.
    return exq::report::MemoryDataset(
        {QStringLiteral("NMPESSOA"), QStringLiteral("cdcpf"), QStringLiteral("vlFatura"),
         QStringLiteral("dtVencimento"), QStringLiteral("cdReferencia"), QStringLiteral("dtOS"),
         QStringLiteral("qtParcelas")},
        {{QStringLiteral("  Maria José da Silva Albuquerque "), QStringLiteral("012.345.678-90"), qlonglong(920),
          QDate(2024, 3, 5), QStringLiteral("03/2024"), QStringLiteral("2024-01-02 14:30:00.000"), 3},
         {QStringLiteral("Ana"), QStringLiteral("00012345678"), qlonglong(999997), QStringLiteral("2024-04-05"),
          QStringLiteral("04/2024"), QDateTime(QDate(2024, 1, 2), QTime(8, 0)), QStringLiteral("12")},
         {QStringLiteral("Sem valor"), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}});
}

// A new folder for each test, removed with the fixture, lets a test compare the complete folder
// listing.
class ReportWorkbookTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
};

TEST_F(ReportWorkbookTest, ASheetWrittenWholeFromItsRowsReadsBackAsItsLayoutSays)
{
    QString path;
    {
        // The inner block destroys the workbook before the folder is listed, so the listing also
        // covers what the destructor leaves behind.
        ReportWorkbook book(QStringLiteral("Importador Monest"), dir.path());
        exq::report::MemoryDataset rows = collectorRows();
        // The result counts data rows; heading and header are not included.
        EXPECT_EQ(book.addSheet(collectorSheet(), rows), 3);
        path = book.save();
    }
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    // The blank after the title is part of the check: the title is followed by a further part
    // before the extension.
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("Importador Monest ")));
    EXPECT_TRUE(path.endsWith(QStringLiteral(".xlsx")));
    EXPECT_EQ(everyFile(dir.path()), QStringList{QFileInfo(path).fileName()}); // nothing else left
    // Read and write for the owner, nothing for group or others.
    EXPECT_EQ(modeOf(path), 0600); // CPFs, phones and e-mails: the owner's alone

    XlsxReader r(path);
    ASSERT_TRUE(r.failure().isEmpty()) << r.failure().toStdString();
    EXPECT_TRUE(r.part(QStringLiteral("xl/workbook.xml")).contains("name=\"Importador Monest\""));
    // 9 is the file format's code for A4 paper.
    EXPECT_EQ(r.paperSize(), QStringLiteral("9"));
    // The heading starts in column 1 and names 4 as its last column, which gives A1 to D1.
    EXPECT_EQ(r.mergedRanges(), QStringList{QStringLiteral("A1:D1")});
    EXPECT_EQ(r.cell(QStringLiteral("A1")).value, QStringLiteral("Inadimplência"));
    EXPECT_EQ(r.cell(QStringLiteral("A1")).horizontal, QStringLiteral("center")); // its own over the sheet's
    EXPECT_EQ(r.cell(QStringLiteral("A1")).fontSize, 14);
    // Rows between the heading and the header get no cells at all, not even styled blanks.
    EXPECT_FALSE(r.has(QStringLiteral("A11")));

    const auto header = r.cell(QStringLiteral("C12"));
    EXPECT_EQ(header.value, QStringLiteral("Valor original parcela"));
    EXPECT_TRUE(header.bold);
    EXPECT_EQ(header.fontSize, 10);
    EXPECT_EQ(header.fontColor, QStringLiteral("FFFFFFFF"));
    EXPECT_EQ(header.fill, QStringLiteral("FF004080"));
    EXPECT_EQ(r.cell(QStringLiteral("G12")).value, QStringLiteral("Qtd"));

    // Every cell in the sheet's font and alignment.
    for (const char* ref : {"A12", "A13", "B13", "C13", "D13", "F13", "A15"}) {
        EXPECT_EQ(r.cell(QString::fromLatin1(ref)).fontName, QStringLiteral("Tahoma")) << ref;
        EXPECT_EQ(r.cell(QString::fromLatin1(ref)).horizontal, QStringLiteral("left")) << ref;
    }

    EXPECT_EQ(r.cell(QStringLiteral("A13")).value, QStringLiteral("Maria José da Silva Albuquerque")); // trimmed
    EXPECT_EQ(r.cell(QStringLiteral("A13")).fontSize, 9);

    // Codes stay text with their leading zeros.
    for (const auto& [ref, text] :
         {std::pair{"B13", "012.345.678-90"}, std::pair{"B14", "00012345678"}, std::pair{"E13", "03/2024"}}) {
        const auto code = r.cell(QString::fromLatin1(ref));
        // The expected text goes through fromUtf8 and is compared whole, so a dropped zero or a
        // lost slash fails here.
        EXPECT_EQ(code.value, QString::fromUtf8(text)) << ref;
        EXPECT_EQ(code.type, QStringLiteral("s")) << ref;
        EXPECT_EQ(code.numberFormat, QStringLiteral("@")) << ref;
    }

    // Money: a number in the money format, worth the exact cents stored.
    for (const auto& [ref, cents] : {std::pair{"C13", 920}, std::pair{"C14", 999997}}) {
        const auto money = r.cell(QString::fromLatin1(ref));
        EXPECT_EQ(money.type, QString()) << ref;
        EXPECT_EQ(money.numberFormat, kMoney) << ref;
        // An exact comparison of doubles: the decimal text in the file must parse to the same
        // double as cents / 100.0, such as 9.2 for 920.
        EXPECT_EQ(money.value.toDouble(), cents / 100.0) << ref;
        // The way back must not lose a cent either: 9999.97 has to round to 999997.
        EXPECT_EQ(exq::Money::fromDouble(money.value.toDouble()).cents(), cents) << ref;
    }

    // Dates: date cells, typed or stored as text alike.
    const auto due = r.cell(QStringLiteral("D13"));
    EXPECT_EQ(due.type, QString());
    EXPECT_EQ(due.numberFormat, QStringLiteral("dd/mm/yyyy"));
    // A pure date is a whole serial number; any time of day would add a fraction and break the
    // equality.
    EXPECT_EQ(due.value.toDouble(), serialOf(QDate(2024, 3, 5)));
    EXPECT_EQ(r.cell(QStringLiteral("D14")).value.toDouble(), serialOf(QDate(2024, 4, 5)));
    const auto joined = r.cell(QStringLiteral("F13"));
    EXPECT_EQ(joined.numberFormat, QStringLiteral("dd/mm/yyyy hh:mm:ss"));
    // The time is a fraction of a day: 14:30 is 14.5 hours, so 14.5 / 24 is added to the day's
    // serial. The comparison allows for the last few bits of rounding.
    EXPECT_DOUBLE_EQ(joined.value.toDouble(), serialOf(QDate(2024, 1, 2)) + 14.5 / 24);
    EXPECT_DOUBLE_EQ(r.cell(QStringLiteral("F14")).value.toDouble(), serialOf(QDate(2024, 1, 2)) + 8.0 / 24);

    // Numbers as numbers, also when the statement gives their text.
    EXPECT_EQ(r.cell(QStringLiteral("G13")).type, QString());
    EXPECT_EQ(r.cell(QStringLiteral("G14")).type, QString());
    // The second row holds this quantity as the string "12"; the empty type checked above shows
    // that it was stored as a number.
    EXPECT_EQ(r.cell(QStringLiteral("G14")).value, QStringLiteral("12"));

    // Empty values: styled blanks, the row's fill kept (rows alternate white and grey).
    const auto blank = r.cell(QStringLiteral("C15"));
    // Row 15 is the third data row, whose amount is null. The cell carries no value, not a zero,
    // yet keeps the money format.
    EXPECT_EQ(blank.value, QString());
    EXPECT_EQ(blank.numberFormat, kMoney);
    EXPECT_EQ(r.cell(QStringLiteral("B15")).fill, r.cell(QStringLiteral("A15")).fill);
    // Neighbouring rows must differ, otherwise the equal fills checked above would prove little.
    EXPECT_NE(r.cell(QStringLiteral("A14")).fill, r.cell(QStringLiteral("A15")).fill);

    // Each column as wide as its longest value: the long name beyond its header, the short
    // quantity as wide as its header.
    EXPECT_GE(r.columnWidth(1), QStringLiteral("Maria José da Silva Albuquerque").size());
    EXPECT_GE(r.columnWidth(2), QStringLiteral("Documento: CPF ou CNPJ").size());
    EXPECT_GE(r.columnWidth(3), QStringLiteral("Valor original parcela").size());
    // Column 7 holds short quantities under "Qtd", column 4 dates under "Vencimento", so the
    // widths must follow the content and not one common value.
    EXPECT_LT(r.columnWidth(7), r.columnWidth(4));
    EXPECT_GE(r.columnWidth(7), QStringLiteral("Qtd").size());
}

// Covers a table that starts away from column A, a sheet filled by hand and the order of sheets in
// the file.
TEST_F(ReportWorkbookTest, SheetsOfTheirOwnShapeAndSeveralSheetsShareOneFile)
{
    ReportWorkbook book(QStringLiteral("Custos com Cerimonial"), dir.path());
    // Header row 4 and first column 2 put the header in B4 and the only data row in B5, with
    // column A left empty.
    ReportSheet summary{.name = QStringLiteral("Custos com Cerimonial"),
                        .columns = {{QStringLiteral("nmFilial"), QStringLiteral("Filial")}},
                        .headerRow = 4,
                        .firstColumn = 2,
                        .headerFill = clNone};
    exq::report::MemoryDataset branches({QStringLiteral("nmFilial")}, {{QStringLiteral("Centro")}});
    EXPECT_EQ(book.addSheet(summary, branches), 1);

    // A sheet whose rows the screen writes itself, under a header the service wrote.
    ReportSheet detail{.name = QStringLiteral("Custos Detalhados"),
                       .columns = {{QString(), QStringLiteral("OS/Venda")}, {QString(), QStringLiteral("Valor")}},
                       .headerRow = 3};
    // The field names are empty because no dataset is read for this sheet. The returned reference
    // belongs to the workbook, so cells must be written before save().
    exq::workbook::Sheet& own = book.beginSheet(detail);
    // Row 4 lies directly under the header on row 3, the first row the caller may fill without
    // overwriting it.
    exq::excel::AddRodapeExcel(4, 2, QStringLiteral("=SUM(B1:B3)"), true, true, own, clBlack, clNone);
    const QString path = book.save();

    // The second argument picks the sheet by position, counted from 1 in the order the sheets were
    // added.
    XlsxReader first(path, 1);
    ASSERT_TRUE(first.failure().isEmpty()) << first.failure().toStdString();
    EXPECT_FALSE(first.has(QStringLiteral("A4")));
    EXPECT_EQ(first.cell(QStringLiteral("B4")).value, QStringLiteral("Filial"));
    EXPECT_EQ(first.cell(QStringLiteral("B4")).fill, QString()); // no fill asked for
    EXPECT_EQ(first.cell(QStringLiteral("B5")).value, QStringLiteral("Centro"));
    // The layout named no paper, so the file states none, unlike the A4 collector sheet.
    EXPECT_EQ(first.paperSize(), QString());
    XlsxReader second(path, 2);
    ASSERT_TRUE(second.failure().isEmpty()) << second.failure().toStdString();
    EXPECT_EQ(second.cell(QStringLiteral("A3")).value, QStringLiteral("OS/Venda"));
    EXPECT_EQ(second.cell(QStringLiteral("B4")).formula, QStringLiteral("SUM(B1:B3)"));
}

// Walks through three moments of failure: opening the workbook, writing a sheet, and leaving
// without a save.
TEST_F(ReportWorkbookTest, AFailureToWriteSaysWhyAndLeavesNoFile)
{
    // A folder that takes no file: the name of a file stands where a folder should be.
    QFile blocker(dir.filePath(QStringLiteral("arquivo")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // One part of this path is an ordinary file, so the folder cannot be created, whatever rights
    // the test runs with.
    const QString noFolder = dir.filePath(QStringLiteral("arquivo/planilhas"));
    try {
        // The constructor itself must throw; a failure reported later, at save(), would reach
        // FAIL() first.
        ReportWorkbook book(QStringLiteral("Importador Monest"), noFolder);
        FAIL() << "a workbook started in a folder that cannot be written";
    } catch (const WorkbookError& e) {
        // Only the beginning is compared, because the reason after the colon comes from the system
        // and may vary.
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("Não foi possível gravar a planilha na pasta ") +
                                        QDir::toNativeSeparators(noFolder) + QStringLiteral(": ")))
            << e.text().toStdString();
    }
    EXPECT_EQ(everyFile(dir.path()), QStringList{QStringLiteral("arquivo")});

    // Failures while the sheet is being written: nothing of it stays in the folder.
    const QString folder = dir.filePath(QStringLiteral("pasta"));
    // The folder has to exist, or the empty listings below would hold without proving anything.
    ASSERT_TRUE(QDir().mkpath(folder));
    ReportSheet missing = collectorSheet();
    // collectorRows() has no dsEmail field, so the layout asks for something the rows cannot give.
    missing.columns.append({QStringLiteral("dsEmail"), QStringLiteral("E-mail 1")});
    ReportSheet badName = collectorSheet();
    // Square brackets are not allowed in a spreadsheet's sheet name.
    badName.name = QStringLiteral("Custos [Cerimonial]");
    for (const auto& [sheet, message] :
         {std::pair{
              missing,
              QStringLiteral("A coluna dsEmail da planilha \"Importador Monest\" não está no resultado da consulta.")},
          std::pair{badName, QStringLiteral("Nome de aba inválido ou repetido: \"Custos [Cerimonial]\".")}}) {
        try {
            // Declared inside the try block so that the exception destroys the workbook before the
            // folder is listed below; its cleanup is part of what is tested.
            ReportWorkbook book(QStringLiteral("Importador Monest"), folder);
            exq::report::MemoryDataset rows = collectorRows();
            book.addSheet(sheet, rows);
            book.save();
            // Reached only when nothing was thrown; the message names the case of the loop that
            // failed.
            FAIL() << "no failure for " << message.toStdString();
        } catch (const WorkbookError& e) {
            EXPECT_EQ(e.text(), message);
        }
        EXPECT_EQ(everyFile(folder), QStringList());
    }

    // A workbook dropped before it was saved leaves nothing either.
    {
        ReportWorkbook book(QStringLiteral("Abandonada"), folder);
        exq::report::MemoryDataset rows = collectorRows();
        // The block ends with no call to save(), so the destructor alone decides what stays on
        // disk.
        book.addSheet(collectorSheet(), rows);
    }
    EXPECT_EQ(everyFile(folder), QStringList());
}

// Three workbooks with the same title, saved one right after another, must get three different
// paths and keep their own content.
TEST_F(ReportWorkbookTest, TwoWorkbooksOfOneMomentKeepTheirOwnFiles)
{
    QStringList saved;
    for (int i = 0; i < 3; ++i) {
        // Characters the file systems refuse give way to blanks; the rest stays as written.
        ReportWorkbook book(QStringLiteral("Componentes 10/2024: %1"), dir.path());
        // The loop index is the only value, so each file can be recognised later by its content.
        exq::report::MemoryDataset rows({QStringLiteral("n")}, {{i}});
        // No sheet name and no header row are given; by default the header goes on row 1 and the
        // value on row 2.
        book.addSheet(ReportSheet{.columns = {{QStringLiteral("n"), QStringLiteral("N"), ColumnKind::Number}}}, rows);
        saved.append(book.save());
    }
    saved.removeDuplicates();
    // Duplicates were removed first, so 3 means that no two paths were equal. The assertion stops
    // the test here because the loop below indexes the list.
    ASSERT_EQ(saved.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // The %1 is ordinary text, since no arg() call fills it in, and must survive as written.
        // The slash turns into a blank, and the colon with the blank after it leaves a single one.
        EXPECT_TRUE(QFileInfo(saved[i]).fileName().startsWith(QStringLiteral("Componentes 10 2024 %1 ")))
            << saved[i].toStdString();
        EXPECT_EQ(QFileInfo(saved[i]).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
        // Cell A2 of file i must hold i; a later workbook written over an earlier one would show
        // the wrong number.
        EXPECT_EQ(XlsxReader(saved[i]).cell(QStringLiteral("A2")).value, QString::number(i));
    }
}

// The road of a report screen's "Excel" button, on the rows of a real statement of either
// engine: typed dates and text dates, BIGINT cents.
class ReportWorkbookExport : public exq::test::SessionTest {
protected:
    // The base class sets up the session first. The replacement opener records the path and
    // returns opens_, so a test chooses whether opening succeeds and no program is started.
    void SetUp() override
    {
        SessionTest::SetUp();
        previous_ = exq::workbook::setDesktopOpener([this](const QUrl& url) {
            opened_.append(url.toLocalFile());
            return opens_;
        });
    }
    // The replacement captures this fixture, so it must be taken out before the fixture is
    // destroyed. The teardown mirrors the setup, with the session last.
    void TearDown() override
    {
        exq::workbook::setDesktopOpener(previous_);
        SessionTest::TearDown();
    }

    // A person with her CPF and birthday, and a branch's ceremonial floor.
    void recordRows()
    {
        // The amount is bound as Money, 9999.97, and read back through the statement as the
        // database keeps it.
        db().exec(QStringLiteral("INSERT INTO tbgFilial (nmFilial, vlPisoCerimonial) VALUES ('Centro', :piso)"),
                  {{":piso", QVariant::fromValue(exq::Money::fromCents(999997))}});
        // The highest id is the row just inserted, which holds as long as nothing else adds
        // branches in between; the person's id below is found the same way.
        filial_ = db().scalar(QStringLiteral("SELECT MAX(idFilial) FROM tbgFilial")).toInt();
        db().exec(QStringLiteral("INSERT INTO tbgPessoa (nmPessoa) VALUES ('Maria José')"));
        pessoa_ = db().scalar(QStringLiteral("SELECT MAX(idPessoa) FROM tbgPessoa")).toInt();
        // The CPF begins with a zero, which would vanish if some step on the way took it for a
        // number.
        db().exec(QStringLiteral("INSERT INTO tbgPessoaFisica (idPessoa, cdCPF, dtNascimento) "
                                 "VALUES (:p, '01234567890', :dt)"),
                  {{":p", pessoa_}, {":dt", QDate(1950, 2, 28)}});
    }

    // Binds filial_ and pessoa_ as they are at the moment of the call. Call it after recordRows(),
    // and after any change to these fields; a dataset already built keeps the old values.
    exq::report::QueryDataset statement()
    {
        return exq::report::QueryDataset(
            db(),
            QStringLiteral("SELECT P.nmPessoa, PF.cdCPF, PF.dtNascimento, F.vlPisoCerimonial "
                           "FROM tbgPessoa P "
                           "INNER JOIN tbgPessoaFisica PF ON PF.idPessoa = P.idPessoa "
                           "INNER JOIN tbgFilial F ON F.idFilial = :filial "
                           "WHERE P.idPessoa = :pessoa"),
            {{":filial", filial_}, {":pessoa", pessoa_}});
    }

    // No header row or header fill is set, so the header goes on row 1 and takes the default
    // colour, which the first test compares with the system's.
    static ReportSheet sheet()
    {
        return ReportSheet{.name = QStringLiteral("Pessoas"),
                           .columns = {{QStringLiteral("nmPessoa"), QStringLiteral("Nome")},
                                       {QStringLiteral("cdCPF"), QStringLiteral("CPF"), ColumnKind::Code},
                                       {QStringLiteral("dtNascimento"), QStringLiteral("Nascimento"), ColumnKind::Date},
                                       {QStringLiteral("vlPisoCerimonial"), QStringLiteral("Piso"), ColumnKind::Money}},
                           .paper = exq::workbook::Paper::A4,
                           .fontName = QStringLiteral("Tahoma"),
                           .alignment = exq::workbook::Alignment::Left};
    }

    // Local paths handed to the opener, in order of arrival.
    QStringList opened_;
    // What the replacement opener answers; false plays a desktop that cannot open the file.
    bool opens_ = true;
    int filial_ = 0;
    int pessoa_ = 0;

private:
    // The opener that was in place before SetUp(), kept so that TearDown() can put it back.
    exq::workbook::DesktopOpener previous_;
};

TEST_P(ReportWorkbookExport, TheRowsOfAStatementGoToTheWorkingFolderAndOpen)
{
    recordRows();
    exq::report::QueryDataset rows = statement();
    const QString path = exq::excel::exportReportSheet(QStringLiteral("Pessoas"), sheet(), rows);
    // An empty path means that the export failed; the last dialog text is printed as the likely
    // reason.
    ASSERT_FALSE(path.isEmpty()) << exq::test::dialogs().lastMessage().toStdString();
    EXPECT_EQ(exq::test::dialogs().messages(), QStringList());
    // Exactly one opening, with the very path that was returned.
    EXPECT_EQ(opened_, QStringList{path});
    EXPECT_EQ(QDir(Local->PastaTemporaria).absolutePath(), QFileInfo(path).absolutePath());
    EXPECT_EQ(modeOf(path), 0600);

    XlsxReader r(path);
    ASSERT_TRUE(r.failure().isEmpty()) << r.failure().toStdString();
    EXPECT_EQ(r.cell(QStringLiteral("A2")).value, QStringLiteral("Maria José"));
    EXPECT_EQ(r.cell(QStringLiteral("B2")).value, QStringLiteral("01234567890"));
    EXPECT_EQ(r.cell(QStringLiteral("B2")).numberFormat, QStringLiteral("@"));
    const auto born = r.cell(QStringLiteral("C2"));
    EXPECT_EQ(born.type, QString());
    EXPECT_EQ(born.numberFormat, QStringLiteral("dd/mm/yyyy"));
    // 28 February 1950 is serial 18322, a whole number, so no time of day or zone shift has crept
    // in.
    EXPECT_EQ(born.value.toDouble(), serialOf(QDate(1950, 2, 28)));
    const auto floor = r.cell(QStringLiteral("D2"));
    EXPECT_EQ(floor.type, QString());
    EXPECT_EQ(floor.numberFormat, kMoney);
    EXPECT_EQ(exq::Money::fromDouble(floor.value.toDouble()).cents(), 999997);
    // The header on the system's colour.
    const QColor system = Local->CorSistema;
    // The fill is compared only when a system colour is set. The mask drops the alpha byte and the
    // padding keeps six digits: red 0, green 64, blue 128 gives FF004080.
    if (system.isValid()) {
        EXPECT_EQ(r.cell(QStringLiteral("A1")).fill,
                  QStringLiteral("FF%1").arg(system.rgb() & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper());
    }
}

// Three failures with different outcomes: the desktop refuses the file, the layout asks for an
// unknown column, and the database rejects the statement.
TEST_P(ReportWorkbookExport, FailuresToWriteOrOpenAreShownAndSayWhy)
{
    recordRows();
    // The desktop has no program for the file: it stays saved, and the user is told where.
    opens_ = false;
    exq::report::QueryDataset rows = statement();
    const QString path = exq::excel::exportReportSheet(QStringLiteral("Pessoas"), sheet(), rows);
    // Failing to open is not failing to write, so the caller still gets the path.
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(exq::test::dialogs().lastMessage(),
              QStringLiteral("A planilha foi gravada em %1, mas não foi possível abri-la.")
                  .arg(QDir::toNativeSeparators(path)));

    // A column the statement does not give: the message, no file, nothing opened.
    opened_.clear();
    opens_ = true;
    // The first export's file is still in the folder, so later checks compare with this listing
    // and not with an empty one.
    const QStringList before = everyFile(Local->PastaTemporaria);
    ReportSheet wrong = sheet();
    wrong.columns.append({QStringLiteral("dsEmail"), QStringLiteral("E-mail")});
    exq::report::QueryDataset again = statement();
    // A layout error is shown in a dialog and reported by an empty path; it does not reach the
    // caller as an exception.
    EXPECT_EQ(exq::excel::exportReportSheet(QStringLiteral("Pessoas"), wrong, again), QString());
    EXPECT_EQ(exq::test::dialogs().lastMessage(),
              QStringLiteral("A coluna dsEmail da planilha \"Pessoas\" não está no resultado da consulta."));
    EXPECT_EQ(everyFile(Local->PastaTemporaria), before);
    EXPECT_EQ(opened_, QStringList());

    // A statement the database refuses goes on to the program's handler, leaving no file.
    exq::report::QueryDataset refused(db(), QStringLiteral("SELECT nmPessoa FROM tbgPessoaQueNaoExiste"));
    // A database error, in contrast, passes through the export call unchanged, and the folder must
    // still look as before.
    EXPECT_THROW(exq::excel::exportReportSheet(QStringLiteral("Pessoas"), sheet(), refused), exq::db::DbError);
    EXPECT_EQ(everyFile(Local->PastaTemporaria), before);
    EXPECT_EQ(opened_, QStringList());
}

TEST_P(ReportWorkbookExport, AStatementWithoutRowsSaysSoWhenTheScreenAsksAndWritesNothing)
{
    recordRows();
    // Set after recordRows(), which would overwrite it, and before statement(), which binds it.
    pessoa_ = -1; // nobody
    const QStringList before = everyFile(Local->PastaTemporaria);
    exq::report::QueryDataset none = statement();
    // The last argument carries the text to show when there are no rows. The path comes back empty
    // here too, so an empty result alone does not tell a failure from a lack of rows.
    EXPECT_EQ(exq::excel::exportReportSheet(QStringLiteral("Importador Monest"), sheet(), none,
                                            exq::excel::WhenEmpty{QStringLiteral("Nenhum Registro localizado!")}),
              QString());
    // One dialog and no more; the assertion also guards the first() calls that follow.
    ASSERT_EQ(exq::test::dialogs().shown.size(), 1);
    EXPECT_EQ(exq::test::dialogs().shown.first().text, QStringLiteral("Nenhum Registro localizado!"));
    EXPECT_EQ(exq::test::dialogs().shown.first().icon, exq::DialogService::Icon::Information);
    EXPECT_EQ(everyFile(Local->PastaTemporaria), before);
    EXPECT_EQ(opened_, QStringList());

    // Without it, the sheet of headers alone is written and opened.
    exq::report::QueryDataset stillNone = statement();
    // The same empty result without the last argument counts as a success: a path is returned and
    // the file is opened.
    const QString path = exq::excel::exportReportSheet(QStringLiteral("Importador Monest"), sheet(), stillNone);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(opened_, QStringList{path});
    XlsxReader r(path);
    EXPECT_EQ(r.cell(QStringLiteral("A1")).value, QStringLiteral("Nome"));
    // Row 2 would be the first data row; no cell may exist there.
    EXPECT_FALSE(r.has(QStringLiteral("A2")));
}

// Parameterised tests run only once they are instantiated; without this line the TEST_P bodies
// above would not be executed.
EXQ_INSTANTIATE_DB_TEST(ReportWorkbookExport);

} // namespace
