#pragma once

#include "platform/db/Connection.h"

#include <QHash>
#include <QString>
#include <QVarLengthArray>
#include <QVariant>
#include <functional>

namespace exq::db {

// The named values of one procedure call, matched without "@" and without case. A call
// has a handful: a flat list scanned in place costs less than hashing a folded copy of
// every name on every call.
class ProcedureParameters {
public:
    void set(const QString& name, const QVariant& value);
    const QVariant* find(const QString& name) const;
    void clear() { items_.clear(); }
    static bool sameName(QStringView a, QStringView b);

private:
    QVarLengthArray<QPair<QString, QVariant>, 12> items_;
};

// What one run of a stored procedure sees: its named inputs, the outputs it sets and the
// connection it works on. Parameter names are matched without "@" and without case.
class ProcedureCall {
public:
    ProcedureCall(Connection& connection, const ProcedureParameters& inputs);

    Connection& db() { return connection_; }
    // The value passed for a parameter; an error naming the parameter when it was not passed.
    QVariant in(const QString& name) const;
    // The value passed, or `fallback` when the caller left the parameter out.
    QVariant in(const QString& name, const QVariant& fallback) const;
    bool has(const QString& name) const;

    void out(const QString& name, const QVariant& value);
    void setRetorno(int value) { retorno_ = value; }
    int retorno() const { return retorno_; }
    const ProcedureParameters& outputs() const { return outputs_; }

    // Shorthands for the procedure's own statements.
    int exec(const QString& sql, const SqlParams& params = {}) { return connection_.exec(sql, params); }
    QVariant scalar(const QString& sql, const SqlParams& params = {}) { return connection_.scalar(sql, params); }

private:
    Connection& connection_;
    const ProcedureParameters& inputs_;
    ProcedureParameters outputs_;
    int retorno_ = 1;
};

// A stored procedure written in C++. `writesManyRows` runs it in a transaction of its own
// (a savepoint inside the caller's), so that a failure leaves nothing of it behind; a
// procedure that writes one row needs none, the statement is atomic by itself.
// A body reports a refused operation with Retorno -1 (its writes are then undone when it
// writes many rows) and a fault by throwing DbError.
struct Procedure {
    QString name;
    std::function<void(ProcedureCall&)> body;
    bool writesManyRows = false;
};

class ProcedureRegistry {
public:
    static void add(Procedure procedure);
    static const Procedure* find(const QString& name); // "dbo." and ";1" are ignored
};

// Runs a registered procedure the way the screens call one: named inputs in, named outputs
// and Retorno out.
//   StoredProc sp(conn, "SPIsegConexao");
//   sp.setParam("@idPessoa", id).setParam("@nmLogin", login);
//   sp.ExecProc();
//   if (sp.Retorno() == -1) ...
class StoredProc {
public:
    StoredProc(Connection& connection, const QString& name);
    StoredProc& setParam(const QString& name, const QVariant& value);
    void clearParams();
    // Throws DbError when the procedure does not exist or fails; its work is undone then.
    void ExecProc();
    QVariant output(const QString& name) const;
    int Retorno() const { return retorno_; }
    const QString& name() const { return name_; }

private:
    Connection& connection_;
    QString name_;
    const Procedure* procedure_ = nullptr; // found once: the registry does not change while running
    ProcedureParameters inputs_;
    ProcedureParameters outputs_;
    int retorno_ = 0;
};

} // namespace exq::db
