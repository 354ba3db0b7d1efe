// The solid property through a solid body: configuration, the per-tick
// step, mass properties, forces and the contact response of its records.
#include "SolidTestHost.h"

#include "collision/bodies/DamageGroups.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SimulationSystem;
using Collision::Vec3f;

namespace
{
constexpr float kPi = 3.14159265358979f;

class SolidPropertyTest : public ::testing::Test
{
protected:
    CSolidHost host;
};

// A solid body that counts the records handed to its damage step.
class CDamagedSolid : public CSolidBody
{
public:
    CDamagedSolid(int32_t gid, uint32_t type, ISimulationHost* host, int32_t code) : CSolidBody(gid, type, host, code) {}
    void applyDamage(const SContactPoint&) override { ++damaged; }
    int damaged = 0;
};

// A solid body whose damage part is split into groups, as a vehicle's.
class CGroupedSolid : public CSolidBody, public CDamageGroups
{
public:
    CGroupedSolid(int32_t gid, uint32_t type, ISimulationHost* host, int32_t code) : CSolidBody(gid, type, host, code) {}
    using CSolidBody::simulate;
    bool init(CFGREADER* config, const SObjectAttr& attributes) override
    {
        const bool made = CSolidBody::init(config, attributes);
        CDamageGroups::init(config, this);
        return made;
    }
    bool uninit() override
    {
        CDamageGroups::uninit();
        return CSolidBody::uninit();
    }
};

SContactPoint groundContact(double y, float depth, float approach)
{
    SContactPoint c{};
    c.m_Point[1] = y;
    c.m_Normal[1] = -1;
    c.m_fDepth = depth;
    c.m_OwnVelocity[1] = -approach;
    return c;
}
} // namespace

TEST_F(SolidPropertyTest, TheConfigurationSetsTheDynamics)
{
    struct SCase
    {
        const char* text;
        float force;     // gravity after the first tick (N)
        float spinLimit; // rad/s
        float friction;
        float rebound;
    };
    const SCase cases[] = {
        {"mass = 1000\n", -9800, 0, 0.5f, 0.1f},
        {"mass = 1000\nGravityK = 0.5\n", -4900, 0, 0.5f, 0.1f},
        {"SpinLimit = 90\nFriction = 0.9\nRebound = 0.3\n", -9.8f * 50000, kPi / 2, 0.9f, 0.3f},
    };
    for (const SCase& c : cases)
    {
        STextSolid<CSolidBody> solid(host, c.text);
        solid.step();
        EXPECT_NEAR(solid->getState().force[1], c.force, 0.5f) << c.text;
        EXPECT_NEAR(solid->getSpinLimit(), c.spinLimit, 1e-6f) << c.text;
        float material[2] = {0, 0};
        solid->getContactCoefficients(nullptr, nullptr, material);
        EXPECT_FLOAT_EQ(material[0], c.rebound);
        EXPECT_FLOAT_EQ(material[1], c.friction);
    }
    STextSolid<CSolidBody> defaults(host, "");
    EXPECT_FLOAT_EQ(defaults->getMaxDepth(), 0.2f);
    EXPECT_FLOAT_EQ(defaults->getTorqueLimit(), 200.0f);
    EXPECT_FLOAT_EQ(defaults->getConfiguredMass(), 50000.0f);
    EXPECT_TRUE(defaults->isFreezeEnabled());
    // The roughness sampling phase lies in 0..63 whatever rand gives.
    EXPECT_GE(defaults->getPhase(), 0);
    EXPECT_LT(defaults->getPhase(), 64);
    STextSolid<CSolidBody> cog(host, "cog = 0.1, 0.2, 0.3\n");
    EXPECT_EQ(cog->getState().centreOfMass, Vec3f(0.1f, 0.2f, 0.3f));
}

TEST_F(SolidPropertyTest, NothingMovesBeforeTheSecondTickAndMassIsBuiltThen)
{
    STextSolid<CSolidBody> solid(host, cubeConfig("mass = 1000\n"));
    const double start[3] = {1, 20, 2};
    solid->setPosition(start);
    solid.step();
    EXPECT_DOUBLE_EQ(solid->getState().position[1], 20.0);
    EXPECT_FLOAT_EQ(solid->getState().inertia.m[0][0], 1.0f); // not built yet
    solid.step();
    EXPECT_LT(solid->getState().position[1], 20.0);
    // A unit cube of 1000 kg: m/6 about every axis.
    EXPECT_NEAR(solid->getState().inertia.m[0][0], 1000.0f / 6, 0.01f);
    EXPECT_NEAR(solid->getState().bodyInverseInertia.m[1][1], 6.0f / 1000, 1e-6f);
    EXPECT_FLOAT_EQ(solid->getState().mass, 1000.0f);
}

TEST_F(SolidPropertyTest, AFrozenOwnerKeepsZeroMotionWhateverItsForces)
{
    STextSolid<CSolidBody> solid(host, cubeConfig("mass = 1000\n"));
    solid.step(3);
    solid->getState().velocity = Vec3f(5, 5, 5);
    solid->getState().spin = Vec3f(1, 1, 1);
    const float push[3] = {1e6f, 0, 0};
    solid->addImpulse(push, nullptr);
    solid->setEnabled(false);
    solid->CSolidProperty::simulate(0.02f);
    EXPECT_EQ(solid->getState().velocity, Vec3f());
    EXPECT_EQ(solid->getState().spin, Vec3f());
    EXPECT_EQ(solid->getState().force, Vec3f());
    solid->setEnabled(true);
    // "EnableFreeze" off: a disabled body still moves.
    STextSolid<CSolidBody> awake(host, cubeConfig("EnableFreeze = false\n"), 0x1100);
    awake.step(3);
    awake->getState().velocity = Vec3f(5, 0, 0);
    awake->setEnabled(false);
    awake->CSolidProperty::simulate(0.02f);
    EXPECT_GT(awake->getState().velocity[0], 4.0f);
    awake->setEnabled(true);
}

TEST_F(SolidPropertyTest, ForcesAtAPointAddTheirTorqueAndSmallOnesAreIgnored)
{
    STextSolid<CSolidBody> solid(host, "");
    const double at[3] = {0, 0, 0};
    solid->setPosition(at);
    solid->getState().force = Vec3f();
    const float tiny[3] = {0.005f, 0, 0};
    solid->addImpulse(tiny, nullptr);
    EXPECT_EQ(solid->getState().force, Vec3f());
    const float up[3] = {0, 10, 0};
    const double point[3] = {2, 0, 0};
    solid->addImpulse(up, point);
    EXPECT_EQ(solid->getState().force, Vec3f(0, 10, 0));
    // force x (point - position) = (0, 10, 0) x (2, 0, 0).
    EXPECT_EQ(solid->getState().torque, Vec3f(0, 0, -20));
}

TEST_F(SolidPropertyTest, TheWorldMatrixPlacesTheBodyOriginAwayFromTheCentreOfMass)
{
    STextSolid<CSolidBody> solid(host, "cog = 1, 0, 0\n");
    const float heading[4] = {0, kPi / 2, 0, 0};
    solid->setOrientation(heading);
    const double at[3] = {10, 5, 0};
    solid->setPosition(at);
    double m[16];
    solid->getWorldMatrix(m);
    // The first row is (0, 0, 1): the centre of mass lies 1 m along +z.
    EXPECT_NEAR(m[2], 1.0, 1e-6);
    EXPECT_NEAR(m[12], 10.0, 1e-6);
    EXPECT_NEAR(m[14], -1.0, 1e-6);
    EXPECT_EQ(m[15], 1.0);
    solid->setMatrix(m);
    EXPECT_NEAR(solid->getState().position[2], -1.0, 1e-6);
}

TEST_F(SolidPropertyTest, AContactIsResolvedOnceAndAHardOneReachesTheDamageStep)
{
    STextSolid<CDamagedSolid> solid(host, cubeConfig("mass = 1000\n"));
    solid.step(2);
    const double centre[3] = {0, 0, 0};
    solid->setPosition(centre);
    solid->getState().worldInverseInertia = Collision::Mat3f();

    // A quarter of the maximum depth: two weights, not hard; at the
    // maximum depth eight weights are more than 30 per kg, but without
    // speed nothing reaches the damage step.
    SContactPoint rest = groundContact(0, 0.05f, 0);
    EXPECT_FALSE(solid->onContact(rest));
    EXPECT_NEAR(rest.m_Force[1], 2 * 9800, 1);
    SContactPoint deep = groundContact(0, 0.2f, 0);
    EXPECT_TRUE(solid->resolveContact(deep));
    EXPECT_NEAR(deep.m_Force[1], 8 * 9800, 1);
    EXPECT_EQ(solid->damaged, 0);
    // A record that arrives with a force keeps it.
    SContactPoint given = groundContact(0, 0.2f, 0);
    given.m_Force[1] = 5;
    solid->resolveContact(given);
    EXPECT_FLOAT_EQ(given.m_Force[1], 5.0f);
    // A fast landing: the impulse makes a force above 50 weights per kg.
    SContactPoint hard = groundContact(0, 0.01f, 10);
    EXPECT_TRUE(solid->resolveContact(hard));
    EXPECT_EQ(solid->damaged, 1);
}

TEST_F(SolidPropertyTest, AHardContactDamagesTheOwnersDamageGroups)
{
    STextSolid<CGroupedSolid> solid(
        host, cubeConfig("mass = 1000\n"
                         "dgroup hull { CollisionMinImpulse = 10; CollisionLifeRate = 1e7; AlwaysColDamage = true }\n"));
    solid.step(2);
    const double centre[3] = {0, 0, 0};
    solid->setPosition(centre);
    solid->getState().worldInverseInertia = Collision::Mat3f();
    SDamageGroup& hull = *solid->getGroup(0);
    // Resting hard on the ground is no collision.
    SContactPoint deep = groundContact(0, 0.2f, 0);
    solid->resolveContact(deep);
    EXPECT_FLOAT_EQ(hull.getLife(), 1.0f);
    // A fast landing hands its force to the group.
    SContactPoint hard = groundContact(0, 0.01f, 10);
    EXPECT_TRUE(solid->resolveContact(hard));
    const float force = std::sqrt(hard.m_Force[0] * hard.m_Force[0] + hard.m_Force[1] * hard.m_Force[1] +
                                  hard.m_Force[2] * hard.m_Force[2]);
    ASSERT_GT(force, 50 * 1000.0f);
    EXPECT_NEAR(hull.getLife(), 1.0f - force / 1e7f, 1e-5f);
    // While the body is not vulnerable its groups take nothing.
    solid->setVulnerable(false);
    SContactPoint again = groundContact(0, 0.01f, 10);
    solid->resolveContact(again);
    EXPECT_NEAR(hull.getLife(), 1.0f - force / 1e7f, 1e-5f);
}

TEST_F(SolidPropertyTest, RegisteredContactsAreWeighedByTheirSumAndTheirTorqueCapped)
{
    STextSolid<CSolidBody> solid(host, cubeConfig("mass = 10\ntlimit = 1\n"));
    solid.step(2);
    const double centre[3] = {0, 0, 0};
    solid->setPosition(centre);
    solid->getState().force = Vec3f();
    solid->getState().torque = Vec3f();
    SContactPoint a = groundContact(0, 0, 0), b = groundContact(0, 0, 0);
    a.m_Force[1] = 300;
    b.m_Force[1] = 100;
    b.m_Point[0] = 1; // a lever: torque (0, 100, 0) x (1, 0, 0) weighted to 25
    solid->onContact(a);
    solid->onContact(b);
    solid->registerContact(a);
    solid->registerContact(b);
    EXPECT_FLOAT_EQ(solid->getState().force[1], 250.0f);
    // 25 N at 1 m is more than tlimit x mass = 10: cut to 10.
    EXPECT_NEAR(solid->getState().torque.length(), 10.0f, 1e-4f);
    // The next pair starts a new sum.
    SContactPoint c = groundContact(0, 0, 0);
    c.m_Force[1] = 40;
    solid->onContact(c);
    EXPECT_FLOAT_EQ(solid->getContactForceSum(), 40.0f);
}

TEST_F(SolidPropertyTest, RoughnessMovesTowardsTheGroundAndIsPublished)
{
    std::string error;
    ASSERT_TRUE(host.manager.getDBLandscape()->loadMap(GAME_TEST_FILE("/rough.landscape"), error)) << error;
    STextSolid<CSolidBody> solid(host, cubeConfig());
    solid.step();
    // Sampled at once (the first ticks force it), then 5 % a call.
    EXPECT_NEAR(solid->getRoughness(), 0.8f * 0.05f, 1e-6f);
    int32_t bits = 0;
    ASSERT_TRUE(solid->getCommand(CMD_GROUND_ROUGHNESS, &bits));
    solid.step(20);
    EXPECT_NEAR(solid->getRoughness(), 0.8f * (1 - std::pow(0.95f, 21)), 1e-4f);
}
