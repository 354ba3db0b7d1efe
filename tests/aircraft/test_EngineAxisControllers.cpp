// The engine-axis strategies and interlocks on their own states: the modes'
// offsets (tapered near the ends, dying away), limits written back to the
// lever, and the interlocks that lock a lever once it meets its partner.
#include "aircraft/EngineAxisControllers.h"

#include "platform/input/ControlValue.h"

#include <gtest/gtest.h>

using namespace SimulationSystem;

namespace
{
SEngineAxisState axisAt(double base, double offset, double minimum = 0, double maximum = 1)
{
    SEngineAxisState s;
    s.base = base;
    s.offset = offset;
    s.minimum = minimum;
    s.maximum = maximum;
    s.engine = 1;
    s.axis = 0;
    s.control = 53;
    return s;
}
} // namespace

TEST(EngineAxisModes, AFollowingEnginesOffsetFadesNearEitherEnd)
{
    const CInputEngineAxisController& follow = *CInputEngineAxisController::byMode(kModeFollowAll);
    const struct
    {
        double base, offset, minimum, maximum, result;
    } cases[] = {
        {0.5, 0.1, 0, 1, 0.6},    // mid-range: the whole offset
        {0.95, 0.1, 0, 1, 1.0},   // half-way into the top 10 %: half of it, and the limit
        {0.95, -0.1, 0, 1, 0.9},
        {1.0, -0.2, 0, 1, 1.0},   // at the end every engine reaches it
        {0.02, 0.1, 0, 1, 0.04},  // a fifth into the bottom 10 %
        {0.0, 0.3, 0, 1, 0.0},
        {0.77, -0.1, 0.2, 0.8, 0.72}, // 10 % of a narrower range: 0.06 from its top
        {0.5, 0.1, 0.5, 0.5, 0.5}, // an empty range: no division by zero
    };
    for (const auto& c : cases)
    {
        SEngineAxisState s = axisAt(c.base, c.offset, c.minimum, c.maximum);
        follow.update(0.02, s);
        EXPECT_NEAR(s.result, c.result, 1e-12) << c.base << " " << c.offset << " in " << c.minimum << ".." << c.maximum;
        EXPECT_EQ(s.offset, c.offset) << "mode 2 keeps its offset";
    }
    // Modes 0 and 1 have no offset of their own; 3 and 4 keep the whole one.
    SEngineAxisState common = axisAt(0.95, 0.1);
    CInputEngineAxisController::byMode(kModeMultipleSelected)->update(0.02, common);
    EXPECT_EQ(common.offset, 0.0);
    EXPECT_EQ(common.result, 0.95);
    EXPECT_EQ(CInputEngineAxisController::byMode(kAxisModes), nullptr);
}

TEST(EngineAxisModes, ASelectedEnginesOffsetDiesAwayOverTheMovementTime)
{
    const CInputEngineAxisController& selected = *CInputEngineAxisController::byMode(kModeFollowSelected);
    SEngineAxisState s = axisAt(0.5, 0);
    s.result = 0.8; // it was at 0.8 when the common lever went to 0.5
    selected.resetOffset(s);
    EXPECT_NEAR(s.offset, 0.3, 1e-12);
    s.movement = 1.0; // the whole range in 1 s
    selected.update(0.1, s);
    EXPECT_NEAR(s.result, 0.5 + 0.3 - 0.1, 1e-12);
    for (int i = 0; i < 5; ++i)
        selected.update(0.1, s);
    EXPECT_NEAR(s.result, 0.5, 1e-12);
    EXPECT_NEAR(s.offset, 0.0, 1e-12);
    // Without a movement time the offset goes at once; it never leaves the limits.
    SEngineAxisState quick = axisAt(0.5, 0.3);
    quick.result = 0.8;
    selected.update(0.02, quick);
    EXPECT_EQ(quick.result, 0.5);
    SEngineAxisState high = axisAt(0.9, 0.5);
    high.result = 1.4;
    high.movement = 100;
    selected.update(0.02, high);
    EXPECT_LE(high.result, 1.0);
    EXPECT_LE(high.offset, 0.1 + 1e-12);
}

TEST(EngineAxisModes, ALeverOutsideTheLimitsIsPutBackAtTheLimitAndForcingWritesTheLever)
{
    const CInputEngineAxisController& own = *CInputEngineAxisController::byMode(kModeIndividual);
    inputinterface::AxisValue lever(7, "RPC_ENGINE_1_THROTTLE", nullptr);
    SEngineAxisState s = axisAt(0, 0, 0.2, 0.8);
    own.setBoundControl(&lever, s);
    lever.setValue(0.95);
    EXPECT_EQ(own.readInput(s), 0);
    EXPECT_EQ(s.value, 0.8);
    EXPECT_EQ(lever.getValue(), 0.8) << "written back at the limit";
    EXPECT_EQ(s.changed, 1);
    // A move of a thousandth or less is no change.
    lever.setValue(0.7995);
    own.readInput(s);
    EXPECT_EQ(s.changed, 0);
    EXPECT_EQ(s.value, 0.8);
    lever.setValue(0.5);
    own.readInput(s);
    EXPECT_EQ(s.value, 0.5);
    EXPECT_EQ(lever.getValue(), 0.5) << "a lever within the limits is left alone";
    // Forcing takes the value everywhere.
    own.force(0.1, s);
    EXPECT_EQ(s.forced, 1);
    EXPECT_EQ(s.value, 0.2);
    EXPECT_EQ(s.base, 0.2);
    EXPECT_EQ(s.result, 0.2);
    EXPECT_EQ(lever.getValue(), 0.2);
    // No control number, or no lever: 5 and nothing read.
    s.control = kNoAxisControl;
    EXPECT_EQ(own.readInput(s), 5);
    EXPECT_EQ(s.input, nullptr);
    EXPECT_EQ(own.setValueAndInput(0.4, s), 5);
}

namespace
{
struct SLeverPair
{
    SLeverPair() { record.own = &own; }
    SEngineAxisState own = axisAt(0, 0);
    SEngineAxisState partner = axisAt(0, 0);
    SInterlockRecord record;
    void engage(const CInterconnectLockerController& locker)
    {
        locker.setPartnerAxis(&partner, record);
        locker.setEngaged(true, record);
    }
};
} // namespace

TEST(EngineAxisInterlocks, ThePropellerPitchLockLocksOnceTheLeversMeetAndOnlyPushesUp)
{
    const CInterconnectLockerController& locker = CInterconnectLockerController_P47_propPitch::instance();
    SLeverPair levers;
    EXPECT_EQ(locker.apply(0.02, levers.record), 5) << "no partner yet";
    levers.own.result = 0.3;
    levers.partner.result = 0.6;
    levers.engage(locker);
    locker.apply(0.02, levers.record);
    EXPECT_FALSE(locker.isActive(levers.record)) << "engaged, but the levers have not met";
    levers.partner.result = 0.5;
    locker.apply(0.02, levers.record);
    EXPECT_FALSE(locker.isActive(levers.record));
    EXPECT_EQ(levers.own.result, 0.3);
    // The throttle comes down through the pitch lever: they met.
    levers.partner.result = 0.2;
    locker.apply(0.02, levers.record);
    EXPECT_TRUE(locker.isActive(levers.record));
    EXPECT_EQ(levers.own.result, 0.3) << "never pulled down";
    levers.partner.result = 0.7;
    locker.apply(0.02, levers.record);
    EXPECT_EQ(levers.own.result, 0.7) << "pushed up with the throttle";
    EXPECT_EQ(levers.own.forced, 1);
    levers.partner.result = 0.4;
    locker.apply(0.02, levers.record);
    EXPECT_EQ(levers.own.result, 0.7);
    // Released, the lock fades over its release time and lets go.
    locker.setEngaged(false, levers.record);
    for (int i = 0; i < 20; ++i)
        locker.apply(0.02, levers.record);
    EXPECT_FALSE(locker.isActive(levers.record));
    EXPECT_EQ(locker.getFactor(levers.record), 0.0);
}

TEST(EngineAxisInterlocks, TheTurbosuperchargerLockFollowsBothWaysAndTheBaseLockAlways)
{
    const CInterconnectLockerController& turbo = CInterconnectLockerController_P47_turboSupercharger::instance();
    SLeverPair levers;
    levers.own.result = 0.3;
    levers.partner.result = 0.6;
    levers.engage(turbo);
    turbo.apply(0.02, levers.record);
    levers.partner.result = 0.29;
    turbo.apply(0.02, levers.record);
    ASSERT_TRUE(turbo.isActive(levers.record));
    levers.partner.result = 0.1;
    turbo.apply(0.02, levers.record);
    EXPECT_EQ(levers.own.result, 0.1) << "pulled down too";
    // The factor grows towards 1 engaged, held down by a small gap before the levers meet.
    SLeverPair apart;
    apart.own.result = 0.5;
    apart.partner.result = 0.6;
    apart.engage(turbo);
    for (int i = 0; i < 20; ++i)
        turbo.apply(0.02, apart.record);
    EXPECT_NEAR(turbo.getFactor(apart.record), 0.414, 1e-12);

    const CInterconnectLockerController& base = CInterconnectLockerController::base();
    SLeverPair linked;
    linked.own.result = 0.9;
    linked.partner.result = 0.4;
    linked.engage(base);
    base.apply(0.02, linked.record);
    EXPECT_TRUE(base.isActive(linked.record));
    EXPECT_EQ(base.getFactor(linked.record), 1.0);
    EXPECT_EQ(linked.own.result, 0.4);
    base.toggleEngaged(linked.record);
    linked.partner.result = 0.2;
    base.apply(0.02, linked.record);
    EXPECT_EQ(linked.own.result, 0.4) << "released: the lever moves on its own";
    base.reset(linked.record);
    EXPECT_EQ(linked.record.previousDifference, 2.0);
}

TEST(EngineAxisInterlocks, TheGateStopsTheLeverAtItsStopUntilEngagedAndHoldsItAtZeroOnceThere)
{
    const CInterconnectLockerController& gate = CInterconnectLockerController_Spit14_propPitch::instance();
    SLeverPair levers;
    levers.record.partner = &levers.partner; // set, but never read
    const struct
    {
        bool engaged;
        double lever, after;
    } steps[] = {
        {false, 0.02, 0.05}, // stopped at 0.05 from below
        {false, 0.3, 0.3},
        {true, 0.3, 0.3},    // engaged: free until it reaches 0
        {true, 0.0, 0.0},
        {true, 0.2, 0.0},    // then held at 0
        {false, 0.0, 0.0},   // released at 0: free below the stop
        {false, 0.02, 0.02},
        {false, 0.06, 0.06}, // brought above the stop: the stop holds again
        {false, 0.01, 0.05},
    };
    for (const auto& s : steps)
    {
        levers.record.engaged = s.engaged ? 1 : 0;
        levers.own.result = s.lever;
        gate.apply(0.02, levers.record);
        EXPECT_EQ(levers.own.result, s.after) << (s.engaged ? "engaged " : "released ") << s.lever;
    }
}
