#include "tests/support/SenhaGuardada.h"

#include "core/services/Senhas.h"
#include "tests/support/ProgramCache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace exq::test {

QString formaArmazenadaGuardada(const QString& senha)
{
    const ProgramCache cache = ProgramCache::of(QStringLiteral("stored-passwords"));
    const QString path =
        cache.root + u'/' + cache.thisBuild +
        QString::fromLatin1(QCryptographicHash::hash(senha.toUtf8(), QCryptographicHash::Sha256).toHex());
    QFile kept(path);
    if (kept.open(QIODevice::ReadOnly))
        return QString::fromLatin1(kept.readAll());
    const QString armazenada = senhas::Gera(senha);
    // Tests running at the same time may each make one: either is a real stored form, and the
    // file appears whole.
    cache.removeOtherBuilds();
    QDir().mkpath(cache.root);
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(armazenada.toLatin1());
        file.commit();
    }
    return armazenada;
}

} // namespace exq::test
