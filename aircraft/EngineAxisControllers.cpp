// The engine-axis bank: its axis strategies, its interlocks and its step.
#include "aircraft/EngineAxisControllers.h"

#include "aircraft/Plane.h"
#include "aircraft/PlaneMessages.h"

#include "objects/Controlled.h"

#include "platform/input/ControlValue.h"
#include "platform/physics/Aeroplane.h"
#include "platform/physics/DebugInfo.h"
#include "platform/physics/Filters.h"
#include "platform/physics/Pilot.h"

#include <algorithm>
#include <cmath>

namespace SimulationSystem
{
using Kestrin::CDebugInfo;
using Kestrin::CLinearFilter;
using Kestrin::CMathematics;

namespace
{
// Returned where the bound control or the interlock partner is missing, and by the bank for an
// engine or axis number it does not accept.
constexpr int32_t kNoObject = 5;
// A lever moved when it changed by more than this.
constexpr double kChangeThreshold = 0.001;
// Within this share of the range from either end an engine's offset fades.
constexpr double kTaperShare = 0.1;
constexpr double kBankMovement = 1.5;
// Pilot automation bytes that make the common lever drive the selected
// engines rather than all.
constexpr int32_t kFirstAutomationByte = 1;
constexpr int32_t kLastAutomationByte = 7;
// Interlocked lever types.
constexpr int32_t kTypeMixtureLock = 29;
constexpr int32_t kTypeCowlLock = 30;
constexpr int32_t kTypesTurboLock[] = {52, 62};
// The meeting interlocks: the levers met when the previous gap was below
// this and changed sign; the factor's times engaging and releasing; the
// gap's hold on the factor.
constexpr double kMeetingGap = 1.5;
constexpr double kEngageTime = 0.1;
constexpr double kReleaseTime = 0.3;
constexpr double kHoldLow = 0.414;
constexpr double kHoldGapLow = 0.21;
constexpr double kHoldGapHigh = 0.23;
constexpr double kHoldSlope = (1.0 - kHoldLow) / (kHoldGapHigh - kHoldGapLow);
// The gate interlock's states in the previous-difference field.
constexpr double kGateReset = 2.0;
constexpr double kGateStopped = -2.0;
// The gate interlock never stores a lever difference in previousDifference. It keeps one of these
// three exact marks there, so they are compared with ==.
constexpr double kGateHeld = -3.0;

const CInputEngineAxisController_multipleAxis_allMode s_Mode0;
const CInputEngineAxisController_multipleAxis_multipleMode s_Mode1;
const CInputEngineAxisController_individualAxis_allMode s_Mode2;
const CInputEngineAxisController_individualAxis_multipleMode s_Mode3;
const CInputEngineAxisController_individualAxis_individualMode s_Mode4;

// The operations every mode shares (forcing a lever) through any instance.
const CInputEngineAxisController& shared()
{
    // No mode overrides bind, force or the methods those two call, so it makes no difference which
    // instance is handed out.
    return s_Mode4;
}
} // namespace

const CInputEngineAxisController* CInputEngineAxisController::byMode(int32_t mode)
{
    static const CInputEngineAxisController* const modes[kAxisModes] = {&s_Mode0, &s_Mode1, &s_Mode2, &s_Mode3,
                                                                        &s_Mode4};
    return mode >= 0 && mode < kAxisModes ? modes[mode] : nullptr;
}

double CInputEngineAxisController::limit(double x, const SEngineAxisState& s) const
{
    return CMathematics::limitValue(x, s.minimum, s.maximum);
}

// Only ever raises limitsChanged. The flag is dropped by clearLimitsChanged, so refreshLimits
// clears it once and then lets both setters report into it. The value, base and result already
// stored are not limited again here.
int32_t CInputEngineAxisController::setMinimum(double x, SEngineAxisState& s) const
{
    if (x != s.minimum)
    {
        s.minimum = x;
        s.limitsChanged = 1;
    }
    return 0;
}

int32_t CInputEngineAxisController::setMaximum(double x, SEngineAxisState& s) const
{
    if (x != s.maximum)
    {
        s.maximum = x;
        s.limitsChanged = 1;
    }
    return 0;
}

int32_t CInputEngineAxisController::clearLimitsChanged(SEngineAxisState& s) const
{
    s.limitsChanged = 0;
    return 0;
}

int32_t CInputEngineAxisController::setBoundControl(inputinterface::AxisValue* control, SEngineAxisState& s) const
{
    s.input = control;
    return 0;
}

int32_t CInputEngineAxisController::clearBoundControl(SEngineAxisState& s) const
{
    s.input = nullptr;
    return 0;
}

// The comparison is with the last value accepted, not the last one read, so slow movement adds up
// instead of being lost: from 0.5, a reading of 0.5006 is ignored, and 0.5012 is then taken
// because it differs by 0.0012. The method never clears changed; readInput and rebind do that
// before they read.
int32_t CInputEngineAxisController::setValue(double x, SEngineAxisState& s) const
{
    const double limited = limit(x, s);
    if (std::fabs(limited - s.value) > kChangeThreshold)
    {
        s.value = limited;
        s.changed = 1;
    }
    return 0;
}

// A reading outside the limits is corrected in the control as well as in the state. With limits
// 0.2 to 1 and a reading of 0.1, both the value and the control become 0.2. A reading inside the
// limits leaves the control untouched.
int32_t CInputEngineAxisController::takeInput(SEngineAxisState& s) const
{
    if (!s.input)
        return kNoObject;
    const double v = s.input->getCurvedValue();
    const double c = limit(v, s);
    if (v != c)
        return setValueAndInput(c, s);
    return setValue(v, s);
}

int32_t CInputEngineAxisController::readInput(SEngineAxisState& s) const
{
    s.changed = 0;
    if (s.control >= kNoAxisControl)
    {
        clearBoundControl(s);
        return kNoObject;
    }
    return takeInput(s);
}

int32_t CInputEngineAxisController::setBase(double x, SEngineAxisState& s) const
{
    s.base = limit(x, s);
    return 0;
}

// The state takes the value even when no control is bound; the result 5 only says that nothing was
// written to a control.
int32_t CInputEngineAxisController::setValueAndInput(double x, SEngineAxisState& s) const
{
    const double limited = limit(x, s);
    setValue(limited, s);
    if (!s.input)
        return kNoObject;
    s.input->setValue(limited);
    return 0;
}

// With base and result equal and the offset 0, the next computeResult gives the same result again,
// as long as the limits stay as they are.
int32_t CInputEngineAxisController::setBaseAll(double x, SEngineAxisState& s) const
{
    const double limited = limit(x, s);
    s.base = s.result = limited;
    s.offset = 0;
    return 0;
}

// The result of setValueAndInput is ignored on purpose: a lever without a bound control must still
// be forced. It may leave changed raised, which rebind clears before the bank next reads the
// lever.
int32_t CInputEngineAxisController::force(double x, SEngineAxisState& s) const
{
    s.forced = 1;
    setValueAndInput(x, s);
    return setBaseAll(x, s);
}

// The order matters for mode 3 and 4: stepOffset works from the result of the previous step, which
// computeResult then overwrites.
int32_t CInputEngineAxisController::update(double dt, SEngineAxisState& s) const
{
    stepOffset(dt, s);
    return computeResult(s);
}

// The old binding is replaced even when the lookup gives no axis, so a failed bind leaves the
// input null and later reads return 5.
int32_t CInputEngineAxisController::bind(CControlled& aircraft, int32_t control, SEngineAxisState& s) const
{
    setBoundControl(inputinterface::asAxis(aircraft.getControlValue(control)), s);
    return s.input ? 0 : kNoObject;
}

int32_t CInputEngineAxisController::refreshLimits(const Kestrin::CPilot& pilot, SEngineAxisState& s) const
{
    if (s.engine == 0)
    {
        s.minimum = 0;
        s.maximum = 1.0;
        s.limitsChanged = 1;
        return 0;
    }
    // Cleared first so that afterwards the flag tells whether this call changed a limit. The bank
    // reads it straight after the call to decide whether the common lever's limits need work.
    clearLimitsChanged(s);
    setMinimum(pilot.getEngineAxisLimit_min(s.engine, s.axis), s);
    return setMaximum(pilot.getEngineAxisLimit_max(s.engine, s.axis), s);
}

// Does what readInput does, but looks the control up again first. When that fails, the last value
// stays and changed is 0, so the bank sees a lever that has not moved.
int32_t CInputEngineAxisController::rebind(CControlled& aircraft, SEngineAxisState& s) const
{
    s.changed = 0;
    if (s.control >= kNoAxisControl)
    {
        clearBoundControl(s);
        return kNoObject;
    }
    if (bind(aircraft, s.control, s) != 0)
        return kNoObject;
    return takeInput(s);
}

int32_t CInputEngineAxisController::syncFromPilot(const Kestrin::CPilot& pilot, bool forceAll,
                                                  SEngineAxisState& s) const
{
    // Cleared on each call, so that forced describes this pass only. A force from an interlock at
    // the end of the previous step therefore does not count as a value imposed by the pilot.
    s.forced = 0;
    if (forceAll || pilot.isEngineAxisReSet(s.engine, s.axis))
        force(pilot.getEngineAxisControl(s.engine, s.axis), s);
    return 0;
}

int32_t CInputEngineAxisController_multipleAxis_allMode::resetOffset(SEngineAxisState& s) const
{
    s.offset = 0;
    return 0;
}

int32_t CInputEngineAxisController_multipleAxis_allMode::stepOffset(double, SEngineAxisState& s) const
{
    s.offset = 0;
    return 0;
}

int32_t CInputEngineAxisController_multipleAxis_allMode::computeResult(SEngineAxisState& s) const
{
    s.result = limit(s.base + s.offset, s);
    return 0;
}

int32_t CInputEngineAxisController_individualAxis_allMode::resetOffset(SEngineAxisState& s) const
{
    // Must run after setBase, because it measures the present result against the new base so that
    // switching modes causes no jump. An engine at 0.7 that joins a common lever at 0.5 gets an
    // offset of 0.2 and, away from the ends, stays at 0.7.
    s.offset = s.result - s.base;
    return 0;
}

int32_t CInputEngineAxisController_individualAxis_allMode::stepOffset(double, SEngineAxisState&) const
{
    return 0;
}

// With limits 0 to 1, e is 0.1. An offset of 0.2 at base 0.05 is halved and gives 0.15; at base 0
// it vanishes and the result is 0. Both tests are strict, so equal limits with the base on them
// never lead to a division by e = 0.
int32_t CInputEngineAxisController_individualAxis_allMode::computeResult(SEngineAxisState& s) const
{
    // Near either end the offset fades, so that every engine reaches the end.
    const double e = (s.maximum - s.minimum) * kTaperShare;
    double f = 1;
    if (s.base < s.minimum + e)
        f = (s.base - s.minimum) / e;
    else if (s.base > s.maximum - e)
        f = (s.maximum - s.base) / e;
    s.result = limit(s.base + f * s.offset, s);
    return 0;
}

int32_t CInputEngineAxisController_individualAxis_multipleMode::resetOffset(SEngineAxisState& s) const
{
    s.offset = s.result - s.base;
    return 0;
}

int32_t CInputEngineAxisController_individualAxis_multipleMode::stepOffset(double dt, SEngineAxisState& s) const
{
    if (s.movement == 0)
    {
        s.offset = 0;
        return 0;
    }
    // An offset of 0 means the engine has caught up, or sits on its own lever. Without this
    // return, each new base would turn into an offset and the result would trail the lever instead
    // of following at once.
    if (s.offset == 0)
        return 0;
    // Taken from the last result rather than the stored offset, so a base that has moved since is
    // included. With the result at 0.5 and the base moved to 0.8, t starts at -0.3 and runs
    // towards 0, and the engine glides to 0.8.
    double t = s.result - s.base;
    CLinearFilter::linearIncrement(t, 0, s.movement, dt);
    // The bounds are the limits seen from the base, which keeps base plus offset inside the range.
    s.offset = CMathematics::limitValue(t, s.minimum - s.base, s.maximum - s.base);
    return 0;
}

int32_t CInputEngineAxisController_individualAxis_multipleMode::computeResult(SEngineAxisState& s) const
{
    s.result = limit(s.base + s.offset, s);
    return 0;
}

// --- interlocks ---

int32_t CInterconnectLockerController::setOwnAxis(SEngineAxisState* own, SInterlockRecord& r) const
{
    r.own = own;
    return 0;
}

int32_t CInterconnectLockerController::setPartnerAxis(SEngineAxisState* partner, SInterlockRecord& r) const
{
    r.partner = partner;
    return 0;
}

int32_t CInterconnectLockerController::reset(SInterlockRecord& r) const
{
    r.engaged = r.active = 0;
    r.factor = 0;
    // The mark 2.0 is not below kMeetingGap, so the first evaluation after a reset cannot be taken
    // for a meeting of the levers. For the gate interlock the same number is its start state.
    r.previousDifference = kGateReset;
    return 0;
}

int32_t CInterconnectLockerController::setEngaged(bool on, SInterlockRecord& r) const
{
    r.engaged = on ? 1 : 0;
    return 0;
}

int32_t CInterconnectLockerController::toggleEngaged(SInterlockRecord& r) const
{
    return setEngaged(r.engaged == 0, r);
}

int32_t CInterconnectLockerController::evaluate(double, SInterlockRecord& r) const
{
    if (!r.partner || !r.own)
        return kNoObject;
    r.active = r.engaged;
    r.factor = r.engaged ? 1 : 0;
    r.previousDifference = r.partner->result - r.own->result;
    return 0;
}

int32_t CInterconnectLockerController::apply(double dt, SInterlockRecord& r) const
{
    if (!r.partner || !r.own)
        return kNoObject;
    // A virtual call: the turbosupercharger interlock reaches this method with its own evaluation
    // and shares only the following in both directions.
    evaluate(dt, r);
    if (r.active)
        shared().force(r.partner->result, *r.own);
    return 0;
}

const CInterconnectLockerController& CInterconnectLockerController::base()
{
    static const CInterconnectLockerController instance;
    return instance;
}

// Once set, active stays set while the interlock is engaged. If the partner is at 0.6 and the own
// lever goes from 0.5 to 0.65, the difference changes from 0.1 to -0.05, the product is negative
// and the lever locks. A difference of exactly 0 also counts as a meeting, provided an earlier
// difference was recorded.
int32_t CInterconnectLockerController_P47_propPitch::evaluateMeeting(double dt, bool lowerAlways,
                                                                       SInterlockRecord& r) const
{
    if (!r.partner || !r.own)
        return kNoObject;
    const double d = r.partner->result - r.own->result;
    // The lever locks once it has met or crossed its partner.
    if (r.engaged && r.previousDifference < kMeetingGap && r.previousDifference * d <= 0)
        r.active = 1;
    r.previousDifference = d;
    CLinearFilter::linearIncrement(r.factor, r.engaged ? 1.0 : 0.0, r.engaged ? kEngageTime : kReleaseTime, dt);
    // Before the levers have met, the gap caps the factor: at most 0.414 below a gap of 0.21, all
    // of it above 0.23, and 0.414 + 0.01 * 29.3 = 0.707 at 0.22. Without lowerAlways the cap
    // applies only while the partner is the higher lever.
    if (!r.active && (lowerAlways || d > 0))
    {
        const double gap = std::fabs(d);
        const double g = gap < kHoldGapLow    ? kHoldLow
                         : gap > kHoldGapHigh ? 1.0
                                              : kHoldLow + (gap - kHoldGapLow) * kHoldSlope;
        r.factor = std::min(r.factor, g);
    }
    // Disengaging does not free the lever at once. It goes on following its partner until the
    // factor has run down to 0.
    if (!r.engaged && r.factor == 0)
        r.active = 0;
    return 0;
}

int32_t CInterconnectLockerController_P47_propPitch::evaluate(double dt, SInterlockRecord& r) const
{
    return evaluateMeeting(dt, false, r);
}

int32_t CInterconnectLockerController_P47_propPitch::apply(double dt, SInterlockRecord& r) const
{
    if (evaluate(dt, r) != 0)
        return kNoObject;
    // Pushed up with the partner, never pulled down.
    if (r.active && r.partner->result > r.own->result)
        shared().force(r.partner->result, *r.own);
    return 0;
}

const CInterconnectLockerController_P47_propPitch& CInterconnectLockerController_P47_propPitch::instance()
{
    static const CInterconnectLockerController_P47_propPitch instance;
    return instance;
}

int32_t CInterconnectLockerController_P47_turboSupercharger::evaluate(double dt, SInterlockRecord& r) const
{
    return evaluateMeeting(dt, true, r);
}

int32_t CInterconnectLockerController_P47_turboSupercharger::apply(double dt, SInterlockRecord& r) const
{
    // Skips the parent's apply, which only pushes upwards, in favour of the base version, which
    // moves the lever both ways.
    return CInterconnectLockerController::apply(dt, r);
}

const CInterconnectLockerController_P47_turboSupercharger&
CInterconnectLockerController_P47_turboSupercharger::instance()
{
    static const CInterconnectLockerController_P47_turboSupercharger instance;
    return instance;
}

// The partner is required but its position is not used. Starting disengaged, the interlock goes
// from the reset mark to stopped, with the gate active at 0.05. Engaging makes it inactive until
// the own result is exactly 0, then active and held. After disengaging from there it stays
// inactive until the result reaches 0.05, where the gate is active again.
int32_t CInterconnectLockerController_Spit14_propPitch::evaluate(double, SInterlockRecord& r) const
{
    if (!r.partner || !r.own)
        return kNoObject;
    const double c = r.engaged ? 0 : kGate;
    const double d = r.own->result - c;
    if (r.previousDifference == kGateReset)
    {
        r.active = 1;
        r.previousDifference = kGateStopped;
    }
    if (r.engaged && r.previousDifference == kGateStopped)
        r.active = d == 0 ? 1 : 0;
    else if (!r.engaged && r.previousDifference == kGateHeld)
        r.active = d >= 0 ? 1 : 0;
    // The mark moves on only when the interlock is active, so it remembers the last position that
    // took hold while the lever travels between 0 and the gate.
    if (r.active)
        r.previousDifference = r.engaged ? kGateHeld : kGateStopped;
    return 0;
}

int32_t CInterconnectLockerController_Spit14_propPitch::apply(double dt, SInterlockRecord& r) const
{
    if (evaluate(dt, r) != 0)
        return kNoObject;
    const double c = r.engaged ? 0 : kGate;
    // Engaged, the lever is put to 0 on each active step. Disengaged, only a result below 0.05 is
    // raised to the gate, and higher settings are left alone.
    if (r.active && (r.engaged || r.own->result < c))
        shared().force(c, *r.own);
    return 0;
}

const CInterconnectLockerController_Spit14_propPitch& CInterconnectLockerController_Spit14_propPitch::instance()
{
    static const CInterconnectLockerController_Spit14_propPitch instance;
    return instance;
}

// --- the bank ---

Kestrin::CPilot* IEAC_controllersBank::pilot() const
{
    // The aircraft remakes its pilot when a crew person boards again.
    return m_pAircraft ? m_pAircraft->getPilot() : nullptr;
}

// Engines count from 1 here and from 0 in the aeroplane. Slot 0 gives false, so loops that include
// it must let it through separately.
bool IEAC_controllersBank::engineExists(int32_t engine) const
{
    const Kestrin::CAeroplane* aeroplane = m_pAircraft ? m_pAircraft->getAeroplane() : nullptr;
    return engine >= 1 && engine <= m_nEngines && aeroplane &&
           const_cast<Kestrin::CAeroplane*>(aeroplane)->getPointerToEngine(engine - 1) != nullptr;
}

int32_t IEAC_controllersBank::init(CPlane& aircraft)
{
    // Limited to 4 because the count is used directly as the last slot index. The count and the
    // aircraft are stored even when the pilot is missing, but update then does nothing, since
    // m_bInitialised stays 0.
    m_nEngines = std::clamp(aircraft.getNumEngines(), 0, kMaxBankEngines);
    m_pAircraft = &aircraft;
    if (!aircraft.getPilot())
        return PlaneResult::kNotInitialized;
    for (int32_t slot = 0; slot <= m_nEngines; ++slot)
        for (int32_t axis = 0; axis < kEngineAxes; ++axis)
        {
            // The control number is the lever's all-engines number plus the slot: lever 2 of
            // engine 3 uses 62 + 3 = 65. A failed bind is not fatal, because update binds each
            // lever again. The common slot starts in mode 0 and the engines in mode 2.
            SAxisSlot& a = at(slot, axis);
            a.state.engine = static_cast<uint8_t>(slot);
            a.state.axis = static_cast<uint8_t>(axis);
            a.state.control = kEngineAxisControls[axis] + slot;
            shared().bind(aircraft, a.state.control, a.state);
            a.present = 1;
            a.state.movement = kBankMovement;
            a.interlock.own = &a.state;
            getPointerToInputAxisController(slot, axis, slot == 0 ? kModeMultipleAll : kModeFollowAll);
        }
    attachInterlocks(aircraft.getPlaneType());
    // The first step takes every lever from the pilot: the states start at
    // 0, which would otherwise close every lever of a running engine.
    m_bResyncFromPilot = 1;
    m_bInitialised = 1;
    return 0;
}

// Only the strategy is attached. The partner stays null until toggleInterlock or
// linkEngineAxesToAll sets it, and until then apply returns 5 and moves nothing. Other aircraft
// types keep a null locker.
void IEAC_controllersBank::attachInterlocks(int32_t planeType)
{
    const bool turbo = std::find(std::begin(kTypesTurboLock), std::end(kTypesTurboLock), planeType) !=
                       std::end(kTypesTurboLock);
    for (int32_t slot = 0; slot <= m_nEngines; ++slot)
    {
        if (planeType == kTypeMixtureLock)
            at(slot, kAxisMixture).locker = &CInterconnectLockerController::base();
        else if (planeType == kTypeCowlLock)
            at(slot, kAxisInletCowl).locker = &CInterconnectLockerController::base();
        else if (turbo)
        {
            at(slot, kAxisTurbosupercharger).locker = &CInterconnectLockerController_P47_turboSupercharger::instance();
            at(slot, kAxisPropPitch).locker = &CInterconnectLockerController_P47_propPitch::instance();
        }
    }
}

int32_t IEAC_controllersBank::getPointerToInputAxisController(int32_t slot, int32_t axis, int32_t mode)
{
    SAxisSlot& a = at(slot, axis);
    // Only the pointer changes. The axis state carries over to the new mode, and
    // changeEngineAxisInput then adjusts its base and offset.
    a.strategy = CInputEngineAxisController::byMode(mode);
    if (a.strategy)
        return 0;
    return CDebugInfo::errorMessage(PlaneResult::kBadParameter, true, true, __LINE__,
                                    PlaneFunction::kGetPointerToInputAxisController, "%s", PlaneText::kAssert);
}

int32_t IEAC_controllersBank::getAxisMode(int32_t slot, int32_t axis) const
{
    const CInputEngineAxisController* strategy = at(slot, axis).strategy;
    return strategy ? strategy->getMode() : -1;
}

int32_t IEAC_controllersBank::changeEngineAxisInput(int32_t slot, int32_t axis, int32_t mode, double value)
{
    SAxisSlot& a = at(slot, axis);
    // In an unchanged mode only the base moves and the offset is kept: an engine 0.1 above a
    // common lever at 0.6 goes to 0.75 when the lever goes to 0.65. A forced distribution takes
    // the full path even then, so that the offset is measured anew.
    if (a.strategy && a.strategy->getMode() == mode && !m_bForceDistribution)
        return a.strategy->setBase(value, a.state);
    if (const int32_t code = getPointerToInputAxisController(slot, axis, mode))
        return code;
    const CInputEngineAxisController& strategy = *a.strategy;
    // The value passed in is dropped here. The lever is set to what the engine already has, so
    // taking over causes no jump, and resetOffset below then finds an offset of 0.
    if (mode == kModeIndividual)
    {
        // The engine keeps what it had; its own lever is put there.
        strategy.setValueAndInput(a.state.result, a.state);
        value = strategy.limit(a.state.result, a.state);
    }
    strategy.setBase(value, a.state);
    strategy.resetOffset(a.state);
    // All levers are taken from the pilot again, which in all-engines mode puts the common lever
    // at the mean of the engines and replaces the base just set.
    if (mode == kModeFollowAll)
    {
        m_bResyncFromPilot = 1;
        gatherForcedValues();
    }
    return 0;
}

void IEAC_controllersBank::update(double dt)
{
    const Kestrin::CPilot* p = pilot();
    // Worked out before the early return, so the flag is kept current even for a bank that is not
    // initialised. Without a pilot it stays 1.
    m_bNoAutomation = 1;
    for (int32_t i = kFirstAutomationByte; p && i <= kLastAutomationByte; ++i)
        if (p->getFlag(i))
            m_bNoAutomation = 0;
    if (!m_bInitialised || !p || !m_pAircraft)
        return;
    // The levers belong to whoever flies the aircraft now: bound anew
    // before the pilot's values are written into them.
    for (int32_t slot = 0; slot <= m_nEngines; ++slot)
        for (int32_t axis = 0; axis < kEngineAxes; ++axis)
        {
            SEngineAxisState& s = at(slot, axis).state;
            if (s.control < kNoAxisControl)
                shared().bind(*m_pAircraft, s.control, s);
        }
    refreshLimits();
    // Lowered only after refreshLimits has used it. A change of engine selection raises it,
    // because the common limits can then differ although no engine's own limits did.
    m_bLimitsChanged = 0;
    // Comes before the levers are read: it writes the pilot's values into the controls, and
    // distributeInputs then reads from those controls.
    gatherForcedValues();
    distributeInputs();
    // Slot 0 comes first within each axis, so an engine linked to the common lever follows this
    // step's result. A partner on a lower axis is also up to date, while one on a higher axis
    // still has the result of the previous step.
    for (int32_t axis = 0; axis < kEngineAxes; ++axis)
        for (int32_t slot = 0; slot <= m_nEngines; ++slot)
        {
            if (slot > 0 && !engineExists(slot))
                continue;
            SAxisSlot& a = at(slot, axis);
            if (a.strategy)
                a.strategy->update(dt, a.state);
            // Runs after the strategy because it overrides the result just computed.
            if (a.locker)
                a.locker->apply(dt, a.interlock);
        }
}

void IEAC_controllersBank::refreshLimits()
{
    const Kestrin::CPilot* p = pilot();
    if (!p)
        return;
    for (int32_t axis = 0; axis < kEngineAxes; ++axis)
    {
        bool anyChange = false;
        // The two start crossed. If no engine contributes, low < high fails and the common lever
        // keeps its limits.
        double low = 1, high = 0;
        for (int32_t engine = 1; engine <= m_nEngines; ++engine)
        {
            if (!engineExists(engine))
                continue;
            SAxisSlot& a = at(engine, axis);
            if (a.strategy)
                a.strategy->refreshLimits(*p, a.state);
            if (a.state.limitsChanged || m_bLimitsChanged)
                anyChange = true;
            if (anyChange && isEngineSelected(engine))
            {
                low = std::min(low, a.state.minimum);
                high = std::max(high, a.state.maximum);
            }
        }
        SAxisSlot& all = at(0, axis);
        if (anyChange && low < high && all.strategy)
        {
            all.strategy->setMinimum(low, all.state);
            all.strategy->setMaximum(high, all.state);
        }
    }
}

void IEAC_controllersBank::gatherForcedValues()
{
    const Kestrin::CPilot* p = pilot();
    if (!p)
        return;
    for (int32_t axis = 0; axis < kEngineAxes; ++axis)
    {
        bool anyForced = false;
        double sum = 0;
        int32_t selected = 0, single = 0;
        for (int32_t engine = 1; engine <= m_nEngines; ++engine)
        {
            SAxisSlot& a = at(engine, axis);
            if (!engineExists(engine) || !a.strategy)
                continue;
            // Runs for unselected engines too, so each one takes the pilot's value, but only
            // selected engines enter the sum below.
            a.strategy->syncFromPilot(*p, m_bResyncFromPilot != 0, a.state);
            anyForced = anyForced || a.state.forced;
            if (isEngineSelected(engine))
            {
                sum += a.state.result;
                ++selected;
                single = engine;
            }
        }
        SAxisSlot& all = at(0, axis);
        if (!anyForced || !all.strategy)
            continue;
        // Engines at 0.4 and 0.6 put the common lever at 0.5 and get offsets of -0.1 and 0.1, so
        // neither moves. Outside all-engines mode the common lever follows only a single selected
        // engine; with several selected it stays where it is.
        if (m_bAllEngines && selected > 0)
        {
            const double mean = sum / selected;
            all.strategy->force(mean, all.state);
            for (int32_t engine = 1; engine <= m_nEngines; ++engine)
            {
                SAxisSlot& a = at(engine, axis);
                if (!engineExists(engine) || !a.strategy)
                    continue;
                a.strategy->setBase(mean, a.state);
                a.strategy->resetOffset(a.state);
            }
        }
        else if (!m_bAllEngines && selected == 1)
            all.strategy->force(at(single, axis).state.result, all.state);
    }
    // Cleared after the last axis, since each axis reads it. Without a pilot the method returns
    // earlier and the request stays pending.
    m_bResyncFromPilot = 0;
}

void IEAC_controllersBank::distributeInputs()
{
    for (int32_t axis = 0; axis < kEngineAxes; ++axis)
    {
        SAxisSlot& all = at(0, axis);
        bool commonMoved = false;
        double b = 0;
        if (all.strategy)
        {
            all.strategy->rebind(*m_pAircraft, all.state);
            if (all.state.changed || m_bForceDistribution)
            {
                // Copied now because the calls for the engines below can reach gatherForcedValues,
                // which may force the common lever to another value.
                b = all.state.value;
                changeEngineAxisInput(0, axis, m_bAllEngines && m_bNoAutomation ? kModeMultipleAll : kModeMultipleSelected,
                                      b);
                commonMoved = true;
            }
        }
        for (int32_t engine = 1; engine <= m_nEngines; ++engine)
        {
            SAxisSlot& a = at(engine, axis);
            if (!engineExists(engine) || !a.strategy)
                continue;
            a.strategy->rebind(*m_pAircraft, a.state);
            // An engine's own lever wins over the common one when both moved in the same step.
            if (a.state.changed)
                changeEngineAxisInput(engine, axis, kModeIndividual, a.state.value);
            else if (commonMoved)
            {
                // In all-engines mode each engine follows. Otherwise only selected engines do, and
                // not during a forced distribution, so changing the selection alone does not pull
                // an engine to the common lever.
                if (m_bAllEngines)
                    changeEngineAxisInput(engine, axis, m_bNoAutomation ? kModeFollowAll : kModeFollowSelected, b);
                else if (isEngineSelectionFlag(engine) && !m_bForceDistribution)
                    changeEngineAxisInput(engine, axis, kModeFollowSelected, b);
            }
        }
    }
    // Must stay last, because changeEngineAxisInput reads it for each axis and engine.
    m_bForceDistribution = 0;
}

bool IEAC_controllersBank::isEngineSelectionFlag(int32_t engine) const
{
    return engine >= 1 && engine <= kMaxBankEngines && m_Slots[static_cast<size_t>(engine)].selected != 0;
}

void IEAC_controllersBank::clearEngineSelections()
{
    for (SEngineSlot& slot : m_Slots)
        slot.selected = 0;
}

int32_t IEAC_controllersBank::switchEngineSelection(int32_t engine)
{
    if (m_nEngines < 2 || engine < 1 || engine > m_nEngines)
        return kNoObject;
    int32_t selected = 0;
    for (int32_t n = 1; n <= kMaxBankEngines; ++n)
        selected += isEngineSelectionFlag(n) ? 1 : 0;
    m_bLimitsChanged = 1;
    m_bForceDistribution = 1;
    // The count was taken before the switch, so this is the case where the first engine is being
    // selected; the levers are then taken afresh from the pilot.
    if (selected == 0)
        m_bResyncFromPilot = 1;
    m_bAllEngines = 0;
    uint8_t& flag = m_Slots[static_cast<size_t>(engine)].selected;
    flag = flag ? 0 : 1;
    return 0;
}

int32_t IEAC_controllersBank::linkEngineAxesToAll(int32_t axis)
{
    if (axis < 0 || axis >= kEngineAxes)
        return kNoObject;
    for (int32_t engine = 1; engine <= m_nEngines; ++engine)
    {
        SAxisSlot& a = at(engine, axis);
        // An interlock already in force keeps its partner and its bound control.
        if (a.interlock.active)
            continue;
        if (a.locker)
        {
            a.locker->setPartnerAxis(&at(0, axis).state, a.interlock);
            a.locker->setEngaged(true, a.interlock);
        }
        // The next reading binds the lever again.
        a.state.input = nullptr;
    }
    return 0;
}

bool IEAC_controllersBank::toggleInterlock(int32_t slot, int32_t axis, int32_t partnerAxis)
{
    SAxisSlot& a = at(slot, axis);
    if (!a.locker)
        return false;
    // Disengaging leaves the partner set. The meeting interlocks still need it while their factor
    // runs down, as evaluation stops without a partner.
    if (a.locker->isEngaged(a.interlock))
        a.locker->setEngaged(false, a.interlock);
    else
    {
        a.locker->setPartnerAxis(&at(slot, partnerAxis).state, a.interlock);
        a.locker->setEngaged(true, a.interlock);
    }
    return true;
}
} // namespace SimulationSystem
