#pragma once
// Doubles for the vehicle turret AI tests: a host whose grid finds the
// bodies a test files in it, sees every target and records the mission
// reports; targets of a kind with a damage part (armour, life rate and
// health the test sets); a truck carrying a turret worked by the AI under
// test, stepped as the simulation thread steps them.
#include "tests/objects/ScenarioCommand.h"
#include "tests/vehicles/GroundTestWorld.h"
#include "tests/vehicles/turrets/TurretTestWorld.h"

#include "ai/ground/vehicleturret/VehicleTurretAIVariants.h"

#include "objects/Damage.h"
#include "objects/TypeCodes.h"

#include "platform/mission/ScenarioProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

class CVehicleTurretAIHost : public CTurretHost
{
public:
    struct SReport
    {
        int32_t mspmKind;
        int32_t commandId;
    };
    bool collectBodiesInArea(double, double, double, double, CQuickVector<SimulationSystem::CPhysicsBody*>& out) override
    {
        out.clear();
        for (SimulationSystem::CPhysicsBody* body : grid)
            out.pushBack(body);
        return true;
    }
    double getGridCellSize() const override { return 100; }
    float getVisibility(SimulationSystem::CPhysicsBody*, SimulationSystem::CPhysicsBody*, float) override { return 1; }
    bool routeMissionMessage(int32_t, SimulationSystem::CGameObject*, int32_t mspmKind,
                             const SimulationSystem::SScenarioMessage* message) override
    {
        int32_t id = 0;
        std::memcpy(&id, reinterpret_cast<const uint8_t*>(message) + 12, sizeof id);
        reports.push_back({mspmKind, id});
        return true;
    }
    std::vector<SReport> reports;
};

// Where the tests' crews stand.
inline constexpr double kOrigin[3] = {0, 0, 0};
// The armour-piercing round of "shell.txt".
inline constexpr const char* kShell = "ArmorSpeed = 800\nArmorPenetration = 120\nArmorDamage = 0.4\n";

// The host of a test; with a shell, "shell.txt" holds the round the guns
// fire.
class VehicleTurretAITest : public ::testing::Test
{
protected:
    explicit VehicleTurretAITest(bool withShell = false)
    {
        if (withShell)
            host.addConfig("shell.txt", kShell);
    }
    CVehicleTurretAIHost host;
};

// A target: a body of a type with a damage part, alive, of a country.
class CTargetDouble : public SimulationSystem::CPhysicsBody, public SimulationSystem::CDamage
{
public:
    CTargetDouble(CVehicleTurretAIHost& host, int32_t gid, int32_t type, const double at[3], int16_t country = 201)
        : CPhysicsBody(gid, 77, &host, type), m_Host(host)
    {
        m_Reader.ParseText("", 0, "target.txt");
        SimulationSystem::SObjectAttr attributes{};
        attributes.m_CountryID = country;
        CPhysicsBody::init(&m_Reader, attributes);
        CDamage::init(&m_Reader, this);
        setInfoFlags(8);
        setHealth(1);
        std::memcpy(position, at, sizeof position);
        host.add(this);
        host.grid.push_back(this);
    }
    ~CTargetDouble() override
    {
        std::erase(m_Host.grid, this);
        m_Host.objects.erase(getGID());
        CDamage::uninit();
        CPhysicsBody::uninit();
    }
    void setHealth(float health) { SimulationSystem::CDamage::setHealthCommand(this, health, 0); }
    int32_t getMaterialType(const SimulationSystem::SHitPart*, const double*) override { return 7; }
    const double* getPosition() const override { return position; }
    const float* getVelocity() const override { return velocity; }
    float getArmor() override { return armour; }
    float getLifeRate() override { return lifeRate; }
    float getLifeRateFrag() override { return lifeRateFrag; }
    float getMass() const override { return mass; }

    double position[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    float armour = 0;
    float lifeRate = 1;
    float lifeRateFrag = 0;
    float mass = 1000;

private:
    CVehicleTurretAIHost& m_Host;
    CFGREADER m_Reader;
};

// An AI whose inner state a test may set.
template <class Base>
class CExposed : public Base
{
public:
    using Base::Base;
    using Base::m_AreaCentre;
    using Base::m_fAreaRadius;
    using Base::m_iLastResetTick;
    using Base::m_iTick;
    using Base::m_Tables;
    using Base::m_fPitchError;
    using Base::m_fPitchSign;
    using Base::m_fYawError;
    using Base::m_fYawSign;
    using Base::m_bAreaAir;
    using Base::m_bAreaGround;
    using Base::m_bAreaShell;
    using Base::m_iMode;
    using Base::m_iCommandGroupId;
};

inline const char* kCarrierConfig = R"(Mass = 3000
dmgelement hull { }
dmgelement turret { }
dmgelement gun { }
attach 1 { }
)";

inline const char* kGunTurret = R"(AngleYawMin = -180
AngleYawMax = 180
AnglePitchMin = -10
AnglePitchMax = 30
YawAngularSpeed = 40
PitchAngularSpeed = 20
AttackDistance = 3000
AttackDistanceTrgGnd = 2000
NumBulletsInQueue = 1
BulletRechargeTime = 0.1
QueueRechargeTime = 4
bullet
{
    BulletsCount = 100
    StartBulletSpeed = 800
    RealPhysicBullet = 1
    BulletScript = "shell.txt"
}
)";

// A truck of a country at a point with a turret on site 1 worked by an AI
// of class T configured from text.
template <class T = AI::CVehicleTurretAI, class Turret = SimulationSystem::CVehicleTurret>
struct SGunCrew
{
    SGunCrew(CVehicleTurretAIHost& host, const char* aiText, const double at[3] = nullptr, int32_t gid = 0x1000,
             int16_t country = 101, const char* turretText = kGunTurret)
        : carrier(host, kCarrierConfig, at, gid, false, country), gun(host, turretText, &carrier.object, true, gid + 0x100),
          ai(gid + 0x200, &host)
    {
        reader.ParseText(aiText, std::strlen(aiText), "ai.txt");
        ai.init(&reader, SimulationSystem::SObjectAttr{});
        gun.gunner.setSeat(&gun.turret, 0);
        ai.attach(&gun.gunner);
        ai.setCurrentType(GOT_VEHICLE_TURRET);
        carrier.object.updateWorldTransforms();
        host.grid.push_back(&carrier.object);
    }
    ~SGunCrew() { std::erase(gun.host.grid, &carrier.object); }
    void step(int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i)
        {
            gun.step(&carrier.object);
            ai.control(0.02f);
        }
    }
    SLand<CTestTruck> carrier;
    STurret<Turret> gun;
    CExposed<T> ai;
    CFGREADER reader;
};

// A turret that remembers the highest trigger values it was given.
template <class Base>
class CTriggerRecorder : public Base
{
public:
    using Base::Base;
    void setMainTrigger(float value) override
    {
        mainHigh = std::max(mainHigh, value);
        Base::setMainTrigger(value);
    }
    void setCoaxialTrigger(float value) override
    {
        coaxialHigh = std::max(coaxialHigh, value);
        Base::setCoaxialTrigger(value);
    }
    float mainHigh = 0, coaxialHigh = 0;
};

