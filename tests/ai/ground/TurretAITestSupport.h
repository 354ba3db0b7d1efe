#pragma once
// Doubles of the turret AI tests: a host with a mission (two hostile
// countries, the shared random state, a flat landscape), a spatial grid
// over the bodies the test files in it, visibility by target and the
// mission's tick; targets the test places (aircraft and ground objects);
// and a gun station: a carrier with an optional crew member, the turret
// with fake guns on it, its gunner and the turret AI, stepped as the
// simulation steps them.
#include "tests/objects/GroupDouble.h"
#include "tests/objects/ScenarioCommand.h"
#include "tests/support/Matching.h"
#include "tests/turrets/TurretTestDoubles.h"

#include "ai/ground/TurretAI.h"
#include "ai/ground/TurretAIIds.h"
#include "ai/ground/TurretState.h"

#include "turrets/TurretAimSolver.h"

#include "aircraft/Plane.h"

#include "characters/BotCharacter.h"

#include "vehicles/CommObjProperties.h"

#include "objects/BodyReplication.h"
#include "objects/Damage.h"
#include "objects/EjectOrder.h"
#include "objects/GridSearch.h"
#include "objects/ObjectGroup.h"

#include "world/MissionCommand.h"

#include "platform/mission/Mission.h"
#include "platform/mission/ScenarioProcessor.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

constexpr int16_t kOwnCountry = 101;
constexpr int16_t kEnemyCountry = 201;

class CTurretAIHost : public CTurretTestHost, public SimulationSystem::IGridSearch
{
public:
    struct SArea
    {
        double minX, minZ, maxX, maxZ;
    };

    CTurretAIHost()
    {
        manager.createMission();
        mission().setCountryCoalition(kOwnCountry, 1);
        mission().setCountryCoalition(kEnemyCountry, 2);
    }
    MissionManagerSpace::Mission& mission() { return *manager.getMission(); }
    MissionManagerSpace::MissionManager* getMissionManager() override { return withMission ? &manager : nullptr; }
    int32_t getMissionTickCount() const override { return tick; }
    float getVisibility(SimulationSystem::CPhysicsBody*, SimulationSystem::CPhysicsBody* target, float) override
    {
        const auto found = visibility.find(target ? target->getGID() : -1);
        return found == visibility.end() ? 1.0f : found->second;
    }
    // The filed bodies of the cells over the area, rows of z, then columns
    // of x, each cell's bodies in filing order.
    bool collectBodiesInArea(double minX, double minZ, double maxX, double maxZ,
                             CQuickVector<SimulationSystem::CPhysicsBody*>& out) override
    {
        areas.push_back({minX, minZ, maxX, maxZ});
        out.clear();
        const auto cell = [this](double v) { return static_cast<int64_t>(std::floor(v / cellSize)); };
        std::vector<std::pair<std::pair<int64_t, int64_t>, size_t>> order;
        for (size_t i = 0; i < grid.size(); ++i)
        {
            const double* p = grid[i]->getPosition();
            const int64_t ix = cell(p[0]), iz = cell(p[2]);
            if (ix >= cell(minX) && ix <= cell(maxX) && iz >= cell(minZ) && iz <= cell(maxZ))
                order.push_back({{iz, ix}, i});
        }
        std::stable_sort(order.begin(), order.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& entry : order)
            out.pushBack(grid[entry.second]);
        return true;
    }
    double getGridCellSize() const override { return cellSize; }
    void file(SimulationSystem::CPhysicsBody* body) { grid.push_back(body); }
    void add(SimulationSystem::CGameObject* object) { objects[object->getGID()] = object; }

    MissionManagerSpace::MissionManager manager;
    bool withMission = true;
    int32_t tick = 0;
    double cellSize = 500;
    std::vector<SimulationSystem::CPhysicsBody*> grid;
    std::vector<SArea> areas;
    std::map<int32_t, float> visibility;
};

// Places a body the test moves: its position and heading (about y; 0 faces
// +x), and its velocity.
template <class Body> class CPlaced : public Body
{
public:
    using Body::Body;
    void place(const double p[3], double heading = 0)
    {
        SimulationSystem::SBodyState& s = this->getWriteRecord().m_State;
        for (int i = 0; i < 3; ++i)
        {
            s.m_Position[i] = p[i];
            s.m_CenterOfMass[i] = 0;
        }
        const float q[4] = {0, static_cast<float>(std::sin(heading / 2)), 0, static_cast<float>(std::cos(heading / 2))};
        std::copy(q, q + 4, s.m_Orientation);
        this->computeLocalTransform();
        this->updateWorldTransforms();
    }
    void place(double x, double y, double z, double heading = 0)
    {
        const double p[3] = {x, y, z};
        place(p, heading);
    }
    const float* getVelocity() const override { return velocity; }
    float velocity[3] = {0, 0, 0};
};

// An aircraft of a "PriorityType", engageable, of the enemy unless told.
class CTargetPlane : public CPlaced<SimulationSystem::CPlane>
{
public:
    CTargetPlane(CTurretAIHost& host, int32_t gid, int32_t priority = 1, int16_t country = kEnemyCountry)
        : CPlaced(gid, 5u, &host), m_Host(host), priorityType(priority)
    {
        CDamage::init(&m_Reader, this);
        getAttr().m_CountryID = country;
        setEngageable(true);
        host.add(this);
        host.file(this);
        setHealth(1);
    }
    ~CTargetPlane() override
    {
        m_Host.objects.erase(getGID());
        m_Host.grid.erase(std::remove(m_Host.grid.begin(), m_Host.grid.end(), this), m_Host.grid.end());
        CDamage::uninit();
    }
    int32_t getPriorityType() const override { return priorityType; }
    uint8_t isFireOnBoard() const override { return burning ? 1 : 0; }
    void setHealth(float health) { SimulationSystem::CDamage::setHealthCommand(this, health, 0); }

    CTurretAIHost& m_Host;
    CFGREADER m_Reader;
    int32_t priorityType;
    bool burning = false;
};

// A ground or naval object of a type, with a damage part (its aim height
// from the configuration) and the mission's common properties.
class CGroundTarget : public CPlaced<SimulationSystem::CPhysicsBody>,
                      public SimulationSystem::CDamage,
                      public SimulationSystem::CCommObjProperties
{
public:
    CGroundTarget(CTurretAIHost& host, int32_t gid, int32_t type = GOT_VEHICLE, int16_t country = kEnemyCountry,
                  const char* config = "")
        : CPlaced(gid, 77u, &host, type), m_Host(host)
    {
        m_Reader.ParseText(config, std::strlen(config), "Ground.txt");
        CPhysicsBody::init(&m_Reader, SimulationSystem::SObjectAttr{});
        CDamage::init(&m_Reader, this);
        CCommObjProperties::init(&m_Reader, this);
        getAttr().m_CountryID = country;
        host.add(this);
        host.file(this);
        setHealth(1);
    }
    ~CGroundTarget() override
    {
        m_Host.objects.erase(getGID());
        m_Host.grid.erase(std::remove(m_Host.grid.begin(), m_Host.grid.end(), this), m_Host.grid.end());
        CDamage::uninit();
        CPhysicsBody::uninit();
    }
    int32_t getMaterialType(const SimulationSystem::SHitPart*, const double*) override { return 7; }
    void setHealth(float health) { SimulationSystem::CDamage::setHealthCommand(this, health, 0); }

    CTurretAIHost& m_Host;
    CFGREADER m_Reader;
};

// A carrier that keeps the object messages it receives.
class CTestCarrier : public CPlaced<SimulationSystem::CControlled>
{
public:
    using CPlaced::CPlaced;
    struct SReceived
    {
        int32_t sender;
        uint32_t kind;
        int32_t objectId;
    };
    void receiveCustomMessage(int32_t senderId, const SimulationSystem::SObjectMessage* message) override
    {
        received.push_back({senderId, message->m_uKind, message->m_iParam1});
    }
    std::vector<SReceived> ofKind(uint32_t kind) const
    {
        return matching(received, [kind](const SReceived& r) { return r.kind == kind; });
    }
    std::vector<SReceived> received;
};

// A turret that turns all round and lifts its gun from -10 to 85 degrees,
// quickly, with one fake gun; its gunner stands and sits in 0.1 s.
inline const char* kStationTurret = "StandDuration = 0.1\nSitDuration = 0.1\n"
                                    "AttackDistanceTrgAir = 1000\nAttackDistanceTrgGnd = 600\n"
                                    "TurretsPos { defaultDirection = 1, 0, 0\n"
                                    " Joint { Axis = 0, 1, 0; SectorAngleMin = -180; SectorAngleMax = 180;"
                                    " IsCycled = 1; AngularSpeed = 720; DefaultPos = 0.5 }\n"
                                    " Joint { Axis = 0, 0, -1; SectorAngleMin = -10; SectorAngleMax = 85;"
                                    " AngularSpeed = 720 }\n"
                                    "}\n"
                                    "TurretsGun { Rounds = 500 }\n";
// The turret AI without an aim error and with a short wait on target.
inline const char* kExactGunner = "CoefLow = 0\nCoefMed = 0\nCoefHigh = 0\nCoefAce = 0\nMaxWaitTime = 0.5\n";

// A carrier of the own country (a static vehicle unless told) with the
// turret on site 0 and room for a crew member on site 1; the turret's
// gunner runs the AI (the plain turret AI unless told), its guns made by
// gunMaker.
template <class TAI = AI::CTurretAI> struct TGunStation
{
    TGunStation(CTurretAIHost& host, const std::string& turretText = kStationTurret,
                const std::string& aiText = kExactGunner, bool heavyGunner = false,
                int32_t carrierType = GOT_STATIC_VEHICLE,
                SimulationSystem::TTurretGunMaker gunMaker = &makeFakeGun)
        : host(host), carrier(0x6000, 5u, &host, carrierType), ai(0x5001, &host)
    {
        SimulationSystem::setTurretGunMaker(gunMaker);
        const char* carrierText = "attach 0 { }\nattach 1 { }\n";
        carrierReader.ParseText(carrierText, std::strlen(carrierText), "carrier.txt");
        carrier.init(&carrierReader, SimulationSystem::SObjectAttr{});
        carrier.getAttr().m_CountryID = kOwnCountry;
        carrier.setCommandValue(SimulationSystem::CMD_EJECTION_BLOCK, 1, 0);
        const std::string withSites = turretText + "\nattach 0 { }\nattach 1 { }\n";
        turretReader.ParseText(withSites.c_str(), withSites.size(), "turret.txt");
        turret = std::make_unique<SimulationSystem::CTurret>(0x4000, 7u, &host);
        turret->init(&turretReader, SimulationSystem::SObjectAttr{});
        turret->getAttr().m_CountryID = kOwnCountry;
        if (heavyGunner)
        {
            const char* text = "HeavyGunner = 1\n";
            gunnerReader.ParseText(text, std::strlen(text), "gunner.txt");
            auto character = std::make_unique<SimulationSystem::CBotCharacter>(0x5000, 5u, &host);
            character->init(&gunnerReader, SimulationSystem::SObjectAttr{});
            gunner = std::move(character);
        }
        else
            gunner = std::make_unique<SimulationSystem::CBotBody>(0x5000, 5u, &host, GOT_BOT);
        gunner->setInfoFlags(gunner->getInfoFlags() | SimulationSystem::BOT_INFO_ALIVE);
        const std::string config = aiText + "\nartificial = 1\ncontrolledtype = GOT_VEHICLE_TURRET\n";
        aiReader.ParseText(config.c_str(), config.size(), "TurretAI.txt");
        ai.init(&aiReader, SimulationSystem::SObjectAttr{});
        carrier.attachChild(turret.get(), 0);
        gunner->addController(&ai);
        turret->attachChild(gunner.get(), 0);
        for (SimulationSystem::CGameObject* object :
             std::initializer_list<SimulationSystem::CGameObject*>{&carrier, turret.get(), gunner.get()})
            host.add(object);
        carrier.updateWorldTransforms();
    }
    ~TGunStation()
    {
        if (crew)
            carrier.detachChild(crew.get());
        turret->detachChild(gunner.get());
        gunner->removeController(&ai);
        ai.uninit();
        carrier.detachChild(turret.get());
        for (int32_t gid : {carrier.getGID(), turret->getGID(), gunner->getGID()})
            host.objects.erase(gid);
        turret->uninit();
        carrier.uninit();
        SimulationSystem::setTurretGunMaker(nullptr);
    }
    // A crew member of the carrier, the player's when asked.
    void addCrew(bool player)
    {
        crew = std::make_unique<SimulationSystem::CBot>(0x6001, 5u, &host, GOT_BOT);
        carrier.attachChild(crew.get(), 1);
        crew->setPlayerControlled(player);
    }
    // One tick: the AI's step, then the turret's, the world transforms and
    // the mission's tick.
    void step(float dt = 0.02f)
    {
        ai.control(dt);
        turret->simulate(dt);
        carrier.updateWorldTransforms();
        ++host.tick;
    }
    void run(float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 50 + 0.5f); ++i)
            step();
    }
    AI::CTurretState& state() const
    {
        return *static_cast<AI::CTurretState*>(ai.getStateMachine()->getCurrentState());
    }
    int32_t stateId() const { return ai.getStateMachine()->getCurrentState()->getId(); }
    CFakeGun& gun(int32_t i = 0) { return *static_cast<CFakeGun*>(turret->getGun(i)); }
    bool firing() { return gun().machineGun || gun().cannon; }
    SimulationSystem::CTurretAimSolver& solver() { return *ai.getAimSolver(); }

    CTurretAIHost& host;
    CFGREADER carrierReader;
    CFGREADER turretReader;
    CFGREADER gunnerReader;
    CFGREADER aiReader;
    CTestCarrier carrier;
    std::unique_ptr<SimulationSystem::CTurret> turret;
    std::unique_ptr<SimulationSystem::CBotBody> gunner;
    std::unique_ptr<SimulationSystem::CBot> crew;
    TAI ai;
};
using SGunStation = TGunStation<>;

// A group of the test's members, registered with the host while it lives;
// its leader is whoever stands first now.
class CTestGroup : public TGroupDouble<CTurretAIHost>
{
public:
    using TGroupDouble::TGroupDouble;
    int32_t getGroupLeader() const override { return members.empty() ? -1 : members.front(); }
};

// A command monitor that does nothing but keep its owner in a group.
class CTestMonitor : public SimulationSystem::CCommandMonitor
{
public:
    CTestMonitor(int32_t gid, SimulationSystem::ISimulationHost* host) : CCommandMonitor(gid, host, 40) {}
};

// A mission command that orders a family of turret states: where it keeps
// its priority, and the state of its High variant.
struct STurretOrderCommand
{
    int32_t kind;
    size_t priorityOffset;
    int32_t highState;

    // The command's record with the priority written.
    MissionManagerSpace::SWorldMessage record(int32_t priority) const
    {
        MissionManagerSpace::SWorldMessage out = commandRecord(kind);
        out.setI32(priorityOffset, priority);
        return out;
    }
};
