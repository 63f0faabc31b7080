#include "platform/db/PostgresDriver.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QTime>
#include <QVarLengthArray>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace exq::db {

namespace {

// Type identifiers of PostgreSQL's built-in types (pg_type.oid), as the server describes columns.
enum : Oid {
    kPgBool = 16,
    kPgBytea = 17,
    kPgInt8 = 20,
    kPgInt2 = 21,
    kPgInt4 = 23,
    kPgFloat4 = 700,
    kPgFloat8 = 701,
    kPgAbstime = 702,
    kPgReltime = 703,
    kPgDate = 1082,
    kPgTime = 1083,
    kPgTimestamp = 1114,
    kPgTimestampTz = 1184,
    kPgTimeTz = 1266,
    kPgNumeric = 1700,
};

// The Qt type of a column, as Qt's PostgreSQL driver gives it.
QMetaType pgQtType(Oid type)
{
    switch (type) {
    case kPgBool:
        return QMetaType(QMetaType::Bool);
    case kPgInt8:
        return QMetaType(QMetaType::LongLong);
    case kPgInt2:
    case kPgInt4:
        return QMetaType(QMetaType::Int);
    case kPgNumeric:
    case kPgFloat4:
    case kPgFloat8:
        return QMetaType(QMetaType::Double);
    case kPgAbstime:
    case kPgReltime:
    case kPgDate:
        return QMetaType(QMetaType::QDate);
    case kPgTime:
    case kPgTimeTz:
        return QMetaType(QMetaType::QTime);
    case kPgTimestamp:
    case kPgTimestampTz:
        return QMetaType(QMetaType::QDateTime);
    case kPgBytea:
        return QMetaType(QMetaType::QByteArray);
    default:
        return QMetaType(QMetaType::QString);
    }
}

QSqlError pgError(const QString& what, PGconn* connection, const PGresult* result, QSqlError::ErrorType type)
{
    QString message;
    QString code;
    if (result && PQresultStatus(result) != PGRES_PIPELINE_ABORTED) {
        message = QString::fromUtf8(PQresultErrorMessage(result));
        code = QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE));
    }
    if (message.isEmpty())
        message = QString::fromUtf8(PQerrorMessage(connection));
    if (!code.isEmpty())
        message += QStringLiteral("(%1)").arg(code);
    return QSqlError(QStringLiteral("QPSQL: ") + what, message, type, code);
}

bool pgSucceeded(const PGresult* result)
{
    const ExecStatusType status = PQresultStatus(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY;
}

// The text's first word is `word` (in any case).
bool pgFirstWordIs(const QByteArray& text, const char* word)
{
    qsizetype start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
        ++start;
    const QByteArrayView rest = QByteArrayView(text).sliced(start);
    const qsizetype length = qstrlen(word);
    return rest.size() >= length && qstrnicmp(rest.data(), word, length) == 0 &&
           (rest.size() == length || !std::isalnum(static_cast<unsigned char>(rest[length])));
}

// A text that may go in a pipeline behind other statements: one statement (a ";" only at its
// end) of a kind that runs within a transaction block (not CREATE DATABASE, VACUUM and the like).
bool pgMayShareAPipeline(const QByteArray& text)
{
    qsizetype end = text.size();
    while (end > 0 && (text[end - 1] == ';' || std::isspace(static_cast<unsigned char>(text[end - 1]))))
        --end;
    if (QByteArrayView(text).first(end).contains(';'))
        return false;
    for (const char* word : {"SELECT", "INSERT", "UPDATE", "DELETE", "WITH", "COMMIT", "ROLLBACK", "RELEASE",
                             "SAVEPOINT", "SET", "RESET", "SHOW", "BEGIN", "END"})
        if (pgFirstWordIs(text, word))
            return true;
    return false;
}

// A statement's text with its placeholders, named (":name") or positional ("?"), numbered as
// PostgreSQL's "$1", "$2"... outside quoted text and identifiers; a cast ("::type") is no
// placeholder. `positions` gets each name's numbers (from 0).
QByteArray pgNumberedPlaceholders(const QString& sql, QHash<QString, QList<int>>& positions, int& count)
{
    QString out;
    out.reserve(sql.size() + 16);
    QChar quote;
    count = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'?') {
            out += u'$' + QString::number(++count);
            continue;
        } else if (c == u':' && i + 1 < n && (sql.at(i + 1).isLetter() || sql.at(i + 1) == u'_') &&
                   (i == 0 || sql.at(i - 1) != u':')) {
            qsizetype end = i + 1;
            while (end < n && (sql.at(end).isLetterOrNumber() || sql.at(end) == u'_'))
                ++end;
            positions[sql.mid(i, end - i)].append(count);
            out += u'$' + QString::number(++count);
            i = end - 1;
            continue;
        }
        out += c;
    }
    return out.toUtf8();
}

// A value bound as NULL, as Qt's drivers take it: no value, or a null string, bytes, date or time.
bool pgIsNull(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString*>(value.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray*>(value.constData())->isNull();
    case QMetaType::QDate:
        return static_cast<const QDate*>(value.constData())->isNull();
    case QMetaType::QTime:
        return static_cast<const QTime*>(value.constData())->isNull();
    case QMetaType::QDateTime:
        return static_cast<const QDateTime*>(value.constData())->isNull();
    default:
        return false;
    }
}

// A bound value as the text PostgreSQL reads for a parameter; isNull when it is NULL.
QByteArray pgParameterText(const QVariant& value, bool& isNull)
{
    isNull = pgIsNull(value);
    if (isNull)
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (std::isnan(d))
            return QByteArrayLiteral("NaN");
        if (std::isinf(d))
            return d > 0 ? QByteArrayLiteral("Infinity") : QByteArrayLiteral("-Infinity");
        return QString::number(d, 'g', QLocale::FloatingPointShortest).toLatin1();
    }
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate).toLatin1();
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
    case QMetaType::QDateTime: {
        // As Qt's driver: the instant in UTC, which a column with time zone keeps as that instant.
        const QDateTime instant = value.toDateTime();
        if (!instant.isValid()) {
            isNull = true;
            return {};
        }
        return instant.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toLatin1() + 'Z';
    }
    case QMetaType::QByteArray:
        return "\\x" + value.toByteArray().toHex(); // bytea's hex form: bytes of any value
    default:
        return value.toString().toUtf8();
    }
}

// The bound values of a statement as libpq takes them: a text each, or null for NULL.
class BoundTexts {
public:
    explicit BoundTexts(const QList<QVariant>& values) : texts_(values.size()), pointers_(values.size())
    {
        for (qsizetype i = 0; i < values.size(); ++i) {
            bool null = false;
            texts_[i] = pgParameterText(values[i], null);
            pointers_[i] = null ? nullptr : texts_[i].constData();
        }
    }
    int count() const { return static_cast<int>(texts_.size()); }
    const char* const* pointers() const { return pointers_.data(); }

private:
    QList<QByteArray> texts_;
    QVarLengthArray<const char*, 16> pointers_;
};

class PostgresResult : public QSqlResult {
public:
    explicit PostgresResult(const PostgresDriver* driver) : QSqlResult(driver) {}
    ~PostgresResult() override
    {
        clear();
        forgetStatement();
    }

    // Its part of a flush several statements share (PostgresDriver::execTogether).
    bool mayShareAPipeline() const { return ordinary_ && !text_.isEmpty(); }
    const QByteArray& statementName() const { return statementName_; }
    // Before the flush, as an exec begins: no result, no error.
    void startTogether()
    {
        clear();
        setLastError(QSqlError());
    }
    // Parsed as `name` first when `parse`, then bound and run.
    bool sendTogether(PGconn* pg, const QByteArray& name, bool parse) const
    {
        const BoundTexts bound(values_);
        return (!parse || PQsendPrepare(pg, name.constData(), text_.constData(), 0, nullptr)) &&
               PQsendQueryPrepared(pg, name.constData(), bound.count(), bound.pointers(), nullptr, nullptr, 0);
    }
    // The server keeps it prepared as `name` (also when its run failed).
    void preparedAs(const QByteArray& name) { statementName_ = name; }
    // Its answer from the flush; false (with the error set) when it failed.
    bool takeAnswer(PGresult* answer) { return take(answer); }
    // Kept from going with the others, as alone (see refuse).
    bool refuseTogether() { return refuse(); }

protected:
    QVariant handle() const override { return QVariant::fromValue(result_); }
    bool reset(const QString& sql) override;
    bool prepare(const QString& sql) override;
    bool exec() override;
    QVariant data(int field) override;
    bool isNull(int field) override;
    bool fetch(int row) override;
    bool fetchFirst() override { return fetch(0); }
    bool fetchLast() override { return fetch(rows_ - 1); }
    int size() override { return isSelect() ? rows_ : -1; }
    int numRowsAffected() override;
    QSqlRecord record() const override;
    QVariant lastInsertId() const override;
    void bindValue(int position, const QVariant& value, QSql::ParamType type) override;
    void bindValue(const QString& placeholder, const QVariant& value, QSql::ParamType type) override;
    void virtual_hook(int id, void* data) override { QSqlResult::virtual_hook(id, data); }
    void detachFromResultSet() override {}

private:
    PostgresDriver* owner() const { return const_cast<PostgresDriver*>(static_cast<const PostgresDriver*>(driver())); }
    PGconn* connection() const { return owner() ? owner()->connection() : nullptr; }
    void clear();
    void forgetStatement();
    bool take(PGresult* result);
    bool refuse();

    PGresult* result_ = nullptr;
    int rows_ = 0;
    QByteArray text_;                      // the prepared text, with "$n" placeholders
    QHash<QString, QList<int>> positions_; // of each named placeholder
    QList<QVariant> values_;               // bound, by position
    QByteArray statementName_;             // empty until prepared on the server
    bool ordinary_ = false;                // a query or a write, which may share a pipeline
};

void PostgresResult::clear()
{
    if (result_)
        PQclear(result_);
    result_ = nullptr;
    rows_ = 0;
    setAt(QSql::BeforeFirstRow);
    setSelect(false);
    setActive(false);
}

void PostgresResult::forgetStatement()
{
    if (!statementName_.isEmpty() && owner() && connection())
        owner()->closeLater(statementName_);
    statementName_.clear();
}

// Keeps a statement's result; false (with the error set) when the statement failed.
bool PostgresResult::take(PGresult* result)
{
    result_ = result;
    if (!result_ || !pgSucceeded(result_)) {
        setLastError(
            pgError(QStringLiteral("Unable to create query"), connection(), result_, QSqlError::StatementError));
        return false;
    }
    setSelect(PQresultStatus(result_) == PGRES_TUPLES_OK);
    rows_ = isSelect() ? PQntuples(result_) : 0;
    setActive(true);
    return true;
}

// A statement kept from going (its worker's read was dropped): it fails as one cancelled would.
bool PostgresResult::refuse()
{
    setLastError(QSqlError(QStringLiteral("QPSQL: Unable to create query"), QStringLiteral("A consulta foi cancelada."),
                           QSqlError::StatementError));
    return false;
}

bool PostgresResult::reset(const QString& sql)
{
    clear();
    if (!connection() || !driver()->isOpen() || driver()->isOpenError())
        return false;
    if (!owner()->mayStart())
        return refuse();
    return take(owner()->runText(sql.toUtf8()));
}

bool PostgresResult::prepare(const QString& sql)
{
    clear();
    forgetStatement();
    if (!connection() || !driver()->isOpen())
        return false;
    // Qt hands the text over with its names made "?" by a reading that takes "[" for a quote
    // (so ARRAY[:x] would keep its name): the statement's own text is read here instead.
    Q_UNUSED(sql);
    int count = 0;
    positions_.clear();
    text_ = pgNumberedPlaceholders(lastQuery(), positions_, count);
    values_ = QList<QVariant>(count);
    static const QRegularExpression ordinary(QStringLiteral("^\\s*(SELECT|INSERT|UPDATE|DELETE|WITH)\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    ordinary_ = ordinary.match(sql).hasMatch();
    return true;
}

void PostgresResult::bindValue(int position, const QVariant& value, QSql::ParamType type)
{
    QSqlResult::bindValue(position, value, type);
    if (position >= 0 && position < values_.size())
        values_[position] = value;
}

void PostgresResult::bindValue(const QString& placeholder, const QVariant& value, QSql::ParamType type)
{
    QSqlResult::bindValue(placeholder, value, type);
    const QString name = placeholder.startsWith(u':') ? placeholder : u':' + placeholder;
    for (const int position : positions_.value(name))
        values_[position] = value;
}

bool PostgresResult::exec()
{
    clear();
    PGconn* pg = connection();
    if (!pg || text_.isEmpty())
        return false;
    if (!owner()->mayStart())
        return refuse();
    const BoundTexts bound(values_);
    const int count = bound.count();
    const char* const* pointers = bound.pointers();
    // Statements no longer used are closed along with an ordinary one (never with one that
    // must run outside a transaction block, which a pipeline's statements share).
    const QList<QByteArray> closings = ordinary_ ? owner()->takeClosings() : QList<QByteArray>();
    if (!statementName_.isEmpty() && closings.isEmpty() && !owner()->hasWaiting())
        return take(owner()->runPrepared(statementName_, count, pointers));

    // One flush: what waits to go with it, the closings waiting, then the statement parsed if
    // it is new, bound and run, then one sync.
    const bool parse = statementName_.isEmpty();
    const QByteArray name = parse ? owner()->nextStatementName() : statementName_;
    PGresult* waitingFailure = nullptr;
    const QList<PGresult*> results = owner()->runPipeline(
        [&](PGconn* c) {
            bool sent = true;
            for (const QByteArray& closing : closings) {
                const QByteArray deallocate = "DEALLOCATE " + closing;
                sent = sent && PQsendQueryParams(c, deallocate.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
            }
            if (parse)
                sent = sent && PQsendPrepare(c, name.constData(), text_.constData(), 0, nullptr);
            return sent && PQsendQueryPrepared(c, name.constData(), count, pointers, nullptr, nullptr, 0);
        },
        closings.size() + (parse ? 1 : 0) + 1, &waitingFailure);
    if (results.isEmpty()) {
        if (waitingFailure)
            PQclear(waitingFailure);
        owner()->giveBackClosings(closings);
        return take(nullptr);
    }
    // The first failure is the statement's error: a closing refused (the transaction had
    // failed already) aborts what follows it.
    PGresult* answer = nullptr;
    bool closed = true;
    for (qsizetype i = 0; i < results.size(); ++i) {
        const bool ok = pgSucceeded(results[i]);
        if (i < closings.size())
            closed = closed && ok;
        else if (parse && i == closings.size() && ok)
            statementName_ = name; // kept on the server even when its run fails
        if (!answer && (!ok || i == results.size() - 1))
            answer = results[i];
        else
            PQclear(results[i]);
    }
    if (!closed)
        owner()->giveBackClosings(closings);
    if (waitingFailure) {
        PQclear(answer);
        return take(waitingFailure);
    }
    return take(answer);
}

QVariant PostgresResult::data(int field)
{
    if (!result_ || field < 0 || field >= PQnfields(result_) || at() < 0 || at() >= rows_)
        return {};
    const Oid pgType = PQftype(result_, field);
    const QMetaType type = pgQtType(pgType);
    if (PQgetisnull(result_, at(), field))
        return QVariant(type, nullptr);
    const char* value = PQgetvalue(result_, at(), field);
    switch (type.id()) {
    case QMetaType::Bool:
        return QVariant(value[0] == 't');
    case QMetaType::QString:
        return QString::fromUtf8(value);
    case QMetaType::LongLong:
        if (value[0] == '-')
            return QByteArray::fromRawData(value, qstrlen(value)).toLongLong();
        return QByteArray::fromRawData(value, qstrlen(value)).toULongLong();
    case QMetaType::Int:
        return atoi(value);
    case QMetaType::Double: {
        if (pgType == kPgNumeric && numericalPrecisionPolicy() == QSql::HighPrecision)
            return QString::fromLatin1(value);
        bool ok = false;
        double number = QByteArray::fromRawData(value, qstrlen(value)).toDouble(&ok);
        if (!ok) {
            if (qstricmp(value, "NaN") == 0)
                number = std::numeric_limits<double>::quiet_NaN();
            else if (qstricmp(value, "Infinity") == 0)
                number = std::numeric_limits<double>::infinity();
            else if (qstricmp(value, "-Infinity") == 0)
                number = -std::numeric_limits<double>::infinity();
            else
                return {};
        }
        if (pgType == kPgNumeric) {
            if (numericalPrecisionPolicy() == QSql::LowPrecisionInt64)
                return QVariant(static_cast<qlonglong>(number));
            if (numericalPrecisionPolicy() == QSql::LowPrecisionInt32)
                return QVariant(static_cast<int>(number));
        }
        return number;
    }
    case QMetaType::QDate:
        return QDate::fromString(QString::fromLatin1(value), Qt::ISODate);
    case QMetaType::QTime:
        return QTime::fromString(QString::fromLatin1(value), Qt::ISODate);
    case QMetaType::QDateTime: {
        // A time without zone is local time; one with a zone (the session's) is shown in local time.
        const QDateTime instant = QDateTime::fromString(QString::fromLatin1(value), Qt::ISODate);
        return instant.timeSpec() == Qt::LocalTime ? instant : instant.toLocalTime();
    }
    case QMetaType::QByteArray: {
        size_t length = 0;
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(value), &length);
        QByteArray out(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(length));
        PQfreemem(bytes);
        return out;
    }
    default:
        return {};
    }
}

bool PostgresResult::isNull(int field)
{
    return !result_ || at() < 0 || at() >= rows_ || PQgetisnull(result_, at(), field);
}

bool PostgresResult::fetch(int row)
{
    if (!isActive() || row < 0 || row >= rows_)
        return false;
    setAt(row);
    return true;
}

int PostgresResult::numRowsAffected()
{
    if (!result_)
        return -1;
    const char* tuples = PQcmdTuples(result_);
    return QByteArray::fromRawData(tuples, qstrlen(tuples)).toInt();
}

QSqlRecord PostgresResult::record() const
{
    QSqlRecord columns;
    if (!isActive() || !isSelect() || !result_)
        return columns;
    const int count = PQnfields(result_);
    for (int i = 0; i < count; ++i) {
        QSqlField field(QString::fromUtf8(PQfname(result_, i)), pgQtType(PQftype(result_, i)));
        const int size = PQfsize(result_, i);
        const int modifier = PQfmod(result_, i);
        if (PQftype(result_, i) == kPgNumeric && modifier > 0) {
            field.setLength((modifier - 4) >> 16);
            field.setPrecision((modifier - 4) & 0xffff);
        } else {
            field.setLength(size > 0 ? size : (modifier > 4 ? modifier - 4 : -1));
        }
        field.setSqlType(static_cast<int>(PQftype(result_, i)));
        columns.append(field);
    }
    return columns;
}

QVariant PostgresResult::lastInsertId() const
{
    if (!result_)
        return {};
    const Oid oid = PQoidValue(result_);
    return oid == InvalidOid ? QVariant() : QVariant(static_cast<qlonglong>(oid));
}

} // namespace

PostgresDriver::PostgresDriver(Parameters parameters, QObject* parent)
    : QSqlDriver(parent), parameters_(std::move(parameters))
{
}

PostgresDriver::~PostgresDriver()
{
    PostgresDriver::close();
}

bool PostgresDriver::hasFeature(DriverFeature feature) const
{
    switch (feature) {
    case Transactions:
    case QuerySize:
    case BLOB:
    case Unicode:
    case PreparedQueries:
    case PositionalPlaceholders:
    case LastInsertId:
    case LowPrecisionNumbers:
        return true;
    default:
        return false;
    }
}

bool PostgresDriver::open(const QString& database, const QString& user, const QString& password, const QString& host,
                          int port, const QString& /*options*/)
{
    close();
    Parameters all;
    if (!host.isEmpty())
        all.emplaceBack("host", host.toUtf8());
    if (port > 0)
        all.emplaceBack("port", QByteArray::number(port));
    if (!database.isEmpty())
        all.emplaceBack("dbname", database.toUtf8());
    if (!user.isEmpty())
        all.emplaceBack("user", user.toUtf8());
    if (!password.isEmpty())
        all.emplaceBack("password", password.toUtf8());
    all.emplaceBack("client_encoding", "UTF8");
    all += parameters_;
    QList<const char*> keywords;
    QList<const char*> values;
    for (const auto& [keyword, value] : std::as_const(all)) {
        keywords.append(keyword.constData());
        values.append(value.constData());
    }
    keywords.append(nullptr);
    values.append(nullptr);
    connection_ = PQconnectdbParams(keywords.constData(), values.constData(), 0);
    if (!connection_ || PQstatus(connection_) != CONNECTION_OK) {
        setLastError(pgError(QStringLiteral("Unable to connect"), connection_, nullptr, QSqlError::ConnectionError));
        setOpenError(true);
        if (connection_)
            PQfinish(connection_);
        connection_ = nullptr;
        return false;
    }
    setOpen(true);
    setOpenError(false);
    return true;
}

void PostgresDriver::close()
{
    if (connection_)
        PQfinish(connection_); // the server frees the statements prepared with the session
    connection_ = nullptr;
    closings_.clear();
    waiting_.clear();
    setOpen(false);
    setOpenError(false);
}

QSqlResult* PostgresDriver::createResult() const
{
    return new PostgresResult(this);
}

QVariant PostgresDriver::handle() const
{
    return QVariant::fromValue(connection_);
}

bool PostgresDriver::runCommand(const char* command, QString* status)
{
    if (!isOpen()) {
        setLastError(QSqlError(QStringLiteral("QPSQL: Database not open"), {}, QSqlError::TransactionError));
        return false;
    }
    PGresult* result = runText(QByteArray(command));
    const bool ok = result && pgSucceeded(result);
    if (!ok)
        setLastError(pgError(QStringLiteral("Could not run %1").arg(QLatin1String(command)), connection_, result,
                             QSqlError::TransactionError));
    else if (status)
        *status = QString::fromLatin1(PQcmdStatus(result));
    PQclear(result);
    return ok;
}

bool PostgresDriver::beginTransaction()
{
    if (!isOpen()) {
        setLastError(QSqlError(QStringLiteral("QPSQL: Database not open"), {}, QSqlError::TransactionError));
        return false;
    }
    // Nothing is asked of the server before the transaction's first statement.
    sendWithNext(QByteArrayLiteral("BEGIN"));
    return true;
}

bool PostgresDriver::commitTransaction()
{
    QString status;
    if (!runCommand("COMMIT", &status))
        return false;
    // A transaction that a failure ended answers COMMIT with ROLLBACK.
    if (status == u"ROLLBACK") {
        setLastError(QSqlError(QStringLiteral("QPSQL: Could not commit transaction"), {}, QSqlError::TransactionError));
        return false;
    }
    return true;
}

bool PostgresDriver::rollbackTransaction()
{
    return runCommand("ROLLBACK");
}

QString PostgresDriver::escapeIdentifier(const QString& identifier, IdentifierType type) const
{
    if (identifier.isEmpty() || isIdentifierEscaped(identifier, type))
        return identifier;
    QString escaped = identifier;
    escaped.replace(u'"', QStringLiteral("\"\""));
    escaped.replace(u'.', QStringLiteral("\".\""));
    return u'"' + escaped + u'"';
}

bool PostgresDriver::isIdentifierEscaped(const QString& identifier, IdentifierType) const
{
    return identifier.size() > 2 && identifier.startsWith(u'"') && identifier.endsWith(u'"');
}

QByteArray PostgresDriver::nextStatementName()
{
    return QByteArrayLiteral("exq_s") + QByteArray::number(++statements_);
}

void PostgresDriver::closeLater(const QByteArray& statementName)
{
    if (connection_)
        closings_.append(statementName);
}

QList<QByteArray> PostgresDriver::takeClosings()
{
    return std::exchange(closings_, {});
}

void PostgresDriver::giveBackClosings(const QList<QByteArray>& names)
{
    if (connection_)
        closings_ = names + closings_;
}

void PostgresDriver::sendWithNext(const QByteArray& sql)
{
    if (connection_)
        waiting_.append(sql);
}

QList<PGresult*> PostgresDriver::runPipeline(const std::function<bool(PGconn*)>& send, qsizetype expected,
                                             PGresult** waitingFailure)
{
    *waitingFailure = nullptr;
    PGconn* pg = connection_;
    const QList<QByteArray> waiting = std::exchange(waiting_, {});
    if (!pg || !PQenterPipelineMode(pg)) {
        waiting_ = waiting + waiting_;
        return {};
    }
    // Each sync flushes what was sent before it: the socket holds the writes until the last one,
    // so that the whole goes in one piece (a slow client between two writes would otherwise
    // let the server's first answers cross the rest). Refused on a Unix socket, which needs none.
    const int socket = PQsocket(pg);
    int cork = 1;
    const bool corked =
        !waiting.isEmpty() && send && setsockopt(socket, IPPROTO_TCP, TCP_CORK, &cork, sizeof cork) == 0;
    bool sent = true;
    for (const QByteArray& sql : waiting)
        sent = sent && PQsendQueryParams(pg, sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    int syncs = 0;
    if (!waiting.isEmpty()) {
        sent = sent && PQpipelineSync(pg);
        ++syncs;
    }
    if (send) {
        sent = sent && send(pg) && PQpipelineSync(pg);
        ++syncs;
    }
    if (corked) {
        cork = 0;
        setsockopt(socket, IPPROTO_TCP, TCP_CORK, &cork, sizeof cork);
    }
    if (sent && send)
        statementSent();
    // The answers in order, each statement's result followed by a null, each sync's mark after
    // its statements'.
    QList<PGresult*> results;
    for (int seen = 0; sent && seen < syncs;) {
        PGresult* r = PQgetResult(pg);
        if (!r) {
            if (PQstatus(pg) == CONNECTION_BAD)
                break;
            continue;
        }
        if (PQresultStatus(r) == PGRES_PIPELINE_SYNC) {
            PQclear(r);
            ++seen;
            continue;
        }
        results.append(r);
    }
    PQexitPipelineMode(pg);
    if (results.size() != waiting.size() + (send ? expected : 0)) {
        for (PGresult* r : std::as_const(results))
            PQclear(r);
        return {};
    }
    for (qsizetype i = 0; i < waiting.size(); ++i) {
        if (!*waitingFailure && !pgSucceeded(results[i]))
            *waitingFailure = results[i];
        else
            PQclear(results[i]);
    }
    return results.mid(waiting.size());
}

bool PostgresDriver::mayStart()
{
    return !gate_ || gate_->mayStart();
}

void PostgresDriver::statementSent()
{
    if (gate_)
        gate_->sent();
}

PGresult* PostgresDriver::runPrepared(const QByteArray& name, int count, const char* const* values)
{
    if (!gate_)
        return PQexecPrepared(connection_, name.constData(), count, values, nullptr, nullptr, 0);
    return answerOf(PQsendQueryPrepared(connection_, name.constData(), count, values, nullptr, nullptr, 0));
}

PGresult* PostgresDriver::runAlone(const QByteArray& text)
{
    if (!gate_)
        return PQexec(connection_, text.constData());
    return answerOf(PQsendQuery(connection_, text.constData()));
}

PGresult* PostgresDriver::answerOf(bool sent)
{
    if (!sent)
        return nullptr; // the reason is the connection's message, as PQexec leaves it
    // A blocking connection's send has flushed the statement: it is on its way.
    statementSent();
    // Its last answer, as PQexec gives it.
    PGresult* last = nullptr;
    while (PGresult* r = PQgetResult(connection_)) {
        PQclear(last);
        last = r;
        const ExecStatusType status = PQresultStatus(r);
        if (status == PGRES_COPY_IN || status == PGRES_COPY_OUT || status == PGRES_COPY_BOTH ||
            PQstatus(connection_) == CONNECTION_BAD)
            break;
    }
    return last;
}

bool PostgresDriver::execTogether(const QList<QSqlQuery*>& queries)
{
    QList<PostgresResult*> results;
    for (QSqlQuery* query : queries) {
        const QSqlResult* result = query->result();
        if (!result || query->driver() != this)
            return false;
        results.append(static_cast<PostgresResult*>(const_cast<QSqlResult*>(result)));
    }
    const bool share = connection_ && std::all_of(results.cbegin(), results.cend(),
                                                  [](const PostgresResult* r) { return r->mayShareAPipeline(); });
    if (!share) {
        for (QSqlQuery* query : queries) {
            if (!query->exec())
                return false;
        }
        return true;
    }
    for (PostgresResult* result : std::as_const(results))
        result->startTogether();
    if (!mayStart())
        return results.first()->refuseTogether();
    // One flush: what waits to go with them, the closings waiting, then each statement (parsed
    // if it is new, bound and run), then one sync.
    const QList<QByteArray> closings = takeClosings();
    QList<QByteArray> names;
    QList<bool> parse;
    qsizetype expected = closings.size();
    for (const PostgresResult* result : std::as_const(results)) {
        const bool isNew = result->statementName().isEmpty();
        parse.append(isNew);
        names.append(isNew ? nextStatementName() : result->statementName());
        expected += isNew ? 2 : 1;
    }
    PGresult* waitingFailure = nullptr;
    const QList<PGresult*> answers = runPipeline(
        [&](PGconn* c) {
            bool sent = true;
            for (const QByteArray& closing : closings) {
                const QByteArray deallocate = "DEALLOCATE " + closing;
                sent = sent && PQsendQueryParams(c, deallocate.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
            }
            for (qsizetype i = 0; i < results.size(); ++i)
                sent = sent && results[i]->sendTogether(c, names[i], parse[i]);
            return sent;
        },
        expected, &waitingFailure);
    if (answers.isEmpty()) {
        if (waitingFailure)
            PQclear(waitingFailure);
        giveBackClosings(closings);
        for (PostgresResult* result : std::as_const(results))
            result->takeAnswer(nullptr);
        return false;
    }
    // A closing refused (the transaction had failed already) aborts what follows it: that
    // failure is the first statement's error, as a waiting statement's failure is.
    qsizetype at = 0;
    PGresult* failureBefore = waitingFailure;
    bool closed = true;
    for (; at < closings.size(); ++at) {
        const bool ok = pgSucceeded(answers[at]);
        closed = closed && ok;
        if (!failureBefore && !ok)
            failureBefore = answers[at];
        else
            PQclear(answers[at]);
    }
    if (!closed)
        giveBackClosings(closings);
    bool ran = true;
    for (qsizetype i = 0; i < results.size(); ++i) {
        PGresult* answer = answers[at++];
        if (parse[i]) {
            PGresult* run = answers[at++];
            if (pgSucceeded(answer)) {
                results[i]->preparedAs(names[i]); // kept on the server even when its run fails
                PQclear(std::exchange(answer, run));
            } else {
                PQclear(run);
            }
        }
        if (i == 0 && failureBefore) {
            PQclear(answer);
            answer = failureBefore;
        }
        ran = results[i]->takeAnswer(answer) && ran;
    }
    return ran;
}

PGresult* PostgresDriver::runText(const QByteArray& text)
{
    if (waiting_.isEmpty())
        return runAlone(text);
    // A rollback undoes what waited anyway: a failure there is not its own.
    const bool rollback = pgFirstWordIs(text, "ROLLBACK");
    PGresult* waitingFailure = nullptr;
    PGresult* answer = nullptr;
    if (pgMayShareAPipeline(text)) {
        const QList<PGresult*> results = runPipeline(
            [&](PGconn* c) { return PQsendQueryParams(c, text.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0); },
            1, &waitingFailure);
        answer = results.isEmpty() ? nullptr : results.first();
    } else {
        // Several statements in one text, or one that must run alone: what waits goes first.
        runPipeline({}, 0, &waitingFailure);
        if (!waitingFailure || rollback)
            answer = runAlone(text);
    }
    if (waitingFailure && !rollback) {
        if (answer)
            PQclear(answer);
        return waitingFailure;
    }
    if (waitingFailure)
        PQclear(waitingFailure);
    return answer;
}

} // namespace exq::db
