#pragma once
// The engine levers of an aircraft with up to four engines: nine levers per
// engine, each as an all-engines input and a per-engine input. The bank
// keeps one axis state per engine slot (0 all engines, 1..4 the engines)
// and lever; a strategy object per axis (five modes) decides how the common
// lever drives an engine and how an engine's own lever takes it over, and
// interlock strategies make a lever follow another. The strategies keep no
// state of their own: one static instance of each serves every aircraft.
#include "platform/core/ChangedStore.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace inputinterface
{
template <class T>
class ControlValue;
}

namespace Kestrin
{
class CPilot;
}

namespace SimulationSystem
{
class CControlled;
class CPlane;

constexpr int32_t kEngineAxes = 9;
constexpr int32_t kEngineSlots = 5; // slot 0 all engines, slots 1..4 the engines
constexpr int32_t kMaxBankEngines = 4;
constexpr uint8_t kNoEngineAxis = 255;
constexpr int32_t kNoAxisControl = 349;
// The all-engines control of each lever; engine n uses that number + n.
constexpr int32_t kEngineAxisControls[kEngineAxes] = {52, 57, 62, 77, 84, 109, 114, 119, 139};
// Levers by index.
constexpr int32_t kAxisThrottle = 0;
constexpr int32_t kAxisMixture = 2;
constexpr int32_t kAxisTurbosupercharger = 3;
constexpr int32_t kAxisPropPitch = 4;
constexpr int32_t kAxisInletCowl = 5;

// Axis modes.
constexpr int32_t kModeMultipleAll = 0;      // the all-engines slot in all-engines mode without automation
constexpr int32_t kModeMultipleSelected = 1; // the all-engines slot otherwise
constexpr int32_t kModeFollowAll = 2;        // an engine following the common lever, its offset tapered
constexpr int32_t kModeFollowSelected = 3;   // an engine following the common lever, its offset dying away
constexpr int32_t kModeIndividual = 4;       // an engine on its own lever
constexpr int32_t kAxisModes = 5;

struct SEngineAxisState
{
    double value = 0;    // the lever as read, within the limits
    double base = 0;     // what the strategy works from
    double offset = 0;   // the engine's own offset from the base
    double result = 0;   // what the engine gets
    double movement = 0; // the time (s) an offset takes to die away; 0 none
    double minimum = 0;
    double maximum = 1.0;
    inputinterface::ControlValue<double>* input = nullptr;
    uint8_t changed = 0;
    uint8_t limitsChanged = 0;
    uint8_t forced = 0; // imposed by the pilot or an interlock
    uint8_t engine = 0; // 0 all engines
    uint8_t axis = kNoEngineAxis;
    int32_t control = kNoAxisControl;
};

struct SInterlockRecord
{
    SEngineAxisState* own = nullptr;
    SEngineAxisState* partner = nullptr; // the lever this one follows; null until first engaged
    uint8_t engaged = 0;
    uint8_t active = 0;
    double factor = 0;
    double previousDifference = 2.0; // 2.0: none
};

class CInputAxisController
{
public:
    virtual ~CInputAxisController() = default;
};

// An axis strategy. Every operation works on the state it is given; the
// result codes are 0, or 5 where the bound input or the partner is missing.
class CInputEngineAxisController : public CInputAxisController
{
public:
    explicit CInputEngineAxisController(int32_t mode) : m_iMode(mode) {}
    int32_t getMode() const { return m_iMode; }
    // The static strategy of a mode; null outside 0..4.
    static const CInputEngineAxisController* byMode(int32_t mode);

    virtual double limit(double x, const SEngineAxisState& s) const;
    virtual int32_t setMinimum(double x, SEngineAxisState& s) const;
    virtual int32_t setMaximum(double x, SEngineAxisState& s) const;
    virtual int32_t clearLimitsChanged(SEngineAxisState& s) const;
    virtual int32_t setBoundControl(inputinterface::ControlValue<double>* control, SEngineAxisState& s) const;
    virtual int32_t clearBoundControl(SEngineAxisState& s) const;
    virtual int32_t setValue(double x, SEngineAxisState& s) const;
    // Reads the bound input as rebind does, without binding anew.
    virtual int32_t readInput(SEngineAxisState& s) const;
    virtual int32_t setBase(double x, SEngineAxisState& s) const;
    virtual double getValue(const SEngineAxisState& s) const { return s.value; }
    virtual double getOffset(const SEngineAxisState& s) const { return s.offset; }
    virtual double getResult(const SEngineAxisState& s) const { return s.result; }
    // The limited value taken and written into the bound input.
    virtual int32_t setValueAndInput(double x, SEngineAxisState& s) const;
    virtual int32_t resetOffset(SEngineAxisState& s) const = 0;
    virtual int32_t setBaseAll(double x, SEngineAxisState& s) const;
    virtual bool isForced(const SEngineAxisState& s) const { return s.forced != 0; }
    virtual int32_t force(double x, SEngineAxisState& s) const;
    virtual int32_t stepOffset(double dt, SEngineAxisState& s) const = 0;
    virtual int32_t computeResult(SEngineAxisState& s) const = 0;
    virtual int32_t update(double dt, SEngineAxisState& s) const;
    virtual int32_t bind(CControlled& aircraft, int32_t control, SEngineAxisState& s) const;
    virtual int32_t refreshLimits(const Kestrin::CPilot& pilot, SEngineAxisState& s) const;
    virtual int32_t rebind(CControlled& aircraft, SEngineAxisState& s) const;
    virtual int32_t syncFromPilot(const Kestrin::CPilot& pilot, bool force, SEngineAxisState& s) const;

private:
    // The bound input through its curve, limited; a value the limits
    // changed is written back.
    int32_t takeInput(SEngineAxisState& s) const;
    int32_t m_iMode;
};

// Modes 0 and 1: no offset of its own.
class CInputEngineAxisController_multipleAxis_allMode : public CInputEngineAxisController
{
public:
    CInputEngineAxisController_multipleAxis_allMode() : CInputEngineAxisController(kModeMultipleAll) {}
    explicit CInputEngineAxisController_multipleAxis_allMode(int32_t mode) : CInputEngineAxisController(mode) {}
    int32_t resetOffset(SEngineAxisState& s) const override;
    int32_t stepOffset(double dt, SEngineAxisState& s) const override;
    int32_t computeResult(SEngineAxisState& s) const override;
};

class CInputEngineAxisController_multipleAxis_multipleMode : public CInputEngineAxisController_multipleAxis_allMode
{
public:
    CInputEngineAxisController_multipleAxis_multipleMode()
        : CInputEngineAxisController_multipleAxis_allMode(kModeMultipleSelected)
    {
    }
};

// Mode 2: the offset kept, fading within 10 % of either end.
class CInputEngineAxisController_individualAxis_allMode : public CInputEngineAxisController
{
public:
    CInputEngineAxisController_individualAxis_allMode() : CInputEngineAxisController(kModeFollowAll) {}
    int32_t resetOffset(SEngineAxisState& s) const override;
    int32_t stepOffset(double dt, SEngineAxisState& s) const override;
    int32_t computeResult(SEngineAxisState& s) const override;
};

// Mode 3: the offset dies away over the movement time.
class CInputEngineAxisController_individualAxis_multipleMode : public CInputEngineAxisController
{
public:
    CInputEngineAxisController_individualAxis_multipleMode() : CInputEngineAxisController(kModeFollowSelected) {}
    int32_t resetOffset(SEngineAxisState& s) const override;
    int32_t stepOffset(double dt, SEngineAxisState& s) const override;
    int32_t computeResult(SEngineAxisState& s) const override;

protected:
    explicit CInputEngineAxisController_individualAxis_multipleMode(int32_t mode) : CInputEngineAxisController(mode) {}
};

// Mode 4: as mode 3, on the engine's own lever.
class CInputEngineAxisController_individualAxis_individualMode
    : public CInputEngineAxisController_individualAxis_multipleMode
{
public:
    CInputEngineAxisController_individualAxis_individualMode()
        : CInputEngineAxisController_individualAxis_multipleMode(kModeIndividual)
    {
    }
};

// An interlock: the own lever follows the partner while active.
class CInterconnectLockerController
{
public:
    virtual ~CInterconnectLockerController() = default;
    virtual int32_t setOwnAxis(SEngineAxisState* own, SInterlockRecord& r) const;
    virtual int32_t setPartnerAxis(SEngineAxisState* partner, SInterlockRecord& r) const;
    virtual int32_t reset(SInterlockRecord& r) const;
    virtual bool isEngaged(const SInterlockRecord& r) const { return r.engaged != 0; }
    virtual int32_t setEngaged(bool on, SInterlockRecord& r) const;
    virtual int32_t toggleEngaged(SInterlockRecord& r) const;
    virtual bool isActive(const SInterlockRecord& r) const { return r.active != 0; }
    virtual double getFactor(const SInterlockRecord& r) const { return r.factor; }
    virtual int32_t evaluate(double dt, SInterlockRecord& r) const;
    virtual int32_t apply(double dt, SInterlockRecord& r) const;

    static const CInterconnectLockerController& base();
};

// The propeller pitch lever locks once it has met or crossed its partner,
// and is then pushed up with it, never pulled down.
class CInterconnectLockerController_P47_propPitch : public CInterconnectLockerController
{
public:
    int32_t evaluate(double dt, SInterlockRecord& r) const override;
    int32_t apply(double dt, SInterlockRecord& r) const override;
    static const CInterconnectLockerController_P47_propPitch& instance();

protected:
    // The shared evaluation; lowerAlways: the factor is held down by the
    // gap whatever side the partner is on.
    int32_t evaluateMeeting(double dt, bool lowerAlways, SInterlockRecord& r) const;
};

// The turbosupercharger lever: as the propeller pitch's evaluation, moved
// with its partner both ways.
class CInterconnectLockerController_P47_turboSupercharger : public CInterconnectLockerController_P47_propPitch
{
public:
    int32_t evaluate(double dt, SInterlockRecord& r) const override;
    int32_t apply(double dt, SInterlockRecord& r) const override;
    static const CInterconnectLockerController_P47_turboSupercharger& instance();
};

// A gate at 0.05 on the own lever: disengaged it stops the lever there
// from below; engaged the lever moves freely until it reaches 0 and is
// held there.
class CInterconnectLockerController_Spit14_propPitch : public CInterconnectLockerController
{
public:
    static constexpr double kGate = 0.05;
    int32_t evaluate(double dt, SInterlockRecord& r) const override;
    int32_t apply(double dt, SInterlockRecord& r) const override;
    static const CInterconnectLockerController_Spit14_propPitch& instance();
};

class IEAC_controllersBank
{
public:
    IEAC_controllersBank() = default;
    IEAC_controllersBank(const IEAC_controllersBank&) = delete; // the interlocks point into it
    IEAC_controllersBank& operator=(const IEAC_controllersBank&) = delete;

    // Binds the bank to the aircraft once its aeroplane and pilot exist:
    // 12 without a pilot (the bank stays uninitialised), else 0.
    int32_t init(CPlane& aircraft);
    // The interlocks of an aircraft type (init's last step).
    void attachInterlocks(int32_t planeType);
    // Puts the strategy of a mode into an axis slot; 20 (reported) for a
    // mode outside 0..4, which leaves the slot without one.
    int32_t getPointerToInputAxisController(int32_t slot, int32_t axis, int32_t mode);
    // Hands a value to an axis in a mode, switching its strategy when needed.
    int32_t changeEngineAxisInput(int32_t slot, int32_t axis, int32_t mode, double value);
    // The step: limits, the values the pilot imposes, the levers, the
    // strategies and the interlocks.
    void update(double dt);
    void refreshLimits();
    void gatherForcedValues();
    void distributeInputs();
    // Engine n's selection inverted, all-engines mode off: 5 with fewer
    // than two engines, else 0.
    int32_t switchEngineSelection(int32_t engine);
    // Every engine's lever of an axis follows the all-engines lever: 5 for
    // the axis 255, else 0.
    int32_t linkEngineAxesToAll(int32_t axis);
    // The interlock of a slot's axis toggled, with the same slot's partner
    // axis when engaging; false when the axis has no interlock.
    bool toggleInterlock(int32_t slot, int32_t axis, int32_t partnerAxis);

    bool isInitialised() const { return m_bInitialised != 0; }
    int32_t getNumEngines() const { return m_nEngines; }
    bool isAllEnginesMode() const { return m_bAllEngines != 0; }
    void setAllEnginesMode(bool on) { m_bAllEngines = on ? 1 : 0; }
    bool isEngineSelectionFlag(int32_t engine) const;
    void clearEngineSelections();
    // All-engines mode, or the engine's own flag.
    bool isEngineSelected(int32_t engine) const { return m_bAllEngines || isEngineSelectionFlag(engine); }
    bool isNoAutomation() const { return m_bNoAutomation != 0; }
    void raiseLimitsChanged() { m_bLimitsChanged = 1; }
    void raiseForceDistribution() { m_bForceDistribution = 1; }
    void raiseResyncFromPilot() { core::storeChanged(m_bResyncFromPilot, 1); }
    bool isLimitsChanged() const { return m_bLimitsChanged != 0; }
    bool isForceDistribution() const { return m_bForceDistribution != 0; }
    bool isResyncFromPilot() const { return m_bResyncFromPilot != 0; }

    // Slot 0..4, axis 0..8 (not checked).
    SEngineAxisState& axisState(int32_t slot, int32_t axis) { return at(slot, axis).state; }
    const SEngineAxisState& axisState(int32_t slot, int32_t axis) const { return at(slot, axis).state; }
    double getAxisResult(int32_t slot, int32_t axis) const { return at(slot, axis).state.result; }
    const CInputEngineAxisController* getAxisStrategy(int32_t slot, int32_t axis) const { return at(slot, axis).strategy; }
    int32_t getAxisMode(int32_t slot, int32_t axis) const;
    bool isAxisPresent(int32_t slot, int32_t axis) const { return at(slot, axis).present != 0; }
    SInterlockRecord& interlock(int32_t slot, int32_t axis) { return at(slot, axis).interlock; }
    const SInterlockRecord& interlock(int32_t slot, int32_t axis) const { return at(slot, axis).interlock; }
    const CInterconnectLockerController* getInterlockStrategy(int32_t slot, int32_t axis) const
    {
        return at(slot, axis).locker;
    }

private:
    struct SAxisSlot
    {
        uint8_t present = 0;
        SEngineAxisState state;
        const CInputEngineAxisController* strategy = nullptr;
        SInterlockRecord interlock;
        const CInterconnectLockerController* locker = nullptr;
    };
    struct SEngineSlot
    {
        std::array<SAxisSlot, kEngineAxes> axes;
        uint8_t selected = 0;
    };
    SAxisSlot& at(int32_t slot, int32_t axis) { return m_Slots[static_cast<std::size_t>(slot)].axes[static_cast<std::size_t>(axis)]; }
    const SAxisSlot& at(int32_t slot, int32_t axis) const
    {
        return m_Slots[static_cast<std::size_t>(slot)].axes[static_cast<std::size_t>(axis)];
    }
    // Engine n (1..engine count) is in the aeroplane.
    bool engineExists(int32_t engine) const;
    Kestrin::CPilot* pilot() const;

    CPlane* m_pAircraft = nullptr;
    std::array<SEngineSlot, kEngineSlots> m_Slots;
    int32_t m_nEngines = 0;
    uint8_t m_bInitialised = 0;
    uint8_t m_bAllEngines = 1;
    uint8_t m_bNoAutomation = 1;
    uint8_t m_bLimitsChanged = 0;
    uint8_t m_bForceDistribution = 0;
    uint8_t m_bResyncFromPilot = 0;
};
} // namespace SimulationSystem
