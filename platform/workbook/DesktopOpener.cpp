/*
 * Hands a local file to the installed opener, or to QDesktopServices when none is installed; the
 * opener is a single static shared by the whole process.
 */
#include "platform/workbook/DesktopOpener.h"

#include <QDesktopServices>

namespace exq::workbook {

namespace {

DesktopOpener& current()
{
    static DesktopOpener opener;
    return opener;
}

} // namespace

bool openWithDesktop(const QString& fileName)
{
    const QUrl url = QUrl::fromLocalFile(fileName);
    return current() ? current()(url) : QDesktopServices::openUrl(url);
}

DesktopOpener setDesktopOpener(DesktopOpener opener)
{
    DesktopOpener previous = std::move(current());
    current() = std::move(opener);
    return previous;
}

} // namespace exq::workbook
