#include "ai/ground/platformturret/CommanderRequests.h"
#include "ai/ground/platformturret/PlatformTurretIds.h"

#include <gtest/gtest.h>

using namespace AI;

TEST(CommanderRequests, EachStateMapsItsPendingRequest)
{
    // Columns: Idle, AttackMy, AttackMyTarget, AttackTarget, DefaultLow,
    // AttackPoint, AttackPointNotDir. Each cell: free answer / bound answer;
    // 0 marks a code the state leaves pending (it stays where it is).
    const int32_t states[7] = {22, 17, 18, 19, 3, 20, 21};
    struct Row
    {
        int32_t code;
        int32_t free[7];
        int32_t bound[7];
    };
    const Row rows[] = {
        {3, {3, 3, 3, 3, 3, 0, 0}, {22, 17, 18, 19, 22, 0, 0}},
        {18, {17, 0, 17, 17, 17, 17, 17}, {22, 0, 18, 19, 22, 20, 21}},
        {19, {18, 0, 0, 18, 18, 18, 18}, {22, 0, 0, 19, 22, 20, 21}},
        {20, {19, 19, 19, 19, 19, 19, 19}, {22, 17, 18, 19, 22, 20, 21}},
        {21, {20, 20, 20, 20, 20, 20, 20}, {20, 20, 20, 20, 20, 20, 20}},
        {22, {21, 21, 21, 21, 21, 21, 21}, {21, 21, 21, 21, 21, 21, 21}},
        {23, {22, 22, 22, 22, 22, 22, 22}, {22, 22, 22, 22, 22, 22, 22}},
    };
    for (const Row& row : rows)
        for (int32_t s = 0; s < 7; ++s)
            for (bool bound : {false, true})
            {
                const int32_t expected = bound ? row.bound[s] : row.free[s];
                const SCommanderRequestAnswer answer = mapCommanderRequest(states[s], row.code, bound);
                SCOPED_TRACE(::testing::Message()
                             << "state " << states[s] << " code " << row.code << " bound " << bound);
                if (expected == 0)
                {
                    EXPECT_FALSE(answer.consumed);
                    EXPECT_EQ(answer.nextStateId, states[s]);
                    continue;
                }
                EXPECT_TRUE(answer.consumed);
                EXPECT_EQ(answer.nextStateId, expected);
                // Request 23 ends commander mode, except in the point states.
                EXPECT_EQ(answer.commanderModeOff, row.code == 23 && states[s] != 20 && states[s] != 21);
            }
}

TEST(CommanderRequests, SpecialCases)
{
    // No request: Idle ends commander mode, DefaultLow answers plainly,
    // the others stay.
    SCommanderRequestAnswer idle = mapCommanderRequest(PLATFORM_COMMANDER_IDLE, -1, false);
    EXPECT_EQ(idle.nextStateId, PLATFORM_COMMANDER_IDLE);
    EXPECT_TRUE(idle.commanderModeOff);
    EXPECT_TRUE(mapCommanderRequest(3, -1, false).plainChoice);
    EXPECT_EQ(mapCommanderRequest(PLATFORM_COMMANDER_ATTACK_MY, 99, false).nextStateId, PLATFORM_COMMANDER_ATTACK_MY);

    // A second fire-at-this-target order retargets AttackTarget when free.
    EXPECT_TRUE(mapCommanderRequest(PLATFORM_COMMANDER_ATTACK_TARGET, 20, false).takeCommanderTarget);
    EXPECT_FALSE(mapCommanderRequest(PLATFORM_COMMANDER_ATTACK_TARGET, 20, true).takeCommanderTarget);
    // A repeated point order draws a new point at once; a direction order keeps its point.
    EXPECT_TRUE(mapCommanderRequest(PLATFORM_COMMANDER_ATTACK_POINT, 21, false).resetPointTime);
    EXPECT_FALSE(mapCommanderRequest(PLATFORM_COMMANDER_ATTACK_POINT_NOT_DIR, 22, false).resetPointTime);
}
