#pragma once
// Engines: the start system (CAECS) that cranks an engine until it fires
// or spins it down, the running engine with its RPM lagging the throttle
// and the propeller governor, oil and cooling temperatures, and the thrust
// of a piston engine through its propeller (CAirscrew) or of a jet.
#include "platform/physics/AeroplaneType.h"
#include "platform/physics/CacheLines.h"
#include "platform/physics/SoundEvent.h"

#include <cstdint>
#include <memory>

namespace Kestrin
{
// Engine axes a pilot drives (0..8, the cockpit's lever order). The
// throttle, mixture, propeller pitch and the radiators act on the model;
// the rest are kept.
enum EEngineAxis : int32_t
{
    ENGINE_AXIS_THROTTLE = 0,
    ENGINE_AXIS_ALTITUDE_THROTTLE = 1,
    ENGINE_AXIS_MIXTURE = 2,
    ENGINE_AXIS_TURBOSUPERCHARGER = 3,
    ENGINE_AXIS_PROP_PITCH = 4,
    ENGINE_AXIS_INLET_COWL = 5,
    ENGINE_AXIS_OUTLET_COWL = 6,
    ENGINE_AXIS_OIL_RADIATOR = 7,
    ENGINE_AXIS_WATER_RADIATOR = 8,
    ENGINE_AXES = 9,
};

class CEngine;
class CPistonEngine;
class CTurboJetEngine;
class CAnimatedRotationObject;

// The start system. Start modes: 0 idle, 1..99 the start sequence
// (1 cranking), 300 spinning down.
class CAECS
{
public:
    static constexpr uint32_t kStartModeCranking = 1;
    static constexpr uint32_t kStartModeStopping = 300;

    uint32_t getStartMode() const { return m_uStartMode; }
    // The cranking step 0..34 while cranking, 0 otherwise.
    int32_t getStartAnimationMode() const { return m_iAnimation; }
    bool isEngineFailure() const { return m_bFailure; }
    bool isStartEngineCommandFailed() const { return m_bStartFailed; }
    // 1 start, −1 stop, 0 none: the last command given.
    int32_t getLastEngineCommand() const { return m_iLastCommand; }
    // The time (s) the throttle takes over its travel: this model moves it at once.
    double getThrottleMovementTime() const { return 0.0; }
    // Puts an engine axis (0..8) to a value of its own choosing, as a reset
    // the pilot's levers must follow (the engine reports the axis reset
    // until the pilot's next signal for it): 0, -1 for another axis.
    int32_t reSetEngineAxisCommand(int32_t axis, double value);
    // The unit's cockpit switch (0 off .. 1 on; off at creation).
    double getSwitchValue() const { return m_dSwitch; }
    void setSwitchValue(double value) { m_dSwitch = value; }

private:
    double m_dSwitch = 0;
    friend class CEngine;
    CEngine* m_pEngine = nullptr;
    uint32_t m_uStartMode = 0;
    int32_t m_iAnimation = 0;
    bool m_bFailure = false;
    bool m_bStartFailed = false;
    int32_t m_iLastCommand = 0;
    double m_dCrankTime = 0;
};

// The propeller's pitch control: whether the pilot can switch its mode
// (the control flag), the mode (0 the governor follows the pitch lever, 1
// the pitch is set directly), the direct pitch (on the pitch lever's scale 0..1) and its
// switch (-1, 0, +1), and feathering.
class CPropPitchControl
{
public:
    static constexpr double kDirectPitchTime = 5.0; // s over the whole range

    uint8_t getControlFlag() const { return m_bSwitchable; }
    uint8_t getMode() const { return m_uMode; }
    void switchMode()
    {
        if (m_bSwitchable)
            m_uMode = m_uMode ? 0 : 1;
    }
    void setDirectControl(int32_t direction) { m_iDirect = static_cast<int8_t>(direction < 0 ? -1 : (direction > 0 ? 1 : 0)); }
    int32_t getDirectControl() const { return m_iDirect; }
    double getDirectPitch() const { return m_dDirectPitch; }
    void switchFeathering() { m_bFeathered = !m_bFeathered; }
    bool isFeathered() const { return m_bFeathered; }
    // For the sounds (Sounds.cpp), as the engine's last step left them: the
    // control position (plain data: the pitch lever, 1 fine .. 0 coarse),
    // the blades' pitch (0 fine .. 1 coarse, 1 feathered) and the direct
    // control switch (-1, 0, +1).
    double m_dControlPosition = 1;
    double getPitch() const { return m_dPitch; }
    int32_t getPropPitchDirectControlSwitchPosition() const { return m_iDirect; }

private:
    double m_dPitch = 0;
    friend class CEngine;
    uint8_t m_bSwitchable = 0;
    uint8_t m_uMode = 0;
    int8_t m_iDirect = 0;
    double m_dDirectPitch = 1;
    bool m_bFeathered = false;
};

// The pitch control system as the sounds name it.
using CPropPitchControlSystem = CPropPitchControl;

// The blades of a fixed-pitch propeller (Propeller.cpp): by its turns n
// (1/s) and the airspeed V along its axis it pulls
// T = rho D^4 cT (n^2 - (V / (D J0))^2) and takes the torque
// Q = rho D^5 cQ (n^2 - (V / (D J0 kTorqueAdvance))^2). Past J0 it drags,
// past kTorqueAdvance J0 the air drives it (windmilling). cT and cQ follow
// from the engine: at its rated RPM the blades take its rated power at sea
// level at the advance ratio kDesignAdvance J0, with the type's efficiency.
struct SFixedPitchBlades
{
    static constexpr double kDesignAdvance = 0.7;
    static constexpr double kTorqueAdvance = 1.25;

    double diameter = 0;
    double j0 = 0; // zero-thrust advance ratio: the pitch over the diameter
    double cT = 0;
    double cQ = 0;
    double d4 = 0, d5 = 0; // the diameter's fourth and fifth powers

    // Null blades (cT = cQ = 0) when the spec gives no fixed pitch.
    static SFixedPitchBlades fromSpec(const SEngineSpec& spec);
    double thrust(double airDensity, double turns, double airspeed) const;
    double torque(double airDensity, double turns, double airspeed) const;
    // dQ / dn at those turns (N m s).
    double torqueSlope(double airDensity, double turns) const;
};

class CAirscrew
{
public:
    CPropPitchControl* getPointerToPitchControl() { return &m_PitchControl; }
    // Every propeller of this model has its pitch control system.
    CPropPitchControlSystem* getPointerToPropPitchControlSystem() { return &m_PitchControl; }
    const CPropPitchControl* getPointerToPitchControl() const { return &m_PitchControl; }
    double getRPM() const { return m_dRPM; }
    // The propeller's life (1 whole); field repair with value 0..1 raises
    // it to that value.
    double getLife() const { return m_dLife; }
    void setLife(double life) { m_dLife = life < 0 ? 0 : (life > 1 ? 1 : life); }
    // A broken or struck propeller needs repair too; repaired whole it
    // turns and pulls again.
    bool isNeedToRepair() const { return m_dLife < 1 || m_bBroken || m_dCollisionDamage > 0; }
    void repair(double value)
    {
        m_dLife = value > m_dLife ? (value > 1 ? 1 : value) : m_dLife;
        if (m_dLife >= 1)
        {
            m_bBroken = false;
            m_dCollisionDamage = 0;
        }
    }
    // Blade phase (rad, 0..2π), advanced with the RPM.
    double getPhaseAngle() const { return m_dPhase; }
    void setPhaseAngle(double phase) { m_dPhase = phase; }
    // A propeller whose pitch the pilot can switch has a pitch mechanism;
    // its blade angle (rad) runs from kFineBladeAngle at fine pitch to
    // kCoarseBladeAngle at coarse pitch and is pi/2 feathered.
    static constexpr double kFineBladeAngle = 0.2617993877991494;   // 15 degrees
    static constexpr double kCoarseBladeAngle = 0.7853981633974483; // 45 degrees
    bool hasPitchMechanism() const { return m_PitchControl.getControlFlag() != 0; }
    double getBladePitchAngle() const { return m_dBladeAngle; }
    // The blur table of the type's propeller; null when the type gives none.
    const SAirscrewBlurData* getAirscrewBlurData() const { return m_bHasBlurData ? &m_BlurData : nullptr; }
    // Strikes (PropStrike.cpp). The arc: the degrees the blades sweep in
    // one 0.02 s tick at the present RPM (0 at rest). A broken propeller
    // turns no more and pulls nothing; light strikes wear it (summed).
    double calcPropArc() const;
    void damageProp();
    bool isPropBroken() const { return m_bBroken; }
    void collisionDamage(double amount);
    double getCollisionDamage() const { return m_dCollisionDamage; }
    // The air's speed through the disc along the axis after the engine's
    // last step (m/s): the airspeed plus what the thrust adds to it
    // (EngineEffects.cpp).
    double getAxisWind() const { return m_dAxisWind; }

private:
    friend class CEngine;
    CPropPitchControl m_PitchControl;
    double m_dRPM = 0;
    double m_dPhase = 0;
    bool m_bBroken = false;
    double m_dCollisionDamage = 0;
    double m_dLife = 1;
    bool m_bHasBlurData = false;
    SAirscrewBlurData m_BlurData;
    double m_dBladeAngle = kFineBladeAngle;
    double m_dAxisWind = 0;
};

// The fuel injector of an engine that injects into its intake manifold:
// the share of the fuel the running engine asked for that it delivered in
// the last step (1 while the engine does not run).
class CIntakeManifoldInjector
{
public:
    double getNormalizedFluidFlow() const { return m_dFlow; }

private:
    friend class CEngine;
    double m_dFlow = 1;
};

class CEngine;
// The damage model of an engine: damage takes the engine's life. It also
// holds the engine's fire (0 none .. 1), which a hit may start and the
// engine's step lets grow (EngineEffects.cpp); whoever puts it out sets it.
class CEngineDamageModel
{
public:
    explicit CEngineDamageModel(CEngine& engine) : m_Engine(engine) {}
    void damage(double amount);
    double getFire() const { return m_dFire; }
    void setFire(double fire) { m_dFire = fire == fire ? (fire < 0 ? 0 : (fire > 1 ? 1 : fire)) : 0; }

private:
    CEngine& m_Engine;
    double m_dFire = 0;
};

struct SDirectHitToArmored;
struct SExplosionHitToArmored;
class CTurboSupercharger;

// A radiator's shutter as the pilot works it besides its lever: whether
// it is automatic with a hand override (the type's "radiators_auto_and_hand"),
// the hand (manual) mode, the open/close switch (-1, 0, +1) and the last
// single open or close command.
struct SRadiatorShutter
{
    bool autoAndHand = false;
    bool manualMode = false;
    int8_t directControl = 0;
    int8_t lastCommand = 0;
    bool isShutterAutoAndHandOperated() const { return autoAndHand; }
    // The shutter's lever (0 shut .. 1 open), plain data as of the engine's
    // last step (Sounds.cpp): the oil or the water radiator axis.
    double shutterControl = 0.5;
    double getShutterControl() const { return shutterControl; }
};

// Oil and coolant leak through the holes hits make (EngineDamage.cpp): the
// charge (1 full .. 0 empty) falls by the holes' leak a second; an engine
// that runs on an empty charge seizes.
struct SFluidSystem : SRadiatorShutter
{
    double charge = 1;
    double leak = 0; // share of the charge a second
    int32_t holes = 0;
    // Whole again: full, no leak, no holes.
    void repair();
    // Field repair (Repair.cpp): holes or a lost charge need it; value 0..1
    // closes that share of the leak and refills that share of what was
    // lost, all of it at 1.
    bool isNeedToRepair() const { return holes > 0 || leak > 0 || charge < 1; }
    void repair(double value);

protected:
    // One more hole, its leak (when finite and above 0) added.
    void addHole(double holeLeak);
};

struct SOilSystem : SFluidSystem
{
    double temperatureIn = 288, temperatureOut = 288; // K
    // A hole of that leak; stopOnEmpty is the engine's to decide here.
    void hitHole(double holeLeak, bool stopOnEmpty);
    double getOilTemperature() const { return temperatureOut; }
    // The oil on board: the charge (1 full .. 0 empty).
    double getOil() const { return charge; }
    // The oil leaving the engine through the holes: a share of the charge
    // a second, none once the charge is gone.
    double getOilLeakFromEngine() const { return charge > 0 ? leak : 0.0; }
    // Cold oil (below kWarmTemperature) needs warming; warming with value
    // 0..1 brings it that share of the way from the ambient temperature.
    static constexpr double kWarmTemperature = 313.15; // K
    bool isNeedToWarming() const { return temperatureOut < kWarmTemperature; }
    void warming(double value);
};

struct SCoolingSystem : SFluidSystem
{
    double temperature = 288; // K
    // The coolant's boiling point over its sea-level one: the system is
    // sealed, so it keeps its sea-level boiling point at every height.
    double getBoilingTemperatureCorrectionCoefficient() const { return 1.0; }
    // The coolant on board: the charge (1 full .. 0 empty).
    double getWater() const { return charge; }
    // How hard the coolant boils (0 .. 1): from its boiling point up over
    // 10 K, none once the charge is gone (EngineEffects.cpp).
    double getSteam() const;
    void hitHole(double holeLeak);
    // Warming as the oil system's.
    static constexpr double kWarmTemperature = 313.15; // K
    bool isNeedToWarming() const { return temperature < kWarmTemperature; }
    void warming(double value);
};
using COilSystem = SOilSystem;
using CCoolingSystem = SCoolingSystem;

// The engine's starter as its sounds see it (Sounds.cpp): it runs while
// the start system cranks (volume 1), whines as it engages during the
// first kEngageTime of a crank (start volume 1), turns at the engine's RPM
// over its cranking RPM (0..1), and its clutch lets go (an event) when the
// crank ends.
class CStarter
{
public:
    static constexpr double kEngageTime = 0.5; // s
    explicit CStarter(const CEngine& engine) : m_Engine(engine) {}
    double getStarterSoundVolume() const;
    double getStarterStartSoundVolume() const;
    double getStarterRPM() const;
    bool isStarterClutchSound() const { return m_Clutch.isOn(); }

private:
    friend class CEngine;
    const CEngine& m_Engine;
    CSoundEvent m_Clutch;
    bool m_bCranking = false; // at the end of the last step
    double m_dCrankTime = 0;  // s of the present crank, as of the last step
};

// The supercharger's gear-speed switch as the sounds see it. This model's
// supercharger stage is a plain switch of the engine, with no mechanism of
// its own: no piston engine gives one.
class CSupercharger
{
public:
    bool isGearSpeedSwitchSound() const { return false; }
};

class CEngine
{
public:
    enum EState : int32_t
    {
        STATE_STOPPED = 0,
        STATE_RUNNING = 1,
    };

    // Of a copy of the engine record, or of one shared with others (the type's).
    explicit CEngine(const SEngineSpec& spec);
    explicit CEngine(std::shared_ptr<const SEngineSpec> spec);
    friend class CAECS;
    CEngine(const CEngine&) = delete;
    CEngine& operator=(const CEngine&) = delete;
    virtual ~CEngine() = default;
    // The engine as its kind (null for another kind): the aircraft's tick
    // asks this of every engine, without a cast.
    virtual CPistonEngine* asPistonEngine() { return nullptr; }
    virtual const CPistonEngine* asPistonEngine() const { return nullptr; }
    virtual CTurboJetEngine* asTurboJetEngine() { return nullptr; }
    virtual const CTurboJetEngine* asTurboJetEngine() const { return nullptr; }
    // Asks for what a step reads of the engine: all of it before the axes'
    // reset marks and ranges, which only setting an axis reads (an aircraft
    // flown through its controls sets every axis each tick, one the AI
    // flies none: that walk misses a few lines of a flown aircraft).
    void prefetchStepLines(CLineAsks& asks) const { asks.addBetween(this, m_AxisReset); }

    // Commands.
    void startEngine();
    void stopEngine();
    // An axis takes the pilot's value within its limits; that ends a reset.
    void setAxis(int32_t axis, double value);
    double getAxis(int32_t axis) const;
    // The range an axis allows now (0..1 unless narrowed); a reversed or
    // out-of-range pair is refused with -1, else 0.
    int32_t setAxisLimits(int32_t axis, double minimum, double maximum);
    double getAxisLimitMin(int32_t axis) const { return axis >= 0 && axis < ENGINE_AXES ? m_AxisMin[axis] : 0; }
    double getAxisLimitMax(int32_t axis) const { return axis >= 0 && axis < ENGINE_AXES ? m_AxisMax[axis] : 1; }
    // The engine put the axis to a value of its own since the pilot's last signal.
    bool isAxisReSet(int32_t axis) const { return axis >= 0 && axis < ENGINE_AXES && m_AxisReset[axis]; }
    void setIgnition(bool on) { m_bIgnition = on; }
    // The blip switch, the boost and the supercharger stage (0 or 1), kept
    // as the pilot sets them.
    void setBlip(bool on) { m_bBlip = on; }
    bool getBlip() const { return m_bBlip; }
    void switchBoost() { m_bBoost = !m_bBoost; }
    bool getBoost() const { return m_bBoost; }
    void switchSupercharger() { m_iSuperchargerStage = m_iSuperchargerStage ? 0 : 1; }
    int32_t getSuperchargerStage() const { return m_iSuperchargerStage; }
    // The throttle (0..1) at which the running engine settles to that thrust
    // (N) in air of that density at that airspeed; 1 when it cannot reach it.
    double calcThrottleForThrust(double thrust, double airDensity, double airspeed);
    // Placed in flight: running at once at the RPM the throttle settles to
    // in that air at that airspeed, with its thrust and torque.
    void setRunning(double throttle, double airDensity = 1.225, double airspeed = 0);

    // One step: fuelAvailable is what the fuel system can give this step (kg).
    // Returns the fuel burnt (kg). airDensity in kg/m³, airspeed m/s.
    double simulation(double dt, double airDensity, double airspeed, double fuelAvailable);

    int32_t getState() const { return m_iState; }
    double getRPM() const { return m_dRPM; }
    double getThrottle() const { return m_Axis[ENGINE_AXIS_THROTTLE]; }
    double getThrust() const { return m_dThrust; } // N along the aircraft's x axis
    double getPower() const { return m_dPower; }   // W
    double getFuelFlow() const { return m_dFuelFlow; } // kg/s
    // How well the engine works: its life, 1 whole .. 0 seized.
    double getEfficiency() const { return m_dLife; }
    bool getIgnition() const { return m_bIgnition; }
    // Manifold pressure (Pa); the ambient pressure while stopped.
    double getManifoldPressure() const { return m_dManifold; }
    const SEngineSpec& getSpec() const { return *m_pSpec; }
    CAECS* getPointerToAECS() { return &m_AECS; }
    const CAECS* getPointerToAECS() const { return &m_AECS; }
    CAirscrew* getPointerToAirscrew() { return m_pSpec->kind == ENGINE_PISTON ? &m_Airscrew : nullptr; }
    // An engine that has broken off with its part no longer draws on a fuel
    // system: it is cut from the system and from its fuel port.
    void disconnectFuelSystem() { m_bFuelSystemDisconnected = true; }
    void disconnectFuelPort() { m_bFuelPortDisconnected = true; }
    bool isFuelDisconnected() const { return m_bFuelSystemDisconnected || m_bFuelPortDisconnected; }
    const CAirscrew* getConstPointerToRotor() const { return m_pSpec->kind == ENGINE_PISTON ? &m_Airscrew : nullptr; }
    // An animated rotor of the engine besides its propeller (1 the
    // engine's own); this model's engines have none.
    const CAnimatedRotationObject* getConstPointerToRotor(int32_t) const { return nullptr; }
    SOilSystem* getPointerToOilSystem() { return &m_Oil; }
    const SOilSystem* getPointerToOilSystem() const { return &m_Oil; }
    SCoolingSystem* getPointerToCoolingSystem() { return m_pSpec->kind == ENGINE_PISTON ? &m_Cooling : nullptr; }
    const SCoolingSystem* getPointerToCoolingSystem() const
    {
        return m_pSpec->kind == ENGINE_PISTON ? &m_Cooling : nullptr;
    }
    // How hard the engine works: 0 at idle RPM .. 1 at full.
    double getLoad() const { return loadFraction(); }

    // The turning parts (Propeller.cpp). The shaft turns the way the type
    // says (getRotationSense: +1 clockwise seen from behind, -1 the other
    // way). A fixed-pitch propeller's RPM is where the engine's torque meets
    // the blades' (the airspeed drives it up, it windmills at idle); a
    // governed one's follows the throttle. The shaft torque (N m, along the
    // sense) is what the engine puts on the shaft: the airframe takes it
    // back. The angular momentum (kg m²/s along the aircraft's x axis,
    // signed by the sense) is the propeller's, with a rotary's cylinders.
    bool isFixedPitch() const { return m_Blades.cT > 0; }
    int32_t getRotationSense() const { return m_pSpec->rotation < 0 ? -1 : 1; }
    double getShaftTorque() const { return m_dShaftTorque; }
    double getRotorInertia() const;
    double getRotorAngularMomentum() const;
    // The share of the tail in the propeller's wash, and the wash's extra
    // dynamic pressure there (Pa) after the last step: the thrust over the
    // disc times that share (none without thrust).
    double getSlipstreamShare() const;
    double getSlipstreamPressure() const;
    // The blip switch cuts the ignition while it is held, on a type that
    // has one; the engine keeps turning (and catches again on release)
    // unless it slows below half its cranking RPM.
    bool isBlipped() const { return m_bBlip && m_pSpec->blipSwitch; }

    // Damage (EngineDamage.cpp). Life 1 whole .. 0 seized: hits take it
    // (a round by its damage behind protection, a blast by its fragments),
    // an empty oil or coolant charge wears it away, and a seized engine
    // stops and stays stopped. 0.
    virtual int32_t directHit(const SDirectHitToArmored& hit);
    virtual int32_t explosionHit(const SExplosionHitToArmored& hit);
    double getLife() const { return m_dLife; }
    void setLife(double life);
    int32_t getHits() const { return m_nHits; }
    CEngineDamageModel* getPointerToDamageModel() { return &m_DamageModel; }
    // dt s of leaking and wear, run by the aeroplane after the engine's step.
    void simulateDamage(double dt);
    void repairDamage();
    // Field repair of the engine's damage model: value 0..1 raises the
    // life to it (Repair.cpp).
    bool isNeedToRepair() const { return m_dLife < 1; }
    void repair(double value);
    // How much the damaged engine shakes (0 whole).
    double getDamageVibrationMagnitude() const { return m_dLife < 1 ? (1 - m_dLife) * 100 : 0; }

    // Smoke, fire and the air through it (EngineEffects.cpp). The smoke of
    // the running engine (0 .. 1, 0 stopped): its lost life, the oil its
    // holes spill on it while there is oil, and a piston engine's mixture
    // richer than the air asks at high load, summed and limited to 1.
    double getSmoke() const;

    // Operating limits the cockpit watches. The mode by how hard the
    // running engine works (its load): 0 nominal up to 0.85, 1 climb up to
    // 0.92, 2 combat up to 0.98, 3 emergency above; 0 while stopped.
    int32_t getCriticalMode() const;
    // A piston engine's cylinder heads run at the temperature of its
    // cooling (K); 0 for a jet.
    double getCylindersHeadTemperature() const;
    // A jet's temperature (K) from its heat model; 0 for a piston engine.
    double getEngineTemperature() const;
    // The injector of an engine whose type gives "intake_manifold_injector";
    // null otherwise.
    const CIntakeManifoldInjector* getPointerToIntakeManifoldInjector() const
    {
        return m_pSpec->intakeManifoldInjector ? &m_Injector : nullptr;
    }
    // The cowl shutters' levers (0..1), the oil and coolant leaks (share of
    // the charge a second). This model's engine modes set no time limit:
    // the damage time factors (1 over-revving or overheating, 2 overboost)
    // are 0.
    double getInCowlShutterControl() const { return m_Axis[ENGINE_AXIS_INLET_COWL]; }
    double getOutCowlShutterControl() const { return m_Axis[ENGINE_AXIS_OUTLET_COWL]; }
    double getOilLeak() const { return m_Oil.leak; }
    double getWaterLeak() const { return m_pSpec->kind == ENGINE_PISTON ? m_Cooling.leak : 0.0; }
    double getDamageTimeFactor(int32_t) const { return 0.0; }

    // Sounds (Sounds.cpp). A shaft's RPM: this model's engines turn one
    // shaft, so every shaft (1 the engine's own) reads getRPM(). The start
    // sound: 1 while the start system cranks. While the engine runs: its
    // sound volume is its RPM over its maximum (at most 1), its load sound
    // its load, its damage sound the life it has lost; all 0 while it does
    // not run. The boost control: 1 while the boost is on. The aeroplane
    // steps the starter, the radiator levers and the propeller's pitch
    // readings after each step.
    double getRPM(int32_t shaft) const
    {
        (void)shaft;
        return m_dRPM;
    }
    double getEngineStartSoundVolume() const;
    double getEngineSoundVolume() const;
    double getEngineLoadSound() const;
    double getEngineDamageSoundVolume() const;
    double getBoostControl() const { return m_bBoost ? 1.0 : 0.0; }
    CStarter* getPointerToStarter() { return &m_Starter; }
    // The start system cranks the engine: the starter runs and the engine
    // sounds its start.
    bool isCranking() const { return m_AECS.getStartMode() == CAECS::kStartModeCranking; }
    void simulateSounds(double dt);

protected:
    friend class CStarter;
    CStarter m_Starter{*this};
    // Power (W) or thrust (N) of the running engine at the current RPM.
    virtual void calcOutput(double airDensity, double airspeed) = 0;
    // After a step: the air's speed through the engine by the momentum law
    // over its disc (EngineEffects.cpp).
    void updateAirFlow(double airDensity, double airspeed);
    // A hit that took that much life may set the engine on fire; a fire
    // grows while the engine draws on its fuel and dies once cut from it.
    void igniteByHit(double lifeTaken);
    void simulateFire(double dt);
    double m_dAirFlowSpeed = 0;
    double loadFraction() const; // 0 at idle RPM .. 1 at full
    // A fixed-pitch engine's step in any state: the RPM from the engine's
    // and the blades' torques, the thrust, power and load.
    void stepFixedPitch(double dt, double airDensity, double airspeed);
    // The torque (N m) the engine puts on its shaft at that RPM (negative:
    // friction), running at the throttle or not.
    double engineTorque(double rpm, double sigma, double throttle, bool firing) const;
    // The RPM a running fixed-pitch engine settles to at that throttle.
    double steadyFixedPitchRPM(double throttle, double airDensity, double airspeed) const;
    // The outputs of the fixed-pitch engine at an RPM.
    void fixedPitchOutput(double rpm, double airDensity, double airspeed, bool firing);
    // The rated power over the rated RPM (N m).
    double ratedTorque() const;
    // A governed propeller's windmilling drag, that share of it, off the thrust.
    void windmill(double airDensity, double airspeed, double share);
    // The propeller governor's share of the RPM the throttle asks (0.7 .. 1
    // by the pitch lever or the direct pitch; 0 feathered).
    double governor() const;
    // The pitch lever or, in direct mode, the direct pitch (1 fine .. 0 coarse).
    double pitchLever() const;

    // Shared with the aeroplane's type (every engine of the type reads the
    // same record) or a copy of the one given; never changed.
    std::shared_ptr<const SEngineSpec> m_pSpec;
    CAECS m_AECS;
    CAirscrew m_Airscrew;
    SOilSystem m_Oil;
    SCoolingSystem m_Cooling;
    // Closed throttle, rich mixture, fine pitch, radiators half open.
    double m_Axis[ENGINE_AXES] = {0, 0, 1, 0, 1, 0, 0, 0.5, 0.5};
    int32_t m_iState = STATE_STOPPED;
    bool m_bIgnition = false; // off at rest; the automatic start and stop switch it
    bool m_bBlip = false;
    bool m_bBoost = false;
    int32_t m_iSuperchargerStage = 0;
    double m_dRPM = 0;
    double m_dThrust = 0;
    double m_dPower = 0;
    double m_dShaftTorque = 0;
    double m_dLoad = 0; // a fixed-pitch engine's power over its rated one
    double m_dIdleShare = 0; // of the charge's torque, the closed throttle's
    SFixedPitchBlades m_Blades;
    double m_dFuelFlow = 0;
    double m_dManifold = 101325;
    double m_dLife = 1;
    int32_t m_nHits = 0;
    CEngineDamageModel m_DamageModel{*this};
    // The air's density over the sea-level one in the last step.
    double m_dDensityRatio = 1;
    double m_dPressureRatio = 1; // the outside air's pressure over sea level's at m_dDensityRatio
    CIntakeManifoldInjector m_Injector;
    bool m_bFuelSystemDisconnected = false;
    bool m_bFuelPortDisconnected = false;
    // The axes' reset marks and ranges, read as an axis is set or its range
    // changes, not by the engine's own step: after all it reads
    // (prefetchStepLines).
    bool m_AxisReset[ENGINE_AXES] = {};
    double m_AxisMin[ENGINE_AXES] = {};
    double m_AxisMax[ENGINE_AXES] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
};

class CPistonEngine : public CEngine
{
public:
    using CEngine::CEngine;
    CPistonEngine* asPistonEngine() override { return this; }
    const CPistonEngine* asPistonEngine() const override { return this; }
    double getMixture() const { return getAxis(ENGINE_AXIS_MIXTURE); }
    // The mixture is the pilot's lever on every piston engine of this model.
    bool isMixtureHandOperated() const { return true; }
    // The mixture the engine wants now: full rich (1) in sea-level air,
    // leaner with the density of the air of its last step, never below 0.3.
    virtual double getReferenceMixture() const;
    double getMixtureControl() const { return getAxis(ENGINE_AXIS_MIXTURE); }
    double getAltitudeThrottle() const { return getAxis(ENGINE_AXIS_ALTITUDE_THROTTLE); }
    // This model's engines carry no turbosupercharger.
    CTurboSupercharger* getPointerToTurboSupercharger() { return nullptr; }
    const CTurboSupercharger* getPointerToTurboSupercharger() const { return nullptr; }
    // Sounds (Sounds.cpp): no knock model, so no detonation; the ignition
    // mode 0 off .. 3 both magnetos: this model's ignition is one switch,
    // 3 while on; no supercharger mechanism.
    double getEngineDetonationSoundVolume() const { return 0.0; }
    int32_t getIgnitionMode() const { return m_bIgnition ? 3 : 0; }
    CSupercharger* getPointerToSupercharger() { return nullptr; }
    // The air the engine draws (kg/s) at its RPM: its swept volume every
    // second turn at the charge density (EngineAirConsumption.cpp).
    double getAirConsumption() const;

protected:
    void calcOutput(double airDensity, double airspeed) override;
};

class CTurboJetEngine : public CEngine
{
public:
    using CEngine::CEngine;
    CTurboJetEngine* asTurboJetEngine() override { return this; }
    const CTurboJetEngine* asTurboJetEngine() const override { return this; }
    // The air's speed through the engine after its last step (m/s), by the
    // same momentum law as a propeller's, over the type's "prop_diameter".
    double getAirFlowSpeed() const { return m_dAirFlowSpeed; }
    // Sounds: this model's jets do not stall.
    double getTurboJetEngineStallPeriod() const { return 0.0; }
    bool isTurboJetEngineStallSound() const { return false; }
    // The air the engine draws (kg/s): its full-speed mass flow scaled by
    // its RPM and the air's density (EngineAirConsumption.cpp).
    double getAirConsumption() const;

protected:
    void calcOutput(double airDensity, double airspeed) override;
};

// The engine (null: none) as a piston or a jet engine, or null.
inline CPistonEngine* asPistonEngine(CEngine* engine) { return engine ? engine->asPistonEngine() : nullptr; }
inline const CPistonEngine* asPistonEngine(const CEngine* engine) { return engine ? engine->asPistonEngine() : nullptr; }
inline CTurboJetEngine* asTurboJetEngine(CEngine* engine) { return engine ? engine->asTurboJetEngine() : nullptr; }
inline const CTurboJetEngine* asTurboJetEngine(const CEngine* engine)
{
    return engine ? engine->asTurboJetEngine() : nullptr;
}
} // namespace Kestrin
