// The guns' sound variables: the carriages' swings and the guns' handling
// (loading, cocking, snapping), the guns' sound records, and the fire of
// the guns by shot sound type outside and by gun sound index inside.
#include "aircraft/Plane.h"

#include "aircraft/PlaneMessages.h"
#include "aircraft/PlaneSoundMessages.h"
#include "aircraft/PlaneSoundVariables.h"

#include "platform/physics/DebugInfo.h"
#include "platform/physics/Guns.h"

#include <algorithm>
#include <array>
#include <bit>
#include <iterator>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

namespace
{
// The handling sounds of a gun have eight ids each, by gun sound index 1..8.
constexpr int32_t kHandlingIndices = 8;
// The carriages' two sound indices.
constexpr int32_t kCarriageIndices = 2;
// The single shot of a first-world-war gun of this shot sound type.
constexpr int32_t kContentWW1 = 2;
constexpr int32_t kSingleShotType = 3;
constexpr double kCycleAtRest = 1e-6;

// The fastest rate of fire of the firing guns by their key (0..N-1); a
// firing gun whose key lies outside is reported with its slot.
template <size_t N, class TKey, class TReport>
std::array<double, N> fastestByKey(const std::array<SPlaneGunSound, kSoundGuns>& guns, TKey key, TReport report)
{
    std::array<double, N> rates{};
    for (int32_t slot = 0; slot < kSoundGuns; ++slot)
    {
        const SPlaneGunSound& gun = guns[static_cast<size_t>(slot)];
        if (!gun.firing || !(gun.rateOfFire > 0))
            continue;
        const int32_t k = key(gun);
        if (k < 0 || k >= static_cast<int32_t>(N))
        {
            report(slot, gun);
            continue;
        }
        rates[static_cast<size_t>(k)] = std::max(rates[static_cast<size_t>(k)], gun.rateOfFire);
    }
    return rates;
}
} // namespace

void CPlane::publishGunHandling()
{
    // One trigger per carriage sound index and direction, from the first
    // carriage of the pass that sounds.
    for (const bool forward : {true, false})
    {
        std::array<bool, kCarriageIndices> seen{};
        // Carriages and guns lie only in the slots ever taken.
        for (uint32_t slots = m_uGunSlotsTaken; slots != 0; slots &= slots - 1)
        {
            const SPlaneGun& gun = m_aGuns[static_cast<size_t>(std::countr_zero(slots))];
            const Kestrin::CCarriage* carriage = gun.carriage.get();
            if (!carriage || !(forward ? carriage->isGunMovingForwardSound() : carriage->isGunMovingBackSound()))
                continue;
            const int32_t index = carriage->getGunMovingSoundIdx();
            if (index < 0 || index >= kCarriageIndices || seen[static_cast<size_t>(index)])
                continue;
            seen[static_cast<size_t>(index)] = true;
            SoundWrite::toRandomTrigger(*this, (forward ? SOUND_CARRIAGE_FORWARD_0 : SOUND_CARRIAGE_BACK_0) + 2 * index);
        }
    }
    // The handling sounds' first ids, in the order the gun's sounds are read.
    static constexpr int32_t kHandlingFirst[] = {SOUND_GUN_UNLOADING, SOUND_GUN_LOADING, SOUND_GUN_MAIN_COCKING,
                                                 SOUND_GUN_RESERVE_COCKING, SOUND_GUN_SNAPPING};
    for (uint32_t slots = m_uGunSlotsTaken; slots != 0; slots &= slots - 1)
    {
        const Kestrin::CGun* gun = m_aGuns[static_cast<size_t>(std::countr_zero(slots))].gun.get();
        if (!gun)
            continue;
        const int32_t index = gun->getGunSoundsIdx();
        const bool sounds[] = {gun->isUnLoadingAmmunitionSound(), gun->isLoadingAmmunitionSound(),
                               gun->isMainCockingSound(), gun->isReserveCockingSound(), gun->isSnappingSound()};
        static_assert(std::size(sounds) == std::size(kHandlingFirst));
        for (size_t h = 0; h < std::size(kHandlingFirst); ++h)
        {
            if (!sounds[h])
                continue;
            if (index < 1 || index > kHandlingIndices)
                CDebugInfo::errorMessage(PlaneResult::kAssert, true, true, __LINE__,
                                         SoundFunction::kPrepareSoundArguments, "%s", PlaneText::kAssert);
            else
                SoundWrite::toRandomTrigger(*this, kHandlingFirst[h] + index - 1);
        }
    }
}

void CPlane::refreshGunSoundRecords()
{
    for (size_t slot = 0; slot < m_aGuns.size(); ++slot)
    {
        // A gun lies only in a slot ever taken: the others are not read.
        const Kestrin::CGun* gun = (m_uGunSlotsTaken >> slot & 1u) != 0 ? m_aGuns[slot].gun.get() : nullptr;
        SPlaneGunSound& record = m_SoundState.guns[slot];
        if (!gun)
        {
            record.firing = 0;
            continue;
        }
        record.rateOfFire = gun->getRateOfFire();
        record.soundIndex = gun->getGunSoundsIdx();
        record.shotType = gun->getShotSoundType();
        if (m_iContentType == kContentWW1 && record.shotType == kSingleShotType && gun->isShotSound() &&
            gun->getShotCycleTime() < kCycleAtRest)
            record.singleShot.event = 1;
    }
}

int32_t CPlane::setShootingExternalSound()
{
    const auto rates = fastestByKey<kSoundShotTypes>(
        m_SoundState.guns, [](const SPlaneGunSound& gun) { return gun.shotType; },
        [](int32_t slot, const SPlaneGunSound& gun) {
            CDebugInfo::errorMessage(PlaneResult::kCalculationFailed, true, true, __LINE__,
                                     SoundFunction::kSetShootingExternalSound, SoundText::kShotTypeOutOfRange, slot + 1,
                                     kSoundShotTypes - 1, gun.shotType);
        });
    for (int32_t type = 0; type < kSoundShotTypes; ++type)
    {
        // Type 5 has no band of its own to publish.
        const bool lastType = type == kSoundShotTypes - 1;
        const int32_t id = lastType ? SOUND_FIRE_EXTERNAL_TYPE_5 : SOUND_FIRE_EXTERNAL + 3 * type;
        uint32_t& band = m_SoundState.shotTypeBands[static_cast<size_t>(type)];
        const double rate = rates[static_cast<size_t>(type)];
        if (rate > 0)
        {
            SoundWrite::toSwitch(*this, id, true);
            SoundWrite::toValue(*this, id + 1, 1.0);
            selectFireRateSoundBand(rate, band);
            if (!lastType)
                SoundWrite::toValue(*this, id + 2, band);
        }
        else
        {
            band = 0;
            SoundWrite::toSwitch(*this, id, false);
        }
    }
    // A single shot comes after the types: in its tick it takes 5244 and 5245.
    for (SPlaneGunSound& gun : m_SoundState.guns)
        if (gun.singleShot.event)
        {
            gun.singleShot.event = 0;
            SoundWrite::toToggledTrigger(*this, gun.singleShot.toggle, SOUND_SINGLE_SHOT);
            SoundWrite::toValue(*this, SOUND_SINGLE_SHOT_VALUE, 1.0);
        }
    return 0;
}

int32_t CPlane::setShootingInternalSound()
{
    // Gun sound indices 1..10 at 0..9.
    const auto rates = fastestByKey<kSoundGunIndices>(
        m_SoundState.guns, [](const SPlaneGunSound& gun) { return gun.soundIndex - 1; },
        [](int32_t slot, const SPlaneGunSound& gun) {
            CDebugInfo::errorMessage(PlaneResult::kCalculationFailed, true, true, __LINE__,
                                     SoundFunction::kSetShootingInternalSound, SoundText::kGunIndexOutOfRange, slot + 1,
                                     kSoundGunIndices - 1, gun.soundIndex - 1);
        });
    for (int32_t index = 0; index < kSoundGunIndices; ++index)
    {
        const int32_t id = SOUND_FIRE_INTERNAL + 2 * index;
        uint32_t& band = m_SoundState.gunIndexBands[static_cast<size_t>(index)];
        const double rate = rates[static_cast<size_t>(index)];
        if (rate > 0)
        {
            SoundWrite::toSwitch(*this, id, true);
            SoundWrite::toValue(*this, id + 1, selectFireRateSoundBand(rate, band));
        }
        else
        {
            band = 0;
            SoundWrite::toSwitch(*this, id, false);
        }
    }
    return 0;
}
} // namespace SimulationSystem
