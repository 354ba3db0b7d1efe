// The vehicle turret AI's search and choice: the recognition delay, kill
// times and scores, the area search by priority, a destroyed target kept
// in sight for 2 to 4 s, and an engagement of two enemy platoons.
#include "VehicleTurretAITestWorld.h"

#include "tests/objects/GroupDouble.h"

#include "platform/physics/Kestrin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace SimulationSystem;
using namespace AI;

namespace
{
// Sets up one turret crew and a few target doubles in a test world, then checks how the AI picks
// among them, from single numbers up to whole engagements. The early tests call the delay, kill
// time and choice methods directly; the area and group tests write the order into the AI's members
// and call the searches. Both move the AI's tick by hand, so a recognition delay passes without
// stepping. The last two tests step the crew through its own updates instead. A vehicle must be
// seen once and its delay run out before a search can return it, so those tests search twice.
class VehicleTurretAITargetsTest : public VehicleTurretAITest
{
protected:
    VehicleTurretAITargetsTest() : VehicleTurretAITest(true) {}
    // Steps until the AI's target is id (or the bound runs out); the ticks taken.
    template <class Crew>
    int stepUntilTarget(Crew& crew, int32_t id, int bound = 3000)
    {
        // The target is checked before each step, so a crew already on id returns 0 without
        // moving. When the bound runs out, the failure is recorded but does not stop the test, and
        // the bound itself is returned.
        for (int i = 0; i < bound; ++i)
        {
            if (crew.ai.getTargetId() == id)
                return i;
            crew.step();
        }
        ADD_FAILURE() << "target still " << crew.ai.getTargetId() << ", not " << id;
        return bound;
    }
};
} // namespace

TEST_F(VehicleTurretAITargetsTest, ATargetStraightAheadIsRecognisedTenTimesFaster)
{
    SGunCrew<> crew(host, "LandPriority = 1\n", kOrigin);
    crew.step();
    const double ahead[3] = {2000, 0, 0};
    // 0.35 radians is about 20 degrees, and the cosine and sine keep the range at 2000, so a and b
    // differ in bearing alone.
    const double aside[3] = {2000 * std::cos(0.35), 0, -2000 * std::sin(0.35)}; // 20 degrees
    const double near[3] = {500, 0, 0};
    CTargetDouble a(host, 0x7000, GOT_TANK, ahead), b(host, 0x7001, GOT_TANK, aside), c(host, 0x7002, GOT_TANK, near);
    for (const uint8_t level : {uint8_t(1), uint8_t(2), uint8_t(3)})
    {
        crew.ai.setSkillLevel(level);
        // The same seed before every call gives each target the same random draw, so the ratios
        // below show the effect of bearing and distance alone.
        std::srand(11);
        const int32_t straight = crew.ai.computeRecognitionDelay(&a);
        std::srand(11);
        const int32_t side = crew.ai.computeRecognitionDelay(&b);
        std::srand(11);
        const int32_t closer = crew.ai.computeRecognitionDelay(&c);
        // The straight delay is the divisor of both ratios, so a zero has to stop the test here.
        // The delays are whole numbers, which is why the ratios need a tolerance.
        ASSERT_GT(straight, 0);
        EXPECT_NEAR(static_cast<double>(side) / straight, 10, 0.2) << "level " << int(level);
        EXPECT_NEAR(static_cast<double>(closer) / straight, 0.5, 0.05) << "half the delay at 500 m";
    }
    // Levels: 60, 30 and 10 (low, medium, high) at the same draw.
    crew.ai.setSkillLevel(1);
    std::srand(5);
    const int32_t low = crew.ai.computeRecognitionDelay(&b);
    crew.ai.setSkillLevel(3);
    std::srand(5);
    // The target aside has a delay ten times that of the one ahead, so rounding to a whole number
    // disturbs the 60 / 10 = 6 ratio less.
    EXPECT_NEAR(static_cast<double>(low) / crew.ai.computeRecognitionDelay(&b), 6, 0.1);

    // The filter: unseen before, a vehicle is never taken at first sight;
    // seen again after its delay, it is.
    TVehicleTurretTargets list{&a};
    // The filter edits the list in place and takes out what is not yet recognised, so the list is
    // filled again before each later call.
    crew.ai.filterRecognizedVehicles(list);
    EXPECT_TRUE(list.empty());
    const SRecognitionRecord record = crew.ai.getRecognitionMemory().at(a.getGID());
    EXPECT_EQ(record.expiry - record.firstSeen, CVehicleTurretAI::kRecognitionKeepTicks);
    // One tick before recognisedAt the vehicle must still be held back, and at exactly
    // recognisedAt it must pass: the limit is inclusive.
    crew.ai.m_iTick = record.recognisedAt - 1;
    list = {&a};
    crew.ai.filterRecognizedVehicles(list);
    EXPECT_TRUE(list.empty());
    crew.ai.m_iTick = record.recognisedAt;
    list = {&a};
    crew.ai.filterRecognizedVehicles(list);
    EXPECT_EQ(list.size(), 1u);
    EXPECT_TRUE(crew.ai.getRecognitionMemory().at(a.getGID()).recognised);
    // Unseen for 30000 ticks, it is forgotten.
    crew.ai.m_iTick += CVehicleTurretAI::kRecognitionKeepTicks + 1;
    list.clear();
    // An empty list still has work to do: the call sees no vehicle, but it clears out the record
    // whose time has run.
    crew.ai.filterRecognizedVehicles(list);
    EXPECT_EQ(crew.ai.getRecognitionMemory().count(a.getGID()), 0u);
}

TEST_F(VehicleTurretAITargetsTest, KillTimesFollowTheRoundsDamageAndTheTargetsLife)
{
    SGunCrew<> crew(host, "LandPriority = 1\n", kOrigin);
    const double at[3] = {800, 0, 0};
    CTargetDouble tank(host, 0x7000, GOT_TANK, at);
    tank.armour = 30;
    tank.lifeRate = 2;
    tank.setHealth(0.5f);
    const SBulletKind& gun = crew.gun.turret.getMainBulletKinds()[0];
    EXPECT_EQ(crew.ai.estimateKillTime(&gun, nullptr, 800), 0) << "no damage part: the best time";
    // A missing round counts as the best time, 0, while a round whose script cannot be read gets
    // kWorstTime further down.
    EXPECT_EQ(crew.ai.estimateKillTime(nullptr, &tank, 800), 0);

    Kestrin::ArmorParameters parameters[5] = {};
    ASSERT_EQ(Kestrin::CBullet::readArmorParameters(host.getCachedConfig("shell.txt"), true, 0, parameters, true), 0);
    // The damage at 500 m against armour 30 is divided by the tank's lifeRate of 2. The distance
    // passed in counts here, not the tank's place at 800 m.
    const float b = Kestrin::CBullet::getDamageByDistance(parameters, 500, 30) / 2;
    ASSERT_GT(b, 0);
    // The distance factor is 500 * 0.001 + 1 = 1.5 and the health left is 0.5, so the result is
    // 0.75 * timePerRound over the damage of one round, capped at 3000.
    const double expected = std::min((500 * 0.001 + 1) * 0.5 * gun.timePerRound / b, 3000.0);
    EXPECT_NEAR(crew.ai.estimateKillTime(&gun, &tank, 500), expected, expected * 1e-5);

    tank.armour = 1000; // the round does not pierce
    EXPECT_EQ(crew.ai.estimateKillTime(&gun, &tank, 500), CVehicleTurretAI::kWorstTime);
    SBulletKind unread = gun;
    unread.bulletScript = "missing.txt";
    tank.armour = 30;
    EXPECT_EQ(crew.ai.estimateKillTime(&unread, &tank, 500), CVehicleTurretAI::kWorstTime);

    // A shell's explosion adds its blast and, against a target that takes
    // fragment damage, its fragments at an eighth of its radius.
    host.addConfig("he.txt", "Radius = 16\nShrapnelQuantity = 50\nBlastReach = 10\nBlastPenetration = 40\n"
                             "BlastDamage = 0.2\nFragmentReach = 20\nFragmentPenetration = 50\nFragmentDamage = 0.01\n");
    // Copied from the round with the missing script, so the shell itself does no damage and the
    // time below comes from the explosion alone. timePerRound is still the gun's.
    SBulletKind he = unread;
    he.explosionScript = "he.txt";
    tank.lifeRateFrag = 4;
    Kestrin::ArmorParameters blast[5] = {}, fragments[5] = {};
    // The index picks the part of the damage to read: 0 for the round above, 1 for the blast, 2
    // for the fragments.
    ASSERT_EQ(Kestrin::CBullet::readArmorParameters(host.getCachedConfig("he.txt"), true, 1, blast, true), 0);
    ASSERT_EQ(Kestrin::CBullet::readArmorParameters(host.getCachedConfig("he.txt"), true, 2, fragments, true), 0);
    // An eighth of the radius is 16 / 8 = 2. A sphere of that radius has an area of about 50.3, so
    // the density is 500 / 50.3, about 9.95.
    const double density = 50 * 10 / (4 * M_PI * 2 * 2);
    // The blast is divided by lifeRate, 2, and the fragments by lifeRateFrag, 4, so each kind of
    // damage has its own resistance.
    const double bh = Kestrin::CBullet::getDamageByDistance(blast, 2, 30) / 2 +
                      Kestrin::CBullet::getDamageByDistance(fragments, 2, 30) * density / 4;
    ASSERT_GT(bh, 0);
    const double heTime = std::min((500 * 0.001 + 1) * 0.5 * he.timePerRound / bh, 3000.0);
    EXPECT_NEAR(crew.ai.estimateKillTime(&he, &tank, 500), heTime, heTime * 1e-5);
    host.addConfig("dud.txt", "Radius = 0\n"); // no radius: the explosion adds nothing
    he.explosionScript = "dud.txt";
    EXPECT_EQ(crew.ai.estimateKillTime(&he, &tank, 500), CVehicleTurretAI::kWorstTime);
}

TEST_F(VehicleTurretAITargetsTest, TheBestTargetIsTheQuickestKillAndStaticsScore3000)
{
    SGunCrew<> crew(host, "LandPriority = 2\n", kOrigin);
    crew.step();
    const double p1[3] = {600, 0, 0}, p2[3] = {700, 0, 50}, p3[3] = {400, 0, 0};
    CTargetDouble heavy(host, 0x7000, GOT_TANK, p1), soft(host, 0x7001, GOT_VEHICLE, p2),
        bunker(host, 0x7002, GOT_STATIC, p3);
    // The soft vehicle stands farther off than the tank, so it can win by its thin armour but not
    // by its distance.
    heavy.armour = 100;
    soft.armour = 5;
    float score = 0;
    EXPECT_EQ(crew.ai.chooseBestTarget({&heavy, &soft}, score), soft.getGID());
    // Unarmed: the danger is 3000, times the kill time, over "LandPriority".
    const SBulletKind& gun = crew.gun.turret.getMainBulletKinds()[0];
    // The distance runs from the carrier's actual position after the step, not from the origin it
    // was created at.
    const double d = std::hypot(700 - crew.carrier.object.getPosition()[0], 50.0);
    EXPECT_NEAR(score, 3000 * crew.ai.estimateKillTime(&gun, &soft, static_cast<float>(d)) / 2, score * 1e-4);
    EXPECT_EQ(crew.ai.getSelectedGun(), 0);

    // A static object takes the place of any vehicle scoring above 3000.
    EXPECT_EQ(crew.ai.chooseBestTarget({&bunker, &heavy, &soft}, score), bunker.getGID());
    EXPECT_EQ(crew.ai.chooseBestTarget({&heavy, &soft, &bunker}, score), bunker.getGID());
    EXPECT_FLOAT_EQ(score, 3000);
    // The first choice left gun 0 selected, so taking a static object has to clear the selection
    // as well.
    EXPECT_EQ(crew.ai.getSelectedGun(), -1) << "no gun for a static object";
    heavy.armour = 1000;
    soft.armour = 1000; // neither can be hurt: 3000 x 3000 each
    EXPECT_EQ(crew.ai.chooseBestTarget({&heavy, &soft, &bunker}, score), bunker.getGID());
    EXPECT_FLOAT_EQ(score, 3000);
    // score still holds 3000 from the call before, so an empty list must overwrite it with
    // kNoScore, not leave it alone.
    EXPECT_EQ(crew.ai.chooseBestTarget({}, score), -1);
    EXPECT_FLOAT_EQ(score, CVehicleTurretAI::kNoScore);
}

TEST_F(VehicleTurretAITargetsTest, TheAreaSearchWeighsTheAreaAgainstNearThreatsByPriority)
{
    SGunCrew<> crew(host, "LandPriority = 1\n", kOrigin);
    crew.step();
    const double inside[3] = {900, 0, 0}, outside[3] = {300, 0, 300};
    CTargetDouble far(host, 0x7000, GOT_TANK, inside), near(host, 0x7001, GOT_TANK, outside);
    far.armour = 60;  // slower to kill
    near.armour = 0;
    // The order is written straight into the members. The circle of radius 100 around x = 900
    // holds the first tank, while the second, at (300, 300), lies outside it.
    crew.ai.m_AreaCentre[0] = 900;
    crew.ai.m_AreaCentre[2] = 0;
    crew.ai.m_fAreaRadius = 100;
    crew.ai.m_bAreaGround = true;
    crew.ai.m_iMode = VTAI_MODE_AREA;
    // Both seen and recognised first.
    bool shell = false;
    crew.ai.setPriorities(2, 2);
    crew.ai.searchAttackArea(shell);
    // 10000 ticks outlast the recognition delays but stay below the 30000 after which an unseen
    // vehicle is forgotten, so the records of the first search still count.
    crew.ai.m_iTick += 10000;
    const struct
    {
        int32_t priority;
        int32_t expected;
    } cases[] = {{2, far.getGID()}, {0, near.getGID()}, {1, near.getGID()}};
    // At priority 2 the area target stands although the other tank is nearer and quicker to kill;
    // at 0 and 1 the threat outside the area takes its place.
    for (const auto& c : cases)
    {
        crew.ai.setPriorities(c.priority, c.priority);
        EXPECT_EQ(crew.ai.searchAttackArea(shell), c.expected) << "priority " << c.priority;
    }
    // A threat no quicker to deal with leaves the area target in place.
    near.armour = 60;
    near.position[0] = 800; // as far as the area target
    near.position[2] = 300;
    crew.ai.setPriorities(0, 0);
    EXPECT_EQ(crew.ai.searchAttackArea(shell), far.getGID());
    // Nothing around: the ground is shelled when the order asks for it.
    crew.ai.m_bAreaShell = true;
    // With info flags of 0 the searches pass a double by, although it still stands in the host.
    far.setInfoFlags(0);
    near.setInfoFlags(0);
    // The return value is -1 just as when nothing is to be done; the call to fire on the ground
    // comes out through shell, so a caller has to look at both.
    EXPECT_EQ(crew.ai.searchAttackArea(shell), -1);
    EXPECT_TRUE(shell);
}

TEST_F(VehicleTurretAITargetsTest, TheGroupSearchTakesTheBestLivingMemberOrEndsTheOrder)
{
    SGunCrew<> crew(host, "LandPriority = 1\nCanFreeSearchTargets = 1\n", kOrigin);
    crew.step();
    const double pa[3] = {600, 0, 0}, pb[3] = {700, 0, 100}, pc[3] = {5000, 0, 0};
    CTargetDouble a(host, 0x7000, GOT_TANK, pa), b(host, 0x7001, GOT_TANK, pb), far(host, 0x7002, GOT_TANK, pc);
    // The added armour makes a the slower kill, so b must win although it stands about 707 m away
    // against 600 m.
    a.armour = 50;
    CGroupDouble group(host, 0x7100, {a.getGID(), b.getGID(), far.getGID()});
    crew.ai.m_iCommandGroupId = 0x7200; // no such group
    crew.ai.m_iMode = VTAI_MODE_GROUP;
    // An unknown group id finds no target but leaves the mode alone, unlike a known group with no
    // living member, which ends the order at the end of this test.
    EXPECT_EQ(crew.ai.searchAttackGroup(), -1);
    EXPECT_EQ(crew.ai.getMode(), VTAI_MODE_GROUP);

    crew.ai.m_iCommandGroupId = group.getGID();
    crew.ai.setPriorities(2, 2);
    EXPECT_EQ(crew.ai.searchAttackGroup(), -1) << "first sight: not yet recognised";
    crew.ai.m_iTick += 10000;
    EXPECT_EQ(crew.ai.searchAttackGroup(), b.getGID()) << "the quicker kill of the members in reach";
    b.setInfoFlags(0);
    EXPECT_EQ(crew.ai.searchAttackGroup(), a.getGID());
    a.setInfoFlags(0);
    // The member out of reach is cleared too, so that no living one is left in the group.
    far.setInfoFlags(0);
    EXPECT_EQ(crew.ai.searchAttackGroup(), -1);
    EXPECT_EQ(crew.ai.getMode(), VTAI_MODE_FREE) << "an empty group ends the order";
}

TEST_F(VehicleTurretAITargetsTest, ADestroyedTargetIsKeptInSightForTwoToFourSeconds)
{
    SGunCrew<> crew(host, "LandPriority = 1\nCanFreeSearchTargets = 1\nMaxSearchTime = 1\n", kOrigin);
    const double pa[3] = {400, 0, 0}, pb[3] = {450, 0, 60};
    CTargetDouble a(host, 0x7000, GOT_TANK, pa), b(host, 0x7001, GOT_TANK, pb);
    b.armour = 50; // a first
    stepUntilTarget(crew, a.getGID());
    // The first destroyed target after init is dropped at once.
    a.setHealth(0);
    a.setInfoFlags(0);
    crew.step();
    EXPECT_NE(crew.ai.getTargetId(), a.getGID());
    stepUntilTarget(crew, b.getGID());
    b.setHealth(0);
    b.setInfoFlags(0);
    int kept = 0;
    // The bound of 1000 lets a target that is never dropped fail the upper check below instead of
    // looping forever.
    while (crew.ai.getTargetId() == b.getGID() && kept < 1000)
    {
        crew.step();
        ++kept;
    }
    // 100 steps for 2 s make a step 0.02 s, so 4 s are 200 steps, and the upper limit allows two
    // more.
    EXPECT_GE(kept, 100) << "at least 2 s";
    EXPECT_LE(kept, 202) << "at most 4 s";
}

TEST_F(VehicleTurretAITargetsTest, TwoPlatoonsFindEachOtherAndFireTheSameWayForTheSameSeed)
{
    // Two trucks a side, 900 m apart, of enemy countries; only the turret
    // AIs act (the carriers stand).
    struct SOutcome
    {
        std::vector<int32_t> targets;
        std::vector<int32_t> shots;
        std::vector<int32_t> firstShotTick;
        std::vector<int32_t> halvings;
    };
    const auto run = [](uint32_t seed) {
        // Each run builds its own world and crews, so nothing but the seed carries over from one
        // run to the next.
        CVehicleTurretAIHost world;
        world.addConfig("shell.txt", kShell);
        // Two random sources are in play, the mission's own and std::rand, and both must start
        // from the seed for the runs to agree.
        world.missions.getMission()->getPhysicsRandom() = seed;
        std::srand(seed);
        const char* ai = "LandPriority = 1\nCanFreeSearchTargets = 1\nMaxSearchTime = 2\n";
        const double w1[3] = {0, 0, 0}, w2[3] = {0, 0, 60}, e1[3] = {900, 0, 20}, e2[3] = {900, 0, 80};
        SGunCrew<> west1(world, ai, w1, 0x1000, 101), west2(world, ai, w2, 0x2000, 101);
        SGunCrew<> east1(world, ai, e1, 0x3000, 201), east2(world, ai, e2, 0x4000, 201);
        SGunCrew<>* crews[] = {&west1, &west2, &east1, &east2};
        for (SGunCrew<>* crew : crews)
        {
            crew->carrier.object.setInfoFlags(8);
            MissionManagerSpace::SWorldMessage way = commandRecord(11);
            way.set<int32_t>(97, 0); // search the whole radius
            crew->ai.propagateCommand(asScenario(way));
        }
        SOutcome outcome;
        outcome.firstShotTick.assign(4, -1);
        for (int tick = 0; tick < 3000; ++tick)
            for (int i = 0; i < 4; ++i)
            {
                // The crews step in a fixed order within each tick, which keeps their draws from
                // the shared random sources in the same sequence on every run.
                crews[i]->step();
                // -1 marks a crew that has not fired yet, so later shots leave the tick of the
                // first one untouched.
                if (outcome.firstShotTick[static_cast<size_t>(i)] < 0 && crews[i]->gun.turret.getShotCount() > 0)
                    outcome.firstShotTick[static_cast<size_t>(i)] = tick;
            }
        for (SGunCrew<>* crew : crews)
        {
            outcome.targets.push_back(crew->ai.getTargetId());
            outcome.shots.push_back(crew->gun.turret.getShotCount());
            outcome.halvings.push_back(crew->ai.getHalvings());
        }
        return outcome;
    };
    const SOutcome first = run(1234), again = run(1234);
    // These are the ids each side may aim at, not its own: west lists the two eastern trucks and
    // east the two western ones. Crews 0 and 1 are the western pair.
    const std::vector<int32_t> west = {0x3000, 0x4000}, east = {0x1000, 0x2000};
    for (size_t i = 0; i < 4; ++i)
    {
        const std::vector<int32_t>& enemies = i < 2 ? west : east;
        EXPECT_NE(std::find(enemies.begin(), enemies.end(), first.targets[i]), enemies.end())
            << "crew " << i << " aims at " << first.targets[i];
        EXPECT_GE(first.shots[i], 2) << "crew " << i << " fires";
        EXPECT_GE(first.halvings[i], 1) << "crew " << i << " walks its fire onto the target";
        EXPECT_GE(first.firstShotTick[i], 0);
    }
    EXPECT_EQ(first.targets, again.targets);
    EXPECT_EQ(first.shots, again.shots);
    // Equal shot totals could hide a different course of the fight, so the ticks of the first
    // shots are compared as well.
    EXPECT_EQ(first.firstShotTick, again.firstShotTick);
    EXPECT_EQ(first.halvings, again.halvings);
}
