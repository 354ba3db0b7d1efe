// AI points of interest: their settings from the mission, their state on
// the other peers, and the country command of their monitor.
#include "tests/world/BlockTestHost.h"

#include "world/AIPoi.h"
#include "world/MissionCommand.h"

#include "platform/net/NetPacket.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace SimulationSystem;

namespace
{
const char* kMission = R"(Mission { Type = 1 }
MCU_TR_AI_Poi { Index = 4; Position = 1000, 50, -2000; Orientation = 0, 90, 0; Country = 201
                AttractVehicles = 1; AttractPlanes = 1; AttackGround = 1; AttackAir = 1; AttackGroundTargets = 1
                Priority = 7; Radius = 1234.567; POIType = 3 }
MCU_Icon { Index = 5 }
)";
const std::string kConfig = "object_name = \"AIPoi\"\n";

class AIPoiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(host.openMission(kMission, error)) << error;
        poi->bindMissionObject(4);
        const float angles[4] = {0, 1.5707964f, 0, 0};
        poi->setOrientation(angles);
        poi->setPosition(host.manager.getObjectByID(4)->getPosition());
    }
    // The state the point sends to the other peers.
    CNetPacket sentState()
    {
        CNetPacket packet{SNetPacketHeader{}};
        packet.open();
        poi->writeStaticState(&packet);
        packet.close();
        return packet;
    }

    CBlockTestHost host;
    STextSolid<CAIPoi> poi{host, kConfig};
};
} // namespace

TEST_F(AIPoiTest, TheMissionsSettingsCountryAndPlaceAreTaken)
{
    EXPECT_EQ(poi->getStaticId(), 4);
    EXPECT_EQ(poi->getAttr().m_CountryID, 201);
    EXPECT_TRUE(poi->getAttractVehicles() && poi->getAttractPlanes());
    EXPECT_TRUE(poi->getAttackGround() && poi->getAttackAir() && poi->getAttackGroundTargets());
    EXPECT_EQ(poi->getPriority(), 7u);
    EXPECT_EQ(poi->getClampedPriority(), 2u);
    EXPECT_EQ(poi->getPoiRadius(), 1234.567);
    EXPECT_EQ(poi->getPoiType(), 3);
    // The point itself, height included, not the ground below it.
    const double* at = poi->getStaticTransform().matrix + 12;
    EXPECT_EQ(at[0], 1000.0);
    EXPECT_EQ(at[1], 50.0);
    EXPECT_EQ(at[2], -2000.0);
    EXPECT_NEAR(poi->getStaticTransform().matrix[0], 0.0, 1e-6) << "turned by its yaw";
    // Another mission object changes nothing.
    poi->bindMissionObject(5);
    EXPECT_EQ(poi->getStaticId(), 4);
}

TEST_F(AIPoiTest, PeersReceiveTheStateWithTheRadiusInCentimetres)
{
    poi->setEnabled(false);
    CNetPacket packet = sentState();

    CBlockTestHost peer;
    STextSolid<CAIPoi> replica(peer, kConfig, 0x1000, true);
    replica->setEnabled(true);
    replica->readStaticState(&packet);
    EXPECT_EQ(packet.remaining(), 0u);
    EXPECT_FALSE(replica->isEnabled());
    EXPECT_EQ(replica->getAttr().m_CountryID, 201);
    EXPECT_TRUE(replica->getAttractVehicles() && replica->getAttractPlanes());
    EXPECT_FALSE(replica->getAttackGround() || replica->getAttackAir() || replica->getAttackGroundTargets())
        << "the attack flags are not replicated";
    EXPECT_EQ(replica->getPriority(), 7u);
    EXPECT_DOUBLE_EQ(replica->getPoiRadius(), 1234.56);
    EXPECT_EQ(replica->getPoiType(), 3);

    // A state cut inside the point's own bytes leaves them as they were.
    poi->setPriority(1);
    CNetPacket cut{SNetPacketHeader{}};
    cut.open();
    poi->writeStaticState(&cut);
    std::string bytes(cut.remaining(), '\0');
    cut.take(bytes.size(), bytes.data());
    CNetPacket shorter{SNetPacketHeader{}};
    shorter.open();
    shorter.add(bytes.size() - 3, bytes.data());
    shorter.close();
    replica->readStaticState(&shorter);
    EXPECT_EQ(replica->getPriority(), 7u);
    // A state shorter than the block's head is no point's state either.
    CNetPacket tiny{SNetPacketHeader{}};
    tiny.open();
    const uint8_t noise[20] = {1, 0, 0x41, 0, 1, 1, 9, 9, 9, 9};
    tiny.add(sizeof noise, noise);
    tiny.close();
    replica->readStaticState(&tiny);
    EXPECT_EQ(replica->getPriority(), 7u);
    EXPECT_EQ(replica->getAttr().m_CountryID, 201);
}

// The point's bytes after the block's: the enabled byte, the country in two
// bytes, the attract-vehicles and attract-planes bytes, the priority, the
// radius in centimetres and the type (four bytes each). Read and written
// again unchanged.
TEST_F(AIPoiTest, TheStateIsReadAndWrittenInItsFixedOrder)
{
    CNetPacket sent{SNetPacketHeader{}};
    sent.open();
    poi->CStaticBlock::writeStaticState(&sent);
    sent.add(uint8_t{0});
    sent.add(int16_t{-7});
    sent.add(uint8_t{0});
    sent.add(uint8_t{1});
    sent.add(uint32_t{5});
    sent.add(int32_t{-12800});
    sent.add(int32_t{9});
    sent.close();

    CBlockTestHost peer;
    STextSolid<CAIPoi> replica(peer, kConfig, 0x1000, true);
    replica->setEnabled(true);
    replica->readStaticState(&sent);
    EXPECT_EQ(replica->getAttr().m_CountryID, -7);
    EXPECT_FALSE(replica->isEnabled());
    EXPECT_FALSE(replica->getAttractVehicles());
    EXPECT_TRUE(replica->getAttractPlanes());
    EXPECT_EQ(replica->getPriority(), 5u);
    EXPECT_DOUBLE_EQ(replica->getPoiRadius(), -128.0);
    EXPECT_EQ(replica->getPoiType(), 9);
    EXPECT_EQ(sent.remaining(), 0u);

    // Written again, the point's own bytes are what it took (the block's
    // part before them is the replica's own).
    CNetPacket back{SNetPacketHeader{}};
    back.open();
    replica->writeStaticState(&back);
    constexpr size_t kOwnSize = 1 + 2 + 1 + 1 + 4 + 4 + 4;
    ASSERT_EQ(back.size(), sent.size());
    EXPECT_EQ(std::vector<uint8_t>(back.data() + back.size() - kOwnSize, back.data() + back.size()),
              std::vector<uint8_t>(sent.data() + sent.size() - kOwnSize, sent.data() + sent.size()));
}

TEST_F(AIPoiTest, ARadiusIsTruncatedAndHeldWithinTheIntegerOnTheWire)
{
    struct SCase
    {
        double radius, received;
    };
    const SCase cases[] = {{0.019, 0.01}, {-0.019, -0.01}, {3.0e8, 21474836.47}, {-3.0e8, -21474836.48}};
    for (const SCase& c : cases)
    {
        poi->setPoiRadius(c.radius);
        CNetPacket packet = sentState();
        CBlockTestHost peer;
        STextSolid<CAIPoi> replica(peer, kConfig, 0x1000, true);
        replica->readStaticState(&packet);
        EXPECT_DOUBLE_EQ(replica->getPoiRadius(), c.received) << c.radius;
    }
}

TEST_F(AIPoiTest, TheMonitorsCountryCommandChangesTheCountryAndMarksTheState)
{
    CAIPoiMonitor monitor(0x2000, &host);
    monitor.setOwnerBody(poi.body.get());
    poi.step();
    EXPECT_FALSE(poi->isStateChanged());
    SMissionCommand command;
    command.m_iMspmKind = MSPM_CMD_WAYTO;
    command.m_iArgument = 101;
    monitor.onMissionCommand(0, &command);
    EXPECT_EQ(poi->getAttr().m_CountryID, 201) << "other commands do nothing here";
    command.m_iMspmKind = MSPM_CMD_BEHAVIOUR_COUNTRY;
    monitor.onMissionCommand(0, &command);
    EXPECT_EQ(poi->getAttr().m_CountryID, 101);
    EXPECT_TRUE(poi->isStateChanged());
    monitor.onMissionCommand(0, nullptr);
}
