// The player's vehicle controller: its numbered controls registered with
// the input buffer and unregistered again, the brake button's events
// in the order they happened, nothing driven for a type that is
// not a ground or naval vehicle, and a tank, a ship and a locomotive
// driven through 331, 332 and 334; the ship's helm keeps the brake the
// player holds.
#include "tests/vehicles/trains/TrainTestWorld.h"

#include "vehicles/controllers/VehicleControllerClasses.h"
#include "vehicles/controllers/VehicleInputController.h"
#include "vehicles/ships/Ship.h"

#include "objects/GameObjectFactory.h"

#include "platform/input/ControlIds.h"
#include "platform/input/InputBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace SimulationSystem;

namespace
{
namespace ids = inputinterface::controls;

// Each fixture owns one of these hosts, so the buffer starts empty in every test and no control or
// event carries over from another.
class CInputHost : public CLandHost
{
public:
    inputinterface::InputBuffer* getInputBuffer() override { return &input; }
    inputinterface::InputBuffer input;
};

// A vehicle that records the drive inputs it is given.
class CDriveRecorder : public CControlled
{
public:
    // The recorder's own type is always GOT_TANK; what the controller takes it for is set
    // separately by the type passed to seat().
    CDriveRecorder(CInputHost& host, int32_t gid) : CControlled(gid, 79, &host, GOT_TANK) {}
    void setDriveControl(int32_t controlId, float value) override { inputs.emplace_back(controlId, value); }
    std::vector<std::pair<int32_t, float>> inputs;
};

// Builds the press part of a control's event byte. The tests OR it with a low 1 for a release and
// with BUTTON_WAS_DOWN when the button was already held, so press(1) | 1 is a press and a release
// within one tick.
constexpr uint8_t press(int n) { return static_cast<uint8_t>(n << inputinterface::BUTTON_PRESSES_SHIFT); }

class VehicleInputControllerTest : public ::testing::Test
{
protected:
    VehicleInputControllerTest() : crew(host, 0x2400), controller(0x5000, &host)
    {
        // The reader has parsed no text, so init has to succeed without any configuration. A gtest
        // ASSERT cannot be used in a constructor, hence EXPECT.
        EXPECT_TRUE(controller.init(&reader, SObjectAttr{}));
        controller.attach(&crew);
    }
    // The registration test has already called uninit by the time this runs, so uninit must bear
    // being called twice.
    ~VehicleInputControllerTest() override { controller.uninit(); }
    // The seat is filled before the type is announced, so the vehicle is already in place when the
    // controller is told what it drives.
    void seat(CControlled* vehicle, int32_t type)
    {
        crew.setSeat(vehicle, 0);
        controller.setCurrentType(type);
    }
    void feed(const char* name, float value, uint8_t events = 0) { host.input.setControl(name, value, events); }

    // Declared first because the crew member and the controller are built with its address;
    // members are destroyed in reverse, so the host also outlives both.
    CInputHost host;
    CCrewDouble crew;
    CFGREADER reader;
    CVehicleInputController controller;
};
} // namespace

TEST_F(VehicleInputControllerTest, ItRegistersTheDriversControlsAndUnregistersThemAgain)
{
    // The whole list is compared, so a missing, extra or reordered control fails the test.
    const std::vector<std::string> names = {"VC_GAS", "VC_TURN", "VC_ENGINE_SWITCH", "VC_BRAKE", "Landing_Lights"};
    EXPECT_EQ(host.input.getOrder(), names);
    EXPECT_EQ(host.input.getControl("VC_GAS")->kind, 1);
    EXPECT_EQ(host.input.getControl("VC_GAS")->curve, "LuaScripts/PCCurves/VC_GAS.cfg");
    EXPECT_EQ(host.input.getControl("VC_TURN")->curve, "LuaScripts/PCCurves/VC_TURN.cfg");
    EXPECT_EQ(host.input.getControl("VC_BRAKE")->kind, 3);
    // The controller's table is indexed by control id while the buffer looks items up by name;
    // equal pointers show that both lead to the same item.
    EXPECT_EQ(controller.getInputItems()[ids::VC_BRAKE], host.input.getItem("VC_BRAKE"));
    EXPECT_EQ(controller.getInputItems()[ids::Landing_Lights], host.input.getItem("Landing_Lights"));
    controller.uninit();
    EXPECT_TRUE(host.input.getOrder().empty());
}

TEST_F(VehicleInputControllerTest, SteeringThrottleThenTheBrakesEventsReachTheVehicle)
{
    CDriveRecorder vehicle(host, 0x3000);
    seat(&vehicle, GOT_TANK);
    ASSERT_EQ(controller.getVehicle(), &vehicle);
    feed("VC_TURN", -0.5f);
    feed("VC_GAS", 0.75f);
    // The button is already up again when sampled (value 0), so a controller that looked at the
    // value alone would lose the tap. The events must still give 1 and then 0.
    feed("VC_BRAKE", 0, press(1) | 1);
    controller.control(0.02f);
    const std::vector<std::pair<int32_t, float>> expected = {
        {332, -0.5f}, {331, 0.75f}, {334, 1.0f}, {334, 0.0f}};
    EXPECT_EQ(vehicle.inputs, expected);
    vehicle.inputs.clear();
    // The same one press and one release, but starting from a held button: the release must come
    // first, giving 0 and then 1, which ends on the sampled value.
    feed("VC_BRAKE", 1, inputinterface::BUTTON_WAS_DOWN | press(1) | 1);
    controller.control(0.02f);
    // Steering and throttle take the first two places again although only the brake was fed, so
    // the brake's events are at 2 and 3. The size is asserted before indexing.
    ASSERT_EQ(vehicle.inputs.size(), 4u);
    EXPECT_EQ(vehicle.inputs[2], std::make_pair(334, 0.0f));
    EXPECT_EQ(vehicle.inputs[3], std::make_pair(334, 1.0f));
}

TEST_F(VehicleInputControllerTest, BoundToATypeThatIsNoGroundOrNavalVehicleItDrivesNothing)
{
    CDriveRecorder vehicle(host, 0x3000);
    seat(&vehicle, GOT_PLANE);
    EXPECT_EQ(controller.getVehicle(), nullptr);
    // Throttle is fed so that an empty record means the controller refused the vehicle, not that
    // there was nothing to send.
    feed("VC_GAS", 1);
    controller.control(0.02f);
    EXPECT_TRUE(vehicle.inputs.empty());
}

TEST_F(VehicleInputControllerTest, ItDrivesATankAShipAndALocomotive)
{
    SLand<CTestTank> tank(host, "attach 0 { }\n", nullptr, 0x3001);
    seat(&tank.object, GOT_TANK);
    feed("VC_GAS", 1);
    feed("VC_TURN", 0.5f);
    feed("VC_BRAKE", 1, press(1));
    controller.control(0.02f);
    EXPECT_FLOAT_EQ(tank.object.getDrive().throttle, 1);
    EXPECT_FLOAT_EQ(tank.object.getDrive().steering, 0.5f);
    EXPECT_FLOAT_EQ(tank.object.getDrive().brake, 1);
    feed("VC_BRAKE", 0, inputinterface::BUTTON_WAS_DOWN | 1);
    controller.control(0.02f);
    EXPECT_FLOAT_EQ(tank.object.getDrive().brake, 0) << "released";

    // This ship is neither initialised nor simulated: only the inputs the controller hands over
    // are read back.
    CShip ship(0x3002, 77, &host);
    seat(&ship, GOT_SHIP);
    feed("VC_GAS", 0.6f);
    feed("VC_TURN", -0.25f);
    // Replaces the release event left from the tank.
    feed("VC_BRAKE", 0, 0);
    controller.control(0.02f);
    EXPECT_FLOAT_EQ(ship.getThrottleInput(), 0.6f);
    EXPECT_FLOAT_EQ(ship.getRudderInput(), -0.25f);

    SLand<CTestLocomotive> locomotive(host, kLocomotiveText, nullptr, 0x3003);
    seat(&locomotive.object, GOT_VEHICLE);
    feed("VC_GAS", 0.8f);
    feed("VC_BRAKE", 1, press(1));
    controller.control(0.02f);
    EXPECT_FLOAT_EQ(locomotive.object.getThrottleDemand(), 0.8f);
    EXPECT_FLOAT_EQ(locomotive.object.getBrakeDemand(), 1);
    feed("VC_BRAKE", 0, inputinterface::BUTTON_WAS_DOWN | 1);
    controller.control(0.02f);
    EXPECT_FLOAT_EQ(locomotive.object.getBrakeDemand(), 0);
}

// A 50 m boat on eight buoyancy points, with the driver's seat.
constexpr const char* kBoatText = "length = 50\nheight = 5\nwidth = 10\nmass = 1000000\ncw = 40\n"
                                  "FrictionPos = 0, -0.5, 0\nTurnShift = 0.5\nMaxWave = 0\nTotalPoints = 8\n"
                                  "point0 = 20, 0, 3, 250, 10, 20\npoint1 = 20, 0, -3, 250, 10, 20\n"
                                  "point2 = 7, 0, 3, 250, 10, 20\npoint3 = 7, 0, -3, 250, 10, 20\n"
                                  "point4 = -7, 0, 3, 250, 10, 20\npoint5 = -7, 0, -3, 250, 10, 20\n"
                                  "point6 = -20, 0, 3, 250, 10, 20\npoint7 = -20, 0, -3, 250, 10, 20\n"
                                  "attach 0 { }\n";

TEST_F(VehicleInputControllerTest, TheShipsHelmKeepsThePlayersBrakeUntilItIsReleased)
{
    // Unlike the ship above, this one is simulated, so the water is set up before its first step.
    host.landscape().setFlatMap(0, true);
    host.landscape().setWaterDepth(200);
    CFGREADER boatReader;
    boatReader.ParseText(kBoatText, std::strlen(kBoatText), "boat.txt");
    CShip ship(0x3002, 77, &host);
    ASSERT_TRUE(ship.init(&boatReader, SObjectAttr{}));
    const double at[3] = {0, 0, 0};
    ship.setPosition(at);
    host.add(&ship);
    // The helm reads the player's controls through its crew member.
    for (int32_t id : {ids::VC_GAS, ids::VC_TURN, ids::VC_BRAKE})
        crew.items[id] = controller.getInputItems()[id];
    // seat() only tells the controller what it drives; attaching the crew member at place 0, which
    // the boat's text declares, is what gives the helm someone to read the controls through.
    ASSERT_TRUE(ship.attachChild(&crew, 0));
    seat(&ship, GOT_SHIP);
    ASSERT_EQ(controller.getVehicle(), &ship);
    // The controller hands over its events first and the ship simulates after, so the helm's own
    // read comes last and would show up in the checks if it overwrote the brake.
    const auto tick = [&] {
        controller.control(0.02f);
        CPhysicsBody& body = ship;
        body.simulate(0.02f);
    };
    struct SStep
    {
        float gas, turn, brake;
        uint8_t events;
        float wantBrake;
        const char* what;
    };
    // The rows run in order on one ship, each starting from the brake the last one left. Rows two
    // and three carry no new event, so the 1 from the first press must survive; in the last row
    // the press gives 1 and the release 0, so the tick ends at 0.
    const SStep steps[] = {
        {0.6f, -0.25f, 1, press(1), 1, "pressed"},
        {0.6f, -0.25f, 1, inputinterface::BUTTON_WAS_DOWN, 1, "held: the helm's own read keeps it"},
        {0.6f, -0.25f, 1, inputinterface::BUTTON_WAS_DOWN, 1, "still held"},
        {0.3f, 0.5f, 0, inputinterface::BUTTON_WAS_DOWN | 1, 0, "released"},
        {0.3f, 0.5f, 0, 0, 0, "up"},
        {0.3f, 0.5f, 0, press(1) | 1, 0, "pressed and released within the tick"},
    };
    for (const SStep& step : steps)
    {
        feed("VC_GAS", step.gas);
        feed("VC_TURN", step.turn);
        feed("VC_BRAKE", step.brake, step.events);
        tick();
        EXPECT_FLOAT_EQ(ship.getBrakeInput(), step.wantBrake) << step.what;
        EXPECT_FLOAT_EQ(ship.getThrottleInput(), step.gas) << step.what;
        EXPECT_FLOAT_EQ(ship.getRudderInput(), step.turn) << step.what;
    }
    // The crew member belongs to the fixture and outlives this local ship, so it is detached
    // first; the host's entry is erased because it points to the ship.
    ship.detachChild(&crew);
    host.objects.erase(ship.getGID());
    ship.uninit();
}

TEST(VehicleControllerClasses, TheFactoryKnowsTheVehicleControllersByClassName)
{
    registerVehicleControllerClasses();
    for (const char* name : {"CVehicleInputController", "CVehicleTurretInputController"})
    {
        bool found = false;
        // Only the names are looked up; no controller is created through the table.
        for (const auto& entry : getCreatorTable())
            found = found || entry.first == name;
        EXPECT_TRUE(found) << name;
    }
}
