// The aircraft's engine controls: which engines the common controls move,
// their start and stop, ignition, boost, superchargers, propellers and
// radiators, the lever interconnects, and the nine levers of each engine
// through the engine-axis bank into the pilot.
#include "aircraft/Plane.h"

#include "aircraft/PlaneControls.h"
#include "aircraft/PlaneMessages.h"

#include "platform/physics/Aeroplane.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/Pilot.h"

#include <algorithm>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;
using Kestrin::CEngine;

namespace
{
// Pilot bytes: the radiators' hand modes.
constexpr int32_t kPilotOilRadiatorManual = 12;
constexpr int32_t kPilotWaterRadiatorManual = 13;
// Automation switches toggled by "AutoAltitudinalCorrection", in order, and
// by "AutoRpmLimiter"; the radiator automation bytes.
constexpr int32_t kAltitudinalSwitches[] = {5, 6, 7, 4};
constexpr int32_t kRpmLimiterSwitches[] = {2, 3};
// Both ends belong to the range: kAutoRadiators goes through bytes 8, 9, 10 and 11.
constexpr int32_t kFirstRadiatorByte = 8;
constexpr int32_t kLastRadiatorByte = 11;
// The same number as the last of kAltitudinalSwitches, so the altitudinal correction control
// toggles this switch too, where it is allowed.
constexpr int32_t kPropPitchAutomation = 4;
// The type whose engines boost one by one and all together whatever the selection.
constexpr int32_t kBoostEachType = 29;
// The types whose cockpit shows the turbosupercharger interlock and whose
// interlocked levers travel locked to the pilot.
constexpr int32_t kInterlockShownTypes[] = {52, 62};

bool isInterlockShownType(int32_t type)
{
    return type == kInterlockShownTypes[0] || type == kInterlockShownTypes[1];
}

// -1, 0 or +1 of a pair's code (the first control lowers), or none.
bool pairDirection(int32_t code, int32_t& direction)
{
    // With no code the direction is left untouched, so callers may use it only after a true
    // result. Any code other than first or second gives 0 with true: the 0 is still sent on as a
    // command.
    if (code == kSwitchNone)
        return false;
    direction = code == kSwitchFirst ? -1 : (code == kSwitchSecond ? 1 : 0);
    return true;
}
} // namespace

// Indexed by the engine number itself, so slot 0 is not used. A number outside the bank gives 0,
// the same as an engine with no start under way.
uint8_t CPlane::getEngineStartUpStatus(int32_t engine) const
{
    return engine >= 1 && engine <= kMaxBankEngines ? m_aEngineStartUp[static_cast<size_t>(engine)] : 0;
}

// Reads the copy that engineInterconnectControl stores for the interlock-shown types, not the bank
// itself. Entry 0 of the pair is the engaged flag, entry 1 the active one.
bool CPlane::isTurboInterlockEngagedShown(int32_t engine) const
{
    return engine >= 1 && engine <= kMaxBankEngines && m_aTurboInterlockShown[static_cast<size_t>(engine)][0];
}

bool CPlane::isTurboInterlockActiveShown(int32_t engine) const
{
    return engine >= 1 && engine <= kMaxBankEngines && m_aTurboInterlockShown[static_cast<size_t>(engine)][1];
}

namespace
{
// Engines 1..count that the aeroplane has, in order; an engine number above
// the bank's four is reported and skipped.
template <class Action>
void forEachEngine(Kestrin::CAeroplane* aeroplane, int32_t count, Action action)
{
    // The action gets the engine number counted from 1, while the aeroplane's list counts from 0.
    for (int32_t n = 1; n <= count; ++n)
    {
        // Goes on instead of leaving the loop, so each number above the limit makes its own
        // report.
        if (n > kMaxBankEngines)
        {
            CDebugInfo::errorMessage(PlaneResult::kAssert, true, true, __LINE__, PlaneFunction::kMultiEnginesControl,
                                     "%s", PlaneText::kAssert);
            continue;
        }
        // Actions may rely on this test: inside them the aeroplane and engine n exist, and
        // toggleEnginesStartStop uses both without asking again.
        if (aeroplane && aeroplane->getPointerToEngine(n - 1))
            action(n);
    }
}
} // namespace

// The order within the step matters. Selection changes come before the commands that depend on the
// selection, so they apply in the same step. Interlock toggles come before the bank's update, and
// the lever results go to the pilot after it. Without a pilot nothing runs, not even the start-up
// check.
void CPlane::multiEnginesControl(double dt)
{
    Kestrin::CPilot* pilot = m_pPilot.get();
    if (!pilot)
        return;
    using namespace PlaneControl;
    Kestrin::CAeroplane* aeroplane = m_pAeroplane.get();
    IEAC_controllersBank& bank = *m_EngineAxes;
    auto eachEngine = [&](auto action) { forEachEngine(aeroplane, m_nEngines, action); };
    auto eachSelected = [&](auto action) {
        eachEngine([&](int32_t n) {
            if (bank.isEngineSelected(n))
                action(n);
        });
    };
    // Relies on the numbering of the controls: the common control is followed directly by those of
    // engines 1, 2 and so on, so allControl + 2 is engine 2's. These per-engine toggles ignore the
    // selection.
    auto perEngineToggle = [&](int32_t allControl, auto action) {
        eachEngine([&](int32_t n) { replayToggle(getInputControlState(allControl + n), [&] { action(n); }); });
    };

    // Runs ahead of the controls, so it sees the selection and the lever results left by the
    // previous step.
    checkEnginesStartUpStatus();

    // Each switch is inverted on its own, not set to a common value: with 5 on and 6 off, one
    // press leaves 5 off and 6 on. Switches that are not allowed stay as they are.
    replayToggle(getInputControlState(kAutoAltitudinalCorrection), [&] {
        for (const int32_t s : kAltitudinalSwitches)
            if (isAutomationAllowed(s))
                setPilotAutomationSwitch(s, pilot->getFlag(s) == 0);
    });
    replayToggle(getInputControlState(kAutoRadiators), [&] {
        for (int32_t b = kFirstRadiatorByte; b <= kLastRadiatorByte; ++b)
            if (isAutomationAllowed(b))
                setPilotFlag(b, pilot->getFlag(b) ? 0 : 1);
    });
    replayToggle(getInputControlState(kAutoRpmLimiter), [&] {
        for (const int32_t s : kRpmLimiterSwitches)
            if (isAutomationAllowed(s))
                setPilotAutomationSwitch(s, pilot->getFlag(s) == 0);
    });

    replayToggle(getInputControlState(kSelectAllEngines), [&] {
        if (m_nEngines > 1)
        {
            // Read before the mode is changed, since the branch below depends on the mode being
            // left. Leaving all-engines mode asks the bank to resync from the pilot. Entering it
            // raises the limits and distribution requests and clears the single selections.
            const bool was = bank.isAllEnginesMode();
            bank.setAllEnginesMode(!was);
            if (was)
                bank.raiseResyncFromPilot();
            else
            {
                bank.raiseLimitsChanged();
                bank.raiseForceDistribution();
                bank.clearEngineSelections();
            }
        }
        else
        {
            // A single engine never leaves the all-engines mode.
            bank.setAllEnginesMode(true);
            bank.clearEngineSelections();
        }
    });
    perEngineToggle(kSelectAllEngines, [&](int32_t n) { switchEngineSelection(n); });

    // The common switch acts on the selected engines together, while the per-engine switches below
    // reach their engine whether selected or not.
    toggleEnginesStartStop(kAllEnginesSwitch);
    perEngineToggle(kAllEnginesSwitch, [&](int32_t n) { pilot->switchEngine(n); });

    // Works as a button, not a toggle: ignition is switched on at the press and off at the
    // release.
    replayButton(
        getInputControlState(kAllEnginesIgnition),
        [&] { eachSelected([&](int32_t n) { pilot->switchEngineIgnition(n, true); }); },
        [&] { eachSelected([&](int32_t n) { pilot->switchEngineIgnition(n, false); }); });
    eachEngine([&](int32_t n) {
        replayButton(
            getInputControlState(kAllEnginesIgnition + n), [&] { pilot->switchEngineIgnition(n, true); },
            [&] { pilot->switchEngineIgnition(n, false); });
    });
    // Read once, so the press and release tests look at the same state. The blip switch acts on
    // engine 1 alone.
    const uint8_t blip = getInputControlState(kEngineBlipSwitch);
    if (isNewlyPressed(blip))
        pilot->blipSwitchEngine(1, true);
    else if (isNewlyReleased(blip))
        pilot->blipSwitchEngine(1, false);

    replayToggle(getInputControlState(kAllEnginesSuperchargers),
                 [&] { eachSelected([&](int32_t n) { pilot->switchSupercharger(n); }); });
    perEngineToggle(kAllEnginesSuperchargers, [&](int32_t n) { pilot->switchSupercharger(n); });

    replayToggle(getInputControlState(kAllEnginesBoost), [&] {
        eachEngine([&](int32_t n) {
            if (m_planeType == kBoostEachType || bank.isEngineSelected(n))
                pilot->switchBoost(n);
        });
    });
    // On other types the per-engine boost controls do nothing; boost goes through the common
    // control and the selection.
    if (m_planeType == kBoostEachType)
        perEngineToggle(kAllEnginesBoost, [&](int32_t n) { pilot->switchBoost(n); });

    togglePropPitchControlMode(kAllPropsPitchControlMode);
    perEngineToggle(kAllPropsPitchControlMode, [&](int32_t n) { pilot->switchPropPitchControlMode(n); });

    // Shared by all the pairs below. It holds a fresh value only right after pairDirection
    // returned true.
    int32_t direction = 0;
    if (pairDirection(getThreePositionSwitchState(kAllPropsPitchDecrease, kAllPropsPitchIncrease), direction))
        setPropsPitchDirectControl(direction);
    eachEngine([&](int32_t n) {
        if (pairDirection(getThreePositionSwitchState(kAllPropsPitchDecrease + n, kAllPropsPitchIncrease + n),
                          direction))
            pilot->setPropPitchDirectControl(n, direction);
    });

    replayToggle(getInputControlState(kAllPropsFeathering),
                 [&] { eachSelected([&](int32_t n) { pilot->switchPropFeathering(n); }); });
    perEngineToggle(kAllPropsFeathering, [&](int32_t n) { pilot->switchPropFeathering(n); });

    // The radiators' hand modes, where a shutter is automatic with a hand override.
    // Whether an engine's radiator of a kind has an automatic shutter with a hand override.
    const auto anyHandShutter = [&](auto radiatorOf) {
        // One matching engine is enough, and the search stops there. radiatorOf picks the oil or
        // the cooling system, so both kinds share the same test. Without an aeroplane the answer
        // is false.
        for (int32_t n = 1; n <= m_nEngines && aeroplane; ++n)
        {
            const CEngine* engine = aeroplane->getPointerToEngine(n - 1);
            const auto* radiator = engine ? radiatorOf(*engine) : nullptr;
            if (radiator && radiator->isShutterAutoAndHandOperated())
                return true;
        }
        return false;
    };
    // The new mode is the opposite of the pilot's flag and is given without an engine number. It
    // is sent only if some engine has a suitable shutter.
    replayToggle(getInputControlState(kAllOilRadiatorsControlMode), [&] {
        if (anyHandShutter([](const CEngine& engine) { return engine.getPointerToOilSystem(); }))
            pilot->setInbuiltAutomaticOilRadiatorManualMode(pilot->getFlag(kPilotOilRadiatorManual) == 0);
    });
    // These two mode commands take the engine counted from 0, hence n - 1; the direct controls
    // below count from 1.
    perEngineToggle(kAllOilRadiatorsControlMode, [&](int32_t n) {
        pilot->setInbuiltAutomaticOilRadiatorManualMode(pilot->getFlag(kPilotOilRadiatorManual) == 0, n - 1);
    });
    if (pairDirection(getThreePositionSwitchState(kAllOilRadiatorsClose, kAllOilRadiatorsOpen), direction))
        setOilRadiatorsDirectControl(direction);
    // Only the two end codes send a command here. The water radiators further down use
    // pairDirection instead and so also pass on a 0.
    eachEngine([&](int32_t n) {
        const int32_t code = getThreePositionSwitchState(kAllOilRadiatorsClose + n, kAllOilRadiatorsOpen + n);
        if (code == kSwitchFirst)
            pilot->oilRadiatorClose(n);
        else if (code == kSwitchSecond)
            pilot->oilRadiatorOpen(n);
    });

    replayToggle(getInputControlState(kAllWaterRadiatorsControlMode), [&] {
        if (anyHandShutter([](const CEngine& engine) { return engine.getPointerToCoolingSystem(); }))
            pilot->setInbuiltAutomaticWaterRadiatorManualMode(pilot->getFlag(kPilotWaterRadiatorManual) == 0);
    });
    perEngineToggle(kAllWaterRadiatorsControlMode, [&](int32_t n) {
        pilot->setInbuiltAutomaticWaterRadiatorManualMode(pilot->getFlag(kPilotWaterRadiatorManual) == 0, n - 1);
    });
    if (pairDirection(getThreePositionSwitchState(kAllWaterRadiatorsClose, kAllWaterRadiatorsOpen), direction))
        setWaterRadiatorsDirectControl(direction);
    eachEngine([&](int32_t n) {
        if (pairDirection(getThreePositionSwitchState(kAllWaterRadiatorsClose + n, kAllWaterRadiatorsOpen + n),
                          direction))
            pilot->setWaterRadiatorDirectControl(n, direction);
    });

    // Must stay ahead of the update, so that the bank works out this step's levers with the
    // interlocks just toggled.
    engineInterconnectControl();
    bank.update(dt);

    const bool lockShown = isInterlockShownType(m_planeType);
    // Until the bank is initialised no lever is sent, and the pilot keeps the signals it has.
    for (int32_t n = 1; n <= m_nEngines && n <= kMaxBankEngines && bank.isInitialised(); ++n)
        for (int32_t axis = 0; axis < kEngineAxes; ++axis)
        {
            // Only the turbosupercharger and propeller pitch levers can be locked, as these are
            // the two that engineInterconnectControl ties to the throttle. Other types send the
            // same lever value without the lock.
            const bool lock = lockShown && (axis == kAxisTurbosupercharger || axis == kAxisPropPitch) &&
                              bank.interlock(n, axis).active != 0;
            pilot->setEngineAxisSignal(n, axis, bank.getAxisResult(n, axis), lock);
        }
}

// Toggles the interlocks of propeller pitch and turbosupercharger with the throttle, then copies
// the turbosupercharger's state for the cockpit.
void CPlane::engineInterconnectControl()
{
    IEAC_controllersBank& bank = *m_EngineAxes;
    const int32_t slots = std::min(m_nEngines, kMaxBankEngines);
    replayToggle(getInputControlState(PlaneControl::kEngineInterconnectProp), [&] {
        // Starts at slot 0 and includes the last engine: two engines toggle slots 0, 1 and 2.
        for (int32_t slot = 0; slot <= slots; ++slot)
            bank.toggleInterlock(slot, kAxisPropPitch, kAxisThrottle);
    });
    replayToggle(getInputControlState(PlaneControl::kEngineInterconnectTurbo), [&] {
        for (int32_t slot = 0; slot <= slots; ++slot)
            bank.toggleInterlock(slot, kAxisTurbosupercharger, kAxisThrottle);
    });
    // For other types the shown copy is never written here.
    if (!isInterlockShownType(m_planeType))
        return;
    for (int32_t n = 1; n <= slots; ++n)
    {
        const SInterlockRecord& turbo = bank.interlock(n, kAxisTurbosupercharger);
        m_aTurboInterlockShown[static_cast<size_t>(n)] = {turbo.engaged, turbo.active};
    }
}

// Follows each engine through a start so that it can take over the levers of those already
// running. Status 0 waits for a start, 1 means a start was seen, and 2 means the engine has
// started. Each call makes at most one move, so the levers are handed over one step after the
// engine is found running.
void CPlane::checkEnginesStartUpStatus()
{
    Kestrin::CAeroplane* aeroplane = m_pAeroplane.get();
    if (!aeroplane)
    {
        CDebugInfo::errorMessage(PlaneResult::kAssert, true, true, __LINE__, PlaneFunction::kCheckEnginesStartUpStatus,
                                 "%s", PlaneText::kAssert);
        return;
    }
    const IEAC_controllersBank& bank = *m_EngineAxes;
    // The status array and the bank hold no more than kMaxBankEngines engines, so further ones are
    // not followed.
    const int32_t count = std::min(m_nEngines, kMaxBankEngines);
    for (int32_t n = 1; n <= count; ++n)
    {
        CEngine* engine = aeroplane->getPointerToEngine(n - 1);
        if (!engine)
            continue;
        Kestrin::CAECS* aecs = engine->getPointerToAECS();
        if (!aecs)
        {
            CDebugInfo::errorMessage(PlaneResult::kAssert, true, true, __LINE__,
                                     PlaneFunction::kCheckEnginesStartUpStatus, "%s", PlaneText::kAssert);
            continue;
        }
        uint8_t& status = m_aEngineStartUp[static_cast<size_t>(n)];
        const uint32_t mode = aecs->getStartMode();
        switch (status)
        {
        case 0:
            // Only start modes 1 to 99 count as a start under way; 0 and anything from 100 up
            // leave the status at 0.
            if (mode >= 1 && mode <= 99)
                status = 1;
            break;
        case 1:
            // Needs both: the start mode back at 0 and an engine that is not stopped. A start that
            // ends with the engine still stopped stays at 1, and the next try goes on from there.
            if (mode == 0 && engine->getState() != 0)
                status = 2;
            break;
        case 2:
            // An engine that is not selected keeps its own levers; its status still returns to 0
            // below.
            if (bank.isEngineSelected(n) && bank.isInitialised())
            {
                // The new engine takes the levers of the others that run.
                double sums[kEngineAxes] = {};
                int32_t others = 0;
                for (int32_t m = 1; m <= count; ++m)
                {
                    // The engine itself becomes null here and drops out at the next test, so its
                    // own levers never enter the average.
                    const CEngine* other = m == n ? nullptr : aeroplane->getPointerToEngine(m - 1);
                    const Kestrin::CAECS* otherAecs = other ? other->getPointerToAECS() : nullptr;
                    // An engine still in its own start is left out even if it already turns, as
                    // are stopped and unselected ones.
                    if (!otherAecs || other->getState() == 0 || otherAecs->getStartMode() != 0 ||
                        !bank.isEngineSelected(m))
                        continue;
                    ++others;
                    for (int32_t axis = 0; axis < kEngineAxes; ++axis)
                        sums[axis] += bank.getAxisResult(m, axis);
                }
                // Each lever gets the mean over the others: throttles of 0.6 and 0.8 give 0.7.
                // With no other engine running the loop does not start, which avoids a division by
                // zero and leaves the levers where they are.
                for (int32_t axis = 0; others > 0 && axis < kEngineAxes; ++axis)
                    aecs->reSetEngineAxisCommand(axis, sums[axis] / others);
            }
            // Reset whether or not levers were handed over, so each start is handled once.
            status = 0;
            break;
        default:
            CDebugInfo::errorMessage(PlaneResult::kAssert, true, true, __LINE__,
                                     PlaneFunction::kCheckEnginesStartUpStatus, "%s", PlaneText::kAssert);
            break;
        }
    }
}

// Works in two passes so that all selected engines get the same command. With engine 1 running and
// engine 2 stopped, the first press stops both and the next one, once both are at rest, starts
// both. Deciding engine by engine would swap them instead.
void CPlane::toggleEnginesStartStop(int32_t control)
{
    replayToggle(getInputControlState(control), [this] {
        Kestrin::CPilot* pilot = m_pPilot.get();
        if (!pilot)
            return;
        bool running = false;
        forEachEngine(m_pAeroplane.get(), m_nEngines, [&](int32_t n) {
            if (!m_EngineAxes->isEngineSelected(n))
                return;
            const CEngine* engine = m_pAeroplane->getPointerToEngine(n - 1);
            const Kestrin::CAECS* aecs = engine->getPointerToAECS();
            // An engine also counts as running during its start, or, for a piston engine, with
            // only the ignition on. A press then cancels the start or cuts the ignition instead of
            // starting again.
            running = running || engine->getState() != 0 ||
                      (dynamic_cast<const Kestrin::CPistonEngine*>(engine) && engine->getIgnition()) ||
                      (aecs && aecs->getStartMode() != 0);
        });
        forEachEngine(m_pAeroplane.get(), m_nEngines, [&](int32_t n) {
            if (!m_EngineAxes->isEngineSelected(n))
                return;
            if (running)
                pilot->stopEngine(n);
            else
                pilot->startEngine(n);
        });
    });
}

// Acts only if at least one engine has a propeller pitch control with a nonzero control flag. The
// search covers all engines, not just the selected ones, and ends at the first match.
void CPlane::togglePropPitchControlMode(int32_t control)
{
    replayToggle(getInputControlState(control), [this] {
        bool offered = false;
        for (int32_t n = 1; n <= m_nEngines && m_pAeroplane && !offered; ++n)
        {
            CEngine* engine = m_pAeroplane->getPointerToEngine(n - 1);
            const Kestrin::CAirscrew* airscrew = engine ? engine->getPointerToAirscrew() : nullptr;
            offered = airscrew && airscrew->getPointerToPitchControl() &&
                      airscrew->getPointerToPitchControl()->getControlFlag() != 0;
        }
        // Passing this test also proves that there is an aeroplane, which the call to
        // setAutoPropPitch below relies on.
        if (!offered)
            return;
        // The automation is switched off at both the pilot and the aeroplane before the mode of
        // the selected engines changes.
        if (m_pPilot && m_pPilot->getFlag(kPropPitchAutomation))
        {
            setPilotAutomationSwitch4(false);
            m_pAeroplane->setAutoPropPitch(false);
        }
        if (Kestrin::CPilot* pilot = m_pPilot.get())
            forEachEngine(m_pAeroplane.get(), m_nEngines, [&](int32_t n) {
                if (m_EngineAxes->isEngineSelected(n))
                    pilot->switchPropPitchControlMode(n);
            });
    });
}

namespace
{
// Common body of the three direct controls below: command is the pilot method to call for each
// selected engine, with the engine counted from 1. A negative result is reported under the given
// function name, and the remaining engines still get their command.
void directControl(CPlane& plane, int32_t direction, const char* function,
                   int32_t (Kestrin::CPilot::*command)(int32_t, int32_t))
{
    Kestrin::CPilot* pilot = plane.getPilot();
    if (!pilot)
        return;
    const IEAC_controllersBank& bank = plane.getEngineAxesBank();
    forEachEngine(plane.getAeroplane(), plane.getNumEngines(), [&](int32_t n) {
        if (bank.isEngineSelected(n) && (pilot->*command)(n, direction) < 0)
            CDebugInfo::errorMessage(PlaneResult::kAssert, true, true, __LINE__, function, "%s", PlaneText::kAssert);
    });
}
} // namespace

void CPlane::setPropsPitchDirectControl(int32_t direction)
{
    directControl(*this, direction, PlaneFunction::kSetPropsPitchDirectControl,
                  &Kestrin::CPilot::setPropPitchDirectControl);
}

// In the common radiator controls the closing control comes first in its pair, so -1 closes and +1
// opens; a 0 is passed on to the pilot as well.
void CPlane::setOilRadiatorsDirectControl(int32_t direction)
{
    directControl(*this, direction, PlaneFunction::kSetOilRadiatorsDirectControl,
                  &Kestrin::CPilot::setOilRadiatorDirectControl);
}

void CPlane::setWaterRadiatorsDirectControl(int32_t direction)
{
    directControl(*this, direction, PlaneFunction::kSetWaterRadiatorsDirectControl,
                  &Kestrin::CPilot::setWaterRadiatorDirectControl);
}
} // namespace SimulationSystem
