#pragma once

#include "platform/db/SqlValue.h"
#include "platform/report/Dataset.h"
#include "platform/report/Export.h"
#include "platform/report/Layout.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace exq::db {
class Connection;
}

namespace exq::report {

// What load() does when the template's file is not there: leave the report empty (the
// preview shows no page), or fail with a message for the user. Each screen picks its own.
enum class MissingTemplate { Empty, Error };

// Changes a screen makes to one named object of the template (position and size in mm, font
// size in points, text as in the template, with expressions in brackets), applied at each run.
class ObjectChanges {
public:
    ObjectChanges& setLeft(double mm) { return set(left_, mm); }
    ObjectChanges& setTop(double mm) { return set(top_, mm); }
    ObjectChanges& setWidth(double mm) { return set(width_, mm); }
    ObjectChanges& setHeight(double mm) { return set(height_, mm); }
    ObjectChanges& setFontSize(double points) { return set(fontSize_, points); }
    ObjectChanges& setText(const QString& text);
    ObjectChanges& setVisible(bool visible) { return set(visible_, visible); }
    void applyTo(ReportObject& object) const;

private:
    template <typename T> ObjectChanges& set(std::optional<T>& field, T value)
    {
        field = value;
        return *this;
    }
    std::optional<double> left_, top_, width_, height_, fontSize_;
    std::optional<bool> visible_;
    std::optional<TextTemplate> text_;
};

// One report run, as a screen drives it:
//   Report r;
//   r.load("Falecidos.fr3");                      // Relatorios/Falecidos.xml beside the program
//   r.bindQuery("Relatorio", DM->ADOConnection1, sql, params);
//   r.setVariable("Usuario", Report::quoted(Local->Nome));
//   r.hidePage("Page2");
//   r.showPreview(this);                          // modal; print and export from there
// Faults in a template or a binding throw ReportError with a message for the user.
class Report {
public:
    Report();
    ~Report();

    // Reads the template of that name from the templates folder, emptying the report first.
    // A missing file leaves the report empty and returns false, or throws ReportError when
    // the screen asks for MissingTemplate::Error.
    bool load(const QString& name, MissingTemplate whenMissing = MissingTemplate::Empty);
    void loadFile(const QString& path);
    void loadXml(const QByteArray& xml, const QString& baseDir = {});
    bool isEmpty() const;
    QString name() const { return name_; }

    // The number of the record this document prints (an order's, a sale's): the preview then
    // suggests "<template>-<number>" as the exported file's name, so that the documents of two
    // orders never take the same name. Loading another template forgets it.
    void setRecordNumber(const QString& number);
    // The file name (without suffix) the preview suggests: the template's name, followed by the
    // record's number when there is one; characters no file name may hold become '-'.
    QString exportBaseName() const;

    // Datasets by the name the template reads them under (a second bind replaces the first).
    void bindDataset(const QString& name, std::shared_ptr<Dataset> dataset);
    void bindQuery(const QString& name, exq::db::Connection& connection, const QString& sql,
                   const exq::db::SqlParams& params = {});
    void bindRows(const QString& name, const QStringList& fields, std::vector<Row> rows);

    // A variable's value is a report expression, so text goes in as a quoted literal:
    // setVariable("Usuario", Report::quoted(name)).
    void setVariable(const QString& name, const QString& expression);
    static QString quoted(const QString& text); // 'text' with each ' doubled

    // A named object of the template (name="..."), to change before the run. Throws
    // ReportError when the template has no object of that name.
    ObjectChanges& object(const QString& name);

    // Where [Date] and [Time] read the time: the program sets the server's clock once; until
    // then, and when given an empty function, the workstation's.
    static void setClock(std::function<QDateTime()> clock);
    static QDateTime now();

    // Pages left out of the run, by name ("Page2") or by position (0 = first).
    void hidePage(const QString& pageName);
    void hidePage(int index);
    QStringList pageNames() const;

    RenderedDocument prepare(const std::optional<PageSetup>& setup = std::nullopt) const;
    // The same with [Date] and [Time] read as `now`: for a layout on another thread than the one
    // that reads the clock (the program's clock asks the program's connection).
    RenderedDocument prepare(const std::optional<PageSetup>& setup, const QDateTime& now) const;

    // Whether the preview lays this report out on a thread of its own (BackgroundLayout): every
    // dataset holds its rows in memory, none is read again from the database by a master row,
    // and together they hold at least kBackgroundLayoutRows rows (fewer lay out at once) or some
    // are still coming from a reading off the window's thread.
    bool laysOutInBackground() const;
    // Some dataset's rows are still coming from a reading on another thread.
    bool stillReading() const;
    // Stops the readings still going (their statements interrupted): a layout waiting for their
    // rows ends.
    void stopReading() const;
    static constexpr qsizetype kBackgroundLayoutRows = 500;

    // Export settings and the formats the preview offers.
    ExportSettings& exportSettings() { return settings_; }
    const ExportSettings& exportSettings() const { return settings_; }
    void setExportFormats(QList<ExportFormat> formats) { formats_ = std::move(formats); }
    const QList<ExportFormat>& exportFormats() const { return formats_; }

    // Prepares the report and writes it straight to a file, the pages spooled to a temporary
    // file on the way, so that memory does not grow with the page count.
    bool exportTo(ExportFormat format, const QString& path, const ExportProgress& progress = {}) const;

    // Prepares the report and shows it in the modal preview; returns when the user closes it.
    // A fault in the template or the data is shown to the user instead. `prepared` runs once the
    // report is prepared (or its preparation failed), before anything shows. A report laid out
    // in the background opens at its first page, the rest coming while the preview shows.
    void showPreview(QWidget* parent = nullptr, const std::function<void()>& prepared = {});

private:
    friend class BackgroundLayout;
    void layOut(PageSink& pages, const std::optional<PageSetup>& setup, const QDateTime& now) const;
    ReportTemplate parsedTemplate() const; // with the screen's object changes
    QString name_;
    QString recordNumber_;
    std::shared_ptr<const QByteArray> xml_;
    QString baseDir_;
    std::vector<std::pair<QString, std::shared_ptr<Dataset>>> datasets_;
    std::vector<std::pair<QString, ExprPtr>> variables_;
    std::vector<std::pair<QString, ObjectChanges>> objectChanges_;
    QStringList hiddenNames_;
    QList<int> hiddenIndexes_;
    ExportSettings settings_;
    QList<ExportFormat> formats_{ExportFormat::Pdf, ExportFormat::Rtf};
};

} // namespace exq::report
