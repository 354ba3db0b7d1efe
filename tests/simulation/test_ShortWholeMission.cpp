// The whole mission's short form: a quick mission generated from the
// shipped theatre by a short template, two flights of opposite sides and
// an enemy supply column, flown headless for a minute of mission time.
// The enemy escort takes off from its field without taxiing, a friendly
// patrol that starts in the air over the field's approach falls on it,
// the fight's hits and kills reach the mission log, and the column drives
// down the road; flown twice, the mission comes to the same end, the
// second time with two step workers.
// One test checks the whole chain, since a run is long; the first run's
// phases and events go to the test's output.
#include "GeneratedQuickMission.h"
#include "RunOutcome.h"

#include "tests/support/ShortWholeMission.h"

#include "aircraft/Plane.h"

#include "objects/Damage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace SimulationSystem;

namespace
{
// A fight's record in the mission log: a hit (damage) or a kill.
struct SFightEvent
{
    int tick = 0;
    int32_t kind = 0;
    int32_t victim = 0;
    int32_t attacker = 0;
    bool operator==(const SFightEvent&) const = default;
};

// What a run of the short form came to.
struct SShortOutcome
{
    std::string missionFile;
    std::vector<int32_t> escort, patrol, lorries; // global ids, in the mission's order
    std::vector<std::string> traced;              // "<tick>: AI ..." lines of the trace log
    std::vector<SFightEvent> fight;
    std::vector<int> airborne;       // the tick each escort aircraft was first 20 m up, or -1
    std::vector<double> driven;      // how far north each lorry came (m)
    std::vector<double> northing;    // each lorry's z at the end (m)
    std::vector<double> offTheRoad;  // each lorry's distance from the road's line at the end (m)
    std::vector<uint32_t> places;    // the hash of every body's place, every 50 ticks
    bool flown = false;
};

std::vector<int32_t> gidsOf(const auto& bodies)
{
    std::vector<int32_t> gids;
    for (const auto* body : bodies)
        gids.push_back(body->getGID());
    return gids;
}

bool among(const std::vector<int32_t>& gids, int32_t gid) { return std::count(gids.begin(), gids.end(), gid) > 0; }

class CShortMissionRun : public GeneratedQuickMissionTest
{
public:
    void TestBody() override {}
    using GeneratedQuickMissionTest::SetUp;
    using GeneratedQuickMissionTest::TearDown;

    SShortOutcome fly(bool workers)
    {
        SShortOutcome out;
        copyShippedData();
        std::filesystem::create_directories("Missions/Generated");
        const std::string output = "Missions/Generated/short60";
        std::string generatorLog;
        if (!short_mission::generateShortMission(output, generatorLog))
        {
            ADD_FAILURE() << generatorLog;
            return out;
        }
        std::ostringstream bytes;
        bytes << std::ifstream(output + ".mission", std::ios::binary).rdbuf();
        out.missionFile = bytes.str();
        openMission(output, short_mission::kSeed);
        if (::testing::Test::HasFatalFailure())
            return out;
        const std::vector<CPlane*> escort = placed<CPlane>("Escort "), patrol = placed<CPlane>("Patrol ");
        const std::vector<CControlled*> lorries = placed<CControlled>("Lorry ");
        out.escort = gidsOf(escort), out.patrol = gidsOf(patrol), out.lorries = gidsOf(lorries);
        const CTickedPrint printed(m_iTick);
        mission->startSinglePlayerCraft();
        if (workers)
            thread.startWorkers(2);
        for (int i = 0; i < 700 && mission->getServerState() != GMS_STARTED; ++i)
            tick();
        std::vector<double> start;
        for (CControlled* lorry : lorries)
            start.push_back(lorry->getPosition()[2]);
        out.airborne.assign(escort.size(), -1);
        size_t seen = log.events.size();
        if (mission->getServerState() == GMS_STARTED)
        {
            out.flown = true;
            for (m_iTick = 0; m_iTick < short_mission::kTicks; ++m_iTick)
            {
                tick();
                for (size_t k = 0; k < escort.size(); ++k)
                    if (out.airborne[k] < 0 && escort[k]->getTrueAltitude() > 20)
                        out.airborne[k] = m_iTick;
                for (; seen < log.events.size(); ++seen)
                {
                    const std::vector<uint8_t>& record = log.events[seen];
                    const int32_t kind = record.size() >= kEventRecordSize ? CWorldTestLog::at<int32_t>(record, 0) : 0;
                    if (kind == kDamageEventKind || kind == kKillEventKind)
                        out.fight.push_back({m_iTick, kind,
                                             CWorldTestLog::at<int32_t>(record, kind == kKillEventKind ? 164 : 36),
                                             CWorldTestLog::at<int32_t>(record, 32)});
                }
                if (m_iTick % 50 == 0)
                    out.places.push_back(placesHash(thread.getObjectList()));
            }
        }
        if (workers)
            thread.stopWorkers();
        for (size_t k = 0; k < lorries.size(); ++k)
        {
            out.driven.push_back(lorries[k]->getPosition()[2] - start[k]);
            out.northing.push_back(lorries[k]->getPosition()[2]);
            // The map's road runs north along x = 20 km.
            out.offTheRoad.push_back(std::fabs(lorries[k]->getPosition()[0] - 20000));
        }
        for (const std::string& line : printed.linesWith(": AI "))
            if (line.find("mission command") == std::string::npos)
                out.traced.push_back(line);
        return out;
    }

private:
    int m_iTick = -1; // the start's ticks print as -1
};

SShortOutcome flyShortMission(bool workers)
{
    CShortMissionRun run;
    run.SetUp();
    SShortOutcome out = run.fly(workers);
    run.TearDown();
    return out;
}

// The short form flown twice; each check reads the runs.
class ShortWholeMissionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        first = flyShortMission(false);
        if (HasFailure())
            return;
        for (const std::string& line : first.traced)
            std::printf("%s\n", line.c_str());
        for (const SFightEvent& e : first.fight)
            std::printf("%5d: %s of %d by %d\n", e.tick, e.kind == kKillEventKind ? "kill" : "hit", e.victim, e.attacker);
        for (size_t k = 0; k < first.airborne.size(); ++k)
            std::printf("escort %zu off at tick %d\n", k + 1, first.airborne[k]);
        for (size_t k = 0; k < first.driven.size(); ++k)
            std::printf("lorry %zu drove %.0f m\n", k + 1, first.driven[k]);
        second = flyShortMission(true);
    }
    // The tick of the first trace line that holds the pilot's name ("AI
    // <id>") followed by the text (the start's ticks are -1), or kNever.
    static constexpr int kNever = -1000000;
    int tracedAt(int32_t gid, const std::string& text) const
    {
        const std::string wanted = ": AI " + std::to_string(gid) + text;
        for (const std::string& line : first.traced)
            if (line.find(wanted) != std::string::npos)
                return std::stoi(line);
        return kNever;
    }
    void checkTakeOffAndPhases();
    void checkFight();
    void checkColumn();
    void checkSameEnd();

    SShortOutcome first, second;
};
} // namespace

// One test, since a run is long: each part of the chain in turn.
TEST_F(ShortWholeMissionTest, TheEscortTakesOffThePatrolShootsOneDownTheColumnDrivesAndASecondRunEndsTheSame)
{
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(first.flown) << "the first run was flown";
    ASSERT_EQ(first.escort.size(), 4u);
    ASSERT_EQ(first.patrol.size(), 4u);
    ASSERT_EQ(first.lorries.size(), 4u);
    {
        SCOPED_TRACE("the escort's take-off and each flight's phases");
        checkTakeOffAndPhases();
    }
    {
        SCOPED_TRACE("the fight in the mission log");
        checkFight();
    }
    {
        SCOPED_TRACE("the column on the road");
        checkColumn();
    }
    {
        SCOPED_TRACE("the second run");
        checkSameEnd();
    }
}

void ShortWholeMissionTest::checkTakeOffAndPhases()
{
    // Every escort aircraft is off its field within the minute, the leader
    // first; each pilot's take-off is traced before he is off, the
    // leader's route after it.
    for (size_t k = 0; k < first.escort.size(); ++k)
    {
        const int32_t gid = first.escort[k];
        EXPECT_GE(first.airborne[k], 0) << "escort " << k + 1 << " took off";
        EXPECT_GE(first.airborne[k], first.airborne[0]) << "escort " << k + 1 << " after the leader";
        const int takeOff = tracedAt(gid, " (Shrike): take-off");
        EXPECT_NE(takeOff, kNever) << "escort " << k + 1 << "'s take-off traced";
        EXPECT_LE(takeOff, first.airborne[k]) << "escort " << k + 1 << "'s take-off traced before he is off";
    }
    // The leader's route once he is off, unless the patrol shoots him down
    // before he turns onto it: once his take-off has begun (he may be hit
    // climbing away, before he is 20 m up).
    const int route = tracedAt(first.escort[0], " (Shrike): route");
    const auto leaderDown = std::find_if(first.fight.begin(), first.fight.end(), [&](const SFightEvent& e) {
        return e.kind == kKillEventKind && e.victim == first.escort[0];
    });
    if (route != kNever || leaderDown == first.fight.end())
        EXPECT_GT(route, first.airborne[0]) << "the leader's route once he is off";
    else
        EXPECT_GT(leaderDown->tick, tracedAt(first.escort[0], " (Shrike): take-off"))
            << "the leader shot down once his take-off has begun, before his route";
    // The patrol, in the air from the start, goes to its attack.
    for (const int32_t gid : first.patrol)
        EXPECT_NE(tracedAt(gid, " (Shrike): attack"), kNever) << "patrol pilot " << gid << " attacks";
}

void ShortWholeMissionTest::checkFight()
{
    // Each patrol pilot picks an escort aircraft to attack.
    for (const int32_t gid : first.patrol)
    {
        bool atEscort = false;
        for (const int32_t target : first.escort)
            atEscort = atEscort || tracedAt(gid, ": attacks " + std::to_string(target)) != kNever;
        EXPECT_TRUE(atEscort) << "patrol pilot " << gid << " attacks an escort aircraft";
    }
    // The fight in the mission log: a kill of one side by the other, each
    // victim the killer's target and hit by him first, no aircraft killed
    // twice.
    int kills = 0;
    std::vector<int32_t> killed;
    for (const SFightEvent& kill : first.fight)
    {
        if (kill.kind != kKillEventKind)
            continue;
        const bool escortDown = among(first.escort, kill.victim) && among(first.patrol, kill.attacker);
        const bool patrolDown = among(first.patrol, kill.victim) && among(first.escort, kill.attacker);
        if (!escortDown && !patrolDown)
            continue;
        ++kills;
        EXPECT_FALSE(among(killed, kill.victim)) << kill.victim << " killed once";
        killed.push_back(kill.victim);
        const bool hitFirst = std::any_of(first.fight.begin(), first.fight.end(), [&](const SFightEvent& hit) {
            return hit.kind == kDamageEventKind && hit.victim == kill.victim && hit.attacker == kill.attacker &&
                   hit.tick <= kill.tick;
        });
        EXPECT_TRUE(hitFirst) << kill.victim << " was hit by " << kill.attacker << " before it was killed";
        const int targeted = tracedAt(kill.attacker, ": attacks " + std::to_string(kill.victim));
        EXPECT_NE(targeted, kNever) << kill.attacker << " attacked " << kill.victim;
        EXPECT_LE(targeted, kill.tick) << kill.attacker << " attacked " << kill.victim << " before the kill";
    }
    EXPECT_GE(kills, 1) << "a kill in the fight";
}

void ShortWholeMissionTest::checkColumn()
{
    for (size_t k = 0; k < first.lorries.size(); ++k)
    {
        EXPECT_GT(first.driven[k], 150) << "lorry " << k + 1 << " drove north";
        EXPECT_LT(first.offTheRoad[k], 30) << "lorry " << k + 1 << " on the road";
    }
    for (size_t k = 1; k < first.lorries.size(); ++k)
        EXPECT_LT(first.northing[k], first.northing[k - 1]) << "lorry " << k + 1 << " behind lorry " << k;
}

void ShortWholeMissionTest::checkSameEnd()
{
    ASSERT_TRUE(second.flown);
    EXPECT_EQ(second.missionFile, first.missionFile) << "one seed, one mission file";
    EXPECT_EQ(second.traced, first.traced) << firstDifference(second.traced, first.traced);
    EXPECT_EQ(second.fight, first.fight) << firstDifference(second.fight, first.fight);
    EXPECT_EQ(second.airborne, first.airborne);
    EXPECT_EQ(second.places, first.places) << firstDifference(second.places, first.places);
}
