#include "vehicles/VisorController.h"

#include "GroundTestWorld.h"

#include "platform/input/ControlIds.h"
#include "platform/input/ControlValue.h"

#include "platform/common/CfgReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

using namespace SimulationSystem;

namespace
{
constexpr float kDeg = 0.017453292f;

struct SVisor
{
    explicit SVisor(const char* text)
    {
        reader.ParseText(text, std::strlen(text), "visor.txt");
        visor.init(&reader, nullptr);
        visor.step(0); // the first step puts the visor at its defaults
    }
    CFGREADER reader;
    CVisorController visor;
};
} // namespace

TEST(VisorController, ReadsItsLimitsInDegreesAndStartsAtTheDefaults)
{
    SVisor v("VisorYawDefault = 10\nVisorPitchMin = -20\nVisorYawArg = 7\n");
    EXPECT_FALSE(v.visor.isFullCircle());
    EXPECT_FLOAT_EQ(v.visor.getYaw(), 10 * kDeg);
    EXPECT_FLOAT_EQ(v.visor.getTargetYaw(), 10 * kDeg);
    EXPECT_EQ(v.visor.getYawArg(), 7);
    EXPECT_EQ(v.visor.getPitchArg(), -1);
    float pitchAxis = 0, yawAxis = 0;
    v.visor.resetToDefaults(&pitchAxis, &yawAxis);
    EXPECT_NEAR(yawAxis, 10.0f / 90.0f, 1e-6f);
    EXPECT_NEAR(pitchAxis, (0 + 20.0f) * 2 / 60.0f - 1, 1e-6f);
    TAnimationVals list;
    v.visor.collectArgValues(list);
    ASSERT_EQ(list.size(), 1);
    EXPECT_NEAR(list[0].m_fValue, (10.0f + 90.0f) / 180.0f, 1e-6f);
}

TEST(VisorController, AFullCircleVisorTurnsTheShortWayAndWraps)
{
    SVisor v("VisorYawMin = -180\nVisorYawMax = 180\nVisorYawDefault = 170\nVisorYawSpeed = 0.25\n");
    ASSERT_TRUE(v.visor.isFullCircle());
    v.visor.setTargetsFromAxes(0, -170.0f / 180.0f); // -170 degrees
    v.visor.step(0.02f);                              // 1.8 degrees a step
    EXPECT_TRUE(v.visor.isYawMoving());
    EXPECT_NEAR(v.visor.getYaw(), 171.8f * kDeg, 1e-4f);
    for (int i = 0; i < 20; ++i)
        v.visor.step(0.02f);
    EXPECT_NEAR(v.visor.getYaw(), -170 * kDeg, 1e-4f);
}

TEST(VisorController, ALimitedVisorStopsAtItsLimit)
{
    SVisor v("VisorYawSpeed = 1\n");
    v.visor.setTargetsFromAxes(0, 3.0f); // beyond the range: clamped to 90 degrees
    EXPECT_FLOAT_EQ(v.visor.getTargetYaw(), 90 * kDeg);
    for (int i = 0; i < 30; ++i)
        v.visor.step(0.02f);
    EXPECT_NEAR(v.visor.getYaw(), 90 * kDeg, 1e-5f);
    v.visor.step(0.02f);
    EXPECT_FALSE(v.visor.isYawMoving());
}

TEST(VisorController, InsideThePrecisionAngleTheStepShrinks)
{
    // 0.25 turns a second: 1.8 degrees in a step of 0.02 s.
    SVisor fine("VisorPrecisionAngle = 10\n");
    fine.visor.setTargetsFromAxes(0, 5.0f / 90.0f); // 5 degrees away
    fine.visor.step(0.02f);
    EXPECT_NEAR(fine.visor.getYaw(), 1.8f / 4 * kDeg, 1e-6f);
    SVisor plain("");
    plain.visor.setTargetsFromAxes(0, 1.0f / 90.0f); // 1 degree: the last step is the rest
    plain.visor.step(0.02f);
    EXPECT_NEAR(plain.visor.getYaw(), 1 * kDeg, 1e-6f);
}

namespace
{
class CLockedVisor : public CVisorController
{
public:
    bool isVisorControlEnabled() override { return false; }
};
} // namespace

TEST(VisorController, ADisabledVisorReturnsToItsDefaults)
{
    CFGREADER reader;
    const char* text = "VisorYawDefault = 20\nVisorDisableWhileAim = 1\nVisorResetIfOpened = 1\n";
    reader.ParseText(text, std::strlen(text), "visor.txt");
    CLockedVisor visor;
    visor.init(&reader, nullptr);
    EXPECT_TRUE(visor.isDisabledWhileAiming());
    EXPECT_TRUE(visor.isResetIfOpened());
    visor.step(0);
    visor.setTargetsFromAxes(0, -1);
    visor.step(0.02f);
    EXPECT_FLOAT_EQ(visor.getTargetYaw(), 20 * kDeg);
    EXPECT_FLOAT_EQ(visor.getYaw(), 20 * kDeg);
}

namespace
{
// A visor on a tank whose crew member works the visor axes.
struct SCrewedVisor
{
    explicit SCrewedVisor(const char* text)
        : tank(host, "attach 0 { }\n", nullptr), crew(host, 0x2400),
          pitch(inputinterface::CONTROL_LEVER_AXIS, "TC_VISOR_PITCH", nullptr),
          yaw(inputinterface::CONTROL_LEVER_AXIS, "TC_VISOR_YAW", nullptr),
          reset(inputinterface::CONTROL_BUTTON, "TC_VISOR_RESET", nullptr)
    {
        crew.items = {{inputinterface::controls::TC_VISOR_PITCH, &pitch},
                      {inputinterface::controls::TC_VISOR_YAW, &yaw},
                      {inputinterface::controls::TC_VISOR_RESET, &reset}};
        EXPECT_TRUE(tank.object.attachChild(&crew, 0));
        reader.ParseText(text, std::strlen(text), "visor.txt");
        visor.init(&reader, &tank.object);
    }
    ~SCrewedVisor() { tank.object.detachChild(&crew); }
    void aim(bool on) { crew.setLocalFlags(on ? 1u << 4 : 0u); }

    CLandHost host;
    SLand<CTestTank> tank;
    CCrewDouble crew;
    inputinterface::AxisValue pitch, yaw;
    inputinterface::ButtonValue reset;
    CFGREADER reader;
    CVisorController visor;
};
} // namespace

TEST(VisorController, ThePlayersAxesStartAtTheDefaultsAndSteerTheVisorWhileAiming)
{
    SCrewedVisor v("VisorYawDefault = 45\nVisorPitchDefault = 20\n");
    v.crew.setPlayerControlled(true);
    v.pitch.setValue(-1);
    v.yaw.setValue(-1);
    v.visor.step(0.02f);
    EXPECT_NEAR(v.yaw.getValue(), 0.5, 1e-6) << "45 of -90 .. 90";
    EXPECT_NEAR(v.pitch.getValue(), 0.5, 1e-6) << "20 of -40 .. 40";
    // Not aiming: the axes are not followed.
    v.yaw.setValue(1);
    v.visor.step(0.02f);
    EXPECT_FLOAT_EQ(v.visor.getTargetYaw(), 45 * kDeg);
    // Entering the aiming mode leaves the visor where it is...
    v.aim(true);
    v.visor.step(0.02f);
    EXPECT_FLOAT_EQ(v.visor.getTargetYaw(), 45 * kDeg);
    EXPECT_NEAR(v.yaw.getValue(), 0.5, 1e-6) << "the axis follows the visor";
    // ... and from then on the axes steer it.
    v.yaw.setValue(1);
    v.visor.step(0.02f);
    EXPECT_FLOAT_EQ(v.visor.getTargetYaw(), 90 * kDeg);
    EXPECT_TRUE(v.visor.isYawMoving());
    // Leaving it: the visor holds its targets.
    v.aim(false);
    v.yaw.setValue(-1);
    for (int i = 0; i < 100; ++i)
        v.visor.step(0.02f);
    EXPECT_FLOAT_EQ(v.visor.getTargetYaw(), 90 * kDeg);
    EXPECT_NEAR(v.visor.getYaw(), 90 * kDeg, 1e-5);
}

TEST(VisorController, TheResetButtonWhileAimingReturnsTheTargetsAndTheAxesToTheDefaults)
{
    SCrewedVisor v("VisorYawDefault = 0\n");
    v.visor.step(0.02f);
    v.aim(true);
    v.visor.step(0.02f);
    v.yaw.setValue(1);
    v.visor.step(0.02f);
    ASSERT_FLOAT_EQ(v.visor.getTargetYaw(), 90 * kDeg);
    v.reset.setValue(static_cast<char>(1 << inputinterface::BUTTON_PRESSES_SHIFT));
    v.yaw.setValue(0.25); // read after the reset wrote the axis back
    v.visor.step(0.02f);
    EXPECT_NEAR(v.yaw.getValue(), 0, 1e-6) << "the default's axis value";
    EXPECT_FLOAT_EQ(v.visor.getTargetYaw(), 0);
}

TEST(VisorController, ADisabledVisorPutsTheCrewsAxesAtTheDefaults)
{
    struct CLockedVisor : CVisorController
    {
        bool isVisorControlEnabled() override { return false; }
    };
    SCrewedVisor v("VisorYawDefault = -45\n");
    CLockedVisor locked;
    locked.init(&v.reader, &v.tank.object);
    v.yaw.setValue(1);
    locked.step(0.02f);
    locked.step(0.02f);
    EXPECT_NEAR(v.yaw.getValue(), -0.5, 1e-6);
}

TEST(VisorController, AsksTheCrewForItsControlsOnlyWhereTheyAreReadOrALookUpMayAct)
{
    // A crew whose controller is artificial and who has no player at the
    // seat: while they neither aim nor just stopped aiming, the visor reads
    // nothing of their controls; a player's crew is asked every step.
    struct SCase
    {
        bool player;
        bool aiming;
        bool asked;
    };
    for (const SCase c : {SCase{false, false, false}, SCase{false, true, true}, SCase{true, false, true},
                          SCase{true, true, true}})
    {
        SCOPED_TRACE(::testing::Message() << "player " << c.player << ", aiming " << c.aiming);
        SCrewedVisor v("VisorYawDefault = 0\n");
        v.crew.setPlayerControlled(c.player);
        v.visor.step(0.02f);
        v.aim(c.aiming);
        v.visor.step(0.02f);
        v.crew.lookups.clear();
        v.yaw.setValue(1);
        v.visor.step(0.02f);
        EXPECT_EQ(!v.crew.lookups.empty(), c.asked);
        EXPECT_FLOAT_EQ(v.visor.getTargetYaw(), c.aiming ? 90 * kDeg : 0) << "the axes steer only while aiming";
    }
}

TEST(VisorController, LeavingTheAimingModeReadsNoControlAndReenteringLeavesTheVisorWhereItStands)
{
    SCrewedVisor v("VisorYawDefault = 0\n");
    v.visor.step(0.02f);
    v.aim(true);
    v.visor.step(0.02f); // entering: the axis is written back to the visor's place
    v.yaw.setValue(1);
    for (int i = 0; i < 10; ++i)
        v.visor.step(0.02f); // toward 90 degrees, 1.8 a step
    ASSERT_FLOAT_EQ(v.visor.getTargetYaw(), 90 * kDeg);
    v.aim(false);
    v.crew.lookups.clear();
    v.visor.step(0.02f);
    v.visor.step(0.02f);
    EXPECT_TRUE(v.crew.lookups.empty()) << "leaving and after";
    EXPECT_FLOAT_EQ(v.visor.getTargetYaw(), 90 * kDeg) << "the visor holds its target";
    // Aiming again: the latch was cleared on leaving, so the axis is put
    // where the visor stands and becomes its target.
    v.yaw.setValue(-1);
    v.aim(true);
    v.visor.step(0.02f);
    const float yaw = v.visor.getYaw();
    EXPECT_LT(yaw, 90 * kDeg);
    EXPECT_NEAR(v.yaw.getValue(), v.visor.yawAxisOf(v.visor.getTargetYaw()), 1e-6);
    EXPECT_NEAR(v.visor.getTargetYaw(), yaw, 1e-5f) << "not the -90 the axis held";
}

TEST(VisorController, AVisorAtRestHoldsExactlyAndMovesAgainWhenItsTargetsOrLimitsChange)
{
    // Each case brings a visor to rest, holds it there for many steps, then
    // changes one thing a resting visor must still answer to.
    struct SCase
    {
        const char* change;
        float yaw;   // degrees, where the visor ends
        float pitch; // degrees
        bool pressing; // the targets lie outside the limits: the drive keeps moving against them
    };
    for (const SCase c : {SCase{"targets", 45, -20, false}, SCase{"limits", 10, 5, true}, SCase{"none", 0, 0, false}})
    {
        SCOPED_TRACE(c.change);
        SVisor v("VisorYawSpeed = 1\nVisorPitchSpeed = 1\n");
        for (int i = 0; i < 5; ++i)
            v.visor.step(0.02f);
        ASSERT_EQ(v.visor.getYaw(), 0.0f);
        ASSERT_FALSE(v.visor.isYawMoving() || v.visor.isPitchMoving());
        const std::string change = c.change;
        if (change == "targets")
            v.visor.setTargetsFromAxes(-0.5f, 0.5f); // -20 of -40 .. 40, 45 of -90 .. 90
        else if (change == "limits")
        {
            // Narrower limits that leave the resting angles outside: the
            // next step clamps them.
            const char* text = "VisorYawMin = 10\nVisorPitchMin = 5\n";
            v.reader.ParseText(text, std::strlen(text), "narrow.txt");
            v.visor.init(&v.reader, nullptr);
        }
        v.visor.step(0.02f);
        EXPECT_EQ(v.visor.getYaw() != 0.0f, change != "none") << "the step after the change";
        for (int i = 0; i < 50; ++i)
            v.visor.step(0.02f);
        EXPECT_NEAR(v.visor.getYaw(), c.yaw * kDeg, 1e-5f);
        EXPECT_NEAR(v.visor.getPitch(), c.pitch * kDeg, 1e-5f);
        EXPECT_EQ(v.visor.isYawMoving() || v.visor.isPitchMoving(), c.pressing);
    }
}
