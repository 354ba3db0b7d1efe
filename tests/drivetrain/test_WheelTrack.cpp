// The caterpillar track: segments lost to damage, the broken track's drag,
// the tiles and the sprocket, and the upper run's configuration.
#include "WheelTestWorld.h"

#include "drivetrain/WheelTrack.h"

#include "platform/win/Rand.h"

#include <cmath>

using namespace platform_test;

namespace
{
CWheelTrack* trackOf(const SPlatform& p, size_t index = 0) { return dynamic_cast<CWheelTrack*>(wheelOf(p, index)); }

// A track whose spin the test sets.
class CSpinningTrack : public CWheelTrack
{
public:
    using CWheelTrack::CWheelTrack;
    std::unique_ptr<CPhysDevice> clone(CPhysPlatform* platform) const override
    {
        return std::make_unique<CSpinningTrack>(platform);
    }
    void setSpins(float spin) { m_fSpin = m_fSmoothedSpin = spin; }
};

// A track of 8 segments, 4 m long, sunk 5 cm into the ground of a held platform.
std::string sunkTrack(const std::string& keys = "")
{
    return "dgroup Track { }\ndevice CWheelTrack { dgroup = Track; subdiv = 8; localorigin = -2, " +
           std::to_string(-kCentreHeight + 0.35f) + ", 0; localdir = 4, 0, 0; wheelrad = 0.5; SpringsK = 20; " + keys +
           " }\n";
}
} // namespace

TEST_F(WheelTest, ATrackLosesOneRandomSegmentWithEveryShareOfLife)
{
    // Seeds for which the coin falls either way: the draws the track makes.
    for (unsigned seed = 1; seed < 5; ++seed)
    {
        host.gui.clear();
        SPlatform p(host, sunkTrack());
        auto* track = trackOf(p);
        ASSERT_NE(track, nullptr);
        const auto step = [&] {
            p->setLocalFlags(2);
            track->simulate(0.02f);
        };
        step();
        EXPECT_EQ(track->getDamageState(), CWheelCar::WHEEL_INTACT);
        win::srand(seed);
        const bool lost = static_cast<float>(win::rand()) / 32767.0f < 0.5f;
        win::srand(seed);
        track->getDamageGroup()->applyDamage(-1, 0.26f); // life 0.74: round(0.74 x 8)
        step();
        EXPECT_EQ(track->getDamageState(), 6) << seed;
        EXPECT_EQ(track->getIntactCount(), lost ? 7 : 8) << seed;
        EXPECT_EQ(notices(GUI_WHEEL_DESTROYED).size(), lost ? 1u : 0u) << seed;
        EXPECT_TRUE(notices(GUI_WHEEL_DAMAGED).empty());
        step(); // no change, no new loss
        EXPECT_EQ(track->getIntactCount(), lost ? 7 : 8) << seed;

        // Destroyed: notice 684 with 1 (a track), and it still touches the ground.
        track->getDamageGroup()->applyDamage(-1, 1.0f);
        step();
        ASSERT_EQ(notices(GUI_WHEEL_DAMAGED).size(), 1u);
        EXPECT_EQ(notices(GUI_WHEEL_DAMAGED)[0].value, 1.0f);
        EXPECT_TRUE(track->isBroken());
        EXPECT_FALSE(track->canRoll());
        // Mended to full life: every segment again.
        track->getDamageGroup()->addLife(2.0f);
        step();
        EXPECT_EQ(track->getIntactCount(), 8);
        EXPECT_FALSE(track->isBroken());
    }
}

TEST_F(WheelTest, ABrokenTrackDragsAlongItsLength)
{
    // Rolling forward at 1 m/s: an intact track rolls freely, a broken one
    // brakes along its rolling direction too.
    const float forward[3] = {1, 0, 0};
    float drag[2];
    for (int broken = 0; broken < 2; ++broken)
    {
        auto p = held(host, sunkTrack(), forward, SPlatform::kGid + broken);
        auto* track = trackOf(*p);
        if (broken)
        {
            track->getDamageGroup()->applyDamage(-1, 2.0f);
            track->simulate(0.02f);
            EXPECT_EQ(track->getSpin(), 0.0f);
        }
        std::vector<SContactPoint> solver;
        track->updateContacts(0.02f, solver);
        track->updateContacts(0.02f, solver);
        ASSERT_EQ(track->getContacts().size(), 8u) << broken;
        drag[broken] = 0.0f;
        for (const SContactPoint& c : track->getContacts())
            drag[broken] += c.m_Force[0];
    }
    EXPECT_NEAR(drag[0], 0.0f, 1.0f);
    EXPECT_LT(drag[1], -1000.0f);
}

TEST_F(WheelTest, TheSprocketIsRealignedWithTheTilesOnlyForAWholeRatio)
{
    struct SCase
    {
        const char* pull;
        float ratio;
        bool whole;
    };
    const SCase cases[] = {{"12, 1, 4", 0.25f, true}, {"12, 2, 3", 0.6666667f, false}, {"12", 1.0f, true}};
    for (const SCase& c : cases)
    {
        SPlatform p(host, std::string("device CWheelTrack { wheelrad = 0.5; TrackTileSize = 0.2; PullGearArg = ") +
                              c.pull + "; TrackArg = 11 }\n");
        auto* track = trackOf(p);
        ASSERT_NE(track, nullptr);
        EXPECT_NEAR(track->getPullGearRatio(), c.ratio, 1e-6f) << c.pull;
        EXPECT_EQ(track->isWholePullRatio(), c.whole) << c.pull;
    }

    // Ratio 0.25: four tiles turn the sprocket once. Tiles pass at
    // R x spin x dt / tile = 0.5 x 3 x 0.02 / 0.2 = 0.15 a step; each time
    // the position wraps, the sprocket lands on the tiles' grid again.
    ASSERT_TRUE(registerDeviceClass("CWheelTrack", &makeDevice<CSpinningTrack>));
    SPlatform p(host, "device CWheelTrack { wheelrad = 0.5; TrackTileSize = 0.2; PullGearArg = 12, 1, 4 }\n");
    auto* track = dynamic_cast<CSpinningTrack*>(trackOf(p));
    ASSERT_NE(track, nullptr);
    track->setSpins(3.0f);
    float tiles = 0.0f;
    for (int i = 0; i < 40; ++i)
    {
        track->advanceRotation(0.02f);
        tiles += 0.15f;
        EXPECT_NEAR(track->getTrackSpeed(), 7.5f, 1e-3f);
        const float expected = std::fmod(tiles * 0.25f, 1.0f);
        const float got = track->getPullGearAngle();
        EXPECT_NEAR(std::fmin(std::fabs(got - expected), 1.0f - std::fabs(got - expected)), 0.0f, 2e-3f) << i;
    }
    const float position = std::fabs(track->getTrackPosition() - std::fmod(tiles, 1.0f));
    EXPECT_NEAR(std::fmin(position, 1.0f - position), 0.0f, 2e-3f);
    TAnimationVals args;
    track->collectArgs(args);
    ASSERT_EQ(args.size(), 1u); // the sprocket's argument only
    EXPECT_EQ(args[0].m_iId, 12);
    EXPECT_EQ(args[0].m_fValue, track->getPullGearAngle());
}

TEST_F(WheelTest, TheUpperRunsConfiguration)
{
    SPlatform one(host, "device CWheelTrack { flexpoint = 0, 1, 0, 30, 0, 1; FlexTensionArg = 31 }\n");
    EXPECT_TRUE(trackOf(one)->getFlexPoints().empty());
    TAnimationVals args;
    trackOf(one)->collectArgs(args);
    ASSERT_EQ(args.size(), 1u); // the tension, no flex point
    EXPECT_EQ(args[0].m_iId, 31);

    SPlatform two(host, "device CWheelTrack { flexpoint = 0, 1, 0, 30, 0, 1; flexpoint = 1, 1, 0, 32, 0, 2, 0.1; "
                        "flexpoint = 2, 1, 0; FlexTension = -100, 200 }\n",
                  0x1400);
    auto* track = trackOf(two);
    ASSERT_EQ(track->getFlexPoints().size(), 2u); // the short entry is skipped
    EXPECT_EQ(track->getFlexPoints()[1].argument, 32);
    EXPECT_FLOAT_EQ(track->getFlexPoints()[1].floor, 0.1f);
    EXPECT_FLOAT_EQ(track->getFlexPoints()[1].weight, 2.0f);
    EXPECT_EQ(track->getTensionSign(), -1.0f);
    EXPECT_EQ(track->getTensionBase(), 100.0f);
    EXPECT_EQ(track->getTensionRange(), 100.0f);
    for (int i = 0; i < 50; ++i)
        track->advanceRotation(0.02f);
    for (const SFlexPoint& point : track->getFlexPoints())
    {
        EXPECT_GE(point.travel, point.floor);
        EXPECT_LE(point.travel, 1.0f);
    }
}
