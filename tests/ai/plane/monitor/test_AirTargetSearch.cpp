// The air target search: scores with their seeded jitter, ties, the
// acceptance rules (escorts, climb cost), the task and priority rules and
// the balloons.
#include "tests/ai/plane/monitor/PictureTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace picture_test;
using AI::CGroupTacticalPicture;

namespace
{
class AirSearch : public PictureFixture
{
protected:
    void SetUp() override
    {
        PictureFixture::SetUp();
        leader = std::make_unique<CPicturePlane>(host, 100, 101);
        leader->fly(0, 2000, 0);
    }
    CGroupTacticalPicture& picture()
    {
        if (!m_pPicture)
            m_pPicture = std::make_unique<CGroupTacticalPicture>(&host, 100, skill);
        return *m_pPicture;
    }
    // One update (the tracks) and a refresh.
    const AI::TTargetList& refresh(uint32_t priority)
    {
        picture().update(0.02f);
        picture().refreshTargets(1, priority, false);
        return picture().getAirTargets();
    }
    CPicturePlane& enemy(int32_t gid, double x, double y, double z, int32_t type = 1)
    {
        planes.push_back(std::make_unique<CPicturePlane>(host, gid, 201));
        planes.back()->fly(x, y, z);
        planes.back()->priorityType = type;
        return *planes.back();
    }
    CPicturePlane& mate(int32_t gid, double x, double y, double z)
    {
        planes.push_back(std::make_unique<CPicturePlane>(host, gid, 101));
        planes.back()->fly(x, y, z);
        return *planes.back();
    }

    int32_t skill = 4;
    std::unique_ptr<CPicturePlane> leader;
    std::vector<std::unique_ptr<CPicturePlane>> planes;
    std::unique_ptr<CGroupTacticalPicture> m_pPicture;
};

float jittered(float score, int r1, int r2)
{
    return score * (1 + static_cast<float>(r1) * 3.051851e-7f) + static_cast<float>(r2) * 3.0518510e-10f;
}
} // namespace

TEST_F(AirSearch, TargetsAreScoredByTheirColumnWithTwoSeededDrawsOfJitter)
{
    // Level flight below the leader, equally far, far apart from each
    // other: only the height term differs, 200 m x 0.002 each way.
    enemy(110, 3000, 500, 0);
    enemy(112, 0, 700, 3000);
    std::srand(11);
    const int a1 = (std::rand() & 0x7FFF), a2 = (std::rand() & 0x7FFF), b1 = (std::rand() & 0x7FFF), b2 = (std::rand() & 0x7FFF);
    std::srand(11);
    const AI::TTargetList& list = refresh(AI::PRIORITY_LOW);
    ASSERT_EQ(list.size(), 2u);
    auto first = list.begin();
    EXPECT_EQ(first->second.getId(), 112u); // the higher one scores lower
    EXPECT_FLOAT_EQ(first->first, jittered(-0.4f, b1, b2));
    EXPECT_FLOAT_EQ(std::next(first)->first, jittered(0.4f, a1, a2));
}

TEST_F(AirSearch, ASingleTargetScoresZeroAndTiesAreKeptApartByTheJitter)
{
    enemy(110, 3000, 500, 0);
    std::srand(5);
    (void)std::rand();
    const int r2 = (std::rand() & 0x7FFF);
    std::srand(5);
    const AI::TTargetList& single = refresh(AI::PRIORITY_LOW);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_FLOAT_EQ(single.begin()->first, jittered(0, 0, r2));

    // Two with the same data both stay listed.
    planes.clear();
    enemy(120, 3000, 500, 0, 0); // fighters, but no escorts of each other
    enemy(122, 3000, 500, 0, 0);
    run(picture(), 260);
    EXPECT_EQ(refresh(AI::PRIORITY_LOW).size(), 2u);
}

TEST_F(AirSearch, TheDifferencesOfTimeSpeedClimbAndAspectEnterTheMatrix)
{
    // b is 600 m farther away (6 s at the leader's 360 km/h: 0.1), climbs
    // 2 m/s better (0.4) and is 20 km/h faster (0.2); a flies at the leader
    // (aspect 1, type 3 against 1: 3).
    leader->world[0] = 100;
    leader->maxTAS = 360;
    CPicturePlane& a = enemy(110, 3000, 500, 0);
    a.world[0] = -100;
    CPicturePlane& b = enemy(112, 0, 500, 3600);
    b.climbRate = 12;
    b.maxTAS = 120;
    const AI::TTargetList& list = refresh(AI::PRIORITY_LOW);
    ASSERT_EQ(list.size(), 2u);
    float scores[2] = {};
    for (const auto& [key, ref] : list)
        scores[ref.getId() == 112u] = key;
    // score(a) = M[b][a] = 0.2 + 6/60 + 0.4 + (1 - 3) x 1.5; score(b) = -score(a).
    const float expected = 0.2f + 0.1f + 0.4f - 3.0f;
    // The relative jitter moves a key by at most 1 %.
    EXPECT_NEAR(scores[0], expected, 0.025);
    EXPECT_NEAR(scores[1], -expected, 0.025);
    EXPECT_EQ(list.begin()->second.getId(), 110u);
}

TEST_F(AirSearch, EscortsAboveThreeTimesTheNearFriendsRejectAtLowAndMediumPriority)
{
    enemy(110, 3000, 1500, 0, 3); // a bomber
    for (int i = 0; i < 4; ++i)
        enemy(120 + 2 * i, 3000 + 100 * i, 1500, 200, 1);
    mate(140, 100, 2000, 0);
    EXPECT_EQ(refresh(AI::PRIORITY_LOW).size(), 4u); // each fighter has three escorts: 3 <= 3 x 1
    for (const auto& [key, ref] : picture().getAirTargets())
        EXPECT_NE(ref.getId(), 110u);
    // At high priority nothing is rejected for escorts, but without a task
    // nothing is allowed either; with a target list the bomber comes back.
    picture().setTargetList({110});
    run(picture(), 50);
    EXPECT_EQ(ids(refresh(AI::PRIORITY_HIGH)), std::vector<uint32_t>{110});
}

TEST_F(AirSearch, AClimbLongerThanTheCaptureTimeRejectsATarget)
{
    leader->fly(0, 0, 0, 20, 0, 0);
    enemy(110, 3000, 3500, 0); // (3500 + 100) / 10 = 360 s > 300
    enemy(112, 0, 2000, 3000); // 210 s
    EXPECT_EQ(ids(refresh(AI::PRIORITY_LOW)), std::vector<uint32_t>{112});
}

TEST_F(AirSearch, WithoutATaskPriorityAndTheLeadersRoleDecide)
{
    leader->world[0] = 50;
    enemy(110, 150, 2000, 0, 0).world[0] = -50; // a fighter at 150 m, head-on
    enemy(112, -400, 2000, 0, 3).world[0] = 50; // a bomber at 400 m, closing from behind
    enemy(114, 3000, 2000, 0, 1);               // a fighter far off
    struct SCase
    {
        const char* name;
        uint32_t priority;
        int32_t leaderType, bombs, skill;
        std::vector<uint32_t> listed; // sorted ids
    };
    const SCase cases[] = {
        {"pure fighter, low", AI::PRIORITY_LOW, 1, 0, 4, {110, 112, 114}},
        {"pure fighter, medium: self-defence", AI::PRIORITY_MEDIUM, 1, 0, 4, {110, 112}},
        {"pure fighter, high", AI::PRIORITY_HIGH, 1, 0, 4, {}},
        {"fighter with bombs, low: self-defence", AI::PRIORITY_LOW, 1, 2, 4, {110, 112}},
        {"fighter with bombs, medium", AI::PRIORITY_MEDIUM, 1, 2, 4, {}},
        {"fighter with bombs, low, novice", AI::PRIORITY_LOW, 1, 2, 1, {}},
        {"bomber, low", AI::PRIORITY_LOW, 3, 0, 4, {}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        leader->priorityType = c.leaderType;
        leader->bombs = c.bombs;
        CGroupTacticalPicture fresh(&host, 100, c.skill);
        fresh.update(0.02f);
        fresh.refreshTargets(1, c.priority, false);
        std::vector<uint32_t> got = ids(fresh.getAirTargets());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.listed);
    }
}

TEST_F(AirSearch, AreaAndTargetListRules)
{
    enemy(110, 3000, 2000, 0);
    enemy(112, -3000, 2000, 0);
    const float centre[3] = {3000, 0, 0};
    picture().setAreaTask(centre, 1000, 1, 1);
    const AI::TTargetList& low = refresh(AI::PRIORITY_LOW);
    EXPECT_EQ(low.size(), 2u); // a pure fighter leader keeps the one outside
    picture().setAreaTask(centre, 1000, 1, 1);
    run(picture(), 50);
    EXPECT_EQ(ids(refresh(AI::PRIORITY_MEDIUM)), std::vector<uint32_t>{110});
    picture().setAreaTask(centre, 1000, 0, 1);
    run(picture(), 50);
    EXPECT_TRUE(refresh(AI::PRIORITY_MEDIUM).empty()); // no air attack in this area

    // A listed target, unseen, at high priority; excluded, never.
    host.visibility[110] = 0;
    picture().setTargetList({110});
    run(picture(), 50);
    EXPECT_EQ(ids(refresh(AI::PRIORITY_HIGH)), std::vector<uint32_t>{110});
    picture().setTargetExcluded(110, false);
    run(picture(), 50);
    EXPECT_TRUE(refresh(AI::PRIORITY_HIGH).empty());
}

TEST_F(AirSearch, AnAircraftStandingOnTheGroundIsNoAirTargetOnceItMovesOrFliesItIs)
{
    // A flight parked at its field 8 km away: no air target for a fighter
    // on its route; rolling for take-off, and in the air, it is one.
    CPicturePlane& parked = enemy(110, 8000, 0, 0);
    EXPECT_TRUE(refresh(AI::PRIORITY_LOW).empty());
    parked.fly(8000, 0, 0, 20, 0, 0);
    run(picture(), 60);
    EXPECT_EQ(ids(refresh(AI::PRIORITY_LOW)), std::vector<uint32_t>{110});
    parked.fly(8000, 300, 0);
    run(picture(), 60);
    EXPECT_EQ(ids(refresh(AI::PRIORITY_LOW)), std::vector<uint32_t>{110});
}

TEST_F(AirSearch, UnseenTargetsAreNotCandidatesUnlessNearerThanSureDetection)
{
    enemy(110, 3000, 2000, 0);
    enemy(112, 0, 2000, 50);
    host.defaultVisibility = 0.4f;
    EXPECT_EQ(ids(refresh(AI::PRIORITY_LOW)), std::vector<uint32_t>{112});
    for (float factor : host.factors)
        EXPECT_EQ(factor, 0);
}

TEST_F(AirSearch, BalloonsScoreWithoutJitterSoEqualOnesAreListedOnceAndClimbNeverRejectsThem)
{
    leader->fly(0, 0, 0, 20, 0, 0);
    CTestBalloon a(host, 110, 201, 2000, 4000, 0), b(host, 112, 201, 2000, 4000, 0); // a 410 s climb
    CTestBalloon friendly(host, 114, 101, 0, 500, 2000);
    std::srand(1);
    EXPECT_EQ(ids(refresh(AI::PRIORITY_LOW)), std::vector<uint32_t>{110});
    EXPECT_EQ(picture().getAirTargets().begin()->first, 0);

    // Medium priority without a task: only within the class's range, from class 3.
    CGroupTacticalPicture medium(&host, 100, 4);
    a.at[0] = 500, a.at[1] = 0;
    b.at[0] = 5000;
    medium.update(0.02f);
    medium.refreshTargets(1, AI::PRIORITY_MEDIUM, false);
    EXPECT_EQ(ids(medium.getAirTargets()), std::vector<uint32_t>{110});
}
