#pragma once

#include <QMetaType>
#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

namespace exq {

// An exact amount of money in centavos. Money columns are stored as BIGINT cents on both
// engines, so sums and comparisons are exact; bind a Money and it goes in as its cents.
class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromCents(std::int64_t cents) { return Money(cents); }
    // Rounds half away from zero to the centavo, working on the decimal text of the value
    // so that 2.675 becomes 2.68 as the user typed it.
    static Money fromDouble(double value);
    // Accepts "1234,56", "1.234,56", "1234.56", "-3", "R$ 10,00". Empty when it is not a number.
    static std::optional<Money> parse(const QString& text);

    constexpr std::int64_t cents() const { return cents_; }
    double toDouble() const { return static_cast<double>(cents_) / 100.0; }
    // Brazilian form with thousands separator: "1.234,56".
    QString toString() const;
    // Plain decimal text for files and SQL logs: "1234.56".
    QString toPlainString() const;

    constexpr Money operator+(Money o) const { return Money(cents_ + o.cents_); }
    constexpr Money operator-(Money o) const { return Money(cents_ - o.cents_); }
    constexpr Money operator-() const { return Money(-cents_); }
    Money& operator+=(Money o)
    {
        cents_ += o.cents_;
        return *this;
    }
    Money& operator-=(Money o)
    {
        cents_ -= o.cents_;
        return *this;
    }
    constexpr auto operator<=>(const Money&) const = default;

private:
    constexpr explicit Money(std::int64_t cents) : cents_(cents) {}
    std::int64_t cents_ = 0;
};

// Rounds half away from zero to `decimals` places, from the shortest decimal text that
// reproduces the double (so 12.345 rounds to 12.35, not to the binary neighbour 12.34).
double roundHalfAwayFromZero(double value, int decimals);

} // namespace exq

Q_DECLARE_METATYPE(exq::Money)
