// A network copy's motion and arguments between packets: prediction on
// arrival, the per-tick blend with look-ahead, argument smoothing, packing
// and the owner's tick. Expected values are worked out by hand from the
// inputs each test sets.
#include "MotionTestHost.h"

#include "objects/PhysicsBody.h"

#include "platform/common/CfgReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace SimulationSystem;
using SReplicaMotion = CPhysicsBody::SReplicaMotion;

namespace
{
constexpr float kDt = 0.02f;
constexpr double kTol = 1e-5;
constexpr int32_t kOwnerPeer = 3;
constexpr int32_t kCopyGid = (7 << 10) | kOwnerPeer;

// A network copy of a body owned by peer 3, initialised from an empty
// configuration: motion send interval 10, so a mean packet interval of 0.2 s.
struct SCopy
{
    explicit SCopy(CMotionTestHost& host, bool replica = true) : body(kCopyGid, 77, &host, 12)
    {
        if (replica)
            body.setNetReplica();
        body.init(&reader, {});
    }
    ~SCopy() { body.uninit(); }
    SReplicaMotion& motion() { return body.getReplicaMotion(); }

    CFGREADER reader;
    CPhysicsBody body;
};

void setVec(float* out, float x, float y, float z)
{
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

void setVec(double* out, double x, double y, double z)
{
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

void setQuat(float* out, float x, float y, float z, float w)
{
    out[0] = x;
    out[1] = y;
    out[2] = z;
    out[3] = w;
}

void expectVec(const double* v, double x, double y, double z)
{
    EXPECT_NEAR(v[0], x, kTol);
    EXPECT_NEAR(v[1], y, kTol);
    EXPECT_NEAR(v[2], z, kTol);
}

void expectVec(const float* v, double x, double y, double z)
{
    EXPECT_NEAR(v[0], x, kTol);
    EXPECT_NEAR(v[1], y, kTol);
    EXPECT_NEAR(v[2], z, kTol);
}

void expectQuat(const float* q, double x, double y, double z, double w)
{
    EXPECT_NEAR(q[0], x, kTol);
    EXPECT_NEAR(q[1], y, kTol);
    EXPECT_NEAR(q[2], z, kTol);
    EXPECT_NEAR(q[3], w, kTol);
}

class BodyMotionTest : public ::testing::Test
{
protected:
    CMotionTestHost host;
};
} // namespace

TEST_F(BodyMotionTest, ReplicaMotionBlockStartsAtRest)
{
    SCopy copy(host);
    const SReplicaMotion& r = copy.motion();
    EXPECT_NEAR(r.m_fMeanPacketInterval, 10 * kDt, 1e-7);
    EXPECT_EQ(r.m_fTickOffset, 0.0f);
    expectQuat(r.m_BaseOrientation, 0, 0, 0, 1);
    expectQuat(r.m_TargetOrientation, 0, 0, 0, 1);
    EXPECT_FALSE(copy.body.isPositionValid());
    EXPECT_EQ(r.m_bNewPacket, 0);
}

TEST_F(BodyMotionTest, FirstPacketWithoutVelocitiesPlacesTheCopyExactly)
{
    SCopy copy(host);
    copy.body.rotateRenderRecords();
    copy.body.rotateRenderRecords();
    ASSERT_EQ(copy.body.getImageGeneration(), 2u);

    host.now = 12.0;
    SReplicaMotion& r = copy.motion();
    r.m_iPacketTick = 600;
    setVec(r.m_Received.m_Position, 100.0, 50.0, -20.0);
    setQuat(r.m_Received.m_Orientation, 0.5f, 0.5f, 0.5f, 0.5f);
    r.m_bHasVelocity = 0;
    r.m_bNewPacket = 1;
    copy.body.predictReceivedMotion();

    EXPECT_TRUE(copy.body.isPositionValid());
    EXPECT_EQ(copy.body.getImageGeneration(), 0u); // the image generation restarts
    EXPECT_EQ(r.m_bNewPacket, 0);
    EXPECT_EQ(r.m_fTickOffset, 600.0f); // first estimate taken whole
    EXPECT_EQ(r.m_iAppliedTick, 600);
    expectVec(r.m_BasePosition, 100.0, 50.0, -20.0);
    expectVec(r.m_DisplayedPosition, 100.0, 50.0, -20.0);
    expectVec(r.m_Applied.m_Position, 100.0, 50.0, -20.0);
    expectQuat(r.m_TargetOrientation, 0.5, 0.5, 0.5, 0.5);

    SBodyState state;
    copy.body.blendReplicaMotion(state);
    EXPECT_EQ(state.m_Position[0], 100.0);
    EXPECT_EQ(state.m_Position[1], 50.0);
    EXPECT_EQ(state.m_Position[2], -20.0);
    expectQuat(state.m_Orientation, 0.5, 0.5, 0.5, 0.5);
}

TEST_F(BodyMotionTest, PredictionOfAPacketWithVelocities)
{
    SCopy copy(host);
    copy.body.setPositionValid(true);
    SReplicaMotion& r = copy.motion();
    host.now = 10.0;
    r.m_dLastPacketTime = 9.75; // 0.25 s since the packet before
    r.m_fTickOffset = 498;
    r.m_dPacketTime = 490.0 * kDt;
    setVec(r.m_Acceleration, 1, 0, 0);
    setVec(r.m_DisplayedPosition, 95.0, 18.0, 0.0);
    setVec(r.m_Applied.m_Velocity, 10, -3, 0);
    setVec(r.m_Applied.m_AngularVelocity, 0, 0, 2);
    r.m_iPacketTick = 500;
    setVec(r.m_Received.m_Position, 100.0, 20.0, 0.0);
    setVec(r.m_Received.m_Velocity, 12, -3, 0);
    r.m_bHasVelocity = 1;
    r.m_bNewPacket = 1;
    copy.body.predictReceivedMotion();

    EXPECT_NEAR(r.m_fMeanPacketInterval, 0.2 + (0.25 - 0.2) * 0.2, 1e-6);
    EXPECT_DOUBLE_EQ(r.m_dLastPacketTime, 10.0);
    EXPECT_NEAR(r.m_fTickOffset, 498 + (500 - 498) * 0.005, 1e-4);
    // 2 m/s more over 0.2 s.
    expectVec(r.m_Acceleration, 10, 0, 0);
    // The owner is 1.99 ticks behind the packet: w = -0.0398 s.
    expectVec(r.m_Received.m_Position, 99.5303202, 20.1194, 0.0);
    // One step of the applied velocity and half the previous acceleration.
    expectVec(r.m_BasePosition, 95.2002, 17.94, 0.0);
    // Turned by -2 rad/s x 0.02 s about z.
    expectQuat(r.m_TargetOrientation, 0, 0, -0.0199986667, 0.9998000067);
    EXPECT_EQ(r.m_bNewPacket, 0);
}

TEST_F(BodyMotionTest, PredictionLooksAtMostThreeTenthsOfASecondAheadOrBack)
{
    struct SCase
    {
        float tickOffset; // before the packet; the packet's tick is 500
        double expectedX;
    };
    // The smoothed offset lands 99.5 ticks ahead or behind: ~2 s, clamped.
    const SCase cases[] = {{600, 3.6}, {400, -3.6}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.tickOffset);
        SCopy copy(host);
        copy.body.setPositionValid(true);
        SReplicaMotion& r = copy.motion();
        r.m_fTickOffset = c.tickOffset;
        r.m_iPacketTick = 500;
        r.m_dPacketTime = 490.0 * kDt;
        setVec(r.m_Applied.m_Velocity, 12, 0, 0);
        setVec(r.m_Received.m_Velocity, 12, 0, 0); // no acceleration
        r.m_bHasVelocity = 1;
        copy.body.predictReceivedMotion();
        expectVec(r.m_Acceleration, 0, 0, 0);
        expectVec(r.m_Received.m_Position, c.expectedX, 0, 0);
    }
}

TEST_F(BodyMotionTest, TwoPacketsWithTheSamePacketTimeLeaveNoAcceleration)
{
    SCopy copy(host);
    copy.body.setPositionValid(true);
    SReplicaMotion& r = copy.motion();
    setVec(r.m_Acceleration, 7, 7, 7);
    r.m_iPacketTick = 500;
    r.m_dPacketTime = 500.0 * kDt;
    setVec(r.m_Applied.m_Velocity, 0, 0, 0);
    setVec(r.m_Received.m_Velocity, 30, 0, 0);
    r.m_bHasVelocity = 1;
    copy.body.predictReceivedMotion();
    expectVec(r.m_Acceleration, 0, 0, 0);
    // The base still takes half of the acceleration it had before.
    expectVec(r.m_BasePosition, 7 * kDt * 0.5 * kDt, 7 * kDt * 0.5 * kDt, 7 * kDt * 0.5 * kDt);
}

TEST_F(BodyMotionTest, FirstPacketAfterSilenceJumpsAndKeepsTheInterval)
{
    SCopy copy(host);
    SReplicaMotion& r = copy.motion();
    // Shown far away long ago; no packet for 500 s.
    host.now = 500.0;
    r.m_dLastPacketTime = 0;
    setVec(r.m_DisplayedPosition, 1000.0, 1000.0, 1000.0);
    setQuat(r.m_BaseOrientation, 1, 0, 0, 0);
    setVec(r.m_Acceleration, 50, 0, 0);
    setVec(r.m_Applied.m_Velocity, -40, 0, 0);
    r.m_iPacketTick = 25000;
    setVec(r.m_Received.m_Position, 10.0, 20.0, 30.0);
    setVec(r.m_Received.m_Velocity, 5, 0, 0);
    r.m_bHasVelocity = 1;
    r.m_bNewPacket = 1;
    copy.body.predictReceivedMotion();

    EXPECT_TRUE(copy.body.isPositionValid());
    EXPECT_NEAR(r.m_fMeanPacketInterval, 0.2, 1e-7); // the silence is no packet interval
    expectVec(r.m_Acceleration, 0, 0, 0);
    expectVec(r.m_Applied.m_Velocity, 5, 0, 0);
    expectVec(r.m_DisplayedPosition, 10.0, 20.0, 30.0);
    expectVec(r.m_BasePosition, 10.0, 20.0, 30.0);
    expectQuat(r.m_TargetOrientation, 0, 0, 0, 1);

    SBodyState state;
    copy.body.blendReplicaMotion(state);
    expectVec(state.m_Position, 10.0, 20.0, 30.0);
    expectQuat(state.m_Orientation, 0, 0, 0, 1);
}

TEST_F(BodyMotionTest, BlendHalfWayWithExtrapolationLookAheadAndRotationPrediction)
{
    SCopy copy(host);
    copy.body.setPositionValid(true);
    copy.body.setRotPredict(0.5f);
    host.latencies[kOwnerPeer] = 0.03f;
    host.latencies[-1] = 0.02f;
    SReplicaMotion& r = copy.motion();
    r.m_fMeanPacketInterval = 0.2f;
    r.m_dLastPacketTime = 20.0;
    host.now = 20.1; // half an interval after the packet: m = 0.5
    setVec(r.m_BasePosition, 1.0, 5.0, 0.0);
    setVec(r.m_Received.m_Position, 3.0, 5.0, 0.0);
    setVec(r.m_Received.m_Velocity, 10, 0, -2);
    setVec(r.m_Applied.m_Velocity, 8, 0, -2);
    setVec(r.m_Acceleration, 4, 0, 0);
    setVec(r.m_Received.m_AngularVelocity, 0, 1, 0);
    setVec(r.m_Applied.m_AngularVelocity, 0, 3, 0);
    const float s = std::sqrt(0.5f);
    setQuat(r.m_Received.m_Orientation, 0, s, 0, s); // 90 degrees about y
    r.m_Received.m_fMass = 1234;

    SBodyState state;
    copy.body.blendReplicaMotion(state);

    // Half-way from base to received, plus v k + a k^2 / 2.
    expectVec(r.m_DisplayedPosition, 3.02, 5.0, -0.2);
    expectVec(r.m_SmoothedVelocity, 9, 0, -2);
    expectVec(r.m_SmoothedAcceleration, 0.4, 0, 0);
    expectVec(r.m_SmoothedSpin, 0, 2, 0);
    // Ahead by the latency of both peers, 0.05 s.
    expectVec(state.m_Position, 3.02 + 9 * 0.05 + 0.4 * 0.05 * 0.05 / 2, 5.0, -0.2 - 2 * 0.05);
    // 45 degrees of the slerp, then -1 rad/s x 0.1 s about y.
    expectQuat(r.m_BaseOrientation, 0, 0.3360304462, 0, 0.9418511237);
    // And -2 rad/s x 0.05 s x 0.5 more, for the shown state only.
    expectQuat(state.m_Orientation, 0, 0.3123816167, 0, 0.9499566967);
    EXPECT_EQ(state.m_fMass, 1234.0f); // the rest of the state is the received one

    // The copy answers with the blended values.
    EXPECT_EQ(copy.body.getVelocity(), r.m_SmoothedVelocity);
    EXPECT_EQ(copy.body.getAngularVelocity(), r.m_SmoothedSpin);
}

TEST_F(BodyMotionTest, LateOrMissingPacketsExtrapolateFromTheReceivedPosition)
{
    struct SCase
    {
        float meanInterval;
        double sincePacket;
        double expectedX; // received x 3, base x 1, v 10, a 4
    };
    const SCase cases[] = {
        {0.2f, 0.5, 3 + 10 * 0.5 + 4 * 0.25 / 2},  // m clamped to 1
        {0.2f, 7.0, 3 + 10 * 7.0 + 4 * 49.0 / 2},  // just short of the loss rule
        {0.0f, 0.1, 1 + 10 * 0.1 + 4 * 0.01 / 2},  // no interval known: no blend
        {-1.0f, 0.1, 1 + 10 * 0.1 + 4 * 0.01 / 2}, // nor with a negative one
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.sincePacket);
        SCopy copy(host);
        copy.body.setPositionValid(true);
        SReplicaMotion& r = copy.motion();
        r.m_fMeanPacketInterval = c.meanInterval;
        r.m_dLastPacketTime = 100.0;
        host.now = 100.0 + c.sincePacket;
        setVec(r.m_BasePosition, 1.0, 0.0, 0.0);
        setVec(r.m_Received.m_Position, 3.0, 0.0, 0.0);
        setVec(r.m_Received.m_Velocity, 10, 0, 0);
        setVec(r.m_Acceleration, 4, 0, 0);
        SBodyState state;
        copy.body.blendReplicaMotion(state);
        EXPECT_NEAR(state.m_Position[0], c.expectedX, 1e-4);
        EXPECT_TRUE(std::isfinite(state.m_Orientation[3]));
    }
}

namespace
{
// A copy that steps its motion as the replication's per-tick output does:
// a new packet is predicted, a valid position blended.
class CBlendingCopy : public CPhysicsBody
{
public:
    explicit CBlendingCopy(ISimulationHost* host) : CPhysicsBody(kCopyGid, 77, host, 12) { setNetReplica(); }
    void interpolateNetState(SBodyRenderRecord& record) override
    {
        if (getReplicaMotion().m_bNewPacket)
            predictReceivedMotion();
        if (isPositionValid())
            blendReplicaMotion(record.m_State);
    }
};
} // namespace

TEST_F(BodyMotionTest, CopyFedEveryTenTicksFollowsTheOwnersTrack)
{
    // The owner flies at 50 m/s along x and sends every 10 ticks; the copy
    // takes each packet in at the start of a tick.
    CFGREADER reader;
    CBlendingCopy copy(&host);
    copy.init(&reader, {});
    SReplicaMotion& r = copy.getReplicaMotion();
    host.now = 100.0;
    for (int tick = 0; tick < 50; ++tick)
    {
        if (tick % 10 == 0)
        {
            r.m_Applied = r.m_Received;
            r.m_iPacketTick = 1000 + tick;
            setVec(r.m_Received.m_Position, 50.0 * tick * kDt, 0.0, 0.0);
            setVec(r.m_Received.m_Velocity, 50, 0, 0);
            r.m_bHasVelocity = 1;
            r.m_bNewPacket = 1;
        }
        copy.simulate(kDt);
        SCOPED_TRACE(tick);
        // On the track at every tick, first packet included.
        ASSERT_NEAR(copy.getWriteRecord().m_State.m_Position[0], 50.0 * tick * kDt, 1e-3);
        copy.rotateRenderRecords();
        host.now += kDt;
    }
    EXPECT_NEAR(r.m_fTickOffset, 999.0f, 1e-3); // the owner is 999 ticks ahead
    EXPECT_EQ(copy.getTickWithLatency(false), 1049);
    EXPECT_NEAR(r.m_fMeanPacketInterval, 0.2, 1e-5);
    expectVec(copy.getVelocity(), 50, 0, 0);
    copy.uninit();
}

TEST_F(BodyMotionTest, DisablingACopyDropsItsUnprocessedPacket)
{
    SCopy copy(host);
    copy.body.setPositionValid(true);
    copy.motion().m_bNewPacket = 1;
    copy.body.setEnabled(false);
    EXPECT_FALSE(copy.body.isPositionValid());
    EXPECT_EQ(copy.motion().m_bNewPacket, 0);

    // A body of this peer keeps both: only copies receive motion.
    SCopy own(host, false);
    own.motion().m_bNewPacket = 1;
    own.body.setEnabled(false);
    EXPECT_TRUE(own.body.isPositionValid());
    EXPECT_EQ(own.motion().m_bNewPacket, 1);
}

TEST_F(BodyMotionTest, LatencyAndTheOwnersTick)
{
    SCopy copy(host);
    host.latencies[kOwnerPeer] = 0.06f;
    host.latencies[-1] = 0.04f;
    host.latencies[5] = 9.0f; // another peer's latency does not count
    EXPECT_NEAR(copy.body.getNetLatency(), 0.1, 1e-6);

    copy.motion().m_fTickOffset = 12.3f;
    EXPECT_EQ(copy.body.getTickWithLatency(false), 12);     // trunc(0 + 12.3 + 0.5)
    EXPECT_EQ(copy.body.getTickWithLatency(true), 17);      // + 0.1 s / 0.02 s
    copy.motion().m_fTickOffset = -3.7f;
    EXPECT_EQ(copy.body.getTickWithLatency(false), -3);     // truncated toward zero
    copy.motion().m_fTickOffset = 3e38f;                    // corrupt: saturates
    EXPECT_EQ(copy.body.getTickWithLatency(true), INT32_MAX);
    copy.motion().m_fTickOffset = -3e38f;
    EXPECT_EQ(copy.body.getTickWithLatency(false), INT32_MIN);
    copy.motion().m_fTickOffset = -3.7f;

    SCopy own(host, false);
    own.motion().m_fTickOffset = 100;
    own.body.simulate(kDt);
    EXPECT_EQ(own.body.getTickWithLatency(true), 1); // the own tick counter

    CMotionTestHost quiet;
    SCopy alone(quiet);
    EXPECT_EQ(alone.body.getNetLatency(), 0.0f); // no network client: no latency
}

namespace
{
SAnimationVal arg(int32_t id, float value, uint16_t flags)
{
    return SAnimationVal{id, value, 0.0f, flags, 0, 0};
}

void receive(CPhysicsBody& body, const SAnimationVal& value)
{
    body.getReceivedArgs().findOrInsert(value.m_iId) = value;
}

// The write record's list after one smoothing pass.
std::vector<SAnimationVal> smoothOnce(CPhysicsBody& body)
{
    SBodyRenderRecord record;
    addAnimationVal(record.m_Args, 999, 1.0f, 0); // emptied first
    body.smoothReceivedArguments(record);
    return std::vector<SAnimationVal>(record.m_Args.begin(), record.m_Args.end());
}
} // namespace

TEST_F(BodyMotionTest, LinearArgumentsStepEightPercentTowardTheReceivedValue)
{
    SCopy copy(host);
    receive(copy.body, arg(5, 1.0f, ANIMVAL_LINEAR));
    std::vector<SAnimationVal> list = smoothOnce(copy.body);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].m_fValue, 1.0f); // a new argument starts where it was received

    receive(copy.body, arg(5, 0.0f, ANIMVAL_LINEAR));
    list = smoothOnce(copy.body);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_NEAR(list[0].m_fValue, 0.92, 1e-6);
    EXPECT_NEAR(list[0].m_fPrevValue, 1.0, 1e-6);
    list = smoothOnce(copy.body);
    EXPECT_NEAR(list[0].m_fValue, 0.8464, 1e-6);
    EXPECT_NEAR(list[0].m_fPrevValue, 0.92, 1e-6);
    EXPECT_EQ(list[0].m_iId, 5);
    EXPECT_EQ(list[0].m_uFlags, ANIMVAL_LINEAR);
}

TEST_F(BodyMotionTest, CyclicArgumentsTakeTheShorterWay)
{
    struct SCase
    {
        uint16_t flags;
        float from, to;
        double firstStep;
        bool acrossOne;
    };
    const SCase cases[] = {
        {ANIMVAL_CYCLIC, 0.95f, 0.05f, 0.95 + (0.05 + 1.001 - 0.95) * 0.08, true},  // up through 1.0 to 0.0
        {ANIMVAL_CYCLIC, 0.05f, 0.95f, 0.05 - (0.05 + 1.001 - 0.95) * 0.08, true},  // down through 0.0 to 1.0
        {ANIMVAL_CYCLIC, 0.2f, 0.4f, 0.2 + 0.2 * 0.08, false},                     // the plain way is shorter
        {ANIMVAL_CYCLIC | ANIMVAL_LINEAR, 0.95f, 0.05f, 0.95 - 0.9 * 0.08, false}, // linear wins
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " flags " << c.flags);
        SCopy copy(host);
        receive(copy.body, arg(9, c.from, c.flags));
        smoothOnce(copy.body);
        receive(copy.body, arg(9, c.to, c.flags));
        std::vector<SAnimationVal> list = smoothOnce(copy.body);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_NEAR(list[0].m_fValue, c.firstStep, 1e-6);

        // Onward: always in 0..1, never through the middle when going across 1,
        // and arriving.
        float value = list[0].m_fValue;
        for (int tick = 0; tick < 200; ++tick)
        {
            value = smoothOnce(copy.body)[0].m_fValue;
            ASSERT_GE(value, 0.0f);
            ASSERT_LE(value, 1.0f);
            if (c.acrossOne)
                ASSERT_TRUE(value > 0.9f || value < 0.1f) << value;
        }
        EXPECT_NEAR(value, c.to, 0.002);
    }
}

TEST_F(BodyMotionTest, UnsmoothedArgumentsPassUnchangedAndRecordsFollowTheirPlace)
{
    SCopy copy(host);
    receive(copy.body, arg(3, 0.0f, ANIMVAL_LINEAR));
    receive(copy.body, arg(4, 0.7f, 0));                                  // no smoothing asked
    receive(copy.body, arg(6, 0.3f, ANIMVAL_LINEAR | ANIMVAL_NO_SMOOTH)); // never smoothed
    receive(copy.body, arg(7, 0.5f, ANIMVAL_CYCLIC));
    smoothOnce(copy.body);
    receive(copy.body, arg(3, 1.0f, ANIMVAL_LINEAR));
    receive(copy.body, arg(4, 0.1f, 0));
    receive(copy.body, arg(6, 0.9f, ANIMVAL_LINEAR | ANIMVAL_NO_SMOOTH));
    std::vector<SAnimationVal> list = smoothOnce(copy.body);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].m_iId, 3);
    EXPECT_NEAR(list[0].m_fValue, 0.08, 1e-6);
    EXPECT_EQ(list[1].m_iId, 4);
    EXPECT_EQ(list[1].m_fValue, 0.1f);
    EXPECT_EQ(list[2].m_iId, 6);
    EXPECT_EQ(list[2].m_fValue, 0.9f);
    EXPECT_EQ(list[3].m_iId, 7);
    EXPECT_EQ(list[3].m_fValue, 0.5f);
    ASSERT_EQ(copy.body.getSmoothedArgs().size(), 2);

    // A new smoothed argument ahead of 7 takes 7's record; 7 starts over.
    receive(copy.body, arg(5, 0.25f, ANIMVAL_LINEAR));
    receive(copy.body, arg(7, 0.6f, ANIMVAL_CYCLIC));
    list = smoothOnce(copy.body);
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[2].m_iId, 5);
    EXPECT_EQ(list[2].m_fValue, 0.25f);
    EXPECT_EQ(list[4].m_iId, 7);
    EXPECT_EQ(list[4].m_fValue, 0.6f);
    ASSERT_EQ(copy.body.getSmoothedArgs().size(), 3);
    EXPECT_EQ(copy.body.getSmoothedArgs()[1].m_iId, 5);
    EXPECT_EQ(copy.body.getSmoothedArgs()[2].m_iId, 7);
}

namespace
{
// A copy whose argument events are a fixed table: what simulate then puts
// into the write record is the smoothing's alone.
class CArgCopy : public CPhysicsBody
{
public:
    CArgCopy(ISimulationHost* host) : CPhysicsBody(kCopyGid, 77, host, 12) { setNetReplica(); }
    void interpolateNetState(SBodyRenderRecord&) override {}
    void collectAnimArgs(TArgTable& table) override { table.findOrInsert(11) = arg(11, target, ANIMVAL_LINEAR); }
    float target = 0.5f;
};
} // namespace

TEST_F(BodyMotionTest, SimulateOfACopyPutsTheSmoothedArgumentsIntoTheWriteRecord)
{
    CFGREADER reader;
    CArgCopy copy(&host);
    copy.init(&reader, {});
    copy.simulate(kDt);
    copy.rotateRenderRecords();
    ASSERT_EQ(copy.getRenderRecord(false).m_Args.size(), 1);
    EXPECT_EQ(copy.getRenderRecord(false).m_Args[0].m_fValue, 0.5f);
    copy.target = 1.0f;
    copy.simulate(kDt);
    copy.rotateRenderRecords();
    ASSERT_EQ(copy.getRenderRecord(false).m_Args.size(), 1);
    EXPECT_NEAR(copy.getRenderRecord(false).m_Args[0].m_fValue, 0.54, 1e-6);
    copy.uninit();
}

TEST(BodyArgumentPacking, IdKindAndFourteenBitValue)
{
    struct SCase
    {
        int32_t id;
        float value;
        uint16_t flags;
        uint32_t packed;
    };
    const SCase cases[] = {
        {0x1234, 1.5f, ANIMVAL_LINEAR, 0x12340000u | 0x8000u | 16383u},            // above the range: 16383
        {0x1234, -0.2f, ANIMVAL_LINEAR, 0x12340000u | 0x8000u},                    // below: 0
        {7, 0.5f, ANIMVAL_CYCLIC, 0x00070000u | 0x4000u | 8191u},                  // truncated, not rounded
        {7, 0.5f, ANIMVAL_CYCLIC | ANIMVAL_LINEAR, 0x00070000u | 0x8000u | 8191u}, // linear bit only
        {7, 1.0f, ANIMVAL_NO_SMOOTH, 0x00070000u | 16383u},                       // no kind bit
        {0xFFFF, 0.25f, 0, 0xFFFF0000u | 4095u},
        {7, std::numeric_limits<float>::quiet_NaN(), ANIMVAL_LINEAR, 0x00070000u | 0x8000u},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.value << " " << c.flags);
        EXPECT_EQ(CPhysicsBody::packArgument(arg(c.id, c.value, c.flags)), c.packed);
    }
}
