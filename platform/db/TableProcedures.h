#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace exq::db {

class ProcedureCall;

// The insert, update and delete procedures of a plain table, registered from its column list:
// each column is the parameter of the same name with "@" in front (one left out is Null); the
// insert gives the new key back in the output of the key's name, an update or delete that finds
// no row answers Retorno -1. A procedure whose name is empty is not registered. The delete
// also answers -1, deleting nothing, while `inUse` says other records still name the key.
// Insert and update refuse a blank `required` column, naming its caption.
struct TableProcedures {
    QString table;
    QString key;
    QStringList columns;
    QString insert;
    QString update;
    QString remove;
    std::function<bool(ProcedureCall& call, const QVariant& key)> inUse = {};
    QString required = {};        // a column that may not be blank (empty: none)
    QString requiredCaption = {}; // its caption on the screen
};

void registerTableProcedures(const TableProcedures& table);

} // namespace exq::db
