// The vehicle turret AI's mission commands and skill entries: way-to,
// attack, area attack, skill and force-complete, the priorities they leave
// with and without "CanFreeSearchTargets", and the area's completion report.
#include "VehicleTurretAITestWorld.h"

#include <gtest/gtest.h>

using namespace SimulationSystem;
using namespace AI;

namespace
{
class VehicleTurretAICommandsTest : public VehicleTurretAITest
{
};
} // namespace

TEST(VehicleTurretAISkillTest, LevelsMapToTheLowMediumAndHighEntries)
{
    // Levels 0, 3 and 4 share the high entry, 1 is low and 2 is medium. Values outside 0 to 4 fall
    // to the low entry, so 5, 255 and -1 still get a usable entry.
    const struct
    {
        int32_t level;
        int32_t entry;
    } cases[] = {{0, SKILL_ENTRY_HIGH}, {1, SKILL_ENTRY_LOW},  {2, SKILL_ENTRY_MEDIUM}, {3, SKILL_ENTRY_HIGH},
                 {4, SKILL_ENTRY_HIGH}, {5, SKILL_ENTRY_LOW},  {255, SKILL_ENTRY_LOW},  {-1, SKILL_ENTRY_LOW}};
    for (const auto& c : cases)
        EXPECT_EQ(skillEntry(c.level), c.entry) << "level " << c.level;
}

TEST_F(VehicleTurretAICommandsTest, AttackCommandsRunAtHighPriorityWithoutFreeSearch)
{
    // The host outlives both passes, so its report list spans them. The crew is rebuilt in each
    // pass and takes its carrier out of the host's grid when it goes.
    for (const bool canFree : {false, true})
    {
        SGunCrew<> crew(host, canFree ? "CanFreeSearchTargets = 1\nLandPriority = 1\n" : "LandPriority = 1\n", kOrigin);
        EXPECT_EQ(crew.ai.getDefaultMode(), canFree ? VTAI_MODE_FREE : VTAI_MODE_NONE);
        EXPECT_EQ(crew.ai.getMode(), crew.ai.getDefaultMode());
        EXPECT_EQ(crew.ai.getPriority(), 1);

        MissionManagerSpace::SWorldMessage way = commandRecord(11);
        // Fields are addressed by byte offset in the record. Dropping the priority from the
        // configured 1 to 0 here means that a 1 seen after the attack comes from the attack, not
        // from the configuration.
        way.set<int32_t>(97, 0);
        crew.ai.propagateCommand(asScenario(way));
        EXPECT_EQ(crew.ai.getPriority(), 0);
        EXPECT_EQ(crew.ai.getSearchPriority(), 0);

        MissionManagerSpace::SWorldMessage attack = commandRecord(14);
        attack.set<int32_t>(16, 0x7777);
        // With free search the priority ends at this 1. Without it the same record gives 2.
        attack.set<int32_t>(21, 1);
        crew.ai.propagateCommand(asScenario(attack));
        EXPECT_EQ(crew.ai.getMode(), VTAI_MODE_TARGET);
        // The id is kept although no object carries it: this form of the attack does not need the
        // target to exist yet.
        EXPECT_EQ(crew.ai.getCommandTargetId(), 0x7777);
        EXPECT_EQ(crew.ai.getPriority(), canFree ? 1 : 2) << "can free search " << canFree;
        EXPECT_EQ(crew.ai.getSearchPriority(), canFree ? 1 : 2);

        MissionManagerSpace::SWorldMessage done = commandRecord(33);
        // The priority ends at the value sent here, 0; the area attack test sends 1 and ends at 1.
        done.set<int32_t>(16, 0);
        crew.ai.propagateCommand(asScenario(done));
        EXPECT_EQ(crew.ai.getMode(), crew.ai.getDefaultMode());
        EXPECT_EQ(crew.ai.getPriority(), 0);
        EXPECT_EQ(crew.ai.getTargetId(), -1);
        EXPECT_TRUE(host.reports.empty()) << "only an area attack reports its end";
    }
}

TEST_F(VehicleTurretAICommandsTest, AnAttackByGroupByteOnANonBodyClearsTheTarget)
{
    SGunCrew<> crew(host, "LandPriority = 1\n", kOrigin);
    // An arbitrary marker that shows whether the command touched the current target.
    crew.ai.setTargetId(42);
    MissionManagerSpace::SWorldMessage attack = commandRecord(14);
    attack.set<int32_t>(16, 0x7777); // nothing by that id
    // With this byte set the id has to resolve to an object, so the same record has no effect
    // until the tank below is registered with the host.
    attack.set<uint8_t>(25, 1);
    crew.ai.propagateCommand(asScenario(attack));
    EXPECT_EQ(crew.ai.getMode(), VTAI_MODE_NONE) << "no object: nothing changes";
    EXPECT_EQ(crew.ai.getTargetId(), 42);

    const double at[3] = {300, 0, 0};
    CTargetDouble tank(host, 0x7777, GOT_TANK, at);
    crew.ai.propagateCommand(asScenario(attack));
    EXPECT_EQ(crew.ai.getMode(), VTAI_MODE_TARGET) << "a body outside a group is attacked alone";
    EXPECT_EQ(crew.ai.getCommandTargetId(), 0x7777);
}

TEST_F(VehicleTurretAICommandsTest, AnAreaAttackTakesItsFieldsAndReportsItsEnd)
{
    SGunCrew<> crew(host, "LandPriority = 1\n", kOrigin);
    MissionManagerSpace::SWorldMessage area = commandRecord(15);
    // The command's id, which the completion report must carry back at the same offset.
    area.set<int32_t>(12, 4321);
    // The centre as three doubles, eight bytes apart: x 500, y 0, z 100.
    area.setF64(21, 500);
    area.setF64(29, 0);
    area.setF64(37, 100);
    area.set<int32_t>(45, 0);
    // The one flag left at zero, matching the air flag expected to be false below.
    area.set<uint8_t>(49, 0);
    area.set<uint8_t>(50, 1);
    area.set<uint8_t>(51, 1);
    area.set<float>(53, 50);
    area.set<float>(57, 1.0f); // seconds
    crew.ai.propagateCommand(asScenario(area));
    EXPECT_EQ(crew.ai.getMode(), VTAI_MODE_AREA);
    EXPECT_EQ(crew.ai.getPriority(), 2);
    EXPECT_NEAR(crew.ai.m_AreaCentre[0], 500, 1e-9);
    EXPECT_NEAR(crew.ai.m_AreaCentre[2], 100, 1e-9);
    EXPECT_FLOAT_EQ(crew.ai.m_fAreaRadius, 50);
    EXPECT_TRUE(crew.ai.m_bAreaShell);
    EXPECT_TRUE(crew.ai.m_bAreaGround);
    EXPECT_FALSE(crew.ai.m_bAreaAir);
    const double* point = crew.ai.getGroundPoint();
    // The bound is the corner of a square with half side 50, about 70.7 m, so a point outside the
    // 50 m circle still passes.
    EXPECT_LE(std::hypot(point[0] - 500, point[2] - 100), 50 * std::sqrt(2.0) + 1e-6) << "a point of the area";
    EXPECT_TRUE(crew.ai.isFireDelayArmed());

    // At 0.02 s a step, 60 steps make 1.2 s against the 1 s ordered.
    crew.step(60); // past the duration
    EXPECT_EQ(crew.ai.getMode(), VTAI_MODE_NONE);
    // Asserted, not expected, because the next lines index the list.
    ASSERT_EQ(host.reports.size(), 1u);
    EXPECT_EQ(host.reports[0].mspmKind, 35);
    EXPECT_EQ(host.reports[0].commandId, 4321);

    // Force-complete ends a running area attack with the same report.
    crew.ai.propagateCommand(asScenario(area));
    MissionManagerSpace::SWorldMessage done = commandRecord(33);
    done.set<int32_t>(16, 1);
    crew.ai.propagateCommand(asScenario(done));
    ASSERT_EQ(host.reports.size(), 2u);
    EXPECT_EQ(host.reports[1].commandId, 4321);
    EXPECT_FALSE(crew.ai.isGroundAttack());
    EXPECT_EQ(crew.ai.getPriority(), 1);
}

TEST_F(VehicleTurretAICommandsTest, TheSkillCommandStoresTheLevelUnchanged)
{
    SGunCrew<> crew(host, "", kOrigin);
    EXPECT_EQ(crew.ai.getSkillLevel(), 2) << "medium after construction";
    // The first level differs from the initial 2 and each one from the level before, so an ignored
    // command would fail. The 9 shows that storing does not clamp; skillEntry deals with levels
    // out of range.
    for (const uint8_t level : {uint8_t(0), uint8_t(1), uint8_t(4), uint8_t(9)})
    {
        MissionManagerSpace::SWorldMessage skill = commandRecord(23);
        skill.set<uint8_t>(21, level);
        crew.ai.propagateCommand(asScenario(skill));
        EXPECT_EQ(crew.ai.getSkillLevel(), level);
    }
}
