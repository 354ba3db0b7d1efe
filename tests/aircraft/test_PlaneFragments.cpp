// Broken-off parts: a wing shot off becomes a fragment that owns its own
// physics aeroplane, falls in fine sub-steps near the ground, raises one
// cloud of dust and goes after its life span; an engine that comes off
// burning lets its fire die away in 20 s and its leaks in 3 s; a repaired
// part takes its fragment away; without a record, on a dedicated server or
// with a configuration of another class no aeroplane is left behind; a
// fragment's contacts push its own items over its sub-step, and the
// propeller of an engine fragment cuts and breaks as an aircraft's does.
#include "PlaneItemIndex.h"
#include "PlaneParts.h"
#include "PlaneTestHost.h"

#include "aircraft/PlaneFragment.h"

#include "collision/Convex.h"
#include "collision/ConvexInstance.h"
#include "collision/ConvexSet.h"

#include "objects/BatchObject.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/Engine.h"
#include "platform/physics/Kestrin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace SimulationSystem;
using namespace aircraft_test;

namespace
{
constexpr char kFragmentPath[] = "LuaScripts/WorldObjects/Planes/Fragments/AeroplaneFragment.txt";
constexpr char kDust[] = "LuaScripts/WorldObjects/Emitters/DustBlow1.txt";

class PlaneFragmentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.makers[kFragmentPath] = [this](int32_t gid) {
            return std::make_unique<CAeroplaneFragment>(gid, 0, &host);
        };
        host.setConfig(kFragmentPath, readFile(kFragmentPath).c_str());
        ASSERT_TRUE(plane.initialised);
        ASSERT_TRUE(plane->initKestrin());
        ASSERT_EQ(plane->getPlaneConfig().fragmentPath, kFragmentPath);
        const double start[3] = {0, 400, 0};
        ASSERT_EQ(plane->getAeroplane()->setInTheFlight(start, 0, 60), 0);
        plane->simulate(0.02f);
    }
    Kestrin::CItem* item(const char* name) { return aircraft_test::item(*plane.plane, name); }
    int32_t itemIndex(const char* name) { return aircraft_test::itemIndex(*plane.plane, name); }
    // Shoots the part off and ticks the aircraft: the fragment made of it.
    CAeroplaneFragment* breakOff(const char* name)
    {
        Kestrin::CItem* part = item(name);
        if (!part)
            return nullptr;
        part->setLife(0);
        const size_t before = host.owned.size();
        plane->simulate(0.02f);
        if (host.owned.size() != before + 1)
            return nullptr;
        return dynamic_cast<CAeroplaneFragment*>(host.owned.back().get());
    }
    size_t made(const char* path) const { return static_cast<size_t>(host.createdOf(path)); }
    CReports reports;
    CDamageHost host;
    SPlane plane{host, shippedConfig("pipit"), false, 201};
};
} // namespace

TEST_F(PlaneFragmentTest, AWingShotOffFallsRaisesOneCloudAndGoesAfterItsLifeSpan)
{
    const int32_t planes = Kestrin::g_nNumPlanes;
    const int32_t wing = itemIndex("WingL");
    CAeroplaneFragment* fragment = breakOff("WingL");
    ASSERT_NE(fragment, nullptr);
    EXPECT_FALSE(plane->getAeroplane()->isItemPresent(wing));
    EXPECT_EQ(Kestrin::g_nNumPlanes, planes + 1); // the fragment's own aeroplane
    ASSERT_NE(fragment->getAeroplane(), nullptr);
    EXPECT_TRUE(fragment->getAeroplane()->isItemPresent(wing));
    EXPECT_FALSE(fragment->getAeroplane()->isItemPresent(0));
    EXPECT_EQ(fragment->getType(), GOT_DEBRIS);
    EXPECT_EQ(fragment->getAttr().m_CountryID, 201);
    EXPECT_EQ(fragment->getAttr().m_Flags0, 7);
    EXPECT_EQ(fragment->getBodyOwnerId(), plane->getGID());
    EXPECT_EQ(fragment->getNamedParts().size(), plane->getCollisionMap().size());
    // A second part breaks off only when it has been shot off as well.
    plane->simulate(0.02f);
    EXPECT_EQ(made(kFragmentPath), 1u);

    const double span = fragment->getLifeSpan();
    const double distance = fragment->getAeroplane()->getContactDistance();
    EXPECT_DOUBLE_EQ(span, 20 + 40 * std::min(0.2 * distance, 1.0));
    const double startHeight = fragment->getDynamicBody()->getPosition()[1];
    bool coarse = false;
    int ticks = 0;
    while (!fragment->isMarkedForRemoval() && ticks < 50 * 70)
    {
        fragment->simulate(0.02f);
        ++ticks;
        if (ticks == 25)
            EXPECT_EQ(fragment->getPhysicsStep(), CAeroplaneFragment::kFineStep) << "the first second";
        if (ticks == 75 && fragment->getDynamicBody()->getPosition()[1] > startHeight - 200)
            coarse = fragment->getPhysicsStep() == 0.02f;
    }
    EXPECT_TRUE(coarse) << "free fall high above the ground in whole ticks";
    EXPECT_LT(fragment->getDynamicBody()->getPosition()[1], 5.0); // it came down
    EXPECT_EQ(fragment->getPhysicsStep(), CAeroplaneFragment::kFineStep); // on the ground
    ASSERT_TRUE(fragment->isMarkedForRemoval());
    EXPECT_NEAR(fragment->getLifeTime(), span, 0.021);
    EXPECT_TRUE(fragment->isDustMade());
    EXPECT_EQ(made(kDust), 1u);

    // Removing the fragment deletes its aeroplane.
    host.removeObject(fragment);
    EXPECT_EQ(Kestrin::g_nNumPlanes, planes);
    EXPECT_EQ(reports.texts.size(), 0u) << reports.texts.front();
}

TEST_F(PlaneFragmentTest, AnEngineThatComesOffBurningBurnsOutInTwentySecondsAndItsLeaksInThree)
{
    plane->setEngineFireIntensity(1, 1.0);
    const int32_t engineItem = itemIndex("Engine1");
    CAeroplaneFragment* fragment = breakOff("Engine1");
    ASSERT_NE(fragment, nullptr);
    SFuelEffect leak;
    leak.kind = kFuelEffectLeak;
    leak.part = engineItem;
    leak.intensity = 1;
    fragment->getEffects().fuelEffects[777] = leak;
    leak.part = itemIndex("WingR"); // a part the fragment did not take
    fragment->getEffects().fuelEffects[778] = leak;

    fragment->simulate(0.02f);
    fragment->rotateRenderRecords();
    ASSERT_TRUE(fragment->isAnimationInitialised());
    EXPECT_TRUE(fragment->isBurningMarked());
    const SFragmentEngineEffects& engine = fragment->getEffects().engines[0];
    EXPECT_NE(engine.engine, nullptr);
    EXPECT_NE(engine.airscrew, nullptr);
    EXPECT_TRUE(engine.engine->isFuelDisconnected());
    EXPECT_EQ(fragment->getEffects().fuelEffects.count(778), 0u); // cleared, then dropped

    // The animation values every fragment shows: second-world-war set.
    const SBodyRenderRecord& shown = fragment->getRenderRecord(false);
    auto has = [&](int32_t id) {
        return std::any_of(shown.m_Args.begin(), shown.m_Args.end(), [&](const SAnimationVal& v) { return v.m_iId == id; });
    };
    EXPECT_TRUE(has(20100));
    EXPECT_TRUE(has(14139));
    EXPECT_TRUE(has(50400));
    EXPECT_FALSE(has(45400));

    auto runFor = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / 0.02)); ++i)
            fragment->simulate(0.02f);
    };
    runFor(2.0);
    ASSERT_TRUE(fragment->getEffects().fuelEffects.count(777));
    EXPECT_GT(fragment->getEffects().fuelEffects.at(777).intensity, 0.0);
    runFor(1.1);
    EXPECT_EQ(fragment->getEffects().fuelEffects.count(777), 0u); // died away and dropped
    EXPECT_NEAR(engine.fireIntensity, 1.0 - 3.1 / 20.0, 0.03);
    runFor(17.0);
    EXPECT_EQ(engine.fireIntensity, 0.0);
    EXPECT_EQ(engine.fireValue, 0.0);
}

TEST_F(PlaneFragmentTest, ARepairedPartTakesItsFragmentAway)
{
    CAeroplaneFragment* fragment = breakOff("Tail");
    ASSERT_NE(fragment, nullptr);
    for (int i = 0; i < 5; ++i)
        fragment->simulate(0.02f);
    EXPECT_FALSE(fragment->isMarkedForRemoval());
    item("Tail")->reConnectToBaseItem();
    fragment->simulate(0.02f);
    EXPECT_TRUE(fragment->isMarkedForRemoval());
    EXPECT_TRUE(fragment->isReConnected());
    EXPECT_EQ(fragment->getDynamicBody(), nullptr);
}

TEST_F(PlaneFragmentTest, WithoutARecordOnADedicatedServerOrAnotherClassNoAeroplaneIsLeft)
{
    const int32_t planes = Kestrin::g_nNumPlanes;
    Kestrin::CItem* tail = item("Tail");
    tail->setLife(0);
    EXPECT_TRUE(plane->createAeroplaneFragments(plane->getAeroplane(), nullptr));
    EXPECT_TRUE(tail->isSystemHidden());
    EXPECT_TRUE(tail->isSystemDeleted());
    EXPECT_EQ(made(kFragmentPath), 0u);
    // Nothing more to let go.
    EXPECT_FALSE(plane->createAeroplaneFragments(plane->getAeroplane(), plane->createAeroplaneFragmentsInitData()));

    host.dedicated = true;
    Kestrin::CItem* rudder = item("Rudder");
    rudder->setLife(0);
    plane->simulate(0.02f);
    EXPECT_TRUE(rudder->isSystemDeleted());
    EXPECT_EQ(made(kFragmentPath), 0u);
    host.dedicated = false;

    // A configuration of another class is made and left as it is; the
    // aeroplane made for it goes.
    host.makers[kFragmentPath] = [this](int32_t gid) { return std::make_unique<CPhysicsBody>(gid, 0, &host, 0); };
    item("AileronL")->setLife(0);
    plane->simulate(0.02f);
    EXPECT_EQ(made(kFragmentPath), 1u);
    EXPECT_EQ(Kestrin::g_nNumPlanes, planes);
    EXPECT_EQ(plane->getFragmentRecord()->aeroplane, nullptr);
    EXPECT_EQ(reports.texts.size(), 0u) << reports.texts.front();
}

namespace
{
// A convex of the aircraft that the collision map puts on an item (and
// that is no propeller).
const Collision::CConvexInstance* convexOnItem(const CPlane& plane, int32_t item)
{
    if (const Collision::CConvexSet* image = plane.getCollisionImage())
        for (const Collision::CConvexInstance* part : image->instances())
        {
            if (!part || !part->getConvex())
                continue;
            const std::string& name = part->getConvex()->getName();
            const auto found = plane.getCollisionMap().find(name);
            if (found != plane.getCollisionMap().end() && found->second.itemIdx == item &&
                getEngineNumberByPartName(name.c_str()) == 0)
                return part;
        }
    return nullptr;
}

// A vector of an item of an aeroplane in world axes.
void itemVectorToWorld(Kestrin::CAeroplane& aeroplane, int32_t item, const double ics[3], double wcs[3])
{
    double acs[3];
    aeroplane.getPointersToItems()[static_cast<size_t>(item)]->calcVector_bcsByVector_ocs(ics, acs);
    aeroplane.getPointerToDynamicBody()->calcVector_bcsByVector_ocs(acs, wcs);
}
} // namespace

TEST_F(PlaneFragmentTest, AFragmentTakesContactsOnItsOwnItemsDampedOverItsSubStep)
{
    const int32_t wing = itemIndex("WingL");
    CAeroplaneFragment* fragment = breakOff("WingL");
    ASSERT_NE(fragment, nullptr);
    const Collision::CConvexInstance* part = convexOnItem(*plane.plane, wing);
    ASSERT_NE(part, nullptr);
    SContactPoint none{};
    EXPECT_FALSE(fragment->onBodyContact(none));

    CPhysicsBody ground(0x5000, 0, &host, 0);
    ground.setStatic(true);
    // Sinking at speed into the ground 0.2 m deep (no friction, no slow
    // damping): the normal force is the spring d Ks plus the damping part.
    auto contact = [&](float sinking) {
        SContactPoint c{};
        const double* at = fragment->getDynamicBody()->getPosition();
        std::copy(at, at + 3, c.m_Point);
        c.m_Point[1] -= 0.1;
        c.m_Normal[1] = -1;
        c.m_fDepth = 0.2f;
        c.m_OwnVelocity[1] = -sinking;
        c.m_pOwnPart = const_cast<Collision::CConvexInstance*>(part);
        c.m_pHitBody = &ground;
        return c;
    };
    // The damping constant the law ran with: fd / Ks = 2 D / (10 g).
    auto damping = [&] {
        SContactPoint still = contact(0), sinking = contact(2);
        EXPECT_TRUE(fragment->onBodyContact(still));
        EXPECT_TRUE(fragment->onBodyContact(sinking));
        const double spring = still.m_Force[1] / 0.2;
        return (sinking.m_Force[1] - still.m_Force[1]) / spring * 10 * Kestrin::g_SeaLevelGravitation / 2;
    };
    ASSERT_EQ(fragment->getPhysicsStep(), 0.02);
    EXPECT_NEAR(damping(), 40.0, 0.01); // as an aircraft's at a whole tick
    for (int i = 0; i < 3; ++i)
        fragment->simulate(0.02f);
    ASSERT_EQ(fragment->getPhysicsStep(), CAeroplaneFragment::kFineStep);
    EXPECT_NEAR(damping(), 200.0, 0.05); // five times in fine sub-steps

    // A force the first body of the pair gave reaches the item whole: its
    // impulse over the sub-step, handed on as a force at the next step.
    fragment->collisionSimulate();
    EXPECT_EQ(fragment->getForceWeight(), 0.0);
    SContactPoint given = contact(0);
    given.m_Force[1] = 500;
    EXPECT_TRUE(fragment->onBodyContact(given));
    EXPECT_NEAR(fragment->getForceWeight(), 500 * CAeroplaneFragment::kFineStep, 1e-9);
    fragment->collisionSimulate();
    double world[3];
    itemVectorToWorld(*fragment->getAeroplane(), wing,
                      fragment->getAeroplane()->getPointersToItems()[static_cast<size_t>(wing)]->getExternalForce_ocs(),
                      world);
    EXPECT_NEAR(world[0], 0.0, 1e-6);
    EXPECT_NEAR(world[1], 500.0, 1e-6);
    EXPECT_NEAR(world[2], 0.0, 1e-6);

    // A slow contact anchors the item on the other convex.
    SContactPoint slow = contact(0);
    slow.m_pHitPart = const_cast<Collision::CConvexInstance*>(part); // any convex marks the anchor
    EXPECT_TRUE(fragment->onBodyContact(slow));
    EXPECT_EQ(fragment->getContactAnchor(wing).convex, part);
}

TEST_F(PlaneFragmentTest, AnEngineFragmentsPropellerCutsAnotherAircraftAndItsParticlesFlyATenthApart)
{
    SPlane other{host, shippedConfig("pipit"), false, 101, 0x1800};
    ASSERT_TRUE(other->initKestrin());
    other->setOptionsDamageable(1);
    other->setMissionManagerDamageable(1);
    const double start[3] = {0, 400, 50};
    ASSERT_EQ(other->getAeroplane()->setInTheFlight(start, 0, 60), 0);
    const int32_t engineItem = itemIndex("Engine1");
    CAeroplaneFragment* fragment = breakOff("Engine1");
    ASSERT_NE(fragment, nullptr);
    fragment->simulate(0.02f); // takes its engine over
    Kestrin::CAirscrew* airscrew = fragment->getEffects().engines[0].airscrew;
    ASSERT_NE(airscrew, nullptr);
    fragment->getEffects().engines[0].engine->setRunning(0.8); // its propeller turning
    ASSERT_GE(airscrew->calcPropArc(), 360.0 / Kestrin::g_RotationSpeedToRPM);

    const Collision::CConvexInstance* propeller = convexNamed(*plane.plane, "Eng0_Spin0");
    const Collision::CConvexInstance* struck = convexOnItem(*other.plane, itemIndex("WingR"));
    ASSERT_NE(propeller, nullptr);
    ASSERT_NE(struck, nullptr);
    host.effectClasses["LuaScripts\\WorldObjects\\Trash\\BatchTrashPlane.txt"] = kBatchTrashClass;
    const size_t particles = host.effects.size();

    // A touch of an own convex on one of the other aircraft's at a speed.
    auto touch = [&](const Collision::CConvexInstance* own, const Collision::CConvexInstance* hit, float speed) {
        SContactPoint c{};
        const double* at = fragment->getDynamicBody()->getPosition();
        std::copy(at, at + 3, c.m_Point);
        c.m_Normal[0] = 1;
        c.m_fDepth = 0.05f;
        c.m_OwnVelocity[0] = speed;
        c.m_pOwnPart = const_cast<Collision::CConvexInstance*>(own);
        c.m_pHitBody = other.plane.get();
        c.m_pHitPart = const_cast<Collision::CConvexInstance*>(hit);
        EXPECT_TRUE(fragment->onBodyContact(c));
    };
    // Its turning propeller meets the other aircraft at 40 m/s: the wing is
    // cut, a particle flies and the propeller breaks (44 against 30).
    touch(propeller, struck, 40);
    EXPECT_GT(ramHits(*other->getAeroplane()), 0);
    EXPECT_EQ(host.effects.size(), particles + 1);
    EXPECT_TRUE(airscrew->isPropBroken());
    EXPECT_LT(fragment->getParticleTimer(), 0.0);

    // The other aircraft's propeller strikes the fragment's engine slowly:
    // the part takes it, but the next particle waits 0.1 s.
    const Collision::CConvexInstance* theirs = convexNamed(*other.plane, "Eng0_Spin0");
    const Collision::CConvexInstance* engine = convexOnItem(*plane.plane, engineItem);
    ASSERT_NE(theirs, nullptr);
    ASSERT_NE(engine, nullptr);
    auto strike = [&] { touch(engine, theirs, 1); };
    const int32_t before = ramHits(*fragment->getAeroplane());
    strike();
    EXPECT_GT(ramHits(*fragment->getAeroplane()), before);
    EXPECT_EQ(host.effects.size(), particles + 1);
    for (int i = 0; i < 6; ++i)
        fragment->simulate(0.02f);
    strike();
    EXPECT_EQ(host.effects.size(), particles + 2);
    strike();
    EXPECT_EQ(host.effects.size(), particles + 2);
    EXPECT_FALSE(other->getPointerToAirscrew(1)->isPropBroken()) << "a slow strike only wears it";
}

TEST_F(PlaneFragmentTest, AFragmentShowsItsPartsThroughTheExteriorAnimationAsTheirEffectsDieAway)
{
    plane->setEngineFireIntensity(1, 1.0);
    CAeroplaneFragment* fragment = breakOff("Engine1");
    ASSERT_NE(fragment, nullptr);
    // A leaking oil cooler it took with it.
    SExteriorCoolerAnimation& cooler = fragment->getExteriorAnimationData().oilCoolers[0];
    cooler.argument = 13900;
    cooler.leakRate = 1;
    cooler.value = 1;
    fragment->simulate(0.02f);
    fragment->rotateRenderRecords();
    const SFragmentEngineEffects& engine = fragment->getEffects().engines[0];
    // Bound to the fragment's own aeroplane and engine, not the aircraft's.
    EXPECT_EQ(fragment->getExteriorAnimationData().aeroplane, fragment->getAeroplane());
    EXPECT_EQ(fragment->getExteriorAnimationData().engines[0].engine, engine.engine);
    auto shown = [&](int32_t id) {
        const SBodyRenderRecord& record = fragment->getRenderRecord(false);
        for (const SAnimationVal& v : record.m_Args)
            if (v.m_iId == id)
                return static_cast<double>(v.m_fValue);
        return -1.0;
    };
    EXPECT_EQ(shown(10), 1.0); // the row every exterior shows
    EXPECT_NEAR(shown(50300), engine.fireValue, 1e-6); // engine 1's fire
    EXPECT_NEAR(shown(13900), cooler.value, 1e-6);
    // A burning part's leaks are gone within 3 s.
    for (int i = 0; i < 155; ++i)
        fragment->simulate(0.02f);
    EXPECT_EQ(cooler.leakRate, 0.0);
    EXPECT_EQ(cooler.value, 0.0);
}
