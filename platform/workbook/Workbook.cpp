/*
 * Wraps libxlsxwriter: a Workbook owns the library's book and its Sheets, and a Sheet writes
 * QVariants as cells of a matching type. A cell's style is first completed with the sheet's
 * defaults and then exchanged for a library format, one per distinct style. Error codes from cell
 * calls go through Sheet::check, which throws WorkbookError with positions counted from one. The
 * library writes the file when the book is closed, so a caller who needs to know of a failure must
 * call close() rather than leave it to the destructor.
 */
#include "platform/workbook/Workbook.h"

#include "platform/db/Money.h"
#include "platform/db/SqlValue.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <xlsxwriter.h>

namespace exq::workbook {

// An absent colour hashes as 0x1000000, one above the largest RGB value, so that it is not
// mistaken for black, which is 0.
size_t qHash(const CellStyle& s, size_t seed)
{
    return qHashMulti(seed, s.fontColor.value_or(0x1000000), s.fill.value_or(0x1000000), s.fontSize, s.bold,
                      s.numberFormat, s.fontName, static_cast<int>(s.alignment));
}

namespace {

QString columnLetters(int column)
{
    QString letters;
    // Letters have no zero digit, hence the c - 1 in each step. Column 27 starts as 28: 27 % 26
    // gives B, 27 / 26 leaves 1, which gives A, so the result is "AB". Column 25 is "Z" and 26 is
    // "AA".
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters;
}

} // namespace

// Both ends belong to a range, so rows 0 to 2 and rows 2 to 4 of the same column overlap.
bool CellRange::overlaps(const CellRange& other) const
{
    return firstRow <= other.lastRow && other.firstRow <= lastRow && firstColumn <= other.lastColumn &&
           other.firstColumn <= lastColumn;
}

// Indexes count from zero and the reference from one: rows 0 to 1 of columns 0 to 2 are "A1:C2".
QString CellRange::reference() const
{
    return QStringLiteral("%1%2:%3%4")
        .arg(columnLetters(firstColumn))
        .arg(firstRow + 1)
        .arg(columnLetters(lastColumn))
        .arg(lastRow + 1);
}

Workbook::Workbook(const QString& fileName, Options options) : fileName_(fileName), options_(options)
{
    lxw_workbook_options lxwOptions{};
    lxwOptions.constant_memory = options.constantMemory ? LXW_TRUE : LXW_FALSE;
    book_ = workbook_new_opt(QFile::encodeName(fileName).constData(), &lxwOptions);
    if (!book_)
        throw WorkbookError(QStringLiteral("Não foi possível criar a planilha %1.").arg(fileName));
}

Workbook::~Workbook()
{
    if (book_)
        workbook_close(book_); // writes what there is; errors here have nobody to go to
}

Sheet& Workbook::addSheet(const QString& name)
{
    // A null name lets the library number the sheet itself.
    lxw_worksheet* sheet = workbook_add_worksheet(book_, name.isEmpty() ? nullptr : name.toUtf8().constData());
    if (!sheet)
        throw WorkbookError(QStringLiteral("Nome de aba inválido ou repetido: \"%1\".").arg(name));
    sheets_.push_back(std::unique_ptr<Sheet>(new Sheet(*this, sheet)));
    // Sheets are held by pointer, so this reference stays good as more are added, until close()
    // destroys them.
    return *sheets_.back();
}

// Does nothing when called again. Sheet references must not be used afterwards.
void Workbook::close()
{
    if (!book_)
        return;
    const lxw_error error = workbook_close(book_);
    // workbook_close frees the book even when it fails, along with its worksheets and formats. The
    // pointer is cleared and the caches dropped before the throw, so the destructor does not close
    // it twice.
    book_ = nullptr;
    sheets_.clear();
    formats_.clear();
    if (error != LXW_NO_ERROR)
        throw WorkbookError(QStringLiteral("Não foi possível gravar a planilha %1: %2")
                                .arg(fileName_, QString::fromUtf8(lxw_strerror(error))));
}

namespace {

// libxlsxwriter reads 0 as "no colour"; black has a value of its own.
lxw_color_t lxwColor(quint32 rgb)
{
    return rgb == 0 ? static_cast<lxw_color_t>(LXW_COLOR_BLACK) : rgb;
}

uint8_t lxwAlignment(Alignment alignment)
{
    switch (alignment) {
    case Alignment::Left:
        return LXW_ALIGN_LEFT;
    case Alignment::Center:
        return LXW_ALIGN_CENTER;
    case Alignment::Right:
        return LXW_ALIGN_RIGHT;
    case Alignment::General:
        break;
    }
    return LXW_ALIGN_NONE;
}

} // namespace

// Returns the library format for a style, made at first use and owned by the book. A default style
// gives null, which the library takes as its own default format.
lxw_format* Workbook::format(const CellStyle& style)
{
    if (style == CellStyle{})
        return nullptr;
    if (lxw_format* known = formats_.value(style))
        return known;
    lxw_format* f = workbook_add_format(book_);
    if (style.fontColor)
        format_set_font_color(f, lxwColor(*style.fontColor));
    if (style.fill) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, lxwColor(*style.fill));
    }
    if (style.fontSize > 0)
        format_set_font_size(f, style.fontSize);
    if (style.bold)
        format_set_bold(f);
    if (!style.numberFormat.isEmpty())
        format_set_num_format(f, style.numberFormat.toUtf8().constData());
    if (!style.fontName.isEmpty())
        format_set_font_name(f, style.fontName.toUtf8().constData());
    if (style.alignment != Alignment::General)
        format_set_align(f, lxwAlignment(style.alignment));
    formats_.insert(style, f);
    return f;
}

void Sheet::check(int error, int row, int column) const
{
    if (error == LXW_NO_ERROR)
        return;
    // With constant memory the library gives this same code for a row before the current one, so
    // the message names both causes.
    if (error == LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE)
        throw WorkbookError(
            QStringLiteral("A célula da linha %1, coluna %2 está fora da planilha%3.")
                .arg(row + 1)
                .arg(column + 1)
                .arg(book_.constantMemory() ? QStringLiteral(" ou antes de uma linha já gravada") : QString()));
    throw WorkbookError(QStringLiteral("Não foi possível gravar a célula da linha %1, coluna %2: %3")
                            .arg(row + 1)
                            .arg(column + 1)
                            .arg(QString::fromUtf8(lxw_strerror(static_cast<lxw_error>(error)))));
}

namespace {

lxw_datetime toLxw(const QDate& d, const QTime& t)
{
    // Milliseconds go in as a fraction: 5 s and 250 ms become 5.25.
    return lxw_datetime{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
}

} // namespace

// The cell's own font and alignment win over the sheet's. General counts as not set, so a cell
// cannot ask for it on a sheet that has another alignment.
CellStyle Sheet::withSheetStyle(const CellStyle& style) const
{
    CellStyle full = style;
    if (full.fontName.isEmpty())
        full.fontName = fontName_;
    if (full.alignment == Alignment::General)
        full.alignment = alignment_;
    return full;
}

// Holds for cells written from here on; those already written keep the style they got.
void Sheet::setSheetStyle(const QString& fontName, Alignment alignment)
{
    fontName_ = fontName;
    alignment_ = alignment;
}

void Sheet::setPaper(Paper paper)
{
    worksheet_set_paper(sheet_, static_cast<uint8_t>(paper));
}

void Sheet::merge(const CellRange& range, const QVariant& value, const CellStyle& style)
{
    if (range.firstRow < 0 || range.firstColumn < 0 || range.lastRow < range.firstRow ||
        range.lastColumn < range.firstColumn)
        throw WorkbookError(QStringLiteral("Intervalo de células inválido para mesclar (linha %1, coluna %2).")
                                .arg(range.firstRow + 1)
                                .arg(range.firstColumn + 1));
    // The library refuses to merge a single cell, so such a range is written as an ordinary one.
    if (range.firstRow == range.lastRow && range.firstColumn == range.lastColumn) {
        write(range.firstRow, range.firstColumn, value, style);
        return;
    }
    // Excel reports a workbook with overlapping merges as damaged, so the clash is caught here,
    // where both ranges can be named.
    for (const CellRange& earlier : merged_)
        if (earlier.overlaps(range))
            throw WorkbookError(QStringLiteral("As células mescladas %1 se sobrepõem às células mescladas %2.")
                                    .arg(range.reference(), earlier.reference()));
    // A text goes in with the range; any other value is written over its first cell after, as
    // its type asks (rows in order still hold for a range of one row).
    const bool text = value.metaType().id() == QMetaType::QString || db::isNull(value);
    const QByteArray first = text ? value.toString().toUtf8() : QByteArray();
    check(worksheet_merge_range(sheet_, static_cast<lxw_row_t>(range.firstRow),
                                static_cast<lxw_col_t>(range.firstColumn), static_cast<lxw_row_t>(range.lastRow),
                                static_cast<lxw_col_t>(range.lastColumn), first.constData(),
                                book_.format(withSheetStyle(style))),
          range.firstRow, range.firstColumn);
    // Recorded only once the library has taken the range, so a failed merge does not block a later
    // one.
    merged_.push_back(range);
    if (!text)
        write(range.firstRow, range.firstColumn, value, style);
}

void Sheet::write(int row, int column, const QVariant& value, const CellStyle& cellStyle)
{
    const CellStyle style = withSheetStyle(cellStyle);
    const auto r = static_cast<lxw_row_t>(row);
    const auto c = static_cast<lxw_col_t>(column);
    // Tested on the signed values, because the casts above turn a negative into a large unsigned
    // number. check throws here, so nothing below runs.
    if (row < 0 || column < 0)
        check(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE, row, column);

    lxw_error error = LXW_NO_ERROR;
    const QMetaType type = value.metaType();
    if (value.isNull() || !value.isValid()) {
        // The cell stays empty but keeps its style; without a format the library writes nothing.
        error = worksheet_write_blank(sheet_, r, c, book_.format(style));
    } else if (type == QMetaType::fromType<exq::Money>()) {
        error = worksheet_write_number(sheet_, r, c, value.value<exq::Money>().toDouble(), book_.format(style));
    } else if (type.id() == QMetaType::Bool) {
        error = worksheet_write_boolean(sheet_, r, c, value.toBool(), book_.format(style));
    } else if (type.id() == QMetaType::QDate || type.id() == QMetaType::QDateTime) {
        // A date shows as a date only with a date format; Brazilian unless the caller chose one.
        CellStyle dated = style;
        const bool withTime = type.id() == QMetaType::QDateTime;
        if (dated.numberFormat.isEmpty())
            dated.numberFormat = withTime ? QStringLiteral("dd/mm/yyyy hh:mm:ss") : QStringLiteral("dd/mm/yyyy");
        // A plain date is put at midnight, so the cell's number has no fraction of a day.
        const QDateTime dt = withTime ? value.toDateTime() : QDateTime(value.toDate(), QTime(0, 0));
        lxw_datetime when = toLxw(dt.date(), dt.time());
        error = worksheet_write_datetime(sheet_, r, c, &when, book_.format(dated));
    } else if (type.id() == QMetaType::Int || type.id() == QMetaType::UInt || type.id() == QMetaType::LongLong ||
               type.id() == QMetaType::ULongLong || type.id() == QMetaType::Double || type.id() == QMetaType::Float ||
               type.id() == QMetaType::Long || type.id() == QMetaType::Short || type.id() == QMetaType::UShort) {
        // Cells hold doubles, so an integer beyond 2^53 may lose its last digits.
        error = worksheet_write_number(sheet_, r, c, value.toDouble(), book_.format(style));
    } else {
        // Types without a branch of their own go in as their text, and an empty text as a blank
        // cell that keeps its style.
        const QByteArray text = value.toString().toUtf8();
        error = text.isEmpty() ? worksheet_write_blank(sheet_, r, c, book_.format(style))
                               : worksheet_write_string(sheet_, r, c, text.constData(), book_.format(style));
    }
    check(error, row, column);
}

// Only text that starts with '=' after trimming is a formula: "  =A1+B1" is one, and "A1+B1" is
// written as plain text. No result is given, so the library stores 0 until a program calculates
// the formula.
void Sheet::writeFormula(int row, int column, const QString& formula, const CellStyle& cellStyle)
{
    if (!formula.trimmed().startsWith(QLatin1Char('='))) {
        write(row, column, formula, cellStyle);
        return;
    }
    const CellStyle style = withSheetStyle(cellStyle);
    if (row < 0 || column < 0)
        check(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE, row, column);
    check(worksheet_write_formula(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                  formula.trimmed().toUtf8().constData(), book_.format(style)),
          row, column);
}

// Stores the given result beside the formula, for programs that show the saved value without
// calculating.
void Sheet::writeFormula(int row, int column, const QString& formula, const CellStyle& cellStyle, double result)
{
    if (!formula.trimmed().startsWith(QLatin1Char('='))) {
        write(row, column, formula, cellStyle);
        return;
    }
    const CellStyle style = withSheetStyle(cellStyle);
    if (row < 0 || column < 0)
        check(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE, row, column);
    check(worksheet_write_formula_num(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                      formula.trimmed().toUtf8().constData(), book_.format(style), result),
          row, column);
}

void Sheet::setColumnWidth(int column, double width)
{
    const auto c = static_cast<lxw_col_t>(column);
    // The column also takes the sheet's style, which its unwritten cells then show, so
    // setSheetStyle must come first. The width is in character units, and the row 0 only serves
    // the error message.
    check(worksheet_set_column(sheet_, c, c, width, book_.format(withSheetStyle({}))), 0, column);
}

} // namespace exq::workbook
