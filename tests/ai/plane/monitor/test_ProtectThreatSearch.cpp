// Threats to protected objects: which enemies can reach them within the
// look-ahead, how they rank (no jitter), and the main threat.
#include "tests/ai/plane/monitor/PictureTestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace picture_test;
using AI::CGroupTacticalPicture;

namespace
{
class ProtectSearch : public PictureFixture
{
protected:
    void SetUp() override
    {
        PictureFixture::SetUp();
        leader = std::make_unique<CPicturePlane>(host, 100, 101);
        leader->fly(0, 2000, 0);
        covered = std::make_unique<CTestBlock>(host, 90, 101, 0, 0);
    }
    CPicturePlane& enemy(int32_t gid, double x, double y, double z)
    {
        planes.push_back(std::make_unique<CPicturePlane>(host, gid, 201));
        planes.back()->fly(x, y, z);
        return *planes.back();
    }
    std::unique_ptr<CPicturePlane> leader;
    std::unique_ptr<CTestBlock> covered;
    std::vector<std::unique_ptr<CPicturePlane>> planes;
};
} // namespace

TEST_F(ProtectSearch, OnlyEnemiesThatReachAProtectedObjectWithinTheLookAheadAreListed)
{
    enemy(110, 1500, 1000, 0);          // within 2000 m: 5 s
    enemy(112, 2500, 1000, 0);          // standing off: never
    CPicturePlane& closing = enemy(114, 6500, 1000, 0);
    CPicturePlane& leaving = enemy(116, 0, 1000, 4500);
    CGroupTacticalPicture picture(&host, 100, 4);
    picture.setProtectedList({90, 555});
    picture.update(0.02f);
    // Five seconds on: the tracks learn 100 m/s towards and away.
    closing.at[0] = 6000;
    leaving.at[2] = 5000;
    run(picture, 252);
    ASSERT_FLOAT_EQ(picture.getTracks().at(114).velocity[0], -100);
    picture.refreshTargets(1, AI::PRIORITY_LOW, true);
    const AI::TTargetList& list = picture.getAirTargets();
    ASSERT_EQ(ids(list), (std::vector<uint32_t>{110, 114}));
    // 5 s against 65 s (6000 m at 100 m/s, in 5 s steps, until it passes).
    EXPECT_FLOAT_EQ(list.begin()->first, (5 - 65) * 0.05f);
    EXPECT_FLOAT_EQ(std::next(list.begin())->first, (65 - 5) * 0.05f);
    EXPECT_TRUE(picture.getGroundTargets().empty());
    for (float factor : host.factors)
        EXPECT_EQ(factor, 1);
}

TEST_F(ProtectSearch, EqualThreatsScoreAlikeAndOnlyTheFirstIsListed)
{
    enemy(110, 1500, 1000, 0);
    enemy(112, 1500, 1000, 0);
    CGroupTacticalPicture picture(&host, 100, 4);
    picture.setProtectedList({90});
    picture.update(0.02f);
    picture.refreshTargets(1, AI::PRIORITY_LOW, true);
    EXPECT_EQ(ids(picture.getAirTargets()), std::vector<uint32_t>{110});

    // Without a resolvable protected object nothing is accepted.
    CGroupTacticalPicture nothing(&host, 100, 4);
    nothing.setProtectedList({555});
    nothing.update(0.02f);
    nothing.refreshTargets(1, AI::PRIORITY_LOW, true);
    EXPECT_TRUE(nothing.getAirTargets().empty());
}

TEST_F(ProtectSearch, TheMainThreatIsTheEnemyWithTheLowestDangerScore)
{
    leader->fly(0, 500, 0);
    enemy(110, 0, 500, 800);   // 943 m from the object, 800 m from the leader
    enemy(112, 0, 500, 1500);  // between 1000 and 2000 m: never intercepts, scores huge
    enemy(114, 0, 500, -2500); // beyond 2000 m: behind all
    CGroupTacticalPicture picture(&host, 100, 4);
    picture.setProtectedList({90});
    picture.update(0.02f);

    AI::STargetEntry main = picture.findMainThreat(2.5f);
    EXPECT_EQ(main.target.getId(), 110u);
    const float m = std::sqrt(500.0f * 500 + 800 * 800), n = 800;
    const float f = std::fabs(m - n) * 2 / 1000;
    EXPECT_NEAR(main.score, m / 1000 + n / 1000 * (1 - f), 1e-5);

    // Cached for its interval; an ignored enemy does not count.
    picture.excludeTarget(110, 60);
    EXPECT_EQ(picture.findMainThreat(2.5f).target.getId(), 110u);
    run(picture, 130);
    main = picture.findMainThreat(2.5f);
    EXPECT_EQ(main.target.getId(), 112u);
    EXPECT_GT(main.score, 1e30f);
    EXPECT_LT(main.score, AI::kNever);

    planes[1]->setHealth(0);
    picture.reset();
    main = picture.findMainThreat(2.5f);
    EXPECT_EQ(main.target.getId(), 114u);
    EXPECT_GE(main.score, AI::kNever);

    // Without protected objects the last answer stays.
    picture.clearTask();
    picture.reset();
    EXPECT_EQ(picture.findMainThreat(2.5f).target.getId(), 114u);
}
