// Field maintenance: an aircraft that stands still near a friendly service
// provider with its engines stopped is refuelled and re-armed on the crew's
// request and repaired by itself. The damage component hands over the
// services' levels every 64 ticks; this step decides every tick for each
// service whether it is offered, needed, waiting or running, and does the
// work through the physics aeroplane's parts, one component at a time.
#include "aircraft/Plane.h"

#include "aircraft/PlaneMaintenanceMessages.h"
#include "aircraft/PlaneMessages.h"

#include "characters/BotCharacter.h"
#include "collision/ConvexInstance.h"
#include "collision/bodies/DamageGroups.h"
#include "objects/Bot.h"

#include "platform/core/ChangedStore.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/DebugInfo.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;
namespace MF = MaintenanceFunction;
namespace MT = MaintenanceText;

namespace
{
// Service levels of the maintenance word.
constexpr int32_t kLevelHealing = 1;
// These numbers are positions of four-bit fields in the maintenance word, counted from the lowest:
// re-arming is bits 8 to 11, refuelling bits 12 to 15 and repair bits 16 to 19.
constexpr int32_t kLevelRearm = 2;
constexpr int32_t kLevelRefuel = 3;
constexpr int32_t kLevelRepair = 4;
// Re-arm stages: guns, the crew's weapons, then the payload slots by store
// kind: parachuted containers, other stores, rockets.
constexpr uint8_t kRearmGuns = 1;
constexpr uint8_t kRearmCrew = 2;
// The three payload stages have to stay consecutive and end with the rockets, because reArmSlots
// moves on by adding one and ends the re-arming at kRearmRockets.
constexpr uint8_t kRearmContainers = 3;
constexpr uint8_t kRearmStores = 4;
constexpr uint8_t kRearmRockets = 5;
// A gun re-arming in its service state.
constexpr int32_t kServiceReArming = kServiceLastState + 1;
// The load value a slot gets to be loaded again by the payload step.
constexpr float kSlotLoadValue = 0.01f;
// Seeking service: on the ground this long, at most this speed.
constexpr double kSeekGroundTime = -5.0;
constexpr float kSeekSpeed = 50.0f;
constexpr double kStoppedRPM = 30.0;
// Repair stages (1..15) and their order; 0 none, -1 the end.
enum ERepairStage : int32_t
{
    // The numbers are used as indices: a stage's time is entry stage - 1 of the configured repair
    // times, and its successor is entry stage of kNextStage. Renumbering a stage means changing
    // both tables with it.
    RPS_NONE = 0,
    RPS_FIRES = 1,
    RPS_GEAR = 2,
    RPS_AIRFRAME = 3,
    RPS_SKIN = 4,
    RPS_ENGINES = 5,
    RPS_AIRSCREWS = 6,
    RPS_OIL = 7,
    RPS_OIL_WARMING = 8,
    RPS_COOLING = 9,
    RPS_COOLING_WARMING = 10,
    RPS_FUEL = 11,
    RPS_CONTROLS = 12,
    RPS_GUNS = 13,
    RPS_COCKPIT = 14,
    RPS_OXYGEN = 15,
    RPS_END = -1,
};
// The entry at a stage's number is the stage that follows it, and this is not the numeric order.
// The walk goes 1 to 7, then 9, 11 to 15, back to 8 and last to 10, so both warming stages come
// after all the other work.
constexpr std::array<int32_t, 16> kNextStage = {
    RPS_FIRES,      // after 0
    RPS_GEAR,       RPS_AIRFRAME, RPS_SKIN, RPS_ENGINES, RPS_AIRSCREWS, RPS_OIL, RPS_COOLING,
    RPS_COOLING_WARMING, // after 8
    RPS_FUEL,       // after 9
    RPS_END,        // after 10
    RPS_CONTROLS,   RPS_GUNS,     RPS_COCKPIT, RPS_OXYGEN,
    RPS_OIL_WARMING, // after 15
};
// The same-tick continuation walks at most this many components.
constexpr int32_t kMaxRuns = 4096;

uint32_t level(uint32_t word, int32_t k)
{
    // A field of 0 means the service is not offered. For the word 0x23000, field 3 is 3 and field
    // 4 is 2, so refuelling and repair are offered and re-arming is not.
    return (word >> (4 * k)) & 0xF;
}

double progressValue(double scale, double progress, double time)
{
    // The scale is the number of components that share the stage's time, so each takes time /
    // scale of progress. With a time of 60 and four engines, a progress of 7.5 gives 4 * 7.5 / 60
    // = 0.5, and 15 finishes the engine. A stage time of zero or less finishes a component at
    // once.
    return time > 0 ? std::min(scale * progress / time, 1.0) : 1.0;
}

int32_t leakLevelAfter(double v)
{
    // The work done is turned into falling whole levels: leaving g_NQ aside, 0 gives 3, 0.4 gives
    // 2, 0.7 gives 1 and 1 gives 0. The callers keep the result from going below 0 and only ever
    // lower the stored level to it.
    return 3 - static_cast<int32_t>(3 * v + Kestrin::g_NQ);
}
} // namespace

// Only kWorking ends the tick's loop in rePair with the repair still under way. The other results
// either run the loop again or close the repair, so a step must not return kAgain without having
// moved the index on.
enum class CPlane::ERepairRun : int32_t
{
    kWorking,  // the current component took the work and is not finished
    kAgain,    // a component finished: run again at once
    kStageDone, // the stage has no component left: the next stage at once
    kFinished, // the repair has ended
};

namespace
{
// The end of a component's step that has taken v of its work: working
// below 1, else on to the next component, from no progress, at once.
template <class TRun> TRun componentStepEnd(double v, uint32_t& index, double& progress)
{
    if (v < 1)
        return TRun::kWorking;
    // Progress beyond the component's need is dropped, not carried over. The next component then
    // starts from 0 in the same tick and is given a full rate * dt of its own.
    ++index;
    progress = 0;
    return TRun::kAgain;
}
} // namespace

double CPlane::calcServiceRate(uint32_t word, int32_t k)
{
    return static_cast<double>(decodeLogNibble(word, k));
}

// ---- seeking and conditions -------------------------------------------------

bool CPlane::needSeekForMaintain()
{
    // Without an aeroplane there is no contact timer or speed to judge by, so the answer is no and
    // the call is reported.
    if (!m_pAeroplane)
    {
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, MF::kNeedSeek, MT::kAirplaneNull,
                                 m_Config.planeClass.c_str());
        return false;
    }
    const Kestrin::SInstruments* instruments = m_pAeroplane->getPointerToInstruments();
    if (!instruments)
    {
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, MF::kNeedSeek,
                                 MT::kInstrumentsNull, getModelName().c_str());
        return false;
    }
    // The timer runs negative while the aeroplane stands on the ground.
    const double inFlight = m_pAeroplane->isInFlight() ? m_pAeroplane->getInFlightTimer()
                                                       : -m_pAeroplane->getInContactTimer();
    // Time on the ground counts as negative, so standing for 7 gives -7 and passes the limit of
    // -5, while standing for 3 gives -3 and does not. The speed is compared without its sign.
    return inFlight <= kSeekGroundTime && std::fabs(instruments->m_fIAS) <= kSeekSpeed;
}

bool CPlane::checkConditionsForMaintain()
{
    if (!m_pAeroplane)
    {
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, MF::kCheckConditions,
                                 MT::kAirplaneNull, m_Config.planeClass.c_str());
        return false;
    }
    // An empty engine slot does not hold the service up, and neither does an engine without its
    // AECS, which is reported and passed over. An aircraft with no engines meets the condition.
    for (int32_t e = 0; e < m_nEngines; ++e)
    {
        const Kestrin::CEngine* engine = m_pAeroplane->getPointerToEngine(e);
        if (!engine)
            continue;
        const Kestrin::CAECS* aecs = engine->getPointerToAECS();
        if (!aecs)
        {
            CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, MF::kCheckConditions,
                                     MT::kAECSNull, getModelName().c_str(), e + 1);
            continue;
        }
        // All three have to hold for each engine: it is off, no start is in progress and it turns
        // at no more than 30 RPM. An engine that has been shut down but is still running down
        // therefore delays the service.
        if (engine->getState() != 0 || aecs->getStartMode() != 0 || engine->getRPM() > kStoppedRPM)
            return false;
    }
    return true;
}

// ---- the step ---------------------------------------------------------------

// The resets run every tick that offers no service: each field is written
// only when it changes, so that an aircraft away from a field leaves the
// lines of its service records clean.
void CPlane::clearRearm()
{
    core::storeChanged(m_bRearmRequest, false);
    core::storeChanged(m_uRearmStage, 0);
    core::storeChanged(m_uRearmIndex, 0u);
    core::storeChanged(m_dRearmProgress, 0.0);
}

void CPlane::resetRepairStatus()
{
    // With stage, component and progress cleared, the next repair starts at the fires again. Work
    // already done on the parts is kept by the parts themselves.
    core::storeChanged(m_iRepairStage, 0);
    core::storeChanged(m_uRepairIndex, 0u);
    core::storeChanged(m_dRepairProgress, 0.0);
    if (m_pAeroplane)
        m_pAeroplane->setRepairStatus(0, 0);
}

int32_t CPlane::maintenanceStep(double dt)
{
    // A word of 0 means that no service is offered: all three states, the requests and the
    // progress are cleared and kNotExists is returned. In any other case 0 is returned, whatever
    // the single services did.
    const uint32_t word = m_uMaintenanceWord;
    if (word == 0)
    {
        core::storeChanged(m_uRefuelState, kServiceNotOffered);
        core::storeChanged(m_uRearmState, kServiceNotOffered);
        core::storeChanged(m_uRepairState, kServiceNotOffered);
        core::storeChanged(m_bRefuelRequest, false);
        clearRearm();
        resetRepairStatus();
        return PlaneResult::kNotExists;
    }
    // The engines are checked once and the result holds for all three services, which are then
    // handled independently: refuelling, re-arming and repair can all advance in one tick.
    const bool stopped = checkConditionsForMaintain();

    // Refuel.
    if (level(word, kLevelRefuel) == 0)
        m_uRefuelState = kServiceNotOffered;
    else if (!stopped)
        m_uRefuelState = kServiceEnginesRunning;
    else if (!isNeedToReFuel())
        m_uRefuelState = kServiceDone;
    else
        m_uRefuelState = m_bRefuelRequest ? kServiceRunning : kServiceWaitingForRequest;
    // The request lasts only while refuelling runs. If an engine is started or the tanks fill up,
    // it is dropped here and the crew has to ask again. reFuel may itself change the state to done
    // or not offered.
    if (m_uRefuelState == kServiceRunning)
        reFuel(calcServiceRate(word, kLevelRefuel), dt);
    else
        m_bRefuelRequest = false;

    // Re-arm.
    if (level(word, kLevelRearm) == 0)
        m_uRearmState = kServiceNotOffered;
    else if (!stopped)
        m_uRearmState = kServiceEnginesRunning;
    else
    {
        // Both queries answer 0 for a gun or slot that needs work and kNotExists for one that does
        // not, hence the comparison with 0. The search ends at the first need found.
        bool need = false;
        for (int32_t g = 0; g < kPlaneGuns && !need; ++g)
            need = isGunNeedToReArm(g) == 0;
        for (int32_t s = 0; s < kPayloadSlots && !need; ++s)
            need = isBombHolderNeedToReArm(s) == 0;
        need = need || isCrewWeaponNeedToReArm();
        m_uRearmState = !need ? kServiceDone : (m_bRearmRequest ? kServiceRunning : kServiceWaitingForRequest);
    }
    // In every state but running, the request, stage, index and progress are dropped, so an
    // interrupted re-arming begins with the guns again once it is requested anew.
    if (m_uRearmState == kServiceRunning)
        reArm(calcServiceRate(word, kLevelRearm), dt);
    else
        clearRearm();

    // Repair starts by itself.
    if (level(word, kLevelRepair) == 0)
        m_uRepairState = kServiceNotOffered;
    else if (!stopped)
        m_uRepairState = kServiceEnginesRunning;
    else
        m_uRepairState = isNeedToRepair() ? kServiceRunning : kServiceDone;
    // The need is worked out again each tick. When the repair is interrupted its stage and
    // progress are lost, but a new run passes stages with nothing left to do within the same tick
    // and so soon gets back to the damaged parts.
    if (m_uRepairState == kServiceRunning)
        rePair(calcServiceRate(word, kLevelRepair), dt);
    else
        resetRepairStatus();
    return 0;
}

// ---- refuel -----------------------------------------------------------------

bool CPlane::isNeedToReFuel()
{
    if (!m_pAeroplane)
    {
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, MF::kIsNeedToReFuel,
                                 MT::kAirplaneNull, m_Config.planeClass.c_str());
        return false;
    }
    // The pipeline system is asked first, and the classic one only when there is no pipeline. An
    // aircraft with neither is reported and counts as needing no fuel, which the step shows as
    // done.
    if (Kestrin::CPipelineSystem* pipeline = m_pAeroplane->getPointerToPipelineFuelSystem())
        return pipeline->getFillingCapacity() > 0;
    if (Kestrin::CFuelSystem* classic = m_pAeroplane->getPointerToFuelSystem())
        return classic->getFuel() < classic->getFuelSystemCapacity();
    CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, MF::kIsNeedToReFuel, MT::kFuelSystemNull,
                             getModelName().c_str());
    return false;
}

int32_t CPlane::reFuel(double rate, double dt)
{
    if (!m_pAeroplane)
        return CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, MF::kReFuel,
                                        MT::kAirplaneNull, m_Config.planeClass.c_str());
    // The comparison is written as a negation so that a rate that is not a number is refused along
    // with zero and negative ones.
    if (!(rate > 0))
    {
        m_bRefuelRequest = false;
        m_uRefuelState = kServiceNotOffered;
        return CDebugInfo::errorMessage(PlaneResult::kBadParameter, true, true, __LINE__, MF::kReFuel,
                                        MT::kReFuelRate, rate, getModelName().c_str());
    }
    Kestrin::CPipelineSystem* pipeline = m_pAeroplane->getPointerToPipelineFuelSystem();
    Kestrin::CFuelSystem* classic = pipeline ? nullptr : m_pAeroplane->getPointerToFuelSystem();
    if (!pipeline && !classic)
    {
        m_bRefuelRequest = false;
        m_uRefuelState = kServiceNotOffered;
        return CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, MF::kReFuel,
                                        MT::kFuelSystemNull, getModelName().c_str());
    }
    // Both systems are brought to the same terms, the present amount and the most that fits. The
    // pipeline system gives its free room, so its bound is the sum: 300 in the tanks and 200 free
    // make 500.
    const double current = classic ? classic->getFuel() : pipeline->getQuantity();
    const double bound = classic ? classic->getFuelSystemCapacity() : current + pipeline->getFillingCapacity();
    // A negative time step counts as zero, so refuelling cannot drain the tanks. With 300 in the
    // tanks, a rate of 2, a flow of 5 and a step of 0.02, the next amount is 300.2.
    double next = current + rate * m_Config.reFuelFlow * std::max(dt, 0.0);
    // The amount is cut to the bound, and the request ends in the same tick, so the state reads
    // done without waiting for the next one.
    if (next >= bound)
    {
        next = bound;
        m_bRefuelRequest = false;
        m_uRefuelState = kServiceDone;
    }
    // The classic system is given the new total, the pipeline system only the difference from what
    // it holds now.
    if (classic)
        classic->setFuel(next, false);
    else
        pipeline->filling(next - pipeline->getQuantity());
    return 0;
}

// ---- re-arm -----------------------------------------------------------------

// A loadout is chosen and valid; a variant out of range is reported.
bool CPlane::hasReArmablePayloadVariant(const char* function) const
{
    // A negative variant means that no loadout is chosen, which is a normal state and is not
    // reported. Only a number beyond the last variant is.
    if (m_iPayloadVariant < 0)
        return false;
    if (m_iPayloadVariant >= kPayloadVariants)
    {
        CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, function,
                                 MT::kPayloadVariantOutOfRange, kPayloadVariants - 1, m_iPayloadVariant,
                                 getModelName().c_str());
        return false;
    }
    return true;
}

int32_t CPlane::isGunNeedToReArm(int32_t g)
{
    const char* const function = MF::kIsGunNeedToReArm;
    // The comma discards the report's own result and returns kNotExists, so a bad index cannot be
    // taken for the 0 that means a need.
    if (g < 0 || g >= kPlaneGuns)
        return CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, function, MT::kGunOutOfRange,
                                        kPlaneGuns - 1, g, getModelName().c_str()),
               PlaneResult::kNotExists;
    if (!hasReArmablePayloadVariant(function))
        return PlaneResult::kNotExists;
    const SPlaneGun& gun = m_aGuns[static_cast<size_t>(g)];
    if (!gun.taken)
        return PlaneResult::kNotExists;
    if (gun.ammunitionItem < 0 || gun.ammunitionItem >= m_nItems)
    {
        CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, function,
                                 MT::kAmmunitionItemOutOfRange, m_nItems - 1, gun.ammunitionItem, g,
                                 getModelName().c_str());
        return PlaneResult::kNotExists;
    }
    // Without the table of existing items, the item that holds the ammunition is taken to be
    // there. With it, a gun whose item is gone is not re-armed.
    if (m_abItemExists && !m_abItemExists[gun.ammunitionItem])
        return PlaneResult::kNotExists;
    const int32_t kind = getGunAmmunitionIndex(g);
    if (kind >= kGunAmmunitionKinds || kind < -1)
    {
        CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, function,
                                 MT::kAmmunitionTypeOutOfRange, kGunAmmunitionKinds - 1, kind, g,
                                 getModelName().c_str());
        return PlaneResult::kNotExists;
    }
    // A kind of -1 means no ammunition is chosen for the gun, and a negative re-arm time excludes
    // the gun from re-arming. Neither is reported.
    if (kind < 0 || gun.reArmTime < 0)
        return PlaneResult::kNotExists;
    const SGunAmmunition& ammo = m_aGunAmmunition[static_cast<size_t>(kind)];
    // A full gun has the loaded magazine and the reserve: 2 reserve magazines of 60 rounds make (2
    // + 1) * 60 = 180. Any other count needs re-arming, including a higher one left from another
    // kind of ammunition.
    const int32_t full = (ammo.reservedMagazines + 1) * ammo.roundsInMagazine;
    return gun.rounds != full ? 0 : PlaneResult::kNotExists;
}

int32_t CPlane::isBombHolderNeedToReArm(int32_t s)
{
    const char* const function = MF::kIsBombHolderNeedToReArm;
    if (s < 0 || s >= kPayloadSlots)
        return CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, function,
                                        MT::kBombHolderOutOfRange, kPayloadSlots - 1, s, getModelName().c_str()),
               PlaneResult::kNotExists;
    if (!hasReArmablePayloadVariant(function))
        return PlaneResult::kNotExists;
    const SPayloadSlot& config = m_Config.payloadSlots[static_cast<size_t>(s)];
    const SPayloadSlotState& slot = m_Stores->slots[static_cast<size_t>(s)];
    // The timer test keeps a slot from being served twice: once reArmSlots has set it, the slot no
    // longer counts as a need, although its state is still empty.
    if (config.attachIdx <= 0 || slot.state != SLOT_EMPTY || slot.reloadTimer > 0)
        return PlaneResult::kNotExists;
    if (const Collision::CConvexInstance* holder = getPayloadSlotConvex(s); holder && !holder->hasFaces())
        return PlaneResult::kNotExists;
    const SPayloadVariant& variant = m_Config.payloadVariants[static_cast<size_t>(m_iPayloadVariant)];
    // An empty slot needs a store only if the chosen variant puts one there; slots that the
    // loadout leaves free are not filled.
    const bool listed = std::any_of(variant.bombs.begin(), variant.bombs.end(),
                                    [s](const SVariantBomb& bomb) { return bomb.index == s; });
    return listed ? 0 : PlaneResult::kNotExists;
}

bool CPlane::isCrewWeaponNeedToReArm()
{
    // The cast gives null for an empty seat or for a bot that is not a character, so both count as
    // no need, as does a dead crew member.
    auto characterNeeds = [](CBot* bot) {
        const auto* character = dynamic_cast<const CBotCharacter*>(bot);
        return character && character->isAlive() && character->needsHandGunReArm();
    };
    if (characterNeeds(getCrewMember()))
        return true;
    // The turrets and crewed bodies on the aircraft's sites re-arm by their
    // own maintenance through the aircraft's published word.
    for (const auto& [child, info] : getChildren())
    {
        (void)info;
        if (const auto* crewed = dynamic_cast<const CControlled*>(child); crewed && characterNeeds(crewed->getCrewMember()))
            return true;
    }
    return false;
}

int32_t CPlane::gunUnLoading(int32_t g)
{
    if (g < 0 || g >= kPlaneGuns)
        return CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, MF::kGunUnLoading,
                                        MT::kUnLoadingGunOutOfRange, kPlaneGuns - 1, g, getModelName().c_str());
    SPlaneGun& gun = m_aGuns[static_cast<size_t>(g)];
    // reArmGun calls this halfway through a gun's time. Besides releasing the belts it has to
    // leave ammunitionLoaded false, since that is what lets the second half load the gun again.
    setAmmunitionMass(g, false);
    // The engine gun lets go of its belt before the belts go.
    if (gun.gun && gun.gun->getAmmunitionBelt())
        gun.gun->unloadAmmunitionBelt();
    gun.belt.reset();
    gun.unlimitedBelt.reset();
    gun.ammunitionLoaded = false;
    return 0;
}

bool CPlane::reArmGun(double rate, double dt)
{
    // The return value tells reArm whether to run again in this tick: true after a gun is finished
    // or the stage has ended, false while a gun still takes time. Guns that need nothing are
    // passed over without using any.
    while (m_uRearmIndex < static_cast<uint32_t>(kPlaneGuns) && isGunNeedToReArm(static_cast<int32_t>(m_uRearmIndex)) != 0)
        ++m_uRearmIndex;
    if (m_uRearmIndex >= static_cast<uint32_t>(kPlaneGuns))
    {
        m_uRearmStage = kRearmCrew;
        m_uRearmIndex = 0;
        m_dRearmProgress = 0;
        return true;
    }
    const int32_t g = static_cast<int32_t>(m_uRearmIndex);
    SPlaneGun& gun = m_aGuns[static_cast<size_t>(g)];
    // An idle gun is claimed through its service state before work starts. A gun busy with another
    // service holds up the whole sequence, and no progress is added while it is waited for.
    if (gun.serviceState == kServiceIdle)
    {
        gun.serviceState = kServiceReArming;
        markGunsReason();
    }
    else if (gun.serviceState != kServiceReArming)
        return false; // busy cocking or reloading: waited for
    const double before = m_dRearmProgress;
    m_dRearmProgress += rate * dt;
    // Comparing the progress before and after the step lets the unloading happen once, in the tick
    // that crosses the middle. With a time of 20, a step from 9.9 to 10.1 unloads; the following
    // ones do not.
    if (before <= gun.reArmTime * 0.5 && m_dRearmProgress > gun.reArmTime * 0.5 && gun.taken && gun.ammunitionLoaded)
        gunUnLoading(g);
    if (m_dRearmProgress <= gun.reArmTime - Kestrin::g_NQ)
        return false;
    // Mass and cocking follow only when the loading succeeds. The gun is released to idle and the
    // index moves on in either case, so a gun that cannot be loaded does not stop the others.
    if (!gun.ammunitionLoaded && gunLoading(g, 0) == 0)
    {
        setAmmunitionMass(g, true);
        gunCockingCommand(g);
    }
    gun.serviceState = kServiceIdle;
    markGunsReason();
    ++m_uRearmIndex;
    m_dRearmProgress = 0;
    return true;
}

bool CPlane::reArmSlots(double rate, double dt)
{
    // One routine serves three stages, each walking all slots from 0 for its own kind of store.
    // This is what makes the containers come first and the rockets last, whatever slots they hang
    // on.
    const int32_t kind = m_uRearmStage == kRearmContainers ? STORE_CONTAINER
                         : m_uRearmStage == kRearmStores   ? STORE_OTHER
                                                           : STORE_ROCKET;
    auto wanted = [&](uint32_t s) {
        return m_Stores->slots[s].kind == kind && isBombHolderNeedToReArm(static_cast<int32_t>(s)) == 0;
    };
    while (m_uRearmIndex < static_cast<uint32_t>(kPayloadSlots) && !wanted(m_uRearmIndex))
        ++m_uRearmIndex;
    if (m_uRearmIndex >= static_cast<uint32_t>(kPayloadSlots))
    {
        m_uRearmIndex = 0;
        m_dRearmProgress = 0;
        // The last stage ends the whole service: clearRearm also drops the crew's request, and
        // false stops the loop in reArm, which would otherwise begin again at the guns.
        if (m_uRearmStage == kRearmRockets)
        {
            clearRearm();
            m_uRearmState = kServiceDone;
            return false;
        }
        ++m_uRearmStage;
        return true;
    }
    m_dRearmProgress += rate * dt;
    if (m_dRearmProgress <= m_Config.bombHolderReArmTime)
        return false;
    // Nothing is hung on the slot here. Setting the timer hands the slot over to the payload step
    // and also takes it out of isBombHolderNeedToReArm.
    m_Stores->slots[m_uRearmIndex].reloadTimer = kSlotLoadValue;
    ++m_uRearmIndex;
    m_dRearmProgress = 0;
    return true;
}

int32_t CPlane::reArm(double rate, double dt)
{
    if (!m_pAeroplane)
        return CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, MF::kReArm, MT::kAirplaneNull,
                                        m_Config.planeClass.c_str());
    if (!(rate > 0))
    {
        clearRearm();
        m_uRearmState = kServiceNotOffered;
        return CDebugInfo::errorMessage(PlaneResult::kBadParameter, true, true, __LINE__, MF::kReArm, MT::kReArmRate,
                                        rate, getModelName().c_str());
    }
    bool again = true;
    // Stages and components that need nothing are passed within one tick. If all guns are full and
    // the crew needs nothing, the first call already reaches the payload slots. The loop ends when
    // something takes time, or at kMaxRuns.
    for (int32_t run = 0; again && run < kMaxRuns; ++run)
    {
        switch (m_uRearmStage)
        {
        case 0:
            m_uRearmStage = kRearmGuns;
            m_uRearmIndex = 0;
            m_dRearmProgress = 0;
            break;
        case kRearmGuns:
            again = reArmGun(rate, dt);
            break;
        case kRearmCrew:
            // This stage does no work of its own. It waits until the crew's hand weapons report no
            // need, and the payload stages stay behind it for that long.
            again = !isCrewWeaponNeedToReArm();
            if (again)
            {
                m_uRearmStage = kRearmContainers;
                m_uRearmIndex = 0;
                m_dRearmProgress = 0;
            }
            break;
        default:
            again = reArmSlots(rate, dt);
            break;
        }
    }
    return 0;
}

// ---- repair: need queries ---------------------------------------------------

Kestrin::CItem* CPlane::findRepairItem(int32_t item, const char* function)
{
    // The comma returns null after the report, so the callers have a single test to make for a bad
    // index, a missing table and an empty entry.
    if (item < 0 || item >= m_nItems)
        return CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, function, MT::kItemOutOfRange,
                                        m_nItems - 1, item, getModelName().c_str()),
               nullptr;
    auto* part = m_apItems ? dynamic_cast<Kestrin::CItem*>((*m_apItems)[static_cast<size_t>(item)]) : nullptr;
    if (!part)
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function, MT::kItemNull, item,
                                 getModelName().c_str());
    return part;
}

bool CPlane::isNeedToRepairAirframe(int32_t item)
{
    const Kestrin::CItem* part = findRepairItem(item, MF::kIsNeedToRepairAirframe);
    return part && part->isNeedToRepairStructuralFrame();
}

bool CPlane::isNeedToRepairSkin(int32_t item)
{
    const Kestrin::CItem* part = findRepairItem(item, MF::kIsNeedToRepairSkin);
    return part && part->isNeedToRepair();
}

namespace
{
Kestrin::CEngine* engineOf(Kestrin::CAeroplane* aeroplane, int32_t engines, int32_t n, const std::string& model)
{
    // Engines are counted from 1 here and from 0 in the aeroplane, hence n - 1 below. A number out
    // of range is reported under the engine query's name, whichever query asked.
    if (n < 1 || n > engines || !aeroplane)
    {
        CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, MF::kIsNeedToRepairEngine,
                                 MT::kEngineOutOfRange, engines, n, model.c_str());
        return nullptr;
    }
    return aeroplane->getPointerToEngine(n - 1);
}
} // namespace

bool CPlane::isNeedToRepairEngine(int32_t n)
{
    const Kestrin::CEngine* engine = engineOf(m_pAeroplane.get(), m_nEngines, n, getModelName());
    return engine && engine->isNeedToRepair();
}

bool CPlane::isNeedToRepairProp(int32_t n)
{
    Kestrin::CEngine* engine = engineOf(m_pAeroplane.get(), m_nEngines, n, getModelName());
    const Kestrin::CAirscrew* airscrew = engine ? engine->getPointerToAirscrew() : nullptr;
    return airscrew && airscrew->isNeedToRepair();
}

namespace
{
// Whether a radiator of engine n (of one kind) has holes.
bool hasHoledRadiator(const SPlaneRadiatorSite (&radiators)[kPlaneRadiators],
                      const std::array<SPlaneRadiatorDamage, kPlaneRadiators>& damage, int32_t n)
{
    // The site's engine number counts from 1, like n. Holes are counted at the radiators by the
    // aircraft, separately from the engine's own oil or cooling system, so both have to be asked.
    for (int32_t i = 0; i < kPlaneRadiators; ++i)
        if (radiators[i].engine == n && damage[static_cast<size_t>(i)].holes > 0)
            return true;
    return false;
}
} // namespace

bool CPlane::isNeedToRepairOilSystem(int32_t n)
{
    Kestrin::CEngine* engine = engineOf(m_pAeroplane.get(), m_nEngines, n, getModelName());
    if (!engine)
        return false;
    if (hasHoledRadiator(m_aOilRadiators, m_aOilRadiatorDamage, n))
        return true;
    return engine->getPointerToOilSystem()->isNeedToRepair();
}

bool CPlane::isNeedToRepairCoolingSystem(int32_t n)
{
    Kestrin::CEngine* engine = engineOf(m_pAeroplane.get(), m_nEngines, n, getModelName());
    if (!engine)
        return false;
    if (hasHoledRadiator(m_aWaterRadiators, m_aWaterRadiatorDamage, n))
        return true;
    // The cooling system may be null. In that case only a holed radiator makes the engine need
    // this repair.
    const Kestrin::CCoolingSystem* cooling = engine->getPointerToCoolingSystem();
    return cooling && cooling->isNeedToRepair();
}

bool CPlane::isNeedToWarmingOilSystem(int32_t n)
{
    Kestrin::CEngine* engine = engineOf(m_pAeroplane.get(), m_nEngines, n, getModelName());
    return engine && engine->getPointerToOilSystem()->isNeedToWarming();
}

bool CPlane::isNeedToWarmingCoolingSystem(int32_t n)
{
    Kestrin::CEngine* engine = engineOf(m_pAeroplane.get(), m_nEngines, n, getModelName());
    const Kestrin::CCoolingSystem* cooling = engine ? engine->getPointerToCoolingSystem() : nullptr;
    return cooling && cooling->isNeedToWarming();
}

bool CPlane::isNeedToRepairFuelSystem()
{
    if (!m_pAeroplane)
        return false;
    // With a pipeline system its own answer is final, and the classic leak flag and tanks are not
    // looked at.
    if (const Kestrin::CPipelineSystem* pipeline = m_pAeroplane->getPointerToPipelineFuelSystem())
        return pipeline->isNeedToRepair();
    if (m_bFuelLeak)
        return true;
    // A tank with a negative part index is not fitted and is ignored, even if leak or hole values
    // are set.
    for (const SClassicFuelTank& tank : m_aFuelTanks)
        if (tank.part >= 0 && (tank.leakLevel > 0 || tank.holes > 0))
            return true;
    const Kestrin::CFuelSystem* classic = m_pAeroplane->getPointerToFuelSystem();
    return classic && classic->isNeedToRepair();
}

bool CPlane::isNeedToRepairGun(int32_t g)
{
    if (g < 0 || g >= kPlaneGuns)
        return CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, MF::kIsNeedToRepairGun,
                                        MT::kGunIndexOutOfRange, kPlaneGuns - 1, g, getModelName().c_str()),
               false;
    const SPlaneGun& gun = m_aGuns[static_cast<size_t>(g)];
    // repairStageStep relies on the gun pointer being tested here, since it uses the pointer
    // without asking again.
    return gun.taken && gun.gun && gun.gun->isNeedToRepair();
}

bool CPlane::isNeedToRepairLandingGear()
{
    const Kestrin::CLandingGear* gear = m_pAeroplane ? m_pAeroplane->getPointerToLandingGear() : nullptr;
    return gear && gear->isNeedToRepair();
}

bool CPlane::isNeedToRepairControlSystem()
{
    const Kestrin::CControlSystem* controls = m_pAeroplane ? m_pAeroplane->getPointerToControlSystem() : nullptr;
    return controls && controls->isNeedToRepair();
}

bool CPlane::isNeedToRepairOxygenSystem()
{
    const Kestrin::COxygenSystem* oxygen = m_pAeroplane ? m_pAeroplane->getPointerToOxygenSystem() : nullptr;
    return oxygen && oxygen->isNeedToRepair();
}

bool CPlane::isNeedToRepair()
{
    if (m_bBurning || isNeedToRepairLandingGear())
        return true;
    for (int32_t item = 1; item < m_nItems; ++item)
        if (isNeedToRepairAirframe(item) || isNeedToRepairSkin(item))
            return true;
    using Query = bool (CPlane::*)(int32_t);
    // The engine queries are run through member pointers, with engines counted from 1, and empty
    // engine slots are skipped first. The warming queries are among them, so an aircraft with cold
    // oil or coolant still counts as under repair.
    for (Query query : {&CPlane::isNeedToRepairEngine, &CPlane::isNeedToRepairProp, &CPlane::isNeedToRepairOilSystem,
                        &CPlane::isNeedToWarmingOilSystem, &CPlane::isNeedToRepairCoolingSystem,
                        &CPlane::isNeedToWarmingCoolingSystem})
        for (int32_t n = 1; n <= m_nEngines; ++n)
            if (m_pAeroplane && m_pAeroplane->getPointerToEngine(n - 1) && (this->*query)(n))
                return true;
    if (isNeedToRepairFuelSystem() || isNeedToRepairControlSystem())
        return true;
    for (int32_t g = 0; g < kPlaneGuns; ++g)
        if (isNeedToRepairGun(g))
            return true;
    // Oil on the windscreen is kept by the aircraft and not by the cockpit's damage zones, so it
    // is a separate reason; repairCockpit removes both.
    return m_dWindscreenOil > 0 || (m_pAeroplane && m_pAeroplane->isCockpitNeedToRepair()) ||
           isNeedToRepairOxygenSystem();
}

// ---- repair: the work -------------------------------------------------------

bool CPlane::isBurningNow() const
{
    // Fire is kept in three places: the classic tanks' levels, the engines' effect records and the
    // tank fire flag, which counts only with a pipeline system.
    for (const SClassicFuelTank& tank : m_aFuelTanks)
        if (tank.fireLevel > 0)
            return true;
    for (const SExteriorEngineAnimation& engine : m_ExteriorAnimation.engines)
        if (engine.filteredFire > 0)
            return true;
    return m_bTankFire && m_pAeroplane && m_pAeroplane->getPointerToPipelineFuelSystem();
}

CPlane::ERepairRun CPlane::repairFires(double rate, double dt, double time)
{
    if (!m_bBurning)
        return ERepairRun::kStageDone;
    Kestrin::CPipelineSystem* pipeline = m_pAeroplane->getPointerToPipelineFuelSystem();
    const int32_t tanks = kClassicFuelTanks;
    // One index runs over the tanks and then the engines. With 5 tanks and 2 engines there are 7
    // components, and index 6 is engine 6 - 5 + 1 = 2.
    const int32_t count = tanks + m_nEngines;
    auto tankNeeds = [&](int32_t t) {
        return pipeline ? m_bTankFire : m_aFuelTanks[t].fireLevel > 0;
    };
    auto engineNeeds = [&](int32_t e) { return getEngineFireIntensity(e + 1) > 0; };
    while (static_cast<int32_t>(m_uRepairIndex) < count)
    {
        const int32_t i = static_cast<int32_t>(m_uRepairIndex);
        if (i < tanks ? tankNeeds(i) : engineNeeds(i - tanks))
            break;
        ++m_uRepairIndex;
    }
    if (static_cast<int32_t>(m_uRepairIndex) >= count)
    {
        // Everything is out: the aircraft no longer burns.
        m_bEngineFire = false;
        m_bBurning = isBurningNow();
        if (!m_bBurning)
            m_bTankFire = false;
        markFireReason();
        return ERepairRun::kStageDone;
    }
    const int32_t i = static_cast<int32_t>(m_uRepairIndex);
    m_dRepairProgress += rate * dt;
    double v = progressValue(count, m_dRepairProgress, time);
    if (i < tanks && pipeline)
    {
        v = progressValue(static_cast<double>(count) / tanks, m_dRepairProgress, time);
        pipeline->fireExtinguish(1 - v);
    }
    else if (i < tanks)
    {
        SClassicFuelTank& tank = m_aFuelTanks[i];
        // The level can only fall. A tank burning at 0.3 stays there until v passes 0.7 and then
        // follows 1 - v down to 0, which ends its need.
        tank.fireLevel = std::min(tank.fireLevel, 1 - v);
        auto* item = tank.part >= 0 && tank.part < m_nItems && m_apItems
                         ? dynamic_cast<Kestrin::CItem*>((*m_apItems)[static_cast<size_t>(tank.part)])
                         : nullptr;
        if (!item)
            CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, MF::kRePair, MT::kTankItemNull,
                                     i + 1, getModelName().c_str());
        else if (1 - v < item->getFire())
            item->setFire(1 - v);
    }
    else
    {
        // The engine's fire itself and the level its effects show.
        const int32_t engine = i - tanks + 1;
        if (Kestrin::CEngine* object = m_pAeroplane->getPointerToEngine(engine - 1))
            if (Kestrin::CEngineDamageModel* damage = object->getPointerToDamageModel(); 1 - v < damage->getFire())
                damage->setFire(1 - v);
        // Both values have to be lowered: the damage model holds the fire itself, while the walk
        // above asks the intensity to decide whether this engine is finished.
        setEngineFireIntensity(engine, std::min(getEngineFireIntensity(engine), 1 - v));
    }
    return componentStepEnd<ERepairRun>(v, m_uRepairIndex, m_dRepairProgress);
}

CPlane::ERepairRun CPlane::repairFuelSystem(double rate, double dt, double time)
{
    if (Kestrin::CPipelineSystem* pipeline = m_pAeroplane->getPointerToPipelineFuelSystem())
    {
        // The pipeline system is repaired as one component over the whole stage time, so the
        // component index is not used. rePair clears the progress when it moves to the next stage.
        if (!pipeline->isNeedToRepair())
            return ERepairRun::kStageDone;
        m_dRepairProgress += rate * dt;
        const double v = progressValue(1, m_dRepairProgress, time);
        pipeline->repair(v);
        return v < 1 ? ERepairRun::kWorking : ERepairRun::kStageDone;
    }
    Kestrin::CFuelSystem* classic = m_pAeroplane->getPointerToFuelSystem();
    if (!classic)
    {
        CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, MF::kRePair, MT::kFuelSystemNull,
                                 getModelName().c_str());
        return ERepairRun::kStageDone;
    }
    if (!isNeedToRepairFuelSystem())
        return ERepairRun::kStageDone;
    const int32_t tanks = kClassicFuelTanks;
    // Tanks without a leak or holes, and those not fitted, are passed over without taking time.
    while (static_cast<int32_t>(m_uRepairIndex) < tanks)
    {
        const SClassicFuelTank& tank = m_aFuelTanks[m_uRepairIndex];
        if (tank.part >= 0 && (tank.leakLevel > 0 || tank.holes > 0))
            break;
        ++m_uRepairIndex;
    }
    if (static_cast<int32_t>(m_uRepairIndex) >= tanks)
    {
        // With no tank left, the system is set fully repaired and the leak flag is cleared.
        // isNeedToRepairFuelSystem would otherwise go on answering yes because of the flag alone.
        classic->repair(1.0);
        m_bFuelLeak = false;
        markFireReason();
        return ERepairRun::kStageDone;
    }
    SClassicFuelTank& tank = m_aFuelTanks[m_uRepairIndex];
    m_dRepairProgress += rate * dt;
    const double v = progressValue(tanks, m_dRepairProgress, time);
    tank.leakLevel = std::min(tank.leakLevel, static_cast<double>(std::max(leakLevelAfter(v), 0)));
    if (v >= 1)
        tank.leakLevel = 0, tank.holes = 0;
    // The system as a whole is repaired in step with the tanks, counting those passed over as
    // done: with 5 tanks, index 2 at v = 0.5 gives 2.5 / 5 = 0.5.
    classic->repair(std::min((m_uRepairIndex + v) / tanks, 1.0));
    return componentStepEnd<ERepairRun>(v, m_uRepairIndex, m_dRepairProgress);
}

CPlane::ERepairRun CPlane::repairCockpit(double rate, double dt, double time)
{
    const int32_t zones = m_pAeroplane->getNumCockpitDamageZones();
    // The last zone number stands for the windscreen. The search stops there without asking the
    // aeroplane about it, and the oil value decides instead.
    while (static_cast<int32_t>(m_uRepairIndex) < zones - 1 &&
           !m_pAeroplane->isCockpitNeedToRepair(static_cast<int32_t>(m_uRepairIndex)))
        ++m_uRepairIndex;
    const int32_t zone = static_cast<int32_t>(m_uRepairIndex);
    if (zone >= zones || (zone == zones - 1 && m_dWindscreenOil <= 0))
        return ERepairRun::kStageDone;
    if (zone == zones - 1)
    {
        // The windscreen is wiped at its own pace, whatever the service level.
        m_dWindscreenOil = time > 0 ? std::max(m_dWindscreenOil - zones * dt / time, 0.0) : 0.0;
        if (m_dWindscreenOil > 0)
            return ERepairRun::kWorking;
        ++m_uRepairIndex;
        return ERepairRun::kStageDone;
    }
    m_dRepairProgress += rate * dt;
    const double v = progressValue(zones, m_dRepairProgress, time);
    m_pAeroplane->repairCockpit(zone, v);
    return componentStepEnd<ERepairRun>(v, m_uRepairIndex, m_dRepairProgress);
}

CPlane::ERepairRun CPlane::repairStageStep(double rate, double dt)
{
    const int32_t stage = m_iRepairStage;
    // rePair has checked that the stage lies between 1 and 15 before calling, which keeps this
    // index in range.
    const double time = m_Config.repairStages[static_cast<size_t>(stage - 1)];
    Kestrin::CAeroplane& aeroplane = *m_pAeroplane;
    // A stage over components 0..count-1: those that need nothing are
    // walked past; the current one takes rate x dt and its value.
    auto walk = [&](int32_t first, int32_t count, double scale, auto needs, auto work) {
        // A new stage starts with index 0, so a stage whose components begin later is moved up to
        // its first one here.
        if (static_cast<int32_t>(m_uRepairIndex) < first)
            m_uRepairIndex = static_cast<uint32_t>(first);
        // The need is asked before the work and again on every tick. The work functions may
        // therefore use any pointer that their need function has tested.
        while (static_cast<int32_t>(m_uRepairIndex) < count && !needs(static_cast<int32_t>(m_uRepairIndex)))
            ++m_uRepairIndex;
        if (static_cast<int32_t>(m_uRepairIndex) >= count)
            return ERepairRun::kStageDone;
        m_dRepairProgress += rate * dt;
        const double v = progressValue(scale, m_dRepairProgress, time);
        work(static_cast<int32_t>(m_uRepairIndex), v);
        return componentStepEnd<ERepairRun>(v, m_uRepairIndex, m_dRepairProgress);
    };
    auto item = [&](int32_t i) { return dynamic_cast<Kestrin::CItem*>((*m_apItems)[static_cast<size_t>(i)]); };
    auto engine = [&](int32_t i) { return aeroplane.getPointerToEngine(i); };
    const double engines = m_nEngines;
    // A single component that needs the work until its own need ends.
    auto single = [&](bool needs, auto work) {
        if (!needs)
            return ERepairRun::kStageDone;
        m_dRepairProgress += rate * dt;
        const double v = progressValue(1, m_dRepairProgress, time);
        work(v);
        return v < 1 ? ERepairRun::kWorking : ERepairRun::kStageDone;
    };
    switch (stage)
    {
    case RPS_FIRES:
        return repairFires(rate, dt, time);
    case RPS_GEAR:
    {
        Kestrin::CLandingGear* gear = aeroplane.getPointerToLandingGear();
        if (!gear || !gear->isNeedToRepair())
            return ERepairRun::kStageDone;
        // The gear is given the stage time and this tick's work and keeps its own account, so
        // neither the progress nor v is used. The stage lasts until the gear reports no need.
        gear->repair(time, rate * dt);
        return gear->isNeedToRepair() ? ERepairRun::kWorking : ERepairRun::kStageDone;
    }
    case RPS_AIRFRAME:
    {
        const Kestrin::CLandingGear* gear = aeroplane.getPointerToLandingGear();
        // The stage time is shared among the items other than item 0 and the gear: 40 items with 6
        // of them gear leave 33. The lower bound of 1 matters, because a scale of 0 would hold v
        // at 0 and the stage would never finish.
        const double n = m_nItems - 1 - (gear ? gear->getNumGearItems() : 0);
        return walk(
            1, m_nItems, std::max(n, 1.0),
            [&](int32_t i) { return item(i) && !item(i)->isGear() && item(i)->isNeedToRepairStructuralFrame(); },
            [&](int32_t i, double v) {
                // An item that is not there takes its share of the time without being worked on,
                // and comes back when v reaches 1.
                if (m_abItemExists && m_abItemExists[i])
                    item(i)->repairStructuralFrame(v);
                if (v >= 1)
                {
                    // A broken-off part is part of the aircraft again.
                    item(i)->reConnectToBaseItem();
                    // Engines and guns can be attached to the returned item, so their existence is
                    // worked out again after the reconnection, not before it.
                    checkEnginesExist();
                    checkGunsExist();
                }
            });
    }
    case RPS_SKIN:
        return walk(
            0, m_nItems, m_nItems, [&](int32_t i) { return item(i) && !item(i)->isGear() && item(i)->isNeedToRepair(); },
            [&](int32_t i, double v) { item(i)->repair(v); });
    case RPS_ENGINES:
        return walk(
            0, m_nEngines, engines, [&](int32_t i) { return engine(i) && engine(i)->isNeedToRepair(); },
            [&](int32_t i, double v) { engine(i)->repair(v); });
    case RPS_AIRSCREWS:
        return walk(
            0, m_nEngines, engines,
            [&](int32_t i) { return engine(i) && engine(i)->getPointerToAirscrew() && engine(i)->getPointerToAirscrew()->isNeedToRepair(); },
            [&](int32_t i, double v) { engine(i)->getPointerToAirscrew()->repair(v); });
    case RPS_OIL:
    case RPS_COOLING:
    {
        const bool oil = stage == RPS_OIL;
        // Cooling uses twice the engine count, so each engine takes half its share: with a stage
        // time of 40 and two engines, 40 / 4 = 10 instead of 20. The coolant warming stage uses
        // the same scale.
        return walk(
            0, m_nEngines, oil ? engines : 2 * engines,
            [&](int32_t i) {
                return engine(i) && (oil ? isNeedToRepairOilSystem(i + 1) : isNeedToRepairCoolingSystem(i + 1));
            },
            [&](int32_t i, double v) {
                auto& damage = oil ? m_aOilRadiatorDamage : m_aWaterRadiatorDamage;
                const SPlaneRadiatorSite* radiators = oil ? m_aOilRadiators : m_aWaterRadiators;
                // All radiators of this engine close together as v grows: at v = 0.4 each is left
                // with at most 2 holes, at 1 with none. A radiator with fewer holes keeps its own
                // count until then.
                for (int32_t r = 0; r < kPlaneRadiators; ++r)
                    if (radiators[r].engine == i + 1)
                        damage[static_cast<size_t>(r)].holes =
                            std::min(damage[static_cast<size_t>(r)].holes, std::max(leakLevelAfter(v), 0));
                if (oil)
                    engine(i)->getPointerToOilSystem()->repair(v);
                else if (Kestrin::CCoolingSystem* cooling = engine(i)->getPointerToCoolingSystem())
                    cooling->repair(v);
            });
    }
    case RPS_FUEL:
        return repairFuelSystem(rate, dt, time);
    case RPS_CONTROLS:
    {
        Kestrin::CControlSystem* controls = aeroplane.getPointerToControlSystem();
        // The work function runs only when the first argument is true, so the pointer is not used
        // when the system is missing.
        return single(controls && controls->isNeedToRepair(), [&](double v) { controls->repair(v); });
    }
    case RPS_GUNS:
    {
        // The time is shared among the guns fitted, not the gun slots: with 4 guns each takes a
        // quarter of the stage time. The minimum of 1 keeps the scale above zero.
        double installed = 0;
        for (const SPlaneGun& gun : m_aGuns)
            installed += gun.taken ? 1 : 0;
        return walk(
            0, kPlaneGuns, std::max(installed, 1.0), [&](int32_t g) { return isNeedToRepairGun(g); },
            [&](int32_t g, double v) { m_aGuns[static_cast<size_t>(g)].gun->repairTo(v); });
    }
    case RPS_COCKPIT:
        return repairCockpit(rate, dt, time);
    case RPS_OXYGEN:
    {
        Kestrin::COxygenSystem* oxygen = aeroplane.getPointerToOxygenSystem();
        return single(oxygen && oxygen->isNeedToRepair(), [&](double v) { oxygen->repair(v); });
    }
    case RPS_OIL_WARMING:
        return walk(
            0, m_nEngines, engines, [&](int32_t i) { return engine(i) && isNeedToWarmingOilSystem(i + 1); },
            [&](int32_t i, double v) { engine(i)->getPointerToOilSystem()->warming(v); });
    case RPS_COOLING_WARMING:
    {
        // The repair ends with the first engine warmed, or with none cold.
        const ERepairRun run = walk(
            0, m_nEngines, 2 * engines, [&](int32_t i) { return engine(i) && isNeedToWarmingCoolingSystem(i + 1); },
            [&](int32_t i, double v) { engine(i)->getPointerToCoolingSystem()->warming(v); });
        // A finished engine (kAgain) and an exhausted walk (kStageDone) both become kFinished. If
        // another engine is still cold, maintenanceStep finds the need on the next tick and the
        // repair runs through its stages again.
        return run == ERepairRun::kWorking ? run : ERepairRun::kFinished;
    }
    default:
        break;
    }
    CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, MF::kRePair, MT::kUnknownStage,
                             getModelName().c_str());
    return ERepairRun::kFinished;
}

int32_t CPlane::rePair(double rate, double dt)
{
    if (!m_pAeroplane || !m_apItems)
        return CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, MF::kRePair,
                                        MT::kAirplaneNull, m_Config.planeClass.c_str());
    if (!(rate > 0))
    {
        resetRepairStatus();
        m_uRepairState = kServiceNotOffered;
        return CDebugInfo::errorMessage(PlaneResult::kBadParameter, true, true, __LINE__, MF::kRePair,
                                        MT::kRepairRate, rate, getModelName().c_str());
    }
    // Each turn of the loop handles one component or one change of stage, and each component
    // reached is given the full rate * dt. The bound keeps a tick finite when stage times are
    // zero.
    for (int32_t run = 0; run < kMaxRuns; ++run)
    {
        // Fires are put out before anything else.
        if (m_bBurning && m_iRepairStage != RPS_FIRES)
        {
            m_iRepairStage = RPS_FIRES;
            m_uRepairIndex = 0;
            m_dRepairProgress = 0;
        }
        if (m_iRepairStage == RPS_NONE)
            m_iRepairStage = RPS_FIRES;
        // The stage is used as an index into the repair times and kNextStage, so an unknown one
        // ends the repair before either is read.
        if (m_iRepairStage < RPS_FIRES || m_iRepairStage > RPS_OXYGEN)
        {
            CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, MF::kRePair, MT::kUnknownStage,
                                     getModelName().c_str());
            resetRepairStatus();
            m_uRepairState = kServiceDone;
            return PlaneResult::kOutOfRange;
        }
        const int32_t stage = m_iRepairStage;
        const ERepairRun result = repairStageStep(rate, dt);
        // If the stage was changed while the step ran, its result belongs to the old stage. Acting
        // on it would skip the newly set one.
        if (m_iRepairStage != stage)
            continue;
        if (result == ERepairRun::kWorking)
            break;
        if (result == ERepairRun::kFinished)
        {
            resetRepairStatus();
            m_uRepairState = kServiceDone;
            return 0;
        }
        // A finished component keeps its stage; a stage walked to its end
        // moves on in the order.
        if (result == ERepairRun::kStageDone)
        {
            // Index and progress are cleared together with the change of stage, because the next
            // stage counts other components and has its own time.
            const int32_t next = kNextStage[static_cast<size_t>(stage)];
            if (next == RPS_END)
            {
                resetRepairStatus();
                m_uRepairState = kServiceDone;
                return 0;
            }
            m_iRepairStage = next;
            m_uRepairIndex = 0;
            m_dRepairProgress = 0;
        }
    }
    // The aeroplane is told the stage and component once, after the loop, so stages passed within
    // the tick are not shown. The ends above go through resetRepairStatus, which reports 0 and 0
    // instead.
    m_pAeroplane->setRepairStatus(m_iRepairStage, m_uRepairIndex);
    return 0;
}
} // namespace SimulationSystem
