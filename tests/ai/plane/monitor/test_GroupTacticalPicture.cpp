// The picture's own upkeep: the track table's 5 s rebuild and what it
// keeps, the accelerations, the ignore list, tasks, the refresh, the
// nearest-enemy, along-direction, airfield and point-of-interest queries,
// and the matrix's out-of-range access.
#include "tests/ai/plane/monitor/PictureTestHost.h"
#include "tests/ai/plane/pilot/PilotTestHost.h"

#include "platform/core/Print.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace picture_test;
using AI::CGroupTacticalPicture;

namespace
{
// Answers from the table as last rebuilt, so a change in the world can take up to 5 s to show
// here.
bool tracked(const CGroupTacticalPicture& picture, int32_t id) { return picture.getTracks().count(id) != 0; }
} // namespace

// The enemy reports zero speed throughout and is moved by hand, so the velocity found can only
// come from the change of position between two rebuilds.
TEST_F(PictureFixture, TracksAreRebuiltEveryFiveSecondsWithTheirVelocityOverThatTime)
{
    CPicturePlane leader(host, 100, 101);
    leader.fly(0, 1000, 0, 50, 0, 0);
    CPicturePlane enemy(host, 110, 201);
    enemy.fly(2000, 1000, 0, 0, 0, 0);
    CGroupTacticalPicture picture(&host, 100, 4);

    picture.update(0.02f);
    ASSERT_TRUE(tracked(picture, 100));
    ASSERT_TRUE(tracked(picture, 110));
    // The reference is used across the rebuild below, which relies on the table keeping the entry
    // of an object that is still tracked.
    const AI::STrackedObject& track = picture.getTracks().at(110);
    EXPECT_EQ(track.position[0], 2000);
    EXPECT_EQ(track.velocity[0], 0); // a new track stands still

    // Between rebuilds the tracks keep their last sample.
    enemy.at[0] = 2500;
    enemy.at[2] = -100;
    int ticks = 1;
    // The changed position shows that the rebuild has happened; the limit of 400 ends the loop if
    // it never does. The first update is already counted, and 5 s / 0.02 s is 250 ticks, with two
    // more allowed for rounding in the timer.
    while (track.position[0] == 2000 && ticks < 400)
    {
        picture.update(0.02f);
        ++ticks;
    }
    EXPECT_GE(ticks, 250);
    EXPECT_LE(ticks, 252);
    EXPECT_EQ(track.position[0], 2500);
    EXPECT_FLOAT_EQ(track.velocity[0], 100); // 500 m over 5 s
    EXPECT_FLOAT_EQ(track.velocity[2], -20);
    EXPECT_FLOAT_EQ(track.horizontalVelocity[0], 100);
    EXPECT_EQ(track.horizontalVelocity[1], 0);
    // The timer counts down and has just been set back to the full period by the rebuild that
    // ended the loop.
    EXPECT_FLOAT_EQ(picture.getRebuildTimer(), 5);
}

TEST_F(PictureFixture, TheTrackTableHoldsLiveObjectsOfTheTrackedKindsWithinTenKilometres)
{
    CPicturePlane leader(host, 100, 101);
    leader.fly(0, 1000, 0);
    struct SCase
    {
        const char* name;
        int32_t type;
        float health; // < 0: not set
        bool enabled;
        double x;
        bool tracked;
    };
    // The values sit close on both sides of each limit: health 0.0002 is tracked and 0.00005 is
    // not, 9999 m is tracked and 10001 m is not. Debris and groups are left out by kind, though
    // alive and near.
    const SCase cases[] = {
        {"vehicle", GOT_VEHICLE, -1, true, 500, true},
        {"vehicle barely alive", GOT_VEHICLE, 0.0002f, true, 500, true},
        {"vehicle dead", GOT_VEHICLE, 0.00005f, true, 500, false},
        {"vehicle disabled", GOT_VEHICLE, -1, false, 500, false},
        {"tank", GOT_TANK, -1, true, 500, true},
        {"static vehicle", GOT_STATIC_VEHICLE, -1, true, 500, true},
        {"ship", GOT_SHIP, -1, true, 500, true},
        {"submarine", GOT_SUBMARINE, 0.5f, true, 500, true},
        {"platform", GOT_PHYS_PLATFORM, -1, true, 500, true},
        {"debris", GOT_TRASH, -1, true, 500, false},
        {"group", GOT_GROUP, -1, true, 500, false},
        {"vehicle at 10 km", GOT_VEHICLE, -1, true, 9999, true},
        {"vehicle beyond 10 km", GOT_VEHICLE, -1, true, 10001, false},
    };
    std::vector<std::unique_ptr<CTestGround>> bodies;
    int32_t gid = 200;
    for (const SCase& c : cases)
    {
        auto body = std::make_unique<CTestGround>(host, gid++, c.type, 201, c.x, 0);
        body->at[1] = 1000; // level with the leader: the distance is x
        if (c.health >= 0)
            body->setHealth(c.health);
        body->setEnabled(c.enabled);
        bodies.push_back(std::move(body));
    }
    // Buildings drop out at a far higher health than vehicles: 0.5 is still tracked, 0.4 is not.
    CTestBlock standing(host, 300, 201, 500, 0), ruined(host, 301, 201, 500, 0);
    standing.setHealth(0.5f);
    ruined.setHealth(0.4f);
    CPicturePlane alive(host, 310, 201), dead(host, 312, 201);
    alive.fly(500, 1000, 0);
    dead.fly(500, 1000, 0);
    // An aircraft counts as dead at 0.005, a health at which a vehicle would still be tracked.
    dead.setHealth(0.005f);

    CGroupTacticalPicture picture(&host, 100, 4);
    picture.update(0.02f);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(tracked(picture, bodies[i]->getGID()), cases[i].tracked) << cases[i].name;
    EXPECT_TRUE(tracked(picture, 300));
    EXPECT_FALSE(tracked(picture, 301));
    EXPECT_TRUE(tracked(picture, 310));
    EXPECT_FALSE(tracked(picture, 312));
    EXPECT_TRUE(tracked(picture, 100)); // the leader itself
    // The pilot rides in its aircraft: not a root body, not listed.

    // The dead and the vanished leave at the next rebuild.
    alive.setHealth(0);
    // Only the world forgets the body; the object itself lives on in the vector, so its id can
    // still be asked for below.
    host.remove(bodies[0].get());
    // 251 ticks are 5.02 s, just past the next rebuild. The barely alive vehicle has to survive
    // it, which shows that the table was refreshed and not merely emptied.
    run(picture, 251);
    EXPECT_FALSE(tracked(picture, 310));
    EXPECT_FALSE(tracked(picture, bodies[0]->getGID()));
    EXPECT_TRUE(tracked(picture, bodies[1]->getGID()));
}

TEST_F(PictureFixture, FlyingObjectsOutOfTheCockpitViewAreNotTracked)
{
    CPicturePlane leader(host, 100, 101);
    leader.fly(0, 1000, 0, 50, 0, 0);
    // The leader flies towards +x, so the bodies at x = -500 are the ones it cannot see.
    leader.blindBehind = true;
    CPicturePlane behind(host, 110, 201), ahead(host, 112, 201), parked(host, 114, 201);
    behind.fly(-500, 1000, 0, 50, 0, 0);
    ahead.fly(500, 1000, 0, 50, 0, 0);
    // It is behind the leader like the first aircraft and yet tracked, because the view test
    // applies to flying objects only. The truck is tracked for the same reason.
    parked.fly(-500, 0, 0); // on the ground, standing: not flying
    CTestGround truck(host, 120, GOT_VEHICLE, 201, -500, 0);

    CGroupTacticalPicture picture(&host, 100, 4);
    picture.update(0.02f);
    EXPECT_FALSE(tracked(picture, 110));
    EXPECT_TRUE(tracked(picture, 112));
    EXPECT_TRUE(tracked(picture, 114));
    EXPECT_TRUE(tracked(picture, 120));
}

// Samples fall on the odd ticks. The first one only stores a velocity to compare with, so an
// acceleration needs a second sample two ticks later.
TEST_F(PictureFixture, AircraftAccelerationsAreSampledEverySecondTick)
{
    CPicturePlane leader(host, 100, 101);
    leader.fly(0, 1000, 0, 10, 0, 0);
    CGroupTacticalPicture picture(&host, 100, 4);
    const float dt = 0.02f;
    picture.update(dt); // tick 1 samples: a new track only measures its velocity
    const AI::STrackedObject& track = picture.getTracks().at(100);
    EXPECT_EQ(track.acceleration[0], 0) << "not from rest to 10 m/s in one tick";
    EXPECT_EQ(track.measuredVelocity[0], 10);
    leader.world[0] = 12;
    // The speed has already changed, but both the stored velocity and the acceleration must stay
    // as the first tick left them.
    picture.update(dt); // tick 2 does not
    EXPECT_EQ(track.acceleration[0], 0);
    EXPECT_EQ(track.measuredVelocity[0], 10);
    picture.update(dt); // tick 3 does
    // (12 - 10) / 0.02 gives 100 m/s2.
    EXPECT_FLOAT_EQ(track.acceleration[0], 2 / dt);
    EXPECT_EQ(track.measuredVelocity[0], 12);
}

// The pictures are const and never updated, so all these values have to be in place once a picture
// is constructed. The distances and times follow the leader's profile, the two periods follow the
// skill passed in.
TEST_F(PictureFixture, TheLeadersAIProfileSetsDetectionAndCaptureTimes)
{
    SAIPlane withAI(host, 100, 101);
    CPicturePlane bare(host, 110, 101);
    const CGroupTacticalPicture picture(&host, 100, 4), plain(&host, 110, 2);
    EXPECT_EQ(picture.getSureDetectionDistance(), 80);
    EXPECT_EQ(picture.getTargetCaptureTime(), 120);
    EXPECT_EQ(picture.getReleaseTime(), 200);
    // The values used when the leader has no AI profile to read.
    EXPECT_EQ(plain.getSureDetectionDistance(), 60);
    EXPECT_EQ(plain.getTargetCaptureTime(), 300);
    EXPECT_EQ(plain.getReleaseTime(), 360);
    EXPECT_EQ(picture.getReevaluationPeriod(), 5);
    EXPECT_EQ(picture.getAttackCheckPeriod(), 1);
    EXPECT_EQ(plain.getReevaluationPeriod(), 15);
    EXPECT_EQ(plain.getAttackCheckPeriod(), 3);
    struct SPeriods
    {
        int32_t skill;
        float reevaluation, attackCheck;
    };
    // With the skills 4 and 2 above, the re-evaluation period falls from 30 to 15, 10 and 5 s as
    // the skill goes from 1 to 4. Skill 0 gets the periods of 4, and the out-of-range 7 gets those
    // of 1.
    for (const SPeriods& c : {SPeriods{0, 5, 1}, SPeriods{1, 30, 5}, SPeriods{3, 10, 1.5f}, SPeriods{7, 30, 5}})
    {
        const CGroupTacticalPicture other(&host, 110, c.skill);
        EXPECT_EQ(other.getReevaluationPeriod(), c.reevaluation) << c.skill;
        EXPECT_EQ(other.getAttackCheckPeriod(), c.attackCheck) << c.skill;
    }
    EXPECT_EQ(picture.getMaxDistance(), 2000);
    EXPECT_EQ(picture.getReferenceDistance(), 1000);
}

TEST_F(PictureFixture, IgnoredAircraftStayWhileBetweenTheProfilesDistancesAndOneLeavesATick)
{
    SAIPlane leader(host, 100, 101);
    leader.plane.fly(0, 1000, 0);
    CPicturePlane far(host, 110, 201), near(host, 112, 201), beyond(host, 114, 201);
    far.fly(3000, 1000, 0);
    near.fly(500, 1000, 0);
    beyond.fly(8000, 1000, 0);
    // It stands at a distance where an aircraft would be kept, so only its kind can remove it.
    CTestGround truck(host, 120, GOT_VEHICLE, 201, 3000, 0);
    CGroupTacticalPicture picture(&host, 100, 4);

    // The entry's time has to run out before it is checked: the first tick leaves 0.01 s of the
    // 0.03 s, the second uses it up.
    picture.excludeTarget(110, 0.03f);
    run(picture, 2);
    // Checked between 1000 and 6000 m: kept, tested again after 8 x 0.25 s.
    ASSERT_EQ(picture.getIgnoreList().count(110), 1u);
    EXPECT_FLOAT_EQ(picture.getIgnoreList().at(110), 2.0f);

    // Too near, too far and not an aircraft: dropped at their check, one a tick.
    picture.excludeTarget(112, 0.01f);
    picture.excludeTarget(114, 0.01f);
    picture.excludeTarget(120, 0.01f);
    // All three entries run out on this tick, but only one may leave, so the others wait their
    // turn. They go in the order of their ids: 112, 114, 120.
    picture.update(0.02f);
    EXPECT_EQ(picture.getIgnoreList().count(112), 0u);
    EXPECT_EQ(picture.getIgnoreList().count(114), 1u);
    picture.update(0.02f);
    EXPECT_EQ(picture.getIgnoreList().count(114), 0u);
    EXPECT_EQ(picture.getIgnoreList().count(120), 1u);
    picture.update(0.02f);
    EXPECT_EQ(picture.getIgnoreList().count(120), 0u);
    EXPECT_EQ(picture.getIgnoreList().count(110), 1u);

    // An aircraft that comes within 1000 m leaves at its next check.
    far.fly(900, 1000, 0);
    // Coming close does not remove the entry by itself. After 90 ticks, 1.8 s, its check is still
    // to come; the next 10 ticks carry it past the 1.94 s.
    run(picture, 90); // 1.94 s were left
    EXPECT_EQ(picture.getIgnoreList().count(110), 1u);
    run(picture, 10);
    EXPECT_EQ(picture.getIgnoreList().count(110), 0u);
}

TEST_F(PictureFixture, AnIgnoredEntryOfALeaderWithoutAIPilotGoesAndOneWithoutPilotHaltsTheUpdate)
{
    // This leader has a pilot but no AI profile to give the distances, so an entry that runs out
    // is dropped even though the enemy is at 3000 m, where it would otherwise be kept.
    SAIPlane noAI(host, 100, 101, false);
    noAI.plane.fly(0, 1000, 0);
    CPicturePlane enemy(host, 110, 201), pilotless(host, 120, 101);
    enemy.fly(3000, 1000, 0);
    pilotless.fly(0, 1000, 500);

    CGroupTacticalPicture picture(&host, 100, 4);
    picture.excludeTarget(110, 0.01f);
    picture.update(0.02f);
    EXPECT_TRUE(picture.getIgnoreList().empty());

    // A leader without a pilot does no harm until an ignore entry runs out; the other tests use
    // such leaders freely. The entry of 0.01 s runs out on the first 0.02 s tick and ends the
    // update there.
    CGroupTacticalPicture halted(&host, 120, 4);
    halted.excludeTarget(110, 0.01f);
    halted.update(0.02f);
    EXPECT_EQ(halted.getIgnoreList().count(110), 1u);
    EXPECT_TRUE(halted.getTracks().empty()); // the update ended before the rebuild
}

// No object with id 100 exists here: setting and clearing tasks does not need the leader. Each
// setter takes over the task kind and empties what the previous task had stored.
TEST_F(PictureFixture, TaskOperationsClearTheOtherTasksData)
{
    CGroupTacticalPicture picture(&host, 100, 4);
    const float centre[3] = {1, 2, 3};
    picture.setTargetList({5, 3});
    EXPECT_EQ(picture.getTaskKind(), AI::TASK_TARGETS);
    picture.setAreaTask(centre, 500, 1, 0);
    EXPECT_EQ(picture.getTaskKind(), AI::TASK_AREA);
    EXPECT_TRUE(picture.getTargetIds().empty());
    EXPECT_TRUE(picture.hasArea());
    picture.setProtectedList({7});
    EXPECT_EQ(picture.getTaskKind(), AI::TASK_PROTECT);
    EXPECT_FALSE(picture.hasArea());
    EXPECT_EQ(picture.getProtectedIds().size(), 1u);
    picture.setTargetList({9});
    EXPECT_TRUE(picture.getProtectedIds().empty());
    picture.clearTask();
    EXPECT_EQ(picture.getTaskKind(), AI::TASK_NONE);
    EXPECT_TRUE(picture.getTargetIds().empty());

    // False excludes the id and true takes it back. Excluding 4 twice and taking it back once
    // leaves only 6, so the ids are a set and repeats are not counted.
    picture.setTargetExcluded(4, false);
    picture.setTargetExcluded(4, false);
    picture.setTargetExcluded(6, false);
    picture.setTargetExcluded(4, true);
    EXPECT_EQ(picture.getExcludedIds(), std::set<int32_t>{6});
}

TEST_F(PictureFixture, RefreshWaitsForItsIntervalAndDropsIgnoredTargets)
{
    CPicturePlane leader(host, 100, 101);
    leader.fly(0, 1000, 0);
    CPicturePlane a(host, 110, 201), b(host, 112, 201);
    a.fly(1500, 1000, 0);
    b.fly(0, 1000, 1500);
    CGroupTacticalPicture picture(&host, 100, 4);
    picture.update(0.02f);
    picture.refreshTargets(1, AI::PRIORITY_LOW, true);
    // The first flag counts the air targets, the second the ground targets; with neither set the
    // count is 0.
    EXPECT_EQ(picture.countTargets(true, false), 2);
    EXPECT_EQ(picture.countTargets(false, false), 0);
    EXPECT_EQ(picture.getEnemyPlanesNear().size(), 2u);

    // Not yet due: the lists stay as they are, the ignored one goes at once.
    picture.excludeTarget(110, 30);
    EXPECT_EQ(ids(picture.getAirTargets()), std::vector<uint32_t>{112});
    // A dead target stays in the list until the next rebuild, so callers can meet one there. The
    // count of 1 below is this dead aircraft.
    b.setHealth(0);
    picture.refreshTargets(1, AI::PRIORITY_LOW, true);
    EXPECT_EQ(picture.countTargets(true, true), 1);
    // Due: rebuilt, and the ignored one is kept off.
    b.setHealth(1);
    // 50 ticks of 0.02 s make up the 1 s interval, so the next refresh builds the lists anew.
    run(picture, 50);
    picture.refreshTargets(1, AI::PRIORITY_LOW, true);
    EXPECT_EQ(ids(picture.getAirTargets()), std::vector<uint32_t>{112});
}

// Decoys stand nearer than each right answer: a friendly aircraft at 100 m in the air and a
// neutral tank on the ground. Being near does not help a body that is not an enemy.
TEST_F(PictureFixture, TheNearestEnemyIsInTheAirOrOnTheGroundAsAsked)
{
    CPicturePlane leader(host, 100, 101);
    leader.fly(0, 1000, 0);
    CPicturePlane flying(host, 110, 201), friendly(host, 112, 101), landed(host, 114, 201);
    flying.fly(0, 1000, 3000, 60, 0, 0);
    friendly.fly(0, 1000, 100, 60, 0, 0);
    landed.fly(2000, 0, 0);
    CTestGround tank(host, 120, GOT_TANK, 201, 1500, 0), neutral(host, 122, GOT_TANK, 301, 100, 0);
    CGroupTacticalPicture picture(&host, 100, 4);
    picture.update(0.02f);

    const AI::STargetEntry air = picture.findNearestEnemy(true, false);
    EXPECT_EQ(air.target.getId(), 110u);
    EXPECT_FLOAT_EQ(air.score, 3000);
    // The landed aircraft counts as a ground target too, but at sqrt(2000^2 + 1000^2), about 2236
    // m, it loses to the tank at about 1803 m. The score is the distance in space, height
    // included.
    const AI::STargetEntry ground = picture.findNearestEnemy(false, true);
    EXPECT_EQ(ground.target.getId(), 120u);
    EXPECT_FLOAT_EQ(ground.score, std::sqrt(1500.0f * 1500 + 1000 * 1000));
    // With both kinds allowed the nearer one wins: the tank at about 1803 m against the aircraft
    // at 3000 m.
    EXPECT_EQ(picture.findNearestEnemy(true, true).target.getId(), 120u);
    EXPECT_EQ(picture.findNearestEnemy(false, false).target.getId(), AI::kNoObject);

    // A leader that is gone answers nothing.
    CGroupTacticalPicture orphan(&host, 999, 4);
    EXPECT_EQ(orphan.findNearestEnemy(true, true).target.getId(), AI::kNoObject);
}

TEST_F(PictureFixture, AlongADirectionOnlyEnemiesWithinItsRangeAndTenDegreesCount)
{
    // The leader is at height 0, level with the tanks, so height adds nothing to the distances or
    // angles.
    CPicturePlane leader(host, 100, 101);
    leader.fly(0, 0, 0);
    // Exactly in the direction but 1 m beyond the range.
    CTestGround onLine(host, 110, GOT_TANK, 201, 1001, 0);
    const double off = 11 * 3.14159265 / 180;
    CTestGround offLine(host, 112, GOT_TANK, 201, 900 * std::cos(off), 900 * std::sin(off));
    const double in = 5 * 3.14159265 / 180;
    CTestGround inCone(host, 114, GOT_TANK, 201, 800 * std::cos(in), 800 * std::sin(in));
    CGroupTacticalPicture picture(&host, 100, 4);
    picture.update(0.02f);
    // The length of the vector is the range of the search, here 1000 m, so it must not be
    // normalised before the call.
    const float direction[3] = {1000, 0, 0};
    const AI::STargetEntry found = picture.findEnemyAlongDirection(direction);
    EXPECT_EQ(found.target.getId(), 114u);
    // The score is the angle in degrees times the distance, 5 * 800 = 4000, so a small angle can
    // make up for a longer way.
    EXPECT_NEAR(found.score, 5 * 800, 1);
    inCone.at[0] = 2000;
    // The query reads the tracks and not the bodies, so the tank's move counts only after the next
    // rebuild.
    run(picture, 251);
    EXPECT_EQ(picture.findEnemyAlongDirection(direction).target.getId(), AI::kNoObject);
}

TEST_F(PictureFixture, TheNearestFriendlyAirfieldIsSoughtEverySixtySeconds)
{
    CPicturePlane leader(host, 100, 101);
    leader.fly(0, 1000, 0);
    // The enemy field is the nearest at 100 m and has to be passed over; of the other two, the
    // neutral one at 3000 m beats the friendly one at 5000 m.
    CTestGround enemyField(host, 120, GOT_AIRFIELD, 201, 100, 0), far(host, 122, GOT_AIRFIELD, 101, 5000, 0),
        near(host, 124, GOT_AIRFIELD, 301, 0, 3000);
    CGroupTacticalPicture picture(&host, 100, 4);
    EXPECT_EQ(picture.getNearestFriendlyAirfield(), -1);
    picture.update(0.02f);
    EXPECT_EQ(picture.getNearestFriendlyAirfield(), 124); // neutral counts as friendly
    // At 9000 m it is now farther away than field 122, but the answer holds for 60 s and only 2 s
    // pass before it is asked for again.
    near.at[2] = 9000;
    run(picture, 100);
    EXPECT_EQ(picture.getNearestFriendlyAirfield(), 124);
    // The reset makes the search due at once, so the next update finds field 122 without the wait.
    picture.reset();
    picture.update(0.02f);
    EXPECT_EQ(picture.getNearestFriendlyAirfield(), 122);
}

TEST_F(PictureFixture, AnEmptyWorldGivesEmptyAnswers)
{
    CPicturePlane leader(host, 100, 101);
    leader.fly(0, 1000, 0);
    // The leader object still exists, but the world no longer finds it under id 100. Every query
    // has to cope with a leader it cannot look up.
    host.remove(&leader);
    CGroupTacticalPicture picture(&host, 100, 4);
    // 6 s, long enough for a rebuild to come due without a leader.
    run(picture, 300);
    EXPECT_TRUE(picture.getTracks().empty());
    picture.refreshTargets(1, AI::PRIORITY_LOW, true);
    EXPECT_EQ(picture.countTargets(true, true), 0);
    EXPECT_EQ(picture.findNearestEnemy(true, true).target.getId(), AI::kNoObject);
    EXPECT_EQ(picture.findNearestFriendlyPoi(1).getId(), AI::kNoObject);
    EXPECT_EQ(picture.findMainThreat(1).target.getId(), AI::kNoObject);
}

TEST(QuickCellMatrix, AnOutOfRangeCellIsTheSpareCellAndIsReportedAtMostOnceInTenSeconds)
{
    // Has to exist before the first out-of-range access, or the report would not be caught.
    pilot_test::CErrorLog errors;
    AI::SQuickCellMatrix matrix(2);
    matrix.at(1, 0) = 4;
    EXPECT_EQ(matrix.at(1, 0), 4);
    EXPECT_EQ(matrix.at(0, 1), 0);
    // The count is shared by all matrices, and other tests may have raised it, so only the
    // difference is checked.
    const uint64_t faults = AI::SQuickCellMatrix::getFaultCount();
    matrix.at(2, 0) = 7; // an index equal to n
    // All out-of-range indices share one spare cell, so this reads what was written through (2,
    // 0). The access is a fault of its own and the real cells stay untouched.
    EXPECT_EQ(matrix.at(0, 2), 7); // what was last written there
    EXPECT_EQ(matrix.at(1, 0), 4);
    matrix.resize(1);
    EXPECT_EQ(matrix.at(0, 0), 0);
    // The write to (2, 0) and the read of (0, 2); the accesses within range add nothing.
    EXPECT_EQ(AI::SQuickCellMatrix::getFaultCount(), faults + 2);
    // Both faults were counted but only the first was printed, so the count and not the log tells
    // how often it happened.
    ASSERT_EQ(errors.texts.size(), 1u) << "once in ten seconds";
    EXPECT_EQ(errors.functions[0], "AI::SQuickCellMatrix::at");
    // rfind from position 0 can only match at the very start, so this checks the beginning of the
    // text and leaves the rest open.
    EXPECT_EQ(errors.texts[0].rfind("Quick cell is out of range! Targeting will fail!", 0), 0u) << errors.texts[0];
}
