// Ropes and wires: slack and stretched ropes, the copy's stretch, the spring
// form, placement, repositioning on connect, and the wire's break test,
// length and sliding collision piece.
#include "LinkTestBodies.h"

#include "collision/ConvexInstance.h"
#include "collision/ConvexSet.h"

#include <gtest/gtest.h>

using namespace SimulationSystem;

namespace
{
// Drives ropes and wires directly and checks the forces, lengths and placement that come out.
// constrainContact turns the distance between the two attach points into a contact record,
// onContact loads a wire sideways, and stepping carries placement, length and stress forward. The
// force in a record moves nothing until it is handed to a body, as the falling-load test does on
// each tick. Tests on link ends use a CReplicationHost, and those that move solid bodies use a
// CSolidHost.
class RopeTest : public ::testing::Test
{
protected:
    CReplicationHost host;
};

// B lies on the positive x side of A, so a positive forceX pulls A towards B and a negative one
// pushes it away.
struct SRopeCase
{
    const char* config;
    double distance;   // of end B along x from end A at the origin
    bool replicaB;
    float velocityB;   // along x
    bool contact;
    float forceX;      // on end A
};
} // namespace

// The copy's hard length is 5 times the default stretch of 1.2, so 6. At 5.5 it is halfway there
// and pulls with half of 0.1 x 1960, which is 98; at 6.5 it is 0.5 past and pulls with 0.5 x 1960
// = 980. Without a configured SpringK the penalty spring applies.
TEST_F(RopeTest, ARopeIsSlackBelowItsLengthAndPullsBeyondIt)
{
    // Two 10 kg ends: the inverse effective mass is 0.2, so the penalty
    // spring is 8 x 9.8 / (0.2 x 0.2) = 1960 N per metre of depth.
    const SRopeCase cases[] = {
        {"length = 5\n", 4.9, false, 0, false, 0},
        {"length = 5\n", 5.2, false, 0, true, 392},  // depth 0.2 past the hard length
        {"length = 5\n", 5.5, true, 0, true, 98},    // copy: soft 5, hard 6, half the 0.1-depth spring
        {"length = 5\n", 6.5, true, 0, true, 980},   // copy beyond its hard length: depth 0.5
        {"length = 5\nMinLength = 2\n", 1.5, false, 0, true, -980}, // pressed: pushed apart by depth 0.5
        {"length = 5\nSpringK = 1000\nSpringD = 2\n", 5.5, false, 1, true, 520}, // 1000 x 0.5 + 1 x 2 x 10
        {"length = 5\nSpringK = 1000\n", 8.0, false, 0, true, 1000},             // the stretch counts to 1 m
    };
    for (const SRopeCase& c : cases)
    {
        CReplicationHost h;
        SEndBody a(h, 0x100, 0, 0, 0), b(h, 0x101, 0, 0, 0, 10);
        b.body.velocity[0] = c.velocityB;
        b.moveTo(c.distance, 0, 0);
        if (c.replicaB)
            b.body.setNetReplica(); // a copy of another peer's body, where it now stands
        STextSolid<CRope> rope(h, c.config, 0x200);
        ASSERT_TRUE(rope->connect(&a.body, -1, nullptr, &b.body, -1, nullptr));
        SContactPoint record{};
        const bool made = rope->constrainContact(&a.body, &b.body, record, 16);
        ASSERT_EQ(made, c.contact) << c.config << c.distance;
        // A slack rope reports no contact, so there is no force or depth to check.
        if (!made)
            continue;
        // The depth in the record is the whole distance between the ends, not the excess: 5.2 for
        // the second case, although its force comes from 0.2.
        EXPECT_NEAR(record.m_fDepth, c.distance, 1e-5) << c.config << c.distance;
        EXPECT_NEAR(record.m_Force[0], c.forceX, 0.05f) << c.config << c.distance;
        EXPECT_NEAR(record.m_Force[1], 0, 1e-4f);
        EXPECT_EQ(record.m_uFlags, ROPE_CONTACT_FLAGS);
        EXPECT_EQ(record.m_pHitBody, &b.body);
        // Only the pressed case is nearer than 2. The normal points against the force on A: -1
        // when the rope pulls, 1 when it pushes.
        EXPECT_FLOAT_EQ(record.m_Normal[0], c.distance < 2 ? 1.0f : -1.0f);
        EXPECT_FALSE(rope->constrainContact(&a.body, &b.body, record, 0)); // no room for a record
    }
}

TEST_F(RopeTest, TheConfigurationIsReadWithItsLimits)
{
    // A MinLength above the length raises the length, here from 3 to 7. The replica stretch ends
    // up no lower than 1.1 and no higher than 2, and negative spring values become 0.
    struct SCase
    {
        const char* config;
        float length, stretch, springK, springD;
    };
    for (const SCase& c : {SCase{"", 5, 1.2f, 0, 1}, SCase{"length = 3\nMinLength = 7\n", 7, 1.2f, 0, 1},
                           SCase{"NetworkLengthGrow = 0\n", 5, 1.1f, 0, 1}, SCase{"NetworkLengthGrow = 5\n", 5, 2, 0, 1},
                           SCase{"NetworkLengthGrow = -1\nSpringK = -3\nSpringD = -2\n", 5, 1.1f, 0, 0}})
    {
        STextSolid<CRope> rope(host, c.config, 0x200);
        EXPECT_FLOAT_EQ(rope->getLength(), c.length) << c.config;
        EXPECT_FLOAT_EQ(rope->getReplicaStretch(), c.stretch) << c.config;
        EXPECT_FLOAT_EQ(rope->getSpringK(), c.springK) << c.config;
        EXPECT_FLOAT_EQ(rope->getSpringD(), c.springD) << c.config;
        EXPECT_EQ(rope->getType(), GOT_ROPE);
        EXPECT_EQ(rope->getCollisionGroup(), 0u);
    }
}

TEST_F(RopeTest, ARopePlacesItsModelBetweenTheAttachPoints)
{
    SEndBody a(host, 0x100, 0, 0, 0), b(host, 0x101, 0, -10, 0);
    STextSolid<CRope> rope(host, "length = 12\nAnimatedSizeRange = 0, 20\nSizeArg = 33\n", 0x200);
    rope.step();
    EXPECT_TRUE(rope->getSkipInQueries()); // inert while it has no ends
    ASSERT_TRUE(rope->connect(&a.body, -1, nullptr, &b.body, -1, nullptr));
    rope.step();
    EXPECT_NEAR(rope->getMidpoint()[1], -5.0, 1e-9);
    // The size follows the distance between the ends, not the configured length: 10 in a range of
    // 0 to 20 gives 0.5, where the length of 12 would give 0.6. The radius is half that distance.
    EXPECT_FLOAT_EQ(rope->getSizeValue(), 0.5f);
    EXPECT_FLOAT_EQ(rope->getRadius(false), 5.0f);
    // A straight hang still gives a rotation whose x axis runs down the rope.
    const float* q = rope->getOrientation();
    EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0f, 1e-5f);
    rope.step();
    // Elements 0 to 2 hold the x axis and 12 to 14 the position, so -1 here means that the model's
    // x axis points straight down.
    EXPECT_NEAR(rope->getWorldTransform()[1], -1.0, 1e-5);
    EXPECT_NEAR(rope->getWorldTransform()[13], -5.0, 1e-6);
    TAnimationVals values;
    rope->collectArgValues(values);
    bool found = false;
    for (const SAnimationVal& v : values)
        found = found || (v.m_iId == 33 && v.m_fValue == 0.5f);
    EXPECT_TRUE(found);
    EXPECT_TRUE(rope->getSkipInQueries()); // no visual image
}

TEST_F(RopeTest, ConnectingMovesTheLighterBodyInToRopeLength)
{
    CSolidHost solidHost;
    STextSolid<CSolidBody> light(solidHost, cubeConfig("GravityK = 0\nmass = 5\n"), 0x100);
    STextSolid<CSolidBody> heavy(solidHost, cubeConfig("GravityK = 0\nmass = 50\n"), 0x101);
    const double at[3] = {8, 0, 0};
    heavy->setPosition(at);
    light.step();
    heavy.step();
    STextSolid<CRope> rope(solidHost, "length = 5\n", 0x200);
    // The heavy body is passed as end A, and the light one, still at the origin, is the one that
    // moves: from 8 m away to 5 m. Gravity is off for both, so nothing else shifts them.
    ASSERT_TRUE(rope->connect(&heavy.body.get()[0], -1, nullptr, light.body.get(), -1, nullptr));
    light.step();
    heavy.step();
    EXPECT_NEAR(distance(rope->getAttachPoint(0), rope->getAttachPoint(1)), 5.0f, 1e-3f);
    EXPECT_NEAR(heavy->getWorldTransform()[12], 8.0, 1e-6); // the heavy one stays

    // The bodies stand 5 m apart, well beyond this rope's 1 m, yet they must stay there because
    // repositioning is turned off.
    STextSolid<CRope> still(solidHost, "length = 1\nRepositionOnLink = false\n", 0x201);
    ASSERT_TRUE(still->connect(heavy.body.get(), -1, nullptr, light.body.get(), -1, nullptr));
    light.step();
    EXPECT_NEAR(distance(still->getAttachPoint(0), still->getAttachPoint(1)), 5.0f, 1e-3f);
}

TEST_F(RopeTest, ABodyOnARopeFallsFreelyUntilTheRopeHoldsIt)
{
    CSolidHost solidHost;
    SEndBody anchor(solidHost, 0x100, 0, 0, 0);
    anchor.body.setFixed(true);
    STextSolid<CSolidBody> load(solidHost, cubeConfig("mass = 20\n"), 0x101);
    const double at[3] = {0, -3, 0};
    load->setPosition(at);
    load.step();
    STextSolid<CRope> rope(solidHost, "length = 5\nRepositionOnLink = false\n", 0x200);
    ASSERT_TRUE(rope->connect(load.body.get(), -1, nullptr, &anchor.body, -1, nullptr));
    float lowest = 0;
    int pulls = 0;
    for (int tick = 0; tick < 200; ++tick)
    {
        // A fresh record on each tick keeps an earlier pull from being applied again once the rope
        // is slack.
        SContactPoint record{};
        if (rope->constrainContact(load.body.get(), &anchor.body, record, 16))
        {
            ++pulls;
            // The rope only computes the force. The load has to receive it before its own step, or
            // it would go on falling on that tick.
            load->onContact(record);
            load->registerContact(record);
        }
        load.step();
        rope.step();
        lowest = std::min(lowest, static_cast<float>(load->getWorldTransform()[13]));
    }
    EXPECT_GT(pulls, 0);
    // Free fall for 2 m, then held near its length (a fall of 4 s would be 78 m).
    EXPECT_LT(lowest, -5.0f);
    EXPECT_GT(lowest, -6.0f);
    EXPECT_NEAR(load->getWorldTransform()[13], -5.0, 0.3);
}

TEST_F(RopeTest, AWireBreaksAtItsImpulseLimit)
{
    // Stress grows in proportion to the speed across the wire and stops at 1: 50 / 125 = 0.4, and
    // 125 gives 1. Full stress alone does not break the wire, since 125 leaves it whole and 250
    // does not.
    struct SCase
    {
        float across, along;
        bool broken;
        float stress;
    };
    for (const SCase& c : {SCase{250, 0, true, 1}, SCase{125, 0, false, 1}, SCase{50, 0, false, 0.4f},
                           SCase{0, 250, false, 0}})
    {
        CReplicationHost h;
        SEndBody a(h, 0x100, 0, 0, 0), b(h, 0x101, 10, 0, 0), plane(h, 0x102, 5, 0, 0, 1000);
        STextSolid<CWireRope> wire(h, "length = 10\n", 0x200);
        EXPECT_EQ(wire->getSearchClass(), 64u) << "searched as a wire";
        ASSERT_TRUE(wire->connect(&a.body, -1, nullptr, &b.body, -1, nullptr));
        wire.step(2);
        SContactPoint record{};
        record.m_pHitBody = &plane.body;
        // The wire runs along x, so this part of the velocity slides along it and adds no stress,
        // even at 250.
        record.m_OtherVelocity[0] = c.along;
        record.m_OtherVelocity[2] = c.across;
        EXPECT_TRUE(wire->onContact(record));
        EXPECT_EQ(wire->isMarkedForRemoval(), c.broken) << c.across;
        EXPECT_NEAR(wire->getStress(), c.stress, 1e-5f) << c.across;
    }
}

TEST_F(RopeTest, AWireGivesWayByItsSmoothedStressAndReachesANewLengthGradually)
{
    SEndBody a(host, 0x100, 0, 0, 0), b(host, 0x101, 10, 0, 0), plane(host, 0x102, 5, 0, 0, 1000);
    STextSolid<CWireRope> wire(host, "length = 10\nMinLength = 2\n", 0x200);
    EXPECT_EQ(wire->getType(), GOT_WIRE);
    EXPECT_EQ(wire->getCollisionMask(), WIRE_COLLISION_MASK);
    wire->setLength(12, true); // before the second tick: at once
    EXPECT_FLOAT_EQ(wire->getLength(), 12);
    ASSERT_TRUE(wire->connect(&a.body, -1, nullptr, &b.body, -1, nullptr));
    wire.step(2);
    wire->setLength(8, true);
    EXPECT_FLOAT_EQ(wire->getRequestedLength(), 8);
    SContactPoint record{};
    record.m_pHitBody = &plane.body;
    record.m_OtherVelocity[2] = 200; // stress 1
    wire->onContact(record);
    wire.step();
    // The smoothed stress covers a fifth of the way from 0 to 1 in one step, while the stress
    // itself drops by 0.1.
    EXPECT_FLOAT_EQ(wire->getSmoothedStress(), 0.2f);
    EXPECT_FLOAT_EQ(wire->getStress(), 0.9f);
    // The length is the requested 8 less 0.2, the value of the smoothed stress; after 100 more
    // steps it is back at 8.
    EXPECT_FLOAT_EQ(wire->getLength(), 7.8f);
    wire.step(100);
    EXPECT_NEAR(wire->getLength(), 8.0f, 1e-4f);
    wire->setLength(1, true);
    wire.step();
    EXPECT_FLOAT_EQ(wire->getLength(), 2.0f); // never below the minimum
    wire->setLength(9, false);
    // A call with false leaves the request as it was. The 1 also shows that the minimum of 2
    // limits the length but not the stored request.
    EXPECT_FLOAT_EQ(wire->getRequestedLength(), 1.0f);
}

TEST_F(RopeTest, TheWiresCollisionPieceSlidesToTheAskingBody)
{
    SEndBody a(host, 0x100, 0, 0, 0), b(host, 0x101, 10, 0, 0);
    STextSolid<CWireRope> wire(host, cubeConfig("length = 10\nAnimatedSizeRange = 0, 10\n"), 0x200);
    ASSERT_TRUE(wire->connect(&a.body, -1, nullptr, &b.body, -1, nullptr));
    // The stages are called by hand here, so that updateImages can be called afterwards with
    // centres chosen by the test.
    for (int i = 0; i < 2; ++i)
    {
        wire->simulate(0.02f);
        wire->updateWorldTransforms();
        wire->rotateRenderRecords();
    }
    ASSERT_FLOAT_EQ(wire->getRadius(false), 5.0f);
    Collision::CConvexInstance* piece = wire->getCollisionImage()->instance(0);
    const float l = piece->getConvex()->getRadius();
    struct SCase
    {
        double x;
        double expected;
    };
    // The piece takes the asking body's place along the wire but keeps its own radius l away from
    // both ends: x = 20 is held at 10 - l and x = -3 at l.
    for (const SCase& c : {SCase{8, 8}, SCase{5, 5}, SCase{20, 10 - l}, SCase{-3, l}})
    {
        // The centre lies 3 m off the wire, and only its position along the wire decides where the
        // piece goes.
        const double centre[3] = {c.x, 3, 0};
        wire->updateImages(centre, 1, nullptr);
        EXPECT_NEAR(piece->getWorldMatrix().m[3][0], c.expected, 1e-4) << c.x;
        EXPECT_TRUE(piece->hasFaces());
    }
    // A wire no longer than its piece stops colliding.
    wire->setLength(0.5f, true);
    // End B moves in as well, so that the distance between the ends matches the new length of 0.5.
    b.moveTo(0.5, 0, 0);
    for (int i = 0; i < 2; ++i)
    {
        wire->simulate(0.02f);
        wire->updateWorldTransforms();
        wire->rotateRenderRecords();
    }
    const double centre[3] = {0, 0, 0};
    wire->updateImages(centre, 1, nullptr);
    EXPECT_FALSE(piece->hasFaces());
}
