// The tank gunner on a station: the two machines and their ids, what the
// commander's orders and their withdrawals do, the group check, fire
// control and the halt before the main gun fires, recognition, the shell
// choice over the gun's shell table, the first round's bracket, the
// seat-flag hold and the commander machine's returns to Idle.
#include "TurretAITestSupport.h"

#include "ai/ground/PlatformRadioCommanderStates.h"
#include "ai/ground/PlatformRadioTurretAI.h"
#include "ai/ground/PlatformRadioTurretStates.h"

#include "ai/ground/platformturret/PlatformTurretIds.h"

#include "objects/BodyReplication.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

using namespace SimulationSystem;
using AI::CPhysPlatformRadioTurretAI;

namespace
{
using CTankStation = TGunStation<CPhysPlatformRadioTurretAI>;

// A quick gunner: no aim error, a short wait and search, recognition at once.
const std::string kQuickGunner = std::string(kExactGunner) +
                                 "MaxSearchTime = 0.5\nTargetRecognitionDelayLow = 0\n"
                                 "TargetRecognitionDelayMed = 0\nTargetRecognitionDelayHigh = 0\n";

// A crew member of the carrier that keeps the messages it gets (the driver).
class CRecordingDriver : public CBot
{
public:
    using CBot::CBot;
    // Copies the kind and both parameters and does not pass the message on to CBot, so the driver
    // records requests without acting on them. A speed limit sent to him therefore does not slow
    // the carrier.
    void receiveCustomMessage(int32_t, const SObjectMessage* message) override
    {
        received.push_back({message->m_uKind, message->m_iParam1, message->m_iParam2});
    }
    size_t count(uint32_t kind) const
    {
        size_t n = 0;
        for (const auto& r : received)
            n += r.kind == kind;
        return n;
    }
    // The message's data pointer is left out on purpose: order() builds messages on its own stack,
    // so a kept pointer would outlive what it points to.
    struct SReceived
    {
        uint32_t kind;
        int32_t param1, param2;
    };
    std::vector<SReceived> received;
};

// The station with its turret on site 1 (the vehicle's main turret) and a
// recording driver on site 0.
struct STank
{
    // Builds the station first, then rearranges it: the turret moves to site 1 and the station's
    // crew member is replaced by the driver on site 0. Tests that need special shells pass their
    // own gunMaker; aiText is the gunner's configuration.
    explicit STank(CTurretAIHost& host, const std::string& aiText = kQuickGunner,
                   TTurretGunMaker gunMaker = &makeFakeGun)
        : station(host, kStationTurret, aiText, false, GOT_TANK, gunMaker)
    {
        // The turret must leave the site the station gave it before it can be attached to site 1.
        station.carrier.detachChild(station.turret.get());
        station.carrier.attachChild(station.turret.get(), 1);
        // The station's crew pointer takes ownership in the next line; the raw pointer is kept for
        // reading the record and must not be deleted here.
        driver = new CRecordingDriver(0x6002, 5u, &host, GOT_BOT);
        station.crew.reset(driver);
        station.carrier.attachChild(driver, 0);
        // The turret now hangs on another site, so its world transform has to be recomputed before
        // a test reads the gun's position from it.
        station.carrier.updateWorldTransforms();
    }
    CPhysPlatformRadioTurretAI& ai() { return station.ai; }
    // Sends the order as if it came from the tank's own carrier, with the code in the first
    // parameter; cancel turns it into a withdrawal of that code. The gunner handles it during the
    // call, but his state machines move only on the next station step.
    void order(int32_t code, const STankCommand* command = nullptr, bool cancel = false)
    {
        SObjectMessage message;
        message.m_uKind = cancel ? TANK_ORDER_WITHDRAWN : TANK_ORDER_IN_FORCE;
        message.m_iParam1 = code;
        // The payload is borrowed for the length of the call. Without a command the data fields
        // keep their defaults, which is how orders and withdrawals that carry nothing are sent.
        if (command)
        {
            message.m_pData = reinterpret_cast<const uint8_t*>(command);
            message.m_uLength = sizeof *command;
        }
        ai().receiveCustomMessage(station.carrier.getGID(), &message);
    }
    // Goes through station because ai() is not const.
    int32_t commanderState() const { return station.ai.getCommanderMachine()->getCurrentState()->getId(); }

    CTankStation station;
    // Borrowed from station.crew, so valid as long as the station keeps this crew member.
    CRecordingDriver* driver = nullptr;
};

// Fills in code, target and position only. An argument such as the ammunition or the "who" value
// is added by the caller through count, kinds and values.
STankCommand orderAt(int16_t code, int32_t target = -1, float x = 0, float y = 0, float z = 0)
{
    STankCommand c;
    c.code = code;
    c.targetId = target;
    c.position[0] = x;
    c.position[1] = y;
    c.position[2] = z;
    return c;
}

// An armoured ground target.
class CArmouredTarget : public CGroundTarget
{
public:
    // Engageable from the start, unlike the plain CGroundTarget, for which tests that expect fire
    // have to set it themselves.
    CArmouredTarget(CTurretAIHost& host, int32_t gid, float armourValue, int32_t type = GOT_TANK)
        : CGroundTarget(host, gid, type), armour(armourValue)
    {
        setEngageable(true);
    }
    // A fixed armour value makes the shell choice depend on the table row alone.
    float getArmor() override { return armour; }
    float armour;
};
// The tank's world: its configuration cache holds the shells, and a
// segment meets the first body filed within 3 m of it (a line of sight to
// a vehicle ends on the vehicle).
class CTankWorld : public CTurretAIHost
{
public:
    // The shells share speeds and damage and differ in type and penetration. Armour 6 lies below
    // the 30 to 60 of ap.txt and above the 2 to 4 of he.txt, so only the first can get through it;
    // armour 2 is within reach of both. plain.txt has he.txt's figures but no shellType.
    CTankWorld()
    {
        addConfig("ap.txt", "shellType = 1\nArmorSpeed = 300, 900\nArmorPenetration = 30, 60\nArmorDamage = 1, 1\n");
        addConfig("he.txt", "shellType = 6\nArmorSpeed = 300, 900\nArmorPenetration = 2, 4\nArmorDamage = 1, 1\n");
        addConfig("plain.txt", "ArmorSpeed = 300, 900\nArmorPenetration = 2, 4\nArmorDamage = 1, 1\n");
    }
    // An unknown path gives null. A reader that is found stays owned by the map, so the pointer
    // holds until addConfig replaces that path or the world is destroyed.
    CFGREADER* getCachedConfig(const char* path) override
    {
        auto found = configs.find(path);
        return found == configs.end() ? nullptr : found->second.get();
    }
    // Finds the body nearest the start whose centre lies within 3 m of the segment. From (0,0,0)
    // to (400,0,0), a body at (200,0,2) gives t = 200 * 400 / 160000 = 0.5 and a miss of 2 m, so
    // it is hit. The unnamed mask argument is ignored, so bodies of whatever kind in the grid can
    // block the line.
    CPhysicsBody* findBodyOnSegment(const double from[3], const double to[3], double* hitPoint, uint32_t,
                                    int32_t excludedId) override
    {
        const double d[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
        const double l2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        CPhysicsBody* best = nullptr;
        // Beyond the clamped range of 0 to 1, so the first body close enough is accepted whatever
        // its t.
        double bestT = 2;
        for (CPhysicsBody* body : grid)
        {
            // A segment of zero length would divide by zero below; written as !(l2 > 0), the test
            // also turns away a length that is not a number.
            if (body->getGID() == excludedId || !(l2 > 0))
                continue;
            const double* p = body->getPosition();
            double t = ((p[0] - from[0]) * d[0] + (p[1] - from[1]) * d[1] + (p[2] - from[2]) * d[2]) / l2;
            // Keeps the nearest point on the segment itself. A body 50 m behind the start gets t =
            // 0 and a miss of 50 m instead of matching the endless line.
            t = std::clamp(t, 0.0, 1.0);
            const double miss = std::hypot(from[0] + t * d[0] - p[0], from[1] + t * d[1] - p[1], from[2] + t * d[2] - p[2]);
            // The strict comparison of t lets the body filed first win when two are equally far
            // along.
            if (miss < 3 && t < bestT)
            {
                best = body;
                bestT = t;
            }
        }
        // The hit point is the place on the segment nearest the body's centre, not on its surface.
        // It is optional, and on a miss the caller's array stays as it was.
        if (best && hitPoint)
            for (int i = 0; i < 3; ++i)
                hitPoint[i] = from[i] + bestT * d[i];
        return best;
    }
    // Parses before storing. Adding a path again destroys its earlier reader, so pointers from
    // getCachedConfig for that path end there.
    void addConfig(const std::string& path, const std::string& text)
    {
        auto reader = std::make_unique<CFGREADER>();
        reader->ParseText(text.c_str(), text.size(), path.c_str());
        configs[path] = std::move(reader);
    }
    // Holds readers by pointer so that their addresses do not change as entries are added.
    std::map<std::string, std::unique_ptr<CFGREADER>> configs;
};
} // namespace

// Walks both id lists and looks each id up in its machine, then checks the starting states and
// search defaults before a single step has run.
TEST(PlatformRadioTurretAI, BuildsTheGunAndCommanderMachinesInOrderWithTheirIds)
{
    CTankWorld host;
    STank tank(host);
    AI::TTurretStateMachine& guns = *tank.ai().getStateMachine();
    AI::TTurretStateMachine& commander = *tank.ai().getCommanderMachine();
    // The gun machine's radio states: all but cease fire, balloons and back
    // fire.
    for (int32_t id : AI::kGunMachineOrder)
    {
        // A missing state comes back as null, and the assertion stops the test before it is
        // dereferenced.
        auto* state = guns.findState(id);
        ASSERT_NE(state, nullptr) << id;
        EXPECT_EQ(state->getId(), id);
        // The three exceptions must still be present in the machine; for them the cast to the
        // radio interface has to fail.
        const bool radio = id != 13 && id != 14 && id != 16;
        EXPECT_EQ(dynamic_cast<AI::IPlatformRadioState*>(state) != nullptr, radio) << id;
    }
    for (int32_t id : AI::kCommanderMachineOrder)
    {
        auto* state = commander.findState(id);
        ASSERT_NE(state, nullptr) << id;
        EXPECT_NE(dynamic_cast<AI::IPlatformRadioState*>(state), nullptr) << id;
        // The text of typeid names depends on the compiler, so the test looks for a part of the
        // class name rather than comparing the whole.
        EXPECT_NE(std::string(typeid(*state).name()).find("CommanderState"), std::string::npos) << id;
        // An id that the gun machine does not have gives null there, which also counts as not
        // shared.
        EXPECT_NE(state, guns.findState(id)) << "the machines never share a state";
    }
    EXPECT_EQ(guns.getCurrentState()->getId(), AI::kGunMachineStart);
    EXPECT_EQ(commander.getCurrentState()->getId(), AI::kCommanderMachineStart);
    EXPECT_FALSE(tank.ai().isCommanderMode());
    EXPECT_FALSE(tank.ai().searchAirTargets()) << "a tank gunner searches the ground by default";
    EXPECT_TRUE(tank.ai().searchLandTargets());
    EXPECT_FLOAT_EQ(tank.ai().getLowAmmoRangeFactor(100, 0), 1.0f);
}

// Each row gives its earlier orders, sends the message under test, checks what the message set at
// once, and then steps one tick to see where the commander machine goes.
TEST(PlatformRadioTurretAI, OrdersAndTheirWithdrawalsSetModesAndRequests)
{
    struct SRow
    {
        const char* what;
        std::vector<int32_t> before; // orders given first
        int32_t code;
        // Applies to the message under test; the orders in "before" are sent with data throughout.
        bool withData;
        bool cancel;
        bool mode;            // commander mode right after the message
        // In the rows, 0 is free fire, 1 is hold fire (108) and 2 is fire on order (107).
        int32_t fireControl;
        // In the rows, 0 is the default, and the orders 109, 110, 111 and 107 give 1, 2, 3 and 4.
        int32_t fireMode;
        // 22 is the machine at rest in Idle. The attack orders 101, 102, 113 and 106 lead to 19,
        // 20, 21 and 17.
        int32_t commanderAfterStep; // the commander machine after one tick
        // 1 is the value without an override; a search order raises its own side to 2 and leaves
        // the other at 1.
        int32_t air, land;          // search overrides
    };
    // The two range rows use the codes just outside 101 to 213 after a hold: fire control staying
    // at 1 shows that the message was dropped whole rather than treated as an order that frees the
    // fire.
    const SRow rows[] = {
        {"fire at target", {}, 101, true, false, true, 0, 0, 19, 1, 1},
        {"fire at point", {}, 102, true, false, true, 0, 0, 20, 1, 1},
        {"fire in direction", {}, 113, true, false, true, 0, 0, 21, 1, 1},
        {"fire at my target", {}, 106, true, false, true, 0, 0, 17, 1, 1},
        {"fire at will: Idle hands back", {108}, 103, false, false, true, 0, 0, 22, 1, 1},
        {"search ground", {}, 104, false, false, true, 0, 0, 22, 1, 2},
        {"search air", {}, 105, false, false, true, 0, 0, 22, 2, 1},
        {"fire on order", {}, 107, false, false, false, 2, 4, 22, 1, 1},
        {"hold fire", {}, 108, false, false, false, 1, 0, 22, 1, 1},
        {"full halt", {}, 109, false, false, false, 0, 1, 22, 1, 1},
        {"short halt", {}, 110, false, false, false, 0, 2, 22, 1, 1},
        {"fire on the move", {}, 111, false, false, false, 0, 3, 22, 1, 1},
        {"fire at target ends a hold", {108}, 101, true, false, true, 0, 0, 19, 1, 1},
        {"withdrawn fire at target", {101}, 101, false, true, false, 0, 0, 22, 1, 1},
        {"withdrawn search air", {105}, 105, false, true, false, 0, 0, 22, 1, 1},
        {"withdrawn fire on order", {107}, 107, false, true, false, 0, 0, 22, 1, 1},
        {"withdrawn halt", {110}, 110, false, true, false, 0, 0, 22, 1, 1},
        {"code below the range", {108}, 100, true, false, false, 1, 0, 22, 1, 1},
        {"code above the range", {108}, 214, true, false, false, 1, 0, 22, 1, 1},
    };
    // A new world and tank for each row, so that no mode or request carries over from the row
    // before.
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.what);
        CTankWorld host;
        CGroundTarget target(host, 0x7100, GOT_TANK);
        target.place(300, 0, 0);
        STank tank(host);
        // The position is the target's own place, so one payload serves the orders at a target, at
        // a point and in a direction.
        const STankCommand data = orderAt(static_cast<int16_t>(row.code), target.getGID(), 300, 0, 0);
        for (int32_t code : row.before)
        {
            const STankCommand first = orderAt(static_cast<int16_t>(code), target.getGID(), 300, 0, 0);
            tank.order(code, &first);
        }
        tank.order(row.code, row.withData ? &data : nullptr, row.cancel);
        // These are checked before the step because handling the message must set them by itself.
        EXPECT_EQ(tank.ai().isCommanderMode(), row.mode);
        EXPECT_EQ(tank.ai().getFireControl(), row.fireControl);
        EXPECT_EQ(tank.ai().getFireMode(), row.fireMode);
        EXPECT_EQ(tank.ai().getOrders().getAirSearchOverride(), row.air);
        EXPECT_EQ(tank.ai().getOrders().getLandSearchOverride(), row.land);
        // The message leaves only a request with the commander machine; the change of state takes
        // place in this tick.
        tank.station.step();
        EXPECT_EQ(tank.commanderState(), row.commanderAfterStep);
    }
}

// One tank goes through all the parts in turn, so each part starts from what the one before left
// behind.
TEST(PlatformRadioTurretAI, ShellOrdersFireOrdersAndTheEndOfCommand)
{
    CTankWorld host;
    STank tank(host);
    // Order 112: 1..5 that type, 7 and 8 the secondary weapon only, else 6.
    const std::pair<int8_t, int32_t> shells[] = {{1, 1}, {3, 3}, {5, 5}, {6, 6}, {7, 8}, {8, 8}, {9, 6}, {0, 6}};
    for (const auto& [value, type] : shells)
    {
        STankCommand c = orderAt(112);
        // The shell type is taken from the first value while count and kinds keep their defaults,
        // unlike the ammunition argument of order 101, which comes with both.
        c.values[0] = value;
        tank.order(112, &c);
        EXPECT_EQ(tank.ai().getRequestedShellType(), type) << int(value);
    }
    tank.order(112, nullptr, true);
    EXPECT_EQ(tank.ai().getRequestedShellType(), -1) << "withdrawn";

    // Order 213 counts only under fire on order.
    tank.station.run(0.2f);
    // Fire control is still free here, so the order to fire must not be remembered: its tick stays
    // at -1, which means none.
    tank.order(213);
    EXPECT_EQ(tank.ai().getOrders().getFireOrderTick(), -1);
    tank.order(107);
    tank.order(213);
    // Read without a step in between, so it is the very tick on which order 213 was taken.
    const int32_t now = tank.ai().getTickCounter();
    EXPECT_EQ(tank.ai().getOrders().getFireOrderTick(), now);
    // The order to fire holds for 250 ticks, 5 seconds at 50 ticks a second, counted from its own
    // tick: 249 ticks later still counts, 250 no longer does.
    EXPECT_TRUE(tank.ai().getOrders().fireControlAllows(now + 249));
    EXPECT_FALSE(tank.ai().getOrders().fireControlAllows(now + 250));

    // The commander gives up: everything back to free fire.
    tank.order(105);
    // Together with 105 this moves the air search override and the fire mode off their defaults,
    // so the end message below has something to put back.
    tank.order(111);
    SObjectMessage end;
    end.m_uKind = AI::MSG_END_COMMANDER_MODE;
    tank.ai().receiveCustomMessage(tank.station.carrier.getGID(), &end);
    EXPECT_FALSE(tank.ai().isCommanderMode());
    EXPECT_EQ(tank.ai().getFireControl(), 0);
    EXPECT_EQ(tank.ai().getFireMode(), 0);
    EXPECT_EQ(tank.ai().getOrders().getAirSearchOverride(), 1);
    EXPECT_EQ(tank.ai().getOrders().getFireOrderTick(), -1);
}

// Hold fire serves as the probe: taken, it sets fire control to 1; dropped, it leaves 0. The rows
// vary who is out of action and the "who" argument.
TEST(PlatformRadioTurretAI, OrdersFromAGroupWhoseLeaderIsOutOfActionAreDropped)
{
    struct SRow
    {
        const char* what;
        bool leaderOut;
        bool senderOut;
        int8_t who;
        bool taken;
    };
    const SRow rows[] = {
        {"leader in action", false, false, 0, true},
        {"leader out of action", true, false, 0, false},
        {"sender out of action", false, true, 0, false},
        {"who 3 passes regardless", true, false, 3, true},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.what);
        CTankWorld host;
        STank tank(host);
        CTestCarrier leader(0x6100, 5u, &host, GOT_TANK);
        host.add(&leader);
        CTestCarrier sender(0x6101, 5u, &host, GOT_TANK);
        host.add(&sender);
        // The gunner's own carrier is not a member: the group that decides is the sender's.
        CTestGroup group(host, 0x6200, {leader.getGID(), sender.getGID()});
        // Ties the sender to the group. Without it the leader's condition would have no bearing on
        // the sender's order.
        sender.setCommandValue(BODY_GROUP_COMMAND, static_cast<uint32_t>(group.getGID()), 0);
        if (row.leaderOut)
            leader.setCommandValue(20011, 8, 0);
        if (row.senderOut)
            sender.setCommandValue(20011, 8, 0);
        STankCommand c = orderAt(108);
        // One argument is sent in every row, with 0 in the ordinary ones, so the rows differ in
        // its value and not in the shape of the order.
        c.count = 1;
        c.kinds[0] = TANK_ARG_WHO;
        c.values[0] = row.who;
        SObjectMessage message;
        message.m_uKind = TANK_ORDER_IN_FORCE;
        message.m_iParam1 = 108;
        message.m_pData = reinterpret_cast<const uint8_t*>(&c);
        message.m_uLength = sizeof c;
        // Sent by hand because STank::order() gives the tank's own carrier as the sender.
        tank.ai().receiveCustomMessage(sender.getGID(), &message);
        EXPECT_EQ(tank.ai().getFireControl() == 1, row.taken);
        // Leader and sender are destroyed before the tank and the host, so they are taken out of
        // the host's table while they still exist.
        host.objects.erase(leader.getGID());
        host.objects.erase(sender.getGID());
    }
}

// Puts an engageable tank in front of a ready gun and counts main gun shots over 200 ticks under
// each kind of fire control.
TEST(PlatformRadioTurretAI, FireControlLetsTheMainGunFireFreeHeldOrOnOrder)
{
    struct SRow
    {
        const char* what;
        std::vector<int32_t> orders;
        bool fires;
    };
    const SRow rows[] = {
        {"free", {}, true},
        {"held", {108}, false},
        {"on order without the order", {107}, false},
        {"on order with the order", {107, 213}, true},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.what);
        CTankWorld host;
        STank tank(host);
        tank.station.gun().ready = true;
        CGroundTarget target(host, 0x7100, GOT_TANK);
        target.setEngageable(true);
        target.place(200, 0, 50);
        tank.station.run(0.2f); // an order to fire counts from the first tick on
        for (int32_t code : row.orders)
            tank.order(code);
        int fired = 0;
        // 200 ticks stay within the 250 for which an order to fire holds, so in the last row the
        // order cannot run out before the loop ends.
        for (int tick = 0; tick < 200; ++tick)
        {
            tank.station.step();
            // Adds one for each tick on which the trigger is pulled; the test asks only whether
            // there was such a tick.
            fired += tank.station.gun().cannon; // the main gun's trigger
        }
        EXPECT_EQ(fired > 0, row.fires) << fired;
    }
}

// Runs each row until the first shot or for 600 ticks, noting when the driver was first asked for
// a speed limit, and compares both with the row.
TEST(PlatformRadioTurretAI, AFullHaltFiresOnlyAfterTwoSecondsBelowTheLimit)
{
    struct SRow
    {
        const char* what;
        int32_t fireModeOrder;
        float speed;
        bool fires;
        bool speedLimitSent;
    };
    // 0.04 and 0.06 m/s lie on either side of the speed that counts as halted. The last row shows
    // that fire on the move needs neither a halt nor a request to the driver.
    const SRow rows[] = {
        {"full halt at 0.04 m/s", 109, 0.04f, true, true},
        {"full halt at 0.06 m/s", 109, 0.06f, false, true},
        {"on the move at 2 m/s", 111, 2.0f, true, false},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.what);
        CTankWorld host;
        STank tank(host);
        tank.station.gun().ready = true;
        // Set once and held: the recording driver does not brake, so at 0.06 m/s the halt is never
        // reached however often he is asked.
        tank.station.carrier.velocity[2] = row.speed;
        CGroundTarget target(host, 0x7100, GOT_TANK);
        target.setEngageable(true);
        target.place(200, 0, 50);
        tank.order(row.fireModeOrder);
        int firstFire = -1, firstHaltAsk = -1;
        // 600 ticks are 12 seconds, well past the 2 seconds of halt. Ending at the first shot
        // keeps the tick counter at the moment of firing for the check below.
        for (int tick = 0; tick < 600 && firstFire < 0; ++tick)
        {
            tank.station.step();
            if (firstHaltAsk < 0 && tank.driver->count(AI::MSG_DRIVER_SPEED_LIMIT) > 0)
                firstHaltAsk = tick;
            if (tank.station.gun().cannon)
                firstFire = tick;
        }
        EXPECT_EQ(firstFire >= 0, row.fires) << firstFire;
        EXPECT_EQ(firstHaltAsk >= 0, row.speedLimitSent);
        // The counter still stands at the shot, so the difference is how long the tank had been
        // halted when it fired; exactly 100 ticks would not be enough.
        if (row.fires && row.speedLimitSent)
            EXPECT_GT(tank.ai().getTickCounter() - tank.ai().getFireHalt().getHaltStartTick(), 100)
                << "more than 100 ticks below the limit";
        for (const auto& r : tank.driver->received)
            if (r.kind == AI::MSG_DRIVER_SPEED_LIMIT)
                EXPECT_EQ(r.param1, 0) << "a full halt asks for 0 mm/s";
        // Without a shot the loop ran its full 600 ticks; the bound of 400 leaves up to 200 for
        // finding the target and laying the gun before the requests begin.
        if (!row.fires)
            EXPECT_GT(tank.driver->count(AI::MSG_DRIVER_SPEED_LIMIT), 400u) << "the driver is told every tick he is asked";
    }
}

// The delay is drawn at random, so the test checks the range of repeated draws. The second part
// checks that the filter passes an aircraft and holds back a vehicle it has not recognised yet.
TEST(PlatformRadioTurretAI, RecognitionTakesTheSkillsDelayScaledByDistanceAndBearing)
{
    struct SRow
    {
        const char* what;
        uint8_t skill;
        double distance, bearingDegrees;
        // At 2000 m and 30 degrees the skill's delay counts in full. At 100 m and 3 degrees both
        // factors are 0.1, so 30 seconds become 0.3, and the draw lies between 7.5 and 30 ticks.
        float seconds; // before the 25..100 ticks a second
    };
    const SRow rows[] = {
        {"medium, 2000 m, 30 degrees off", 2, 2000, 30, 30},
        {"medium, 100 m, 3 degrees off", 2, 100, 3, 30 * 0.1f * 0.1f},
        {"ace takes the high entry", 4, 2000, 30, 15},
        {"low", 1, 2000, 30, 60},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.what);
        CTankWorld host;
        // The quick gunner's recognition delays are zero, which would leave nothing to scale, so
        // this test takes the exact gunner.
        STank tank(host, kExactGunner);
        tank.ai().setSkillLevel(row.skill);
        // The translation part of the turret's 4x4 matrix. Distance and bearing are laid off from
        // here, and at the same height, so they are exactly the row's values as seen from the
        // turret.
        const double* at = tank.station.turret->getWorldTransform() + 12;
        const double a = row.bearingDegrees * M_PI / 180;
        CGroundTarget target(host, 0x7100, GOT_TANK);
        target.place(at[0] + row.distance * std::cos(a), at[1], at[2] + row.distance * std::sin(a));
        // Several draws, since a single one could fall inside the range by chance.
        for (int draw = 0; draw < 20; ++draw)
        {
            const int32_t ticks = tank.ai().computeRecognitionDelay(&target);
            // One tick of slack on both sides covers rounding to whole ticks: 0.3 seconds allow 6
            // to 31.
            EXPECT_GE(ticks, static_cast<int32_t>(row.seconds * 25) - 1);
            EXPECT_LE(ticks, static_cast<int32_t>(row.seconds * 100) + 1);
        }
    }
    // An aircraft is never held back by recognition.
    CTankWorld host;
    STank tank(host, kExactGunner);
    CTargetPlane plane(host, 0x7200);
    CGroundTarget vehicle(host, 0x7100, GOT_TANK);
    // The list is filtered in place: the aircraft stays, while the vehicle is removed and entered
    // in the recognition table to be released later.
    AI::TTurretTargets list = {&plane, &vehicle};
    tank.ai().filterByRecognition(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], &plane);
    EXPECT_NE(tank.ai().getRecognition().find(vehicle.getGID()), nullptr) << "the vehicle is being recognised";
}

namespace
{
// A gun of two or three sets, each with its shell's configuration.
class CShellGun : public CFakeGun
{
public:
    // An index outside the list gives no configuration name instead of reading past the end.
    std::string getBulletConfig(int32_t set) const override
    {
        return set >= 0 && set < static_cast<int32_t>(configs.size()) ? configs[static_cast<size_t>(set)] : "";
    }
    // Takes effect at once and without a check, so currentSet shows directly which set the gunner
    // asked for.
    void setAmmunitionSet(int32_t index) override { currentSet = index; }
    std::vector<std::string> configs;
};
// The gun maker takes no arguments, so the shell list reaches it through this global. It has to be
// filled before the station is built and keeps its contents from one test to the next.
std::vector<std::string> gShellConfigs;
std::unique_ptr<CTurretsGun> makeShellGun()
{
    auto gun = std::make_unique<CShellGun>();
    gun->configs = gShellConfigs;
    // The same number of rounds in each set, so that ammunition does not influence the choice.
    gun->setRounds.assign(gShellConfigs.size(), 20);
    return gun;
}

} // namespace

// Each row loads its sets, picks the one in the gun and asks for a shell against the given armour.
// The second part takes the commander's way, which names a type instead of an armour value.
TEST(PlatformRadioTurretAI, ChoosesTheShellByArmourFromTheShellTable)
{
    struct SRow
    {
        const char* what;
        std::vector<std::string> sets;
        int32_t current;
        float armour;
        int32_t type, set;
    };
    // In the second row neither set can penetrate armour 6, and both have the same type, so the
    // loaded set 1 stays rather than the first in the table. In the third row both would do, and
    // the type decides against the loaded set.
    const SRow rows[] = {
        {"armour 6: the penetrating armour-piercing set", {"he.txt", "ap.txt"}, 0, 6, 1, 1},
        {"armour 6, only high explosive: the loaded one", {"he.txt", "he.txt"}, 1, 6, 6, 1},
        {"armour 2: high explosive over the loaded armour-piercing", {"ap.txt", "he.txt"}, 0, 2, 6, 1},
        {"a set without shell type takes no part", {"plain.txt", "ap.txt"}, 0, 6, 1, 1},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.what);
        CTankWorld host;
        gShellConfigs = row.sets;
        STank tank(host, kQuickGunner, &makeShellGun);
        // The cast holds because makeShellGun built this station's gun.
        auto& gun = static_cast<CShellGun&>(*tank.station.turret->getGun(0));
        gun.currentSet = row.current;
        // Read again by hand, since no tick runs here and the loaded set has just been changed.
        tank.ai().readShellTable();
        // Indexes outside the table give type -1 and no penetration.
        EXPECT_EQ(tank.ai().getShellType(-1), -1);
        EXPECT_EQ(tank.ai().getShellType(8), -1);
        EXPECT_FLOAT_EQ(tank.ai().getShellMaxArmor(9, 100), 0);
        // The gun machine has not stepped yet and is still in its medium default state, whose
        // gunnery makes the choice.
        auto* state =
            dynamic_cast<AI::TPlatformRadioState<AI::CTurretStateDefaultMed>*>(&tank.station.state());
        ASSERT_NE(state, nullptr);
        CArmouredTarget target(host, 0x7100, row.armour);
        // The call returns the type and also switches the gun, so both the result and the gun's
        // set are checked.
        EXPECT_EQ(state->getGunnery().chooseShell(*state, &target, row.armour, 300), row.type);
        EXPECT_EQ(gun.currentSet, row.set);
    }
    // The commander's shell order: a set of that type, kept while loaded.
    CTankWorld host;
    gShellConfigs = {"he.txt", "ap.txt"};
    STank tank(host, kQuickGunner, &makeShellGun);
    auto& gun = static_cast<CShellGun&>(*tank.station.turret->getGun(0));
    // he.txt is type 6 and ap.txt type 1, so type 1 is found in set 1.
    tank.ai().selectShellType(1);
    EXPECT_EQ(gun.currentSet, 1);
    tank.ai().selectShellType(-1);
    EXPECT_EQ(gun.currentSet, 1) << "no set matches none: the gun keeps its set";
}

// Steps until the main gun first fires and then reads the gunnery as it stood for that round: the
// error drawn, the aim point made from it and the hold on the seat.
TEST(PlatformRadioTurretAI, TheFirstRoundAtAVehicleIsBracketedAndTheSeatIsHeld)
{
    CTankWorld host;
    gShellConfigs = {"ap.txt", "he.txt"};
    STank tank(host, kQuickGunner, &makeShellGun);
    tank.station.gun().ready = true;
    CArmouredTarget target(host, 0x7100, 6);
    target.place(400, 0, 0);
    // Stops on the tick of the shot, because further ticks could change the error and the aim
    // point before they are read.
    for (int tick = 0; tick < 200 && !tank.station.gun().cannon; ++tick)
        tank.station.step();
    ASSERT_TRUE(tank.station.gun().cannon);
    auto* state = dynamic_cast<AI::TPlatformRadioState<AI::CTurretStateDefaultMed>*>(&tank.station.state());
    ASSERT_NE(state, nullptr);
    const AI::CPlatformGunnery& gunnery = state->getGunnery();
    EXPECT_EQ(gunnery.getErrorTargetId(), target.getGID());
    // The start error for the medium skill, 0.2 to 2.2 times 0.24 degrees;
    // a standing target is not missed sideways.
    const float E = tank.ai().getStartAimError(2);
    // Medium skill without a key of its own: 0.24 degrees, in radians.
    EXPECT_FLOAT_EQ(E, 0.24f * 0.017453292f);
    // The error lies between 0.048 and 0.528 degrees, which at 400 m is about 0.34 to 3.7 m of
    // height.
    const float e = gunnery.getBracketing().getRangeError();
    EXPECT_GE(e, 0.2f * E - 1e-6f);
    EXPECT_LE(e, 2.2f * E + 1e-6f);
    const double* aim = gunnery.getLastAimPoint();
    const double* at = tank.station.turret->getWorldTransform() + 12;
    EXPECT_NEAR(aim[2], 0, 1e-6) << "no side error at a standing target";
    const double h = getDamagePart(&target)->getTargetHeight();
    // The distance along the line from the turret to the target's aiming height, over which the
    // angle becomes metres.
    const double L = std::hypot(400 - at[0], h - at[1]);
    // A long round, or an error under 1 m, shifts the aim point in height: 0.002 rad at 400 m is
    // 0.8 m up or down. A larger error on the short side pulls the point toward the gun instead:
    // 0.005 rad is 2 m, and the point must then lie more than 5 * 2 * 0.9 = 9 m in front of the
    // target. The 0.9 is slack.
    if (gunnery.getBracketing().getRangeSign() > 0 || std::sin(e) * L < 1)
        EXPECT_NEAR(aim[1], h + gunnery.getBracketing().getRangeSign() * std::sin(e) * L, 0.05) << "aimed long";
    else
        EXPECT_LT(aim[0], 400 - 5 * e * L * 0.9) << "aimed short";

    // The seat is held one to three minutes after it was taken.
    const AI::CSeatFlagHold& hold = tank.ai().getSeatFlagHold();
    // A negative tick would mean that the seat was not taken, and the differences below would say
    // nothing.
    ASSERT_GE(hold.getTakenTick(), 0);
    // At 50 ticks a second the hold lasts 3000 to 9000 ticks.
    EXPECT_GE(hold.getHoldUntil() - hold.getTakenTick(), 60 * 50);
    EXPECT_LE(hold.getHoldUntil() - hold.getTakenTick(), 180 * 50);
    EXPECT_TRUE(tank.ai().getSeatFlag());
}

// One tank passes through all the levels, with and without the keys, so the values have to follow
// the level at hand and not the one the gunner started with.
TEST(PlatformRadioTurretAI, EachSkillLevelTakesItsEntryOfTheGunnersFourLevelKeys)
{
    // The secondary search takes Ace at 4 and Med outside 1..4; the start
    // error (degrees here) never takes Ace, and Low outside 0, 2, 3, 4.
    // Without the keys: 500 m at every level, 0.48, 0.24, 0.12 degrees.
    const std::string keys = "SecondarySearchDistanceLow = 100\nSecondarySearchDistanceMed = 200\n"
                             "SecondarySearchDistanceHigh = 300\nSecondarySearchDistanceAce = 400\n"
                             "StartAimErrLow = 1\nStartAimErrMed = 2\nStartAimErrHigh = 3\nStartAimErrAce = 4\n";
    struct SCase
    {
        uint8_t level;
        float secondary, startDegrees;       // with the keys
        float plainSecondary, plainDegrees; // without
    };
    // The two values choose their entries by different rules: level 0 takes Med (200) for the
    // search but High (3) for the error, level 4 takes Ace and High, and level 9 takes Med and
    // Low.
    const SCase cases[] = {
        {0, 200, 3, 500, 0.12f}, {1, 100, 1, 500, 0.48f}, {2, 200, 2, 500, 0.24f},
        {3, 300, 3, 500, 0.12f}, {4, 400, 3, 500, 0.12f}, {9, 200, 1, 500, 0.48f},
    };
    for (const bool keyed : {true, false})
    {
        CTankWorld host;
        STank tank(host, keyed ? kQuickGunner + keys : kQuickGunner);
        for (const SCase& c : cases)
        {
            SCOPED_TRACE(testing::Message() << (keyed ? "keyed" : "plain") << ", level " << int(c.level));
            // The search distance depends on the level set here, while the start error takes the
            // level as an argument.
            tank.ai().setSkillLevel(c.level);
            EXPECT_FLOAT_EQ(tank.ai().getSecondarySearchDistance(), keyed ? c.secondary : c.plainSecondary);
            EXPECT_FLOAT_EQ(tank.ai().getStartAimError(c.level),
                            (keyed ? c.startDegrees : c.plainDegrees) * 0.017453292f);
        }
    }
}

// Two separate cases: an attack state that finds its own order done, and an attack state that is
// sent to Idle from outside.
TEST(PlatformRadioTurretAI, TheCommanderMachineReturnsToIdleWhenItsOrderIsDone)
{
    // Fire at a target that is already dead: Idle on the next step, the
    // commander's shell order cleared.
    {
        CTankWorld host;
        STank tank(host);
        CGroundTarget target(host, 0x7100, GOT_TANK);
        // Dead before the order is given, so the attack state has nothing to do from the start.
        target.setHealth(0);
        STankCommand c = orderAt(101, target.getGID());
        // Makes shell type 1 part of the order, so that clearing the request on the way back to
        // Idle can be seen.
        c.count = 1;
        c.kinds[0] = TANK_ARG_AMMO;
        c.values[0] = 1;
        tank.order(101, &c);
        EXPECT_EQ(tank.ai().getRequestedShellType(), 1);
        // The order is so far only a request; this step enters the attack state even though the
        // target is dead.
        tank.station.step();
        EXPECT_EQ(tank.commanderState(), AI::PLATFORM_COMMANDER_ATTACK_TARGET);
        // The state's own first request (the order's) is taken, then it
        // finds the target dead.
        for (int tick = 0; tick < 2 && tank.commanderState() != AI::PLATFORM_COMMANDER_IDLE; ++tick)
            tank.station.step();
        EXPECT_EQ(tank.commanderState(), AI::PLATFORM_COMMANDER_IDLE);
        EXPECT_EQ(tank.ai().getRequestedShellType(), -1);
    }
    // A withdrawn point order: Idle first, commander mode off on Idle's step.
    {
        CTankWorld host;
        STank tank(host);
        const STankCommand c = orderAt(102, -1, 300, 0, 100);
        tank.order(102, &c);
        tank.station.step();
        ASSERT_EQ(tank.commanderState(), AI::PLATFORM_COMMANDER_ATTACK_POINT);
        // Asks the machine directly, because a withdrawal message would switch commander mode off
        // at once and hide which state does it.
        tank.ai().getCommanderMachine()->requestNextState(AI::COMMANDER_REQUEST_IDLE);
        // Sets the mode explicitly, so that its end below can only come from a state's step.
        tank.ai().setCommanderMode(true);
        tank.station.step();
        EXPECT_EQ(tank.commanderState(), AI::PLATFORM_COMMANDER_IDLE);
        EXPECT_TRUE(tank.ai().isCommanderMode()) << "the point state leaves that to Idle";
        // Idle was entered on the step before; this is the first step it runs itself, and there it
        // ends the mode.
        tank.station.step();
        EXPECT_FALSE(tank.ai().isCommanderMode());
    }
}

// The order starts a watch on the group leader's main gun. When that gun fires, the candidate
// nearest its line becomes the target, provided it is close enough to the line.
TEST(PlatformRadioTurretAI, FireAtMyTargetTakesTheCandidateAtTheLeadersGunWhenItFires)
{
    struct SRow
    {
        const char* what;
        double leaderBearingDegrees; // of the leader's main gun, from +x
        float fired;                 // command 600 after the order
        bool taken;
    };
    // From the leader the tank ahead lies at 0 degrees and the one aside about 49 degrees off on
    // the other side of the row's turns, so at 20 degrees neither is within 5. In the last row
    // 0.25 is a change, but below the 0.3 that counts as firing.
    const SRow rows[] = {
        {"the leader fires at the tank ahead", 0, 0.5f, true},
        {"within 5 degrees of it", 3, 0.5f, true},
        {"more than 5 degrees off every candidate", 20, 0.5f, false},
        {"a command that changed but stays below 0.3", 0, 0.25f, false},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.what);
        CTankWorld host;
        STank tank(host);
        // The leader 50 m north, its main turret on site 1; both tanks of
        // one group that he leads.
        CTestCarrier leader(0x6100, 5u, &host, GOT_TANK);
        CFGREADER leaderReader;
        leaderReader.ParseText("attach 1 { }\n", 13, "leader.txt");
        // Gives the leader a site 1, without which his main turret could not be attached.
        leader.init(&leaderReader, SObjectAttr{});
        leader.place(0, 0, 50);
        host.add(&leader);
        CFGREADER turretReader;
        turretReader.ParseText(kStationTurret, std::strlen(kStationTurret), "leaderturret.txt");
        CTurret leaderGun(0x6110, 7u, &host);
        leaderGun.init(&turretReader, SObjectAttr{});
        leader.attachChild(&leaderGun, 1);
        const double a = row.leaderBearingDegrees * M_PI / 180;
        // Turned only after the gun is attached; the update that follows carries the new heading
        // into the gun's world transform, from which its line is taken.
        leader.place(0, 0, 50, -a); // a heading about y: positive turns +x toward -z
        leader.updateWorldTransforms();
        CTestGroup group(host, 0x6200, {leader.getGID(), tank.station.carrier.getGID()});
        // The tank learns its group here, and through the group its leader.
        tank.station.carrier.setCommandValue(BODY_GROUP_COMMAND, static_cast<uint32_t>(group.getGID()), 0);

        CGroundTarget ahead(host, 0x7100, GOT_TANK);
        ahead.setEngageable(true);
        ahead.place(400, 0, 50);
        CGroundTarget aside(host, 0x7101, GOT_TANK);
        aside.setEngageable(true);
        aside.place(300, 0, -300);
        // Candidates come from what the gunner himself has seen, so he needs time to find both
        // before the order arrives.
        tank.station.run(1.0f); // the gunner has both in view by now

        const STankCommand c = orderAt(106);
        tank.order(106, &c);
        tank.station.step();
        ASSERT_EQ(tank.commanderState(), AI::PLATFORM_COMMANDER_ATTACK_MY);
        auto& watch = static_cast<AI::CPhysPlatformRadioTurretCommanderStateAttackMy&>(
            *tank.ai().getCommanderMachine()->getCurrentState());
        EXPECT_EQ(watch.getLeaderId(), leader.getGID());
        // The watch must go on while the leader is silent, although a target already lies in line
        // with his gun.
        tank.station.run(0.2f);
        EXPECT_EQ(tank.commanderState(), AI::PLATFORM_COMMANDER_ATTACK_MY) << "the leader has not fired";

        float value = row.fired;
        // A command value is a 32-bit word, so the float travels as its bit pattern: 0.5 becomes
        // 0x3F000000. A plain conversion would give 0.
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        leaderGun.setCommandValue(600, bits, 0);
        tank.station.run(0.1f);
        if (row.taken)
        {
            ASSERT_EQ(tank.commanderState(), AI::PLATFORM_COMMANDER_ATTACK_MY_TARGET);
            // The state's type follows from the id asserted just above.
            auto& attack = static_cast<AI::CPhysPlatformRadioTurretCommanderStateAttackMyTarget&>(
                *tank.ai().getCommanderMachine()->getCurrentState());
            EXPECT_EQ(attack.getTarget(), ahead.getGID());
        }
        else
            EXPECT_EQ(tank.commanderState(), AI::PLATFORM_COMMANDER_ATTACK_MY);
        // leaderGun is destroyed before leader, so it is detached first, and the leader leaves the
        // host's table before going out of scope.
        leader.detachChild(&leaderGun);
        leaderGun.uninit();
        host.objects.erase(leader.getGID());
    }
}

// Sends a mission record to the gunner and compares the gun machine's state tick by tick with the
// row.
TEST(PlatformRadioTurretAI, MissionCommandsChooseTheGunStateOfTheirPriority)
{
    struct SRow
    {
        const char* what;
        int32_t kind;
        // The priority stands at a different place in the two kinds of record, so the row names
        // the offset along with the value.
        size_t priorityAt;
        int32_t priority;
        uint8_t air, ground, groundToo; // an area attack's kinds
        // One entry for each tick. Force-complete passes through an attack without a target, which
        // ends on the next tick; the area attacks must stay where they are.
        std::vector<int32_t> states;    // the gun machine after each tick
    };
    const SRow rows[] = {
        {"force-complete at high: an empty attack, then Default high", MSPM_CMD_FORCECOMPLETE, 16, 2, 0, 0, 0,
         {AI::TURRET_STATE_ATTACK_TARGET_HIGH, AI::TURRET_STATE_DEFAULT_HIGH}},
        {"force-complete at low", MSPM_CMD_FORCECOMPLETE, 16, 0, 0, 0, 0,
         {AI::TURRET_STATE_ATTACK_TARGET_LOW, AI::TURRET_STATE_DEFAULT_LOW}},
        {"area attack on the ground alone: ground fire", MSPM_CMD_ATTACK_AREA, 45, 1, 0, 1, 0,
         {AI::TURRET_STATE_ATTACK_GROUND, AI::TURRET_STATE_ATTACK_GROUND}},
        {"area attack on air and ground: the area state", MSPM_CMD_ATTACK_AREA, 45, 1, 1, 1, 0,
         {AI::TURRET_STATE_ATTACK_AREA_MED, AI::TURRET_STATE_ATTACK_AREA_MED}},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.what);
        CTankWorld host;
        STank tank(host);
        MissionManagerSpace::SWorldMessage record = commandRecord(row.kind);
        record.setI32(row.priorityAt, row.priority);
        record.set<uint8_t>(AI::TurretCommand::kAreaAir, row.air);
        record.set<uint8_t>(AI::TurretCommand::kAreaGround, row.ground);
        record.set<uint8_t>(AI::TurretCommand::kAreaGround + 1, row.groundToo);
        record.set<float>(AI::TurretCommand::kAreaRadius, 50.0f);
        // Far longer than the two ticks stepped, so the area attack cannot run out during the
        // test.
        record.set<float>(AI::TurretCommand::kAreaDuration, 60.0f);
        tank.ai().propagateCommand(asScenario(record));
        // The priority is taken over when the command arrives, before the machine moves.
        EXPECT_EQ(tank.ai().getCommandPriority(), row.priority);
        for (int32_t expected : row.states)
        {
            tank.station.step();
            EXPECT_EQ(tank.station.stateId(), expected);
        }
    }
}

// The reset belongs to the moment a human takes command and not to his presence: the test checks
// his arrival, his staying, and a second arrival.
TEST(PlatformRadioTurretAI, AHumanCommandingTheTankPutsTheGunnerIntoDefaultHighOnce)
{
    CTankWorld host;
    STank tank(host);
    tank.station.step();
    ASSERT_EQ(tank.station.stateId(), AI::TURRET_STATE_DEFAULT_MED);
    // The driver's seat taken by the player: his own controller, not an AI.
    struct CHumanController : CController
    {
        using CController::CController;
        // The player gives no input; what matters here is that he holds the seat.
        void createInputs() override {}
    } human(0x6003, &host, 0);
    CFGREADER humanReader;
    const std::string humanText = "artificial = 0\ncontrolledtype = GOT_TANK\n";
    humanReader.ParseText(humanText.c_str(), humanText.size(), "human.txt");
    human.initController(&humanReader, SObjectAttr{}, 0);
    tank.driver->addController(&human);
    tank.driver->setSeat(&tank.station.carrier, GOT_TANK);
    ASSERT_TRUE(tank.driver->selectController(false));
    tank.driver->setPlayerControlled(true);
    // Makes sure that the set-up worked; otherwise the state checks below would fail for another
    // reason.
    ASSERT_TRUE(tank.ai().isHumanCommanded());
    tank.station.step();
    EXPECT_EQ(tank.station.stateId(), AI::TURRET_STATE_DEFAULT_HIGH);
    // Later requests are not undone while he stays.
    tank.ai().getStateMachine()->requestNextState(AI::TURRET_STATE_DEFAULT_LOW);
    // Several ticks with the player still there: a reset repeated on each tick would have brought
    // Default high back.
    tank.station.run(0.1f);
    EXPECT_EQ(tank.station.stateId(), AI::TURRET_STATE_DEFAULT_LOW);
    // He leaves and comes back: the reset again.
    tank.driver->setPlayerControlled(false);
    // The gunner has to step once while the player is away; without it he would not see him leave,
    // and the return would not count as a new arrival.
    tank.station.step();
    tank.driver->setPlayerControlled(true);
    tank.station.step();
    EXPECT_EQ(tank.station.stateId(), AI::TURRET_STATE_DEFAULT_HIGH);
    // human is destroyed before the tank and its driver, so the driver must let go of it first.
    tank.driver->removeController(&human);
}

// The same attack order is followed through two priorities: it starts in the medium state and must
// go on in the low one with its target kept.
TEST(PlatformRadioTurretAI, AnAttackOrderMovesToTheVariantOfAChangedCommandPriority)
{
    CTankWorld host;
    // A turret that turns its hull to aim: the fire-at-my-target order lowers
    // the gunner's priority to low.
    std::string turret = std::string(kStationTurret) + "TurnParentForAim = 1\n";
    // Drops what earlier tests left in the global list.
    gShellConfigs.clear();
    // Built by hand because STank uses the plain turret text; the turret is then moved to site 1
    // as in STank, but without a recording driver.
    TGunStation<CPhysPlatformRadioTurretAI> station(host, turret, kQuickGunner, false, GOT_TANK);
    station.carrier.detachChild(station.turret.get());
    station.carrier.attachChild(station.turret.get(), 1); // the main turret
    station.carrier.updateWorldTransforms();
    CGroundTarget target(host, 0x7100, GOT_TANK);
    target.setEngageable(true);
    target.place(300, 0, 0);
    MissionManagerSpace::SWorldMessage attack = commandRecord(MSPM_CMD_ATTACK);
    attack.setI32(AI::TurretCommand::kPriority, AI::kPriorityMed);
    attack.setI32(AI::TurretCommand::kObjectId, target.getGID());
    station.ai.propagateCommand(asScenario(attack));
    station.step();
    ASSERT_EQ(station.stateId(), AI::TURRET_STATE_ATTACK_TARGET_MED);
    // A second tick with unchanged priority must not move the machine.
    station.step();
    EXPECT_EQ(station.stateId(), AI::TURRET_STATE_ATTACK_TARGET_MED) << "the priority stands";

    // Fire at my target, then the commander gives up command: the gun
    // machine runs again at low priority and the order goes on there.
    const STankCommand c = orderAt(106);
    SObjectMessage order;
    order.m_uKind = TANK_ORDER_IN_FORCE;
    order.m_iParam1 = 106;
    order.m_pData = reinterpret_cast<const uint8_t*>(&c);
    order.m_uLength = sizeof c;
    station.ai.receiveCustomMessage(station.carrier.getGID(), &order);
    // The order changes the priority at once; the gun machine follows only on a later step.
    EXPECT_EQ(station.ai.getCommandPriority(), AI::kPriorityLow);
    SObjectMessage end;
    end.m_uKind = AI::MSG_END_COMMANDER_MODE;
    station.ai.receiveCustomMessage(station.carrier.getGID(), &end);
    station.step();
    EXPECT_EQ(station.stateId(), AI::TURRET_STATE_ATTACK_TARGET_LOW);
    // Casts to the attack state's common class, which gives access to the order's target whatever
    // the priority.
    auto* low = dynamic_cast<AI::CTurretStateAttackTarget*>(&station.state());
    ASSERT_NE(low, nullptr);
    EXPECT_EQ(low->getOrderTarget().id, target.getGID()) << "the same order";
}
