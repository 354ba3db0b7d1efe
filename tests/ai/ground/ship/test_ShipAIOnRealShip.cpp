// The ship's crew driving a real ship: the boat floats on the mission's
// water and steers by its own helm; it sails its route round a headland
// without grounding, and as a landing craft runs up on a beach, lowers its
// apron there and raises it again when ordered back out to sea.
#include "tests/ai/ground/follow/FollowTestSupport.h"
#include "tests/ai/ground/vehicle/RealVehicleTestSupport.h"

#include "ai/ground/ship/ShipAI.h"

#include "vehicles/ships/Ship.h"
#include "tests/support/FileText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

using namespace SimulationSystem;
using namespace AI;

namespace
{
const std::string kShipAIConfig = "controlledtype = GOT_SHIP\nForceP = 1\nTurnP = 1\nSearchDist = 50\nCoeff = 1\n";

// The extra lines go ahead of the boat file's text, so each must end in a newline or the last
// would run into the file's first line.
std::string boatConfig(const std::string& extra)
{
    return extra + test_support::readFile(GAME_TEST_FILE("/boat.txt"));
}

// The boat, its crew member and the ship AI, stepped as the simulation
// thread steps a root body and then its crew.
struct SCrewedShip
{
    // The ids 0x3000 to 0x3002 are fixed, so one host has room for a single crewed ship at a time.
    // The position is given as x and z with height 0; how the hull then lies in the water is left
    // to the simulation.
    SCrewedShip(CRealDriveHost& host, const std::string& extra, double x, double z, double heading)
        : ship(0x3000, 77, &host), driver(host, 0x3001)
    {
        const std::string text = boatConfig(extra);
        reader.ParseText(text.c_str(), text.size(), "boat.txt");
        EXPECT_TRUE(ship.init(&reader, SObjectAttr{}));
        const double at[3] = {x, 0, z};
        ship.setPosition(at);
        ship.setHeading(heading);
        host.add(&ship);
        aiReader.ParseText(kShipAIConfig.data(), kShipAIConfig.size(), "ShipAI.txt");
        ai = std::make_unique<CShipAI>(0x3002, &host);
        ai->init(&aiReader, SObjectAttr{});
        EXPECT_TRUE(ship.attachChild(&driver, 0));
        driver.setSeat(&ship, GOT_SHIP);
        driver.addController(ai.get());
        driver.selectController(true);
        ai->setCurrentType(GOT_SHIP);
        // One full tick runs the physics, the transforms and the AI from the starting place before
        // a test gives its first order.
        step(1);
    }
    // The AI is shut down first, while its driver still sits in the ship; then the driver is
    // detached, and the ship is shut down last.
    ~SCrewedShip()
    {
        ai->uninit();
        ship.detachChild(&driver);
        ship.uninit();
    }
    void step(int ticks)
    {
        for (int i = 0; i < ticks; ++i)
        {
            CPhysicsBody& body = ship;
            // The body moves first, then its transforms follow, and the AI runs last on the new
            // position. What the AI decides in this tick therefore reaches the physics in the next
            // one.
            body.simulate(0.02f);
            ship.updateWorldTransforms();
            ship.rotateRenderRecords();
            ai->control(0.02f);
        }
    }
    void command(const MissionManagerSpace::SWorldMessage& record) { ai->propagateCommand(asScenario(record)); }
    double x() const { return ship.getPosition()[0]; }
    double z() const { return ship.getPosition()[2]; }

    CShip ship;
    CDriverDouble driver;
    CFGREADER reader, aiReader;
    std::unique_ptr<CShipAI> ai;
};

// Holds the host that the tests sail in. A map has to be loaded before a ship is built, since the
// ship's constructor already runs a tick.
class ShipAIOnRealShipTest : public ::testing::Test
{
protected:
    // This must return void, because a failing ASSERT_TRUE leaves the function with a plain
    // return.
    void loadMap(const char* name)
    {
        std::string error;
        ASSERT_TRUE(host.landscape().loadMap(GAME_TEST_FILE(name), error)) << error;
    }
    // Declared before the host, so it is constructed first and destroyed only after the host is
    // gone.
    SFollowStatesInstalled installed;
    CRealDriveHost host;
};
} // namespace

TEST_F(ShipAIOnRealShipTest, TheBoatSailsItsRouteRoundACapeWithoutGrounding)
{
    loadMap("/cape.landscape");
    const MissionManagerSpace::DBLandscape& landscape = host.landscape();
    SCrewedShip boat(host, "", 0, 0, 0);
    // The interfaces are looked up by dynamic_cast on the real ship, so losing one of these base
    // classes would still compile and show only here.
    ASSERT_NE(dynamic_cast<ILandingCraft*>(&boat.ship), nullptr) << "the crew reads the ship as a landing craft";
    const auto* slots = dynamic_cast<IShipSlots*>(&boat.ship);
    ASSERT_NE(slots, nullptr) << "and its command monitor asks it for a free slot";
    EXPECT_TRUE(slots->hasFreeSlot());
    boat.command(formationOrder(5));
    boat.command(waypointOrder(2000, 0, 30, 36));
    boat.step(3);
    // The follow state sits inside the move-to state and is fetched after three ticks, when the
    // orders have taken effect. The pointer is then kept for the whole voyage to ask about
    // arrival.
    auto* moveTo = dynamic_cast<CVehicleStateMoveTo*>(boat.ai->getDriveMachine()->findState(VEHICLE_STATE_MOVETO));
    ASSERT_NE(moveTo, nullptr);
    const auto* follow = dynamic_cast<const CVehicleStateFollow*>(moveTo->getCurrentState());
    ASSERT_NE(follow, nullptr);

    double shallowest = 1e9, northmost = -1e9, fastest = 0;
    int ticks = 0;
    // The limit is 1000 s, so the 2000 m in a straight line would need no more than 2 m/s.
    for (; ticks < 50 * 1000 && !follow->isArrived(); ++ticks)
    {
        boat.step(1);
        // The extremes are gathered at each tick; checks at the end of the voyage alone would miss
        // a brief grounding or a cut corner.
        shallowest = std::min<double>(shallowest, landscape.getWaterDepth(boat.x(), boat.z()));
        northmost = std::max(northmost, boat.z());
        fastest = std::max<double>(fastest, boat.ship.horizontalSpeed());
        ASSERT_FALSE(boat.ship.isBeachedFrozen());
    }
    EXPECT_TRUE(follow->isArrived()) << "after " << ticks * 0.02 << " s at " << boat.x() << ", " << boat.z();
    EXPECT_LT(std::hypot(boat.x() - 2000, boat.z()), 60.0);
    EXPECT_GT(northmost, 200.0) << "round the cape's tip at z = 200";
    EXPECT_GT(shallowest, 5.0) << "never in the shoals, let alone aground";
    EXPECT_GT(fastest, 6.0) << "under way at cruise";
    EXPECT_GT(boat.ship.shipHealth(), 0.99f);
}

TEST_F(ShipAIOnRealShipTest, ALandingCraftRunsUpOnTheBeachLowersItsApronAndRaisesItToSailAgain)
{
    loadMap("/landing.landscape");
    // Heading west towards the beach.
    SCrewedShip craft(host, "LandingApronArg = 30\nLandingApronTime = 2\n", 600, 0, 3.14159265);
    ASSERT_EQ(craft.ship.getLandingApronArg(), 30);
    craft.command(formationOrder(5));
    craft.command(waypointOrder(50, 0, 5, 18)); // on the beach
    craft.step(3);
    EXPECT_EQ(craft.ship.getApronValue(), 0.0f) << "standing when ordered: it sails first";
    int ticks = 0;
    // The loop ends when the apron is fully down or after 300 s, and the checks below tell the two
    // apart.
    for (; ticks < 50 * 300 && craft.ship.getApronValue() < 1.0f; ++ticks)
        craft.step(1);
    EXPECT_EQ(craft.ship.getApronValue(), 1.0f) << "after " << ticks * 0.02 << " s at " << craft.x();
    EXPECT_LT(craft.x(), 300.0) << "it came in to the shoals";
    EXPECT_LT(craft.ship.horizontalSpeed(), 1.0f);
    EXPECT_EQ(craft.ai->getMissionInputs().brake.getValue(), 1.0f);
    EXPECT_EQ(craft.ai->getMissionInputs().throttle.getValue(), 0.0f);
    craft.step(50 * 5);
    EXPECT_EQ(craft.ship.getApronValue(), 1.0f) << "it stays down while the craft stands";

    // Ordered out to sea: the apron comes up over 2 s, the craft held meanwhile.
    craft.command(waypointOrder(600, 0, 5, 18));
    // After 1 s of the 2 s the apron must be on its way, neither down nor up.
    craft.step(50);
    EXPECT_GT(craft.ship.getApronValue(), 0.0f);
    EXPECT_LT(craft.ship.getApronValue(), 1.0f);
    EXPECT_EQ(craft.ai->getMissionInputs().brake.getValue(), 1.0f);
    // This makes 110 ticks, or 2.2 s, since the order, enough for the whole movement.
    craft.step(60);
    EXPECT_EQ(craft.ship.getApronValue(), 0.0f);
}

TEST_F(ShipAIOnRealShipTest, ABoatWithoutAnApronNeverLowersOne)
{
    loadMap("/landing.landscape");
    // With no extra text the apron argument stays at -1; map, start and orders match those of the
    // landing craft test.
    SCrewedShip boat(host, "", 600, 0, 3.14159265);
    ASSERT_EQ(boat.ship.getLandingApronArg(), -1);
    boat.command(formationOrder(5));
    boat.command(waypointOrder(50, 0, 5, 18));
    // Two minutes under way, checked once a second. The final check on x proves that the boat
    // moved towards the beach, so the apron did not stay up merely because nothing happened.
    for (int second = 0; second < 120; ++second)
    {
        boat.step(50);
        ASSERT_EQ(boat.ship.getApronValue(), 0.0f);
    }
    EXPECT_LT(boat.x(), 400.0) << "it sailed in";
}
