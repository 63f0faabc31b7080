#include "platform/app/BrazilianFormat.h"

#include "platform/db/Money.h"

namespace exq {

const QLocale& brazil()
{
    static const QLocale locale = [] {
        QLocale l(QLocale::Portuguese, QLocale::Brazil);
        l.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
        return l;
    }();
    return locale;
}

QString formatDate(const QDate& date) { return date.toString(QStringLiteral("dd/MM/yyyy")); }

QString formatDateTime(const QDateTime& dateTime)
{
    return dateTime.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

QString formatDecimal(double value, int decimals)
{
    return brazil().toString(roundHalfAwayFromZero(value, decimals), 'f', decimals);
}

double parseDecimal(const QString& text, bool* ok)
{
    return brazil().toDouble(text.trimmed(), ok);
}

} // namespace exq
