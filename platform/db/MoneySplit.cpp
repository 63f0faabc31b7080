#include "platform/db/MoneySplit.h"

#include <stdexcept>

namespace exq {

Money equalShare(Money total, int parts)
{
    if (parts < 1)
        throw std::invalid_argument("a split needs at least one part");
    // Integer division of centavos truncates toward zero: the exact form of "truncated to the cent".
    return Money::fromCents(total.cents() / parts);
}

QList<Money> splitEqually(Money total, int parts)
{
    const Money share = equalShare(total, parts);
    QList<Money> shares(parts, share);
    shares.first() += total - Money::fromCents(share.cents() * parts);
    return shares;
}

} // namespace exq
