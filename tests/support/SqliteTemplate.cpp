#include "tests/support/SqliteTemplate.h"

#include "platform/db/Connection.h"
#include "platform/db/Schema.h"
#include "platform/db/StatementInterrupt.h"
#include "tests/support/ProgramCache.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace exq::test {

namespace {

// The main file first, then the catalogs beside it.
QStringList schemas()
{
    QStringList list{QStringLiteral("main")};
    list << db::Connection::catalogs();
    return list;
}

// One file of the template, open for the length of a copy.
class TemplateFile {
public:
    TemplateFile(const QString& path, int flags)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_, flags, nullptr) != SQLITE_OK) {
            const std::string text =
                "cannot open the SQLite template " + path.toStdString() + ": " + sqlite3_errmsg(db_);
            sqlite3_close(db_);
            throw std::runtime_error(text);
        }
    }
    ~TemplateFile() { sqlite3_close(db_); }
    TemplateFile(const TemplateFile&) = delete;
    TemplateFile& operator=(const TemplateFile&) = delete;
    sqlite3* db() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// Copies every page of one schema of a database over one schema of another.
void copyPages(sqlite3* from, const QString& fromSchema, sqlite3* to, const QString& toSchema)
{
    sqlite3_backup* backup =
        sqlite3_backup_init(to, toSchema.toUtf8().constData(), from, fromSchema.toUtf8().constData());
    if (!backup)
        throw std::runtime_error(std::string("SQLite template copy: ") + sqlite3_errmsg(to));
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE || finished != SQLITE_OK)
        throw std::runtime_error(std::string("SQLite template copy of ") + toSchema.toStdString() + ": " +
                                 sqlite3_errmsg(to));
}

QString schemaFile(const QString& folder, const QString& schema)
{
    return folder + u'/' + schema + QStringLiteral(".sqlite");
}

// Where this program keeps its templates: one per build of the program and set of steps
// ("<size>-<time>_<steps>").
struct Place {
    ProgramCache cache;
    QString folder;
};

Place placeFor(const QString& schemaDigest)
{
    Place place{ProgramCache::of(QStringLiteral("sqlite-templates")), QString()};
    place.folder = place.cache.root + u'/' + place.cache.thisBuild + schemaDigest;
    return place;
}

// Migrates a database in memory, as a test did, and writes each of its schemas to a file.
// The folder appears whole or not at all.
void build(const Place& place)
{
    place.cache.removeOtherBuilds();
    const QString building = place.folder + QStringLiteral(".partial");
    QDir(building).removeRecursively();
    if (!QDir().mkpath(building))
        throw std::runtime_error("cannot make the SQLite template folder " + building.toStdString());
    {
        db::Connection migrated(QStringLiteral("exq_test_sqlite_template"));
        migrated.open(db::ConnectionSettings::sqlite(QStringLiteral(":memory:")));
        db::upgradeSchema(migrated);
        for (const QString& schema : schemas()) {
            const TemplateFile file(schemaFile(building, schema), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
            copyPages(db::sqliteHandleOf(migrated.database()), schema, file.db(), QStringLiteral("main"));
        }
        migrated.close();
    }
    if (!QDir().rename(building, place.folder))
        throw std::runtime_error("cannot finish the SQLite template folder " + place.folder.toStdString());
}

} // namespace

void SqliteTemplate::copyInto(db::Connection& connection, const QString& schemaDigest)
{
    const Place place = placeFor(schemaDigest);
    if (!QFileInfo::exists(place.folder)) {
        if (!QDir().mkpath(place.cache.root))
            throw std::runtime_error("cannot make the folder " + place.cache.root.toStdString());
        QLockFile lock(place.cache.root + QStringLiteral("/lock"));
        // Held while another test process of this program migrates: never taken over by age,
        // only when its holder has died.
        lock.setStaleLockTime(0);
        if (!lock.lock())
            throw std::runtime_error("cannot lock the SQLite template folder " + place.cache.root.toStdString());
        if (!QFileInfo::exists(place.folder))
            build(place);
    }
    sqlite3* target = db::sqliteHandleOf(connection.database());
    for (const QString& schema : schemas()) {
        const TemplateFile file(schemaFile(place.folder, schema), SQLITE_OPEN_READONLY);
        copyPages(file.db(), QStringLiteral("main"), target, schema);
    }
}

} // namespace exq::test
