/*
 * Keeps screen factories by class name in a table built at first use, so static registrations can
 * fill it in whatever order they run.
 */
#include "core/ScreenRegistry.h"

#include <QHash>

namespace {

QHash<QString, ScreenRegistry::Factory>& table()
{
    static QHash<QString, ScreenRegistry::Factory> factories;
    return factories;
}

} // namespace

void ScreenRegistry::add(const QString& className, Factory factory)
{
    // Checked where asserts are on; elsewhere the later factory replaces the earlier one.
    Q_ASSERT_X(!table().contains(className), "ScreenRegistry", "screen registered twice");
    table().insert(className, std::move(factory));
}

bool ScreenRegistry::contains(const QString& className)
{
    return table().contains(className);
}

TfrmSimples* ScreenRegistry::create(const QString& className)
{
    const auto it = table().constFind(className);
    return it == table().constEnd() ? nullptr : (*it)();
}

QStringList ScreenRegistry::classNames()
{
    QStringList names = table().keys();
    // QHash gives its keys in no fixed order.
    names.sort();
    return names;
}
