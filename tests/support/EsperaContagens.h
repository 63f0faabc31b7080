#pragma once

// A list's count comes from a thread of its own (exq::frames::MostraQuantidade), and the rows
// after its first page in slices, a turn of the window's events each: a test that reads the
// count label or the whole list runs the window's events until every count and rest has come.
#include "core/frames/QueryLista.h"
#include "platform/db/BackgroundScalar.h"
#include "tests/support/EsperaAte.h"

#include <QCoreApplication>

#include <chrono>

namespace exq::test {

// The events of the window's thread until every count asked is answered (and its number is on
// its label) and no list has rows still to read. A counting thread kept for the next count
// holds nothing. A guard of a minute stops a count that never ends, and fails the test.
inline bool EsperaContagens(std::chrono::milliseconds guarda = std::chrono::minutes(1))
{
    QCoreApplication::processEvents();
    const bool vieram = EsperaAte(
        [] { return db::BackgroundScalar::unanswered() == 0 && TQueryLista::ListasComRestantePendente() == 0; },
        QStringLiteral("every list's count and rest"), guarda,
        [] {
            return QStringLiteral("%1 count(s) unanswered, %2 list(s) with rows still to read")
                .arg(db::BackgroundScalar::unanswered())
                .arg(TQueryLista::ListasComRestantePendente());
        });
    QCoreApplication::processEvents();
    return vieram;
}

} // namespace exq::test
