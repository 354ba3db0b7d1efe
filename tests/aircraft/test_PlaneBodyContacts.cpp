// The aircraft's body contacts and propeller strikes: the contact force law
// (friction by speed, shallow contacts, a static other body), the
// softening by the damageable factor, a record that carries its force, the
// static-friction anchor, propeller strike limits by class and RPM, the
// maintenance filter and the physics test commands.
#include "CrewedPlaneTest.h"
#include "PlaneParts.h"

#include "aircraft/PlaneContactMessages.h"
#include "aircraft/PlaneControls.h"
#include "aircraft/PlaneMessages.h"

#include "collision/Convex.h"
#include "collision/ConvexInstance.h"
#include "collision/ConvexSet.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/TestMods.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

using namespace SimulationSystem;
using namespace aircraft_test;

namespace
{
// A contact of a unit-mass point body on a static surface below it: the
// normal points down into the surface, no lever arms.
SPlaneContactInput pointOnGround(double depth, const std::array<double, 3>& velocity)
{
    SPlaneContactInput in;
    in.normal = {0, -1, 0};
    in.depth = depth;
    in.velocity = velocity;
    in.surface = 0.1;
    in.ownInverseMass = 1.0;
    return in;
}
} // namespace

TEST(PlaneContactForce, FrictionDampingAndDepthTable)
{
    // k = 1.1, Z = 1: spring rate g x 11.
    const double spring = Kestrin::g_SeaLevelGravitation * 11.0;
    const struct
    {
        double depth;
        std::array<double, 3> velocity;
        double normal;   // expected normal force
        double friction; // expected force along -x, as a share of the normal force
    } cases[] = {
        // Deep enough for the full damping part; sliding at 2 m/s: full friction.
        {0.2, {2, 0, 0}, 0.2 * spring, 0.7},
        // Sliding at 0.5 m/s: half the friction.
        // Sliding at 0.5 m/s: half the friction, and the slow damping takes half of 0.5 Fn v.
        {0.2, {0.5, 0, 0}, 0.2 * spring, 0.35 + 0.125},
        // 0.05 m deep and sinking at 1 m/s: the damping part scaled by sin(0.5).
        {0.05, {0, -1, 0}, 0.05 * spring + 1.1 * 40.0 * std::sin(0.5), 0.0},
        // 0.2 m deep sinking at 1 m/s: damping unscaled.
        {0.2, {0, -1, 0}, 0.2 * spring + 1.1 * 40.0, 0.0},
        // Rising out fast: the force never pulls.
        {0.01, {0, 10, 0}, 0.0, 0.0},
    };
    for (const auto& c : cases)
    {
        const SPlaneContactForce out = calcPlaneContactForce(pointOnGround(c.depth, c.velocity));
        EXPECT_NEAR(out.normalForce, c.normal, 1e-6) << c.depth << " " << c.velocity[0] << " " << c.velocity[1];
        EXPECT_NEAR(out.force[1], c.normal, 1e-6);
        EXPECT_NEAR(-out.force[0], c.friction * c.normal, 1e-6);
    }
}

TEST(PlaneContactForce, SlowContactsDampTheWholeMotionAndTheSpin)
{
    SPlaneContactInput in = pointOnGround(0.2, {0.25, 0, 0});
    in.ownSpin = {1, 0, 0};
    const SPlaneContactForce out = calcPlaneContactForce(in);
    // m = 0.25: friction 0.7 x 0.25 Fn plus the slow damping 0.5 x 0.75 Fn x 0.25.
    EXPECT_NEAR(-out.force[0], out.normalForce * (0.7 * 0.25 + 0.5 * 0.75 * 0.25), 1e-6);
    EXPECT_NEAR(out.moment[0], -0.1 * out.springRate * 0.2 * 0.75, 1e-6);
    // A heavier body sees a stiffer spring: Z halves with the inverse mass.
    SPlaneContactInput heavy = in;
    heavy.ownInverseMass = 0.5;
    EXPECT_NEAR(calcPlaneContactForce(heavy).springRate, 2 * out.springRate, 1e-9);
    // Nothing moves that has no inverse mass on either side.
    SPlaneContactInput fixedPair = in;
    fixedPair.ownInverseMass = 0;
    EXPECT_EQ(calcPlaneContactForce(fixedPair).normalForce, 0);
}

namespace
{
class PlaneContactTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(plane.initialised);
        ASSERT_TRUE(plane->initKestrin());
        plane->setOptionsDamageable(1);
        plane->setMissionManagerDamageable(1);
    }
    // The first convex of the aircraft's collision image whose name matches.
    const Collision::CConvexInstance* convexNamed(const std::string& name)
    {
        return aircraft_test::convexNamed(*plane.plane, name);
    }
    const Collision::CConvexInstance* firstMappedConvex()
    {
        const Collision::CConvexSet* image = plane->getCollisionImage();
        for (const Collision::CConvexInstance* part : image->instances())
        {
            SPlanePart out;
            if (part && part->getConvex() && getEngineNumberByPartName(part->getConvex()->getName().c_str()) == 0 &&
                plane->getCollisionMap().count(part->getConvex()->getName()) &&
                plane->getCollisionMap().at(part->getConvex()->getName()).itemIdx >= 0)
                return part;
        }
        return nullptr;
    }
    SContactPoint contactAt(const Collision::CConvexInstance* own)
    {
        SContactPoint c{};
        const double* at = plane->getDynamicBody()->getPosition();
        std::copy(at, at + 3, c.m_Point);
        c.m_Point[1] -= 0.5;
        c.m_Normal[1] = -1;
        c.m_fDepth = 0.2f;
        c.m_OwnVelocity[0] = 2;
        c.m_pOwnPart = const_cast<Collision::CConvexInstance*>(own);
        return c;
    }

    CReports reports;
    CDamageHost host;
    SPlane plane{host, shippedConfig("pipit")};
};
} // namespace

TEST_F(PlaneContactTest, AConvexOutsideTheMapIsRefusedAndAGivenForceIsAppliedAsItIs)
{
    SContactPoint none{};
    EXPECT_FALSE(plane->onBodyContact(none));

    const Collision::CConvexInstance* part = firstMappedConvex();
    ASSERT_NE(part, nullptr);
    const int32_t item = plane->getCollisionMap().at(part->getConvex()->getName()).itemIdx;
    SContactPoint given = contactAt(part);
    given.m_Force[1] = 1000;
    EXPECT_TRUE(plane->onBodyContact(given));
    // The record is left as it came, and 0.02 of it waits on the item.
    EXPECT_EQ(given.m_Force[1], 1000.0f);
    const double* pushed = plane->getItemForce(item);
    ASSERT_NE(pushed, nullptr);
    double world[3];
    plane->getDynamicBody()->calcVector_bcsByVector_ocs(pushed, world);
    EXPECT_NEAR(world[1], 20.0, 1e-6);

    // The first body of a pair writes what it computed into the record.
    SContactPoint fresh = contactAt(part);
    EXPECT_TRUE(plane->onBodyContact(fresh));
    EXPECT_GT(fresh.m_Force[1], 0.0f);
    EXPECT_LT(fresh.m_Force[0], 0.0f); // friction against the slide
}

TEST_F(PlaneContactTest, SofteningByTheDamageableFactorOverTheFirstThirtySeconds)
{
    plane->setOptionsDamageable(0.5);
    const double start[3] = {0, 1000, 0};
    plane->getAeroplane()->setInTheFlight(start, 0, 60);
    const struct
    {
        double seconds, share;
    } table[] = {{10, 0.5}, {25, 0.75}, {35, 1.0}};
    double flown = 0;
    for (const auto& row : table)
    {
        while (plane->getAeroplane()->getInFlightTimer() < row.seconds - 1e-9 && flown < 60)
        {
            plane->getAeroplane()->simulation(0.02);
            flown += 0.02;
        }
        EXPECT_NEAR(plane->getContactSoftening(), row.share, 0.002) << row.seconds;
    }
    plane->setOptionsDamageable(1);
    EXPECT_EQ(plane->getContactSoftening(), 1.0);
}

TEST_F(PlaneContactTest, ASlowContactAnchorsTheItemAndAFarDriftReleasesIt)
{
    const Collision::CConvexInstance* part = firstMappedConvex();
    ASSERT_NE(part, nullptr);
    const int32_t item = plane->getCollisionMap().at(part->getConvex()->getName()).itemIdx;
    CPhysicsBody ground(0x5000, 0, &host, 0);
    ground.setStatic(true);
    Collision::CConvexInstance* groundPart = const_cast<Collision::CConvexInstance*>(part); // any convex marks the anchor
    SContactPoint slow = contactAt(part);
    slow.m_OwnVelocity[0] = 0.5f;
    slow.m_pHitBody = &ground;
    slow.m_pHitPart = groundPart;
    EXPECT_TRUE(plane->onBodyContact(slow));
    EXPECT_EQ(plane->getContactAnchor(item).convex, groundPart);
    EXPECT_NEAR(plane->getContactAnchor(item).distance, 0.0, 1e-6);
    // The step keeps the anchor of an item that took a push.
    plane->setExternalForcesAndMoments();
    EXPECT_EQ(plane->getContactAnchor(item).convex, groundPart);

    // The aircraft slides 0.2 m on: the anchor lets go.
    const double* at = plane->getDynamicBody()->getPosition();
    const double moved[3] = {at[0] + 0.2, at[1], at[2]};
    plane->getDynamicBody()->setPosition(moved);
    SContactPoint again = slow;
    std::fill(std::begin(again.m_Force), std::end(again.m_Force), 0.0f); // the first pass wrote them
    std::fill(std::begin(again.m_Reserved), std::end(again.m_Reserved), 0.0f);
    EXPECT_TRUE(plane->onBodyContact(again));
    EXPECT_EQ(plane->getContactAnchor(item).convex, nullptr);

    // An item that takes no push in a step loses its anchor.
    SContactPoint third = contactAt(part);
    third.m_OwnVelocity[0] = 0.5f;
    third.m_pHitBody = &ground;
    third.m_pHitPart = groundPart;
    EXPECT_TRUE(plane->onBodyContact(third));
    plane->setExternalForcesAndMoments();
    plane->setExternalForcesAndMoments();
    EXPECT_EQ(plane->getContactAnchor(item).convex, nullptr);
}

TEST(PlanePropStrikeLimits, ByClassAndRpm)
{
    // Type 4 belongs to the first class, type 1 to the second.
    const struct
    {
        int32_t type;
        double rpm;
        double limit;
    } table[] = {{1, 0, 30}, {1, 2000, 15}, {1, 1000, 22.5}, {4, 0, 7}, {4, 2000, 4}, {83, 0, 7}, {81, 0, 30}};
    for (const auto& row : table)
        EXPECT_NEAR(CPlane::calcPropStrikeLimit(row.type, row.rpm), row.limit, 1e-9) << row.type << " " << row.rpm;
    EXPECT_TRUE(CPlane::isFirstPropStrikeClass(45));
    EXPECT_FALSE(CPlane::isFirstPropStrikeClass(37));
}

TEST_F(PlaneContactTest, APropellerStrikeBreaksAboveItsLimitAndWearsBelowIt)
{
    Kestrin::CEngine* engine = plane->getAeroplane()->getPointerToEngine(0);
    ASSERT_NE(engine, nullptr);
    Kestrin::CAirscrew* airscrew = engine->getPointerToAirscrew();
    ASSERT_NE(airscrew, nullptr);
    // At rest the second class holds up to 30: a strike of 20 does not break it.
    EXPECT_EQ(CPlane::damageAirscrew(1, engine, airscrew, 20, 0), 0);
    EXPECT_FALSE(airscrew->isPropBroken());
    EXPECT_EQ(airscrew->getCollisionDamage(), 0); // only the first class wears
    // The first class at rest breaks above 7.
    EXPECT_EQ(CPlane::damageAirscrew(4, engine, airscrew, 6.9, 0), 0);
    EXPECT_FALSE(airscrew->isPropBroken());
    EXPECT_EQ(CPlane::damageAirscrew(4, engine, airscrew, 7.1, 0), 0);
    EXPECT_TRUE(airscrew->isPropBroken());

    // Not damageable: nothing, whatever the strike.
    plane->setOptionsDamageable(0);
    EXPECT_EQ(plane->damageAirscrew(1, 1000, 0), PlaneResult::kNotExists);
    plane->setOptionsDamageable(1);
    // An engine the aircraft does not have.
    EXPECT_EQ(plane->damageAirscrew(3, 1, 0), PlaneResult::kOutOfRange);
    EXPECT_EQ(reports.countOf("the number of Airscrew is out of range: [1...1]! numAirscrew = 3"), 1u);
    EXPECT_EQ(CPlane::damageAirscrew(1, engine, nullptr, 1, 0), PlaneResult::kNullPointer);
}

TEST_F(PlaneContactTest, AStoppedPropellerDoesNotCutButAStruckPartTakesATurningOne)
{
    const Collision::CConvexInstance* part = firstMappedConvex();
    ASSERT_NE(part, nullptr);
    Kestrin::CAirscrew* airscrew = plane->getAeroplane()->getPointerToEngine(0)->getPointerToAirscrew();
    EXPECT_EQ(plane->collisionByAirscrew(part, airscrew), PlaneResult::kNotExists); // at rest
    EXPECT_EQ(plane->collisionByAirscrew(nullptr, airscrew), PlaneResult::kAbsent);
    EXPECT_EQ(CPlane::collisionByAirscrew(nullptr, 0, false, airscrew), PlaneResult::kNullPointer);
    plane->setOptionsDamageable(0);
    EXPECT_EQ(plane->collisionByAirscrew(part, airscrew), PlaneResult::kNotExists);
}

TEST_F(PlaneContactTest, MaintenanceFilter)
{
    EXPECT_EQ(plane->filterMaintenanceState(0), 0u);
    // No re-arming goes on: the re-arm request is kept but not published.
    EXPECT_EQ(plane->filterMaintenanceState(0x0F00), 0u);
    EXPECT_EQ(plane->getMaintenanceWord(), 0x0F00u);
    // The engines stand still: the conditional services pass.
    EXPECT_TRUE(plane->checkConditionsForMaintain());
    EXPECT_EQ(plane->filterMaintenanceState(0x00F3), 0x00F3u);
    // A running engine holds them back.
    const double start[3] = {0, 1000, 0};
    plane->getAeroplane()->setInTheFlight(start, 0, 60);
    EXPECT_FALSE(plane->checkConditionsForMaintain());
    EXPECT_EQ(plane->filterMaintenanceState(0x0FF3), 0x0003u);
}

namespace
{
class PlaneTestCommandsTest : public CCrewedPlaneTest
{
protected:
    void SetUp() override
    {
        CCrewedPlaneTest::SetUp();
        Kestrin::CTestMods::instance().reset();
    }
};
} // namespace

TEST_F(PlaneTestCommandsTest, APressAndReleaseInOneStepReplayTheEventAndFlipTheToggle)
{
    Kestrin::CAeroplane* aeroplane = plane->getAeroplane();
    crew.controller.setButton(PlaneControl::kTestReservedAction, buttonState(false, false, 1, 1));
    tick();
    EXPECT_EQ(aeroplane->getTestEventCalls(), 2); // true, then false
    EXPECT_FALSE(aeroplane->getTestEvent());
    EXPECT_TRUE(aeroplane->getTestEventToggled());
    EXPECT_EQ(plane->getTestEvent(), 0);
    EXPECT_EQ(plane->getTestEventToggle(), 1);
    // A second press holds the event and flips the toggle back.
    crew.controller.setButton(PlaneControl::kTestReservedAction, buttonState(true, false, 1, 0));
    tick();
    EXPECT_TRUE(aeroplane->getTestEvent());
    EXPECT_FALSE(aeroplane->getTestEventToggled());
    EXPECT_EQ(plane->getTestEvent(), 1);
}

TEST_F(PlaneTestCommandsTest, TheRecordCommandNeedsAnAnimationTestSystem)
{
    Kestrin::CTestMods& mods = Kestrin::CTestMods::instance();
    crew.controller.setButton(PlaneControl::kTestAssRecord, buttonState(true, false, 1, 0));
    tick();
    EXPECT_EQ(mods.getConfigReadCount(), 0);
    EXPECT_EQ(mods.getSwitchCount(), 0);

    plane->getAeroplane()->installTestSystem(false);
    // Two presses and a release: two switches (the player is aboard), two reads.
    crew.controller.setButton(PlaneControl::kTestAssRecord, buttonState(true, false, 2, 1));
    tick();
    EXPECT_EQ(mods.getSwitchCount(), 2);
    EXPECT_EQ(mods.getConfigReadCount(), 2);
}

TEST_F(PlaneContactTest, AStoppedPropellerTouchingAnotherAircraftDoesNotCutItButIsStillStruck)
{
    SPlane other{host, shippedConfig("pipit"), false, 101, 0x1800};
    ASSERT_TRUE(other.initialised);
    ASSERT_TRUE(other->initKestrin());
    const Collision::CConvexInstance* propeller = convexNamed("Eng0_Spin0");
    ASSERT_NE(propeller, nullptr);
    const Collision::CConvexSet* image = other->getCollisionImage();
    ASSERT_NE(image, nullptr);
    const Collision::CConvexInstance* struck = nullptr;
    for (const Collision::CConvexInstance* part : image->instances())
        if (part && part->getConvex() && other->getCollisionMap().count(part->getConvex()->getName()) &&
            other->getCollisionMap().at(part->getConvex()->getName()).itemIdx >= 0 &&
            getEngineNumberByPartName(part->getConvex()->getName().c_str()) == 0)
        {
            struck = part;
            break;
        }
    ASSERT_NE(struck, nullptr);
    auto ramHits = [&] { return aircraft_test::ramHits(*other->getAeroplane()); };
    // The propeller at rest meets the other aircraft at 40 m/s: it breaks
    // (a strike of 44 against the limit 30) and cuts nothing.
    SContactPoint c = contactAt(propeller);
    c.m_OwnVelocity[0] = 40;
    c.m_pHitBody = other.plane.get();
    c.m_pHitPart = const_cast<Collision::CConvexInstance*>(struck);
    EXPECT_TRUE(plane->onBodyContact(c));
    EXPECT_EQ(ramHits(), 0);
    EXPECT_TRUE(plane->getPointerToAirscrew(1)->isPropBroken());
    EXPECT_FALSE(other->getPointerToAirscrew(1)->isPropBroken());
}
