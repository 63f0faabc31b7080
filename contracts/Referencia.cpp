/*
 * Converts between dates, 'mm/yyyy' texts and sortable month numbers, and fits a due day into a
 * given month. The C++ order goes through the strict parser, while the SQL text repeats its
 * arithmetic in the query. The functions share no state.
 */
#include "contracts/Referencia.h"

#include <stdexcept>

namespace exq::contracts {

QString referenciaDoMes(const QDate& day)
{
    // Zero padding gives the seven characters mesDaReferencia() requires.
    return QStringLiteral("%1/%2").arg(day.month(), 2, 10, QLatin1Char('0')).arg(day.year(), 4, 10, QLatin1Char('0'));
}

std::optional<QDate> mesDaReferencia(const QString& referencia)
{
    const QString text = referencia.trimmed();
    if (text.size() != 7 || text.at(2) != u'/')
        return std::nullopt;
    // isDigit() also accepts non-ASCII digits; the comparison with '9' rejects those.
    for (int i : {0, 1, 3, 4, 5, 6})
        if (!text.at(i).isDigit() || text.at(i).unicode() > u'9')
            return std::nullopt;
    const int month = text.left(2).toInt();
    const int year = text.mid(3).toInt();
    const QDate first(year, month, 1);
    // Months such as 00 or 13 pass the digit test and fail here.
    if (!first.isValid() || year < 1)
        return std::nullopt;
    return first;
}

QString ordemDoMesSql(const QString& column)
{
    // The CASE keeps instalment sequences ("001") away from the cast, which PostgreSQL refuses.
    return QStringLiteral(
               "(CASE WHEN %1 LIKE '__/____' THEN CAST(substr(%1, 4, 4) || substr(%1, 1, 2) AS INTEGER) END)")
        .arg(column);
}

int ordemDoMes(const QString& referencia)
{
    const std::optional<QDate> month = mesDaReferencia(referencia);
    // 0 sorts before every real month, the lowest being 101 (01/0001).
    return month ? month->year() * 100 + month->month() : 0;
}

QDate CorrigirData(int dia, const QDate& data)
{
    const int year = data.year();
    const int month = data.month();
    int day = dia;
    // February clamps even 40, but 32 in April stays unchanged and throws below.
    if (day > 28) {
        if (month == 2)
            day = QDate::isLeapYear(year) ? 29 : 28;
        else if ((month == 4 || month == 6 || month == 9 || month == 11) && day == 31)
            day = 30;
    }
    const QDate result(year, month, day);
    if (!result.isValid())
        throw std::invalid_argument(QStringLiteral("'%1/%2/%3' não é uma data válida.")
                                        .arg(day, 2, 10, QLatin1Char('0'))
                                        .arg(month, 2, 10, QLatin1Char('0'))
                                        .arg(year)
                                        .toStdString());
    return result;
}

} // namespace exq::contracts
