#include "BatchTestHost.h"

#include "ballistics/BatchBallistics.h"
#include "ballistics/BatchExplosion.h"

#include "objects/Damage.h"
#include "objects/PhysicsBody.h"

#include "platform/common/CfgReader.h"
#include "platform/physics/Kestrin.h"
#include "platform/win/Rand.h"

#include <gtest/gtest.h>

#include <string>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>

using namespace SimulationSystem;
using namespace BatchNames;

namespace
{
// A factory with a bullet in flight, fired along x at sea level.
struct SBulletFixture : SFactoryFixture
{
    explicit SBulletFixture(const char* name = kBullet, float speed = 745.0f)
    {
        bullet = reinterpret_cast<SBatchBullet*>(factory.createItem(name, 288));
        handler = dynamic_cast<CBatchBallistics*>(factory.getHandlerByName(name));
        const double position[3] = {0, 0, 0};
        const float velocity[3] = {speed, 0, 0};
        SBatchBullet::setMotion(bullet, position, velocity, nullptr);
        bullet->m_uBulletFlags |= BULLET_NO_WIND;
    }
    // Explosion items made so far, by handler name.
    int32_t effects(const char* name) { return factory.getHandlerByName(name)->getItemCount(); }

    SBatchBullet* bullet = nullptr;
    CBatchBallistics* handler = nullptr;
};

// The drag coefficient of the default law at a Mach number.
float defaultCx(float mach)
{
    if (mach > 1)
        return mach > 1.7f ? 0.313f : 0.375f + (0.313f - 0.375f) * (mach - 1) / 0.7f;
    return mach < 0.73f ? 0.194f : 0.375f + (0.194f - 0.375f) * (1 - mach) / (1 - 0.73f);
}
} // namespace

TEST(BatchBallistics, ANewBulletStartsAsTheRecordSays)
{
    SBulletFixture f;
    ASSERT_NE(f.bullet, nullptr);
    EXPECT_EQ(f.bullet->m_iShooterId, -1);
    EXPECT_EQ(f.bullet->m_iAttachedId, -1);
    for (int32_t id : f.bullet->m_aiLastHitIds)
        EXPECT_EQ(id, -1);
    EXPECT_FLOAT_EQ(f.bullet->m_fInjectionLeft, 1e10f);
    EXPECT_FLOAT_EQ(f.bullet->m_fStepLength, 0.02f);
    EXPECT_FLOAT_EQ(f.bullet->m_fLife, 60.0f);
    EXPECT_FLOAT_EQ(f.bullet->m_fMass, 0.0113f);
    EXPECT_FLOAT_EQ(f.bullet->m_Header.m_Quaternion[3], 1.0f);
    EXPECT_FLOAT_EQ(f.bullet->m_Orientation[1][1], 1.0f);
    EXPECT_FLOAT_EQ(f.bullet->m_PreviousNose[0], 1.0f);
    EXPECT_FLOAT_EQ(f.bullet->m_Nose[0], 1.0f) << "the nose follows the velocity";
    EXPECT_EQ(f.bullet->m_BallisticVelocity[0], 745.0f);
    // Serials count up across every bullet handler.
    const uint16_t next = CBatchBallistics::peekSerial();
    auto* other = reinterpret_cast<SBatchBullet*>(f.factory.createItem(kTwin, 288));
    EXPECT_EQ(other->m_uSerial, next);
    EXPECT_EQ(static_cast<uint16_t>(f.bullet->m_uSerial + 1), next);
}

TEST(BatchBallistics, DragFollowsTheMachLawAndGravityPullsDown)
{
    // Above Mmax, on the supersonic line, between Mkr and 1, below Mkr.
    for (float speed : {745.0f, 450.0f, 300.0f, 200.0f})
    {
        SBulletFixture f(kBullet, speed);
        const float mach = speed * 0.0029386354f;
        const float area = 3.1415927f * 0.00395f * 0.00395f;
        const float k = 1.225f * speed * speed * defaultCx(mach) * 0.5f * area / 0.0113f;
        ASSERT_EQ(f.handler->stepBullet(0.02f, f.bullet), CBatchBallistics::STEP_FLYING);
        EXPECT_NEAR(f.bullet->m_Velocity[0], speed - k * 0.02f, 1e-3f) << speed;
        EXPECT_NEAR(f.bullet->m_Velocity[1], -9.81f * 0.02f, 1e-5f) << speed;
        EXPECT_NEAR(f.bullet->m_Header.m_Position[0], f.bullet->m_Velocity[0] * 0.02, 1e-3) << speed;
        EXPECT_NEAR(f.bullet->m_fDistance, speed * 0.02f, 1e-3f) << "distance through the air";
        EXPECT_NEAR(f.bullet->m_fFlightTime, 0.02f, 1e-7f);
    }
}

TEST(BatchBallistics, WindCarriesTheBulletUnlessItIsToldToIgnoreIt)
{
    Kestrin::CAtmosphere* air = Kestrin::CAtmosphere::create();
    const float wind[3] = {0, 0, 745};
    air->setWind(wind);
    SBulletFixture still;
    SBulletFixture windy;
    windy.bullet->m_uBulletFlags &= ~BULLET_NO_WIND;
    still.handler->stepBullet(0.02f, still.bullet);
    windy.handler->stepBullet(0.02f, windy.bullet);
    Kestrin::CAtmosphere::closeInstance();
    EXPECT_EQ(still.bullet->m_Velocity[2], 0.0f);
    EXPECT_GT(windy.bullet->m_Velocity[2], 1.0f) << "the cross wind pushes it sideways";
    EXPECT_GT(windy.bullet->m_fDistance, still.bullet->m_fDistance) << "it flies faster through the air";
}

TEST(BatchBallistics, ABallisticBulletFeelsOnlyGravity)
{
    SBulletFixture f;
    f.bullet->m_uBulletFlags |= BULLET_BALLISTIC;
    for (int i = 0; i < 10; ++i)
        f.handler->stepBullet(0.02f, f.bullet);
    EXPECT_FLOAT_EQ(f.bullet->m_Velocity[0], 745.0f);
    EXPECT_NEAR(f.bullet->m_Velocity[1], -9.81f * 0.2f, 1e-4f);
    EXPECT_NEAR(f.bullet->m_Header.m_Position[0], 745.0 * 0.2, 1e-3);
}

TEST(BatchBallistics, ABulletIsNotMovedInItsFirstUpdate)
{
    SBulletFixture f;
    f.step();
    EXPECT_EQ(f.bullet->m_Header.m_iAge, 1);
    EXPECT_EQ(f.bullet->m_Header.m_Position[0], 0.0);
    EXPECT_FLOAT_EQ(f.bullet->m_fLife, 60.0f - 0.02f);
    EXPECT_EQ(f.bullet->m_Header.m_auArgValue[0], 255) << "the tracer shows";
    f.step();
    EXPECT_GT(f.bullet->m_Header.m_Position[0], 14.0);
}

TEST(BatchBallistics, PastItsRangeANoTracerBulletGoesAtOnceATracerStaysHidden)
{
    for (bool tracer : {false, true})
    {
        SBulletFixture f;
        SBatchBullet::setNoTracer(f.bullet, !tracer);
        f.step();
        f.bullet->m_fDistance = 10000.0f;
        std::vector<int32_t> removed;
        f.step(&removed);
        if (!tracer)
        {
            EXPECT_EQ(removed.size(), 1u);
            EXPECT_EQ(f.handler->getItemCount(), 0);
            continue;
        }
        EXPECT_TRUE(removed.empty());
        EXPECT_TRUE(f.bullet->m_uBulletFlags & BULLET_STOPPED);
        EXPECT_TRUE(f.bullet->m_Header.m_uFlags & BATCH_HIDDEN);
        EXPECT_FLOAT_EQ(f.bullet->m_fLife, 1.0f) << "TimeToDestroy";
        // It waits for its life, then goes.
        int steps = 0;
        while (f.handler->getItemCount() > 0 && steps < 100)
        {
            f.step();
            ++steps;
        }
        // One second of steps, the last one where the life crosses zero.
        EXPECT_GE(steps, 50);
        EXPECT_LE(steps, 52);
    }
}

TEST(BatchBallistics, ATimeFuseBurstsWithTheDummyEffect)
{
    SBulletFixture f(kShell, 400.0f);
    int steps = 0;
    while (!(f.bullet->m_uBulletFlags & BULLET_STOPPED) && steps < 100)
    {
        f.step();
        ++steps;
    }
    EXPECT_NEAR(f.bullet->m_fFlightTime, 0.49f, 0.011f);
    EXPECT_EQ(f.effects(kDummy), 1);
    EXPECT_FLOAT_EQ(f.bullet->m_fLife, 2.0f) << "a visible shell stays its TimeToDestroy";
}

TEST(BatchBallistics, SurfaceKindsSpawnTheirEffectsOnce)
{
    struct SCase
    {
        int32_t kind;
        const char* effect; // null: nothing
        float delay;
    };
    const char* water = "LuaScripts/WorldObjects/Explosions/Water.txt";
    const char* ground = "LuaScripts/WorldObjects/Explosions/Ground.txt";
    const char* armor = "LuaScripts/WorldObjects/Explosions/Armor.txt";
    const char* metal = "LuaScripts/WorldObjects/Explosions/Metal.txt";
    const SCase cases[] = {
        {MT_DUMMY, kDummy, 0.05f},   {MT_WATER, water, 0.05f},          {MT_GROUND, ground, 0.05f},
        {MT_FOREST, nullptr, 0},     {MT_ARMOR, armor, 0.05f},          {MT_METAL, metal, 0.05f},
        {MT_INFLIGHT_ARMOR, armor, 0}, {MT_INFLIGHT_METAL, metal, 0},   {MT_INFLIGHT_MISC, nullptr, 0},
        {11, nullptr, 0},            {-1, nullptr, 0},
    };
    for (const SCase& c : cases)
    {
        SBulletFixture f;
        const double point[3] = {10, 0, 0};
        const float up[3] = {0, 1, 0};
        EXPECT_FALSE(f.handler->onSurfaceHit(f.bullet, c.kind, point, up, nullptr, false)) << c.kind;
        if (!c.effect)
        {
            EXPECT_FALSE(f.bullet->m_uHitEffectSpawned) << c.kind;
            continue;
        }
        CBatchHandler* effects = f.factory.getHandlerByName(c.effect);
        ASSERT_EQ(effects->getItemCount(), 1) << c.kind;
        auto* item = reinterpret_cast<SBatchExplosionItem*>(effects->getItemAddress(0, CBatchHandler::kLiveBuffer));
        EXPECT_FLOAT_EQ(item->m_fDelay, c.delay) << c.kind;
        EXPECT_NEAR(item->m_Header.m_Position[1], 0.01, 1e-9) << "just off the surface";
        // The effect is spawned once; a stop request stops the bullet.
        EXPECT_TRUE(f.handler->onSurfaceHit(f.bullet, c.kind, point, up, nullptr, true));
        EXPECT_EQ(effects->getItemCount(), 1);
        EXPECT_TRUE(f.bullet->m_uBulletFlags & BULLET_STOPPED);
        EXPECT_FALSE(f.handler->onSurfaceHit(f.bullet, c.kind, point, up, nullptr, true)) << "a stopped bullet refuses";
    }
}

TEST(BatchBallistics, NoHitEffectsFlagAndMissingArgumentsSpawnNothing)
{
    SBulletFixture f;
    const double point[3] = {1, 2, 3};
    const float up[3] = {0, 1, 0};
    EXPECT_FALSE(f.handler->onSurfaceHit(f.bullet, MT_DUMMY, nullptr, up, nullptr, true));
    EXPECT_FALSE(f.handler->onSurfaceHit(f.bullet, MT_DUMMY, point, nullptr, nullptr, true));
    EXPECT_FALSE(f.handler->onSurfaceHit(nullptr, MT_DUMMY, point, up, nullptr, true));
    f.bullet->m_uBulletFlags |= BULLET_NO_HIT_EFFECTS;
    EXPECT_TRUE(f.handler->onSurfaceHit(f.bullet, MT_DUMMY, point, up, nullptr, true));
    EXPECT_EQ(f.factory.getHandlerByName(kDummy)->getItemCount(), 0);
}

TEST(BatchBallistics, RedirectContinuesFastEnoughBulletsAndStopsSlowOnes)
{
    SBulletFixture f(kShell, 400.0f);
    const double point[3] = {1, 0, 0};
    const float slow[3] = {9.9f, 0, 0};
    const float fast[3] = {0, 300, 0};
    EXPECT_FALSE(f.handler->redirect(f.bullet, fast, point, true));
    EXPECT_TRUE(f.bullet->m_uBulletFlags & BULLET_REDIRECTED);
    EXPECT_FLOAT_EQ(f.bullet->m_fLife, 0.8f) << "RedirectedLifeTime";
    EXPECT_EQ(f.bullet->m_iRedirections, 1);
    EXPECT_FLOAT_EQ(f.bullet->m_Nose[1], 1.0f);
    // 1 m of the 8 m step was flown: the next step is longer.
    EXPECT_NEAR(f.bullet->m_fStepLength, 0.02f * (1 + 7.0f / 8.0f), 1e-6f);
    // The redirection allowed is used up; a slow one stops anyway.
    EXPECT_TRUE(f.handler->redirect(f.bullet, fast, point, true));
    EXPECT_TRUE(f.bullet->m_uBulletFlags & BULLET_STOPPED);

    SBulletFixture g(kShell, 400.0f);
    EXPECT_TRUE(g.handler->redirect(g.bullet, slow, point, true));
    EXPECT_TRUE(g.bullet->m_uBulletFlags & BULLET_STOPPED);
    EXPECT_EQ(g.bullet->m_Velocity[0], 0.0f);
    EXPECT_EQ(g.bullet->m_Header.m_Position[0], 1.0);
    EXPECT_FLOAT_EQ(g.bullet->m_fLife, 2.0f);
}

TEST(BatchBallistics, InjectionDepthComesFromTheFuseOrTheCavityDelay)
{
    SBulletFixture shell(kShell, 700.0f);
    EXPECT_TRUE(shell.handler->hasInjection());
    EXPECT_FLOAT_EQ(shell.handler->getInjectionDepth(shell.bullet), 0.5f);
    SBulletFixture cavity(kCavity, 700.0f);
    EXPECT_TRUE(cavity.handler->hasInjection());
    EXPECT_NEAR(cavity.handler->getInjectionDepth(cavity.bullet), 1.4f, 1e-5f);
    SBulletFixture plain;
    EXPECT_FALSE(plain.handler->hasInjection());
    EXPECT_FLOAT_EQ(plain.handler->getInjectionDepth(plain.bullet), 1e10f);
}

TEST(BatchBallistics, ABulletWhoseDepthRunsOutBurstsWhereItRanOut)
{
    SBulletFixture f(kShell, 400.0f);
    f.step();
    f.bullet->m_fInjectionLeft = -0.25f;
    f.bullet->m_fInjectionOvershoot = 1.0f;
    f.step();
    CBatchHandler* effects = f.factory.getHandlerByName(kDummy);
    ASSERT_EQ(effects->getItemCount(), 1);
    auto* item = reinterpret_cast<SBatchExplosionItem*>(effects->getItemAddress(0, CBatchHandler::kLiveBuffer));
    EXPECT_NEAR(item->m_Header.m_Position[0], 0.75 + 0.0, 0.02) << "position + unit velocity × (left + overshoot)";
    EXPECT_TRUE(f.bullet->m_uBulletFlags & BULLET_STOPPED);
    EXPECT_EQ(f.bullet->m_fInjectionOvershoot, 0.0f);
}

TEST(BatchBallistics, ScatterMirrorsOffTheSurfaceWithALimitedSpread)
{
    SBulletFixture f;
    const float n[3] = {0, 1, 0};
    for (int i = 0; i < 200; ++i)
    {
        const float d[3] = {0.8f, -0.6f, 0};
        float out[3];
        EXPECT_FLOAT_EQ(f.handler->scatterDirection(n, d, out), -0.6f);
        EXPECT_NEAR(std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]), 1.0f, 1e-5f);
        EXPECT_GT(out[1], 0.0f) << "never back into the surface";
    }
    // Along the surface the spread is nothing: the mirror is the direction.
    const float along[3] = {1, 0, 0};
    float out[3];
    EXPECT_FLOAT_EQ(f.handler->scatterDirection(n, along, out), 0.0f);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
}

TEST(BatchBallistics, RicochetNeedsADamageableBodyAndASurfaceFacingTheBullet)
{
    SBulletFixture f;
    SBulletHit hit;
    hit.m_Hit.m_Normal[0] = -1;
    hit.m_Hit.m_Normal[1] = 0;
    EXPECT_FALSE(f.handler->ricochetTest(f.bullet, hit, 1)) << "no body";
}

TEST(BatchBallistics, TheDebugLineGoesToTheThreadsDebugOutput)
{
    SFactoryFixture f;
    CFGREADER config;
    const char text[] = "class_name = CBatchBallistics\ndebug = true\n";
    config.ParseText(text, std::strlen(text), "Debug.txt");
    CBatchPool pool(0, 4, CBatchBallistics::kItemSize);
    CBatchBallistics handler(&f.factory, &pool);
    ASSERT_TRUE(handler.loadConfig(&config));
    auto* bullet = reinterpret_cast<SBatchBullet*>(handler.allocItem());
    const float velocity[3] = {500, 0, 0};
    SBatchBullet::setMotion(bullet, nullptr, velocity, nullptr);
    handler.updateItem(0.02f, reinterpret_cast<uint8_t*>(bullet));
    ASSERT_EQ(f.host.debug.size(), 1u);
    EXPECT_EQ(f.host.debug[0], "BATCH_BALL DIST[0.00] VEL[500.00] ANG[0.00]\n");
    handler.releaseAll();
}

TEST(BatchBallistics, TheDrawingOrientationTurnsWithTheNose)
{
    SBulletFixture f;
    const float up[3] = {0, 1, 0};
    SBatchBullet::setMotion(f.bullet, nullptr, nullptr, up);
    f.step();
    EXPECT_NEAR(f.bullet->m_Orientation[0][1], 1.0f, 1e-5f);
    EXPECT_NEAR(f.bullet->m_PreviousNose[1], 1.0f, 1e-5f);
    // A quarter turn about z: w = cos 45°.
    EXPECT_NEAR(std::fabs(f.bullet->m_Header.m_Quaternion[3]), 0.70710678f, 1e-5f);
    EXPECT_NEAR(std::fabs(f.bullet->m_Header.m_Quaternion[2]), 0.70710678f, 1e-5f);
}

namespace
{
// A body with a damage component (of TDamage) both read from a configuration
// whose default energy-loss entry the test chooses.
template <class TDamage = CDamage> class TDamagedBody : public CPhysicsBody, public IDamageHolder
{
public:
    TDamagedBody(CBatchTestHost& host, int32_t gid, const std::string& text, const char* file)
        : CPhysicsBody(gid, 77, &host, GOT_VEHICLE)
    {
        m_Reader.ParseText(text.c_str(), text.size(), file);
        init(&m_Reader, SObjectAttr{});
        m_Damage.init(&m_Reader, this);
    }
    ~TDamagedBody() override
    {
        m_Damage.uninit();
        uninit();
    }
    CDamage* getDamage() override { return &m_Damage; }

private:
    CFGREADER m_Reader;
    TDamage m_Damage;
};

// Its default entry gives the armour of the test (mm).
class CArmouredBody : public TDamagedBody<>
{
public:
    CArmouredBody(CBatchTestHost& host, float armour)
        : TDamagedBody(host, 5 << 10,
                       "class_name = Armoured\nenergyloss = \"\", 1, " + std::to_string(armour) + ", 300, 1\n",
                       "Armoured.txt")
    {
    }
};
} // namespace

TEST(BatchBallistics, RicochetsGlanceOffGrazingHitsAndNeverHeadOn)
{
    struct SCase
    {
        const char* what;
        float armour;
        float velocity[3];
        int32_t side;
        int least; // of 50 draws
        int most;
    };
    const SCase cases[] = {
        {"unarmoured, head-on", 0, {0, -800, 0}, 1, 0, 0},
        {"unarmoured, grazing", 0, {800, -4, 0}, 1, 45, 50},
        {"armoured, head-on", 20, {0, -800, 0}, 1, 0, 0},
        {"armoured, grazing", 20, {800, -4, 0}, 1, 45, 50},
        {"leaving a surface it meets", 0, {800, -4, 0}, -1, 0, 0},
        {"meeting a surface it leaves", 0, {800, 4, 0}, 1, 0, 0},
        {"leaving, grazing", 0, {800, 4, 0}, -1, 45, 50},
    };
    win::srand(17);
    for (const SCase& c : cases)
    {
        SBulletFixture f;
        CArmouredBody body(f.host, c.armour);
        SBatchBullet::setMotion(f.bullet, nullptr, c.velocity, nullptr);
        SBulletHit hit;
        hit.m_pBody = &body;
        int glances = 0;
        for (int i = 0; i < 50; ++i)
            glances += f.handler->ricochetTest(f.bullet, hit, c.side) ? 1 : 0;
        EXPECT_GE(glances, c.least) << c.what;
        EXPECT_LE(glances, c.most) << c.what;
    }
}

// A hit it cannot glance off (head-on through a thin skin) draws nothing
// from the process's sequence, which other passes draw from too; a grazing
// one draws.
// The glances draw from their handler's own sequence, never from the
// process's (which other threads draw from too), and only where a glance
// has a chance: two handlers asked the same answer the same, whatever the
// process's sequence.
TEST(BatchBallistics, ARicochetTestDrawsFromItsHandlersSequenceAndOnlyWithAChance)
{
    auto glances = [](uint32_t processSeed, bool headOnFirst) {
        SBulletFixture f;
        CArmouredBody skin(f.host, 0.3f);
        CArmouredBody armour(f.host, 20);
        SBulletHit hit;
        hit.m_Hit.m_Normal[1] = 1;
        win::srand(processSeed);
        const int first = win::rand();
        win::srand(processSeed);
        std::string answers;
        if (headOnFirst)
        {
            const float headOn[3] = {0, -800, 0};
            SBatchBullet::setMotion(f.bullet, nullptr, headOn, nullptr);
            hit.m_pBody = &skin;
            EXPECT_FALSE(f.handler->ricochetTest(f.bullet, hit, 1));
        }
        const float steep[3] = {800, -500, 0};
        SBatchBullet::setMotion(f.bullet, nullptr, steep, nullptr);
        hit.m_pBody = &armour;
        for (int i = 0; i < 40; ++i)
            answers += f.handler->ricochetTest(f.bullet, hit, 1) ? 'g' : '-';
        EXPECT_EQ(win::rand(), first) << "the process's sequence is not drawn";
        return answers;
    };
    const std::string a = glances(23, false);
    EXPECT_EQ(glances(99, false), a);
    EXPECT_EQ(glances(23, true), a) << "a test without a chance draws nothing";
    EXPECT_NE(a.find('g'), std::string::npos);
    EXPECT_NE(a.find('-'), std::string::npos) << "a chance between none and certain: " << a;
}

namespace
{
// A damage component that answers the energy loss by the hit's height:
// below 5 m the default entry, above it one with a steep glance exponent.
class CHeightDamage : public CDamage
{
public:
    const SEnergyLoss* getHitEnergyLoss(const SHitRecord* hit) const override
    {
        if (hit && hit->m_Position[1] > 5.0)
            return &m_High;
        return CDamage::getHitEnergyLoss(hit);
    }
    SEnergyLoss m_High{0, 300, 1000, 1};
};

class CHeightBody : public TDamagedBody<CHeightDamage>
{
public:
    explicit CHeightBody(CBatchTestHost& host)
        : TDamagedBody(host, 6 << 10, "class_name = Height\nenergyloss = \"\", 1, 0, 300, 1\n", "Height.txt")
    {
    }
};
} // namespace

TEST(BatchBallistics, TheRicochetTestAsksTheBodyForTheEnergyLossOfTheHitItself)
{
    win::srand(5);
    struct SCase
    {
        double height;
        int least, most; // glances of 50
    };
    for (const SCase& c : {SCase{1, 45, 50}, SCase{10, 0, 3}})
    {
        SBulletFixture f;
        CHeightBody body(f.host);
        const float grazing[3] = {800, -4, 0};
        SBatchBullet::setMotion(f.bullet, nullptr, grazing, nullptr);
        SBulletHit hit;
        hit.m_pBody = &body;
        hit.m_Hit.m_Position[1] = c.height;
        int glances = 0;
        for (int i = 0; i < 50; ++i)
            glances += f.handler->ricochetTest(f.bullet, hit, 1) ? 1 : 0;
        EXPECT_GE(glances, c.least) << c.height;
        EXPECT_LE(glances, c.most) << c.height;
    }
}

namespace
{
// A host with workers: each share of the items on a thread of its own, all
// at once, the shares counted.
class CSharingHost : public CBatchTestHost
{
public:
    bool runItemShares(int32_t count, const std::function<void(int32_t, int32_t)>& part) override
    {
        constexpr int32_t kShares = 3;
        std::vector<std::thread> workers;
        for (int32_t k = 0; k < kShares; ++k)
            workers.emplace_back(part, count * k / kShares, count * (k + 1) / kShares);
        for (std::thread& worker : workers)
            worker.join();
        ++shared;
        return true;
    }
    int shared = 0;
};

// A sky of every kind of round, fired alike on either host and stepped:
// plain rounds, time-fused shells that burst, rounds heard as they pass,
// rounds that draw new drifts, run past their range and out of life, and
// rounds without tracers.
template <class THost> struct SSky : SFactoryFixtureOf<THost>
{
    static constexpr int kRounds = 90;
    static constexpr int kTicks = 60;

    SSky()
    {
        Kestrin::CRandomizer::closeInstance();
        const char* kinds[] = {kBullet, kShell, kSounding, kDrifting, kTwin};
        for (int n = 0; n < kRounds; ++n)
        {
            auto* b = reinterpret_cast<SBatchBullet*>(this->factory.createItem(kinds[n % 5], 288));
            const double at[3] = {10.0 * n, 1000.0 + n, -5.0 * n};
            const float v[3] = {300.0f + 5.0f * static_cast<float>(n), 10.0f * static_cast<float>(n % 7),
                                -2.0f * static_cast<float>(n)};
            SBatchBullet::setMotion(b, at, v, nullptr);
            SBatchBullet::setNoTracer(b, n % 4 == 0);
        }
        for (int t = 0; t < kTicks; ++t)
        {
            std::vector<int32_t> ids;
            this->step(&ids);
            removed.push_back(ids);
            CBatchHandler* dummy = this->factory.getHandlerByName(kDummy);
            bursts.push_back(dummy ? dummy->getItemCount() : 0);
        }
    }
    // Each round's record as it flies (not the pointers to its handler and
    // sound), handler by handler, and whether its render copy matches.
    std::vector<std::vector<uint8_t>> records(const char* name, bool& rendered)
    {
        std::vector<std::vector<uint8_t>> out;
        CBatchHandler* handler = this->factory.getHandlerByName(name);
        for (int32_t i = 0; handler && i < handler->getItemCount(); ++i)
        {
            const uint8_t* live = handler->getItemAddress(i, CBatchHandler::kLiveBuffer);
            rendered = rendered && std::memcmp(live, handler->getItemAddress(i, 0), 288) == 0;
            SBatchBullet copy;
            std::memcpy(&copy, live, sizeof copy);
            copy.m_Header.m_pHandler = nullptr;
            copy.m_Header.m_pSound = nullptr;
            copy.m_uSerial = 0; // counted over the process's bullets
            const auto* bytes = reinterpret_cast<const uint8_t*>(&copy);
            out.emplace_back(bytes, bytes + sizeof copy);
        }
        return out;
    }
    std::vector<std::vector<int32_t>> removed;
    std::vector<int32_t> bursts; // the burst effects after each tick
};
} // namespace

// Rounds in plain flight step on the host's workers, the others in order:
// every round, every burst and every removal comes out as when all step in
// order, and the render copies are whole.
TEST(BatchBallistics, RoundsSharedOnWorkersFlyAsRoundsSteppedInOrder)
{
    SSky<CBatchTestHost> alone;
    SSky<CSharingHost> shared;
    EXPECT_GT(shared.host.shared, SSky<CSharingHost>::kTicks) << "the rounds were not shared";
    // Whatever the handlers, a tick shares its rounds' flight once and
    // their render copy once.
    EXPECT_LE(shared.host.shared, 2 * SSky<CSharingHost>::kTicks);
    EXPECT_EQ(shared.removed, alone.removed);
    size_t gone = 0;
    for (const auto& ids : alone.removed)
        gone += ids.size();
    EXPECT_GT(gone, 0u) << "no round ran out";
    EXPECT_GT(*std::max_element(alone.bursts.begin(), alone.bursts.end()), 0) << "no shell burst";
    EXPECT_EQ(shared.bursts, alone.bursts);
    for (const char* name : {kBullet, kShell, kSounding, kDrifting, kTwin})
    {
        bool aloneRendered = true, sharedRendered = true;
        const auto expected = alone.records(name, aloneRendered);
        EXPECT_EQ(shared.records(name, sharedRendered), expected) << name;
        EXPECT_TRUE(sharedRendered) << name;
        EXPECT_TRUE(aloneRendered) << name;
    }
}
