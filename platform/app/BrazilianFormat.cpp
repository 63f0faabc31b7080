/*
 * Turns dates, numbers, money and registration numbers into Brazilian Portuguese text, and reads
 * typed decimals back. formatDecimal and parseDecimal share the locale held by brazil(), which
 * neither writes nor accepts thousands dots, while formatThousands keeps a grouping locale of its
 * own. For an amount in words, amountInWords splits the cents into reais and centavos;
 * integerInWords cuts the reais into groups of three digits, and hundredsInWords words such groups
 * and the centavos.
 */
#include "platform/app/BrazilianFormat.h"

#include <QRegularExpression>
#include <QStringList>
#include <array>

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

QString formatDate(const QDate& date)
{
    // Built from the digits: QDate::toString reads its format anew at every call, which a list
    // pays for each row. Years outside 1-9999 (and an invalid date, "") keep Qt's own form.
    const int year = date.year();
    // The array below has room for exactly four year digits and no sign, hence the range.
    if (!date.isValid() || year < 1 || year > 9999)
        return date.toString(QStringLiteral("dd/MM/yyyy"));
    const int day = date.day();
    const int month = date.month();
    const char16_t text[10] = {
        char16_t(u'0' + day / 10),    char16_t(u'0' + day % 10),        u'/',
        char16_t(u'0' + month / 10),  char16_t(u'0' + month % 10),      u'/',
        char16_t(u'0' + year / 1000), char16_t(u'0' + year / 100 % 10), char16_t(u'0' + year / 10 % 10),
        char16_t(u'0' + year % 10)};
    // The length is passed because the array has no terminating zero; QString copies the
    // characters, so the local array may go.
    return QString(reinterpret_cast<const QChar*>(text), 10);
}

QString formatDateTime(const QDateTime& dateTime)
{
    return dateTime.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

QString formatDecimal(double value, int decimals)
{
    // Rounding comes first, so that toString only writes out digits already settled.
    return brazil().toString(roundHalfAwayFromZero(value, decimals), 'f', decimals);
}

QString formatThousands(double value, int decimals)
{
    // Without number options the locale groups by default, so this one cannot be swapped for
    // brazil().
    static const QLocale grouped(QLocale::Portuguese, QLocale::Brazil);
    return grouped.toString(roundHalfAwayFromZero(value, decimals), 'f', decimals);
}

QString formatCurrency(Money value)
{
    // The sign is taken off so that it can stand before the symbol: -300 cents becomes "3,00",
    // then "-R$ 3,00".
    const QString digits = Money::fromCents(value.cents() < 0 ? -value.cents() : value.cents()).toString();
    return (value.cents() < 0 ? QStringLiteral("-R$ ") : QStringLiteral("R$ ")) + digits;
}

double parseDecimal(const QString& text, bool* ok)
{
    // Outer blanks are dropped first. On failure the result is 0, which only ok tells apart from a
    // typed zero.
    return brazil().toDouble(text.trimmed(), ok);
}

QString formatDateWithMonthName(const QDate& date)
{
    static const std::array<const char*, 12> months = {"janeiro",  "fevereiro", "março",    "abril",
                                                       "maio",     "junho",     "julho",    "agosto",
                                                       "setembro", "outubro",   "novembro", "dezembro"};
    // An invalid date has month 0, which would index the table at -1.
    if (!date.isValid())
        return {};
    return QStringLiteral("%1 de %2 de %3")
        .arg(date.day())
        .arg(QString::fromUtf8(months[static_cast<size_t>(date.month() - 1)]))
        .arg(date.year());
}

QString formatCnpj(const QString& cnpj)
{
    // Twelve digits or capital letters, then the two check digits.
    static const QRegularExpression cnpjCharacters(QStringLiteral("^[0-9A-Z]{12}[0-9]{2}$"));
    // The cuts below count on exactly fourteen characters; a number already punctuated fails the
    // match and is returned untouched.
    if (!cnpjCharacters.match(cnpj).hasMatch())
        return cnpj;
    return cnpj.left(2) + u'.' + cnpj.mid(2, 3) + u'.' + cnpj.mid(5, 3) + u'/' + cnpj.mid(8, 4) + u'-' +
           cnpj.mid(12, 2);
}

QString formatCpf(const QString& cpf)
{
    static const QRegularExpression elevenDigits(QStringLiteral("^[0-9]{11}$"));
    if (!elevenDigits.match(cpf).hasMatch())
        return cpf;
    return cpf.left(3) + u'.' + cpf.mid(3, 3) + u'.' + cpf.mid(6, 3) + u'-' + cpf.mid(9, 2);
}

int ageInYears(const QDate& birth, const QDate& on)
{
    // Month and day make one comparable number: born on 29/02 (229), a person is still a year
    // younger on 28/02 (228) and turns on 01/03 (301) in a common year.
    const bool beforeBirthday = on.month() * 100 + on.day() < birth.month() * 100 + birth.day();
    return on.year() - birth.year() - (beforeBirthday ? 1 : 0);
}

namespace {

// 1..999 in words.
QString hundredsInWords(int n)
{
    static const std::array<const char*, 20> units = {
        "",    "um",   "dois", "três",  "quatro",   "cinco",  "seis",      "sete",      "oito",    "nove",
        "dez", "onze", "doze", "treze", "quatorze", "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
    static const std::array<const char*, 10> tens = {"",          "",         "vinte",   "trinta",  "quarenta",
                                                     "cinquenta", "sessenta", "setenta", "oitenta", "noventa"};
    static const std::array<const char*, 10> hundreds = {
        "",           "cento",      "duzentos",   "trezentos",  "quatrocentos",
        "quinhentos", "seiscentos", "setecentos", "oitocentos", "novecentos"};
    // "cem" is for the exact hundred only; 101 takes "cento" from the table and gives "cento e
    // um".
    if (n == 100)
        return QStringLiteral("cem");
    QStringList parts;
    if (n >= 100)
        parts << QString::fromUtf8(hundreds[static_cast<size_t>(n / 100)]);
    // Below twenty a single word covers the rest; from twenty on, tens and units are separate
    // parts. 345 gives "trezentos e quarenta e cinco".
    const int rest = n % 100;
    if (rest > 0 && rest < 20)
        parts << QString::fromUtf8(units[static_cast<size_t>(rest)]);
    if (rest >= 20) {
        parts << QString::fromUtf8(tens[static_cast<size_t>(rest / 10)]);
        if (rest % 10 > 0)
            parts << QString::fromUtf8(units[static_cast<size_t>(rest % 10)]);
    }
    return parts.join(QStringLiteral(" e "));
}

// A whole number in words, groups of three digits joined by a blank, the last one by " e "
// when it is below a hundred or round hundreds ("mil cento e um", "mil e cem", "um milhão e
// quinhentos mil"): written Portuguese puts no comma between the classes.
QString integerInWords(std::int64_t n)
{
    // Indexed by the power of a thousand. The largest 64-bit count of cents is about 92
    // quadrillion reais, scale 5, so the six entries are enough.
    static const std::array<const char*, 6> singular = {"", "mil", "milhão", "bilhão", "trilhão", "quatrilhão"};
    static const std::array<const char*, 6> plural = {"", "mil", "milhões", "bilhões", "trilhões", "quatrilhões"};
    QStringList items; // highest group first
    int lowestGroup = 0;
    // Groups come off from the lowest. An empty group adds no word but still advances the scale:
    // 1000000 leaves one item, at scale 2.
    for (int scale = 0; n > 0; ++scale, n /= 1000) {
        const int group = static_cast<int>(n % 1000);
        if (group == 0)
            continue;
        QString item;
        if (scale == 0)
            item = hundredsInWords(group);
        else if (scale == 1)
            item = group == 1 ? QStringLiteral("mil") : hundredsInWords(group) + QStringLiteral(" mil");
        else
            item = hundredsInWords(group) + u' ' +
                   QString::fromUtf8(group == 1 ? singular[static_cast<size_t>(scale)]
                                                : plural[static_cast<size_t>(scale)]);
        // Set only by the first group that is not zero, which ends up last in the text and decides
        // its joining word.
        if (items.isEmpty())
            lowestGroup = group;
        items.prepend(item);
    }
    QString text = items.value(0);
    for (qsizetype i = 1; i < items.size(); ++i) {
        const bool last = i == items.size() - 1;
        // 2045 ends in 45 and gives "dois mil e quarenta e cinco"; 2345 ends in 345 and gets a
        // blank instead, "dois mil trezentos e quarenta e cinco".
        const bool joinsWithE = last && (lowestGroup < 100 || lowestGroup % 100 == 0);
        text += (joinsWithE ? QStringLiteral(" e ") : QStringLiteral(" ")) + items[i];
    }
    return text;
}

} // namespace

QString amountInWords(Money value)
{
    const std::int64_t cents = value.cents();
    // The sign goes first because % keeps it: -1050 % 100 is -50, which no table below can word.
    if (cents < 0)
        return QStringLiteral("menos ") + amountInWords(Money::fromCents(-cents));
    const std::int64_t reais = cents / 100;
    const int centavos = static_cast<int>(cents % 100);
    QStringList parts;
    if (reais > 0) {
        // Whole millions take "de": 2000000 is "dois milhões de reais", but 1500000 ends in plain
        // "reais".
        const bool roundMillions = reais >= 1000000 && reais % 1000000 == 0;
        parts << integerInWords(reais) + (reais == 1      ? QStringLiteral(" real")
                                          : roundMillions ? QStringLiteral(" de reais")
                                                          : QStringLiteral(" reais"));
    }
    if (centavos > 0)
        parts << hundredsInWords(centavos) + (centavos == 1 ? QStringLiteral(" centavo") : QStringLiteral(" centavos"));
    // Both parts are left out when zero, so nothing at all means an amount of zero.
    if (parts.isEmpty())
        return QStringLiteral("zero reais");
    return parts.join(QStringLiteral(" e "));
}

} // namespace exq
