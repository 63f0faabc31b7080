/*
 * Checks a command's text, binds its parameters and reads one value from its first row under
 * limits set on the connection. The text checks and the parameter search both work on a reduced
 * copy made by codeOf, while the engine receives the original text. runReadOnly refuses first,
 * then binds, then takes one path per engine; both paths read through firstValue and put the
 * connection's state back on success and on failure.
 */
#include "platform/db/ReadOnlyCommand.h"

#include "platform/db/Query.h"
#include "platform/db/StatementInterrupt.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <sqlite3.h>

namespace exq::db {

namespace {

// The text with comments blanked and quoted texts replaced by a mark, so that words, ";" and
// parameters are read in the code alone. `open` tells of a quote or comment left open.
QString codeOf(const QString& sql, bool* open)
{
    QString code;
    code.reserve(sql.size());
    *open = false;
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar c = sql[i];
        const QChar next = i + 1 < n ? sql[i + 1] : QChar();
        if (c == u'-' && next == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
            // The space keeps the words on either side apart. The loop stopped at the line break,
            // which the next pass copies as code.
            code += u' ';
        } else if (c == u'/' && next == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            if (end < 0) {
                *open = true;
                return code;
            }
            i = end + 2;
            code += u' ';
        } else if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (true) {
                j = sql.indexOf(c, j);
                if (j < 0) {
                    *open = true;
                    return code;
                }
                // In 'it''s' the quote at 3 is followed by another, so the search resumes at 5 and
                // ends at 6: one quoted text, not two.
                if (j + 1 < n && sql[j + 1] == c) { // a doubled quote inside
                    j += 2;
                    continue;
                }
                break;
            }
            i = j + 1;
            code += QStringLiteral(" 'q' ");
        } else if (c == u'$') {
            // A PostgreSQL dollar quote: $tag$ ... $tag$.
            static const QRegularExpression tag(QStringLiteral("^\\$[A-Za-z_]*\\$"));
            // The match starts at this very "$". A "$1" does not match and stays in the code as it
            // is.
            const QRegularExpressionMatch m = tag.match(QStringView(sql).mid(i));
            if (!m.hasMatch()) {
                code += c;
                ++i;
                continue;
            }
            const qsizetype end = sql.indexOf(m.captured(), i + m.capturedLength());
            if (end < 0) {
                *open = true;
                return code;
            }
            i = end + m.capturedLength();
            code += QStringLiteral(" 'q' ");
        } else {
            code += c;
            ++i;
        }
    }
    return code;
}

} // namespace

QString readOnlyRefusal(const QString& sql)
{
    bool open = false;
    QString code = codeOf(sql, &open);
    if (open)
        return QStringLiteral("o comando tem aspas ou comentário sem fechamento.");
    // A leading comment has become a space by now; without trimming, the anchored SELECT test
    // below would fail. The loop also takes repeated endings, so "SELECT 1 ; ;" comes down to
    // "SELECT 1".
    code = code.trimmed();
    while (code.endsWith(u';'))
        code = code.chopped(1).trimmed();
    // A ";" inside quotes or comments is already gone from the code, so one found here separates
    // statements.
    if (code.contains(u';'))
        return QStringLiteral("o comando deve ter uma única instrução.");
    // The word boundary refuses a longer word such as "SELECTED". An empty text and one that
    // starts with WITH are refused here too.
    static const QRegularExpression select(QStringLiteral("^SELECT\\b"), QRegularExpression::CaseInsensitiveOption);
    if (!select.match(code).hasMatch())
        return QStringLiteral("o comando deve ser uma consulta (SELECT).");
    return {};
}

QStringList parameterNames(const QString& sql)
{
    bool open = false;
    const QString code = codeOf(sql, &open);
    // The lookbehind leaves PostgreSQL casts alone: "valor::text = :id" yields only ":id". Names
    // differing in case count as two.
    static const QRegularExpression parameter(QStringLiteral("(?<![:\\w]):([A-Za-z_]\\w*)"));
    QStringList names;
    for (auto it = parameter.globalMatch(code); it.hasNext();) {
        const QString name = u':' + it.next().captured(1);
        if (!names.contains(name))
            names << name;
    }
    return names;
}

namespace {

// SQLite calls this while a statement runs; a result other than zero interrupts it.
int interruptAtDeadline(void* deadline)
{
    return static_cast<QDeadlineTimer*>(deadline)->hasExpired() ? 1 : 0;
}

QVariant firstValue(Connection& connection, const QString& sql, const SqlParams& params, const QString& column)
{
    Query q(connection, sql, params);
    // The column is checked only once there is a row, so an empty result gives an invalid value
    // whatever the column's name.
    if (!q.next())
        return {};
    if (!q.hasColumn(column))
        throw DbError(QStringLiteral("O comando não tem a coluna %1.").arg(column));
    const QVariant value = q.value(column);
    // A Null in the row becomes an empty string, a valid QVariant, so the caller can tell it from
    // no row at all.
    return value.isNull() ? QVariant(QString()) : value;
}

} // namespace

QVariant runReadOnly(Connection& connection, const QString& sql, const QList<QVariant>& values, const QString& column,
                     int timeoutMs)
{
    const QString refusal = readOnlyRefusal(sql);
    if (!refusal.isEmpty())
        throw DbError(QStringLiteral("Comando recusado: ") + refusal);
    SqlParams params;
    const QStringList names = parameterNames(sql);
    // Values follow first appearances: for ":a, :b, :a" the values 1 and 2 bind :a to 1 and :b to
    // 2. With only one value :b is Null; extra values are ignored.
    for (qsizetype i = 0; i < names.size(); ++i)
        params.add(names[i], i < values.size() ? values[i] : QVariant());
    // At least 1, because PostgreSQL takes a statement_timeout of 0 as no limit.
    const int timeout = std::max(1, timeoutMs);

    if (connection.engine() == Engine::Postgres) {
        connection.begin();
        try {
            // The last argument makes both settings local to the transaction, so the rollback
            // below also takes them back.
            connection.scalar(QStringLiteral("SELECT set_config('transaction_read_only', 'on', true)"));
            connection.scalar(QStringLiteral("SELECT set_config('statement_timeout', :ms, true)"),
                              {{":ms", QString::number(timeout)}});
            const QVariant value = firstValue(connection, sql, params, column);
            // Rolled back on success as well: the value is already copied out, and the settings
            // must not outlast the command.
            connection.rollback();
            return value;
        } catch (...) {
            connection.rollback();
            throw;
        }
    }

    sqlite3* handle = sqliteHandleOf(connection.database());
    // Remembered so that a connection that was already query_only stays so afterwards.
    const bool wasQueryOnly = connection.scalar(QStringLiteral("PRAGMA query_only")).toInt() != 0;
    QDeadlineTimer deadline(timeout);
    connection.exec(QStringLiteral("PRAGMA query_only = 1"));
    // The handler runs about every 1000 virtual machine instructions and holds a pointer to the
    // local deadline, so it must be removed before this function returns.
    sqlite3_progress_handler(handle, 1000, interruptAtDeadline, &deadline);
    const auto restore = [&] {
        sqlite3_progress_handler(handle, 0, nullptr, nullptr);
        if (!wasQueryOnly)
            connection.exec(QStringLiteral("PRAGMA query_only = 0"));
    };
    try {
        const QVariant value = firstValue(connection, sql, params, column);
        restore();
        return value;
    } catch (...) {
        restore();
        // The clock decides, not the error's text: a failure seen after the deadline is reported
        // as the time-out, an earlier one keeps its own error.
        if (deadline.hasExpired())
            throw DbError(QStringLiteral("O comando excedeu o tempo máximo de %1 ms.").arg(timeout));
        throw;
    }
}

} // namespace exq::db
