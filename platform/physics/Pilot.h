#pragma once
// The pilot bound to an aeroplane: every command goes straight into the
// aeroplane's controls, engines and gear, where the read-back getters see
// it. Engines are numbered from 1. A pilot without an aeroplane, or with
// life 0, changes nothing. The pilot also carries a row of flag bytes (its
// automation switches and assists) that the aircraft writes directly, and
// keeps the cockpit commands this model does not act on (radio, sirens,
// altimeters, level-flight turns) for the aircraft and tests to read back.
#include <cstdint>

namespace Kestrin
{
class CAeroplane;
class CEngine;

// Aligned to a cache line: what each step reads (the aeroplane, the life and
// the flag bytes) lies on the object's first line, the same for every pilot.
class alignas(64) CPilot
{
public:
    void setAeroplane(CAeroplane* aeroplane) { m_pAeroplane = aeroplane; }
    CAeroplane* getAeroplane() const { return m_pAeroplane; }
    void setLife(double life) { m_dLife = life < 0 ? 0 : (life > 1 ? 1 : life); }
    double getLife() const { return m_dLife; }
    // The pilot's own step: a pilot who has lost his life lets go of the stick.
    void simulation(double dt);

    // Flight controls, −1..1 (see the control system for the signs).
    void setRollSignal(double signal);
    void setPitchSignal(double signal);
    void setYawSignal(double signal);
    void setRollTrimmerSignal(double rate);
    void setAdjustableStabilizerSignal(double rate); // the pitch trimmer
    void setYawTrimmerSignal(double rate);
    void trimmersResetCommand();
    void setFlapsCommand(int32_t notch);
    void switchAirBrakesCommand();
    void setBrakesSignal(double left, double right);
    void switchCanopyCommand();
    void setLightsCommand(uint8_t lights);

    // Gear.
    void switchGearCommand();
    void setGearCommand(bool down);
    void gearUpCommand() { setGearCommand(false); }
    void gearDnCommand() { setGearCommand(true); }
    void switchTailWheelLockCommand();

    // The momentary flaps switches: a press (true) moves the flaps one notch
    // that way; the release (false) leaves them where they are.
    void flapsUpCommand(bool pressed);
    void flapsDnCommand(bool pressed);
    // Wheel brakes, 0..1: both wheels, the left or right one, the central
    // brake lever (both); the parking brake holds both full while set. Each
    // wheel brakes with the strongest of what acts on it.
    void setWheelBrakesSignal(double value) { setWheelBrake(0, value); }
    void setWheelBrakesLeftSignal(double value) { setWheelBrake(1, value); }
    void setWheelBrakesRightSignal(double value) { setWheelBrake(2, value); }
    void setWheelBrakesCentralSignal(double value) { setWheelBrake(3, value); }
    void switchParkingBrakesCommand();
    bool getParkingBrakesCommand() const { return m_bParkingBrakes; }
    // The light switches, each one bit of the lights (LIGHT_*).
    enum ELights : uint8_t
    {
        LIGHT_COCKPIT = 0x1,
        LIGHT_NAVIGATION = 0x2,
        LIGHT_LANDING = 0x4,
        LIGHT_FORMATION = 0x8,
    };
    void switchCockpitLightsCommand() { switchLight(LIGHT_COCKPIT); }
    void switchNavigationLightsCommand() { switchLight(LIGHT_NAVIGATION); }
    void switchLandingLightsCommand() { switchLight(LIGHT_LANDING); }
    void switchFormationLightsCommand() { switchLight(LIGHT_FORMATION); }
    // The fuel system's cockpit commands, kept (counted) for the fuel
    // system: this model's classic system has no selector, pump or dump.
    enum EFuelCommand : int32_t
    {
        FUEL_SELECT_SELECTOR = 0,
        FUEL_TURN_SELECTOR,
        FUEL_SELECT_PUMP,
        FUEL_SWITCH_PUMP,
        FUEL_DUMPING,
        FUEL_JETTISON_TANK,
        FUEL_SWITCH_INDICATOR,
        FUEL_COMMANDS,
    };
    void selectFuelSelectorCommand() { ++m_FuelCommands[FUEL_SELECT_SELECTOR]; }
    void turnFuelSelectorCommand() { ++m_FuelCommands[FUEL_TURN_SELECTOR]; }
    void selectFuelPumpCommand() { ++m_FuelCommands[FUEL_SELECT_PUMP]; }
    void switchFuelPumpCommand() { ++m_FuelCommands[FUEL_SWITCH_PUMP]; }
    void fuelDumpingCommand() { ++m_FuelCommands[FUEL_DUMPING]; }
    void jettisonFuelTankCommand() { ++m_FuelCommands[FUEL_JETTISON_TANK]; }
    void switchFuelIndicatorCommand() { ++m_FuelCommands[FUEL_SWITCH_INDICATOR]; }
    int32_t getFuelCommandCount(EFuelCommand command) const { return m_FuelCommands[command]; }

    // Trimmer signals and the three-position trimmer switches (-1, 0, +1):
    // a switch held runs its trimmer as a signal of that sign. The pitch
    // trimmer runs at the sum of its signal, switch and the stabilizer.
    void setPitchTrimmerSignal(double rate);
    void setYawTrimmerCommand(int8_t command);
    void setPitchTrimmerCommand(int8_t command);
    void setRollTrimmerCommand(int8_t command);
    void setAdjustableStabilizerCommand(int8_t command);
    int8_t getTrimmerCommand(int32_t channel) const { return m_TrimmerCommand[channel]; }
    int8_t getAdjustableStabilizerCommand() const { return m_iStabilizerCommand; }
    // Whether the control system took a channel from the pilot (a reset of
    // the surfaces); the aircraft then writes the pilot's signal back into
    // the player's axis. This model never takes them.
    bool isYawControlReSet() const { return false; }
    bool isPitchControlReSet() const { return false; }
    bool isRollControlReSet() const { return false; }
    // The stick signals as the control system holds them.
    double getRollSignal() const;
    double getPitchSignal() const;
    double getYawSignal() const;

    // Consciousness: the physiology's loss value (0 clear .. 1 out); the
    // pilot has lost consciousness at 1.
    void setLossOfConsciousness(double loss) { m_dLossOfConsciousness = loss; }
    double getLossOfConsciousness() const { return m_dLossOfConsciousness; }
    bool isLOC() const { return m_dLossOfConsciousness >= 1.0; }
    // The pilot leaves the cockpit: the stick and trimmers go to rest.
    void outCockpit();

    // Cockpit commands.
    void removeCanopyCommand();
    bool isCanopyRemoved() const { return m_bCanopyRemoved; }
    void diveSystemCommand(bool on) { m_bDiveSystem = on; }
    bool getDiveSystemCommand() const { return m_bDiveSystem; }
    void switchRadioChannelCommand() { ++m_iRadioChannelSwitches; }
    int32_t getRadioChannelSwitches() const { return m_iRadioChannelSwitches; }
    void setRadioReceiverVolumeCommand(int8_t command) { m_iRadioVolumeCommand = command; }
    int8_t getRadioReceiverVolumeCommand() const { return m_iRadioVolumeCommand; }
    void setContactAltitude(int8_t command) { m_iContactAltitudeCommand = command; }
    int8_t getContactAltitudeCommand() const { return m_iContactAltitudeCommand; }
    void switchAltimeterPressureCommand(double height) { m_dAltimeterPressureHeight = height; }
    double getAltimeterPressureHeight() const { return m_dAltimeterPressureHeight; }
    // Engages or disengages the aeroplane's sirens.
    void switchAttackSirenCommand();
    bool getAttackSirenCommand() const { return m_bAttackSiren; }
    // Level-flight automation's turn: 0 ahead, -1 left, +1 right.
    void ahead() { m_iLevelFlightTurn = 0; }
    void turnLeft() { m_iLevelFlightTurn = -1; }
    void turnRight() { m_iLevelFlightTurn = 1; }
    int32_t getLevelFlightTurn() const { return m_iLevelFlightTurn; }
    // The commanded direction of the steering by direction (rad), against
    // the aeroplane's own axes: yaw (azimuth) positive to the right, pitch
    // (elevation) positive up. While the direction-commanded flag byte is
    // set, each step of the pilot flies the stick and pedals to bring the
    // nose onto it (see steerByCommandedDirection).
    static constexpr int32_t kDirectionCommandedFlag = 18;
    void setCommandedYaw(double yaw) { m_dCommandedYaw = yaw; }
    void setCommandedPitch(double pitch) { m_dCommandedPitch = pitch; }
    double getCommandedYaw() const { return m_dCommandedYaw; }
    double getCommandedPitch() const { return m_dCommandedPitch; }

    // The flag bytes 0..18 (see the aircraft's automation setters); another
    // index reads 0 and writes nothing.
    static constexpr int32_t kFlagBytes = 19;
    uint8_t getFlag(int32_t index) const { return index >= 0 && index < kFlagBytes ? m_Flags[index] : 0; }
    void setFlag(int32_t index, uint8_t value)
    {
        if (index >= 0 && index < kFlagBytes)
            m_Flags[index] = value;
    }

    // Engines.
    void startEngine(int32_t engine);
    void stopEngine(int32_t engine);
    // Starts a stopped engine, stops one that runs or is being started.
    void switchEngine(int32_t engine);
    // The ignition toggled, or set.
    void switchEngineIgnition(int32_t engine);
    void switchEngineIgnition(int32_t engine, bool on);
    void blipSwitchEngine(int32_t engine, bool on);
    void switchSupercharger(int32_t engine);
    void switchBoost(int32_t engine);
    // The propeller: its pitch-control mode (where the propeller lets the
    // pilot switch it), the direct pitch switch (-1, 0, +1) and feathering.
    void switchPropPitchControlMode(int32_t engine);
    void switchPropFeathering(int32_t engine);
    // The radiators' hand mode (every engine's, or the one at a 0-based
    // index; pilot byte 12 oil, 13 water follows it), their open/close
    // switches (-1, 0, +1) and single open and close commands of the oil
    // shutter. The direct controls give 0, or -1 for an engine that is not there.
    void setInbuiltAutomaticOilRadiatorManualMode(bool manual);
    void setInbuiltAutomaticOilRadiatorManualMode(bool manual, int32_t engineIndex);
    void setInbuiltAutomaticWaterRadiatorManualMode(bool manual);
    void setInbuiltAutomaticWaterRadiatorManualMode(bool manual, int32_t engineIndex);
    int32_t setPropPitchDirectControl(int32_t engine, int32_t direction);
    int32_t setOilRadiatorDirectControl(int32_t engine, int32_t direction);
    int32_t setWaterRadiatorDirectControl(int32_t engine, int32_t direction);
    void oilRadiatorOpen(int32_t engine);
    void oilRadiatorClose(int32_t engine);
    // Axis 0..8 of engine n (throttle, altitude throttle, mixture,
    // turbosupercharger, propeller pitch, cowls, oil and water radiators),
    // within the axis's limits; a locked axis keeps its value.
    void setEngineAxisSignal(int32_t engine, int32_t axis, double value, bool locked = false);
    // The range the engine allows an axis now (0..1 without the engine),
    // whether the engine reset the axis since the pilot's last signal, and
    // the axis as the engine holds it (0 without the engine).
    double getEngineAxisLimit_min(int32_t engine, int32_t axis) const;
    double getEngineAxisLimit_max(int32_t engine, int32_t axis) const;
    bool isEngineAxisReSet(int32_t engine, int32_t axis) const;
    double getEngineAxisControl(int32_t engine, int32_t axis) const;

private:
    // The stick and pedals toward the commanded direction: the wings banked
    // toward its azimuth (levelled as the error closes), the stick pulled
    // for its elevation, the pedals into the azimuth, each damped by its
    // rate.
    void steerByCommandedDirection();
    bool canAct() const { return m_pAeroplane && m_dLife > 0; }
    // Engine n (from 1) when the pilot can act, else null; the read-only one
    // whenever the aeroplane has it.
    CEngine* actingEngine(int32_t engine) const;
    const CEngine* engineOf(int32_t engine) const;
    void setRadiatorManualMode(bool water, bool manual, int32_t first, int32_t last);
    // The lever's direct control (the sign of direction) of an engine's
    // water or oil radiator: -1 for no such engine, else 0.
    int32_t setRadiatorDirectControl(bool water, int32_t engine, int32_t direction);
    // The stick signal of a channel, set when the pilot can act; read as 0
    // without an aeroplane.
    void setStick(int32_t channel, double signal);
    double getStick(int32_t channel) const;
    // The trimmer of a channel runs at its signal plus its switch (plus the
    // stabilizer for pitch).
    void applyTrimmer(int32_t channel);
    // A channel's trimmer signal and switch, then its trimmer.
    void setChannelTrimmer(int32_t channel, double signal, int8_t command);
    void switchLight(uint8_t bit);
    void applyWheelBrakes();
    void setWheelBrake(int32_t which, double value);

    CAeroplane* m_pAeroplane = nullptr;
    double m_dLife = 1;
    uint8_t m_Flags[kFlagBytes] = {};
    double m_dLossOfConsciousness = 0;
    double m_TrimmerSignal[3] = {0, 0, 0}; // by control channel
    double m_dStabilizerSignal = 0;
    int8_t m_TrimmerCommand[3] = {0, 0, 0}; // by control channel: roll, pitch, yaw
    int8_t m_iStabilizerCommand = 0;
    bool m_bCanopyRemoved = false;
    bool m_bDiveSystem = false;
    bool m_bAttackSiren = false;
    int32_t m_iRadioChannelSwitches = 0;
    int8_t m_iRadioVolumeCommand = 0;
    int8_t m_iContactAltitudeCommand = 0;
    double m_dAltimeterPressureHeight = 0;
    int32_t m_iLevelFlightTurn = 0;
    double m_dCommandedYaw = 0, m_dCommandedPitch = 0;
    double m_WheelBrakes[4] = {0, 0, 0, 0}; // both, left, right, central
    bool m_bParkingBrakes = false;
    int32_t m_FuelCommands[FUEL_COMMANDS] = {};
};
} // namespace Kestrin
