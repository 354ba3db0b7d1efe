#pragma once
// Doubles for the vehicle AI tests: a vehicle whose place, heading, speed,
// health and mobility the test sets (a controlled body with a damage part,
// the mission's common properties, moving properties and an optional
// command monitor), its driver carrying the AI, a group, and the mission
// records the AI takes.
#include "tests/ai/ground/GroundTestHost.h"

#include "ai/ground/vehicle/VehicleAI.h"
#include "ai/ground/vehicle/VehicleDriveStates.h"

#include "vehicles/MovingObjProperties.h"

#include "objects/Bot.h"
#include "objects/Controlled.h"
#include "objects/GridSearch.h"

#include <cmath>
#include <memory>
#include <string>

// What the AI tests give the controller.
inline const char* kVehicleAIConfig = "controlledtype = GOT_TANK\ncontrolledtype = GOT_VEHICLE\n"
                                      "controlledtype = GOT_PHYS_PLATFORM\n"
                                      "ForceP = 1\nTurnP = 1\nSearchDist = 20\nCoeff = 1\n";

class CDriveDouble : public SimulationSystem::CControlled,
                     public SimulationSystem::IDamageHolder,
                     public SimulationSystem::CCommObjProperties,
                     public SimulationSystem::CMovingObjProperties,
                     public SimulationSystem::IMovingVehicle
{
public:
    CDriveDouble(CGroundTestHost& host, int32_t gid, int32_t type = GOT_TANK, const std::string& config = "")
        : CControlled(gid, 77, &host, type), m_Host(host)
    {
        const std::string text = "attach 1 { }\n" + config;
        m_Reader.ParseText(text.data(), text.size(), "Drive.txt");
        CControlled::init(&m_Reader, SimulationSystem::SObjectAttr{});
        damage.init(&m_Reader, this);
        CCommObjProperties::init(&m_Reader, this);
        host.add(this);
        setHealth(1);
        m_fPrioritySpeed = 10;
        m_fPrioritySpeedRoad = 15;
        setRadiusOverride(0, 3);
        place(0, 0, 0);
    }
    ~CDriveDouble() override
    {
        m_Host.objects.erase(getGID());
        uninit();
    }
    SimulationSystem::CDamage* getDamage() override { return &damage; }
    void setHealth(float health) { SimulationSystem::CDamage::setHealthCommand(this, health, 0); }
    bool canMove() const override { return moves; }
    int32_t getVehicleKind() const override { return kind; }
    float getMinMovementHealth() const override { return minMovementHealth; }
    const double* getPosition() const override { return at; }
    const float* getVelocity() const override { return velocity; }
    const float* getAngularVelocity() const override { return spin; }
    void fillRootRenderState(SimulationSystem::SBodyRenderRecord& record) override
    {
        for (int i = 0; i < 3; ++i)
        {
            record.m_State.m_Position[i] = at[i];
            record.m_State.m_Velocity[i] = velocity[i];
        }
        // A turn about +y that takes +x to (cos h, 0, sin h).
        record.m_State.m_Orientation[0] = 0;
        record.m_State.m_Orientation[1] = std::sin(heading / 2);
        record.m_State.m_Orientation[2] = 0;
        record.m_State.m_Orientation[3] = std::cos(heading / 2);
    }
    // Place and heading (radians from +x towards +z) take effect on step().
    void place(double x, double z, double h)
    {
        at[0] = x;
        at[2] = z;
        heading = static_cast<float>(h);
    }
    void setSpeed(float speed)
    {
        velocity[0] = speed * std::cos(heading);
        velocity[2] = speed * std::sin(heading);
    }
    // One tick of the body: its world frame from the test's values.
    void step()
    {
        simulate(0.02f);
        rotateRenderRecords();
        updateWorldTransforms();
    }
    void setPriority(float speed) { m_fPrioritySpeed = speed; }

    SimulationSystem::CDamage damage;
    double at[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    float spin[3] = {0, 0, 0};
    float heading = 0;
    bool moves = true;
    int32_t kind = 1;
    float minMovementHealth = 0;

private:
    CGroundTestHost& m_Host;
    CFGREADER m_Reader;
};

// The driver: a person the AI drives the vehicle through.
class CDriverDouble : public SimulationSystem::CBot
{
public:
    CDriverDouble(CTestHost& host, int32_t gid) : CBot(gid, 77, &host, GOT_BOT), m_Host(host)
    {
        CBot::init(&m_Reader, SimulationSystem::SObjectAttr{});
        host.add(this);
    }
    ~CDriverDouble() override
    {
        m_Host.objects.erase(getGID());
        uninit();
    }

private:
    CTestHost& m_Host;
    CFGREADER m_Reader;
};

// A vehicle, its driver and the AI, bound as the game binds them.
struct SDrivenVehicle
{
    SDrivenVehicle(CGroundTestHost& host, int32_t gid, int32_t type = GOT_TANK, const std::string& config = "",
                   const std::string& aiConfig = kVehicleAIConfig)
        : vehicle(host, gid, type, config), driver(host, gid + 1)
    {
        aiReader.ParseText(aiConfig.data(), aiConfig.size(), "VehicleAI.txt");
        ai = std::make_unique<AI::CVehicleAI>(gid + 2, &host);
        ai->init(&aiReader, SimulationSystem::SObjectAttr{});
        vehicle.attachChild(&driver, 1);
        driver.setSeat(&vehicle, type);
        driver.addController(ai.get());
        driver.selectController(true);
        ai->setCurrentType(type);
        vehicle.step();
    }
    ~SDrivenVehicle()
    {
        ai->uninit();
        vehicle.detachChild(&driver);
    }
    // One tick: the vehicle's frame, then the AI's control step.
    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            vehicle.step();
            ai->control(0.02f);
        }
    }
    void command(const MissionManagerSpace::SWorldMessage& record) { ai->propagateCommand(asScenario(record)); }
    int32_t driveState() const { return ai->getDriveMachine()->getCurrentState()->getId(); }

    CDriveDouble vehicle;
    CDriverDouble driver;
    CFGREADER aiReader;
    std::unique_ptr<AI::CVehicleAI> ai;
};

// Mission records.
inline MissionManagerSpace::SWorldMessage waypointOrder(double x, double z, float radius, float kmh)
{
    MissionManagerSpace::SWorldMessage c = groundCommand(SimulationSystem::MSPM_CMD_WAYTO);
    c.setF64(AI::VehicleCommand::kWaypoint, x);
    c.setF64(AI::VehicleCommand::kWaypoint + 8, 0);
    c.setF64(AI::VehicleCommand::kWaypoint + 16, z);
    c.set<float>(AI::VehicleCommand::kWaypointRadius, radius);
    c.set<float>(AI::VehicleCommand::kWaypointSpeed, kmh);
    return c;
}

inline MissionManagerSpace::SWorldMessage formationOrder(int32_t order, int32_t density = -1, float heading = 0)
{
    MissionManagerSpace::SWorldMessage c = groundCommand(13, false);
    c.setI32(AI::VehicleCommand::kOrder, order);
    c.setI32(AI::VehicleCommand::kDensity, density);
    c.set<float>(AI::VehicleCommand::kStopHeading, heading);
    return c;
}

inline MissionManagerSpace::SWorldMessage speedLimitOrder(int32_t millimetresPerSecond)
{
    MissionManagerSpace::SWorldMessage c;
    c.setKind(static_cast<int32_t>(AI::VehicleCommand::kTimedSpeedLimit));
    c.setI32(AI::VehicleCommand::kSpeedLimit, millimetresPerSecond);
    return c;
}

// A host whose grid finds every body it holds, and that makes the command
// monitors the test vehicles name ("commandmonitor = monitors/drive.txt").
class CDriveHost : public CGroundTestHost, public SimulationSystem::IGridSearch
{
public:
    CDriveHost()
    {
        manager.createMission();
        makers["monitors/drive.txt"] = [this](int32_t gid) { return std::make_unique<CMonitorDouble>(gid, this); };
    }
    bool collectBodiesInArea(double, double, double, double, CQuickVector<SimulationSystem::CPhysicsBody*>& out) override
    {
        out.clear();
        return true;
    }
    void queryGridCellAt(double, double, CQuickVector<SimulationSystem::CPhysicsBody*>& out, uint32_t) override
    {
        out.clear();
        ++gridQueries;
        for (auto& [gid, object] : objects)
            if (auto* body = dynamic_cast<SimulationSystem::CPhysicsBody*>(object))
                out.pushBack(body);
    }
    int gridQueries = 0;
};

inline const char* kWithMonitor = "commandmonitor = monitors/drive.txt\n";

// Puts the vehicles into a group (body command 10000 names it).
inline void joinGroup(CGroupDouble& group, std::initializer_list<SDrivenVehicle*> vehicles)
{
    for (SDrivenVehicle* v : vehicles)
    {
        group.members.push_back(v->vehicle.getGID());
        v->vehicle.setCommandValue(SimulationSystem::BODY_GROUP_COMMAND, static_cast<uint32_t>(group.getGID()), 0);
    }
    group.leader = group.members.front();
}
