#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

namespace exq {

// The deployment's own settings: values that vary per installation and must not be
// compiled in (server addresses, accounts, passwords). They live in "Implantacao.ini" in
// the working folder, a file readable and writable only by its owner: the file is created
// that way, and a file that others can read is refused.
//
// A subsystem that needs a setting declares it with the value it starts with:
//   DeploymentSettings::seed("FTP/Servidor", "ftp.exemplo.com.br");
// and reads it with value("FTP/Servidor"). Seeds are written to the file the first time,
// so the administrator sees and edits them there.
class DeploymentSettings {
public:
    static void seed(const QString& key, const QVariant& initialValue);

    // Opens (creating when missing) the settings file of a working folder.
    explicit DeploymentSettings(const QString& workingFolder);
    QVariant value(const QString& key) const;
    QString text(const QString& key) const { return value(key).toString(); }
    void setValue(const QString& key, const QVariant& value);
    const QString& fileName() const { return fileName_; }

    // Environment override for scripted set-ups and tests: EXQ_<SECTION>_<KEY> upper-case,
    // e.g. EXQ_FTP_SERVIDOR. An empty variable counts as unset.
    static QString environmentName(const QString& key);

private:
    QString fileName_;
};

} // namespace exq
