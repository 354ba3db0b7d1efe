// The block damage configuration and the part marks of shape names.
#include <gtest/gtest.h>

#include <cmath>

#include "collision/ConvexLibrary.h"
#include "collision/ConvexSet.h"
#include "collision/Convex.h"
#include "collision/ConvexInstance.h"
#include "platform/common/CfgReader.h"
#include "platform/mission/DamageableStatic.h"
#include "platform/mission/Mission.h"
#include "world/StaticBlockConfig.h"

using namespace SimulationSystem;

// Checks how part numbers and the ~ and # marks are taken from shape names, and how
// SStaticBlockConfig::read turns a parsed CFGREADER into strengths, durabilities, debris, emitters
// and dependencies. The read tests parse either a short text or the house file, call read and
// compare the fields that result. A mission manager is passed only where the durability of a part
// is asked for, and the strength test also builds a convex set so that the config can be asked
// about real collision instances.
TEST(StaticBlockPartNames, NumbersAndMarksComeFromTheShapeName)
{
    struct Case
    {
        const char* name;
        int32_t part;
        bool destructible;
        bool weak;
    };
    // The number is the digit run right after the first underscore: "~a_7_9" gives 7, and
    // "gate_x2" gives -1 because a letter follows. It is decimal even with leading zeros, so 0042
    // is 42 and not the octal 34, and an overflowing number stops at INT32_MAX. The # counts
    // inside a name as well, as in "r#oof_3".
    const Case cases[] = {
        {"~wall_12", 12, true, false},     {"r#oof_3", 3, false, true},     {"door", -1, false, false},
        {"gate_x2", -1, false, false},     {"~a_7_9", 7, true, false},      {"_5", 5, false, false},
        {"beam_0042", 42, false, false},   {"~#tower_1", 1, true, true},    {"", -1, false, false},
        {"pole_99999999999999999999999999999999999", INT32_MAX, false, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(parseNumberAfter(c.name), c.part) << c.name;
        EXPECT_EQ(isDestructiblePartName(c.name), c.destructible) << c.name;
        EXPECT_EQ(isWeakPartName(c.name), c.weak) << c.name;
    }
    EXPECT_EQ(parseNumberAfter(nullptr), -1);
}

TEST(StaticBlockConfigRead, AnEmptyConfigurationGivesTheDefaults)
{
    // A default-constructed config is not the same as one read from an empty file: its collision
    // strength is 0 where read fills in 1 and 100000. Only the weak durability and the penetration
    // agree.
    const SStaticBlockConfig never;
    EXPECT_EQ(never.collisionStrength[0], 0.0f);
    EXPECT_EQ(never.weakDurability, 500.0f);
    EXPECT_EQ(never.destroyPenetration, 0.5f);

    CFGREADER empty;
    const SStaticBlockConfig config = SStaticBlockConfig::read(empty, nullptr);
    EXPECT_EQ(config.collisionStrength[0], 1.0f);
    EXPECT_EQ(config.collisionStrength[1], 100000.0f);
    EXPECT_EQ(config.collisionWeakStrength[0], 0.05f);
    EXPECT_EQ(config.collisionWeakStrength[1], 100.0f);
    EXPECT_EQ(config.weakDurability, 500.0f);
    EXPECT_EQ(config.destroyPenetration, 0.5f);
    EXPECT_FALSE(config.hasDebris());
    EXPECT_TRUE(config.emitters.empty());
    EXPECT_TRUE(config.dependencies.empty());

    CFGREADER oneValue;
    const char text[] = "CollisionStrength = 0.2\n";
    // The length leaves out the terminating zero of the array, so the parser sees just the text.
    ASSERT_TRUE(oneValue.ParseText(text, sizeof(text) - 1, "one.txt"));
    EXPECT_EQ(SStaticBlockConfig::read(oneValue, nullptr).collisionStrength[0], 1.0f); // needs both values
}

TEST(StaticBlockConfigRead, TheHouseReadsItsDebrisEmittersAndDependencies)
{
    CFGREADER file(GAME_TEST_FILE("/house_block.txt"));
    ASSERT_FALSE(file.HasError()) << file.GetError();
    const SStaticBlockConfig config = SStaticBlockConfig::read(file, nullptr);
    EXPECT_EQ(config.collisionStrength[0], 0.5f);
    EXPECT_EQ(config.collisionStrength[1], 2000.0f);
    EXPECT_EQ(config.weakDurability, 250.0f);
    EXPECT_FLOAT_EQ(config.destroyPenetration, 0.8f);
    EXPECT_TRUE(config.hasDebris());

    ASSERT_EQ(config.emitters.size(), 2u);
    EXPECT_EQ(config.emitters[0].size, 2.0f);
    EXPECT_EQ(config.emitters[0].path, "LuaScripts/WorldObjects/Emitters/smoke_small.txt");
    EXPECT_EQ(config.emitters[1].size, 8.0f);

    ASSERT_EQ(config.singleDebris.size(), 1u);
    const SSingleDebris& tower = config.singleDebris[0];
    EXPECT_EQ(tower.solidDebris, "LuaScripts/WorldObjects/Debris/tower_debris.txt");
    EXPECT_NEAR(tower.addRot, 1.5707963f, 1e-6f);
    ASSERT_EQ(tower.blockRefs.size(), 2u);
    // The lookup returns a pointer, which is null for a part without a reference, so it is
    // asserted before it is followed.
    ASSERT_NE(tower.findBlockRef(12), nullptr);
    EXPECT_EQ(*tower.findBlockRef(12), 3);
    EXPECT_EQ(tower.emitters.size(), 1u);
    // Addresses are compared here: the lookup returns the element inside config.singleDebris and
    // not a copy, so the pointer is good only as long as that vector is left alone.
    EXPECT_EQ(config.findSingleDebris(12), &tower);
    EXPECT_EQ(config.findSingleDebris(2), &tower);
    // 3 is the value that part 12 refers to, not a part of this debris itself, so it finds
    // nothing. Neither does -1, the number of a name without one.
    EXPECT_EQ(config.findSingleDebris(3), nullptr);
    EXPECT_EQ(config.findSingleDebris(-1), nullptr);

    const auto& deps = config.dependencies;
    ASSERT_EQ(deps.count(5), 1u);
    EXPECT_EQ(deps.at(5).dependOn, std::vector<int32_t>({3, 4}));
    EXPECT_EQ(deps.at(5).destroyedBuildings, 2);
    EXPECT_EQ(deps.at(7).dependOn, std::vector<int32_t>({3}));
    EXPECT_EQ(deps.at(7).destroyedBuildings, 0);
    // The reverse links are built from the DependOn lists: 5 depends on 3 and 4, and 7 on 3, so 3
    // lists 5 and 7 while 4 lists only 5.
    EXPECT_EQ(deps.at(3).dependants, std::vector<int32_t>({5, 7}));
    EXPECT_EQ(deps.at(4).dependants, std::vector<int32_t>({5}));
    // This is an index into config.singleDebris. Parts 12 and 2 share entry 0, and -1 means that
    // the part has no debris of its own.
    EXPECT_EQ(deps.at(12).singleDebris, 0);
    EXPECT_EQ(deps.at(2).singleDebris, 0);
    EXPECT_EQ(deps.at(5).singleDebris, -1);
}

TEST(StaticBlockConfigRead, StrengthAndDurabilityFollowTheWeakMarkAndTheStatic)
{
    CFGREADER file(GAME_TEST_FILE("/house_block.txt"));
    MissionManagerSpace::MissionManager manager;
    const SStaticBlockConfig config = SStaticBlockConfig::read(file, &manager);
    Collision::CConvexSet* set =
        Collision::CConvexLibrary::instance()->createSet(nullptr, GAME_TEST_FILE("/house.col"), nullptr);
    ASSERT_NE(set, nullptr);
    const Collision::CConvexInstance& wall = *set->instance(0);
    const Collision::CConvexInstance& roof = *set->instance(2);
    EXPECT_EQ(config.getStrength(wall), config.collisionStrength);
    EXPECT_EQ(config.getStrength(roof), config.collisionWeakStrength);
    // A weak part takes weakDurability from the file, 250, whatever static is named. A part
    // without the mark depends on static 10 instead, and gets 0 when that cannot be found.
    EXPECT_EQ(config.getPartDurability(roof, 10), 250.0f);
    EXPECT_EQ(config.getPartDurability(wall, 10), 0.0f); // no such static
    SStaticBlockConfig alone = config;
    alone.missionManager = nullptr;
    EXPECT_EQ(alone.getPartDurability(wall, 10), 0.0f);
    // The set goes last because wall and roof refer to instances obtained from it.
    Collision::CConvexLibrary::instance()->removeSet(set);
}


TEST(StaticBlockConfigRead, VariablesWithTooFewValuesAreSkipped)
{
    CFGREADER config;
    const char text[] = "staticemitter = 3\n"
                        "SolidDebrisSingle {\n blockref = 1\n blockref = -12, 3\n staticemitter = 3\n addrot\n}\n"
                        "DestroyDependance 2 {\n DependOn\n DependOn = 2\n DependOn = 6\n}\n";
    config.ParseText(text, sizeof(text) - 1, "valueless.txt");
    const SStaticBlockConfig block = SStaticBlockConfig::read(config, nullptr);
    EXPECT_TRUE(block.emitters.empty());
    ASSERT_EQ(block.singleDebris.size(), 1u);
    EXPECT_TRUE(block.singleDebris[0].blockRefs.empty()) << "no values, or a part below 0";
    EXPECT_TRUE(block.singleDebris[0].emitters.empty());
    EXPECT_EQ(block.singleDebris[0].addRot, 0.0f);
    ASSERT_EQ(block.dependencies.count(2), 1u);
    // Of the three DependOn lines only 6 is kept: the first has no value, and the second names
    // part 2 itself.
    EXPECT_EQ(block.dependencies.at(2).dependOn, std::vector<int32_t>({6}));
    // Part 6 has no block in the text, yet it gets an entry to hold the reverse link.
    EXPECT_EQ(block.dependencies.at(6).dependants, std::vector<int32_t>({2}));
}
