// The commander: the selector ray, the "commandmenu" selection with the
// fire button, the target report, and the orders of the user interface
// posted to the tank commands pool and announced.
#include "tests/turrets/TurretTestDoubles.h"

#include "vehicles/platform/CommanderInputController.h"
#include "vehicles/platform/Selector.h"

#include "ai/ground/TankCommandsPool.h"
#include "characters/BotBody.h"

#include "objects/GridSearch.h"

#include "platform/common/VarValues.h"
#include "platform/input/InputBuffer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace SimulationSystem;

namespace
{
constexpr uint8_t press(int n) { return static_cast<uint8_t>(n << inputinterface::BUTTON_PRESSES_SHIFT); }

// The selector with the terrain's answer scripted.
class CTestSelector : public CSelector
{
public:
    using CSelector::CSelector;
    int32_t querySight(const double from[3], const double to[3], double hit[3]) override
    {
        (void)from;
        (void)to;
        ++queries;
        if (sight == 1)
            std::copy(terrainPoint.begin(), terrainPoint.end(), hit);
        return sight;
    }
    bool isWaterAt(double, double) override { return water; }
    int32_t sight = 0; // 0 clear, 1 blocked, -1 pending
    std::array<double, 3> terrainPoint{};
    bool water = false;
    int queries = 0;
};

// A body with a damage part standing somewhere.
class CTarget : public CControlled, public CDamage
{
public:
    CTarget(ISimulationHost* host, int32_t gid, double x, double z) : CControlled(gid, 5u, host, GOT_TANK)
    {
        CFGREADER empty;
        CControlled::init(&empty, SObjectAttr{});
        CDamage::init(&empty, this);
        m_At[0] = x;
        m_At[2] = z;
    }
    const double* getPosition() const override { return m_At; }
    void setLife(float health) { setHealthCommand(this, health, 0); }
    ~CTarget() override
    {
        CDamage::uninit();
        CControlled::uninit();
    }

private:
    double m_At[3] = {0, 0, 0};
};

class CCommanderHost : public CTurretTestHost, public IGridSearch
{
public:
    bool collectBodiesInArea(double, double, double, double, CQuickVector<CPhysicsBody*>& out) override
    {
        out.clear();
        return false;
    }
    void queryGridCellAt(double, double, CQuickVector<CPhysicsBody*>& out, uint32_t) override
    {
        out.clear();
        for (CPhysicsBody* body : cell)
            out.pushBack(body);
    }
    CPhysicsBody* findObjectOnSegment(const double from[3], const double to[3], double* hitPoint, float* normal,
                                      uint32_t mask, int32_t excludedId) override
    {
        return CTurretTestHost::findObjectOnSegment(from, to, hitPoint, normal, mask, excludedId);
    }
    void sendCommandPhrase(const char* text, int32_t speakerId, int32_t addresseeId, const float position[4],
                           const char* values) override
    {
        phrases.push_back({text, speakerId, addresseeId, position[0], values});
    }
    std::vector<std::string> records() const
    {
        std::vector<std::string> found;
        for (const auto& [kind, data] : out)
            if (kind == OUT_MSG_COMMANDER_TARGET)
                found.emplace_back(data.c_str());
        return found;
    }
    struct SPhrase
    {
        std::string text;
        int32_t speaker;
        int32_t addressee;
        float x;
        std::string values;
    };
    std::vector<CPhysicsBody*> cell;
    std::vector<SPhrase> phrases;
};

// The player at the commander's place: a turret with one fake gun, the
// commander's person with the controller, the selector's maker, and the
// world's tank commands pool.
struct SCommander
{
    SCommander()
        : turret(0x4000, 7u, &host), bot(0x5000, 5u, &host, GOT_BOT), controller(0x5001, &host)
    {
        setTurretGunMaker(&makeFakeGun);
        const char* text = "TurretsPos { }\nTurretsGun { }\nattach 0 { }\n";
        turretReader.ParseText(text, std::strlen(text), "turret.txt");
        turret.init(&turretReader, SObjectAttr{});
        host.objects[turret.getGID()] = &turret;
        host.objects[bot.getGID()] = &bot;
        selectorReader.ParseText("RayLength = 100\n", 16, "selector.txt");
        host.creator = [this](const std::string& path, const SObjectAttr& attributes) -> CGameObject* {
            if (path != CCommanderSelector::kSelectorPath)
                return nullptr;
            selectors.push_back(std::make_unique<CTestSelector>(0x7000 + static_cast<int32_t>(selectors.size()), 3u, &host));
            CTestSelector* made = selectors.back().get();
            made->init(&selectorReader, attributes);
            host.objects[made->getGID()] = made;
            return made;
        };
        const char* poolText = "add_cmd_template = 5, tank_move\nremove_cmd_template = 5, 1, 3, tank_move_cancel\n";
        poolReader.ParseText(poolText, std::strlen(poolText), "TankCommandsPool.txt");
        pool = std::make_unique<CTankCommandsPool>(0x6000, 77, &host);
        pool->init(&poolReader, SObjectAttr{});
        host.objects[pool->getGID()] = pool.get();
        host.bodies.pushBack(pool.get());

        controller.init(&controllerReader, SObjectAttr{});
        bot.addController(&controller);
        turret.attachChild(&bot, 0);
        bot.setPlayerControlled(true);
        bot.setSeat(&turret, GOT_VEHICLE_TURRET);
        controller.setCurrentType(GOT_VEHICLE_TURRET);
    }
    ~SCommander()
    {
        controller.uninit();
        turret.detachChild(&bot);
        bot.removeController(&controller);
        for (auto& selector : selectors)
            selector->uninit();
        pool->uninit();
        turret.uninit();
        setTurretGunMaker(nullptr);
    }
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            controller.control(0.02f);
    }
    void pressMenu()
    {
        host.buffer.setControl(CCommanderInputController::kCommandMenu, 1, press(1));
        tick();
        host.buffer.setControl(CCommanderInputController::kCommandMenu, 0, 0);
    }
    CTestSelector* selector() { return dynamic_cast<CTestSelector*>(controller.getSelectorBody()); }
    bool order(const std::string& text, bool withdraw = false)
    {
        return controller.onCommand(SUVarValues(text), withdraw);
    }

    CCommanderHost host;
    CFGREADER turretReader, selectorReader, poolReader, controllerReader;
    CTurret turret;
    CBotBody bot;
    CCommanderInputController controller;
    std::unique_ptr<CTankCommandsPool> pool;
    std::vector<std::unique_ptr<CTestSelector>> selectors;
};

struct SRay
{
    SRay() : selector(0x7100, 3u, &host), commander(0x5000, 5u, &host, GOT_BOT)
    {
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
    for (const SCase& c : {SCase{"", 2000}, SCase{"RayLength = 10\n", 50}, SCase{"RayLength = 5000\n", 3000},
                           SCase{"RayLength = 400\nNearestRange = 7\n", 400}})
    {
        CCommanderHost host;
        CFGREADER reader;
        reader.ParseText(c.text, std::strlen(c.text), "selector.txt");
        CSelector selector(0x10, 3u, &host);
        selector.init(&reader, SObjectAttr{});
        EXPECT_FLOAT_EQ(selector.getRayLength(), c.length) << c.text;
        EXPECT_EQ(selector.getType(), GOT_SELECTOR);
        EXPECT_EQ(selector.getTargetId(), -1);
        selector.uninit();
    }

    SRay ray;
    EXPECT_EQ(ray.selector.getChanges(), 2) << "moved and turned";
    ray.tick();
    EXPECT_EQ(ray.selector.getHitKind(), CSelector::HIT_NOTHING);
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

    ray.selector.sight = -1;
    const double moved[3] = {5, 10, 0};
    ray.selector.setPosition(moved);
    ray.tick(3);
    EXPECT_TRUE(ray.selector.isQueryPending());
    EXPECT_EQ(ray.selector.getChanges(), 2);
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
    ray.tick(4);
    EXPECT_EQ(ray.selector.getHitKind(), CSelector::HIT_OBJECT);
    EXPECT_EQ(ray.selector.getTargetId(), live.getGID());
    live.setLife(0.0f);
    ray.tick(4);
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
    CTarget far(&ray.host, 0x901, 2000 - 20, 0), near(&ray.host, 0x902, 2000 - 5, 0),
        dead(&ray.host, 0x903, 2000, 0), out(&ray.host, 0x904, 2000 - 40, 0);
    dead.setLife(0.0f);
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
    ASSERT_NE(c.controller.getSavedFireControl(), nullptr);
    c.pressMenu();
    ASSERT_NE(c.selector(), nullptr);
    EXPECT_EQ(c.selector()->getOwnerId(), c.bot.getGID());
    EXPECT_EQ(c.controller.getInputItems()[CCommanderInputController::kFireControl], nullptr)
        << "while selecting the gun cannot fire";
    c.tick();
    c.pressMenu();
    EXPECT_EQ(c.selector(), nullptr);
    EXPECT_TRUE(c.selectors.front()->isMarkedForRemoval());
    EXPECT_EQ(c.controller.getInputItems()[CCommanderInputController::kFireControl], c.controller.getSavedFireControl());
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
    c.selector()->simulate(0.02f);
    ASSERT_EQ(c.selector()->getHitKind(), CSelector::HIT_GROUND);
    c.host.buffer.setControl("TC_FIRE", 1, press(1));
    c.tick();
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
    const std::string base = "commanderGID=20480&cmdGroup=1&cmdSubGroup=3&x=1&y=2&z=3";
    EXPECT_FALSE(c.order(base + "&cmdID=5&who=5&cmdGroup=8")) << "a group of 8 or more";
    EXPECT_FALSE(c.order(base + "&cmdID=0&who=5")) << "a non-positive id";
    EXPECT_FALSE(c.order(base + "&cmdID=5&who=2&unit=3")) << "no group: only unit 2 is the own vehicle";
    EXPECT_TRUE(c.host.phrases.empty());
    EXPECT_EQ(c.selector(), nullptr) << "an order ends the selection";

    ASSERT_TRUE(c.order(base + "&cmdID=5&who=5&road=1&speed=300&ammo=-300&formation=2&direction=4"));
    const auto orders = c.pool->getOrders().find(c.turret.getGID());
    ASSERT_NE(orders, c.pool->getOrders().end());
    ASSERT_FALSE(orders->second.relations.empty());
    const auto& commands = orders->second.relations.begin()->second;
    EXPECT_EQ(commands.issuer, c.bot.getGID());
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

    ASSERT_TRUE(c.order(base + "&cmdID=5&who=2&unit=2", true));
    ASSERT_EQ(c.host.phrases.size(), 2u);
    EXPECT_EQ(c.host.phrases[1].text, "cmdr_tank_tank_move_cancel");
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
    EXPECT_FALSE(deliverCommanderOrder(&c.host, "commanderGID=99&cmdGroup=1&cmdID=5&who=5", false));
    EXPECT_FALSE(deliverCommanderOrder(&c.host, "cmdGroup=1&cmdID=5", false));
    EXPECT_FALSE(deliverCommanderOrder(nullptr, "commanderGID=20480", false));
}
