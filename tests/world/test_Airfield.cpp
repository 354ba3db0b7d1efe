// Airfields: binding to the mission airfield, commands and state, plane
// supply and spawning with its result codes, the tower's answers by runway
// box and approach funnel, the landing queue and the description records.
#include "tests/world/BlockTestHost.h"

#include "world/Airfield.h"
#include "world/MissionCommand.h"

#include "collision/bodies/SolidBody.h"

#include "objects/BodyReplication.h"

#include "platform/net/LittleEndian.h"
#include "platform/net/NetPacket.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace SimulationSystem;

namespace
{
// The airfield stands at (1000, 0, 1000); its runway runs from the
// threshold at the airfield's origin 1000 m towards -x; the approach lies
// towards +x.
const char* kMission = R"(Mission { Type = 2; Country = 101, 1; Country = 301, 0 }
Airfield
{
    Index = 5; Script = "af.txt"; Name = "North field"; Country = 101; Position = 1000, 0, 1000
    ReturnPlanes = 1; RepairFriendlies = 1; RefuelTime = 3; MaintenanceRadius = 700
    Chart { Point = 0, 10, 10; Point = 2, 0, 0; Point = 2, -1000, 0 }
    Plane { Script = "Planes\Fighter.txt"; Name = "Red"; SetIndex = 0; Number = 2; Renewable = 1; RenewTime = 10;
            Callnum = 19; Altitude = 800; StartInAir = 0; TCode = "R1" }
    Plane { Script = "planes/bomber.txt"; SetIndex = 0; Number = -1; StartInAir = 1 }
    Plane { Script = "planes/scout.txt"; SetIndex = 2; Number = 5 }
}
)";

// Fixes the object type to GOT_PLANE, so STextSolid can build it from id, type and host like other
// bodies; CRequester inherits this constructor and keeps the type.
class CTestPlane : public CSolidBody
{
public:
    CTestPlane(int32_t gid, uint32_t type, ISimulationHost* host) : CSolidBody(gid, type, host, GOT_PLANE) {}
};

// Each test starts with a fresh host, the opened mission and one airfield at its mission position.
// Tests act through command(), plane() and direct calls, then read the airfield's state or what
// the host recorded.
class AirfieldTest : public ::testing::Test
{
protected:
    // The mission has to be open before make() runs, because make() loads airfield and planes by
    // mission index. A failed assertion here ends SetUp before the field exists, and the test body
    // is then skipped.
    void SetUp() override
    {
        host.hasMission = true;
        std::string error;
        ASSERT_TRUE(host.openMission(kMission, error)) << error;
        field = make<CAirfield>();
    }
    // Builds an airfield of type T with the collision file plus any extra configuration lines. The
    // 5 in both load calls is the Index in kMission. Country 101 is written straight to the
    // attributes, and one step runs before the body is handed out.
    template <class T> std::unique_ptr<STextSolid<T>> make(const std::string& extra = "", bool replica = false)
    {
        // Every body made here gets 0x4000, so a second airfield in a test shares its id with the
        // fixture's field.
        auto made = std::make_unique<STextSolid<T>>(
            host, std::string("collisionbody = ") + GAME_TEST_FILE("/airfield.col") + "\n" + extra, 0x4000, replica);
        const double at[3] = {1000, 0, 1000};
        (*made)->setPosition(at);
        (*made)->getAttr().m_CountryID = 101;
        (*made)->loadFromMission(5);
        (*made)->loadPlanes(5);
        made->step();
        return made;
    }
    CAirfield& f() { return *field->body; }
    // A plane standing (or flying) at a world point, in the host's body list.
    CTestPlane& plane(double x, double y, double z, float vx = 0)
    {
        // The id is worked out before the push, so the first plane is 0x5000 and the second
        // 0x5001. As this vector is not emptied between planes, ids stay distinct even after a
        // test clears host.bodies.
        planes.push_back(std::make_unique<STextSolid<CTestPlane>>(host, cubeConfig("GravityK = 0\n"),
                                                                   0x5000 + static_cast<int32_t>(planes.size())));
        CTestPlane& body = *planes.back()->body;
        const double at[3] = {x, y, z};
        body.setPosition(at);
        const float velocity[4] = {vx, 0, 0, 0};
        body.setVelocity(velocity);
        planes.back()->step();
        // The list takes a plain pointer while the planes vector keeps ownership. Clearing
        // host.bodies therefore removes planes from the airfield's view without destroying them.
        host.bodies.pushBack(&body);
        return body;
    }
    // Calls the handler directly, so the effect can be checked on the next line. Switches and
    // countries travel in the integer argument, the plane set in the float parameter.
    void command(int32_t kind, int32_t argument = 0, float parameter = 0)
    {
        SMissionCommand c;
        c.m_iMspmKind = kind;
        c.m_iArgument = argument;
        c.m_fParameter = parameter;
        f().onMissionCommand(0, &c);
    }
    // The kinds pile up over a test, so a test that wants the events of one action clears
    // host.routes first.
    std::vector<int32_t> events() const { return host.routedKinds(); }

    // Declared before the field and the planes, and so destroyed after them: they are built on
    // this host and must not outlive it.
    CBlockTestHost host;
    std::unique_ptr<STextSolid<CAirfield>> field;
    std::vector<std::unique_ptr<STextSolid<CTestPlane>>> planes;
};

// The requester of tower messages: a plane that records the replies.
class CRequester : public CTestPlane
{
public:
    using CTestPlane::CTestPlane;
    // Copies the four values out instead of keeping the message pointer, so replies can be read
    // after the call that delivered them has returned.
    void receiveCustomMessage(int32_t, const SObjectMessage* message) override
    {
        replies.push_back({message->m_uKind, message->m_iParam1, message->m_iParam2, message->m_uLength});
    }
    struct SReply
    {
        uint32_t kind;
        int32_t first, second;
        uint32_t length;
    };
    std::vector<SReply> replies;
};
} // namespace

TEST_F(AirfieldTest, ItBindsItsChartAndServicesAndReadsItsConfiguration)
{
    EXPECT_EQ(f().getType(), GOT_AIRFIELD);
    EXPECT_EQ(f().getCollisionMask(), TYPED_BLOCK_COLLISION_MASK);
    // The mission gives x and y on the map. Point = 0, 10, 10 becomes x 10, y 0, z 10: the second
    // map number goes to z and the height is 0.
    ASSERT_EQ(f().getRunwayPoints().size(), 3u);
    EXPECT_DOUBLE_EQ(f().getRunwayPoints()[2].x, -1000);
    EXPECT_DOUBLE_EQ(f().getRunwayPoints()[0].z, 10) << "map z moved to the third coordinate";
    EXPECT_DOUBLE_EQ(f().getRunwayPoints()[0].y, 0);
    EXPECT_TRUE(f().getReturnPlanes());
    EXPECT_TRUE(f().getRepairFriendlies());
    EXPECT_EQ(f().getMaintenanceRadius(), 700);
    EXPECT_EQ(f().getPlanes().size(), 3u);
    // Loading leaves the counter at 1, the base for the counts in the command test.
    EXPECT_EQ(f().getChangeCounter(), 1);
    EXPECT_FLOAT_EQ(f().getLandRadius(), 1000);
    EXPECT_EQ(f().getSpawnKind(), 3);
    double origin[3];
    float heading = 0;
    f().getRunwayStart(origin, heading);
    // Comparing the cosine accepts a heading of 0 or of a full turn. It points towards +x, against
    // the direction in which the runway extends from its threshold.
    EXPECT_NEAR(std::cos(heading), 1.0, 1e-6);

    // The spawn kind and radius given here replace the 3 and 1000 seen above on a field without
    // these lines. GOT_PLANE is listed twice but must be kept once.
    auto configured = make<CAirfield>("SpawnObjectsType = 5\nradius = 300\nvppL1 = 700\n"
                                      "AcceptingObjectTypes = \"GOT_PLANE\", \"GOT_TANK\", \"GOT_PLANE\"\n");
    EXPECT_EQ((*configured)->getSpawnKind(), 5);
    EXPECT_FLOAT_EQ((*configured)->getLandRadius(), 300);
    EXPECT_EQ((*configured)->getAcceptedTypes(), (std::vector<int32_t>{GOT_PLANE, GOT_TANK}));
    EXPECT_TRUE((*configured)->acceptsObjectType(GOT_TANK));
    EXPECT_FALSE((*configured)->acceptsObjectType(GOT_VEHICLE));
    EXPECT_FALSE(f().acceptsObjectType(GOT_PLANE)) << "an empty set accepts nothing";
}

TEST_F(AirfieldTest, ItAnswersItsCommands)
{
    // The set number arrives as a float and its fraction is dropped: 2.7 selects set 2, where
    // rounding would give 3. The state index below counts over all mission entries, so [2] is the
    // scout with its 5 planes.
    command(MSPM_CMD_BEHAVIOUR_PARAMETER, 0, 2.7f);
    EXPECT_EQ(f().getActivePlaneSet(), 2);
    EXPECT_EQ(f().getPlaneStates()[2].available, 5);
    EXPECT_EQ(f().getChangeCounter(), 2);
    command(MSPM_CMD_BEHAVIOUR_REARM_FRIENDLIES, 1);
    command(MSPM_CMD_BEHAVIOUR_REPAIR_FRIENDLIES, 0);
    EXPECT_TRUE(f().getRearmFriendlies());
    EXPECT_FALSE(f().getRepairFriendlies());
    EXPECT_EQ(f().getChangeCounter(), 2) << "switches do not count";
    command(MSPM_CMD_DISABLE);
    EXPECT_FALSE(f().isEnabled());
    command(MSPM_CMD_BEHAVIOUR_COUNTRY, 301);
    EXPECT_EQ(f().getAttr().m_CountryID, 101) << "a disabled airfield ignores it";
    command(MSPM_CMD_ENABLE);
    command(MSPM_CMD_BEHAVIOUR_COUNTRY, 301);
    EXPECT_EQ(f().getAttr().m_CountryID, 301);
    // From 2 the counter rises once each for the disable, the enable and the accepted country
    // change, giving 5. The country command sent while disabled adds nothing.
    EXPECT_EQ(f().getChangeCounter(), 5);
    f().setBalanceLock(true);
    EXPECT_EQ(f().getChangeCounter(), 6);
    // Setting the lock to the value it already has is no change, so the counter stays at 6.
    f().setBalanceLock(true);
    EXPECT_EQ(f().getChangeCounter(), 6);
}

TEST_F(AirfieldTest, ItSpawnsAtFreePointsWithItsResultCodes)
{
    SSpawnPlaneRecord record;
    ASSERT_EQ(f().spawnPlane(0, record), SPAWN_OK);
    ASSERT_EQ(f().getSpawnPoints().size(), 3u);
    EXPECT_DOUBLE_EQ(record.position[0], 1000);
    EXPECT_DOUBLE_EQ(record.position[1], 800) << "StartInAir 0 takes the Altitude";
    EXPECT_DOUBLE_EQ(record.direction[2], -1);
    // The path is handed out as the mission wrote it, with its capitals and backslash; only the
    // comparison in returnPlane() ignores them.
    EXPECT_STREQ(record.config, "Planes\\Fighter.txt");
    EXPECT_EQ(record.callNum, 19);
    EXPECT_STREQ(record.tcode, "R1");
    EXPECT_EQ(record.airfieldId, f().getGID());
    EXPECT_EQ(record.country, 101);
    // The first point stays reserved: the next spawn takes the second.
    ASSERT_EQ(f().spawnPlane(0, record), SPAWN_OK);
    EXPECT_DOUBLE_EQ(record.position[0], 1030);
    // The call number goes up by one with the second spawn from the entry, from 19 to 20. A bot
    // field keeps 19.
    EXPECT_EQ(record.callNum, 20);
    EXPECT_EQ(events(), (std::vector<int32_t>{MSPM_EVENT_PLANE_SPAWNED, MSPM_EVENT_PLANE_SPAWNED}));
    // Number = 2 is used up by the two spawns. The third point is still free, as the bomber shows
    // below, so the refusal comes from the supply and not from the points.
    EXPECT_EQ(f().spawnPlane(0, record), SPAWN_NONE_AVAILABLE);
    EXPECT_EQ(f().spawnPlane(5, record), SPAWN_NO_ENTRY);
    // The unlimited bomber takes the third point; then a plane standing on
    // the first keeps it taken after its reservation ran out.
    ASSERT_EQ(f().spawnPlane(1, record), SPAWN_OK);
    EXPECT_DOUBLE_EQ(record.position[1], 0) << "in the air: the point's height";
    // An unlimited entry keeps its -1 and is not counted down. The next call fails only because
    // all three points are reserved.
    EXPECT_EQ(f().getPlaneStates()[1].available, -1);
    EXPECT_EQ(f().spawnPlane(1, record), SPAWN_NO_FREE_POINT);
    plane(1000, 0, 1000);
    // At 0.02 s a step, 1001 steps make 20.02 s, just past the 20 s after which the reservations
    // have lapsed. The standing plane still holds x 1000, so the next free point is x 1030.
    field->step(1001); // 20 s
    ASSERT_EQ(f().spawnPlane(1, record), SPAWN_OK);
    EXPECT_DOUBLE_EQ(record.position[0], 1030);
    // The bomber has stock and the third point is free at this moment, so the lock alone causes
    // the refusal. It is lifted again before the country is tried.
    f().setBalanceLock(true);
    EXPECT_EQ(f().spawnPlane(1, record), SPAWN_BALANCE_LOCK);
    f().setBalanceLock(false);
    // The mission maps country 301 to coalition 0, and the field then refuses to spawn. It also
    // reports itself out of planes, although the unlimited bomber is still in the active set.
    f().getAttr().m_CountryID = 301;
    EXPECT_EQ(f().spawnPlane(1, record), SPAWN_NO_COALITION);
    EXPECT_TRUE(f().isOutOfPlanes());
}

TEST_F(AirfieldTest, PlanesAreRenewedReturnedAndRunOut)
{
    SSpawnPlaneRecord record;
    ASSERT_EQ(f().spawnPlane(0, record), SPAWN_OK);
    EXPECT_EQ(f().getPlaneStates()[0].available, 1);
    // Renewal starts with the first plane taken and adds one after RenewTime.
    field->step(499);
    EXPECT_EQ(f().getPlaneStates()[0].available, 1);
    field->step(2);
    EXPECT_EQ(f().getPlaneStates()[0].available, 2);
    EXPECT_EQ(events().back(), MSPM_EVENT_PLANE_ADDED);
    // A renewalStart of 0 means that no renewal is running. The next plane taken has to start it
    // again.
    EXPECT_DOUBLE_EQ(f().getPlaneStates()[0].renewalStart, 0) << "full again";
    // Returns compare paths without case and with '/' for '\'.
    EXPECT_FALSE(f().returnPlane("planes/fighter.txt")) << "the entry is full";
    ASSERT_EQ(f().spawnPlane(0, record), SPAWN_OK);
    EXPECT_TRUE(f().returnPlane("PLANES/fighter.TXT"));
    EXPECT_EQ(f().getPlaneStates()[0].available, 2);
    EXPECT_FALSE(f().returnPlane("planes/bomber.txt")) << "unlimited entries take no returns";

    // An entry of its own set runs out: events 64 then 65.
    command(MSPM_CMD_BEHAVIOUR_PARAMETER, 0, 2);
    // Index 0 now means the scout, because spawnPlane() counts within the active set. That entry
    // is not renewable, so five spawns take it from 5 to 0. The long step after each one frees the
    // three points; without it a later spawn would find none.
    for (int i = 0; i < 5; ++i)
    {
        host.routes.clear();
        ASSERT_EQ(f().spawnPlane(0, record), SPAWN_OK) << i;
        field->step(1001);
    }
    // The routes are cleared at the start of each round, so these are the events of the fifth
    // spawn alone: the plane first, then the notice that none is left.
    EXPECT_EQ(events(), (std::vector<int32_t>{MSPM_EVENT_PLANE_SPAWNED, MSPM_EVENT_OUT_OF_PLANES}));
    EXPECT_TRUE(f().isOutOfPlanes());
}

TEST_F(AirfieldTest, ABotFieldSpawnsInTheAirAndKeepsItsCallNumbers)
{
    // Uses the same mission entries as the airfield, so the differences come from the class: the
    // fighter appears at height 0 instead of 800, without its TCode, and its call number does not
    // advance.
    auto bots = make<CBotField>();
    SSpawnPlaneRecord record;
    ASSERT_EQ((*bots)->spawnPlane(0, record), SPAWN_OK);
    EXPECT_DOUBLE_EQ(record.position[1], 0) << "StartInAir 0: the point's height";
    EXPECT_STREQ(record.tcode, "");
    ASSERT_EQ((*bots)->spawnPlane(0, record), SPAWN_OK);
    EXPECT_EQ(record.callNum, 19);
    ASSERT_EQ((*bots)->spawnPlane(1, record), SPAWN_OK);
    EXPECT_DOUBLE_EQ(record.position[1], 0);
    SSpawnPlaneRecord described;
    // Describing an entry returns 0 and fills the record without choosing a spawn point, so the
    // position stays 0. The active set holds two entries, 0 and 1, so index 2 returns 1.
    EXPECT_EQ(f().describePlane(1, described), 0);
    EXPECT_STREQ(described.config, "planes/bomber.txt");
    EXPECT_DOUBLE_EQ(described.position[0], 0);
    EXPECT_EQ(f().describePlane(2, described), 1);
}

TEST_F(AirfieldTest, TheTowerAnswersByRunwayBoxAndFunnel)
{
    STextSolid<CRequester> requester(host, cubeConfig("GravityK = 0\n"), 0x6000);
    // x 995 lies 5 m down the runway from the threshold at x 1000. The taxi request is still
    // approved, so the asker does not block itself.
    const double waiting[3] = {995, 0, 1000}; // at the threshold
    requester->setPosition(waiting);
    requester.step();
    host.add(requester.body.get());
    // Both logs are emptied before each request, so index 0 is the answer to this one. The reply
    // comes during the call; its first integer is 1 for approval and 0 for denial, and its second
    // repeats the one sent.
    auto ask = [&](uint32_t kind, int32_t second = 0) {
        SObjectMessage request;
        request.m_uKind = kind;
        request.m_iParam2 = second;
        host.phrases.clear();
        requester->replies.clear();
        f().receiveCustomMessage(requester->getGID(), &request);
    };
    ask(TOWER_TAXI);
    ASSERT_EQ(requester->replies.size(), 1u);
    EXPECT_EQ(requester->replies[0].first, 1);
    ASSERT_EQ(host.phrases.size(), 1u);
    EXPECT_EQ(host.phrases[0].key, "tf_taxi_approved");
    EXPECT_EQ(host.phrases[0].addressee, requester->getGID());

    // A plane on the runway 300 m past the threshold denies landing.
    plane(700, 0, 1000);
    ask(TOWER_LANDING);
    EXPECT_EQ(requester->replies[0].first, 0);
    EXPECT_EQ(host.phrases[0].key, "tf_land_denied");
    ask(TOWER_TAKEOFF);
    EXPECT_EQ(host.phrases[0].key, "tf_taxi_takeoff_denied");
    // Rolling away from the requester at 30 m/s it no longer blocks the take-off.
    host.bodies.clear();
    plane(700, 0, 1000, -30);
    ask(TOWER_TAKEOFF);
    EXPECT_EQ(requester->replies[0].first, 1);
    EXPECT_EQ(host.phrases[0].key, "tf_takeoff_approved");
    // With the funnel also taken, taxi is denied; a denial with a second
    // integer is answered without a phrase.
    plane(1800, 50, 1000);
    ask(TOWER_TAXI, 9);
    EXPECT_EQ(requester->replies[0].first, 0);
    EXPECT_EQ(requester->replies[0].second, 9);
    EXPECT_TRUE(host.phrases.empty());
    // A confirmation is spoken even when a second integer is given; only the denial above went
    // without its phrase. Return to base is the reverse of that denial: a phrase and no reply.
    ask(TOWER_APPROACH, 4);
    EXPECT_EQ(requester->replies[0].second, 4);
    EXPECT_EQ(host.phrases[0].key, "tf_appr_confirm");
    ask(TOWER_RETURN_TO_BASE);
    EXPECT_TRUE(requester->replies.empty());
    EXPECT_EQ(host.phrases[0].key, "tf_rtb_confirm");
    ask(TOWER_RUNWAY_POINTS);
    EXPECT_EQ(requester->replies[0].first, 3);
    EXPECT_EQ(requester->replies[0].length, 96u);
}

TEST_F(AirfieldTest, TheLandingPathIsTheFunnelBetweenTheThresholdAndTheRequester)
{
    plane(2800, 100, 1000); // 1800 m out
    // The requester is 1500 m out, so the funnel is checked from 0 to 1500 m only and the plane at
    // 1800 m lies behind it.
    const double finals[3] = {2500, 60, 1000};
    EXPECT_TRUE(f().isLandingPathClear(-1, finals)) << "the one further out does not block";
    // The plane is 180 m off the centre line at z 1000, within the 190 m reached at this distance.
    plane(1800, 30, 1180); // 800 m out, inside the half-width of 190
    EXPECT_FALSE(f().isLandingPathClear(-1, finals));
    EXPECT_FALSE(f().isApproachClear(-1));
    // The runway ends at x 0, so this position is 100 m past it and has no runway left ahead that
    // a plane could block.
    const double beyond[3] = {-100, 0, 1000};
    EXPECT_TRUE(f().isTakeoffPathClear(-1, beyond)) << "beyond the far end";
    // Equal near and far sizes keep the funnel straight when it is cut.
    auto straight = make<CAirfield>("vppW2 = 100\nvppH2 = 100\n");
    const double onFinal[3] = {2500, 20, 1000};
    host.bodies.clear();
    plane(1800, 20, 1040);
    EXPECT_FALSE((*straight)->isLandingPathClear(-1, onFinal));
    host.bodies.clear();
    plane(1800, 20, 1060);
    EXPECT_TRUE((*straight)->isLandingPathClear(-1, onFinal));
}

TEST_F(AirfieldTest, TheLandingQueueOrdersArrivals)
{
    EXPECT_TRUE(f().pushLandingQueueBack(7));
    EXPECT_TRUE(f().pushLandingQueueBack(8));
    EXPECT_TRUE(f().pushLandingQueueFront(9));
    // An id already in the queue is refused at either end, so each id is queued once.
    EXPECT_FALSE(f().pushLandingQueueFront(8));
    const int32_t* ids = nullptr;
    ASSERT_EQ(f().getLandingQueue(&ids), 3);
    EXPECT_EQ(std::vector<int32_t>(ids, ids + 3), (std::vector<int32_t>{9, 7, 8}));
    // Passing null asks for the count alone. From 3 ids the loop adds 100 to 127 and stops at 31;
    // 500 is new to the queue, so its refusal is for lack of room.
    for (int32_t id = 100; f().getLandingQueue(nullptr) < CAirfield::kLandingQueueSize; ++id)
        ASSERT_TRUE(f().pushLandingQueueBack(id));
    EXPECT_FALSE(f().pushLandingQueueBack(500)) << "a 32nd id";
    // A size above the capacity leaves the count at 31, while a smaller one cuts the queue.
    f().setLandingQueueSize(40);
    EXPECT_EQ(f().getLandingQueue(nullptr), 31);
    f().setLandingQueueSize(1);
    EXPECT_EQ(f().getLandingQueue(nullptr), 1);
    // Returns true for the first caller in a tick and false after that, until a step opens the
    // next tick.
    EXPECT_TRUE(f().beginLandingQueueTick());
    EXPECT_FALSE(f().beginLandingQueueTick());
    field->step();
    EXPECT_TRUE(f().beginLandingQueueTick());
    float d[3];
    f().getTakeoffDirection(d);
    // The direction is -45 degrees from +x towards -z. The point agrees with it: 50 m along +x and
    // 50 m along -z from the airfield at (1000, 1000).
    EXPECT_NEAR(d[0], std::cos(-45 * 3.14159265 / 180), 1e-6);
    EXPECT_NEAR(d[2], std::sin(-45 * 3.14159265 / 180), 1e-6);
    double point[3];
    f().getTakeoffPoint(point);
    EXPECT_DOUBLE_EQ(point[0], 1050);
    EXPECT_DOUBLE_EQ(point[2], 950);
}

TEST_F(AirfieldTest, ItsStateReachesAReplica)
{
    command(MSPM_CMD_BEHAVIOUR_PARAMETER, 0, 2);
    // Only the low byte of each number is kept: 0x1203 reads back as 3 and 0x0507 as 7.
    f().setCallSign(0x1203, 0x0507);
    f().setBalanceLock(true);
    CNetPacket packet{SNetPacketHeader{}};
    packet.open();
    f().writeStaticState(&packet);
    packet.close();
    // Built without make(), so no mission load, country or position is set by hand. What the
    // checks find must come from the packet, or from the mission through the id 5 that the packet
    // carries.
    auto replica = std::make_unique<STextSolid<CAirfield>>(
        host, std::string("collisionbody = ") + GAME_TEST_FILE("/airfield.col") + "\n", 0x4100, true);
    (*replica)->readStaticState(&packet);
    EXPECT_EQ((*replica)->getActivePlaneSet(), 2);
    EXPECT_EQ((*replica)->getChangeCounter(), f().getChangeCounter());
    EXPECT_EQ((*replica)->getCallSign(), 3);
    EXPECT_EQ((*replica)->getCallNum(), 7);
    EXPECT_TRUE((*replica)->getBalanceLock());
    EXPECT_TRUE((*replica)->getReturnPlanes());
    EXPECT_EQ((*replica)->getMaintenanceRadius(), 700);
    EXPECT_EQ((*replica)->getMissionId(), 5);
    EXPECT_EQ((*replica)->getPlanes().size(), 3u) << "the entries come from the mission";
    ASSERT_EQ((*replica)->getPlaneStates().size(), 3u);
    EXPECT_EQ((*replica)->getPlaneStates()[2].available, 5);
    EXPECT_EQ((*replica)->getAttr().m_CountryID, 101);
}

TEST(AirfieldInfo, PackedDescriptionsRoundTripWithTheirExactSizes)
{
    SAirfieldInfo info;
    info.id = 12;
    info.coalition = 2;
    info.country = 201;
    info.activeSet = 1;
    info.state = 9;
    info.hydrodrome = 1;
    info.spawnKind = 3;
    // The name field holds 128 bytes with its terminator, so 200 letters are cut to 127.
    copyField(info.name, sizeof info.name, std::string(200, 'n').c_str());
    info.x = 1.5;
    info.z = -2.25;
    size_t size = 0;
    auto empty = packAirfieldInfo(size, info);
    EXPECT_EQ(size, 182u);
    EXPECT_EQ(std::strlen(info.name), 127u) << "cut to its field";
    SAirfieldPlaneInfo plane;
    copyField(plane.cfg, sizeof plane.cfg, "planes/fighter.txt");
    copyField(plane.AvS, sizeof plane.AvS, "skins");
    copyField(plane.AvP, sizeof plane.AvP, "payloads");
    plane.number = -1;
    plane.fuel = 0.5f;
    info.planes = {plane, plane};
    info.planes[1].number = 4;
    size_t second = 0;
    auto two = packAirfieldInfo(second, info);
    // A fixed part of 182 bytes is followed by 432 for each plane, 1046 in all for two. The number
    // of planes alone sets the size.
    ASSERT_EQ(second, 182u + 2 * 432u);
    EXPECT_EQ(std::memcmp(two.get() + 182 + 320, "skins", 5), 0) << "AvS before AvP";
    std::vector<uint8_t> both(empty.get(), empty.get() + size);
    both.insert(both.end(), two.get(), two.get() + second);
    SAirfieldInfo a, b;
    // Unpacking returns the address just past the record, so records laid end to end can be
    // walked. The size passed on must shrink by what was read, here by 182.
    const uint8_t* next = unpackAirfieldInfo(both.data(), both.size(), a);
    ASSERT_EQ(next, both.data() + 182);
    next = unpackAirfieldInfo(next, both.size() - 182, b);
    ASSERT_EQ(next, both.data() + both.size());
    EXPECT_TRUE(a.planes.empty());
    ASSERT_EQ(b.planes.size(), 2u);
    EXPECT_EQ(b.planes[1].number, 4);
    EXPECT_STREQ(b.planes[0].AvP, "payloads");
    EXPECT_STREQ(b.planes[0].AvS, "skins");
    EXPECT_EQ(b.country, 201);
    EXPECT_DOUBLE_EQ(b.z, -2.25);
    // The second record needs 1046 bytes and is offered 1045, one too few.
    EXPECT_EQ(unpackAirfieldInfo(both.data() + 182, both.size() - 183, b), nullptr) << "cut short";

    SInfluenceAreaInfo area;
    area.id = 3;
    area.planes[2] = 4;
    area.boundary.assign(253, {1.5, 7, -2});
    auto packed = packInfluenceAreaInfo(size, area);
    // 20 bytes of head and 8 for each point: 20 + 8 * 253 = 2044. Only x and z are packed, as
    // floats, so the height 7 given above is lost.
    EXPECT_EQ(size, 2044u);
    EXPECT_EQ(LittleEndian::read<int32_t>(packed.get() + 16), 253) << "the number of points";
    EXPECT_EQ(LittleEndian::read<float>(packed.get() + 20 + 8 * 252), 1.5f) << "a point's x, then its z";
    EXPECT_EQ(LittleEndian::read<float>(packed.get() + 20 + 8 * 252 + 4), -2.0f);
    SInfluenceAreaInfo back;
    ASSERT_EQ(unpackInfluenceAreaInfo(packed.get(), size, back), packed.get() + size);
    EXPECT_EQ(back.boundary[252][0], 1.5);
    EXPECT_EQ(back.boundary[252][1], 0.0) << "points come back on y 0";
    EXPECT_EQ(back.boundary[252][2], -2.0);
    EXPECT_EQ(back.planes[2], 4);
    // Marks the target, so that the check after the failed call can show that nothing was written
    // to it.
    back.id = -1;
    EXPECT_EQ(unpackInfluenceAreaInfo(packed.get(), size - 1, back), nullptr) << "cut short";
    EXPECT_EQ(back.id, -1) << "a refused record leaves the target as it was";

    SFlagInfo flag;
    flag.id = 77;
    flag.radius = 500.25f;
    flag.z = 3;
    auto packedFlag = packFlagInfo(size, flag);
    EXPECT_EQ(size, 41u);
    SFlagInfo flagBack;
    ASSERT_EQ(unpackFlagInfo(packedFlag.get(), size, flagBack), packedFlag.get() + 41);
    EXPECT_EQ(flagBack.id, 77);
    EXPECT_FLOAT_EQ(flagBack.radius, 500.25f);
    EXPECT_FLOAT_EQ(flagBack.z, 3);
}

TEST_F(AirfieldTest, ItsDescriptionListsThePlanesOfItsActiveSet)
{
    SAirfieldInfo info;
    f().fillAirfieldInfo(info);
    EXPECT_EQ(info.id, f().getGID());
    // The coalition is looked up from the country: the mission pairs 101 with 1.
    EXPECT_EQ(info.coalition, 1);
    EXPECT_STREQ(info.name, "North field");
    // Set 0 is active, so the fighter and the bomber are listed and the scout of set 2 is left
    // out. An unlimited supply is passed on as -1.
    ASSERT_EQ(info.planes.size(), 2u);
    EXPECT_STREQ(info.planes[0].cfg, "Planes\\Fighter.txt");
    EXPECT_EQ(info.planes[0].number, 2);
    EXPECT_EQ(info.planes[1].number, -1);
    EXPECT_DOUBLE_EQ(info.x, 1000);
}
