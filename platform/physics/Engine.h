#pragma once
// Engines: the start system (CAECS) that cranks an engine until it fires
// or spins it down, the running engine with its RPM lagging the throttle
// and the propeller governor, oil and cooling temperatures, and the thrust
// of a piston engine through its propeller (CAirscrew) or of a jet.
#include "platform/physics/AeroplaneType.h"

#include <cstdint>

namespace Kestrin
{
// Engine axes a pilot drives (0..8; the rest are kept but move nothing here).
enum EEngineAxis : int32_t
{
    ENGINE_AXIS_THROTTLE = 0,
    ENGINE_AXIS_PROP_PITCH = 1,
    ENGINE_AXIS_MIXTURE = 2,
    ENGINE_AXIS_WATER_RADIATOR = 3,
    ENGINE_AXIS_OIL_RADIATOR = 4,
    ENGINE_AXES = 9,
};

// The start system. Start modes: 0 idle, 100 cranking, 300 spinning down.
class CAECS
{
public:
    static constexpr uint32_t kStartModeCranking = 100;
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

private:
    friend class CEngine;
    uint32_t m_uStartMode = 0;
    int32_t m_iAnimation = 0;
    bool m_bFailure = false;
    bool m_bStartFailed = false;
    int32_t m_iLastCommand = 0;
    double m_dCrankTime = 0;
};

class CAirscrew
{
public:
    double getRPM() const { return m_dRPM; }
    // Blade phase (rad, 0..2π), advanced with the RPM.
    double getPhaseAngle() const { return m_dPhase; }
    void setPhaseAngle(double phase) { m_dPhase = phase; }

private:
    friend class CEngine;
    double m_dRPM = 0;
    double m_dPhase = 0;
};

struct SDirectHitToArmored;
struct SExplosionHitToArmored;
class CTurboSupercharger;

// Oil and coolant leak through the holes hits make (EngineDamage.cpp): the
// charge (1 full .. 0 empty) falls by the holes' leak a second; an engine
// that runs on an empty charge seizes.
struct SOilSystem
{
    double temperatureIn = 288, temperatureOut = 288; // K
    double charge = 1;
    double leak = 0; // share of the charge a second
    int32_t holes = 0;
    // A hole of that leak; stopOnEmpty is the engine's to decide here.
    void hitHole(double holeLeak, bool stopOnEmpty);
    double getOilTemperature() const { return temperatureOut; }
    void repair();
};

struct SCoolingSystem
{
    double temperature = 288; // K
    double charge = 1;
    double leak = 0;
    int32_t holes = 0;
    void hitHole(double holeLeak);
    void repair();
};
using COilSystem = SOilSystem;
using CCoolingSystem = SCoolingSystem;

class CEngine
{
public:
    enum EState : int32_t
    {
        STATE_STOPPED = 0,
        STATE_RUNNING = 1,
    };

    explicit CEngine(const SEngineSpec& spec);
    virtual ~CEngine() = default;

    // Commands.
    void startEngine();
    void stopEngine();
    void setAxis(int32_t axis, double value);
    double getAxis(int32_t axis) const;
    void setIgnition(bool on) { m_bIgnition = on; }
    // The throttle (0..1) at which the running engine settles to that thrust
    // (N) in air of that density at that airspeed; 1 when it cannot reach it.
    double calcThrottleForThrust(double thrust, double airDensity, double airspeed);
    // Placed in flight: running at the throttle's RPM at once.
    void setRunning(double throttle);

    // One step: fuelAvailable is what the fuel system can give this step (kg).
    // Returns the fuel burnt (kg). airDensity in kg/m³, airspeed m/s.
    double simulation(double dt, double airDensity, double airspeed, double fuelAvailable);

    int32_t getState() const { return m_iState; }
    double getRPM() const { return m_dRPM; }
    double getThrottle() const { return m_Axis[ENGINE_AXIS_THROTTLE]; }
    double getThrust() const { return m_dThrust; } // N along the aircraft's x axis
    double getPower() const { return m_dPower; }   // W
    double getFuelFlow() const { return m_dFuelFlow; } // kg/s
    double getEfficiency() const { return m_dEfficiency; }
    bool getIgnition() const { return m_bIgnition; }
    // Manifold pressure (Pa); the ambient pressure while stopped.
    double getManifoldPressure() const { return m_dManifold; }
    const SEngineSpec& getSpec() const { return m_Spec; }
    CAECS* getPointerToAECS() { return &m_AECS; }
    const CAECS* getPointerToAECS() const { return &m_AECS; }
    CAirscrew* getPointerToAirscrew() { return m_Spec.kind == ENGINE_PISTON ? &m_Airscrew : nullptr; }
    const CAirscrew* getConstPointerToRotor() const { return m_Spec.kind == ENGINE_PISTON ? &m_Airscrew : nullptr; }
    SOilSystem* getPointerToOilSystem() { return &m_Oil; }
    SCoolingSystem* getPointerToCoolingSystem() { return m_Spec.kind == ENGINE_PISTON ? &m_Cooling : nullptr; }

    // Damage (EngineDamage.cpp). Life 1 whole .. 0 seized: hits take it
    // (a round by its damage behind protection, a blast by its fragments),
    // an empty oil or coolant charge wears it away, and a seized engine
    // stops and stays stopped. 0.
    virtual int32_t directHit(const SDirectHitToArmored& hit);
    virtual int32_t explosionHit(const SExplosionHitToArmored& hit);
    double getLife() const { return m_dLife; }
    void setLife(double life);
    int32_t getHits() const { return m_nHits; }
    // dt s of leaking and wear, run by the aeroplane after the engine's step.
    void simulateDamage(double dt);
    void repairDamage();

protected:
    // Power (W) or thrust (N) of the running engine at the current RPM.
    virtual void calcOutput(double airDensity, double airspeed) = 0;
    double loadFraction() const; // 0 at idle RPM .. 1 at full

    SEngineSpec m_Spec;
    CAECS m_AECS;
    CAirscrew m_Airscrew;
    SOilSystem m_Oil;
    SCoolingSystem m_Cooling;
    double m_Axis[ENGINE_AXES] = {0, 1, 1, 0.5, 0.5, 0, 0, 0, 0};
    int32_t m_iState = STATE_STOPPED;
    bool m_bIgnition = true;
    double m_dRPM = 0;
    double m_dThrust = 0;
    double m_dPower = 0;
    double m_dFuelFlow = 0;
    double m_dEfficiency = 0;
    double m_dManifold = 101325;
    double m_dLife = 1;
    int32_t m_nHits = 0;
};

class CPistonEngine : public CEngine
{
public:
    using CEngine::CEngine;
    double getMixture() const { return getAxis(ENGINE_AXIS_MIXTURE); }
    // This model's engines carry no turbosupercharger.
    CTurboSupercharger* getPointerToTurboSupercharger() { return nullptr; }

protected:
    void calcOutput(double airDensity, double airspeed) override;
};

class CTurboJetEngine : public CEngine
{
public:
    using CEngine::CEngine;

protected:
    void calcOutput(double airDensity, double airspeed) override;
};
} // namespace Kestrin
