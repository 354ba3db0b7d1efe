#pragma once
// The guns' and the stores' state of an aircraft: the bomb sight's record,
// the payload slots and bays, the guns with their ammunition, groups,
// flashes and network counters, the aiming aid and the cargo. The aircraft
// reads these fields as its own.
#include "aircraft/BombDoor.h"
#include "aircraft/PlaneConfig.h"
#include "aircraft/PlaneGuns.h"
#include "aircraft/PlanePayload.h"

#include <array>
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

struct SPlaneWeaponsState
{
    SPlaneBombSightRecord m_BombSight;
    SPlaneStores m_Stores;
    CBombDoor m_BombDoor;
    bool m_bTelemetryReady = false;
    int32_t m_iListedBombs = 0;   // stores of the cockpit's lists, as last counted
    int32_t m_iListedRockets = 0;
    int32_t m_iPendingBombs = 0;
    int32_t m_iPendingRockets = 0;
    double m_dTelemetrySetupAge = -1; // the age of the last set-up; -1 none

    std::array<SPlaneGun, kPlaneGuns> m_aGuns;
    std::array<SGunAmmunition, kGunAmmunitionKinds> m_aGunAmmunition;
    std::array<SPlaneWeaponGroup, kWeaponGroups> m_aGroups;
    uint32_t m_uWeaponMode = 1;
    bool m_bPayloadSet = false;
    bool m_bGunsInitialised = false;
    bool m_bConvergenceDone = false;
    bool m_bGunsVisualize = false;
    int32_t m_iPlaneModArg = 0;
    int32_t m_iPayloadAdditionalArg = -1;
    double m_dCargoUnloadTime = 0;
    double m_dCargoUnloadTimer = 0; // the cargo's unloading time so far (s)
    int32_t m_iCargoState = 0;
    bool m_bUnlimitedAmmo = false;
    bool m_bNoMisfires = false;
    bool m_bGunsCheck = false;
    double m_dServiceTimer = 0;
    std::array<double, kFlashGroups> m_aFlashTimers{-1, -1, -1, -1, -1, -1};
    std::array<double, kFlashGroups> m_aFlashIntensity{};
    std::array<double, kPlaneGuns> m_aLastCaseTime{};
    std::array<uint8_t, kPlaneGuns> m_aLastFiring{};
    std::array<uint8_t, kPlaneGuns + 1> m_GunStates{};
    bool m_bAnyGunFiring = false;
    double m_dGunResendTimer = 0;
    bool m_bGunStateChanged = false;
    double m_dLastFiringChange = 0;
    bool m_bGunFired = false;
    bool m_bTriggerPressedSound = false;
    bool m_bTriggerReleasedSound = false;
    double m_dParallaxDistance = 150;
    bool m_bAimingAid = true;
    bool m_bPlayerAboard = false;
    int32_t m_iAimingTarget = 0;
    SAimingRecord m_AimingRecord;
    uint32_t m_uGaussState = 0x2545F491u;
};
} // namespace SimulationSystem
