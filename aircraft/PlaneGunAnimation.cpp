// The guns in the animation collection: every gun slot's moving parts on
// the model (carriage, fire button, safety lock, trigger, firing pin, belt,
// magazine, reload, deviations, draw animations, reserve magazines, flash)
// and the ammunition counters of the cockpit that the aircraft type and
// its weapon modifications have: cylinder counters (position 470), drums
// (473), ready lamps (476) and digit wheels (477, 478).
#include "aircraft/Plane.h"

#include "aircraft/PlaneAnimationMessages.h"

#include "platform/math/Angles.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/CockpitInstruments.h"
#include "platform/physics/DebugInfo.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <iterator>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;
namespace AF = PlaneAnimationFunction;
namespace AR = PlaneAnimationResult;
namespace AT = PlaneAnimationText;

namespace
{
constexpr uint16_t kReloadFlags = 130;
constexpr int32_t kRoundsArg = 9049;  // + 10 per gun of the first four
constexpr double kRoundsArgScale = 0.001;
constexpr int32_t kRoundsArgGuns = 4;
constexpr int32_t kEmptyBeltType = 73; // shows no belt movement below two rounds
constexpr int32_t kCylinderPosition = 470;
constexpr int32_t kLampPosition = 476;
constexpr int32_t kDrumPosition = 473;
constexpr int32_t kWheelPosition = 477;
constexpr int32_t kHundredsPosition = 478;
constexpr int32_t kLowAmmunition = 100;
constexpr double kGunPowerOn = 0.5;
constexpr double kRadiansToTurns = Math::kDegreesPerRadian / 360.0;

// Weapon-modification bits that select counter variants.
constexpr uint32_t kModBit02 = 0x02;
constexpr uint32_t kModBit10 = 0x10;
constexpr uint32_t kModBit20 = 0x20;
constexpr uint32_t kModBit40 = 0x40;
constexpr int32_t kType55WeaponMode = 6;

constexpr int32_t kCounterTypes500[] = {2, 6, 18, 23, 34, 35, 53, 66};
constexpr int32_t kCounterTypes1000[] = {9, 29, 24};
constexpr int32_t kDrumTypes4[] = {2, 4, 9, 18, 29, 34, 35, 53, 66, 24};
constexpr int32_t kDrumTypes3[] = {6, 23};
constexpr int32_t kLampTypes34[] = {6, 23, 34, 35, 53, 66};
constexpr int32_t kWheelPairTypes[] = {41, 42, 70};

template <size_t N>
bool isAmong(const int32_t (&types)[N], int32_t type)
{
    return std::find(std::begin(types), std::end(types), type) != std::end(types);
}

// The digit wheels as the cockpit orders them: hundreds, tens, units (the
// counter keeps them units first).
double wheel(const SPlaneGun& gun, int32_t j)
{
    return gun.counterWheels[static_cast<size_t>(2 - j)];
}
} // namespace

void CPlane::gunsAnimation(TAnimationVals& list)
{
    std::array<bool, kPlaneGuns> lowAmmunition{};
    // Carriages and guns lie only in the slots ever taken.
    for (uint32_t slots = m_uGunSlotsTaken; slots != 0; slots &= slots - 1)
    {
        const int32_t k = std::countr_zero(slots);
        SPlaneGun& gun = m_aGuns[static_cast<size_t>(k)];
        if (gun.carriage)
        {
            const int32_t argument = gun.carriage->getPerformance().gunPositionArg;
            if (argument >= 0)
                animationArg_push_back(&list, argument, static_cast<float>(gun.carriage->getGunPositionArgument()),
                                       ANIMVAL_LINEAR);
        }
        if (!gun.gun)
            continue;
        gunSlotAnimation(list, k);
        gunCountersAnimation(k, lowAmmunition);
    }
    if (isAmong(kWheelPairTypes, m_planeType))
    {
        gunBulletsDigitsCountersSimulate(0);
        gunBulletsDigitsCountersSimulate(1);
        for (int32_t j = 0; j < 3; ++j)
        {
            setArgCommandByte(kWheelPosition, j, static_cast<float>(wheel(m_aGuns[0], j)));
            setArgCommandByte(kHundredsPosition, j, static_cast<float>(wheel(m_aGuns[1], j)));
        }
    }
}

void CPlane::gunSlotAnimation(TAnimationVals& list, int32_t k)
{
    const SPlaneGun& slot = m_aGuns[static_cast<size_t>(k)];
    const Kestrin::CGun& gun = *slot.gun;
    const Kestrin::SGunPerformance& perf = gun.getPerformance();
    const Kestrin::CAmmunitionBelt* belt = gun.getAmmunitionBelt();
    const auto push = [&list](int32_t argument, double value, uint16_t flags) {
        if (argument >= 0)
            animationArg_push_back(&list, argument, static_cast<float>(value), flags);
    };
    push(slot.fireButtonArg, slot.triggerPosition, ANIMVAL_LINEAR);
    push(perf.safetyLockArg, gun.getSafetyLockPosition(), ANIMVAL_LINEAR);
    push(perf.triggerArg, gun.getTriggerPosition(), ANIMVAL_LINEAR);
    push(perf.firingPinArg, gun.getFiringPinPosition(), ANIMVAL_LINEAR);
    if (belt)
    {
        const bool noBelt = m_planeType == kEmptyBeltType && gun.getCartridgesInCurrentMagazine() < 2;
        push(perf.ammunitionMovingArg, noBelt ? 0.0 : gun.getAmmunitionMovingPosition(), ANIMVAL_CYCLIC);
    }
    const int32_t type = getGunAmmunitionIndex(k);
    if (type >= 0 && type < kGunAmmunitionKinds)
    {
        const SGunAmmunition& ammunition = m_aGunAmmunition[static_cast<size_t>(type)];
        push(perf.roundsInMagazineArg,
             gun.getCartridgesInMagazineArg(ammunition.maxRoundsInMagazine, ammunition.roundsInMagazine),
             ANIMVAL_LINEAR);
    }
    else if (type != -1)
        CDebugInfo::errorMessage(AR::kAssert, true, true, __LINE__, AF::kGunsAnimation, "%s", AT::kAssert);
    push(perf.hideAmmunitionArg, gun.getHideAmmunitionArg(), CMD_STATE);
    push(perf.azimuthDeviationArg, gun.getAzimuthDeviation() * kRadiansToTurns + 0.5, ANIMVAL_LINEAR);
    push(perf.elevationDeviationArg, gun.getElevationDeviation() * kRadiansToTurns + 0.5, ANIMVAL_LINEAR);
    push(perf.reloadingArg, gun.getReLoadingPosition(), kReloadFlags);

    for (int32_t i = 0; i < gun.getGunDrawAnimationCount(); ++i)
    {
        const Kestrin::CGunDrawAnimation* animation = gun.getGunDrawAnimation(i);
        if (!animation)
        {
            CDebugInfo::errorMessage(AR::kAssert, true, true, __LINE__, AF::kGunsAnimation, "%s", AT::kAssert);
            continue;
        }
        push(animation->getDrawArgumentIdx(), gun.getGunDrawAnimationValue(i),
             animation->isSmoothAsPeriodic() ? ANIMVAL_CYCLIC : ANIMVAL_LINEAR);
    }

    if (slot.reservedMagazinesArg >= 0)
    {
        const double m = slot.maxReservedMagazines;
        double value = 1;
        if (m > 0.5)
        {
            const double s = 1 / (m + 1);
            value = belt ? 1 - (belt->getNumMagazines(gun.getCurrentBeltElement()) - 1 + 0.5) * s : 1 - s / 2;
        }
        push(slot.reservedMagazinesArg, value, CMD_STATE);
    }

    const int32_t rounds = std::max(belt ? gun.getRoundsLeft() : 0, 0);
    push(slot.flashArg, slot.flashPhase, 0);
    if (k < kRoundsArgGuns)
        push(kRoundsArg + 10 * k, rounds * kRoundsArgScale, CMD_STATE);
}

void CPlane::gunCountersAnimation(int32_t k, std::array<bool, kPlaneGuns>& lowAmmunition)
{
    const int32_t type = m_planeType;
    const uint32_t mods = m_uWeaponMode;
    const auto C = [this, k](int32_t gun, int32_t slot, int32_t size) {
        if (k == gun)
            cylindricalAmmoCounterAnimation(gun, slot, size);
    };
    const auto D = [this, k](int32_t gun, int32_t slot) {
        if (k == gun)
            gunReadyCounterArg(gun, slot);
    };
    const auto L = [this, k](int32_t gun, int32_t slot) {
        if (k == gun)
            gunReadyLampArg(gun, slot);
    };
    const bool mode6 = m_pAeroplane && m_pAeroplane->isWeaponModeInstalled(kType55WeaponMode);

    // Cylinder counters.
    if (isAmong(kCounterTypes500, type))
    {
        C(0, 0, 500);
        C(1, 1, 500);
        C(2, 2, 200);
    }
    else if (type == 4)
    {
        if (mods & kModBit20)
        {
            setArgCommandByte(kCylinderPosition, 0, 1.0f);
            setArgCommandByte(kCylinderPosition, 1, 1.0f);
        }
        else
        {
            C(0, 0, 0);
            C(1, 1, 0);
        }
    }
    else if (isAmong(kCounterTypes1000, type))
    {
        C(0, 0, 1000);
        C(1, 1, 1000);
        C(2, 2, 500);
        C(3, 3, 500);
        if (type == 24 && (mods & kModBit20))
        {
            C(5, 0, 500);
            C(7, 1, 500);
        }
    }
    else if (type == 11)
    {
        C(0, 0, 475);
        C(1, 1, 475);
        C(2, 2, 100);
        C(3, 3, 100);
    }
    else if (type == 25)
    {
        const int32_t n = (mods & kModBit40) ? 100 : 500;
        C(4, 0, n);
        C(5, 1, n);
    }
    else if (type == 37)
    {
        if (mods & kModBit20)
            C(k, k, 500);
        else if (k >= 2)
            C(k, k - 2, (mods & kModBit02) && k > 3 ? 100 : 500);
    }
    else if (type == 55)
    {
        if (mode6)
        {
            C(0, 0, 100);
            C(3, 1, 100);
        }
        else
        {
            C(1, 0, 100);
            C(2, 1, 100);
        }
    }
    else if (type == 56)
        C(2, 2, 500);
    else if (type == 61)
        C(1, 1, 30);
    else if (type == 68)
        C(k, k >= 2 && k <= 5 ? k - 2 : 0, 500);

    // Drums.
    if (isAmong(kDrumTypes4, type) && k < 4)
        D(k, k);
    else if (isAmong(kDrumTypes3, type) && k < 3)
        D(k, k);
    if (type == 24 && (mods & kModBit20))
    {
        D(5, 0);
        D(7, 1);
    }
    else if (type == 25)
    {
        D(4, 4);
        D(5, 5);
    }
    else if (type == 37)
    {
        if (mods & kModBit20)
            D(k, k);
        else if (k >= 2)
            D(k, k - 2);
    }
    else if (type == 55)
    {
        if (mode6)
        {
            D(0, 0);
            D(3, 1);
        }
        else
        {
            D(1, 0);
            D(2, 1);
        }
    }
    else if (type == 56)
        D(2, 2);
    else if (type == 68)
        D(k, k >= 2 && k <= 5 ? k - 2 : 0);

    // Ready lamps.
    if (isAmong(kLampTypes34, type))
    {
        L(3, 0);
        L(4, 1);
    }
    else if (type == 9)
    {
        L(4, 0);
        L(5, 1);
    }
    else if (type == 14 && k < 4)
        L(k, k);
    else if (type == 24)
    {
        if (mods & kModBit10)
        {
            L(4, 0);
            L(5, 1);
        }
        else if (mods & kModBit20)
        {
            L(0, 0);
            L(1, 1);
            L(4, 2);
            L(6, 3);
        }
    }
    else if (type == 37 && !(mods & kModBit20))
    {
        L(0, 0);
        L(1, 1);
    }
    else if (type == 56 && k != 2)
        L(k, k);
    else if (type == 68)
        L(k, k < 6 ? k : k - 6);
    else if (type == 4 && (mods & kModBit20))
        L(k, k);

    // Digit wheels.
    int32_t pair = -1;
    if ((type == 9 || type == 24) && (k == 4 || k == 5))
        pair = 4;
    else if ((type == 14 || (type == 11 && (mods & kModBit10))) && (k == 2 || k == 3))
        pair = 2;
    if (pair >= 0)
    {
        gunBulletsDigitsCountersSimulate(k);
        const SPlaneGun& a = m_aGuns[static_cast<size_t>(pair)];
        const SPlaneGun& b = m_aGuns[static_cast<size_t>(pair + 1)];
        setArgCommandByte(kWheelPosition, 0, static_cast<float>(wheel(a, 0)));
        setArgCommandByte(kWheelPosition, 1, static_cast<float>(wheel(a, 1)));
        setArgCommandByte(kWheelPosition, 2, static_cast<float>(wheel(b, 0)));
        setArgCommandByte(kWheelPosition, 3, static_cast<float>(wheel(b, 1)));
        setArgCommandByte(kHundredsPosition, 0, static_cast<float>(wheel(a, 2)));
        setArgCommandByte(kHundredsPosition, 1, static_cast<float>(wheel(b, 2)));
        const SPlaneGun& own = m_aGuns[static_cast<size_t>(k)];
        if ((type == 11 || type == 14) && own.gun && own.gun->getRoundsLeft() < kLowAmmunition)
            lowAmmunition[static_cast<size_t>(k)] = true;
    }

    // The low-ammunition lamps of type 11 while the guns have power.
    if (type == 11 && (k == 2 || k == 3) && m_pAeroplane)
    {
        const Kestrin::CCockpitInstruments* cockpit = m_pAeroplane->getPointerToCockpitInstruments();
        if (cockpit)
        {
            const bool power = cockpit->getLampSupply(0) > kGunPowerOn;
            setArgCommandByte(kLampPosition, k, power && lowAmmunition[static_cast<size_t>(k)] ? 1.0f : 0.0f);
        }
    }

    // Further cockpit rows of some types, at every gun.
    if (!m_pAeroplane)
        return;
    const Kestrin::CAeroplane& a = *m_pAeroplane;
    const auto A = [&a](int32_t n) { return static_cast<float>(a.getDrawArgument(n)); };
    if (type == 15 || type == 25)
    {
        for (int32_t s = 0; s < 4; ++s)
            setArgCommandByte(kDrumPosition, s, A(9136 + s));
        setArgCommandByte(kLampPosition, 0, A(9140));
        setArgCommandByte(kLampPosition, 1, A(9141));
        if (type == 15)
        {
            setArgCommandByte(kWheelPosition, 0, A(9034));
            setArgCommandByte(kWheelPosition, 1, A(9035));
            setArgCommandByte(kWheelPosition, 2, A(9134));
            setArgCommandByte(kWheelPosition, 3, A(9135));
        }
    }
    else if (type == 29)
        for (int32_t s = 0; s < 4; ++s)
            setArgCommandByte(kLampPosition, s, A(9091 + 100 * s));
}

void CPlane::cylindricalAmmoCounterAnimation(int32_t gun, int32_t slot, int32_t size)
{
    // A gun beyond the slots is refused as a negative one is.
    if (gun < 0 || gun >= kPlaneGuns || slot < 0 || slot > 3 || size < 0)
    {
        CDebugInfo::errorMessage(AR::kBadArgument, true, true, __LINE__, AF::kCylindricalCounter, "%s",
                                 AT::kCounterArgument);
        return;
    }
    const int32_t type = getGunAmmunitionIndex(gun);
    const Kestrin::CGun* weapon = m_aGuns[static_cast<size_t>(gun)].gun.get();
    double rounds = weapon && weapon->getAmmunitionBelt() ? std::max(weapon->getRoundsLeft(), 0) : 0;
    if (type == -1)
        return;
    if (type < 0 || type >= kGunAmmunitionKinds)
    {
        CDebugInfo::errorMessage(AR::kOutOfRange, true, true, __LINE__, AF::kCylindricalCounter, "%s",
                                 AT::kCounterAmmunition);
        return;
    }
    if (size > 0 && size < rounds)
        rounds -= size;
    double capacity = size;
    if (size == 0)
    {
        const SGunAmmunition& ammunition = m_aGunAmmunition[static_cast<size_t>(type)];
        capacity = static_cast<double>(ammunition.reservedMagazines + 1) * ammunition.maxRoundsInMagazine;
        if (capacity == 0)
        {
            CDebugInfo::errorMessage(AR::kDivideByZero, true, true, __LINE__, AF::kCylindricalCounter, "%s",
                                     AT::kCounterSize);
            return;
        }
    }
    setArgCommandByte(kCylinderPosition, slot, static_cast<float>(1 - std::min(rounds / capacity, 1.0)));
}
} // namespace SimulationSystem
