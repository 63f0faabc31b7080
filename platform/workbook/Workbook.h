#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace exq::workbook {

// A failure while writing a workbook; the text is shown to the user as it stands.
class WorkbookError : public std::runtime_error {
public:
    explicit WorkbookError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

// Where a cell's content sits across the cell; General: texts to the left, numbers to the right.
enum class Alignment { General, Left, Center, Right };

// How one cell looks. Colours are 0xRRGGBB; an empty optional keeps the sheet's default.
struct CellStyle {
    std::optional<quint32> fontColor{};
    std::optional<quint32> fill{};
    double fontSize = 0; // 0: the workbook's default size
    bool bold = false;
    QString numberFormat{};                   // in the file's own notation, e.g. "#,##0.00" or "@"
    QString fontName{};                       // empty: the sheet's font (Sheet::setSheetStyle), else the workbook's
    Alignment alignment = Alignment::General; // General: the sheet's alignment

    bool operator==(const CellStyle&) const = default;
};
size_t qHash(const CellStyle& style, size_t seed = 0);

class Workbook;

struct WorkbookOptions {
    // Rows are flushed to disk as soon as the next row starts: for large sheets.
    bool constantMemory = false;
};

// The paper a sheet prints on, by the file's own numbers.
enum class Paper { Default = 0, Letter = 1, A4 = 9 };

// A block of cells shown as one; rows and columns count from 0, both ends included.
struct CellRange {
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;

    bool overlaps(const CellRange& other) const;
    QString reference() const; // "G5:K5"
};

// One worksheet. Rows and columns count from 0. In a constant-memory workbook rows must be
// written in order: a cell behind a row already written is refused with an error instead
// of being dropped silently.
class Sheet {
public:
    // Numbers (Money included), texts, booleans, dates and empty values (a styled blank).
    void write(int row, int column, const QVariant& value, const CellStyle& style = {});
    // A formula in the file's notation ("=SUM(A1:A3)"); a text not starting with "=" is
    // written as a value.
    void writeFormula(int row, int column, const QString& formula, const CellStyle& style = {});
    // The same with the value the formula gives, kept in the file: a reader that does not
    // recalculate shows it.
    void writeFormula(int row, int column, const QString& formula, const CellStyle& style, double result);
    // Cells shown as one, holding `value` in the style given. A range of one cell is that
    // cell written plainly; a range that overlaps one merged before is refused (the file would
    // not open).
    void merge(const CellRange& range, const QVariant& value, const CellStyle& style = {});
    void setColumnWidth(int column, double width);
    // The font name and alignment of every cell of the sheet whose own style names none, and of
    // the columns given a width: what a spreadsheet program does when a whole sheet is set to a
    // font and an alignment. Set it before writing cells.
    void setSheetStyle(const QString& fontName, Alignment alignment);
    void setPaper(Paper paper);

private:
    friend class Workbook;
    Sheet(Workbook& book, lxw_worksheet* sheet) : book_(book), sheet_(sheet) {}
    void check(int error, int row, int column) const;
    CellStyle withSheetStyle(const CellStyle& style) const;

    Workbook& book_;
    lxw_worksheet* sheet_;
    QString fontName_;
    Alignment alignment_ = Alignment::General;
    std::vector<CellRange> merged_;
};

// An .xlsx file being written. Each distinct CellStyle becomes one format of the file,
// created the first time it is used and shared by every cell that looks the same.
class Workbook {
public:
    using Options = WorkbookOptions;

    explicit Workbook(const QString& fileName, Options options = {});
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    Sheet& addSheet(const QString& name = {});
    // Writes the file; throws WorkbookError when it cannot be written.
    void close();
    const QString& fileName() const { return fileName_; }
    bool constantMemory() const { return options_.constantMemory; }
    // How many formats the file holds so far (one per distinct style).
    int formatCount() const { return static_cast<int>(formats_.size()); }

private:
    friend class Sheet;
    lxw_format* format(const CellStyle& style);

    QString fileName_;
    Options options_;
    lxw_workbook* book_ = nullptr;
    std::vector<std::unique_ptr<Sheet>> sheets_;
    QHash<CellStyle, lxw_format*> formats_;
};

} // namespace exq::workbook
