// The ground attack on the flight model over the flat test map: a twin
// carrying its bay's bomb, its weapon set flown as a deep-dive load, is
// ordered to attack a timber shed standing alone 9 km ahead. It
// approaches, pushes over into the dive, releases when the predicted impact
// passes the aim point and pulls out; the bomb bursts on the shed's roof and
// destroys it, which ends the attack. The impact is printed against it.
// Ordered low in a dive, the twin first pulls out for 3.4 s.
#include "ThreadBodies.h"
#include "WorldDoubles.h"

#include "ai/plane/groundattack/AttackGroundTarget.h"
#include "ai/plane/groundattack/DeepDiveBombing.h"
#include "ai/plane/pilot/FlyAround.h"
#include "ai/plane/pilot/ObjectRef.h"
#include "ai/plane/pilot/PlaneAI.h"
#include "ai/plane/pilot/PlaneAIProfile.h"

#include "aircraft/Plane.h"

#include "ballistics/Ballistics.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/DynamicBody.h"

#include "world/StaticBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

using namespace SimulationSystem;

namespace
{
constexpr float kStep = 0.02f;

struct SBombTrack
{
    double released[3] = {0, 0, 0};
    double last[3] = {0, 0, 0};
    bool falling = false;
    bool gone = false;
};

// The dive-bombing mission: its target block and its one twin under its
// AI pilot.
class DiveBombingTest : public WorldCreationTest
{
protected:
    void openMission()
    {
        ASSERT_NE(open("Missions/DiveBombing.mission"), nullptr);
        target = entityObject<CStaticBlock>(11);
        ASSERT_NE(target, nullptr);
        heron = lastBodyOf<CPlane>(thread);
        ASSERT_NE(heron, nullptr);
        ai = AI::findPlaneAI(heron);
        ASSERT_NE(ai, nullptr);
    }

    CStaticBlock* target = nullptr;
    CPlane* heron = nullptr;
    AI::CPlaneAI* ai = nullptr;
};
} // namespace

TEST_F(DiveBombingTest, ADiveBomberDestroysAStaticTargetWithItsBombs)
{
    openMission();
    if (HasFatalFailure())
        return;
    ASSERT_NE(thread.createObject("LuaScripts/WorldObjects/BatchFactory.txt"), nullptr);
    thread.simulateStep(kStep);
    ASSERT_NE(ai->getProfile(), nullptr);
    ASSERT_GT(heron->getBombsCount(), 0) << "the bomb in the bay";
    // The bay stays open: the dive drops its bomb as from an open rack.
    heron->getAeroplane()->getPointerToStoresRelease()->setBombDoorsCommand(true);
    // Its weapon set flown as a deep-dive load, with a dive bomber's low
    // dive: from 1000 m over the target, the push-over 1400 m short of it,
    // out of the dive at 250 m.
    auto profile = std::make_unique<AI::SPlaneAIProfile>(*ai->getProfile());
    profile->deepDiveWeaponSet = {static_cast<uint8_t>(heron->getCurrentPayloadVariant())};
    profile->diveBombAltitude = 1000;
    profile->pushDiveEntranceDistance = 1400;
    profile->diveBombExitAltitude = 250;
    ai->setProfile(std::move(profile));
    const AI::CObjectRef targetRef(&thread, target->getGID());
    ASSERT_FALSE(targetRef.isDestroyed());
    ai->getMainSchedule().push(std::make_unique<AI::CPlaneAttackGroundTarget>(ai, 0, target->getGID()));
    auto* attack = dynamic_cast<AI::CPlaneAttackGroundTarget*>(ai->getCurrentManeuver());
    ASSERT_NE(attack, nullptr);
    // The schedule deletes the attack once it reports finished.
    auto attacking = [&]() { return ai->getCurrentManeuver() == attack; };

    const double* T = target->getPosition();
    std::map<CBallistics*, SBombTrack> bombs;
    int lastPhase = -1, phases = 0;
    bool deepMode = false, brakesAndSiren = false;
    double releaseHeight = -1, lowest = 1e9;
    int tick = 0;
    for (; tick < 300 * 50 && attacking(); ++tick)
    {
        thread.simulateStep(kStep);
        if (!attacking())
            break;
        deepMode = deepMode || attack->isDeepDiveMode();
        if (auto* dive = dynamic_cast<AI::CPlaneAttackDeepDiveBombing*>(attack->getSubManeuver()))
        {
            if (dive->getPhase() != lastPhase)
            {
                lastPhase = dive->getPhase();
                phases |= 1 << lastPhase;
                std::printf("%6.1f s: dive phase %d, %.0f m above the terrain, %.0f m from the target\n",
                            tick * kStep, lastPhase, heron->getTrueAltitude(),
                            std::hypot(heron->getPosition()[0] - T[0], heron->getPosition()[2] - T[2]));
            }
            if (lastPhase == AI::CPlaneAttackDeepDiveBombing::DIVE)
                brakesAndSiren = heron->getAirBrakesCommand() && heron->getAeroplane()->getAttackSirenState() != 0;
            if (dive->isReleased() && releaseHeight < 0)
            {
                releaseHeight = heron->getTrueAltitude();
                std::printf("%6.1f s: released %.0f m up, the predicted impact %.1f m from the aim point\n",
                            tick * kStep, releaseHeight, dive->getMiss());
            }
        }
        lowest = std::min(lowest, heron->getTrueAltitude());
        // The bombs in flight: found once free of the aircraft, followed to
        // where they burst.
        std::vector<CBallistics*> seen;
        for (CBallistics* bomb : bodiesOf<CBallistics>(thread, isFree))
            {
                seen.push_back(bomb);
                SBombTrack& track = bombs[bomb];
                if (!track.falling)
                    std::copy(bomb->getPosition(), bomb->getPosition() + 3, track.released);
                track.falling = true;
                std::copy(bomb->getPosition(), bomb->getPosition() + 3, track.last);
            }
        for (auto& [bomb, track] : bombs)
            track.gone = track.gone || std::find(seen.begin(), seen.end(), bomb) == seen.end();
    }
    const bool destroyed = targetRef.isDestroyed();
    std::printf("%.1f s: target %s, %zu bomb(s) dropped, released %.0f m up, lowest %.0f m, attack %s\n",
                tick * kStep, destroyed ? "destroyed" : "standing", bombs.size(), releaseHeight, lowest,
                attacking() ? "still running" : "finished");
    double worst = 0;
    for (const auto& [bomb, track] : bombs)
    {
        const double off = std::hypot(track.last[0] - T[0], track.last[2] - T[2]);
        worst = std::max(worst, off);
        std::printf("bomb released at (%+.0f, %.0f, %+.0f), burst at (%+.1f, %.1f, %+.1f) from the target: "
                    "%.1f m off\n",
                    track.released[0] - T[0], track.released[1], track.released[2] - T[2], track.last[0] - T[0],
                    track.last[1], track.last[2] - T[2], off);
    }
    EXPECT_TRUE(deepMode) << "the weapon set dives deep";
    EXPECT_TRUE(brakesAndSiren) << "air brakes and siren on in the dive";
    EXPECT_FALSE(heron->getAirBrakesCommand()) << "and off after it";
    EXPECT_EQ(heron->getAeroplane()->getAttackSirenState(), 0);
    EXPECT_NE(phases & (1 << AI::CPlaneAttackDeepDiveBombing::DIVE), 0) << "dived";
    EXPECT_EQ(phases & (1 << AI::CPlaneAttackDeepDiveBombing::PULL_THROUGH), 0) << "a push-over never pulls through";
    EXPECT_GT(releaseHeight, 250) << "released above the exit altitude";
    ASSERT_EQ(bombs.size(), 1u) << "the bomb fell";
    EXPECT_TRUE(bombs.begin()->second.gone) << "and burst";
    EXPECT_LT(worst, 15) << "on the shed's roof";
    EXPECT_TRUE(destroyed) << "the shed is destroyed";
    EXPECT_GT(lowest, 100) << "pulled out well above the ground";
    EXPECT_FALSE(attacking()) << "the attack ends with its target";
}

TEST_F(DiveBombingTest, AnAttackOrderedLowInADiveFirstPullsOutThenApproaches)
{
    openMission();
    if (HasFatalFailure())
        return;
    thread.simulateStep(kStep);
    // 200 m up, the nose 10 degrees down at 80 m/s toward the target.
    Kestrin::CDynamicBody& body = *heron->getAeroplane()->getPointerToDynamicBody();
    const double s = std::sin(10 * 0.017453292519943295), c = std::cos(10 * 0.017453292519943295);
    const double at[3] = {5000, 200, 4000};
    const double rows[9] = {c, -s, 0, s, c, 0, 0, 0, 1};
    const double velocity[3] = {80 * c, -80 * s, 0};
    body.setPosition(at);
    body.setOrientation(rows);
    body.setVelocity(velocity);
    thread.simulateStep(kStep);
    ASSERT_LT(heron->getTrueAltitude(), 250);
    ASSERT_LT(heron->getPitch(), -5);
    ai->getMainSchedule().push(std::make_unique<AI::CPlaneAttackGroundTarget>(ai, 0, target->getGID()));
    auto* attack = dynamic_cast<AI::CPlaneAttackGroundTarget*>(ai->getCurrentManeuver());
    ASSERT_NE(attack, nullptr);
    ASSERT_NE(dynamic_cast<AI::CPlanePostAttackGroundTarget*>(attack->getSubManeuver()), nullptr)
        << "the pull-out first";
    const float startPitch = heron->getPitch();
    float highestPitch = startPitch;
    int ticks = 0;
    while (dynamic_cast<AI::CPlanePostAttackGroundTarget*>(attack->getSubManeuver()) && ticks < 10 * 50)
    {
        thread.simulateStep(kStep);
        highestPitch = std::max(highestPitch, heron->getPitch());
        ++ticks;
    }
    std::printf("pulled out for %.2f s: pitch %.1f to %.1f degrees, %.0f m above the terrain\n", ticks * kStep,
                startPitch, highestPitch, heron->getTrueAltitude());
    EXPECT_NEAR(ticks * kStep, AI::CPlanePostAttackGroundTarget::kDuration, 0.05) << "3.4 s";
    EXPECT_GT(highestPitch, 5) << "climbing toward 17.5 degrees";
    thread.simulateStep(kStep); // the next tick sets up the approach
    EXPECT_NE(dynamic_cast<AI::CPlaneFlyAround*>(attack->getSubManeuver()), nullptr) << "then the approach";
}
