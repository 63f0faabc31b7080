#pragma once

#include "core/services/ExcelServices.h"
#include "platform/workbook/Workbook.h"

#include <QList>
#include <QString>
#include <QTemporaryFile>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

namespace exq::report {
class Dataset;
}

// The workbooks the report screens write for the user ("Excel" buttons): each sheet written
// whole from the rows of a statement, into a new file of the working folder that only its owner
// may read (such sheets carry CPFs, phones and e-mails), and opened with the desktop's program.
//
//   ReportSheet folha{.name = "Importador Monest", .columns = {...}, .headerRow = 12,
//                     .paper = Paper::A4, .fontName = "Tahoma", .alignment = Alignment::Left};
//   report::QueryDataset linhas(DM->ADOConnection1, consulta.sql, consulta.params);
//   exportReportSheet("Importador Monest", folha, linhas);
//
// The header row looks as AddCabecalhoExcel makes it, the data rows as AddConteudoExcel does,
// so that every export of the system looks the same. Rows and columns count from 1, as in those
// writers. Every member has a default, so that a screen names only what its sheet asks for.
namespace exq::excel {

// What a column holds, and so how its cells are written.
enum class ColumnKind {
    Text,     // a text, trimmed
    Code,     // a text kept character by character (leading zeros of CPFs, CEPs, references)
    Number,   // a number as the statement gives it
    Money,    // stored cents, shown as reais with two decimals in the money format
    Date,     // a date cell
    DateTime, // a date and time cell
};

struct ReportColumn {
    QString field{};  // the statement's column, in any letter case
    QString header{}; // the header cell's text
    ColumnKind kind = ColumnKind::Text;
};

// A cell above the header row (a title, the filters of the run). With lastRow or lastColumn
// beyond its own, the cells up to them are merged into one.
struct SheetHeading {
    int row = 1;
    int column = 1;
    QVariant value{};
    exq::workbook::CellStyle style{};
    int lastRow = 0;    // 0: the heading's own row
    int lastColumn = 0; // 0: the heading's own column
};

struct ReportSheet {
    QString name{}; // the sheet's tab; empty: the spreadsheet's default
    QList<ReportColumn> columns{};
    int headerRow = 1;   // the data follow on the rows below it
    int firstColumn = 1; // the first column's place
    QList<SheetHeading> headings{};
    exq::workbook::Paper paper = exq::workbook::Paper::Default;
    // The font and alignment of the whole sheet (the reports' sheets: "Tahoma", left).
    QString fontName{};
    exq::workbook::Alignment alignment = exq::workbook::Alignment::General;
    // The header cells: this font colour on this fill; no fill given, the system's colour.
    TColor headerFontColor = clWhite;
    std::optional<TColor> headerFill{};
};

// A workbook being written for the user. Nothing is seen under its name before save(): the
// sheets go to a hidden temporary file of the same folder, readable by its owner alone, which
// save() gives its name. A workbook dropped unsaved, or whose writing fails, leaves no file.
class ReportWorkbook {
public:
    // A workbook named after `baseName` (and the moment it is written) in `folder`, the
    // working folder when empty. Throws WorkbookError, saying why, when the folder takes no file.
    // A workbook with long sheets takes `constantMemory` (each sheet then written row after row).
    explicit ReportWorkbook(const QString& baseName, const QString& folder = {},
                            exq::workbook::WorkbookOptions options = {});
    ~ReportWorkbook();
    ReportWorkbook(const ReportWorkbook&) = delete;
    ReportWorkbook& operator=(const ReportWorkbook&) = delete;

    // The sheet whole: set-up, headings, header row, one row per row of `rows` from the first,
    // and each column as wide as its longest value. Returns how many rows were written.
    int addSheet(const ReportSheet& sheet, exq::report::Dataset& rows);
    // The sheet set up, headed and with its header row, for a screen that writes its rows
    // itself (groups, totals) with the cell writers.
    exq::workbook::Sheet& beginSheet(const ReportSheet& sheet);

    // Writes the file and gives it its name, a name no other file of the folder has; returns
    // its path. Throws WorkbookError, saying why, when it cannot: no file is left then.
    QString save();

private:
    QString folder_;
    QString baseName_;
    QTemporaryFile part_; // declared before the workbook: removed after it is closed
    std::unique_ptr<exq::workbook::Workbook> book_;
};

// The system's colour (Local->CorSistema) as the cell writers take it; clNone when unset.
TColor systemColor();

// The widths of the columns of a sheet a screen writes cell by cell: each column as wide as
// the longest text shown in it, a little room on either side, as addSheet does.
class ColumnWidths {
public:
    // Counts the text as shown in the column (from 1).
    void measure(int column, const QString& shown);
    void apply(exq::workbook::Sheet& sheet) const;

private:
    QList<qsizetype> widest_;
};

// The file a workbook was saved to, opened with the desktop's program for it. Throws
// WorkbookError when the program cannot be started; the file stays where it is.
void openReportWorkbook(const QString& path);

// What an export says when its statement gives no row; no file is written then.
struct WhenEmpty {
    QString message{};
    bool errorIcon = false;
};

// The whole road of an "Excel" button for one sheet: written in the working folder, saved and
// opened. A failure to write or to open is shown, saying why (error icon). Returns the file's
// path once saved (also when it could not be opened), else an empty text. An error of the
// database goes on to the program's handler, and leaves no file either. With `whenEmpty`, a
// statement without rows shows its message instead of a workbook of headers alone.
QString exportReportSheet(const QString& baseName, const ReportSheet& sheet, exq::report::Dataset& rows,
                          const std::optional<WhenEmpty>& whenEmpty = {});

// The same road for a workbook of several sheets, or of a sheet a screen writes cell by cell:
// `write` fills the workbook, which is then saved and opened; failures as above.
QString exportReportWorkbook(const QString& baseName, const std::function<void(ReportWorkbook&)>& write,
                             exq::workbook::WorkbookOptions options = {});

} // namespace exq::excel
