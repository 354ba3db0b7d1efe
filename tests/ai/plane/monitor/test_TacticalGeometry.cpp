// The picture's arithmetic by its worked cases: closing factor, attack
// advantage, the stepped intercept, climb and flight times (the speeds the
// aircraft files give in km/h), the closing times, the skill tables, and
// the three collision forecasts over the tracked objects.
#include "tests/ai/plane/monitor/PictureTestHost.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace picture_test;
using AI::CGroupTacticalPicture;
using AI::kNever;

// The courses count by their alignment whichever way b flies, so 1 comes out for both a tail chase
// and a head-on pass, while a's own velocity has to point towards b. A zero velocity has no
// direction and must yield 0 rather than a division by zero.
TEST(TacticalGeometry, ClosingFactorAndAttackAdvantageWeighAimAndHeight)
{
    const float a[3] = {0, 0, 0}, b[3] = {1000, 0, 0};
    const float east[3] = {100, 0, 0}, west[3] = {-50, 0, 0}, north[3] = {0, 0, 50}, none[3] = {0, 0, 0};
    EXPECT_FLOAT_EQ(AI::closingFactor(a, east, b, east), 1);
    EXPECT_FLOAT_EQ(AI::closingFactor(a, east, b, west), 1) << "head-on counts as much as a tail chase";
    EXPECT_FLOAT_EQ(AI::closingFactor(a, east, b, north), 0) << "crossing at right angles";
    EXPECT_FLOAT_EQ(AI::closingFactor(a, west, b, west), 0) << "flying away from b";
    EXPECT_FLOAT_EQ(AI::closingFactor(a, none, b, east), 0);

    // Aimed straight at b: the height factor over the distance.
    struct SCase
    {
        float above, factor;
    };
    // Above b the factor rises as 1 + height / 250 and is capped at 2: 100 m gives 1.4. Below b it
    // falls as 1 - depth / 500 and is held at 0.5, so 100 m below gives 0.8 and both 250 m and 400
    // m below give 0.5.
    for (const SCase c : {SCase{250, 2}, SCase{500, 2}, SCase{100, 1.4f}, SCase{0, 1}, SCase{-100, 0.8f},
                          SCase{-250, 0.5f}, SCase{-400, 0.5f}})
    {
        const float high[3] = {0, c.above, 0};
        // The velocity repeats the offset from the high point to b, so the aim is perfect in every
        // case and only height and distance shape the result.
        const float aim[3] = {1000, -c.above, 0};
        const float distance = std::hypot(1000.0f, c.above);
        EXPECT_NEAR(AI::attackAdvantage(high, aim, b, aim), c.factor / distance, 1e-7) << c.above << " m above";
    }
    // Coinciding points have zero distance, which must not be divided by.
    EXPECT_EQ(AI::attackAdvantage(a, east, a, east), 0) << "one point";
}

// The last three arguments are the step in seconds, the look-ahead in seconds and the greatest gap
// in metres that still counts as an intercept. The result is a whole number of steps, namely the
// end of the step that stopped the search, not the moment of closest approach.
TEST(TacticalGeometry, TheSteppedInterceptStopsWhenAStepGainsNothing)
{
    const float a[3] = {0, 0, 0}, toward[3] = {100, 0, 0}, away[3] = {-10, 0, 0}, still[3] = {0, 0, 0};
    const float b[3] = {3000, 500, 0}, far[3] = {100000, 0, 0}, near[3] = {1000, 0, 0};
    // 3000 m closed at 100 m/s: met at 30 s, the step after gains nothing.
    EXPECT_FLOAT_EQ(CGroupTacticalPicture::interceptGeometry(a, toward, b, still, 5, 90, 2000), 35);
    // Already separating: the first step, if it is still close enough.
    EXPECT_FLOAT_EQ(CGroupTacticalPicture::interceptGeometry(a, away, near, still, 5, 90, 2000), 5);
    // After one step the gap is 1050 m, over the 1000 m allowed, so the same geometry that gave 5
    // s now gives no intercept.
    EXPECT_EQ(CGroupTacticalPicture::interceptGeometry(a, away, near, still, 5, 90, 1000), kNever);
    // The look-ahead ends a long chase far from the target.
    EXPECT_EQ(CGroupTacticalPicture::interceptGeometry(a, toward, far, still, 5, 90, 2000), kNever);
}

TEST(TacticalGeometry, ClosingTimesHorizontalAndVertical)
{
    const float a[3] = {0, 0, 0}, va[3] = {100, 10, 0};
    const float b[3] = {1000, 500, 0}, slower[3] = {50, 0, 0}, same[3] = {100, 0, 0};
    // Height and climb play no part: 1000 m at 100 - 50 = 50 m/s gives 20 s, despite b being 500 m
    // higher. With equal speeds the gap never closes, and kNever stands in for a division by zero.
    EXPECT_FLOAT_EQ(CGroupTacticalPicture::horizontalClosingTime(a, va, b, slower), 20);
    EXPECT_EQ(CGroupTacticalPicture::horizontalClosingTime(a, va, b, same), kNever);

    const float level[3] = {0, 49, 0}, above[3] = {0, 60, 0}, below[3] = {0, -60, 0};
    const float climbing[3] = {0, 4, 0}, fast[3] = {0, 16, 0};
    EXPECT_EQ(CGroupTacticalPicture::verticalClosingTime(a, va, level, climbing), 0) << "49 m counts as level";
    EXPECT_FLOAT_EQ(CGroupTacticalPicture::verticalClosingTime(a, va, above, climbing), 10) << "60 m at 6 m/s";
    EXPECT_EQ(CGroupTacticalPicture::verticalClosingTime(a, va, above, fast), kNever) << "the higher one climbs faster";
    // Here a is the higher one and climbs at 10 m/s against 4, so the gap below it widens.
    EXPECT_EQ(CGroupTacticalPicture::verticalClosingTime(a, va, below, climbing), kNever) << "climbing away";
}

TEST(TacticalGeometry, SkillClassesAndTheirTables)
{
    struct SCase
    {
        int32_t skillClass;
        float margin, limit;
    };
    // Class 7 lies outside the table and takes the same row as class 1, so an unexpected class
    // gets the tightest limits instead of reading past the end.
    for (const SCase c : {SCase{0, 100, 1000}, SCase{1, 0, 250}, SCase{2, 50, 500}, SCase{3, 75, 750},
                          SCase{4, 100, 1000}, SCase{7, 0, 250}})
    {
        EXPECT_EQ(CGroupTacticalPicture::getAltitudeMargin(c.skillClass), c.margin) << c.skillClass;
        EXPECT_EQ(CGroupTacticalPicture::getClassDistanceLimit(c.skillClass), c.limit) << c.skillClass;
    }
}

class Geometry : public PictureFixture
{
protected:
    // An aircraft (5 m radius) in the body list.
    CPicturePlane& plane(int32_t gid, int16_t country, double x, double y, double z, float vx = 0, float vz = 0)
    {
        // The planes are held by pointer so that the references handed out by plane() survive when
        // the vector grows. Tests keep such references while adding further aircraft.
        planes.push_back(std::make_unique<CPicturePlane>(host, gid, country));
        CPicturePlane& p = *planes.back();
        p.fly(x, y, z, vx, 0, vz);
        p.setRadiusOverride(0, 5);
        return p;
    }
    std::vector<std::unique_ptr<CPicturePlane>> planes;
};

TEST_F(Geometry, ClimbAndFlightTimesConvertTheConfiguredSpeeds)
{
    CPicturePlane& p = plane(100, 101, 0, 1000, 0);
    p.climbRate = 10;   // climb time = altitude / 10
    p.maxTAS = 360;     // km/h: 100 m/s
    p.climbCAS = 180;   // km/h: 50 m/s
    EXPECT_FLOAT_EQ(CGroupTacticalPicture::climbTimeTo(&p, 3000), 200);
    EXPECT_EQ(CGroupTacticalPicture::climbTimeTo(&p, 500), 0);
    // The sum is (2000 + 100 - 1000) / 10 = 110 s. With 900 in place of 2000 nothing is left to
    // climb, and the result is 0.
    EXPECT_FLOAT_EQ(CGroupTacticalPicture::climbTimeBetween(&p, 2000, 100, 1000), 110);
    EXPECT_EQ(CGroupTacticalPicture::climbTimeBetween(&p, 900, 100, 1000), 0);
    EXPECT_EQ(CGroupTacticalPicture::climbTimeBetween(nullptr, 2000, 100, 1000), 0);

    const float from[3] = {0, 1000, 0}, up[3] = {10000, 2000, 0}, down[3] = {10000, 500, 0};
    // 100 s of climb covering 5000 m at 50 m/s, the other 5000 m at 100 m/s.
    EXPECT_FLOAT_EQ(CGroupTacticalPicture::timeToReach(&p, from, up), 150);
    // A lower goal costs nothing extra: 10000 m are flown at 100 m/s, and the 500 m of descent do
    // not enter the time.
    EXPECT_FLOAT_EQ(CGroupTacticalPicture::timeToReach(&p, from, down), 100);
    EXPECT_EQ(CGroupTacticalPicture::timeToReach(nullptr, from, up), 0);
    const float level[3] = {10000, 1000, 0}, coming[3] = {-50, 0, 0};
    // 100 s to where it is, by when it has come 5000 m closer.
    EXPECT_FLOAT_EQ(CGroupTacticalPicture::timeToIntercept(&p, from, level, coming), 50);
    p.maxTAS = 0;
    // A top speed of zero must lead to kNever, not to a division by it.
    EXPECT_EQ(CGroupTacticalPicture::timeToReach(&p, from, up), kNever);
}

TEST_F(Geometry, TheSkillClassOfBombersIsCoarser)
{
    CPicturePlane& leader = plane(100, 101, 0, 1000, 0);
    struct SCase
    {
        int32_t priorityType, skill, skillClass;
    };
    // Types 1 and 2 keep their skill as the class. Type 3 is folded into fewer classes, with
    // skills 4 and 3 both giving 2 and skill 2 giving 1.
    for (const SCase c : {SCase{1, 4, 4}, SCase{2, 3, 3}, SCase{3, 4, 2}, SCase{3, 3, 2}, SCase{3, 2, 1}})
    {
        leader.priorityType = c.priorityType;
        CGroupTacticalPicture picture(&host, 100, c.skill);
        EXPECT_EQ(picture.getSkillClass(nullptr), c.skillClass) << c.priorityType << ", skill " << c.skill;
    }
    CGroupTacticalPicture nobody(&host, 999, 3);
    EXPECT_EQ(nobody.getSkillClass(nullptr), 3) << "without an aircraft: the skill itself";
}

TEST_F(Geometry, TheAirForecastSolvesTheFirstTouchOfTheSweptRadius)
{
    CPicturePlane& leader = plane(100, 101, 0, 1000, 0, 100);
    CPicturePlane& other = plane(110, 101, 200, 1000, 0, -100);
    CPicturePlane& abeam = plane(112, 101, 5, 1000, 0, 100);
    CPicturePlane& far = plane(114, 101, 0, 1000, 500, 100);
    CGroupTacticalPicture picture(&host, 100, 4);
    // The update is what makes the objects tracked. Aircraft created after it stay unknown to the
    // forecasts until the next one.
    picture.update(0.02f);
    // 200 m at 200 m/s; at 0.8 of the 250 m horizon the swept radius is
    // (0.8 x 1.5 + 0.2) x 10 = 14 m.
    EXPECT_NEAR(picture.collisionTimePlanes(&leader, &other, 250, 1.5f, 16), (200 - 14) / 200.0f, 1e-5);
    EXPECT_EQ(picture.collisionTimePlanes(&leader, &abeam, 250, 1.5f, 16), 0) << "already within the radius";
    EXPECT_EQ(picture.collisionTimePlanes(&leader, &far, 250, 1.5f, 16), kNever) << "at rest, beyond the horizon";
    EXPECT_EQ(picture.collisionTimePlanes(&leader, &other, 250, 1.5f, 0), kNever) << "no steps";
    CPicturePlane& late = plane(116, 101, 100, 1000, 0, -100);
    EXPECT_EQ(picture.collisionTimePlanes(&leader, &late, 250, 1.5f, 16), kNever) << "not tracked yet";
    // The world array holds velocity: at 100 m/s both now fly alike, 200 m apart, with no closing
    // speed. The new value takes effect without another update, so the forecast reads the motion
    // at the time of the call.
    other.world[0] = 100;
    EXPECT_EQ(picture.collisionTimePlanes(&leader, &other, 250, 1.5f, 16), kNever) << "separating";
}

TEST_F(Geometry, TheGroundForecastEndsWithTheElapsedTimeOnceClose)
{
    CPicturePlane& leader = plane(100, 101, 0, 0, 0, 10);
    CPicturePlane& other = plane(110, 101, 80, 0, 0, -10);
    CPicturePlane& close = plane(112, 101, 0, 0, 10);
    CGroupTacticalPicture picture(&host, 100, 4);
    picture.update(0.02f);
    EXPECT_EQ(picture.groundCollisionTime(&leader, &close, 100, 1, 16), 0) << "within 2 x 5 + 5 m";
    // Stretches of 100 / 20 / 16 = 0.3125 s; the gap is below 15 m after
    // the eleventh (11.25 m), before the solved touch at 3.5 s.
    EXPECT_FLOAT_EQ(picture.groundCollisionTime(&leader, &other, 100, 1, 16), 11 * 0.3125f);
    other.world[0] = 10;
    EXPECT_EQ(picture.groundCollisionTime(&leader, &other, 100, 1, 16), kNever) << "running alongside";
}

TEST_F(Geometry, TheNearestAirCollisionUsesTheClassOfTheLeaderAndIsCached)
{
    // A bomber flight at skill 4: class 2, horizon 300 m, radius factor 2.25.
    CPicturePlane& leader = plane(100, 101, 0, 1000, 0, 100);
    leader.priorityType = 3;
    CPicturePlane& other = plane(110, 201, 290, 1000, 0, -100);
    plane(112, 101, -100, 1000, 0, 100); // behind: more than 135 degrees off the nose
    CGroupTacticalPicture picture(&host, 100, 4);
    picture.update(0.02f);
    const AI::SCollisionForecast found = picture.getNearestAirCollision(0.5f);
    ASSERT_EQ(found.object.getId(), 110u);
    // The radius grows linearly with the share of the horizon: u is about 0.967, the swept radius
    // about 22.1 m and the touch about 1.34 s away.
    const float u = 290.0f / 300, swept = (u * 2.25f + 1 - u) * 10;
    EXPECT_NEAR(found.time, (290 - swept) / 200, 1e-4);

    other.fly(0, 1000, 2000, 0, 0, 0);
    EXPECT_EQ(picture.getNearestAirCollision(0.5f).object.getId(), 110u) << "cached for its period";
    // Twenty-five updates of 0.02 s make up the 0.5 s period, after which the next call computes
    // afresh and finds the other aircraft 2000 m off.
    for (int i = 0; i < 25; ++i)
        picture.update(0.02f);
    EXPECT_FALSE(picture.getNearestAirCollision(0.5f).namesObject());
    other.fly(290, 1000, 0, -100, 0, 0);
    // Finding nothing is cached as well, so the aircraft put back on a collision course stays
    // unseen until the period ends or reset() is called.
    EXPECT_FALSE(picture.getNearestAirCollision(0.5f).namesObject()) << "still cached";
    picture.reset();
    EXPECT_TRUE(picture.getNearestAirCollision(0.5f).namesObject()) << "reset expires the cache";
}

TEST_F(Geometry, TheNearestGroundCollisionLooksAheadOnly)
{
    plane(100, 101, 0, 0, 0, 10);
    // Both neighbours are 12 m away, inside the 2 x 5 + 5 m that count as touching, so only their
    // direction from the leader tells them apart. The time is therefore 0.
    plane(110, 101, 12, 0, 0, 0).world[2] = 10; // moving, abeam and close
    plane(112, 101, -12, 0, 0, 10);             // behind
    CGroupTacticalPicture picture(&host, 100, 4);
    picture.update(0.02f);
    const AI::SCollisionForecast found = picture.getNearestGroundCollision(0.5f);
    EXPECT_EQ(found.object.getId(), 110u);
    EXPECT_EQ(found.time, 0);
    CGroupTacticalPicture nobody(&host, 999, 4);
    EXPECT_FALSE(nobody.getNearestGroundCollision(0.5f).namesObject());
}

TEST_F(Geometry, FriendsInTheFireConeOrOnTheLineOfFireBlockIt)
{
    plane(100, 101, 0, 1000, 0, 100);
    CPicturePlane& mate = plane(110, 101, 500, 1000, 0, 100);
    CPicturePlane& enemy = plane(120, 201, 400, 1000, 0, 100);
    CGroupTacticalPicture picture(&host, 100, 4);
    picture.update(0.02f);
    const float ahead[3] = {1, 0, 0};
    // The mate at 500 m blocks although an enemy stands nearer on the same line at 400 m, so being
    // on the friendly side decides, not being first in line.
    EXPECT_FALSE(picture.isFireConeClear(1000, 10, 0.5f));
    EXPECT_FALSE(picture.isLineOfFireClear(ahead, 1000, 2));
    EXPECT_TRUE(picture.isLineOfFireClear(ahead, 400, 2)) << "beyond the range";

    // 46 degrees off the path it no longer counts; 31 degrees is outside a
    // 10 degree cone.
    const float off = 46 * 0.017453292f;
    mate.fly(500 * std::cos(off), 1000, 500 * std::sin(off), 100, 0, 0);
    // The line of fire answers for the mate's new place at once, while the cone keeps its earlier
    // answer for 0.5 s and needs the reset below.
    EXPECT_TRUE(picture.isLineOfFireClear(ahead, 1000, 2));
    picture.reset();
    mate.fly(500, 1000, 300, 100, 0, 0);
    EXPECT_TRUE(picture.isFireConeClear(1000, 10, 0.5f)) << "the enemy on the nose never blocks";
    mate.fly(500, 1000, 0, 100, 0, 0);
    EXPECT_TRUE(picture.isFireConeClear(1000, 10, 0.5f)) << "cached for its period";
    mate.setHealth(0);
    picture.reset();
    // The mate is still dead ahead at 500 m, so its zero health alone clears the cone.
    EXPECT_TRUE(picture.isFireConeClear(1000, 10, 0.5f)) << "a dead friend";
    (void)enemy;

    CGroupTacticalPicture nobody(&host, 999, 4);
    // With no aircraft to fire from, both checks report clear.
    EXPECT_TRUE(nobody.isFireConeClear(1000, 10, 0.5f));
    EXPECT_TRUE(nobody.isLineOfFireClear(ahead, 1000, 2));
}

TEST_F(Geometry, FriendsNearTheLeaderAreCountedWithinTheSkillsRadius)
{
    plane(100, 101, 0, 1000, 0, 100);
    plane(110, 101, 150, 1000, 0, 100);
    plane(112, 101, 250, 1000, 0, 100);
    plane(114, 101, 0, 0, 100); // on the ground, stopped
    CGroupTacticalPicture ace(&host, 100, 4);
    ace.update(0.02f);
    EXPECT_EQ(ace.countFriendsNearLeader(1), 1) << "200 m at skill 4";
    // The centroid includes the leader although the count does not: (0 + 150) / 2 = 75. The wider
    // radius below takes in the third aircraft too, giving (0 + 150 + 250) / 3.
    EXPECT_FLOAT_EQ(ace.getFriendsCentroid()[0], 75);
    EXPECT_FLOAT_EQ(ace.getFriendsCentroid()[1], 1000);
    CGroupTacticalPicture novice(&host, 100, 1);
    novice.update(0.02f);
    EXPECT_EQ(novice.countFriendsNearLeader(1), 2) << "300 m at skill 1";
    EXPECT_FLOAT_EQ(novice.getFriendsCentroid()[0], 400 / 3.0f);
    // Every aircraft here belongs to country 101, so there is nothing to target.
    EXPECT_EQ(novice.countTargets(false, false), 0);
    CGroupTacticalPicture nobody(&host, 999, 4);
    EXPECT_EQ(nobody.countFriendsNearLeader(1), 0);
}
