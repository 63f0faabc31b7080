/*
 * Runs procedures implemented in C++ behind a stored-procedure style of call. StoredProc gathers
 * the inputs, and ExecProc finds the body in one process-wide registry, runs it on a ProcedureCall
 * and copies its outputs and Retorno back. Procedures are found by a normalized key, parameters by
 * a scan that ignores case and a leading @. Registration has to come before the first run of a
 * procedure, since a missing one is an error.
 */
#include "platform/db/Procedures.h"

namespace exq::db {

namespace {

QHash<QString, Procedure>& registry()
{
    static QHash<QString, Procedure> procedures;
    return procedures;
}

// Strips one leading dbo. and everything from the first semicolon, then lowers the case: "
// dbo.Grava;1 " gives "grava". Another schema prefix stays part of the key.
QString procedureKey(QString name)
{
    name = name.trimmed();
    if (name.startsWith(QStringLiteral("dbo."), Qt::CaseInsensitive))
        name = name.mid(4);
    const qsizetype version = name.indexOf(u';');
    if (version >= 0)
        name.truncate(version);
    return name.toLower();
}

} // namespace

ProcedureCall::ProcedureCall(Connection& connection, const ProcedureParameters& inputs)
    : connection_(connection), inputs_(inputs)
{
}

namespace {

QStringView bareName(QStringView name)
{
    name = name.trimmed();
    if (name.startsWith(u'@'))
        name = name.mid(1);
    return name;
}

} // namespace

bool ProcedureParameters::sameName(QStringView a, QStringView b)
{
    // Case folding maps each UTF-16 unit to one: names of other lengths never match, and most
    // pairs a call of forty inputs compares end there.
    const QStringView x = bareName(a);
    const QStringView y = bareName(b);
    return x.size() == y.size() && x.compare(y, Qt::CaseInsensitive) == 0;
}

// A repeated name overwrites the value in place, so "@Id" after "id" leaves one entry, under its
// first spelling.
void ProcedureParameters::set(const QString& name, const QVariant& value)
{
    for (auto& item : items_) {
        if (sameName(item.first, name)) {
            item.second = value;
            return;
        }
    }
    items_.append(QPair<QString, QVariant>(name, value));
}

// The pointer refers into the list itself, so use it before the next set or clear.
const QVariant* ProcedureParameters::find(const QString& name) const
{
    for (const auto& item : items_) {
        if (sameName(item.first, name))
            return &item.second;
    }
    return nullptr;
}

bool ProcedureCall::has(const QString& name) const
{
    return inputs_.find(name) != nullptr;
}

QVariant ProcedureCall::in(const QString& name) const
{
    const QVariant* value = inputs_.find(name);
    // Only an absent input throws; one set to a null QVariant counts as given and is returned.
    if (!value)
        throw DbError(
            QStringLiteral("O parâmetro @%1 não foi informado.").arg(name.startsWith(u'@') ? name.mid(1) : name));
    return *value;
}

QVariant ProcedureCall::in(const QString& name, const QVariant& fallback) const
{
    const QVariant* value = inputs_.find(name);
    return value ? *value : fallback;
}

void ProcedureCall::out(const QString& name, const QVariant& value)
{
    outputs_.set(name, value);
}

void ProcedureRegistry::add(Procedure procedure)
{
    // The key is taken before the procedure is moved from.
    const QString key = procedureKey(procedure.name);
    Q_ASSERT_X(!registry().contains(key), "ProcedureRegistry", "procedure registered twice");
    registry().insert(key, std::move(procedure));
}

const Procedure* ProcedureRegistry::find(const QString& name)
{
    const auto it = registry().constFind(procedureKey(name));
    return it == registry().constEnd() ? nullptr : &*it;
}

StoredProc::StoredProc(Connection& connection, const QString& name) : connection_(connection), name_(name) {}

StoredProc& StoredProc::setParam(const QString& name, const QVariant& value)
{
    inputs_.set(name, value);
    return *this;
}

void StoredProc::clearParams()
{
    inputs_.clear();
    outputs_.clear();
}

void StoredProc::ExecProc()
{
    // The pointer is kept for later runs; it points into the registry's hash, where a later insert
    // may move entries.
    if (!procedure_)
        procedure_ = ProcedureRegistry::find(name_);
    const Procedure* procedure = procedure_;
    if (!procedure)
        throw DbError(QStringLiteral("O procedimento %1 não existe.").arg(name_));
    // Reset before the body runs, so that after an exception no results of an earlier run remain.
    // The inputs stay for the next run.
    outputs_.clear();
    retorno_ = 0;
    ProcedureCall call(connection_, inputs_);
    // Without this flag no transaction is opened here, so a refusal leaves earlier writes to the
    // body or the caller.
    if (!procedure->writesManyRows) {
        procedure->body(call);
    } else {
        Transaction tx(connection_);
        procedure->body(call); // an error leaves the transaction, which rolls back
        if (call.retorno() == -1) {
            // Refused: undo its writes but still hand the outputs and Retorno back.
            outputs_ = call.outputs();
            retorno_ = call.retorno();
            return;
        }
        tx.commit();
    }
    outputs_ = call.outputs();
    retorno_ = call.retorno();
}

QVariant StoredProc::output(const QString& name) const
{
    const QVariant* value = outputs_.find(name);
    return value ? *value : QVariant();
}

} // namespace exq::db
