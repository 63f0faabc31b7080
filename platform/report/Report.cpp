/*
 * Turns a template's XML and what a screen binds to it into laid-out pages. Loading keeps the raw
 * XML, and each run parses it afresh, then applies the object changes, the hidden pages and the
 * variables. prepare() and exportTo() both go through layOut() and differ in the sink that takes
 * the pages. Load the template before asking for object(), because a load drops earlier object
 * changes; datasets, variables and hidden pages survive it.
 */
#include "platform/report/Report.h"

#include "platform/report/BackgroundLayout.h"
#include "platform/report/PageSpool.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/TemplateLoader.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace exq::report {

namespace {

// Variables are expressions over constants only: they are worked out once per run.
class NoNames : public Resolver {
public:
    int datasetSlot(const QString&) const override { return -1; }
    int column(int, const QString&) const override { return -1; }
    int variableSlot(const QString&) const override { return -1; }
};

// Built at its first use and handed out by reference, so that setClock() and now() share one
// function. Assigning it takes no lock: the clock has to be set before another thread reads it.
std::function<QDateTime()>& installedClock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

} // namespace

ObjectChanges& ObjectChanges::setText(const QString& text)
{
    text_ = TextTemplate::parse(text);
    return *this;
}

// Touches just the fields that were set. Moving an edge keeps the size, and setting a size keeps
// the top left corner, so the two do not disturb each other: a box at left 10, 50 wide, with
// setLeft(20) and setWidth(30) ends up from 20 to 50.
void ObjectChanges::applyTo(ReportObject& o) const
{
    if (left_)
        o.box.moveLeft(*left_);
    if (top_)
        o.box.moveTop(*top_);
    if (width_)
        o.box.setWidth(*width_);
    if (height_)
        o.box.setHeight(*height_);
    if (fontSize_)
        o.font.size = *fontSize_;
    if (text_)
        o.text = *text_;
    // Either value replaces the object's own condition in the template: true leaves it with none,
    // false gives it one that does not hold.
    if (visible_)
        o.when = *visible_ ? ExprPtr() : parseExpression(QStringLiteral("false"));
}

Report::Report() = default;
Report::~Report() = default;

bool Report::load(const QString& name, MissingTemplate whenMissing)
{
    xml_.reset();
    recordNumber_.clear();
    objectChanges_.clear();
    // Set before the file is looked for, so that a report left empty still has a name for the
    // preview's title.
    name_ = QFileInfo(name).completeBaseName();
    const QString path = TemplateLoader::pathFor(name);
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        if (whenMissing == MissingTemplate::Error)
            throw ReportError(QStringLiteral("O modelo de relatório \"%1\" não foi encontrado.").arg(name));
        return false;
    }
    loadFile(path);
    // loadFile() and loadXml() both set a name of their own on the way; the one the screen asked
    // for has the last word.
    name_ = QFileInfo(name).completeBaseName();
    return true;
}

void Report::setRecordNumber(const QString& number)
{
    recordNumber_ = number.trimmed();
}

// Template "Pedido" with number "12/2024" gives "Pedido-12-2024".
QString Report::exportBaseName() const
{
    QString base = recordNumber_.isEmpty() ? name_ : name_ + QLatin1Char('-') + recordNumber_;
    // A number such as "12/2024" or a name from a template must not make a folder of the path.
    for (QChar& c : base)
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('-');
    base = base.trimmed();
    // "." and ".." hold no forbidden character yet name folders, so they get the fallback name, as
    // an empty result does.
    return base.isEmpty() || base == QLatin1String(".") || base == QLatin1String("..") ? QStringLiteral("relatorio")
                                                                                       : base;
}

void Report::loadFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(
            QStringLiteral("Não foi possível ler o modelo de relatório %1.").arg(QFileInfo(path).fileName()));
    // The template's folder goes along as the base directory. The name is set afterwards because
    // loadXml() takes it from inside the template.
    loadXml(f.readAll(), QFileInfo(path).absolutePath());
    name_ = QFileInfo(path).completeBaseName();
}

void Report::loadXml(const QByteArray& xml, const QString& baseDir)
{
    // Read once now so that a fault shows at load; each run parses afresh, since the
    // layout keeps its totals in the parsed template.
    const ReportTemplate t = TemplateLoader::fromXml(xml, baseDir);
    // Reached only when the parse went through: a throw above leaves the name, the changes and the
    // XML as they were.
    name_ = t.name;
    recordNumber_.clear();
    objectChanges_.clear();
    xml_ = std::make_shared<const QByteArray>(xml);
    baseDir_ = baseDir;
}

bool Report::isEmpty() const
{
    return !xml_;
}

// Names match without regard to case. layOut() works with bare pointers to these datasets, so a
// bind must not replace one while a layout is reading it.
void Report::bindDataset(const QString& name, std::shared_ptr<Dataset> dataset)
{
    for (auto& [n, d] : datasets_)
        if (n.compare(name, Qt::CaseInsensitive) == 0) {
            d = std::move(dataset);
            return;
        }
    datasets_.emplace_back(name, std::move(dataset));
}

void Report::bindQuery(const QString& name, exq::db::Connection& connection, const QString& sql,
                       const exq::db::SqlParams& params)
{
    bindDataset(name, std::make_shared<QueryDataset>(connection, sql, params));
}

void Report::bindRows(const QString& name, const QStringList& fields, std::vector<Row> rows)
{
    bindDataset(name, std::make_shared<MemoryDataset>(fields, std::move(rows)));
}

void Report::setVariable(const QString& name, const QString& expression)
{
    // Parsed and resolved before the list is touched, so an expression that throws here leaves the
    // variable's earlier value in place.
    ExprPtr e = parseExpression(expression);
    e->resolve(NoNames());
    for (auto& [n, v] : variables_)
        if (n.compare(name, Qt::CaseInsensitive) == 0) {
            v = e;
            return;
        }
    variables_.emplace_back(name, e);
}

// The reference points into a vector: chain the setters at once, since a later call for another
// object may move the elements. Without a loaded template each new name throws.
ObjectChanges& Report::object(const QString& name)
{
    for (auto& [n, changes] : objectChanges_)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return changes;
    bool found = false;
    if (xml_) {
        // A throwaway copy, parsed just to see that the name exists; the changes themselves are
        // applied to each run's own copy in parsedTemplate().
        ReportTemplate t = TemplateLoader::fromXml(*xml_, baseDir_);
        for (PageTemplate& page : t.pages)
            forEachBand(page, [&](Band& band) {
                forEachObject(
                    band, [&](ReportObject& o) { found = found || o.name.compare(name, Qt::CaseInsensitive) == 0; });
            });
    }
    if (!found)
        throw ReportError(QStringLiteral("O objeto \"%1\" não existe no modelo de relatório %2.").arg(name, name_));
    objectChanges_.emplace_back(name, ObjectChanges());
    return objectChanges_.back().second;
}

void Report::setClock(std::function<QDateTime()> clock)
{
    installedClock() = std::move(clock);
}

QDateTime Report::now()
{
    const auto& clock = installedClock();
    return clock ? clock() : QDateTime::currentDateTime();
}

// D'água becomes 'D''água'.
QString Report::quoted(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// The name is not checked here; one that matches no page hides nothing.
void Report::hidePage(const QString& pageName)
{
    hiddenNames_ << pageName;
}
void Report::hidePage(int index)
{
    hiddenIndexes_ << index;
}

// In template order and with hidden pages included, so a name's place in the list is the index
// hidePage(int) takes.
QStringList Report::pageNames() const
{
    QStringList names;
    if (!xml_)
        return names;
    for (const PageTemplate& p : TemplateLoader::fromXml(*xml_, baseDir_).pages)
        names << p.name;
    return names;
}

RenderedDocument Report::prepare(const std::optional<PageSetup>& setup) const
{
    return prepare(setup, now());
}

RenderedDocument Report::prepare(const std::optional<PageSetup>& setup, const QDateTime& now) const
{
    DocumentCollector pages;
    layOut(pages, setup, now);
    return pages.take();
}

bool Report::laysOutInBackground() const
{
    if (!xml_ || datasets_.empty())
        return false;
    // The datasets a detail block opens again under each master row.
    QStringList reopened;
    const std::function<void(const DataBlock&)> visit = [&](const DataBlock& block) {
        // A block with parameters depends on its master row and is opened again for each one, so
        // its dataset must be able to serve that from memory.
        if (!block.params.empty())
            reopened << block.dataset;
        for (const DataBlock& detail : block.details)
            visit(detail);
    };
    try {
        // The range binds to a member of the temporary template, which keeps the whole template
        // alive until the loop ends.
        for (const PageTemplate& page : parsedTemplate().pages)
            for (const DataBlock& block : page.blocks)
                visit(block);
    } catch (const ReportError&) {
        return false; // the layout on this thread shows the fault as before
    }
    qsizetype rows = 0;
    for (const auto& [n, d] : datasets_) {
        const std::optional<qsizetype> held =
            d ? d->rowsInMemory(reopened.contains(n, Qt::CaseInsensitive)) : std::optional<qsizetype>(0);
        // One dataset that cannot tell its rows from memory settles it: the whole report is laid
        // out on the calling thread. A null dataset counts as 0 rows.
        if (!held)
            return false;
        rows += *held;
    }
    // Datasets of 300 and 200 rows reach the limit of 500; with 499 rows the answer depends on a
    // reading still going.
    return rows >= kBackgroundLayoutRows || stillReading();
}

bool Report::stillReading() const
{
    for (const auto& [n, d] : datasets_)
        if (d && d->stillReading())
            return true;
    return false;
}

void Report::stopReading() const
{
    for (const auto& [n, d] : datasets_)
        if (d)
            d->stopReading();
}

// Needs a loaded template, as it dereferences xml_. A change goes to each object bearing the name,
// whatever the case.
ReportTemplate Report::parsedTemplate() const
{
    ReportTemplate tmpl = TemplateLoader::fromXml(*xml_, baseDir_);
    if (!objectChanges_.empty())
        for (PageTemplate& page : tmpl.pages)
            forEachBand(page, [&](Band& band) {
                forEachObject(band, [&](ReportObject& o) {
                    for (const auto& [n, changes] : objectChanges_)
                        if (!o.name.isEmpty() && o.name.compare(n, Qt::CaseInsensitive) == 0)
                            changes.applyTo(o);
                });
            });
    return tmpl;
}

void Report::layOut(PageSink& pages, const std::optional<PageSetup>& setup, const QDateTime& now) const
{
    if (!xml_)
        return;
    // Shared ownership, because rendered items point at their styles inside this template and may
    // outlive this call.
    auto tmpl = std::make_shared<ReportTemplate>(parsedTemplate());
    std::vector<bool> visible(tmpl->pages.size(), true);
    for (size_t i = 0; i < tmpl->pages.size(); ++i) {
        if (hiddenIndexes_.contains(int(i)))
            visible[i] = false;
        for (const QString& n : hiddenNames_)
            if (tmpl->pages[i].name.compare(n, Qt::CaseInsensitive) == 0)
                visible[i] = false;
    }
    std::vector<NamedDataset> datasets;
    for (const auto& [n, d] : datasets_)
        datasets.push_back({n, d.get()});
    std::vector<NamedValue> variables;
    // An empty scope is enough: setVariable() accepted the expressions against a resolver that
    // knows no names.
    Scope none;
    for (const auto& [n, e] : variables_) {
        variables.push_back({n, e->eval(none)});
    }
    Layout(tmpl, datasets, variables, visible, now, setup).run(pages);
}

// The whole report is laid out into the spool first, so `progress` is first called once the layout
// is over. A ReportError is left to the caller, unlike in showPreview().
bool Report::exportTo(ExportFormat format, const QString& path, const ExportProgress& progress) const
{
    PageSpool pages;
    layOut(pages, std::nullopt, now());
    return exportPages(format, pages, path, settings_, progress);
}

// Each way out runs `prepared` before a message or the preview comes up, so a waiting sign the
// caller put up can be gone by then.
void Report::showPreview(QWidget* parent, const std::function<void()>& prepared)
{
    std::unique_ptr<ReportPreview> preview;
    try {
        if (laysOutInBackground()) {
            auto layout = std::make_unique<BackgroundLayout>(*this, std::nullopt);
            if (!waitForFirstPage(*layout, parent)) {
                // Stopped by the user (nothing shows), or failed before its first page.
                const QString error = layout->failed() ? layout->error() : QString();
                layout.reset();
                if (prepared)
                    prepared();
                if (!error.isEmpty())
                    PreviewHooks::current().showError(parent, error);
                return;
            }
            preview = std::make_unique<ReportPreview>(*this, std::move(layout), parent);
        } else {
            // This constructor prepares the whole report itself, so a fault in the template or the
            // data comes out here as a ReportError.
            preview = std::make_unique<ReportPreview>(*this, parent);
        }
    } catch (const ReportError& e) {
        if (prepared)
            prepared();
        PreviewHooks::current().showError(parent, e.message());
        return;
    }
    if (prepared)
        prepared();
    preview->exec();
}

} // namespace exq::report
