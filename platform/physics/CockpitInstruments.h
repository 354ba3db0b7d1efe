#pragma once
// The cockpit of an aeroplane: the radio receiver, the engines' ignition
// switches and the cockpit elements a type's data file describes: toggles,
// levers, return levers (a lever that springs back) and instruments, each
// under its own id; an instrument shows its indicators, lamps and linear
// indicators, each under an id of its own within the instrument.
#include "platform/physics/FilterDescription.h"
#include "platform/physics/SoundEvent.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace Kestrin
{
class CRadioReceiver
{
public:
    int32_t getChannel() const { return m_iChannel; }
    void setChannel(int32_t channel) { m_iChannel = channel; }
    double getVolume() const { return m_dVolume; }
    void setVolume(double volume) { m_dVolume = volume < 0 ? 0 : (volume > 1 ? 1 : volume); }
    // The side whose stations the receiver hears: 1 or 2, 0 not set.
    int32_t getSide() const { return m_iSide; }
    void setSide(int32_t side) { m_iSide = side; }
    // The receiver's power switch (on at creation) and its channel selector
    // (positions 1..3, 1 at creation).
    bool isOn() const { return m_bOn; }
    void setOn(bool on) { m_bOn = on; }
    int32_t getChannelSelector() const { return m_iSelector; }
    void setChannelSelector(int32_t position) { m_iSelector = position; }

private:
    bool m_bOn = true;
    int32_t m_iSelector = 1;
    int32_t m_iChannel = 0;
    double m_dVolume = 1;
    int32_t m_iSide = 0;
};

// Kinds of a cockpit element.
enum ECockpitElementKind : int32_t
{
    COCKPIT_ELEMENT_TOGGLE = 1,
    COCKPIT_ELEMENT_LEVER = 2,
    COCKPIT_ELEMENT_RETURN_LEVER = 3,
    COCKPIT_ELEMENT_INSTRUMENT = 4,
};

// A switch of a few positions: the time a move takes (s), the number of
// positions, the starting position and whether it needs electric power.
struct SToggleDescription
{
    float m_fMoveTime = 0;
    int32_t m_nPositions = 2;
    float m_fInitialPosition = 0;
    bool m_bElectric = false;
};

// A lever over 0..1: the time a full move takes (s), its notches (0 none),
// the starting position and whether it needs electric power.
struct SLeverDescription
{
    float m_fMoveTime = 0;
    int32_t m_nNotches = 0;
    float m_fInitialPosition = 0;
    bool m_bElectric = false;
};

// A lever that springs back to its rest position once released: the times
// of a full move and of the return (s), the rest position, its notches,
// the starting position and whether it needs electric power.
struct SReturnLeverDescription
{
    float m_fMoveTime = 0;
    float m_fReturnTime = 0;
    float m_fRestPosition = 0;
    int32_t m_nNotches = 0;
    float m_fInitialPosition = 0;
    bool m_bElectric = false;
};

struct SCockpitElementDescription
{
    std::string m_sName;
};

// What createElement is given: the kind, the id and the kind's
// description (which must be the one of the kind).
struct SCockpitElement
{
    int32_t m_iKind = 0;
    int32_t m_iId = -1;
    std::variant<SToggleDescription, SLeverDescription, SReturnLeverDescription, SCockpitElementDescription>
        m_Description;
};

// Kinds of an instrument's indicator.
enum EIndicatorKind : int32_t
{
    INDICATOR_LAMP = 0,
    INDICATOR_LINEAR = 1,
};

class CIndicatorDescription
{
public:
    virtual ~CIndicatorDescription() = default;
    virtual int32_t getKind() const = 0;
};

// A lamp: lit from the first level up, out below the second; its model argument.
class CLampDescription : public CIndicatorDescription
{
public:
    CLampDescription(float onLevel, float offLevel, int32_t drawArg)
        : m_fOnLevel(onLevel), m_fOffLevel(offLevel), m_iDrawArg(drawArg)
    {
    }
    int32_t getKind() const override { return INDICATOR_LAMP; }

    float m_fOnLevel = 0;
    float m_fOffLevel = 0;
    int32_t m_iDrawArg = -1;
};

// A needle or drum over its range, shown on a model argument, through its filters.
class CLinearIndicatorDescription : public CIndicatorDescription, public CProtectedFilterDescription
{
public:
    int32_t getKind() const override { return INDICATOR_LINEAR; }

    float m_fLowerLimit = 0;
    float m_fUpperLimit = 1;
    int32_t m_iDrawArg = -1;
    bool m_bElectric = false;
};

class CIndicator
{
public:
    virtual ~CIndicator() = default;
    virtual int32_t getKind() const = 0;
    // Takes the description of the indicator's kind; a description of
    // another kind or with limits that are not numbers is refused (reported)
    // with its result code. On success the indicator is initialised.
    virtual int32_t init(const CIndicatorDescription& description, bool reset) = 0;
    bool isInitialized() const { return m_bInitialized; }

protected:
    bool m_bInitialized = false;
};

class CLampIndicator : public CIndicator
{
public:
    int32_t getKind() const override { return INDICATOR_LAMP; }
    int32_t init(const CIndicatorDescription& description, bool reset) override;
    const CLampDescription& getDescription() const { return m_Spec; }
    bool isLit() const { return m_bLit; }

private:
    CLampDescription m_Spec{0, 0, -1};
    bool m_bLit = false;
};

class CLinearIndicator : public CIndicator
{
public:
    int32_t getKind() const override { return INDICATOR_LINEAR; }
    int32_t init(const CIndicatorDescription& description, bool reset) override;
    const CLinearIndicatorDescription& getDescription() const { return m_Spec; }
    // The shown value, at the lower limit after a reset.
    float getValue() const { return m_fValue; }

private:
    CLinearIndicatorDescription m_Spec;
    float m_fValue = 0;
};

class CCockpitElement
{
public:
    CCockpitElement(int32_t kind, int32_t id) : m_iKind(kind), m_iId(id) {}
    virtual ~CCockpitElement() = default;
    int32_t getKind() const { return m_iKind; }
    int32_t getId() const { return m_iId; }

private:
    int32_t m_iKind;
    int32_t m_iId;
};

class CCockpitControl : public CCockpitElement
{
public:
    CCockpitControl(int32_t kind, int32_t id, const SCockpitElement& element)
        : CCockpitElement(kind, id), m_Element(element)
    {
    }
    const SCockpitElement& getElement() const { return m_Element; }

private:
    SCockpitElement m_Element;
};

class CCockpitInstrument : public CCockpitElement
{
public:
    CCockpitInstrument(int32_t id, std::string name) : CCockpitElement(COCKPIT_ELEMENT_INSTRUMENT, id), m_sName(std::move(name)) {}
    const std::string& getName() const { return m_sName; }

    // A new indicator of the kind under id: 0, 20 for an unknown kind, 26
    // for an id the instrument already shows (reported).
    int32_t createIndicator(int32_t id, int32_t kind);
    // Null for an id without indicator.
    CIndicator* getPointerToIndicator(int32_t id);
    const std::map<int32_t, std::unique_ptr<CIndicator>>& getIndicators() const { return m_Indicators; }

private:
    std::string m_sName;
    std::map<int32_t, std::unique_ptr<CIndicator>> m_Indicators;
};

// The cockpit's lists of the payload slots that carry bombs and rockets
// (64 entries each), whether each listed store is still aboard, the counts
// and the selectors. The bomb slot count is negative until the aircraft has
// built the lists.
struct SPayloadLists
{
    static constexpr int32_t kEntries = 64;
    // The counts and selectors, which every step reads, before the lists.
    int32_t m_nBombSlots = -1;
    int32_t m_nRocketSlots = 0;
    int32_t m_nContainers = 0;
    int32_t m_iBombSelector = -1; // -1 none
    int32_t m_iRocketSelector = -1;
    int32_t m_aBombSlots[kEntries] = {};
    uint8_t m_aBombPresent[kEntries] = {};
    int32_t m_aRocketSlots[kEntries] = {};
    uint8_t m_aRocketPresent[kEntries] = {};
};

// A release the cockpit's release panel asks for: c stores, one every
// interval seconds, from the listed slots (-1 none); the marker is -1 once
// it has been served.
struct SReleaseRequest
{
    static constexpr int32_t kSlots = 100;
    // The count and marker, which every step reads, before the slots.
    int32_t m_nCount = 0;
    int32_t m_iMarker = -1;
    double m_dInterval = 0;
    int32_t m_aSlots[kSlots];

    SReleaseRequest()
    {
        for (int32_t& slot : m_aSlots)
            slot = -1;
    }
};

class CCockpitInstruments
{
public:
    virtual ~CCockpitInstruments() = default;
    CRadioReceiver* getPointerToRadioReceiver() { return &m_Radio; }
    bool isRadioAmbientSound() const { return false; }
    // The ignition switch of engine n (0-based): 0 off, 1 on.
    int32_t getEngineIgnitionSwitchPosition(int32_t engine) const;
    void setEngineIgnitionSwitchPosition(int32_t engine, int32_t position);

    // A new element: 0; 20 for an unknown kind, a description of another
    // kind or a toggle without positions; 26 for an id already in use
    // (reported). Elements stay until the aeroplane goes.
    int32_t createElement(const SCockpitElement& element);
    // Null for an id without element.
    CCockpitElement* getPointerToElement(int32_t id);
    const std::map<int32_t, std::unique_ptr<CCockpitElement>>& getElements() const { return m_Elements; }

    // The fuel load was set from outside. This model has no gauges that
    // lag behind the quantity, so it only counts the calls; 0.
    virtual int32_t fuelLoadChanged()
    {
        ++m_nFuelLoadChanges;
        return 0;
    }
    int32_t getFuelLoadChanges() const { return m_nFuelLoadChanges; }
    // Signals the crew gives the cockpit (a gunner's report lights its
    // lamp): this model keeps them in the order given.
    void signal(int32_t code) { m_Signals.push_back(code); }
    const std::vector<int32_t>& getSignals() const { return m_Signals; }
    // The indicator of the order given to the gunners (-1 none yet).
    void setGunnerOrderIndicator(int32_t value) { m_iGunnerOrder = value; }
    int32_t getGunnerOrderIndicator() const { return m_iGunnerOrder; }
    // The supplies (0..1) of the cockpit's lamps: 0 the main one, 1 a
    // second one some cockpits feed their lamps from; both on at first.
    double getLampSupply(int32_t index) const { return index == 0 || index == 1 ? m_adLampSupply[index] : 0.0; }
    void setLampSupply(int32_t index, double value)
    {
        if (index == 0 || index == 1)
            m_adLampSupply[index] = value;
    }

    // The release panel: stores per bomb release and rockets per salvo (as
    // set, 0 included), the door mode of the panel, the payload lists and
    // the requests of the automatic sequences.
    int32_t getBombsPerRelease() const { return m_nBombsPerRelease; }
    void setBombsPerRelease(int32_t n) { m_nBombsPerRelease = n; }
    int32_t getRocketsPerSalvo() const { return m_nRocketsPerSalvo; }
    void setRocketsPerSalvo(int32_t n) { m_nRocketsPerSalvo = n; }
    int32_t getBombDoorMode() const { return m_iBombDoorMode; }
    void setBombDoorMode(int32_t mode) { m_iBombDoorMode = mode; }
    SPayloadLists& getPayloadLists() { return m_PayloadLists; }
    const SPayloadLists& getPayloadLists() const { return m_PayloadLists; }
    SReleaseRequest& getBombReleaseRequest() { return m_BombRequest; }
    SReleaseRequest& getRocketLaunchRequest() { return m_RocketRequest; }
    const SReleaseRequest& getBombReleaseRequest() const { return m_BombRequest; }
    const SReleaseRequest& getRocketLaunchRequest() const { return m_RocketRequest; }
    // The payload flag: stores aboard that a release would drop, beside
    // those of the payload slots; off unless a cockpit sets it.
    bool getPayloadFlag() const { return m_bPayloadFlag; }
    void setPayloadFlag(bool on) { m_bPayloadFlag = on; }
    // Two readings (0..1) of an engine start sequence's progress, which the
    // start-up tips of some types compare with their steps' thresholds.
    double getStartProgress(int32_t reading) const { return reading == 0 || reading == 1 ? m_adStartProgress[reading] : 0; }
    void setStartProgress(int32_t reading, double value)
    {
        if (reading == 0 || reading == 1)
            m_adStartProgress[reading] = value;
    }
    // The gunsight's distance, base and angle knobs (0..2 of their travel)
    // and its mode.
    double getGunsightDistance() const { return m_dGunsightDistance; }
    double getGunsightBase() const { return m_dGunsightBase; }
    double getGunsightAngle() const { return m_dGunsightAngle; }
    int32_t getGunsightMode() const { return m_iGunsightMode; }
    void setGunsight(double distance, double base, double angle, int32_t mode)
    {
        m_dGunsightDistance = distance;
        m_dGunsightBase = base;
        m_dGunsightAngle = angle;
        m_iGunsightMode = mode;
    }

    // Sounds (Sounds.cpp). The eleven devices' events in this order: toggle
    // switch, rotary switch, push button, release button, switch groups 1
    // to 3, fuel valves 1 and 2, air valves 1 and 2. Of them this model
    // works the toggle switch (an engine's ignition switch or the radio's
    // power switch changes) and the rotary switch (the radio's channel
    // selector turns). Its cockpit levers and wheels have no travel of their
    // own and make no sound. The twelve instrument sound flags are plain
    // data (0 unless set). The gyro: an instrument whose name holds "gyro"
    // (any case) spins up towards kGyroRPM while an engine runs (its vacuum
    // pump) and runs down otherwise, with kGyroLag; 0 without one. No
    // landing-gear warning buzzer. The aeroplane steps them after each step.
    enum EDeviceSound : int32_t
    {
        SOUND_TOGGLE_SWITCH = 0,
        SOUND_ROTARY_SWITCH,
        SOUND_PUSH_BUTTON,
        SOUND_RELEASE_BUTTON,
        SOUND_SWITCH_GROUP_1,
        SOUND_SWITCH_GROUP_2,
        SOUND_SWITCH_GROUP_3,
        SOUND_FUEL_VALVE_1,
        SOUND_FUEL_VALVE_2,
        SOUND_AIR_VALVE_1,
        SOUND_AIR_VALVE_2,
        DEVICE_SOUNDS,
    };
    static constexpr double kGyroRPM = 12000;
    static constexpr double kGyroLag = 20; // s
    uint8_t m_abInstrumentSounds[12] = {};
    bool isDeviceSound(int32_t device) const
    {
        return device >= 0 && device < DEVICE_SOUNDS && m_aDeviceSounds[device].isOn();
    }
    bool isToggleSwitchSound() const { return isDeviceSound(SOUND_TOGGLE_SWITCH); }
    bool isRotarySwitchSound() const { return isDeviceSound(SOUND_ROTARY_SWITCH); }
    bool isPushButtonSound() const { return isDeviceSound(SOUND_PUSH_BUTTON); }
    bool isReleaseButtonSound() const { return isDeviceSound(SOUND_RELEASE_BUTTON); }
    bool isSwitchGroupSound1() const { return isDeviceSound(SOUND_SWITCH_GROUP_1); }
    bool isSwitchGroupSound2() const { return isDeviceSound(SOUND_SWITCH_GROUP_2); }
    bool isSwitchGroupSound3() const { return isDeviceSound(SOUND_SWITCH_GROUP_3); }
    bool isFuelValveSound1() const { return isDeviceSound(SOUND_FUEL_VALVE_1); }
    bool isFuelValveSound2() const { return isDeviceSound(SOUND_FUEL_VALVE_2); }
    bool isAirValveSound1() const { return isDeviceSound(SOUND_AIR_VALVE_1); }
    bool isAirValveSound2() const { return isDeviceSound(SOUND_AIR_VALVE_2); }
    bool isLeverMovementSound() const { return false; }
    bool isWheelMovementSound() const { return false; }
    // The receiver's volume while it is on, else 0.
    double getRadioReceiverVolume() const { return m_Radio.isOn() ? m_Radio.getVolume() : 0.0; }
    double getGyroSoundRPM() const { return m_Sounds.gyroRPM; }
    double getLandingGearBuzzerSound() const { return 0.0; }
    void simulateSounds(double dt, bool engineRunning);

private:
    CSoundEvent m_aDeviceSounds[DEVICE_SOUNDS];
    struct SSounds
    {
        int32_t ignition[4] = {1, 1, 1, 1}; // as of the last step
        bool radioOn = true;
        int32_t radioSelector = 1;
        size_t elementsSeen = 0; // the elements when the gyro was looked for
        bool gyro = false;
        double gyroRPM = 0;
    } m_Sounds;
    // What every step reads lies first, up to the release requests' heads;
    // the payload lists and the requests' slots are read on a release only,
    // the members after them as the cockpit is set.
    CRadioReceiver m_Radio;
    int32_t m_aiIgnition[4] = {1, 1, 1, 1};
    std::map<int32_t, std::unique_ptr<CCockpitElement>> m_Elements;
    SPayloadLists m_PayloadLists;
    SReleaseRequest m_BombRequest;
    SReleaseRequest m_RocketRequest;
    int32_t m_nBombsPerRelease = 1;
    int32_t m_nRocketsPerSalvo = 1;
    int32_t m_iBombDoorMode = 0;
    int32_t m_nFuelLoadChanges = 0;
    int32_t m_iGunnerOrder = -1;
    std::vector<int32_t> m_Signals;
    double m_adLampSupply[2] = {1, 1};
    bool m_bPayloadFlag = false;
    double m_adStartProgress[2] = {0, 0};
    double m_dGunsightDistance = 0, m_dGunsightBase = 0, m_dGunsightAngle = 0;
    int32_t m_iGunsightMode = 0;
};
} // namespace Kestrin
