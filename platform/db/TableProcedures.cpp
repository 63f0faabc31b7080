/*
 * Builds the SQL of a table's procedures once, at registration, and registers handlers that only
 * read parameters, bind them and run it. The handlers capture copies, since they run after the
 * description passed in may be gone. Insert and update first go through the blank check; each
 * outcome is reported through Retorno or a refusal.
 */
#include "platform/db/TableProcedures.h"

#include "platform/db/ProcedureRefusal.h"

namespace exq::db {

void registerTableProcedures(const TableProcedures& t)
{
    QStringList markers, assignments;
    for (const QString& column : t.columns) {
        // Columns "nome" and "uf" give the markers ":nome, :uf" for the insert and "nome = :nome,
        // uf = :uf" for the update.
        markers << QLatin1Char(':') + column;
        assignments << column + QStringLiteral(" = :") + column;
    }
    const QStringList columns = t.columns;
    auto values = [columns](ProcedureCall& call) {
        SqlParams params;
        // A parameter the call leaves out is bound as Null, so an update clears that column
        // instead of keeping its value.
        for (const QString& column : columns)
            params.add(QLatin1Char(':') + column, call.in(QLatin1Char('@') + column, QVariant()));
        return params;
    };
    const QString key = t.key;
    const QString required = t.required;
    const QString refusal = QStringLiteral("O campo \"%1\" é obrigatório.").arg(t.requiredCaption);
    // True when the required column came blank: the call is refused, naming it.
    auto refusesBlank = [required, refusal](ProcedureCall& call) {
        // The text is trimmed first, so a value of spaces is refused like an empty or absent one.
        if (required.isEmpty() || !call.in(QLatin1Char('@') + required, QVariant()).toString().trimmed().isEmpty())
            return false;
        exq::db::refuse(call, refusal);
        return true;
    };
    if (!t.insert.isEmpty()) {
        // Names become part of the SQL text, since only values can be bound. RETURNING brings the
        // new key back from the same statement, with no second query.
        const QString sql =
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                .arg(t.table, t.columns.join(QStringLiteral(", ")), markers.join(QStringLiteral(", ")), t.key);
        ProcedureRegistry::add({t.insert, [=](ProcedureCall& call) {
                                    if (refusesBlank(call))
                                        return;
                                    call.out(key, call.scalar(sql, values(call)));
                                    call.setRetorno(1);
                                }});
    }
    if (!t.update.isEmpty()) {
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :chave")
                                .arg(t.table, assignments.join(QStringLiteral(", ")), t.key);
        ProcedureRegistry::add({t.update, [=](ProcedureCall& call) {
                                    if (refusesBlank(call))
                                        return;
                                    SqlParams params = values(call);
                                    // The key that finds the row has a marker of its own, apart
                                    // from those of the columns being set.
                                    params.add(QStringLiteral(":chave"), call.in(QLatin1Char('@') + key));
                                    call.setRetorno(call.exec(sql, params) > 0 ? 1 : -1);
                                }});
    }
    if (!t.remove.isEmpty()) {
        const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 = :chave").arg(t.table, t.key);
        // Copies just the function: naming t.inUse inside the handler would capture the whole
        // description.
        ProcedureRegistry::add({t.remove, [=, inUse = t.inUse](ProcedureCall& call) {
                                    const QVariant value = call.in(QLatin1Char('@') + key);
                                    if (inUse && inUse(call, value)) {
                                        call.setRetorno(-1);
                                        return;
                                    }
                                    const int rows = call.exec(sql, {{QStringLiteral(":chave"), value}});
                                    call.setRetorno(rows > 0 ? 1 : -1);
                                }});
    }
}

} // namespace exq::db
