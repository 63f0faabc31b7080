#include "platform/db/Procedures.h"

namespace exq::db {

namespace {

QHash<QString, Procedure>& registry()
{
    static QHash<QString, Procedure> procedures;
    return procedures;
}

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

ProcedureCall::ProcedureCall(Connection& connection, const QHash<QString, QVariant>& inputs)
    : connection_(connection), inputs_(inputs)
{
}

QString ProcedureCall::key(const QString& parameterName)
{
    // One pass, one allocation: parameters are named on every call of every procedure.
    qsizetype begin = 0;
    qsizetype end = parameterName.size();
    while (begin < end && parameterName[begin].isSpace())
        ++begin;
    while (end > begin && parameterName[end - 1].isSpace())
        --end;
    if (begin < end && parameterName[begin] == u'@')
        ++begin;
    QString key(end - begin, Qt::Uninitialized);
    QChar* out = key.data();
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t c = parameterName[i].unicode();
        *out++ = (c >= u'A' && c <= u'Z') ? QChar(static_cast<char16_t>(c + 32)) : (c < 128 ? QChar(c) : QChar(c).toLower());
    }
    return key;
}

bool ProcedureCall::has(const QString& name) const { return inputs_.contains(key(name)); }

QVariant ProcedureCall::in(const QString& name) const
{
    const auto it = inputs_.constFind(key(name));
    if (it == inputs_.constEnd())
        throw DbError(QStringLiteral("O parâmetro @%1 não foi informado.").arg(name.startsWith(u'@') ? name.mid(1) : name));
    return *it;
}

QVariant ProcedureCall::in(const QString& name, const QVariant& fallback) const
{
    return inputs_.value(key(name), fallback);
}

void ProcedureCall::out(const QString& name, const QVariant& value) { outputs_.insert(key(name), value); }

void ProcedureRegistry::add(Procedure procedure)
{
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
    inputs_.insert(ProcedureCall::key(name), value);
    return *this;
}

void StoredProc::clearParams()
{
    inputs_.clear();
    outputs_.clear();
}

void StoredProc::ExecProc()
{
    if (!procedure_)
        procedure_ = ProcedureRegistry::find(name_);
    const Procedure* procedure = procedure_;
    if (!procedure)
        throw DbError(QStringLiteral("O procedimento %1 não existe.").arg(name_));
    outputs_.clear();
    retorno_ = 0;
    ProcedureCall call(connection_, inputs_);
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

QVariant StoredProc::output(const QString& name) const { return outputs_.value(ProcedureCall::key(name)); }

} // namespace exq::db
