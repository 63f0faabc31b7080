#pragma once

// Deployment settings given through the environment for the life of the object, as a
// deployment overrides Implantacao.ini; each one is taken back when the object goes.
#include "platform/app/DeploymentSettings.h"

#include <QByteArrayList>
#include <QString>
#include <QtGlobal>

namespace exq::test {

class SettingsOverrides {
public:
    SettingsOverrides() = default;
    SettingsOverrides(const SettingsOverrides&) = delete;
    SettingsOverrides& operator=(const SettingsOverrides&) = delete;
    ~SettingsOverrides() { clear(); }

    void set(const QString& key, const QString& value)
    {
        const QByteArray name = DeploymentSettings::environmentName(key).toLatin1();
        if (!names_.contains(name))
            names_ << name;
        qputenv(name.constData(), value.toUtf8());
    }
    void set(const char* key, const QString& value) { set(QLatin1String(key), value); }
    void clear()
    {
        for (const QByteArray& name : names_)
            qunsetenv(name.constData());
        names_.clear();
    }

private:
    QByteArrayList names_;
};

} // namespace exq::test
