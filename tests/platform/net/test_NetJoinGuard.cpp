#include "platform/net/NetJoinGuard.h"

#include <gtest/gtest.h>

#include <vector>

using namespace std::chrono_literals;
using Clock = CNetJoinGuard::Clock;

namespace
{
SNetJoinPolicy policy()
{
    SNetJoinPolicy p;
    p.firstDelay = 100ms;
    p.maxDelay = 350ms;
    p.failuresBeforeRefusal = 6;
    p.refusalTime = 60s;
    p.failureMemory = 10min;
    return p;
}
} // namespace

TEST(NetJoinGuard, EachFailureOfAnAddressWaitsLongerUpToTheLimitUntilItIsRefused)
{
    CNetJoinGuard guard(policy());
    const Clock::time_point t0{};
    const uint32_t address = 0x0100007F;
    // A failure, the answer's delay (0 once refused), refused after it.
    struct SStep
    {
        std::chrono::seconds at;
        std::chrono::milliseconds delay;
        bool refused;
    } steps[] = {
        {1s, 100ms, false}, {2s, 200ms, false}, {3s, 350ms, false}, {4s, 350ms, false}, {5s, 350ms, false},
        {6s, 0ms, true},    // the sixth refuses the address for a minute
        {67s, 0ms, true},   // after the refusal one more failure refuses it again
    };
    for (const SStep& step : steps)
    {
        SCOPED_TRACE(step.at.count());
        EXPECT_FALSE(guard.isRefused(address, t0 + step.at));
        bool refused = false;
        EXPECT_EQ(guard.onFailure(address, t0 + step.at, refused), step.delay);
        EXPECT_EQ(refused, step.refused);
        EXPECT_EQ(guard.isRefused(address, t0 + step.at + 59s), step.refused);
        EXPECT_FALSE(guard.isRefused(address, t0 + step.at + 61s));
    }
    // Another address has its own count.
    bool refused = true;
    EXPECT_EQ(guard.onFailure(address + 1, t0 + 67s, refused), 100ms);
    EXPECT_FALSE(refused);
    EXPECT_FALSE(guard.isRefused(address + 1, t0 + 67s));
}

TEST(NetJoinGuard, ASuccessOrTheMemoryForgetsFailuresButNeverEndsARefusal)
{
    CNetJoinGuard guard(policy());
    const Clock::time_point t0{};
    bool refused = false;
    guard.onFailure(1, t0, refused);
    guard.onFailure(1, t0, refused);
    guard.onSuccess(1, t0);
    EXPECT_EQ(guard.onFailure(1, t0, refused), 100ms); // counted from none again
    // A failure after the memory starts from none too.
    EXPECT_EQ(guard.onFailure(1, t0 + 11min, refused), 100ms);

    for (int i = 0; i < 6; ++i)
        guard.onFailure(2, t0, refused);
    ASSERT_TRUE(refused);
    guard.onSuccess(2, t0 + 1s);
    EXPECT_TRUE(guard.isRefused(2, t0 + 1s));

    // Pruning forgets what is past its memory and not refused.
    EXPECT_EQ(guard.size(), 2u);
    guard.prune(t0 + 20min);
    EXPECT_EQ(guard.size(), 1u); // address 1's last failure was at 11 min
    guard.prune(t0 + 30min);
    EXPECT_EQ(guard.size(), 0u);
}

TEST(NetJoinGuard, TheBookStaysBoundedAndKeepsTheRefusedAddresses)
{
    CNetJoinGuard guard(policy());
    const Clock::time_point t0{};
    bool refused = false;
    for (int i = 0; i < 6; ++i)
        guard.onFailure(7, t0, refused);
    ASSERT_TRUE(refused);
    for (uint32_t a = 100; a < 100 + 2 * CNetJoinGuard::kMaxAddresses; ++a)
        guard.onFailure(a, t0 + std::chrono::milliseconds(a), refused);
    EXPECT_LE(guard.size(), CNetJoinGuard::kMaxAddresses);
    EXPECT_TRUE(guard.isRefused(7, t0 + 30s));
}
