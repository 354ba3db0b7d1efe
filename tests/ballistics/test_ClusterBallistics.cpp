// Cluster bombs: the opening container, the target test and the pattern.
#include "StoreTestSupport.h"

#include "ballistics/ClusterBallistics.h"

#include "platform/win/Rand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace SimulationSystem;
using namespace StoreNames;
using namespace StoreTest;
using namespace BatchNames;

namespace
{
// A handler of the test whose pieces drift by a velocity of their own.
struct SDriftItem
{
    SBatchItemHeader header;
    float velocity[3];
    float unused;
};

class CDriftHandler : public TBatchHandlerClass<CDriftHandler>
{
public:
    static constexpr int32_t kItemSize = sizeof(SDriftItem);

    CDriftHandler(CBatchFactory* factory, CBatchPool* pool) : TBatchHandlerClass(factory, pool, GOT_TRASH) {}
    const char* getClassName() const override { return "CTestDriftHandler"; }
    void setItemMotion(uint8_t* item, const double position[3], const float velocity[3]) override
    {
        CBatchHandler::setItemMotion(item, position, velocity);
        std::copy(velocity, velocity + 3, reinterpret_cast<SDriftItem*>(item)->velocity);
    }
};

const bool g_driftClass = [] {
    registerBatchHandlerClass([](CBatchFactory* factory) -> std::unique_ptr<CBatchHandler> {
        return std::make_unique<CDriftHandler>(factory, nullptr);
    });
    return true;
}();

const double kHigh[3] = {0, 500, 0};
const float kAhead[3] = {100, 0, 0};

SContactPoint hitAt(const double* p)
{
    SContactPoint hit{};
    for (int i = 0; i < 3; ++i)
        hit.m_Point[i] = p[i];
    hit.m_Normal[1] = 1;
    return hit;
}

struct SClusterFixture : SStoreFixture
{
    SClusterFixture() : carrier(80 << 10, &host), target(81 << 10, &host)
    {
        bomb = make<CClusterBallistics>(kCluster, 0, carrier.getGID());
        EXPECT_TRUE(carrier.hang(bomb));
        bomb->getParameters()->m_bArmed = true;
        host.nearBodies = {bomb, &target};
    }
    void releaseAndFly(int steps)
    {
        ASSERT_TRUE(CTestCarrier::release(bomb, kHigh, kAhead, nullptr, 0));
        run(bomb, steps);
    }
    // The target this far ahead of the bomb.
    void placeTarget(double ahead)
    {
        const double* p = bomb->getPosition();
        target.position[0] = p[0] + ahead;
        target.position[1] = p[1];
        target.position[2] = p[2];
    }
    CTestCarrier carrier;
    CTestTarget target;
    CClusterBallistics* bomb = nullptr;
};
} // namespace

TEST(ClusterBallistics, TheContainerOpensFromItsDetachSpreadOverItsSpreadTime)
{
    SClusterFixture f;
    EXPECT_EQ(f.bomb->getItemCount(), 8) << "the carrier counts its submunitions";
    TAnimationVals args;
    f.bomb->collectArgValues(args);
    EXPECT_FLOAT_EQ(findArg(args, 210)->m_fValue, 0.0f) << "closed on the pylon";
    f.bomb->setPresetSpread(0.5f);
    args.clear();
    f.bomb->collectArgValues(args);
    EXPECT_FLOAT_EQ(findArg(args, 210)->m_fValue, 0.05f) << "the preset × the detach spread";
    EXPECT_EQ(findArg(args, 210)->m_uFlags, 1);
    EXPECT_FLOAT_EQ(f.bomb->getSpreadFraction(), 0.0f);

    f.releaseAndFly(125); // 2.5 s
    EXPECT_NEAR(f.bomb->getSpreadTimer(), 2.5f, 1e-4f);
    EXPECT_NEAR(f.bomb->getSpreadFraction(), 0.75f, 1e-4f);
    args.clear();
    f.bomb->collectArgValues(args);
    EXPECT_NEAR(findArg(args, 210)->m_fValue, 0.775f, 1e-4f);
    f.run(f.bomb, 200);
    EXPECT_FLOAT_EQ(f.bomb->getSpreadFraction(), 1.0f);
    const float v = std::sqrt(f.bomb->getVelocity()[0] * f.bomb->getVelocity()[0] +
                              f.bomb->getVelocity()[1] * f.bomb->getVelocity()[1]);
    EXPECT_NEAR(f.bomb->getRadius(false), v * 0.02f * 0.5f + 5 + 10, 1e-3f);
}

TEST(ClusterBallistics, NearALiveTargetTheSubmunitionsSpreadAroundThePointBehindTheBomb)
{
    struct SCase
    {
        const char* what;
        int steps;     // of free flight before the hit
        float fraction;
    } cases[] = {{"at release: one point", 0, 0.0f}, {"half open", 125, 0.75f}, {"fully open", 300, 1.0f}};
    for (const SCase& c : cases)
    {
        SClusterFixture f;
        win::srand(7);
        f.releaseAndFly(c.steps);
        f.placeTarget(3 + 2.0); // within the target's radius and the trigger
        const double* p = f.bomb->getPosition();
        const double at[3] = {p[0], p[1], p[2]};
        const float* v = f.bomb->getVelocity();
        const float vel[3] = {v[0], v[1], v[2]};
        const float speed = std::sqrt(vel[0] * vel[0] + vel[1] * vel[1] + vel[2] * vel[2]);
        EXPECT_TRUE(f.bomb->explode(MT_GROUND, hitAt(at))) << c.what;
        EXPECT_TRUE(f.bomb->hasExploded());
        ASSERT_EQ(f.itemsOf(kBullet), 8) << c.what;
        // The centre: one step back and the spread radius behind along the path.
        double centre[3];
        for (int i = 0; i < 3; ++i)
            centre[i] = at[i] - vel[i] * 0.02 - vel[i] / speed * 5.0;
        for (int k = 0; k < 8; ++k)
        {
            const SBatchBullet* item = f.bulletOf(kBullet, k);
            EXPECT_NEAR(item->m_Header.m_Position[1], centre[1], 1e-3) << c.what << " all at the centre's height";
            const double dx = item->m_Header.m_Position[0] - centre[0];
            const double dz = item->m_Header.m_Position[2] - centre[2];
            EXPECT_LE(std::sqrt(dx * dx + dz * dz), 5.0 * c.fraction * std::sqrt(2.0) + 1e-3) << c.what;
            EXPECT_EQ(item->m_iShooterId, f.carrier.getGID()) << "the bomb's owner";
            EXPECT_EQ(item->m_iOwnerGroupId, f.bomb->getIgnoreCollisionId());
            EXPECT_TRUE(item->m_Header.m_uFlags & BATCH_HIDDEN);
            EXPECT_FALSE(item->m_Header.m_uFlags & BATCH_REPLICATE);
            EXPECT_FALSE(item->m_uBulletFlags & BULLET_NO_HIT_EFFECTS);
            EXPECT_NEAR(item->m_Velocity[0], vel[0] / speed * 745.0f, 0.1f) << "the item's start speed along the path";
        }
        EXPECT_TRUE(f.bomb->explode(MT_GROUND, hitAt(at))) << "the bomb counts as exploded";
        EXPECT_EQ(f.itemsOf(kBullet), 8) << "it scatters once";
    }
}

TEST(ClusterBallistics, WithoutALiveTargetTheImpactGivesTheGroundOrWaterEffect)
{
    struct SCase
    {
        const char* what;
        int32_t kind;
        double ahead;
        bool dead;
        const char* effect;
    } cases[] = {
        {"far target, ground", MT_GROUND, 50, false, kGroundHit},
        {"water", MT_WATER, 50, false, kWaterHit},
        {"end of flight", MT_DUMMY, 50, false, kGroundHit},
        {"a wreck nearby", MT_GROUND, 2, true, kGroundHit},
    };
    for (const SCase& c : cases)
    {
        SClusterFixture f;
        f.releaseAndFly(10);
        f.placeTarget(c.ahead);
        if (c.dead)
            f.target.setHealth(0);
        const double* p = f.bomb->getPosition();
        const double at[3] = {p[0], p[1], p[2]};
        EXPECT_TRUE(f.bomb->explode(c.kind, hitAt(at))) << c.what;
        EXPECT_EQ(f.itemsOf(kBullet), 0) << c.what;
        EXPECT_EQ(f.itemsOf(c.effect), 1) << c.what;
        EXPECT_NEAR(f.explosionOf(c.effect)->m_Header.m_Position[1], at[1], 1e-9) << c.what << " no offset";
    }
    // A bomb without an item quantity still counts as exploded.
    SClusterFixture f;
    CFGREADER empty;
    const char text[] = "object_name = Empty\nClusterItemQuantity = 0\nClusterItemConfig = "
                        "LuaScripts/WorldObjects/Bullets/Bullet.txt\n";
    empty.ParseText(text, sizeof text - 1, "Empty.txt");
    CClusterBallistics none(998 << 10, 0, &f.host);
    ASSERT_TRUE(none.init(&empty, SObjectAttr{}));
    none.getParameters()->m_bArmed = true;
    f.host.nearBodies = {&f.target};
    const double at[3] = {0, 0, 0};
    none.setMotion(at, kAhead, nullptr);
    f.target.position[0] = 2;
    EXPECT_TRUE(none.explode(MT_GROUND, hitAt(at)));
    EXPECT_TRUE(none.hasExploded());
    EXPECT_EQ(f.itemsOf(kBullet), 0);
    none.uninit();
}

TEST(ClusterBallistics, SubmunitionsThatAreNoBulletsStartAlongThePathOrStandWhenTheyHaveNoMotion)
{
    (void)g_driftClass;
    SClusterFixture f;
    for (const char* path : {"LuaScripts/WorldObjects/Ballistics/ClusterDrift.txt",
                             "LuaScripts/WorldObjects/Ballistics/ClusterPuff.txt"})
    {
        SCOPED_TRACE(path);
        CClusterBallistics* bomb = f.make<CClusterBallistics>(path, 20, f.carrier.getGID());
        ASSERT_NE(bomb, nullptr);
        bomb->getParameters()->m_bArmed = true;
        const double at[3] = {0, 300, 0};
        const float velocity[3] = {60, -80, 0}; // 100 m/s
        bomb->setMotion(at, velocity, nullptr);
        f.host.nearBodies = {&f.target};
        f.target.position[0] = 0;
        f.target.position[1] = 300;
        f.target.position[2] = 2;
        EXPECT_TRUE(bomb->explode(MT_GROUND, hitAt(at)));
    }
    // The drifting pieces leave at 2000 m/s along the bomb's path, from the
    // centre one step and the spread radius behind it.
    CBatchHandler* drift = f.factory.getHandlerByName("LuaScripts/WorldObjects/Trash/Drift.txt");
    ASSERT_NE(drift, nullptr);
    ASSERT_EQ(drift->getItemCount(), 4);
    for (int32_t k = 0; k < 4; ++k)
    {
        const auto* item = reinterpret_cast<const SDriftItem*>(drift->getItemAddress(k, CBatchHandler::kLiveBuffer));
        EXPECT_NEAR(item->velocity[0], 0.6f * 2000, 1e-2f) << k;
        EXPECT_NEAR(item->velocity[1], -0.8f * 2000, 1e-2f) << k;
        EXPECT_NEAR(item->velocity[2], 0, 1e-3f) << k;
        EXPECT_NEAR(item->header.m_Position[1], 300 + 80 * 0.02 + 0.8 * 5, 1e-3) << k << " at the centre's height";
    }
    // Explosions only stand where they are put.
    ASSERT_EQ(f.itemsOf(kGroundHit), 2);
    for (int32_t k = 0; k < 2; ++k)
        EXPECT_NEAR(f.explosionOf(kGroundHit, k)->m_Header.m_Position[1], 300 + 80 * 0.02 + 0.8 * 5, 1e-3) << k;
}
