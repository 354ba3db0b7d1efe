#pragma once
// The gunner's reports of his own condition to the player who commands the
// vehicle he rides on: a wound, a destroyed turret, fire on board, an
// engine on fire, a gun group out of (and again with) ammunition. Each is
// said once until its flag is cleared. The mixins are second bases of the
// gunner AIs; their owner steps them once per control step, after its own.
// A turret reports at most every 100 ticks, turrets on different ticks.
#include "ai/ground/TurretAI.h"

#include <cstdint>

namespace SimulationSystem
{
class CBot;
class CPhysicsBody;
class CTurret;
} // namespace SimulationSystem

namespace AI
{
class CRadioAI
{
public:
    // A turret reports on the ticks where its id plus its tick count is a
    // multiple of this.
    static constexpr int32_t kReportPeriod = 100;

    virtual ~CRadioAI() = default;
    virtual void update() { ++m_iTickCounter; }

    // The crew member the owning controller is attached to.
    void setOwnerBody(SimulationSystem::CPhysicsBody* body) { m_pOwnerBody = body; }
    SimulationSystem::CPhysicsBody* getOwnerBody() const { return m_pOwnerBody; }
    int32_t getRadioTicks() const { return m_iTickCounter; }

protected:
    // Who reports: the gunner, his turret and the turret's vehicle.
    struct SReporters
    {
        SimulationSystem::CBot* gunner = nullptr;
        SimulationSystem::CTurret* turret = nullptr;
        SimulationSystem::CPhysicsBody* vehicle = nullptr;
    };
    // One report step: the tick counted, then the reporters when this is a
    // tick to report on: none a network copy, the vehicle of that kind, its
    // crew member the player's. False otherwise.
    bool stepReporters(SReporters& out, bool aircraft);
    // The gunner message of the kind to the vehicle, once while the flag is
    // set.
    static void reportOnce(const SReporters& who, uint32_t kind, uint32_t flag, uint32_t& flags);
    // The ammunition report of the current gun group: out of ammunition
    // once (while the gunner lives); again with ammunition, the flag
    // cleared, with a report when restored is set.
    static void reportAmmunition(SimulationSystem::CTurret& turret, SimulationSystem::CPhysicsBody& vehicle,
                                 float gunnerHealth, bool restoredReport, uint32_t& flags);

private:
    SimulationSystem::CPhysicsBody* m_pOwnerBody = nullptr; // not owned
    int32_t m_iTickCounter = 0;
};

// Report flags: each report is given once while its flag is set.
constexpr uint32_t kReportWounded = 1u << 0;
constexpr uint32_t kReportTurretDestroyed = 1u << 1;
constexpr uint32_t kReportFireOnBoard = 1u << 3;
constexpr uint32_t kReportEngineOnFire = 1u << 4;
constexpr int32_t kReportOutOfAmmoBit = 5; // + the gun group

// The gunner of an aircraft's turret, while aircraft and gunner live.
class CRadioPlaneTurretAI : public CRadioAI
{
public:
    void update() override;
    uint32_t getReportFlags() const { return m_uReportFlags; }

private:
    uint32_t m_uReportFlags = 0;
};

// The gunner of a device-driven vehicle's turret: a loader's or radio
// operator's wound is said on the radio.
class CRadioPhysPlatformTurretAI : public CRadioAI
{
public:
    // "TurretType" of the loader's and the radio operator's positions.
    static constexpr uint8_t kLoaderTurretType = 11;
    static constexpr uint8_t kRadioOperatorTurretType = 13;

    void update() override;
    uint32_t getReportFlags() const { return m_uReportFlags; }

private:
    uint32_t m_uReportFlags = 0;
};

// A turret AI with one of the report mixins, whose owner body follows the
// crew member the controller is attached to.
template <class TRadio> class TRadioTurretAI : public CTurretAI, public TRadio
{
public:
    using CTurretAI::CTurretAI;
    void attach(SimulationSystem::CBot* body) override;
    void detach() override;
};
extern template class TRadioTurretAI<CRadioPlaneTurretAI>;
extern template class TRadioTurretAI<CRadioPhysPlatformTurretAI>;

// The aircraft gunner: the turret AI that reports his condition.
class CTurretRadioAI : public TRadioTurretAI<CRadioPlaneTurretAI>
{
public:
    using TRadioTurretAI::TRadioTurretAI;
    const char* getRuntimeClassName() const override { return "class AI::CTurretRadioAI"; }
    // The turret AI's step, then the reports.
    void control(float timeStep) override;
};
} // namespace AI
