// The commands an AI pilot gives the aeroplane directly: toggles from the
// state they read, the flaps switches a notch per press, the bombs' fuse,
// and the states and the pilot's load it reads back.
#include "FlightFixture.h"

using namespace physics_test;

TEST_F(FlightTest, TheTogglesFlipTheirStateAndTheFlapsMoveANotchAPress)
{
    create("Heron");
    Kestrin::CControlSystem& controls = *m_Plane->getPointerToControlSystem();
    Kestrin::CLandingGear& gear = *m_Plane->getPointerToLandingGear();

    const bool gearDown = gear.getGearDnCommand();
    EXPECT_EQ(m_Plane->switchGearCommand(), 0);
    EXPECT_NE(gear.getGearDnCommand(), gearDown);
    m_Plane->switchGearCommand();
    EXPECT_EQ(gear.getGearDnCommand(), gearDown);

    EXPECT_EQ(m_Plane->getLandingLightsState(), 0);
    m_Plane->switchLandingLightsCommand();
    EXPECT_EQ(m_Plane->getLandingLightsState(), 1);
    m_Plane->switchNavigationLightsCommand(); // the other lights leave the landing lights be
    EXPECT_EQ(m_Plane->getLandingLightsState(), 1);
    EXPECT_EQ(controls.getLights(), Kestrin::CPilot::LIGHT_LANDING | Kestrin::CPilot::LIGHT_NAVIGATION);
    m_Plane->switchLandingLightsCommand();
    EXPECT_EQ(m_Plane->getLandingLightsState(), 0);

    for (int i = 0; i < 2; ++i)
    {
        const bool canopy = controls.getOpenCanopyCommand(), lock = gear.getTailWheelLockCommand();
        const bool brakes = controls.getAirBrakesCommand();
        m_Plane->switchCanopyCommand();
        m_Plane->switchTailWheelLockCommand();
        m_Plane->switchAirBrakesCommand();
        EXPECT_NE(controls.getOpenCanopyCommand(), canopy);
        EXPECT_NE(gear.getTailWheelLockCommand(), lock);
        EXPECT_NE(controls.getAirBrakesCommand(), brakes);
    }

    EXPECT_EQ(m_Plane->getAttackSirenState(), 0);
    m_Plane->switchAttackSirenCommand();
    EXPECT_EQ(m_Plane->getAttackSirenState(), 1);
    m_Plane->switchAttackSirenCommand();
    EXPECT_EQ(m_Plane->getAttackSirenState(), 0);

    // A press moves the flaps one notch, the release leaves them; never past the ends.
    const int32_t notches = controls.getFlapsNotches();
    ASSERT_GT(notches, 1);
    controls.setFlapsCommand(0);
    m_Plane->flapsDnCommand(true);
    m_Plane->flapsDnCommand(false);
    EXPECT_EQ(controls.getFlapsCommand(), 1);
    for (int i = 0; i < notches + 2; ++i)
        m_Plane->flapsDnCommand(true);
    EXPECT_EQ(controls.getFlapsCommand(), notches - 1);
    m_Plane->flapsUpCommand(true);
    m_Plane->flapsUpCommand(false);
    EXPECT_EQ(controls.getFlapsCommand(), notches - 2);
    for (int i = 0; i < notches + 2; ++i)
        m_Plane->flapsUpCommand(true);
    EXPECT_EQ(controls.getFlapsCommand(), 0);

    // The bombs' fuse: armed to explode, or safe.
    m_Plane->setBombExplosionCommand(false);
    EXPECT_EQ(m_Plane->getPointerToStoresRelease()->getBombExplosionFusePosition(), 1.0);
    m_Plane->setBombExplosionCommand(true);
    EXPECT_EQ(m_Plane->getPointerToStoresRelease()->getBombExplosionFusePosition(), 0.0);
}

TEST_F(FlightTest, ThePilotFeelsTheNormalLoadAndTheStickPitchReadsBack)
{
    fly("Pipit", 1000, 200);
    m_Pilot.setPitchSignal(0.5);
    run(1);
    EXPECT_DOUBLE_EQ(m_Plane->getPilotNy(), m_Plane->getLoadFactor());
    EXPECT_GT(m_Plane->getPilotNy(), 1.0) << "pulling up";
    EXPECT_DOUBLE_EQ(m_Plane->getPointerToControlSystem()->getStickPitchPosition(),
                     m_Plane->getPointerToControlSystem()->getStickSignal(Kestrin::CControlSystem::CHANNEL_PITCH));
}
