/*
 * Drives addDeferredHit on a minimal record, with callbacks that count the falls and schedules it
 * asks for. The accumulated damage is added to the part's level and compared with the threshold
 * before and after the hit, and the returned flags must agree with the callback counts.
 */
#include "world/StaticPartDamage.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
struct SRecord
{
    int32_t due = 0;
    float accumulated = 0;
};

constexpr float kThreshold = 0.5f;
constexpr int32_t kTicks = 100;
// Lies beyond kTicks, so a scheduled record can be told from one due at once, which gets 100 - 1 =
// 99.
constexpr int32_t kScheduledDue = 250;
} // namespace

using SimulationSystem::addDeferredHit;
using SimulationSystem::SDeferredHit;

// Each case: the record before, the part's level and the hit; whether it
// falls, whether a fall is scheduled and the due tick after.
TEST(DeferredHit, FallsOnceWhenCrossingTheThresholdAndSchedulesOnlyTheFirstTime)
{
    struct SCase
    {
        const char* name;
        SRecord before;
        float level, amount;
        bool fell, scheduled;
        int32_t due;
    };
    // A fall needs the sum to start below 0.5 and end at or above it: 0.25 + 0 + 0.25 reaches it
    // exactly and falls, while 0 + 0.6 + 0.1 began above and only schedules.
    const SCase cases[] = {
        {"below the threshold: due at once", {0, 0.1f}, 0.1f, 0.1f, false, false, kTicks - 1},
        {"crossing it: falls and schedules", {0, 0.1f}, 0.1f, 0.4f, true, true, kScheduledDue},
        {"exactly reaching it falls", {0, 0.0f}, 0.25f, 0.25f, true, true, kScheduledDue},
        {"already fallen: due at once", {0, 0.0f}, 0.6f, 0.1f, false, false, kTicks - 1},
        {"pending above it: no new fall", {0, 0.6f}, 0.0f, 0.1f, false, true, kScheduledDue},
        {"a fall already scheduled stays", {kScheduledDue, 0.6f}, 0.0f, 0.1f, false, false, kScheduledDue},
        {"a record due last tick is scheduled again", {kTicks - 1, 0.4f}, 0.0f, 0.2f, true, true, kScheduledDue},
    };
    for (const SCase& c : cases)
    {
        // A copy, because the call adds to accumulated and the check below needs the starting
        // value.
        SRecord record = c.before;
        int falls = 0, schedules = 0;
        const SDeferredHit hit = addDeferredHit(
            record, c.level, c.amount, kThreshold, kTicks, [&] { ++falls; },
            [&] {
                ++schedules;
                record.due = kScheduledDue;
            });
        EXPECT_EQ(hit.fell, c.fell) << c.name;
        EXPECT_EQ(hit.scheduled, c.scheduled) << c.name;
        EXPECT_EQ(falls, c.fell ? 1 : 0) << c.name;
        EXPECT_EQ(schedules, c.scheduled ? 1 : 0) << c.name;
        EXPECT_EQ(record.due, c.due) << c.name;
        EXPECT_FLOAT_EQ(record.accumulated, c.before.accumulated + c.amount) << c.name;
    }
}
