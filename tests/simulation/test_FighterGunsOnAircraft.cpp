// Two Shrikes of the close-combat mission on one line: the one behind fires
// its guns straight at the one ahead, both held on the same course and
// speed, and the rounds hit and damage the aircraft ahead.
#include "CloseCombatPair.h"
#include "WorldDoubles.h"
#include "tests/support/FileText.h"

#include "ai/plane/pilot/ObjectRef.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"

#include "objects/Bot.h"
#include "objects/Damage.h"

#include "platform/physics/Aeroplane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

using namespace SimulationSystem;

namespace
{
constexpr float kStep = 0.02f;

struct SLineCase
{
    double range;
    double speed;
    double heading; // degrees about the vertical, from the mission's start
    double bank;    // degrees about the nose
    // The point of the target the guns' line passes through, in its own
    // axes (x forward, y up, z right); none: the centre of its hit model.
    const double* aim = nullptr;
    // The target's type (its configuration under Planes/); none: a Shrike.
    const char* target = nullptr;
};

// What a burst did: the rounds fired, the hits on the target's parts and
// the tick it went down (-1: it did not).
struct SBurst
{
    int32_t fired = 0;
    int32_t hits = 0;
    int down = -1;
    float pilotHealth = 1; // of the target's pilot, when the fire ended
    int32_t pilotAttacker = -1;
    int32_t shooter = -1;
};

class FighterGunsOnAircraft : public WorldCreationTest
{
protected:
    void fireOnLine(const SLineCase c);
    // Fires for the given seconds (triggers pressed all along), with
    // untilDown only until the target is down.
    SBurst fireOnLine(const SLineCase c, float seconds, bool untilDown);
};
} // namespace

void FighterGunsOnAircraft::fireOnLine(const SLineCase c)
{
    const SBurst burst = fireOnLine(c, 1.0f, false);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GT(burst.fired, 10);
}

SBurst FighterGunsOnAircraft::fireOnLine(const SLineCase c, float seconds, bool untilDown)
{
    SBurst burst;
    const char* mission = "Missions/CloseCombat.mission";
    if (c.target)
    {
        // The close-combat mission with the blue aircraft of that type.
        std::string text = test_support::readFile(mission);
        const std::string blue = "Name = \"Blue\"\n    Script = \"LuaScripts/WorldObjects/Planes/shrike.txt\"";
        const size_t at = text.find(blue);
        EXPECT_NE(at, std::string::npos);
        if (at != std::string::npos)
            text.replace(at, blue.size(),
                         std::string("Name = \"Blue\"\n    Script = \"LuaScripts/WorldObjects/Planes/") + c.target + ".txt\"");
        mission = "Missions/CloseCombatTarget.mission";
        std::ofstream(mission) << text;
    }
    EXPECT_NE(open(mission), nullptr);
    EXPECT_NE(thread.createObject("LuaScripts/WorldObjects/BatchFactory.txt"), nullptr);
    if (HasFailure())
        return burst;
    thread.simulateStep(kStep);
    const SCloseCombatPair pair = findCloseCombatPair(thread);
    CPlane* const red = pair.red;
    CPlane* const blue = pair.blue;
    EXPECT_NE(red, nullptr);
    EXPECT_NE(blue, nullptr);
    if (!red || !blue)
        return burst;
    Kestrin::CDynamicBody& shooter = *red->getAeroplane()->getPointerToDynamicBody();
    Kestrin::CDynamicBody& target = *blue->getAeroplane()->getPointerToDynamicBody();
    // Both turned by the heading and banked: a rotation about the vertical,
    // then about the mission start's nose (the world's x), times the start.
    const double h = c.heading * 3.14159265358979 / 180, r = c.bank * 3.14159265358979 / 180;
    const double yaw[9] = {std::cos(h), 0, std::sin(h), 0, 1, 0, -std::sin(h), 0, std::cos(h)};
    const double roll[9] = {1, 0, 0, 0, std::cos(r), -std::sin(r), 0, std::sin(r), std::cos(r)};
    double turn[9], orientation[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            turn[3 * i + j] = 0;
            for (int k = 0; k < 3; ++k)
                turn[3 * i + j] += roll[3 * i + k] * yaw[3 * k + j];
        }
    const double* start = shooter.getOrientation();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            orientation[3 * i + j] = 0;
            for (int k = 0; k < 3; ++k)
                orientation[3 * i + j] += turn[3 * i + k] * start[3 * k + j];
        }
    const double still[3] = {0, 0, 0};
    double along[3] = {0, 0, 0};
    auto hold = [&](bool place) {
        SGunMuzzleState muzzle;
        red->getGunMuzzleState(muzzle);
        double speed = std::sqrt(muzzle.velocity[0] * muzzle.velocity[0] + muzzle.velocity[1] * muzzle.velocity[1] +
                                 muzzle.velocity[2] * muzzle.velocity[2]);
        EXPECT_GT(speed, 0);
        speed = speed > 0 ? speed : 1;
        if (place)
            for (int i = 0; i < 3; ++i)
                along[i] = muzzle.velocity[i] / speed;
        const double v[3] = {along[0] * c.speed, along[1] * c.speed, along[2] * c.speed};
        for (Kestrin::CDynamicBody* body : {&shooter, &target})
        {
            body->setOrientation(orientation);
            body->setVelocity(v);
            body->setAngularVelocity(still);
        }
        if (place)
        {
            TVec3d centre = blue->getBoundsCenterWorld(true);
            if (c.aim)
            {
                // The target's axes are the shooter's turned as it is.
                const double* position = target.getPosition();
                for (int i = 0; i < 3; ++i)
                {
                    centre[i] = position[i];
                    for (int k = 0; k < 3; ++k)
                        centre[i] += orientation[3 * k + i] * c.aim[k];
                }
            }
            double at[3];
            for (int i = 0; i < 3; ++i)
                at[i] = target.getPosition()[i] + muzzle.position[i] + along[i] * c.range - centre[i];
            target.setPosition(at);
        }
    };
    red->setWeaponMode(1);
    red->applyPayloadVariant(0);
    red->resetWeaponInstruments();
    EXPECT_TRUE(red->getGun(0).ammunitionLoaded);
    for (int fix = 0; fix < 3; ++fix)
    {
        hold(true);
        thread.simulateStep(kStep);
    }
    const int32_t before = red->getGun(0).gun->getRoundsLeft() + red->getGun(1).gun->getRoundsLeft();
    AI::CPlaneAI* pilot = AI::findPlaneAI(red);
    EXPECT_NE(pilot, nullptr);
    if (!pilot)
        return burst;
    // The pilot presses the triggers, as its gun attack does.
    pilot->addFireRequest(AI::FIRE_GUN_TRIGGERS, seconds);
    const int ticks = static_cast<int>(seconds / kStep + 0.5f);
    for (int tick = 0; tick < ticks && !(untilDown && burst.down >= 0); ++tick)
    {
        hold(false);
        thread.simulateStep(kStep);
        if (burst.down < 0 && AI::isObjectDisabled(blue))
            burst.down = tick;
    }
    burst.fired = before - red->getGun(0).gun->getRoundsLeft() - red->getGun(1).gun->getRoundsLeft();
    Kestrin::CAeroplane* hit = blue->getAeroplane();
    for (int32_t i = 0; hit && i < hit->getNumberOfItems(); ++i)
        if (auto* item = dynamic_cast<Kestrin::CItem*>(hit->getPointersToItems()[static_cast<size_t>(i)]))
            burst.hits += item->getHits();
    burst.shooter = red->getGID();
    if (const CBot* seated = blue->getCrewMember())
    {
        burst.pilotHealth = seated->getHealth();
        if (const CDamage* damage = CSimulationThread::damageOf(const_cast<CBot*>(seated)))
            burst.pilotAttacker = damage->getLastAttacker();
    }
    EXPECT_EQ(blue->getLastAttacker(), red->getGID());
    EXPECT_LT(blue->getLocalHealth(), 1.0f);
    return burst;
}

// Held still in the air, and both flying at 60 m/s on the line.
TEST_F(FighterGunsOnAircraft, RoundsFiredStraightAtAnAircraftHeldStillHitIt) { fireOnLine({150, 0, 0, 0}); }
TEST_F(FighterGunsOnAircraft, RoundsFiredStraightAtAnAircraftFlyingAheadOnTheSameCourseHitIt) { fireOnLine({150, 60, 0, 0}); }
// Turned and banked, as in a turning fight, at the close range of one.
TEST_F(FighterGunsOnAircraft, RoundsFiredStraightAtAnAircraftTurnedAndBankedHitIt) { fireOnLine({50, 60, 120, 60}); }
TEST_F(FighterGunsOnAircraft, RoundsFiredStraightAtAnAircraftTurnedHitIt) { fireOnLine({50, 60, 120, 0}); }
TEST_F(FighterGunsOnAircraft, RoundsFiredStraightAtAnAircraftBankedHitIt) { fireOnLine({50, 60, 0, 60}); }

// The shipped rifle-calibre rounds down a fighter in tens of hits: a burst
// of a few seconds from the two guns on the line at 150 m.
TEST_F(FighterGunsOnAircraft, AFewSecondsBurstOfRifleCalibreRoundsDownsTheAircraftAheadInTensOfHits)
{
    const SBurst burst = fireOnLine({150, 60, 0, 0}, 8.0f, true);
    ASSERT_FALSE(HasFailure());
    EXPECT_GE(burst.down, 0) << burst.hits << " hits of " << burst.fired << " rounds left it flying";
    EXPECT_GE(burst.hits, 5) << "not one round or two";
    EXPECT_LE(burst.hits, 60) << "tens of hits, not hundreds";
}

// Rounds into the cockpit from dead astern go through the linen of the tail
// and the fuselage to the pilot's figure: they wound him, then kill him, in
// the shooter's name.
TEST_F(FighterGunsOnAircraft, ABurstIntoTheCockpitFromDeadAsternWoundsThePilotThenKillsHim)
{
    static constexpr double kCockpit[3] = {-0.3, 0.6, 0}; // his trunk, over the seat
    const SBurst burst = fireOnLine({150, 60, 0, 0, kCockpit}, 4.0f, false);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(burst.pilotAttacker, burst.shooter) << burst.hits << " hits of " << burst.fired << " rounds, none on the pilot";
    EXPECT_LT(burst.pilotHealth, 0.01f) << "a burst into the cockpit kills him";
    EXPECT_GE(burst.down, 0);
}

// Each shipped type comes down under the two rifle-calibre guns from dead
// astern at 100 and 150 m: the rounds meet it where it is and go through its
// skin to what lies inside.
class FighterGunsOnEachType : public FighterGunsOnAircraft,
                              public ::testing::WithParamInterface<std::pair<const char*, double>>
{
};

TEST_P(FighterGunsOnEachType, ABurstFromDeadAsternDownsIt)
{
    SLineCase c{GetParam().second, 60, 0, 0};
    c.target = GetParam().first;
    const SBurst burst = fireOnLine(c, 20.0f, true);
    ASSERT_FALSE(HasFailure());
    std::printf("%s from %.0f m: %d rounds fired, %d hits on its parts, down after %.2f s, its pilot's health %.2f\n",
                c.target, c.range, burst.fired, burst.hits, burst.down >= 0 ? burst.down * kStep : -1.0,
                burst.pilotHealth);
    EXPECT_GE(burst.down, 0) << burst.hits << " hits of " << burst.fired << " rounds left it flying";
}

INSTANTIATE_TEST_SUITE_P(ShippedTypes, FighterGunsOnEachType,
                         ::testing::Values(std::make_pair("pipit", 100.0), std::make_pair("pipit", 150.0),
                                           std::make_pair("curlew", 100.0), std::make_pair("curlew", 150.0),
                                           std::make_pair("heron", 100.0), std::make_pair("heron", 150.0),
                                           std::make_pair("shrike", 100.0), std::make_pair("shrike", 150.0)),
                         [](const auto& info) {
                             return std::string(info.param.first) + "At" + std::to_string(static_cast<int>(info.param.second));
                         });
