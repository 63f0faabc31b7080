#pragma once

#include <QDialog>
#include <QProgressDialog>

namespace exq::report {

// A progress line's own Esc says "canceled" only while the line is the active window. An Esc that
// reaches it before (a loaded desk activates windows late) rejects the dialog instead, which only
// hides it: the work it stands for would go on with no line left to stop it. The rejection says
// "canceled" too, so that whatever listens for it stops; listeners must bear hearing it twice
// (the window's close button says it and then rejects).
inline void CancelsWhenRejected(QProgressDialog& line)
{
    QObject::connect(&line, &QDialog::rejected, &line, &QProgressDialog::canceled);
}

} // namespace exq::report
