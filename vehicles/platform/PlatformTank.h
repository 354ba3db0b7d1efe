#pragma once
// The tracked platform vehicle with gun turrets ("CPlatformTank"). Over the
// platform vehicle it keeps its turrets by role (the turrets on attach sites
// 1, 2 and 3: main, second, third), selects the ammunition set of the main
// turret, raises the driver's start, fire and wiring events and the events
// of the gunner and the loader of the main gun, animates two steering
// levers, kills the crews of its turrets and ejection places once it is
// destroyed, and fills the larger status record (kind 61, 172 bytes) the
// game thread shows as the tank's instrument panel.
//
// PlatformTank.cpp: configuration, roles, ammunition, levers, the state
// step; PlatformTankStatus.cpp: the status record and the maintenance
// flags; PlatformTankEvents.cpp: the crew events.
#include "vehicles/platform/PlatformVehicleClasses.h"

#include <cstdint>

namespace SimulationSystem
{
class CPlatformTank;
class CTurret;

// Body command of the tank: the ammunition set its main turret loads.
constexpr int32_t CMD_AMMUNITION_SET = 20007;
// The tank's crew-event bits.
constexpr uint32_t TANK_EVENT_GUN_DAMAGED = 0x01;
constexpr uint32_t TANK_EVENT_RELOADING = 0x02;
constexpr uint32_t TANK_EVENT_RESERVE_TRAVERSE = 0x04;
constexpr uint32_t TANK_EVENT_TRAVERSE_DAMAGED = 0x20;
constexpr uint32_t TANK_EVENT_MG_DAMAGED = 0x40;

// The ammunition set a tank's main turret loads.
class CPhysPlatformAmmunition
{
public:
    static constexpr int32_t kMaxSet = 127;

    virtual ~CPhysPlatformAmmunition() = default;
    // Binds the tank (the configuration is for sets that read one).
    virtual void initAmmunition(CFGREADER* config, CPlatformTank* tank);
    virtual void releaseAmmunition() { m_pOwner = nullptr; }

    // The tank's command 20007 (0 without a tank).
    int32_t getAmmunitionSet() const;
    // False outside 0 .. 127; otherwise the set, also into command 20007.
    bool setAmmunitionSet(int32_t n);
    // The first turret on attach site 1 loads the set of command 20007.
    void applyToMainTurret();

protected:
    CPlatformTank* m_pOwner = nullptr; // not owned
    int32_t m_iAmmunitionSet = 0;
};

// Readings of a turret's command words: the byte of a per-gun word for gun
// g of n (gun 0 the most significant of the n bytes), the signed rounds of
// gun g, belt j, and the ammunition type of gun g, belt j.
int32_t tankGunByte(uint32_t word, int32_t gun, int32_t guns);
int32_t tankBeltRounds(const CPhysicsBody& turret, int32_t gun, int32_t belt);
int32_t tankAmmoType(const CPhysicsBody& turret, int32_t gun, int32_t belt);

class CPlatformTank : public CPlatformTracks, public CPhysPlatformAmmunition
{
public:
    static constexpr int32_t kTankStatusKind = 61;
    static constexpr int32_t kTankStatusSize = 172;
    static constexpr int32_t kMaxGuns = 4;
    static constexpr int32_t kMaxBelts = 8;
    static constexpr int32_t kShellTypes = 9;
    // The driver's latches after the platform vehicle's.
    static constexpr int32_t LATCH_START = kDriverLatches;
    static constexpr int32_t LATCH_FIRE = kDriverLatches + 1;
    static constexpr int32_t LATCH_WIRING = kDriverLatches + 2;

    CPlatformTank(int32_t gid, uint32_t configHash, ISimulationHost* owner);
    ~CPlatformTank() override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CPlatformTank"; }

    // The platform vehicle's init, the ammunition, the cameras, then
    // "DefaultAmmunition" and "leverargs"; true.
    bool init(CFGREADER* config, const SObjectAttr& attributes) override;
    // The ammunition component goes first, then the platform vehicle.
    bool uninit() override;
    void update(float dt) override;
    void collectArgValues(TAnimationVals& list) override;
    bool attachChild(CPhysicsBody* child, int32_t siteId) override;
    void detachChild(CPhysicsBody* child) override;
    // A destroyed tank with a dead crew part tells its turrets and ejection
    // places to kill their crews, then the platform vehicle's state step.
    void updateLifeState(float dt) override;

    int32_t getStatusMessageKind() const override { return kTankStatusKind; }
    int32_t getStatusMessageSize() const override { return kTankStatusSize; }
    void fillStatusMessage(uint8_t* record) override;
    void fillMaintenanceFlags(uint8_t* record) override;
    bool isStatusMessageDue() override;
    void raiseCrewEvents() override;
    void raiseDriverEvents() override;

    // The turrets on sites 1, 2 and 3 (each out parameter optional).
    void getTurretsByRole(CTurret** main, CTurret** second, CTurret** third);
    CTurret* getMainTurret();

    float getLeverLeft() const { return m_fLeverLeft; }
    float getLeverRight() const { return m_fLeverRight; }
    int32_t getLeverArg(int32_t i) const { return i == 0 || i == 1 ? m_LeverArgs[i] : 0; }
    uint32_t getCrewEventBits() const { return m_uCrewEventBits; }
    int32_t getLastAmmoType() const { return m_iLastAmmoType; }

private:
    void refreshRoles();
    bool isRoleCacheStale() const;
    void sendKillCrew();
    void raiseGunnerEvents();
    void raiseLoaderEvents(CBot* gunCrew);
    // The guns part of the status record.
    void fillGunStatus(uint8_t* record, CTurret& turret);

    uint8_t m_bRolesDirty = 1;
    CTurret* m_pMainTurret = nullptr;   // not owned
    CTurret* m_pSecondTurret = nullptr; // not owned
    CTurret* m_pThirdTurret = nullptr;  // not owned
    int32_t m_LeverArgs[2] = {0, 0};
    float m_fLeverLeft = 0, m_fLeverRight = 0;
    uint32_t m_uCrewEventBits = 0;
    int32_t m_iLastAmmoType = -1;
};
static_assert(CPlatformTank::LATCH_WIRING < kMaxEventLatches, "the tank's latches fit the platform's");
} // namespace SimulationSystem
