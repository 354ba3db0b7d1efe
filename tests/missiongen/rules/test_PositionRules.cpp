// The position rules with the worked examples of their behaviour.
#include "missiongen/rules/PositionRules.h"

#include "missiongen/rules/LocationConditions.h"
#include "missiongen/rules/ServerPositions.h"
#include "platform/win/Rand.h"
#include "tests/missiongen/LocationFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace MissionGeneratorSpace;

namespace
{
// Tests make a rule through make() or rulePhase() and run it through resolve(). Each of these
// overwrites log, so a log check belongs right after the call it is about.
class PositionRules : public mgen_test::LocationFixture
{
protected:
    void SetUp() override
    {
        LocationFixture::SetUp();
        // The seed fixes the random picks, angles and distances of all tests below, so a failure
        // can be repeated.
        win::srand(11);
    }

    // A refused rule comes back as null, with the reason in log.
    std::unique_ptr<Generation> make(int32_t kind, const Words& words)
    {
        testing::internal::CaptureStdout();
        std::unique_ptr<Generation> generation = createGeneration(kind, words);
        log = testing::internal::GetCapturedStdout();
        return generation;
    }

    // The phase of that rule; its location, resolved with the log kept.
    Phase& rulePhase(const std::string& name, int32_t kind, const Words& words)
    {
        std::unique_ptr<Generation> generation = make(kind, words);
        EXPECT_NE(generation, nullptr) << log;
        return addPhase(name, std::move(generation));
    }
    // The manager does the whole job here: it runs the phase's rule, applies its conditions and
    // sets the placement angle. Null means that no location was found.
    const LocationRecord* resolve(Phase& phase)
    {
        testing::internal::CaptureStdout();
        const LocationRecord* location = manager->resolve(phase);
        log = testing::internal::GetCapturedStdout();
        return location;
    }

    std::string log;
};

TEST_F(PositionRules, WrongWordsGiveTheUsageLine)
{
    // One word is too few for the rules that need two. The rule at needs just one, so it gets
    // none, and the server rules take no words, so a single one is too many. KW_NEAR is a keyword
    // without a position rule and falls through to the general message.
    const struct
    {
        int32_t kind;
        Words words;
        const char* usage;
    } cases[] = {
        {KW_RANDOM_AT_RANGE, {"a"}, "error: expected random_at_range(phase,range)\n"},
        {KW_RANDOM_IN_RADIUS, {"a"}, "error: expected random_in_radius(phase,radius,[arc])\n"},
        {KW_FRACTAL, {"a"}, "[generation]:error: expected fractal(startPhase,endPhase[,angle,deviation,type])\n"},
        {KW_AHEAD, {"a"}, "error: expected ahead(phaseName,orient,offset)\n"},
        {KW_AT, {}, "[generation]:error: expected at(phaseName[,angle])\n"},
        {KW_AZIMUTH, {"a"}, "error: expected azimuth(phase[,aspect,range,azimuth])\n"},
        {KW_LINE, {"a"}, "[generation]:error: expected line(startPhase,endPhase[,angle,range,deflection])\n"},
        {KW_SERVER_SETPOS, {"1"}, "[generation]:error: expected server_setpos()\n"},
        {KW_SERVER_WAYPOINT, {"1"}, "[generation]:error: expected server_waypoint()\n"},
        {KW_SERVER_TARGETPOS, {"1"}, "[generation]:error: expected server_targetpos()\n"},
        {KW_NEAR, {"a", "1"}, "unknown generation type\n"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(make(c.kind, c.words), nullptr) << c.usage;
        EXPECT_EQ(log, c.usage);
    }
}

TEST_F(PositionRules, KindsKeywordsAndStartingOrientations)
{
    // The reported kind can differ from the requested one: random_in_radius reports
    // KW_RANDOM_AT_RANGE, and just the keyword tells the two apart. Rules that take an angle word
    // start with it, or with 0 if it is absent, as fractal does with 33 and 0. The starting value
    // for at is 90 because its angle word is kept apart.
    const struct
    {
        int32_t kind;
        Words words;
        int32_t reported;
        const char* keyword;
        float orientation;
    } cases[] = {
        {KW_RANDOM, {"ignored"}, KW_RANDOM, "random", 90.0f},
        {KW_RANDOM_AT_RANGE, {"a", "1"}, KW_RANDOM_AT_RANGE, "random_at_range", 90.0f},
        {KW_RANDOM_IN_RADIUS, {"a", "1"}, KW_RANDOM_AT_RANGE, "random_in_radius", 90.0f},
        {KW_FRACTAL, {"a", "b"}, KW_FRACTAL, "fractal", 0.0f},
        {KW_FRACTAL, {"a", "b", "33"}, KW_FRACTAL, "fractal", 33.0f},
        {KW_AHEAD, {"a", "1"}, KW_AHEAD, "ahead", 90.0f},
        {KW_AT, {"a"}, KW_AT, "at", 90.0f},
        {KW_AZIMUTH, {"a", "-3"}, KW_AZIMUTH, "azimuth", -3.0f},
        {KW_LINE, {"a", "b"}, KW_LINE, "line", 0.0f},
        {KW_SERVER_SETPOS, {}, KW_SERVER_SETPOS, "server_setpos", 90.0f},
        {KW_SERVER_WAYPOINT, {}, KW_SERVER_WAYPOINT, "server_waypoint", 90.0f},
        {KW_SERVER_TARGETPOS, {}, KW_SERVER_TARGETPOS, "server_targetpos", 90.0f},
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<Generation> generation = make(c.kind, c.words);
        ASSERT_NE(generation, nullptr) << c.keyword;
        EXPECT_EQ(generation->getKind(), c.reported) << c.keyword;
        EXPECT_STREQ(generation->getKeyword(), c.keyword);
        EXPECT_FLOAT_EQ(generation->getOrientation(), c.orientation) << c.keyword;
    }
}

TEST_F(PositionRules, NextOrientation)
{
    // The result is the bearing less the angle less 180, brought into one turn: -90 - 0 - 180 +
    // 360 = 90, and 100 - 10 - 180 + 360 = 270 on the next line.
    EXPECT_FLOAT_EQ(nextOrientation(0.0f, -90.0f), 90.0f);
    EXPECT_FLOAT_EQ(nextOrientation(10.0f, 100.0f), 270.0f);
    // Bearings beyond a full turn must not leak out: 900 - 180 = 720 and -900 - 180 = -1080 both
    // give 0.
    EXPECT_FLOAT_EQ(nextOrientation(0.0f, 900.0f), 0.0f);
    EXPECT_FLOAT_EQ(nextOrientation(0.0f, -900.0f), 0.0f);
    for (int i = 0; i < 50; ++i)
    {
        // An angle of -1 asks for a random heading in whole degrees, and the bearing of 12 then
        // plays no part.
        const float random = nextOrientation(-1.0f, 12.0f);
        EXPECT_TRUE(random >= 0.0f && random < 360.0f && random == std::floor(random)) << random;
    }
}

TEST_F(PositionRules, RandomPicksAmongTheCandidatesTheChecksLeave)
{
    addPoint("base", 0, 0);
    // The headings 10 to 90 all differ, so comparing the placement angle with the chosen record's
    // orientation below proves that the angle comes from that very record.
    for (int i = 1; i <= 9; ++i)
        place("d" + std::to_string(i), static_cast<float>(i * 1000), 0, static_cast<float>(i * 10));
    open();
    Phase& phase = rulePhase("pick", KW_RANDOM, {});
    Condition* free = phases.addCheck(createCondition(phase, KW_FREE, {}));
    testing::internal::CaptureStdout();
    Condition* range = phases.addCheck(createCondition(phase, KW_RANGE, {"base", "at", "5000"}));
    testing::internal::GetCapturedStdout();
    // The range check is added first on purpose. The log must still show free leaving 9 and range
    // leaving 5, so free runs first; in the order of adding, free would report 5 as well.
    phase.addCondition(range);
    phase.addCondition(free);
    const LocationRecord* location = resolve(phase);
    ASSERT_NE(location, nullptr);
    EXPECT_NE(log.find("  after free check: 9 locations left\n"), std::string::npos) << log;
    EXPECT_NE(log.find("  after range check: 5 locations left\n"), std::string::npos) << log;
    const float distance = mgen_test::horizontalDistance(*location, 0, 0);
    // The range check around 5000 keeps the records at 2000, 3000, 4000, 5000 and 6000 m, which
    // are the five candidates counted below.
    EXPECT_TRUE(distance >= 2000.0f && distance <= 6000.0f) << distance;
    EXPECT_FLOAT_EQ(phase.placementAngle, location->orientation);
    // Resolving marks the chosen record as used, and the second phase below depends on that.
    EXPECT_TRUE(location->isUsed());
    // The candidate list outlives the pick, so the count still is 5 and not 4. The cast relies on
    // KW_RANDOM making a RandomGeneration.
    EXPECT_EQ(static_cast<RandomGeneration*>(phase.getGeneration())->getCandidateCount(), 5u);

    // Free now leaves eight of the nine.
    Phase& second = rulePhase("second", KW_RANDOM, {});
    // The same condition object serves a second phase, although it was created for the first. It
    // reads the records' present state: 9 less the one just used leaves 8.
    second.addCondition(free);
    ASSERT_NE(resolve(second), nullptr);
    EXPECT_NE(log.find("  after free check: 8 locations left\n"), std::string::npos) << log;
    EXPECT_NE(second.getLocation(), location);
}

TEST_F(PositionRules, RandomWithoutCandidatesFindsNothing)
{
    // The only record is taken from the start, so the free check below has nothing to leave.
    place("used", 0, 0).stateFlags = kLocationUsed;
    open();
    Phase& bare = rulePhase("bare", KW_RANDOM, {});
    // This phase has no conditions and finds nothing, and its angle is the rule's starting 90.
    EXPECT_EQ(resolve(bare), nullptr);
    EXPECT_FLOAT_EQ(bare.placementAngle, 90.0f);
    Phase& taken = rulePhase("taken", KW_RANDOM, {});
    taken.addCondition(phases.addCheck(createCondition(taken, KW_FREE, {})));
    EXPECT_EQ(resolve(taken), nullptr);
    EXPECT_NE(log.find("  after free check: 0 locations left\n  taken location not found\n"), std::string::npos)
        << log;
}

TEST_F(PositionRules, AtStandsOnTheNamedPhasesLocation)
{
    place("field", 10, 20, 45);
    addPhase("field", std::make_unique<mgen_test::RecordGeneration>(0));
    open();
    // The word -1 asks for a random angle, which the rule keeps to itself and offers through
    // getAngle().
    Phase& at = rulePhase("at", KW_AT, {"field", "-1"});
    const LocationRecord* location = resolve(at);
    ASSERT_NE(location, nullptr);
    // The location is the field's own record and not a copy, so marking it used affects both
    // phases. Its heading of 45 is not taken over either, as the next check shows.
    EXPECT_EQ(location, &manager->records()[0]);
    EXPECT_FLOAT_EQ(at.placementAngle, 90.0f); // the angle word does not turn the group
    const float angle = static_cast<AtGeneration*>(at.getGeneration())->getAngle();
    EXPECT_TRUE(angle >= 0.0f && angle < 360.0f);

    // Conditions apply to a named location too: the rule finds the field, but the free check then
    // turns it down.
    Phase& rejected = rulePhase("rejected", KW_AT, {"field"});
    rejected.addCondition(phases.addCheck(createCondition(rejected, KW_FREE, {})));
    EXPECT_EQ(resolve(rejected), nullptr); // the field is used by now
}

TEST_F(PositionRules, AheadGoesOffsetMetresAlongTheHeading)
{
    LocationRecord& field = place("field", 1000, 2000, 0);
    field.y = 50;
    addPhase("field", std::make_unique<mgen_test::RecordGeneration>(0));
    open();
    // Without a third word the offset is 100 m, so x becomes 1000 + 100 = 1100.
    Phase& ahead = rulePhase("ahead", KW_AHEAD, {"field", "0"});
    const LocationRecord* location = resolve(ahead);
    ASSERT_NE(location, nullptr);
    // Heading 0 points along +x for this rule, whereas random_at_range goes along +z for the same
    // heading. The height of 50 is not inherited; y comes out as 0.
    EXPECT_FLOAT_EQ(location->x, 1100.0f);
    EXPECT_FLOAT_EQ(location->y, 0.0f);
    EXPECT_FLOAT_EQ(location->z, 2000.0f);
    // The bearing back to the field is -90: -90 - 0 - 180 + 360.
    EXPECT_FLOAT_EQ(static_cast<AheadGeneration*>(ahead.getGeneration())->getRelativeAngle(), 90.0f);
    EXPECT_FLOAT_EQ(ahead.placementAngle, 90.0f);

    // A reference phase that does not exist makes the rule log its name and find nothing.
    Phase& lost = rulePhase("lost", KW_AHEAD, {"nowhere", "0", "10"});
    EXPECT_EQ(resolve(lost), nullptr);
    EXPECT_NE(log.find("[generation]:error: no location for 'nowhere'\n"), std::string::npos);
}

TEST_F(PositionRules, AzimuthTakesItsValuesFromTheParametersBelowMinus2Point5)
{
    // The aspect word -3 below switches the rule to these three properties. The word itself does
    // not enter the result, which is computed with the aspect of 10.
    parameters->setProperty("$azimuth_azimuth", "90");
    parameters->setProperty("$azimuth_aspect", "10");
    parameters->setProperty("$azimuth_range", "2000");
    addPoint("base", 100, 200, 180);
    open();
    Phase& phase = rulePhase("az", KW_AZIMUTH, {"base", "-3"});
    const LocationRecord* location = resolve(phase);
    ASSERT_NE(location, nullptr);
    // Bearing 180 - 90 = 90: 2000 m towards +x.
    EXPECT_NEAR(location->x, 2100.0f, 0.01f);
    EXPECT_NEAR(location->z, 200.0f, 0.01f);
    EXPECT_FLOAT_EQ(phase.placementAngle, 260.0f); // 90 - 10 - 180 + 360
    // The heading goes into the new location as well as into the phase, so rules that refer to
    // this location can build on it.
    EXPECT_FLOAT_EQ(location->orientation, 260.0f);

    // Here the words count. With no azimuth given the bearing is the base's heading of 180, so 500
    // m lead towards -z: 200 - 500 = -300.
    Phase& plain = rulePhase("plain", KW_AZIMUTH, {"base", "0", "500"});
    location = resolve(plain);
    ASSERT_NE(location, nullptr);
    EXPECT_NEAR(location->x, 100.0f, 0.01f);
    EXPECT_NEAR(location->z, -300.0f, 0.01f);

    Phase& lost = rulePhase("lost", KW_AZIMUTH, {"nowhere", "0"});
    EXPECT_EQ(resolve(lost), nullptr);
    EXPECT_NE(log.find("AzimuthGeneration: no location for 'nowhere'\n"), std::string::npos);
}

TEST_F(PositionRules, LineGoesRangeMetresFromTheStart)
{
    addPoint("a", 0, 0);
    addPoint("b", 0, 1000);
    open();
    // The words after the two ends are the angle 0, the range 500 and the deflection 90. The
    // course from a to b runs along +z, and the deflection turns it towards -x, which gives (-500,
    // 0).
    Phase& phase = rulePhase("line", KW_LINE, {"a", "b", "0", "500", "90"});
    const LocationRecord* location = resolve(phase);
    ASSERT_NE(location, nullptr);
    EXPECT_NEAR(location->x, -500.0f, 0.01f);
    EXPECT_NEAR(location->z, 0.0f, 0.01f);
    // The bearing towards -x is -90, and -90 - 0 - 180 + 360 = 90.
    EXPECT_FLOAT_EQ(phase.placementAngle, 90.0f);

    // Either end may be the missing one. The first name becomes part of the phase name, so the two
    // passes use different phases.
    for (const Words& ends : {Words{"a", "nowhere"}, Words{"nowhere", "b"}})
    {
        Phase& lost = rulePhase("lost" + ends[0], KW_LINE, ends);
        EXPECT_EQ(resolve(lost), nullptr) << ends[0] << " " << ends[1];
    }
}

TEST_F(PositionRules, FractalStandsBesideTheMiddle)
{
    addPoint("a", 0, 0);
    addPoint("b", 1000, 0);
    open();
    for (int i = 0; i < 20; ++i)
    {
        // The deviation of 10 allows up to a tenth of the distance between the ends, 100 m of
        // 1000. The word right puts the point on the +z side of the course from a to b, and left
        // on the -z side.
        Phase& right = rulePhase("right" + std::to_string(i), KW_FRACTAL, {"a", "b", "0", "10", "right"});
        const LocationRecord* location = resolve(right);
        ASSERT_NE(location, nullptr);
        EXPECT_FLOAT_EQ(location->x, 500.0f);
        EXPECT_TRUE(location->z >= 0.0f && location->z <= 100.0f) << location->z;
        Phase& left = rulePhase("left" + std::to_string(i), KW_FRACTAL, {"a", "b", "0", "10", "left"});
        location = resolve(left);
        ASSERT_NE(location, nullptr);
        EXPECT_TRUE(location->z <= 0.0f && location->z >= -100.0f) << location->z;
    }
    // The log is that of the loop's last resolve, so this check must stay ahead of the next
    // rulePhase() call.
    EXPECT_NE(log.find("a(0.0000, 0.0000, 0.0000) - b(1000.0000, 0.0000, 0.0000)\n"), std::string::npos) << log;
    // No deviation: the middle itself, faced from the start (a bearing of 90).
    Phase& middle = rulePhase("middle", KW_FRACTAL, {"a", "b", "0", "0"});
    const LocationRecord* location = resolve(middle);
    ASSERT_NE(location, nullptr);
    EXPECT_FLOAT_EQ(location->x, 500.0f);
    EXPECT_FLOAT_EQ(location->z, 0.0f);
    // With the bearing of 90 and no angle word this is 90 - 0 - 180 + 360 = 270.
    EXPECT_FLOAT_EQ(middle.placementAngle, 270.0f);
    for (const Words& ends : {Words{"a", "nowhere"}, Words{"nowhere", "b"}})
    {
        Phase& lost = rulePhase("lost" + ends[0], KW_FRACTAL, ends);
        EXPECT_EQ(resolve(lost), nullptr) << ends[0] << " " << ends[1];
    }
}

TEST_F(PositionRules, RandomAtRangeAndInRadius)
{
    addPoint("base", 0, 0, 0);
    open();
    // Without an arc word the direction is exactly the base's heading, so the position can be
    // checked to the centimetre although the group's own heading is random.
    Phase& exact = rulePhase("exact", KW_RANDOM_AT_RANGE, {"base", "3000"});
    const LocationRecord* location = resolve(exact);
    ASSERT_NE(location, nullptr);
    EXPECT_NEAR(location->x, 0.0f, 0.01f); // heading 0: along +z
    EXPECT_NEAR(location->z, 3000.0f, 0.01f);
    EXPECT_TRUE(exact.placementAngle >= 0.0f && exact.placementAngle < 360.0f);
    for (int i = 0; i < 200; ++i)
    {
        Phase& spread = rulePhase("spread" + std::to_string(i), KW_RANDOM_AT_RANGE, {"base", "3000", "90"});
        location = resolve(spread);
        ASSERT_NE(location, nullptr);
        // The arc changes the direction but not the distance, and the tolerance covers
        // single-precision rounding at 3000 m.
        EXPECT_NEAR(mgen_test::horizontalDistance(*location, 0, 0), 3000.0f, 0.1f);
        EXPECT_LE(location->x, 0.01f); // between heading - 45 and heading
        Phase& inside = rulePhase("inside" + std::to_string(i), KW_RANDOM_IN_RADIUS, {"base", "1000"});
        location = resolve(inside);
        ASSERT_NE(location, nullptr);
        const float distance = mgen_test::horizontalDistance(*location, 0, 0);
        // Points are not drawn closer than a fifth of the radius, 200 m of 1000. The small margins
        // allow for rounding.
        EXPECT_TRUE(distance >= 199.99f && distance <= 1000.01f) << distance;
        // Unlike random_at_range, which draws a heading, this rule leaves the starting 90.
        EXPECT_FLOAT_EQ(inside.placementAngle, 90.0f);
    }
    Phase& lost = rulePhase("lost", KW_RANDOM_IN_RADIUS, {"nowhere", "1000"});
    EXPECT_EQ(resolve(lost), nullptr);
}

TEST_F(PositionRules, ServerPositionsComeFromTheParameters)
{
    parameters->setProperty("$xposition", "1500");
    parameters->setProperty("$zposition", "-2500");
    parameters->setProperty("$yorientation", "30");
    parameters->setProperty("$xtargetposition", "7");
    parameters->setProperty("$ytargetposition", "8");
    parameters->setProperty("$ztargetposition", "9");
    parameters->setProperty("$ytargetorientation", "100");
    parameters->setProperty("$route12_x", "12");
    parameters->setProperty("$route12_y", "13");
    parameters->setProperty("$route12_z", "14");
    parameters->setProperty("$route0_x", "1");
    open();
    Phase& setpos = rulePhase("setpos", KW_SERVER_SETPOS, {});
    const LocationRecord* location = resolve(setpos);
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->x, 1500.0f);
    EXPECT_EQ(location->y, 0.0f);
    EXPECT_EQ(location->z, -2500.0f);
    // The starting orientation of 90 less the property's 30 gives 60.
    EXPECT_FLOAT_EQ(setpos.placementAngle, 60.0f);
    EXPECT_FLOAT_EQ(location->orientation, 60.0f);
    // Each call turns again.
    setpos.getGeneration()->generate(*manager);
    // The rule subtracts from its present orientation, so a second run gives 60 - 30 = 30. Calling
    // generate() once too often therefore turns the group.
    EXPECT_FLOAT_EQ(setpos.getGeneration()->getOrientation(), 30.0f);

    Phase& target = rulePhase("target", KW_SERVER_TARGETPOS, {});
    location = resolve(target);
    ASSERT_NE(location, nullptr);
    EXPECT_EQ(location->y, 8.0f);
    // 90 - 100 = -10 stays negative: this rule does not bring the angle into 0 to 360.
    EXPECT_FLOAT_EQ(target.placementAngle, -10.0f);

    // The phase's generation keyword selects the route point: KW_LAND reads route12 and KW_TAKEOFF
    // route0. Coordinates without a property come out as 0, as y and z of route0 do, and so do all
    // three for the last two keywords.
    const struct
    {
        int32_t genrule;
        float x, y, z;
    } waypoints[] = {{KW_LAND, 12, 13, 14}, {KW_TAKEOFF, 1, 0, 0}, {KW_RANDOM, 0, 0, 0}, {KW_IN_3, 0, 0, 0}};
    for (const auto& w : waypoints)
    {
        Phase& point = rulePhase("wp" + std::to_string(w.genrule), KW_SERVER_WAYPOINT, {});
        // The keyword must be set before the phase is resolved, since the rule reads the route
        // point during that call.
        point.getGeneration()->setGenrule(w.genrule);
        location = resolve(point);
        ASSERT_NE(location, nullptr);
        EXPECT_EQ(location->x, w.x) << w.genrule;
        EXPECT_EQ(location->y, w.y) << w.genrule;
        EXPECT_EQ(location->z, w.z) << w.genrule;
        EXPECT_FLOAT_EQ(location->orientation, 90.0f);
    }
}
} // namespace
