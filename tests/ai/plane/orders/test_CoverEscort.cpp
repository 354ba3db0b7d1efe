// The escort of a bomber: an aircraft that is no fighter and covers other
// aircraft follows the first of them and keeps its station beside them as
// its formation point; a fighter, or a cover of ground objects, leaves the
// pilot's leader and formation point as they were.
#include "ai/plane/orders/CoverTarget.h"

#include "ai/plane/airattack/AttackAirTarget.h"

#include "tests/ai/plane/monitor/PictureTestHost.h"

#include <gtest/gtest.h>

#include <memory>

using namespace picture_test;
using namespace SimulationSystem;

namespace
{
constexpr int32_t kBomber = 3, kFighter = 1;

struct CoverEscort : ::testing::Test
{
    CoverEscort() : crew(host, 100, 101), escorted(host, 200, 101)
    {
        crew.plane.engines.resize(1);
        crew.plane.fly(-400, 900, 0, 60, 0, 0);
        escorted.fly(0, 1000, 0, 60, 0, 0); // heading +x: its left side is +z
    }
    // The cover of the escorted aircraft as the crew's current order, updated once.
    AI::CPlaneCoverTarget& cover(int32_t objectId)
    {
        AI::CPlaneSchedule& main = crew.ai.getMainSchedule();
        main.clear();
        main.push(std::make_unique<AI::CPlaneCoverTarget>(&crew.ai, 0, objectId, false));
        auto& made = *dynamic_cast<AI::CPlaneCoverTarget*>(main.getCurrent());
        made.update(0.02);
        return made;
    }

    CPictureHost host;
    SAIPlane crew;
    CPicturePlane escorted;
};
} // namespace

TEST_F(CoverEscort, ABomberFollowsTheCoveredAircraftAndKeepsItsStationAsItsFormationPoint)
{
    crew.plane.priorityType = kBomber;
    EXPECT_EQ(crew.ai.pickLeaderOrTarget(), nullptr) << "no flight, no leader";
    AI::CPlaneCoverTarget& escort = cover(escorted.getGID());
    ASSERT_TRUE(escort.isCoveringAircraft());
    EXPECT_EQ(crew.ai.pickLeaderOrTarget(), &escorted);
    EXPECT_EQ(escort.getSubManeuver() ? escort.getSubManeuver()->getKind() : AI::EManeuverKind::OTHER,
              AI::EManeuverKind::FLY_FOR)
        << "it flies formation on them";
    EXPECT_EQ(escort.getSubManeuver()->status(), AI::MANEUVER_RUNNING);
    float station[3];
    escort.getStationPoint(station);
    double point[3];
    crew.ai.getFormationPoint(point);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(point[k], station[k], 1e-3) << k;
    // Alone (slot 0): 150 m to the escorted aircraft's left, level with it.
    EXPECT_NEAR(point[0], 0, 1e-3);
    EXPECT_NEAR(point[1], 1000, 1e-3);
    EXPECT_NEAR(point[2], 150, 1e-3);
    // An attack in front of the parked cover: the pilot's own leader and place again.
    crew.ai.getMainSchedule().push(
        std::make_unique<AI::CPlaneAttackAirTarget>(&crew.ai, 1, static_cast<uint32_t>(escorted.getGID())));
    ASSERT_EQ(crew.ai.getMainSchedule().getParked(), &escort);
    EXPECT_EQ(crew.ai.pickLeaderOrTarget(), nullptr);
    crew.ai.getFormationPoint(point);
    EXPECT_EQ(point[0] + point[1] + point[2], 0);
    // A cover of itself never makes it follow itself.
    cover(crew.plane.getGID());
    EXPECT_EQ(crew.ai.pickLeaderOrTarget(), nullptr);
}

TEST_F(CoverEscort, AFighterOrACoverOfGroundObjectsKeepsTheFlightsLeaderAndPlace)
{
    // A fighter circles over them and follows nobody.
    crew.plane.priorityType = kFighter;
    AI::CPlaneCoverTarget& escort = cover(escorted.getGID());
    EXPECT_EQ(crew.ai.pickLeaderOrTarget(), nullptr);
    double point[3] = {1, 1, 1};
    crew.ai.getFormationPoint(point);
    EXPECT_EQ(point[0] + point[1] + point[2], 0) << "no flight: the zero point";
    EXPECT_EQ(escort.getSubManeuver() ? escort.getSubManeuver()->getKind() : AI::EManeuverKind::OTHER,
              AI::EManeuverKind::FLY_AROUND);

    // A bomber covering a vehicle follows its flight's leader as before.
    crew.plane.priorityType = kBomber;
    CTestGround vehicle(host, 300, 4, 101, 500, 500);
    AI::CPlaneCoverTarget& ground = cover(vehicle.getGID());
    EXPECT_FALSE(ground.isCoveringAircraft());
    EXPECT_EQ(crew.ai.pickLeaderOrTarget(), nullptr);
    crew.ai.getFormationPoint(point);
    EXPECT_EQ(point[0] + point[1] + point[2], 0);
    SAIPlane leader(host, 400, 101);
    flight_test::CTestGroup flight(host, 0x3000);
    for (CPhysicsBody* member : {static_cast<CPhysicsBody*>(&leader.plane), static_cast<CPhysicsBody*>(&crew.plane)})
    {
        flight.members.push_back(member->getGID());
        member->setCommandValue(BODY_GROUP_COMMAND, 0x3000u, 0);
    }
    EXPECT_EQ(crew.ai.pickLeaderOrTarget(), &leader.plane);
}
