// Searchlights: dark by day, at night a sweep or a wait for aircraft, the
// search that locks the best lit hostile aircraft and the track that
// follows it; the mount's regulators with their gain ramp and rate limit,
// the beam's brightness, priorities and the beams counted in visibility.
#include "tests/world/LogicTestHost.h"

#include "world/MissionCommand.h"
#include "world/Spotlight.h"

#include "objects/TypeCodes.h"

#include "platform/win/Rand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

using namespace SimulationSystem;

namespace
{
// Visibility at night is the number of switched-on beams covering a body.
class CNightHost : public CLogicTestHost
{
public:
    float getDaylightFactor() const override { return daylight; }
    // Beams are counted over the host's own bodies, and extraBeams stands in for further lights
    // without creating them. No target gives 0.
    float getVisibility(const CPhysicsBody*, const CPhysicsBody* target) const override
    {
        return target ? static_cast<float>(CSpotlight::countCoveringBeams(bodies, *target)) + extraBeams : 0.0f;
    }
    float daylight = 0;
    float extraBeams = 0;
};

class CTestSpotlight : public CSpotlight
{
public:
    // Takes a fourth argument for the probe that wraps it and drops it, as CSpotlight needs only
    // three.
    CTestSpotlight(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t) : CSpotlight(gid, networkType, owner) {}
};

// A command as raw bytes: the kind at offset 4 and the priority at 20, the rest zero until a test
// fills it.
struct SCommand
{
    alignas(8) uint8_t bytes[152] = {};
    SCommand(int32_t kind, int8_t priority)
    {
        std::memcpy(bytes + 4, &kind, sizeof kind);
        bytes[20] = static_cast<uint8_t>(priority);
    }
    // Points into this object, so a temporary SCommand lasts just long enough for the call it is
    // passed to.
    const SScenarioMessage* get() const { return reinterpret_cast<const SScenarioMessage*>(bytes); }
};

class SpotlightTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        win::srand(1); // the sweeps draw from the one process-wide sequence
        std::string error;
        ASSERT_TRUE(host.openMission("Mission { Type = 0; Country = 101, 1; Country = 201, 2 }\n", error)) << error;
        const double origin[3] = {0, 0, 0};
        light = std::make_unique<CProbe<CTestSpotlight>>(host, 0x200, GOT_SPOTLIGHT, origin);
    }
    // The default country 201 makes the aircraft hostile to the light. The caller has to keep the
    // returned pointer for as long as the aircraft should exist.
    std::unique_ptr<CProbe<CPhysicsBody>> aircraft(double x, double y, double z, int16_t country = 201)
    {
        const double at[3] = {x, y, z};
        auto plane = std::make_unique<CProbe<CPhysicsBody>>(host, nextGid++, GOT_PLANE, at, country);
        plane->setSpeed(60, 0, 0);
        return plane;
    }
    int state() { return light->getMachine().getCurrentState()->getId(); }
    // Steps only the light by 0.02 s. The aircraft are not simulated, so they stay in place
    // although they report a speed of 60.
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            light->simulate(0.02f);
    }

    // Declared before the light, so it is destroyed after it and the light's host pointer stays
    // valid.
    CNightHost host;
    std::unique_ptr<CProbe<CTestSpotlight>> light;
    int32_t nextGid = 0x600;
};
} // namespace

TEST_F(SpotlightTest, ByDayTheLampStaysOffAndAtNightItLocksAndFollowsAHostileAircraft)
{
    host.daylight = 1;
    auto bomber = aircraft(300, 800, 0);
    tick(200);
    EXPECT_EQ(state(), SL_STATE_IDLE);
    EXPECT_FALSE(light->isLightOn());
    host.daylight = 0;
    int ticks = 0;
    // The search may take a varying time, so up to 1500 ticks, or 30 s, are allowed for the lock.
    while (state() != SL_STATE_TRACK && ticks < 1500)
    {
        tick();
        ++ticks;
    }
    ASSERT_EQ(state(), SL_STATE_TRACK) << "search, then the lit aircraft is locked";
    EXPECT_TRUE(light->isLightOn());
    EXPECT_EQ(light->getTrackedId(), bomber->getGID());
    int32_t word = 0;
    light->getCommandI(0, &word);
    float tracked = 0;
    // The word holds the bits of a float, not an integer. Id 0x600 is 1536, sent as 1536.0f with
    // the bits 0x44C00000, so the bits are copied first and the value converted afterwards.
    std::memcpy(&tracked, &word, sizeof tracked);
    EXPECT_EQ(static_cast<int32_t>(tracked), bomber->getGID()) << "command 0 names it for the copies";
    tick(200); // the mount settles on it within a few seconds
    EXPECT_EQ(state(), SL_STATE_TRACK);
    EXPECT_TRUE(light->isInBeam(*bomber));
    EXPECT_GT(light->getBrightness(), 0.5f);
    // Dusk turned to day: idle within one tick, the lamp fading 0.02 a tick.
    const float bright = light->getBrightness();
    host.daylight = 0.1f;
    tick();
    EXPECT_EQ(state(), SL_STATE_IDLE);
    EXPECT_FALSE(light->isLightOn());
    EXPECT_NEAR(light->getBrightness(), bright - 0.02f, 1e-5f);
    // Together with the tick above this would take off 61 x 0.02 = 1.22, so the exact 0 shows that
    // the fade stops there.
    tick(60);
    EXPECT_EQ(light->getBrightness(), 0.0f);
}

TEST_F(SpotlightTest, FriendsLowTargetsAndAircraftTwoBeamsHoldAreNotPicked)
{
    host.daylight = 0;
    auto friendly = aircraft(300, 800, 0, 0); // coalition 0, like the standing light
    // 100 m up at 1500 m out is an elevation of about 3.8 degrees. The other two stand at about 69
    // degrees.
    auto low = aircraft(1500, 100, 0);        // below 10 degrees
    EXPECT_EQ(light->findTarget(1.99f), nullptr);
    auto bomber = aircraft(300, 800, 0);
    EXPECT_EQ(light->findTarget(1.99f), bomber.get());
    // The argument of findTarget is a ceiling on visibility: two beams give 2, which is above
    // 1.99.
    host.extraBeams = 2;
    EXPECT_EQ(light->findTarget(1.99f), nullptr) << "a third light does not pick it";
}

TEST_F(SpotlightTest, PriorityTwoKeepsTheLampOffAndPriorityZeroSweeps)
{
    host.daylight = 0;
    light->propagateCommand(SCommand(3, 2).get());
    EXPECT_EQ(light->getPriority(), 2);
    tick(300);
    EXPECT_FALSE(light->isLightOn());
    light->propagateCommand(SCommand(14, 0).get());
    tick(2);
    EXPECT_EQ(state(), SL_STATE_RANDOM_SEARCH);
    EXPECT_TRUE(light->isLightOn());
    EXPECT_GE(light->getWorldAim()[1], 0.0f) << "never below the horizon";
}

TEST_F(SpotlightTest, TheGainsRampUpAndTheMountTurnsAtMostThirtyDegreesASecond)
{
    host.daylight = 0;
    light->propagateCommand(SCommand(14, 0).get());
    tick(2);
    // After two ticks the ramp has made one of its 300 steps, so kp is 1/300 of the way from
    // 0.0001 to 0.1, about 0.00043.
    EXPECT_NEAR(light->getLivePid(0).kp, 0.1f * (1.0f / 300) + 0.0001f * (1 - 1.0f / 300), 1e-6f);
    // More ticks than the ramp has steps, so the gains are now at their full values and the rate
    // limit below is tested against them.
    tick(400);
    EXPECT_FLOAT_EQ(light->getLivePid(0).kp, 0.1f);
    EXPECT_FLOAT_EQ(light->getLivePid(1).kd, 2.0f);
    EXPECT_EQ(light->getLivePid(0).ki, 0.0f) << "the integral gain is never used";
    for (int i = 0; i < 200; ++i)
    {
        tick();
        // 0.5235988 rad/s is 30 degrees a second, or 0.6 degrees in one tick.
        EXPECT_LE(std::fabs(light->getRates()[0]), 0.5235988f + 1e-6f);
        EXPECT_GE(light->getAngles()[1], 0.0f);
    }
}

TEST_F(SpotlightTest, ABrokenLampGoesDarkAndASetDamageCommandRepairsIt)
{
    host.daylight = 0;
    light->propagateCommand(SCommand(14, 0).get());
    tick(5);
    EXPECT_TRUE(light->isLightOn());
    light->decreaseLife(0.9f);
    tick();
    EXPECT_FALSE(light->isLightOn());
    EXPECT_EQ(state(), SL_STATE_IDLE);
    // Copied into a zeroed record of the full message size, so whatever is read beyond the
    // command's own fields is zero.
    SMissionCommand repair;
    repair.m_iMspmKind = MSPM_CMD_SETDAMAGE;
    repair.m_iArgument = 0;
    repair.m_uFlag = 0;
    alignas(8) uint8_t record[152] = {};
    std::memcpy(record, &repair, sizeof repair);
    light->propagateCommand(reinterpret_cast<const SScenarioMessage*>(record));
    // No new sweep command is sent: once repaired, the lamp comes back on by itself.
    tick(3);
    EXPECT_TRUE(light->isLightOn());
}

TEST_F(SpotlightTest, AnAreaCommandSearchesThereAndTheBeamRadiusGrowsWithDistance)
{
    EXPECT_FLOAT_EQ(light->getBeamRadiusAt(0), 2.0f);
    EXPECT_FLOAT_EQ(light->getBeamRadiusAt(2000), 40.0f);
    SCommand area(15, 0);
    const double centre[3] = {0, 1500, 1000};
    const float radius = 300;
    // The centre follows the priority byte directly at offset 21, where a double is not aligned,
    // so it is copied bytewise.
    std::memcpy(area.bytes + 21, centre, sizeof centre);
    std::memcpy(area.bytes + 53, &radius, sizeof radius);
    light->propagateCommand(area.get());
    EXPECT_TRUE(light->hasArea());
    EXPECT_EQ(light->getAreaRadius(), 300.0f);
    // This aircraft is hostile and at about 58 degrees, so only the area rules it out: it is some
    // 1590 m from the centre, against a radius of 300.
    auto outside = aircraft(300, 800, -400);
    host.daylight = 0;
    EXPECT_EQ(light->findTarget(1.99f), nullptr) << "an aircraft outside the area";
    // Kind 33 carries no area of its own, and the one set before does not outlive it.
    light->propagateCommand(SCommand(33, 0).get());
    EXPECT_FALSE(light->hasArea()) << "every command clears the area";
}
