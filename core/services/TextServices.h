#pragma once

#include <QChar>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

namespace exq {
// The text without the blanks and control characters around it (everything up to the space).
QString trimBlanks(const QString& text);
// Reads a date and time typed the Brazilian way: "31/12/2024", "31/12/24", "31/12",
// "31/12/2024 10:30[:15]" or a time alone "10:30[:15]" (on 30/12/1899, the zero date).
std::optional<QDateTime> parseDataHora(const QString& text);
// FormatDateTime-style patterns: d dd ddd dddd, m mm mmm mmmm (minutes right after an hour),
// yy yyyy, h hh, n nn, s ss, z zzz, quoted literals; letters in either case.
QString formatDataHora(const QDateTime& value, const QString& pattern);
} // namespace exq

// The shared text services: validators, formats and text, number and code helpers
// (ValidaCPF, FormataData, CompletaString, CRC16CCITT...). Free functions: none needs a
// session. Screens also reach them as Local->Name(...) through the session's forwarders.
// Dates are read and written the Brazilian way whatever the machine's locale.
namespace exq::text {

// --- validators ---
// A date, a date with a time, or a time alone. Not mandatory: a text without digits (an
// empty masked edit "  /  /    ") is valid too.
bool ValidaData(const QString& Data, bool DataObrigatoria);
// A time of day "hh:nn" or "hh:nn:ss"; not mandatory: a text without digits is valid too.
bool ValidaHora(const QString& Hora, bool HoraObrigatoria);
// The 11 digits only (no punctuation), check digits right, not all digits equal.
bool ValidaCPF(const QString& cpf);
// The 14 characters only (no punctuation): twelve digits or capital letters (the CNPJs issued
// since July 2026 may hold letters there) and two check digits, computed with each character
// worth its code minus that of '0'; not all characters equal.
bool ValidaCNPJ(const QString& cnpj);
bool ValidaEmail(const QString& email);

// --- formats ---
QVariant IIF(bool Condicao, const QVariant& RetornoTrue, const QVariant& RetornoFalse);
// Pads with `Caractere` to `Qtd` characters (on the right when `Direita`), then keeps the
// first `Qtd` characters: ("123", 6, '0', false) -> "000123"; ("1234567", 4, ...) -> "1234".
QString CompletaString(const QString& texto, int Qtd, QChar Caractere, bool Direita);
// `Data` formatted with `Formato` (formatDataHora patterns) as text when it holds a date
// other than the zero date; otherwise `Default`.
QVariant ISNULL_DateTime_ToStr(const QVariant& Data, const QString& Formato, const QVariant& Default);
// Accented letters lose their accents (á -> a, Ç -> C); characters without a plain ASCII
// form become "?".
QString RemoveAcento(const QString& pText);

// --- text, number and code helpers ---
// The date typed as day/month/year plus `Dias` days, as "yyyy-MM-dd" (1 gives the exclusive
// end of a period). A text that is not a date throws exq::db::DbError.
QString FormataData(const QString& Data, int Dias);
// The digits 0-9 of the text, in order.
QString RetornaNumeros(const QString& Texto);
// For procedure parameters: Null for a zero number and a blank text; a text comes back
// trimmed; dates, Booleans, money and every other value come back as they are.
QVariant RetornaNulo(const QVariant& Valor);
// Replaces accented letters by plain ones (a fixed table); with `aLimExt` also deletes
// symbols and blanks, keeping letters, digits, full stops, hyphens and slashes.
QString TrocaCaracterEspecial(const QString& aTexto, bool aLimExt);
// CRC-16/CCITT-FALSE over the low byte of each character, as four upper-case hex digits.
QString CRC16CCITT(const QString& texto);

} // namespace exq::text
