#pragma once

#include <QString>

namespace exq {

class DeploymentSettings;

// A whole-number deployment setting within [minimum, maximum]. Anything else (a letter, a
// unit, a blank) throws DbError naming the key, so a typo never silently stands for "no
// limit".
int integerSetting(const DeploymentSettings& settings, const QString& key, int minimum, int maximum);

} // namespace exq
