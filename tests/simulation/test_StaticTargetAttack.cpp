// The static-target attack flown on the flight model: the tests' four-bomb
// Heron's level run on a point, a fighter's gun runs at a hangar (in a dive
// at it, and from a distance with the nose off it),
// and a fighter's attacks on a kite balloon (repositioning, the spiral
// descent, a burst on the gun line), each handed to the AI pilot in place
// of its standby circle.
#include "MissionCraft.h"
#include "WorldDoubles.h"

#include "ai/plane/attack/AttackStaticTarget.h"
#include "ai/plane/combat/EvasiveFigures.h"
#include "ai/plane/maneuvers/FlyTo.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"

#include "ballistics/Ballistics.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/Kestrin.h"

#include "world/Aerostat.h"
#include "world/StaticBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

using namespace SimulationSystem;

namespace
{
constexpr float kStep = 0.02f;

struct AttackFlight : WorldCreationTest
{
    // settle: seconds flown before the test's run (the standby circle
    // turns the aircraft away from its start heading).
    void openWith(const char* missionPath, const char* planeClass, double settle = 2)
    {
        // The same draws whatever ran before in the process.
        Kestrin::CRandomizer::instance().setSeed(7);
        std::srand(7);
        ASSERT_NE(open(missionPath), nullptr);
        plane = findPlane(thread, planeClass);
        ASSERT_NE(plane, nullptr);
        ai = AI::findPlaneAI(plane);
        ASSERT_NE(ai, nullptr);
        fly(settle);
    }
    AI::CPlaneAttackStaticTarget* give(std::unique_ptr<AI::CPlaneAttackStaticTarget> attack)
    {
        AI::CPlaneAttackStaticTarget* raw = attack.get();
        ai->getMainSchedule().push(std::move(attack));
        EXPECT_EQ(ai->getCurrentManeuver(), raw);
        return raw;
    }
    // The horizontal unit of the aircraft's track.
    void track(float out[3]) const
    {
        float v[3];
        plane->getVelocity_wcs(v);
        const float l = std::hypot(v[0], v[2]);
        out[0] = v[0] / l, out[1] = 0, out[2] = v[2] / l;
    }
    double now() const { return ticks * kStep; }

    CPlane* plane = nullptr;
    AI::CPlaneAI* ai = nullptr;
    int ticks = 0;
};

// The bombs in the air and where each was last seen.
struct SBombWatch
{
    void look(CSimulationThread& thread)
    {
        for (auto& [bomb, seen] : bombs)
            seen.flying = false;
        for (CPhysicsBody* body : thread.getObjectList())
            if (auto* bomb = dynamic_cast<CBallistics*>(body); bomb && !bomb->getParent())
            {
                SSeen& seen = bombs[bomb];
                seen.flying = true;
                const double* at = bomb->getPosition();
                seen.last[0] = at[0], seen.last[1] = at[1], seen.last[2] = at[2];
            }
    }
    bool anyFlying() const
    {
        for (const auto& [bomb, seen] : bombs)
            if (seen.flying)
                return true;
        return false;
    }
    struct SSeen
    {
        bool flying = false;
        double last[3] = {0, 0, 0};
    };
    std::map<const CBallistics*, SSeen> bombs;
};
} // namespace

TEST_F(AttackFlight, ALevelBombRunReleasesItsStickBehindOpenDoorsWingsLevelAndHitsThePoint)
{
    openWith("Missions/AIBombRun.mission", "Heron");
    EXPECT_EQ(plane->getCurrentPayloadVariant(), 1) << "its load of four bombs";
    ASSERT_EQ(plane->getBombsCount(), 4);
    EXPECT_FALSE(plane->isPayloadClearOfBombDoors()) << "they wait behind the bay's door";
    EXPECT_FALSE(plane->isAnyBombBayOpen());

    // A point on the ground 6 km ahead on the track, attacked from 1000 m.
    float u[3];
    track(u);
    const double* at = plane->getPosition();
    const float point[3] = {static_cast<float>(at[0] + 6000 * u[0]), 0, static_cast<float>(at[2] + 6000 * u[2])};
    AI::CPlaneAttackStaticTarget* attack =
        give(std::make_unique<AI::CPlaneAttackStaticTarget>(ai, 1, point, 1000.0f));

    SBombWatch watch;
    std::vector<double> drops;       // when a store left
    std::vector<float> dropRolls;    // the bank then
    double doorsOpening = -1, doorsClosing = -1, ended = -1;
    float closeRequest = 0;
    int32_t stores = 4;
    int steered = 0; // ticks with the desired point on
    while (ended < 0 && now() < 180)
    {
        thread.simulateStep(kStep);
        ++ticks;
        steered += plane->isDesiredPointOn();
        watch.look(thread);
        if (doorsOpening < 0 && plane->getBombDoor().getPosition(0) > 0)
            doorsOpening = now();
        if (!drops.empty() && doorsClosing < 0 && plane->getBombDoor().isClosing())
            doorsClosing = now();
        const auto& requests = ai->getFireRequests();
        if (!requests.empty() && requests.front().kind == AI::FIRE_BOMB_DOORS && !drops.empty())
            closeRequest = std::max(closeRequest, requests.front().timeLeft);
        for (int32_t n = plane->getBombsCount(); n < stores; --stores)
        {
            drops.push_back(now());
            dropRolls.push_back(plane->getRoll());
        }
        if (ai->getCurrentManeuver() != attack)
            ended = now();
    }
    EXPECT_EQ(steered, 0) << "ticks a bomb run handed its stick to the pilot's steering";
    ASSERT_EQ(drops.size(), 4u) << "the whole stick on a point";
    ASSERT_GT(ended, 0) << "the run ends";
    // The doors opened at least the toggle's 2 s ahead of the first store;
    // closed behind the stick with a 10 s toggle.
    ASSERT_GE(doorsOpening, 0);
    EXPECT_GE(drops.front() - doorsOpening, 2 - 2 * kStep);
    EXPECT_GT(doorsClosing, drops.back());
    EXPECT_NEAR(closeRequest, 10, 0.1);
    // One store every press of the store's 0.1 s (and the two release ticks).
    for (size_t i = 1; i < drops.size(); ++i)
        EXPECT_NEAR(drops[i] - drops[i - 1], 0.1 + 2 * kStep, 2.5 * kStep) << "store " << i;
    for (float roll : dropRolls)
        EXPECT_LT(std::fabs(roll), 15) << "wings level";
    EXPECT_NEAR(ended - drops.front(), AI::CPlaneAttackStaticTarget::kReleaseLinger, 3 * kStep);

    for (int i = 0; i < 2000 && watch.anyFlying(); ++i)
    {
        thread.simulateStep(kStep);
        watch.look(thread);
    }
    ASSERT_EQ(watch.bombs.size(), 4u);
    for (const auto& [bomb, seen] : watch.bombs)
    {
        const double miss = std::hypot(seen.last[0] - point[0], seen.last[2] - point[2]);
        std::printf("bomb fell %.1f m from the point (at %.1f m)\n", miss, seen.last[1]);
        EXPECT_FALSE(seen.flying);
        EXPECT_LT(miss, 50);
    }
}


namespace
{
// The gun-run mission's fighter, armed, and the hangar of its batch.
struct HangarGunRun : AttackFlight
{
    void openHangar()
    {
        openWith("Missions/AIGunRun.mission", "Pipit", 0.1);
        ASSERT_NE(thread.createObject("LuaScripts/WorldObjects/BatchFactory.txt"), nullptr);
        hangar = entityObject<CStaticBlock>(13);
        ASSERT_NE(hangar, nullptr);
        plane->setWeaponMode(1);
        plane->applyPayloadVariant(0);
        plane->resetWeaponInstruments();
        ASSERT_TRUE(plane->getGun(0).ammunitionLoaded);
        rounds = plane->getAmmoCount();
    }
    // The aircraft put at a place with an attitude (rows) and velocity, not
    // turning, for one step.
    void place(const double at[3], const double rows[9], const double velocity[3])
    {
        const double still[3] = {0, 0, 0};
        Kestrin::CDynamicBody& body = *plane->getAeroplane()->getPointerToDynamicBody();
        body.setPosition(at);
        body.setOrientation(rows);
        body.setVelocity(velocity);
        body.setAngularVelocity(still);
        thread.simulateStep(kStep);
    }
    // One step of the run; true when a burst opened in it.
    bool stepOpensBurst()
    {
        thread.simulateStep(kStep);
        ++ticks;
        const auto& requests = ai->getFireRequests();
        const bool trigger = !requests.empty() && requests.front().kind == AI::FIRE_GUN_TRIGGERS;
        const bool opened = trigger && !firing;
        firing = trigger;
        return opened;
    }
    CStaticBlock* hangar = nullptr;
    int32_t rounds = 0;
    bool firing = false;
};
} // namespace

TEST_F(HangarGunRun, AGunRunInADiveAtAHangarHitsIt)
{
    openHangar();
    if (HasFatalFailure())
        return;
    // In a 35 degree dive 800 m from the hangar, heading at it: above the
    // safe height of that dive, inside the fire window.
    const double* base = hangar->getPosition();
    const double c = std::cos(35 / 57.29577951308232), s = std::sin(35 / 57.29577951308232);
    const double at[3] = {base[0] - 800 * c, base[1] + 800 * s, base[2]};
    const double dive[9] = {c, -s, 0, s, c, 0, 0, 0, 1};
    const double velocity[3] = {70 * c, -70 * s, 0};
    place(at, dive, velocity);

    AI::CPlaneAttackStaticTarget* attack =
        give(std::make_unique<AI::CPlaneAttackStaticTarget>(ai, 1, hangar->getGID()));
    int bursts = 0;
    for (int i = 0; i < 150 && ai->getCurrentManeuver() == attack; ++i)
        bursts += stepOpensBurst();
    fly(1); // the last rounds arrive
    std::printf("%d bursts, %d of %d rounds fired, the aircraft %.0f m over the ground\n", bursts,
                rounds - plane->getAmmoCount(), rounds, plane->getTrueAltitude());
    EXPECT_GE(bursts, 1);
    EXPECT_LT(plane->getAmmoCount(), rounds);
    ASSERT_FALSE(hangar->getPartDamage().empty()) << "hit";
    EXPECT_GT(hangar->getPartDamage().begin()->second, 0);
}

namespace
{
struct SDistantStart
{
    const char* name;
    double distance; // m, horizontally from the hangar
    double off;      // degrees the nose points right of the hangar
    double height;   // m over the hangar
};

struct DistantGunRun : HangarGunRun, ::testing::WithParamInterface<SDistantStart>
{
};
} // namespace

// From a distance and with the nose well off the hangar, the run steers its
// guns onto it through the pilot's steering toward the gun line point.
TEST_P(DistantGunRun, AGunRunFromADistanceTurnsOntoTheHangarAndHitsIt)
{
    const SDistantStart& start = GetParam();
    openHangar();
    if (HasFatalFailure())
        return;
    // Level at 300 km/h, west of the hangar, the nose turned off its line.
    const double* base = hangar->getPosition();
    const double at[3] = {base[0] - start.distance, base[1] + start.height, base[2]};
    const double heading = start.off / 57.29577951308232;
    const double c = std::cos(heading), s = std::sin(heading);
    const double level[9] = {c, 0, s, 0, 1, 0, -s, 0, c};
    const double velocity[3] = {83 * c, 0, 83 * s};
    place(at, level, velocity);

    AI::CPlaneAttackStaticTarget* attack =
        give(std::make_unique<AI::CPlaneAttackStaticTarget>(ai, 1, hangar->getGID()));
    int bursts = 0;
    double firstBurst = -1, lowest = plane->getTrueAltitude();
    int unsteered = 0; // ticks the desired point was off
    for (int i = 0; i < 90 * 50 && ai->getCurrentManeuver() == attack && hangar->getPartDamage().empty(); ++i)
    {
        const bool opened = stepOpensBurst();
        unsteered += !plane->isDesiredPointOn();
        if (opened && firstBurst < 0)
            firstBurst = now();
        bursts += opened;
        lowest = std::fmin(lowest, plane->getTrueAltitude());
    }
    fly(1); // the last rounds arrive
    std::printf("%s: first burst after %.1f s, %d bursts, %d of %d rounds fired, lowest %.0f m over the ground\n",
                start.name, firstBurst, bursts, rounds - plane->getAmmoCount(), rounds, lowest);
    EXPECT_EQ(unsteered, 0) << "ticks of the gun run not steered by the pilot";
    EXPECT_GE(bursts, 1);
    ASSERT_FALSE(hangar->getPartDamage().empty()) << "hit";
    EXPECT_GT(hangar->getPartDamage().begin()->second, 0);
    EXPECT_GT(lowest, 30) << "the run kept clear of the ground";
}

INSTANTIATE_TEST_SUITE_P(Starts, DistantGunRun,
                         ::testing::Values(SDistantStart{"near30Right", 1500, 30, 400},
                                           SDistantStart{"mid40Left", 2000, -40, 600},
                                           SDistantStart{"far45Right", 3000, 45, 800}),
                         [](const ::testing::TestParamInfo<SDistantStart>& info) { return info.param.name; });

namespace
{
// The fighter of the balloon mission and a kite balloon the test places.
struct BalloonAttackFlight : AttackFlight
{
    void openWithBalloon(const double at[3], double settle = 0.1)
    {
        openWith("Missions/AIBalloon.mission", "Pipit", settle);
        ASSERT_NE(thread.createObject("LuaScripts/WorldObjects/BatchFactory.txt"), nullptr);
        balloon = dynamic_cast<CAerostat*>(thread.createObject("LuaScripts/WorldObjects/TestBalloon.txt"));
        ASSERT_NE(balloon, nullptr);
        balloon->setPosition(at);
        plane->setWeaponMode(1);
        plane->applyPayloadVariant(0);
        plane->resetWeaponInstruments();
        ASSERT_TRUE(plane->getGun(0).ammunitionLoaded);
    }
    // The run's own profile with one change.
    template <class F> void changeProfile(F&& change)
    {
        auto profile = std::make_unique<AI::SPlaneAIProfile>(*ai->getProfile());
        change(*profile);
        ai->setProfile(std::move(profile));
    }
    CAerostat* balloon = nullptr;
};
} // namespace


TEST_F(BalloonAttackFlight, ABalloonFarOffTheNoseIsAttackedAgainAfterARepositioningLegAtTheApproachAltitude)
{
    // 1500 m abeam: close, and the target far off the heading.
    float u[3];
    const double far[3] = {0, 400, 20000};
    openWithBalloon(far);
    track(u);
    const double* p = plane->getPosition();
    const double abeam[3] = {p[0] - 1500 * u[2], 400, p[2] + 1500 * u[0]}; // 1100 m down
    balloon->setPosition(abeam);
    const AI::SPlaneAIProfile& profile = *ai->getProfile();
    AI::CPlaneAttackStaticTarget* attack =
        give(std::make_unique<AI::CPlaneAttackStaticTarget>(ai, 1, balloon->getGID()));
    fly(kStep);
    ++ticks;
    auto* leg = dynamic_cast<AI::CPlaneFlyTo*>(attack->getSubManeuver());
    ASSERT_NE(leg, nullptr) << "a repositioning leg";
    EXPECT_TRUE(attack->isSubManeuverExclusive()) << "flown alone";
    const double* centre = balloon->getPosition();
    EXPECT_NEAR(leg->getTarget()[1], centre[1] + profile.approachAltitude, 20) << "at the approach altitude over it";
    // Calm air: beyond the balloon from where the aircraft flies, by the
    // approach distance and 100 m.
    EXPECT_NEAR(std::hypot(leg->getTarget()[0] - centre[0], leg->getTarget()[2] - centre[2]),
                profile.approachDistance + 100, 20);
    // The leg ends at its point and the run takes over again.
    while (attack->getSubManeuver() && now() < 240)
    {
        ASSERT_EQ(ai->getCurrentManeuver(), attack) << "a balloon under guns is not given up off the nose";
        thread.simulateStep(kStep);
        ++ticks;
    }
    std::printf("repositioned in %.1f s\n", now());
    EXPECT_EQ(attack->getSubManeuver(), nullptr) << "the leg finished";
    EXPECT_FALSE(attack->isSubManeuverExclusive());
    EXPECT_EQ(ai->getCurrentManeuver(), attack);
}

TEST_F(BalloonAttackFlight, FromFarTooHighTheRunSpiralsDownAndAttacksBelowTheSpiralsHeight)
{
    const double far[3] = {0, 400, 20000};
    openWithBalloon(far);
    changeProfile([](AI::SPlaneAIProfile& profile) {
        profile.spiralAttackApproach = true;
        profile.approachAltitude = 400;
    });
    const float approach = ai->getProfile()->approachAltitude;
    // The balloon 3 km ahead and 920 m down: more than twice the approach
    // altitude over it.
    float u[3];
    track(u);
    const double* p = plane->getPosition();
    const double below[3] = {p[0] + 3000 * u[0], p[1] - 2.3 * approach, p[2] + 3000 * u[2]};
    ASSERT_GT(below[1], 100);
    balloon->setPosition(below);
    AI::CPlaneAttackStaticTarget* attack =
        give(std::make_unique<AI::CPlaneAttackStaticTarget>(ai, 1, balloon->getGID()));
    bool spiralled = false;
    double spiralEnd = -1, top = p[1];
    while (now() < 240 && spiralEnd < 0)
    {
        ASSERT_EQ(ai->getCurrentManeuver(), attack);
        thread.simulateStep(kStep);
        ++ticks;
        const bool spiral = dynamic_cast<AI::CPlaneSpiralDown*>(attack->getSubManeuver()) != nullptr;
        if (spiral)
        {
            spiralled = true;
            EXPECT_FALSE(attack->isSubManeuverExclusive());
        }
        else if (spiralled)
            spiralEnd = plane->getPosition()[1] - balloon->getPosition()[1];
    }
    ASSERT_TRUE(spiralled) << "a spiral descent from far too high";
    ASSERT_GE(spiralEnd, 0) << "the descent ends";
    std::printf("spiralled down from %.0f m to %.0f m over the balloon in %.1f s\n", top - below[1], spiralEnd, now());
    EXPECT_LT(spiralEnd, 1.8 * approach) << "ended below 1.8 x the approach altitude over it";
    EXPECT_GT(spiralEnd, 1.8 * approach - 100) << "on the first tick below it";
}

TEST_F(BalloonAttackFlight, AGunBurstOnABalloonOnTheGunLineHitsIt)
{
    const double far[3] = {0, 400, 20000};
    openWithBalloon(far);
    // 280 m out on the line of the guns: inside the fire window and on the
    // aim, so the first tick opens fire.
    SGunMuzzleState muzzle;
    plane->getGunMuzzleState(muzzle);
    const double speed = std::sqrt(muzzle.velocity[0] * muzzle.velocity[0] + muzzle.velocity[1] * muzzle.velocity[1] +
                                   muzzle.velocity[2] * muzzle.velocity[2]);
    ASSERT_GT(speed, 0);
    double on[3];
    for (int i = 0; i < 3; ++i)
        on[i] = muzzle.position[i] + 280 * muzzle.velocity[i] / speed;
    balloon->setPosition(on);
    const int32_t rounds = plane->getAmmoCount();
    const float life = balloon->getLife();
    AI::CPlaneAttackStaticTarget* attack =
        give(std::make_unique<AI::CPlaneAttackStaticTarget>(ai, 1, balloon->getGID()));
    int bursts = 0;
    bool firing = false;
    while (now() < 5 && !(balloon->getLife() < life))
    {
        thread.simulateStep(kStep);
        ++ticks;
        if (ai->getCurrentManeuver() != attack)
            break;
        const auto& requests = ai->getFireRequests();
        const bool trigger = !requests.empty() && requests.front().kind == AI::FIRE_GUN_TRIGGERS;
        bursts += trigger && !firing;
        firing = trigger;
    }
    std::printf("%d bursts, %d of %d rounds fired, the balloon's life %.2f after %.2f s\n", bursts,
                rounds - plane->getAmmoCount(), rounds, balloon->getLife(), now());
    EXPECT_EQ(bursts, 1);
    EXPECT_LT(plane->getAmmoCount(), rounds);
    EXPECT_LT(balloon->getLife(), life) << "hit";
}
