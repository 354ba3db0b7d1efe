// The ship's crew: the vehicle AI steering like a ship, its route round a
// headland, its look at the shore and a landing craft's apron.
#include "tests/ai/ground/follow/FollowTestSupport.h"

#include "ai/ground/paths/LandingApron.h"
#include "ai/ground/ship/ShipAI.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace SimulationSystem;
using namespace AI;

namespace
{
// SearchDist = 50 is the distance ahead from which the headland test reckons its path.
const char* kShipAIConfig = "controlledtype = GOT_SHIP\nForceP = 1\nTurnP = 1\nSearchDist = 50\nCoeff = 1\n";

// A ship double that also answers as a landing craft. The apron is a plain number written by the
// AI, 0 when raised and 1 when fully lowered. With apronArg left at -1 the ship counts as having
// none, so a test that wants one must set it before giving orders.
class CShipDouble : public CDriveDouble, public ILandingCraft
{
public:
    CShipDouble(CGroundTestHost& host, int32_t gid) : CDriveDouble(host, gid, GOT_SHIP, kMonitored) {}
    int32_t getLandingApronArg() const override { return apronArg; }
    bool hasFreeSlot() const override { return true; }
    float getLandingApronPosition() const override { return apron; }
    void setLandingApronPosition(float p) override { apron = p; }
    float getLandingApronTime() const override { return 2.0f; }
    // Only the horizontal part counts; a vertical velocity is left out.
    double getSpeedSquared() const override
    {
        return static_cast<double>(velocity[0]) * velocity[0] + static_cast<double>(velocity[2]) * velocity[2];
    }
    int32_t apronArg = -1;
    float apron = 0.0f;
};

// One ship with its driver and AI. It takes three ids in a row, gid for the ship, gid + 1 for the
// driver and gid + 2 for the AI, so two ships in one host need ids at least three apart.
struct SShip
{
    SShip(CGroundTestHost& host, int32_t gid) : ship(host, gid), driver(host, gid + 1)
    {
        reader.ParseText(kShipAIConfig, std::strlen(kShipAIConfig), "ShipAI.txt");
        ai = std::make_unique<CShipAI>(gid + 2, &host);
        ai->init(&reader, SObjectAttr{});
        ship.attachChild(&driver, 1);
        driver.setSeat(&ship, GOT_SHIP);
        driver.addController(ai.get());
        driver.selectController(true);
        ai->setCurrentType(GOT_SHIP);
        ship.step();
    }
    // The AI is shut down and the driver detached while all the members still exist. They are then
    // destroyed in reverse order of declaration, the AI first and the ship last.
    ~SShip()
    {
        ai->uninit();
        ship.detachChild(&driver);
    }
    void command(const MissionManagerSpace::SWorldMessage& record) { ai->propagateCommand(asScenario(record)); }

    CShipDouble ship;
    CDriverDouble driver;
    CFGREADER reader;
    std::unique_ptr<CShipAI> ai;
};

// One tick of a ship that moves as the follow tests' vehicles do.
void sail(SShip& s, int ticks)
{
    for (int i = 0; i < ticks; ++i)
    {
        // The ship steps before the AI runs, and the inputs the AI sets are applied to speed,
        // heading and position within the same tick.
        s.ship.step();
        s.ai->control(0.02f);
        const auto& in = s.ai->getMissionInputs();
        const double throttle = std::clamp(static_cast<double>(in.throttle.getValue()), 0.0, 1.0);
        const double brake = std::clamp(static_cast<double>(in.brake.getValue()), 0.0, 1.0);
        const double steering = std::clamp(static_cast<double>(in.steering.getValue()), -1.0, 1.0);
        double speed = std::hypot(s.ship.velocity[0], s.ship.velocity[2]);
        // Full throttle adds 1 m/s each second and full brake takes off 2. The clamp keeps the
        // ship from going astern or beyond 12 m/s, which it reaches from rest in 12 s.
        speed = std::clamp(speed + (1.0 * throttle - 2.0 * brake) * 0.02, 0.0, 12.0);
        // Below 1 m/s the helm weakens with the speed, so a standing ship cannot turn. From 1 m/s
        // up, full helm gives 0.15 rad/s, which at 12 m/s is a circle of 80 m radius.
        s.ship.heading += static_cast<float>(0.15 * steering * 0.02 * std::min(1.0, speed));
        // Heading 0 points along +x, and a growing heading turns the bow towards +z.
        s.ship.at[0] += speed * std::cos(s.ship.heading) * 0.02;
        s.ship.at[2] += speed * std::sin(s.ship.heading) * 0.02;
        s.ship.setSpeed(static_cast<float>(speed));
    }
}

// The follow state is nested in the move-to state, so the lookup takes two steps. The result is
// null if the move-to state is not found or has no current state.
CVehicleState* stateFollow(const SShip& s)
{
    auto* moveTo = dynamic_cast<CVehicleStateMoveTo*>(s.ai->getDriveMachine()->findState(VEHICLE_STATE_MOVETO));
    return moveTo ? moveTo->getCurrentState() : nullptr;
}

int32_t stateOf(const SShip& s)
{
    const CVehicleState* state = stateFollow(s);
    return state ? state->getId() : -1;
}

class ShipAITest : public CFollowTest
{
};
} // namespace

TEST_F(ShipAITest, AShipSteersLikeOneTakesNoRoadColumnAndCountsOnlyShipsInItsWay)
{
    SShip ship(host, 0x100);
    EXPECT_TRUE(ship.ai->isNaval());
    EXPECT_FALSE(ship.ai->avoidsWater());
    // The mode is noted first, because the check is that asking for column mode leaves it as it
    // was.
    const int32_t mode = ship.ai->getMovementMode();
    ship.ai->setColumnMode();
    EXPECT_EQ(ship.ai->getMovementMode(), mode);
    CDriveDouble boat(host, 0x300, GOT_SHIP), submarine(host, 0x400, GOT_SUBMARINE), tank(host, 0x500, GOT_TANK);
    EXPECT_TRUE(ship.ai->isObstacleType(&boat));
    EXPECT_TRUE(ship.ai->isObstacleType(&submarine));
    EXPECT_FALSE(ship.ai->isObstacleType(&tank));
    EXPECT_FALSE(ship.ai->isObstacleType(nullptr));
}

TEST_F(ShipAITest, AShipSailsItsRouteRoundAHeadland)
{
    std::string error;
    ASSERT_TRUE(host.manager.getDBLandscape()->loadMap(GAME_TEST_FILE("/headland.landscape"), error)) << error;
    const MissionManagerSpace::DBLandscape& landscape = *host.manager.getDBLandscape();
    SShip ship(host, 0x100);
    ship.command(formationOrder(5));
    ship.command(waypointOrder(10000, 0, 30, 36));
    // A few ticks let the AI take up the orders; the state and path are read only after that.
    sail(ship, 3);
    ASSERT_EQ(stateOf(ship), VEHICLE_STATE_FOLLOW);
    // Its path: one search distance ahead, then round the spit's tip.
    std::vector<MissionManagerSpace::TPathPoint> path;
    ship.ai->getPathAgent()->getPathPoints(path);
    ASSERT_EQ(path.size(), 4u);
    // The leg runs from x = 50 to x = 10000, so its midpoint is (50 + 10000) / 2 = 5025.
    EXPECT_NEAR(path[2][1], 5025, 1e-6) << "the midpoint of the leg from 50 m ahead";
    EXPECT_GT(path[2][0], 1000) << "north of the tip at z = 1000";

    double shallowest = 1e9;
    int ticks = 0;
    const auto* follow = dynamic_cast<const CVehicleStateFollow*>(stateFollow(ship));
    ASSERT_NE(follow, nullptr);
    // The limit is 2000 s. The 10 km take about 833 s at 12 m/s, which leaves ample time for the
    // detour.
    for (; ticks < 50 * 2000 && !follow->isArrived(); ++ticks)
    {
        sail(ship, 1);
        // Sampled at each tick, so that even a brief touch of shallow water shows in the minimum.
        shallowest = std::min<double>(shallowest, landscape.getWaterDepth(ship.ship.at[0], ship.ship.at[2]));
    }
    EXPECT_TRUE(follow->isArrived()) << "after " << ticks * 0.02 << " s at " << ship.ship.at[0] << ", "
                                     << ship.ship.at[2];
    EXPECT_GT(shallowest, 1.0) << "never aground";
}

TEST_F(ShipAITest, ALandingCraftLowersItsApronAtABeachWaypointAndHoldsThere)
{
    std::string error;
    ASSERT_TRUE(host.manager.getDBLandscape()->loadMap(GAME_TEST_FILE("/beach.landscape"), error)) << error;
    SShip craft(host, 0x100);
    craft.ship.apronArg = 4;
    // A heading of pi faces -x, from x = 1300 towards the waypoint at x = 1000.
    craft.ship.place(1300, -450, 3.14159);
    craft.command(formationOrder(5));
    craft.command(waypointOrder(1000, -450, 5, 18)); // on the beach
    sail(craft, 3);
    ASSERT_TRUE(craft.ai->getPathAgent()->isPathSearched());
    EXPECT_EQ(craft.ship.apron, 0.0f) << "standing when ordered: it sails first";
    // It sails in, runs up on the shoals and stops; then the apron goes down.
    int ticks = 0;
    for (; ticks < 50 * 300 && craft.ship.apron < 1.0f; ++ticks)
        sail(craft, 1);
    EXPECT_EQ(craft.ship.apron, 1.0f) << "after " << ticks * 0.02 << " s at " << craft.ship.at[0];
    EXPECT_LT(craft.ship.at[0], 1300.0);
    EXPECT_EQ(craft.ai->getMissionInputs().brake.getValue(), 1.0f);
    EXPECT_EQ(craft.ai->getMissionInputs().throttle.getValue(), 0.0f);
    // Ordered out to sea: the apron comes up over 2 s, the craft held meanwhile.
    craft.command(waypointOrder(1150, -400, 5, 18));
    // 50 ticks are 1 s, half the apron's 2 s, so it must be caught between its end positions.
    sail(craft, 50);
    EXPECT_GT(craft.ship.apron, 0.0f);
    EXPECT_LT(craft.ship.apron, 1.0f);
    EXPECT_EQ(craft.ai->getMissionInputs().brake.getValue(), 1.0f);
    // With these 60 ticks 2.2 s have passed, just over the time the apron needs.
    sail(craft, 60);
    EXPECT_EQ(craft.ship.apron, 0.0f);
    // Without an apron nothing of this happens.
    SShip ship(host, 0x500);
    // The same start and orders as the craft above, but with apronArg still at -1. The check on x
    // shows that the ship did sail, so the raised apron is not due to a lack of movement.
    ship.ship.place(1300, -450, 3.14159);
    ship.command(formationOrder(5));
    ship.command(waypointOrder(1000, -450, 5, 18));
    sail(ship, 50 * 60);
    EXPECT_EQ(ship.ship.apron, 0.0f);
    EXPECT_LT(ship.ship.at[0], 1250.0) << "it sailed in";
}
