#include "core/services/TextServices.h"

#include "platform/db/DbError.h"
#include "platform/db/SqlValue.h"

#include <QRegularExpression>

namespace {

bool hasDigit(const QString& text)
{
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            return true;
    return false;
}

// The digits of a taxpayer number typed without punctuation; empty when the text has any other
// character or not exactly `length` of them, or when all its digits are equal.
QList<int> taxpayerDigits(const QString& text, qsizetype length)
{
    if (text.size() != length)
        return {};
    QList<int> digits;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
        digits.append(c.unicode() - '0');
    }
    if (digits.count(digits.first()) == length)
        return {};
    return digits;
}

// The values of a CNPJ's characters, each its code minus that of '0': the first twelve digits
// or capital letters (A is 17 ... Z is 42), the two check digits digits. Empty when the text
// has any other character or not fourteen of them, or when all fourteen are equal. A CNPJ of
// digits only reads as before.
QList<int> cnpjValues(const QString& text)
{
    if (text.size() != 14)
        return {};
    QList<int> values;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const bool letter = i < 12 && c >= QLatin1Char('A') && c <= QLatin1Char('Z');
        if (!digit && !letter)
            return {};
        values.append(c.unicode() - '0');
    }
    if (text.count(text.at(0)) == text.size())
        return {};
    return values;
}

int weightedSum(const QList<int>& digits, std::initializer_list<int> weights)
{
    int sum = 0;
    int i = 0;
    for (int weight : weights)
        sum += digits.at(i++) * weight;
    return sum;
}

int checkDigit(int sum)
{
    const int rest = sum % 11;
    return rest < 2 ? 0 : 11 - rest;
}

} // namespace

bool exq::text::ValidaData(const QString& Data, bool DataObrigatoria)
{
    if (!DataObrigatoria && !hasDigit(Data))
        return true;
    return exq::parseDataHora(Data).has_value();
}

bool exq::text::ValidaHora(const QString& Hora, bool HoraObrigatoria)
{
    if (!HoraObrigatoria && !hasDigit(Hora))
        return true;
    const auto parsed = exq::parseDataHora(Hora);
    return parsed && !Hora.contains(QLatin1Char('/'));
}

bool exq::text::ValidaCPF(const QString& cpf)
{
    const QList<int> d = taxpayerDigits(cpf, 11);
    if (d.isEmpty())
        return false;
    const int d1 = checkDigit(weightedSum(d, {10, 9, 8, 7, 6, 5, 4, 3, 2}));
    const int d2 = checkDigit(weightedSum(d, {11, 10, 9, 8, 7, 6, 5, 4, 3}) + d1 * 2);
    return d.at(9) == d1 && d.at(10) == d2;
}

bool exq::text::ValidaCNPJ(const QString& cnpj)
{
    const QList<int> d = cnpjValues(cnpj);
    if (d.isEmpty())
        return false;
    const int d1 = checkDigit(weightedSum(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    const int d2 = checkDigit(weightedSum(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3}) + d1 * 2);
    return d.at(12) == d1 && d.at(13) == d2;
}

bool exq::text::ValidaEmail(const QString& email)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^[a-zA-Z0-9_.+-]+@[a-zA-Z0-9-]+\.[a-zA-Z0-9-.]*[a-zA-Z0-9]+$)"));
    // "$" would also match before a final line break; the whole text has to match.
    return pattern.match(email).hasMatch() && !email.endsWith(QLatin1Char('\n'));
}

QVariant exq::text::IIF(bool Condicao, const QVariant& RetornoTrue, const QVariant& RetornoFalse)
{
    return Condicao ? RetornoTrue : RetornoFalse;
}

QString exq::text::CompletaString(const QString& texto, int Qtd, QChar Caractere, bool Direita)
{
    if (Qtd <= 0)
        return {};
    const QString padded = Direita ? texto.leftJustified(Qtd, Caractere) : texto.rightJustified(Qtd, Caractere);
    return padded.left(Qtd);
}

QVariant exq::text::ISNULL_DateTime_ToStr(const QVariant& Data, const QString& Formato, const QVariant& Default)
{
    if (exq::db::isNull(Data))
        return Default;
    QDateTime value;
    switch (Data.typeId()) {
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        value = exq::db::asDateTime(Data);
        break;
    case QMetaType::QString: {
        // Typed the Brazilian way, or as the database stores it.
        const QString text = Data.toString();
        if (const auto typed = exq::parseDataHora(text))
            value = *typed;
        else
            value = exq::db::asDateTime(Data);
        break;
    }
    default:
        break;
    }
    static const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    if (!value.isValid() || value == zero)
        return Default;
    return exq::formatDataHora(value, Formato);
}

QString exq::text::RemoveAcento(const QString& pText)
{
    QString out;
    out.reserve(pText.size());
    for (QChar c : pText) {
        if (c.unicode() < 128) {
            out += c;
            continue;
        }
        // The letter without its marks when what remains is one plain character (á -> a, ª -> a).
        QString plain;
        for (QChar part : QString(c).normalized(QString::NormalizationForm_KD))
            if (part.category() != QChar::Mark_NonSpacing)
                plain += part;
        out += plain.size() == 1 && plain.at(0).unicode() < 128 ? plain.at(0) : QLatin1Char('?');
    }
    return out;
}

QString exq::text::FormataData(const QString& Data, int Dias)
{
    const auto parsed = exq::parseDataHora(Data);
    if (!parsed)
        throw exq::db::DbError(QStringLiteral("'%1' não é uma data válida.").arg(Data));
    return parsed->date().addDays(Dias).toString(QStringLiteral("yyyy-MM-dd"));
}

QString exq::text::RetornaNumeros(const QString& Texto)
{
    QString digits;
    for (QChar c : Texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    return digits;
}

QVariant exq::text::RetornaNulo(const QVariant& Valor)
{
    switch (Valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
        return Valor.toDouble() == 0 ? QVariant() : Valor;
    case QMetaType::QString: {
        const QString text = exq::trimBlanks(Valor.toString());
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    default:
        // Dates, Booleans, money and the rest keep their value: a date the caller passed is never lost.
        return Valor;
    }
}

QString exq::text::TrocaCaracterEspecial(const QString& aTexto, bool aLimExt)
{
    static const QString accented = QStringLiteral("áàãâäÁÀÃÂÄéèêÊÉÈíìÍÌóòöõôÓÒÖÕÔúùüÚÙÜçÇñÑªºï");
    static const QString plain = QStringLiteral("aaaaaAAAAAeeeEEEiiIIoooooOOOOOuuuUUUcCnNaoi");
    static const QString removed = QStringLiteral("<>!@#$%¨&*()_+={}[]?;:,|*\"~^´`¨æÆø£Øƒªº¿®½¼ßµþýÝ ");
    QString out = aTexto;
    for (QChar& c : out) {
        const qsizetype at = accented.indexOf(c);
        if (at >= 0)
            c = plain.at(at);
    }
    if (aLimExt)
        out.removeIf([](QChar c) { return removed.contains(c); });
    return out;
}

QString exq::text::CRC16CCITT(const QString& texto)
{
    quint16 crc = 0xFFFF;
    for (QChar c : texto) {
        const auto byte = static_cast<quint8>(c.unicode() & 0xFF);
        for (int bit = 7; bit >= 0; --bit) {
            const bool dataBit = (byte >> bit) & 1;
            const bool topBit = crc & 0x8000;
            crc = static_cast<quint16>(crc << 1);
            if (dataBit != topBit)
                crc ^= 0x1021;
        }
    }
    return QStringLiteral("%1").arg(crc, 4, 16, QLatin1Char('0')).toUpper();
}
