// Two Shrikes of the close-combat mission on one line: the one behind fires
// its guns straight at the one ahead, both held on the same course and
// speed, and the rounds hit and damage the aircraft ahead.
#include "WorldDoubles.h"

#include "ai/plane/pilot/ObjectRef.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"

#include "platform/physics/Aeroplane.h"

#include <gtest/gtest.h>

#include <cmath>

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
};

class FighterGunsOnAircraft : public WorldCreationTest
{
protected:
    void fireOnLine(const SLineCase c);
};
} // namespace

void FighterGunsOnAircraft::fireOnLine(const SLineCase c)
{
    ASSERT_NE(open("Missions/CloseCombat.mission"), nullptr);
    ASSERT_NE(thread.createObject("LuaScripts/WorldObjects/BatchFactory.txt"), nullptr);
    thread.simulateStep(kStep);
    CPlane* red = nullptr;
    CPlane* blue = nullptr;
    for (CPhysicsBody* body : thread.getObjectList())
        if (auto* plane = dynamic_cast<CPlane*>(body))
            (plane->getAttr().m_CountryID == 101 ? red : blue) = plane;
    ASSERT_NE(red, nullptr);
    ASSERT_NE(blue, nullptr);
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
        const double speed = std::sqrt(muzzle.velocity[0] * muzzle.velocity[0] + muzzle.velocity[1] * muzzle.velocity[1] +
                                       muzzle.velocity[2] * muzzle.velocity[2]);
        ASSERT_GT(speed, 0);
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
            const TVec3d centre = blue->getBoundsCenterWorld(true);
            double at[3];
            for (int i = 0; i < 3; ++i)
                at[i] = target.getPosition()[i] + muzzle.position[i] + along[i] * c.range - centre[i];
            target.setPosition(at);
        }
    };
    red->setWeaponMode(1);
    red->applyPayloadVariant(0);
    red->resetWeaponInstruments();
    ASSERT_TRUE(red->getGun(0).ammunitionLoaded);
    for (int fix = 0; fix < 3; ++fix)
    {
        hold(true);
        thread.simulateStep(kStep);
    }
    const int32_t before = red->getGun(0).gun->getRoundsLeft() + red->getGun(1).gun->getRoundsLeft();
    AI::CPlaneAI* pilot = AI::findPlaneAI(red);
    ASSERT_NE(pilot, nullptr);
    // The pilot presses the triggers for a second, as its gun attack does.
    pilot->addFireRequest(AI::FIRE_GUN_TRIGGERS, 1.0f);
    for (int tick = 0; tick < 100; ++tick)
    {
        hold(false);
        thread.simulateStep(kStep);
    }
    const int32_t fired = before - red->getGun(0).gun->getRoundsLeft() - red->getGun(1).gun->getRoundsLeft();
    EXPECT_GT(fired, 10);
    EXPECT_EQ(blue->getLastAttacker(), red->getGID());
    EXPECT_LT(blue->getLocalHealth(), 1.0f);
}

// Held still in the air, and both flying at 60 m/s on the line.
TEST_F(FighterGunsOnAircraft, RoundsFiredStraightAtAnAircraftHeldStillHitIt) { fireOnLine({150, 0, 0, 0}); }
TEST_F(FighterGunsOnAircraft, RoundsFiredStraightAtAnAircraftFlyingAheadOnTheSameCourseHitIt) { fireOnLine({150, 60, 0, 0}); }
// Turned and banked, as in a turning fight, at the close range of one.
TEST_F(FighterGunsOnAircraft, RoundsFiredStraightAtAnAircraftTurnedAndBankedHitIt) { fireOnLine({50, 60, 120, 60}); }
TEST_F(FighterGunsOnAircraft, RoundsFiredStraightAtAnAircraftTurnedHitIt) { fireOnLine({50, 60, 120, 0}); }
TEST_F(FighterGunsOnAircraft, RoundsFiredStraightAtAnAircraftBankedHitIt) { fireOnLine({50, 60, 0, 60}); }
