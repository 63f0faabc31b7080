#pragma once

// The month rules of plan invoices: a plan invoice is named by the month of its due date as
// 'mm/yyyy' (its reference) and plan invoices are ordered by month, year first.

#include <QDate>
#include <QString>
#include <optional>

namespace exq::contracts {

// "03/2025" for any day of March 2025.
QString referenciaDoMes(const QDate& day);

// The first day of the month a reference names ("03/2025" -> 2025-03-01), leading and
// trailing blanks ignored; empty for anything that is not a valid 'mm/yyyy'.
std::optional<QDate> mesDaReferencia(const QString& referencia);

// Month order of a reference as one integer, year then month (202503), as SQL text over a
// column or expression holding 'mm/yyyy'; Null for a text that is not a month reference
// (instalment sequences such as "001"). The same order as ordemDoMes().
QString ordemDoMesSql(const QString& column);
// The same order in C++: 0 for a text that is not a month reference.
int ordemDoMes(const QString& referencia);

// Day `dia` of the month of `data`, clamped to the month: in February a day above 28 gives
// 29 in a leap year and 28 otherwise; in April, June, September and November 31 gives 30.
// A day that is still no day of the month (0) throws std::invalid_argument.
QDate CorrigirData(int dia, const QDate& data);

} // namespace exq::contracts
