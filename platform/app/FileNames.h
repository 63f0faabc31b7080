#pragma once

#include <QString>

namespace exq {

// A name that comes from outside (a stored attachment, a document of the web server, a name
// typed in a setting) reduced to its base name, with either kind of separator: "a\\b/c.pdf"
// gives "c.pdf". Empty when nothing usable is left ("", ".", "..").
QString outsideBaseName(const QString& name);

// The path of such a name inside `folder`, never outside it; empty when the name is unusable.
QString fileInside(const QString& folder, const QString& name);

} // namespace exq
