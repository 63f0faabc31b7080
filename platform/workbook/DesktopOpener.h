#pragma once

#include <QString>
#include <QUrl>
#include <functional>

namespace exq::workbook {

// Opens a finished file with the desktop's default program for its type.
// Tests replace the opener so that nothing is started.
using DesktopOpener = std::function<bool(const QUrl&)>;

bool openWithDesktop(const QString& fileName);
// Installs an opener and returns the previous one; an empty opener restores the desktop's.
DesktopOpener setDesktopOpener(DesktopOpener opener);

} // namespace exq::workbook
