// The ground wheel: its configuration, the spring and friction of its
// segments, the parking hold, steering, damage and a network copy's spin.
#include "WheelTestWorld.h"

#include <cmath>

using namespace platform_test;

namespace
{
// A wheel of radius 0.5 whose tread bottom (raised by the spring radius
// error of 0.1) lies depth below the ground of a held platform, its tread
// 1 m long along x.
std::string sunkWheel(float depth, const std::string& keys = "")
{
    const float y = -kCentreHeight + 0.4f - depth;
    return "device CWheelCar { localorigin = -0.5, " + std::to_string(y) + ", 0; localdir = 1, 0, 0; wheelrad = 0.5; " +
           keys + " }\n";
}
} // namespace

TEST_F(WheelTest, ConfigurationClampsAndTheInflationNibble)
{
    struct SCase
    {
        const char* keys;
        int32_t segments;
        float radius;
        float mass;
    };
    const SCase cases[] = {
        {"", 4, 0.2f, 15.0f},
        {"subdiv = 1; Mass = 1", 2, 0.2f, 10.0f},
        {"subdiv = 40; wheelrad = 0.45, 0.3; Mass = 1e9", 16, 0.45f, 100000.0f},
        {"subdiv = 7; wheelrad = 0.6", 7, 0.6f, 15.0f},
    };
    for (const SCase& c : cases)
    {
        SPlatform p(host, std::string("device CWheelCar { ") + c.keys + " }\n");
        auto* wheel = wheelOf(p);
        ASSERT_NE(wheel, nullptr) << c.keys;
        EXPECT_EQ(wheel->getSegmentCount(), c.segments) << c.keys;
        EXPECT_EQ(wheel->getIntactCount(), c.segments) << c.keys;
        EXPECT_FLOAT_EQ(wheel->getRadius(), c.radius) << c.keys;
        EXPECT_FLOAT_EQ(wheel->getInertia(), c.radius * c.radius * c.mass * 5.0f) << c.keys;
        EXPECT_EQ(p.command(CMD_WHEEL_INFLATION) & 0xF, 15) << c.keys;
    }

    // Each wheel has its own nibble; the ninth shares the first one's.
    std::string nine;
    for (int i = 0; i < 9; ++i)
        nine += "device CWheelCar { wheelrad = 0.5, 0.25 }\n";
    SPlatform p(host, nine);
    EXPECT_EQ(static_cast<uint32_t>(p.command(CMD_WHEEL_INFLATION)), 0xFFFFFFFFu);
    auto* third = wheelOf(p, 2);
    third->setInflation(0.5f); // round(7.5)
    EXPECT_EQ(static_cast<uint32_t>(p.command(CMD_WHEEL_INFLATION)), 0xFFFFF8FFu);
    EXPECT_FLOAT_EQ(third->getRadius(), 0.375f);
    third->setInflation(-3.0f);
    EXPECT_EQ(static_cast<uint32_t>(p.command(CMD_WHEEL_INFLATION)), 0xFFFFF0FFu);
    EXPECT_FLOAT_EQ(third->getRadius(), 0.25f);
    wheelOf(p, 8)->setInflation(0.0f);
    EXPECT_EQ(static_cast<uint32_t>(p.command(CMD_WHEEL_INFLATION)), 0xFFFFF0F0u);
}

TEST_F(WheelTest, SpringsPushUpByDepthAndCompressionSpeed)
{
    auto p = held(host, sunkWheel(0.05f, "SpringsK = 20; SpringsD = 0.5"));
    auto* wheel = wheelOf(*p);
    ASSERT_NE(wheel, nullptr);
    const float mass = (*p)->getMass();
    ASSERT_FLOAT_EQ(mass, 1000.0f);

    std::vector<SContactPoint> solver;
    wheel->updateContacts(0.02f, solver);
    ASSERT_EQ(wheel->getContacts().size(), 4u);
    EXPECT_EQ(solver.size(), 4u);
    EXPECT_TRUE(wheel->isInContact());
    // Compressing from 0 to 0.05 in a step: the damper's speed is held to 2.
    for (const SContactPoint& c : wheel->getContacts())
    {
        EXPECT_NEAR(c.m_fDepth, 0.05f, 1e-4f);
        EXPECT_NEAR(c.m_Normal[1], -1.0f, 1e-6f);
        EXPECT_NEAR(c.m_Force[1], mass * (0.05f * 20.0f + 2.0f * 0.5f), 0.5f);
        EXPECT_NEAR(c.m_Force[0], 0.0f, 1e-3f);
        EXPECT_NEAR(c.m_Force[2], 0.0f, 1e-3f);
    }
    EXPECT_NEAR(wheel->getMeanFrictionLimit(), mass * 2.0f * 0.5f, 0.5f);
    // At rest at that depth: the spring alone.
    solver.clear();
    wheel->updateContacts(0.02f, solver);
    for (const SContactPoint& c : wheel->getContacts())
        EXPECT_NEAR(c.m_Force[1], mass * 0.05f * 20.0f, 0.5f);

    // Out of reach of the ground: no contacts, every segment static, depth 0.
    auto high = held(host, sunkWheel(-0.3f), nullptr, 0x1400);
    auto* free = wheelOf(*high);
    solver.clear();
    free->updateContacts(0.02f, solver);
    EXPECT_TRUE(free->getContacts().empty());
    EXPECT_FALSE(free->isInContact());
    EXPECT_EQ(free->getSegmentDepth(0), 0.0f);
}

TEST_F(WheelTest, ABottomedSpringHandsTheSolverACorrection)
{
    struct SCase
    {
        float depth;
        bool bottomed;
    };
    // Max depth 0.2, the body sinking at 1 m/s: at 0.05 the solver copies
    // carry no force; at 0.3 the spring has bottomed out and the copies
    // stop the body.
    const SCase cases[] = {{0.05f, false}, {0.3f, true}};
    const float sinking[3] = {0, -1, 0};
    int32_t gid = 0x2000;
    for (const SCase& c : cases)
    {
        auto p = held(host, sunkWheel(c.depth, "MaxSpringDeep = 0.2"), sinking, gid++);
        auto* wheel = wheelOf(*p);
        std::vector<SContactPoint> solver;
        wheel->updateContacts(0.02f, solver);
        ASSERT_EQ(solver.size(), 4u) << c.depth;
        for (size_t i = 0; i < solver.size(); ++i)
        {
            const SContactPoint& copy = solver[i];
            const SContactPoint& record = wheel->getContacts()[i];
            if (c.bottomed)
                EXPECT_GT(copy.m_Force[1], 0.0f) << c.depth;
            else
                EXPECT_EQ(copy.m_Force[1], 0.0f) << c.depth;
            // Raised by the spring's depth, which stops at its maximum.
            EXPECT_NEAR(copy.m_Point[1] - record.m_Point[1], std::min(record.m_fDepth, 0.2f), 1e-4) << c.depth;
        }
    }
}

TEST_F(WheelTest, FrictionOpposesSideSlipUpToItsLimit)
{
    const float sideways[3] = {0, 0, 1};
    auto p = held(host, sunkWheel(0.05f, "SpringsK = 20; Friction = 0.5"), sideways);
    auto* wheel = wheelOf(*p);
    ASSERT_NEAR((*p)->getAbsVelocity()[2], 1.0f, 0.01f);
    std::vector<SContactPoint> solver;
    wheel->updateContacts(0.02f, solver);
    wheel->updateContacts(0.02f, solver); // the spring at rest
    const float mass = (*p)->getMass();
    for (const SContactPoint& c : wheel->getContacts())
    {
        // Slipping at 1 m/s: the whole limit, spring force x friction.
        EXPECT_NEAR(c.m_Force[2], -0.5f * c.m_Force[1], 1.0f);
        EXPECT_NEAR(c.m_Force[1], mass, 0.5f);
    }
    EXPECT_FALSE(wheel->isStaticContact());
}

TEST_F(WheelTest, TheParkingHoldAnchorsAStillWheelWithItsDriveOff)
{
    const std::string axle = "device CEngineCommonAxle { name = axle }";
    auto p = held(host, sunkWheel(0.05f, axle));
    auto* wheel = wheelOf(*p);
    ASSERT_NE(wheel->getEngine(), nullptr);
    std::vector<SContactPoint> solver;
    wheel->updateContacts(0.02f, solver);
    EXPECT_TRUE(wheel->isHolding());

    // Rolling at 1 m/s: no hold starts.
    const float rolling[3] = {1, 0, 0};
    auto moving = held(host, sunkWheel(0.05f, axle), rolling, 0x1400);
    auto* roller = wheelOf(*moving);
    roller->updateContacts(0.02f, solver);
    EXPECT_FALSE(roller->isHolding());

    // With the debug flag there is no hold at all; without an engine neither.
    auto debug = held(host, "debug = 1\n" + sunkWheel(0.05f, axle), nullptr, 0x1800);
    wheelOf(*debug)->updateContacts(0.02f, solver);
    EXPECT_FALSE(wheelOf(*debug)->isHolding());
    auto bare = held(host, sunkWheel(0.05f), nullptr, 0x1C00);
    wheelOf(*bare)->updateContacts(0.02f, solver);
    EXPECT_FALSE(wheelOf(*bare)->isHolding());
}

TEST_F(WheelTest, SteeringEasesTowardTheHighSpeedMapUntilFifteenMetresASecond)
{
    // Full right at no throttle: the low-speed map gives 1, the high-speed 0.7.
    const char* maps = "ControlMapRowMin1 = 0, 0.5, 1; ControlMapRowMax1 = 0.3, 0.5, 0.7; turnarg = 12";
    struct SCase
    {
        float speed;
        float target;
    };
    const SCase cases[] = {{0.0f, 1.0f}, {7.5f, 0.85f}, {15.0f, 0.7f}, {30.0f, 0.7f}};
    int32_t gid = 0x2000;
    for (const SCase& c : cases)
    {
        const float velocity[3] = {0, 0, c.speed};
        auto p = held(host, sunkWheel(-1.0f, maps), velocity, gid++);
        auto* wheel = wheelOf(*p);
        ASSERT_FLOAT_EQ(wheel->getSteering(), 0.5f) << c.speed; // no driver: straight
        wheel->setControl(0, 1.0f);
        wheel->setControl(1, 0.0f);
        wheel->simulate(0.02f);
        EXPECT_NEAR(wheel->getSteering(), 0.5f + (c.target - 0.5f) * 0.08f, 1e-5f) << c.speed;
        TAnimationVals args;
        wheel->collectArgs(args);
        ASSERT_EQ(args.size(), 1u);
        EXPECT_EQ(args[0].m_iId, 12);
        EXPECT_FLOAT_EQ(args[0].m_fValue, wheel->getSteering());
    }
    // An absent low-speed row takes the high-speed one.
    auto p = held(host, sunkWheel(-1.0f, "ControlMapRowMax1 = 0.3, 0.5, 0.7"), nullptr, gid++);
    auto* wheel = wheelOf(*p);
    wheel->setControl(0, -1.0f);
    wheel->simulate(0.02f);
    EXPECT_NEAR(wheel->getSteering(), 0.5f - 0.2f * 0.08f, 1e-5f);
}

TEST_F(WheelTest, DamageDeflatesThenDestroysAndTellsThePlayer)
{
    SPlatform p(host, "dgroup Wheel { }\ndevice CWheelCar { dgroup = Wheel; wheelrad = 0.45, 0.3; "
                      "device CEngineCommonAxle { name = axle } }\n");
    auto* wheel = wheelOf(p);
    // The wheel's step as the player's vehicle (the platform's tick would
    // recompute its flags from a crew it does not have).
    const auto step = [&] {
        p->setLocalFlags(2);
        wheel->simulate(0.02f);
    };
    ASSERT_NE(wheel, nullptr);
    ASSERT_NE(wheel->getEngine(), nullptr);
    EXPECT_FLOAT_EQ(wheel->getEngine()->m_fGroundSpinRatio, 0.45f);
    step();
    EXPECT_EQ(wheel->getDamageState(), CWheelCar::WHEEL_INTACT);
    EXPECT_TRUE(host.gui.empty());

    SDamageGroup* group = wheel->getDamageGroup();
    group->applyDamage(-1, 0.3f); // life 0.7
    step();
    EXPECT_EQ(wheel->getDamageState(), CWheelCar::WHEEL_LIGHTLY_DAMAGED);
    EXPECT_TRUE(host.gui.empty());
    group->applyDamage(-1, 0.3f); // life 0.4
    step();
    EXPECT_EQ(wheel->getDamageState(), CWheelCar::WHEEL_DAMAGED);
    EXPECT_FLOAT_EQ(wheel->getRadius(), 0.3f);
    EXPECT_FLOAT_EQ(wheel->getEngine()->m_fGroundSpinRatio, 0.3f);
    EXPECT_EQ(p.command(CMD_WHEEL_INFLATION) & 0xF, 0);
    ASSERT_EQ(notices(GUI_WHEEL_DAMAGED).size(), 1u);
    EXPECT_EQ(notices(GUI_WHEEL_DAMAGED)[0].value, 0.0f); // a wheel, not a track

    group->applyDamage(-1, 1.0f);
    step();
    EXPECT_EQ(wheel->getDamageState(), CWheelCar::WHEEL_DESTROYED);
    EXPECT_EQ(wheel->getIntactCount(), 0);
    EXPECT_EQ(notices(GUI_WHEEL_DESTROYED).size(), 1u);
    std::vector<SContactPoint> solver;
    wheel->updateContacts(0.02f, solver);
    EXPECT_TRUE(wheel->getContacts().empty()); // a destroyed wheel touches nothing
    step();
    step();
    EXPECT_EQ(notices(GUI_WHEEL_DESTROYED).size(), 1u); // once per change

    // Mended: intact again, inflated.
    group->addLife(1.0f);
    step();
    EXPECT_EQ(wheel->getDamageState(), CWheelCar::WHEEL_INTACT);
    EXPECT_EQ(wheel->getIntactCount(), 4);
    EXPECT_FLOAT_EQ(wheel->getRadius(), 0.45f);
    EXPECT_EQ(p.command(CMD_WHEEL_INFLATION) & 0xF, 15);
}

TEST_F(WheelTest, TheWheelsEngineIsRemovedWithIt)
{
    SPlatform p(host, "device CWheelCar { device CEngineCommonAxle { name = axle } }\n");
    ASSERT_EQ(p->getDevices().size(), 2u);
    EXPECT_TRUE(p->removeDevice(wheelOf(p)));
    EXPECT_TRUE(p->getDevices().empty());
}

TEST_F(WheelTest, ACopysSpinFollowsItsByteInTheAirAndItsMotionOnTheGround)
{
    // A copy's frame is the identity: the tread centre is the local origin.
    const float above = CPlatformHost::kGround + 0.3f;
    SPlatform copy(host, "device CWheelCar { localorigin = 0, " + std::to_string(above) + ", 0; wheelrad = 0.5 }\n",
                   SPlatform::kGid, true);
    auto* wheel = wheelOf(copy);
    ASSERT_NE(wheel, nullptr);
    copy->setCommandByte(CMD_WHEEL_SPINS, 0, 0.6f, CMD_STATE); // (0.6 - 0.5) x 200 = 20 rad/s
    copy.step();
    EXPECT_NEAR(wheel->getSmoothedSpin(), 1.0f, 0.01f);
    EXPECT_FALSE(wheel->isInContact());
    copy.step();
    EXPECT_NEAR(wheel->getSmoothedSpin(), 1.0f + 19.0f * 0.05f, 0.02f);

    // Within a quarter metre of the ground: rolling with the copy's motion (still).
    SPlatform low(host, "device CWheelCar { localorigin = 0, " + std::to_string(CPlatformHost::kGround + 0.2f) +
                            ", 0; wheelrad = 0.5 }\n",
                  0x1400, true);
    low->setCommandByte(CMD_WHEEL_SPINS, 0, 0.6f, CMD_STATE);
    low.step(2);
    EXPECT_EQ(wheelOf(low)->getSmoothedSpin(), 0.0f);
    EXPECT_TRUE(wheelOf(low)->isInContact());
}
