// The aircraft's guns at run time: the pilot's gun controls, the service
// sequence that brings a gun to its cocking or reloading position, the
// triggers, the rounds the physics guns released turned into batched
// bullets (dispersion, tracers, recoil), the carriages' swing, the muzzle
// flashes and the firing state other peers are told.
#include "aircraft/Plane.h"
#include "aircraft/PlaneAssert.h"

#include "aircraft/ButtonStates.h"
#include "aircraft/PlaneDamageMessages.h"
#include "aircraft/PlaneMessages.h"

#include "ballistics/BatchBallistics.h"
#include "ballistics/BatchHost.h"
#include "ballistics/BatchItem.h"

#include "objects/BatchObject.h"
#include "objects/SimulationHost.h"

#include "platform/common/CfgReader.h"
#include "platform/core/ChangedStore.h"
#include "platform/input/ControlValue.h"
#include "platform/math/Angles.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/Kestrin.h"
#include "platform/physics/Pilot.h"
#include "platform/win/Time.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

namespace
{
constexpr double kDefaultBulletSpeed = 800.0;
// Group trigger values move 10 a second; the sound flags switch at these.
constexpr double kGroupTriggerRate = 10.0;
constexpr double kTriggerPressed = 0.7;
constexpr double kTriggerReleased = 0.3;
// The first firing slot's trigger takes 0.1 s, every later one 0.001 s.
constexpr double kFirstTriggerTime = 0.1;
constexpr double kOtherTriggerTime = 0.001;
constexpr double kTriggerCommand = 0.001;
constexpr double kGunStateResend = 5.0;
constexpr int32_t kFeedbackShot = 9;
// Muzzle flash: 4.6 a second over 0.23 of a phase, groups lit 0.025 s.
constexpr double kFlashRate = 4.6;
constexpr double kFlashLength = 0.23;
constexpr double kFlashGroupTime = 0.025;
// A cartridge case as the viewer test sees it (m) and the spread of its
// velocity on each axis (m/s).
constexpr float kCartridgeCaseSize = 0.8f;
constexpr float kCartridgeCaseSpread = 0.3f;
constexpr double kFlashIdle = 0.82;
constexpr uint8_t kStateFlags = 2;

double clamp01(double x)
{
    return std::clamp(x, 0.0, 1.0);
}
} // namespace

// Controls.

void CPlane::gunsMove()
{
    const char* const function = PlaneFunction::kGunsMove;
    auto button = [this](int32_t control) { return controlButtonState(*this, control); };
    if (buttonPressed(button(GunControl::kGuard)))
    {
        bool blocked = false;
        for (int32_t slot = 0; slot < kPlaneGuns && !blocked; ++slot)
        {
            const SPlaneGun& gun = m_aGuns[static_cast<size_t>(slot)];
            if (!gun.taken)
                continue;
            if (!gun.carriage || !gun.gun)
            {
                reportPlaneAssert(function, __LINE__);
                continue;
            }
            blocked = !gun.itemPresent || gun.carriage->isGunMoving() || gun.serviceState >= kServiceRequested ||
                      (isGunFireCommand(slot) && !gun.gun->isMisFire());
        }
        if (!blocked)
            for (SPlaneGun& gun : m_aGuns)
            {
                if (!gun.taken)
                    continue;
                if (gun.carriage)
                    gun.carriage->setMoveCommand();
                else
                    reportPlaneAssert(function, __LINE__);
            }
    }
    for (int32_t slot = 0; slot < kPlaneGuns; ++slot)
    {
        SPlaneGun& gun = m_aGuns[static_cast<size_t>(slot)];
        const int32_t presses = buttonPressCount(button(GunControl::kSafetyLock1 + slot));
        for (int32_t p = 0; p < presses && gun.gun && gun.itemPresent; ++p)
            gun.gun->setSafetyLockMoveCommand(gun.gun->getSafetyLockMoveCommand() > 0 ? -0.5 : 0.5);
    }
    if (buttonPressed(button(GunControl::kAllGunsReload)))
        for (int32_t slot = 0; slot < kPlaneGuns; ++slot)
            gunCocking(slot);
    else
        for (int32_t slot = 0; slot < kPlaneGuns; ++slot)
            if (buttonPressed(button(GunControl::kGunReload1 + slot)))
                gunCocking(slot);
    for (int32_t g = 0; g < kWeaponGroups; ++g)
        followButton(m_aGroups[static_cast<size_t>(g)].fire, button(GunControl::kAllGunsFire + g));
    for (int32_t slot = 0; slot < kPlaneGuns; ++slot)
        gunFireControl(slot);
}

void CPlane::gunFireControl(int32_t slot)
{
    if (!checkGunSlot(slot, PlaneFunction::kGunsMove, __LINE__))
        return;
    SPlaneGun& gun = m_aGuns[static_cast<size_t>(slot)];
    if (!gun.taken)
        return;
    inputinterface::IControlValue* value = getControlValue(GunControl::kGunFire1 + slot);
    followButton(gun.fireCommand, value ? value->get().state : 0);
}

bool CPlane::isGunFireCommand(int32_t slot) const
{
    if (slot >= kPlaneGuns)
    {
        CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, DamageFunction::kIsGunFireCommand,
                                 DamageText::kGunOutOfRange, kPlaneGuns - 1, slot, getModelName().c_str());
        return false;
    }
    if (slot < 0)
        return false;
    const SPlaneGun& gun = m_aGuns[static_cast<size_t>(slot)];
    if (gun.fireCommand)
        return true;
    for (int32_t g = 0; g < kWeaponGroups; ++g)
        if (gun.weaponGroups[static_cast<size_t>(g)] && m_aGroups[static_cast<size_t>(g)].fire)
            return true;
    return false;
}

void CPlane::gunCocking(int32_t slot)
{
    if (!checkGunSlot(slot, PlaneFunction::kGunsControl, __LINE__))
        return;
    SPlaneGun& gun = m_aGuns[static_cast<size_t>(slot)];
    if (gun.taken && gun.serviceState == kServiceIdle)
    {
        gun.serviceState = kServiceRequested;
        markSerial(SERIAL_GUNS, true);
    }
}

void CPlane::gunCockingCommand(int32_t slot)
{
    const char* const function = PlaneFunction::kGunCockingCommand;
    if (!checkGunSlot(slot, function, __LINE__))
        return;
    SPlaneGun& gun = m_aGuns[static_cast<size_t>(slot)];
    if (!gun.taken || !gun.carriage || !gun.gun)
    {
        reportPlaneAssert(function, __LINE__);
        return;
    }
    if (!gun.itemPresent)
        return;
    Kestrin::CGun& weapon = *gun.gun;
    if (m_bUnlimitedAmmo && (!weapon.getAmmunitionBelt() || weapon.getRoundsLeft() <= 0))
    {
        if (weapon.getAmmunitionBelt())
            weapon.unloadAmmunitionBelt();
        gun.unlimitedBelt.reset();
        initGunAmmunition(slot, gun.unlimitedBelt);
        if (!gun.unlimitedBelt || weapon.loadAmmunitionBelt(gun.unlimitedBelt.get(), 1) != 0)
            reportPlaneAssert(function, __LINE__);
        weapon.setReLoadCommand();
        return;
    }
    if (!gun.mechanicalCockingOnly)
    {
        weapon.setReserveReloadMode(true);
        for (int32_t e = 0; m_pAeroplane && e < m_pAeroplane->getNumberOfEngines(); ++e)
            if (const Kestrin::CEngine* engine = m_pAeroplane->getPointerToEngine(e); engine && engine->getRPM() > 0)
            {
                weapon.setReserveReloadMode(false);
                break;
            }
    }
    if (weapon.getCockingMethodFlag() && !gun.twoManualCockingMethods)
    {
        weapon.setReserveReloadMode(false);
        return;
    }
    weapon.setCockingCommand(0);
}

// The physics step's part.

bool CPlane::isInServicePosition(const SPlaneGun& gun) const
{
    const double arg = gun.carriage->getGunPositionArgument();
    const double* range = gun.gun->getAmmunitionBelt() && gun.gun->isMagazineFinished() ? gun.reloadingPosition
                                                                                         : gun.cockingPosition;
    return arg >= range[0] && arg <= range[1];
}

void CPlane::gunsControl(double dt)
{
    const char* const function = PlaneFunction::kGunsControl;
    bool busy = false, waiting = false;
    std::array<bool, kPlaneGuns> usable{}, hasRounds{};
    // Only the slots ever taken: the others are not read at all.
    for (uint32_t slots = m_uGunSlotsTaken; slots != 0; slots &= slots - 1)
    {
        const int32_t slot = std::countr_zero(slots);
        SPlaneGun& gun = m_aGuns[static_cast<size_t>(slot)];
        if (!gun.taken)
            continue;
        if (!gun.carriage || !gun.gun)
        {
            reportPlaneAssert(function, __LINE__);
            continue;
        }
        usable[slot] = true;
        const Kestrin::CGun& weapon = *gun.gun;
        hasRounds[slot] = weapon.getAmmunitionBelt() && weapon.getRoundsLeft() > 0;
        if (m_bUnlimitedAmmo && (!hasRounds[slot] || (weapon.getCurrentBeltElement() <= 1 && weapon.getMode() == 0 &&
                                                      weapon.getFiringPinPosition() < 0.001)))
            gunCocking(slot);
        if (gun.serviceState > kServiceRequested)
            busy = true;
        else if (gun.serviceState == kServiceRequested && !weapon.isReadyForFire() && hasRounds[slot])
            waiting = true;
    }
    for (int32_t slot = 0; slot < kPlaneGuns; ++slot)
    {
        SPlaneGun& gun = m_aGuns[static_cast<size_t>(slot)];
        if (!usable[slot] || gun.serviceState != kServiceRequested)
            continue;
        const Kestrin::CGun& weapon = *gun.gun;
        const bool drop = busy || (waiting && (weapon.isReadyForFire() || !hasRounds[slot])) ||
                          (weapon.getFiringPinPosition() > 0.5 && !weapon.isReCockingAnimation()) ||
                          (isGunFireCommand(slot) && !weapon.isMisFire());
        gun.serviceState = drop ? kServiceIdle : 1;
    }
    // One slot's sequence a step.
    for (int32_t slot = 0; slot < kPlaneGuns; ++slot)
    {
        if (!usable[slot])
            continue;
        serviceStep(slot, dt);
        if (m_aGuns[static_cast<size_t>(slot)].serviceState >= kServiceRequested)
            break;
    }
    markGunsReason();
    // Group triggers.
    m_bTriggerPressedSound = m_bTriggerReleasedSound = false;
    for (SWeaponGroup& group : m_aGroups)
    {
        if (!group.exists)
            continue;
        const double before = group.trigger;
        group.trigger = clamp01(group.trigger + (group.fire ? 1 : -1) * kGroupTriggerRate * dt);
        if (before <= kTriggerPressed && group.trigger > kTriggerPressed)
            m_bTriggerPressedSound = true;
        if (before >= kTriggerReleased && group.trigger < kTriggerReleased)
            m_bTriggerReleasedSound = true;
    }
    // Triggers.
    const bool crew = m_pPilot && m_pPilot->getAeroplane() && m_pPilot->getLife() > 0;
    bool first = true;
    for (int32_t slot = 0; slot < kPlaneGuns; ++slot)
    {
        SPlaneGun& gun = m_aGuns[static_cast<size_t>(slot)];
        if (!usable[slot])
            continue;
        const bool fire = isGunFireCommand(slot) && !gun.carriage->isGunMoving() && gun.serviceState <= 1 && crew;
        const double time = first ? kFirstTriggerTime : kOtherTriggerTime;
        first = false;
        gun.triggerPosition = clamp01(gun.triggerPosition + (fire ? 1 : -1) * dt / time);
        gun.gun->setTriggerMoveCommand(fire && gun.itemPresent ? kTriggerCommand : -kTriggerCommand);
    }
}

void CPlane::serviceStep(int32_t slot, double dt)
{
    SPlaneGun& gun = m_aGuns[static_cast<size_t>(slot)];
    const Kestrin::CGun& weapon = *gun.gun;
    Kestrin::CCarriage& carriage = *gun.carriage;
    double& timer = m_dServiceTimer;
    auto waited = [&]() {
        timer += dt;
        if (timer < gun.afterServiceDelay)
            return false;
        timer = 0;
        return true;
    };
    int32_t& state = gun.serviceState;
    switch (state)
    {
    case kServiceIdle:
        break;
    case kServiceRequested:
        reportPlaneAssert(PlaneFunction::kGunsControl, __LINE__);
        state = kServiceIdle;
        break;
    case 1:
        if (carriage.isGunMoving())
            timer = -1;
        else if (isInServicePosition(gun))
        {
            if (timer < -0.5)
            {
                timer = 0;
                state = 4;
            }
            else
            {
                gunCockingCommand(slot);
                state = 3;
            }
        }
        else if (timer < -0.5)
        {
            timer = 0;
            state = 10;
        }
        else
        {
            carriage.setMoveCommand();
            state = 9;
        }
        break;
    case 2:
        if (waited())
            state = kServiceIdle;
        break;
    case 3:
        if (!weapon.isMainManuallyCocking() && !weapon.isReserveManuallyCocking() && !weapon.isReloading())
            state = 2;
        break;
    // After the delay a waiting state cocks the gun (4, 8) or moves it (6,
    // 10) and passes to the state below it, which watches the step end.
    case 4:
    case 8:
        if (waited())
        {
            gunCockingCommand(slot);
            --state;
        }
        break;
    case 6:
    case 10:
        if (waited())
        {
            carriage.setMoveCommand();
            --state;
        }
        break;
    case 5:
        if (!carriage.isGunMoving())
            state = 2;
        break;
    case 7:
        if (!(weapon.isMainManuallyCocking() && weapon.isReserveManuallyCocking()) && !weapon.isReloading())
            state = 6;
        break;
    case 9:
        if (!carriage.isGunMoving())
            state = 8;
        break;
    default:
        reportPlaneAssert(PlaneFunction::kGunsControl, __LINE__);
        state = kServiceIdle;
        break;
    }
}

void CPlane::gunsMoving(double dt)
{
    (void)dt;
    uint32_t bits = 0;
    // Only the slots ever taken: the others are not read at all.
    for (uint32_t slots = m_uGunSlotsTaken; slots != 0; slots &= slots - 1)
    {
        const int32_t slot = std::countr_zero(slots);
        const SPlaneGun& gun = m_aGuns[static_cast<size_t>(slot)];
        if (!gun.taken)
            continue;
        if (!gun.carriage)
        {
            CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, PlaneFunction::kGunsMoving,
                                     PlaneText::kMovingCarriageNull, slot, getModelName().c_str());
            continue;
        }
        if (gun.carriage->getGunMovingCommand())
            bits |= 1u << slot;
    }
    if (static_cast<uint32_t>(getCommandOrDefault(CMD_PLANE_GUNS_MOVING, 0)) != bits)
        setCommandBits(CMD_PLANE_GUNS_MOVING, bits, (1u << kPlaneGuns) - 1, kStateFlags);
}

void CPlane::weaponsStep(double dt)
{
    if (!m_pAeroplane || isNetReplica())
        return;
    gunnerOrdersControl();
    if (!m_bGunsInitialised)
        return;
    gunsMove();
    gunsControl(dt);
    m_pAeroplane->simulateGuns(dt);
    gunsMoving(dt);
    if (m_bGunsCheck)
        checkGunsExist();
    gunsReleasedRoundsSimulate(dt);
}

// The rounds released.

void CPlane::gunsReleasedRoundsSimulate(double dt)
{
    if (!m_bGunsInitialised || !m_bPayloadSet)
        return;
    initGunsParallax();
    bool anyFiring = false;
    // Each firing flag is stored once a tick, and only where it moves: the
    // records of guns that do not fire spread over several lines, left clean
    // tick after tick. A slot never taken holds no gun and its flag stays down.
    for (int32_t slot = 0; slot < kPlaneGuns; ++slot)
        if ((m_uGunSlotsTaken & (1u << slot)) == 0)
            core::storeChanged(m_SoundState.guns[static_cast<size_t>(slot)].firing, uint8_t{0});
    // A gun lies only in a slot ever taken: the others are not read at all.
    for (uint32_t slots = m_uGunSlotsTaken; slots != 0; slots &= slots - 1)
    {
        const int32_t slot = std::countr_zero(slots);
        SPlaneGun& gun = m_aGuns[static_cast<size_t>(slot)];
        uint8_t& firingSound = m_SoundState.guns[static_cast<size_t>(slot)].firing;
        if (!gun.gun || !gun.itemPresent || m_bEffectsStopped)
        {
            core::storeChanged(firingSound, uint8_t{0});
            continue;
        }
        Kestrin::CGun& weapon = *gun.gun;
        const bool firing = weapon.isFiring();
        const int32_t bullets = weapon.getReleasedBullets();
        const int32_t live = weapon.getReleasedLiveCartridges();
        const int32_t cases = weapon.getReleasedCases();
        weapon.clearReleased();
        // The fire is heard while the trigger holds a gun that shoots.
        const bool heard = firing && (bullets > 0 || weapon.isReadyForFire());
        core::storeChanged(firingSound, static_cast<uint8_t>(heard ? 1 : 0));
        for (int32_t i = 0; i < bullets; ++i)
            gunShot(slot, dt);
        for (int32_t i = 0; i < live; ++i)
        {
            ejectCartridgeCase(slot, true);
            increaseBulletsCounter(slot);
        }
        for (int32_t i = 0; i < cases; ++i)
            ejectCartridgeCase(slot, false);
        anyFiring = anyFiring || firing;
        uint8_t& last = m_aLastFiring[static_cast<size_t>(slot)];
        if (static_cast<uint8_t>(firing) != last)
        {
            ++m_GunStates[static_cast<size_t>(slot) + 1];
            last = firing;
            m_bGunStateChanged = true;
            if (m_bPlayerAboard)
            {
                m_dLastFiringChange = timeGetTime() * 0.001;
                // The stick feels the change at the next update.
                initFFB_updateRealTimePeriod();
                m_dFFBLastUpdate = m_dLastFiringChange - getFFB_updateRealTimePeriod();
            }
        }
    }
    if (anyFiring)
    {
        m_dGunResendTimer += dt;
        if (!m_bAnyGunFiring || m_dGunResendTimer > kGunStateResend)
        {
            m_bAnyGunFiring = true;
            ++m_GunStates[0];
            m_bGunStateChanged = true;
            m_dGunResendTimer = 0;
        }
    }
    else
    {
        core::storeChanged(m_bAnyGunFiring, false);
        core::storeChanged(m_dGunResendTimer, 0.0);
    }
    gunsFlashSimulate(dt);
}

void CPlane::itemToWorld(int32_t item, const double ics[3], double wcs[3]) const
{
    double acs[3];
    (*m_apItems)[static_cast<size_t>(item)]->calcPosition_bcsByPosition_ocs(ics, acs);
    m_pDynamicBody->calcPosition_bcsByPosition_ocs(acs, wcs);
}

void CPlane::itemVectorToWorld(int32_t item, const double ics[3], double wcs[3]) const
{
    double acs[3];
    (*m_apItems)[static_cast<size_t>(item)]->calcVector_bcsByVector_ocs(ics, acs);
    m_pDynamicBody->calcVector_bcsByVector_ocs(acs, wcs);
}

void CPlane::pointVelocity(const double wcs[3], double out[3]) const
{
    m_pDynamicBody->getPointVelocity(wcs, out);
}

bool CPlane::checkGunRelease(int32_t slot, int32_t index, const SPlaneGun& gun, const char* function,
                             const std::string& model, const char* const (&texts)[3]) const
{
    if (index < 0 || index >= kGunAmmunitionKinds)
    {
        CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, function, texts[0], slot,
                                 kGunAmmunitionKinds - 1, index, model.c_str());
        return false;
    }
    if (gun.attachItem < 0 || gun.attachItem >= m_nItems || !m_apItems)
    {
        CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, function, texts[1], slot, m_nItems - 1,
                                 gun.attachItem, model.c_str());
        return false;
    }
    if (!(*m_apItems)[static_cast<size_t>(gun.attachItem)] || !m_pDynamicBody)
    {
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function, texts[2], gun.attachItem,
                                 model.c_str());
        return false;
    }
    return true;
}

void CPlane::gunShot(int32_t slot, double timeOffset)
{
    const char* const function = PlaneFunction::kGunShot;
    if (!checkGunSlot(slot, function, __LINE__))
        return;
    ISimulationHost* host = getOwner();
    const bool replica = isNetReplica();
    if (replica && host && host->isDedicatedServer())
        return;
    SPlaneGun& gun = m_aGuns[static_cast<size_t>(slot)];
    const std::string model = getModelName();
    const int32_t index = getGunAmmunitionIndex(slot);
    if (!checkGunRelease(slot, index, gun, function, model,
                         {PlaneText::kShotAmmunition, PlaneText::kShotItemIndex, PlaneText::kShotItemNull}))
        return;
    if (!gun.currentPosition)
    {
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function,
                                 PlaneText::kShotPositionNull, slot, model.c_str());
        return;
    }
    if (!replica && (!gun.carriage || !gun.gun))
    {
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function,
                                 gun.carriage ? PlaneText::kShotGunNull : PlaneText::kShotCarriageNull, slot,
                                 model.c_str());
        return;
    }
    const SGunAmmunition& ammo = m_aGunAmmunition[static_cast<size_t>(index)];
    const std::string& bulletName = ammo.objects[static_cast<size_t>(std::clamp(gun.beltPattern, 0, kBulletKinds - 1))];
    auto* batch = dynamic_cast<IBatchHost*>(host);
    auto* bullet = batch && !bulletName.empty()
                       ? static_cast<SBatchBullet*>(batch->createBatchItem(bulletName.c_str(), CBatchBallistics::kItemSize))
                       : nullptr;
    if (!bullet)
    {
        CDebugInfo::errorMessage(PlaneResult::kCannotCreate, true, true, __LINE__, function,
                                 PlaneText::kShotBulletNotCreated, bulletName.c_str(), model.c_str(), slot, index);
        return;
    }
    bullet->m_iShooterId = getGID();
    if (gun.flashGroup >= 0 && gun.flashGroup < kFlashGroups)
        m_aFlashTimers[static_cast<size_t>(gun.flashGroup)] = 0;
    double w = 0;
    const double u = gaussianRandom(w);

    double speed = 0, angle = 0;
    if (replica)
    {
        bullet->m_Header.m_uFlags |= BATCH_NETWORK_COPY;
        float byte = 0;
        speed = getCommandByte(CMD_PLANE_GUN_SHOT + slot, 1, &byte) && byte > 0
                    ? byte * kShotSpeedScale
                    : readBulletSpeed(host, gun.modelName.c_str(), bulletName.c_str());
        angle = getCommandByte(CMD_PLANE_GUN_SHOT + slot, 2, &byte) && byte > 0 ? byte * kShotDispersionScale * Math::kRadiansPerDegree
                                                                               : 0;
    }
    else
    {
        bullet->m_Header.m_uFlags &= ~BATCH_NETWORK_COPY;
        m_bGunFired = true;
        markSerial(SERIAL_GUNS, true);
        releaseRoundMass(slot);
        speed = readBulletSpeed(host, gun.modelName.c_str(), bulletName.c_str()) *
                gun.gun->getBulletSpeedReducingCoefficient();
        angle = gun.gun->getBulletDispersionAngle();
    }
    if (gun.carriage && gun.carriage->isGunMoved())
    {
        *gun.currentPosition = gun.carriage->getGunPositionAndOrientation();
        gun.ejectionPointValid = false;
    }
    double muzzle[3];
    itemToWorld(gun.attachItem, gun.currentPosition->getPosition(), muzzle);
    const double own_gun[3] = {speed * std::cos(angle * std::sqrt(u * u + w * w)), speed * std::sin(w * angle),
                               speed * std::sin(u * angle)};
    double own_ics[3], own[3];
    gun.currentPosition->calcVector_bcsByVector_ocs(own_gun, own_ics);
    itemVectorToWorld(gun.attachItem, own_ics, own);
    if (!replica)
    {
        setCommandByte(CMD_PLANE_GUN_SHOT + slot, 0, static_cast<float>(clamp01(gun.gun->getRateOfFire() * kShotRateScale)),
                       kStateFlags);
        setCommandByte(CMD_PLANE_GUN_SHOT + slot, 1, static_cast<float>(clamp01(speed / kShotSpeedScale)), kStateFlags);
        setCommandByte(CMD_PLANE_GUN_SHOT + slot, 2,
                       static_cast<float>(clamp01(angle / (kShotDispersionScale * Math::kRadiansPerDegree))), kStateFlags);
        if (!host)
            CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function, "%s",
                                     PlaneText::kShotNoFactory);
        else if (const CFGREADER* config = factoryConfig(host, bulletName.c_str()); !config)
            CDebugInfo::errorMessage(PlaneResult::kConfigKey, true, true, __LINE__, function,
                                     PlaneText::kShotNoBulletConfig, bulletName.c_str(), slot, model.c_str());
        else
        {
            const double mass = config->GetVarFloat("Mass", 0);
            const double recoil[3] = {-mass * own[0], -mass * own[1], -mass * own[2]};
            addExternalForce(gun.attachItem, muzzle, recoil);
        }
        sendFeedbackEvent(kFeedbackShot, &slot, sizeof(slot));
    }
    double airframe[3];
    pointVelocity(muzzle, airframe);
    float velocity[3];
    for (int c = 0; c < 3; ++c)
    {
        if (timeOffset != 0)
            muzzle[c] += airframe[c] * timeOffset;
        velocity[c] = static_cast<float>(own[c] + airframe[c]);
    }
    SBatchBullet::setNoTracer(bullet, ammo.roundsWithOneTracer == 0 || gun.tracerCounter > 0);
    SBatchBullet::setMotion(bullet, muzzle, velocity, nullptr);
    bullet->m_uBulletFlags &= static_cast<uint8_t>(~BULLET_BALLISTIC);
    bullet->m_iOwnerGroupId = getIgnoreCollisionId();
    increaseBulletsCounter(slot);
    if (gun.flashPhase == 0)
    {
        int32_t variant = gun.lastFlashVariant;
        while (variant == gun.lastFlashVariant)
            variant = std::min(static_cast<int32_t>(4 * Kestrin::CRandomizer::instance().getRandom()), 3);
        gun.lastFlashVariant = variant;
        gun.flashPhase = variant * 0.25 + 0.01;
        gun.flashEnd = gun.flashPhase + kFlashLength;
    }
}

double CPlane::gaussianRandom(double& second)
{
    // Two normal numbers from two uniform ones (Box-Muller) of the
    // aircraft's own sequence.
    auto uniform = [this]() {
        m_uGaussState ^= m_uGaussState << 13;
        m_uGaussState ^= m_uGaussState >> 17;
        m_uGaussState ^= m_uGaussState << 5;
        return (m_uGaussState >> 8) * (1.0 / 16777216.0);
    };
    const double a = std::max(uniform(), 1e-12), b = uniform();
    const double r = std::sqrt(-2 * std::log(a));
    second = r * std::sin(Math::kTwoPi * b);
    return r * std::cos(Math::kTwoPi * b);
}

void CPlane::increaseBulletsCounter(int32_t slot)
{
    if (!checkGunSlot(slot, PlaneFunction::kIncreaseBulletsCounter, __LINE__))
        return;
    SPlaneGun& gun = m_aGuns[static_cast<size_t>(slot)];
    const int32_t index = getGunAmmunitionIndex(slot);
    if (index < 0 || index >= kGunAmmunitionKinds)
    {
        CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, PlaneFunction::kIncreaseBulletsCounter,
                                 PlaneText::kCounterAmmunition, slot, kGunAmmunitionKinds - 1, index,
                                 getModelName().c_str());
        return;
    }
    const SGunAmmunition& ammo = m_aGunAmmunition[static_cast<size_t>(index)];
    const int32_t next = gun.beltPattern + 1;
    gun.beltPattern = next >= kBulletKinds || ammo.objects[static_cast<size_t>(next)].empty() ? 0 : next;
    if (ammo.roundsWithOneTracer > 0 && ++gun.tracerCounter >= ammo.roundsWithOneTracer)
        gun.tracerCounter = 0;
}

void CPlane::gunsFlashSimulate(double dt)
{
    // A flash is only ever lit in a slot taken: the others are not read.
    for (uint32_t slots = m_uGunSlotsTaken; slots != 0; slots &= slots - 1)
        if (SPlaneGun& gun = m_aGuns[static_cast<size_t>(std::countr_zero(slots))]; gun.flashPhase > 0)
        {
            gun.flashPhase += kFlashRate * dt;
            if (gun.flashPhase > gun.flashEnd)
                gun.flashPhase = 0;
        }
    for (int32_t g = 0; g < kFlashGroups; ++g)
    {
        double& timer = m_aFlashTimers[static_cast<size_t>(g)];
        m_aFlashIntensity[static_cast<size_t>(g)] = kFlashIdle;
        if (timer > -0.5)
        {
            timer += dt;
            if (timer >= kFlashGroupTime)
                timer = -1;
            else
                m_aFlashIntensity[static_cast<size_t>(g)] = 1;
        }
    }
}

void CPlane::ejectCartridgeCase(int32_t slot, bool live)
{
    const char* const function = PlaneFunction::kEjectCartridgeCase;
    if (slot < 0 || slot >= kPlaneGuns)
        return;
    SPlaneGun& gun = m_aGuns[static_cast<size_t>(slot)];
    if (!gun.taken || !gun.casesEjected)
        return;
    if (live)
        releaseRoundMass(slot);
    const double now = timeGetTime() * 0.001;
    double& lastCase = m_aLastCaseTime[static_cast<size_t>(slot)];
    if (now - lastCase < m_Config.minCartridgeCaseTime)
        return;
    const std::string model = getModelName();
    const int32_t index = getGunAmmunitionIndex(slot);
    if (!checkGunRelease(slot, index, gun, function, model,
                         {PlaneText::kCaseAmmunition, PlaneText::kCaseItemIndex, PlaneText::kCaseItemNull}))
        return;
    if (!gun.carriage)
    {
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function, PlaneText::kCaseCarriageNull,
                                 slot, model.c_str());
        return;
    }
    if (gun.carriage->isGunMoved())
    {
        if (gun.currentPosition)
            *gun.currentPosition = gun.carriage->getGunPositionAndOrientation();
        gun.ejectionPointValid = false;
    }
    if (gun.ejectionFromGunData && !gun.ejectionPointValid)
    {
        // The gun's own ejection data (gun axes) through the gun's current
        // pose on the part; a gun that never moves keeps the result.
        const Kestrin::CStaticObject& pose = gun.carriage->getGunPositionAndOrientation();
        pose.calcPosition_bcsByPosition_ocs(gun.gunEjectionPosition, gun.ejectionPosition);
        pose.calcVector_bcsByVector_ocs(gun.gunEjectionSpeed, gun.ejectionSpeed);
        gun.ejectionPointValid = true;
    }
    double position[3], ejection[3], airframe[3];
    itemToWorld(gun.attachItem, gun.ejectionPosition, position);
    itemVectorToWorld(gun.attachItem, gun.ejectionSpeed, ejection);
    pointVelocity(position, airframe);
    ISimulationHost* host = getOwner();
    if (!host || !host->isVisibleToViewer(position, kCartridgeCaseSize, false))
        return;
    const SGunAmmunition& ammo = m_aGunAmmunition[static_cast<size_t>(index)];
    CBatchObject* item = host->createBatchObject(ammo.bushConfig.c_str(), 0);
    if (!item)
    {
        CDebugInfo::errorMessage(PlaneResult::kCannotCreate, true, true, __LINE__, function,
                                 PlaneText::kCaseNotCreated, ammo.bushConfig.c_str(), model.c_str(), slot, index);
        return;
    }
    lastCase = now;
    const float velocity[3] = {static_cast<float>(airframe[0] + ejection[0]), static_cast<float>(airframe[1] + ejection[1]),
                               static_cast<float>(airframe[2] + ejection[2])};
    item->setPosition(position);
    item->setTrashVelocity(velocity, kCartridgeCaseSpread);
}

double CPlane::readBulletSpeed(ISimulationHost* host, const char* gunName, const char* bulletName)
{
    const CFGREADER* config = factoryConfig(host, bulletName);
    if (!config)
    {
        reportPlaneAssert(PlaneFunction::kReadBulletSpeed, __LINE__);
        return kDefaultBulletSpeed;
    }
    double speed = config->GetVarFloat("DefaultBulletSpeed", static_cast<float>(kDefaultBulletSpeed));
    for (int32_t i = 0; i < config->GetAllVars(); ++i)
        if (config->GetVarID(i, "BulletSpeed:2") == 0 && gunName &&
            std::strcmp(config->GetVar(i)->apVal[0]->Text, gunName) == 0)
            speed = config->GetVar(i)->apVal[1]->F;
    return speed;
}
} // namespace SimulationSystem
