// The tank commands pool: orders stored per tank, issuer, slot and
// sub-priority, the orders in force and their delivery, the purge of dead
// targets, the replicated state on a second peer, the requests of a client
// and the player's order view and table.

#include "GroundTestHost.h"
#include "tests/support/Matching.h"

#include "ai/ground/LandObjectMonitor.h"
#include "ai/ground/TankCommandRequests.h"
#include "ai/ground/TankCommandsPool.h"

#include "platform/common/VarValues.h"
#include "platform/net/NetPacket.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

using namespace SimulationSystem;

namespace
{
// The low ten bits of this id are zero (0x4000 & 0x3FF = 0), which makes client 0 the addressee of
// the requests a replica of this pool sends.
constexpr int32_t kPool = 0x4000;
constexpr const char* kPoolConfig = "add_cmd_template = 5, tank_move\n"
                                    "remove_cmd_template = 5, 1, 3, tank_move_cancel\n"
                                    "add_cmd_template = 1\n"; // too short: not a template

// Builds the 12-byte header that goes with an order or a removal. The narrowing casts are relied
// on: 0x82 becomes the int8_t -126, and -1 stays -1. In a removal, -1 as slot, sub-priority or
// code matches whatever is stored there, while addCommand refuses -1 as a sub-priority.
STankCommandHeader header(int32_t issuer, int32_t addressee, int32_t slot, int32_t subPriority, int32_t code = -1)
{
    STankCommandHeader h;
    h.issuer = issuer;
    h.addressee = addressee;
    h.slot = static_cast<int8_t>(slot);
    h.subPriority = static_cast<int8_t>(subPriority);
    h.code = static_cast<int16_t>(code);
    return h;
}

// A target id of -1 marks an order without a target, which the purge of dead targets leaves alone.
STankCommand order(int16_t code, int32_t target = -1)
{
    STankCommand c;
    c.code = code;
    c.targetId = target;
    return c;
}

// A tank with a command monitor (for its group) and a site for a commander.
struct STank
{
    // The monitor path has to equal the key under which SetUp registers its maker, and site 1 is
    // the one the tests pass to attachChild.
    STank(CGroundTestHost& host, int32_t gid)
        : body(host, gid, GOT_TANK, "commandmonitor = monitors/land.txt\nattach 1 { }\n")
    {
    }
    // Returns copies of the matching messages, so a test may clear body.received and still look at
    // an earlier result.
    std::vector<SReceived> ofKind(uint32_t kind) const
    {
        return matching(body.received, [kind](const SReceived& r) { return r.kind == kind; });
    }
    CLandDouble body;
};

class TankPoolTest : public ::testing::Test
{
protected:
    // The monitor maker is registered here, before a test body builds its tanks, because their
    // config names it. The owner's pool lives on host; the replica on peer is made later, just by
    // the tests that need it.
    void SetUp() override
    {
        config.ParseText(kPoolConfig, std::strlen(kPoolConfig), "TankCommandsPool.txt");
        host.makers["monitors/land.txt"] = [this](int32_t gid) { return std::make_unique<CLandObjectMonitor>(gid, &host); };
        pool = makePool(host, false);
    }
    // Both pools are taken off their hosts while the hosts and the config are still alive. In
    // tests that made no replica the second call finds a null pointer and returns.
    void TearDown() override
    {
        dropPool(host, pool);
        dropPool(peer, replica);
    }
    std::unique_ptr<CTankCommandsPool> makePool(CGroundTestHost& on, bool copy)
    {
        auto made = std::make_unique<CTankCommandsPool>(kPool, 77, &on);
        // The pool is turned into a replica before init and before the host can find it, so it
        // does not act as the owner at any time.
        if (copy)
            made->setNetReplica();
        // EXPECT rather than ASSERT, since GoogleTest's ASSERT macros return without a value and
        // cannot stand in a function that returns one.
        EXPECT_TRUE(made->init(&config, SObjectAttr{}));
        on.add(made.get());
        return made;
    }
    // Takes the pointer by reference so that reset() also empties the fixture's member. The host's
    // entry is a raw pointer and goes first, before uninit and destruction could leave it
    // dangling.
    static void dropPool(CGroundTestHost& on, std::unique_ptr<CTankCommandsPool>& made)
    {
        if (!made)
            return;
        on.objects.erase(made->getGID());
        made->uninit();
        made.reset();
    }
    // One tick of the mission and the pool.
    static void tick(CGroundTestHost& on, CTankCommandsPool& p, int ticks = 1)
    {
        // The host's clock moves on before the pool runs, so each pass of simulate sees a tick
        // number it has not seen before.
        for (int i = 0; i < ticks; ++i)
        {
            ++on.tick;
            p.simulate(0.02f);
        }
    }
    // Looks an order up through the three levels of the pool's map: tank, relation, then the key
    // made of slot and sub-priority. A miss at any level gives nullptr, where at() would throw.
    // The pointer leads into the pool's own map, so it must not be used once that order has been
    // removed.
    const STankCommand* stored(int32_t tank, uint8_t relation, int32_t slot, int32_t subPriority) const
    {
        auto orders = pool->getOrders().find(tank);
        if (orders == pool->getOrders().end())
            return nullptr;
        auto commands = orders->second.relations.find(relation);
        if (commands == orders->second.relations.end())
            return nullptr;
        auto found = commands->second.commands.find(CTankCommandsPool::commandKey(slot, subPriority));
        return found != commands->second.commands.end() ? &found->second : nullptr;
    }
    // The state of the owner read into the peer's replica pool.
    void replicate()
    {
        // The replica is made once and kept. A second call therefore reads the newer state over
        // the older one, which is how a test sees an order disappear on the peer.
        if (!replica)
            replica = makePool(peer, true);
        CNetPacket packet{SNetPacketHeader{}};
        packet.open();
        pool->writeStaticState(&packet);
        packet.close();
        replica->readStaticState(&packet);
        // The reader has to consume exactly what the writer produced; a field added to one side
        // alone shows up here as bytes left over.
        EXPECT_EQ(packet.remaining(), 0u);
    }

    // Members are destroyed in reverse order, so the config and the hosts declared here outlive
    // the pools that were given pointers to them.
    CFGREADER config;
    CGroundTestHost host;
    CGroundTestHost peer;
    std::unique_ptr<CTankCommandsPool> pool;
    std::unique_ptr<CTankCommandsPool> replica;
};
} // namespace

// Follows one tank's orders through adding, replacing, withdrawing and refusal. An order's
// identity is its slot and sub-priority within a relation; its code is content, so a new code
// under the same key replaces the old order.
TEST_F(TankPoolTest, OrdersAreAddedReplacedAndRemovedBySlotAndSubPriority)
{
    STank tank(host, 0x1000);
    const STankCommandHeader move = header(0x9000, 0x1000, 1, 3);
    const STankCommand five = order(5);
    ASSERT_TRUE(pool->addCommand(&move, &five));
    const STankCommand* first = stored(0x1000, CTankCommandsPool::RELATION_OTHER, 1, 3);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->code, 5);
    // Copied out now, because the next addCommand rewrites the stored order that first points to.
    const uint8_t serial = first->serial;
    EXPECT_NE(serial, 0);
    // The same slot and sub-priority again: replaced, serial kept.
    const STankCommand other = order(6);
    ASSERT_TRUE(pool->addCommand(&move, &other));
    EXPECT_EQ(stored(0x1000, 1, 1, 3)->code, 6);
    EXPECT_EQ(stored(0x1000, 1, 1, 3)->serial, serial);
    const STankCommandHeader higher = header(0x9000, 0x1000, 1, 4), slot2 = header(0x9000, 0x1000, 2, 3);
    const STankCommand seven = order(7), eight = order(8);
    ASSERT_TRUE(pool->addCommand(&higher, &seven));
    ASSERT_TRUE(pool->addCommand(&slot2, &eight));
    // The keys (1, 3), (1, 4) and (2, 3) make three orders, although four were given.
    EXPECT_EQ(pool->getOrders().at(0x1000).relations.at(1).commands.size(), 3u);
    // The replacement counts as a change too: codes 5, 6, 7 and 8 make four.
    EXPECT_EQ(pool->getChangeCount(), 4);

    // Removal by slot and sub-priority, any code.
    const STankCommandHeader cancel = header(0x9000, 0x1000, 1, 3);
    EXPECT_TRUE(pool->removeCommand(&cancel));
    EXPECT_EQ(stored(0x1000, 1, 1, 3), nullptr);
    EXPECT_NE(stored(0x1000, 1, 1, 4), nullptr);
    EXPECT_FALSE(pool->removeCommand(&cancel)) << "nothing left to withdraw";
    // Another issuer's removal withdraws nothing; any slot, any sub-priority, any code all.
    const STankCommandHeader stranger = header(0x9100, 0x1000, -1, -1);
    // The three wildcards do not extend to the issuer: 0x9100 gave nothing here, so the orders of
    // 0x9000 stay.
    EXPECT_FALSE(pool->removeCommand(&stranger));
    const STankCommandHeader all = header(0x9000, 0x1000, -1, -1);
    EXPECT_TRUE(pool->removeCommand(&all));
    // The tank's own entry goes with its last order, so an empty map means that no orders stand.
    EXPECT_TRUE(pool->getOrders().empty());

    // What a slot, a sub-priority, the code's byte and the arguments can hold.
    STankCommand many = order(5);
    many.count = 5;
    // Codes run from 1 to 255: 0 stands for an empty slot in the results, and 256 no longer fits
    // into a byte.
    const STankCommand zero = order(0), wide = order(256);
    // Slots run from 0 to 7, and -1 has a meaning as a sub-priority in removals alone.
    const STankCommandHeader refused[] = {header(0x9000, 0x1000, 1, -1), header(0x9000, 0x1000, 8, 0)};
    for (const STankCommandHeader& h : refused)
        EXPECT_FALSE(pool->addCommand(&h, &seven));
    EXPECT_FALSE(pool->addCommand(&move, &zero));
    EXPECT_FALSE(pool->addCommand(&move, &wide));
    EXPECT_FALSE(pool->addCommand(&move, &many));
    EXPECT_FALSE(pool->addCommand(nullptr, &seven));
    EXPECT_FALSE(pool->addCommand(&move, nullptr));
    // The map was empty before the refused calls, so this shows that none of them left a partial
    // entry behind.
    EXPECT_TRUE(pool->getOrders().empty());

    // A second issuer of the same relation takes the issuer over.
    ASSERT_TRUE(pool->addCommand(&move, &seven));
    const STankCommandHeader second = header(0x9100, 0x1000, 2, 0);
    ASSERT_TRUE(pool->addCommand(&second, &eight));
    // A relation holds a single issuer for its whole set of orders, so the order from 0x9100 in
    // slot 2 replaces the 0x9000 recorded with the order in slot 1.
    EXPECT_EQ(pool->getOrders().at(0x1000).relations.at(1).issuer, 0x9100);
}

TEST_F(TankPoolTest, SerialsRunFromOneTo255AndNeverZero)
{
    const STankCommand c = order(9);
    std::vector<int> serials;
    for (int i = 0; i < 300; ++i)
    {
        // Each pass uses a new pair of slot and sub-priority, because a repeated pair would keep
        // its old serial. For example, i = 299 gives slot 3 and sub-priority 37. With 300 orders
        // the serial must wrap at least once.
        const STankCommandHeader h = header(0x9000, 0x1000, i % 8, i / 8);
        ASSERT_TRUE(pool->addCommand(&h, &c));
        serials.push_back(stored(0x1000, 1, i % 8, i / 8)->serial);
    }
    for (size_t i = 1; i < serials.size(); ++i)
    {
        EXPECT_NE(serials[i], 0);
        // After 254 comes 255, and after 255 comes 1; zero is skipped.
        EXPECT_EQ(serials[i], serials[i - 1] == 255 ? 1 : serials[i - 1] + 1) << i;
    }
}

// Sets several orders against each other in the same slots and checks which one
// getEffectiveCommands picks. The relation is compared first and the sub-priority second, slot by
// slot.
TEST_F(TankPoolTest, TheIssuerInsideTheHigherSubPriorityAndTheTanksOwnOrderAreInForce)
{
    STank tank(host, 0x1000);
    STank mate(host, 0x1010);
    CGroupDouble group(host, 0x3000, {0x1000, 0x1010});
    // Each tank's monitor is told its group as well as the group its members: one side leads from
    // tank to group, the other from group to tanks.
    tank.body.getCommandMonitor()->setGroup(0x3000);
    mate.body.getCommandMonitor()->setGroup(0x3000);
    CLandDouble commander(host, 0x9000);
    // Seated at site 1, the commander has the tank as its root. That is what turns orders from
    // 0x9000 into those of the inside relation.
    ASSERT_TRUE(tank.body.attachChild(&commander, 1));
    STankCommand out[kTankOrderSlots];
    EXPECT_FALSE(pool->getEffectiveCommands(0x1000, out)) << "no orders at all";

    const STankCommand outside = order(11), inside = order(12), low = order(13), high = order(14), squad = order(15),
                       squadOnly = order(16);
    // The sub-priorities are set against the relation on purpose: 100 from outside must lose to 1
    // from inside. In slot 1 both orders come from outside, so there 7 beats 2.
    const STankCommandHeader fromOutside = header(0x9100, 0x1000, 0, 100), fromInside = header(0x9000, 0x1000, 0, 1),
                             lowSub = header(0x9100, 0x1000, 1, 2), highSub = header(0x9100, 0x1000, 1, 7),
                             toGroup = header(0x9100, 0x3000, 2, 5);
    ASSERT_TRUE(pool->addCommand(&fromOutside, &outside));
    ASSERT_TRUE(pool->addCommand(&fromInside, &inside));
    EXPECT_NE(stored(0x1000, CTankCommandsPool::RELATION_INSIDE, 0, 1), nullptr) << "the tank is the commander's root";
    ASSERT_TRUE(pool->addCommand(&lowSub, &low));
    ASSERT_TRUE(pool->addCommand(&highSub, &high));
    // The group's own orders stand under the group's id.
    const STankCommandHeader groupSlot3 = header(0x9100, 0x1010, 3, 0);
    // Because a group object exists under 0x3000, the order is split up at once and stored under
    // 0x1000 and 0x1010, and each copy can be withdrawn separately.
    ASSERT_TRUE(pool->addCommand(&toGroup, &squad));
    ASSERT_TRUE(pool->addCommand(&groupSlot3, &squadOnly));
    EXPECT_NE(stored(0x1010, 1, 2, 5), nullptr) << "an order to a group is stored for each member";
    // A new tick number, so the result asked for next cannot be the empty one obtained above. Up
    // to the next question the tick then stays at 5.
    host.tick = 5;
    ASSERT_TRUE(pool->getEffectiveCommands(0x1000, out));
    EXPECT_EQ(out[0].code, 12) << "the issuer inside the tank beats any other";
    EXPECT_EQ(out[1].code, 14) << "the highest sub-priority";
    EXPECT_EQ(out[2].code, 15);
    EXPECT_EQ(out[3].code, 0) << "another member's order";
    // Removed for one member, the group's order stays with the others.
    const STankCommandHeader oneMember = header(0x9100, 0x1000, 2, 5);
    EXPECT_TRUE(pool->removeCommand(&oneMember));
    EXPECT_EQ(stored(0x1000, 1, 2, 5), nullptr);
    EXPECT_NE(stored(0x1010, 1, 2, 5), nullptr);
    // No tick has passed since the last question, so a result kept for the tick must be dropped
    // when the orders change.
    ASSERT_TRUE(pool->getEffectiveCommands(0x1000, out)) << "the same tick, after a change";
    EXPECT_EQ(out[2].code, 0);
    // The commander is declared after the tank and is destroyed first; detaching it here ends the
    // link while both still exist.
    tank.body.detachChild(&commander);
}

TEST_F(TankPoolTest, TheGroupsOrdersFillTheSlotsTheTankHasNoOrderFor)
{
    STank tank(host, 0x1000);
    // Orders to a group id that names no group yet stand under that id.
    const STankCommandHeader groupSlot0 = header(0x9100, 0x3000, 0, 0), groupSlot1 = header(0x9100, 0x3000, 1, 0),
                             ownSlot0 = header(0x9100, 0x1000, 0, 0);
    const STankCommand squad0 = order(21), squad1 = order(22), own0 = order(23);
    // No object has the id 0x3000 yet, so there are no members to split the order between. It is
    // kept under the id itself, where getEffectiveCommands finds it once the tank belongs to that
    // group.
    ASSERT_TRUE(pool->addCommand(&groupSlot0, &squad0));
    ASSERT_TRUE(pool->addCommand(&groupSlot1, &squad1));
    ASSERT_TRUE(pool->addCommand(&ownSlot0, &own0));
    EXPECT_EQ(pool->getOrders().count(0x3000), 1u);
    STankCommand out[kTankOrderSlots];
    ASSERT_TRUE(pool->getEffectiveCommands(0x1000, out));
    EXPECT_EQ(out[1].code, 0) << "the tank is in no group";
    CGroupDouble group(host, 0x3000, {0x1000});
    tank.body.getCommandMonitor()->setGroup(0x3000);
    // Neither the tick nor the pool's orders changed since the last question. The change of group
    // alone has to be enough to bring in the group's orders.
    ASSERT_TRUE(pool->getEffectiveCommands(0x1000, out));
    EXPECT_EQ(out[0].code, 23) << "the tank's own order first";
    EXPECT_EQ(out[1].code, 22) << "then its group's";
    // With its group's orders alone the tank still has orders in force.
    const STankCommandHeader allOwn = header(0x9100, 0x1000, -1, -1);
    // The removal is addressed to the tank and leaves the orders under 0x3000 standing, so slot 0
    // falls back from 23 to 21.
    ASSERT_TRUE(pool->removeCommand(&allOwn));
    ASSERT_TRUE(pool->getEffectiveCommands(0x1000, out));
    EXPECT_EQ(out[0].code, 21);
    // An empty group has no tank to order.
    CGroupDouble empty(host, 0x3100, {});
    const STankCommandHeader toEmpty = header(0x9100, 0x3100, 0, 0);
    // An id without an object is accepted, as above, but a group that exists and has no members is
    // refused.
    EXPECT_FALSE(pool->addCommand(&toEmpty, &squad0));
}

TEST_F(TankPoolTest, ASlotChangeWithdrawsTheOldOrderBeforeTheNewOneComesIntoForce)
{
    STank tank(host, 0x1000);
    // Delivery goes to registered units; without this call the tank could have orders in force and
    // still receive no message.
    pool->registerUnit(0x1000);
    const STankCommandHeader low = header(0x9100, 0x1000, 2, 1), high = header(0x9100, 0x1000, 2, 6);
    STankCommand first = order(31), second = order(32);
    // The count says how many of the kind and value pairs are in use. The negative speed also
    // shows that the value keeps its sign on the way.
    first.count = 1;
    first.kinds[0] = TANK_ARG_SPEED;
    first.values[0] = -4;
    ASSERT_TRUE(pool->addCommand(&low, &first));
    tick(host, *pool);
    ASSERT_EQ(tank.body.received.size(), 1u);
    // This reference leads into a vector that grows with later messages, so its checks must come
    // before the next delivery.
    const SReceived& inForce = tank.body.received[0];
    EXPECT_EQ(inForce.kind, TANK_ORDER_IN_FORCE);
    EXPECT_EQ(inForce.param1, 31);
    EXPECT_EQ(inForce.param2, 2);
    // The message carries the code and slot in its parameters and the complete order as its data,
    // so the receiver can read arguments and serial without asking the pool.
    ASSERT_EQ(inForce.data.size(), sizeof(STankCommand));
    STankCommand delivered;
    std::memcpy(&delivered, inForce.data.data(), sizeof delivered);
    EXPECT_EQ(delivered.values[0], -4);
    EXPECT_NE(delivered.serial, 0);
    tick(host, *pool, 3);
    EXPECT_EQ(tank.body.received.size(), 1u) << "delivered once";
    // The same content again: nothing new arrives.
    ASSERT_TRUE(pool->addCommand(&low, &first));
    tick(host, *pool);
    EXPECT_EQ(tank.body.received.size(), 1u);
    ASSERT_TRUE(pool->addCommand(&high, &second));
    tick(host, *pool);
    // One message from before plus two for the change: sub-priority 6 beats 1, so order 31 is
    // withdrawn and 32 comes into force, in that sequence.
    ASSERT_EQ(tank.body.received.size(), 3u);
    EXPECT_EQ(tank.body.received[1].kind, TANK_ORDER_WITHDRAWN);
    EXPECT_EQ(tank.body.received[1].param1, 31);
    EXPECT_EQ(tank.body.received[1].param2, 2);
    EXPECT_TRUE(tank.body.received[1].data.empty());
    EXPECT_EQ(tank.body.received[2].kind, TANK_ORDER_IN_FORCE);
    EXPECT_EQ(tank.body.received[2].param1, 32);
    // Withdrawn and given again: delivered again with a new serial.
    const STankCommandHeader cancel = header(0x9100, 0x1000, 2, 6);
    // Removal and renewal happen between two ticks, so the lower order 31 does not come into force
    // in between. The code in the slot is 32 before and after; the new serial is what makes the
    // pool deliver it again.
    ASSERT_TRUE(pool->removeCommand(&cancel));
    ASSERT_TRUE(pool->addCommand(&high, &second));
    tick(host, *pool);
    ASSERT_EQ(tank.body.received.size(), 5u);
    EXPECT_EQ(tank.body.received[3].kind, TANK_ORDER_WITHDRAWN);
    EXPECT_EQ(tank.body.received[4].kind, TANK_ORDER_IN_FORCE);
    EXPECT_NE(tank.body.received[4].data, tank.body.received[2].data);
    // Unregistered tanks hear nothing more.
    pool->unregisterUnit(0x1000);
    // This would bring order 31 back into force for a registered tank, so the unchanged number of
    // messages shows that the tank is really off the list.
    ASSERT_TRUE(pool->removeCommand(&cancel));
    tick(host, *pool);
    EXPECT_EQ(tank.body.received.size(), 5u);
    EXPECT_EQ(pool->getDeliveredOrders(0x1000), nullptr);
}

TEST_F(TankPoolTest, ADirectOrderReachesTheGroupAtOnceAndIsNeverStored)
{
    STank tank(host, 0x1000);
    STank mate(host, 0x1010);
    CGroupDouble group(host, 0x3000, {0x1000, 0x1010});
    // The high bit in the slot marks an order to be passed on directly, here for slot 2. The
    // members get it inside addCommand, with no registration and no tick, and the slot they see is
    // still 0x82, as the signed value -126.
    const STankCommandHeader direct = header(0x9100, 0x3000, 0x80 | 2, 0);
    const STankCommand c = order(41);
    ASSERT_TRUE(pool->addCommand(&direct, &c));
    for (const STank* t : {&tank, &mate})
    {
        ASSERT_EQ(t->body.received.size(), 1u);
        EXPECT_EQ(t->body.received[0].kind, TANK_ORDER_IN_FORCE);
        EXPECT_EQ(t->body.received[0].param1, 41);
        EXPECT_EQ(t->body.received[0].param2, static_cast<int8_t>(0x82));
    }
    EXPECT_TRUE(pool->getOrders().empty());
    EXPECT_EQ(pool->getChangeCount(), 0);
    // A stored order may name an id without an object, but a direct one has to reach somebody now,
    // so it fails.
    const STankCommandHeader nobody = header(0x9100, 0x7777, 0x80, 0);
    EXPECT_FALSE(pool->addCommand(&nobody, &c));
}

TEST_F(TankPoolTest, AnOrderWhoseTargetIsGoneIsWithdrawnWithinEightTicks)
{
    STank tank(host, 0x1000);
    pool->registerUnit(0x1000);
    // Held by pointer so that the test can destroy the target while the order against it still
    // stands.
    auto target = std::make_unique<CLandDouble>(host, 0x1500);
    CLandDouble platform(host, 0x1600);
    const STankCommandHeader atTarget = header(0x9100, 0x1000, 4, 0), atPlatform = header(0x9100, 0x1000, 5, 0),
                             atNothing = header(0x9100, 0x1000, 6, 0);
    const STankCommand fire = order(51, 0x1500), follow = order(52, 0x1600), plain = order(53);
    ASSERT_TRUE(pool->addCommand(&atTarget, &fire));
    ASSERT_TRUE(pool->addCommand(&atPlatform, &follow));
    ASSERT_TRUE(pool->addCommand(&atNothing, &plain));
    // Eight ticks cover a full round of the purge, so a wrongly withdrawn order would have shown
    // by now.
    tick(host, *pool, 8);
    EXPECT_EQ(tank.ofKind(TANK_ORDER_IN_FORCE).size(), 3u);
    EXPECT_TRUE(tank.ofKind(TANK_ORDER_WITHDRAWN).empty()) << "live targets keep their orders";

    struct SKill
    {
        std::function<void()> kill;
        int32_t code;
    };
    const SKill kills[] = {
        {[&] { target->setHealth(0); }, 51},
        {[&] { platform.setCommandValue(20011, 8, 2); }, 52},
    };
    // The loop stops at the first withdrawal or after eight ticks, whichever comes first. Clearing
    // the messages at the end lets the next pass count its own withdrawal alone.
    for (const SKill& k : kills)
    {
        k.kill();
        int ticks = 0;
        while (tank.ofKind(TANK_ORDER_WITHDRAWN).empty() && ticks < 8)
        {
            tick(host, *pool);
            ++ticks;
        }
        const auto withdrawn = tank.ofKind(TANK_ORDER_WITHDRAWN);
        ASSERT_EQ(withdrawn.size(), 1u) << k.code << " after " << ticks << " ticks";
        EXPECT_EQ(withdrawn[0].param1, k.code);
        tank.body.received.clear();
    }
    // A target that no longer exists.
    const STankCommand again = order(54, 0x1500);
    ASSERT_TRUE(pool->addCommand(&atTarget, &again));
    // The target is destroyed before the pool ticks again, so the purge finds no object under
    // 0x1500, unlike the first case, where the object was there with no health.
    target.reset();
    // Read after the order was added, so the rise checked below can come from the purge alone.
    const int32_t changes = pool->getChangeCount();
    tick(host, *pool, 8);
    EXPECT_EQ(stored(0x1000, 1, 4, 0), nullptr);
    EXPECT_NE(stored(0x1000, 1, 6, 0), nullptr) << "an order without a target stays";
    EXPECT_GT(pool->getChangeCount(), changes) << "the peers and the order table hear of the withdrawal";
}

TEST_F(TankPoolTest, TheStateReachesASecondPeerWhoDeliversToItsOwnTanks)
{
    STank commanderTank(host, 0x1000);
    CLandDouble commander(host, 0x9000);
    ASSERT_TRUE(commanderTank.body.attachChild(&commander, 1));
    // Fills in arguments, a negative value, fractions and a target, so that a field lost or
    // shortened on the way shows up in the comparison.
    STankCommand detailed = order(61, 0x1500);
    detailed.count = 2;
    detailed.kinds[0] = TANK_ARG_FORMATION;
    detailed.values[0] = 3;
    detailed.kinds[1] = TANK_ARG_WHO;
    detailed.values[1] = -1;
    detailed.position[0] = 10.5f;
    detailed.position[2] = -3;
    detailed.squad = 1;
    // The third header takes the upper ends, slot 7 and sub-priority 127, and its order has code
    // 255. It also adds a second tank, so the replica should hold two.
    const STankCommandHeader inside = header(0x9000, 0x1000, 1, 2), outside = header(0x9100, 0x1000, 3, 9),
                             otherTank = header(0x9100, 0x2000, 7, 127);
    const STankCommand plain = order(62), last = order(255);
    ASSERT_TRUE(pool->addCommand(&inside, &detailed));
    ASSERT_TRUE(pool->addCommand(&outside, &plain));
    ASSERT_TRUE(pool->addCommand(&otherTank, &last));
    replicate();
    ASSERT_EQ(replica->getOrders().size(), 2u);
    for (const auto& [tank, orders] : pool->getOrders())
    {
        const auto& copy = replica->getOrders().at(tank);
        EXPECT_EQ(copy.changeCounter, orders.changeCounter);
        ASSERT_EQ(copy.relations.size(), orders.relations.size());
        for (const auto& [relation, commands] : orders.relations)
        {
            const auto& copied = copy.relations.at(relation);
            EXPECT_EQ(copied.issuer, commands.issuer);
            ASSERT_EQ(copied.commands.size(), commands.commands.size());
            for (const auto& [key, c] : commands.commands)
            {
                // The serial and the squad flag are not part of the replicated state and arrive as
                // zero. The remaining bytes of the order must match exactly, which is why the
                // whole struct is compared.
                STankCommand expected = c;
                expected.serial = 0;
                expected.squad = 0;
                EXPECT_EQ(std::memcmp(&copied.commands.at(key), &expected, sizeof expected), 0) << key;
            }
        }
    }
    EXPECT_EQ(replica->getChangeCount(), 1) << "the order table shows again";

    // The peer's own tank hears from the peer's pool; a tank of another peer does not.
    CLandDouble peerTank(peer, 0x2000, GOT_TANK);
    CLandDouble foreignTank(peer, 0x1000, GOT_TANK);
    // Marked as a replica, this tank belongs to another peer. It is registered just like the other
    // one, so it must be the ownership check that keeps messages from it.
    foreignTank.setNetReplica();
    replica->registerUnit(0x2000);
    replica->registerUnit(0x1000);
    tick(peer, *replica);
    ASSERT_EQ(peerTank.received.size(), 1u);
    EXPECT_EQ(peerTank.received[0].param1, 255);
    EXPECT_EQ(peerTank.received[0].param2, 7);
    EXPECT_TRUE(foreignTank.received.empty());

    // What the owner withdraws the replica loses.
    const STankCommandHeader cancel = header(0x9100, 0x2000, -1, -1);
    ASSERT_TRUE(pool->removeCommand(&cancel));
    // The new state no longer names tank 0x2000. The replica must drop what the state leaves out,
    // not just add what it contains.
    replicate();
    EXPECT_EQ(replica->getOrders().count(0x2000), 0u);
    tick(peer, *replica);
    ASSERT_EQ(peerTank.received.size(), 2u);
    EXPECT_EQ(peerTank.received[1].kind, TANK_ORDER_WITHDRAWN);

    // A state cut short changes nothing.
    CNetPacket full{SNetPacketHeader{}};
    full.open();
    // An empty pool's state would clear the replica if it were applied, so the order left for
    // 0x1000 proves that the shortened state was rejected as a whole. This pool is not added to
    // the host and has its own uninit below.
    CTankCommandsPool empty(0x4100, 77, &host);
    ASSERT_TRUE(empty.init(&config, SObjectAttr{}));
    empty.writeStaticState(&full);
    full.close();
    std::string bytes(full.remaining(), '\0');
    full.take(bytes.size(), bytes.data());
    CNetPacket cut{SNetPacketHeader{}};
    cut.open();
    // One byte is left out at the end, the smallest cut a reader has to notice.
    cut.add(bytes.size() - 1, bytes.data());
    cut.close();
    replica->readStaticState(&cut);
    EXPECT_EQ(replica->getOrders().size(), 1u);
    empty.uninit();
    commanderTank.body.detachChild(&commander);
}

TEST_F(TankPoolTest, AClientsRequestsGoToTheOwnerAsMessages52And53)
{
    replica = makePool(peer, true);
    const STankCommandHeader h = header(0x1402, 0x1000, 1, 2);
    const STankCommand c = order(71);
    // On a replica, true means that the request was sent, not that an order is stored: its map
    // stays empty until the owner's state arrives.
    EXPECT_TRUE(replica->addCommand(&h, &c));
    EXPECT_TRUE(replica->removeCommand(&h));
    replica->removeIssuer(0x1402);
    ASSERT_EQ(peer.requests.size(), 3u);
    EXPECT_TRUE(replica->getOrders().empty()) << "the order shows when the owner's state comes";
    const auto& add = peer.requests[0];
    EXPECT_EQ(add.client, kPool & 0x3FF);
    EXPECT_EQ(add.kind, 52u);
    EXPECT_EQ(add.a, 0);
    // The record is the 12-byte header followed by the 32-byte order. A removal sends the header
    // alone, and the first parameter tells the two apart: 0 adds, 1 removes.
    ASSERT_EQ(add.data.size(), 44u);
    EXPECT_EQ(std::memcmp(add.data.data(), &h, 12), 0);
    EXPECT_EQ(std::memcmp(add.data.data() + 12, &c, 32), 0);
    EXPECT_EQ(peer.requests[1].kind, 52u);
    EXPECT_EQ(peer.requests[1].a, 1);
    EXPECT_EQ(peer.requests[1].data.size(), 12u);
    EXPECT_EQ(peer.requests[2].kind, 53u);
    EXPECT_EQ(peer.requests[2].a, 0x1402);
    EXPECT_EQ(peer.requests[2].b, -1);

    // The owner applies them for the machine that owns the issuer (client 2) only.
    auto asMessage = [](const CGroundTestHost::SRequest& r) {
        // The message points into the bytes of the request without copying them, so the request
        // has to outlive the call that handles it.
        SStructMessage m;
        m.kind = static_cast<int32_t>(r.kind);
        m.param1 = r.a;
        m.param2 = r.b;
        m.size = static_cast<int32_t>(r.data.size());
        m.data = const_cast<char*>(r.data.data());
        return m;
    };
    // The handler returns true for a refused request as well: the result says that the kind is one
    // of the pool's, not that something was done. The issuer belongs to client 2 because 0x1402 &
    // 0x3FF = 2.
    EXPECT_TRUE(handleTankCommandRequest(&host, 3, 0, asMessage(add)));
    EXPECT_EQ(stored(0x1000, 1, 1, 2), nullptr) << "client 3 does not speak for 0x1402";
    EXPECT_TRUE(handleTankCommandRequest(&host, 2, 0, asMessage(add)));
    EXPECT_NE(stored(0x1000, 1, 1, 2), nullptr);
    EXPECT_TRUE(handleTankCommandRequest(&host, 2, 0, asMessage(peer.requests[1])));
    EXPECT_EQ(stored(0x1000, 1, 1, 2), nullptr);
    // The order is added again so that the issuer's removal, the message of kind 53, has something
    // to take away.
    EXPECT_TRUE(handleTankCommandRequest(&host, 2, 0, asMessage(add)));
    EXPECT_TRUE(handleTankCommandRequest(&host, 2, 0, asMessage(peer.requests[2])));
    EXPECT_TRUE(pool->getOrders().empty());
    // A short record is ignored; another kind is none of the pool's.
    CGroundTestHost::SRequest shortAdd = add;
    // One byte short of the 44 that an added order needs.
    shortAdd.data.resize(43);
    EXPECT_TRUE(handleTankCommandRequest(&host, 2, 0, asMessage(shortAdd)));
    EXPECT_TRUE(pool->getOrders().empty());
    CGroundTestHost::SRequest other = add;
    other.kind = 51;
    EXPECT_FALSE(handleTankCommandRequest(&host, 2, 0, asMessage(other)));
}

TEST_F(TankPoolTest, TheOrdersViewIs67AndTheOrderTable68)
{
    STank tank(host, 0x1000);
    // The tank is second in the member list, at index 1, and the table therefore shows it as unit
    // 2.
    CGroupDouble group(host, 0x3000, {0x1010, 0x1000});
    tank.body.getCommandMonitor()->setGroup(0x3000);
    CLandDouble commander(host, 0x9000);
    ASSERT_TRUE(tank.body.attachChild(&commander, 1));
    // The two viewers are different things: the orders view follows a tank, while the order table
    // follows an issuer, here one outside the tank.
    pool->setOrdersViewer(0x1000);
    pool->setTableViewer(0x9100);
    tick(host, *pool);
    EXPECT_TRUE(host.outsOf(67).empty()) << "no orders, nothing shown";

    STankCommand withArgs = order(81, 0x1500);
    withArgs.count = 2;
    withArgs.kinds[0] = TANK_ARG_SPEED;
    withArgs.values[0] = 3;
    withArgs.kinds[1] = TANK_ARG_ROAD;
    withArgs.values[1] = 1;
    withArgs.position[1] = 2.5f;
    const STankCommandHeader fromInside = header(0x9000, 0x1000, 2, 0), fromOutside = header(0x9100, 0x1000, 5, 0);
    const STankCommand inside = order(82);
    ASSERT_TRUE(pool->addCommand(&fromInside, &inside));
    ASSERT_TRUE(pool->addCommand(&fromOutside, &withArgs));
    tick(host, *pool);
    auto views = host.outsOf(67);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].param1, 4);
    // The view has a fixed size: four blocks of eight slots with 32 bytes each make 1024 bytes.
    ASSERT_EQ(views[0].data.size(), 1024u);
    STankCommand view[32];
    std::memcpy(view, views[0].data.data(), sizeof view);
    EXPECT_EQ(view[2].code, 82) << "block 0: the issuer inside";
    // Slot 5 of block 1 lies at index 8 + 5 = 13; blocks 2 and 3 stay zero.
    EXPECT_EQ(view[8 + 5].code, 81) << "block 1: the others";
    for (int i = 16; i < 32; ++i)
        EXPECT_EQ(view[i].code, 0);
    auto tables = host.outsOf(68);
    ASSERT_EQ(tables.size(), 1u);
    ASSERT_FALSE(tables[0].data.empty());
    EXPECT_EQ(tables[0].data.back(), '\0');
    // Going through c_str() drops the closing zero byte, which is part of the message but not of
    // the table's text.
    SUVarValuesTable table(std::string(tables[0].data.c_str()));
    ASSERT_EQ(table.size(), 1) << "only the viewer's orders";
    const SUVarValues& row = *table.getRow(0);
    EXPECT_EQ(row.find("unit")->getInt(), 2) << "its place in the group + 1";
    EXPECT_EQ(row.find("cmdID")->getInt(), 81);
    EXPECT_EQ(row.find("targetGID")->getInt(), 0x1500);
    EXPECT_EQ(row.find("y")->getFloat(), 2.5f);
    EXPECT_EQ(row.find("speed")->getInt(), 3);
    EXPECT_EQ(row.find("road")->getInt(), 1);

    // Nothing changed: nothing published again.
    tick(host, *pool, 3);
    EXPECT_EQ(host.outsOf(67).size(), 1u);
    EXPECT_EQ(host.outsOf(68).size(), 1u);
    // All orders gone: the empty view once.
    pool->removeUnitOrders(0x9999);
    const STankCommandHeader allInside = header(0x9000, 0x1000, -1, -1), allOutside = header(0x9100, 0x1000, -1, -1);
    ASSERT_TRUE(pool->removeCommand(&allInside));
    ASSERT_TRUE(pool->removeCommand(&allOutside));
    tick(host, *pool, 2);
    views = host.outsOf(67);
    // Two ticks passed with no orders, but one view was added: the empty view goes out when the
    // last order disappears and is not repeated.
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[1].data, std::string(1024, '\0'));
    // New orders after none are shown again, whatever the counter says.
    ASSERT_TRUE(pool->addCommand(&fromInside, &inside));
    tick(host, *pool);
    EXPECT_EQ(host.outsOf(67).size(), 3u);

    // Ending the view publishes at once, without a tick. The data is then empty, which differs
    // from the 1024 zero bytes for a viewed tank without orders.
    pool->setOrdersViewer(-1);
    views = host.outsOf(67);
    ASSERT_EQ(views.size(), 4u);
    EXPECT_TRUE(views[3].data.empty());
    pool->setTableViewer(-1);
    tables = host.outsOf(68);
    // An ended table is empty text, sent as its closing zero byte alone.
    ASSERT_EQ(tables.back().data, std::string(1, '\0'));
    // The viewed tank's removal ends the view.
    pool->setOrdersViewer(0x1000);
    pool->removeUnitOrders(0x1000);
    EXPECT_EQ(pool->getOrdersViewer(), -1);
    EXPECT_TRUE(pool->getOrders().empty());
    tank.body.detachChild(&commander);
}

TEST_F(TankPoolTest, TheWorldsPoolItsTemplatesAndTheArguments)
{
    EXPECT_EQ(CTankCommandsPool::find(&host), pool.get());
    // Asked twice, because a repeated lookup has to give the same pool as the first.
    EXPECT_EQ(CTankCommandsPool::find(&host), pool.get());
    EXPECT_EQ(CTankCommandsPool::find(&peer), nullptr);
    EXPECT_EQ(CTankCommandsPool::find(nullptr), nullptr);

    // A template for adding is found by the code alone. One for removal also needs the slot and
    // sub-priority to match, so code 5 with 1 and 3 finds the name, while 1 and 4 gives an empty
    // one.
    EXPECT_EQ(pool->findTemplate(header(1, 2, 0, 0, 5), false), "tank_move");
    EXPECT_EQ(pool->findTemplate(header(1, 2, 1, 3, 5), true), "tank_move_cancel");
    EXPECT_EQ(pool->findTemplate(header(1, 2, 1, 4, 5), true), "");
    EXPECT_EQ(pool->findTemplate(header(1, 2, 0, 0, 1), false), "") << "a template line without a name";

    STankCommand c;
    c.count = 2;
    c.kinds[0] = TANK_ARG_AMMO;
    c.values[0] = 7;
    c.kinds[1] = TANK_ARG_AMMO;
    // The second entry of the same kind shows that the search runs from the front and stops at the
    // first match.
    c.values[1] = 8;
    c.kinds[2] = TANK_ARG_WHO;
    c.values[2] = 1;
    int8_t value = 0;
    EXPECT_TRUE(findCommandArgument(c, TANK_ARG_AMMO, value));
    EXPECT_EQ(value, 7) << "the first of its kind";
    EXPECT_FALSE(findCommandArgument(c, TANK_ARG_WHO, value)) << "beyond the count";
    // A count of 200 is limited to the four entries the order has. The third entry, hidden while
    // the count was 2, is now found, and nothing behind the arrays is read.
    c.count = 200;
    EXPECT_TRUE(findCommandArgument(c, TANK_ARG_WHO, value)) << "never beyond four";
    // The position in this list is the number of the argument kind, so it has to keep the order of
    // the kinds; the first number beyond it gives an empty name.
    const char* names[] = {"road", "speed", "angleNum", "direction", "interval", "ammo", "formation", "who"};
    for (uint8_t kind = 0; kind < 8; ++kind)
        EXPECT_STREQ(getCommandArgumentName(kind), names[kind]);
    EXPECT_STREQ(getCommandArgumentName(8), "");
}
