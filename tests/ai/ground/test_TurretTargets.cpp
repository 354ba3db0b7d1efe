// The turret AI's target search: what a gather takes from the grid, aimable
// candidates first, and how the choices score priority, distance and
// aspect.
#include "TurretAITestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace SimulationSystem;
using AI::TTurretTargets;

namespace
{
// The station's turret that cannot lay its gun below 10 degrees down.
const std::string kLimitedTurret = std::string(kStationTurret) + "SectorLimits = -180, 180, -10, 89\n";

// Facing the point (x, z) from (fromX, fromZ).
double headingTowards(double fromX, double fromZ, double x = 0, double z = 0)
{
    // The angle runs from +x (0) towards +z (pi / 2). A point at (600, 0) facing the origin gives
    // atan2(0, -600) = pi, one at (0, 460) gives atan2(-460, 0) = -pi / 2.
    return std::atan2(z - fromZ, x - fromX);
}

// Keeps the list's order, so the comparisons below check the sequence of a gather as well as its
// members.
std::vector<int32_t> idsOf(const TTurretTargets& list)
{
    std::vector<int32_t> ids;
    for (const CPhysicsBody* body : list)
        ids.push_back(body->getGID());
    return ids;
}
} // namespace

TEST(TurretTargets, AimableCandidatesAreGatheredFirstWhateverTheirOrder)
{
    const double origin[3] = {0, 0, 0};
    struct SCase
    {
        // Decides which objects are created first. The result must not depend on it, so the same
        // three objects are tried both ways round.
        bool lowFirst;
        bool withHigh;
    };
    for (const SCase c : {SCase{true, true}, SCase{false, true}, SCase{true, false}})
    {
        CTurretAIHost host;
        SGunStation station(host, kLimitedTurret);
        // Held by pointer because the case decides when each is built. Declared after host and
        // station, they are destroyed before them.
        std::unique_ptr<CGroundTarget> low, low2, high;
        auto addLow = [&] {
            low = std::make_unique<CGroundTarget>(host, 0x7001);
            low->place(100, -30, 0); // 17 degrees down: no gun reaches it
            low2 = std::make_unique<CGroundTarget>(host, 0x7002);
            // 40 m down over 120 m is about 18 degrees, also below the 10 degree limit.
            low2->place(0, -40, 120);
        };
        auto addHigh = [&] {
            high = std::make_unique<CGroundTarget>(host, 0x7003);
            // Level with the origin, so inside the turret's limits.
            high->place(0, 0, 100);
        };
        if (c.lowFirst)
            addLow();
        if (c.withHigh)
            addHigh();
        if (!c.lowFirst)
            addLow();
        TTurretTargets list;
        // The objects are 100 to 127 m off, so the radius of 500 m drops none of them; what is
        // missing from the list is missing because of the gun's limits.
        station.ai.gatherTargets(origin, 500, false, list, false, true);
        if (c.withHigh)
            EXPECT_EQ(idsOf(list), std::vector<int32_t>{0x7003}) << c.lowFirst;
        else
            EXPECT_EQ(idsOf(list), (std::vector<int32_t>{0x7001, 0x7002})) << "nothing aimable: all of them";
    }
}

// The first object passes each test and the others mostly fail a single one, so an unexpected id
// in the list points at the rule that let it through.
TEST(TurretTargets, AGatherTakesOnlyLivingVisibleHostilesWithinItsRadius)
{
    CTurretAIHost host;
    SGunStation station(host);
    const double origin[3] = {0, 0, 0};
    CGroundTarget hostile(host, 0x7001), friendly(host, 0x7002, GOT_VEHICLE, kOwnCountry), hidden(host, 0x7003),
        dead(host, 0x7004), far(host, 0x7005), high(host, 0x7006), tank(host, 0x7007, GOT_TANK),
        disabled(host, 0x7008);
    CTargetPlane plane(host, 0x7009);
    hostile.place(100, 0, 0);
    friendly.place(110, 0, 0);
    hidden.place(120, 0, 0);
    // A visibility of 0.5 is already too low to be gathered.
    host.visibility[hidden.getGID()] = 0.5f;
    dead.place(130, 0, 0);
    // Not quite zero on purpose: this little health already counts as dead.
    dead.setHealth(0.01f);
    // Just 10 m outside the 350 m radius used below.
    far.place(360, 0, 0);
    high.place(0, 400, 300); // 500 m off, 300 m off horizontally
    tank.place(0, 0, -150);
    // Keeps the tank out of the first gather, but not out of the one by type, which does not ask.
    tank.setEngageable(0);
    disabled.place(0, 0, 150);
    disabled.setEnabled(false);
    plane.place(50, 100, 0);

    TTurretTargets list;
    // The last two arguments switch ground objects and aircraft: false, true takes ground objects,
    // and true, false below takes aircraft.
    station.ai.gatherTargets(origin, 350, false, list, false, true);
    EXPECT_EQ(idsOf(list), std::vector<int32_t>{0x7001}) << "ground objects that are engageable only";
    // Emptied between calls so that each expectation sees the result of one gather alone.
    list.clear();
    station.ai.gatherTargets(origin, 350, false, list, true, false);
    EXPECT_EQ(idsOf(list), std::vector<int32_t>{0x7009}) << "engageable aircraft only";
    list.clear();
    // The rows run from z = -150 (tank) through 0 (hostile) to 300 (high). The high one was out of
    // the first gather at 500 m, but its 300 m on the level fit the 350 m here.
    station.ai.gatherTargetsByType(origin, 350, true, list, {GOT_VEHICLE, GOT_TANK});
    EXPECT_EQ(idsOf(list), (std::vector<int32_t>{0x7007, 0x7001, 0x7006}))
        << "by type, in the grid's order (rows of z): no engageable test, and the horizontal distance";

    // A gunner who cannot work the gun gathers nothing.
    station.gunner->setLife(0);
    list.clear();
    // Both kinds are asked for, which with a living gunner would find at least 0x7001 and 0x7009.
    station.ai.gatherTargets(origin, 350, false, list, true, true);
    EXPECT_TRUE(list.empty());
}

// Checks the area asked of the grid, not the targets found, so the host stays without any. The
// formula rounds up: 1000 m gives trunc(2.999) = 2 cells, 1001 m gives trunc(3.001) = 3, and 100 m
// gives 1, raised to 2.
TEST(TurretTargets, TheGridWindowIsAtLeastFiveCellsAcross)
{
    CTurretAIHost host;
    SGunStation station(host);
    const double point[3] = {250, 0, -250};
    // Half-widths in cells: trunc(radius / 500 + 0.999), at least 2.
    const std::pair<float, double> cases[] = {{100, 2}, {1000, 2}, {1001, 3}, {2600, 6}};
    for (const auto& [radius, cells] : cases)
    {
        TTurretTargets list;
        station.ai.gatherTargets(point, radius, false, list, true, true);
        // Stops the test before back() is called on an empty list, which would be undefined.
        ASSERT_FALSE(host.areas.empty());
        const CTurretAIHost::SArea& area = host.areas.back();
        EXPECT_DOUBLE_EQ(area.maxX - area.minX, 2 * cells * 500) << radius;
        // The window is centred on the point: with 2 cells it starts at -250 - 1000 = -1250.
        EXPECT_DOUBLE_EQ(area.minZ, -250 - cells * 500) << radius;
    }
    TTurretTargets list;
    // By the formula above 5000 m would take 10 cells each way; here the radius leaves the window
    // at 2000 m.
    station.ai.gatherTargetsByType(point, 5000, false, list, {GOT_PLANE});
    EXPECT_DOUBLE_EQ(host.areas.back().maxX - host.areas.back().minX, 2000) << "by type: always 5 by 5";
}

// Brackets the worth of one priority step: 140 m of advantage must not outweigh it, 160 m must.
// Both aircraft fly 100 m up, which shifts the differences in slant range to about 138 and 158 m,
// still on either side of 150.
TEST(TurretTargets, APriorityStepIsWorth150Metres)
{
    struct SCase
    {
        const char* what;
        int32_t rivalType; // -1: the rival is preferred
        // Metres by which the rival is nearer than the fighter's 600; negative when it is farther.
        // 140 puts it at 460 m, -140 at 740 m.
        double rivalCloser;
        bool rivalWins;
    };
    const SCase cases[] = {
        {"a bomber 140 m nearer than a fighter", 3, 140, false},
        {"a bomber 160 m nearer than a fighter", 3, 160, true},
        {"a fighter 140 m nearer than a preferred target", -1, -140, true},
        {"a fighter 160 m nearer than a preferred target", -1, -160, false},
    };
    for (const SCase& c : cases)
    {
        CTurretAIHost host;
        SGunStation station(host);
        // Both fly straight at the turret's carrier: the angle term is even.
        CTargetPlane fighter(host, 0x7001, 1);
        // A preferred rival gets type 0, the lowest here, so being preferred is what lifts it
        // above the fighter, by one step.
        CTargetPlane rival(host, 0x7002, c.rivalType < 0 ? 0 : c.rivalType);
        fighter.place(600, 100, 0, headingTowards(600, 0));
        const double d = 600 - c.rivalCloser;
        rival.place(0, 100, d, headingTowards(0, d));
        TTurretTargets candidates{&fighter, &rival};
        TTurretTargets preferred;
        if (c.rivalType < 0)
            preferred.push_back(&rival);
        const CPhysicsBody* chosen = station.ai.chooseTarget(candidates, preferred, 0, 2000);
        ASSERT_NE(chosen, nullptr) << c.what;
        EXPECT_EQ(chosen == &rival, c.rivalWins) << c.what;
    }
}

// a and b mirror each other at equal range, both nose-on, so their scores are equal and the list's
// order decides.
TEST(TurretTargets, TiesGoToTheFirstScoredAndTheAspectBreaksEvenScores)
{
    CTurretAIHost host;
    SGunStation station(host);
    CTargetPlane a(host, 0x7001), b(host, 0x7002), side(host, 0x7003), trainer(host, 0x7004, 0);
    a.place(400, 100, 0, headingTowards(400, 0));
    b.place(-400, 100, 0, headingTowards(-400, 0));
    // Heading 0 is along +x while the turret lies towards -z, so the aspect is 90 degrees at the
    // same range as b.
    side.place(0, 100, 400, 0); // flies across the line to the turret
    trainer.place(0, 100, -100, headingTowards(0, -100));
    EXPECT_EQ(station.ai.chooseTarget({&a, &b}, {}, 0, 2000), &a);
    EXPECT_EQ(station.ai.chooseTarget({&b, &a}, {}, 0, 2000), &b);
    // The side-on aircraft stands first in the list, so a tie would have gone to it.
    EXPECT_EQ(station.ai.chooseTarget({&side, &b}, {}, 0, 2000), &b) << "head-on beats side-on";
    // The minimum priority, the distance limit and visibility.
    EXPECT_EQ(station.ai.chooseTarget({&trainer}, {}, 2, 2000), nullptr) << "a trainer is of priority 0";
    EXPECT_EQ(station.ai.chooseTarget({&trainer}, {}, 0, 2000), &trainer);
    // The aircraft is more than 400 m off, beyond the limit of 300 m.
    EXPECT_EQ(station.ai.chooseTarget({&a}, {}, 0, 300), nullptr);
    host.visibility[a.getGID()] = 0.4f;
    EXPECT_EQ(station.ai.chooseTarget({&a}, {}, 0, 2000), nullptr);
    EXPECT_EQ(station.ai.chooseTarget({}, {&a}, 0, 2000), nullptr) << "a preferred target too must be seen";
    // Still hidden at 0.4 here: the priority is told without regard to visibility.
    EXPECT_FLOAT_EQ(station.ai.getTargetPriority(&a), 3);
    EXPECT_FLOAT_EQ(station.ai.getTargetPriority(&trainer), 0);
    // The type is read at the time of the call, so a change after construction counts.
    a.priorityType = 7;
    EXPECT_FLOAT_EQ(station.ai.getTargetPriority(&a), 2);
    a.priorityType = 8;
    EXPECT_FLOAT_EQ(station.ai.getTargetPriority(&a), 0);
}

// The hidden target is 100 m nearer than the open one, so without the terrain test it would win on
// distance.
TEST(TurretTargets, AGroundHostNeverChoosesAGroundTargetTheTerrainHides)
{
    CTurretAIHost host;
    host.manager.getDBLandscape()->setFlatMap(0, false);
    SGunStation station(host);
    CGroundTarget dug(host, 0x7001), open(host, 0x7002);
    // From 2.5 m up to 10 m down over 200 m, the line meets the ground at height 0 after 2.5 /
    // 12.5 of the way, 40 m out.
    dug.place(200, -10, 0); // the line from 2.5 m above the turret runs under ground
    open.place(300, 0, 0);
    EXPECT_EQ(station.ai.chooseTarget({&dug, &open}, {}, 0, 2000), &open);
    EXPECT_EQ(station.ai.chooseTarget({&dug}, {}, 0, 2000), nullptr);
}

// Range and aspect are taken to the convoy, 1000 m from the turret, not to the turret itself.
TEST(TurretTargets, TheCoverChoiceScoresAttackersOfTheProtectedObject)
{
    CTurretAIHost host;
    SGunStation station(host);
    CGroundTarget convoy(host, 0x7001, GOT_VEHICLE, kOwnCountry);
    convoy.place(1000, 0, 0);
    CTargetPlane diving(host, 0x7002), leaving(host, 0x7003), distant(host, 0x7004);
    diving.place(1100, 100, 0, headingTowards(1100, 0, 1000, 0));
    // Heads along -x from a place already past the convoy, so it flies away. It is as far from the
    // convoy as the diving one, about 141 m, which leaves the aspect to decide.
    leaving.place(900, 100, 0, headingTowards(1000, 0, 900, 0));
    distant.place(1000, 100, 900, headingTowards(1000, 900, 1000, 0));
    float score = 0;
    // The attacker is listed second, so the order does not help it. The score comes back through
    // the last argument, here about 0.00183.
    EXPECT_EQ(station.ai.chooseCoverTarget(&convoy, {&leaving, &diving}, 0, 500, 15, score), &diving);
    // Its score: the other's aspect (135 degrees) less its own (45), at
    // 0.017453292 / 15 a radian (equal priorities and distances).
    EXPECT_NEAR(score, (M_PI / 2) * (0.017453292 / 15), 1e-6);
    EXPECT_EQ(station.ai.chooseCoverTarget(&convoy, {&distant}, 0, 500, 15, score), nullptr) << "beyond 500 m";
    // Its priority is 3, one short of the minimum.
    EXPECT_EQ(station.ai.chooseCoverTarget(&convoy, {&diving}, 4, 500, 15, score), nullptr) << "below priority 4";
}

// Behind means towards -x here. Gathering and choosing each apply the angle, so both are tried on
// the aircraft that flies away.
TEST(TurretTargets, BackFireTakesAircraftClosingFromBehindWithinItsAngle)
{
    CTurretAIHost host;
    SGunStation station(host);
    const double origin[3] = {0, 0, 0};
    const float angle = 30 * 3.14159265f / 180;
    CTargetPlane closing(host, 0x7001), leaving(host, 0x7002), trainer(host, 0x7003, 0);
    closing.place(-200, 20, 0, 0);
    // Its place is only some 17 degrees off the tail line, within the 30; its course, directly
    // away, is what rules it out.
    leaving.place(-200, 20, 60, 3.14159265);
    trainer.place(-150, 20, -20, headingTowards(-150, -20));
    TTurretTargets list;
    station.ai.gatherBackFireTargets(origin, 400, false, angle, list, {GOT_PLANE});
    EXPECT_EQ(idsOf(list), (std::vector<int32_t>{0x7003, 0x7001}));
    // The trainer is nearer, at about 150 m against 200, but the minimum priority of 2 takes it
    // out.
    EXPECT_EQ(station.ai.chooseBackFireTarget(list, {}, 2, angle, 400), &closing);
    // Handed over directly, without a gather, to show that the choice tests the angle by itself.
    EXPECT_EQ(station.ai.chooseBackFireTarget({&leaving}, {}, 0, angle, 400), nullptr) << "beyond the angle";
    EXPECT_EQ(station.ai.chooseBackFireTarget({&trainer}, {}, 2, angle, 400), nullptr) << "below the priority";
}
