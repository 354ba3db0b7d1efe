// The aircraft's controls step and tick on a seated crew person: the
// reading conventions (toggles replayed press by press, edges, switch
// pairs), the stick and trimmers into the pilot, the reset when nobody can
// act, the tick's dt, substeps and status flags, the automation bytes and
// the option setters.
#include "CrewedPlaneTest.h"

#include "aircraft/PlaneControls.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/Pilot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace SimulationSystem;
using namespace aircraft_test;
using Kestrin::CControlSystem;

namespace
{
class PlaneControlsTest : public CCrewedPlaneTest
{
protected:
    Kestrin::CPilot& pilot() { return *plane->getPilot(); }
    CControlSystem& controls() { return *plane->getAeroplane()->getPointerToControlSystem(); }
};
} // namespace

TEST(PlaneControlReading, SwitchPairsAndReplayedToggles)
{
    const uint8_t idle = 0, held = buttonState(true, true, 0, 0), pressed = buttonState(true, false, 1, 0),
                  released = buttonState(false, true, 0, 1);
    const struct
    {
        uint8_t first, second;
        int32_t code;
    } pairs[] = {{idle, idle, kSwitchNone},         {held, held, kSwitchNone},
                 {pressed, idle, kSwitchFirst},     {idle, pressed, kSwitchSecond},
                 {pressed, pressed, kSwitchNeutral}, {released, idle, kSwitchNeutral},
                 {released, pressed, kSwitchSecond}, {released, released, kSwitchNeutral}};
    for (const auto& p : pairs)
        EXPECT_EQ(threePositionSwitchCode(p.first, p.second), p.code) << int(p.first) << "," << int(p.second);

    // Two presses and a release from up: press, release, press.
    std::string order;
    replayButton(buttonState(true, false, 2, 1), [&] { order += 'P'; }, [&] { order += 'R'; });
    EXPECT_EQ(order, "PRP");
    order.clear();
    // From down: the release comes first.
    replayButton(buttonState(true, true, 1, 1), [&] { order += 'P'; }, [&] { order += 'R'; });
    EXPECT_EQ(order, "RP");
    order.clear();
    replayButton(held, [&] { order += 'P'; }, [&] { order += 'R'; });
    EXPECT_EQ(order, "");
    // A byte that does not alternate still acts on every event it counts.
    order.clear();
    replayButton(buttonState(true, true, 1, 0), [&] { order += 'P'; }, [&] { order += 'R'; });
    EXPECT_EQ(order, "P");
}

TEST_F(PlaneControlsTest, TheStickAndPedalsReachThePilotAfterTheFirstSeconds)
{
    crew.controller.setAxis(PlaneControl::kPitch, 0.5);
    crew.controller.setAxis(PlaneControl::kRoll, -0.25);
    crew.controller.setAxis(PlaneControl::kYaw, 0.75);
    tick();
    EXPECT_EQ(plane->getControlMode(), 2);
    EXPECT_TRUE(plane->isPlayerAboard());
    // A player's first 3 s leave the stick as the pilot holds it.
    EXPECT_EQ(controls().getStickSignal(CControlSystem::CHANNEL_PITCH), 0.0);
    while (plane->getAge() <= 3.0)
        tick();
    tick();
    EXPECT_DOUBLE_EQ(controls().getStickSignal(CControlSystem::CHANNEL_PITCH), -0.5);
    EXPECT_DOUBLE_EQ(controls().getStickSignal(CControlSystem::CHANNEL_ROLL), 0.25);
    EXPECT_DOUBLE_EQ(controls().getStickSignal(CControlSystem::CHANNEL_YAW), 0.75);
    // "Yaw_Reset" puts the pedals' axis to 0.
    crew.controller.setButton(PlaneControl::kYawReset, buttonState(true, false, 1, 0));
    tick();
    EXPECT_EQ(crew.controller.getAxis(PlaneControl::kYaw), 0.0);
}

TEST_F(PlaneControlsTest, TogglesEdgesAndTrimSwitches)
{
    // Two presses and a release of "AirBrakes" in one step: twice.
    crew.controller.setButton(PlaneControl::kAirBrakes, buttonState(true, false, 2, 1));
    tick();
    EXPECT_FALSE(controls().getAirBrakesCommand());
    crew.controller.setButton(PlaneControl::kAirBrakes, buttonState(true, false, 1, 0));
    tick();
    EXPECT_TRUE(controls().getAirBrakesCommand());
    // "DiveSystem" is on while held: one command each way.
    crew.controller.setButton(PlaneControl::kDiveSystem, buttonState(true, false, 1, 0));
    tick();
    EXPECT_TRUE(pilot().getDiveSystemCommand());
    crew.controller.setButton(PlaneControl::kDiveSystem, buttonState(false, true, 0, 1));
    tick();
    EXPECT_FALSE(pilot().getDiveSystemCommand());
    // "AutoLevelFlight" inverts pilot byte 17 per press.
    crew.controller.setButton(PlaneControl::kAutoLevelFlight, buttonState(false, false, 3, 3));
    tick();
    EXPECT_EQ(pilot().getFlag(17), 1);
    // The roll trim switches take the opposite signs of the yaw ones.
    crew.controller.setButton(PlaneControl::kRollTrimLeft, buttonState(true, false, 1, 0));
    crew.controller.setButton(PlaneControl::kYawTrimLeft, buttonState(true, false, 1, 0));
    crew.controller.setButton(PlaneControl::kPitchTrimDown, buttonState(true, false, 1, 0));
    tick();
    EXPECT_EQ(pilot().getTrimmerCommand(CControlSystem::CHANNEL_ROLL), 1);
    EXPECT_EQ(pilot().getTrimmerCommand(CControlSystem::CHANNEL_YAW), -1);
    EXPECT_EQ(pilot().getTrimmerCommand(CControlSystem::CHANNEL_PITCH), 1);
    const double trimmed = controls().getTrimmer(CControlSystem::CHANNEL_PITCH);
    tick(10);
    EXPECT_GT(controls().getTrimmer(CControlSystem::CHANNEL_PITCH), trimmed) << "the held switch runs the trimmer";
    crew.controller.setButton(PlaneControl::kPitchTrimDown, buttonState(false, true, 0, 1));
    tick();
    EXPECT_EQ(pilot().getTrimmerCommand(CControlSystem::CHANNEL_PITCH), 0);
    // Radio volume: both pressed is neutral.
    crew.controller.setButton(PlaneControl::kRadioVolumeIncrease, buttonState(true, false, 1, 0));
    tick();
    EXPECT_EQ(pilot().getRadioReceiverVolumeCommand(), 1);
    crew.controller.setButton(PlaneControl::kRadioVolumeIncrease, buttonState(true, false, 1, 0));
    crew.controller.setButton(PlaneControl::kRadioVolumeDecrease, buttonState(true, false, 1, 0));
    tick();
    EXPECT_EQ(pilot().getRadioReceiverVolumeCommand(), 0);
    // "BC_EJECT" throws the canopy off, but not during a repair.
    plane->setRepairStage(3);
    crew.controller.setButton(PlaneControl::kEject, buttonState(true, false, 1, 0));
    tick();
    EXPECT_FALSE(pilot().isCanopyRemoved());
    plane->setRepairStage(0);
    crew.controller.setButton(PlaneControl::kEject, buttonState(true, false, 1, 0));
    tick();
    EXPECT_TRUE(pilot().isCanopyRemoved());
    // Refuel and rearm requests toggle in the controls step (the maintenance
    // step of the tick drops them again while no service waits for them).
    crew.controller.setButton(PlaneControl::kToggleRefuel, buttonState(true, false, 1, 0));
    plane->updateControls(0.02);
    crew.controller.clearButtons();
    EXPECT_TRUE(plane->isRefuelRequested());
    EXPECT_FALSE(plane->isRearmRequested());
}

TEST_F(PlaneControlsTest, TrimmerAxesFollowTheTrimmersOnAReset)
{
    controls().setTrimmerAsAxis(CControlSystem::CHANNEL_PITCH, true);
    controls().setTrimmer(CControlSystem::CHANNEL_PITCH, 0.4);
    plane->checkReSetTrimmersControl(true);
    EXPECT_DOUBLE_EQ(crew.controller.getAxis(PlaneControl::kPitchTrim), -0.4);
    EXPECT_EQ(crew.controller.getAxis(PlaneControl::kYawTrim), 0.0) << "a rate trimmer is left alone";
    // The once-per-aircraft settings give the trimmer axis its movement time.
    tick();
    EXPECT_TRUE(plane->isInputAxesConfigured());
    EXPECT_EQ(crew.controller.owned[PlaneControl::kPitchTrim]->getMovementParameter(0),
              controls().getTrimmerMovementTime(CControlSystem::CHANNEL_PITCH));
    EXPECT_EQ(crew.controller.owned[PlaneControl::kAllThrottles]->getMovementParameter(0), 2.0);
    EXPECT_EQ(crew.controller.owned[PlaneControl::kEngineThrottle1]->getMovementParameter(1), 1.0);
    // Without an aeroplane the reset is reported.
    SPlane bare{host, shippedConfig("pipit"), false, 101, 0x1500};
    bare->checkReSetTrimmersControl(true);
    EXPECT_EQ(reports.countOf("Can not get the pointer to the Control System!"), 1u);
}

TEST_F(PlaneControlsTest, NobodyToActReleasesEveryControl)
{
    while (plane->getAge() <= 3.0)
        tick();
    crew.controller.setAxis(PlaneControl::kPitch, 0.5);
    tick();
    ASSERT_NE(controls().getStickSignal(CControlSystem::CHANNEL_PITCH), 0.0);
    // The person faints: the triggers and stores go, the stick is not read.
    plane->setPendingBombs(3);
    plane->resetWeaponInstruments(); // the guns of the loadout
    ASSERT_TRUE(plane->getGun(0).taken);
    plane->getGun(0).fireCommand = true;
    crew.lossOfConsciousness(5, 5);
    for (int i = 0; i < 200 && crew.getConsciousnessLoss() < 1.0; ++i)
        crew.CBotPhysiology::simulate(0.02f, SPhysiologyInput{});
    ASSERT_EQ(crew.getConsciousnessLoss(), 1.0);
    crew.controller.setAxis(PlaneControl::kPitch, -0.5);
    tick();
    EXPECT_TRUE(pilot().isLOC());
    EXPECT_EQ(plane->getPendingBombs(), 0);
    EXPECT_FALSE(plane->getGun(0).fireCommand);
    EXPECT_TRUE(plane->isEngineAxesResync());
    EXPECT_DOUBLE_EQ(controls().getStickSignal(CControlSystem::CHANNEL_PITCH), -0.5) << "the last signal stays";
}

TEST_F(PlaneControlsTest, TheThrottleAxesDriveTheEngines)
{
    tick(); // the first step takes the levers from the pilot
    crew.controller.setAxis(PlaneControl::kAllThrottles, 0.3);
    tick();
    EXPECT_NEAR(plane->getAeroplane()->getPointerToEngine(0)->getAxis(Kestrin::ENGINE_AXIS_THROTTLE), 0.3, 1e-9);
    // The engine's own lever takes it over: its first movement leaves the
    // engine where it was and puts the lever there, the next moves the engine.
    crew.controller.setAxis(PlaneControl::kEngineThrottle1, 0.9);
    tick();
    EXPECT_NEAR(plane->getAeroplane()->getPointerToEngine(0)->getAxis(Kestrin::ENGINE_AXIS_THROTTLE), 0.3, 1e-9);
    EXPECT_NEAR(crew.controller.getAxis(PlaneControl::kEngineThrottle1), 0.3, 1e-9);
    crew.controller.setAxis(PlaneControl::kEngineThrottle1, 0.9);
    tick();
    EXPECT_NEAR(plane->getAeroplane()->getPointerToEngine(0)->getAxis(Kestrin::ENGINE_AXIS_THROTTLE), 0.9, 1e-9);
    // The common lever takes it back: its first movement brings the common
    // lever to the engines' levers, the next drives the engine again.
    crew.controller.setAxis(PlaneControl::kAllThrottles, 0.5);
    tick();
    EXPECT_NEAR(crew.controller.getAxis(PlaneControl::kAllThrottles), 0.9, 1e-9);
    crew.controller.setAxis(PlaneControl::kAllThrottles, 0.5);
    tick();
    EXPECT_NEAR(plane->getAeroplane()->getPointerToEngine(0)->getAxis(Kestrin::ENGINE_AXIS_THROTTLE), 0.5, 1e-9);
}

TEST_F(PlaneControlsTest, TheTickRoundsItsStepAndSubstepsInContact)
{
    tick();
    EXPECT_DOUBLE_EQ(plane->getPhysicsStep(), 0.02) << "one substep in flight";
    EXPECT_NEAR(plane->getAge(), 0.02, 1e-12);
    plane->simulate(0.0205f);
    EXPECT_NEAR(plane->getAge(), 0.041, 1e-9) << "0.0205 s is 21 ms";
    plane->simulate(0.0204f);
    EXPECT_NEAR(plane->getAge(), 0.061, 1e-9);
    // On the ground: substeps of 4 ms, five to a tick.
    plane->getAeroplane()->setOnTheGround(0, 0, 0);
    tick();
    EXPECT_DOUBLE_EQ(plane->getPhysicsStep(), 0.004);
    EXPECT_NEAR(plane->getAge(), 0.081, 1e-9);
    EXPECT_GT(plane->getEAS(), -1.0);
}

TEST_F(PlaneControlsTest, StatusFlagsEveryTickThenEvery57th)
{
    std::vector<int32_t> refreshed;
    for (int i = 1; i <= 140; ++i)
    {
        plane->setLocalFlags(0x100);
        tick();
        if (plane->getLocalFlags() != 0x100)
            refreshed.push_back(plane->getTickCount());
    }
    ASSERT_GE(refreshed.size(), 12u);
    for (int32_t t = 1; t <= 10; ++t)
        EXPECT_EQ(refreshed[static_cast<size_t>(t - 1)], t);
    EXPECT_EQ(refreshed[10], 67) << "the counter runs 1 to 57 after the tenth tick";
    EXPECT_EQ(refreshed[11] - refreshed[10], 57) << "and restarts at 0 on the tick it reaches 57";
    EXPECT_EQ(plane->getLocalFlags(), 0x100u);
    tick(60);
    EXPECT_EQ(plane->getLocalFlags() & 0x12, 0x12u) << "player aboard, and has been";
    EXPECT_TRUE(plane->getInfoFlags() & PLANE_INFO_PLAYER_ABOARD);
}

TEST_F(PlaneControlsTest, AutomationSwitchesAndOptions)
{
    plane->setPilotAutomationSwitch2(true);
    plane->setPilotAutomationSwitch5(true);
    plane->setPilotAutomationSwitch5(false);
    EXPECT_EQ(pilot().getFlag(0), 1) << "switch 2 still on";
    plane->setPilotAutomationSwitch2(false);
    EXPECT_EQ(pilot().getFlag(0), 0);
    plane->setPilotFlag0(1);
    EXPECT_EQ(pilot().getFlag(0), 1);
    plane->setPilotAutomationSwitch7(false);
    EXPECT_EQ(pilot().getFlag(0), 0) << "the next switch recomputes it";
    plane->setAutomationAllowed(9, 1);
    EXPECT_EQ(pilot().getFlag(9), 1);
    plane->setAutomationAllowed(4, 1);
    EXPECT_EQ(pilot().getFlag(4), 1);
    EXPECT_EQ(pilot().getFlag(0), 1);
    // Physics realism: the simple model is realism 0.
    plane->setPhysicsRealism(1);
    EXPECT_EQ(plane->getAeroplane()->getPhysicsRealism(), 0);
    plane->setPhysicsRealism(0);
    EXPECT_EQ(plane->getAeroplane()->getPhysicsRealism(), 1);
    // A refused damageability keeps the one before.
    EXPECT_EQ(plane->setMissionManagerDamageable(0.5), 0);
    EXPECT_EQ(plane->setMissionManagerDamageable(1.5), -2);
    EXPECT_EQ(plane->getMissionDamageable(), 0.5);
    // The desired direction steers the pilot and leaves the stick unread.
    const double north[3] = {0, 0, 1};
    plane->setDesiredPoint(true, north);
    tick();
    EXPECT_EQ(pilot().getFlag(18), 1);
    EXPECT_NE(pilot().getCommandedYaw(), 0.0);
    plane->setDesiredPoint(true, nullptr);
    EXPECT_EQ(plane->getDesiredDirection()[2], 0.0);
}

TEST_F(PlaneControlsTest, DamageLevelTexts)
{
    testing::internal::CaptureStdout();
    plane->setDamageLevel(1);
    plane->setDamageLevel(2);
    plane->setDamageLevel(7);
    plane->setDamageLevel(3);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Pipit - MINOR!\nPipit - MAJOR!\nPipit - KILL!\n");
    EXPECT_EQ(plane->getAeroplane()->getDamageLevel(), 3);
}

TEST_F(PlaneControlsTest, ExternalPushesAndTheirResultCodes)
{
    Kestrin::CAeroplane* aeroplane = plane->getAeroplane();
    const int32_t items = aeroplane->getNumberOfItems();
    std::vector<CPlane::SItemPush> records(CPlane::kMaxItemPushes);
    double forceWeight = 0, momentWeight = 0;
    const double* origin = aeroplane->getPointersToItems()[0]->getPosition();
    const double point[3] = {origin[0] + 1, origin[1], origin[2]};
    const double tiny[3] = {0.0009, 0, 0}, up[3] = {0, 10, 0};
    EXPECT_EQ(CPlane::addExternalForce(&records, aeroplane, 0, point, tiny, forceWeight, momentWeight), 5);
    EXPECT_FALSE(records[0].forceSet);
    EXPECT_FALSE(records[0].momentSet) << "an ignored force leaves no moment";
    EXPECT_EQ(CPlane::addExternalForce(&records, aeroplane, items, point, up, forceWeight, momentWeight), 21);
    EXPECT_EQ(reports.countOf("Input iItemIdx is out of range: [0..." + std::to_string(items - 1) +
                              "]!\niItemIdx = " + std::to_string(items)),
              1u);
    EXPECT_EQ(CPlane::addExternalForce(nullptr, aeroplane, 0, point, up, forceWeight, momentWeight), 16);
    EXPECT_EQ(reports.countOf("The pointer to the Part Collisions Info is NULL!"), 1u);
    ASSERT_EQ(CPlane::addExternalForce(&records, aeroplane, 0, point, up, forceWeight, momentWeight), 0);
    EXPECT_EQ(forceWeight, 10);
    EXPECT_EQ(momentWeight, 10) << "1 m arm across 10 N";
    EXPECT_DOUBLE_EQ(records[0].force[1], 100);
    EXPECT_DOUBLE_EQ(records[0].moment[2], 100);
    const double spin[3] = {0, 0, 1};
    EXPECT_EQ(CPlane::addExternalMoment(&records, 200, spin, momentWeight), 21);
    EXPECT_EQ(reports.countOf("Input iItemIdx is out of range: [0...199]!\niItemIdx = 200"), 1u);

    // The aircraft's own pushes wait for its next physics step, which takes them.
    const double* at = plane->getDynamicBody()->getPosition();
    ASSERT_EQ(plane->addExternalForce(0, at, up), 0);
    ASSERT_EQ(plane->addExternalForce(0, at, up), 0);
    EXPECT_EQ(plane->getForceWeight(), 20);
    const double* mean = plane->getItemForce(0); // aircraft axes
    EXPECT_NEAR(std::sqrt(mean[0] * mean[0] + mean[1] * mean[1] + mean[2] * mean[2]), 10, 1e-9)
        << "the mean of the pushes";
    tick();
    EXPECT_EQ(plane->getForceWeight(), 0);
    EXPECT_EQ(plane->getItemForce(0)[1], 0);
}

TEST_F(PlaneControlsTest, AnExplodedAircraftHidesThenGoesAfterItsHidePeriod)
{
    plane->getAeroplane()->explode();
    tick();
    EXPECT_GE(plane->getExplosionTime(), 0);
    EXPECT_TRUE(plane->getInfoFlags() & 0x10);
    tick(7);
    EXPECT_TRUE(plane->areEffectsStopped()) << "0.1 s after the explosion";
    EXPECT_TRUE(plane->getAeroplane()->isHidden());
    EXPECT_FALSE(plane->isMarkedForRemoval()) << "kept without delete-after-death";
    // The shipped trainer has no hide period: with delete-after-death it goes at once.
    plane->setDeleteAfterDeath(true);
    tick();
    EXPECT_TRUE(plane->isMarkedForRemoval());
}

namespace
{
// An aircraft that records the order of its tick's steps.
class CRecordingPlane : public CPlane
{
public:
    using CPlane::CPlane;
    void playerPresenceUpdate(double dt) override { record("presence", dt), CPlane::playerPresenceUpdate(dt); }
    void updateControls(double dt) override { record("controls", dt), CPlane::updateControls(dt); }
    void KestrinObjectSimulate(double dt) override { record("physics", dt), CPlane::KestrinObjectSimulate(dt); }
    void checkGroundCollision(double dt) override { record("ground", dt), CPlane::checkGroundCollision(dt); }
    void systemsSimulate(double dt) override { record("systems", dt), CPlane::systemsSimulate(dt); }
    void explosionTimerSimulate(double dt) override { record("explosion", dt), CPlane::explosionTimerSimulate(dt); }
    void record(const char* step, double dt)
    {
        steps.push_back(step);
        lengths.push_back(dt);
    }
    std::vector<std::string> steps;
    std::vector<double> lengths;
};
} // namespace

TEST(PlaneTick, TheStepsRunInTheirOrderWithTheRoundedStep)
{
    CDamageHost host;
    CFGREADER reader;
    const std::string text = shippedConfig("pipit");
    reader.ParseText(text.data(), text.size(), "Plane.txt");
    CRecordingPlane plane(0x1400, 77, &host);
    SObjectAttr attributes;
    attributes.m_CountryID = 101;
    ASSERT_TRUE(plane.init(&reader, attributes));
    host.add(&plane);
    ASSERT_TRUE(plane.initKestrin());
    const double start[3] = {0, 1000, 0};
    plane.getAeroplane()->setInTheFlight(start, 0, 60);
    plane.simulate(0.0204f);
    EXPECT_EQ(plane.steps,
              (std::vector<std::string>{"presence", "controls", "physics", "explosion", "ground", "systems"}));
    for (double dt : plane.lengths)
        EXPECT_DOUBLE_EQ(dt, 0.020);
    // On the ground the physics step runs five substeps of 4 ms.
    plane.getAeroplane()->setOnTheGround(0, 0, 0);
    plane.steps.clear();
    plane.simulate(0.02f);
    EXPECT_EQ(std::count(plane.steps.begin(), plane.steps.end(), "explosion"), 5);
    host.objects.erase(plane.getGID());
    plane.uninit();
}

TEST_F(PlaneControlsTest, AnAbandonedAircraftGoesInANetworkGameOnceItsCrewIsGone)
{
    plane->setDeleteAfterDeath(true);
    plane->detachChild(&crew);
    ASSERT_EQ(plane->getLastCrewId(), crew.getGID());
    // The person still exists under its id: the aircraft stays.
    host.networkMode = 1;
    host.add(&crew);
    tick();
    EXPECT_FALSE(plane->isMarkedForRemoval());
    // Gone from the thread: the aircraft goes.
    host.objects.erase(crew.getGID());
    tick();
    EXPECT_TRUE(plane->isMarkedForRemoval());
    // Nobody aboard: the controls are reset and the pilot object is freed.
    EXPECT_EQ(plane->getControlMode(), 0);
}

TEST_F(PlaneControlsTest, AnExplosionPointCountsOnceUntilItMoves)
{
    const double a[3] = {1, 2, 3}, b[3] = {1, 2, 4};
    plane->setExplosionPoint(a);
    plane->setExplosionPoint(a);
    EXPECT_EQ(plane->getExplosionCount(), 1);
    plane->setExplosionPoint(b);
    EXPECT_EQ(plane->getExplosionCount(), 2);
    EXPECT_EQ(plane->getExplosionPoint()[2], 4);
}
