#include "platform/db/Connection.h"

#include "platform/db/Dialect.h"
#include "platform/db/Fold.h"
#include "platform/db/Schema.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <sqlite3.h>

namespace exq::db {

namespace {

constexpr int kMaxCachedStatements = 256;

QString sqliteCatalogFile(const QString& mainFile, const QString& catalog)
{
    if (mainFile == u":memory:")
        return mainFile;
    QString base = mainFile;
    if (base.endsWith(QStringLiteral(".sqlite")))
        base.chop(7);
    return base + u'.' + catalog + QStringLiteral(".sqlite");
}

} // namespace

// Expands ":name" of a list parameter into ":name_0, :name_1, ..." (or NULL when empty).
QString expandListParameters(const QString& sql, const SqlParams& params)
{
    QString text = sql;
    for (const auto& [name, value] : params.items()) {
        if (value.typeId() != qMetaTypeId<SqlList>())
            continue;
        const SqlList list = value.value<SqlList>();
        QStringList names;
        for (qsizetype i = 0; i < list.values.size(); ++i)
            names << QStringLiteral("%1_%2").arg(name).arg(i);
        const QRegularExpression token(QRegularExpression::escape(name) + QStringLiteral("\\b"));
        text.replace(token, names.isEmpty() ? QStringLiteral("NULL") : names.join(u", "));
    }
    return text;
}

void bindParameters(QSqlQuery& query, const SqlParams& params)
{
    for (const auto& [name, value] : params.items()) {
        if (value.typeId() == qMetaTypeId<SqlList>()) {
            const SqlList list = value.value<SqlList>();
            for (qsizetype i = 0; i < list.values.size(); ++i)
                query.bindValue(QStringLiteral("%1_%2").arg(name).arg(i), toBindable(list.values[i]));
        } else {
            query.bindValue(name, toBindable(value));
        }
    }
}

namespace {

// SQLite user functions: the C++ side of the SQL functions that PostgreSQL gets from
// the migrations, so one SQL text runs on both engines.
QVariant fromSqliteValue(sqlite3_value* value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return QVariant::fromValue<qlonglong>(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
        return sqlite3_value_double(value);
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                                 sqlite3_value_bytes(value));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_value_blob(value)), sqlite3_value_bytes(value));
    default:
        return {};
    }
}

void toSqliteResult(sqlite3_context* context, const QVariant& result)
{
    if (isNull(result)) {
        sqlite3_result_null(context);
        return;
    }
    switch (result.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Bool:
        sqlite3_result_int64(context, result.toLongLong());
        return;
    case QMetaType::Double:
        sqlite3_result_double(context, result.toDouble());
        return;
    case QMetaType::QByteArray: {
        const QByteArray bytes = result.toByteArray();
        sqlite3_result_blob(context, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QByteArray text = toBindable(result).toString().toUtf8();
        sqlite3_result_text(context, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    }
}

void callRegisteredFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    const auto* function = static_cast<const SqlFunction*>(sqlite3_user_data(context));
    QVariantList args;
    args.reserve(argc);
    for (int i = 0; i < argc; ++i)
        args.append(fromSqliteValue(argv[i]));
    try {
        toSqliteResult(context, function->body(args));
    } catch (const std::exception& e) {
        sqlite3_result_error(context, e.what(), -1);
    }
}

void sqliteServerClock(sqlite3_context* context, int, sqlite3_value**)
{
    const auto* pinned = static_cast<const QString*>(sqlite3_user_data(context));
    const QByteArray text = (pinned->isEmpty() ? storedDateTime(QDateTime::currentDateTime()) : *pinned).toUtf8();
    sqlite3_result_text(context, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void sqliteFold(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const QByteArray text = fold(fromSqliteValue(argv[0]).toString()).toUtf8();
    sqlite3_result_text(context, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

} // namespace

ConnectionSettings ConnectionSettings::sqlite(const QString& file)
{
    ConnectionSettings settings;
    settings.engine = Engine::Sqlite;
    settings.sqliteFile = file;
    return settings;
}

ConnectionSettings ConnectionSettings::postgres(const QString& host, int port, const QString& database,
                                                const QString& user)
{
    ConnectionSettings settings;
    settings.engine = Engine::Postgres;
    settings.host = host;
    settings.port = port;
    settings.database = database;
    settings.user = user;
    return settings;
}

QString errorText(const QSqlQuery& query)
{
    const QSqlError error = query.lastError();
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    return text;
}

Connection::Connection(QString connectionName) : name_(std::move(connectionName)) {}

Connection::~Connection() { close(); }

const QStringList& Connection::catalogs()
{
    static const QStringList names{QStringLiteral("dbFolha"), QStringLiteral("dbPLOMAR"),
                                   QStringLiteral("dbTavendra"), QStringLiteral("dbComercial")};
    return names;
}

const Dialect& Connection::dialect() const { return Dialect::forEngine(engine_); }

QSqlDatabase Connection::database() const { return QSqlDatabase::database(name_, false); }

void Connection::open(const ConnectionSettings& settings)
{
    close();
    engine_ = settings.engine;
    if (engine_ == Engine::Sqlite)
        openSqlite(settings);
    else
        openPostgres(settings);
    open_ = true;
}

void Connection::openSqlite(const ConnectionSettings& settings)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db.setDatabaseName(settings.sqliteFile);
    if (!db.open()) {
        const QString text = db.lastError().text();
        close();
        throw DbError(QStringLiteral("Não foi possível abrir o banco de dados %1: %2").arg(settings.sqliteFile, text));
    }
    registerSqliteFunctions();
    execPlain(QStringLiteral("PRAGMA foreign_keys = ON"));
    execPlain(QStringLiteral("PRAGMA busy_timeout = 5000"));
    if (settings.sqliteFile != u":memory:")
        execPlain(QStringLiteral("PRAGMA journal_mode = WAL"));
    for (const QString& catalog : catalogs()) {
        QSqlQuery attach(db);
        attach.prepare(QStringLiteral("ATTACH DATABASE :file AS ") + catalog);
        attach.bindValue(QStringLiteral(":file"), sqliteCatalogFile(settings.sqliteFile, catalog));
        if (!attach.exec())
            throw DbError(QStringLiteral("Não foi possível abrir o catálogo %1: %2").arg(catalog, errorText(attach)));
    }
}

void Connection::openPostgres(const ConnectionSettings& settings)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name_);
    db.setHostName(settings.host);
    if (settings.port > 0)
        db.setPort(settings.port);
    db.setDatabaseName(settings.database);
    if (!settings.user.isEmpty())
        db.setUserName(settings.user);
    if (!settings.password.isEmpty())
        db.setPassword(settings.password);
    // The application name goes through a bound connect option; it never carries a secret.
    QString appName = settings.applicationName;
    appName.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_ -]")));
    db.setConnectOptions(QStringLiteral("application_name=%1;connect_timeout=15").arg(appName));
    const bool opened = db.open();
    db.setPassword(QString()); // the session keeps no database password once connected
    if (!opened) {
        const QString text = db.lastError().text();
        close();
        throw DbError(QStringLiteral("Não foi possível conectar ao servidor %1: %2").arg(settings.host, text));
    }
    execPlain(QStringLiteral("SET client_min_messages = WARNING"));
}

void Connection::registerSqliteFunctions()
{
    const QVariant handle = database().driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DbError(QStringLiteral("O driver SQLite não expôs sua conexão."));
    sqlite3* sqlite = *static_cast<sqlite3* const*>(handle.data());
    sqlite3_create_function_v2(sqlite, "fnDataServidor", 0, SQLITE_UTF8, &pinnedClock_, sqliteServerClock,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(sqlite, "fnFold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqliteFold,
                               nullptr, nullptr, nullptr);
    for (const SqlFunction& function : SqlFunctions::all()) {
        const int flags = SQLITE_UTF8 | (function.deterministic ? SQLITE_DETERMINISTIC : 0);
        sqlite3_create_function_v2(sqlite, function.name.toUtf8().constData(), function.argc, flags,
                                   const_cast<SqlFunction*>(&function), callRegisteredFunction, nullptr,
                                   nullptr, nullptr);
    }
}

void Connection::close()
{
    open_ = false;
    if (!QSqlDatabase::contains(name_))
        return;
    cache_.clear();
    depth_ = 0;
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name_);
}

void Connection::execPlain(const QString& sql)
{
    QSqlQuery query(database());
    if (!query.exec(sql))
        throw DbError(errorText(query));
}

Connection::Lease::Lease(Connection* owner, QSqlQuery* query, CachedStatement* entry)
    : owner_(owner), query_(query), entry_(entry)
{
}

Connection::Lease::Lease(Lease&& other) noexcept
    : owner_(std::exchange(other.owner_, nullptr)), query_(std::exchange(other.query_, nullptr)),
      entry_(std::exchange(other.entry_, nullptr)), ownColumns_(std::move(other.ownColumns_))
{
}

int Connection::Lease::columnIndex(const QString& name) const
{
    Columns& columns = entry_ ? entry_->columns : ownColumns_;
    if (columns.isEmpty())
        columns.fill(*query_);
    return columns.indexOf(name);
}

namespace {
constexpr qsizetype kColumnsScanned = 12;
}

void Connection::Columns::fill(const QSqlQuery& query)
{
    const QSqlRecord record = query.record();
    names_.clear();
    lowered_.clear();
    for (int i = 0; i < record.count(); ++i)
        names_.append(record.fieldName(i));
    if (names_.size() > kColumnsScanned) {
        for (qsizetype i = names_.size() - 1; i >= 0; --i)
            lowered_.insert(names_[i].toLower(), static_cast<int>(i)); // the first of equal names wins
    }
}

int Connection::Columns::indexOf(const QString& name) const
{
    if (names_.size() > kColumnsScanned)
        return lowered_.value(name.toLower(), -1);
    for (qsizetype i = 0; i < names_.size(); ++i) {
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

void Connection::forgetStatements()
{
    for (auto it = cache_.begin(); it != cache_.end();)
        it = it->second.busy ? std::next(it) : cache_.erase(it);
}

Connection::Lease::~Lease()
{
    if (owner_)
        owner_->release(query_, entry_);
}

void Connection::release(QSqlQuery* query, CachedStatement* entry)
{
    query->finish();
    if (entry)
        entry->busy = false; // cache entries in use are never erased, so this one is alive
    else
        delete query;
}

Connection::Lease Connection::run(const QString& sql, const SqlParams& params)
{
    if (!isOpen())
        throw DbError(QStringLiteral("Não há conexão com o banco de dados."));
    if (params.isEmpty() && engine_ == Engine::Postgres) {
        // PostgreSQL prepares only plain statements (not CREATE DATABASE and the like);
        // a text without parameters runs as it is, in one round trip as well.
        auto* plain = new QSqlQuery(database());
        Lease lease(this, plain, nullptr);
        if (!plain->exec(sql))
            throw DbError(errorText(*plain));
        return lease;
    }
    const QString text = expandListParameters(sql, params);

    QSqlQuery* query = nullptr;
    CachedStatement* entry = nullptr;
    auto it = cache_.find(text);
    if (it != cache_.end() && !it->second.busy) {
        entry = &it->second;
        query = entry->query.get();
        entry->busy = true;
    } else {
        auto fresh = std::make_unique<QSqlQuery>(database());
        // Forward-only on PostgreSQL means single-row mode, where a second statement cuts
        // the first reader short; there the whole result is fetched at once instead.
        fresh->setForwardOnly(engine_ == Engine::Sqlite);
        if (!fresh->prepare(text))
            throw DbError(errorText(*fresh));
        if (it == cache_.end()) {
            if (cache_.size() >= kMaxCachedStatements)
                forgetStatements();
            query = fresh.get();
            entry = &cache_.emplace(text, CachedStatement{std::move(fresh), true, {}}).first->second;
        } else {
            query = fresh.release(); // the cached one is in use by an outer reader
        }
    }
    Lease lease(this, query, entry);
    bindParameters(*query, params);
    if (!query->exec())
        throw DbError(errorText(*query));
    return lease;
}

int Connection::exec(const QString& sql, const SqlParams& params)
{
    Lease lease = run(sql, params);
    return lease.query().numRowsAffected();
}

QVariant Connection::scalar(const QString& sql, const SqlParams& params)
{
    Lease lease = run(sql, params);
    if (!lease.query().next())
        return {};
    return lease.query().value(0);
}

void Connection::execScript(const QString& script)
{
    // A script changes the schema: statements prepared before may now give other columns.
    forgetStatements();
    for (const QString& statement : Dialect::splitStatements(script))
        execPlain(statement);
}

void Connection::begin()
{
    if (depth_ == 0) {
        if (!database().transaction())
            throw DbError(database().lastError().text());
    } else {
        execPlain(QStringLiteral("SAVEPOINT exq_sp_%1").arg(depth_));
    }
    ++depth_;
}

void Connection::commit()
{
    if (depth_ == 0)
        throw DbError(QStringLiteral("Não há transação aberta para confirmar."));
    if (depth_ == 1) {
        if (!database().commit())
            throw DbError(database().lastError().text());
    } else {
        execPlain(QStringLiteral("RELEASE SAVEPOINT exq_sp_%1").arg(depth_ - 1));
    }
    --depth_;
}

void Connection::rollback()
{
    if (depth_ == 0)
        return;
    --depth_;
    if (depth_ == 0) {
        if (!database().rollback())
            throw DbError(database().lastError().text());
    } else {
        execPlain(QStringLiteral("ROLLBACK TO SAVEPOINT exq_sp_%1").arg(depth_));
        execPlain(QStringLiteral("RELEASE SAVEPOINT exq_sp_%1").arg(depth_));
    }
}

QDateTime Connection::serverNow()
{
    return asDateTime(scalar(QStringLiteral("SELECT fnDataServidor()")));
}

void Connection::pinClock(const QDateTime& instant)
{
    pinnedClock_ = storedDateTime(instant);
    if (engine_ == Engine::Postgres)
        exec(QStringLiteral("SELECT set_config('exq.agora', :agora, false)"), {{":agora", pinnedClock_}});
}

void Connection::unpinClock()
{
    pinnedClock_.clear();
    if (engine_ == Engine::Postgres)
        exec(QStringLiteral("SELECT set_config('exq.agora', '', false)"));
}

Transaction::Transaction(Connection& connection) : connection_(connection) { connection_.begin(); }

Transaction::~Transaction()
{
    if (!open_)
        return;
    try {
        connection_.rollback();
    } catch (...) {
        // Leaving scope through an error: the first error is the one the caller sees.
    }
}

void Transaction::commit()
{
    connection_.commit();
    open_ = false;
}

} // namespace exq::db
