// The shipped quick mission (seed 7, as the README's command line generates
// it) flown off the clock as the game starts a mission: with the mission's
// air (its wind layers, set up by the simulation thread's mission start),
// the table of sunrise and sunset the pilots and gunners see by, the chat
// and the over-the-shoulder camera rig the start makes (objects, so ids,
// before the player's aircraft), the C runtime's and the physics' random
// sequences as a fresh process leaves them. Without the air a flight parts
// from the game's in its first step, without the table when the
// interceptors look for the bombers. The whole flight takes some 30 s of an
// optimised build: disabled, run by hand with
// --gtest_also_run_disabled_tests; it prints each pilot's phases with the
// mission time, to be set beside the game's trace log (whose times are the
// program's, some 0.6 s ahead of the mission's).
#include "RunOutcome.h"
#include "WorldDoubles.h"

#include "tests/support/ShippedQuickMission.h"

#include "platform/common/CfgPool.h"
#include "platform/physics/Kestrin.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace SimulationSystem;

namespace
{
class CGameStartRun : public WorldCreationTest
{
public:
    void TestBody() override {}
    using WorldCreationTest::SetUp;
    using WorldCreationTest::TearDown;

    // The phase lines, each with the tick it was printed in.
    std::vector<std::string> fly(int ticks)
    {
        const std::filesystem::path shipped = std::filesystem::path(GAME_TEST_DATA) / "../../../data";
        for (const char* folder : {"scg", "landscapes"})
            std::filesystem::copy(shipped / folder, folder,
                                  std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        for (const char* object : {"RobotCameraOperator.txt", "GameChat.txt"})
            std::filesystem::copy_file(shipped / "LuaScripts/WorldObjects" / object,
                                       std::filesystem::path("LuaScripts/WorldObjects") / object,
                                       std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(shipped / "daytime.cfg", "daytime.cfg", std::filesystem::copy_options::overwrite_existing);
        CCFGPool::inst().resetConfig("daytime.cfg");
        std::filesystem::create_directories("Missions/Generated");
        std::string generatorLog;
        if (!generateShippedQuickMission("Missions/Generated/quick", 7, generatorLog))
        {
            ADD_FAILURE() << generatorLog;
            return {};
        }
        manager.setMapFolder("landscapes/");
        // As a process starts them: the game seeds neither.
        std::srand(1);
        Kestrin::CRandomizer::closeInstance();
        if (!open("Missions/Generated/quick.msnbin"))
            return {};
        Kestrin::CAtmosphere::create();
        CSimulationThread::setupAtmosphere(manager.getMission()->getAtmosphereProperties());
        if (!thread.createObject("LuaScripts/WorldObjects/GameChat.txt") ||
            !thread.createObject("LuaScripts/WorldObjects/BatchFactory.txt") ||
            !thread.createObject("LuaScripts/WorldObjects/RobotCameraOperator.txt"))
        {
            ADD_FAILURE() << "the chat, the batch factory and the camera rig";
            return {};
        }
        const CTickedPrint printed(m_iTick);
        mission->startSinglePlayerCraft();
        for (int i = 0; i < ticks; ++i)
        {
            m_clock.advance(20);
            thread.simulateStep(0.02f);
            ++m_iTick;
        }
        return printed.linesWith(": AI ");
    }

private:
    int m_iTick = 0;
};
} // namespace

TEST(QuickMissionAsTheGameFliesItTest, DISABLED_PrintsEveryPilotsPhasesOverTenMinutes)
{
    CGameStartRun run;
    run.SetUp();
    const std::vector<std::string> lines = run.fly(30000);
    run.TearDown();
    // The air and the table read here stay this test's.
    Kestrin::CAtmosphere::closeInstance();
    CCFGPool::inst().resetConfig("daytime.cfg");
    EXPECT_FALSE(lines.empty());
    for (const std::string& line : lines)
    {
        const size_t colon = line.find(':');
        std::printf("%8.2f s %s\n", std::stoi(line.substr(0, colon)) * 0.02, line.substr(colon + 1).c_str());
    }
}
