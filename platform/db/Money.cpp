#include "platform/db/Money.h"

#include <QRegularExpression>
#include <cmath>

namespace exq {

namespace {

// Adds one unit in the last kept place of a string of digits, carrying to the left.
QString incrementDigits(QString digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] == u'9') {
            digits[i] = u'0';
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
    }
    return u'1' + digits;
}

// The value as an exact decimal text, rounded half away from zero: sign, integer digits,
// and exactly `decimals` fractional digits.
QString roundedDecimalText(double value, int decimals)
{
    QString text = QString::number(std::fabs(value), 'f', 17);
    // The shortest round-trip form avoids reading binary noise as a 5 in the cut place.
    const QString shortest = QString::number(std::fabs(value), 'g', 15);
    if (!shortest.contains(u'e'))
        text = shortest;
    const qsizetype dot = text.indexOf(u'.');
    QString intPart = dot < 0 ? text : text.left(dot);
    QString fracPart = dot < 0 ? QString() : text.mid(dot + 1);
    fracPart = fracPart.leftJustified(decimals + 1, u'0');
    const bool roundUp = fracPart[decimals] >= u'5';
    QString digits = intPart + fracPart.left(decimals);
    if (roundUp)
        digits = incrementDigits(digits);
    const qsizetype intLen = digits.size() - decimals;
    QString result = digits.left(intLen);
    if (decimals > 0)
        result += u'.' + digits.mid(intLen);
    if (value < 0 && digits.count(u'0') != digits.size())
        result.prepend(u'-');
    return result;
}

} // namespace

double roundHalfAwayFromZero(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    return roundedDecimalText(value, decimals).toDouble();
}

Money Money::fromDouble(double value)
{
    const QString text = roundedDecimalText(value, 2);
    QString digits = text;
    digits.remove(u'.');
    return Money(digits.toLongLong());
}

std::optional<Money> Money::parse(const QString& input)
{
    QString text = input.trimmed();
    text.remove(QStringLiteral("R$")).remove(u' ');
    if (text.isEmpty())
        return std::nullopt;
    // Brazilian form when there is a comma: dots group thousands.
    if (text.contains(u',')) {
        text.remove(u'.');
        text.replace(u',', u'.');
    }
    static const QRegularExpression shape(QStringLiteral(R"(^-?\d+(\.\d+)?$)"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    // Read digit by digit, never through a binary float: what was typed is what is kept.
    const bool negative = text.startsWith(u'-');
    if (negative)
        text.remove(0, 1);
    const qsizetype dot = text.indexOf(u'.');
    const QString intPart = dot < 0 ? text : text.left(dot);
    const QString fracPart = (dot < 0 ? QString() : text.mid(dot + 1)).leftJustified(3, u'0');
    // Beyond 16 integer digits the cents would not fit; no amount of this program is that large.
    if (intPart.size() > 16)
        return std::nullopt;
    std::int64_t cents = intPart.toLongLong() * 100 + fracPart.left(2).toLongLong();
    if (fracPart[2] >= u'5') // half away from zero, as the user typed it
        ++cents;
    return fromCents(negative ? -cents : cents);
}

QString Money::toPlainString() const
{
    const std::int64_t absCents = cents_ < 0 ? -cents_ : cents_;
    return QStringLiteral("%1%2.%3")
        .arg(cents_ < 0 ? QStringLiteral("-") : QString())
        .arg(absCents / 100)
        .arg(absCents % 100, 2, 10, QChar(u'0'));
}

QString Money::toString() const
{
    const std::int64_t absCents = cents_ < 0 ? -cents_ : cents_;
    QString units = QString::number(absCents / 100);
    for (qsizetype i = units.size() - 3; i > 0; i -= 3)
        units.insert(i, u'.');
    return QStringLiteral("%1%2,%3")
        .arg(cents_ < 0 ? QStringLiteral("-") : QString(), units)
        .arg(absCents % 100, 2, 10, QChar(u'0'));
}

} // namespace exq
