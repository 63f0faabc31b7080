/*
 * Keeps the secret variables in one table for the whole process, which value asks before the
 * environment; takeFromEnvironment must run before any program is started that would inherit them.
 */
#include "platform/app/Secrets.h"

#include <QHash>
#include <QProcessEnvironment>
#include <QRegularExpression>

namespace exq::secrets {

namespace {

QHash<QString, QString>& taken()
{
    static QHash<QString, QString> values;
    return values;
}

} // namespace

bool isSecretName(const QString& name)
{
    static const QRegularExpression secret(QStringLiteral("^EXQ_.*(SENHA|CHAVE|SEGREDO|TOKEN)"));
    // EXQ_ names match in any case, PGPASSWORD only as written.
    return name == u"PGPASSWORD" || secret.match(name.toUpper()).hasMatch();
}

void takeFromEnvironment()
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : environment.keys()) {
        if (!isSecretName(name))
            continue;
        // Stored before it is unset; the loop runs over a copy of the environment, so unsetting
        // does not disturb it.
        taken().insert(name, environment.value(name));
        qunsetenv(name.toLocal8Bit().constData());
    }
}

QString value(const QString& name)
{
    const auto it = taken().constFind(name);
    if (it != taken().cend())
        return *it;
    return qEnvironmentVariable(name.toLocal8Bit().constData());
}

} // namespace exq::secrets
