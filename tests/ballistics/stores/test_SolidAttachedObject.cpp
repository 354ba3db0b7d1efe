// The solid store: the Mach drag, the spin damping, the release pose, the
// steps free and attached, and the render state from the rigid state.
#include "SolidStoreTestSupport.h"

#include "ballistics/stores/SolidAttachedObject.h"

#include <cmath>

using namespace SimulationSystem;
using namespace SolidNames;

namespace
{
constexpr float kSoundSpeed = 340.29f;

struct SMachCase
{
    float mmax;
    float speed; // m/s through still air
    float cx;
};
} // namespace

TEST(SolidAttachedObject, TheDragCoefficientFollowsTheMachNumber)
{
    const SMachCase cases[] = {
        {1.7f, 100.0f, 0.194f},                                         // below "Mkr": "Cx_0"
        {1.7f, kSoundSpeed, 0.375f},                                    // Mach 1: "Cx_max"
        {1.7f, 250.0f, 0.375f + (0.194f - 0.375f) * (1 - 250.0f / kSoundSpeed) / (1 - 0.73f)}, // just above "Cx_0"
        {1.7f, 1.35f * kSoundSpeed, 0.375f + (0.313f - 0.375f) * 0.5f}, // half way to "Mmax"
        {1.7f, 2.0f * kSoundSpeed, 0.313f},                             // above "Mmax": "Cx_1"
        {1.0f, 1.05f * kSoundSpeed, 0.313f},                            // "Mmax" 1: any supersonic speed
    };
    for (const SMachCase& c : cases)
    {
        SMachDrag drag;
        drag.mmax = c.mmax;
        const float mach = c.speed * kInverseSpeedOfSound;
        EXPECT_NEAR(drag.coefficient(mach), c.cx, 1e-4f) << c.speed << " m/s, Mmax " << c.mmax;
    }
    SMachDrag drag;
    const float at250 = drag.coefficient(250.0f * kInverseSpeedOfSound);
    EXPECT_GT(at250, drag.cx0);
    EXPECT_LT(at250, drag.cx0 + 0.01f);
}

TEST(SolidAttachedObject, SpinIsDampedByItsSize)
{
    const struct
    {
        float spin; // rad/s
        float factor;
    } cases[] = {{0.1f, 1.0f}, {0.2f, 0.999f}, {0.5f, 0.99f}, {1.5f, 0.98f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(solidSpinDamping(c.spin * c.spin), c.factor) << c.spin;
}

// Configured seconds become whole ticks; what is no delay gives none, and no
// delay is so long that a tick count plus it leaves the range.
TEST(SolidAttachedObject, ConfiguredSecondsBecomeTicksWithinRange)
{
    const struct
    {
        float seconds;
        int32_t ticks;
    } cases[] = {{3.0f, 150},   {600.0f, 30000}, {0.015f, 0}, {0.0f, 0},
                 {-2.0f, 0},    {std::nanf(""), 0}, {1e12f, 1000000000}, {INFINITY, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(storeTicks(c.seconds), c.ticks) << c.seconds << " s";
}

TEST(SolidAttachedObject, TheDragActsAgainstTheAirSpeedAtTheCentreOfPressure)
{
    SSolidFixture f;
    auto* crate = f.make<CSolidAttachedObject>(kSolid);
    ASSERT_NE(crate, nullptr);
    EXPECT_FLOAT_EQ(crate->getCentreOfPressure()[0], -1.0f);
    const double at[3] = {0, 1000, 0};
    const float velocity[4] = {0, -kSoundSpeed, 0, 0};
    crate->setPosition(at);
    crate->setVelocity(velocity);
    crate->updateWind(0.02f);
    EXPECT_NEAR(crate->getLastMach(), 1.0f, 1e-4f);
    // F = r^2 x 1.9242256 x Cx x s^2 upwards, r = 0.5 without a collision image.
    const float expected = 0.25f * kDragAreaFactor * crate->getLastDragCoefficient() * kSoundSpeed * kSoundSpeed;
    EXPECT_NEAR(crate->getLastDragCoefficient(), 0.375f, 1e-4f);
    const Collision::SRigidState& s = crate->getState();
    EXPECT_NEAR(s.force[1], expected, expected * 1e-5f);
    EXPECT_FLOAT_EQ(s.force[0], 0.0f);
    // At (-1, 0, 0) from the centre an upward push turns the body about z
    // (torques are force x lever).
    EXPECT_NEAR(s.torque[2], expected, expected * 1e-5f);
}

TEST(SolidAttachedObject, OnlyAFreeStoreFallsAndFeelsDrag)
{
    SSolidFixture f;
    auto* crate = f.make<CSolidAttachedObject>(kSolid);
    ASSERT_NE(crate, nullptr);
    ASSERT_TRUE(f.aircraft.hang(crate));
    const double start[3] = {0, 500, 0};
    crate->setPosition(start);
    f.tick(crate, 20);
    EXPECT_EQ(crate->getState().position[1], 500.0);
    EXPECT_EQ(crate->getState().velocity.length(), 0.0f);
    EXPECT_EQ(crate->getLastMach(), 0.0f);

    const float ahead[3] = {50, 0, 0};
    f.release(crate, start, ahead);
    EXPECT_EQ(crate->getParent(), nullptr);
    f.tick(crate, 50);
    EXPECT_LT(crate->getState().position[1], 500.0);
    EXPECT_LT(crate->getState().velocity[1], 0.0f);
    EXPECT_LT(crate->getState().velocity[0], 50.0f); // slowed by the drag
    EXPECT_GT(crate->getLastMach(), 0.1f);
}

TEST(SolidAttachedObject, AReleaseWithRollTurnsTheBodyAndOneWithoutOnlyTheAttachPose)
{
    SSolidFixture f;
    auto* crate = f.make<CSolidAttachedObject>(kSolid);
    ASSERT_NE(crate, nullptr);
    const double at[3] = {10, 200, -5};
    const float velocity[3] = {0, 0, 30};
    const float south[3] = {0, 0, 1};
    EXPECT_EQ(crate->setMotionWithRoll(at, velocity, south, 0.0f), 0);
    const Collision::SRigidState& s = crate->getState();
    EXPECT_EQ(s.position, Collision::Vec3d(10, 200, -5));
    EXPECT_EQ(s.velocity, Collision::Vec3f(0, 0, 30));
    EXPECT_NEAR(s.orientation.m[0][2], 1.0f, 1e-6f); // x along the direction
    EXPECT_NEAR(s.orientation.m[1][1], 1.0f, 1e-6f); // y stays up

    const float east[3] = {1, 0, 0};
    EXPECT_EQ(crate->setMotion(at, velocity, east), 0);
    EXPECT_NEAR(s.orientation.m[0][2], 1.0f, 1e-6f); // the rigid pose is kept
    EXPECT_NEAR(crate->getAttachOrientation()[3], 1.0f, 1e-6f);

    // A heading replaces the whole rotation by a turn about the vertical.
    const float heading[4] = {0.4f, 0.0f, 0.3f, 0.0f};
    crate->setOrientation(heading);
    EXPECT_NEAR(s.orientation.m[0][0], 1.0f, 1e-6f);
    EXPECT_NEAR(s.orientation.m[1][1], 1.0f, 1e-6f);
}

TEST(SolidAttachedObject, TheRenderStateComesFromTheRigidState)
{
    SSolidFixture f;
    auto* crate = f.make<CSolidAttachedObject>(kSolid);
    ASSERT_NE(crate, nullptr);
    crate->getState().spin = Collision::Vec3f(0.1f, 0.2f, 0.3f);
    const float velocity[4] = {1, 2, 3, 0};
    crate->setVelocity(velocity);
    SBodyRenderRecord record;
    crate->fillRootRenderState(record);
    EXPECT_FLOAT_EQ(record.m_State.m_AngularVelocity[1], -0.2f);
    EXPECT_FLOAT_EQ(record.m_State.m_Velocity[2], 3.0f);
    EXPECT_FLOAT_EQ(record.m_State.m_fMass, 100.0f);
    EXPECT_FLOAT_EQ(record.m_State.m_Orientation[3], 1.0f);
    SBodyRenderRecord child;
    crate->fillChildRenderState(child);
    EXPECT_FLOAT_EQ(child.m_State.m_fMass, 100.0f);

    float coefficients[2] = {};
    crate->getContactCoefficients(nullptr, nullptr, coefficients);
    EXPECT_FLOAT_EQ(coefficients[0], 0.1f);
    EXPECT_FLOAT_EQ(coefficients[1], 0.5f);

    TAnimationVals args;
    crate->collectArgValues(args);
    ASSERT_EQ(args.size(), 1u);
    EXPECT_EQ(args[0].m_iId, kYoungStoreArg);
    EXPECT_TRUE(crate->isLive());
    crate->setInert(true, false, 0.0f);
    EXPECT_FALSE(crate->isLive());
}

TEST(SolidAttachedObject, WithoutAnObjectNameInitFailsButTheSolidPartIsSetUp)
{
    SSolidFixture f;
    EXPECT_EQ(f.makeFromText<CSolidAttachedObject>("mass = 70\nMkr = 0.5\n"), nullptr);
    CSolidAttachedObject crate(900 << 10, 0, &f.host);
    CFGREADER reader;
    const char text[] = "mass = 70\nMkr = 0.5\n";
    reader.ParseText(text, sizeof(text) - 1, "NoName.txt");
    EXPECT_FALSE(crate.init(&reader, SObjectAttr{}));
    EXPECT_FLOAT_EQ(crate.getConfiguredMass(), 70.0f);
    EXPECT_FLOAT_EQ(crate.getMachDrag().mkr, 0.5f);
    crate.uninit();
}
