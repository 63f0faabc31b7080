#pragma once

// The hourglass while the store's calls block the window; the arrow comes back on every path.
#include <QApplication>

namespace exq::supervision {

class Ampulheta {
public:
    Ampulheta() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Ampulheta() { QApplication::restoreOverrideCursor(); }
    Ampulheta(const Ampulheta&) = delete;
    Ampulheta& operator=(const Ampulheta&) = delete;
};

} // namespace exq::supervision
