// The explosion object on its owner and on a network copy.
#include "StoreTestSupport.h"

#include "ballistics/ExplosionObject.h"

#include "platform/net/NetLoopback.h"
#include "platform/net/NetPacket.h"
#include "platform/physics/Explosion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace SimulationSystem;
using namespace StoreNames;
using namespace StoreTest;

namespace
{
// An owner's explosion and its copy on a second peer of one game.
struct SExplosionPeers
{
    static constexpr int32_t kGid = 300 << 10;
    SExplosionPeers() : owner(kGid, 0, &ownerHost.host), copy(kGid, 0, &copyHost.host)
    {
        copy.setNetReplica();
        EXPECT_TRUE(medium.addPeer(0)->attach(owner));
        EXPECT_TRUE(medium.addPeer(1)->attach(copy));
        EXPECT_TRUE(owner.init(ownerHost.host.getBatchConfig(kBigBlast), SObjectAttr{}));
        EXPECT_TRUE(copy.init(copyHost.host.getBatchConfig(kBigBlast), SObjectAttr{}));
    }
    ~SExplosionPeers()
    {
        owner.uninit();
        copy.uninit();
    }
    SStoreFixture ownerHost;
    SStoreFixture copyHost;
    CNetLoopback medium;
    CExplosion owner;
    CExplosion copy;
};
} // namespace

TEST(ExplosionObject, TheConfigurationPlacesTheBlastAndDrawsItsVariantFromTheSharedState)
{
    SStoreFixture f;
    MissionManagerSpace::Mission* mission = f.host.manager.getMission();
    ASSERT_NE(mission, nullptr);
    mission->getPhysicsRandom() = 12345;
    CExplosion blast(301 << 10, 0, &f.host);
    ASSERT_TRUE(blast.init(f.host.getBatchConfig(kBigBlast), SObjectAttr{}));
    EXPECT_EQ(blast.getType(), GOT_EXPLOSION);
    const uint32_t state = 12345u * 1664525u + 1013904223u;
    EXPECT_EQ(mission->getPhysicsRandom(), state) << "one draw";
    EXPECT_EQ(blast.getVariant(), static_cast<int32_t>(state % 3u));
    Kestrin::ExplosionParameters* p = blast.getExplosionParameters();
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->m_fRadius, 30.0f);
    EXPECT_FLOAT_EQ(blast.getRadius(false), 30.0f);
    EXPECT_FLOAT_EQ(p->m_fTntEquivalent, 50.0f);
    EXPECT_FLOAT_EQ(p->m_fLiveTime, 6.0f);
    EXPECT_FLOAT_EQ(p->m_fElapsed, -100.0f);
    EXPECT_TRUE(p->m_Spec1.m_bEnabled);
    EXPECT_FALSE(p->m_Spec2.m_bEnabled) << "no fragment curve";
    EXPECT_EQ(blast.getAnimationArg(), 63710);
    EXPECT_FLOAT_EQ(blast.getExplosionPower(), 0.9f);
    // The creator's placement.
    const double at[3] = {10, 20, 30};
    blast.setPosition(at);
    EXPECT_DOUBLE_EQ(blast.getPosition()[2], 30.0);
    blast.uninit();
    EXPECT_EQ(blast.getExplosionParameters(), nullptr);

    // Three values of "Ranges" are no ranges: no draw; a count of 1 draws.
    struct SCase
    {
        const char* ranges;
        bool draws;
    } cases[] = {{"Ranges = 3, 0, 0.5\n", false}, {"Ranges = 1, 0, 0.5, 0\n", true}, {"Ranges = 0, 0, 0.5, 0\n", false}};
    for (const SCase& c : cases)
    {
        CFGREADER config;
        const std::string text = std::string("object_name = B\n") + c.ranges;
        config.ParseText(text.c_str(), text.size(), "B.txt");
        mission->getPhysicsRandom() = 5;
        CExplosion other(302 << 10, 0, &f.host);
        ASSERT_TRUE(other.init(&config, SObjectAttr{}));
        EXPECT_EQ(mission->getPhysicsRandom() != 5u, c.draws) << c.ranges;
        EXPECT_EQ(other.getVariant(), 0) << c.ranges;
        other.uninit();
    }
}

TEST(ExplosionObject, TheOwnerSendsItsStartOnceStartsOneBlastWaveSoundsAndGoesOnTime)
{
    Kestrin::CAtmosphere* air = Kestrin::CAtmosphere::create();
    SExplosionPeers peers;
    Kestrin::ExplosionParameters* p = peers.owner.getExplosionParameters();
    p->m_Position[0] = 100;
    p->m_Position[1] = 5;
    p->m_Position[2] = -40;
    p->m_Direction[0] = 0;
    p->m_Direction[1] = 1;
    p->m_Direction[2] = 0;
    p->m_fStartDelay = 0.5f;
    peers.owner.initSound();
    EXPECT_FLOAT_EQ(commandOf(&peers.owner, CExplosion::kSoundStart), 0.0f);
    EXPECT_FLOAT_EQ(commandOf(&peers.owner, CExplosion::kSoundPower), 0.0f);

    peers.owner.simulate(0.02f);
    EXPECT_TRUE(peers.owner.isStarted()) << "shown";
    EXPECT_TRUE(peers.owner.isStartPending());
    EXPECT_EQ(peers.medium.getPeer(1)->receive(), 0);
    peers.owner.simulate(0.02f);
    EXPECT_FALSE(peers.owner.isStartPending());
    ASSERT_EQ(peers.medium.getPeer(1)->receive(), 1);
    EXPECT_TRUE(peers.copy.isStarted());
    const Kestrin::ExplosionParameters* q = peers.copy.getExplosionParameters();
    EXPECT_DOUBLE_EQ(q->m_Position[0], 100.0);
    EXPECT_DOUBLE_EQ(q->m_Position[2], -40.0);
    EXPECT_FLOAT_EQ(q->m_fStartDelay, 0.5f);
    for (int i = 0; i < 5; ++i)
        peers.owner.simulate(0.02f);
    EXPECT_EQ(peers.medium.getPeer(1)->receive(), 0) << "sent once";

    // Before the delay: no wave, no sound, no animation.
    EXPECT_EQ(air->getBlastWaveCount(), 0);
    EXPECT_FLOAT_EQ(commandOf(&peers.owner, CExplosion::kSoundStart), 0.0f);
    EXPECT_FLOAT_EQ(peers.owner.getAnimationValue(), 0.0f);
    for (int i = 0; i < 20; ++i)
        peers.owner.simulate(0.02f);
    ASSERT_EQ(air->getBlastWaveCount(), 1);
    EXPECT_TRUE(peers.owner.isBlastWaveStarted());
    EXPECT_FLOAT_EQ(air->getBlastWave(0)->getTntEquivalent(), 50.0f);
    EXPECT_DOUBLE_EQ(air->getBlastWave(0)->getCentre()[0], 100.0);
    EXPECT_FLOAT_EQ(commandOf(&peers.owner, CExplosion::kSoundStart), 0.75f);
    EXPECT_FLOAT_EQ(commandOf(&peers.owner, CExplosion::kSoundPower), 0.9f);
    EXPECT_GT(peers.owner.getAnimationValue(), 0.0f);
    TAnimationVals args;
    peers.owner.collectArgValues(args);
    ASSERT_EQ(args.size(), 1);
    EXPECT_EQ(args[0].m_iId, 63710);

    // Removed once elapsed passes 0.5 + 6 s on the owner.
    int steps = 27;
    while (!peers.owner.isMarkedForRemoval() && steps < 1000)
    {
        peers.owner.simulate(0.02f);
        ++steps;
    }
    EXPECT_EQ(air->getBlastWaveCount(), 1) << "one wave";
    EXPECT_NEAR(steps * 0.02f, 6.5f, 0.05f);
    EXPECT_GT(peers.owner.getExplosionParameters()->m_fElapsed, 6.5f);
    Kestrin::CAtmosphere::closeInstance();
}

TEST(ExplosionObject, ACopyRunsFromItsStartPacketAndStaysOneSecondLonger)
{
    SExplosionPeers peers;
    peers.owner.getExplosionParameters()->m_fStartDelay = 0.5f;
    peers.owner.getExplosionParameters()->m_fTntEquivalent = 0; // no atmosphere needed
    peers.copy.initSound();
    // Before its start the copy does nothing.
    for (int i = 0; i < 10; ++i)
        peers.copy.simulate(0.02f);
    EXPECT_FALSE(peers.copy.isStarted());
    EXPECT_FLOAT_EQ(peers.copy.getExplosionParameters()->m_fElapsed, -100.0f);
    peers.owner.simulate(0.02f);
    peers.owner.simulate(0.02f);
    ASSERT_EQ(peers.medium.getPeer(1)->receive(), 1);
    int steps = 0;
    while (!peers.copy.isMarkedForRemoval() && steps < 1000)
    {
        peers.copy.simulate(0.02f);
        ++steps;
    }
    EXPECT_NEAR(steps * 0.02f, 7.5f, 0.05f);
    EXPECT_FLOAT_EQ(commandOf(&peers.copy, CExplosion::kSoundStart), 0.75f);

    // A late or short start packet is ignored.
    CNetPacket late{SNetPacketHeader{}};
    late.open();
    const float values[7] = {1, 2, 3, 0, 1, 0, 9};
    late.add(sizeof values, values);
    late.close();
    EXPECT_TRUE(peers.copy.receiveStartPacket(&late));
    EXPECT_FLOAT_EQ(peers.copy.getExplosionParameters()->m_fStartDelay, 0.5f);
}

TEST(ExplosionObject, AStartPacketOfADirectedBlastTurnsItsFrameAlongTheDirectionAndBadOnesAreRefused)
{
    SStoreFixture f;
    CFGREADER config;
    const char text[] = "object_name = D\nHaveDirection = 1\n";
    config.ParseText(text, sizeof text - 1, "D.txt");
    CExplosion copy(303 << 10, 0, &f.host);
    copy.setNetReplica();
    ASSERT_TRUE(copy.init(&config, SObjectAttr{}));
    struct SCase
    {
        const char* what;
        size_t bytes;
        float values[7];
        bool starts;
    } cases[] = {
        {"short", 27, {1, 2, 3, 0, 0, 1, 0}, false},
        {"not a number", 28, {NAN, 2, 3, 0, 0, 1, 0}, false},
        {"whole", 28, {1, 2, 3, 0, 0, 4, 0.25f}, true},
    };
    for (const SCase& c : cases)
    {
        CNetPacket packet{SNetPacketHeader{}};
        packet.open();
        packet.add(c.bytes, c.values);
        packet.close();
        EXPECT_TRUE(copy.receiveStartPacket(&packet)) << c.what;
        EXPECT_EQ(copy.isStarted(), c.starts) << c.what;
    }
    const float* m = copy.getOrientation();
    EXPECT_NEAR(m[2], 1.0f, 1e-5f) << "the first row along the direction";
    const float y = m[4] * m[4] + m[5] * m[5] + m[6] * m[6];
    EXPECT_NEAR(y, 1.0f, 1e-5f);
    EXPECT_NEAR(m[4] * m[0] + m[5] * m[1] + m[6] * m[2], 0.0f, 1e-5f);
    EXPECT_DOUBLE_EQ(copy.getPosition()[1], 2.0);
    copy.uninit();
}

TEST(ExplosionObject, TheArtilleryManagerTakesTheTurretsSpreads)
{
    Kestrin::CKestrinArtilleryExplosionManager* manager = makeArtilleryExplosionManager(4, 0.05f, 0.02f);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->getCount(), 4);
    EXPECT_FLOAT_EQ(manager->getRangeSpread(), 0.05f);
    EXPECT_FLOAT_EQ(manager->getLateralSpread(), 0.02f);
    const float from[3] = {0, 0, 0};
    const float target[3] = {1000, 7, 0};
    double out[3];
    getArtilleryExplosionPos(manager, from, target, nullptr, out);
    EXPECT_LE(std::fabs(out[0] - 1000), 50.0);
    EXPECT_LE(std::fabs(out[2]), 20.0);
    EXPECT_DOUBLE_EQ(out[1], 7.0);
    releaseArtilleryExplosionManager(manager);
}
