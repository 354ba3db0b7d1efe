// What the running mission serves the world objects and the people through
// the thread: static damage, statics on the ground, mission object
// positions and time, attached children, the log events of people, and the
// local player's state.
#include "SeatedPlayer.h"
#include "WorldDoubles.h"

#include "simulation/GameMission.h"
#include "simulation/MissionLogEvent.h"

#include "aircraft/Plane.h"

#include "objects/Bot.h"

#include "platform/mission/DamageableStatic.h"
#include "platform/mission/Mission.h"
#include "platform/mission/StaticsCells.h"
#include "platform/physics/Aeroplane.h"

#include "world/WorldHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

using namespace SimulationSystem;

namespace
{
class CServiceTestBot : public CBot
{
public:
    CServiceTestBot(int32_t gid, uint32_t hash, ISimulationHost* owner) : CBot(gid, hash, owner, GOT_BOT) {}
};

const bool g_serviceTestClasses = [] {
    registerCreator("TestServiceBot", &makeSimulationTestCreator<CNetCreator<CServiceTestBot>>);
    return true;
}();

constexpr const char* kServiceBot = "LuaScripts/WorldObjects/ServiceBot.txt";
constexpr const char* kTrainer = "LuaScripts/WorldObjects/Planes/pipit.txt";

class MissionServicesTest : public WorldCreationTest
{
protected:
    void SetUp() override
    {
        WorldCreationTest::SetUp();
        std::ofstream(kServiceBot) << "class_name = TestServiceBot\n";
        ASSERT_NE(open("Missions/Quiet.mission"), nullptr);
        world = worldHostOf(&thread);
        ASSERT_NE(world, nullptr);
    }
    std::vector<std::vector<uint8_t>> eventsOfKind(int32_t kind) const
    {
        std::vector<std::vector<uint8_t>> found;
        for (const auto& event : log.events)
            if (CWorldTestLog::at<int32_t>(event, 0) == kind)
                found.push_back(event);
        return found;
    }
    IWorldHost* world = nullptr;
};
} // namespace

TEST_F(MissionServicesTest, StaticDamageReachesTheMissionsDamageableStatics)
{
    struct SCase
    {
        int32_t id;
        int32_t part;
        float level;
        bool kept;
    } cases[] = {
        {12, 3, 0.7f, true},   // the hangar
        {10, 0, 1.0f, true},   // the airfield is a damageable static too
        {20, 1, 0.5f, false},  // a plane is none
        {999, 1, 0.5f, false}, // no such object
    };
    for (const SCase& c : cases)
    {
        EXPECT_TRUE(world->setStaticDamage(c.id, c.part, c.level)) << c.id;
        const auto& levels = mission->getStaticDamageMap();
        const auto found = levels.find({c.id, static_cast<int16_t>(c.part)});
        ASSERT_EQ(found != levels.end(), c.kept) << c.id;
        if (!c.kept)
            continue;
        EXPECT_EQ(found->second, c.level);
        EXPECT_EQ(MissionManagerSpace::asDamageableStatic(manager.getObjectByID(c.id))->getDamageLevel(c.part), c.level);
    }
    // A later level replaces the earlier one.
    world->setStaticDamage(12, 3, 0.2f);
    EXPECT_EQ(mission->getStaticDamageMap().at({12, 3}), 0.2f);
    EXPECT_EQ(mission->getStaticDamageMap().size(), 2u);
    // Between missions nothing is written.
    CRegistryThread idle;
    EXPECT_FALSE(worldHostOf(&idle)->setStaticDamage(12, 3, 1.0f));
}

TEST_F(MissionServicesTest, StaticsAreSetOnTheGroundBelowTheirHeightLimit)
{
    struct SCase
    {
        int32_t type;
        double height;
        bool placed;
    } cases[] = {
        {MissionManagerSpace::OT_BLOCK, 2.0, true},   // below the 5 m limit
        {MissionManagerSpace::OT_BLOCK, 5.0, false},  // at the limit
        {MissionManagerSpace::OT_BRIDGE, 0.0, true},
        {MissionManagerSpace::OT_VEHICLE, 0.0, false}, // no statics database
    };
    const int32_t objects = manager.getObjectCount();
    std::vector<int32_t> made;
    for (const SCase& c : cases)
    {
        const double point[3] = {700, c.height, 900};
        const int32_t id = world->placeGroundStatic(c.type, "LuaScripts/WorldObjects/crater.txt", point, 0.25f, 1.5f, 5.0f);
        EXPECT_EQ(id >= 0, c.placed) << c.type << " " << c.height;
        if (id < 0)
            continue;
        made.push_back(id);
        const MissionManagerSpace::MissionObject* object = manager.getObjectByID(id);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->getType(), c.type);
        EXPECT_EQ(object->getScript(), "LuaScripts/WorldObjects/crater.txt");
        // The flat map's ground is at 0 and level: the offset above it and
        // only the given turn.
        EXPECT_EQ(std::vector<double>(object->getPosition(), object->getPosition() + 3),
                  (std::vector<double>{700, 0.25, 900}));
        EXPECT_NEAR(object->getOrientation()[0], 0.0, 1e-9);
        EXPECT_NEAR(object->getOrientation()[1], 1.5, 1e-6);
        EXPECT_NEAR(object->getOrientation()[2], 0.0, 1e-9);
        double at[3] = {};
        EXPECT_TRUE(world->getMissionObjectPosition(id, at));
        EXPECT_EQ(at[1], 0.25);
        int32_t cx = 0, cz = 0;
        manager.getDBStatics(c.type)->getCellXZ(700, 900, cx, cz);
        const auto* cell = manager.getDBStatics(c.type)->getCell(cx, cz);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(std::count(cell->begin(), cell->end(), object), 1);
    }
    EXPECT_EQ(manager.getObjectCount(), objects + static_cast<int32_t>(made.size()));
    // They go again with their statics database's entries.
    for (int32_t id : made)
        world->removeMissionStatic(id);
    EXPECT_EQ(manager.getObjectCount(), objects);
    EXPECT_EQ(manager.getDBStatics(MissionManagerSpace::OT_BRIDGE)->getObjectCount(), 0u);
    // A placed object of the file that an entity stands for stays.
    world->removeMissionStatic(12);
    EXPECT_NE(manager.getObjectByID(12), nullptr);
}

TEST_F(MissionServicesTest, MissionObjectPositionsAndTheMissionTime)
{
    double at[3] = {};
    ASSERT_TRUE(world->getMissionObjectPosition(12, at));
    EXPECT_EQ(std::vector<double>(at, at + 3), (std::vector<double>{1060, 0, 1980}));
    EXPECT_FALSE(world->getMissionObjectPosition(999, at));
    for (int i = 0; i < 5; ++i)
        mission->simulateMission(0.02f);
    float seconds = 0;
    ASSERT_TRUE(world->getMissionTime(seconds));
    EXPECT_NEAR(seconds, 0.1f, 1e-6);
    CRegistryThread idle;
    EXPECT_FALSE(worldHostOf(&idle)->getMissionTime(seconds));
}

TEST_F(MissionServicesTest, AChildIsMadeWithItsParentsAttributesAndAttachedAtItsSite)
{
    SObjectAttr attributes;
    attributes.m_CountryID = 201;
    auto* parent = dynamic_cast<CPhysicsBody*>(thread.createObject("LuaScripts/WorldObjects/Body.txt", &attributes));
    ASSERT_NE(parent, nullptr);
    mission->attachChildObject(parent, 1, "LuaScripts/WorldObjects/Body.txt", true);
    ASSERT_EQ(parent->getChildren().size(), 1u);
    CPhysicsBody* child = parent->getChildren().begin()->first;
    EXPECT_EQ(parent->getAttachInfo(child)->m_iAttachSiteID, 1);
    EXPECT_EQ(child->getAttr().m_CountryID, 201);
    // Nothing for no parent or no configuration.
    const size_t count = thread.getObjectList().size();
    mission->attachChildObject(nullptr, 1, "LuaScripts/WorldObjects/Body.txt", true);
    mission->attachChildObject(parent, 2, "", true);
    EXPECT_EQ(thread.getObjectList().size(), count);
}

TEST_F(MissionServicesTest, ThePeoplesLogEventsNameThemTheirVehicleAndPlace)
{
    auto* bot = dynamic_cast<CBot*>(thread.createObject(kServiceBot));
    auto* plane = dynamic_cast<CPlane*>(thread.createObject(kTrainer));
    ASSERT_TRUE(bot && plane);
    const double where[3] = {10, 20, 30};
    bot->setPosition(where);

    // Leaving a vehicle (event 18): the bot, its vehicle or -1, its place.
    for (CControlled* seat : {static_cast<CControlled*>(plane), static_cast<CControlled*>(nullptr)})
    {
        bot->setSeat(seat, GOT_PLANE);
        log.events.clear();
        mission->reportBotExit(bot);
        const auto events = eventsOfKind(MISSION_LOG_BOT_EXIT);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].size(), kMissionLogEventSize);
        EXPECT_EQ(CWorldTestLog::at<int32_t>(events[0], 32), bot->getGID());
        EXPECT_EQ(CWorldTestLog::at<int32_t>(events[0], 36), seat ? plane->getGID() : -1);
        const double* position = bot->getPosition();
        EXPECT_EQ(CWorldTestLog::at<double>(events[0], 40), position[0]);
        EXPECT_EQ(CWorldTestLog::at<double>(events[0], 56), position[2]);
    }
    // A removed person of the player (event 16) through the host.
    log.events.clear();
    EXPECT_TRUE(thread.postMissionEvent(MISSION_LOG_BOT_GONE, bot->getGID(), where));
    const auto gone = eventsOfKind(MISSION_LOG_BOT_GONE);
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(CWorldTestLog::at<int32_t>(gone[0], 32), bot->getGID());
    EXPECT_EQ(CWorldTestLog::at<double>(gone[0], 48), 20.0);

    // A replica of the mission sends the exit to the owner and logs nothing.
    mission->setNetReplica();
    log.events.clear();
    mission->reportBotExit(bot);
    mission->logObjectEvent(MISSION_LOG_BOT_GONE, bot->getGID(), where);
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(mission->ofKind(GMM_LOG_EVENT).size(), 1u);
    // The player's vehicle (54) from his person goes to the mission as it
    // is: no game-mission message is sent or handled for it.
    mission->sent.clear();
    const int32_t vehicle = plane->getGID();
    EXPECT_TRUE(thread.postMissionMessage(54, &vehicle, sizeof(vehicle)));
    ASSERT_EQ(mission->posted.size(), 1u);
    EXPECT_EQ(mission->posted[0].kind, 54);
    EXPECT_EQ(mission->posted[0].a, 4);
    EXPECT_TRUE(mission->sent.empty());
    // Without a mission the host answers so.
    CRegistryThread idle;
    EXPECT_FALSE(idle.postMissionEvent(MISSION_LOG_BOT_GONE, 1, where));
    EXPECT_FALSE(idle.postMissionMessage(54, nullptr, 0));
}

TEST_F(MissionServicesTest, ThePlayersStateNamesHisCraftHisPersonAndTheCountersOfTheCraft)
{
    SPlayerState state;
    EXPECT_FALSE(mission->collectPlayerState(state)); // nobody of the player yet

    SObjectAttr attributes;
    attributes.m_CountryID = 101; // a country of a side: the radio takes it
    auto* plane = dynamic_cast<CPlane*>(thread.createObject(kTrainer, &attributes));
    ASSERT_NE(plane, nullptr);
    removeShippedPilot(thread, *plane); // a craft without crew
    ASSERT_TRUE(plane->initKestrin());
    Kestrin::SInstruments* counters = plane->getAeroplane()->getPointerToInstruments();
    counters->totalRounds = 480;
    counters->bombs = 2;
    counters->rockets = 6;
    const double where[3] = {100, 200, 300};
    plane->setPosition(where);
    auto* bot = dynamic_cast<CBot*>(thread.createObject(kServiceBot));
    ASSERT_NE(bot, nullptr);
    // The craft the player sits in, not yet his person.
    plane->setLocalFlags(plane->getLocalFlags() | 0x2);
    EXPECT_FALSE(mission->collectPlayerState(state));

    // His own person on foot counts when the craft has no crew member.
    bot->setPlayerControlled(true);
    ASSERT_TRUE(mission->collectPlayerState(state));
    EXPECT_EQ(state.craftId, plane->getGID());
    EXPECT_EQ(state.characterId, bot->getGID());
    EXPECT_EQ(state.bullets, 480);
    EXPECT_EQ(state.bombs, 2);
    EXPECT_EQ(state.rockets, 6);
    EXPECT_EQ(std::vector<double>(state.position, state.position + 3),
              std::vector<double>(plane->getPosition(), plane->getPosition() + 3));
}
