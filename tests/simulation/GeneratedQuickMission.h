#pragma once
// A quick mission generated from the shipped theatre with a template of the
// test's own (the shipped blocks it names), as the quick mission screen asks
// for one, seeded as the command line seeds it, then opened on the test's
// thread with the batch factory that flies the rounds and bombs.
#include "WorldDoubles.h"

#include "tests/support/ShippedQuickMission.h"

#include "platform/common/CfgPool.h"
#include "platform/mission/MissionLogic.h"
#include "platform/mission/ScenarioProcessor.h"
#include "platform/physics/Kestrin.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A group of a template of the tests: its name, the shipped block set it
// takes, where its phase puts it and what its location is checked for.
struct SQuickGroup
{
    const char* name;
    const char* blocks;
    const char* place;
    std::vector<const char*> checks;
};

// The shipped theatre's groups as the tests' templates take them: the
// enemy bombers and escort and the friendly interceptors each on a field of
// their own, the friendly depot and the column on the road.
inline const SQuickGroup kQuickBombers{"bombers", R"(bombers(scg\1\blocks\quick_bombers.Group))", "random()",
                                       {"coalition(e)", "location_type(Airfield)", "free()"}};
inline const SQuickGroup kQuickEscort{"escort", R"(fighters(scg\1\blocks\quick_escort.Group))", "random()",
                                      {"coalition(e)", "location_type(Airfield)", "free()"}};
inline const SQuickGroup kQuickInterceptors{"interceptors", R"(fighters(scg\1\blocks\quick_interceptors.Group))",
                                            "random()", {"coalition(f)", "location_type(Airfield)"}};
inline const SQuickGroup kQuickDepot{"depot", R"(depot(scg\1\blocks\quick_depot.Group))", "random()",
                                     {"coalition(f)", "location_type(GroundObjective,SupplyDump)"}};
inline const SQuickGroup kQuickColumn{"column", R"(column(scg\1\blocks\quick_column.Group))", "random()",
                                      {"location_type(GroundObjective,Transport)"}};

// The links that send a flight at the depot through the depot's gate <gate>.
inline std::string linkedToDepot(const char* flight, int gate)
{
    const std::string n = std::to_string(gate);
    return std::string("tlink;") + flight + "(out_1);depot(in_" + n + ");\nolink;depot(out_" + n + ");" + flight +
           "(in_1);\n";
}

// The template's text: its title, each group's block set, then their
// phases, then their checks, then the links.
inline std::string quickTemplate(const char* title, const std::vector<SQuickGroup>& groups, const std::string& links = {})
{
    std::string sets, phases, checks;
    for (const SQuickGroup& group : groups)
    {
        sets += std::string("blocks_set;") + group.name + ";" + group.blocks + ";\n";
        phases += std::string("phase;") + group.name + ";" + group.place + ";" + group.name + ";\n";
        for (const char* check : group.checks)
            checks += std::string("check;") + group.name + ";" + check + ";\n";
    }
    std::string text = std::string("# ") + title + "\n" + sets + "\n" + phases + "\n" + checks;
    return links.empty() ? text : text + "\n" + links;
}

class GeneratedQuickMissionTest : public WorldCreationTest
{
protected:
    static constexpr float kStep = 0.02f;

    // Generates "Missions/Generated/<name>" from the template text (theatre
    // 1, mission type <name>) and opens it; a fatal failure says why not.
    void openGenerated(const std::string& name, const std::string& templateText, unsigned seed)
    {
        copyShippedData();
        const std::string folder = "scg/1/templates/" + name + "/default";
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/" + name + ".mt") << templateText;
        std::filesystem::create_directories("Missions/Generated");
        const std::string output = "Missions/Generated/" + name;
        std::string generatorLog;
        const bool generated = generateShippedQuickMission(output, seed, generatorLog, name);
        ASSERT_TRUE(generated) << generatorLog;
        openMission(output, seed);
    }

    // The shipped theatre and maps in the working folder, and the table of
    // sunrise and sunset the gunners see by (the pool of configurations may
    // hold an earlier test's, read where it had none; it forgets this one
    // at the end).
    void copyShippedData()
    {
        const std::filesystem::path shipped = std::filesystem::path(GAME_TEST_DATA) / "../../../data";
        for (const char* folder : {"scg", "landscapes"})
            std::filesystem::copy(shipped / folder, folder,
                                  std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(shipped / "daytime.cfg", "daytime.cfg", std::filesystem::copy_options::overwrite_existing);
        CCFGPool::inst().resetConfig("daytime.cfg");
    }

    // Opens the generated mission <output>.msnbin on the maps of the
    // shipped data, seeded as the command line seeds it, with the batch
    // factory that flies the rounds and bombs.
    void openMission(const std::string& output, unsigned seed)
    {
        manager.setMapFolder("landscapes/");
        Kestrin::CRandomizer::instance().setSeed(seed);
        std::srand(seed);
        ASSERT_NE(open((output + ".msnbin").c_str()), nullptr);
        ASSERT_NE(thread.createObject("LuaScripts/WorldObjects/BatchFactory.txt"), nullptr);
    }

    // The table read here stays this test's.
    void TearDown() override
    {
        CCFGPool::inst().resetConfig("daytime.cfg");
        WorldCreationTest::TearDown();
    }

    // Starts the opened mission as the single-player start does.
    void startMission()
    {
        mission->startSinglePlayerCraft();
        for (int i = 0; i < 700 && mission->getServerState() != SimulationSystem::GMS_STARTED; ++i)
            tick();
        ASSERT_EQ(mission->getServerState(), SimulationSystem::GMS_STARTED);
    }

    void tick()
    {
        m_clock.advance(20);
        thread.simulateStep(kStep);
    }

    // The mission's area attack of that name, or null.
    const MissionManagerSpace::MCU_CMD_AttackArea* areaOrder(const std::string& name) const
    {
        for (int32_t i = 0; i < manager.getObjectCount(); ++i)
            if (manager.getObjectByIndex(i)->getName() == name)
                return dynamic_cast<const MissionManagerSpace::MCU_CMD_AttackArea*>(manager.getObjectByIndex(i));
        return nullptr;
    }

    // The order record the mission's scenario sends for an area attack.
    static MissionManagerSpace::SWorldMessage areaOrderRecord(const MissionManagerSpace::MCU_CMD_AttackArea& order)
    {
        using namespace MissionManagerSpace;
        SWorldMessage record;
        record.setKind(ScenarioOrder::kAttackArea);
        record.set<uint8_t>(ScenarioOrder::kTaskByte, 1);
        for (int k = 0; k < 3; ++k)
            record.setF64(ScenarioOrder::kPoint + 8 * static_cast<size_t>(k), order.getPosition()[k]);
        record.setI32(ScenarioOrder::kAttackPriority, static_cast<int32_t>(order.getPriority()));
        record.set<uint8_t>(ScenarioOrder::kAttackAir, order.getAttackAir() ? 1 : 0);
        record.set<uint8_t>(ScenarioOrder::kAttackBombing, order.getAttackGround() ? 1 : 0);
        record.set<uint8_t>(ScenarioOrder::kAttackGround, order.getAttackGroundTargets() ? 1 : 0);
        record.set<float>(ScenarioOrder::kAttackRadius, static_cast<float>(order.getArea()));
        record.set<float>(ScenarioOrder::kAttackTime, static_cast<float>(order.getTime()));
        return record;
    }

    // The bodies of the mission's placed objects whose names start with the
    // text, in the mission's order.
    template <class T> std::vector<T*> placed(const std::string& name) const
    {
        std::vector<T*> found;
        for (int32_t i = 0; i < manager.getObjectCount(); ++i)
        {
            const MissionManagerSpace::MissionObject* object = manager.getObjectByIndex(i);
            if (object->getName().rfind(name, 0) != 0 || !MissionManagerSpace::MissionStuff::isPlacedType(object->getType()))
                continue;
            for (int32_t j = 0; j < manager.getObjectCount(); ++j)
                if (const auto* entity = dynamic_cast<const MissionManagerSpace::MCU_TR_Entity*>(manager.getObjectByIndex(j));
                    entity && entity->getMisObjID() == object->getId())
                    if (T* body = entityObject<T>(entity->getId()))
                        found.push_back(body);
        }
        return found;
    }
};
