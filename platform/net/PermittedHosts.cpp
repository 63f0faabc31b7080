/*
 * Turns the text of a host-list setting into names that can be compared. Each piece of the list
 * goes through normalizedHost, and displayableHost expects a name in that form, since its pattern
 * admits lower-case letters only.
 */
#include "platform/net/PermittedHosts.h"

#include <QRegularExpression>

namespace exq::net {

QString normalizedHost(QString host)
{
    host = host.trimmed().toLower();
    while (host.endsWith(u'.'))
        host.chop(1);
    return host;
}

QStringList permittedHostList(const QString& setting)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,;]+"));
    QStringList hosts;
    for (const QString& item : setting.split(separators, Qt::SkipEmptyParts)) {
        // "A.com., a.com" gives one entry; a lone "." normalizes to nothing and is dropped.
        const QString host = normalizedHost(item);
        if (!host.isEmpty() && !hosts.contains(host))
            hosts << host;
    }
    return hosts;
}

bool displayableHost(const QString& host)
{
    static const QRegularExpression name(QStringLiteral("^(\\[[0-9a-f:.]+\\]|[a-z0-9.-]{1,253})$"));
    return name.match(host).hasMatch();
}

} // namespace exq::net
