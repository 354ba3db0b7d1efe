// Force feedback of the player's aircraft: which channels are sent, the
// pacing, the kicks, the ramp of the first seconds and the reset.
#include "GunTestHost.h"
#include "PlaneCrew.h"

#include "platform/physics/Aeroplane.h"
#include "platform/win/Time.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

using namespace SimulationSystem;
using aircraft_test::CCrewPerson;
using aircraft_test::CGunHost;
using aircraft_test::SArmedPlane;

namespace
{
// A force channel of the player's device: present or not, and every record
// the aircraft sends.
class CForceChannel : public inputinterface::IControlValue
{
public:
    explicit CForceChannel(bool present) : IControlValue(9, "force", nullptr), m_bPresent(present) {}
    bool set(const inputinterface::SControlState& state) override
    {
        // The first sixteen bytes of the state are read as four floats. The tests take element 0
        // as the force and element 1 as the strength, so the order of the fields in SControlState
        // matters here.
        std::array<float, 4> values{};
        std::memcpy(values.data(), &state, sizeof(values));
        records.push_back(values);
        return true;
    }
    inputinterface::SControlState get() const override { return {}; }
    bool isActive() const override { return m_bPresent; }
    std::vector<std::array<float, 4>> records;

private:
    bool m_bPresent;
};

struct SFlownPlane
{
    explicit SFlownPlane(bool rollChannel) : plane(host), crew(host, 0x2000, false), pitch(true), roll(rollChannel)
    {
        plane->getAeroplane()->setOnTheGround(0, 0, 0); // at rest: no air load on the stick
        crew.controller.replaceInput(4, &pitch);
        crew.controller.replaceInput(5, &roll);
        EXPECT_TRUE(crew.board(*plane, true));
    }
    // Members are destroyed in reverse order, the crew before the plane, so the crew is detached
    // first and the plane is not left with a destroyed child.
    ~SFlownPlane() { plane->detachChild(&crew); }
    // Simulated seconds since the aeroplane was made.
    void age(double seconds)
    {
        // The margin of 1e-9 absorbs the rounding of the repeated 0.02, which could otherwise add
        // a step: age(1) runs 50 steps and age(3) runs 150.
        for (double t = 0; t < seconds - 1e-9; t += 0.02)
            plane->getAeroplane()->simulation(0.02);
    }
    // The next update is due.
    void due() { plane->setFFBLastUpdateTime(timeGetTime() * 0.001 - 100); }

    // Declared first because the plane and the crew are both constructed from it.
    CGunHost host;
    SArmedPlane plane;
    CCrewPerson crew;
    CForceChannel pitch;
    CForceChannel roll;
};
} // namespace

TEST(PlaneForceFeedback, ADeviceWithOnlyAPitchChannelGetsPitchRecordsAndTheRollFeedbackIsOff)
{
    SFlownPlane f(false);
    f.age(3);
    // Both axes get a kick, so an empty roll record comes from the absent channel and not from a
    // lack of force.
    f.plane->setFFBKicks(7, 7);
    f.due();
    EXPECT_EQ(f.plane->FFB_update(0.02), 0);
    EXPECT_EQ(f.pitch.records.size(), 1u);
    EXPECT_TRUE(f.roll.records.empty());
    EXPECT_FALSE(f.plane->getAeroplane()->getPointerToControlSystem()->isRollFFB());
    EXPECT_TRUE(f.plane->getAeroplane()->getPointerToControlSystem()->isPitchFFB());
    EXPECT_TRUE(f.plane->isForceFeedbackActive());
}

TEST(PlaneForceFeedback, AnUpdateWithinThePeriodDoesNothing)
{
    SFlownPlane f(true);
    f.age(3);
    f.plane->setFFBKicks(7, 7);
    // A last update 100 s ahead makes the elapsed time negative, which is short of any period.
    f.plane->setFFBLastUpdateTime(timeGetTime() * 0.001 + 100);
    EXPECT_EQ(f.plane->FFB_update(0.02), 5);
    EXPECT_TRUE(f.pitch.records.empty());
    EXPECT_TRUE(f.roll.records.empty());
    // The refused update returns 5 before the fade-in advances, so the scale is still 0.
    EXPECT_DOUBLE_EQ(f.plane->getForceScale(), 0);
}

TEST(PlaneForceFeedback, AKickBeyondFiveRaisesTheStrengthAndMovesTheForce)
{
    const struct
    {
        double kick;
        float force;    // as sent on the pitch channel (negated)
        float strength;
    } cases[] = {{7, 1, 1}, {-7, -1, 1}, {5, 0, 0}, {3, 0, 0}};
    for (const auto& c : cases)
    {
        // A new plane for each case, so no kick, record or fade-in carries over from the one
        // before.
        SFlownPlane f(true);
        f.age(3);
        f.plane->setFFBKicks(c.kick, 0);
        f.due();
        f.plane->FFB_update(0.02);
        ASSERT_EQ(f.pitch.records.size(), c.strength > 0 ? 1u : 0u) << c.kick;
        if (c.strength > 0)
        {
            EXPECT_NEAR(f.pitch.records[0][0], c.force, 1e-5) << c.kick;
            EXPECT_NEAR(f.pitch.records[0][1], c.strength, 1e-5) << c.kick;
            EXPECT_DOUBLE_EQ(f.plane->getPitchKick(), 0); // a sent update uses the kick up
        }
    }
}

TEST(PlaneForceFeedback, DuringTheFirstSecondsTheStrengthIsScaledByTheAge)
{
    SFlownPlane f(true);
    f.age(1);
    f.plane->setFFBKicks(7, 0);
    f.due();
    f.plane->FFB_update(0.02);
    ASSERT_EQ(f.pitch.records.size(), 1u);
    // The strength grows with age up to 3 s: at 1 s the full strength of 1 becomes 1/3.
    EXPECT_NEAR(f.pitch.records[0][1], 1.0 / 3.0, 1e-3);
    // The force fades in over the first updates.
    EXPECT_NEAR(f.plane->getForceScale(), 0.02, 1e-12);
}

TEST(PlaneForceFeedback, TheResetZeroesBothChannelsOnce)
{
    SFlownPlane f(true);
    f.age(3);
    f.plane->setFFBKicks(7, 7);
    f.due();
    f.plane->FFB_update(0.02);
    ASSERT_TRUE(f.plane->isForceFeedbackActive());
    // Counted before the resets, so that the second one is shown to add no record.
    const size_t pitch = f.pitch.records.size(), roll = f.roll.records.size();
    f.plane->FFB_reset();
    f.plane->FFB_reset();
    ASSERT_EQ(f.pitch.records.size(), pitch + 1);
    ASSERT_EQ(f.roll.records.size(), roll + 1);
    EXPECT_EQ(f.pitch.records.back(), (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_EQ(f.roll.records.back(), (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_FALSE(f.plane->isForceFeedbackActive());
}
