/*
 * Reduces a name to its last component, splitting at either slash, and places it in a folder;
 * unusable names give an empty string.
 */
#include "platform/app/FileNames.h"

#include <QDir>

namespace exq {

QString outsideBaseName(const QString& name)
{
    QString base = name.trimmed();
    base.replace(u'\\', u'/');
    base = base.section(u'/', -1);
    if (base.isEmpty() || base == u"." || base == u"..")
        return {};
    return base;
}

QString fileInside(const QString& folder, const QString& name)
{
    const QString base = outsideBaseName(name);
    return base.isEmpty() ? QString() : QDir(folder).filePath(base);
}

} // namespace exq
