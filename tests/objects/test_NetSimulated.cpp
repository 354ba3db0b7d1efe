/*
 * Takes a network object through init, packet registration, parsing and uninit, both without a
 * network and attached to a loopback peer. init reads the shared configuration and leads to
 * registerPackets, which fills the slot table that parse later uses to find a handler. Without a
 * peer the handlers are still counted, but the slots stay empty.
 */
#include "objects/NetSimulated.h"

#include "TestHost.h"
#include "TestObjects.h"

#include "platform/common/CfgReader.h"
#include "platform/net/NetLoopback.h"

#include <gtest/gtest.h>

using namespace SimulationSystem;

namespace
{
// Registers the same slot twice, the second time with its own handler.
class CTwiceRegistered : public CTestNetObject
{
public:
    using CTestNetObject::CTestNetObject;
    void registerPackets() override
    {
        CTestNetObject::registerPackets();
        // Slot 3 is already taken by the base class's registration, so this one replaces it. The
        // next two numbers, 33 and -1, lie outside the table and must add no handler.
        registerPacketSlot(3, this, &CTwiceRegistered::onSecond, 2, true);
        registerPacketSlot(33, this, &CTwiceRegistered::onSecond, 2, true);
        registerPacketSlot(-1, this, &CTwiceRegistered::onSecond, 2, true);
    }
    bool onSecond(CNetPacket*)
    {
        ++second;
        return true;
    }
    int second = 0;
};

CFGREADER& netConfig()
{
    // Parsed on the first call and then shared by the tests in this program.
    static CFGREADER reader((std::string(GAME_TEST_DATA) + "/factory/LuaScripts/WorldObjects/NetThing.txt").c_str());
    return reader;
}
} // namespace

TEST(NetSimulated, WithoutNetworkEverySlotIsTheSharedEmptyEntry)
{
    CTestHost host;
    CTestNetObject object(5120, 77, &host);
    EXPECT_EQ(object.getObjName(), "0");
    ASSERT_TRUE(object.init(&netConfig(), SObjectAttr{}));
    EXPECT_EQ(object.getObjName(), "TestNetObject");
    EXPECT_EQ(object.getHandlerCount(), 1u);
    // Compared by address: the slots must share one entry, not merely look alike.
    const auto* empty = object.getPacketSlot(0);
    for (int i = 0; i < CNetSimulated::kPacketSlots; ++i)
        EXPECT_EQ(object.getPacketSlot(i), empty);
    EXPECT_EQ(empty->packet, nullptr);
    EXPECT_FALSE(object.sendValue(1));
    // Counting goes on without a script.
    object.simulate(0.02f);
    object.simulate(0.02f);
    EXPECT_EQ(object.getTickCount(), 2);
}

TEST(NetSimulated, ChangedFlagReportsADisabledObjectOnceMore)
{
    CTestHost host;
    CTestNetObject object(5120, 77, &host);
    ASSERT_TRUE(object.init(&netConfig(), SObjectAttr{}));
    const bool expected[] = {true, true, true, false, false};
    EXPECT_TRUE(object.takeChangedFlag());
    EXPECT_TRUE(object.takeChangedFlag());
    object.setEnabled(false);
    // Starts at 2 because the two calls above already checked the first two values. Disabling
    // still yields one true, so the last change gets reported, and then false until the object is
    // enabled again.
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(object.takeChangedFlag(), expected[i]) << i;
    object.setEnabled(true);
    EXPECT_TRUE(object.takeChangedFlag());
}

TEST(NetSimulated, FailedBaseInitRegistersNothing)
{
    CTestHost host;
    CTestNetObject object(5120, 77, &host);
    EXPECT_FALSE(object.init(nullptr, SObjectAttr{}));
    EXPECT_EQ(object.getHandlerCount(), 0u);
    EXPECT_EQ(object.getObjName(), "0");
}

TEST(NetSimulated, SecondRegistrationWinsAndUninitReleasesEverything)
{
    CTestHost host;
    // Declared before the object, so it is destroyed after it: the object never outlives the
    // medium its peer belongs to.
    CNetLoopback medium;
    CNetLoopbackPeer* peer = medium.addPeer(0);
    CTwiceRegistered object(5120, 77, &host);
    // The peer is attached before init, because slots get their packets during registration.
    ASSERT_TRUE(peer->attach(object));
    ASSERT_TRUE(object.init(&netConfig(), SObjectAttr{}));
    // Both handlers are kept; slots outside the table are refused.
    EXPECT_EQ(object.getHandlerCount(), 2u);
    const auto* slot = object.getPacketSlot(3);
    ASSERT_NE(slot->packet, nullptr);
    EXPECT_EQ(slot->packet->header()->getType(), 2);
    EXPECT_TRUE(slot->packet->header()->getFlag());
    // The packet goes to the second handler.
    CNetPacket incoming(*slot->packet->header());
    EXPECT_TRUE(object.parse(&incoming));
    // The replaced handler stays in the count but is no longer called, so received remains 0.
    EXPECT_EQ(object.second, 1);
    EXPECT_EQ(object.received, 0);

    // This packet is still out when uninit runs. The slot is looked up again afterwards, and first
    // is not touched any more.
    CNetPacket* first = object.getPacket(object.getPacketSlot(3)->packet->header());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(object.uninit());
    EXPECT_EQ(object.getHandlerCount(), 0u);
    EXPECT_EQ(object.getPacketSlot(3)->packet, nullptr);
}
