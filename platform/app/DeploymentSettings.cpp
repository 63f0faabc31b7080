/*
 * Keeps an installation's settings in an INI file limited to its owner, with starting values
 * registered in a table shared by the whole process. Opening the settings checks or creates the
 * file, then writes the seeds it lacks, so seeds must be registered before that to appear in it.
 * Reading tries the environment, then the file, then the seed. The integer helpers turn what was
 * read into checked numbers or lists.
 */
#include "platform/app/DeploymentSettings.h"

#include "platform/app/IntegerSetting.h"
#include "platform/app/Secrets.h"
#include "platform/db/DbError.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace exq {

namespace {

// A static inside the function exists from the first call, so seeds can be registered even while
// other globals are being initialised.
QHash<QString, QVariant>& seeds()
{
    static QHash<QString, QVariant> values;
    return values;
}

// Settings files are a few kilobytes; a larger one is not what the program wrote.
constexpr qint64 kMaxFileBytes = 1024 * 1024;

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOthers =
    QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;

} // namespace

void DeploymentSettings::seed(const QString& key, const QVariant& initialValue)
{
    // Seeding a key again replaces its earlier starting value.
    seeds().insert(key, initialValue);
}

QString DeploymentSettings::environmentName(const QString& key)
{
    // "FTP/Servidor" becomes EXQ_FTP_SERVIDOR. Slash and dot both turn into an underscore, so keys
    // differing only there share one variable.
    QString name = key.toUpper();
    name.replace(u'/', u'_');
    name.replace(u'.', u'_');
    return QStringLiteral("EXQ_") + name;
}

DeploymentSettings::DeploymentSettings(const QString& workingFolder)
    : fileName_(workingFolder + QStringLiteral("Implantacao.ini"))
{
    QFile file(fileName_);
    const QFileInfo info(fileName_);
    if (info.isDir())
        throw db::DbError(QStringLiteral("%1 é uma pasta, não o arquivo de configuração da implantação. "
                                         "Renomeie ou remova a pasta.")
                              .arg(fileName_));
    // Checked before QSettings gets to load the contents into memory.
    if (info.exists() && info.size() > kMaxFileBytes)
        throw db::DbError(QStringLiteral("O arquivo de configuração %1 tem mais de 1 MB e não foi lido. "
                                         "Verifique o arquivo.")
                              .arg(fileName_));
    // A new file is created empty and its permissions set before QSettings writes any seed, which
    // may be a password, into it.
    if (!file.exists()) {
        if (!file.open(QIODevice::WriteOnly))
            throw db::DbError(QStringLiteral("Não foi possível criar o arquivo de configuração %1.").arg(fileName_));
        file.close();
        file.setPermissions(kOwnerOnly);
    } else if (file.permissions() & kOthers) {
        throw db::DbError(QStringLiteral("O arquivo de configuração %1 pode ser lido por outros usuários.\n"
                                         "Deixe-o acessível somente ao seu dono (chmod 600).")
                              .arg(fileName_));
    }
    QSettings settings(fileName_, QSettings::IniFormat);
    // Only missing keys are written: edited values survive, and a seed added later still reaches
    // an existing file.
    for (auto it = seeds().cbegin(); it != seeds().cend(); ++it) {
        if (!settings.contains(it.key()))
            settings.setValue(it.key(), it.value());
    }
    settings.sync();
    // Writing may replace the file with a new one, so the permissions are set again after the
    // sync.
    QFile::setPermissions(fileName_, kOwnerOnly);
}

QVariant DeploymentSettings::value(const QString& key) const
{
    const QString fromEnvironment = secrets::value(environmentName(key));
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    // Opened for each read rather than kept as a member; the seed answers for a key absent from
    // the file.
    QSettings settings(fileName_, QSettings::IniFormat);
    return settings.value(key, seeds().value(key));
}

int integerSetting(const DeploymentSettings& settings, const QString& key, int minimum, int maximum)
{
    const QString text = settings.value(key).toString().trimmed();
    bool ok = false;
    // Parsed wider than int so that 3000000000 is still read as a number and then fails the range
    // test. Empty text fails the parse and throws too.
    const qlonglong number = text.toLongLong(&ok);
    if (!ok || number < minimum || number > maximum)
        throw db::DbError(QStringLiteral("A configuração %1 em Implantacao.ini deve ser um número inteiro de %2 a %3; "
                                         "está \"%4\". Corrija o arquivo e abra o programa de novo.")
                              .arg(key)
                              .arg(minimum)
                              .arg(maximum)
                              .arg(text));
    return static_cast<int>(number);
}

QList<int> integerList(const QVariant& value)
{
    // QSettings reads an unquoted 1,2,3 from an INI file as a string list, a quoted one as a
    // single string; joining gives both the same form.
    const QString text = value.typeId() == QMetaType::QStringList ? value.toStringList().join(u',') : value.toString();
    QList<int> numbers;
    // Empty and non-numeric parts are skipped without an error: "1, x,,3" gives 1 and 3.
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int number = part.trimmed().toInt(&ok);
        if (ok)
            numbers << number;
    }
    return numbers;
}

QList<int> integerListSetting(const DeploymentSettings& settings, const QString& key)
{
    return integerList(settings.value(key));
}

void DeploymentSettings::setValue(const QString& key, const QVariant& value)
{
    // An environment variable for the same key still wins when the value is read back.
    QSettings settings(fileName_, QSettings::IniFormat);
    settings.setValue(key, value);
    settings.sync();
    QFile::setPermissions(fileName_, kOwnerOnly);
}

} // namespace exq
