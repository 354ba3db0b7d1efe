// The ground target search: the area weight and the target classes in an
// area, the area's reach, the rules of free attack, listed targets and the
// enemy aircraft that guard a target.
#include "tests/ai/plane/monitor/PictureTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace picture_test;
using AI::CGroupTacticalPicture;

namespace
{
// Added to a GOT_VEHICLE's config, this makes it the anti-aircraft class, the one that ranks above
// aircraft, tanks and ships.
constexpr const char* kAAA = "detail_type = \"DET_AAA\"\n";

// The tests place bodies first and then ask refresh() for the list. The leader is id 100 of
// country 101; ground() defaults to country 201, an enemy, so a friend has to name its country.
class GroundSearch : public PictureFixture
{
protected:
    void SetUp() override
    {
        PictureFixture::SetUp();
        leader = std::make_unique<CPicturePlane>(host, 100, 101);
        leader->fly(0, 1000, 0);
        leader->priorityType = 3; // a bomber
    }
    // The vector holds pointers, so the returned reference stays valid while more bodies are
    // added. bodies[i] is the i-th body placed.
    CTestGround& ground(int32_t gid, int32_t type, double x, double z, const char* config = "", int16_t country = 201)
    {
        bodies.push_back(std::make_unique<CTestGround>(host, gid, type, country, x, z, config));
        return *bodies.back();
    }
    // The update has to come first, since it fills the track table the search draws from. The list
    // belongs to the picture and is rebuilt only when its 1 s interval is over: a second call on
    // the same picture needs run(picture, 50) before it.
    const AI::TTargetList& refresh(CGroupTacticalPicture& picture, uint32_t priority)
    {
        picture.update(0.02f);
        picture.refreshTargets(1, priority, true);
        return picture.getGroundTargets();
    }
    std::unique_ptr<CPicturePlane> leader;
    std::vector<std::unique_ptr<CTestGround>> bodies;
};
} // namespace

TEST_F(GroundSearch, InAnAreaTheTargetNearerItsCentreRanksFirstByTheAreaWeight)
{
    ground(110, GOT_VEHICLE, 3000, 0);    // at the centre: weight 1
    ground(112, GOT_VEHICLE, 3000, 1000); // 1000 m off: weight 0.5
    CGroupTacticalPicture picture(&host, 100, 4);
    const float centre[3] = {3000, 0, 0};
    picture.setAreaTask(centre, 3000, 0, 1);
    // The search adds a random amount to each score. Seeding, drawing two numbers and seeding
    // again lets the test know the draws in advance, so nothing between the second seeding and the
    // refresh may call rand().
    std::srand(3);
    const float r0 = static_cast<float>((std::rand() & 0x7FFF)), r1 = static_cast<float>((std::rand() & 0x7FFF));
    std::srand(3);
    const AI::TTargetList& list = refresh(picture, AI::PRIORITY_LOW);
    // The lowest score ranks first: about -1 for 110 and +1 for 112. The random part is at most
    // 32767 * 3.051851e-7, about 0.01, and cannot swap them.
    ASSERT_EQ(ids(list), (std::vector<uint32_t>{110, 112}));
    // Row sum minus column sum: (0.5 - 1) - (1 - 0.5) and the reverse.
    EXPECT_FLOAT_EQ(list.begin()->first, r0 * 3.051851e-7f + -0.5f - 0.5f);
    EXPECT_FLOAT_EQ(std::next(list.begin())->first, r1 * 3.051851e-7f + 0.5f + 0.5f);
}

// All five stand on the same spot, so the distance from the centre gives none an advantage and the
// class decides. The expected order differs from the order of the ids.
TEST_F(GroundSearch, InAnAreaTheHigherClassRanksFirst)
{
    ground(110, GOT_TANK, 3000, 0);
    ground(112, GOT_VEHICLE, 3000, 0, kAAA);
    CPicturePlane landed(host, 114, 201);
    landed.fly(3000, 0, 0);
    ground(116, GOT_SHIP, 3000, 0);
    ground(118, GOT_STATIC_VEHICLE, 3000, 0);
    CGroupTacticalPicture picture(&host, 100, 4);
    const float centre[3] = {3000, 0, 0};
    picture.setAreaTask(centre, 3000, 0, 1);
    const AI::TTargetList& list = refresh(picture, AI::PRIORITY_HIGH);
    const std::vector<uint32_t> order = ids(list);
    ASSERT_EQ(order.size(), 5u);
    EXPECT_EQ(order[0], 112u); // anti-aircraft 5
    EXPECT_EQ(order[1], 114u); // aircraft 4
    EXPECT_EQ(order[2], 110u); // tank 3
    EXPECT_EQ(order[3], 116u); // ship 2
    EXPECT_EQ(order[4], 118u); // static vehicle 1

    // Beyond the radius, or with an area more than 5 km from the leader: nothing.
    CGroupTacticalPicture narrow(&host, 100, 4), distant(&host, 100, 4);
    // The radius of 9000 m set below would take in the bodies at 3000 m, so only the area's
    // distance from the leader, 6000 m, can empty the list.
    const float far[3] = {6000, 0, 0};
    narrow.setAreaTask(centre, 10, 0, 1);
    // The tank moves 100 m off the centre, outside the 10 m radius, before the narrow picture
    // samples it. The other four remain.
    bodies[0]->at[0] = 3100;
    EXPECT_EQ(refresh(narrow, AI::PRIORITY_HIGH).size(), 4u);
    distant.setAreaTask(far, 9000, 0, 1);
    EXPECT_TRUE(refresh(distant, AI::PRIORITY_HIGH).empty());
}

TEST_F(GroundSearch, FreeAttackNeedsLowPriorityAndALeaderThatMayAttackTheGround)
{
    ground(110, GOT_TANK, 2000, 0);
    ground(112, GOT_VEHICLE, 0, 2000, kAAA);
    ground(114, GOT_TANK, 0, -2000, "", 101); // a friend
    struct SCase
    {
        const char* name;
        uint32_t priority;
        int32_t leaderType, bombs;
        size_t listed;
    };
    // Two listed means the enemy tank and the gun; the friendly tank never counts. Bombs open the
    // ground to type 1 but not to type 5.
    const SCase cases[] = {
        {"bomber, low", AI::PRIORITY_LOW, 3, 0, 2},
        {"bomber, medium: only guns are candidates, none allowed", AI::PRIORITY_MEDIUM, 3, 0, 0},
        {"bomber, high", AI::PRIORITY_HIGH, 3, 0, 0},
        {"pure fighter, low", AI::PRIORITY_LOW, 1, 0, 0},
        {"fighter with bombs, low", AI::PRIORITY_LOW, 1, 2, 2},
        {"type 5, low", AI::PRIORITY_LOW, 5, 2, 0},
        {"type 6, low", AI::PRIORITY_LOW, 6, 0, 0},
        {"type 8, low", AI::PRIORITY_LOW, 8, 0, 0},
        {"type 7, low", AI::PRIORITY_LOW, 7, 0, 2},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        leader->priorityType = c.leaderType;
        leader->bombs = c.bombs;
        // A new picture for each case: a reused one would still hold the previous case's list
        // until its interval ran out.
        CGroupTacticalPicture picture(&host, 100, 4);
        EXPECT_EQ(refresh(picture, c.priority).size(), c.listed);
    }
}

TEST_F(GroundSearch, ListedShipsAndBuildingsAreAlwaysCandidates)
{
    ground(110, GOT_SHIP, 2000, 0);
    // A block this damaged is not kept in the track table, so it can enter the list only through
    // its listed id.
    CTestBlock ruin(host, 112, 201, 0, 2000);
    ruin.setHealth(0.1f);
    ground(114, GOT_TANK, 0, -2000);
    CGroupTacticalPicture picture(&host, 100, 4);
    picture.setTargetList({110, 112});
    // Two listed ids from no group: the tracks are no candidates; the ship
    // and the ruin are listed anyway.
    EXPECT_EQ(ids(refresh(picture, AI::PRIORITY_HIGH)).size(), 2u);

    // One listed ship that is also a track: twice, under two scores.
    picture.setTargetList({110});
    // Makes the next refresh due. That refresh also runs at low priority, where tracks are
    // candidates, which is why the unlisted tank now appears as well.
    run(picture, 50);
    const std::vector<uint32_t> twice = ids(refresh(picture, AI::PRIORITY_LOW));
    EXPECT_EQ(std::count(twice.begin(), twice.end(), 110u), 2);
    EXPECT_EQ(std::count(twice.begin(), twice.end(), 114u), 1);
}

TEST_F(GroundSearch, TargetsGuardedByMoreEnemyAircraftThanThreeTimesTheFriendsAreLeftAlone)
{
    ground(110, GOT_TANK, 2000, 0);
    std::vector<std::unique_ptr<CPicturePlane>> guards;
    // Two guards against no friends: 2 > 3 * 0, so the tank is dropped. The leader is not counted
    // as a friend, or 2 > 3 * 1 would fail and the tank would be listed.
    for (int i = 0; i < 2; ++i)
    {
        guards.push_back(std::make_unique<CPicturePlane>(host, 120 + 2 * i, 201));
        guards.back()->fly(2000, 500, 300.0 * i);
    }
    CGroupTacticalPicture picture(&host, 100, 4);
    EXPECT_TRUE(refresh(picture, AI::PRIORITY_LOW).empty());
    // Naming the target overrides the guard rule, and here it does so at high priority too, where
    // free attack lists nothing.
    picture.setTargetList({110});
    run(picture, 50);
    EXPECT_EQ(ids(refresh(picture, AI::PRIORITY_HIGH)), std::vector<uint32_t>{110});
    // Three friends near the leader outweigh them.
    std::vector<std::unique_ptr<CPicturePlane>> friends;
    // With one friend 100 m from the leader the limit is 3 * 1, and two guards no longer exceed
    // it.
    friends.push_back(std::make_unique<CPicturePlane>(host, 140, 101));
    friends.back()->fly(100, 1000, 0);
    CGroupTacticalPicture guarded(&host, 100, 4);
    EXPECT_EQ(ids(refresh(guarded, AI::PRIORITY_LOW)), std::vector<uint32_t>{110});
}
