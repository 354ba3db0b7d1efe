#pragma once
// The guns' and the stores' state of an aircraft: the bomb sight's record,
// the payload slots and bays, the guns with their ammunition, groups,
// flashes and network counters, the aiming aid and the cargo. The aircraft
// derives from it and reads the fields as its own.
#include "aircraft/BombDoor.h"
#include "aircraft/PlaneColdBlock.h"
#include "aircraft/PlaneConfig.h"
#include "aircraft/PlaneGuns.h"
#include "aircraft/PlanePayload.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace SimulationSystem
{
// The bomb sight's side of the aircraft.
struct SPlaneBombSightRecord
{
    double target[3] = {0, -1, 0}; // the sight vector eases towards it
    float outputs[2][2] = {};      // [player's angles][vertical, lateral]
    float airspeed = 0;
};

// A weapon group (the common trigger, groups 1..3).
struct SPlaneWeaponGroup
{
    bool exists = false;
    bool fire = false;
    double trigger = 0;
};

class CPlaneWeaponsState
{
public:
    uint32_t getWeaponMode() const { return m_uWeaponMode; }
    bool isPayloadSet() const { return m_bPayloadSet; }
    bool isUnlimAmmo() const { return m_bUnlimitedAmmo; }
    void setNoMisfires(bool on) { m_bNoMisfires = on; }
    void requestGunsCheck() { m_bGunsCheck = true; }
    // The gunsight's convergence (m) and the aiming aid.
    double getParallaxDistance() const { return m_dParallaxDistance; }
    void setAimingAid(bool on) { m_bAimingAid = on; }
    bool isPlayerAboard() const { return m_bPlayerAboard; }
    uint8_t isPlayerPresent() const { return m_bPlayerAboard ? 1 : 0; }
    int32_t getAimingTarget() const { return m_iAimingTarget; }
    const SAimingRecord& getAimingRecord() const { return *m_AimingRecord; }
    SAimingRecord& getAimingRecord() { return *m_AimingRecord; }

    // Stores, bays and the bomb sight.
    void setBombFuseDelay(float seconds) { m_Stores->fuseDelay = seconds; }
    CBombDoor& getBombDoor() { return m_BombDoor; }
    const CBombDoor& getBombDoor() const { return m_BombDoor; }
    const SPayloadSlotState& getPayloadSlot(int32_t slot) const { return m_Stores->slots[static_cast<size_t>(slot)]; }
    SPlaneStores& getStores() { return *m_Stores; }
    const SPlaneStores& getStores() const { return *m_Stores; }
    bool isTelemetryReady() const { return m_bTelemetryReady; }
    const SPlaneBombSightRecord& getBombSightRecord() const { return m_BombSight; }
    int32_t getPendingBombs() const { return m_iPendingBombs; }
    int32_t getPendingRockets() const { return m_iPendingRockets; }
    void setPendingBombs(int32_t count) { m_iPendingBombs = count; }
    void setPendingRockets(int32_t count) { m_iPendingRockets = count; }

    // The guns, their groups, flashes and network counters.
    const SPlaneGun& getGun(int32_t slot) const { return m_aGuns[static_cast<size_t>(slot)]; }
    SPlaneGun& getGun(int32_t slot) { return m_aGuns[static_cast<size_t>(slot)]; }
    const SGunAmmunition& getGunAmmunition(int32_t i) const { return m_aGunAmmunition[static_cast<size_t>(i)]; }
    bool areGunsInitialised() const { return m_bGunsInitialised; }
    bool isConvergenceDone() const { return m_bConvergenceDone; }
    bool hasGroupGuns(int32_t group) const { return m_aGroups[static_cast<size_t>(group)].exists; }
    bool isGroupFire(int32_t group) const { return m_aGroups[static_cast<size_t>(group)].fire; }
    void setGroupFire(int32_t group, bool fire) { m_aGroups[static_cast<size_t>(group)].fire = fire; }
    double getGroupTrigger(int32_t group) const { return m_aGroups[static_cast<size_t>(group)].trigger; }
    bool isGunsVisualized() const { return m_bGunsVisualize; }
    int32_t getPlaneModArg() const { return m_iPlaneModArg; }
    int32_t getPayloadAdditionalArg() const { return m_iPayloadAdditionalArg; }
    double getCargoUnloadTime() const { return m_dCargoUnloadTime; }
    int32_t getCargoState() const { return m_iCargoState; }
    double getServiceTimer() const { return m_dServiceTimer; }
    double getFlashTimer(int32_t group) const { return m_aFlashTimers[static_cast<size_t>(group)]; }
    double getFlashIntensity(int32_t group) const { return m_aFlashIntensity[static_cast<size_t>(group)]; }
    bool isGunFired() const { return m_bGunFired; }
    bool isGunStateChanged() const { return m_bGunStateChanged; }
    const std::array<uint8_t, kPlaneGuns + 1>& getGunStateCounters() const { return m_GunStates; }
    bool isTriggerPressedSound() const { return m_bTriggerPressedSound; }
    bool isTriggerReleasedSound() const { return m_bTriggerReleasedSound; }

protected:
    // What the tick reads, in the order its passes come to it (the stores,
    // the guns' slots and groups, the flashes and fire flags, the aiming
    // record, the bomb doors' head), then what it leaves (the bomb sight,
    // the telemetry, the cargo's timers, the service and the cases'
    // times), so that the first stretch runs on from the systems' record.
    CPlaneColdBlock<SPlaneStores> m_Stores;
    int32_t m_iListedBombs = 0;   // stores of the cockpit's lists, as last counted
    int32_t m_iListedRockets = 0;
    int32_t m_iPendingBombs = 0;
    int32_t m_iPendingRockets = 0;

    CPlaneColdBlock<std::array<SPlaneGun, kPlaneGuns>> m_aGuns;
    // The gun slots ever taken, a bit a slot: one never taken holds no gun,
    // no fire command and no service, and the walks of every tick pass it
    // over without reading its record.
    uint32_t m_uGunSlotsTaken = 0;
    void markGunSlotTaken(int32_t slot) { m_uGunSlotsTaken |= 1u << slot; }
    uint32_t m_uWeaponMode = 1;
    CPlaneColdBlock<std::array<SGunAmmunition, kGunAmmunitionKinds>> m_aGunAmmunition;
    std::array<SPlaneWeaponGroup, kWeaponGroups> m_aGroups;
    bool m_bPayloadSet = false;
    bool m_bGunsInitialised = false;
    bool m_bConvergenceDone = false;
    bool m_bUnlimitedAmmo = false;
    int32_t m_iPayloadAdditionalArg = -1;
    int32_t m_iCargoState = 0;
    bool m_bGunsCheck = false;
    bool m_bAnyGunFiring = false;
    bool m_bGunStateChanged = false;
    bool m_bGunFired = false;
    bool m_bTriggerPressedSound = false;
    bool m_bTriggerReleasedSound = false;
    bool m_bPlayerAboard = false;
    std::array<uint8_t, kPlaneGuns> m_aLastFiring{};
    std::array<double, kFlashGroups> m_aFlashTimers{-1, -1, -1, -1, -1, -1};
    std::array<double, kFlashGroups> m_aFlashIntensity{};
    double m_dGunResendTimer = 0;
    CPlaneColdBlock<SAimingRecord> m_AimingRecord;
    CBombDoor m_BombDoor;

    SPlaneBombSightRecord m_BombSight;
    bool m_bTelemetryReady = false;
    double m_dTelemetrySetupAge = -1; // the age of the last set-up; -1 none
    bool m_bGunsVisualize = false;
    int32_t m_iPlaneModArg = 0;
    double m_dCargoUnloadTime = 0;
    double m_dCargoUnloadTimer = 0; // the cargo's unloading time so far (s)
    bool m_bNoMisfires = false;
    double m_dServiceTimer = 0;
    std::array<double, kPlaneGuns> m_aLastCaseTime{};
    std::array<uint8_t, kPlaneGuns + 1> m_GunStates{};
    double m_dLastFiringChange = 0;
    double m_dParallaxDistance = 150;
    bool m_bAimingAid = true;
    int32_t m_iAimingTarget = 0;
    uint32_t m_uGaussState = 0x2545F491u;
};
} // namespace SimulationSystem
