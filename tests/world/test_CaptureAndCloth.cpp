// Windsocks and flag cloth in the wind, capture flags sinking under an
// enemy and changing hands with their events, and influence areas that
// count active planes per coalition and send their descriptions.
#include "tests/world/BlockTestHost.h"
#include "tests/world/WindTestHelpers.h"

#include "world/Flag.h"
#include "world/InfluenceArea.h"
#include "world/MissionCommand.h"
#include "world/Windsock.h"

#include "collision/bodies/SolidBody.h"

#include "platform/net/NetPacket.h"
#include "platform/physics/Kestrin.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace SimulationSystem;

namespace
{
constexpr float kPi = 3.14159265f;

// A body of a given type and country in the host's body list.
template <int32_t Type> class CTypedBody : public CSolidBody
{
public:
    // The template argument goes to the base constructor as the object type, so a test picks a
    // plane or another type without a class of its own.
    CTypedBody(int32_t gid, uint32_t type, ISimulationHost* host) : CSolidBody(gid, type, host, Type) {}
};

// The Mission line maps countries to coalitions: 101 to 1, 201 to 2, 301 to 3. The expected
// winners (countries) and leaders (coalitions) below rest on it. Tests address the objects by
// Index: flag 1, square area 2, and area 3, which has no boundary.
const char* kMission = R"(Mission { Type = 2; Country = 101, 1; Country = 201, 2; Country = 301, 3 }
Flag { Index = 1; Script = "flag.txt"; Country = 101; StartHeight = 1; SpeedFactor = 1; BlockThreshold = 0.5;
       Radius = 500; FlagType = 1 }
MCU_TR_InfluenceArea { Index = 2; Country = 101; Boundary = 0, 0; Boundary = 1000, 0; Boundary = 1000, 1000;
                       Boundary = 0, 1000 }
MCU_TR_InfluenceArea { Index = 3; Country = 201 }
)";

// Holds a host with the mission above already open, plus the bodies a test puts into it. Since
// owned is declared after host, it is destroyed first, so the bodies go while their host still
// exists.
class CaptureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host.hasMission = true;
        std::string error;
        ASSERT_TRUE(host.openMission(kMission, error)) << error;
    }
    // Builds a body, places it, gives it country and info flags, steps it once and then enters it
    // in the host's list. The default info of 9 makes it count as active and flying; tests pass 1
    // for one that must not count. The id comes from the size of owned, which never shrinks, so
    // ids stay unique even after a test clears host.bodies.
    template <int32_t Type> CSolidBody& body(double x, double y, double z, int16_t country, uint32_t info = 9)
    {
        using TBody = STextSolid<CTypedBody<Type>>;
        auto made = std::make_unique<TBody>(host, cubeConfig("GravityK = 0\n"), 0x5000 + static_cast<int32_t>(owned.size()));
        CSolidBody& b = *made->body;
        const double at[3] = {x, y, z};
        b.setPosition(at);
        b.getAttr().m_CountryID = country;
        b.setInfoFlags(info);
        made->step();
        host.bodies.pushBack(&b);
        // A shared_ptr<void> remembers the deleter of the real type, so bodies of different
        // template types can share one vector. The vector keeps them alive, as the host's list
        // gets just a raw pointer.
        owned.push_back(std::move(made));
        return b;
    }
    std::vector<int32_t> events() const { return host.routedKinds(); }

    CBlockTestHost host;
    std::vector<std::shared_ptr<void>> owned;
};
} // namespace

TEST(ClothTest, AWindsockFollowsTheWindAndHangsInCalmAir)
{
    CBlockTestHost host;
    {
        // The inner braces limit the wind to the first sock; the calm one is built after the wind
        // object is gone.
        SWind wind(0, 8); // towards +z: a heading of pi/2
        STextSolid<CWindsock> sock(host, "argRotation = 7\npodHeight = 10\n");
        EXPECT_EQ(sock->getType(), GOT_WINDSOCK);
        EXPECT_FALSE(sock->isStatic());
        EXPECT_EQ(sock->getImageAttributes() & CLOTH_IMAGE_ATTRIBUTES, CLOTH_IMAGE_ATTRIBUTES);
        sock.step(500);
        const SClothState& cloth = sock->getCloth();
        EXPECT_NEAR(cloth.heading, kPi / 2, 0.03f);
        EXPECT_NEAR(cloth.elevation, 0.5f, 0.0016f) << "settled at the clamp, with its jitter";
        // The rotation is 0.5 plus the angle from yaw to heading as a share of a full turn: a
        // quarter turn gives 0.5 + 0.25 = 0.75, and no difference gives 0.5, as for the calm sock
        // below.
        EXPECT_NEAR(cloth.rotation, 0.75f, 0.01f);
        TAnimationVals args;
        sock->collectArgValues(args);
        // Argument 7 comes from argRotation in the text. The elevation arrives under 4 without
        // being configured here.
        EXPECT_FLOAT_EQ(argValue(args, 7), cloth.rotation);
        EXPECT_FLOAT_EQ(argValue(args, 4), cloth.elevation);
    }
    STextSolid<CWindsock> calm(host, "");
    calm.step(500);
    const SClothState& cloth = calm->getCloth();
    EXPECT_NEAR(cloth.elevation, 0, 1.7f * 0.00145f);
    EXPECT_FLOAT_EQ(cloth.heading, 0);
    EXPECT_NEAR(cloth.roll, 0.5f, 1.7f * 0.04f);
    EXPECT_NEAR(cloth.rotation, 0.5f, 1e-6f) << "heading equal to the yaw";
}

TEST(ClothTest, AFlagsClothTurnsSlowlyAndRisesWithTheWind)
{
    CBlockTestHost host;
    SWind wind(-10, 0); // towards -x: half a turn from the flag's yaw 0
    STextSolid<CFlag> flag(host, "");
    EXPECT_EQ(flag->getType(), GOT_FLAG);
    // One tick is 0.02 s, so at 0.2 pi per second and k = 1 the cloth turns about 0.013 rad, well
    // under the limit of 0.1.
    flag.step();
    const float early = flag->getCloth().heading;
    EXPECT_GT(early, 0.0f);
    EXPECT_LT(early, 0.1f) << "turns at k x 0.2 pi per second";
    flag.step(2000);
    EXPECT_NEAR(flag->getCloth().heading, kPi, 0.05f);
    EXPECT_GT(flag->getCloth().elevation, 0.4f);
    // Half a turn away from the yaw puts the rotation at the top of its range, 0.5 + 0.5 = 1.
    EXPECT_GT(flag->getCloth().rotation, 0.95f);
}

TEST_F(CaptureTest, AFlagSinksUnderAnEnemyAndChangesHandsWithItsEvents)
{
    STextSolid<CFlag> flag(host, "");
    const double at[3] = {0, 0, 0};
    flag->setPosition(at);
    flag->getAttr().m_CountryID = 101;
    flag->loadFromMission(1);
    EXPECT_FLOAT_EQ(flag->getHeight(), 1);
    body<GOT_PLANE>(100, 50, 0, 201); // one enemy aircraft, active and flying, in the zone
    int32_t winner = 0, leading = 0;
    // A negative rate means sinking, here from full height to the ground in 120 s. The two out
    // parameters differ in kind: winner receives a country, leading a coalition.
    EXPECT_FLOAT_EQ(flag->computeCaptureRate(winner, leading), -1.0f / 120);
    EXPECT_EQ(leading, 2);
    EXPECT_EQ(winner, 201);
    // After 59 s the height is 1 - 59/120, about 0.508, still above the BlockThreshold of 0.5, so
    // no event may have gone out.
    flag.step(50 * 59);
    EXPECT_TRUE(events().empty());
    // At 61 s the height is about 0.492, so the threshold has been crossed and the blocked event
    // is sent once.
    flag.step(50 * 2);
    EXPECT_EQ(events(), std::vector<int32_t>{MSPM_EVENT_FLAG_BLOCKED});
    // By 121 s the flag has passed the ground at 120 s. The country changes there, together with
    // the captured event.
    flag.step(50 * 60);
    EXPECT_EQ(events(), (std::vector<int32_t>{MSPM_EVENT_FLAG_BLOCKED, MSPM_FLAG_CAPTURED_BY}));
    EXPECT_EQ(flag->getAttr().m_CountryID, 201);
    // Now the aircraft's own side raises it again.
    flag.step(50 * 70);
    // If it rises at the same 1/120 per second, 70 s bring it to at least 0.58, back over the
    // threshold, which is what triggers the unblocked event.
    EXPECT_GT(flag->getHeight(), 0.5f);
    EXPECT_EQ(events().back(), MSPM_EVENT_FLAG_UNBLOCKED);
    SFlagInfo info;
    flag->fillStateRecord(info);
    EXPECT_EQ(info.country, 201);
    EXPECT_EQ(info.coalition, 2);
    EXPECT_FLOAT_EQ(info.radius, 500);
}

TEST_F(CaptureTest, CaptureRatesFollowWhoIsInTheZone)
{
    STextSolid<CFlag> flag(host, "");
    flag->getAttr().m_CountryID = 101;
    flag->loadFromMission(1);
    int32_t winner = 0, leading = 0;
    body<GOT_PLANE>(10, 50, 0, 201);
    body<GOT_PLANE>(20, 50, 0, 301);
    EXPECT_FLOAT_EQ(flag->computeCaptureRate(winner, leading), 0) << "two enemy coalitions: h = l";
    // This empties the host's list without destroying the bodies, which owned still holds. It
    // keeps the aircraft of one case from counting in the next.
    host.bodies.clear();
    for (int i = 0; i < 3; ++i)
        body<GOT_PLANE>(10.0 * i, 50, 0, 101);
    body<GOT_PLANE>(40, 50, 0, 201);
    // Two coalitions take part with four active aircraft; the leader has three.
    const float m = 1.0f / 120, o = 4.0f / (2 * 3);
    // The value is 1.2 / 120 x 4 / 6, about 0.0067 per second. It is positive because the flag's
    // own side leads.
    EXPECT_FLOAT_EQ(flag->computeCaptureRate(winner, leading), 1.2f * m * o);
    host.bodies.clear();
    body<GOT_PLANE>(10, 50, 0, 201, 1); // not active
    body<GOT_PLANE>(900, 50, 0, 201);   // outside the zone
    EXPECT_FLOAT_EQ(flag->computeCaptureRate(winner, leading), 0);
    // Commands: heights clamped, countries only while enabled.
    SMissionCommand command;
    command.m_iMspmKind = MSPM_CMD_BEHAVIOUR_PARAMETER;
    command.m_fParameter = 1.5f;
    flag->onMissionCommand(0, &command);
    // A height set by command stays just inside 0 and 1, so 1.5 becomes 0.99999 and -3 becomes
    // 0.00001; neither end is reached exactly.
    EXPECT_FLOAT_EQ(flag->getHeight(), 0.99999f);
    command.m_fParameter = -3;
    flag->onMissionCommand(0, &command);
    EXPECT_FLOAT_EQ(flag->getHeight(), 0.00001f);
    // Disabling comes before the country command, so 301 must be refused and the flag stays with
    // 101.
    flag->setEnabled(false);
    command.m_iMspmKind = MSPM_CMD_BEHAVIOUR_COUNTRY;
    command.m_iArgument = 301;
    flag->onMissionCommand(0, &command);
    EXPECT_EQ(flag->getAttr().m_CountryID, 101);
    // The state reaches a replica.
    CNetPacket packet{SNetPacketHeader{}};
    packet.open();
    flag->writeStaticState(&packet);
    packet.close();
    STextSolid<CFlag> replica(host, "", 0x1001, true);
    replica->readStaticState(&packet);
    EXPECT_FLOAT_EQ(replica->getHeight(), 0.00001f);
    EXPECT_DOUBLE_EQ(replica->getRadius(), 500);
    EXPECT_EQ(replica->getAttr().m_CountryID, 101);
    // A received height outside 0..1 (or not a number) is kept within it.
    for (const float received : {5.0f, std::nanf("")})
    {
        std::vector<uint8_t> bytes(packet.data(), packet.data() + packet.size());
        // The offset skips the body's part (the transform and one byte), three angles of 4 bytes
        // and the radius of 4, which leads to the height. memcpy writes the float there whatever
        // the alignment of that position.
        std::memcpy(bytes.data() + kStaticTransformSize + 1 + 12 + 4, &received, sizeof received);
        CNetPacket changed{SNetPacketHeader{}};
        changed.assignBody(bytes.data(), bytes.size());
        replica->readStaticState(&changed);
        // Received heights may reach 0 and 1 exactly, unlike those set by command. NaN compares
        // false with everything, so it needs an outcome of its own, here 0.
        EXPECT_FLOAT_EQ(replica->getHeight(), std::isnan(received) ? 0.0f : 1.0f);
    }
}

// A flag's bytes after the body's: three orientation angles, the radius,
// the height (floats), the country in two bytes, the capture rate, the
// leading coalition (four bytes) and the smoothing. Read and written again
// unchanged.
TEST_F(CaptureTest, AFlagsStateIsReadAndWrittenInItsFixedOrder)
{
    STextSolid<CFlag> flag(host, "");
    CNetPacket sent{SNetPacketHeader{}};
    sent.open();
    // The qualified call bypasses the virtual override and writes the base part alone. The flag's
    // own fields then follow by hand, which pins their order and widths independently of the
    // flag's writer.
    flag->CStaticBody::writeStaticState(&sent);
    // These values are exact in binary floating point, so the checks below can compare for
    // equality.
    for (float v : {0.5f, -1.25f, 2.0f, 750.0f, 0.375f})
        sent.add(v);
    // The braced type fixes the width on the wire: two bytes for the country here, four for the
    // coalition below.
    sent.add(uint16_t{301});
    sent.add(0.0625f);
    sent.add(int32_t{2});
    sent.add(0.25f);
    sent.close();

    STextSolid<CFlag> replica(host, "", 0x1001, true);
    replica->readStaticState(&sent);
    // Nothing left over shows that the reader consumes exactly as many bytes as the layout holds.
    EXPECT_EQ(sent.remaining(), 0u);
    // Three angles are sent; the fourth element must come out as 0.
    const std::array<float, 4> angles{0.5f, -1.25f, 2.0f, 0.0f};
    EXPECT_EQ(replica->getOrientationAngles(), angles);
    EXPECT_EQ(replica->getRadius(), 750.0);
    EXPECT_EQ(replica->getHeight(), 0.375f);
    EXPECT_EQ(replica->getAttr().m_CountryID, 301);
    EXPECT_EQ(replica->getCaptureRate(), 0.0625f);
    EXPECT_EQ(replica->getLeadingCoalition(), 2);

    CNetPacket back{SNetPacketHeader{}};
    back.open();
    replica->writeStaticState(&back);
    // Comparing whole packets also covers the smoothing, which is not checked through a getter
    // above.
    EXPECT_EQ(std::vector<uint8_t>(back.data(), back.data() + back.size()),
              std::vector<uint8_t>(sent.data(), sent.data() + sent.size()));
}

// An area's bytes after the block's: the country in two bytes, the five
// plane counts, the number of boundary points and each point's three
// doubles. Read and written again unchanged; a head cut short is not read.
TEST_F(CaptureTest, AnAreasStateIsReadAndWrittenInItsFixedOrder)
{
    STextSolid<CInfluenceArea> area(host, "");
    CNetPacket sent{SNetPacketHeader{}};
    sent.open();
    area->CStaticBlock::writeStaticState(&sent);
    // Remembers where the area's own bytes begin, so that the packet can be cut at a chosen field
    // further down.
    const size_t blockSize = sent.size();
    sent.add(uint16_t{201});
    // Each count takes one byte. The value 250 would turn negative if it were read as a signed
    // byte.
    for (uint8_t count : {3, 0, 7, 1, 250})
        sent.add(count);
    // The point count must match the doubles that follow: 2 points x 3 coordinates = 6 values.
    sent.add(uint32_t{2});
    for (double v : {1.0, 2.0, 3.0, -4.5, 5.5, 6.25})
        sent.add(v);
    sent.close();

    STextSolid<CInfluenceArea> replica(host, "", 0x1001, true);
    replica->readStaticState(&sent);
    EXPECT_EQ(sent.remaining(), 0u);
    EXPECT_EQ(replica->getAttr().m_CountryID, 201);
    const uint8_t counts[5] = {3, 0, 7, 1, 250};
    EXPECT_EQ(std::memcmp(replica->getPlaneCounts(), counts, sizeof counts), 0);
    const std::vector<std::array<double, 3>> boundary{{1.0, 2.0, 3.0}, {-4.5, 5.5, 6.25}};
    EXPECT_EQ(replica->getBoundary(), boundary);

    CNetPacket back{SNetPacketHeader{}};
    back.open();
    replica->writeStaticState(&back);
    EXPECT_EQ(std::vector<uint8_t>(back.data(), back.data() + back.size()),
              std::vector<uint8_t>(sent.data(), sent.data() + sent.size()));

    // The head cut inside the counts: nothing of the area's own is taken.
    STextSolid<CInfluenceArea> other(host, "", 0x1002, true);
    other->getAttr().m_CountryID = 101;
    CNetPacket cut{SNetPacketHeader{}};
    // Keeps the two country bytes and three of the five counts.
    cut.assignBody(sent.data(), blockSize + 2 + 3);
    other->readStaticState(&cut);
    // The country was complete in the cut packet and still must not be taken: the head is applied
    // as a whole or not at all.
    EXPECT_EQ(other->getAttr().m_CountryID, 101);
    EXPECT_EQ(other->getPlaneCounts()[0], 0);
    EXPECT_TRUE(other->getBoundary().empty());
}

TEST_F(CaptureTest, AnInfluenceAreaCountsActivePlanesPerCoalitionAndSendsItsKinds)
{
    STextSolid<CInfluenceArea> area(host, "");
    area->getAttr().m_CountryID = 101;
    const auto* trigger = dynamic_cast<MissionManagerSpace::MCU_TR_InfluenceArea*>(host.manager.getObjectByID(2));
    ASSERT_NE(trigger, nullptr);
    // The boundary has to be in place before the first step, because that step sends the
    // description of the newly built area.
    area->setMapBoundary(trigger->getBoundary());
    area->setStaticTarget(2);
    area.step();
    ASSERT_EQ(host.missionMessages.size(), 1u);
    EXPECT_EQ(host.missionMessages[0].kind, GMM_INFLUENCE_AREA_BUILT);
    EXPECT_EQ(host.missionMessages[0].data.size(), kInfluenceAreaMessageSize);
    ASSERT_EQ(area->getBoundary().size(), 4u);
    // The counts are indexed by coalition. Two active aircraft of 101 make planes[1] = 2. Of the
    // three of 201 only the first counts, so planes[2] = 1.
    body<GOT_PLANE>(100, 500, 100, 101);
    body<GOT_PLANE>(200, 500, 100, 101);
    body<GOT_PLANE>(300, 500, 100, 201);
    body<GOT_PLANE>(400, 500, 100, 201, 1); // not active
    body<GOT_PLANE>(1400, 500, 100, 201);   // outside
    area.step(248); // 249 ticks: 4.98 s
    EXPECT_EQ(area->getPlaneCounts()[1], 0) << "no count before 5 s have passed";
    // Two more ticks make 251, or 5.02 s, which passes the 5 s interval. The changed counts then
    // send the second message.
    area.step(2);
    EXPECT_EQ(area->getPlaneCounts()[1], 2);
    EXPECT_EQ(area->getPlaneCounts()[2], 1);
    ASSERT_EQ(host.missionMessages.size(), 2u);
    EXPECT_EQ(host.missionMessages[1].kind, GMM_INFLUENCE_AREA_CHANGED);
    SInfluenceAreaInfo info;
    // The packed description starts 32 bytes into the message data. A null result means it could
    // not be unpacked, so this is asserted before info is read.
    ASSERT_NE(unpackInfluenceAreaInfo(reinterpret_cast<const uint8_t*>(host.missionMessages[1].data.data()) + 32,
                                      2048, info),
              nullptr);
    EXPECT_EQ(info.planes[1], 2);
    EXPECT_EQ(info.boundary.size(), 4u);

    // The monitor's country command; disabling sends the enabled byte 0.
    CInfluenceAreaMonitor monitor(0x7000, &host);
    // The monitor acts on the body it is given here, so this link must exist before a command
    // arrives. The country then changes on the area, which reports it in a third message.
    monitor.setOwnerBody(area.body.get());
    SMissionCommand command;
    command.m_iMspmKind = MSPM_CMD_BEHAVIOUR_COUNTRY;
    command.m_iArgument = 201;
    monitor.onMissionCommand(0, &command);
    EXPECT_EQ(area->getAttr().m_CountryID, 201);
    ASSERT_EQ(host.missionMessages.size(), 3u);
    area->setEnabled(false);
    ASSERT_EQ(host.missionMessages.size(), 4u);
    ASSERT_NE(unpackInfluenceAreaInfo(reinterpret_cast<const uint8_t*>(host.missionMessages[3].data.data()) + 32,
                                      2048, info),
              nullptr);
    // The disabling message is a full description: it still carries the country set by the command
    // before it.
    EXPECT_EQ(info.enabled, 0);
    EXPECT_EQ(info.country, 201);
    // The state reaches a replica.
    CNetPacket packet{SNetPacketHeader{}};
    packet.open();
    area->writeStaticState(&packet);
    packet.close();
    STextSolid<CInfluenceArea> replica(host, "", 0x1001, true);
    replica->readStaticState(&packet);
    EXPECT_EQ(replica->getBoundary(), area->getBoundary());
    EXPECT_EQ(replica->getPlaneCounts()[2], 1);
}

TEST_F(CaptureTest, AnAreaWithoutBoundarySendsItsDescriptionOnce)
{
    STextSolid<CInfluenceArea> area(host, "");
    area->setStaticTarget(3);
    // Several ticks run to show that the description goes out on the first and is not repeated
    // while nothing changes.
    area.step(5);
    EXPECT_EQ(host.missionMessages.size(), 1u);
    EXPECT_TRUE(area->getBoundary().empty());
    // 254 points are too many for the message; 253 still go.
    std::vector<std::array<double, 2>> points(254, {1.0, 2.0});
    STextSolid<CInfluenceArea> large(host, "", 0x1002);
    large->setMapBoundary(points);
    large.step();
    // The total is still the one message of the first area, so the oversized one sent nothing at
    // all.
    EXPECT_EQ(host.missionMessages.size(), 1u);
    points.pop_back();
    STextSolid<CInfluenceArea> fits(host, "", 0x1003);
    fits->setMapBoundary(points);
    fits.step();
    EXPECT_EQ(host.missionMessages.size(), 2u);
}
