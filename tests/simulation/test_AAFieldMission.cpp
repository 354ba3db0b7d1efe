// The airfield's anti-aircraft defence: the pits' AI gunners find an enemy
// twin flying a straight, level course over the field, lay their guns on
// it, fire and bring it down; the same random seed flies the same fight.
#include "PlaneWorldState.h"
#include "ThreadBodies.h"
#include "WorldDoubles.h"

#include "ai/ground/TurretAI.h"
#include "ai/ground/TurretAIIds.h"
#include "ai/ground/TurretState.h"

#include "platform/common/CfgPool.h"
#include "platform/mission/ScenarioProcessor.h"
#include "platform/win/Rand.h"

#include "turrets/Turret.h"
#include "turrets/TurretGunModel.h"
#include "turrets/TurretsGun.h"

#include "aircraft/Plane.h"

#include "world/MissionCommand.h"

#include "objects/Bot.h"

#include "platform/physics/Aeroplane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

using namespace SimulationSystem;

namespace
{
constexpr const char* kFactoryConfig = "LuaScripts/WorldObjects/BatchFactory.txt";
constexpr const char* kFieldMission = "Missions/AAField.mission";
constexpr int kTicks = 2250; // 45 s: the approach, the pass and the fall

AI::CTurretAI* gunnerOf(const CTurret& turret)
{
    const CBot* gunner = turret.getCrewMember();
    return gunner ? dynamic_cast<AI::CTurretAI*>(gunner->getActiveController()) : nullptr;
}

int32_t roundsLeft(const CTurret& turret)
{
    const CTurretsGun* gun = turret.getGun(0);
    const ITurretGunModel* model = gun ? gun->getGunModel() : nullptr;
    const ITurretAmmunitionBelt* belt = model ? model->getLoadedBelt() : nullptr;
    return belt ? belt->getRoundsLeft() : -1;
}

// What one flight over the field came to.
struct SOutcome
{
    bool ready = false;
    int32_t turrets = 0;
    std::vector<int32_t> chose;    // per turret: ticks with the twin as its target
    std::vector<int32_t> onTarget; // per turret: ticks with the gun held on it
    std::vector<int32_t> fired;    // per turret: rounds
    int32_t firstHit = -1;         // tick the twin was first hit by a pit
    int32_t hitBy = -1;            // the turret that hit it first
    int32_t engineLost = -1;       // tick an engine stopped for good
    int32_t destroyed = -1;        // tick its health fell to 0 (a part it cannot fly without shot away)
    int32_t down = -1;             // tick it came down below 5 m
    double height = 0;             // where it ended
    std::vector<double> track;     // its position every 50 ticks
    size_t apartGunners = 0;       // controllers stepped on the workers, at most in a tick
    size_t mostApartPits = 0;      // pits (with their mounts and crews) of the workers' group, at most
    size_t fewestApartPits = 0;    // and at least in a tick
    std::vector<int32_t> apartPitTicks; // per turret: ticks its pit stepped in the workers' group
    uint32_t apartCalls = 0;       // calls out of the workers' steps that reached the world
};

// The mission opened on a fresh thread, with the mission's shared random
// state and the process's C generator (a round's ricochet draws on it)
// seeded before the world (and the gunners) are made, as the command line
// seeds them.
struct SField : SWorldTestSet
{
    explicit SField(uint32_t seed, int workers = 0, int32_t networkMode = 0)
    {
        win::srand(seed);
        if (workers > 0)
            thread.startWorkers(workers);
        open(kFieldMission, networkMode, [seed](MissionManagerSpace::MissionManager& opened) {
            opened.getMission()->getPhysicsRandom() = seed;
        });
    }

    // The mounts, after the first step has placed the field.
    std::vector<CTurret*> mounts()
    {
        std::vector<CTurret*> found;
        if (!mission || !thread.createObject(kFactoryConfig))
            return found;
        thread.simulateStep(0.02f);
        return bodiesOf<CTurret>(thread);
    }

    SOutcome fly(int ticks = kTicks)
    {
        SOutcome out;
        if (!mission || !thread.createObject(kFactoryConfig))
            return out;
        CPlane* heron = lastBodyOf<CPlane>(thread, [](const CPlane& plane) { return plane.getPlaneClassName() == "Heron"; });
        const std::vector<CTurret*> turrets = bodiesOf<CTurret>(thread);
        if (!heron || !heron->getAeroplane() || !heron->getCrewMember() || turrets.empty())
            return out;
        // Its pilot holds the controls still, the AI pilot off: what a
        // bomber's pilot does on a course over the field is not this test's,
        // and the flight model holds the trim.
        heron->getCrewMember()->selectController(false);
        std::vector<int32_t> full;
        for (CTurret* turret : turrets)
        {
            if (!gunnerOf(*turret))
                return out;
            // The mounts come loaded: nobody hands them their belts.
            full.push_back(roundsLeft(*turret));
            if (full.back() <= 0)
                return out;
        }
        out.ready = true;
        out.turrets = static_cast<int32_t>(turrets.size());
        out.chose.assign(turrets.size(), 0);
        out.onTarget.assign(turrets.size(), 0);
        out.apartPitTicks.assign(turrets.size(), 0);
        out.fewestApartPits = turrets.size();

        // From the east at 150 m and 250 km/h, straight over the pits.
        const double start[3] = {3000, 150, 2000};
        heron->getAeroplane()->setInTheFlight(start, M_PI, 250 / 3.6);
        for (int tick = 0; tick < ticks; ++tick)
        {
            writeWorldState(*heron);
            thread.simulateStep(0.02f);
            out.apartGunners = std::max(out.apartGunners, thread.getApartSimulatedCount());
            const std::vector<CPhysicsBody*>& apart = thread.getGroupList(3);
            size_t pits = 0;
            for (size_t i = 0; i < turrets.size(); ++i)
                if (std::find(apart.begin(), apart.end(), turrets[i]->getParent()) != apart.end())
                {
                    ++pits;
                    ++out.apartPitTicks[i];
                }
            out.mostApartPits = std::max(out.mostApartPits, pits);
            out.fewestApartPits = std::min(out.fewestApartPits, pits);
            for (size_t i = 0; i < turrets.size(); ++i)
            {
                const AI::CTurretAI& ai = *gunnerOf(*turrets[i]);
                const auto& state = static_cast<const AI::CTurretState&>(*ai.getStateMachine()->getCurrentState());
                out.chose[i] += state.getCurrentTarget() == heron->getGID();
                out.onTarget[i] += state.isAimed();
                if (out.firstHit < 0 && heron->getLastAttacker() == turrets[i]->getGID())
                {
                    out.firstHit = tick;
                    out.hitBy = static_cast<int32_t>(i);
                }
            }
            Kestrin::CAeroplane& aeroplane = *heron->getAeroplane();
            for (int e = 0; out.engineLost < 0 && e < heron->getNumEngines(); ++e)
                if (aeroplane.getPointerToEngine(e)->getLife() <= 0)
                    out.engineLost = tick;
            if (out.destroyed < 0 && CDamage::getBodyHealth(heron) <= 0)
                out.destroyed = tick;
            const double* at = heron->getPosition();
            if (out.down < 0 && at[1] < 5)
                out.down = tick;
            if (tick % 50 == 0)
                out.track.insert(out.track.end(), at, at + 3);
        }
        for (size_t i = 0; i < turrets.size(); ++i)
            out.fired.push_back(full[i] - roundsLeft(*turrets[i]));
        out.height = heron->getPosition()[1];
        out.apartCalls = thread.getApartCalls();
        thread.stopWorkers();
        return out;
    }
};

SOutcome flyOverTheField(uint32_t seed, int workers = 0, int32_t networkMode = 0, int ticks = kTicks)
{
    auto field = std::make_unique<SField>(seed, workers, networkMode);
    return field->fly(ticks);
}

// Noon by the shipped table of sunrise and sunset: the gunners see. Not an
// earlier test's table, read where it had none, and this one forgotten at
// the end.
struct SDaytimeTable
{
    SDaytimeTable()
    {
        std::filesystem::copy_file(std::filesystem::path(GAME_TEST_DATA) / "../../../data/daytime.cfg", "daytime.cfg",
                                   std::filesystem::copy_options::overwrite_existing);
        CCFGPool::inst().resetConfig("daytime.cfg");
    }
    ~SDaytimeTable() { CCFGPool::inst().resetConfig("daytime.cfg"); }
};
} // namespace

TEST_F(MissionStartTest, TheFieldsGunnersBringDownATwinFlyingStraightOverThemAndTheSameSeedFliesTheSameFight)
{
    const SDaytimeTable daytime;
    const SOutcome first = flyOverTheField(0x1234);
    ASSERT_TRUE(first.ready) << "the field, its six manned pits and the twin";
    ASSERT_EQ(first.turrets, 6);

    // The pits under its course took the twin as their target, laid their
    // guns on it and fired, until it fell (a pit further on may never have
    // it in reach). Its hit model fills its outline, so the first shells
    // that meet it can bring it down before another pit has fired.
    int32_t engaged = 0;
    for (int32_t i = 0; i < first.turrets; ++i)
        engaged += first.chose[i] > 100 && first.onTarget[i] > 50 && first.fired[i] > 0 ? 1 : 0;
    EXPECT_GE(engaged, 1) << "pits that took it as target, laid on it and fired";
    // Hit, it lost an engine or a part it cannot fly without (then destroyed)
    // and came down; it is on the ground at the end.
    // (Of eight seeds tried, six bring it down; every one hits it.)
    EXPECT_GE(first.firstHit, 0) << "a pit hit it";
    const int32_t lost = first.engineLost >= 0 && (first.destroyed < 0 || first.engineLost < first.destroyed)
                             ? first.engineLost
                             : first.destroyed;
    EXPECT_GE(lost, first.firstHit) << "an engine or a part it cannot fly without lost to the hits";
    EXPECT_GT(first.down, lost) << "it came down after the hits";
    EXPECT_LT(first.height, 5);

    // The same seed: the same fight, tick for tick.
    const SOutcome again = flyOverTheField(0x1234);
    ASSERT_TRUE(again.ready);
    EXPECT_EQ(again.chose, first.chose);
    EXPECT_EQ(again.onTarget, first.onTarget);
    EXPECT_EQ(again.fired, first.fired);
    EXPECT_EQ(again.firstHit, first.firstHit);
    EXPECT_EQ(again.hitBy, first.hitBy);
    EXPECT_EQ(again.engineLost, first.engineLost);
    EXPECT_EQ(again.destroyed, first.destroyed);
    EXPECT_EQ(again.down, first.down);
    EXPECT_EQ(again.track, first.track);
}

TEST_F(MissionStartTest, AWaypointSentToAPitReachesItsGunnerAtItsPriority)
{
    // A way-to of each priority, as the scenario sends it to the pit's
    // entity: the pit's command monitor passes it to the mount and its
    // gunner, who takes the default state of that priority (low is not his
    // own default, medium).
    struct SCase
    {
        uint32_t priority;
        int32_t state;
    };
    for (const SCase& c : {SCase{0, AI::TURRET_STATE_DEFAULT_LOW}, SCase{2, AI::TURRET_STATE_DEFAULT_HIGH},
                           SCase{7, AI::TURRET_STATE_DEFAULT_LOW}, SCase{1, AI::TURRET_STATE_DEFAULT_MED}})
    {
        auto field = std::make_unique<SField>(0x1234);
        const std::vector<CTurret*> mounts = field->mounts();
        ASSERT_EQ(mounts.size(), 6u);
        int32_t key = 100;
        for (CTurret* mount : mounts)
        {
            CPhysicsBody* pit = mount->getParent();
            ASSERT_NE(pit, nullptr);
            MissionManagerSpace::SWorldMessage record;
            record.setKind(MSPM_CMD_WAYTO);
            record.set<uint8_t>(MissionManagerSpace::ScenarioOrder::kTaskByte, 1);
            record.set<uint32_t>(MissionManagerSpace::ScenarioOrder::kPriority, c.priority);
            pit->onMissionCommand(key++, reinterpret_cast<const SScenarioMessage*>(record.bytes));
        }
        field->thread.simulateStep(0.02f);
        for (size_t i = 0; i < mounts.size(); ++i)
        {
            const AI::CTurretAI* ai = gunnerOf(*mounts[i]);
            ASSERT_NE(ai, nullptr);
            EXPECT_EQ(ai->getStateMachine()->getCurrentState()->getId(), c.state)
                << "priority " << c.priority << ", pit " << i;
        }
    }
}

// The pits' gunners step on the workers (a single player's mission, no
// player aboard, their turrets none that say a reload on the radio), and
// so do the pits with their mounts while their guns are quiet; a pit whose
// gun fires steps serially. The fight is the same, tick for tick, whether
// the owner stepped them or one or two workers did.
TEST_F(MissionStartTest, TheFieldsGunnersAndQuietPitsFightTheSameFightOnTheWorkers)
{
    const SDaytimeTable daytime;
    const SOutcome owner = flyOverTheField(0x1234);
    ASSERT_TRUE(owner.ready);
    EXPECT_EQ(owner.apartGunners, static_cast<size_t>(owner.turrets));
    EXPECT_EQ(owner.mostApartPits, static_cast<size_t>(owner.turrets)) << "every pit quiet before the twin came";
    EXPECT_LT(owner.fewestApartPits, owner.mostApartPits) << "the firing pits stepped serially";
    for (int32_t i = 0; i < owner.turrets; ++i)
        EXPECT_GT(owner.apartPitTicks[i], 0) << "pit " << i;
    EXPECT_EQ(owner.apartCalls, 0u) << "nothing a worker stepped reached the world";
    EXPECT_GE(owner.firstHit, 0) << "a pit hit it";
    for (int workers : {1, 2})
    {
        const SOutcome run = flyOverTheField(0x1234, workers);
        ASSERT_TRUE(run.ready) << workers << " workers";
        EXPECT_EQ(run.apartGunners, owner.apartGunners) << workers << " workers";
        EXPECT_EQ(run.apartPitTicks, owner.apartPitTicks) << workers << " workers";
        EXPECT_EQ(run.chose, owner.chose) << workers << " workers";
        EXPECT_EQ(run.onTarget, owner.onTarget) << workers << " workers";
        EXPECT_EQ(run.fired, owner.fired) << workers << " workers";
        EXPECT_EQ(run.firstHit, owner.firstHit) << workers << " workers";
        EXPECT_EQ(run.engineLost, owner.engineLost) << workers << " workers";
        EXPECT_EQ(run.down, owner.down) << workers << " workers";
        EXPECT_EQ(run.track, owner.track) << workers << " workers";
    }
}

// A server's pits and gunners step serially: what they do goes to the
// clients in the order the world steps.
TEST_F(MissionStartTest, InANetworkGameTheFieldsGunnersAndPitsStaySerial)
{
    const SDaytimeTable daytime;
    const SOutcome server = flyOverTheField(0x1234, 2, CSimulationThread::NET_SERVER, 250);
    ASSERT_TRUE(server.ready);
    EXPECT_EQ(server.apartGunners, 0u);
    EXPECT_EQ(server.mostApartPits, 0u);
}
