#pragma once

// A list's count comes from a thread of its own (exq::frames::MostraQuantidade): a test that
// reads the count label runs the window's events until every count has come.
#include "platform/db/BackgroundScalar.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace exq::test {

// The events of the window's thread until no count runs any more (and its number is on its
// label); a guard of a minute stops a count that never ends.
inline void EsperaContagens()
{
    QElapsedTimer guarda;
    guarda.start();
    QCoreApplication::processEvents();
    while (db::BackgroundScalar::running() > 0 && guarda.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
}

} // namespace exq::test
