#pragma once

#include "platform/db/Money.h"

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
// Fixed decimals with comma and thousands dot: 1.234,50 (half away from zero).
QString formatThousands(double value, int decimals);
// Money as currency: "R$ 1.234,50", "-R$ 3,00". Money::toString() gives "1.234,50".
QString formatCurrency(Money value);
// Parses a number typed the Brazilian way ("1234,5", "-3"); ok=false when it is not one.
double parseDecimal(const QString& text, bool* ok);

// "12 de dezembro de 2026".
QString formatDateWithMonthName(const QDate& date);
// "11222333000181" -> "11.222.333/0001-81"; anything but fourteen digits comes back as it is.
QString formatCnpj(const QString& cnpj);
// "11144477735" -> "111.444.777-35"; anything but eleven digits comes back as it is.
QString formatCpf(const QString& cpf);
// Whole years from `birth` to `on` (negative when `on` comes first).
int ageInYears(const QDate& birth, const QDate& on);

// An amount in words, reais and centavos: "vinte e um reais e cinquenta centavos",
// "mil cento e um reais", "um milhão de reais", "zero reais", "menos dez reais". It takes the
// amount as stored, in cents; the SQL functions Extenso and NExtenso give the same text from
// a column of cents (a receipt passes the stored cents, never a decimal text).
QString amountInWords(Money value);

} // namespace exq
