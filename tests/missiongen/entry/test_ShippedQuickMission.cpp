// The quick mission of the shipped theatre folder, generated through the
// entry point as the game shell asks for it, saved, and opened as the game
// opens a shipped mission: its flights, its depot and their orders, its
// column, train and ship on the shipped map; one seed gives one mission
// file.
#include "missiongen/entry/GeneratorEntry.h"

#include "platform/common/CfgReader.h"
#include "platform/mission/Mission.h"
#include "platform/mission/MissionLogic.h"
#include "platform/mission/MissionObject.h"
#include "platform/win/Rand.h"
#include "tests/missiongen/ScratchFolder.h"
#include "tests/support/FileText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

using namespace MissionGeneratorSpace;
using test_support::readFile;

namespace
{
double distance(const double* a, const double* b)
{
    return std::hypot(a[0] - b[0], a[2] - b[2]);
}

// The class of the controller of the first crew member a configuration
// seats, through mounts that seat him in turn ("" for none).
std::string crewController(const std::string& path)
{
    const CFGREADER config(path.c_str());
    for (int i = 0; i < config.GetAllBlocks(); ++i)
    {
        const CFGREADER* site = config.GetBlock(i);
        const std::string object = site->GetVarString("object");
        if (std::string(site->GetName()) != "attach" || object.empty())
            continue;
        const CFGREADER seated(object.c_str());
        const std::string controller = seated.GetVarString("controller");
        if (!controller.empty())
            return CFGREADER(controller.c_str()).GetVarString("class_name");
        return crewController(object);
    }
    return "";
}

// The generated mission's objects as the checks ask for them.
struct SQuickMission
{
    explicit SQuickMission(MissionManagerSpace::MissionManager& missions) : m_Missions(missions) {}

    std::vector<const MissionManagerSpace::MPlane*> named(const std::string& name) const
    {
        std::vector<const MissionManagerSpace::MPlane*> found;
        each([&](const MissionManagerSpace::MissionObject& object) {
            if (const auto* plane = dynamic_cast<const MissionManagerSpace::MPlane*>(&object); plane && plane->getName() == name)
                found.push_back(plane);
        });
        return found;
    }
    // A flight of AI aircraft named "<name> 1" to "<name> n", of one type and country.
    std::vector<const MissionManagerSpace::MPlane*> flight(const std::string& name, const std::string& script,
                                                           int country) const
    {
        std::vector<const MissionManagerSpace::MPlane*> found;
        for (int i = 1; i <= 8; ++i)
            for (const auto* plane : named(name + " " + std::to_string(i)))
                if (plane->getAILevel() > 0 && plane->getCountry() == country && plane->getScript().ends_with(script))
                    found.push_back(plane);
        return found;
    }
    std::vector<const MissionManagerSpace::MissionObject*> ofType(MissionManagerSpace::ObjectType type) const
    {
        std::vector<const MissionManagerSpace::MissionObject*> found;
        each([&](const MissionManagerSpace::MissionObject& object) {
            if (object.getType() == type)
                found.push_back(&object);
        });
        return found;
    }
    std::vector<const MissionManagerSpace::MissionObject*> blocks(const std::string& script) const
    {
        std::vector<const MissionManagerSpace::MissionObject*> found;
        for (const auto* block : ofType(MissionManagerSpace::OT_BLOCK))
            if (block->getScript() == script)
                found.push_back(block);
        return found;
    }
    std::vector<const MissionManagerSpace::MVehicle*> vehicles(const std::string& script) const
    {
        std::vector<const MissionManagerSpace::MVehicle*> found;
        each([&](const MissionManagerSpace::MissionObject& object) {
            const auto* vehicle = dynamic_cast<const MissionManagerSpace::MVehicle*>(&object);
            if (vehicle && vehicle->getScript() == script && vehicle->getAILevel() > 0)
                found.push_back(vehicle);
        });
        return found;
    }
    // Where the object is sent: the waypoint that names its entity, fired
    // by the mission's begin through a chain of waypoints, orders and
    // timers (the last such waypoint but the one that leads to a landing).
    const double* sentTo(const MissionManagerSpace::MissionObject& object) const
    {
        const MissionManagerSpace::MissionObject* last = nullptr;
        const MissionManagerSpace::MissionObject* home = homeWaypoint(object);
        walkChain(object, [&](const MissionManagerSpace::MCUObject& logic, int) {
            if (logic.getType() == MissionManagerSpace::OT_MCU_WAYPOINT && &logic != home)
                last = &logic;
        });
        return last ? last->getPosition() : nullptr;
    }
    // The waypoint of the begin's chain that names the object's entity and
    // fires a landing order (null for none).
    const MissionManagerSpace::MCUObject* homeWaypoint(const MissionManagerSpace::MissionObject& object) const
    {
        const MissionManagerSpace::MCUObject* home = nullptr;
        walkChain(object, [&](const MissionManagerSpace::MCUObject& logic, int) {
            if (logic.getType() != MissionManagerSpace::OT_MCU_WAYPOINT)
                return;
            for (int32_t i = 0; i < logic.getTargetCount(); ++i)
                if (const auto* target = m_Missions.getObjectByID(logic.getTargetByIndex(i));
                    target && target->getType() == MissionManagerSpace::OT_MCU_CMD_LAND)
                    home = &logic;
        });
        return home;
    }
    // The logic objects from one to another along their targets (both
    // included; empty when the first never fires the second).
    std::vector<const MissionManagerSpace::MCUObject*> path(const MissionManagerSpace::MissionObject& from,
                                                            const MissionManagerSpace::MissionObject& to) const
    {
        std::vector<std::vector<const MissionManagerSpace::MCUObject*>> paths;
        if (const auto* first = dynamic_cast<const MissionManagerSpace::MCUObject*>(&from))
            paths.push_back({first});
        for (size_t n = 0; n < paths.size() && paths.size() < 256; ++n)
        {
            const auto* last = paths[n].back();
            if (last == &to)
                return paths[n];
            for (int32_t i = 0; i < last->getTargetCount(); ++i)
                if (const auto* next =
                        dynamic_cast<const MissionManagerSpace::MCUObject*>(m_Missions.getObjectByID(last->getTargetByIndex(i))))
                {
                    paths.push_back(paths[n]);
                    paths.back().push_back(next);
                }
        }
        return {};
    }
    // The entity that stands for the object (-1 for none).
    int32_t entityOf(const MissionManagerSpace::MissionObject& object) const
    {
        int32_t entity = -1;
        each([&](const MissionManagerSpace::MissionObject& o) {
            if (const auto* e = dynamic_cast<const MissionManagerSpace::MCU_TR_Entity*>(&o); e && e->getMisObjID() == object.getId())
                entity = e->getId();
        });
        return entity;
    }
    // The last command of the type the begin's chain gives the object.
    const MissionManagerSpace::MissionObject* lastCommand(const MissionManagerSpace::MissionObject& object,
                                                          MissionManagerSpace::ObjectType command) const
    {
        return lastOfChain(object, command);
    }
    // The step of the begin's chain at which the object is first given a
    // command of the type (-1 for never).
    int firstStep(const MissionManagerSpace::MissionObject& object, MissionManagerSpace::ObjectType command) const
    {
        int first = -1;
        walkChain(object, [&](const MissionManagerSpace::MCUObject& logic, int step) {
            if (logic.getType() == command && first < 0)
                first = step;
        });
        return first;
    }

private:
    const MissionManagerSpace::MissionObject* lastOfChain(const MissionManagerSpace::MissionObject& object,
                                                          MissionManagerSpace::ObjectType command) const
    {
        const MissionManagerSpace::MissionObject* last = nullptr;
        walkChain(object, [&](const MissionManagerSpace::MCUObject& logic, int) {
            if (logic.getType() == command)
                last = &logic;
        });
        return last;
    }
    // Visits each logic object fired from the mission's begin, within twelve
    // steps, that names the object's entity, with its step.
    template <class Visit>
    void walkChain(const MissionManagerSpace::MissionObject& object, Visit&& visit) const
    {
        const int32_t entity = entityOf(object);
        std::vector<int32_t> fired = firedBy(MissionManagerSpace::OT_MCU_TR_MISSIONBEGIN);
        for (int step = 0; step < 12 && !fired.empty(); ++step)
        {
            std::vector<int32_t> next;
            for (int32_t id : fired)
            {
                const auto* logic = dynamic_cast<const MissionManagerSpace::MCUObject*>(m_Missions.getObjectByID(id));
                if (!logic)
                    continue;
                for (int32_t i = 0; i < logic->getObjectCount(); ++i)
                    if (logic->getObjectByIndex(i) == entity)
                        visit(*logic, step);
                for (int32_t i = 0; i < logic->getTargetCount(); ++i)
                    next.push_back(logic->getTargetByIndex(i));
            }
            fired = next;
        }
    }
    template <class Visit>
    void each(Visit&& visit) const
    {
        for (int32_t i = 0; i < m_Missions.getObjectCount(); ++i)
            visit(*m_Missions.getObjectByIndex(i));
    }
    std::vector<int32_t> firedBy(MissionManagerSpace::ObjectType trigger) const
    {
        std::vector<int32_t> targets;
        each([&](const MissionManagerSpace::MissionObject& o) {
            if (const auto* logic = dynamic_cast<const MissionManagerSpace::MCUObject*>(&o); logic && o.getType() == trigger)
                for (int32_t i = 0; i < logic->getTargetCount(); ++i)
                    targets.push_back(logic->getTargetByIndex(i));
        });
        return targets;
    }

    MissionManagerSpace::MissionManager& m_Missions;
};

class ShippedQuickMission : public mgen_test::ScratchFolder
{
protected:
    void SetUp() override
    {
        ScratchFolder::SetUp();
        // The generator's files, the map and the objects' configurations, copied
        // from the shipped data folder.
        const std::filesystem::path data =
            (std::filesystem::path(GAME_TEST_DATA) / ".." / ".." / ".." / ".." / "data").lexically_normal();
        for (const char* folder : {"scg", "landscapes", "LuaScripts"})
            std::filesystem::copy(data / folder, folder, std::filesystem::copy_options::recursive);
        std::filesystem::create_directories("Missions/Generated");
    }
    bool generate(unsigned seed, const std::string& output)
    {
        win::srand(seed);
        testing::internal::CaptureStdout();
        const bool generated = mgen_GenerateQuickMission(nullptr, output.c_str());
        log = testing::internal::GetCapturedStdout();
        return generated;
    }

    std::string log;
};

TEST_F(ShippedQuickMission, GeneratesSavesAndOpensLikeAShippedMission)
{
    ASSERT_TRUE(generate(7, "Missions/Generated/quick")) << log;
    // Every language's briefing is shipped: nothing is missing, and each
    // renders its text.
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
        EXPECT_EQ(line.find("error"), std::string::npos) << line;
    for (const char* text :
         {"Take off with the flight and intercept them on 12.7.1917 at 10:30. The weather holds.",
          "Starten Sie mit der Kette und fangen Sie sie am 12.7.1917 um 10:30 ab.", "12.7.1917 10:30"})
        EXPECT_NE(log.find(text), std::string::npos) << text << "\n" << log;
    for (const char* language : {"eng", "rus", "ger", "pol", "fra", "spa", "chs"})
        EXPECT_NE(log.find(std::string("[briefing]: using template 'scg\\1\\i18n\\") + language + "\\template.cfg'"),
                  std::string::npos)
            << language;
    EXPECT_NE(log.find("[core]: quick mission generation [template: scg\\1\\templates\\default\\default\\default.mt]\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("[core]:info: destroying template data\n"), std::string::npos);
    const std::string text = readFile("Missions/Generated/quick.mission");
    EXPECT_EQ(readFile("Missions/Generated/quick.msnbin"), text);
    EXPECT_EQ(readFile("Missions/Generated/quick.eng").substr(0, 2), "\xFF\xFE");

    MissionManagerSpace::MissionManager missions;
    ASSERT_EQ(missions.openMission("Missions/Generated/quick.msnbin"), 0) << missions.getLastError() << "\n" << text;
    const MissionManagerSpace::MissionDesc& desc = missions.getMission()->getDescription();
    EXPECT_EQ(desc.heightMap, "front");
    EXPECT_EQ(desc.year * 10000 + desc.month * 100 + desc.day, 19170712);
    // The sides are the theatre's coalitions: the player's Britain and the
    // enemy's Germany are enemies, Britain and France allies.
    const MissionManagerSpace::Mission& header = *missions.getMission();
    EXPECT_EQ(header.getMissionCountryCoalition(102), 1);
    EXPECT_EQ(header.getMissionCountryCoalition(201), 2);
    EXPECT_TRUE(header.areEnemies(102, 201));
    EXPECT_FALSE(header.areEnemies(102, 103));
    EXPECT_EQ(header.getMissionCountries().size(), 5u);
    std::string error;
    ASSERT_TRUE(missions.getDBLandscape()->loadMap("landscapes/front.landscape", error)) << error;
    const SQuickMission mission(missions);

    // The player's fighter, and beside him on his field a flight of four
    // friendly fighters; two enemy flights of four, bombers and fighters,
    // each on an enemy airfield of its own.
    ASSERT_EQ(mission.named("Player").size(), 1u) << text;
    EXPECT_EQ(mission.named("Player")[0]->getAILevel(), 0);
    const double* home = mission.named("Player")[0]->getPosition();
    const auto bombers = mission.flight("Bomber", "heron.txt", 201);
    const auto escort = mission.flight("Escort", "shrike.txt", 201);
    const auto interceptors = mission.flight("Interceptor", "shrike.txt", 102);
    ASSERT_EQ(bombers.size(), 4u) << text;
    ASSERT_EQ(escort.size(), 4u) << text;
    ASSERT_EQ(interceptors.size(), 4u) << text;
    EXPECT_LT(distance(interceptors[0]->getPosition(), home), 500);
    EXPECT_GT(distance(bombers[0]->getPosition(), escort[0]->getPosition()), 3000) << "two fields";
    for (const auto* flight : {&bombers, &escort})
        EXPECT_GT(distance((*flight)[0]->getPosition(), home), 20000) << "an enemy field far from the player's";
    // Each flight stands on an airfield of its side, the enemy flights on
    // two of them.
    const auto fields = mission.ofType(MissionManagerSpace::OT_AIRFIELD);
    ASSERT_EQ(fields.size(), 3u) << text;
    const auto fieldOf = [&](const MissionManagerSpace::MPlane& plane) {
        const MissionManagerSpace::MissionObject* nearest = nullptr;
        for (const auto* field : fields)
            if (!nearest || distance(field->getPosition(), plane.getPosition()) <
                                distance(nearest->getPosition(), plane.getPosition()))
                nearest = field;
        return nearest;
    };
    for (const auto* flight : {&bombers, &escort, &interceptors})
        for (const auto* plane : *flight)
        {
            EXPECT_LT(distance(fieldOf(*plane)->getPosition(), plane->getPosition()), 300) << plane->getName();
            EXPECT_EQ(dynamic_cast<const MissionManagerSpace::CommonMissionObject*>(fieldOf(*plane))->getCountry(),
                      plane->getCountry());
        }
    EXPECT_NE(fieldOf(*bombers[0]), fieldOf(*escort[0]));
    EXPECT_EQ(fieldOf(*interceptors[0]), fieldOf(*mission.named("Player")[0]));

    // The four manned anti-aircraft pits of the depot, and the points the
    // flights are sent to, each by the mission's begin, the flight's
    // take-off waypoint and the point it reports to: the bombers and their
    // escort over the depot, the interceptors short of it on the bombers'
    // way.
    const auto pits = mission.blocks("LuaScripts/WorldObjects/Blocks/aa_pit.txt");
    ASSERT_EQ(pits.size(), 4u) << text;
    double depot[3] = {0, 0, 0};
    for (const auto* pit : pits)
        for (int i = 0; i < 3; ++i)
            depot[i] += pit->getPosition()[i] / 4;
    EXPECT_EQ(crewController("LuaScripts/WorldObjects/Blocks/aa_pit.txt"), "CTurretAI");
    const double* run = mission.sentTo(*bombers[0]);
    const double* cover = mission.sentTo(*escort[0]);
    const double* intercept = mission.sentTo(*interceptors[0]);
    ASSERT_NE(run, nullptr) << text;
    ASSERT_NE(cover, nullptr) << text;
    ASSERT_NE(intercept, nullptr) << text;
    EXPECT_LT(distance(run, depot), 100);
    EXPECT_LT(distance(cover, depot), 100);
    EXPECT_LT(distance(intercept, depot), distance(bombers[0]->getPosition(), depot));
    EXPECT_LT(distance(intercept, bombers[0]->getPosition()), distance(bombers[0]->getPosition(), depot));
    // Over the depot the bombers, each with its bomb, are ordered to bomb
    // its area.
    for (const auto* bomber : bombers)
        EXPECT_EQ(bomber->getPayloadId(), 1) << bomber->getName();
    const MissionManagerSpace::MissionObject* bombing =
        mission.lastCommand(*bombers[0], MissionManagerSpace::OT_MCU_CMD_ATTACKAREA);
    ASSERT_NE(bombing, nullptr) << text;
    const auto* attack = dynamic_cast<const MissionManagerSpace::MCU_CMD_AttackArea*>(bombing);
    EXPECT_TRUE(attack->getAttackGround());
    EXPECT_LT(distance(attack->getPosition(), depot), 100);
    EXPECT_GE(attack->getArea(), 150) << "the pits stand 150 m round the centre";
    EXPECT_GT(attack->getPosition()[1] - depot[1], 500) << "the area's height is the height of the bombing run";
    // At their points the escort and the interceptors are ordered to attack
    // the enemy aircraft around them.
    for (const auto* flight : {&escort, &interceptors})
    {
        const auto* air = dynamic_cast<const MissionManagerSpace::MCU_CMD_AttackArea*>(
            mission.lastCommand(*(*flight)[0], MissionManagerSpace::OT_MCU_CMD_ATTACKAREA));
        ASSERT_NE(air, nullptr) << (*flight)[0]->getName();
        EXPECT_TRUE(air->getAttackAir()) << (*flight)[0]->getName();
        EXPECT_FALSE(air->getAttackGround()) << (*flight)[0]->getName();
        EXPECT_LT(distance(air->getPosition(), mission.sentTo(*(*flight)[0])), 100) << (*flight)[0]->getName();
        EXPECT_GE(air->getArea(), distance(intercept, cover)) << "the two flights' areas meet";
    }
    EXPECT_GT(mission.firstStep(*bombers[0], MissionManagerSpace::OT_MCU_CMD_ATTACKAREA),
              mission.firstStep(*bombers[0], MissionManagerSpace::OT_MCU_WAYPOINT));
    // Each flight is ordered off its field first (an order to fly given to
    // an aircraft still settling on its wheels would not start the take-off),
    // and sent on its route after that.
    for (const auto* flight : {&bombers, &escort, &interceptors})
    {
        const int takeOff = mission.firstStep(*(*flight)[0], MissionManagerSpace::OT_MCU_CMD_TAKEOFF);
        EXPECT_EQ(takeOff, 0) << (*flight)[0]->getName();
        EXPECT_GT(mission.firstStep(*(*flight)[0], MissionManagerSpace::OT_MCU_WAYPOINT), takeOff)
            << (*flight)[0]->getName();
    }

    // The column on the road, the train on the line and the steamer on her
    // sea route, each with its AI and sent on at the mission's begin.
    const MissionManagerSpace::DBLandscape& map = *missions.getDBLandscape();
    const auto column = mission.vehicles("LuaScripts/WorldObjects/Vehicles/lorry.txt");
    ASSERT_EQ(column.size(), 4u) << text;
    EXPECT_EQ(crewController("LuaScripts/WorldObjects/Vehicles/lorry.txt"), "CVehicleAI");
    for (const auto* lorry : column)
        EXPECT_GT(map.getDBRoad()->isRoadsAt(lorry->getPosition()[0], lorry->getPosition()[2], false, 1.0f), 0)
            << lorry->getName();
    const double* roadEnd = mission.sentTo(*column[0]);
    ASSERT_NE(roadEnd, nullptr);
    EXPECT_GT(map.getDBRoad()->isRoadsAt(roadEnd[0], roadEnd[2], false, 1.0f), 0);
    EXPECT_GT(distance(roadEnd, column[0]->getPosition()), 1000);

    const auto trains = mission.vehicles("LuaScripts/WorldObjects/Trains/locomotive.txt");
    ASSERT_EQ(trains.size(), 1u) << text;
    const auto* train = dynamic_cast<const MissionManagerSpace::MTrain*>(trains[0]);
    ASSERT_NE(train, nullptr);
    EXPECT_EQ(train->getCarriages().size(), 3u);
    EXPECT_EQ(crewController("LuaScripts/WorldObjects/Trains/locomotive.txt"), "CTrainAI");
    EXPECT_GT(map.getDBRoad()->isRoadsAt(train->getPosition()[0], train->getPosition()[2], false, 1.0f), 0);
    const double* lineEnd = mission.sentTo(*train);
    ASSERT_NE(lineEnd, nullptr);
    EXPECT_GT(map.getDBRoad()->isRoadsAt(lineEnd[0], lineEnd[2], false, 1.0f), 0);

    const auto ships = mission.vehicles("LuaScripts/WorldObjects/Ships/steamer.txt");
    ASSERT_EQ(ships.size(), 1u) << text;
    EXPECT_EQ(crewController("LuaScripts/WorldObjects/Ships/steamer.txt"), "CShipAI");
    EXPECT_TRUE(map.isWater(ships[0]->getPosition()[0], ships[0]->getPosition()[2]));
    const double* route = mission.sentTo(*ships[0]);
    ASSERT_NE(route, nullptr);
    EXPECT_TRUE(map.isWater(route[0], route[2]));

    // The same seed, the same file.
    ASSERT_TRUE(generate(7, "Missions/Generated/again")) << log;
    EXPECT_EQ(readFile("Missions/Generated/again.mission"), text);
}

// Each flight, once its task (its area attack) is over, is sent home: its
// leader to a waypoint over the airfield it took off from, and from there
// ordered to land on that field. The escort, which comes over the depot
// after the faster bombers it covers have left it, goes home on its own
// task's time, not theirs.
TEST_F(ShippedQuickMission, EachFlightGoesHomeAndLandsAfterItsTask)
{
    ASSERT_TRUE(generate(7, "Missions/Generated/quick")) << log;
    for (const char* fault : {"[link]:warning", "[link]:error"})
        EXPECT_EQ(log.find(fault), std::string::npos) << "every gate is linked\n" << log;
    const std::string text = readFile("Missions/Generated/quick.mission");
    MissionManagerSpace::MissionManager missions;
    ASSERT_EQ(missions.openMission("Missions/Generated/quick.msnbin"), 0) << missions.getLastError() << "\n" << text;
    const SQuickMission mission(missions);
    const auto fields = mission.ofType(MissionManagerSpace::OT_AIRFIELD);
    // The landing circuit runs out to 4.5 km from its field along the
    // runway and 2 km across it; an aircraft that leaves the map is turned
    // back towards its middle and breaks off its approach, so every field
    // lies at least that far inside every edge of the map.
    std::string error;
    ASSERT_TRUE(missions.getDBLandscape()->loadMap("landscapes/front.landscape", error)) << error;
    double minX = 0, minZ = 0, maxX = 0, maxZ = 0;
    ASSERT_TRUE(missions.getDBLandscape()->getMapLimits(minX, minZ, maxX, maxZ));
    constexpr double kCircuitReach = 4500;
    ASSERT_EQ(fields.size(), 3u) << text;
    for (const auto* field : fields)
    {
        const double* at = field->getPosition();
        EXPECT_GT(std::min({at[0] - minX, maxX - at[0], at[2] - minZ, maxZ - at[2]}), kCircuitReach)
            << field->getName() << " at " << at[0] << ", " << at[2];
    }
    const auto nearestField = [&](const double* at) {
        const MissionManagerSpace::MissionObject* nearest = nullptr;
        for (const auto* field : fields)
            if (!nearest || distance(field->getPosition(), at) < distance(nearest->getPosition(), at))
                nearest = field;
        return nearest;
    };
    const auto bombers = mission.flight("Bomber", "heron.txt", 201);
    ASSERT_EQ(bombers.size(), 4u) << text;
    for (const auto& flight : {bombers, mission.flight("Escort", "shrike.txt", 201),
                               mission.flight("Interceptor", "shrike.txt", 102)})
    {
        ASSERT_EQ(flight.size(), 4u) << text;
        const MissionManagerSpace::MPlane& leader = *flight[0];
        const MissionManagerSpace::MissionObject* home = nearestField(leader.getPosition());
        ASSERT_NE(home, nullptr);
        const auto* task = dynamic_cast<const MissionManagerSpace::MCU_CMD_AttackArea*>(
            mission.lastCommand(leader, MissionManagerSpace::OT_MCU_CMD_ATTACKAREA));
        const MissionManagerSpace::MCUObject* waypoint = mission.homeWaypoint(leader);
        const MissionManagerSpace::MissionObject* landing = mission.lastCommand(leader, MissionManagerSpace::OT_MCU_CMD_LAND);
        ASSERT_NE(task, nullptr) << leader.getName();
        ASSERT_NE(waypoint, nullptr) << leader.getName() << "\n" << text;
        ASSERT_NE(landing, nullptr) << leader.getName();
        // Home: over the field, and the landing on it, on its runway's heading.
        EXPECT_LT(distance(waypoint->getPosition(), home->getPosition()), 100) << leader.getName();
        EXPECT_GT(waypoint->getPosition()[1] - home->getPosition()[1], 200) << leader.getName();
        EXPECT_EQ(nearestField(landing->getPosition()), home) << leader.getName();
        EXPECT_LT(distance(landing->getPosition(), home->getPosition()), 100) << leader.getName();
        EXPECT_NEAR(landing->getOrientation()[1], home->getOrientation()[1], 1e-6) << leader.getName();
        // In that order: the task, when its time is up the way home, and
        // once there the landing order.
        const auto taskToHome = mission.path(*task, *waypoint);
        ASSERT_FALSE(taskToHome.empty()) << leader.getName() << "\n" << text;
        double waited = 0;
        for (const auto* step : taskToHome)
            if (const auto* timer = dynamic_cast<const MissionManagerSpace::MCU_Timer*>(step))
                waited += timer->getTime();
        EXPECT_EQ(waited, task->getTime()) << leader.getName();
        EXPECT_EQ(mission.path(*waypoint, *landing).size(), 2u) << leader.getName() << ": the waypoint fires the landing";
        EXPECT_LT(mission.firstStep(leader, MissionManagerSpace::OT_MCU_CMD_ATTACKAREA),
                  mission.firstStep(leader, MissionManagerSpace::OT_MCU_CMD_LAND))
            << leader.getName();
        // The orders go to the leader; his wingmen land after him.
        const auto* order = dynamic_cast<const MissionManagerSpace::MCUObject*>(landing);
        ASSERT_EQ(order->getObjectCount(), 1) << leader.getName();
        EXPECT_EQ(order->getObjectByIndex(0), mission.entityOf(leader)) << leader.getName();
        ASSERT_EQ(waypoint->getObjectCount(), 1) << leader.getName();
        EXPECT_EQ(waypoint->getObjectByIndex(0), mission.entityOf(leader)) << leader.getName();
    }
}

TEST_F(ShippedQuickMission, OneSeedOneMissionFile)
{
    ASSERT_TRUE(generate(11, "Missions/Generated/first")) << log;
    ASSERT_TRUE(generate(11, "Missions/Generated/second")) << log;
    const std::string first = readFile("Missions/Generated/first.mission");
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(readFile("Missions/Generated/second.mission"), first);
}
} // namespace
