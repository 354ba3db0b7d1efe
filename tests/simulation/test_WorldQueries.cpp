// The world queries: targets by category, coalition and distance, the next
// body of a type, the forces' colours and the line against a circle.
#include "simulation/SimulationThread.h"

#include "GridDoubles.h"

#include "collision/Convex.h"
#include "collision/ConvexSet.h"
#include "collision/ShapeSet.h"

#include "platform/input/ControlValue.h"
#include "platform/input/ResponseCurve.h"
#include "platform/mission/Mission.h"
#include "platform/physics/Kestrin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace SimulationSystem;

namespace
{
// Each test gets a registry thread wired to a mission manager whose mission puts country 101 in
// coalition 1 and country 201 in coalition 2. Bodies made with those two numbers are therefore
// enemies of each other.
class WorldQueriesTest : public SimulationFolderTest
{
protected:
    void SetUp() override
    {
        SimulationFolderTest::SetUp();
        // The coalition table belongs to the mission, so a mission has to exist before countries
        // can be assigned to coalitions.
        MissionManagerSpace::Mission* mission = manager.createMission();
        mission->setCountryCoalition(101, 1);
        mission->setCountryCoalition(201, 2);
        thread.setMissionManager(&manager);
    }
    void TearDown() override
    {
        // The manager is detached while it still exists, then the bodies go while the thread they
        // were built on is still alive. The base class cleans up last, mirroring SetUp.
        thread.setMissionManager(nullptr);
        m_Bodies.clear();
        SimulationFolderTest::TearDown();
    }
    // Builds a body at (x, z), gives it a country and returns a plain pointer. m_Bodies keeps
    // ownership, so the pointer is valid until the entry is removed or TearDown clears the list.
    CGridBody* make(int32_t type, int16_t country, double x, double z)
    {
        // The serial is raised before the shift, so every body gets its own id: the first is 201
        // << 10 = 205824.
        m_Bodies.push_back(std::make_unique<CGridBody>(thread, ++m_iSerial << 10, x, z, type));
        m_Bodies.back()->getAttr().m_CountryID = country;
        return m_Bodies.back().get();
    }

    // Declared before the bodies and so destroyed after them; each body is constructed with a
    // reference to this thread.
    CRegistryThread thread;
    MissionManagerSpace::MissionManager manager;
    std::vector<std::unique_ptr<CGridBody>> m_Bodies;
    int32_t m_iSerial = 200;
};

// The arguments after the type are the coalition mode and the range. Mode 1 asks for enemies, 0
// for friends, -2 for either and -1 for the player's own craft; a range of -1 sets no limit.
TEST_F(WorldQueriesTest, TheNextTargetCyclesThroughTheRequestedCoalitionAroundThePlayer)
{
    CGridBody* player = make(GOT_PLANE, 101, 0, 0);
    // Flag 0x4 marks the body as under the local player's input, which makes it the reference for
    // coalition and distance below.
    player->setLocalFlags(0x4);
    CGridBody* friendA = make(GOT_PLANE, 101, 100, 0);
    CGridBody* enemyA = make(GOT_PLANE, 201, 200, 0);
    CGridBody* balloon = make(GOT_AEROSTAT, 201, 300, 0); // counts as a plane
    // At 50 m this is the closest enemy, so a search that ignored the type would show up at once.
    CGridBody* truck = make(GOT_VEHICLE, 201, 50, 0);
    CGridBody* enemyFar = make(GOT_PLANE, 201, 5000, 0);
    CGridBody* hidden = make(GOT_PLANE, 201, 60, 0);
    // Info flag 0x10 by itself takes this body out: it is an enemy plane at 60 m, and enemyA
    // without the flag is accepted.
    hidden->setInfoFlags(0x10);
    const int32_t plane = GOT_PLANE;

    // Enemies, from the first: the hidden one and the truck are no targets.
    EXPECT_EQ(thread.findCameraTarget(-1, plane, 1, -1, false, nullptr), enemyA);
    EXPECT_EQ(thread.findCameraTarget(enemyA->getGID(), plane, 1, -1, false, nullptr), balloon);
    EXPECT_EQ(thread.findCameraTarget(balloon->getGID(), plane, 1, -1, false, nullptr), enemyFar);
    EXPECT_EQ(thread.findCameraTarget(enemyFar->getGID(), plane, 1, -1, false, nullptr), enemyA) << "wraps around";
    EXPECT_EQ(thread.findCameraTarget(enemyFar->getGID(), plane, 1, 1000, false, nullptr), enemyA) << "far one out";
    // The next in turn, enemyFar, lies at 5000 m and outside the range of 1000, so the search
    // wraps to enemyA.
    EXPECT_EQ(thread.findCameraTarget(balloon->getGID(), plane, 1, 1000, false, nullptr), enemyA);
    // Friends: the only one comes back again; the player never.
    EXPECT_EQ(thread.findCameraTarget(friendA->getGID(), plane, 0, -1, false, nullptr), friendA);
    // Within 150 m there are also the truck at 50 and the hidden plane at 60, but the first has
    // the wrong type and the second is flagged, which leaves the friend at 100.
    EXPECT_EQ(thread.findCameraTarget(-1, plane, -2, 150, false, nullptr), friendA);
    EXPECT_EQ(thread.findCameraTarget(-1, plane, -1, -1, false, nullptr), player);
    EXPECT_EQ(thread.findCameraTarget(-1, 0, 1, -1, false, nullptr), nullptr);
    const int32_t vehicles[] = {GOT_SHIP, GOT_TANK};
    EXPECT_EQ(thread.findNextTarget(-1, vehicles, 2, 1, -1, false, nullptr), truck) << "ground and sea craft are one";
    const int32_t either[] = {GOT_SHIP, GOT_PLANE};
    // The list holds two types, and the balloon matches through GOT_PLANE. The truck, registered
    // after it, would match through GOT_SHIP.
    EXPECT_EQ(thread.findNextTarget(enemyA->getGID(), either, 2, 1, -1, false, nullptr), balloon);

    // The nearest at a non-zero distance; ties keep the first.
    EXPECT_EQ(thread.findNearestTarget(player, &plane, 1, -2, -1, false, nullptr), friendA);
    // Exactly as far from the player as friendA, 100 m along the other axis, and registered later,
    // so the tie goes to friendA.
    CGridBody* twin = make(GOT_PLANE, 101, 0, 100);
    EXPECT_EQ(thread.findNearestTarget(player, &plane, 1, 0, -1, false, nullptr), friendA);
    // Both friends stand at 100 m, just beyond the limit of 99.
    EXPECT_EQ(thread.findNearestTarget(player, &plane, 1, 0, 99, false, nullptr), nullptr);
    (void)twin;
    // The point coincides with the player's position, so the player is at distance zero and drops
    // out, leaving friendA as the nearest at 100 m.
    const double origin[3] = {0, 0, 0};
    // From a point without a reference nor a viewer, every coalition is foreign.
    EXPECT_EQ(thread.findNearestTarget(nullptr, &plane, 1, 1, -1, false, origin), friendA);
    EXPECT_EQ(thread.findNearestTarget(nullptr, &plane, 1, 1, 1000, false, origin), friendA);
}

// All bodies share one position, so the results can depend on registration order but not on
// distance.
TEST_F(WorldQueriesTest, TheNextObjectOfATypeWrapsAroundAndSkipsDisabledBodies)
{
    CGridBody* a = make(GOT_TRASH, 0, 0, 0);
    CGridBody* b = make(GOT_TRASH, 0, 0, 0);
    CGridBody* off = make(GOT_TRASH, 0, 0, 0);
    // Registered right after b, this body would be the answer to the search from b if disabled
    // bodies counted; instead that search wraps to a.
    off->setEnabled(false);
    make(GOT_PLANE, 0, 0, 0);
    EXPECT_EQ(thread.findNextObjectOfType(GOT_TRASH, nullptr), a);
    EXPECT_EQ(thread.findNextObjectOfType(GOT_TRASH, a), b);
    EXPECT_EQ(thread.findNextObjectOfType(GOT_TRASH, b), a);
    EXPECT_EQ(thread.findNextObjectOfType(GOT_SHIP, nullptr), nullptr);
}

// Two questions are compared per case: getVisibility applies the 100 m rule, isHiddenBySky does
// not. At 99.9 m under a sky of 0 the body is therefore seen with 1.0 and still reported as
// hidden.
TEST_F(WorldQueriesTest, ABodyIsSeenWithin100MetresElseThroughTheSkyByTheDaylight)
{
    CGridBody* observer = make(GOT_PLANE, 101, 0, 0);
    CGridBody* target = make(GOT_PLANE, 201, 0, 0);
    struct SCase
    {
        double distance;
        float sky;
        float seen;
        bool hidden;
    } cases[] = {{99.9, 0.0f, 1.0f, true},   {100, 1.0f, 1.0f, false}, {100, 0.24f, 0.0f, true},
                 {5000, 0.25f, 1.0f, false}, {5000, 0.1f, 0.0f, true}};
    // The cases bracket both limits: 99.9 m against exactly 100 m, and a sky of 0.24, which hides,
    // against 0.25, which does not. The last case leaves the target at 5000 m, and the checks
    // after the loop rely on that distance.
    for (const SCase& c : cases)
    {
        target->moveTo(c.distance, 0);
        manager.getDBSky()->setVisibility(c.sky);
        EXPECT_EQ(thread.getVisibility(observer, target, 1.0f), c.seen) << c.distance << " " << c.sky;
        EXPECT_EQ(thread.isHiddenBySky(observer, target, 1.0f), c.hidden) << c.distance << " " << c.sky;
    }
    // The mission's daylight is the detection factor (1 without a mission
    // object); without a mission manager no sky hides anything.
    CTestMission mission(0x400 << 10, &thread);
    thread.addObject(&mission, false);
    manager.getDBSky()->setVisibility(1.0f);
    // With the sky fully clear and the target far beyond 100 m, the 0.25 can come only from the
    // registered mission object.
    EXPECT_EQ(thread.getVisibility(observer, target, 1.0f), 0.25f);
    // The mission object is local to this test, so it has to leave the registry before it is
    // destroyed; from here on the factor is 1 again.
    thread.unregisterObject(&mission);
    thread.setMissionManager(nullptr);
    // The sky is set to its worst value while the manager is detached, which shows that the thread
    // no longer consults it.
    manager.getDBSky()->setVisibility(0.0f);
    EXPECT_FALSE(thread.isHiddenBySky(observer, target, 1.0f));
    EXPECT_EQ(thread.getVisibility(observer, target, 1.0f), 1.0f);
    EXPECT_EQ(thread.getVisibility(nullptr, target, 1.0f), 0.0f);
    thread.setMissionManager(&manager);
}

// The limits are given as lowest x, lowest z, highest x, highest z. A body exactly on a border is
// outside: (1000, 0) fails while (-999, 499) passes.
TEST_F(WorldQueriesTest, MapLimitsAreStrictAndAbsentLimitsAdmitEverything)
{
    CGridBody* body = make(GOT_PLANE, 101, 0, 0);
    struct SCase
    {
        double x, z;
        bool inside;
    } cases[] = {{0, 0, true},     {-1000, 0, false}, {1000, 0, false}, {0, -500, false}, {0, 500, false},
                 {-999, 499, true}, {2000, 0, false}, {0, 600, false}};
    EXPECT_TRUE(thread.isInsideMapLimits(body)) << "no limits";
    manager.getDBLandscape()->setMapLimits(-1000, -500, 1000, 500);
    for (const SCase& c : cases)
    {
        body->moveTo(c.x, c.z);
        EXPECT_EQ(thread.isInsideMapLimits(body), c.inside) << c.x << " " << c.z;
    }
    // The body still stands at (0, 600) from the last case, outside the limits, so the answer
    // changes only because the manager is gone.
    thread.setMissionManager(nullptr);
    EXPECT_TRUE(thread.isInsideMapLimits(body)) << "no mission manager";
    thread.setMissionManager(&manager);
}

// Registration order is player, outside, wreck, enemy. The target searches have to pass over the
// two in the middle.
TEST_F(WorldQueriesTest, TargetsOutsideTheMapOrDestroyedAreSkipped)
{
    manager.getDBLandscape()->setMapLimits(-1000, -1000, 1000, 1000);
    CGridBody* player = make(GOT_PLANE, 101, 0, 0);
    player->setLocalFlags(0x4);
    CGridBody* outside = make(GOT_PLANE, 201, 1000, 0); // on the limit line
    CGridBody* wreck = make(GOT_PLANE, 201, 100, 0);
    wreck->damage.destroyed = true;
    CGridBody* enemy = make(GOT_PLANE, 201, 300, 0);
    const int32_t plane = GOT_PLANE;
    EXPECT_EQ(thread.findCameraTarget(-1, plane, 1, -1, false, nullptr), enemy);
    // Starting from the sole valid enemy, the cycle comes back to that same body instead of
    // returning null.
    EXPECT_EQ(thread.findCameraTarget(enemy->getGID(), plane, 1, -1, false, nullptr), enemy);
    EXPECT_EQ(thread.findNearestTarget(player, &plane, 1, 1, -1, false, nullptr), enemy);
    EXPECT_EQ(thread.findNextObjectOfType(GOT_PLANE, enemy), player) << "the wreck is passed over";
    // Unlike the target searches, the search by type ignores the map limits: the body on the
    // border is returned here.
    EXPECT_EQ(thread.findNextObjectOfType(GOT_PLANE, player), outside);
    // This is the step that meets the wreck: it comes directly after outside in the order and is
    // skipped in favour of enemy.
    EXPECT_EQ(thread.findNextObjectOfType(GOT_PLANE, outside), enemy);

    // A player outside the map is no player: without a reference every
    // coalition is foreign, and the friend at the origin becomes a target.
    player->moveTo(-1000, 0);
    // At x = -1000 the player is on the border and so outside, which leaves mode -1 with nobody to
    // return.
    EXPECT_EQ(thread.findCameraTarget(-1, plane, -1, -1, false, nullptr), nullptr);
    EXPECT_EQ(thread.findCameraTarget(-1, plane, -2, -1, false, nullptr), enemy);
}

// The line runs along the x axis from the player's position, so a body's z is its distance from
// the line: 50 for far, 20 for near, 5 for unselectable and 0 for onLine.
TEST_F(WorldQueriesTest, TheTargetNearestALineIsASelectableOneOffTheLine)
{
    CGridBody* player = make(GOT_PLANE, 101, 0, 0);
    CGridBody* far = make(GOT_PLANE, 201, 500, 50);
    CGridBody* near = make(GOT_PLANE, 201, 300, 20);
    // Closer to the line than near, but it does not get info flag 0x8 below and therefore cannot
    // win.
    CGridBody* unselectable = make(GOT_PLANE, 201, 200, 5);
    CGridBody* onLine = make(GOT_PLANE, 201, 400, 0);
    for (CGridBody* body : {far, near, onLine})
        body->setInfoFlags(0x8);
    (void)unselectable;
    const float a[3] = {0, 0, 0}, b[3] = {1000, 0, 0};
    EXPECT_EQ(thread.findTargetNearestLine(a, b, player, GOT_PLANE, 1, -1, false, nullptr), near);
    // The range applies to the distance from the origin, not from the line: near is about 300.7 m
    // away and passes, while far at about 502.5 m does not.
    EXPECT_EQ(thread.findTargetNearestLine(a, b, player, GOT_PLANE, 1, 400, false, nullptr), near);
    EXPECT_EQ(thread.findTargetNearestLine(a, b, player, GOT_PLANE, 1, 10, false, nullptr), nullptr);
    EXPECT_EQ(thread.findTargetNearestLine(a, b, player, GOT_SHIP, 1, -1, false, nullptr), nullptr);
}

// The lowest sum of angle and distance parts wins. The distance part in the notes below grows by
// one per 150 m: 1500 m gives 10, 600 m gives 4 and 300 m gives 2.
TEST_F(WorldQueriesTest, TheBestAimedTargetWeighsItsAngleOffTheReferenceAgainstItsDistance)
{
    CGridBody* player = make(GOT_PLANE, 101, 0, 0);
    CGridBody* distant = make(GOT_PLANE, 201, 1500, 0); // heads for us: 0° + 10
    CGridBody* leaving = make(GOT_PLANE, 201, 300, 0);  // flies away: 6 + 2
    for (CGridBody* body : {distant, leaving})
        body->setInfoFlags(0x8);
    // The bodies lie on the positive x axis from the player, so a negative x velocity points at
    // him and a positive one away from him.
    distant->velocity[0] = -100;
    leaving->velocity[0] = 100;
    // Flying away costs 6, yet 6 + 2 = 8 still beats 0 + 10 for the distant body.
    EXPECT_EQ(thread.findBestAimedTarget(player, GOT_PLANE, 1, -1, false), leaving);
    CGridBody* closing = make(GOT_PLANE, 201, 600, 0); // heads for us: 0° + 4
    closing->setInfoFlags(0x8);
    closing->velocity[0] = -50;
    // A sum of 0 + 4 = 4 undercuts the 8 of the leaving body.
    EXPECT_EQ(thread.findBestAimedTarget(player, GOT_PLANE, 1, -1, false), closing);
    EXPECT_EQ(thread.findBestAimedTarget(player, GOT_PLANE, 1, 400, false), leaving) << "the only one in range";
    EXPECT_EQ(thread.findBestAimedTarget(nullptr, GOT_PLANE, 1, -1, false), nullptr);
}

// Mode 0 is relative to the viewer: his own coalition gets 2, the other gets 1, and a viewer of
// coalition 0 gets 0. In mode 1 the colour is the object's coalition number; mode 2 does the same
// for viewers of coalition 1 or 2 and gives 0 for viewer 3. The unknown mode 7 gives 0.
TEST(WorldQueries, ForcesColoursFollowTheModeAndTheViewersCoalition)
{
    struct SCase
    {
        int32_t mode, object, viewer, colour;
    } cases[] = {{0, 1, 0, 0}, {0, 1, 1, 2}, {0, 2, 1, 1}, {1, 1, 1, 1}, {1, 2, 1, 2}, {2, 1, 1, 1}, {2, 2, 1, 2},
                 {2, 2, 2, 2}, {2, 1, 2, 1}, {2, 3, 3, 0}, {2, 1, 3, 0}, {7, 1, 1, 0}};
    // The table lists the mode first, but the function takes it last, after the object and the
    // viewer.
    for (const SCase& c : cases)
        EXPECT_EQ(CSimulationThread::forcesColor(c.object, c.viewer, c.mode), c.colour)
            << c.mode << " " << c.object << " " << c.viewer;
}

TEST(WorldQueries, ALineMeetsACircleOrPassesOnOneSide)
{
    EXPECT_EQ(CSimulationThread::classifyLineCircle(0, 0, 0, 1), 1);   // y = 0 through the centre
    // The centre is 1 above the line and the radius is 1, so a tangent counts as a meeting.
    EXPECT_EQ(CSimulationThread::classifyLineCircle(0, 0, 1, 1), 1);   // touching
    EXPECT_EQ(CSimulationThread::classifyLineCircle(0, 0, 5, 1), 3);   // below the circle
    EXPECT_EQ(CSimulationThread::classifyLineCircle(1, -10, 0, 1), 0); // y = x - 10 passes it by
}

// A plane without info flags is not selectable; 0x1 is enough to make it so, and 0x10 overrides
// 0x8. Trash needs no flag at all.
TEST_F(WorldQueriesTest, CraftsAreSelectableOnlyUnderAPlayerAndWithAnIcon)
{
    CGridBody* craft = make(GOT_PLANE, 0, 0, 0);
    EXPECT_FALSE(CSimulationThread::isSelectableTarget(craft));
    craft->setInfoFlags(0x1);
    EXPECT_TRUE(CSimulationThread::isSelectableTarget(craft));
    craft->setInfoFlags(0x8 | 0x10);
    EXPECT_FALSE(CSimulationThread::isSelectableTarget(craft));
    EXPECT_TRUE(CSimulationThread::isSelectableTarget(make(GOT_TRASH, 0, 0, 0)));
}
} // namespace

TEST_F(WorldQueriesTest, TheNextTargetFromABodyIsMeasuredFromThatBody)
{
    CGridBody* player = make(GOT_PLANE, 101, 0, 0);
    player->setLocalFlags(0x1);
    CGridBody* scout = make(GOT_PLANE, 101, 5000, 0);
    CGridBody* nearScout = make(GOT_PLANE, 201, 5300, 0);
    CGridBody* nearPlayer = make(GOT_PLANE, 201, 300, 0);
    const int32_t plane = GOT_PLANE;

    // Around the scout only the enemy beside it is in range; the player's
    // object is a candidate like any other, the scout itself never.
    EXPECT_EQ(thread.findNextTargetFrom(scout, -1, plane, 1, 1000, false, nullptr), nearScout);
    // The sole enemy within 1000 m of the scout follows itself in the cycle.
    EXPECT_EQ(thread.findNextTargetFrom(scout, nearScout->getGID(), plane, 1, 1000, false, nullptr), nearScout);
    EXPECT_EQ(thread.findNextTargetFrom(scout, -1, plane, -2, 1000, false, nullptr), nearScout);
    // Friendship is judged from the reference body too: seen from a body of country 201, mode 0
    // yields the other 201 plane and not the local player's.
    EXPECT_EQ(thread.findNextTargetFrom(nearScout, -1, plane, 0, -1, false, nullptr), nearPlayer);
    // Turns follow registration, not distance: the scout is 300 m away and the player 5300, but
    // after nearPlayer the search wraps to the player, who was registered first.
    EXPECT_EQ(thread.findNextTargetFrom(nearScout, nearPlayer->getGID(), plane, 1, -1, false, nullptr), player);
    // Without a reference body the point is the reference.
    const double point[3] = {400, 0, 0};
    // From x = 400 the enemy at 300 is 100 m away, while the player at 0 is 400 m away and out of
    // range.
    EXPECT_EQ(thread.findNextTargetFrom(nullptr, -1, plane, 1, 200, false, point), nearPlayer);
    EXPECT_EQ(thread.findNextTargetFrom(nullptr, -1, 0, 1, -1, false, point), nullptr) << "no type";

    // Mode -1: the craft of the first body a local player sits in; for a bot none.
    EXPECT_EQ(thread.findNextTargetFrom(scout, -1, plane, -1, -1, false, nullptr), player);
    nearScout->setLocalFlags(0x1);
    // Two bodies now carry flag 0x1 and the first registered wins. findNextTarget in mode -1
    // settles the same tie the other way and takes the last one.
    EXPECT_EQ(thread.findNextTargetFrom(scout, -1, plane, -1, -1, false, nullptr), player) << "the first one";
    EXPECT_EQ(thread.findNextTargetFrom(scout, -1, GOT_BOT, -1, -1, false, nullptr), nullptr);
    player->setLocalFlags(0);
    nearScout->setLocalFlags(0);
    EXPECT_EQ(thread.findNextTargetFrom(scout, -1, plane, -1, -1, false, nullptr), nullptr);
}

TEST_F(WorldQueriesTest, TheAirRelativeVelocityTakesOffTheWindAndScalesByTheDensity)
{
    CGridBody* plane = make(GOT_PLANE, 101, 0, 0);
    plane->velocity[0] = 100;
    plane->velocity[2] = 10;
    EXPECT_EQ(thread.getAirRelativeVelocity(nullptr, nullptr), (TVec3f{0, 0, 0}));
    // The atmosphere is a shared instance that outlives a test, so it is closed first to reach the
    // case without one.
    Kestrin::CAtmosphere::closeInstance(); // one an earlier test left behind
    EXPECT_EQ(thread.getAirRelativeVelocity(plane, nullptr), (TVec3f{100, 0, 10})) << "no atmosphere: as it moves";

    Kestrin::CAtmosphere* air = Kestrin::CAtmosphere::create();
    // The wind is subtracted per axis: 100 - 20 = 80 along x and 10 - (-5) = 15 along z.
    const float wind[3] = {20, 0, -5};
    air->setWind(wind);
    // At sea level the density is the standard one: only the wind counts.
    TVec3f v = thread.getAirRelativeVelocity(plane, nullptr);
    EXPECT_FLOAT_EQ(v[0], 80);
    EXPECT_FLOAT_EQ(v[1], 0);
    EXPECT_FLOAT_EQ(v[2], 15);
    // Higher up the thinner air reads slower.
    plane->position[1] = 6000;
    // The expected factor is the square root of the density at 6000 m over the sea level value of
    // 1.225.
    const float scale = std::sqrt(Kestrin::CAtmosphere::calcSimpleAirDensity(6000) / 1.225f);
    // Guards the checks below: with a factor near 1 they would pass even if the density were
    // ignored.
    ASSERT_LT(scale, 0.8f);
    v = thread.getAirRelativeVelocity(plane, nullptr);
    EXPECT_FLOAT_EQ(v[0], 80 * scale);
    EXPECT_FLOAT_EQ(v[2], 15 * scale);
    // Closed again so that the wind set here does not reach tests that run later in the same
    // process.
    Kestrin::CAtmosphere::closeInstance();
}

TEST(WorldQueries, AControlReadsSignedThroughItsResponseAndUnsignedWithout)
{
    using namespace inputinterface;
    ButtonValue raw(CONTROL_BUTTON, "raw", nullptr);
    // The byte 0xC8 is 200 when read unsigned and -56 when read signed, so it tells the two
    // readings apart.
    raw.setValue(static_cast<char>(0xC8));
    EXPECT_EQ(CSimulationThread::readControlValue(raw), 200);
    raw.setValue(5);
    EXPECT_EQ(CSimulationThread::readControlValue(raw), 5);

    // Twice the input and a half: 0xC8 is -56 through the response.
    auto curve = std::make_shared<CResponseCurve>(std::vector<std::pair<double, double>>{{-200, -399.5}, {200, 400.5}});
    // The curve's two points give y = 2x + 0.5, so -56 becomes -111.5 and 3 becomes 6.5. Rounding
    // down would turn the first into -112, which the check below rules out.
    ButtonValue curved(CONTROL_BUTTON, "curved", curve);
    curved.setValue(static_cast<char>(0xC8));
    EXPECT_EQ(CSimulationThread::readControlValue(curved), -111) << "-111.5 truncated towards zero";
    curved.setValue(3);
    EXPECT_EQ(CSimulationThread::readControlValue(curved), 6) << "6.5 truncated";
}

TEST_F(WorldQueriesTest, TheActiveShapeSetIsTheOverrideWhenThereIsOne)
{
    CGridBody* box = make(GOT_PLANE, 101, 0, 0);
    ASSERT_NE(box->getCollisionImage(), nullptr);
    Collision::CShapeSet* own = box->getCollisionImage()->getShapeSet();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(box->getActiveShapeSet(), own);
    Collision::CShapeSet other;
    box->setOverrideShapeSet(&other);
    EXPECT_EQ(box->getActiveShapeSet(), &other);
    // Null brings back the body's own set. It also drops the pointer to a local object that is
    // destroyed before TearDown releases the body.
    box->setOverrideShapeSet(nullptr);
    EXPECT_EQ(box->getActiveShapeSet(), own);
}

namespace
{
// A body whose local flags are its own source's, read at each ask and never
// written through setLocalFlags (as a played track's body is).
class CSourcedFlagsBody : public CGridBody
{
public:
    CSourcedFlagsBody(CSimulationThread& thread, int32_t gid) : CGridBody(thread, gid, 0, 0, GOT_TRACK) {}
    // The value can change without the registry hearing of it, so an answer remembered from an
    // earlier ask would be stale for this body.
    uint32_t getLocalFlags() const override { return flags; }
    uint32_t flags = 0;
};
} // namespace

// The search keeps the registration order (the first body under the
// player's input, else the last one he sits in) however the flags and the
// registered bodies change between asks.
TEST_F(WorldQueriesTest, TheLocalPlayerIsFoundAnewAsFlagsAndBodiesChange)
{
    const int32_t plane = GOT_PLANE;
    // Mode -1 asks for the local player's craft, with no starting id, range limit or reference
    // point.
    auto player = [&] { return thread.findNextTarget(-1, &plane, 1, -1, -1, false, nullptr); };
    CGridBody* first = make(GOT_PLANE, 101, 0, 0);
    CGridBody* second = make(GOT_PLANE, 101, 100, 0);
    EXPECT_EQ(player(), nullptr);
    second->setLocalFlags(0x1);
    EXPECT_EQ(player(), second) << "a flag set after an ask";
    first->setLocalFlags(0x1);
    EXPECT_EQ(player(), second) << "the last one he sits in";
    // Flag 0x2 does not make a body the player's, so the first one is left as the sole candidate.
    second->setLocalFlags(0x2);
    EXPECT_EQ(player(), first) << "a flag taken off";
    CGridBody* third = make(GOT_PLANE, 101, 200, 0);
    third->setLocalFlags(0x4);
    // Both first and third now have 0x4. Under input the earliest registered wins, the reverse of
    // the rule for bodies he merely sits in.
    first->setLocalFlags(0x5);
    EXPECT_EQ(player(), first) << "the first under his input";
    third->setEnabled(false);
    // With third disabled, first is reduced to 0x1, so the later return of third also shows that
    // 0x4 outranks 0x1.
    first->setLocalFlags(0x1);
    EXPECT_EQ(player(), first) << "a disabled body is passed over";
    third->setEnabled(true);
    EXPECT_EQ(player(), third) << "and found again once enabled, its flags unchanged";
    // This destroys the body, so the pointer third must not be used from here on.
    m_Bodies.pop_back(); // the third leaves the registry
    EXPECT_EQ(player(), first);
    CGridBody* fourth = make(GOT_PLANE, 101, 300, 0);
    fourth->setLocalFlags(0x1);
    EXPECT_EQ(player(), fourth) << "a body registered after an ask";

    // A body whose flags change without a write is asked each time.
    auto* sourced = new CSourcedFlagsBody(thread, ++m_iSerial << 10);
    m_Bodies.emplace_back(sourced);
    EXPECT_EQ(player(), fourth);
    sourced->flags = 0x4;
    // The body is a GOT_TRACK although the call asks for planes, so mode -1 does not filter this
    // result by the requested type.
    EXPECT_EQ(player(), sourced);
    sourced->flags = 0;
    EXPECT_EQ(player(), fourth);
}
