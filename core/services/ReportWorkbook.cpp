#include "core/services/ReportWorkbook.h"

#include "core/Local.h"
#include "platform/db/SqlValue.h"
#include "platform/report/Dataset.h"
#include "platform/workbook/DesktopOpener.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace exq::excel {

using exq::workbook::WorkbookError;

namespace {

constexpr double kWidestColumn = 255; // the most a spreadsheet column takes
constexpr int kHeaderFontSize = 10;

// A stored colour as the cell writers take it: blue-green-red.
TColor toTColor(const QColor& color)
{
    if (!color.isValid())
        return clNone;
    return (color.blue() << 16) | (color.green() << 8) | color.red();
}

TColor headerFill(const ReportSheet& sheet)
{
    if (sheet.headerFill)
        return *sheet.headerFill;
    return systemColor();
}

// A name the file systems take: the characters they refuse become blanks.
QString fileNameOf(const QString& baseName)
{
    QString name = baseName.trimmed();
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    for (QChar& c : name)
        if (refused.contains(c) || c.unicode() < 0x20)
            c = QLatin1Char(' ');
    name = name.simplified();
    return name.isEmpty() ? QStringLiteral("Planilha") : name;
}

QString folderText(const QString& folder)
{
    return QDir::toNativeSeparators(QDir::cleanPath(folder));
}

// The cell's value as its column's kind writes it, and the text it shows (for the width).
struct CellValue {
    QVariant value;
    QString shown;
};

CellValue cellValue(const QVariant& raw, ColumnKind kind)
{
    if (exq::db::isNull(raw))
        return {};
    switch (kind) {
    case ColumnKind::Money: {
        const exq::Money money = exq::db::asMoney(raw);
        return {QVariant::fromValue(money), QStringLiteral("R$ ") + money.toString()};
    }
    case ColumnKind::Date: {
        const QDate date = exq::db::asDate(raw);
        if (!date.isValid())
            return {};
        return {date, date.toString(QStringLiteral("dd/MM/yyyy"))};
    }
    case ColumnKind::DateTime: {
        const QDateTime when = exq::db::asDateTime(raw);
        if (!when.isValid())
            return {};
        return {when, when.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))};
    }
    case ColumnKind::Number: {
        const int type = raw.metaType().id();
        if (type == QMetaType::QString) {
            bool ok = false;
            const double number = raw.toString().trimmed().toDouble(&ok);
            if (!ok)
                return {raw.toString().trimmed(), raw.toString().trimmed()};
            return {number, raw.toString().trimmed()};
        }
        return {raw, raw.toString()};
    }
    case ColumnKind::Text:
    case ColumnKind::Code:
        break;
    }
    const QString text = raw.toString().trimmed();
    return {text, text};
}

// Gives the written file the name `to`, never over a file of that name: 0, or the error number
// (EEXIST when the name is taken).
int nameWithoutReplacing(const QByteArray& from, const QByteArray& to)
{
    // A second name for the same file is refused when the name is taken, and the file appears
    // under it whole.
    if (::link(from.constData(), to.constData()) == 0)
        return 0;
    const int failure = errno;
    if (failure != EPERM && failure != EOPNOTSUPP && failure != ENOSYS)
        return failure;
    // A file system without second names (a shared or removable folder): a rename, after a
    // look that the name is free.
    struct stat existing {};
    if (::lstat(to.constData(), &existing) == 0)
        return EEXIST;
    if (::rename(from.constData(), to.constData()) == 0)
        return 0;
    return errno;
}

void writeHeadings(exq::workbook::Sheet& target, const ReportSheet& sheet)
{
    for (const SheetHeading& h : sheet.headings) {
        const exq::workbook::CellRange range{h.row - 1, h.column - 1, std::max(h.row, h.lastRow) - 1,
                                             std::max(h.column, h.lastColumn) - 1};
        target.merge(range, h.value, h.style);
    }
}

} // namespace

ReportWorkbook::ReportWorkbook(const QString& baseName, const QString& folder, exq::workbook::WorkbookOptions options)
    : folder_(folder.isEmpty() && Local ? Local->PastaTemporaria : folder), baseName_(fileNameOf(baseName))
{
    // A hidden name while it is being written; QTemporaryFile makes it readable by its owner
    // alone, and the named file is the same file, so it is never readable by others.
    part_.setFileTemplate(QDir(folder_).filePath(QStringLiteral(".planilha-XXXXXX.part")));
    if (folder_.isEmpty() || !part_.open())
        throw WorkbookError(QStringLiteral("Não foi possível gravar a planilha na pasta %1: %2")
                                .arg(folderText(folder_), part_.errorString()));
    part_.close(); // the file stays until it is renamed or this workbook is dropped
    book_ = std::make_unique<exq::workbook::Workbook>(part_.fileName(), options);
}

ReportWorkbook::~ReportWorkbook() = default;

exq::workbook::Sheet& ReportWorkbook::beginSheet(const ReportSheet& sheet)
{
    if (!book_)
        throw WorkbookError(QStringLiteral("A planilha já foi gravada."));
    exq::workbook::Sheet& target = book_->addSheet(sheet.name);
    target.setSheetStyle(sheet.fontName, sheet.alignment);
    target.setPaper(sheet.paper);
    writeHeadings(target, sheet);
    const TColor fill = headerFill(sheet);
    for (int i = 0; i < sheet.columns.size(); ++i)
        AddCabecalhoExcel(sheet.headerRow, sheet.firstColumn + i, sheet.columns[i].header, target,
                          sheet.headerFontColor, fill, false, kHeaderFontSize, true, false);
    return target;
}

int ReportWorkbook::addSheet(const ReportSheet& sheet, exq::report::Dataset& rows)
{
    exq::workbook::Sheet& target = beginSheet(sheet);

    rows.open();
    QHash<QString, int> position;
    const QStringList fields = rows.fields();
    for (int i = 0; i < fields.size(); ++i)
        position.insert(fields[i].toLower(), i);
    QList<int> source;
    QList<qsizetype> widest;
    for (const ReportColumn& column : sheet.columns) {
        const int at = position.value(column.field.toLower(), -1);
        if (at < 0)
            throw WorkbookError(QStringLiteral("A coluna %1 da planilha \"%2\" não está no resultado da consulta.")
                                    .arg(column.field, sheet.name));
        source.append(at);
        widest.append(column.header.size());
    }

    int written = 0;
    exq::report::Row row;
    while (rows.next(row)) {
        const int line = sheet.headerRow + 1 + written;
        for (int i = 0; i < sheet.columns.size(); ++i) {
            const ColumnKind kind = sheet.columns[i].kind;
            const CellValue cell = cellValue(row.value(source[i]), kind);
            AddConteudoExcel(line, sheet.firstColumn + i, cell.value, kind == ColumnKind::Money, target,
                             kind == ColumnKind::Code, false);
            widest[i] = std::max(widest[i], cell.shown.size());
        }
        ++written;
    }

    // As wide as the longest value, a little room on either side.
    for (int i = 0; i < sheet.columns.size(); ++i)
        target.setColumnWidth(sheet.firstColumn - 1 + i, std::min(kWidestColumn, double(widest[i]) + 2));
    return written;
}

QString ReportWorkbook::save()
{
    if (!book_)
        throw WorkbookError(QStringLiteral("A planilha já foi gravada."));
    book_->close();
    book_.reset();

    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HHmmss"));
    const QDir folder(folder_);
    for (int attempt = 1;; ++attempt) {
        const QString name = attempt == 1
                                 ? QStringLiteral("%1 %2.xlsx").arg(baseName_, stamp)
                                 : QStringLiteral("%1 %2 (%3).xlsx").arg(baseName_, stamp, QString::number(attempt));
        const QString path = folder.filePath(name);
        const int failure = nameWithoutReplacing(QFile::encodeName(part_.fileName()), QFile::encodeName(path));
        if (failure == 0) {
            part_.remove(); // its other name; the file stays under the new one
            return path;
        }
        if (failure != EEXIST || attempt >= 1000)
            throw WorkbookError(
                QStringLiteral("Não foi possível gravar a planilha %1: %2")
                    .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(failure))));
    }
}

TColor systemColor()
{
    return Local ? toTColor(Local->CorSistema) : clNone;
}

void ColumnWidths::measure(int column, const QString& shown)
{
    if (column < 1)
        return;
    if (widest_.size() < column)
        widest_.resize(column, 0);
    widest_[column - 1] = std::max(widest_[column - 1], shown.size());
}

void ColumnWidths::apply(exq::workbook::Sheet& sheet) const
{
    for (int i = 0; i < widest_.size(); ++i)
        if (widest_[i] > 0)
            sheet.setColumnWidth(i, std::min(kWidestColumn, double(widest_[i]) + 2));
}

void openReportWorkbook(const QString& path)
{
    if (!exq::workbook::openWithDesktop(path))
        throw WorkbookError(QStringLiteral("A planilha foi gravada em %1, mas não foi possível abri-la.")
                                .arg(QDir::toNativeSeparators(path)));
}

QString exportReportSheet(const QString& baseName, const ReportSheet& sheet, exq::report::Dataset& rows,
                          const std::optional<WhenEmpty>& whenEmpty)
{
    QString path;
    try {
        ReportWorkbook book(baseName);
        if (book.addSheet(sheet, rows) == 0 && whenEmpty) {
            Local->MSG_OK(whenEmpty->message, whenEmpty->errorIcon);
            return {}; // the workbook is dropped unsaved
        }
        path = book.save();
        openReportWorkbook(path);
    } catch (const WorkbookError& error) {
        Local->MSG_OK(error.text(), true);
    }
    return path;
}

QString exportReportWorkbook(const QString& baseName, const std::function<void(ReportWorkbook&)>& write,
                             exq::workbook::WorkbookOptions options)
{
    QString path;
    try {
        ReportWorkbook book(baseName, QString(), options);
        write(book);
        path = book.save();
        openReportWorkbook(path);
    } catch (const WorkbookError& error) {
        Local->MSG_OK(error.text(), true);
    }
    return path;
}

} // namespace exq::excel
