// The vehicle AI's controller: where its demands reach the vehicle, the
// mission orders it takes, the timed speed limit, the engine start pulse,
// the lights and the bail-out of a platform's crew.
#include "CrewedPlatformTestSupport.h"
#include "VehicleAITestSupport.h"

#include "characters/BotCharacter.h"

#include "platform/input/ControlValue.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace SimulationSystem;
using namespace AI;

namespace
{
class VehicleAITest : public ::testing::Test
{
protected:
    void SetUp() override { host.manager.createMission(); }
    CGroundTestHost host;
};
} // namespace

TEST_F(VehicleAITest, TheVehicleReadsTheDemandsAtTheirInputIndicesAndTheModeRedirectsThem)
{
    SDrivenVehicle tank(host, 0x100);
    CVehicleAI& ai = *tank.ai;
    const auto& mission = ai.getMissionInputs();
    const auto& commander = ai.getCommanderInputs();
    struct
    {
        int32_t index;
        const inputinterface::IControlValue* missionValue;
        const inputinterface::IControlValue* commanderValue;
    } const cases[] = {
        {28, &mission.brake, &commander.brake},           {334, &mission.brake, &commander.brake},
        {52, &mission.throttle, &commander.throttle},     {331, &mission.throttle, &commander.throttle},
        {332, &mission.steering, &commander.steering},    {41, &mission.engineStart, &commander.engineStart},
        {333, &mission.engineStart, &commander.engineStart}, {167, &mission.lights, &commander.lights},
        {285, &ai.getCrewAction(), &ai.getCrewAction()},
    };
    // The vehicle asks its crew member, whose active controller answers.
    for (const auto& c : cases)
        EXPECT_EQ(tank.vehicle.getControlValue(c.index), c.missionValue) << c.index;
    ai.setCommanderMode(true);
    for (const auto& c : cases)
        EXPECT_EQ(tank.vehicle.getControlValue(c.index), c.commanderValue) << c.index;
    ai.setCommanderMode(false);
    EXPECT_EQ(tank.vehicle.getControlValue(331), &mission.throttle);
    // A type the controller does not serve reads nothing.
    EXPECT_EQ(ai.getInputItem(GOT_PLANE, 331), nullptr);

    // Idle holds the vehicle: brake 1, no gas, no steering.
    tank.tick();
    EXPECT_EQ(tank.driveState(), VEHICLE_STATE_IDLE);
    EXPECT_DOUBLE_EQ(mission.brake.getValue(), 1.0);
    EXPECT_DOUBLE_EQ(mission.throttle.getValue(), 0.0);
    EXPECT_DOUBLE_EQ(mission.steering.getValue(), 0.0);
    EXPECT_FALSE(ai.isManeuvering()) << "standing idle";
}

// The vehicle's own controls are answered without the table; whatever the
// mode, the type asked or a block, the answer is the table's under every id.
// The types asked take turns, served ones (all three) among one that is not.
TEST_F(VehicleAITest, TheItemAnsweredIsTheTablesUnderEveryId)
{
    SDrivenVehicle tank(host, 0x100);
    CVehicleAI& ai = *tank.ai;
    const auto& table = ai.getInputItems();
    ASSERT_GE(table.size(), static_cast<size_t>(inputinterface::CONTROL_TABLE_SIZE));
    ASSERT_TRUE(ai.isControlledType(GOT_VEHICLE) && ai.isControlledType(GOT_PHYS_PLATFORM));
    const auto agrees = [&](const char* what) {
        for (int32_t id = -1; id <= static_cast<int32_t>(table.size()); ++id)
            for (int32_t type : {GOT_TANK, GOT_PLANE, GOT_VEHICLE, GOT_PHYS_PLATFORM, GOT_PLANE, GOT_TANK})
            {
                const bool inTable = id >= 0 && static_cast<size_t>(id) < table.size();
                const bool served = inTable && !ai.isInputBlocked() && ai.isControlledType(type);
                EXPECT_EQ(ai.getInputItem(type, id), served ? table[static_cast<size_t>(id)] : nullptr)
                    << what << ", type " << type << ", id " << id;
            }
    };
    agrees("mission mode");
    ai.setCommanderMode(true);
    agrees("commander mode");
    ai.setInputBlocked(true);
    agrees("blocked");
    ai.setInputBlocked(false);
    ai.setCommanderMode(false);
    agrees("mission mode again");
}

TEST_F(VehicleAITest, AWaypointOrderStoresPointRadiusAndSpeedAndEntersMoveTo)
{
    SDrivenVehicle tank(host, 0x100);
    CVehicleAI& ai = *tank.ai;
    EXPECT_EQ(ai.getMovementMode(), MOVEMENT_FORMATION);
    EXPECT_EQ(ai.getFormationDensity(), 2);
    tank.command(waypointOrder(300, -200, 25, 36));
    EXPECT_DOUBLE_EQ(ai.getWaypoint()[0], 300);
    EXPECT_DOUBLE_EQ(ai.getWaypoint()[2], -200);
    EXPECT_DOUBLE_EQ(ai.getWaypointRadius(), 25);
    EXPECT_FLOAT_EQ(ai.getCommandedSpeed(), 10.0f) << "36 km/h";
    EXPECT_EQ(ai.getCommandedSpeed(), 36.0f * 0.2777778f);
    tank.tick();
    EXPECT_EQ(tank.driveState(), VEHICLE_STATE_MOVETO);
    // A second waypoint while moving re-enters MoveTo at once (the force flag).
    EXPECT_FALSE(ai.getDriveMachine()->isForceSwitch());
    tank.command(waypointOrder(10, 10, 5, 18));
    EXPECT_TRUE(ai.getDriveMachine()->isForceSwitch());
    tank.tick();
    EXPECT_FALSE(ai.getDriveMachine()->isForceSwitch());
    EXPECT_EQ(tank.driveState(), VEHICLE_STATE_MOVETO);
    EXPECT_FLOAT_EQ(ai.getCommandedSpeed(), 5.0f);

    // The idle order and a vehicle that cannot move go back to Idle.
    tank.command(groundCommand(MissionManagerSpace::MSPM_CMD_IDLE, false));
    tank.tick();
    EXPECT_EQ(tank.driveState(), VEHICLE_STATE_IDLE);
    tank.command(waypointOrder(10, 10, 5, 18));
    tank.tick();
    EXPECT_EQ(tank.driveState(), VEHICLE_STATE_MOVETO);
    tank.vehicle.moves = false;
    tank.tick(2);
    EXPECT_EQ(tank.driveState(), VEHICLE_STATE_IDLE);

    // The skill byte is taken as given; unknown codes change nothing.
    MissionManagerSpace::SWorldMessage skill = groundCommand(23, false);
    skill.set<uint8_t>(21, 3);
    tank.command(skill);
    EXPECT_EQ(ai.getSkillLevel(), 3);
    tank.command(groundCommand(77, false));
    EXPECT_EQ(tank.driveState(), VEHICLE_STATE_IDLE);
}

TEST_F(VehicleAITest, StopIgnoresWaypointsUntilTheResumeOrderAndKeepsItsKind)
{
    SDrivenVehicle tank(host, 0x100);
    CVehicleAI& ai = *tank.ai;
    tank.command(waypointOrder(300, 0, 25, 36));
    tank.tick();
    ASSERT_EQ(tank.driveState(), VEHICLE_STATE_MOVETO);
    tank.command(formationOrder(FormationOrder::kStopAtOnce));
    EXPECT_EQ(ai.getStopKind(), STOP_AT_ONCE);
    tank.tick();
    ASSERT_EQ(tank.driveState(), VEHICLE_STATE_STOP);
    // Stopped at once: brake 1.
    EXPECT_DOUBLE_EQ(ai.getMissionInputs().brake.getValue(), 1.0);
    auto* stop = dynamic_cast<CVehicleStateStop*>(ai.getDriveMachine()->getCurrentState());
    ASSERT_NE(stop, nullptr);
    EXPECT_TRUE(stop->isStopped());

    // A waypoint order or the idle order while stopped leaves it stopped.
    tank.command(waypointOrder(500, 0, 25, 36));
    tank.tick(3);
    EXPECT_EQ(tank.driveState(), VEHICLE_STATE_STOP);
    tank.command(groundCommand(MissionManagerSpace::MSPM_CMD_IDLE, false));
    tank.tick(3);
    EXPECT_EQ(tank.driveState(), VEHICLE_STATE_STOP);
    EXPECT_DOUBLE_EQ(ai.getWaypoint()[0], 500) << "the waypoint is kept for the resume";
    // Order 13 / 11 resumes.
    tank.command(formationOrder(FormationOrder::kResume));
    tank.tick();
    EXPECT_EQ(tank.driveState(), VEHICLE_STATE_MOVETO);
}

TEST_F(VehicleAITest, StopKindsTwoAndThreeTurnToTheirHeadingFirst)
{
    // Kind 2: the heading of the order (pi / 2: +z); the tank heads +x.
    SDrivenVehicle tank(host, 0x100);
    CVehicleAI& ai = *tank.ai;
    tank.command(waypointOrder(300, 0, 25, 36));
    tank.tick();
    tank.command(formationOrder(FormationOrder::kStopOnHeading, -1, 1.5707964f));
    tank.tick();
    ASSERT_EQ(tank.driveState(), VEHICLE_STATE_STOP);
    EXPECT_EQ(ai.getStopKind(), STOP_ON_HEADING);
    auto* stop = dynamic_cast<CVehicleStateStop*>(ai.getDriveMachine()->getCurrentState());
    ASSERT_NE(stop, nullptr);
    EXPECT_NEAR(stop->getFinalHeading()[0], 0, 1e-6);
    EXPECT_NEAR(stop->getFinalHeading()[2], 1, 1e-6);
    EXPECT_FALSE(stop->isStopped()) << "90 degrees off: it turns first";
    EXPECT_NE(ai.getTurnRegulator().getLastError(), 0.0f);
    // Within 0.2 rad it counts as stopped and brakes.
    tank.vehicle.place(0, 0, 1.5707964 - 0.15);
    tank.tick();
    EXPECT_TRUE(stop->isStopped());
    EXPECT_DOUBLE_EQ(ai.getBrakeDemand(), 1.0);

    // Kind 3: the current heading turned by a draw within 90 degrees.
    SDrivenVehicle truck(host, 0x200, GOT_VEHICLE);
    truck.vehicle.place(0, 0, 0.3);
    truck.tick();
    truck.command(waypointOrder(300, 0, 25, 36));
    truck.tick();
    uint32_t state = *host.manager.getPhysicsRandom();
    truck.command(formationOrder(FormationOrder::kStopNearHeading));
    truck.tick();
    ASSERT_EQ(truck.driveState(), VEHICLE_STATE_STOP);
    EXPECT_EQ(truck.ai->getStopKind(), STOP_NEAR_HEADING);
    auto* near = dynamic_cast<CVehicleStateStop*>(truck.ai->getDriveMachine()->getCurrentState());
    ASSERT_NE(near, nullptr);
    // Not a land object: the current heading itself.
    EXPECT_NEAR(near->getFinalHeading()[0], std::cos(0.3), 1e-6);
    EXPECT_NEAR(near->getFinalHeading()[2], std::sin(0.3), 1e-6);
    EXPECT_EQ(*host.manager.getPhysicsRandom(), state) << "no draw for a vehicle that is no land object";
}

TEST_F(VehicleAITest, FormationOrdersSetModeReverseAndDensity)
{
    SDrivenVehicle tank(host, 0x100);
    SDrivenVehicle truck(host, 0x200, GOT_VEHICLE);
    truck.vehicle.kind = 2;
    const struct
    {
        int32_t order;
        int32_t mode;
    } modes[] = {{4, MOVEMENT_COLUMN_ROAD}, {5, MOVEMENT_COLUMN_CROSS_COUNTRY}, {6, MOVEMENT_FORMATION}};
    for (const auto& c : modes)
    {
        tank.command(formationOrder(c.order));
        EXPECT_EQ(tank.ai->getMovementMode(), c.mode) << c.order;
    }
    // Reverse only for tanks (and ships).
    tank.command(formationOrder(FormationOrder::kReverse));
    truck.command(formationOrder(FormationOrder::kReverse));
    EXPECT_TRUE(tank.ai->isReverse());
    EXPECT_FALSE(truck.ai->isReverse());
    tank.command(formationOrder(FormationOrder::kForward));
    EXPECT_FALSE(tank.ai->isReverse());
    // Densities 0, 1, 2 give 1, 2, 3; others leave it.
    const struct
    {
        int32_t code;
        int32_t density;
    } densities[] = {{0, 1}, {2, 3}, {1, 2}, {7, 2}, {-1, 2}};
    for (const auto& c : densities)
    {
        tank.command(formationOrder(99, c.code));
        EXPECT_EQ(tank.ai->getFormationDensity(), c.density) << c.code;
    }
}

TEST_F(VehicleAITest, TheTimedSpeedLimitHoldsForFiveSeconds)
{
    SDrivenVehicle tank(host, 0x100);
    CVehicleAI& ai = *tank.ai;
    const auto& inputs = ai.getMissionInputs();
    // 0 m/s: brake 1, throttle 0 and steering 0 for 5 s, whatever the demand.
    tank.vehicle.setSpeed(0);
    tank.command(speedLimitOrder(0));
    EXPECT_TRUE(ai.isTimedLimitActive());
    EXPECT_FLOAT_EQ(ai.getSpeedLimit(), 0);
    tank.tick(249);
    EXPECT_TRUE(ai.isTimedLimitActive());
    EXPECT_DOUBLE_EQ(inputs.brake.getValue(), 1.0);
    EXPECT_DOUBLE_EQ(inputs.throttle.getValue(), 0.0);
    EXPECT_DOUBLE_EQ(inputs.steering.getValue(), 0.0);
    tank.tick(2);
    EXPECT_FALSE(ai.isTimedLimitActive()) << "after 5 s";
    EXPECT_FLOAT_EQ(ai.getTimedLimitTime(), 0);

    // 4 m/s (4000 mm/s): faster than 0.9 x 4 - 0.01 brakes.
    tank.command(speedLimitOrder(4000));
    EXPECT_FLOAT_EQ(ai.getSpeedLimit(), 4);
    tank.vehicle.setSpeed(3.8f);
    tank.tick();
    EXPECT_DOUBLE_EQ(inputs.brake.getValue(), 1.0);
    EXPECT_DOUBLE_EQ(inputs.throttle.getValue(), 0.0);
    // A renewed limit starts its 5 s again; clearing ends it.
    tank.tick(100);
    tank.command(speedLimitOrder(4000));
    EXPECT_FLOAT_EQ(ai.getTimedLimitTime(), 5);
    ai.clearTimedSpeedLimit();
    EXPECT_FALSE(ai.isTimedLimitActive());
}

TEST_F(VehicleAITest, APlatformWithItsEngineOffGetsAStartPulseEvery120Ticks)
{
    SDrivenVehicle platform(host, 0x100, GOT_PHYS_PLATFORM);
    CVehicleAI& ai = *platform.ai;
    // A steering demand: stopping on a heading 90 degrees away.
    platform.command(waypointOrder(300, 0, 25, 36));
    platform.tick();
    platform.command(formationOrder(FormationOrder::kStopOnHeading, -1, 1.5707964f));
    std::vector<int32_t> pressed;
    for (int i = 0; i < 400; ++i)
    {
        platform.tick();
        if (ai.getMissionInputs().engineStart.getValue() == VehicleInput::kPressed)
            pressed.push_back(platform.vehicle.getBodyTicks());
    }
    ASSERT_EQ(platform.driveState(), VEHICLE_STATE_STOP);
    ASSERT_GE(pressed.size(), 3u);
    for (size_t i = 0; i < pressed.size(); ++i)
    {
        EXPECT_EQ(pressed[i] % 120, 0) << pressed[i];
        if (i > 0)
            EXPECT_EQ(pressed[i] - pressed[i - 1], 120) << "released on the ticks between";
    }
    // A running engine (command 3, bit value 2) is not started again.
    platform.vehicle.setCommandValue(3, 2, 0);
    for (int i = 0; i < 240; ++i)
    {
        platform.tick();
        EXPECT_EQ(ai.getMissionInputs().engineStart.getValue(), 0) << platform.vehicle.getBodyTicks();
    }
    // A tank (no platform) is never pulsed.
    SDrivenVehicle tank(host, 0x200);
    tank.command(waypointOrder(300, 0, 25, 36));
    tank.tick();
    tank.command(formationOrder(FormationOrder::kStopOnHeading, -1, 1.5707964f));
    for (int i = 0; i < 240; ++i)
    {
        tank.tick();
        EXPECT_EQ(tank.ai->getMissionInputs().engineStart.getValue(), 0);
    }
}

TEST_F(VehicleAITest, ADestroyedPlatformDrawsItsBailOutTimeAndCountsItDown)
{
    SDrivenVehicle platform(host, 0x100, GOT_PHYS_PLATFORM);
    CVehicleAI& ai = *platform.ai;
    EXPECT_FLOAT_EQ(ai.getBailOutTimer(), CVehicleAI::kBailOutArmed);
    platform.tick(5);
    EXPECT_FLOAT_EQ(ai.getBailOutTimer(), CVehicleAI::kBailOutArmed) << "intact: armed";

    // Destroyed: 2 - 3u seconds, u the next physics draw over 2^31 (signed).
    const struct
    {
        uint32_t seed;
    } seeds[] = {{1u}, {0x40000000u}, {0xC0000000u}};
    for (const auto& c : seeds)
    {
        SDrivenVehicle wreck(host, 0x300, GOT_PHYS_PLATFORM);
        *host.manager.getPhysicsRandom() = c.seed;
        const uint32_t next = c.seed * 1664525u + 1013904223u;
        const double u = static_cast<double>(static_cast<int32_t>(next)) / 2147483648.0;
        const auto expected = static_cast<float>(2 - 3 * u);
        wreck.vehicle.setHealth(0);
        wreck.tick();
        EXPECT_FLOAT_EQ(wreck.ai->getBailOutTimer(), expected) << c.seed;
        wreck.tick(10);
        if (expected >= 0.2f)
            EXPECT_NEAR(wreck.ai->getBailOutTimer(), expected - 0.2f, 1e-4) << "counts down";
        else if (expected < 0)
            EXPECT_FLOAT_EQ(wreck.ai->getBailOutTimer(), expected) << "a negative draw never counts down";
        // The driver is no character that can bail out: no signal, no second draw.
        wreck.tick(300);
        EXPECT_EQ(wreck.ai->getCrewAction().getValue(), 0);
        EXPECT_GT(wreck.ai->getBailOutTimer(), CVehicleAI::kBailOutDone - 0.01f);
    }
    // A tank is no platform: its timer stays armed.
    SDrivenVehicle tank(host, 0x500);
    tank.vehicle.setHealth(0);
    tank.tick(5);
    EXPECT_FLOAT_EQ(tank.ai->getBailOutTimer(), CVehicleAI::kBailOutArmed);
}

TEST_F(VehicleAITest, StandingStillWithoutDemandsDrainsTheStuckCounter)
{
    SDrivenVehicle tank(host, 0x100, GOT_TANK, "", std::string(kVehicleAIConfig) + "TimeColSearch = -1\n");
    CVehicleAI& ai = *tank.ai;
    tank.vehicle.place(500, 500, 0);
    tank.tick();
    const double heading[3] = {1, 0, 0};
    SAvoidance out;
    for (int i = 0; i < 8; ++i)
        ai.avoidObstacles(tank.vehicle.getPosition(), heading, 40, false, out);
    ASSERT_EQ(ai.getStuckCounter(), 7);
    // Idle holds the vehicle with zero demands: one a tick.
    tank.tick(3);
    EXPECT_EQ(ai.getStuckCounter(), 4);
    tank.tick(4);
    EXPECT_EQ(ai.getStuckCounter(), 0);
}

TEST_F(VehicleAITest, TheHeadControlsAreRegisteredOnceAndOnlyForAPlayersDriver)
{
    SDrivenVehicle tank(host, 0x100);
    CVehicleAI& ai = *tank.ai;
    ai.getInputItem(GOT_TANK, 331);
    EXPECT_FALSE(ai.areHeadControlsRegistered()) << "an AI's driver";
    tank.driver.setPlayerControlled(true);
    EXPECT_EQ(ai.getInputItem(GOT_TANK, 331), &ai.getMissionInputs().throttle);
    EXPECT_TRUE(ai.areHeadControlsRegistered());
    EXPECT_EQ(ai.getInputItem(GOT_TANK, 332), &ai.getMissionInputs().steering) << "once; the items stay";
    ai.uninit();
    EXPECT_FALSE(ai.areHeadControlsRegistered());
    tank.driver.setPlayerControlled(false);
}

TEST_F(VehicleAITest, ALivingCrewLeavesADestroyedPlatformWhenItsTimerRunsOut)
{
    SCrewedPlatform crewed(host);
    CVehicleAI& ai = crewed.ai;
    ASSERT_TRUE(crewed.attached);
    ASSERT_FALSE(crewed.crew.isBailingOut());

    // A draw of u = -0.5 gives 3.5 s.
    *host.manager.getPhysicsRandom() = (0xC0000000u - 1013904223u) * 0xFEE058C5u; // the state before 0xC0000000
    crewed.platform.setHealth(0);
    crewed.tick();
    EXPECT_NEAR(ai.getBailOutTimer(), 3.5f, 1e-4);
    int ticks = 0;
    while (ai.getCrewAction().getValue() == 0 && ticks < 400)
    {
        crewed.tick();
        ++ticks;
    }
    EXPECT_EQ(ai.getCrewAction().getValue(), VehicleInput::kBailOut) << "after " << ticks << " ticks";
    EXPECT_NEAR(ticks, 175, 2) << "3.5 s";
    EXPECT_FLOAT_EQ(ai.getBailOutTimer(), CVehicleAI::kBailOutDone);
}

TEST_F(VehicleAITest, TheMovingPropertiesFollowTheSeat)
{
    SDrivenVehicle tank(host, 0x100);
    CVehicleAI& ai = *tank.ai;
    EXPECT_EQ(botBodyOf(&tank.driver), nullptr) << "a driver without a physiology";
    EXPECT_EQ(ai.getMovingProperties(), static_cast<const CMovingObjProperties*>(&tank.vehicle));
    EXPECT_FLOAT_EQ(ai.getMaxSpeed(), 10);
    EXPECT_FLOAT_EQ(ai.getMaxSpeedRoad(), 15);

    // The driver moves to another vehicle: its properties, not the first's.
    CDriveDouble other(host, 0x200);
    other.setPriority(4);
    tank.vehicle.detachChild(&tank.driver);
    other.attachChild(&tank.driver, 1);
    tank.driver.setSeat(&other, GOT_TANK);
    ai.setCurrentType(GOT_TANK);
    EXPECT_EQ(ai.getMovingProperties(), static_cast<const CMovingObjProperties*>(&other));
    EXPECT_FLOAT_EQ(ai.getMaxSpeed(), 4);

    // A type that is no ground vehicle's leaves the AI without one.
    ai.setCurrentType(GOT_PLANE);
    EXPECT_EQ(ai.getMovingProperties(), nullptr);
    EXPECT_FLOAT_EQ(ai.getMaxSpeed(), 0);

    ai.setCurrentType(GOT_TANK);
    other.detachChild(&tank.driver);
    tank.vehicle.attachChild(&tank.driver, 1);
    tank.driver.setSeat(&tank.vehicle, GOT_TANK);
    ai.setCurrentType(GOT_TANK);
    EXPECT_FLOAT_EQ(ai.getMaxSpeed(), 10);
}
