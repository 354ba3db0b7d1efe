#pragma once
// The world of the commander tests: a host with a spatial grid cell and a
// segment answer the test sets, recording the selection records and the
// radio phrases; a selector whose terrain answer the test scripts; a body
// with a damage part at a point; and the player at a commander's place
// (a turret with a fake gun, his person, the controller, the selector's
// maker and the world's tank commands pool).
#include "tests/objects/GroupDouble.h"
#include "tests/turrets/TurretTestDoubles.h"

#include "vehicles/platform/CommanderInputController.h"
#include "vehicles/platform/Selector.h"

#include "ai/ground/TankCommandsPool.h"
#include "characters/BotBody.h"

#include "objects/CommandMonitor.h"
#include "objects/GridSearch.h"
#include "objects/ObjectGroup.h"

#include "platform/common/VarValues.h"
#include "platform/input/InputBuffer.h"

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace commander_test
{
using namespace SimulationSystem;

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

// A group of the test's members (group order), its leader the first.
using CTestGroup = TGroupDouble<CCommanderHost>;

// A command monitor that only keeps its body in a group.
class CGroupMonitor : public CCommandMonitor
{
public:
    CGroupMonitor(int32_t gid, ISimulationHost* host) : CCommandMonitor(gid, host, 40) {}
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
        const char* text = "TurretsPos { }\nTurretsGun { }\nattach 0 { }\ncommandmonitor = monitor.txt\n";
        turretReader.ParseText(text, std::strlen(text), "turret.txt");
        installCreator();
        turret.init(&turretReader, SObjectAttr{});
        host.objects[turret.getGID()] = &turret;
        host.objects[bot.getGID()] = &bot;
        selectorReader.ParseText("RayLength = 100\n", 16, "selector.txt");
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
    void installCreator()
    {
        host.creator = [this](const std::string& path, const SObjectAttr& attributes) -> CGameObject* {
            if (path == "monitor.txt")
            {
                monitor = std::make_unique<CGroupMonitor>(0x7800, &host);
                host.objects[monitor->getGID()] = monitor.get();
                return monitor.get();
            }
            if (path != CCommanderSelector::kSelectorPath)
                return nullptr;
            selectors.push_back(std::make_unique<CTestSelector>(0x7000 + static_cast<int32_t>(selectors.size()), 3u, &host));
            CTestSelector* made = selectors.back().get();
            made->init(&selectorReader, attributes);
            host.objects[made->getGID()] = made;
            return made;
        };
    }
    // The commander's vehicle joins a group of these members.
    void joinGroup(std::vector<int32_t> members)
    {
        group = std::make_unique<CTestGroup>(host, 0x7900, std::move(members));
        turret.setCommandValue(BODY_GROUP_COMMAND, static_cast<uint32_t>(group->getGID()), 0);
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
    std::unique_ptr<CGroupMonitor> monitor;
    std::unique_ptr<CTestGroup> group;
};
} // namespace commander_test
