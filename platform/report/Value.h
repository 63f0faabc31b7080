#pragma once

#include <QString>
#include <QVariant>

namespace exq::report {

// Values of report expressions are QVariants: the datasets deliver them so. These helpers give
// the few conversions the evaluator and the formats need, the same for both database engines.
bool isNumber(const QVariant& v);
bool isInteger(const QVariant& v);
double toReal(const QVariant& v);
qlonglong toInteger(const QVariant& v);
bool toBool(const QVariant& v);
QString toText(const QVariant& v); // dates as dd/MM/yyyy, numbers with a decimal comma
// Dates come as QDate/QDateTime or as stored text ("yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd").
QDateTime toDateTime(const QVariant& v);
int compareValues(const QVariant& a, const QVariant& b); // <0, 0, >0; Null sorts first
bool sameValue(const QVariant& a, const QVariant& b);

// Display formats of text objects (see TEMPLATE_FORMAT.md): "date", "datetime", "time",
// "integer", "decimal:N", "cents" (integer cents shown as money). Empty: the plain text.
QString formatValue(const QVariant& v, const QString& format);

} // namespace exq::report
