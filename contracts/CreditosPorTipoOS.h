#pragma once

#include "platform/db/Money.h"

#include <QList>
#include <QString>
#include <optional>

// The credits of plan services per service-order type as the grid of credits types them: exact
// decimal numbers in the Brazilian form, the shares of the full credit that order types carry
// in their names, and the cents a typed number is kept as.
namespace exq::contracts::creditos {

// A decimal number exactly as typed: `mantissa` / 10^`casas`.
struct Decimal {
    qint64 mantissa = 0;
    int casas = 0;
    bool operator==(const Decimal&) const = default;
};

// A number typed the Brazilian way: an optional sign, digits and an optional decimal comma
// with more digits ("1000", "12,5", "-0,75", ",5"); blanks around it are ignored. Nothing else
// is one (no thousands dots, no letters), nor a number of more than 15 digits.
std::optional<Decimal> LeNumero(const QString& texto);
// The number in the general form: at most 15 significant digits (rounded half away from
// zero), a decimal comma, no thousands separator, no trailing zeros ("150", "12,5").
QString Texto(const Decimal& numero);
// The number in cents, rounded half away from zero (49,9995 gives 50,00).
Money EmCentavos(const Decimal& numero);
// Cents as the grid shows them: two decimals, a comma, no thousands separator ("1234,50").
QString DuasCasas(Money valor);

// The share of the full credit an order type gives when its name holds `texto`: `numerador`
// / 10^`casas`.
struct Fator {
    QString texto;
    qint64 numerador = 1;
    int casas = 0;
};
// The shares, in the order they are tried: "15%", "30%", "60%", "80%", "Suspensos", "Doação".
const QList<Fator>& Fatores();
// The full credit's column holds this in its name.
inline const QString kColunaCheia = QStringLiteral("100%");
// The share of a column by its name: the last of the table the name holds; none when none.
std::optional<Fator> FatorDaColuna(const QString& nome);
// The number times the share, exactly.
Decimal Aplica(const Decimal& numero, const Fator& fator);

// Which of a credit's three generations a write or a view concerns.
enum class Geracao { Antigo, Atual, Novo };
// The column of funServicoTipoOS that holds the generation.
QString ColunaDaGeracao(Geracao g);

} // namespace exq::contracts::creditos
