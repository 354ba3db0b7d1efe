// A train placed by a mission file: the locomotive and its carriages come
// out of the mission as one consist on the map's rails, its driver drives
// by the train AI, and the mission's waypoint sends the train along the
// line with the wagons coupled behind it.
#include "WorldDoubles.h"

#include "ai/ground/train/TrainAI.h"

#include "vehicles/trains/TrainCars.h"

#include "objects/Bot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace SimulationSystem;

namespace
{
constexpr int32_t kTrainEntity = 11;

class TrainMissionTest : public WorldCreationTest
{
protected:
    // A fatal assertion here makes GoogleTest skip the test body, so the tests use the locomotive
    // without checking it again. A rear car that is no CTrainWagon still takes its place in the
    // list, as null, so the index into wagons stays the car's order behind the head.
    void SetUp() override
    {
        // The base fixture goes first: opening the mission and looking up objects rely on what it
        // sets up.
        WorldCreationTest::SetUp();
        ASSERT_NE(open("Missions/Freight.mission"), nullptr);
        locomotive = entityObject<CTrainLocomotive>(kTrainEntity);
        ASSERT_NE(locomotive, nullptr);
        for (int32_t id : locomotive->getRearCars())
            wagons.push_back(dynamic_cast<CTrainWagon*>(thread.getObjectByGID(id)));
    }

    CTrainLocomotive* locomotive = nullptr;
    // Plain pointers found by id; the fixture never deletes them.
    std::vector<CTrainWagon*> wagons;
};
} // namespace

TEST_F(TrainMissionTest, TheMissionsTrainIsOneConsistOnTheRails)
{
    // Fatal, because the lines below index both entries.
    ASSERT_EQ(wagons.size(), 2u) << "the train's two carriages behind its locomotive";
    ASSERT_NE(wagons[0], nullptr);
    ASSERT_NE(wagons[1], nullptr);
    // Couplings: 6 + 5 to the first wagon, 5 + 5 more to the second.
    EXPECT_FLOAT_EQ(wagons[0]->getDistanceBehindLead(), 11);
    EXPECT_FLOAT_EQ(wagons[1]->getDistanceBehindLead(), 21);
    EXPECT_EQ(wagons[0]->getConsistIndex(), 1);
    EXPECT_EQ(wagons[1]->getConsistIndex(), 2);
    EXPECT_EQ(wagons[0]->getLeadId(), locomotive->getGID());
    EXPECT_EQ(wagons[0]->getAttr().m_CountryID, 101) << "the head's country";
    EXPECT_TRUE(locomotive->isOnPath()) << "placed on the map's rails";
    for (CTrainWagon* wagon : wagons)
    {
        EXPECT_TRUE(wagon->isOnPath());
        EXPECT_EQ(wagon->getPathAgent(), locomotive->getPathAgent()) << "on the head's agent";
    }
    const CBot* driver = locomotive->getCrewMember();
    ASSERT_NE(driver, nullptr);
    const auto* ai = dynamic_cast<const AI::CTrainAI*>(driver->getActiveController());
    ASSERT_NE(ai, nullptr) << "the driver drives by the train AI";
    // The cast turns the locomotive into its ITrainBody base, so both sides compare as the same
    // pointer type.
    EXPECT_EQ(ai->getTrain(), static_cast<AI::ITrainBody*>(locomotive));
}

TEST_F(TrainMissionTest, TheWaypointSendsTheTrainAlongItsLine)
{
    ASSERT_EQ(wagons.size(), 2u);
    mission->startSinglePlayerCraft();
    // These three keep the worst value of the whole run, so a single bad tick still fails the
    // checks after the loop, without a message for each of the 4000 ticks.
    double farthest = 0;
    double offLine = 0;
    double gapError = 0;
    for (int i = 0; i < 50 * 80; ++i)
    {
        tick();
        const double x = locomotive->getPosition()[0];
        farthest = std::max(farthest, x);
        offLine = std::max(offLine, std::fabs(locomotive->getPosition()[2]));
        for (size_t k = 0; k < wagons.size(); ++k)
        {
            offLine = std::max(offLine, std::fabs(wagons[k]->getPosition()[2]));
            // Subtracting the distance from x is right only while the line runs straight along x
            // and the train heads towards +x. With the locomotive at x = 100 the wagons belong at
            // 89 and 79.
            const double want = x - wagons[k]->getDistanceBehindLead();
            gapError = std::max(gapError, std::fabs(wagons[k]->getPosition()[0] - want));
        }
    }
    EXPECT_GT(farthest, 300) << "it drove east along the line";
    // This bounds the farthest x reached, not the final one, so running past 420 and coming back
    // would fail too.
    EXPECT_LT(farthest, 420) << "and stopped near the waypoint";
    EXPECT_LT(offLine, 0.01) << "on the rails";
    EXPECT_LT(gapError, 0.01) << "the wagons stay coupled behind it";
    EXPECT_TRUE(locomotive->isOnPath());
    EXPECT_NEAR(locomotive->getSpeed(), 0, 0.1) << "stopped at the end";
}
