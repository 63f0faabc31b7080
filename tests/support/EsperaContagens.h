#pragma once

// A list's count comes from a thread of its own (exq::frames::MostraQuantidade), and the rows
// after its first page in slices, a turn of the window's events each: a test that reads the
// count label or the whole list runs the window's events until every count and rest has come.
#include "core/frames/QueryLista.h"
#include "platform/db/BackgroundScalar.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace exq::test {

// The events of the window's thread until no count runs any more (and its number is on its
// label) and no list has rows still to read; a guard of a minute stops a count that never ends.
inline void EsperaContagens()
{
    QElapsedTimer guarda;
    guarda.start();
    QCoreApplication::processEvents();
    while ((db::BackgroundScalar::running() > 0 || TQueryLista::ListasComRestantePendente() > 0) &&
           guarda.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
}

} // namespace exq::test
