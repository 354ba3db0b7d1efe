// Ballistic bodies: release, flight, arming, fuses, detonation, rockets.
#include "StoreTestSupport.h"

#include "ballistics/Ballistics.h"

#include "objects/MathHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

using namespace SimulationSystem;
using namespace StoreNames;
using namespace StoreTest;
using namespace BatchNames;

namespace
{
const double kHigh[3] = {0, 1000, 0};
const float kAhead[3] = {100, 0, 0};

SContactPoint hitAt(double x, double y, double z, float nx = 0, float ny = 1, float nz = 0)
{
    SContactPoint hit{};
    hit.m_Point[0] = x;
    hit.m_Point[1] = y;
    hit.m_Point[2] = z;
    hit.m_Normal[0] = nx;
    hit.m_Normal[1] = ny;
    hit.m_Normal[2] = nz;
    return hit;
}

// A store hung on a carrier and released high up, moving ahead.
template <class T>
T* released(SStoreFixture& f, CTestCarrier& carrier, const char* path, const float* velocity = kAhead,
            const float* direction = nullptr)
{
    T* store = f.make<T>(path, 0, carrier.getGID());
    if (!store || !carrier.hang(store))
        return nullptr;
    f.run(store, 1); // a tick on the pylon
    EXPECT_TRUE(CTestCarrier::release(store, kHigh, velocity, direction, 0));
    return store;
}
} // namespace

TEST(Ballistics, ABodyReadsItsKeysAndRefusesToExistWithoutAName)
{
    SStoreFixture f;
    CBallistics* bomb = f.make<CBallistics>(kBomb);
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(bomb->getType(), GOT_AMMO);
    ASSERT_NE(bomb->getParameters(), nullptr);
    EXPECT_FLOAT_EQ(bomb->getParameters()->m_fMass, 50.0f);
    EXPECT_TRUE(bomb->getParameters()->m_bFuseActive);
    EXPECT_FLOAT_EQ(bomb->getLifeTime(), 60.0f);
    EXPECT_TRUE(bomb->isLive());
    EXPECT_EQ(f.make<CRocket>(kRocket)->getType(), GOT_ROCKET);

    CFGREADER nameless;
    const char text[] = "class_name = CCumulativeRocket\nMass = 10\n";
    nameless.ParseText(text, sizeof text - 1, "Nameless.txt");
    CBallistics plain(990 << 10, 0, &f.host);
    EXPECT_FALSE(plain.init(&nameless, SObjectAttr{}));
    CCumulativeRocket jet(991 << 10, 0, &f.host);
    EXPECT_FALSE(jet.init(&nameless, SObjectAttr{})) << "a rocket without a flight is refused";
    EXPECT_EQ(jet.setMotion(kHigh, kAhead, nullptr), 1) << "no flight model: it cannot move";
    plain.uninit();
    jet.uninit();
}

TEST(Ballistics, OnThePylonOnlyTheAnimationRunsAndTheFlightStartsOnTheBodysThirdTick)
{
    SStoreFixture f;
    CTestCarrier carrier(60 << 10, &f.host);
    CBallistics* bomb = f.make<CBallistics>(kBomb, 0, carrier.getGID());
    ASSERT_TRUE(carrier.hang(bomb));
    // The payload predicts the impact with the idle model of a hung store.
    bomb->setMotion(kHigh, kAhead, nullptr);
    bomb->setInert(false, false, 0);
    double impact[3];
    ASSERT_TRUE(bomb->predictImpact(impact, nullptr, 5000));
    EXPECT_LT(impact[0], 100 * std::sqrt(2 * 1000 / 9.81)) << "drag shortens the vacuum's throw";
    EXPECT_GT(impact[0], 1300.0);
    f.run(bomb, 1);
    EXPECT_DOUBLE_EQ(bomb->getFlightModel()->getPosition()[0], 0.0) << "an attached model is not advanced";
    SBodyRenderRecord record;
    bomb->fillChildRenderState(record);
    EXPECT_FLOAT_EQ(record.m_State.m_fMass, 50.0f) << "the carrier adds its stores' masses";

    ASSERT_TRUE(CTestCarrier::release(bomb, kHigh, kAhead, nullptr, 0));
    f.run(bomb, 0);
    CBallistics* fresh = f.make<CBallistics>(kBomb);
    fresh->setMotion(kHigh, kAhead, nullptr);
    f.run(fresh, 1);
    EXPECT_DOUBLE_EQ(fresh->getPosition()[0], 0.0) << "the first tick does not fly";
    f.run(fresh, 1);
    EXPECT_NEAR(fresh->getPosition()[0], 2.0, 0.01);
    EXPECT_NEAR(fresh->getVelocity()[0], 100.0f, 0.5f);
    EXPECT_DOUBLE_EQ(fresh->getLastPosition()[0], 0.0);
    EXPECT_NEAR(fresh->getRadius(false), 100 * 0.02f * 0.5f, 0.01f);
}

TEST(Ballistics, ARocketsThrustFallsOverItsEffectStopTimeAfterBurnOutAndItsFlameGoesOff)
{
    SStoreFixture f;
    CTestCarrier carrier(61 << 10, &f.host);
    CRocket* rocket = f.make<CRocket>(kRocket, 0, carrier.getGID());
    ASSERT_TRUE(carrier.hang(rocket));
    rocket->initSound();
    EXPECT_FLOAT_EQ(commandOf(rocket, CRocket::kEngineSoundA), 0.5f);
    EXPECT_FLOAT_EQ(commandOf(rocket, CRocket::kEngineSoundC), 1.0f);
    rocket->setEngineOn(true);
    EXPECT_FLOAT_EQ(rocket->getParameters()->m_fEngineOn, 1.0f);
    f.run(rocket, 1);
    EXPECT_FLOAT_EQ(rocket->getThrustValue(), 1.0f) << "lit on the rail";
    const float rail[3] = {1, 0, 0};
    ASSERT_TRUE(CTestCarrier::release(rocket, kHigh, kAhead, rail, 0));

    // It burns for its engine duration of flight.
    int burning = 0;
    while (rocket->getFlightModel()->getEngineEffect() > 0.01f && burning < 100)
    {
        f.run(rocket, 1);
        ++burning;
        EXPECT_FLOAT_EQ(rocket->getThrustValue(), 1.0f);
        EXPECT_GT(rocket->getFlameValue(), 0.0f);
    }
    EXPECT_EQ(burning, 50) << "1 s of flight";
    EXPECT_FLOAT_EQ(commandOf(rocket, CRocket::kEngineSoundA), 0.8f);
    EXPECT_GT(rocket->getVelocity()[0], 300.0f) << "3 kN on 10 kg for a second";
    // Then the thrust falls by dt / 2 s each step and the flame goes out.
    f.run(rocket, 1);
    EXPECT_NEAR(rocket->getThrustValue(), 1.0f - 0.02f / 2.0f, 1e-5f);
    f.run(rocket, 1);
    EXPECT_FLOAT_EQ(rocket->getFlameValue(), 0.0f);
    f.run(rocket, 48);
    EXPECT_NEAR(rocket->getThrustValue(), 0.5f, 1e-3f);
    f.run(rocket, 41);
    EXPECT_LT(rocket->getThrustValue(), 0.1f);
    EXPECT_FLOAT_EQ(commandOf(rocket, CRocket::kEngineSoundA), 0.5f);
    EXPECT_FLOAT_EQ(commandOf(rocket, CRocket::kEngineSoundB), 0.5f);
}

TEST(Ballistics, AVerticalLaunchGivesAValidOrientation)
{
    SStoreFixture f;
    CTestCarrier carrier(62 << 10, &f.host);
    const float still[3] = {0, 0, 0};
    const float up[3] = {0, 1, 0};
    CRocket* rocket = released<CRocket>(f, carrier, kRocket, still, up);
    ASSERT_NE(rocket, nullptr);
    rocket->setEngineOn(true);
    for (int i = 0; i < 10; ++i)
    {
        f.run(rocket, 1);
        const SBodyRenderRecord& record = rocket->getWriteRecord();
        const float* q = record.m_State.m_Orientation;
        ASSERT_TRUE(std::isfinite(q[0] + q[1] + q[2] + q[3])) << i;
        EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0f, 1e-5f) << i;
        float m[9];
        quaternionToRotation3f(q, m);
        EXPECT_NEAR(m[1], 1.0f, 1e-5f) << i << " the nose points up";
    }
    EXPECT_GT(rocket->getPosition()[1], kHigh[1]) << "it climbs";
    EXPECT_NEAR(rocket->getPosition()[0], 0.0, 1e-9);
}

TEST(Ballistics, RocketsAndBombsArmAfterTheirVaneTurnsOrTheirArmDelay)
{
    struct SCase
    {
        const char* what;
        const char* path;
        float hitDelay;
        float armDelay;
        float threshold;
    } cases[] = {
        {"rocket: six turns", kRocket, 0, 0, 2160},
        {"bomb, instant fuse: 36 turns", kBomb, 0, 0, 12960},
        {"bomb, 2.5 s delay", kBomb, 2.5f, 0, 7560},
        {"bomb, 5 s delay or more: six turns", kBomb, 7, 0, 2160},
    };
    for (const SCase& c : cases)
    {
        SStoreFixture f;
        CTestCarrier carrier(63 << 10, &f.host);
        const float slow[3] = {50, 0, 0};
        CBallistics* store = f.make<CBallistics>(c.path, 0, carrier.getGID());
        ASSERT_TRUE(carrier.hang(store));
        store->getParameters()->m_fHitDefaultDelay = c.hitDelay;
        store->getParameters()->m_fEngineThrust = c.path == kRocket ? 1.0f : 0.0f; // barely powered: a steady speed
        ASSERT_TRUE(CTestCarrier::release(store, kHigh, slow, nullptr, 0));
        const float metres = c.threshold / kVaneDegreesPerMetre;
        float flown = 0;
        while (!store->getParameters()->m_bArmed && flown < metres + 20)
        {
            f.run(store, 1);
            flown = store->getFlightModel()->getDistance();
        }
        EXPECT_TRUE(store->isFuseArmed()) << c.what;
        EXPECT_FLOAT_EQ(store->getParameters()->m_fArmingThreshold, c.threshold) << c.what;
        EXPECT_NEAR(flown, metres, 2.0f) << c.what;
        TAnimationVals args;
        store->collectArgValues(args);
        ASSERT_NE(findArg(args, kDefaultVaneHideArg), nullptr);
        EXPECT_FLOAT_EQ(findArg(args, kDefaultVaneHideArg)->m_fValue, 1.0f) << c.what << " the vane hides";
        EXPECT_EQ(findArg(args, kDefaultVaneArg), nullptr) << c.what;
    }

    // An arming delay: the vane never turns; armed after 1.5 s of free flight.
    SStoreFixture f;
    CTestCarrier carrier(64 << 10, &f.host);
    CBallistics* bomb = f.make<CBallistics>(kBomb, 0, carrier.getGID());
    ASSERT_TRUE(carrier.hang(bomb));
    bomb->getParameters()->m_bArmDelay = true;
    bomb->getParameters()->m_fFuseArmDelay = 1.5f;
    f.run(bomb, 30);
    EXPECT_FLOAT_EQ(bomb->getParameters()->m_fFuseArmDelay, 1.5f) << "the delay runs only in free flight";
    ASSERT_TRUE(CTestCarrier::release(bomb, kHigh, kAhead, nullptr, 0));
    for (int i = 0; i < 74; ++i)
    {
        f.run(bomb, 1);
        EXPECT_FALSE(bomb->isFuseArmed()) << i;
        TAnimationVals args;
        bomb->collectArgValues(args);
        EXPECT_FLOAT_EQ(findArg(args, kDefaultVaneHideArg)->m_fValue, 0.0f);
        EXPECT_FLOAT_EQ(findArg(args, kDefaultVaneArg)->m_fValue, 0.0f);
    }
    f.run(bomb, 3);
    EXPECT_TRUE(bomb->isFuseArmed());
    EXPECT_FALSE(bomb->getParameters()->m_bArmed);
    EXPECT_FLOAT_EQ(bomb->getParameters()->m_fVaneAngle, 0.0f);
}

TEST(Ballistics, ABombDroppedWithTheFuseSwitchSetIsInert)
{
    SStoreFixture f;
    CTestCarrier carrier(65 << 10, &f.host);
    CBallistics* bomb = f.make<CBallistics>(kBomb, 0, carrier.getGID());
    CBallistics* timed = f.make<CBallistics>(kAirBurst, 0, carrier.getGID());
    CRocket* rocket = f.make<CRocket>(kRocket, 0, carrier.getGID());
    ASSERT_TRUE(carrier.hang(bomb));
    ASSERT_TRUE(carrier.hang(timed));
    ASSERT_TRUE(carrier.hang(rocket));
    carrier.setBombFuseSwitch(0.5f);
    EXPECT_FALSE(bomb->getParameters()->m_bFuseActive);
    EXPECT_TRUE(rocket->getParameters()->m_bFuseActive) << "the switch is the bombs'";
    for (CBallistics* store : {bomb, timed})
        ASSERT_TRUE(CTestCarrier::release(store, kHigh, kAhead, nullptr, 0));
    f.run(bomb, 250);
    f.run(timed, 250);
    EXPECT_FALSE(bomb->isFuseArmed()) << "it never arms";
    EXPECT_FALSE(timed->isFuseArmed());
    EXPECT_FLOAT_EQ(bomb->getParameters()->m_fVaneAngle, 0.0f);
    EXPECT_FLOAT_EQ(timed->getExplodeTimer(), 3.0f) << "its timer does not run";
    EXPECT_FALSE(timed->isStopped());
    EXPECT_FALSE(bomb->explode(MT_GROUND, hitAt(0, 0, 0)));
    EXPECT_EQ(f.itemsOf(kGroundHit) + f.itemsOf(kBlast), 0) << "never explodes";
}

TEST(Ballistics, ATimeFuseBurstsInMidAirAtItsExplodeTime)
{
    SStoreFixture f;
    CTestCarrier carrier(66 << 10, &f.host);
    CBallistics* bomb = released<CBallistics>(f, carrier, kAirBurst);
    ASSERT_NE(bomb, nullptr);
    f.run(bomb, 149);
    EXPECT_EQ(f.itemsOf(kBlast), 0);
    EXPECT_FALSE(bomb->isStopped());
    f.run(bomb, 2);
    ASSERT_EQ(f.itemsOf(kBlast), 1);
    EXPECT_TRUE(bomb->hasExploded());
    EXPECT_TRUE(bomb->isStopped());
    const SBatchExplosionItem* blast = f.explosionOf(kBlast);
    EXPECT_GT(blast->m_Header.m_Position[1], 900.0) << "in mid-air";
    EXPECT_NEAR(blast->m_Header.m_Position[0], bomb->getPosition()[0], 0.01);
    EXPECT_EQ(blast->m_iShooterId, carrier.getGID()) << "the explosion belongs to the bomb's owner";
    EXPECT_NEAR(bomb->getLifeTime(), 60.0f - 151 * 0.02f, 1e-3f) << "the life time is unchanged";
    const double at = bomb->getPosition()[1];
    f.run(bomb, 10);
    EXPECT_DOUBLE_EQ(bomb->getPosition()[1], at) << "a stopped body stands still";
    EXPECT_EQ(f.itemsOf(kBlast), 1) << "once";
}

TEST(Ballistics, EachMaterialKindHasItsExplosionDelayAndNormal)
{
    struct SCase
    {
        int32_t kind;
        float delay;
        bool normal;
    } cases[] = {
        {MT_DUMMY, 2, false},          {MT_WATER, 2, true},          {MT_GROUND, 2, true},
        {MT_FOREST, 2, false},         {MT_BUILDING, 2, false},      {MT_ARMOR, 2, false},
        {MT_METAL, 2, false},          {MT_MISC, 2, false},          {MT_INFLIGHT_ARMOR, 0, false},
        {MT_INFLIGHT_METAL, 0, false}, {MT_INFLIGHT_MISC, 0, false},
    };
    const char* expectedNames[] = {kDummy,
                                   "LuaScripts/WorldObjects/Explosions/Water.txt",
                                   "LuaScripts/WorldObjects/Explosions/Ground.txt",
                                   kSoft,
                                   kBlast,
                                   "LuaScripts/WorldObjects/Explosions/Armor.txt",
                                   "LuaScripts/WorldObjects/Explosions/Metal.txt",
                                   kSoft,
                                   "LuaScripts/WorldObjects/Explosions/Armor.txt",
                                   "LuaScripts/WorldObjects/Explosions/Metal.txt",
                                   kSoft};
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const SCase& c = cases[i];
        SStoreFixture f;
        CBallistics* bomb = f.make<CBallistics>(kBomb, 0, 77 << 10);
        bomb->getParameters()->m_bArmed = true;
        bomb->getParameters()->m_fHitDefaultDelay = 2;
        const SContactPoint hit = hitAt(10, 5, 20, 0.6f, 0.8f, 0);
        EXPECT_FALSE(bomb->explode(c.kind, hit)) << c.kind << ": a delayed fuse answers false";
        const char* name = expectedNames[i];
        EXPECT_STREQ(bomb->getExplosionName(c.kind), name) << c.kind;
        ASSERT_EQ(f.itemsOf(name), 1) << c.kind;
        const SBatchExplosionItem* item = f.explosionOf(name);
        EXPECT_FLOAT_EQ(item->m_fDelay, c.delay) << c.kind;
        EXPECT_EQ(item->m_iShooterId, 77 << 10);
        EXPECT_NEAR(item->m_Header.m_Position[0], 10 + 0.6 * 0.01, 1e-6) << "0.01 off the surface";
        EXPECT_NEAR(item->m_Header.m_Position[1], 5 + 0.8 * 0.01, 1e-6);
        if (c.normal)
            EXPECT_NEAR(item->m_Axis[0], 0.6f, 1e-5f) << c.kind << " along the ground's normal";
        else
            EXPECT_NEAR(item->m_Axis[1], 1.0f, 1e-5f) << c.kind << " upright";
        EXPECT_FALSE(bomb->explode(c.kind, hit)) << "once only";
        EXPECT_EQ(f.itemsOf(name), 1);
    }
    SStoreFixture f;
    CBallistics* bomb = f.make<CBallistics>(kBomb);
    bomb->getParameters()->m_bArmed = true;
    EXPECT_FALSE(bomb->explode(12, hitAt(0, 0, 0))) << "no explosion for kind 12";
    EXPECT_FALSE(bomb->hasExploded());
    EXPECT_TRUE(bomb->explode(MT_GROUND, hitAt(0, 0, 0))) << "an instant fuse bursts at once";
    CBallistics* unarmed = f.make<CBallistics>(kBomb);
    EXPECT_FALSE(unarmed->explode(MT_GROUND, hitAt(0, 0, 0)));
    CBallistics* copy = f.make<CBallistics>(kBomb);
    copy->setNetReplica();
    copy->getParameters()->m_bArmed = true;
    EXPECT_FALSE(copy->explode(MT_GROUND, hitAt(0, 0, 0))) << "only the owner explodes";
}

TEST(Ballistics, AGroundHitCreatesTheGroundExplosionAndAFlightUnderTheGroundTheDummy)
{
    SStoreFixture f;
    CTestCarrier carrier(67 << 10, &f.host);
    const float steep[3] = {50, -300, 0};
    CBallistics* bomb = released<CBallistics>(f, carrier, kBomb, steep);
    bomb->getParameters()->m_bArmed = true;
    // What the hit pass reports of the ground.
    EXPECT_TRUE(bomb->explode(MT_GROUND, hitAt(3, 0.5, 4)));
    ASSERT_EQ(f.itemsOf(kGroundHit), 1);
    EXPECT_NEAR(f.explosionOf(kGroundHit)->m_Header.m_Position[1], 0.51, 1e-6);

    // Without a ground body the flight model ends it on the surface.
    CBallistics* other = released<CBallistics>(f, carrier, kBomb, steep);
    other->getParameters()->m_bArmed = true;
    int steps = 0;
    while (!other->isMarkedForRemoval() && steps < 400)
    {
        f.run(other, 1);
        ++steps;
    }
    ASSERT_TRUE(other->isMarkedForRemoval());
    ASSERT_EQ(f.itemsOf(kDummy), 1);
    EXPECT_NEAR(f.explosionOf(kDummy)->m_Header.m_Position[1], 0.01, 1e-6) << "at the surface";
}

TEST(Ballistics, RestartingAndStoppingEndTheFlightAsAsked)
{
    SStoreFixture f;
    CBallistics* bomb = f.make<CBallistics>(kBomb);
    bomb->setMotion(kHigh, kAhead, nullptr);
    const float drift[3] = {0.005f, 0, 0};
    const double at[3] = {5, 6, 7};
    EXPECT_TRUE(bomb->restartFlight(drift, at));
    EXPECT_TRUE(bomb->isStopped()) << "\"TimeToDestroy\" 1 keeps it visible";
    EXPECT_FLOAT_EQ(bomb->getLifeTime(), 1.0f);
    EXPECT_DOUBLE_EQ(bomb->getPosition()[2], 7.0);
    TAnimationVals args;
    bomb->collectArgValues(args);
    EXPECT_FLOAT_EQ(findArg(args, 400)->m_fValue, 1.0f) << "the visual argument shows it stopped";
    // A second stop changes nothing.
    const double elsewhere[3] = {50, 60, 70};
    bomb->stop(elsewhere, 0.1f);
    EXPECT_DOUBLE_EQ(bomb->getPosition()[2], 7.0);
    EXPECT_FLOAT_EQ(bomb->getLifeTime(), 1.0f);
    f.run(bomb, 50);
    EXPECT_FALSE(bomb->isMarkedForRemoval());
    f.run(bomb, 1);
    EXPECT_TRUE(bomb->isMarkedForRemoval());

    CBallistics* moving = f.make<CBallistics>(kBomb);
    moving->setMotion(kHigh, kAhead, nullptr);
    f.run(moving, 2);
    const double x = moving->getPosition()[0];
    const float fast[3] = {0, 0, 200};
    EXPECT_FALSE(moving->restartFlight(fast, at));
    f.run(moving, 1);
    EXPECT_DOUBLE_EQ(moving->getPosition()[0], 5.0) << "the teleported step is skipped";
    EXPECT_NE(x, 5.0);
    f.run(moving, 1);
    EXPECT_NEAR(moving->getPosition()[2], 7 + 4.0, 0.01);
}

TEST(Ballistics, TheDelayedBurstOfAnArmedFuseTriggersAfterItsCountdown)
{
    SStoreFixture f;
    CBallistics* bomb = f.make<CBallistics>(kBomb);
    bomb->setMotion(kHigh, kAhead, nullptr);
    bomb->getParameters()->m_bArmed = true;
    bomb->getParameters()->m_fHitDefaultDelay = 0.5f;
    bomb->getParameters()->m_iEngineTrigger = 1;
    bomb->getParameters()->m_fEngineTriggerCountdown = 0.1f;
    f.run(bomb, 4);
    EXPECT_FALSE(bomb->hasExploded());
    f.run(bomb, 2);
    EXPECT_TRUE(bomb->hasExploded());
    EXPECT_TRUE(bomb->isStopped());
    EXPECT_NEAR(bomb->getLifeTime(), 1.0f - 0.02f, 1e-5f) << "1 s from the burst, one step ago";
    ASSERT_EQ(f.itemsOf(kDummy), 1);
    EXPECT_FLOAT_EQ(f.explosionOf(kDummy)->m_fDelay, 0.0f) << "the countdown was the delay";
}

TEST(Ballistics, TheHitDelaySettingReachesOnlyExternallyControlledFuses)
{
    SStoreFixture f;
    CTestCarrier carrier(68 << 10, &f.host);
    CBallistics* bomb = f.make<CBallistics>(kBomb, 0, carrier.getGID());
    ASSERT_TRUE(carrier.hang(bomb));
    carrier.setFuseDelay(3);
    EXPECT_FLOAT_EQ(bomb->getParameters()->m_fHitDefaultDelay, 0.0f);
    CFGREADER external;
    const char text[] = "object_name = Ext\nExplosionExternalControl = true\nHitDummy = x\n";
    external.ParseText(text, sizeof text - 1, "Ext.txt");
    CBallistics controlled(995 << 10, 0, &f.host);
    ASSERT_TRUE(controlled.init(&external, SObjectAttr{}));
    controlled.setHitDelay(3);
    EXPECT_FLOAT_EQ(controlled.getParameters()->m_fHitDefaultDelay, 3.0f);
    controlled.setInert(true, true, 0.25f);
    EXPECT_FALSE(controlled.isLive());
    EXPECT_TRUE(controlled.getParameters()->m_bReleaseFlag);
    EXPECT_FLOAT_EQ(controlled.getParameters()->m_fReleaseValue, 0.25f);
    controlled.uninit();
}

TEST(Ballistics, ADebugBodyReportsItsFlightEachStep)
{
    SStoreFixture f;
    CFGREADER debug;
    const char text[] = "object_name = Dbg\ndebug = true\n";
    debug.ParseText(text, sizeof text - 1, "Dbg.txt");
    CBallistics bomb(996 << 10, 0, &f.host);
    ASSERT_TRUE(bomb.init(&debug, SObjectAttr{}));
    bomb.setMotion(kHigh, kAhead, nullptr);
    f.run(&bomb, 2);
    ASSERT_EQ(f.host.debug.size(), 2u);
    EXPECT_EQ(f.host.debug[1], "BALL DIST[2.00] VEL[99.91] ANG[0.00]\n") << "drag takes a little";
    bomb.uninit();
}

TEST(Ballistics, ACumulativeRocketSpawnsItsJetOneStepBehindTheImpactAndGoes)
{
    SStoreFixture f;
    CTestCarrier carrier(69 << 10, &f.host);
    CCumulativeRocket* rocket = released<CCumulativeRocket>(f, carrier, kJetRocket);
    ASSERT_NE(rocket, nullptr);
    EXPECT_EQ(rocket->getHitItemConfig(), kJet);
    EXPECT_EQ(rocket->getHitItemStartSpeed(), 1500);
    f.run(rocket, 3);
    CTestTarget tank(70 << 10, &f.host);
    tank.velocity[2] = 10;
    SContactPoint hit = hitAt(rocket->getPosition()[0], rocket->getPosition()[1], rocket->getPosition()[2]);
    hit.m_pHitBody = &tank;
    const double at[3] = {rocket->getPosition()[0], rocket->getPosition()[1], rocket->getPosition()[2]};
    const float* v = rocket->getVelocity();
    const float speed = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    const float d[3] = {v[0] / speed, v[1] / speed, v[2] / speed};
    EXPECT_TRUE(rocket->explode(MT_ARMOR, hit));
    EXPECT_TRUE(rocket->isMarkedForRemoval());
    ASSERT_EQ(f.itemsOf(kJet), 1);
    const SBatchBullet* jet = f.bulletOf(kJet);
    EXPECT_EQ(jet->m_iShooterId, rocket->getGID());
    EXPECT_TRUE(jet->m_uBulletFlags & BULLET_BALLISTIC);
    EXPECT_FALSE(jet->m_uBulletFlags & BULLET_NO_HIT_EFFECTS);
    EXPECT_TRUE(jet->m_Header.m_uFlags & BATCH_HIDDEN) << "no tracer";
    EXPECT_FALSE(jet->m_Header.m_uFlags & BATCH_REPLICATE);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(jet->m_Velocity[i], d[i] * 1500, 0.01f) << i;
        const double start = at[i] + tank.velocity[i] * 0.02 - d[i] * 1500 * 0.02;
        EXPECT_NEAR(jet->m_Header.m_Position[i], start, 1e-3) << i;
    }
    // No jet can be made: the rocket goes all the same.
    f.factory.uninit();
    f.host.factory = nullptr;
    CCumulativeRocket* other = f.make<CCumulativeRocket>(kJetRocket);
    EXPECT_TRUE(other->explode(MT_GROUND, hitAt(0, 0, 0)));
    EXPECT_TRUE(other->isMarkedForRemoval());
}

TEST(Ballistics, AReplicaArmsFromItsReceivedVelocityAndShowsItsFlameFromTheThrustItGets)
{
    SStoreFixture f;
    CBallistics* copy = f.make<CBallistics>(kRocket);
    copy->setNetReplica();
    CPhysicsBody::TArgTable table;
    table.findOrInsert(kDefaultThrustArg) = SAnimationVal{kDefaultThrustArg, 1.0f, 0, 2, 0, 0};
    copy->collectAnimArgs(table);
    ASSERT_GE(table.findIndex(kDefaultFlameArg), 0);
    EXPECT_NEAR(table.value(table.findIndex(kDefaultFlameArg)).m_fValue, 0.05f, 1e-6f);
    table.findOrInsert(kDefaultThrustArg).m_fValue = 0.5f;
    copy->collectAnimArgs(table);
    EXPECT_FLOAT_EQ(table.value(table.findIndex(kDefaultFlameArg)).m_fValue, 0.0f);
    ASSERT_GE(table.findIndex(kDefaultVaneHideArg), 0);
    EXPECT_EQ(table.value(table.findIndex(kDefaultVaneHideArg)).m_uFlags, 128);
}
