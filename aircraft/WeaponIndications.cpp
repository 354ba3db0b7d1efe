// What the aircraft tells the cockpit and outside devices of its weapons:
// the guns' block of the instrument record, the cockpit's lists of the
// bomb and rocket slots with the stores counted aboard, and the telemetry
// records of the engines, guns and gear posts.
#include "aircraft/Plane.h"
#include "aircraft/PlaneAssert.h"
#include "aircraft/PlaneMessages.h"

#include "ballistics/AttachedObject.h"
#include "ballistics/Ballistics.h"
#include "ballistics/ClusterBallistics.h"
#include "ballistics/stores/DropFuelTank.h"
#include "ballistics/stores/ParachutedContainer.h"

#include "platform/core/ChangedStore.h"
#include "platform/input/Telemetry.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/DebugInfo.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

namespace
{
// The instruments show the stores only once the aircraft has settled (s).
constexpr double kPayloadListsAge = 0.1;
// These limits cap how many engine and gear records one set-up sends. Engines or posts beyond them
// are reported and left out, so an aircraft with six engines sends records 0 to 3.
constexpr int32_t kTelemetryEngines = 4;
constexpr int32_t kTelemetryGears = 4;
// Telemetry record kinds and sizes (bytes, packed little-endian).
constexpr int32_t kTelemetryEngine = 1;
constexpr int32_t kTelemetryGun = 2;
constexpr int32_t kTelemetryGear = 3;
// Each size is the sum of the fields put into the record: 2 + 2 + 4 * 4 = 20 for an engine, 2 + 5
// * 4 = 22 for a gun, 2 + 2 + 3 * 4 = 16 for a gear post. A field added to a record must be added
// here too.
constexpr uint32_t kEngineRecordSize = 20;
constexpr uint32_t kGunRecordSize = 22;
constexpr uint32_t kGearRecordSize = 16;

// Writes value at offset of a record.
template <typename T>
void put(uint8_t* record, size_t offset, T value)
{
    // A byte copy, because the gun record's floats start at offset 2 and so are not aligned. The
    // offset is not checked against the record's size: the caller must keep the whole value inside
    // it.
    std::memcpy(record + offset, &value, sizeof value);
}

// Whether a slot's bombs count in the aircraft's type's list (some racks
// list their carriers beside the stores they carry).
bool isSkippedRackSlot(int32_t type, int32_t slot, int32_t listed)
{
    // With fewer than three bomb slots listed nothing is skipped, whatever the type.
    if (listed < 3)
        return false;
    // The numbers below are payload slot indices as the list stores them, not places in the list.
    switch (type)
    {
    case 52:
    case 62:
        return slot == 5 || slot == 6;
    case 54:
        return slot == 4 || slot == 5;
    case 57:
        return slot == 14 || slot == 15;
    case 65:
        return slot == 8 || slot == 9;
    default:
        return false;
    }
}
} // namespace

// Runs in two halves: first the guns, gathered into local arrays, then the stores, whose totals
// come from building or updating the cockpit's lists. Without cockpit instruments it returns
// quietly and neither half is done.
void CPlane::setWeaponInfoToAeroplaneInstruments()
{
    const char* function = PlaneFunction::kSetWeaponInfo;
    if (!m_pAeroplane)
    {
        reportPlaneAssert(function, __LINE__);
        return;
    }
    Kestrin::SInstruments* instruments = m_pAeroplane->getPointerToInstruments();
    if (!instruments)
    {
        reportPlaneAssert(function, __LINE__);
        return;
    }
    Kestrin::CCockpitInstruments* cockpit = m_pAeroplane->getPointerToCockpitInstruments();
    if (!cockpit)
        return;
    // The weapon block is made aside and stored field by field where it
    // changed: mostly it reads as the tick before, and its lines stay clean.
    int32_t totalRounds = 0;
    // The arrays start at zero, so entries past the last gun present clear what an earlier tick
    // left there, for example after a gun has been removed.
    decltype(instruments->gunRounds) gunRounds{};
    decltype(instruments->gunState) gunState{};
    decltype(instruments->gunDamaged) gunDamaged{};
    decltype(instruments->gunHeat) gunHeat{};
    // Guns are packed: the n-th gun present takes index n.
    // A gun lies only in a slot ever taken: the others are not read at all.
    int32_t n = 0;
    // Each pass takes the lowest set bit and then clears it, so the slots come in rising order:
    // with bits 1 and 3 set (binary 1010) the loop visits slot 1, then slot 3, and ends.
    for (uint32_t slots = m_uGunSlotsTaken; slots != 0; slots &= slots - 1)
    {
        const SPlaneGun& gun = m_aGuns[static_cast<size_t>(std::countr_zero(slots))];
        if (!gun.gun)
            continue;
        // A gun without an ammunition belt still takes its index, with all its fields left at
        // zero, so the guns after it keep their places.
        if (gun.gun->getAmmunitionBelt())
        {
            const int32_t rounds = gun.gun->getRoundsLeft();
            if (rounds > 0)
            {
                totalRounds += rounds;
                gunRounds[n] = rounds;
            }
            // The gun is out of action once the part that carries it has gone.
            gunDamaged[n] = gun.itemPresent ? 0 : 1;
            // 1 is ready to fire, 2 is reloading, 0 is neither. Readiness is asked first and wins
            // over reloading.
            gunState[n] = gun.gun->isReadyForFire() ? 1 : (gun.gun->isReloading() ? 2 : 0);
            gunHeat[n] = 0;
        }
        ++n;
    }
    core::storeChanged(instruments->totalRounds, totalRounds);
    core::storeChanged(instruments->gunRounds, gunRounds);
    core::storeChanged(instruments->gunState, gunState);
    core::storeChanged(instruments->gunDamaged, gunDamaged);
    core::storeChanged(instruments->gunHeat, gunHeat);
    core::storeChanged(instruments->gunCount, n);

    int32_t bombs = 0, rockets = 0, containers = 0;
    // Until then the lists are left untouched and all three counts go out as zero.
    if (m_pAeroplane->getSimulatedTime() > kPayloadListsAge)
    {
        Kestrin::SPayloadLists& lists = cockpit->getPayloadLists();
        // A negative slot count marks lists not built yet. Building stores zero or more there, so
        // the following ticks only update.
        if (lists.m_nBombSlots < 0)
            buildPayloadLists();
        else
            updatePayloadLists();
        bombs = lists.m_nBombSlots >= 0 ? m_iListedBombs : 0;
        rockets = m_iListedRockets;
        containers = lists.m_nContainers;
    }
    Kestrin::CStoresRelease& release = *m_pAeroplane->getPointerToStoresRelease();
    release.setBombs(bombs);
    release.setRockets(rockets);
    release.setContainers(containers);
}

// Counts the stores of the list entry that begins at this slot and sets next to the first slot
// after the entry. It adds to containers without clearing it, so the caller must start that count
// at zero. The caller also makes sure that the slot is attached.
int32_t CPlane::countBombsOf(int32_t slot, int32_t& next, int32_t& containers) const
{
    next = slot + 1;
    const SPayloadSlotState& state = m_Stores->slots[static_cast<size_t>(slot)];
    // An attached slot with no store object counts as one store.
    if (!state.store)
        return 1;
    if (dynamic_cast<const CClusterBallistics*>(state.store))
    {
        // A cluster group counts its slots' stores together.
        const int32_t group = m_Config.payloadSlots[static_cast<size_t>(slot)].bombDoor;
        // The group is a run of adjacent attached cluster slots with the same bombDoor value; the
        // first slot that differs ends it. If slots 3, 4 and 5 match and hold two items each, the
        // result is 6 and next becomes 6. Whether a slot is in use is tested before its record is
        // read.
        int32_t count = state.store->getItemCount();
        while (isPayloadSlotInUse(m_Config, next) && m_Stores->slots[static_cast<size_t>(next)].state == SLOT_ATTACHED &&
               dynamic_cast<const CClusterBallistics*>(m_Stores->slots[static_cast<size_t>(next)].store) &&
               m_Config.payloadSlots[static_cast<size_t>(next)].bombDoor == group)
        {
            count += m_Stores->slots[static_cast<size_t>(next)].store->getItemCount();
            ++next;
        }
        return count;
    }
    // A container is counted by slot here, while its items also go into the bombs' total below.
    if (dynamic_cast<const CParachutedContainer*>(state.store))
        ++containers;
    return state.store->getItemCount();
}

// Makes both lists from nothing by walking the payload slots up to the first one not in use. Slots
// that are not attached and drop tanks get no entry; a cluster group gets one entry, under its
// first slot.
void CPlane::buildPayloadLists()
{
    Kestrin::SPayloadLists& lists = m_pAeroplane->getPointerToCockpitInstruments()->getPayloadLists();
    int32_t bombs = 0, rockets = 0, containers = 0, nBombs = 0, nRockets = 0;
    // The flag is kept with the stores and shared by both lists, so the message comes once,
    // however many slots find no room.
    auto reportFull = [this]() {
        // The lists have room for so many entries: the rest are not listed.
        if (std::exchange(m_Stores->listOverflowReported, true))
            return;
        CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, PlaneFunction::kSetWeaponInfo,
                                 PlaneText::kPayloadListFull, Kestrin::SPayloadLists::kEntries, getModelName().c_str());
    };
    // The loop has no step of its own: countBombsOf may move next past a whole cluster group,
    // whose slots would otherwise be listed and counted again.
    for (int32_t s = 0; isPayloadSlotInUse(m_Config, s);)
    {
        const SPayloadSlotState& slot = m_Stores->slots[static_cast<size_t>(s)];
        int32_t next = s + 1;
        // Rockets must be tested first, since the branch below takes every other attached store
        // except a drop tank. That includes an attached slot without a store object, because a
        // cast of null gives null.
        if (slot.state == SLOT_ATTACHED && dynamic_cast<const CRocket*>(slot.store))
        {
            if (nRockets < Kestrin::SPayloadLists::kEntries)
            {
                lists.m_aRocketSlots[nRockets] = s;
                lists.m_aRocketPresent[nRockets] = 1;
                ++nRockets;
                ++rockets;
            }
            else
                reportFull();
        }
        else if (slot.state == SLOT_ATTACHED && !dynamic_cast<const CDropFuelTank*>(slot.store))
        {
            // Stores that find no room are left out of the total as well as the list.
            if (nBombs < Kestrin::SPayloadLists::kEntries)
            {
                lists.m_aBombSlots[nBombs] = s;
                lists.m_aBombPresent[nBombs] = 1;
                ++nBombs;
                bombs += countBombsOf(s, next, containers);
            }
            else
                reportFull();
        }
        s = next;
    }
    // Storing this count, even as zero, is what marks the lists as built.
    lists.m_nBombSlots = nBombs;
    lists.m_nRocketSlots = nRockets;
    lists.m_nContainers = containers;
    m_iListedBombs = bombs;
    m_iListedRockets = rockets;
}

// Recounts the stores and refreshes the present flags, but never adds, removes or moves an entry,
// so an index into a list keeps its meaning after stores have gone.
void CPlane::updatePayloadLists()
{
    Kestrin::SPayloadLists& lists = m_pAeroplane->getPointerToCockpitInstruments()->getPayloadLists();
    int32_t bombs = 0, rockets = 0, containers = 0;
    // The count is read back from the cockpit's record, so it is limited to the arrays' length
    // before it is used.
    const int32_t nBombs = std::min(lists.m_nBombSlots, Kestrin::SPayloadLists::kEntries);
    for (int32_t i = 0; i < nBombs; ++i)
    {
        const int32_t s = lists.m_aBombSlots[i];
        // The slot number also comes from the cockpit's record and is checked before it indexes
        // the stores. A bad entry is reported and passed over, but stays in the list.
        if (s < 0 || s >= kPayloadSlots)
        {
            reportPlaneAssert(PlaneFunction::kSetWeaponInfo, __LINE__);
            continue;
        }
        // For type 54 with six slots listed, slots 4 and 5 add nothing; with two listed they would
        // count. A skipped entry keeps its present flag as it was.
        if (isSkippedRackSlot(m_planeType, s, nBombs))
            continue;
        if (m_Stores->slots[static_cast<size_t>(s)].state == SLOT_ATTACHED)
        {
            // The call needs next, but its result is not used: a cluster group already has just
            // one entry here.
            int32_t next = 0;
            bombs += countBombsOf(s, next, containers);
            lists.m_aBombPresent[i] = 1;
        }
        else if (lists.m_aBombPresent[i] == 1)
        {
            // The present flag makes this happen once, on the update that first finds the store
            // gone. The selector is put to -1 only if no bombs remain in a release sequence at
            // that moment, so a running sequence keeps it.
            lists.m_aBombPresent[i] = 0;
            if (m_Stores->bombSequence.remaining == 0)
                lists.m_iBombSelector = -1;
        }
    }
    const int32_t nRockets = std::min(lists.m_nRocketSlots, Kestrin::SPayloadLists::kEntries);
    for (int32_t i = 0; i < nRockets; ++i)
    {
        const int32_t s = lists.m_aRocketSlots[i];
        if (s < 0 || s >= kPayloadSlots)
        {
            reportPlaneAssert(PlaneFunction::kSetWeaponInfo, __LINE__);
            continue;
        }
        if (m_Stores->slots[static_cast<size_t>(s)].state == SLOT_ATTACHED)
        {
            // The flag returns to 1 if the slot is attached again. A rocket slot counts as one,
            // whatever its store's item count.
            lists.m_aRocketPresent[i] = 1;
            ++rockets;
        }
        else if (lists.m_aRocketPresent[i] == 1)
        {
            lists.m_aRocketPresent[i] = 0;
            if (m_Stores->rocketSequence.remaining == 0)
                lists.m_iRocketSelector = -1;
        }
    }
    lists.m_nContainers = containers;
    m_iListedBombs = bombs;
    m_iListedRockets = rockets;
}

// Sends one event for each engine, gun and gear post, in that order. A missing owner or aeroplane
// ends the set-up before anything is sent; later faults are reported and cost only the record or
// group concerned.
void CPlane::setupTelemetry(inputinterface::ITelemetryDevice* device)
{
    const char* function = PlaneFunction::kSetupTelemetry;
    if (!device)
        return;
    if (!getOwner())
    {
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function, "%s", PlaneText::kOwnerNull);
        return;
    }
    if (!m_pAeroplane)
    {
        reportNoAeroplane(function, __LINE__);
        return;
    }
    CControlled::setupTelemetry(device);
    const std::string model = getModelName();

    int32_t engines = m_nEngines;
    if (engines > kTelemetryEngines)
    {
        CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, function, PlaneText::kTelemetryEngines,
                                 kTelemetryEngines, model.c_str());
        engines = kTelemetryEngines;
    }
    for (int32_t e = 0; e < engines; ++e)
    {
        uint8_t record[kEngineRecordSize] = {};
        const SEngineAirWash& wash = m_aAirWash[e];
        // The index goes in twice. The gear records have the same two places for a running number
        // and the post's own index; engines are never skipped, so here the two are equal.
        put<uint16_t>(record, 0, static_cast<uint16_t>(e));
        put<uint16_t>(record, 2, static_cast<uint16_t>(e));
        // The point is moved by 1 along the first axis, down for a positive wash radius and up
        // otherwise: 2.5 becomes 1.5 or 3.5.
        put<float>(record, 4, static_cast<float>(wash.radius > 0 ? wash.position[0] - 1 : wash.position[0] + 1));
        put<float>(record, 8, static_cast<float>(wash.position[1]));
        put<float>(record, 12, static_cast<float>(wash.position[2]));
        const Kestrin::CEngine* engine = m_pAeroplane->getPointerToEngine(e);
        const Kestrin::CAirscrew* rotor = engine ? engine->getConstPointerToRotor() : nullptr;
        if (!rotor)
            CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function, PlaneText::kTelemetryRotor,
                                     e + 1, model.c_str());
        // An engine without a rotor is reported, yet its record still goes out, with a speed of
        // zero.
        put<float>(record, 16, rotor ? static_cast<float>(rotor->getRPM()) : 0.0f);
        device->event(kTelemetryEngine, record, kEngineRecordSize);
    }

    // Gun records need the guns initialised, the payload set and a valid payload variant, since
    // the variant gives each gun's ammunition. If one is lacking, this group is left out and the
    // gear posts still follow.
    if (!m_bGunsInitialised || !m_bPayloadSet)
        CDebugInfo::errorMessage(PlaneResult::kGunData, true, true, __LINE__, function, "%s",
                                 PlaneText::kTelemetryGunsNotReady);
    else if (m_iPayloadVariant < 0 || m_iPayloadVariant >= kPayloadVariants)
    {
        // -1 stands for no variant and is passed over without a message; any other value out of
        // range is reported.
        if (m_iPayloadVariant != -1)
            CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, function,
                                     PlaneText::kTelemetryPayloadOutOfRange, kPayloadVariants - 1, m_iPayloadVariant,
                                     model.c_str());
    }
    else
        for (int32_t g = 0; g < kPlaneGuns; ++g)
        {
            const SPlaneGun& gun = m_aGuns[static_cast<size_t>(g)];
            if (!gun.taken || !gun.ammunitionLoaded)
                continue;
            if (!gun.gun || !gun.currentPosition)
            {
                CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function,
                                         PlaneText::kTelemetryGunNull, g + 1, model.c_str());
                continue;
            }
            // -1 means no ammunition for this gun in the variant. It passes the range check
            // without a message and is skipped just below.
            const int32_t kind = m_Config.payloadVariants[static_cast<size_t>(m_iPayloadVariant)].gunAmmunition[static_cast<size_t>(g)];
            if (kind < -1 || kind >= kGunAmmunitionKinds)
            {
                CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, function,
                                         PlaneText::kTelemetryAmmunitionOutOfRange, kGunAmmunitionKinds - 1, kind, g,
                                         model.c_str());
                continue;
            }
            if (kind == -1 || !m_apItems || gun.attachItem < 0 || gun.attachItem >= m_nItems)
                continue;
            // The gun's position is relative to the item that carries it, so that item converts
            // it.
            double acs[3];
            (*m_apItems)[static_cast<size_t>(gun.attachItem)]->calcPosition_bcsByPosition_ocs(
                gun.currentPosition->getPosition(), acs);
            const SGunAmmunition& ammunition = m_aGunAmmunition[static_cast<size_t>(kind)];
            uint8_t record[kGunRecordSize] = {};
            // This is the slot number, so it can have gaps, unlike the packed gun index of the
            // instruments.
            put<uint16_t>(record, 0, static_cast<uint16_t>(g));
            put<float>(record, 2, static_cast<float>(acs[0]));
            put<float>(record, 6, static_cast<float>(acs[1]));
            put<float>(record, 10, static_cast<float>(acs[2]));
            put<float>(record, 14, static_cast<float>(ammunition.roundMass));
            // The bullet speed is looked up for the gun's model with the first object of its
            // ammunition kind.
            put<float>(record, 18, static_cast<float>(readBulletSpeed(getOwner(), gun.gun->getModelName().c_str(),
                                                                      ammunition.objects[0].c_str())));
            device->event(kTelemetryGun, record, kGunRecordSize);
        }

    Kestrin::CLandingGear* gear = m_pAeroplane->getPointerToLandingGear();
    if (!gear)
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function, PlaneText::kTelemetryNoGear,
                                 model.c_str());
    else
    {
        int32_t posts = gear->getNumGearItems();
        if (posts > kTelemetryGears)
        {
            CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, function, PlaneText::kTelemetryGears,
                                     kTelemetryGears, model.c_str());
            posts = kTelemetryGears;
        }
        // Numbers only the posts really sent: if post 1 of three is missing, posts 0 and 2 go out
        // with sequence 0 and 1.
        uint16_t sequence = 0;
        for (int32_t j = 0; j < posts; ++j)
        {
            if (!gear->getPointerToGearPost(j))
            {
                CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function,
                                         PlaneText::kTelemetryNoPost, j, model.c_str());
                continue;
            }
            // The post's wheel is the wheel record of the same place.
            double position[3] = {0, 0, 0};
            // A post without a wheel record is reported but still sent, with its position left at
            // zero. Otherwise the wheel's place with the strut extended is used.
            if (j < m_nWheels)
                std::copy(m_aWheels[j].posExtended, m_aWheels[j].posExtended + 3, position);
            else
                CDebugInfo::errorMessage(PlaneResult::kNotFound, true, true, __LINE__, function,
                                         PlaneText::kTelemetryNoWheel, j, model.c_str());
            uint8_t record[kGearRecordSize] = {};
            put<uint16_t>(record, 0, sequence++);
            put<uint16_t>(record, 2, static_cast<uint16_t>(j));
            put<float>(record, 4, static_cast<float>(position[0]));
            put<float>(record, 8, static_cast<float>(position[1]));
            put<float>(record, 12, static_cast<float>(position[2]));
            device->event(kTelemetryGear, record, kGearRecordSize);
        }
    }
    // Set once the end is reached, even if some records were left out on the way; the early
    // returns above leave it unchanged.
    m_bTelemetryReady = true;
}
} // namespace SimulationSystem
