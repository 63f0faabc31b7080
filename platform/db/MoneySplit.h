#pragma once

#include "platform/db/Money.h"

#include <QList>

namespace exq {

// One of `parts` equal shares of `total`, truncated to the centavo (never rounded up).
// Throws std::invalid_argument when `parts` is below 1.
Money equalShare(Money total, int parts);

// `total` in `parts` equal shares truncated to the centavo, the centavos lost by the
// truncation added to the first share, so the shares always add up to the total:
// 100,00 in 3 gives 33,34 + 33,33 + 33,33. Throws std::invalid_argument when `parts` is below 1.
QList<Money> splitEqually(Money total, int parts);

} // namespace exq
