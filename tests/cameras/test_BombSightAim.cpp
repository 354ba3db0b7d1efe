// The bomb-sight aim on a stand-in aircraft: the player's angles and the
// aircraft's solution within the sight's limits, the smoothing of the sight
// and of its zoom, the roll levelling and its limit, and the sight leaving
// an aircraft the player does not fly.
#include "RigTestHost.h"

#include "cameras/BombSightAim.h"

#include "objects/BombSightCarrier.h"
#include "objects/TypeCodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace SimulationSystem;

namespace
{
constexpr float kDeg = 0.017453292f;

class CSightCarrier : public CPhysicsBody, public IBombSightCarrier
{
public:
    explicit CSightCarrier(ISimulationHost* host) : CPhysicsBody(0x800, 0, host, GOT_PLANE) {}
    bool getBombSightSolution(double out[3]) const override
    {
        std::copy(solution, solution + 3, out);
        return solved;
    }
    double getBombSightRoll() const override { return roll; }
    double getBombSightTAS(double altitude, double eas) const override { return altitude * 0.001 + eas; }
    bool isPilotNotPlayer() const override { return aiPilot; }
    void setBombSightOutputs(bool playerAngles, float vertical, float lateral) override
    {
        outputs[playerAngles ? 1 : 0][0] = vertical;
        outputs[playerAngles ? 1 : 0][1] = lateral;
    }
    void setBombSightAirspeed(float tas) override { airspeed = tas; }

    double solution[3] = {0, -1, 0};
    bool solved = false;
    double roll = 0;
    bool aiPilot = false;
    float outputs[2][2] = {};
    float airspeed = 0;
};

struct SSight
{
    explicit SSight(const std::string& keys) : carrier(&host), sight(0x400, 0, &host), config(keys)
    {
        SConfigText aircraft("attach 5 { position = 0, -1, 0 }\n");
        carrier.init(&aircraft.reader, SObjectAttr());
        carrier.attachChild(&sight, 5);
        sight.init(&config.reader, SObjectAttr());
    }
    ~SSight() { carrier.detachChild(&sight); }
    void update(int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i)
            sight.update(0.02f);
    }
    // The angle of the sight's world line of sight from straight down,
    // signed forward (+x) or back.
    double tilt() const
    {
        const double* f = sight.getWorldForward();
        return std::atan2(f[0], -f[1]);
    }
    CRigTestHost host;
    CSightCarrier carrier;
    CBombSiteAim sight;
    SConfigText config;
};
} // namespace

TEST(BombSightAim, ThePlayersAnglesTiltTheSightToItsLimitsAndTheOutputsFollow)
{
    struct SCase
    {
        float pitch, yaw;
        float vertical, lateral;
        double tilt; // degrees
    };
    const SCase cases[] = {
        {1, 0, 1, 0, 45},      // forward to "maxf" (45 by default)
        {-1, 0, -1, 0, -10},   // back to "maxb" (10)
        {0.5f, 0, 0.5f, 0, 22.5},
        {0.5f, 1, 0.5f, 1, 0}, // turned right to "maxr"
        {0.5f, -1, 0.5f, -1, 0},
    };
    for (const SCase& c : cases)
    {
        SSight s("sightType = true\nsmoothparam = 5\n");
        s.host.sight.pitch = c.pitch;
        s.host.sight.yaw = c.yaw;
        s.update();
        EXPECT_NEAR(s.carrier.outputs[1][0], c.vertical, 1e-4) << c.pitch << " " << c.yaw;
        EXPECT_NEAR(s.carrier.outputs[1][1], c.lateral, 1e-4) << c.pitch << " " << c.yaw;
        if (c.yaw == 0)
            EXPECT_NEAR(s.tilt(), c.tilt * kDeg, 1e-4) << c.pitch;
        EXPECT_EQ(s.carrier.outputs[0][0], 0) << "the other sight kind's outputs stay";
    }
}

TEST(BombSightAim, TheAircraftsSolutionAimsASightOfTheOtherKind)
{
    SSight s("maxf = 60\nsmoothparam = 1\n");
    s.carrier.solution[0] = 1; // 45 degrees forward of straight down
    s.carrier.solution[1] = -1;
    s.carrier.solved = true;
    s.host.sight.height = 2000;
    s.host.sight.speed = 60;
    s.update();
    EXPECT_NEAR(s.tilt(), 45 * kDeg, 1e-4);
    EXPECT_NEAR(s.carrier.outputs[0][0], 0.75f, 1e-4);
    EXPECT_NE(s.sight.getLocalFlags() & CBombSiteAim::kSolution, 0u);
    EXPECT_FLOAT_EQ(s.carrier.airspeed, 62);
    // No solution: straight down, and a straight-down sight keeps its last
    // lateral output.
    s.carrier.solution[2] = 1;
    s.update();
    const float lateral = s.carrier.outputs[0][1];
    EXPECT_NE(lateral, 0);
    s.carrier.solved = false;
    s.update();
    EXPECT_EQ(s.sight.getLocalFlags() & CBombSiteAim::kSolution, 0u);
    EXPECT_NEAR(s.tilt(), 0, 1e-4);
    EXPECT_EQ(s.carrier.outputs[0][0], 0);
    EXPECT_EQ(s.carrier.outputs[0][1], lateral);
}

TEST(BombSightAim, SmoothingOfTheSightAndOfItsZoomIsLimited)
{
    struct SCase
    {
        const char* keys;
        float smooth;
    };
    for (const SCase& c : {SCase{"", 0.02f}, SCase{"smoothparam = 0\n", 0.0001f}, SCase{"smoothparam = 5\n", 1.0f},
                           SCase{"smoothparam = -2\nfovsmoothparam = 3\n", 0.0001f}})
    {
        SSight s(std::string("sightType = true\n") + c.keys);
        EXPECT_FLOAT_EQ(s.sight.getSmoothing(), c.smooth) << c.keys;
    }
    SSight fast("sightType = true\nfovsmoothparam = 3\n");
    EXPECT_FLOAT_EQ(fast.sight.getFovSmoothing(), 1);

    // The zoom closes a tenth of its gap to the setting a tick by default.
    SSight s("sightType = true\n");
    s.host.sight.zoom = 1;
    float zoom = 0;
    for (int tick = 0; tick < 3; ++tick)
    {
        s.update();
        zoom += (1 - zoom) * 0.1f;
        EXPECT_NEAR(s.sight.getZoom(), zoom, 1e-6) << tick;
    }
    // A sight that hardly moves: it starts unturned (looking level ahead)
    // and one tick covers 0.0001 of the way down.
    SSight slow("sightType = true\nsmoothparam = 0\n");
    slow.update();
    EXPECT_NEAR(slow.tilt(), 90 * kDeg, 0.001);
    EXPECT_LT(slow.tilt(), 90 * kDeg);
}

TEST(BombSightAim, TheRollIsLevelledUpToItsLimit)
{
    struct SCase
    {
        const char* limit;
        double levelled; // degrees
    };
    const SCase cases[] = {{"", 0}, {"rollstabilizationlimit = 0\n", 0}, {"rollstabilizationlimit = -30\n", 30},
                           {"rollstabilizationlimit = 100\n", 80}, {"rollstabilizationlimit = 50\n", 50}};
    for (const SCase& c : cases)
    {
        SSight s(std::string("sightType = true\n") + c.limit);
        s.carrier.roll = 85 * kDeg;
        s.update();
        const double* roll = s.sight.getRollMatrix();
        EXPECT_NEAR(std::atan2(roll[7], roll[4]), c.levelled * kDeg, 1e-5) << c.limit;
        EXPECT_NEAR(s.sight.getRollLimit(), std::abs(c.levelled) * kDeg, 1e-5) << c.limit;
    }
}

TEST(BombSightAim, TheSightLeavesAnAircraftThePlayerDoesNotFlyFromItsSecondTick)
{
    SSight s("");
    s.carrier.aiPilot = true;
    s.update();
    EXPECT_FALSE(s.sight.isMarkedForRemoval()) << "the first tick runs";
    s.update();
    EXPECT_TRUE(s.sight.isMarkedForRemoval());

    SSight kept("");
    kept.update(5);
    EXPECT_FALSE(kept.sight.isMarkedForRemoval());
    kept.sight.setSightActive(true);
    EXPECT_NE(kept.sight.getLocalFlags() & CBombSiteAim::kSightActive, 0u);
    kept.sight.setSightActive(false);
    EXPECT_EQ(kept.sight.getLocalFlags() & CBombSiteAim::kSightActive, 0u);
}
