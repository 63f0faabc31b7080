#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace exq {

// Texts shown to the user follow Brazilian Portuguese whatever the machine's locale:
// dd/MM/yyyy, decimal comma, thousands dot.
const QLocale& brazil();
QString formatDate(const QDate& date);             // "31/12/2026"
QString formatDateTime(const QDateTime& dateTime); // "31/12/2026 23:59:58"
// Fixed decimals with comma and no thousands separator: 1234,50.
QString formatDecimal(double value, int decimals);
// Parses a number typed the Brazilian way ("1234,5", "-3"); ok=false when it is not one.
double parseDecimal(const QString& text, bool* ok);

} // namespace exq
