#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>

#include <chrono>
#include <functional>
#include <gtest/gtest.h>

namespace exq::test {

// Runs the window's thread's events until `pronto` holds, and says whether it came. A wait
// that reaches its guard fails the test, naming what it waited for and, when `estado` is
// given, how things stood then: a wait that runs out is a fault, never a pause.
inline bool EsperaAte(const std::function<bool()>& pronto, const QString& oQue, std::chrono::milliseconds guarda,
                      const std::function<QString()>& estado = {})
{
    QElapsedTimer desde;
    desde.start();
    while (!pronto()) {
        if (desde.elapsed() >= guarda.count()) {
            ADD_FAILURE() << "Waited " << guarda.count() << " ms in vain for " << oQue.toStdString()
                          << (estado ? ": " + estado().toStdString() : std::string());
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace exq::test
