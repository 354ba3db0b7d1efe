// When the aircraft's stores leave: the pilot's bomb, rocket and jettison
// controls, single, queued, salvo and automatic releases with their
// timing, the ripple of a bay after a cluster container, the stores of a
// rack that has gone, holders the damage model knocked off, drop tanks with
// their fuel, and the stores left for the AI.
#include "aircraft/ButtonStates.h"
#include "aircraft/Plane.h"
#include "aircraft/PlaneAssert.h"
#include "aircraft/PlaneMessages.h"
#include "aircraft/SpeedUnits.h"

#include "ballistics/AttachedObject.h"
#include "ballistics/Ballistics.h"
#include "ballistics/ClusterBallistics.h"
#include "ballistics/stores/DropFuelTank.h"

#include "objects/GameObjectTypes.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/PipelineDescriptions.h"
#include "platform/physics/PipelineSystem.h"
#include "platform/win/DebugOutput.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;

namespace
{
// The "DeployAll" code that makes one press release the panel's count.
constexpr int32_t kDeployAll = 1;
// Cargo leaves an aircraft this long on the ground (s), its doors this far
// open, slower than 1 km/h.
constexpr double kCargoGroundTime = 5.0;
constexpr float kCargoDoorsOpen = 0.99f;
constexpr double kCargoStandingSpeed = kKmhToMs;
// The longest hold of a bay for its ripple (s).
constexpr double kLongestRippleHold = 10.0;

// Aircraft types whose release command follows the bomb button, and whose
// automatic sequence waits for each slot before the next.
bool isButtonReleaseType(int32_t type)
{
    return type == 12 || type == 64;
}

// The racks that carry further stores: aircraft type, modification bit,
// first rack slot, stores below each rack.
struct SRack
{
    int32_t type;
    uint32_t modification;
    int32_t first;
    int32_t depth;
};
constexpr SRack kRacks[] = {
    {35, 0x20, 5, 4}, {37, 0x08, 13, 4}, {52, 0x10, 5, 3}, {62, 0x10, 5, 3}, {54, 0x20, 4, 3},
    {56, 0x10, 6, 4}, {57, 0x10, 14, 3}, {65, 0x02, 8, 3}, {66, 0x20, 5, 4}, {68, 0x20, 12, 4},
};

} // namespace

// Only the low byte of modifications is looked at. Type 37 with bit 0x08 gives first = 13 and
// returns 4; no match gives first = -1 and returns 0, so test the depth before using first.
int32_t findPayloadRack(int32_t type, uint32_t modifications, int32_t& first)
{
    for (const SRack& rack : kRacks)
        if (rack.type == type && (modifications & 0xFF & rack.modification))
        {
            first = rack.first;
            return rack.depth;
        }
    first = -1;
    return 0;
}

namespace
{
// The timing of an automatic sequence of c entries: whether entries go in
// this step of dt s (atOnce: all of them at once). A sequence whose ending
// time is over is cleared with the panel's request, and nothing goes.
bool isSequenceDue(SReleaseSequence& sequence, Kestrin::SReleaseRequest& request, int32_t c, double dt, bool& atOnce)
{
    // remaining holds the phase of a sequence: 0 is idle, a positive number counts the entries
    // left, and -1 is the closing wait of kSequenceEndTime after the last entry.
    const bool ending = sequence.remaining == -1;
    sequence.interval = ending ? kSequenceEndTime : request.m_dInterval;
    // An interval of 0 or less releases the whole sequence in one step and skips the timer test
    // below.
    atOnce = !ending && sequence.interval <= 0;
    if (sequence.remaining == 0)
    {
        sequence.remaining = c;
        sequence.timer = sequence.interval;
    }
    // The first entry goes at once, each later one an interval after.
    if (sequence.timer == -1)
        sequence.timer = sequence.interval;
    sequence.timer += dt;
    // The timer starts at the interval, so with 0.5 s and steps of 0.02 s it reads 0.52 and the
    // first entry goes. endSequenceStep then takes 0.5 off and carries the 0.02 over, so the
    // spacing does not drift.
    if (!atOnce && sequence.timer <= sequence.interval)
        return false;
    if (ending)
    {
        // The request's count has to be cleared together with remaining; an idle sequence with a
        // positive count would start over in the next step.
        sequence.remaining = 0;
        request.m_nCount = 0;
        request.m_iMarker = -1;
        sequence.timer = -1;
        return false;
    }
    return true;
}

// Queued singles: whether one goes in this step of dt s; the timer rests
// at the interval after the last.
bool isSeriesDue(SReleaseSeries& series, double dt)
{
    // Expects a count above 0, which both callers check. At most one store goes per step, and the
    // excess over the interval is carried to the next one.
    series.timer += dt;
    if (series.timer <= series.interval)
        return false;
    --series.count;
    // Resting at the interval lets the next press release a store in its first step rather than
    // after a full wait.
    series.timer = series.count == 0 ? series.interval : series.timer - series.interval;
    return true;
}

// The entries of a sequence that go in a step: the cockpit's request, its
// entry count (0 when none go) and whether all go at once.
struct SDueEntries
{
    const Kestrin::SReleaseRequest* request = nullptr;
    int32_t count = 0;
    bool atOnce = false;
};

// The cockpit's request of a sequence (bombs or rockets) in a step of dt s.
SDueEntries dueSequenceEntries(Kestrin::CCockpitInstruments* cockpit,
                               Kestrin::SReleaseRequest& (Kestrin::CCockpitInstruments::*which)(),
                               SReleaseSequence& sequence, double dt)
{
    SDueEntries due;
    if (!cockpit)
        return due;
    Kestrin::SReleaseRequest& request = (cockpit->*which)();
    // Clipped to the number of slots a request can hold, so the entry index stays inside m_aSlots.
    const int32_t c = std::min(request.m_nCount, Kestrin::SReleaseRequest::kSlots);
    // With no entries asked for, the sequence is not stepped and its timer stands still.
    if (c > 0 && isSequenceDue(sequence, request, c, dt, due.atOnce))
    {
        due.request = &request;
        due.count = c;
    }
    return due;
}

// Whether the payload variant (-1 none) releases all its stores on one press.
bool isDeployAllVariant(const SPlaneConfig& config, int32_t variant)
{
    return variant >= 0 && config.payloadVariants[static_cast<size_t>(variant)].deployAll == kDeployAll;
}

// The count a press of a deploy-all variant asks for: the release panel's,
// else kReleaseWithoutPanel (reported).
int32_t deployAllCount(const Kestrin::CCockpitInstruments* cockpit, bool rockets, const char* function)
{
    if (cockpit)
        return rockets ? cockpit->getRocketsPerSalvo() : cockpit->getBombsPerRelease();
    reportPlaneAssert(function, __LINE__);
    return kReleaseWithoutPanel;
}

// A salvo of mode 0 (the release panel's count), 1 (two) or 2 (one) stores:
// announced, handed to the stores release, and its count.
int32_t startSalvo(Kestrin::CAeroplane& aeroplane, int32_t mode, bool rockets)
{
    const Kestrin::CCockpitInstruments* cockpit = aeroplane.getPointerToCockpitInstruments();
    int32_t n = mode == 1 ? 2 : 1;
    // The panel may ask for 0, which is raised to 1 so that a salvo has at least one store.
    if (mode == 0)
        n = cockpit ? std::max(1, rockets ? cockpit->getRocketsPerSalvo() : cockpit->getBombsPerRelease())
                    : kReleaseWithoutPanel;
    char line[16];
    std::snprintf(line, sizeof line, "%s %d\n", rockets ? "SLaunch" : "SThrow", mode);
    OutputDebugStringA(line);
    // The stores release is told the count asked for, before a slot is looked at; fewer stores may
    // leave when fewer slots are ready.
    aeroplane.getPointerToStoresRelease()->bombRelease(n);
    return n;
}

// How long a ripple holds its bay's doors for a slot's store.
float rippleHoldTime(const SPlaneConfig& config, int32_t slot)
{
    // A configured delay of 15 s holds the doors for 10 s, and a negative one for 0.
    const double delay = config.payloadSlots[static_cast<size_t>(slot)].bombThrowDelay;
    return static_cast<float>(std::clamp(delay, 0.0, kLongestRippleHold));
}

// After a step's entries: the last one ends the sequence a while later.
void endSequenceStep(SReleaseSequence& sequence)
{
    // Below 1 the closing wait begins with its timer at 0. Otherwise one interval is taken off,
    // also when an entry was blank or had to wait, so the next try comes an interval later.
    if (sequence.remaining < 1)
    {
        sequence.remaining = -1;
        sequence.timer = 0;
    }
    else
        sequence.timer -= sequence.interval;
}

bool isRocket(const CAttachedObject* store)
{
    return store && store->getType() == GOT_ROCKET;
}

// A slot whose store is gone: the store (if any) removed, the slot empty.
void emptySlot(SPayloadSlotState& slot)
{
    if (slot.store)
        slot.store->markForRemoval(true);
    slot.store = nullptr;
    slot.state = SLOT_EMPTY;
}
} // namespace

// Controls.

void CPlane::bombsControl()
{
    // Reads the buttons into commands and queued counts only; the stores themselves leave in
    // bombsThrowSimulation.
    if (!m_pAeroplane)
        return;
    Kestrin::CStoresRelease& release = *m_pAeroplane->getPointerToStoresRelease();
    Kestrin::CCockpitInstruments* cockpit = m_pAeroplane->getPointerToCockpitInstruments();
    auto button = [this](int32_t control) { return controlButtonState(*this, control); };
    // On these two types the door buttons are ignored while the panel's door mode is 2.
    const bool panelDoors = (m_planeType == 10 || m_planeType == 26) && cockpit && cockpit->getBombDoorMode() == 2;
    if (!panelDoors)
    {
        // Each press in the step toggles once, so two presses cancel out instead of being merged
        // into one.
        for (int32_t p = buttonPressCount(button(StoreControl::kBombDoorsToggle)); p > 0; --p)
            release.switchBombDoorsCommand();
        const uint8_t open = button(StoreControl::kBombDoorsOpen);
        const uint8_t close = button(StoreControl::kBombDoorsClose);
        // When both are pressed in one step, opening wins.
        if (buttonPressed(open))
            release.setBombDoorsCommand(true);
        else if (buttonPressed(close))
            release.setBombDoorsCommand(false);
    }
    for (int32_t p = buttonPressCount(button(StoreControl::kBombSafetyToggle)); p > 0; --p)
        release.switchBombSafetyCommand();
    // The mode and delay can be changed only while no sequence runs; the closing wait, with
    // remaining at -1, still counts as running.
    if (m_Stores->bombSequence.remaining == 0)
    {
        for (int32_t p = buttonPressCount(button(StoreControl::kThrowBombsMode)); p > 0; --p)
            release.switchBombsThrowModeCommand();
        for (int32_t p = buttonPressCount(button(StoreControl::kThrowBombsDelay)); p > 0; --p)
            release.switchBombsThrowDelayModeCommand();
    }
    const uint8_t command = button(StoreControl::kThrowBombsCommand);
    // One button has three uses, chosen in this order: cargo unloading, the smoke switch, and the
    // plain release command.
    if (m_iCargoState != 0)
    {
        if (buttonPressed(command) && (m_iCargoState == 1 || m_iCargoState == 2))
            m_iCargoState = isReadyForCargoUnloading() ? 3 : 2;
    }
    else if (m_Stores->smokeGenerators)
    {
        for (int32_t p = buttonPressCount(command); p > 0; --p)
            m_Stores->smokeSwitch = !m_Stores->smokeSwitch;
    }
    else
        holdWithButton(command, [&](bool on) { release.setBombReleaseCommand(on); });

    const uint8_t bombs = button(StoreControl::kThrowBombs);
    // Without a deploy-all variant, presses add up as queued singles, or the button holds the
    // release command on the button release types.
    if (!isDeployAllVariant(m_Config, m_iPayloadVariant))
    {
        if (isButtonReleaseType(m_planeType))
            holdWithButton(bombs, [&](bool on) { release.setBombReleaseCommand(on); });
        else
            m_Stores->bombSeries.count += buttonPressCount(bombs);
    }
    else if (!isButtonReleaseType(m_planeType) && buttonPressed(bombs))
        m_Stores->bombSeries.count = deployAllCount(cockpit, false, PlaneFunction::kBombsControl);
    const uint8_t jettison = button(StoreControl::kJettisonStoresCommand);
    holdWithButton(jettison, [&](bool on) { release.setJettisonCommand(on); });
}

void CPlane::rocketsControl()
{
    if (!m_pAeroplane)
        return;
    Kestrin::CStoresRelease& release = *m_pAeroplane->getPointerToStoresRelease();
    Kestrin::CCockpitInstruments* cockpit = m_pAeroplane->getPointerToCockpitInstruments();
    auto button = [this](int32_t control) { return controlButtonState(*this, control); };
    // As with the bombs, the launch mode is locked until the sequence is idle again.
    if (m_Stores->rocketSequence.remaining == 0)
        for (int32_t p = buttonPressCount(button(StoreControl::kLaunchRocketsMode)); p > 0; --p)
            release.switchRocketsLaunchModeCommand();
    const uint8_t rockets = button(StoreControl::kLaunchRockets);
    if (!isDeployAllVariant(m_Config, m_iPayloadVariant))
        m_Stores->rocketSeries.count += buttonPressCount(rockets);
    else if (buttonPressed(rockets))
        m_Stores->rocketSeries.count = deployAllCount(cockpit, true, PlaneFunction::kRocketsControl);
    const uint8_t command = button(StoreControl::kLaunchRocketsCommand);
    holdWithButton(command, [&](bool on) { release.setRocketLaunchCommand(on); });
}

bool CPlane::isReadyForCargoUnloading() const
{
    // On the ground a while, the doors open, standing still.
    if (!m_pAeroplane || !m_pDynamicBody)
        return false;
    const double* v = m_pDynamicBody->getVelocity();
    const double speed = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // The three tests are strict: more than 5 s of ground contact, a door phase above 0.99, and a
    // speed below 1 km/h, about 0.28 m/s. Vertical motion counts in the speed too.
    return m_pAeroplane->getInContactTimer() > kCargoGroundTime && m_BombDoor.getPhase() > kCargoDoorsOpen &&
           speed < kCargoStandingSpeed;
}

// Releases.

bool CPlane::isSlotReleasable(int32_t slot) const
{
    // The slot is not range checked here, so callers make sure of it first, by isPayloadSlotInUse
    // or by the loop that runs on it.
    const SPayloadSlotState& state = m_Stores->slots[static_cast<size_t>(slot)];
    return !state.holderLost && state.state == SLOT_ATTACHED &&
           m_BombDoor.admitsRelease(m_Config.payloadSlots[static_cast<size_t>(slot)].bombDoor) &&
           !isPayloadSlotWaiting(slot);
}

// Has a side effect: it commands the bay open unless its doors are pushed by the stores. The
// returned door delay goes into the release, so the store waits for the doors.
float CPlane::openBayFor(int32_t slot)
{
    const int32_t bay = m_Config.payloadSlots[static_cast<size_t>(slot)].bombDoor;
    if (m_BombDoor.isValid(bay) && !m_BombDoor.isPushedByStores(bay))
        m_BombDoor.openCommand(bay);
    return m_BombDoor.getDoorDelay(bay);
}

// Only marks the slot as released and sets its delay and push values to their start; nothing is
// detached here. The store takes the aircraft's ID as its owner.
void CPlane::releaseStore(int32_t s, CAttachedObject& store, float delay)
{
    SPayloadSlotState& slot = m_Stores->slots[static_cast<size_t>(s)];
    slot.releaseDelay = delay;
    slot.state = SLOT_RELEASED;
    slot.pushSpeed = slot.pushDistance = 0;
    store.getAttr().m_BelongsToID = getGID();
    // The store release trigger of the slot's sound type, which the sound
    // publication plays and clears.
    const int32_t sound = m_Config.payloadSlots[static_cast<size_t>(s)].throwSoundType;
    // Sound types count from 1 and the array from 0: type 3 sets storeRelease[2], while a type
    // outside the range stays silent.
    if (sound >= 1 && sound <= kThrowSoundKinds)
        m_SoundState.storeRelease[static_cast<size_t>(sound - 1)].event = 1;
}

// A negative slot goes through the slots from 0 to the first one not in use; any other value
// handles that slot alone. Rockets are left to launchRockets.
void CPlane::releasePayloadSlot(int32_t slot, float delay, bool automatic)
{
    for (int32_t s = slot < 0 ? 0 : slot; isPayloadSlotInUse(m_Config, s); ++s)
    {
        const SPayloadSlotState& state = m_Stores->slots[static_cast<size_t>(s)];
        // Containers leave only by an automatic release. Drop tanks match none of these kinds and
        // go through dropFuelTank.
        const bool kindReleases =
            state.kind == STORE_OTHER || state.kind == STORE_ROCKET || (automatic && state.kind == STORE_CONTAINER);
        if (!state.holderLost && state.state == SLOT_ATTACHED && state.store && !isRocket(state.store) && kindReleases)
        {
            // Every store on the slot's site leaves with it.
            const int32_t site = m_Config.payloadSlots[static_cast<size_t>(s)].attachIdx;
            // The search stops at the first child on the site that is a store and no rocket. If
            // there is none, the slot stays attached.
            CAttachedObject* found = nullptr;
            for (const auto& [child, info] : getChildren())
            {
                auto* store = dynamic_cast<CAttachedObject*>(child);
                if (info.m_iAttachSiteID != site || !store || isRocket(store))
                    continue;
                found = store;
                break;
            }
            if (found)
                releaseStore(s, *found, delay);
        }
        if (slot >= 0)
            break;
    }
}

void CPlane::launchRockets(int32_t slot, float delay)
{
    for (int32_t s = slot < 0 ? 0 : slot; isPayloadSlotInUse(m_Config, s); ++s)
    {
        SPayloadSlotState& state = m_Stores->slots[static_cast<size_t>(s)];
        // isRocket accepts null, so a slot without a store is passed over and the dereference is
        // sound.
        if (!state.holderLost && state.state == SLOT_ATTACHED && isRocket(state.store))
            releaseStore(s, *state.store, delay);
        if (slot >= 0)
            break;
    }
}

void CPlane::throwBombSalvo(int32_t mode)
{
    if (!m_pAeroplane)
        return;
    const int32_t n = startSalvo(*m_pAeroplane, mode, false);
    int32_t counted = 0;
    // Slots that cannot release do not use up the count, so the search goes on to later slots
    // until n are found or the slots end.
    for (int32_t s = 0; counted < n && isPayloadSlotInUse(m_Config, s); ++s)
    {
        if (!isSlotReleasable(s))
            continue;
        // Stores of one salvo are spread in time: the third one waits for its doors and then 2 *
        // kSalvoSpacing more.
        const float delay = openBayFor(s) + kSalvoSpacing * static_cast<float>(counted);
        // Passing false for automatic keeps cluster containers attached in a manual salvo.
        releasePayloadSlot(s, delay, false);
        ++counted;
    }
}

void CPlane::launchRocketSalvo(int32_t mode)
{
    if (!m_pAeroplane)
        return;
    const int32_t n = startSalvo(*m_pAeroplane, mode, true);
    int32_t counted = 0;
    for (int32_t s = 0; counted < n && isPayloadSlotInUse(m_Config, s); ++s)
    {
        const SPayloadSlotState& state = m_Stores->slots[static_cast<size_t>(s)];
        const int32_t bay = m_Config.payloadSlots[static_cast<size_t>(s)].bombDoor;
        // These are the tests of isSlotReleasable without the waiting test, and with the store
        // required to be a rocket.
        if (state.holderLost || state.state != SLOT_ATTACHED || !isRocket(state.store) || !m_BombDoor.admitsRelease(bay))
            continue;
        const float delay = openBayFor(s) + kSalvoSpacing * static_cast<float>(counted);
        launchRockets(s, delay);
        ++counted;
    }
}

// The bombs and rockets steps.

void CPlane::racksStep()
{
    int32_t first = -1;
    const int32_t depth = findPayloadRack(m_planeType, m_uWeaponMode, first);
    // Two neighbouring racks share interleaved slots, so those below rack r are r + 2, r + 4 and
    // so on. For first 13 and depth 4, rack 13 empties 15, 17, 19 and 21, and rack 14 the even
    // ones up to 22. The depth test also keeps first = -1 from being used as an index.
    for (int32_t r = first; depth > 0 && r <= first + 1; ++r)
    {
        if (m_Stores->slots[static_cast<size_t>(r)].state != SLOT_EMPTY)
            continue;
        for (int32_t k = 1; k <= depth && r + 2 * k < kPayloadSlots; ++k)
            emptySlot(m_Stores->slots[static_cast<size_t>(r + 2 * k)]);
    }
}

// Uses m_pAeroplane unchecked; bombsThrowSimulation tests it before calling.
void CPlane::lostHoldersStep()
{
    Kestrin::CStoresRelease& release = *m_pAeroplane->getPointerToStoresRelease();
    const int32_t* lost = release.getBombHoldersToDetach();
    if (!lost)
        return;
    // The list ends at the first -1 or after kPayloadSlots entries.
    for (int32_t i = 0; i < kPayloadSlots && lost[i] != -1; ++i)
    {
        const int32_t holder = lost[i];
        // A bad number is reported and skipped, so the holders listed after it are still handled.
        if (holder < -1 || holder >= kPayloadSlots)
        {
            reportPlaneAssert(PlaneFunction::kBombsThrowSimulation, __LINE__);
            continue;
        }
        SPayloadSlotState& slot = m_Stores->slots[static_cast<size_t>(holder)];
        if (slot.state == SLOT_EMPTY)
            continue;
        emptySlot(slot);
    }
    // Cleared once handled, so that the same losses are not worked through again in the next step.
    release.resetBombHoldersToDetach();
}

void CPlane::bombsThrowSimulation(double dt)
{
    if (!m_pAeroplane)
        return;
    // Lost stores are cleared before any release, so a slot that has gone is not chosen. As the
    // racks are looked at first, the stores below a rack knocked off in this step are emptied in
    // the next one.
    racksStep();
    lostHoldersStep();
    SReleaseSeries& series = m_Stores->bombSeries;
    // Queued singles come first: while any are left, neither the ripples nor the automatic
    // sequence advance, and their timers stand still.
    if (series.count > 0)
    {
        if (isSeriesDue(series, dt))
            throwBombSalvo(2);
        return;
    }
    for (int32_t channel = 0; channel < kBombDoors; ++channel)
    {
        const int32_t s = m_Stores->rippleSlot[static_cast<size_t>(channel)];
        // 0 can mark an idle channel because a ripple starts at the slot after its container,
        // which is 1 at the least.
        if (s == 0)
            continue;
        if (!isPayloadSlotInUse(m_Config, s))
            break;
        double& timer = m_Stores->rippleTimer[static_cast<size_t>(channel)];
        timer += dt;
        const double interval = m_Config.payloadSlots[static_cast<size_t>(s)].bombThrowDelay;
        if (timer <= interval)
            continue;
        // The remainder is kept for the next slot. The ripple moves on below even if this slot
        // could not release.
        timer -= interval;
        if (isSlotReleasable(s))
            releasePayloadSlot(s, openBayFor(s), true);
        const int32_t bay = m_Config.payloadSlots[static_cast<size_t>(s)].bombDoor;
        // The ripple goes on only while the next slot belongs to the same bay. After a container
        // in slot 4, with 5 and 6 in its bay and 7 in another, it releases 5 and 6 and then goes
        // idle.
        if (isPayloadSlotInUse(m_Config, s + 1) && m_Config.payloadSlots[static_cast<size_t>(s + 1)].bombDoor == bay)
        {
            m_Stores->rippleSlot[static_cast<size_t>(channel)] = s + 1;
            if (m_BombDoor.isValid(bay))
                m_BombDoor.setHoldTimer(bay, rippleHoldTime(m_Config, s + 1));
        }
        else
        {
            m_Stores->rippleSlot[static_cast<size_t>(channel)] = 0;
            timer = 0;
        }
    }
    bombSequenceStep(dt);
}

// Works through the cockpit's list of slots, one entry per interval or all in one step when atOnce
// is set. Needs a non-null m_pAeroplane, which bombsThrowSimulation has checked.
void CPlane::bombSequenceStep(double dt)
{
    SReleaseSequence& sequence = m_Stores->bombSequence;
    const SDueEntries due = dueSequenceEntries(m_pAeroplane->getPointerToCockpitInstruments(),
                                               &Kestrin::CCockpitInstruments::getBombReleaseRequest, sequence, dt);
    if (due.count == 0)
        return;
    const int32_t c = due.count;
    // For the companions of a slot: one that is not in use or not ready is quietly left out.
    auto releaseIf = [this](int32_t u) {
        if (!isPayloadSlotInUse(m_Config, u) || !isSlotReleasable(u))
            return;
        releasePayloadSlot(u, openBayFor(u), true);
    };
    do
    {
        // Entries are taken from the front: with 4 asked for and 4 remaining the index is 0, and
        // with 1 remaining it is 3.
        const int32_t entry = c - sequence.remaining;
        const int32_t u = due.request->m_aSlots[entry];
        // Counted down before the tests, so a blank or unready entry is used up and cannot stall
        // the sequence.
        --sequence.remaining;
        if (u == -1)
            continue;
        if (!isPayloadSlotInUse(m_Config, u))
            break;
        // On these types a store waits until the slot before it is empty. The entry is put back
        // and tried again, which is why remaining is raised before leaving the loop. The first
        // entry and slot 0 do not wait.
        if (isButtonReleaseType(m_planeType) && entry > 0 && u > 0 &&
            m_Stores->slots[static_cast<size_t>(u - 1)].state != SLOT_EMPTY)
        {
            ++sequence.remaining;
            break;
        }
        CAttachedObject* store = m_Stores->slots[static_cast<size_t>(u)].store;
        if (!isSlotReleasable(u))
            continue;
        releasePayloadSlot(u, openBayFor(u), true);
        // Some slots take others along without using up entries: on type 19, slot 13 also releases
        // 14, 15 and 16, and slot 36 releases 37.
        if (m_planeType == 19 && (u == 13 || u == 17 || u == 21 || u == 25))
            for (int32_t k = 1; k <= 3; ++k)
                releaseIf(u + k);
        if (m_planeType == 19 && (u == 36 || u == 38 || u == 45 || u == 47))
            releaseIf(u + 1);
        if (m_planeType == 64 && u == 0)
        {
            releaseIf(20);
            releaseIf(21);
        }
        // A cluster container starts the ripple of the rest of its bay.
        const int32_t bay = m_Config.payloadSlots[static_cast<size_t>(u)].bombDoor;
        // The store pointer was read before the release so that its class can be tested here. The
        // next slot has to share the bay, and the bay needs a number of 0 or more, as each bay has
        // its own ripple channel.
        if (dynamic_cast<CClusterBallistics*>(store) && isPayloadSlotInUse(m_Config, u + 1) &&
            m_Config.payloadSlots[static_cast<size_t>(u + 1)].bombDoor == bay && bay >= 0)
        {
            if (bay >= kBombDoors)
                reportPlaneAssert(PlaneFunction::kBombsThrowSimulation, __LINE__);
            else
            {
                m_BombDoor.setHoldTimer(bay, rippleHoldTime(m_Config, u + 1));
                m_Stores->rippleSlot[static_cast<size_t>(bay)] = u + 1;
            }
        }
    } while (due.atOnce && sequence.remaining > 0);
    endSequenceStep(sequence);
}

void CPlane::rocketsLaunchSimulation(double dt)
{
    if (!m_pAeroplane)
        return;
    // Works like the bombs: queued single launches hold back the automatic sequence until they are
    // through.
    SReleaseSeries& series = m_Stores->rocketSeries;
    if (series.count > 0)
    {
        if (isSeriesDue(series, dt))
            launchRocketSalvo(2);
        return;
    }
    rocketSequenceStep(dt);
}

void CPlane::rocketSequenceStep(double dt)
{
    SReleaseSequence& sequence = m_Stores->rocketSequence;
    const SDueEntries due = dueSequenceEntries(m_pAeroplane->getPointerToCockpitInstruments(),
                                               &Kestrin::CCockpitInstruments::getRocketLaunchRequest, sequence, dt);
    if (due.count == 0)
        return;
    const int32_t c = due.count;
    // Tells whether the rocket was launched, as the companions further down follow only a lead
    // that went.
    auto launchIf = [this](int32_t u) {
        if (!isPayloadSlotInUse(m_Config, u))
            return false;
        const SPayloadSlotState& state = m_Stores->slots[static_cast<size_t>(u)];
        if (state.holderLost || state.state != SLOT_ATTACHED || !isRocket(state.store) ||
            !m_BombDoor.admitsRelease(m_Config.payloadSlots[static_cast<size_t>(u)].bombDoor))
            return false;
        launchRockets(u, openBayFor(u));
        return true;
    };
    const bool paired = m_planeType == 37 || m_planeType == 55 || m_planeType == 56 || m_planeType == 68;
    do
    {
        // Paired types use up two entries per turn, and a last odd one goes alone: 5 entries leave
        // as 2, 2 and 1.
        const int32_t take = paired && sequence.remaining >= 2 ? 2 : 1;
        bool stop = false;
        for (int32_t k = 0; k < take && !stop; ++k)
        {
            const int32_t u = due.request->m_aSlots[c - sequence.remaining];
            --sequence.remaining;
            if (u == -1)
                continue;
            // An unused slot ends this step, not the sequence: its entry is already counted off,
            // and the next one follows after the interval.
            if (!isPayloadSlotInUse(m_Config, u))
            {
                stop = true;
                break;
            }
            if (!launchIf(u))
                continue;
            // Companions sit at fixed distances. On type 55, a launch from slot 4 also tries 12
            // and 20. On type 56, slot 6 tries 16 and 26, while slots 22..25 take along only the
            // one 10 further.
            if (m_planeType == 55)
            {
                launchIf(u + 8);
                launchIf(u + 16);
            }
            if (m_planeType == 56)
            {
                launchIf(u + 10);
                if (u < 22 || u > 25)
                    launchIf(u + 20);
            }
        }
        if (stop)
            break;
    } while (due.atOnce && sequence.remaining > 0);
    endSequenceStep(sequence);
}

// Drop tanks.

namespace
{
// A tank of the pipeline system by number and its description; null when
// there is none.
const Kestrin::CPipelineSystem::SElement* findPipelineTank(const Kestrin::CPipelineSystem& fuel, int32_t id)
{
    const auto found = fuel.getElements().find(id);
    // A number that belongs to another kind of pipeline element counts as no tank.
    return found == fuel.getElements().end() || found->second.m_iKind != Kestrin::PIPELINE_TANK ? nullptr
                                                                                               : &found->second;
}

const Kestrin::CTankDescription* tankDescription(const Kestrin::CPipelineSystem::SElement& tank)
{
    return dynamic_cast<const Kestrin::CTankDescription*>(tank.m_pDescription.get());
}

// The pipeline fuel system that holder's (0..kPayloadSlots - 1) drop tank
// belongs to; null with the reported fault's code otherwise.
Kestrin::CPipelineSystem* dropTankFuelSystem(const CPlane& plane, int32_t holder, const char* function, int32_t& fault)
{
    // fault is written only when null is returned, so callers test the pointer first and then pass
    // fault on.
    Kestrin::CAeroplane* aeroplane = plane.getAeroplane();
    if (!aeroplane)
    {
        fault = plane.reportNoAeroplane(function, __LINE__);
        return nullptr;
    }
    Kestrin::CPipelineSystem* fuel = aeroplane->getPointerToPipelineFuelSystem();
    if (!fuel)
        fault = CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function,
                                         PlaneText::kFuelSystemNull, plane.getModelName().c_str());
    else if (holder < 0 || holder >= kPayloadSlots)
        fault = CDebugInfo::errorMessage(PlaneResult::kOutOfRange, true, true, __LINE__, function,
                                         PlaneText::kBombHolderOutOfRange, kPayloadSlots - 1, holder,
                                         plane.getModelName().c_str());
    else
        return fuel;
    return nullptr;
}
} // namespace

// Ties the store in a holder to the pipeline tank it stands for: the airframe item, the tank's
// first convex name and its leak and fire arguments. Returns 0 on success, else a result code.
int32_t CPlane::attachDropFuelTank(int32_t holder)
{
    const char* function = PlaneFunction::kAttachDropFuelTank;
    int32_t fault = 0;
    Kestrin::CPipelineSystem* fuel = dropTankFuelSystem(*this, holder, function, fault);
    if (!fuel)
        return fault;
    const SPayloadSlot& config = m_Config.payloadSlots[static_cast<size_t>(holder)];
    SPlanePart part;
    const Collision::CConvexInstance* convex = getPayloadSlotConvex(holder);
    // A holder without a matching airframe part is answered with kNotFound and no report.
    if (!convex || !getPlanePart(convex, part))
        return PlaneResult::kNotFound;
    const int32_t tankItem = fuel->getTankItemID(config.dropTankID);
    // The fuel system and the holder's convex must agree on the airframe item; otherwise the store
    // would be bound to a tank on another part.
    if (tankItem != part.itemIdx)
        return CDebugInfo::errorMessage(PlaneResult::kBadParameter, true, true, __LINE__, function,
                                        PlaneText::kDropTankOtherPart, tankItem, config.convex.c_str(), part.itemIdx);
    const Kestrin::CPipelineSystem::SElement* tank = findPipelineTank(*fuel, config.dropTankID);
    const Kestrin::CTankDescription* description = tank ? tankDescription(*tank) : nullptr;
    auto* drop = dynamic_cast<CDropFuelTank*>(m_Stores->slots[static_cast<size_t>(holder)].store);
    if (!drop || !description)
        return CDebugInfo::errorMessage(PlaneResult::kNullPointer, true, true, __LINE__, function, PlaneText::kDropTankNull,
                                        holder, getModelName().c_str());
    const std::string first = description->m_ConvexNames.empty() ? std::string() : description->m_ConvexNames.front();
    drop->setCarrierBinding(part.itemIdx, first.c_str(), description->m_iLeakArgIdx, description->m_iFireArgIdx);
    return 0;
}

// Releases the tank in a holder without delay and gives the falling store its fuel, leak and fire
// as the pipeline has them now. The pipeline's own tank is only read.
int32_t CPlane::dropFuelTank(int32_t holder)
{
    const char* function = PlaneFunction::kDropFuelTank;
    int32_t fault = 0;
    Kestrin::CPipelineSystem* fuel = dropTankFuelSystem(*this, holder, function, fault);
    if (!fuel)
        return fault;
    const SPayloadSlot& config = m_Config.payloadSlots[static_cast<size_t>(holder)];
    const Kestrin::CPipelineSystem::SElement* tank = findPipelineTank(*fuel, config.dropTankID);
    if (!tank)
        return PlaneResult::kNotFound;
    const Kestrin::CTankDescription* description = tankDescription(*tank);
    if (!description)
        return CDebugInfo::errorMessage(PlaneResult::kGunData, true, true, __LINE__, function,
                                        PlaneText::kTankDescriptionNull, tank->m_Name.getText().c_str(), tank->m_iNumber);
    SPayloadSlotState& slot = m_Stores->slots[static_cast<size_t>(holder)];
    auto* drop = dynamic_cast<CDropFuelTank*>(slot.store);
    // Refuses a tank that has already been released as well as one whose holder is lost, so a
    // second call cannot drop it again.
    if (!drop || slot.holderLost || slot.state != SLOT_ATTACHED || slot.kind != STORE_DROP_TANK)
        return CDebugInfo::errorMessage(PlaneResult::kNotFound, true, true, __LINE__, function, PlaneText::kNoDropTank,
                                        holder, getModelName().c_str());
    releaseStore(holder, *drop, 0);
    // A full tank's fuel and the share of it aboard, with the tank's leak and fire.
    const double full = description->getVolume() * fuel->getDensity();
    // Amounts become shares of a full tank: volume 300 at density 0.75 is 225 when full, so a
    // quantity of 90 gives 0.4 and a leak of 4.5 gives 0.02. A full amount of 0 gives shares of 0
    // instead of a division by zero.
    const double share = full > 0 ? tank->m_dQuantity / full : 0.0;
    const double leak = full > 0 ? tank->m_dLeak / full : 0.0;
    drop->setDropState(static_cast<float>(full), static_cast<float>(share), static_cast<float>(leak),
                       static_cast<float>(tank->m_dFire));
    return 0;
}

// Queries.

int32_t CPlane::getBombsCount() const
{
    int32_t count = 0;
    for (int32_t s = 0; isPayloadSlotInUse(m_Config, s); ++s)
    {
        const SPayloadSlotState& slot = m_Stores->slots[static_cast<size_t>(s)];
        if (slot.holderLost || slot.state == SLOT_EMPTY)
            continue;
        const int32_t site = m_Config.payloadSlots[static_cast<size_t>(s)].attachIdx;
        for (const auto& [child, info] : getChildren())
        {
            if (info.m_iAttachSiteID != site)
                continue;
            // CBallistics is itself a CAttachedObject, so it has to be tested first. A bomb counts
            // 1 and a rocket 0; other stores add their item count.
            if (const auto* ballistic = dynamic_cast<const CBallistics*>(child))
                count += isRocket(ballistic) ? 0 : 1;
            else if (const auto* store = dynamic_cast<const CAttachedObject*>(child))
                count += store->getItemCount();
        }
    }
    return count;
}

bool CPlane::isAnyBombBayOpen() const
{
    bool anyDoors = false;
    for (int32_t bay = 0; bay < m_BombDoor.getNumStages(); ++bay)
        anyDoors = anyDoors || m_BombDoor.hasDoors(bay);
    // An aircraft with no bay doors counts as open, since nothing stands in the way of its stores.
    if (!anyDoors)
        return true;
    for (int32_t bay = 0; bay < m_BombDoor.getNumStages(); ++bay)
        if (m_BombDoor.getPosition(bay) > 0)
            return true;
    return false;
}

bool CPlane::isPayloadClearOfBombDoors() const
{
    // Goes by the store pointer, so a released store still blocks the doors until its slot's
    // pointer is cleared. Slots with a negative bay do not matter.
    for (int32_t s = 0; isPayloadSlotInUse(m_Config, s); ++s)
        if (m_Stores->slots[static_cast<size_t>(s)].store && m_Config.payloadSlots[static_cast<size_t>(s)].bombDoor >= 0)
            return false;
    return true;
}
} // namespace SimulationSystem
