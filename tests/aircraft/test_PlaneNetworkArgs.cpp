// The gun-state packet of packet slot 31: what a copy makes of the bytes,
// and the owner's firing reaching its copy on a second peer of one game.
#include "GunTestHost.h"

#include "platform/net/NetLoopback.h"
#include "platform/net/NetPacket.h"

#include <gtest/gtest.h>

#include <vector>

using namespace SimulationSystem;
using namespace aircraft_test;

namespace
{
// A copy of the trainer whose two guns are made for weapon mode 1 on the
// physics aeroplane a copy makes for its looks and guns.
struct SCopyPlane : SPlane
{
    explicit SCopyPlane(CDamageHost& host) : SPlane(host, shippedConfig("pipit"))
    {
        EXPECT_TRUE(plane->initKestrin());
        plane->setNetReplica();
        plane->setWeaponMode(1);
        plane->applyPayloadVariant(0);
        plane->resetWeaponInstruments();
        plane->setNetGunsReady(true);
    }
    // A packet of the given bytes, as the network library hands it over.
    bool receive(const std::vector<uint8_t>& bytes) { return receiveGunStateBytes(*plane, bytes); }
};
} // namespace

TEST(PlaneGunStates, ACopyFiresOnAnOddCounterOrOneThatJumped)
{
    CDamageHost host;
    SCopyPlane copy(host);
    ASSERT_TRUE(copy->getGun(0).taken);
    ASSERT_TRUE(copy->getGun(1).taken);
    ASSERT_FALSE(copy->getGun(2).taken);
    struct SCase
    {
        uint8_t before, now;
        bool firing;
    };
    // Entry 1 (gun slot 0) after the byte before it.
    for (const SCase& c : {SCase{2, 3, true}, SCase{2, 4, true}, SCase{2, 2, false}, SCase{255, 0, false},
                           SCase{0, 1, true}})
    {
        ASSERT_TRUE(copy.receive({0, c.before, 0}));
        ASSERT_TRUE(copy.receive({0, c.now, 0}));
        EXPECT_EQ(copy->isNetGunFiring(1), c.firing) << int(c.before) << " then " << int(c.now);
        EXPECT_FALSE(copy->isNetGunFiring(2)) << "gun slot 1 stays at 0";
    }

    // A change of the aircraft's entry restarts the firing timer.
    copy->setNetFiringTimer(4);
    ASSERT_TRUE(copy.receive({1, 1, 0}));
    EXPECT_TRUE(copy->isNetGunFiring(0));
    EXPECT_EQ(copy->getNetFiringTimer(), 0);
    copy->setNetFiringTimer(4);
    ASSERT_TRUE(copy.receive({1, 1, 0}));
    EXPECT_EQ(copy->getNetFiringTimer(), 4) << "no change, no restart";

    // Refused: an own aircraft, or a copy whose guns are not ready.
    copy->setNetGunsReady(false);
    EXPECT_FALSE(copy.receive({2, 2, 2}));
    EXPECT_TRUE(copy->isNetGunFiring(0)) << "nothing was read";
    SPlane own{host, shippedConfig("pipit"), false, 101, 0x1800};
    own->setNetGunsReady(true);
    CNetPacket packet{SNetPacketHeader{}};
    EXPECT_FALSE(own->receiveGunStatePacket(&packet));
}

TEST(PlaneGunStates, TheOwnersFiringReachesItsCopyOnTheSecondPeer)
{
    CGunHost ownerHost;
    CDamageHost copyHost;
    SArmedPlane owner(ownerHost);
    SCopyPlane copy(copyHost);
    CNetLoopback medium;
    CNetLoopbackPeer* ownerPeer = medium.addPeer(0);
    CNetLoopbackPeer* copyPeer = medium.addPeer(1);
    ASSERT_TRUE(ownerPeer->attach(*owner.plane));
    ASSERT_TRUE(copyPeer->attach(*copy.plane));
    copyPeer->receive(); // the owner's creation

    // The trigger held: both guns and the aircraft start firing.
    owner->press(GunControl::kAllGunsFire + 1);
    owner.step();
    owner->hold(GunControl::kAllGunsFire + 1);
    owner.step(5);
    ASSERT_TRUE(owner->isGunStateChanged());
    owner->sendGunStatePacket();
    EXPECT_FALSE(owner->isGunStateChanged());
    ASSERT_EQ(copyPeer->receive(), 1);
    EXPECT_TRUE(copy->isNetGunFiring(0));
    EXPECT_TRUE(copy->isNetGunFiring(1));
    EXPECT_TRUE(copy->isNetGunFiring(2));
    owner->sendGunStatePacket();
    EXPECT_EQ(copyPeer->receive(), 0) << "nothing changed, nothing sent";

    // Released: the guns stop; the aircraft's counter stays odd until it
    // fires again, and the copy's timer ends that.
    owner->release(GunControl::kAllGunsFire + 1);
    owner.step();
    owner->idle();
    owner.step(5);
    owner->sendGunStatePacket();
    ASSERT_EQ(copyPeer->receive(), 1);
    EXPECT_FALSE(copy->isNetGunFiring(1));
    EXPECT_FALSE(copy->isNetGunFiring(2));
    copyPeer->detach(*copy.plane);
    ownerPeer->detach(*owner.plane);
}
