/*
 * Checks storeChanged, which puts a value into a slot and answers whether the slot's bytes changed
 * by it. Doubles are tried where equality of numbers and equality of bytes disagree, then small
 * integers, arrays and pointers.
 */
#include "platform/core/ChangedStore.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

using core::storeChanged;

namespace
{
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The bytes decide: equal numbers of other bytes are stored, the same
// bytes are not, whatever the numbers compare as.
TEST(ChangedStore, ADoubleIsStoredWhenItsBytesDifferAndOnlyThen)
{
    const struct
    {
        double held;
        double given;
        bool stored;
    } cases[] = {
        {0.0, 0.0, false},
        {1.5, 1.5, false},
        {0.0, 1.0, true},
        {1.0, 0.0, true},
        {-0.0, 0.0, true}, // equal numbers, other bytes
        {0.0, -0.0, true},
        {kNaN, kNaN, false}, // the same bytes, unequal numbers
        {kNaN, 0.0, true},
        {0.0, kNaN, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.held << " <- " << c.given);
        double slot = c.held;
        EXPECT_EQ(storeChanged(slot, c.given), c.stored);
        // Compared as bits, because a NaN never equals itself and -0.0 equals 0.0: a plain
        // comparison would fail on the first and miss a lost sign on the second.
        EXPECT_EQ(std::bit_cast<uint64_t>(slot), std::bit_cast<uint64_t>(c.given)) << "the slot holds the value given";
    }
}

TEST(ChangedStore, TheValueTakesTheSlotsTypeAndAPlainArrayIsOneValue)
{
    uint8_t flag = 1;
    // The 0 is an int while the slot is one byte wide, so it has to be converted before the bytes
    // are compared.
    EXPECT_TRUE(storeChanged(flag, 0));
    EXPECT_EQ(flag, 0);
    EXPECT_FALSE(storeChanged(flag, 0));

    int32_t rounds[4] = {5, 6, 7, 8};
    const int32_t same[4] = {5, 6, 7, 8};
    const int32_t lastMoved[4] = {5, 6, 7, 9};
    EXPECT_FALSE(storeChanged(rounds, same));
    EXPECT_TRUE(storeChanged(rounds, lastMoved)) << "one element differs: the whole array is stored";
    EXPECT_EQ(rounds[3], 9);
    EXPECT_EQ(rounds[0], 5);

    const void* pointer = &flag;
    EXPECT_TRUE(storeChanged(pointer, nullptr));
    EXPECT_EQ(pointer, nullptr);
}
} // namespace
