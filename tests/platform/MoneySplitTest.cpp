// Splitting an amount into equal shares truncated to the centavo.
#include "platform/db/MoneySplit.h"

#include <gtest/gtest.h>
#include <stdexcept>

using exq::Money;

namespace {

Money reais(std::int64_t cents)
{
    return Money::fromCents(cents);
}

std::int64_t sum(const QList<Money>& shares)
{
    std::int64_t total = 0;
    for (Money m : shares)
        total += m.cents();
    return total;
}

} // namespace

TEST(MoneySplit, TruncatesEachShareAndPutsTheLostCentavosOnTheFirst)
{
    struct Case {
        std::int64_t total;
        int parts;
        std::int64_t first;
        std::int64_t others;
    };
    const Case cases[] = {
        {100000, 1, 100000, 0}, // one part is the whole
        {90000, 3, 30000, 30000},
        {10000, 3, 3334, 3333},
        {435, 1, 435, 0}, // 4,35 in one: in binary floating point 4,35 * 100 truncates to 434
        {435, 2, 218, 217},
        {1, 3, 1, 0}, // less than a centavo per part
        {0, 5, 0, 0},
        {100001, 12, 8338, 8333}, // 1.000,01 in 12: 83,33 each, the 5 lost centavos on the first
    };
    for (const Case& c : cases) {
        const QList<Money> shares = exq::splitEqually(reais(c.total), c.parts);
        ASSERT_EQ(shares.size(), c.parts) << c.total;
        EXPECT_EQ(shares.first().cents(), c.first) << c.total << " / " << c.parts;
        for (qsizetype i = 1; i < shares.size(); ++i)
            EXPECT_EQ(shares[i].cents(), c.others) << c.total << " / " << c.parts << " #" << i;
        EXPECT_EQ(exq::equalShare(reais(c.total), c.parts).cents(), c.parts == 1 ? c.total : c.others);
    }
}

TEST(MoneySplit, SharesAlwaysAddUpToTheTotal)
{
    for (std::int64_t total : {1LL, 99LL, 435LL, 10000LL, 33333LL, 100001LL, 123456789LL, 999999999LL})
        for (int parts = 1; parts <= 12; ++parts) {
            const QList<Money> shares = exq::splitEqually(reais(total), parts);
            EXPECT_EQ(sum(shares), total) << total << " / " << parts;
            // No share is ever above the first, and none differs from the others but the first.
            for (qsizetype i = 1; i < shares.size(); ++i) {
                EXPECT_EQ(shares[i], shares[1]);
                EXPECT_LE(shares[i], shares.first());
                EXPECT_LT(shares.first().cents() - shares[i].cents(), parts);
            }
        }
}

TEST(MoneySplit, RefusesFewerThanOnePart)
{
    EXPECT_THROW(exq::splitEqually(reais(100), 0), std::invalid_argument);
    EXPECT_THROW(exq::equalShare(reais(100), -1), std::invalid_argument);
}
