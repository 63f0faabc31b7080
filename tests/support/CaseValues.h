// Short spellings of the values that tables of test cases repeat: a date written day first and
// a sum of money in centavos. Shared rather than written in each file, so that the files of a
// test program can be compiled together.
#pragma once

#include "platform/db/Money.h"

#include <QDate>

namespace exq::test {

// d(31, 3, 2025) is 31/03/2025.
inline QDate d(int day, int month, int year)
{
    return QDate(year, month, day);
}

// R(1050) is R$ 10,50.
inline Money R(qint64 centavos)
{
    return Money::fromCents(centavos);
}

} // namespace exq::test
