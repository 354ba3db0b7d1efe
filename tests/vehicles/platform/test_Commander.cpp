// The commander: the selector ray, the "commandmenu" selection with the
// fire button, the target report, and the orders of the user interface
// posted to the tank commands pool and announced.
#include "tests/vehicles/platform/CommanderWorld.h"

#include <gtest/gtest.h>

using namespace SimulationSystem;
using namespace commander_test;

namespace
{

// A selector and its owner with no input controller around them, so that a test drives the ray
// alone. The host is declared first because the other members are built with its address, and so
// it also outlives them. Starting at x = 0 and looking along x makes the distance along the ray
// equal the x of the hit point.
struct SRay
{
    SRay() : selector(0x7100, 3u, &host), commander(0x5000, 5u, &host, GOT_BOT)
    {
        // Both ids must be found in the host: a selector whose owner id leads to nothing marks
        // itself for removal on its next tick.
        host.objects[commander.getGID()] = &commander;
        host.objects[selector.getGID()] = &selector;
        selector.init(&reader, SObjectAttr{});
        selector.setOwnerId(commander.getGID());
        const double origin[3] = {0, 10, 0};
        const float along[3] = {1, 0, 0};
        selector.setPosition(origin);
        selector.setDirection(along);
    }
    ~SRay() { selector.uninit(); }
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
        {
            selector.simulate(0.02f);
        }
    }
    CCommanderHost host;
    CFGREADER reader;
    CTestSelector selector;
    CBotBody commander;
};
} // namespace

TEST(CommanderSelector, TheRayLengthIsLimitedAndAnOpenRayEndsAtItsLength)
{
    struct SCase
    {
        const char* text;
        float length;
    };
    // The length defaults to 2000 and is held between 50 and 3000: 10 rises to 50, 5000 falls to
    // 3000 and 400 passes unchanged.
    for (const SCase& c : {SCase{"", 2000}, SCase{"RayLength = 10\n", 50}, SCase{"RayLength = 5000\n", 3000},
                           SCase{"RayLength = 400\nNearestRange = 7\n", 400}})
    {
        CCommanderHost host;
        CFGREADER reader;
        reader.ParseText(c.text, std::strlen(c.text), "selector.txt");
        // This selector has no owner, which is fine only because it is never ticked.
        CSelector selector(0x10, 3u, &host);
        selector.init(&reader, SObjectAttr{});
        EXPECT_FLOAT_EQ(selector.getRayLength(), c.length) << c.text;
        EXPECT_EQ(selector.getType(), GOT_SELECTOR);
        EXPECT_EQ(selector.getTargetId(), -1);
        selector.uninit();
    }

    SRay ray;
    // The fixture placed and aimed the selector without a tick, so its changes are still
    // outstanding; the tick below brings them to 0.
    EXPECT_EQ(ray.selector.getChanges(), 2) << "moved and turned";
    ray.tick();
    EXPECT_EQ(ray.selector.getHitKind(), CSelector::HIT_NOTHING);
    // With nothing hit, the point is the far end of the ray: 0 + 2000 along x, the height still 10
    // because the direction has no y part.
    EXPECT_DOUBLE_EQ(ray.selector.getHitPoint()[0], 2000.0);
    EXPECT_DOUBLE_EQ(ray.selector.getHitPoint()[1], 10.0);
    EXPECT_EQ(ray.selector.getChanges(), 0);
    TAnimationVals args;
    ray.selector.collectArgValues(args);
    ASSERT_GT(args.size(), 0);
}

TEST(CommanderSelector, AStillHeadIsQueriedEveryFourthTickAndAPendingQueryIsPolled)
{
    SRay ray;
    ray.tick();
    // Counted from after the first tick, which has used up the fixture's own changes. What follows
    // are the repeat queries of a still ray alone: 8 ticks / 4 = 2.
    const int first = ray.selector.queries;
    // Moves below 0.5 m and turns below 0.0001 change nothing.
    const double near[3] = {0.3, 10, 0};
    const float nearly[3] = {1, 0.00005f, 0};
    for (int i = 0; i < 8; ++i)
    {
        ray.selector.setPosition(near);
        ray.selector.setDirection(nearly);
        ray.tick();
    }
    EXPECT_EQ(ray.selector.queries - first, 2) << "every fourth tick";

    // A sight of -1 leaves the query unanswered. The move of 5 m is well over the 0.5 m limit, and
    // its changes are not cleared while the answer is pending, even after three ticks.
    ray.selector.sight = -1;
    const double moved[3] = {5, 10, 0};
    ray.selector.setPosition(moved);
    ray.tick(3);
    EXPECT_TRUE(ray.selector.isQueryPending());
    EXPECT_EQ(ray.selector.getChanges(), 2);
    // Once the answer is there, a single tick turns the pending query into a hit at the terrain
    // point.
    ray.selector.sight = 1;
    ray.selector.terrainPoint = {300, 0, 0};
    ray.tick();
    EXPECT_FALSE(ray.selector.isQueryPending());
    EXPECT_EQ(ray.selector.getHitKind(), CSelector::HIT_GROUND);
    EXPECT_DOUBLE_EQ(ray.selector.getHitPoint()[0], 300.0);
}

TEST(CommanderSelector, TheRayReportsGroundWaterLiveAndDeadObjects)
{
    SRay ray;
    CTarget live(&ray.host, 0x900, 200, 0);
    ray.host.objects[live.getGID()] = &live;
    ray.selector.sight = 1;
    ray.selector.terrainPoint = {500, 0, 0};
    ray.selector.water = true;
    ray.tick();
    EXPECT_EQ(ray.selector.getHitKind(), CSelector::HIT_WATER);

    // An object nearer than the terrain point.
    ray.host.segmentHit = &live;
    const double at[3] = {200, 10, 0};
    std::copy(at, at + 3, ray.host.segmentPoint);
    // Nothing has moved, so the new object is seen only at the next repeat query; four ticks are
    // sure to contain one, while a single tick could still show the water.
    ray.tick(4);
    EXPECT_EQ(ray.selector.getHitKind(), CSelector::HIT_OBJECT);
    EXPECT_EQ(ray.selector.getTargetId(), live.getGID());
    live.setLife(0.0f);
    ray.tick(4);
    // A dead object still stops the ray but is no target, so the id falls back to -1.
    EXPECT_EQ(ray.selector.getHitKind(), CSelector::HIT_DEAD_OR_STATIC);
    EXPECT_EQ(ray.selector.getTargetId(), -1);

    // The owner gone: the selector removes itself.
    ray.host.objects.erase(ray.commander.getGID());
    ray.tick();
    EXPECT_TRUE(ray.selector.isMarkedForRemoval());
}

TEST(CommanderSelector, LockingAnOpenPointTakesTheNearestLiveBodyWithinRange)
{
    SRay ray;
    ray.tick();
    ASSERT_EQ(ray.selector.getHitKind(), CSelector::HIT_NOTHING);
    // The open ray ends at x = 2000, so the bodies stand 20, 5, 0 and 40 m short of its end. The
    // dead one is the closest and must be passed over, which leaves the one at 5 m.
    CTarget far(&ray.host, 0x901, 2000 - 20, 0), near(&ray.host, 0x902, 2000 - 5, 0),
        dead(&ray.host, 0x903, 2000, 0), out(&ray.host, 0x904, 2000 - 40, 0);
    dead.setLife(0.0f);
    // The nearest live body comes last in the list, so taking the first one found would fail.
    ray.host.cell = {&out, &far, &dead, &near};
    EXPECT_TRUE(ray.selector.lockTarget());
    EXPECT_EQ(ray.selector.getTargetId(), near.getGID());
    EXPECT_FALSE(ray.selector.lockTarget()) << "locked once";
    ray.tick(8);
    EXPECT_EQ(ray.selector.getHitKind(), CSelector::HIT_NOTHING) << "a locked ray casts no more";
}

TEST(CommanderController, CommandMenuTwiceMakesAndRemovesTheSelectorAndTheFireButtonBelongsToIt)
{
    SCommander c;
    ASSERT_NE(c.controller.getCommandMenuControl(), nullptr);
    // Checked before the menu is pressed: were the saved control null, the comparison at the end
    // would hold even with the fire entry left empty.
    ASSERT_NE(c.controller.getSavedFireControl(), nullptr);
    c.pressMenu();
    ASSERT_NE(c.selector(), nullptr);
    EXPECT_EQ(c.selector()->getOwnerId(), c.bot.getGID());
    EXPECT_EQ(c.controller.getInputItems()[CCommanderInputController::kFireControl], nullptr)
        << "while selecting the gun cannot fire";
    c.tick();
    c.pressMenu();
    EXPECT_EQ(c.selector(), nullptr);
    // The world's own list still holds the selector after the controller has let go of it, so its
    // removal mark can be read.
    EXPECT_TRUE(c.selectors.front()->isMarkedForRemoval());
    EXPECT_EQ(c.controller.getInputItems()[CCommanderInputController::kFireControl], c.controller.getSavedFireControl());
    // State 0 opens the selection and state 2 ends it; 20480 is 0x5000, the commander's id in
    // decimal.
    EXPECT_EQ(c.host.records(), (std::vector<std::string>{"state=0&commanderGID=20480", "state=2&commanderGID=20480"}));
}

TEST(CommanderController, TheFireButtonLocksTheTargetAndReportsItOnce)
{
    SCommander c;
    c.pressMenu();
    ASSERT_NE(c.selector(), nullptr);
    const double origin[3] = {0, 0, 0};
    const float along[3] = {0, 0, 1};
    c.selector()->setPosition(origin);
    c.selector()->setDirection(along);
    c.selector()->sight = 1;
    c.selector()->terrainPoint = {0, 0, 42};
    // Stepped by hand before the button is pressed, so that there is already a hit at z = 42 to
    // lock and report.
    c.selector()->simulate(0.02f);
    ASSERT_EQ(c.selector()->getHitKind(), CSelector::HIT_GROUND);
    c.host.buffer.setControl("TC_FIRE", 1, press(1));
    c.tick();
    // A second press on the locked selector must add no record: the two expected are the opening
    // one and the target's, with state 1.
    c.host.buffer.setControl("TC_FIRE", 1, press(1));
    c.tick();
    const std::vector<std::string> records = c.host.records();
    ASSERT_EQ(records.size(), 2u) << "the target is reported once";
    const SUVarValues target(records[1]);
    EXPECT_EQ(target.find("state")->getInt(), 1);
    EXPECT_EQ(target.find("targetType")->getInt(), 1);
    EXPECT_DOUBLE_EQ(target.find("z")->getDouble(), 42.0);
    EXPECT_EQ(target.find("commanderGID")->getInt(), c.bot.getGID());
    EXPECT_TRUE(c.selector()->isLocked());

    // The selector removed from outside: the selection ends, the button comes back.
    c.selector()->markForRemoval(true);
    c.tick();
    EXPECT_EQ(c.controller.getInputItems()[CCommanderInputController::kFireControl], c.controller.getSavedFireControl());
}

TEST(CommanderController, AnOrderIsCheckedPostedToThePoolAndAnnounced)
{
    SCommander c;
    c.pressMenu();
    // The parts all orders of this test share; each case appends its own keys. The first case
    // repeats cmdGroup, and the appended 8 is the value that must count.
    const std::string base = "commanderGID=20480&cmdGroup=1&cmdSubGroup=3&x=1&y=2&z=3";
    EXPECT_FALSE(c.order(base + "&cmdID=5&who=5&cmdGroup=8")) << "a group of 8 or more";
    EXPECT_FALSE(c.order(base + "&cmdID=0&who=5")) << "a non-positive id";
    EXPECT_FALSE(c.order(base + "&cmdID=5&who=2&unit=3")) << "no group: only unit 2 is the own vehicle";
    EXPECT_TRUE(c.host.phrases.empty());
    // All three orders above were refused, so ending the selection does not depend on an order
    // being accepted.
    EXPECT_EQ(c.selector(), nullptr) << "an order ends the selection";

    // Five arguments are given but an order carries at most four. They are taken in a fixed order,
    // not that of the text, so formation is the one dropped. Values are held to a signed byte: 300
    // becomes 127 and -300 becomes -128.
    ASSERT_TRUE(c.order(base + "&cmdID=5&who=5&road=1&speed=300&ammo=-300&formation=2&direction=4"));
    const auto orders = c.pool->getOrders().find(c.turret.getGID());
    ASSERT_NE(orders, c.pool->getOrders().end());
    ASSERT_FALSE(orders->second.relations.empty());
    const auto& commands = orders->second.relations.begin()->second;
    EXPECT_EQ(commands.issuer, c.bot.getGID());
    // The key joins cmdGroup 1 and cmdSubGroup 3, so a vehicle can hold orders of different groups
    // side by side.
    const auto found = commands.commands.find(CTankCommandsPool::commandKey(1, 3));
    ASSERT_NE(found, commands.commands.end());
    const STankCommand& command = found->second;
    EXPECT_EQ(command.code, 5);
    ASSERT_EQ(command.count, 4);
    // road, speed, direction, ammo: the first four in the order of the names.
    EXPECT_EQ(command.kinds[0], TANK_ARG_ROAD);
    EXPECT_EQ(command.kinds[1], TANK_ARG_SPEED);
    EXPECT_EQ(command.kinds[2], TANK_ARG_DIRECTION);
    EXPECT_EQ(command.kinds[3], TANK_ARG_AMMO);
    EXPECT_EQ(command.values[1], 127);
    EXPECT_EQ(command.values[3], -128);
    EXPECT_FLOAT_EQ(command.position[2], 3.0f);
    ASSERT_EQ(c.host.phrases.size(), 1u);
    EXPECT_EQ(c.host.phrases[0].text, "cmdr_squad_tank_move") << "who 5 speaks as the squad";
    EXPECT_EQ(c.host.phrases[0].speaker, c.turret.getGID());
    EXPECT_EQ(c.host.phrases[0].addressee, c.turret.getGID());

    // The second argument withdraws the order. It was given with who 5 and is taken back with who
    // 2: both mean the own vehicle here, as there is no group, where that vehicle goes by number
    // 2.
    ASSERT_TRUE(c.order(base + "&cmdID=5&who=2&unit=2", true));
    ASSERT_EQ(c.host.phrases.size(), 2u);
    EXPECT_EQ(c.host.phrases[1].text, "cmdr_tank_tank_move_cancel");
    // The pool may drop the vehicle's entry or keep it with no relations; either counts as
    // withdrawn.
    EXPECT_TRUE(c.pool->getOrders().find(c.turret.getGID()) == c.pool->getOrders().end() ||
                c.pool->getOrders().find(c.turret.getGID())->second.relations.empty())
        << "withdrawn";
}

TEST(CommanderController, TheOrderOfTheUserInterfaceReachesTheActiveCommander)
{
    SCommander c;
    EXPECT_FALSE(deliverCommanderOrder(&c.host, "commanderGID=20480&cmdGroup=1&cmdID=5&who=5", false))
        << "the controller is not active";
    c.controller.setActive(true);
    ASSERT_TRUE(c.controller.isActive());
    EXPECT_TRUE(deliverCommanderOrder(&c.host, "commanderGID=20480&cmdGroup=1&cmdSubGroup=0&cmdID=5&who=5", false));
    // Three refusals with the controller active: an id that belongs to no commander, no commander
    // id at all, and no host.
    EXPECT_FALSE(deliverCommanderOrder(&c.host, "commanderGID=99&cmdGroup=1&cmdID=5&who=5", false));
    EXPECT_FALSE(deliverCommanderOrder(&c.host, "cmdGroup=1&cmdID=5", false));
    EXPECT_FALSE(deliverCommanderOrder(nullptr, "commanderGID=20480", false));
}

TEST(CommanderController, InAGroupTheLeaderOrdersTheGroupOrOneUnitByItsNumber)
{
    SCommander c;
    ASSERT_NE(c.turret.getCommandMonitor(), nullptr);
    // The members' places in this list are their slots: the own vehicle 0, 0x4100 slot 1, 0x4200
    // slot 2.
    c.joinGroup({c.turret.getGID(), 0x4100, 0x4200});
    const std::string base = "commanderGID=20480&cmdGroup=2&cmdSubGroup=1&cmdID=5&x=4&y=0&z=6";

    ASSERT_TRUE(c.order(base + "&who=1"));
    ASSERT_EQ(c.host.phrases.size(), 1u);
    EXPECT_EQ(c.host.phrases[0].text, "cmdr_squad_tank_move");
    EXPECT_EQ(c.host.phrases[0].addressee, -1) << "the whole group";

    // "unit" 3 is the member in slot 2.
    ASSERT_TRUE(c.order(base + "&who=2&unit=3"));
    ASSERT_EQ(c.host.phrases.size(), 2u);
    EXPECT_EQ(c.host.phrases[1].text, "cmdr_tank_tank_move");
    EXPECT_EQ(c.host.phrases[1].addressee, 0x4200);
    const auto orders = c.pool->getOrders().find(0x4200);
    ASSERT_NE(orders, c.pool->getOrders().end());
    EXPECT_FALSE(orders->second.relations.empty());
    EXPECT_FALSE(c.order(base + "&who=2&unit=7")) << "no member has that number";

    // A commander who does not lead his group commands nobody in it.
    c.group->leader = 0x4100;
    EXPECT_FALSE(c.order(base + "&who=1"));
    EXPECT_FALSE(c.order(base + "&who=2&unit=3"));
    EXPECT_TRUE(c.order(base + "&who=3")) << "his own vehicle he still commands";
    EXPECT_EQ(c.host.phrases.back().text, "cmdr_crew_tank_move");
    EXPECT_EQ(c.host.phrases.back().addressee, c.turret.getGID());
}
