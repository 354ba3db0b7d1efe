// The ammunition of the aircraft's guns: loading the belts into the guns,
// the ammunition's mass on the airframe round by round, the switch between
// the ordinary and the unlimited belt, guns lost with their part, and the
// cockpit's rounds counters, gun-ready lamps and drums.
#include "aircraft/Plane.h"

#include "aircraft/PlaneMessages.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/CockpitInstruments.h"
#include "platform/physics/DebugInfo.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

namespace
{
// Aircraft types whose belts are not loaded at a loadout change.
constexpr int32_t kNoLoadingTypes[] = {78, 100};
// The counter wheels turn 0.2 / 11 a call; digit d stands at d x 0.1.
constexpr double kWheelStep = 0.2 / 11;
// Only matters for digit 0, which lies at both ends of the wheel: a wheel above this value is just
// short of 1 and is about to roll over, not far past 0.
constexpr double kWheelWrap = 0.92;
// The lamp moves 5/3 a call; the drum 0.275 a call over sixths.
constexpr double kLampStep = 5.0 / 3.0;
constexpr double kDrumStep = 0.275;
constexpr double kDrumSixth = 1.0 / 6.0;
constexpr int32_t kLampArg = 476;
constexpr int32_t kDrumArg = 473;
constexpr int32_t kDrumOnLampType = 25;
constexpr int32_t kLamps = 4;
// The lamps are lit while their supply is on: above half the first
// supply, or on one type nearly all of the second.
constexpr int32_t kSecondLampSupplyType = 14;
constexpr double kFirstSupplyOn = 0.5;
constexpr double kSecondSupplyOn = 0.95;
} // namespace

// Moves three counter wheels one step towards the last three digits of rounds, units first, so 250
// gives targets 0, 5 and 2. The caller keeps digits, wheels and forward between calls, since one
// digit takes several calls to turn.
void stepRoundsCounter(int32_t rounds, std::array<int32_t, 3>& digits, std::array<double, 3>& wheels,
                       std::array<uint8_t, 3>& forward)
{
    // A negative count would give negative remainders and so digits that are not on the wheel.
    rounds = std::max(rounds, 0);
    const int32_t targets[3] = {rounds % 10, (rounds / 10) % 10, (rounds / 100) % 10};
    for (size_t k = 0; k < 3; ++k)
    {
        const int32_t t = targets[k];
        int32_t& c = digits[k];
        if (t != c)
        {
            // The forward distance on a ring of ten decides the shorter way round: 9 to 0 gives 1
            // and rolls forward, 3 to 2 gives 9 and rolls back. A distance of exactly 5 keeps the
            // previous direction.
            const int32_t ahead = ((t - c) % 10 + 10) % 10;
            if (ahead < 5)
                forward[k] = 1;
            else if (ahead > 5)
                forward[k] = 0;
            // The stored digit is the target, taken at once; the wheel position catches up over
            // the following calls.
            c = t;
        }
        double& wheel = wheels[k];
        // The wheel is moved even when it already stands at its digit; the snap below then puts it
        // back. A step of about 0.018 is smaller than the 0.1 window in which a digit is shown, so
        // the window cannot be jumped over.
        wheel += forward[k] ? kWheelStep : -kWheelStep;
        if (wheel > 1)
            wheel -= 1;
        if (wheel < 0)
            wheel += 1;
        // Rounds to the nearest digit; the remainder makes a wheel at 0.95 or more read as 0 and
        // not as 10.
        const int32_t shown = static_cast<int32_t>(std::lround(wheel * 10)) % 10;
        if (shown != c)
            continue;
        // Being nearest is not enough, the wheel must also reach or pass the exact position. From
        // 0.3 back to 0.2 the fifth step gives about 0.209 and goes on, the sixth gives about
        // 0.191 and snaps to 0.2.
        const double at = c * 0.1;
        bool reached = forward[k] ? wheel >= at : wheel <= at;
        // Near the top the plain comparison with 0 is wrong both ways. Rolling forward at 0.96 the
        // wheel has still to cross 1, so it is not there yet; rolling back at 0.98 it has just
        // passed 0, so it is.
        if (c == 0 && wheel > kWheelWrap)
            reached = !forward[k];
        if (reached)
            wheel = at;
    }
}

// Builds both belts of a slot and loads the one the unlimited flag selects, starting at
// startElement. Slots that are free, have lost their item or are already marked loaded give
// kNotExists without an error message.
int32_t CPlane::gunLoading(int32_t slot, int32_t startElement)
{
    const char* const function = PlaneFunction::kGunLoading;
    if (!checkGunSlot(slot, function, __LINE__))
        return PlaneResult::kOutOfRange;
    SPlaneGun& gun = m_aGuns[static_cast<size_t>(slot)];
    if (!gun.taken || !gun.itemPresent || gun.ammunitionLoaded)
        return PlaneResult::kNotExists;
    if (!gun.gun)
        return CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function,
                                        PlaneText::kLoadingGunNull, slot + 1, getModelName().c_str());
    if (gun.belt || gun.unlimitedBelt)
        return CDebugInfo::errorMessage(6, true, true, __LINE__, function, PlaneText::kLoadingBeltExists, slot + 1,
                                        getModelName().c_str());
    // Both belts are made whatever the current mode, because gunsSwitchUnLimitedAmmo refuses a
    // slot that lacks either of them.
    initGunAmmunition(slot, gun.belt);
    initGunAmmunition(slot, gun.unlimitedBelt);
    // Getting no belt at all counts as success: the gun simply stays without ammunition.
    if (!gun.belt && !gun.unlimitedBelt)
        return 0;
    Kestrin::CAmmunitionBelt* belt = m_bUnlimitedAmmo ? gun.unlimitedBelt.get() : gun.belt.get();
    return gun.gun->loadAmmunitionBelt(belt, startElement) != 0 ? PlaneResult::kBlockCheck : 0;
}

void CPlane::loadGunsAmmunition()
{
    if (std::find(std::begin(kNoLoadingTypes), std::end(kNoLoadingTypes), m_planeType) != std::end(kNoLoadingTypes))
        return;
    // The results are ignored on purpose of the loop: a slot that cannot be loaded must not stop
    // the others.
    for (int32_t slot = 0; slot < kPlaneGuns; ++slot)
        gunLoading(slot, 0);
}

// Shared check before any change of ammunition mass. It indexes the slot directly, so callers run
// checkGunSlot first, and they pass their own function and line so that the message points to
// them. A zero result also guarantees the aeroplane that changeAmmunitionMass dereferences.
int32_t CPlane::checkAmmunitionItem(int32_t slot, const char* function, int32_t line) const
{
    const SPlaneGun& gun = m_aGuns[static_cast<size_t>(slot)];
    const int32_t index = getGunAmmunitionIndex(slot);
    if (index >= kGunAmmunitionKinds || index < -1)
        return CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, line, function,
                                        PlaneText::kAmmunitionIndexOutOfRange, kGunAmmunitionKinds - 1, index, slot,
                                        getModelName().c_str());
    if (gun.ammunitionItem < 0 || gun.ammunitionItem >= m_nItems)
        return CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, line, function,
                                        PlaneText::kAmmunitionItemOutOfRange, m_nItems - 1, gun.ammunitionItem, slot,
                                        getModelName().c_str());
    if (!m_apItems || !(*m_apItems)[static_cast<size_t>(gun.ammunitionItem)] || !m_pAeroplane)
        return CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, line, function, PlaneText::kItemNull,
                                        gun.ammunitionItem, getModelName().c_str());
    return 0;
}

// A negative kg takes mass off. The gun's round count is left alone, so callers adjust it
// themselves once this returns true.
bool CPlane::changeAmmunitionMass(const SPlaneGun& gun, double kg) const
{
    return m_pAeroplane->addItemMass(gun.ammunitionItem, kg, gun.ammunitionPosition) == 0;
}

// Puts a slot's whole ammunition load on the airframe or takes off what is left of it, keeping
// gun.rounds and ammunitionLoaded in step with the mass.
int32_t CPlane::setAmmunitionMass(int32_t slot, bool loaded)
{
    const char* const function = PlaneFunction::kSetAmmunitionMass;
    if (!checkGunSlot(slot, function, __LINE__))
        return PlaneResult::kOutOfRange;
    SPlaneGun& gun = m_aGuns[static_cast<size_t>(slot)];
    const int32_t index = getGunAmmunitionIndex(slot);
    // Asking for the state the slot is already in ends here, which keeps the same load from being
    // added or removed twice.
    if (!gun.taken || gun.ammunitionLoaded == loaded || index == -1)
        return PlaneResult::kNotExists;
    if (const int32_t fault = checkAmmunitionItem(slot, function, __LINE__))
        return fault;
    if (m_abItemExists && !m_abItemExists[gun.ammunitionItem])
        return PlaneResult::kNotExists;
    const SGunAmmunition& ammo = m_aGunAmmunition[static_cast<size_t>(index)];
    bool accepted = false;
    if (loaded)
    {
        // The magazine in use comes on top of the reserves: 2 reserved magazines of 50 rounds give
        // 150. At 0.1 kg a round and 5 kg residual mass the airframe gains 20 kg.
        gun.rounds = (ammo.reservedMagazines + 1) * ammo.roundsInMagazine;
        if (gun.rounds < 1)
            return CDebugInfo::errorMessage(PlaneResult::kBlockCheck, true, true, __LINE__, function,
                                            PlaneText::kNoRounds, slot + 1, gun.rounds, getModelName().c_str());
        accepted = changeAmmunitionMass(gun, gun.rounds * ammo.roundMass + ammo.residualMass);
    }
    else
    {
        // Only the remaining rounds are taken off, as releaseRoundMass has already removed the
        // fired ones. With 30 of those 150 fired, 3 kg are gone and 5 + 12 = 17 kg go now, which
        // brings the sum back to zero.
        accepted = changeAmmunitionMass(gun, -(ammo.residualMass + gun.rounds * ammo.roundMass));
        if (accepted)
            gun.rounds = 0;
    }
    if (!accepted)
        return CDebugInfo::errorMessage(PlaneResult::kBlockCheck, true, true, __LINE__, function,
                                        loaded ? PlaneText::kNoAmmoMassAdded : PlaneText::kNoAmmoMassUnloaded,
                                        getModelName().c_str());
    // Set only after the airframe accepted the change, so a refused one leaves the slot in its
    // former state.
    gun.ammunitionLoaded = loaded;
    return 0;
}

// Takes the mass of one round off the airframe. With unlimited ammunition nothing is removed, so
// mass and count stand still.
int32_t CPlane::releaseRoundMass(int32_t slot)
{
    const char* const function = PlaneFunction::kReleaseRoundMass;
    if (!checkGunSlot(slot, function, __LINE__))
        return PlaneResult::kOutOfRange;
    SPlaneGun& gun = m_aGuns[static_cast<size_t>(slot)];
    if (m_bUnlimitedAmmo || !gun.taken || !gun.ammunitionLoaded)
        return PlaneResult::kNotExists;
    if (const int32_t fault = checkAmmunitionItem(slot, function, __LINE__))
        return fault;
    if (m_abItemExists && !m_abItemExists[gun.ammunitionItem])
        return CDebugInfo::errorMessage(PlaneResult::kConfigKey, true, true, __LINE__, function, PlaneText::kItemLost,
                                        gun.ammunitionItem, getModelName().c_str());
    if (gun.rounds <= 0)
        return CDebugInfo::errorMessage(6, true, true, __LINE__, function, PlaneText::kRoundsUsedUp, slot + 1,
                                        gun.rounds, getModelName().c_str());
    const int32_t index = getGunAmmunitionIndex(slot);
    if (!changeAmmunitionMass(gun, -m_aGunAmmunition[static_cast<size_t>(index)].roundMass))
        return CDebugInfo::errorMessage(PlaneResult::kBlockCheck, true, true, __LINE__, function,
                                        PlaneText::kNoRoundMassReleased, getModelName().c_str());
    // Counted down only after the mass change succeeded, otherwise a later unloading would take
    // off the wrong remainder.
    --gun.rounds;
    return 0;
}

void CPlane::setUnlimAmmo(bool on)
{
    // A repeated call must not reach the switch: a second "off" would set the ordinary belt back
    // to the saved element and return rounds fired since.
    if (m_bUnlimitedAmmo == on)
        return;
    // The flag goes first because the switch reads it to know the direction.
    m_bUnlimitedAmmo = on;
    gunsSwitchUnLimitedAmmo();
}

void CPlane::gunsSwitchUnLimitedAmmo()
{
    const char* const function = PlaneFunction::kGunsSwitchUnLimitedAmmo;
    const std::string model = getModelName();
    for (int32_t slot = 0; slot < kPlaneGuns; ++slot)
    {
        SPlaneGun& gun = m_aGuns[static_cast<size_t>(slot)];
        if (!gun.taken || !gun.itemPresent || !gun.ammunitionLoaded)
            continue;
        if (!gun.gun)
        {
            CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function,
                                     PlaneText::kLoadingGunNull, slot + 1, model.c_str());
            continue;
        }
        if (!gun.belt || !gun.unlimitedBelt)
        {
            CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function,
                                     PlaneText::kSwitchBeltNull, slot + 1, model.c_str());
            continue;
        }
        Kestrin::CGun& weapon = *gun.gun;
        Kestrin::CAmmunitionBelt* next = nullptr;
        if (m_bUnlimitedAmmo)
        {
            // This position serves twice: the unlimited belt starts from it now, and the ordinary
            // belt resumes from it when the mode ends.
            gun.savedBeltElement = weapon.getCurrentBeltElement();
            weapon.unloadAmmunitionBelt();
            // Belt elements count from 1, so a saved position of 0 is tested as 1. If the
            // cartridge there is no longer live from earlier use, the unlimited belt is built
            // anew.
            if (gun.unlimitedBelt->getCartridgeStatus(std::max(gun.savedBeltElement, 1)) < Kestrin::CARTRIDGE_LIVE)
            {
                gun.unlimitedBelt.reset();
                initGunAmmunition(slot, gun.unlimitedBelt);
                if (!gun.unlimitedBelt)
                    continue;
            }
            // The rounds fired before the switch: the saved element is the
            // one the gun feeds next.
            for (int32_t e = 1; e < gun.savedBeltElement; ++e)
                if (gun.unlimitedBelt->clearElement(e) != 0)
                    CDebugInfo::errorMessage(PlaneResult::kBlockCheck, true, true, __LINE__, function,
                                             PlaneText::kSwitchClearElement, slot + 1, model.c_str());
            next = gun.unlimitedBelt.get();
        }
        else
        {
            // The ordinary belt was out of the gun meanwhile, so rounds fired in unlimited mode
            // cost it nothing: switched on at element 40, it comes back at element 40.
            weapon.unloadAmmunitionBelt();
            next = gun.belt.get();
        }
        if (weapon.loadAmmunitionBelt(next, gun.savedBeltElement) != 0)
            CDebugInfo::errorMessage(PlaneResult::kBlockCheck, true, true, __LINE__, function,
                                     PlaneText::kSwitchLoadBelt, slot + 1, model.c_str());
    }
}

// Brings the guns into line with the parts still on the airframe and unloads those that lost their
// own item or their ammunition's.
void CPlane::checkGunsExist()
{
    if (!m_bGunsInitialised)
        return;
    if (!m_pAeroplane)
    {
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, PlaneFunction::kCheckGunsExist, "%s",
                                 PlaneText::kAeroplaneNull);
        return;
    }
    for (int32_t slot = 0; slot < kPlaneGuns; ++slot)
    {
        SPlaneGun& gun = m_aGuns[static_cast<size_t>(slot)];
        if (!gun.taken)
            continue;
        if (gun.attachItem < 0 || gun.attachItem >= m_nItems)
        {
            CDebugInfo::errorMessage(PlaneResult::kGunData, true, true, __LINE__, PlaneFunction::kCheckGunsExist,
                                     PlaneText::kGunItemOutOfRange, slot, getModelName().c_str());
            continue;
        }
        gun.itemPresent = m_pAeroplane->isItemPresent(gun.attachItem);
        // A negative ammunition item means there is no separate part to lose, so it counts as
        // present.
        const bool ammunitionThere = gun.ammunitionItem < 0 || m_pAeroplane->isItemPresent(gun.ammunitionItem);
        // Only the gun lets go of the belt; the slot's belts, round count and loaded flag are not
        // changed here.
        if (gun.gun && gun.gun->getAmmunitionBelt() && (!gun.itemPresent || !ammunitionThere))
            gun.gun->unloadAmmunitionBelt();
    }
    // Cleared only after a full pass, so the early returns above leave a pending check pending.
    m_bGunsCheck = false;
}

int32_t CPlane::gunBulletsDigitsCountersSimulate(int32_t slot)
{
    if (!checkGunSlot(slot, PlaneFunction::kGunIndex, __LINE__))
        return PlaneResult::kOutOfRange;
    SPlaneGun& gun = m_aGuns[static_cast<size_t>(slot)];
    if (!gun.gun)
        return PlaneResult::kNotExists;
    // The count comes from the gun's belt and not from gun.rounds, which tracks the mass on the
    // airframe.
    stepRoundsCounter(gun.gun->getRoundsLeft(), gun.counterDigits, gun.counterWheels, gun.wheelForward);
    return 0;
}

// Null stands for a bad slot as well as for a slot without a gun; the callers just skip their
// step.
SPlaneGun* CPlane::gunOfSlot(int32_t slot, int32_t line)
{
    if (!checkGunSlot(slot, PlaneFunction::kGunIndex, line))
        return nullptr;
    SPlaneGun& gun = m_aGuns[static_cast<size_t>(slot)];
    return gun.gun ? &gun : nullptr;
}

void CPlane::gunReadyLampArg(int32_t slot, int32_t lamp)
{
    SPlaneGun* record = gunOfSlot(slot, __LINE__);
    if (!record)
        return;
    SPlaneGun& gun = *record;
    const bool ready = gun.gun->isReadyForFire();
    // The exact comparison works because the clamp below stops at exactly 0 or 1. A lamp already
    // at its end sends nothing.
    if (gun.lampValue == (ready ? 1.0 : 0.0))
        return;
    // The step of 5/3 is longer than the whole range, so the clamp brings the lamp to its end in a
    // single call.
    gun.lampValue = std::clamp(gun.lampValue + (ready ? kLampStep : -kLampStep), 0.0, 1.0);
    if (lamp < 0 || lamp >= kLamps || !m_pAeroplane)
        return;
    // One type feeds its lamps from the second supply.
    const Kestrin::CCockpitInstruments& cockpit = *m_pAeroplane->getPointerToCockpitInstruments();
    const bool supplied = m_planeType == kSecondLampSupplyType ? cockpit.getLampSupply(1) > kSecondSupplyOn
                                                                : cockpit.getLampSupply(0) > kFirstSupplyOn;
    setArgCommandByte(kLampArg, lamp, supplied ? static_cast<float>(gun.lampValue) : 0.0f);
}

// Turns the drum by a sixth each time the gun's readiness changes, in either direction, and sends
// its position every call.
void CPlane::gunReadyCounterArg(int32_t slot, int32_t lamp)
{
    SPlaneGun* record = gunOfSlot(slot, __LINE__);
    if (!record)
        return;
    SPlaneGun& gun = *record;
    const bool ready = gun.gun->isReadyForFire();
    if (!gun.drumStepRunning && ready != gun.lastReady)
    {
        gun.drumStepRunning = true;
        // Past five sixths the drum is at the end of its turn, where 1 is the same as 0. From a
        // target of 1 it restarts at 0 with a target of 1/6.
        if (gun.drumTarget > 5 * kDrumSixth)
        {
            gun.drumValue = 0;
            gun.drumTarget -= 5 * kDrumSixth;
        }
        else
            gun.drumTarget += kDrumSixth;
    }
    if (gun.drumStepRunning)
    {
        // The step is longer than a sixth, so a drum standing at 1/6 with target 2/6 goes to about
        // 0.44 and is cut back to 0.33 in the same call.
        gun.drumValue += kDrumStep;
        if (gun.drumValue >= gun.drumTarget)
        {
            gun.drumValue = gun.drumTarget;
            gun.drumStepRunning = false;
            // A step starts only when readiness differs from lastReady, so flipping it records the
            // state that started the step. A change that came later still differs and starts the
            // next one.
            gun.lastReady = !gun.lastReady;
        }
    }
    const float value = static_cast<float>(std::clamp(gun.drumValue, 0.0, 1.0));
    // This type shows its drums through the lamp argument, indexed by slot and not by lamp: slot 2
    // becomes index 0.
    if (m_planeType == kDrumOnLampType)
        setArgCommandByte(kLampArg, slot - 2, value);
    else
        setArgCommandByte(kDrumArg, lamp, value);
}
} // namespace SimulationSystem
