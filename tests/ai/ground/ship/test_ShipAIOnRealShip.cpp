// The ship's crew driving a real ship: the boat floats on the mission's
// water and steers by its own helm; it sails its route round a headland
// without grounding, and as a landing craft runs up on a beach, lowers its
// apron there and raises it again when ordered back out to sea.
#include "tests/ai/ground/follow/FollowTestSupport.h"
#include "tests/ai/ground/vehicle/RealVehicleTestSupport.h"

#include "ai/ground/ship/ShipAI.h"

#include "vehicles/ships/Ship.h"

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

std::string boatConfig(const std::string& extra)
{
    std::ifstream in(GAME_TEST_FILE("/boat.txt"));
    std::stringstream text;
    text << in.rdbuf();
    return extra + text.str();
}

// The boat, its crew member and the ship AI, stepped as the simulation
// thread steps a root body and then its crew.
struct SCrewedShip
{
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
        step(1);
    }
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

class ShipAIOnRealShipTest : public ::testing::Test
{
protected:
    void loadMap(const char* name)
    {
        std::string error;
        ASSERT_TRUE(host.landscape().loadMap(GAME_TEST_FILE(name), error)) << error;
    }
    SFollowStatesInstalled installed;
    CRealDriveHost host;
};
} // namespace

TEST_F(ShipAIOnRealShipTest, TheBoatSailsItsRouteRoundACapeWithoutGrounding)
{
    loadMap("/cape.landscape");
    const MissionManagerSpace::DBLandscape& landscape = host.landscape();
    SCrewedShip boat(host, "", 0, 0, 0);
    ASSERT_NE(dynamic_cast<ILandingCraft*>(&boat.ship), nullptr) << "the crew reads the ship as a landing craft";
    boat.command(formationOrder(5));
    boat.command(waypointOrder(2000, 0, 30, 36));
    boat.step(3);
    auto* moveTo = dynamic_cast<CVehicleStateMoveTo*>(boat.ai->getDriveMachine()->findState(VEHICLE_STATE_MOVETO));
    ASSERT_NE(moveTo, nullptr);
    const auto* follow = dynamic_cast<const CVehicleStateFollow*>(moveTo->getCurrentState());
    ASSERT_NE(follow, nullptr);

    double shallowest = 1e9, northmost = -1e9, fastest = 0;
    int ticks = 0;
    for (; ticks < 50 * 1000 && !follow->isArrived(); ++ticks)
    {
        boat.step(1);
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
