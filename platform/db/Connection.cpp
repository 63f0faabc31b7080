#include "platform/db/Connection.h"
#include "platform/db/PostgresDriver.h"

#include "platform/db/Dialect.h"
#include "platform/db/Fold.h"
#include "platform/db/FoldedSearch.h"
#include "platform/db/MatchCounts.h"
#include "platform/db/RecusaDaRegra.h"
#include "platform/db/Schema.h"
#include "platform/db/SchemaStamp.h"
#include "platform/db/SqliteSnapshotFile.h"
#include "platform/db/SqliteUsage.h"
#include "platform/db/StatementInterrupt.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QThread>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <atomic>
#include <bitset>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <tuple>
#include <unordered_map>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace exq::db {

namespace {

constexpr int kMaxCachedStatements = 256;
// The start of the cache key of a statement detached from a closed connection (no SQL text
// starts so).
constexpr QChar kDetachedStatement = u'\x01';
// How long a writer waits for another instance's write to end before it gives up.
constexpr int kSqliteBusyTimeoutMs = 15000;
// An empty table of the main file, only ever named by a DELETE that matches nothing.
constexpr const char* kSqliteWriteLockTable = "exqTravaEscrita";

QString sqliteCatalogFile(const QString& mainFile, const QString& catalog)
{
    if (mainFile == u":memory:")
        return mainFile;
    QString base = mainFile;
    if (base.endsWith(QStringLiteral(".sqlite")))
        base.chop(7);
    return base + u'.' + catalog + QStringLiteral(".sqlite");
}

// SQLite frees, when a statement's run ends, what its sorters and temporary tables took: a
// window or an ORDER BY ... LIMIT over a view of many tables holds a few hundred KiB at once.
// glibc gives back to the system any free top of the heap above 128 KiB, so each run returned
// that memory and faulted it in again at the next one, costing several times the statement's
// own reads and varying from run to run with how the heap happened to lie. The heap keeps up
// to 32 MiB free instead; blocks of 16 MiB and more still come straight from the system.
void keepFreedHeap()
{
#ifdef __GLIBC__
    static const bool kept = [] {
        mallopt(M_MMAP_THRESHOLD, 16 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
        return true;
    }();
    (void)kept;
#endif
}

// Creates a missing database file readable and writable by its owner only, and takes
// the other users' access away from an existing one.
void keepOwnerOnly(const QString& file)
{
    QFile f(file);
    if (!f.exists()) {
        if (!f.open(QIODevice::WriteOnly))
            throw DbError(QStringLiteral("Não foi possível criar o banco de dados %1: %2").arg(file, f.errorString()));
        f.close();
    }
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (f.permissions() != ownerOnly && !f.setPermissions(ownerOnly))
        throw DbError(QStringLiteral("Não foi possível proteger o banco de dados %1: %2").arg(file, f.errorString()));
}

// Schema changes this program has run, on any connection (see schemaStamp).
std::atomic<quint64> schemaChangesRun{0};

// The statement from its first word on.
QStringView afterBlanks(const QString& sql)
{
    qsizetype i = 0;
    while (i < sql.size() && sql[i].isSpace())
        ++i;
    return QStringView(sql).mid(i);
}

// The statement's first word, when `word` (and a blank after it).
bool startsWithWord(QStringView text, QLatin1String word)
{
    return text.size() > word.size() && text.startsWith(word, Qt::CaseInsensitive) && text[word.size()].isSpace();
}

// CREATE, ALTER or DROP as the statement's first word (a table, view, index, trigger ...). A
// database made, changed or dropped moves no table of the database another connection is on
// (a maintenance connection copying one, as the first set-up and the tests do).
bool changesSchema(const QString& sql)
{
    const QStringView rest = afterBlanks(sql);
    for (const QLatin1String word : {QLatin1String("CREATE"), QLatin1String("ALTER"), QLatin1String("DROP")}) {
        if (startsWithWord(rest, word)) {
            QStringView object = rest.sliced(word.size());
            while (!object.isEmpty() && object.front().isSpace())
                object = object.sliced(1);
            return !startsWithWord(object, QLatin1String("DATABASE"));
        }
    }
    return false;
}

// The catalogs whose tables `sql` names as "<catalog>.<table>" in any case, bit i for catalogs()[i].
// Only the text before each dot is looked at: statements run thousands of times a second, and a
// search of the whole text for every catalog's name, case folded, cost as much as their binding.
unsigned catalogsNamedBy(QStringView sql)
{
    const QStringList& catalogs = Connection::catalogs();
    unsigned named = 0;
    for (qsizetype dot = sql.indexOf(u'.'); dot >= 0; dot = sql.indexOf(u'.', dot + 1)) {
        for (qsizetype i = 0; i < catalogs.size(); ++i) {
            const qsizetype length = catalogs[i].size();
            if (dot >= length && sql.sliced(dot - length, length).compare(catalogs[i], Qt::CaseInsensitive) == 0)
                named |= 1u << i;
        }
    }
    return named;
}

// ":name_0", ":name_1", ...: the names of a list parameter's elements, at least `count` of them,
// valid until the next call. Made once per parameter name and length reached: the program's list
// parameters are few, and a list of keys was bound under names formatted anew on every run.
const QStringList& listElementNames(const QString& name, qsizetype count)
{
    thread_local QHash<QString, QStringList> made;
    QStringList& names = made[name];
    if (names.size() < count)
        names.reserve(count);
    while (names.size() < count)
        names.append(name + u'_' + QString::number(names.size()));
    return names;
}

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// `text` with each `name` that ends at a word boundary (as a parameter, not the start of a longer
// one) replaced by `by`.
QString replaceParameter(const QString& text, const QString& name, const QString& by)
{
    const bool nameEndsInWord = !name.isEmpty() && isWordCharacter(name.back());
    QString out;
    qsizetype copied = 0;
    for (qsizetype at = text.indexOf(name); at >= 0; at = text.indexOf(name, at)) {
        const qsizetype end = at + name.size();
        const bool nextIsWord = end < text.size() && isWordCharacter(text[end]);
        if (nextIsWord == nameEndsInWord) {
            ++at;
            continue;
        }
        out.append(QStringView(text).sliced(copied, at - copied)).append(by);
        copied = at = end;
    }
    if (copied == 0)
        return text;
    return out.append(QStringView(text).sliced(copied));
}

bool followsTheTables(const QString& sql);

} // namespace

void readCurrentSchema(Connection& connection, const QString& sql)
{
    // A statement that names its columns is prepared again by SQLite itself when it first runs,
    // with the same columns (followsTheTables).
    if (connection.engine() != Engine::Sqlite || !connection.isOpen() || !followsTheTables(sql))
        return;
    // A read of each file's own table of tables checks that file's schema cookie first.
    connection.scalar(QStringLiteral("SELECT 1 FROM main.sqlite_master LIMIT 1"));
    const unsigned named = catalogsNamedBy(sql);
    for (qsizetype i = 0; i < Connection::catalogs().size(); ++i) {
        if (named & (1u << i))
            connection.scalar(QStringLiteral("SELECT 1 FROM %1.sqlite_master LIMIT 1").arg(Connection::catalogs()[i]));
    }
}

// Expands ":name" of a list parameter into ":name_0, :name_1, ..." (or NULL when empty).
QString expandListParameters(const QString& sql, const SqlParams& params)
{
    QString text = sql;
    for (const auto& [name, value] : params.items()) {
        if (value.typeId() != qMetaTypeId<SqlList>())
            continue;
        const qsizetype count = value.value<SqlList>().values.size();
        QString names = count == 0 ? QStringLiteral("NULL") : QString();
        const QStringList& elements = listElementNames(name, count);
        for (qsizetype i = 0; i < count; ++i)
            names.append(i == 0 ? QStringView() : QStringView(u", ")).append(elements[i]);
        text = replaceParameter(text, name, names);
    }
    return text;
}

void bindParameters(QSqlQuery& query, const SqlParams& params)
{
    for (const auto& [name, value] : params.items()) {
        if (value.typeId() == qMetaTypeId<SqlList>()) {
            const SqlList list = value.value<SqlList>();
            const QStringList& elements = listElementNames(name, list.values.size());
            for (qsizetype i = 0; i < list.values.size(); ++i)
                query.bindValue(elements[i], toBindable(list.values[i]));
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
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(value)), sqlite3_value_bytes(value));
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

// A function whose body is a query, on one connection: its statement is prepared at the first
// call and kept for the next (a list calls such a function once per row, and preparing a
// query of a few joins cost more than running it). A call made while the kept statement is
// still stepping (the function reached again from its own query) prepares one of its own.
struct QueryFunctionOnConnection {
    const SqlFunction* function = nullptr;
    sqlite3_stmt* kept = nullptr;
};

// The kept statements of each connection, finalized before the connection closes (SQLite does
// not close a connection with statements left).
struct QueryFunctionsByConnection {
    QMutex mutex;
    std::unordered_map<const void*, std::vector<std::unique_ptr<QueryFunctionOnConnection>>> of;
};

QueryFunctionsByConnection& queryFunctionsBy()
{
    static QueryFunctionsByConnection by;
    return by;
}

void forgetQueryFunctions(const void* connection)
{
    QueryFunctionsByConnection& by = queryFunctionsBy();
    const QMutexLocker lock(&by.mutex);
    const auto it = by.of.find(connection);
    if (it == by.of.end())
        return;
    for (const auto& function : it->second)
        sqlite3_finalize(function->kept);
    by.of.erase(it);
}

QueryFunctionOnConnection* keepQueryFunction(const void* connection, const SqlFunction& function)
{
    QueryFunctionsByConnection& by = queryFunctionsBy();
    const QMutexLocker lock(&by.mutex);
    auto& kept = by.of[connection];
    kept.push_back(std::make_unique<QueryFunctionOnConnection>());
    kept.back()->function = &function;
    return kept.back().get();
}

// Runs on the calling connection, its arguments bound.
void callQueryFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    auto* on = static_cast<QueryFunctionOnConnection*>(sqlite3_user_data(context));
    sqlite3* db = sqlite3_context_db_handle(context);
    sqlite3_stmt* statement = on->kept;
    const bool ownStatement = statement != nullptr && sqlite3_stmt_busy(statement);
    if (statement == nullptr || ownStatement) {
        statement = nullptr;
        const QByteArray sql = on->function->query.toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK) {
            sqlite3_result_error(context, sqlite3_errmsg(db), -1);
            sqlite3_finalize(statement);
            return;
        }
        if (!ownStatement)
            on->kept = statement;
    }
    for (int i = 0; i < argc; ++i)
        sqlite3_bind_value(statement, i + 1, argv[i]);
    const int step = sqlite3_step(statement);
    if (step == SQLITE_ROW)
        sqlite3_result_value(context, sqlite3_column_value(statement, 0));
    else if (step == SQLITE_DONE)
        sqlite3_result_null(context);
    else
        sqlite3_result_error(context, sqlite3_errmsg(db), -1);
    if (ownStatement) {
        sqlite3_finalize(statement);
        return;
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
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

// The local time now, in its stored form. Turning the system clock into local time makes the C
// library look at the zone file again, on every call: a statement that stamps each row it writes
// paid that row by row. One text serves the whole millisecond it names.
QByteArray storedNow()
{
    thread_local qint64 madeAt = -1;
    thread_local QByteArray text;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now != madeAt) {
        text = storedDateTime(QDateTime::fromMSecsSinceEpoch(now)).toUtf8();
        madeAt = now;
    }
    return text;
}

void sqliteServerClock(sqlite3_context* context, int, sqlite3_value**)
{
    const auto* pinned = static_cast<const QString*>(sqlite3_user_data(context));
    const QByteArray text = pinned->isEmpty() ? storedNow() : pinned->toUtf8();
    sqlite3_result_text(context, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// The server clock's day, "yyyy-MM-dd", as dates are stored.
void sqliteServerDay(sqlite3_context* context, int, sqlite3_value**)
{
    const auto* pinned = static_cast<const QString*>(sqlite3_user_data(context));
    const QByteArray text = (pinned->isEmpty() ? storedNow() : pinned->toUtf8()).left(10);
    sqlite3_result_text(context, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// fnFold of a text value of Latin letters, folded byte by byte (foldLatinUtf8) into `out`: its
// length, or -1 for any other value (fold() it). A search compares thousands of names, and
// every row written to a table with a search index folds its name.
qsizetype foldLatinValue(sqlite3_value* value, QVarLengthArray<char, 256>& out)
{
    if (sqlite3_value_type(value) != SQLITE_TEXT)
        return -1;
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
    const int size = sqlite3_value_bytes(value);
    out.resize(std::max(size, 1));
    return foldLatinUtf8(bytes, size, out.data());
}

void sqliteFold(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    QVarLengthArray<char, 256> out;
    const qsizetype folded = foldLatinValue(argv[0], out);
    if (folded >= 0) {
        sqlite3_result_text(context, out.constData(), static_cast<int>(folded), SQLITE_TRANSIENT);
        return;
    }
    const QByteArray text = fold(fromSqliteValue(argv[0]).toString()).toUtf8();
    sqlite3_result_text(context, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// The character index's tokens of a folded text that foldLatinUtf8 wrote (characters below
// U+0100, in one or two bytes each), as FoldedSearch::characterTokens writes them: "u" and the
// code point in lowercase hexadecimal, each character once, in the order it first appears.
// `out` has room for every token (256 characters at most, four bytes each). Gives the length.
qsizetype latinCharacterTokens(const char* folded, qsizetype size, char* out)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::bitset<256> seen;
    qsizetype n = 0;
    for (qsizetype i = 0; i < size; ++i) {
        unsigned code = static_cast<unsigned char>(folded[i]);
        if (code >= 0x80)
            code = ((code & 0x1Fu) << 6) | (static_cast<unsigned char>(folded[++i]) & 0x3Fu);
        if (seen.test(code))
            continue;
        seen.set(code);
        if (n > 0)
            out[n++] = ' ';
        out[n++] = 'u';
        if (code >= 0x10)
            out[n++] = kHex[code >> 4];
        out[n++] = kHex[code & 0xFu];
    }
    return n;
}

// The tokens of the search index of characters (FoldedSearch::indexCharacters): those of the
// folded text's characters. Every row written to an indexed table runs it.
void sqliteFoldedCharacters(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    QVarLengthArray<char, 256> folded;
    const qsizetype length = foldLatinValue(argv[0], folded);
    if (length >= 0) {
        std::array<char, 256 * 4> tokens;
        const qsizetype written = latinCharacterTokens(folded.constData(), length, tokens.data());
        sqlite3_result_text(context, tokens.data(), static_cast<int>(written), SQLITE_TRANSIENT);
        return;
    }
    const QByteArray tokens = FoldedSearch::characterTokens(fold(fromSqliteValue(argv[0]).toString())).toUtf8();
    sqlite3_result_text(context, tokens.constData(), static_cast<int>(tokens.size()), SQLITE_TRANSIENT);
}

// The keys of the words' tables (FoldedSearch::indexWords) of a text, as a JSON array for
// json_each: every row written to a table whose words are kept runs it.
void sqliteFoldedWordKeys(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const QByteArray keys =
        QJsonDocument(QJsonArray::fromStringList(FoldedSearch::wordKeys(fromSqliteValue(argv[0]).toString())))
            .toJson(QJsonDocument::Compact);
    sqlite3_result_text(context, keys.constData(), static_cast<int>(keys.size()), SQLITE_TRANSIENT);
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

namespace {

// The sentence a user reads first, from the kind of failure; the engine's text follows it.
QString sentenceFor(bool postgres, const QSqlError& error, const QString& engineText)
{
    QString code = error.nativeErrorCode();
    if (postgres) {
        static const QHash<QString, QString> byState{
            {QStringLiteral("55P03"), QStringLiteral("O banco de dados não liberou a tempo os registros pedidos, "
                                                     "em uso por outra sessão. Tente novamente em instantes.")},
            {QStringLiteral("57014"),
             QStringLiteral("A operação demorou mais que o tempo permitido e foi interrompida.")},
            {QStringLiteral("40P01"),
             QStringLiteral("Duas sessões tentaram alterar os mesmos registros ao mesmo tempo. "
                            "Tente novamente.")},
            {QStringLiteral("40001"),
             QStringLiteral("Duas sessões tentaram alterar os mesmos registros ao mesmo tempo. "
                            "Tente novamente.")},
            {QStringLiteral("23505"), QStringLiteral("Já existe um registro com estes dados.")},
            {QStringLiteral("23503"),
             QStringLiteral("O registro está ligado a outro que não existe ou que depende dele.")},
            {QStringLiteral("23502"), QStringLiteral("Falta um dado obrigatório.")},
            {QStringLiteral("23514"), QStringLiteral("Um dado está fora dos valores permitidos.")},
            {QStringLiteral("22001"), QStringLiteral("Um texto é maior do que o campo permite.")},
            {QStringLiteral("42501"),
             QStringLiteral("O usuário do banco de dados não tem permissão para esta operação.")},
        };
        if (const auto it = byState.constFind(code); it != byState.cend())
            return *it;
        if (code.startsWith(QStringLiteral("08")))
            return QStringLiteral("A conexão com o servidor de banco de dados foi perdida.");
        return QStringLiteral("O banco de dados recusou a operação.");
    }
    // SQLite gives its result code, extended or not: the low byte is the primary code.
    code = QString::number(code.toInt() & 0xff);
    if (code == u"5" || code == u"6")
        return QStringLiteral("O banco de dados está em uso por outra sessão e não foi liberado a tempo. "
                              "Tente novamente em instantes.");
    if (code == u"19") {
        if (engineText.contains(QStringLiteral("UNIQUE")) || engineText.contains(QStringLiteral("PRIMARY KEY")))
            return QStringLiteral("Já existe um registro com estes dados.");
        if (engineText.contains(QStringLiteral("FOREIGN KEY")))
            return QStringLiteral("O registro está ligado a outro que não existe ou que depende dele.");
        if (engineText.contains(QStringLiteral("NOT NULL")))
            return QStringLiteral("Falta um dado obrigatório.");
        return QStringLiteral("Um dado está fora dos valores permitidos.");
    }
    if (code == u"8")
        return QStringLiteral("O banco de dados está aberto somente para leitura.");
    if (code == u"13")
        return QStringLiteral("Não há espaço em disco para gravar no banco de dados.");
    if (code == u"10" || code == u"11" || code == u"26")
        return QStringLiteral("O arquivo do banco de dados não pôde ser lido ou gravado.");
    return QStringLiteral("O banco de dados recusou a operação.");
}

} // namespace

QString errorText(const QSqlQuery& query)
{
    const QSqlError error = query.lastError();
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    const bool postgres = dynamic_cast<const PostgresDriver*>(query.driver()) != nullptr;
    const QString regra = QString::fromLatin1(kRecusaDaRegra);
    if (postgres && error.nativeErrorCode() == regra) {
        // The server's own words around it go: its severity ("ERROR:" in its language), the
        // code and the context lines of the function that raised it.
        static const QRegularExpression severidade(QStringLiteral("^[^\\s:]+:\\s+"));
        return QString(text).remove(severidade).section(u'\n', 0, 0).trimmed();
    }
    if (!postgres && text.startsWith(regra + u':'))
        return text.mid(regra.size() + 1).trimmed();
    return sentenceFor(postgres, error, text) + QStringLiteral("\nMensagem do banco de dados: ") + text;
}

Connection::Connection(QString connectionName) : name_(std::move(connectionName)) {}

Connection::~Connection()
{
    close();
}

QStringList Connection::sqliteFiles(const QString& mainFile)
{
    QStringList files{mainFile};
    for (const QString& catalog : catalogs())
        files << sqliteCatalogFile(mainFile, catalog);
    return files;
}

const QStringList& Connection::catalogs()
{
    static const QStringList names{QStringLiteral("dbFolha"), QStringLiteral("dbPLOMAR"), QStringLiteral("dbTavendra"),
                                   QStringLiteral("dbComercial")};
    return names;
}

// Kept beside the connection for another one opened like it (BackgroundScalar.h).
void noteConnectionSettings(const Connection* connection, const ConnectionSettings* settings);

const Dialect& Connection::dialect() const
{
    return Dialect::forEngine(engine_);
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(name_, false);
}

void Connection::open(const ConnectionSettings& settings)
{
    close();
    engine_ = settings.engine;
    if (engine_ == Engine::Sqlite)
        openSqlite(settings);
    else
        openPostgres(settings);
    open_ = true;
    static std::atomic<quint64> sessions{0};
    session_ = ++sessions;
    tableWrites_.clear();
    allWrites_ = 0;
    if (settings.pinnedClock.isValid())
        pinClock(settings.pinnedClock);
    noteConnectionSettings(this, &settings);
}

void Connection::openSqlite(const ConnectionSettings& settings)
{
    keepFreedHeap();
    const bool inMemory = settings.sqliteFile == u":memory:";
    if (!inMemory) {
        // The embedded database belongs to its one user: its files are readable by nobody else.
        keepOwnerOnly(settings.sqliteFile);
        for (const QString& catalog : catalogs())
            keepOwnerOnly(sqliteCatalogFile(settings.sqliteFile, catalog));
        usage_ = SqliteUsage::share(settings.sqliteFile);
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db.setDatabaseName(settings.sqliteFile);
    if (!db.open()) {
        const QString text = db.lastError().text();
        // The handle goes before the connection is removed, which it would keep in use.
        db = QSqlDatabase();
        close();
        throw DbError(QStringLiteral("Não foi possível abrir o banco de dados %1: %2").arg(settings.sqliteFile, text));
    }
    registerSqliteFunctions();
    execPlain(QStringLiteral("PRAGMA foreign_keys = ON"));
    execPlain(QStringLiteral("PRAGMA busy_timeout = %1").arg(kSqliteBusyTimeoutMs));
    // The table whose no-op DELETE takes the main file's write lock (see begin()).
    execPlain(QStringLiteral("CREATE TABLE IF NOT EXISTS main.%1 (id INTEGER PRIMARY KEY)")
                  .arg(QLatin1String(kSqliteWriteLockTable)));
    QStringList schemas{QStringLiteral("main")};
    for (const QString& catalog : catalogs()) {
        QSqlQuery attach(db);
        attach.prepare(QStringLiteral("ATTACH DATABASE :file AS ") + catalog);
        attach.bindValue(QStringLiteral(":file"), sqliteCatalogFile(settings.sqliteFile, catalog));
        if (!attach.exec())
            throw DbError(QStringLiteral("Não foi possível abrir o catálogo %1: %2").arg(catalog, errorText(attach)));
        schemas << catalog;
    }
    if (inMemory)
        return;
    // A transaction that writes several catalogs commits in all files or in none only with
    // the rollback journal on every file (SQLite's super-journal); WAL commits file by file.
    // synchronous FULL makes each commit durable before it is reported.
    for (const QString& schema : schemas) {
        execPlain(QStringLiteral("PRAGMA %1.journal_mode = DELETE").arg(schema));
        execPlain(QStringLiteral("PRAGMA %1.synchronous = FULL").arg(schema));
    }
}

void Connection::openPostgres(const ConnectionSettings& settings)
{
    // The application name goes as a connection parameter; it never carries a secret.
    QString appName = settings.applicationName;
    appName.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")));
    // The session's settings travel with the connection request, not in statements of their
    // own (each a round trip to a server that may be far away):
    // - every statement planned for its values unless it asks otherwise (Connection::Plan), so
    //   that RESET, after a run or a scope planned Generic, comes back to it;
    // - no just-in-time compilation: this program's statements read pages and sums in tens of
    //   milliseconds, while compiling one whose row estimate is high (a partial index read by a
    //   comparison of two columns) cost the server close to a second before its first row;
    // - no parallel workers either: a count or a search over a million rows that the planner
    //   hands to workers waits for them to start, and on a busy server they start late; the
    //   session's own scan was faster in every search measured, and many workstations sharing
    //   the server leave it no idle cores to win with;
    // - a session waits for a lock, and runs a statement, only so long; past that it gets a
    //   message instead of hanging the workstation (numbers made here, not text from outside);
    // - dates read in ISO form, notices only from warnings up.
    const QString sessionOptions =
        QStringLiteral("-c plan_cache_mode=force_custom_plan -c client_min_messages=warning -c jit=off "
                       "-c max_parallel_workers_per_gather=0 -c lock_timeout=%1 -c statement_timeout=%2 "
                       "-c DateStyle=ISO,YMD")
            .arg(std::max(0, settings.lockTimeoutMs))
            .arg(std::max(0, settings.statementTimeoutMs));
    PostgresDriver::Parameters parameters{
        {"application_name", appName.toUtf8()}, {"connect_timeout", "15"}, {"options", sessionOptions.toUtf8()}};
    // A server reached over TCP must present a certificate, for its host name, signed by the
    // configured root certificate (or libpq's own file). A Unix socket needs no TLS.
    const QString host = settings.host.trimmed();
    if (!host.isEmpty() && !host.startsWith(u'/')) {
        parameters.emplaceBack("sslmode", "verify-full");
        if (!settings.rootCertificate.isEmpty())
            parameters.emplaceBack("sslrootcert", QFile::encodeName(settings.rootCertificate));
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(new PostgresDriver(std::move(parameters)), name_);
    db.setHostName(settings.host);
    if (settings.port > 0)
        db.setPort(settings.port);
    db.setDatabaseName(settings.database);
    if (!settings.user.isEmpty())
        db.setUserName(settings.user);
    if (!settings.password.isEmpty())
        db.setPassword(settings.password);
    const bool opened = db.open();
    db.setPassword(QString()); // the session keeps no database password once connected
    if (!opened) {
        const QString text = db.lastError().text();
        db = QSqlDatabase(); // as for SQLite: nothing may hold the connection it removes
        close();
        throw DbError(QStringLiteral("Não foi possível conectar ao servidor %1: %2").arg(settings.host, text));
    }
    sessionPlans_ = SessionPlans::ForValues;
    plansSetInTransaction_ = false;
}

sqlite3* Connection::sqliteHandle() const
{
    return sqliteHandleOf(database());
}

void Connection::snapshotSqlite(const QString& targetMainFile)
{
    if (!open_ || engine_ != Engine::Sqlite || database().databaseName() == u":memory:")
        throw DbError(QStringLiteral("Só um banco de dados embutido em arquivo pode ser copiado assim."));
    if (depth_ != 0)
        throw DbError(QStringLiteral("O banco de dados não pode ser copiado dentro de uma transação."));
    sqlite3* handle = sqliteHandle();
    const auto run = [handle](const QString& sql) {
        char* message = nullptr;
        if (sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
            const QString text = QString::fromUtf8(message ? message : sqlite3_errmsg(handle));
            sqlite3_free(message);
            throw DbError(QStringLiteral("Não foi possível ler o banco de dados para a cópia: %1").arg(text));
        }
    };
    QStringList schemas{QStringLiteral("main")};
    schemas << catalogs();
    std::vector<sqlite3_file*> files;
    for (const QString& schema : schemas) {
        sqlite3_file* file = nullptr;
        if (sqlite3_file_control(handle, schema.toUtf8().constData(), SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK ||
            !file || !file->pMethods)
            throw DbError(QStringLiteral("O SQLite não expôs o arquivo do catálogo %1.").arg(schema));
        files.push_back(file);
    }
    // Each file copied first with no lock; under the locks only what changed since is copied
    // again (see SqliteSnapshotFile).
    std::vector<std::unique_ptr<SqliteSnapshotFile>> targets;
    for (const QString& target : sqliteFiles(targetMainFile))
        targets.push_back(std::make_unique<SqliteSnapshotFile>(target));
    for (std::size_t i = 0; i < files.size(); ++i)
        targets[i]->copy(files[i]);
    const auto release = [handle] {
        if (sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
    };
    // Every file's read lock, the main file's first, all or none: a read lock that had to wait
    // while holding the others could wait for a writer that waits for them (a large transaction
    // writes a catalog's pages before its commit), so a lock that is not free at once lets all
    // go, and they are taken again a moment later. A hot journal left by a crash is rolled back
    // as its file's lock is taken.
    sqlite3_busy_timeout(handle, 0);
    auto restoreTimeout = qScopeGuard([handle] { sqlite3_busy_timeout(handle, kSqliteBusyTimeoutMs); });
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        run(QStringLiteral("BEGIN"));
        bool all = true;
        for (const QString& schema : schemas) {
            const QByteArray sql = QStringLiteral("SELECT 1 FROM %1.sqlite_master LIMIT 1").arg(schema).toUtf8();
            const int rc = sqlite3_exec(handle, sql.constData(), nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK)
                continue;
            release();
            if ((rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED)
                throw DbError(QStringLiteral("Não foi possível ler o banco de dados para a cópia: %1")
                                  .arg(QString::fromUtf8(sqlite3_errstr(rc))));
            all = false;
            break;
        }
        if (all)
            break;
        if (waited.elapsed() > kSqliteBusyTimeoutMs)
            throw DbError(QStringLiteral("O banco de dados ficou ocupado por outra gravação por mais de %1 s; a cópia "
                                         "não foi feita. Tente de novo.")
                              .arg(kSqliteBusyTimeoutMs / 1000));
        QThread::msleep(2);
    }
    restoreTimeout.dismiss();
    sqlite3_busy_timeout(handle, kSqliteBusyTimeoutMs);
    {
        // The read locks are held while the copy is brought to their instant, no longer.
        auto end = qScopeGuard(release);
        for (std::size_t i = 0; i < files.size(); ++i)
            targets[i]->bringToInstant(files[i]);
    }
    for (const auto& target : targets)
        target->finish();
}

void Connection::registerSqliteFunctions()
{
    sqlite3* sqlite = sqliteHandle();
    sqlite3_create_function_v2(sqlite, "fnDataServidor", 0, SQLITE_UTF8, &pinnedClock_, sqliteServerClock, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(sqlite, "fnDiaServidor", 0, SQLITE_UTF8, &pinnedClock_, sqliteServerDay, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(sqlite, "fnFold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sqliteFold, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(sqlite, "fnFoldedCharacters", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               sqliteFoldedCharacters, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(sqlite, "fnFoldedWordKeys", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               sqliteFoldedWordKeys, nullptr, nullptr, nullptr);
    forgetQueryFunctions(this);
    for (const SqlFunction& function : SqlFunctions::all()) {
        const int flags = SQLITE_UTF8 | (function.deterministic ? SQLITE_DETERMINISTIC : 0);
        if (!function.query.isEmpty())
            sqlite3_create_function_v2(sqlite, function.name.toUtf8().constData(), function.argc, flags,
                                       keepQueryFunction(this, function), callQueryFunction, nullptr, nullptr, nullptr);
        else
            sqlite3_create_function_v2(sqlite, function.name.toUtf8().constData(), function.argc, flags,
                                       const_cast<SqlFunction*>(&function), callRegisteredFunction, nullptr, nullptr,
                                       nullptr);
    }
}

namespace {

// What a connection has seen of the schema, to know when the statements it keeps were prepared
// for tables that have changed since: the program's count of its schema changes and, on SQLite,
// each file's schema cookie (main, then catalogs()) with the statement that reads it. Kept
// beside the connection from its first statement until it closes.
struct SchemaSeen {
    quint64 changesRun = 0;
    std::array<qint64, 5> sqliteVersions{-1, -1, -1, -1, -1};
    std::array<sqlite3_stmt*, 5> versionStatements{};
};

struct SchemaSeenByConnection {
    QMutex mutex;
    std::unordered_map<const Connection*, SchemaSeen> seen;
};

SchemaSeenByConnection& schemaSeenBy()
{
    // Never destroyed: a connection may close while the program ends.
    static auto* byConnection = new SchemaSeenByConnection;
    return *byConnection;
}

void forgetSchemaSeen(const Connection* connection)
{
    SchemaSeenByConnection& by = schemaSeenBy();
    const QMutexLocker lock(&by.mutex);
    const auto it = by.seen.find(connection);
    if (it == by.seen.end())
        return;
    for (sqlite3_stmt* statement : it->second.versionStatements)
        sqlite3_finalize(statement);
    by.seen.erase(it);
}

QString sqliteSchemaName(int file)
{
    return file == 0 ? QStringLiteral("main") : Connection::catalogs().at(file - 1);
}

qint64 sqliteSchemaVersion(sqlite3* sqlite, sqlite3_stmt*& statement, int file)
{
    int rc = SQLITE_OK;
    if (!statement) {
        const QByteArray sql = "PRAGMA " + sqliteSchemaName(file).toUtf8() + ".schema_version";
        rc = sqlite3_prepare_v2(sqlite, sql.constData(), static_cast<int>(sql.size()), &statement, nullptr);
    }
    qint64 version = -1;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW)
            version = sqlite3_column_int64(statement, 0);
        sqlite3_reset(statement);
    }
    if (version < 0) {
        // Another program holding the file past the busy time-out, or a file that cannot be read.
        const QString text = QString::fromUtf8(sqlite3_errmsg(sqlite));
        throw DbError(sentenceFor(false, QSqlError(text, text, QSqlError::StatementError, QString::number(rc)), text) +
                      QStringLiteral("\nMensagem do banco de dados: ") + text);
    }
    return version;
}

// The connection's entry, made now when `first` comes back true. The entry is this connection's
// alone (its thread's): held under the lock only to be found.
SchemaSeen& schemaSeenOf(const Connection& connection, bool& first)
{
    SchemaSeenByConnection& by = schemaSeenBy();
    const QMutexLocker lock(&by.mutex);
    const auto found = by.seen.try_emplace(&connection);
    first = found.second;
    return found.first->second;
}

// Whether another program's schema change could reach a statement: its result columns follow
// its tables ("*"), or it writes rows (their texts are checked against the columns' sizes).
// Others are prepared again by SQLite itself, with the same columns; looking at the files'
// schema before each of them would cost each one a lock of every file it names.
bool followsTheTables(const QString& sql)
{
    if (sql.contains(u'*'))
        return true;
    const QStringView rest = afterBlanks(sql);
    return rest.startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive) ||
           rest.startsWith(QLatin1String("UPDATE"), Qt::CaseInsensitive);
}

// Kept among the text sizes under a name no table has: the connection read the whole catalog.
const QString kWholeCatalogRead;

// After the schema moved, the tables a connection writes are read again one by one, as they are
// written: an upgrade's steps change the schema between most of their writes.
void forgetTextLimits(QHash<QString, QHash<QString, int>>& limits)
{
    const bool wholeRead = limits.contains(kWholeCatalogRead);
    limits.clear();
    if (wholeRead)
        limits.insert(kWholeCatalogRead, {});
}

// True when the schema changed since `connection` last looked: by this program (on any
// connection), or, on SQLite, by another program, in the main file or a catalog `sql` names
// (looked at for a statement that follows the tables). SQLite then reads that file's schema
// again: it does so only when a statement runs against the file, so a statement prepared first
// would be prepared for the old tables, and its first run would change its columns under the
// driver's feet.
bool schemaMovedSince(const Connection& connection, const QString& sql)
{
    const quint64 changesRun = schemaChangesRun.load();
    bool first = false;
    SchemaSeen& seen = schemaSeenOf(connection, first);
    bool moved = !first && seen.changesRun != changesRun;
    seen.changesRun = changesRun;
    if (connection.engine() != Engine::Sqlite || !followsTheTables(sql))
        return moved;
    sqlite3* sqlite = sqliteHandleOf(connection.database());
    const unsigned named = catalogsNamedBy(sql);
    for (int file = 0; file < static_cast<int>(seen.sqliteVersions.size()); ++file) {
        if (file > 0 && !(named & (1u << (file - 1))))
            continue;
        const auto at = static_cast<std::size_t>(file);
        const qint64 version = sqliteSchemaVersion(sqlite, seen.versionStatements.at(at), file);
        qint64& known = seen.sqliteVersions.at(at);
        if (version == known)
            continue;
        if (known >= 0) {
            moved = true;
            const QByteArray read = "SELECT 1 FROM " + sqliteSchemaName(file).toUtf8() + ".sqlite_master LIMIT 1";
            sqlite3_exec(sqlite, read.constData(), nullptr, nullptr, nullptr);
        }
        known = version;
    }
    return moved;
}

} // namespace

QString schemaStamp(Connection& connection, const QString& sql)
{
    QString stamp = QString::number(schemaChangesRun.load());
    // Another program's change reaches only a statement whose columns follow its tables: any other
    // is prepared again by SQLite itself, with the same columns, and the files' cookies (a lock of
    // each file for each run) are not looked at (followsTheTables).
    if (connection.engine() != Engine::Sqlite || !connection.isOpen() || !followsTheTables(sql))
        return stamp;
    // Each file's schema cookie, read by the statement the connection keeps for that file: a
    // list or search run again pays a step of it, not a statement of the data layer's.
    bool first = false;
    SchemaSeen& seen = schemaSeenOf(connection, first);
    // Made here, the entry starts from the changes run so far: the connection keeps no statement
    // yet that an earlier change could have reshaped.
    if (first)
        seen.changesRun = schemaChangesRun.load();
    sqlite3* sqlite = sqliteHandleOf(connection.database());
    const unsigned named = catalogsNamedBy(sql);
    for (int file = 0; file < static_cast<int>(seen.versionStatements.size()); ++file) {
        if (file > 0 && !(named & (1u << (file - 1))))
            continue;
        stamp += u':' + QString::number(sqliteSchemaVersion(
                            sqlite, seen.versionStatements.at(static_cast<std::size_t>(file)), file));
    }
    return stamp;
}

namespace {

// A statement still leased when the connection closes stays alive for its lease (its reader may
// still ask for a row, and its release marks it free): it is finished while the driver is there,
// so its reader sees no more rows, and kept under a key no SQL text has, so that the reopened
// connection never takes it for its text. The first clean-up after its release drops it. Every
// other statement goes. After a schema change (`finish` false) the same, but a leased statement's
// reader reads on: the next run of its text prepares it again.
void detachLeasedStatements(std::unordered_map<QString, Connection::CachedStatement>& cache, bool finish = true)
{
    std::vector<std::unordered_map<QString, Connection::CachedStatement>::node_type> leased;
    for (auto it = cache.begin(); it != cache.end();) {
        const auto next = std::next(it);
        if (it->second.busy)
            leased.push_back(cache.extract(it));
        it = next;
    }
    cache.clear();
    for (auto& node : leased) {
        if (!node.key().startsWith(kDetachedStatement)) {
            if (finish)
                node.mapped().query->finish();
            node.key() = kDetachedStatement + QString::number(reinterpret_cast<quintptr>(&node.mapped()), 16);
        }
        cache.insert(std::move(node));
    }
}

} // namespace

void Connection::close()
{
    open_ = false;
    noteConnectionSettings(this, nullptr);
    commonTrigrams_.clear();
    MatchCounts::forget(this);
    forgetSchemaSeen(this);
    forgetQueryFunctions(this);
    detachLeasedStatements(cache_);
    if (!QSqlDatabase::contains(name_)) {
        usage_.reset();
        return;
    }
    textLimits_.clear();
    writeTargets_.clear();
    depth_ = 0;
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name_);
    usage_.reset(); // after SQLite let the files go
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

void Connection::Lease::forgetColumns()
{
    (entry_ ? entry_->columns : ownColumns_) = Columns();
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
        // Each name also as the result spells it, which is how a reader usually asks for it:
        // found so, it needs no lowered copy, row after row.
        for (const QString& name : std::as_const(names_))
            lowered_.insert(name, lowered_.value(name.toLower()));
    }
}

int Connection::Columns::indexOf(const QString& name) const
{
    if (names_.size() > kColumnsScanned) {
        const auto spelled = lowered_.constFind(name);
        return spelled != lowered_.cend() ? *spelled : lowered_.value(name.toLower(), -1);
    }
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

namespace {

const QString kGenericPlans = QStringLiteral("SET plan_cache_mode = force_generic_plan");

// PostgreSQL: a statement that needs no answer (a savepoint, its release, a setting) goes with
// the next statement sent, whose error its failure becomes (see PostgresDriver::sendWithNext).
// False on SQLite, which runs it at once.
bool sentWithNext(const QSqlDatabase& database, const QString& sql)
{
    auto* postgres = dynamic_cast<PostgresDriver*>(database.driver());
    if (postgres)
        postgres->sendWithNext(sql.toUtf8());
    return postgres != nullptr;
}
const QString kPlansForValues = QStringLiteral("RESET plan_cache_mode");

} // namespace

void Connection::setSessionPlans(SessionPlans plans)
{
    if (engine_ != Engine::Postgres || !isOpen() || sessionPlans_ == plans)
        return;
    sessionPlans_ = SessionPlans::Unknown; // until the server took it
    if (depth_ > 0)
        plansSetInTransaction_ = true;
    const QString& setting = plans == SessionPlans::Generic ? kGenericPlans : kPlansForValues;
    if (!sentWithNext(database(), setting))
        execPlain(setting);
    sessionPlans_ = plans;
}

void Connection::usePlan(Plan plan)
{
    setSessionPlans(plan == Plan::Generic || genericPlanScopes_ > 0 ? SessionPlans::Generic : SessionPlans::ForValues);
}

Connection::GenericPlans::GenericPlans(Connection& connection) : connection_(connection)
{
    if (connection_.genericPlanScopes_ == 0)
        connection_.setSessionPlans(SessionPlans::Generic);
    ++connection_.genericPlanScopes_;
}

Connection::GenericPlans::~GenericPlans()
{
    if (--connection_.genericPlanScopes_ > 0)
        return;
    try {
        connection_.setSessionPlans(SessionPlans::ForValues);
    } catch (const DbError&) {
        // Refused in a transaction a failure ended: its rollback sets the mode back.
    }
}

template <typename Run> void Connection::plansForValuesAround(Run&& runIt)
{
    const bool forItself = genericPlanScopes_ > 0 && engine_ == Engine::Postgres;
    setSessionPlans(SessionPlans::ForValues);
    const auto back = qScopeGuard([&] {
        if (!forItself)
            return;
        try {
            setSessionPlans(SessionPlans::Generic);
        } catch (const DbError&) {
            // Refused in a transaction the failure ended: its rollback sets the mode back.
        }
    });
    runIt();
}

Connection::Lease Connection::run(const QString& sql, const SqlParams& params, Plan plan)
{
    if (!isOpen())
        throw DbError(QStringLiteral("Não há conexão com o banco de dados."));
    if (ahead_) {
        if (std::optional<Lease> read = ahead_->take(sql, params))
            return std::move(*read);
    }
    if (params.isEmpty() && engine_ == Engine::Postgres) {
        noteRun(sql);
        // PostgreSQL prepares only plain statements (not CREATE DATABASE and the like);
        // a text without parameters runs as it is, in one round trip as well.
        auto* plain = new QSqlQuery(database());
        Lease lease(this, plain, nullptr);
        if (!plain->exec(sql))
            throw DbError(errorText(*plain));
        return lease;
    }
    bool reused = false;
    Lease lease = ready(sql, params, reused);
    // The session's plan_cache_mode as this run needs it (see usePlan). Within a GenericPlans
    // scope a run planned for its values sets it for itself alone, then back, also after a
    // failure (in a transaction the failure's rollback undoes the setting; the setting back is
    // refused until then).
    if (plan == Plan::Generic) {
        setSessionPlans(SessionPlans::Generic);
        runLeased(lease, sql, params, reused);
    } else {
        plansForValuesAround([&] { runLeased(lease, sql, params, reused); });
    }
    return lease;
}

void Connection::noteRun(const QString& sql)
{
    if (changesSchema(sql)) {
        ++schemaChangesRun;
        ++allWrites_;
        ++everyWrite_;
    }
    noteWrites(sql);
    if (schemaMovedSince(*this, sql)) {
        // Statements prepared before may now give other columns, and a table other text sizes.
        detachLeasedStatements(cache_, false);
        forgetTextLimits(textLimits_);
    }
}

Connection::Lease Connection::ready(const QString& sql, const SqlParams& params, bool& reused)
{
    noteRun(sql);
    checkTexts(sql, params);
    const QString text = expandListParameters(sql, params);

    QSqlQuery* query = nullptr;
    CachedStatement* entry = nullptr;
    auto it = cache_.find(text);
    reused = it != cache_.end() && !it->second.busy;
    if (reused) {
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
    return lease;
}

void Connection::runLeased(Lease& lease, const QString& sql, const SqlParams& params, bool reused)
{
    QSqlQuery* query = &lease.query();
    if (query->exec())
        return;
    // PostgreSQL refuses a kept plan whose rows another program's schema change would
    // reshape; outside a transaction the statement is prepared again and run.
    const bool planReshaped = reused && engine_ == Engine::Postgres && depth_ == 0 &&
                              query->lastError().nativeErrorCode() == QLatin1String("0A000");
    if (!planReshaped)
        throw DbError(errorText(*query));
    lease.forgetColumns();
    if (!query->prepare(expandListParameters(sql, params)))
        throw DbError(errorText(*query));
    bindParameters(*query, params);
    if (!query->exec())
        throw DbError(errorText(*query));
}

namespace {

// A text PostgreSQL may prepare and run in a pipeline with others: a query.
bool isPlainRead(const QString& sql)
{
    static const QRegularExpression read(QStringLiteral("^\\s*(SELECT|WITH)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    return read.match(sql).hasMatch();
}

} // namespace

namespace {
bool sameValues(const SqlParams& a, const SqlParams& b);
} // namespace

std::vector<Connection::Lease> Connection::runTogether(const QList<Statement>& statements)
{
    if (!isOpen())
        throw DbError(QStringLiteral("Não há conexão com o banco de dados."));
    std::vector<Lease> leases;
    leases.reserve(static_cast<std::size_t>(statements.size()));
    auto* postgres = engine_ == Engine::Postgres ? dynamic_cast<PostgresDriver*>(database().driver()) : nullptr;
    // Within a ReadsAhead scope a statement it holds is its reader's to take: then one by one, as
    // alone; other reads still go together.
    const auto heldAhead = [this](const Statement& s) {
        if (!ahead_ || ahead_->session_ != session_ || ahead_->writes_ != everyWrite_)
            return false;
        for (qsizetype i = 0; i < ahead_->statements_.size(); ++i) {
            if (ahead_->results_[static_cast<std::size_t>(i)] && ahead_->statements_[i].sql == s.sql &&
                sameValues(ahead_->statements_[i].params, s.params))
                return true;
        }
        return false;
    };
    // Within a transaction writes go together too: a failure ends the transaction whichever
    // statement failed, so nothing of the others stays. Outside one, the server would run them
    // as one implicit transaction of their own.
    const bool together = postgres && statements.size() > 1 &&
                          std::all_of(statements.cbegin(), statements.cend(), [&](const Statement& s) {
                              return (isPlainRead(s.sql) || depth_ > 0) && !heldAhead(s);
                          });
    if (!together) {
        // One after another: each its own result, and the first failure thrown (the leases
        // taken so far end with it).
        for (const Statement& statement : statements)
            leases.push_back(run(statement.sql, statement.params));
        return leases;
    }
    bool anyReused = false;
    for (const Statement& statement : statements) {
        bool reused = false;
        leases.push_back(ready(statement.sql, statement.params, reused));
        anyReused = anyReused || reused;
    }
    QList<QSqlQuery*> queries;
    for (Lease& lease : leases)
        queries.append(&lease.query());
    bool ran = false;
    plansForValuesAround([&] { ran = postgres->execTogether(queries); });
    if (ran)
        return leases;
    const auto failed =
        std::find_if(queries.cbegin(), queries.cend(), [](const QSqlQuery* q) { return q->lastError().isValid(); });
    const QSqlQuery& failure = failed != queries.cend() ? **failed : *queries.first();
    // A kept plan reshaped by another program's schema change: outside a transaction each
    // statement runs alone, prepared again when so refused.
    if (anyReused && depth_ == 0 && failure.lastError().nativeErrorCode() == QLatin1String("0A000")) {
        leases.clear();
        for (const Statement& statement : statements)
            leases.push_back(run(statement.sql, statement.params));
        return leases;
    }
    throw DbError(errorText(failure));
}

std::vector<int> Connection::execTogether(const QList<Statement>& statements)
{
    std::vector<int> rows;
    rows.reserve(static_cast<std::size_t>(statements.size()));
    // SQLite tells the rows of the last statement run only: each is asked as it ends.
    if (engine_ != Engine::Postgres) {
        for (const Statement& statement : statements)
            rows.push_back(exec(statement.sql, statement.params));
        return rows;
    }
    for (Lease& lease : runTogether(statements))
        rows.push_back(lease.query().numRowsAffected());
    return rows;
}

void Connection::noteWrites(const QString& sql)
{
    // A plain read (thousands a second) is not looked into.
    const QStringView head = afterBlanks(sql);
    if (head.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
        return;
    static const QRegularExpression written(
        QStringLiteral("\\b(?:INSERT\\s+INTO|UPDATE|DELETE\\s+FROM|TRUNCATE(?:\\s+TABLE)?)\\s+"
                       "(?:[A-Za-z_][A-Za-z0-9_]*\\.)?([A-Za-z_][A-Za-z0-9_]*)"),
        QRegularExpression::CaseInsensitiveOption);
    auto it = written.globalMatch(sql);
    while (it.hasNext()) {
        ++tableWrites_[it.next().captured(1).toLower()];
        ++everyWrite_;
    }
}

quint64 Connection::writeStamp(const QStringList& tables) const
{
    // Each count only grows while the session lasts, so their sum moves whenever one does.
    quint64 stamp = allWrites_;
    for (const QString& table : tables)
        stamp += tableWrites_.value(table);
    return stamp;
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

namespace {

QString fieldName(QString parameter)
{
    if (parameter.startsWith(u':') || parameter.startsWith(u'@'))
        parameter.remove(0, 1);
    return parameter;
}

} // namespace

// The tables a statement writes and the columns its parameters are written to: "INSERT INTO t
// (a, b) VALUES (:x, :y)" and "UPDATE t SET a = :x" give x -> a; any other parameter named after
// a column of t counts as that column. A statement that begins with WITH writes the tables of
// its INSERT and UPDATE parts and of its main statement.
struct Connection::WriteTarget {
    // The column a parameter is checked against: as written (for the message) and in lower case.
    struct Column {
        QString name;
        QString key;
    };
    struct Table {
        QString table;
        QString key;                      // the table in lower case, as textLimits keeps it
        QHash<QString, QString> columnOf; // parameter (lower case, with its prefix) -> column
        // Each parameter as the caller spells it -> its column, found at the statement's first run
        // (the limits themselves are read again after a schema change).
        mutable QHash<QString, Column> checked;
        const Column& columnFor(const QString& parameter) const;
    };
    QList<Table> tables;
};

namespace {

// Where the parenthesis opened just before `from` closes (quoted texts and names skipped), or -1.
qsizetype closingParenthesis(const QString& sql, qsizetype from)
{
    int depth = 1;
    for (qsizetype i = from; i < sql.size(); ++i) {
        const QChar ch = sql[i];
        if (ch == u'\'' || ch == u'"') {
            const qsizetype end = sql.indexOf(ch, i + 1);
            if (end < 0)
                return -1;
            i = end;
        } else if (ch == u'(') {
            ++depth;
        } else if (ch == u')' && --depth == 0) {
            return i;
        }
    }
    return -1;
}

// The items of a list split at its commas outside parentheses and quotes.
QStringList topLevelItems(const QString& list)
{
    QStringList items;
    qsizetype start = 0;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QChar ch = list[i];
        if (ch == u'\'' || ch == u'"' || ch == u'(') {
            const qsizetype end = ch == u'(' ? closingParenthesis(list, i + 1) : list.indexOf(ch, i + 1);
            if (end < 0)
                break;
            i = end;
        } else if (ch == u',') {
            items << list.mid(start, i - start);
            start = i + 1;
        }
    }
    items << list.mid(start);
    return items;
}

std::optional<Connection::WriteTarget::Table> writtenTable(const QString& sql)
{
    static const QRegularExpression head(
        QStringLiteral("^\\s*(INSERT\\s+INTO|UPDATE)\\s+([A-Za-z_][A-Za-z0-9_]*(?:\\.[A-Za-z_][A-Za-z0-9_]*)?)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto match = head.match(sql);
    if (!match.hasMatch())
        return std::nullopt;
    Connection::WriteTarget::Table target;
    target.table = match.captured(2);
    target.key = target.table.toLower();
    const QString rest = sql.mid(match.capturedEnd());
    if (match.captured(1).startsWith(u'I', Qt::CaseInsensitive)) {
        static const QRegularExpression lists(QStringLiteral("^\\s*\\(([^()]*)\\)\\s*VALUES\\s*\\("),
                                              QRegularExpression::CaseInsensitiveOption);
        const auto m = lists.match(rest);
        const QStringList columns = m.captured(1).split(u',');
        // Every row of the VALUES list: a statement may write several rows, each with its own
        // parameters.
        qsizetype start = m.hasMatch() ? m.capturedEnd() : -1;
        while (start >= 0) {
            const qsizetype end = closingParenthesis(rest, start);
            if (end < 0)
                break;
            const QStringList values = topLevelItems(rest.mid(start, end - start));
            for (qsizetype i = 0; i < columns.size() && i < values.size(); ++i) {
                const QString value = values[i].trimmed();
                if (value.startsWith(u':') || value.startsWith(u'@'))
                    target.columnOf.insert(value.toLower(), columns[i].trimmed());
            }
            static const QRegularExpression nextRow(QStringLiteral("\\s*,\\s*\\("));
            const auto next = nextRow.match(rest, end + 1, QRegularExpression::NormalMatch,
                                            QRegularExpression::AnchorAtOffsetMatchOption);
            start = next.hasMatch() ? next.capturedEnd() : -1;
        }
    } else {
        static const QRegularExpression assignment(
            QStringLiteral("([A-Za-z_][A-Za-z0-9_]*)\\s*=\\s*([:@][A-Za-z_][A-Za-z0-9_]*)"));
        auto it = assignment.globalMatch(rest);
        while (it.hasNext()) {
            const auto m = it.next();
            target.columnOf.insert(m.captured(2).toLower(), m.captured(1));
        }
    }
    return target;
}

// Whether `sql` can be one that writeTarget reads a target from: a write, or a WITH that may hold
// one. A read's text (thousands of them a second, some of a kilobyte) is then not looked up.
bool mayWrite(const QString& sql)
{
    const QStringView rest = afterBlanks(sql);
    for (const QLatin1String word : {QLatin1String("INSERT"), QLatin1String("UPDATE"), QLatin1String("WITH")}) {
        if (rest.startsWith(word, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

std::optional<Connection::WriteTarget> writeTarget(const QString& sql)
{
    Connection::WriteTarget target;
    static const QRegularExpression with(QStringLiteral("^\\s*WITH\\s+(RECURSIVE\\s+)?"),
                                         QRegularExpression::CaseInsensitiveOption);
    // "name [(columns)] AS [[NOT] MATERIALIZED] (", then the part up to its closing parenthesis.
    static const QRegularExpression part(
        QStringLiteral("\\s*[A-Za-z_][A-Za-z0-9_]*\\s*(\\([^()]*\\)\\s*)?AS\\s*((NOT\\s+)?MATERIALIZED\\s*)?\\("),
        QRegularExpression::CaseInsensitiveOption);
    const auto withMatch = with.match(sql);
    qsizetype at = 0;
    if (withMatch.hasMatch()) {
        at = withMatch.capturedEnd();
        for (;;) {
            const auto m =
                part.match(sql, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
            const qsizetype end = m.hasMatch() ? closingParenthesis(sql, m.capturedEnd()) : -1;
            if (end < 0)
                return std::nullopt;
            if (auto written = writtenTable(sql.mid(m.capturedEnd(), end - m.capturedEnd())))
                target.tables << *written;
            at = end + 1;
            while (at < sql.size() && sql[at].isSpace())
                ++at;
            if (at >= sql.size() || sql[at] != u',')
                break;
            ++at;
        }
    }
    if (auto written = writtenTable(sql.mid(at)))
        target.tables << *written;
    if (target.tables.isEmpty())
        return std::nullopt;
    return target;
}

qsizetype characters(const QString& text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!text[i].isLowSurrogate())
            ++count;
    }
    return count;
}

// PostgreSQL: the text sizes of every table and view of the database (the other catalogs are
// its schemas), read from the system catalog in one statement: the tables, then the sized
// texts of the database's own objects (object ids from 16384 on), put together here. A table
// without sized texts is kept too, with none, so that a write to it asks nothing more; tables
// of the default schema are kept by their bare name as well, as statements name them. The
// standard information view cost the server a plan and a scan for each table a connection
// wrote; a join of the two catalogs is planned badly on a new database, whose catalogs have no
// statistics yet.
void readAllTextLimits(Connection& connection, QHash<QString, QHash<QString, int>>& limits)
{
    Connection::Lease lease = connection.run(
        QStringLiteral("SELECT c.oid, lower(n.nspname), lower(c.relname), NULL, NULL "
                       "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                       "WHERE c.relkind IN ('r', 'p', 'v', 'f', 'm') "
                       "AND n.nspname <> 'information_schema' AND n.nspname !~ '^pg_' "
                       "UNION ALL SELECT a.attrelid, NULL, NULL, lower(a.attname), a.atttypmod - 4 "
                       "FROM pg_attribute a WHERE a.attrelid >= 16384 AND a.attnum > 0 AND NOT a.attisdropped "
                       "AND a.atttypid IN ('varchar'::regtype, 'bpchar'::regtype) AND a.atttypmod > 4"),
        {});
    QHash<qint64, QStringList> keysOf; // a table's keys, by its object id
    QList<std::tuple<qint64, QString, int>> sizes;
    QSqlQuery& q = lease.query();
    while (q.next()) {
        const qint64 table = q.value(0).toLongLong();
        if (q.isNull(3)) {
            const QString schema = q.value(1).toString();
            QStringList& keys = keysOf[table];
            keys << schema + u'.' + q.value(2).toString();
            if (schema == QLatin1String("public"))
                keys << q.value(2).toString();
            for (const QString& key : keys)
                limits[key];
        } else {
            sizes.append({table, q.value(3).toString(), q.value(4).toInt()});
        }
    }
    for (const auto& [table, column, size] : sizes) {
        for (const QString& key : keysOf.value(table))
            limits[key].insert(column, size);
    }
    limits.insert(kWholeCatalogRead, {});
}

} // namespace

const QHash<QString, int>& Connection::textLimits(const QString& table)
{
    const QString key = table.toLower();
    auto it = textLimits_.find(key);
    if (it != textLimits_.end())
        return *it;
    if (engine_ == Engine::Postgres && !textLimits_.contains(kWholeCatalogRead)) {
        readAllTextLimits(*this, textLimits_);
        it = textLimits_.find(key);
        if (it != textLimits_.end())
            return *it;
    }
    // A table not found in the catalog's first read, or met again after the schema moved.
    QHash<QString, int> limits;
    const qsizetype dot = table.indexOf(u'.');
    const QString schema = dot < 0 ? QString() : table.left(dot);
    const QString name = dot < 0 ? table : table.mid(dot + 1);
    if (engine_ == Engine::Postgres) {
        Lease lease =
            run(QStringLiteral("SELECT lower(column_name), character_maximum_length "
                               "FROM information_schema.columns WHERE table_schema = :s "
                               "AND table_name = :t AND character_maximum_length IS NOT NULL"),
                {{":s", schema.isEmpty() ? QStringLiteral("public") : schema.toLower()}, {":t", name.toLower()}},
                // In the session's mode as it stands: within a GenericPlans scope (a batch of
                // boletos) a run planned for its values would set the mode and back, two round
                // trips, for a catalog read whose plan no value changes.
                genericPlanScopes_ > 0 ? Plan::Generic : Plan::ForValues);
        while (lease.query().next())
            limits.insert(lease.query().value(0).toString(), lease.query().value(1).toInt());
    } else {
        // Names come from the program's own SQL text (checked by writeTarget's pattern).
        QSqlQuery info(database());
        if (info.exec(
                QStringLiteral("PRAGMA %1table_info(%2)").arg(schema.isEmpty() ? QString() : schema + u'.', name))) {
            static const QRegularExpression sized(QStringLiteral("CHAR.*\\(\\s*(\\d+)\\s*\\)"),
                                                  QRegularExpression::CaseInsensitiveOption);
            while (info.next()) {
                const auto m = sized.match(info.value(2).toString());
                if (m.hasMatch())
                    limits.insert(info.value(1).toString().toLower(), m.captured(1).toInt());
            }
        }
    }
    return *textLimits_.insert(key, limits);
}

const Connection::WriteTarget::Column& Connection::WriteTarget::Table::columnFor(const QString& parameter) const
{
    auto it = checked.constFind(parameter);
    if (it == checked.cend()) {
        const QString column = columnOf.value(parameter.toLower(), fieldName(parameter));
        it = checked.insert(parameter, {column, column.toLower()});
    }
    return *it;
}

// Texts are checked before they reach the engine, so that both engines refuse the same
// values with the same message: PostgreSQL would refuse a NUL or a text longer than its
// column in its own words, SQLite would store it.
void Connection::checkTexts(const QString& sql, const SqlParams& params)
{
    const WriteTarget* target = nullptr;
    bool targetRead = false;
    for (const auto& [name, value] : params.items()) {
        if (value.typeId() != QMetaType::QString)
            continue;
        const QString text = value.toString();
        if (text.contains(QChar(u'\0')))
            throw DbError(
                QStringLiteral("O campo \"%1\" contém um caractere nulo, que não é aceito.").arg(fieldName(name)));
        if (!targetRead && mayWrite(sql)) {
            auto it = writeTargets_.find(sql);
            if (it == writeTargets_.end()) {
                std::optional<WriteTarget> found = writeTarget(sql);
                it = writeTargets_.emplace(sql, found ? std::make_shared<const WriteTarget>(*found) : nullptr).first;
            }
            target = it->second.get();
        }
        targetRead = true;
        if (!target)
            continue;
        for (const WriteTarget::Table& written : target->tables) {
            const WriteTarget::Column& column = written.columnFor(name);
            const int limit = textLimits(written.key).value(column.key, 0);
            const qsizetype length = limit > 0 && text.size() > limit ? characters(text) : 0;
            if (length > limit)
                throw DbError(QStringLiteral("O campo \"%1\" aceita no máximo %2 caracteres; foram informados %3.")
                                  .arg(column.name)
                                  .arg(limit)
                                  .arg(length));
        }
    }
}

void Connection::execScript(const QString& script)
{
    // A script may write any table and change the schema, as statements run past the
    // connection do.
    markWrittenOutside();
    for (const QString& statement : Dialect::splitStatements(script))
        execPlain(statement);
}

void Connection::markWrittenOutside()
{
    // Statements prepared before may now give other columns, and tables other text sizes.
    ++schemaChangesRun;
    ++allWrites_;
    ++everyWrite_;
    detachLeasedStatements(cache_, false);
    forgetTextLimits(textLimits_);
}

void Connection::begin()
{
    if (depth_ == 0) {
        if (engine_ == Engine::Sqlite) {
            // BEGIN IMMEDIATE would lock every attached catalog, and a commit over several
            // locked files writes and syncs a super-journal even when only the main file
            // changed. So the transaction begins deferred and at once locks the main file alone,
            // through a statement that writes nothing: it waits for another writer up to the
            // busy time-out, and since every transaction takes the main file first, writers
            // queue there. A catalog is locked by its first write; a transaction that writes
            // several files still commits in all of them or in none (the super-journal).
            execPlain(QStringLiteral("BEGIN"));
            try {
                execPlain(QStringLiteral("DELETE FROM main.%1 WHERE 0").arg(QLatin1String(kSqliteWriteLockTable)));
            } catch (...) {
                execPlain(QStringLiteral("ROLLBACK"));
                throw;
            }
        } else if (!database().transaction()) {
            throw DbError(database().lastError().text());
        }
    } else {
        const QString savepoint = QStringLiteral("SAVEPOINT exq_sp_%1").arg(depth_);
        if (!sentWithNext(database(), savepoint))
            execPlain(savepoint);
    }
    ++depth_;
}

void Connection::commit()
{
    if (depth_ == 0)
        throw DbError(QStringLiteral("Não há transação aberta para confirmar."));
    if (depth_ == 1) {
        if (engine_ == Engine::Sqlite)
            execPlain(QStringLiteral("COMMIT"));
        else if (!database().commit())
            throw DbError(database().lastError().text());
        plansSetInTransaction_ = false; // committed: the session keeps the mode set
    } else {
        const QString release = QStringLiteral("RELEASE SAVEPOINT exq_sp_%1").arg(depth_ - 1);
        if (!sentWithNext(database(), release))
            execPlain(release);
    }
    --depth_;
}

void Connection::rollback()
{
    if (depth_ == 0)
        return;
    --depth_;
    // Rows read since the transaction began may be gone with it.
    ++allWrites_;
    ++everyWrite_;
    // A rollback undoes a plan mode set since the transaction (or the savepoint) began.
    if (plansSetInTransaction_) {
        sessionPlans_ = SessionPlans::Unknown;
        plansSetInTransaction_ = depth_ > 0;
    }
    if (depth_ == 0) {
        if (engine_ == Engine::Sqlite) {
            // SQLite ends some failed transactions itself; then there is nothing to roll back.
            if (!sqlite3_get_autocommit(sqliteHandle()))
                execPlain(QStringLiteral("ROLLBACK"));
        } else if (!database().rollback())
            throw DbError(database().lastError().text());
    } else {
        execPlain(QStringLiteral("ROLLBACK TO SAVEPOINT exq_sp_%1").arg(depth_));
        const QString release = QStringLiteral("RELEASE SAVEPOINT exq_sp_%1").arg(depth_);
        if (!sentWithNext(database(), release))
            execPlain(release);
    }
}

QDateTime Connection::serverNow()
{
    return asDateTime(scalar(QStringLiteral("SELECT fnDataServidor()")));
}

void Connection::pinClock(const QDateTime& instant)
{
    pinnedClock_ = storedDateTime(instant);
    pinnedInstant_ = instant;
    if (engine_ == Engine::Postgres)
        exec(QStringLiteral("SELECT set_config('exq.agora', :agora, false)"), {{":agora", pinnedClock_}});
}

void Connection::unpinClock()
{
    pinnedClock_.clear();
    pinnedInstant_ = QDateTime();
    if (engine_ == Engine::Postgres)
        exec(QStringLiteral("SELECT set_config('exq.agora', '', false)"));
}

namespace {

// The same values for the same names, in the same order, as they would be bound.
bool sameValues(const SqlParams& a, const SqlParams& b)
{
    if (a.items().size() != b.items().size())
        return false;
    const auto name = [](const QString& parameter) {
        return parameter.startsWith(u':') ? QStringView(parameter).mid(1) : QStringView(parameter);
    };
    for (qsizetype i = 0; i < a.items().size(); ++i) {
        const auto& [nameA, valueA] = a.items()[i];
        const auto& [nameB, valueB] = b.items()[i];
        const QVariant boundA = toBindable(valueA);
        const QVariant boundB = toBindable(valueB);
        if (name(nameA) != name(nameB) || boundA.typeId() != boundB.typeId() || boundA != boundB)
            return false;
    }
    return true;
}

} // namespace

ReadsAhead::ReadsAhead(Connection& connection, const QList<Connection::Statement>& statements) : connection_(connection)
{
    if (connection_.ahead_ || statements.isEmpty() || !connection_.isOpen())
        return;
    std::vector<Connection::Lease> leases;
    try {
        leases = connection_.runTogether(statements);
    } catch (const DbError&) {
        // Within a transaction the failure ended it: the readers would meet that instead.
        if (connection_.transactionDepth() > 0)
            throw;
        return;
    }
    owner_ = true;
    connection_.ahead_ = this;
    session_ = connection_.session();
    writes_ = connection_.everyWrite_;
    statements_ = statements;
    for (Connection::Lease& lease : leases)
        results_.emplace_back(std::move(lease));
}

ReadsAhead::~ReadsAhead()
{
    if (owner_)
        connection_.ahead_ = nullptr;
}

std::optional<Connection::Lease> ReadsAhead::take(const QString& sql, const SqlParams& params)
{
    if (session_ != connection_.session() || writes_ != connection_.everyWrite_) {
        results_.clear(); // rows read before a write, or in another session
        return std::nullopt;
    }
    for (qsizetype i = 0; i < statements_.size(); ++i) {
        std::optional<Connection::Lease>& result = results_[static_cast<std::size_t>(i)];
        if (result && statements_[i].sql == sql && sameValues(statements_[i].params, params))
            return std::exchange(result, std::nullopt);
    }
    return std::nullopt;
}

Transaction::Transaction(Connection& connection) : connection_(connection)
{
    connection_.begin();
}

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
