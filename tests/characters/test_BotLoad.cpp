#include "characters/BotLoad.h"
#include "characters/BotTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace SimulationSystem;

namespace
{
constexpr float IDENTITY[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
const float STILL[3] = {0.0f, 0.0f, 0.0f};
} // namespace

TEST(BotLoadTest, MeasuresFromTheThirdStepWithGravityAndSkipsPauses)
{
    CBotLoad load;
    load.step(0.02f, false, STILL, IDENTITY, STILL);
    load.step(0.02f, false, STILL, IDENTITY, STILL);
    EXPECT_EQ(load.getAccelerationMagnitude(), 0.0f);
    load.step(0.02f, false, STILL, IDENTITY, STILL);
    EXPECT_FLOAT_EQ(load.getAccelerationMagnitude(), BOT_GRAVITY);
    EXPECT_FLOAT_EQ(load.getLoadVector()[1], 1.0);
    EXPECT_EQ(load.getExcessAcceleration(), 0.0f);

    // 0.4 m/s forward in one tick: 20 m/s^2 forward, gravity up.
    const float moving[3] = {0.4f, 0.0f, 0.0f};
    load.step(0.02f, false, moving, IDENTITY, STILL);
    EXPECT_NEAR(load.getAcceleration()[0], 20.0f, 1e-3f);
    EXPECT_NEAR(load.getAccelerationMagnitude(), std::hypot(20.0f, BOT_GRAVITY), 1e-3f);
    EXPECT_NEAR(load.getLoadVector()[0], 20.0 / BOT_GRAVITY, 1e-4);
    EXPECT_NEAR(load.getExcessAcceleration(), std::hypot(20.0f, BOT_GRAVITY) - BOT_GRAVITY, 1e-3f);

    // A pause measures nothing, not even a jump of the velocity.
    const float jump[3] = {100.0f, 0.0f, 0.0f};
    load.step(0.0f, false, jump, IDENTITY, STILL);
    EXPECT_NEAR(load.getAcceleration()[0], 20.0f, 1e-3f);
    load.step(0.02f, false, moving, IDENTITY, STILL);
    EXPECT_FLOAT_EQ(load.getAccelerationMagnitude(), BOT_GRAVITY);
}

TEST(BotLoadTest, ASeatChangeIsNoLoadAndTheFrameIsThePersons)
{
    CBotLoad load;
    for (int i = 0; i < 3; ++i)
        load.step(0.02f, false, STILL, IDENTITY, STILL);
    // Sitting down into a plane at 100 m/s keeps the last magnitude.
    const float fast[3] = {100.0f, 0.0f, 0.0f};
    load.step(0.02f, true, fast, IDENTITY, STILL);
    EXPECT_FLOAT_EQ(load.getAccelerationMagnitude(), BOT_GRAVITY);
    load.step(0.02f, true, fast, IDENTITY, STILL);
    EXPECT_FLOAT_EQ(load.getAccelerationMagnitude(), BOT_GRAVITY);

    // Lying on its back (forward axis up, up axis backward): gravity's
    // reaction is along the forward axis; a spin about the world's y is
    // about the person's forward axis.
    const float onBack[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    const float spin[3] = {0.0f, 2.0f, 0.0f};
    load.step(0.02f, true, fast, onBack, spin);
    EXPECT_NEAR(load.getLoadVector()[0], 1.0, 1e-6);
    EXPECT_NEAR(load.getLoadVector()[1], 0.0, 1e-6);
    EXPECT_NEAR(load.getAngularVelocity()[0], 2.0, 1e-6);
    EXPECT_NEAR(load.getAngularVelocity()[1], 0.0, 1e-6);
}

// A person carried at a steady velocity with a steady spin, then one or two
// steps that change one thing: every answer follows the change as if the
// steady steps had each been measured in full.
TEST(BotLoadTest, AStillBodyAnswersAsMeasuredUntilAnythingChanges)
{
    constexpr float NAN_F = std::numeric_limits<float>::quiet_NaN();
    const float onBack[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    const float steady[3] = {3.0f, 0.0f, 0.0f};
    const float faster[3] = {3.4f, 0.0f, 0.0f}; // 20 m/s^2 forward in one tick
    const float spin[3] = {0.0f, 0.5f, 0.0f};
    const float roll[3] = {0.25f, 0.0f, 0.0f};
    const float hypot20 = std::hypot(20.0f, BOT_GRAVITY);
    struct Step
    {
        float dt;
        bool seated;
        const float* velocity;
        const float* rows;
        const float* spin;
    };
    struct Case
    {
        const char* name;
        const float* restVelocity;
        std::vector<Step> steps;
        float acceleration[3];
        float magnitude;
        double load[3];
        double angular[3];
    };
    const Case cases[] = {
        {"still", steady, {}, {0, BOT_GRAVITY, 0}, BOT_GRAVITY, {0, 1, 0}, {0, 0.5, 0}},
        {"turned over", steady, {{0.02f, true, steady, onBack, spin}}, {0, BOT_GRAVITY, 0}, BOT_GRAVITY, {1, 0, 0},
         {0.5, 0, 0}},
        {"spun otherwise", steady, {{0.02f, true, steady, IDENTITY, roll}}, {0, BOT_GRAVITY, 0}, BOT_GRAVITY,
         {0, 1, 0}, {0.25, 0, 0}},
        {"sped up", steady, {{0.02f, true, faster, IDENTITY, spin}}, {20, BOT_GRAVITY, 0}, hypot20,
         {20 / BOT_GRAVITY, 1, 0}, {0, 0.5, 0}},
        // Getting up is no load; the next step on foot measures again.
        {"got up, then sped up", steady,
         {{0.02f, false, steady, IDENTITY, spin}, {0.02f, false, faster, IDENTITY, spin}}, {20, BOT_GRAVITY, 0},
         hypot20, {20 / BOT_GRAVITY, 1, 0}, {0, 0.5, 0}},
        // A pause turns the spin into the new frame; back in the old frame
        // the spin is the old one again.
        {"paused turned over, then back", steady,
         {{0.0f, true, steady, onBack, spin}, {0.02f, true, steady, IDENTITY, spin}}, {0, BOT_GRAVITY, 0},
         BOT_GRAVITY, {0, 1, 0}, {0, 0.5, 0}},
        {"a longer tick", steady, {{0.05f, true, steady, IDENTITY, spin}}, {0, BOT_GRAVITY, 0}, BOT_GRAVITY,
         {0, 1, 0}, {0, 0.5, 0}},
    };
    const float broken[3] = {NAN_F, 0.0f, 0.0f};
    for (const Case& c : cases)
    {
        CBotLoad load;
        for (int i = 0; i < 6; ++i)
            load.step(0.02f, true, c.restVelocity, IDENTITY, spin);
        for (const Step& s : c.steps)
            load.step(s.dt, s.seated, s.velocity, s.rows, s.spin);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(load.getAcceleration()[i], c.acceleration[i], 1e-3f) << c.name << " " << i;
            EXPECT_NEAR(load.getLoadVector()[i], c.load[i], 1e-4) << c.name << " " << i;
            EXPECT_NEAR(load.getAngularVelocity()[i], c.angular[i], 1e-6) << c.name << " " << i;
        }
        EXPECT_NEAR(load.getAccelerationMagnitude(), c.magnitude, 1e-3f) << c.name;
    }

    // A velocity that is not a number stays one, and so does all it makes.
    CBotLoad load;
    for (int i = 0; i < 6; ++i)
        load.step(0.02f, true, broken, IDENTITY, spin);
    EXPECT_TRUE(std::isnan(load.getAcceleration()[0]));
    EXPECT_TRUE(std::isnan(load.getAccelerationMagnitude()));
    EXPECT_TRUE(std::isnan(load.getLoadVector()[0]));
    load.step(0.02f, true, steady, IDENTITY, spin);
    EXPECT_TRUE(std::isnan(load.getAcceleration()[0]));
    load.step(0.02f, true, steady, IDENTITY, spin);
    EXPECT_FLOAT_EQ(load.getAccelerationMagnitude(), BOT_GRAVITY);
}

TEST(BotLoadTest, ContactImpulseDamage)
{
    const float up[3] = {0.0f, 1.0f, 0.0f};
    struct Case
    {
        float otherMass;
        float approach; // relative velocity along -n (m/s)
        float damage;
    };
    // Own mass 70, limits 30..120: the reduced mass of 70 against 70 is 35.
    const Case cases[] = {
        {70.0f, 0.5f, 0.0f},             // 17.5 below the minimum
        {70.0f, 2.0f, 40.0f / 90.0f},    // 70
        {70.0f, 10.0f, 1.0f},            // 350 above the destroying impulse
        {0.0f, 1.0f, 40.0f / 90.0f},     // an immovable body: the own mass, 70
        {70.0f, -5.0f, 0.0f},            // parting bodies
    };
    for (const Case& c : cases)
    {
        const float dv[3] = {0.0f, -c.approach, 0.0f};
        EXPECT_NEAR(contactImpulseDamage(70.0f, c.otherMass, up, dv, 30.0f, 120.0f), c.damage, 1e-5f)
            << c.otherMass << " " << c.approach;
    }
}
