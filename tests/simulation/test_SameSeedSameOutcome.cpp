// One seed, one outcome: a mission flown twice in one process comes to the
// same end, step for step, though the second run is flown on the system's
// clock instead of the test's, with two step workers, its line-of-sight
// worker held and let go by turns and a thread spinning beside it. The
// tank gunnery range (the gunner's sight over the ground is the terrain
// array's line-of-sight service: the kills, their ticks and killers) and
// the first 30 s of the shipped quick mission as the README's command
// line generates it (the mission file, its pilots' phases and every body's
// place).
#include "RunOutcome.h"
#include "WorldDoubles.h"

#include "ai/ground/PlatformRadioTurretAI.h"

#include "missiongen/base/PropertyNode.h"
#include "missiongen/entry/GeneratorEntry.h"

#include "vehicles/platform/PlatformTank.h"

#include "world/TerrainArray.h"

#include "objects/Damage.h"

#include "platform/physics/Kestrin.h"
#include "platform/win/Rand.h"
#include "platform/win/Time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace SimulationSystem;

namespace
{
constexpr float kStep = 0.02f;
constexpr const char* kFactoryConfig = "LuaScripts/WorldObjects/BatchFactory.txt";
constexpr const char* kTerrainConfig = "LuaScripts/WorldObjects/Terrain.txt";

// How the second run is flown.
struct SPace
{
    bool disturbed = false;
};

// For the disturbed run: the system's clock, two step workers and a
// spinning thread, while it lives.
class CDisturbance
{
public:
    CDisturbance(CSimulationThread& thread, const SPace& pace) : m_Thread(thread), m_bOn(pace.disturbed)
    {
        if (!m_bOn)
            return;
        m_pClock = win::setClock(nullptr);
        m_Thread.startWorkers(2);
        m_Busy = std::thread([this] {
            volatile uint64_t n = 0;
            while (!m_bStop.load())
                n = n + 1;
        });
    }
    ~CDisturbance()
    {
        if (!m_bOn)
            return;
        m_bStop.store(true);
        m_Busy.join();
        m_Thread.stopWorkers();
        win::setClock(m_pClock);
    }
    CDisturbance(const CDisturbance&) = delete;
    CDisturbance& operator=(const CDisturbance&) = delete;

private:
    CSimulationThread& m_Thread;
    bool m_bOn;
    win::IClock* m_pClock = nullptr;
    std::atomic<bool> m_bStop{false};
    std::thread m_Busy;
};

// What a run came to: the mission log's records in their order, a line per
// phase or event with its tick, and the hash of every body's place every
// 50 ticks.
struct SOutcome
{
    std::vector<std::vector<uint8_t>> logged;
    std::vector<std::string> lines;
    std::vector<uint32_t> places;
    size_t sightEntries = 0;
    // The most bodies the workers' group (3) held in one tick.
    size_t mostApart = 0;
};

// The terrain array's worker held on some steps of the disturbed run, free
// on the others.
void paceSight(CSimulationThread& thread, const SPace& pace, int tick)
{
    if (auto* terrain = dynamic_cast<CTerrainArray*>(thread.getTerrainArray()); terrain && pace.disturbed)
        terrain->holdOcclusionWorker((tick / 7) % 2 == 0);
}

// The tank gunnery range on a ground that the gunner's sight is tested
// over: the red tank's gunner destroys the blue lorry and the blue tank.
class CGunneryRun : public WorldCreationTest
{
public:
    void TestBody() override {}
    using WorldCreationTest::SetUp;
    using WorldCreationTest::TearDown;

    SOutcome fly(const SPace& pace, int ticks)
    {
        SOutcome out;
        CClassStandIns terrain(std::vector<std::pair<std::string, std::string>>{{kTerrainConfig, "CTerrainArray"}});
        std::srand(7);
        if (!open("Missions/TankGunnery.mission") || !thread.createObject(kFactoryConfig))
            return out;
        CPhysicsBody* red = nullptr;
        std::vector<CPhysicsBody*> blues;
        for (CPhysicsBody* body : thread.getObjectList())
        {
            if (body->getAttr().m_CountryID == 101 && dynamic_cast<CPlatformTank*>(body))
                red = body;
            else if (body->getAttr().m_CountryID == 201 && (body->getType() == GOT_VEHICLE || dynamic_cast<CPlatformTank*>(body)))
                blues.push_back(body);
        }
        if (!red || blues.size() != 2 || !thread.getTerrainArray())
            return out;
        CDisturbance disturbance(thread, pace);
        std::vector<bool> down(blues.size(), false);
        for (int tick = 0; tick < ticks && (!down[0] || !down[1]); ++tick)
        {
            paceSight(thread, pace, tick);
            thread.simulateStep(kStep);
            for (size_t k = 0; k < blues.size(); ++k)
                if (const CDamage* damage = getDamagePart(blues[k]); !down[k] && damage && damage->getHealth() <= 0)
                {
                    down[k] = true;
                    out.lines.push_back(std::to_string(tick) + ": " + std::to_string(blues[k]->getGID()) +
                                        " destroyed by " + std::to_string(damage->getLastAttacker()));
                }
            if (tick % 50 == 0)
                out.places.push_back(placesHash(thread.getObjectList()));
        }
        if (auto* sight = dynamic_cast<CTerrainArray*>(thread.getTerrainArray()))
            out.sightEntries = sight->getOcclusionCacheSize();
        out.logged = log.events;
        return out;
    }
};

SOutcome flyGunnery(const SPace& pace)
{
    CGunneryRun run;
    run.SetUp();
    SOutcome out = run.fly(pace, 4000);
    run.TearDown();
    return out;
}

// The shipped quick mission of theatre 1, as the README's command line asks
// for it: the player's fighter and the interceptors on their field, the
// enemy bombers and escort on theirs, the depot with its pits, the column,
// the train and the steamer.
constexpr const char* kQuickRecord = "loc_filename=front&hmap=front&date=12.07.1917&time=10:30:00&playersquad=102001";
constexpr unsigned kSeed = 7;

class CQuickMissionRun : public WorldCreationTest
{
public:
    void TestBody() override {}
    using WorldCreationTest::SetUp;
    using WorldCreationTest::TearDown;

    // The mission file's bytes, then its flight: the trace log's phase
    // lines with the tick each was printed in.
    SOutcome fly(const SPace& pace, int ticks, std::string& missionFile)
    {
        SOutcome out;
        const std::filesystem::path shipped = std::filesystem::path(GAME_TEST_DATA) / "../../../data";
        for (const char* folder : {"scg", "landscapes"})
            std::filesystem::copy(shipped / folder, folder,
                                  std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        std::filesystem::create_directories("Missions/Generated");
        if (!generate("Missions/Generated/quick"))
            return out;
        {
            std::ifstream file("Missions/Generated/quick.mission", std::ios::binary);
            std::ostringstream bytes;
            bytes << file.rdbuf();
            missionFile = bytes.str();
        }
        manager.setMapFolder("landscapes/");
        Kestrin::CRandomizer::instance().setSeed(kSeed);
        std::srand(kSeed);
        if (!open("Missions/Generated/quick.msnbin") || !thread.createObject(kFactoryConfig))
            return out;
        const CTickedPrint printed(m_iTick);
        mission->startSinglePlayerCraft();
        CDisturbance disturbance(thread, pace);
        for (int i = 0; i < 700 && mission->getServerState() != GMS_STARTED; ++i)
            tick(pace);
        if (mission->getServerState() == GMS_STARTED)
            for (int i = 0; i < ticks; ++i)
            {
                tick(pace);
                out.mostApart = std::max(out.mostApart, thread.getGroupList(3).size());
                if (m_iTick % 50 == 0)
                    out.places.push_back(placesHash(thread.getObjectList()));
            }
        out.lines = printed.linesWith(": AI ");
        out.logged = log.events;
        return out;
    }

private:
    bool generate(const std::string& output)
    {
        // The record's pairs as the game hands them, the theatre's folder quoted.
        MissionGeneratorSpace::PropertyNode parameters("Mission Properties", nullptr);
        std::istringstream record(kQuickRecord);
        for (std::string pair; std::getline(record, pair, '&');)
        {
            const size_t equals = pair.find('=');
            parameters.addProperty("$" + pair.substr(0, equals), pair.substr(equals + 1));
        }
        parameters.addProperty("$tvd", "\"scg\\1\\\"");
        win::srand(kSeed);
        testing::internal::CaptureStdout();
        const bool generated = mgen_GenerateQuickMission(&parameters, output.c_str());
        testing::internal::GetCapturedStdout();
        return generated;
    }
    void tick(const SPace& pace)
    {
        paceSight(thread, pace, m_iTick);
        m_clock.advance(20);
        thread.simulateStep(kStep);
        ++m_iTick;
    }

    int m_iTick = 0;
};

SOutcome flyQuickMission(const SPace& pace, int ticks, std::string& missionFile)
{
    CQuickMissionRun run;
    run.SetUp();
    SOutcome out = run.fly(pace, ticks, missionFile);
    run.TearDown();
    return out;
}
} // namespace

TEST(SameSeedSameOutcomeTest, TheGunnersKillsComeAtTheSameTicksWhateverTheSightWorkersPace)
{
    const SOutcome first = flyGunnery(SPace{});
    ASSERT_EQ(first.lines.size(), 2u) << "the lorry and the tank destroyed";
    EXPECT_GT(first.sightEntries, 0u) << "the gunner asked the terrain array for his sight";
    for (const std::string& line : first.lines)
        std::printf("%s\n", line.c_str());
    const SOutcome second = flyGunnery(SPace{true});
    EXPECT_EQ(second.lines, first.lines);
    EXPECT_EQ(second.places, first.places) << firstDifference(second.places, first.places);
    EXPECT_EQ(second.logged, first.logged) << firstDifference(second.logged, first.logged);
    EXPECT_EQ(second.mostApart, first.mostApart);
}

TEST(SameSeedSameOutcomeTest, TheQuickMissionFliesTheSamePhasesOverTheSamePlacesRunAfterRun)
{
    constexpr int kTicks = 1500; // 30 s
    std::string firstFile, secondFile;
    const SOutcome first = flyQuickMission(SPace{}, kTicks, firstFile);
    ASSERT_FALSE(firstFile.empty()) << "the mission was generated";
    ASSERT_EQ(first.places.size(), static_cast<size_t>(kTicks / 50));
    EXPECT_FALSE(first.lines.empty()) << "the pilots' phases were traced";
    // The column's vehicles and the cruising aircraft step on the workers'
    // group, one tick or another, in both runs alike.
    EXPECT_GT(first.mostApart, 0u);
    for (const std::string& line : first.lines)
        std::printf("%s\n", line.c_str());
    const SOutcome second = flyQuickMission(SPace{true}, kTicks, secondFile);
    EXPECT_EQ(secondFile, firstFile) << "one seed, one mission file";
    EXPECT_EQ(second.lines, first.lines) << firstDifference(second.lines, first.lines);
    EXPECT_EQ(second.places, first.places) << firstDifference(second.places, first.places);
    EXPECT_EQ(second.logged, first.logged) << firstDifference(second.logged, first.logged);
    EXPECT_EQ(second.mostApart, first.mostApart);
}
