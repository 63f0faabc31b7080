#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace exq {

class DeploymentSettings;

// A whole-number deployment setting within [minimum, maximum]. Anything else (a letter, a
// unit, a blank) throws DbError naming the key, so a typo never silently stands for "no
// limit".
int integerSetting(const DeploymentSettings& settings, const QString& key, int minimum, int maximum);

// The whole numbers a setting's value lists, separated by commas ("13,14,73", also typed without
// quotes, which the INI format reads as a list); entries that are not whole numbers are left out.
QList<int> integerList(const QVariant& value);
QList<int> integerListSetting(const DeploymentSettings& settings, const QString& key);

} // namespace exq
