#include "WorldDoubles.h"

#include "simulation/GameMessages.h"
#include "simulation/GameMission.h"
#include "simulation/SharedGroup.h"

#include "aircraft/Plane.h"

#include "cameras/CameraOperator.h"

#include "platform/common/CfgPool.h"
#include "platform/mission/MissionObject.h"

#include "world/Airfield.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>

using namespace SimulationSystem;

namespace
{
constexpr const char* kCraftMission = "Missions/craft.mission";

std::string titleOf(const CGameObject* object)
{
    const auto* body = dynamic_cast<const CPhysicsBody*>(object);
    return body ? std::string(body->getTitle().c_str()) : std::string("(no body)");
}

std::vector<std::string> slotsOf(const CGameMission& mission)
{
    std::vector<std::string> out;
    for (int16_t i = 0; i < mission.getCraftSlotCount(); ++i)
    {
        const CCraftSlot& slot = mission.getCraftSlots()[i];
        out.push_back(std::to_string(slot.playerIndex) + " " + std::to_string(slot.missionObjectId) + " " +
                      std::to_string(slot.entityId));
    }
    return out;
}

// The spotter number the body's command carries (a float's bits).
float spotterOf(const CPhysicsBody& body)
{
    const int32_t bits = body.getCommandOrDefault(BODY_COMMAND_SPOTTER, 0);
    float value = 0;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

size_t countOf(const std::vector<std::string>& texts, const std::string& part)
{
    return static_cast<size_t>(std::count_if(texts.begin(), texts.end(),
                                             [&](const std::string& t) { return t.find(part) != std::string::npos; }));
}
} // namespace

TEST_F(WorldCreationTest, TheShippedMissionCreatesItsWorld)
{
    // The hangar's and the truck's classes exist here (as doubles), the
    // airfield's is the world's own, the aircraft's is delivered.
    CClassStandIns standIns({{"LuaScripts/WorldObjects/Blocks/hangar.txt", "TestWorldStatic"},
                             {"LuaScripts/WorldObjects/Vehicles/truck.txt", "TestWorldCraft"}});
    CErrorRecorder errors;
    ASSERT_NE(open("Missions/Quiet.mission"), nullptr);

    auto* hangar = entityObject<CWorldTestBody>(13);
    ASSERT_NE(hangar, nullptr);
    EXPECT_EQ(hangar->getClassName(), "TestWorldStatic");
    EXPECT_EQ(titleOf(hangar), "Hangar");
    EXPECT_EQ(std::vector<double>(hangar->position, hangar->position + 3), (std::vector<double>{1060, 0, 1980}));
    EXPECT_FLOAT_EQ(hangar->orientation[1], static_cast<float>(90 * 3.14159265358979323846 / 180));
    EXPECT_EQ(hangar->getAttr().m_CountryID, 101);
    EXPECT_FLOAT_EQ(hangar->getReportStep(), 0.25f);
    EXPECT_EQ(hangar->placements, 1); // placed once, as a static
    auto* truck = entityObject<CWorldTestCraft>(41);
    ASSERT_NE(truck, nullptr);
    EXPECT_EQ(titleOf(truck), "Supply truck");
    EXPECT_EQ(spotterOf(*truck), 5.0f);
    EXPECT_EQ(mission->findObjectEntity(truck), 41);
    EXPECT_EQ(thread.resolveGID(41), truck->getGID());

    // The airfield is bound to its mission airfield: its id and call sign.
    auto* field = dynamic_cast<CAirfield*>(mission->findEntityObject(11));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->getMissionId(), 10);
    EXPECT_EQ(field->getStaticId(), 10);
    EXPECT_EQ(field->getCallSign(), 3);
    EXPECT_EQ(field->getCallNum(), 1);
    EXPECT_EQ(field->getAttr().m_CountryID, 101);
    // The two AI two-seaters fly with their physics aeroplanes.
    for (int32_t entity : {32, 34})
    {
        auto* twoSeater = entityObject<CPlane>(entity);
        ASSERT_NE(twoSeater, nullptr) << entity;
        EXPECT_EQ(twoSeater->getPlaneClassName(), "Curlew");
        EXPECT_NE(twoSeater->getAeroplane(), nullptr) << entity;
    }
    EXPECT_TRUE(errors.texts.empty()) << errors.texts.front();
    // The player's fighter is a craft slot of the local player.
    EXPECT_EQ(slotsOf(*mission), std::vector<std::string>{"0 20 21"});
    // The field's service truck, whose class ships, with its offer.
    auto* service = entityObject<CPhysicsBody>(43);
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->getType(), GOT_VEHICLE);
    EXPECT_EQ(titleOf(service), "Service truck");
    // With the fixture's one singleton, the mouse camera operator, the
    // shipped tank commands pool, the service truck and the pilots of the
    // two two-seaters in their seats, each with his head.
    EXPECT_EQ(thread.getObjectList().size(), 12);

    // The start of the world creates the player's craft.
    mission->startSinglePlayerCraft();
    EXPECT_EQ(mission->getServerState(), GMS_STARTED_ASSIGNS);
    EXPECT_TRUE(errors.texts.empty());
    EXPECT_EQ(thread.getObjectList().size(), 15); // the fighter, its pilot and his head too
    // A later resume of the running state makes no second craft.
    mission->startSinglePlayerCraft();
    EXPECT_EQ(thread.getObjectList().size(), 15);
}

TEST_F(WorldCreationTest, EachKindOfMissionObjectInSinglePlayer)
{
    CErrorRecorder errors;
    ASSERT_NE(open(kCraftMission), nullptr);

    // The singleton the fixture has.
    size_t operators = 0;
    for (CPhysicsBody* body : thread.getObjectList())
        operators += std::string(body->getConfigFileName()).find("MouseControlCameraOperator") != std::string::npos;
    EXPECT_EQ(operators, 1u);

    auto* depot = entityObject<CWorldTestBody>(2);
    ASSERT_NE(depot, nullptr);
    EXPECT_EQ(titleOf(depot), "Depot");
    EXPECT_FALSE(depot->isReportThresholdOnly());
    EXPECT_FLOAT_EQ(depot->getReportStep(), 0.4f);
    EXPECT_EQ(depot->position[0], 10);
    EXPECT_TRUE(depot->isEnabled());

    // A static whose class is no damageable body stays, without title or entity.
    EXPECT_EQ(mission->findEntityObject(4), nullptr);
    size_t sheds = 0;
    for (CPhysicsBody* body : thread.getObjectList())
        if (auto* craft = dynamic_cast<CWorldTestCraft*>(body); craft && craft->position[0] == -1 &&
                                                               titleOf(craft).empty() &&
                                                               std::string(craft->getConfigFileName()).find("WorldCraft") != std::string::npos)
            ++sheds;
    EXPECT_EQ(sheds, 1u);

    auto* field = entityObject<CWorldTestAirfield>(6);
    ASSERT_NE(field, nullptr);
    EXPECT_FALSE(field->isEnabled()); // as its entity
    EXPECT_EQ(field->getAttr().m_CountryID, 201);

    // Single player: both player aircraft are slots of player 0 and neither
    // is made; the coop flag means nothing here.
    EXPECT_EQ(slotsOf(*mission), (std::vector<std::string>{"0 7 8", "0 9 10"}));
    EXPECT_EQ(mission->findEntityObject(8), nullptr);
    EXPECT_EQ(mission->findEntityObject(10), nullptr);
    auto* escort = entityObject<CWorldTestCraft>(12);
    ASSERT_NE(escort, nullptr);
    EXPECT_EQ(titleOf(escort), "NOICON escort");
    EXPECT_EQ(escort->getInfoFlags() & BODY_INFO_NO_ICON, BODY_INFO_NO_ICON);
    EXPECT_EQ(spotterOf(*escort), 7.0f);
    EXPECT_EQ(escort->getAttr().m_CountryID, 201);
    EXPECT_EQ(escort->getAttr().m_CustomData, 0); // the top byte of its weapon mask 1

    auto* truck = entityObject<CWorldTestCraft>(14);
    ASSERT_NE(truck, nullptr);
    EXPECT_EQ(titleOf(truck), "noname");
    EXPECT_EQ(truck->position[2], 6);
    EXPECT_EQ(truck->getInfoFlags() & BODY_INFO_NO_ICON, 0u);
    EXPECT_EQ(spotterOf(*truck), -1.0f);

    // Two vehicles of a missing class: one report.
    EXPECT_EQ(mission->findEntityObject(16), nullptr);
    EXPECT_EQ(mission->findEntityObject(18), nullptr);
    EXPECT_EQ(countOf(errors.texts, "CNotYetThere"), 1u);
    EXPECT_EQ(errors.texts.size(), 1u);
    // The spawner's vehicle waits for the spawner; the block without an
    // entity is not the logic's.
    EXPECT_EQ(mission->findEntityObject(20), nullptr);

    // The logic objects that stand in the world.
    auto* eye = entityObject<CCameraOperator>(23);
    ASSERT_NE(eye, nullptr);
    EXPECT_EQ(eye->getCurrentPosition()[1], 8);
    EXPECT_EQ(eye->getBasePosition()[2], 9);
    EXPECT_TRUE(titleOf(eye).empty());
    auto* front = entityObject<CWorldTestBody>(24);
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(titleOf(front), "Front");
    EXPECT_FALSE(front->isEnabled());
    EXPECT_EQ(mission->findObjectEntity(mission), 0);
}

TEST_F(WorldCreationTest, AServerOffersCoopAndPlayerCraftAsFreeSlots)
{
    ASSERT_NE(open(kCraftMission, CSimulationThread::NET_SERVER), nullptr);
    EXPECT_EQ(slotsOf(*mission), (std::vector<std::string>{"-1 7 8", "-1 9 10", "-1 11 12"}));
    EXPECT_EQ(mission->findEntityObject(12), nullptr);
    EXPECT_NE(mission->findEntityObject(14), nullptr);
    EXPECT_EQ(mission->getServerState(), GMS_LOBBY);
}

TEST_F(WorldCreationTest, TheCraftSlotTableStopsAt128WithAnErrorLine)
{
    std::ofstream file("Missions/many.mission");
    file << "Mission { Type = 0; Map = \"flat\" }\n";
    for (int i = 0; i < 130; ++i)
        file << "Plane { Index = " << 1000 + i << "; Script = \"LuaScripts/WorldObjects/WorldCraft.txt\"; AILevel = 0 }\n"
             << "MCU_TR_Entity { Index = " << 2000 + i << "; MisObjID = " << 1000 + i << " }\n";
    file.close();
    CErrorRecorder errors;
    ASSERT_NE(open("Missions/many.mission"), nullptr);
    ASSERT_EQ(mission->getCraftSlotCount(), kMaxCraftSlots);
    EXPECT_EQ(mission->getCraftSlots()[127].missionObjectId, 1127);
    EXPECT_EQ(mission->getCraftSlots()[127].entityId, 2127);
    ASSERT_EQ(errors.texts.size(), 2u);
    EXPECT_EQ(errors.texts[0], "SimulationSystem::CGameMission::addCraftSlot: no craft slot left for mission object "
                               "1128: the mission offers more than 128");
    EXPECT_EQ(countOf(errors.texts, "object 1129"), 1u);
}

TEST_F(WorldCreationTest, RemovedObjectsLeaveTheMaps)
{
    ASSERT_NE(open(kCraftMission), nullptr);
    CGameObject* truck = mission->findEntityObject(14);
    ASSERT_NE(truck, nullptr);
    const int32_t gid = truck->getGID();
    EXPECT_EQ(thread.resolveGID(14), gid);
    EXPECT_TRUE(thread.removeObject(truck));
    EXPECT_EQ(mission->findEntityObject(14), nullptr);
    EXPECT_EQ(thread.resolveGID(14), -1);
    EXPECT_NE(mission->findEntityObject(2), nullptr);
}

TEST_F(WorldCreationTest, AirfieldsAreLoggedAtTickTenOfTheLocalMission)
{
    ASSERT_NE(open(kCraftMission), nullptr);
    auto* field = entityObject<CWorldTestAirfield>(6);
    ASSERT_NE(field, nullptr);
    // The mission's start, then the local player's arrival, are the log's
    // first events.
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(CWorldTestLog::at<int32_t>(log.events[0], 0), 0);
    EXPECT_EQ(CWorldTestLog::at<int32_t>(log.events[1], 0), 20);
    log.events.clear();
    for (int tick = 1; tick <= 12; ++tick)
    {
        mission->simulateMission(0.02f);
        EXPECT_EQ(log.events.size(), tick < 10 ? 0u : 1u) << tick;
    }
    ASSERT_EQ(log.events.size(), 1u);
    const std::vector<uint8_t>& event = log.events[0];
    ASSERT_EQ(event.size(), kMissionLogEventSize);
    EXPECT_EQ(CWorldTestLog::at<int32_t>(event, 0), MISSION_LOG_AIRFIELD);
    EXPECT_EQ(CWorldTestLog::at<int32_t>(event, 32), field->getGID());
    EXPECT_STREQ(reinterpret_cast<const char*>(event.data() + 36), "201");
    // The position where the mission log reads it (its doubles on 8-byte
    // bounds after the country text), then the craft count.
    EXPECT_EQ(CWorldTestLog::at<double>(event, 168), 100.0);
    EXPECT_EQ(CWorldTestLog::at<double>(event, 184), 200.0);
    EXPECT_EQ(CWorldTestLog::at<int32_t>(event, 192), 0);

    // An airfield with 300 craft: the count, and the ids of the first 128.
    std::vector<int32_t> craft;
    for (int32_t i = 0; i < 300; ++i)
        craft.push_back(0x1400 + i * 0x101);
    const double at[3] = {1, 2, 3};
    const std::vector<uint8_t> busy = CGameMission::makeAirfieldEvent(77, "101", at, craft).bytes();
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(CWorldTestLog::at<double>(busy, 168 + 8 * i), at[i]) << i;
    EXPECT_EQ(CWorldTestLog::at<int32_t>(busy, 192), 300);
    for (size_t i = 0; i < 128; ++i)
        EXPECT_EQ(CWorldTestLog::at<int32_t>(busy, 196 + 4 * i), craft[i]) << i;
    EXPECT_EQ(CWorldTestLog::at<int32_t>(busy, 196 + 4 * 128), 0);
}

TEST_F(WorldCreationTest, ACraftFromMessageTwoIsThePlayersOrAnAICraft)
{
    ASSERT_NE(open(kCraftMission), nullptr);
    struct SCase
    {
        const char* what;
        int32_t missionObject;
        int32_t b;
        bool created;
        uint8_t customData;
    };
    // Plane 11 carries weapon mask 1; its AI copy takes the mask's top byte.
    const SCase cases[] = {
        {"player's plane", 7, 0, true, 0},
        {"AI plane", 11, 1, true, 0},
        {"AI vehicle", 13, 1, true, 0},
        {"a static is no craft", 1, 0, false, 0},
        {"no such object", 999, 0, false, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        SStructMessage message;
        message.kind = GMM_CREATE_OBJECT;
        message.param1 = c.missionObject;
        message.param2 = c.b;
        double position[3] = {-5, -5, -5};
        CPhysicsBody* body = mission->createCraftFromMessage(message, position);
        ASSERT_EQ(body != nullptr, c.created);
        if (!body)
        {
            EXPECT_EQ(position[0], -5);
            continue;
        }
        const auto* placed = manager.getObjectByID(c.missionObject);
        EXPECT_EQ(titleOf(body), placed->getName());
        EXPECT_EQ(std::vector<double>(position, position + 3),
                  std::vector<double>(placed->getPosition(), placed->getPosition() + 3));
        EXPECT_EQ(dynamic_cast<CWorldTestCraft*>(body)->position[1], placed->getPosition()[1]);
        EXPECT_EQ(body->getAttr().m_CustomData, c.customData);
    }

    // The AI craft takes the top byte of its mission object's weapon mask.
    auto* plane = const_cast<MissionManagerSpace::MPlane*>(
        dynamic_cast<const MissionManagerSpace::MPlane*>(manager.getObjectByID(11)));
    ASSERT_NE(plane, nullptr);
    plane->setWMMask(0xA5000001u);
    EXPECT_EQ(mission->createPlane(plane, 0, -1)->getAttr().m_CustomData, 0xA5);
    EXPECT_EQ(mission->createPlane(plane, 1, -1)->getAttr().m_CustomData, 0);
    EXPECT_EQ(mission->createPlane(plane, 0, 7)->getAttr().m_CountryID, 7);
    // "NOICO" is not "NOICON".
    plane->setName("NOICO");
    EXPECT_EQ(mission->createPlane(plane, 0, -1)->getInfoFlags() & BODY_INFO_NO_ICON, 0u);
    EXPECT_EQ(mission->createPlane(nullptr, 0, -1), nullptr);
    EXPECT_EQ(mission->createVehicle(nullptr, 0, -1), nullptr);
}

TEST_F(WorldCreationTest, TheLocalPlayersBotsAreMarkedForRemoval)
{
    ASSERT_NE(open(kCraftMission), nullptr);
    std::vector<CPhysicsBody*> bots;
    for (uint32_t flags : {0x0u, 0x1u, 0x2u, 0x4u, 0x5u})
    {
        auto* bot = dynamic_cast<CPhysicsBody*>(thread.createObject("LuaScripts/WorldObjects/Bot.txt"));
        ASSERT_NE(bot, nullptr);
        bot->setLocalFlags(flags);
        bots.push_back(bot);
    }
    mission->findEntityObject(14)->markForRemoval(false);
    dynamic_cast<CPhysicsBody*>(mission->findEntityObject(14))->setLocalFlags(0x1); // no bot
    mission->removeOwnBots();
    std::vector<bool> marked;
    for (CPhysicsBody* bot : bots)
        marked.push_back(bot->isMarkedForRemoval());
    EXPECT_EQ(marked, (std::vector<bool>{false, true, false, true, true}));
    EXPECT_FALSE(mission->findEntityObject(14)->isMarkedForRemoval());

    // The game thread's message 30 (the player leaves his craft) does the same.
    for (CPhysicsBody* bot : bots)
        bot->markForRemoval(false);
    thread.handleGameMessage(IN_MSG_LEAVE_CRAFT, nullptr, 0);
    marked.clear();
    for (CPhysicsBody* bot : bots)
        marked.push_back(bot->isMarkedForRemoval());
    EXPECT_EQ(marked, (std::vector<bool>{false, true, false, true, true}));
}

TEST_F(WorldCreationTest, LinkedCraftFormOneSharedGroupEach)
{
    ASSERT_NE(open("Missions/flights.mission", CSimulationThread::NET_SERVER), nullptr);
    const auto gidOf = [&](int32_t entity) { return mission->findEntityObject(entity)->getGID(); };
    // The mission's start, then the host's own arrival, are the log's
    // first events.
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(CWorldTestLog::at<int32_t>(log.events[0], 0), 0);
    EXPECT_EQ(CWorldTestLog::at<int32_t>(log.events[1], 0), 20);
    log.events.clear();
    mission->buildSharedGroups();
    ASSERT_EQ(mission->getGroups().size(), 2u);

    // The flight, rooted at its first entity: depth first through the
    // links; number 1 leads.
    const CSharedGroup& flight = *mission->getGroups()[0];
    ASSERT_EQ(flight.getMemberCount(), 4);
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {gidOf(11), 2}, {gidOf(12), 4}, {gidOf(14), 3}, {gidOf(13), 1}};
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(flight.getMembers().members[i].objectId, expected[i].first) << i;
        EXPECT_EQ(flight.getMembers().members[i].slot, expected[i].second) << i;
    }
    EXPECT_EQ(flight.getLeaderId(), gidOf(13));

    // The column: the chain's last entity first, slots above 100 in order.
    const CSharedGroup& column = *mission->getGroups()[1];
    ASSERT_EQ(column.getMemberCount(), 3);
    EXPECT_EQ(column.getMembers().members[0].objectId, gidOf(33));
    EXPECT_EQ(column.getMembers().members[1].objectId, gidOf(32));
    EXPECT_EQ(column.getMembers().members[2].objectId, gidOf(31));
    EXPECT_EQ(column.getMembers().members[2].slot, 103);
    EXPECT_EQ(column.getLeaderId(), gidOf(33));

    // Each group is logged with its members and leader.
    ASSERT_EQ(log.events.size(), 2u);
    const std::vector<uint8_t>& event = log.events[0];
    EXPECT_EQ(CWorldTestLog::at<int32_t>(event, 0), MISSION_LOG_GROUP);
    EXPECT_EQ(CWorldTestLog::at<int32_t>(event, 32), flight.getGID());
    EXPECT_EQ(CWorldTestLog::at<int32_t>(event, 36 + 4 * 3), gidOf(13));
    EXPECT_EQ(CWorldTestLog::at<int32_t>(event, 156), gidOf(13));
    EXPECT_EQ(event[160], 4);
    EXPECT_EQ(CWorldTestLog::at<int32_t>(log.events[1], 156), gidOf(33));
    // The members are this machine's: their owner is told at once, nothing travels.
    EXPECT_TRUE(mission->ofKind(GMM_SET_GROUP).empty());
}

TEST_F(WorldCreationTest, TheShippedMissionsAeroplanesOf1917FlyOnWithoutAReport)
{
    CClassStandIns standIns({{"LuaScripts/WorldObjects/Blocks/hangar.txt", "TestWorldStatic"},
                             {"LuaScripts/WorldObjects/Vehicles/truck.txt", "TestWorldCraft"}});
    CErrorRecorder errors;
    ASSERT_NE(open("Missions/Quiet.mission"), nullptr);
    mission->startSinglePlayerCraft();
    // Past the 150th tick, when an aeroplane of the first war's content
    // package may take its banner.
    for (int i = 0; i < 200; ++i)
        thread.simulateStep(0.02f);
    for (int32_t entity : {32, 34})
    {
        auto* twoSeater = entityObject<CPlane>(entity);
        ASSERT_NE(twoSeater, nullptr) << entity;
        ASSERT_NE(twoSeater->getAeroplane(), nullptr) << entity;
        EXPECT_EQ(twoSeater->getContentType(), 2) << entity;
        EXPECT_GT(twoSeater->getDynamicBody()->getPosition()[1], 1000) << entity << ": it flies on";
    }
    EXPECT_TRUE(errors.texts.empty()) << errors.texts.size() << " errors, the first: " << errors.texts.front();
}
