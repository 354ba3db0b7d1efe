/*
 * Advances an engine by one time step, turning throttle, air and fuel into RPM, thrust, fuel burnt
 * and temperatures. Start, stop and lever calls change state that the next simulation step acts
 * on: it works through the start sequence, the checks that stop a starved engine, then RPM and
 * output, and last the heat, blade angle and airflow, which read those results. RPM comes by one
 * of two routes: a fixed-pitch engine balances its torque against the blades', any other follows a
 * throttle target. The outputs are shared members that helpers overwrite or subtract from, so the
 * order of calls matters. Air consumption is worked out from what the last step stored.
 */
#include "platform/physics/Engine.h"

#include "platform/physics/Filters.h"
#include "platform/physics/PhysicsConstants.h"

#include <cmath>

namespace Kestrin
{
namespace
{
constexpr double kSeaLevelPressure = 101325;
constexpr double kAmbientTemperature = 288.15;
constexpr double kTemperatureLag = 40; // s
// Used where the engine has no fixed-pitch blades; a fixed-pitch one slows down by its torque
// balance instead.
constexpr double kSpinDownLag = 1.5;   // s
// A governed propeller that the engine does not drive (at idle, or stopped
// in the air) windmills at fine pitch: its drag over the disc's dynamic
// pressure.
constexpr double kWindmillDrag = 0.08;
// A stopped engine's compression and bearings: a share of its rated torque.
constexpr double kStillFriction = 0.03;

// Share of sea-level power left in thinner air: 1 at a density ratio of 1, 0.435 at 0.5, and 0
// from about 0.115 down.
double altitudeFactor(double sigma)
{
    return CMathematics::limitValue(1.13 * sigma - 0.13, 0, 1.2);
}

// Standard-atmosphere pressure ratio from the density ratio.
double pressureRatio(double sigma)
{
    // A negative base with this fractional exponent would give NaN, so anything not above 0 counts
    // as 0.
    return std::pow(sigma > 0 ? sigma : 0, 1.2349);
}
} // namespace

CEngine::CEngine(const SEngineSpec& spec) : CEngine(std::make_shared<const SEngineSpec>(spec)) {}

CEngine::CEngine(std::shared_ptr<const SEngineSpec> shared) : m_pSpec(std::move(shared))
{
    // Read through m_pSpec, because the parameter has already been moved from.
    const SEngineSpec& spec = *m_pSpec;
    // The start system keeps a raw pointer back to its engine; it stays valid because a CEngine
    // can be neither copied nor assigned.
    m_AECS.m_pEngine = this;
    m_Airscrew.m_PitchControl.m_bSwitchable = spec.propPitchSwitchable ? 1 : 0;
    m_Airscrew.m_bHasBlurData = spec.hasPropBlur;
    m_Airscrew.m_BlurData = spec.propBlur;
    m_Oil.autoAndHand = m_Cooling.autoAndHand = spec.radiatorsAutoAndHand;
    // Must come before the isFixedPitch() test, which looks at the blades' cT.
    m_Blades = SFixedPitchBlades::fromSpec(spec);
    if (isFixedPitch())
    {
        // Closed, the throttle still feeds what holds the idle RPM standing
        // at sea level against the blades and the friction.
        const double rated = ratedTorque();
        const double y = spec.rpmIdle / spec.rpmMax;
        const double blades = m_Blades.torque(kSeaLevelDensity, spec.rpmIdle / 60.0, 0);
        // Solves engineTorque for zero net torque at idle RPM, closed throttle and sea-level
        // density. With blades at 0.0625 of rated torque, friction 0.1 and idle at a quarter of
        // rated RPM: (0.0625 + 0.025 + 0.03) / 1.13, about 0.104.
        m_dIdleShare = CMathematics::limitValue(
            (blades / rated + spec.friction * y + kStillFriction) / (1 + spec.friction + kStillFriction), 0, 1);
    }
}

double CEngine::ratedTorque() const
{
    // Power over angular speed, the RPM being turned into rad/s; a spec without a rated RPM gives
    // 0 instead of a division by zero.
    return m_pSpec->rpmMax > 0 ? m_pSpec->power / (m_pSpec->rpmMax * kTwoPi / 60.0) : 0;
}

int32_t CAECS::reSetEngineAxisCommand(int32_t axis, double value)
{
    // The value != value test is true only for NaN, which is refused like an unknown axis.
    if (!m_pEngine || axis < 0 || axis >= ENGINE_AXES || value != value)
        return -1;
    m_pEngine->setAxis(axis, value);
    // Set after setAxis, which clears this mark as it would for a pilot's input.
    m_pEngine->m_AxisReset[axis] = true;
    return 0;
}

double CEngine::pitchLever() const
{
    const CPropPitchControl& pitch = m_Airscrew.m_PitchControl;
    // Only a piston engine in direct mode reads the direct pitch; otherwise the axis counts.
    return m_pSpec->kind == ENGINE_PISTON && pitch.m_uMode ? pitch.m_dDirectPitch : m_Axis[ENGINE_AXIS_PROP_PITCH];
}

double CEngine::governor() const
{
    const CPropPitchControl& pitch = m_Airscrew.m_PitchControl;
    if (m_pSpec->kind == ENGINE_PISTON && pitch.m_bFeathered)
        return 0;
    // Lever at 1 allows the full RPM, at 0.5 a share of 0.85, at 0 a share of 0.7.
    return 0.7 + 0.3 * pitchLever();
}

int32_t CEngine::setAxisLimits(int32_t axis, double minimum, double maximum)
{
    // The range test is written as a negation so that a NaN limit, which fails every comparison,
    // is refused too.
    if (axis < 0 || axis >= ENGINE_AXES || !(minimum >= 0 && minimum <= maximum && maximum <= 1))
        return -1;
    m_AxisMin[axis] = minimum;
    m_AxisMax[axis] = maximum;
    // The present value is pulled into the new range at once, without touching the axis's reset
    // mark.
    m_Axis[axis] = CMathematics::limitValue(m_Axis[axis], minimum, maximum);
    return 0;
}

void CEngine::startEngine()
{
    // Recorded even when the engine already runs or cranks and nothing else changes.
    m_AECS.m_iLastCommand = 1;
    if (m_iState == STATE_RUNNING || m_AECS.m_uStartMode == CAECS::kStartModeCranking)
        return;
    // The automatic start switches the ignition on, then cranks.
    m_bIgnition = true;
    // Replaces a spin-down in progress too. The state stays stopped until simulation finishes the
    // crank and finds that the engine can fire.
    m_AECS.m_uStartMode = CAECS::kStartModeCranking;
    m_AECS.m_dCrankTime = 0;
    m_AECS.m_bStartFailed = false;
}

void CEngine::stopEngine()
{
    m_AECS.m_iLastCommand = -1;
    // Goes off before the early return, so a stop command always leaves the ignition off, even on
    // an engine at rest.
    m_bIgnition = false;
    if (m_iState != STATE_RUNNING && m_AECS.m_uStartMode != CAECS::kStartModeCranking)
        return;
    m_iState = STATE_STOPPED;
    // Also ends a crank in progress. simulation clears this mode once the RPM has fallen below 1.
    m_AECS.m_uStartMode = CAECS::kStartModeStopping;
    m_AECS.m_iAnimation = 0;
}

void CEngine::setAxis(int32_t axis, double value)
{
    if (axis < 0 || axis >= ENGINE_AXES || value != value)
        return;
    // The value is clamped to the axis's current limits, not refused, when it lies outside them.
    m_Axis[axis] = CMathematics::limitValue(value, m_AxisMin[axis], m_AxisMax[axis]);
    m_AxisReset[axis] = false;
}

double CEngine::getAxis(int32_t axis) const
{
    return axis >= 0 && axis < ENGINE_AXES ? m_Axis[axis] : 0;
}

void CEngine::setRunning(double throttle, double airDensity, double airspeed)
{
    // The code below reads the throttle back from m_Axis, so the axis limits apply to the RPM as
    // well.
    setAxis(ENGINE_AXIS_THROTTLE, throttle);
    m_iState = STATE_RUNNING;
    m_bIgnition = true;
    m_AECS.m_uStartMode = 0;
    m_AECS.m_iAnimation = 0;
    if (isFixedPitch())
        fixedPitchOutput(steadyFixedPitchRPM(m_Axis[ENGINE_AXIS_THROTTLE], airDensity, airspeed), airDensity, airspeed,
                         true);
    else
    {
        // The same target that simulation steers towards, so with unchanged levers the next step
        // starts without a jump in RPM.
        m_dRPM = (m_pSpec->rpmIdle + (m_pSpec->rpmMax - m_pSpec->rpmIdle) * m_Axis[ENGINE_AXIS_THROTTLE]) * governor();
        calcOutput(airDensity, airspeed);
    }
    m_Airscrew.m_dRPM = m_dRPM;
    // Starts the oil at 70% of the way from ambient to its maximum: a maximum of 388.15 K gives
    // 358.15 K. The coolant is treated likewise.
    const double warm = kAmbientTemperature + (m_pSpec->oilTempMax - kAmbientTemperature) * 0.7;
    m_Oil.temperatureIn = m_Oil.temperatureOut = warm;
    m_Cooling.temperature = kAmbientTemperature + (m_pSpec->waterTempMax - kAmbientTemperature) * 0.7;
}

double CEngine::calcThrottleForThrust(double thrust, double airDensity, double airspeed)
{
    // The search uses the engine's own output members as scratch space, so they are saved here and
    // put back before returning.
    const double savedRPM = m_dRPM, savedThrust = m_dThrust, savedPower = m_dPower, savedThrottle = m_Axis[ENGINE_AXIS_THROTTLE];
    const double savedTorque = m_dShaftTorque, savedLoad = m_dLoad;
    const double share = governor();
    double low = 0, high = 1;
    // Forty halvings narrow the range to about 1e-12. A thrust out of reach drives the result to
    // 1, one below the closed-throttle thrust drives it to 0.
    for (int i = 0; i < 40; ++i) // thrust rises with the throttle: bisection
    {
        const double mid = 0.5 * (low + high);
        if (isFixedPitch())
            m_dThrust = m_Blades.thrust(airDensity, steadyFixedPitchRPM(mid, airDensity, airspeed) / 60.0, airspeed);
        else
        {
            // Takes the settled RPM directly, without the lag, because calcOutput derives the load
            // from m_dRPM.
            m_dRPM = (m_pSpec->rpmIdle + (m_pSpec->rpmMax - m_pSpec->rpmIdle) * mid) * share;
            calcOutput(airDensity, airspeed);
        }
        (m_dThrust < thrust ? low : high) = mid;
    }
    m_dRPM = savedRPM;
    m_dThrust = savedThrust;
    m_dPower = savedPower;
    m_dShaftTorque = savedTorque;
    m_dLoad = savedLoad;
    m_Axis[ENGINE_AXIS_THROTTLE] = savedThrottle;
    return 0.5 * (low + high);
}

double CEngine::loadFraction() const
{
    if (isFixedPitch())
        return m_dLoad;
    // The governor's share lowers the load through the RPM. With idle 600 and maximum 2600, full
    // throttle at a share of 0.7 gives 1820 RPM and a load of 0.61.
    const double f = (m_dRPM - m_pSpec->rpmIdle) / (m_pSpec->rpmMax - m_pSpec->rpmIdle);
    return CMathematics::limitValue(f, 0, 1);
}

double CEngine::engineTorque(double rpm, double sigma, double throttle, bool firing) const
{
    // The torque of a piston engine hardly changes with its RPM: the power
    // grows with it. Friction and pumping grow with the RPM; the rated power
    // is what is left of the charge's torque at the rated RPM.
    const double rated = ratedTorque();
    const double f = m_pSpec->friction;
    // This part grows in proportion to the RPM; the constant part below applies only while the
    // shaft turns, so friction cannot push a standing shaft backwards.
    double torque = -rated * f * rpm / m_pSpec->rpmMax;
    if (rpm > 0)
        torque -= rated * kStillFriction;
    if (firing)
    {
        // A closed throttle still gives the idle share worked out in the constructor; the rest of
        // the travel covers what remains up to 1.
        const double share = m_dIdleShare + (1 - m_dIdleShare) * CMathematics::limitValue(throttle, 0, 1);
        // The factor adds back both friction terms, so at rated RPM, full throttle and sea-level
        // density the net torque is exactly the rated one.
        torque += rated * (1 + f + kStillFriction) * share * altitudeFactor(sigma);
    }
    return torque;
}

double CEngine::steadyFixedPitchRPM(double throttle, double airDensity, double airspeed) const
{
    // The engine's torque falls and the blades' rises with the RPM: one
    // crossing, found by bisection.
    const double sigma = airDensity / kSeaLevelDensity;
    // The upper end lies well above the rated RPM because airspeed can drive the blades past it.
    // If the engine's torque still exceeds the blades' there, the result is this bound.
    double low = 0, high = 4 * m_pSpec->rpmMax;
    for (int i = 0; i < 50; ++i)
    {
        const double mid = 0.5 * (low + high);
        const double blades = m_Airscrew.isPropBroken() ? 0 : m_Blades.torque(airDensity, mid / 60.0, airspeed);
        (engineTorque(mid, sigma, throttle, true) > blades ? low : high) = mid;
    }
    return 0.5 * (low + high);
}

void CEngine::fixedPitchOutput(double rpm, double airDensity, double airspeed, bool firing)
{
    const double sigma = airDensity / kSeaLevelDensity;
    m_dRPM = rpm;
    m_dThrust = m_Airscrew.isPropBroken() ? 0 : m_Blades.thrust(airDensity, rpm / 60.0, airspeed);
    // The torque keeps its sign, negative when friction outweighs the charge, while the power
    // stored below is cut off at 0.
    m_dShaftTorque = engineTorque(rpm, sigma, m_Axis[ENGINE_AXIS_THROTTLE], firing);
    const double power = m_dShaftTorque * rpm * kTwoPi / 60.0;
    m_dPower = power > 0 ? power : 0;
    m_dLoad = firing && m_pSpec->power > 0 ? CMathematics::limitValue(power / m_pSpec->power, 0, 1) : 0;
}

void CEngine::stepFixedPitch(double dt, double airDensity, double airspeed)
{
    const bool firing = m_iState == STATE_RUNNING && !isBlipped();
    double rpm = m_dRPM;
    // While the starter cranks it holds the RPM (set above).
    if (m_AECS.m_uStartMode != CAECS::kStartModeCranking)
    {
        // The shaft: I dw/dt = engine torque - blades' torque, a step that
        // takes both torques' change with the RPM into account (stable at
        // any step length).
        const double sigma = airDensity / kSeaLevelDensity;
        const double omega = rpm * kTwoPi / 60.0;
        const double turns = rpm / 60.0;
        const bool blades = !m_Airscrew.isPropBroken();
        const double net = engineTorque(rpm, sigma, m_Axis[ENGINE_AXIS_THROTTLE], firing) -
                           (blades ? m_Blades.torque(airDensity, turns, airspeed) : 0);
        // Change of the opposing torque per rad/s. torqueSlope is per turn a second, hence the
        // division by 2 pi; the constant friction adds nothing.
        const double slope = (blades ? m_Blades.torqueSlope(airDensity, turns) / kTwoPi : 0) +
                             ratedTorque() * m_pSpec->friction / (m_pSpec->rpmMax * kTwoPi / 60.0);
        const double inertia = getRotorInertia();
        // The slope in the denominator damps long steps. With net 50, inertia 10 and slope 2, a
        // step of 0.02 s adds about 0.1 rad/s, and even a huge one adds no more than 25.
        double next = omega + dt * net / (inertia + dt * slope);
        // Stops the shaft from turning backwards, and also turns a NaN into 0.
        if (!(next > 0))
            next = 0;
        rpm = next * 60.0 / kTwoPi;
        // Too slow to fire, it dies.
        if (m_iState == STATE_RUNNING && rpm < 0.5 * m_pSpec->crankRpm)
            m_iState = STATE_STOPPED;
    }
    // Firing is tested again because the engine may have died just above; the outputs must match
    // the new state and RPM.
    fixedPitchOutput(rpm, airDensity, airspeed, m_iState == STATE_RUNNING && !isBlipped());
}

double CEngine::simulation(double dt, double airDensity, double airspeed, double fuelAvailable)
{
    const double sigma = airDensity / kSeaLevelDensity;
    m_dDensityRatio = sigma;
    m_dPressureRatio = pressureRatio(sigma);
    double burnt = 0;
    // Thrust must start from 0 here, since windmill only subtracts from it and a stopped governed
    // engine has no other source of thrust.
    m_dThrust = m_dPower = m_dFuelFlow = 0;
    CPropPitchControl& pitch = m_Airscrew.m_PitchControl;
    // The direct pitch moves while its switch is held, whichever pitch mode is selected.
    if (pitch.m_iDirect != 0)
        CLinearFilter::linearIncrement(pitch.m_dDirectPitch, pitch.m_iDirect > 0 ? 1.0 : 0.0,
                                       CPropPitchControl::kDirectPitchTime, dt);
    if (m_AECS.m_uStartMode == CAECS::kStartModeCranking)
    {
        m_AECS.m_dCrankTime += dt;
        m_dRPM = CAperiodicFilter::lag(m_dRPM, m_pSpec->crankRpm, 0.5, dt);
        // A start time of 0 or less completes the crank in its first step. Otherwise 2 s of a 4 s
        // start is 0.5, which is animation step 17.
        const double progress = m_pSpec->startTime > 0 ? m_AECS.m_dCrankTime / m_pSpec->startTime : 1;
        m_AECS.m_iAnimation = static_cast<int32_t>(CMathematics::limitValue(progress, 0, 1) * 34);
        if (progress >= 1)
        {
            // Cleared before the fixed-pitch step below, so the torque balance takes over from the
            // starter in this same step.
            m_AECS.m_uStartMode = 0;
            m_AECS.m_iAnimation = 0;
            // It fires with ignition, mixture and fuel; otherwise the start failed.
            if (m_bIgnition && m_Axis[ENGINE_AXIS_MIXTURE] > 0.1 && fuelAvailable > 0)
                m_iState = STATE_RUNNING;
            else
                m_AECS.m_bStartFailed = true;
        }
    }
    // Runs after the crank has ended and before any output, so an engine that cannot go on burns
    // no fuel in this step. A mixture of exactly 0.1 is already too lean.
    if (m_iState == STATE_RUNNING &&
        (!m_bIgnition || fuelAvailable <= 0 || m_Axis[ENGINE_AXIS_MIXTURE] <= 0.1))
        m_iState = STATE_STOPPED; // starved or switched off: it dies
    // A jet's calcOutput and windmill do not write the shaft torque, so without this reset an old
    // value could remain.
    m_dShaftTorque = 0;
    // Runs before the state is tested below, because it may stop a slow engine and it sets the
    // load that the fuel flow uses.
    if (isFixedPitch())
        stepFixedPitch(dt, airDensity, airspeed);
    if (m_iState == STATE_RUNNING)
    {
        if (!isFixedPitch())
        {
            const double target =
                (m_pSpec->rpmIdle + (m_pSpec->rpmMax - m_pSpec->rpmIdle) * m_Axis[ENGINE_AXIS_THROTTLE]) * governor();
            m_dRPM = CAperiodicFilter::lag(m_dRPM, target, m_pSpec->rpmLag, dt);
            calcOutput(airDensity, airspeed);
        }
        const double load = loadFraction();
        // A running engine burns at least 8% of its rated flow before the density is applied. Load
        // 0.5 at a density ratio of 0.8 gives 0.54 * 0.8 = 0.432; air denser than at sea level
        // adds nothing.
        m_dFuelFlow = m_pSpec->fuelFlow * (0.08 + 0.92 * load) * (sigma < 1 ? sigma : 1);
        const double wanted = m_dFuelFlow * dt;
        burnt = wanted > fuelAvailable ? fuelAvailable : wanted;
        // Asked for 0.02 kg with 0.015 kg available, this is 0.75. m_dFuelFlow keeps the flow
        // asked for, not the flow delivered.
        m_Injector.m_dFlow = wanted > 0 ? burnt / wanted : 1;
    }
    else if (m_AECS.m_uStartMode != CAECS::kStartModeCranking)
    {
        if (!isFixedPitch())
        {
            m_dRPM = CAperiodicFilter::lag(m_dRPM, 0, kSpinDownLag, dt);
            windmill(airDensity, airspeed, 1);
        }
        if (m_dRPM < 1)
        {
            // A fixed-pitch engine keeps its small RPM, since the airstream may be turning it up
            // from rest and zeroing it each step could hold it still.
            if (!isFixedPitch())
                m_dRPM = 0;
            if (m_AECS.m_uStartMode == CAECS::kStartModeStopping)
                m_AECS.m_uStartMode = 0;
        }
    }
    if (m_iState != STATE_RUNNING)
        m_Injector.m_dFlow = 1;
    const double ambientPressure = kSeaLevelPressure * m_dPressureRatio;
    const double load = m_iState == STATE_RUNNING ? loadFraction() : 0;
    m_dManifold = m_iState == STATE_RUNNING && m_pSpec->kind == ENGINE_PISTON
                      ? m_pSpec->manifoldMax * m_dPressureRatio * (0.25 + 0.75 * m_Axis[ENGINE_AXIS_THROTTLE])
                      : ambientPressure;
    const double heat = m_iState == STATE_RUNNING ? 0.3 + 0.7 * load : 0;
    // The radiator factor runs from 1.2 shut to 0.8 open and is 1 at half, so full load with a
    // half-open radiator settles at the maximum temperature. A stopped engine has no heat and
    // cools to ambient.
    const double oilTarget = kAmbientTemperature + (m_pSpec->oilTempMax - kAmbientTemperature) * heat *
                                                       (1.2 - 0.4 * m_Axis[ENGINE_AXIS_OIL_RADIATOR]);
    const double waterTarget = kAmbientTemperature + (m_pSpec->waterTempMax - kAmbientTemperature) * heat *
                                                         (1.2 - 0.4 * m_Axis[ENGINE_AXIS_WATER_RADIATOR]);
    m_Oil.temperatureOut = CAperiodicFilter::lag(m_Oil.temperatureOut, oilTarget, kTemperatureLag, dt);
    // Computed after the outlet temperature, which it trails by up to 10 K at full heat.
    m_Oil.temperatureIn = CAperiodicFilter::lag(m_Oil.temperatureIn, m_Oil.temperatureOut - 10 * heat, 5, dt);
    m_Cooling.temperature = CAperiodicFilter::lag(m_Cooling.temperature, waterTarget, kTemperatureLag, dt);
    // A broken propeller stands still, although the engine's own RPM may go on.
    m_Airscrew.m_dRPM = m_Airscrew.m_bBroken ? 0 : m_dRPM;
    // Feathered blades stand at 90 degrees; otherwise lever 1 gives 15 degrees, 0.5 gives 30 and 0
    // gives 45.
    m_Airscrew.m_dBladeAngle = m_Airscrew.m_PitchControl.m_bFeathered
                                   ? kTwoPi / 4
                                   : CAirscrew::kCoarseBladeAngle -
                                         (CAirscrew::kCoarseBladeAngle - CAirscrew::kFineBladeAngle) * pitchLever();
    m_Airscrew.m_dPhase = std::fmod(m_Airscrew.m_dPhase + m_Airscrew.m_dRPM / 60.0 * kTwoPi * dt, kTwoPi);
    // Comes last so that it sees this step's final thrust.
    updateAirFlow(airDensity, airspeed);
    return burnt;
}

void CPistonEngine::calcOutput(double airDensity, double airspeed)
{
    const SEngineSpec& spec = *m_pSpec;
    const double sigma = airDensity / kSeaLevelDensity;
    // This local hides the function of the same name and repeats its formula; a change to one
    // needs the other, or governed and fixed-pitch engines will lose power differently with
    // height.
    const double altitudeFactor = CMathematics::limitValue(1.13 * sigma - 0.13, 0, 1.2);
    m_dPower = spec.power * altitudeFactor * loadFraction();
    // Standing, the propeller gives its static thrust; moving, eta P / V.
    const double vStatic = spec.staticThrust > 0 ? spec.propEfficiency * spec.power / spec.staticThrust : 1;
    // Never below 1 m/s: a type without static thrust still gives a finite one.
    const double v = std::fmax(std::fmax(airspeed, vStatic), 1.0);
    // With 1 MW, efficiency 0.8 and 10000 N static thrust, vStatic is 80 m/s: full power pulls
    // 10000 N up to that speed and 5000 N at 160 m/s.
    m_dThrust = m_Airscrew.isPropBroken() ? 0 : spec.propEfficiency * m_dPower / v;
    const double omega = m_dRPM * kTwoPi / 60.0;
    // Below 1 rad/s the torque is taken as 0, as the quotient would grow without bound near
    // standstill.
    m_dShaftTorque = omega > 1 ? m_dPower / omega : 0;
    // The less the engine drives it, the more the propeller windmills.
    const double idle = 1 - loadFraction();
    // Must follow the thrust assignment, because the drag is subtracted from it. Half load gives a
    // quarter of the full windmilling drag.
    windmill(airDensity, airspeed, idle * idle);
}

void CEngine::windmill(double airDensity, double airspeed, double share)
{
    if (m_pSpec->kind != ENGINE_PISTON || m_Airscrew.isPropBroken() || m_Airscrew.m_PitchControl.isFeathered())
        return;
    const double radius = 0.5 * m_pSpec->propDiameter;
    // Dynamic pressure times disc area times the drag share; the thrust may become negative.
    m_dThrust -= 0.5 * airDensity * airspeed * airspeed * 3.141592653589793 * radius * radius * kWindmillDrag * share;
}

void CTurboJetEngine::calcOutput(double airDensity, double airspeed)
{
    (void)airspeed;
    const double sigma = airDensity / kSeaLevelDensity;
    const double load = loadFraction();
    // Thrust grows with the square of the load: half load gives 0.05 + 0.2375 = 0.2875 of the
    // rated thrust, and idle still gives 5%.
    m_dThrust = m_pSpec->thrust * sigma * (0.05 + 0.95 * load * load);
    m_dPower = m_dThrust * (airspeed > 0 ? airspeed : 0);
}

int32_t CEngine::getCriticalMode() const
{
    if (m_iState != STATE_RUNNING)
        return 0;
    const double load = loadFraction();
    // Each bound belongs to the lower mode: a load of exactly 0.85 is still 0.
    if (load <= 0.85)
        return 0;
    if (load <= 0.92)
        return 1;
    return load <= 0.98 ? 2 : 3;
}

double CEngine::getCylindersHeadTemperature() const
{
    return m_pSpec->kind == ENGINE_PISTON ? m_Cooling.temperature : 0;
}

double CEngine::getEngineTemperature() const
{
    return m_pSpec->kind == ENGINE_JET ? m_Oil.temperatureOut : 0;
}

double CPistonEngine::getReferenceMixture() const
{
    // Uses the density of the last simulation step; before the first step the ratio is 1, which
    // asks for full rich.
    return CMathematics::limitValue(m_dDensityRatio, 0.3, 1);
}
} // namespace Kestrin

// ---- air consumption ----------------------------------------------------------
namespace Kestrin
{
namespace
{
// A piston engine's swept volume follows from its rated power at this brake
// mean effective pressure (Pa) at its rated RPM; it fills that volume to this
// share every second turn.
constexpr double kRatedMeanPressure = 1.0e6;
constexpr double kVolumetricEfficiency = 0.85;
// A jet's static thrust over its mass flow at full speed (m/s): the exhaust
// speed of the type's engines.
constexpr double kJetExhaustSpeed = 450.0;
} // namespace

double CPistonEngine::getAirConsumption() const
{
    // Written as negations so that NaN also ends here; the divisor below is then above 0.
    if (!(m_pSpec->rpmMax > 0) || !(m_pSpec->power > 0) || !(m_dRPM > 0))
        return 0;
    // Power is mean pressure times swept volume times half the turns a second, solved for the
    // volume: 1 MW at 2400 RPM gives 2e6 / (1e6 * 40) = 0.05 m³.
    const double swept = 2.0 * m_pSpec->power / (kRatedMeanPressure * m_pSpec->rpmMax / 60.0); // m³
    // The charge: the outside air brought to the manifold pressure.
    const double ambient = kSeaLevelPressure * m_dPressureRatio;
    // Density is scaled by the pressure ratio alone, so a manifold at 1.5 times ambient pressure
    // holds a charge 1.5 times as dense.
    const double charge = kSeaLevelDensity * m_dDensityRatio * (ambient > 0 ? m_dManifold / ambient : 0);
    // Dividing by 120 turns RPM into intake strokes a second, one every two turns: 0.05 m³ at 2400
    // RPM sweeps 1 m³ a second.
    return kVolumetricEfficiency * charge * swept * m_dRPM / 120.0;
}

double CTurboJetEngine::getAirConsumption() const
{
    if (!(m_pSpec->rpmMax > 0) || !(m_dRPM > 0))
        return 0;
    const double fullFlow = m_pSpec->thrust / kJetExhaustSpeed; // kg/s at full RPM in sea-level air
    // A rated thrust of 9000 N means 20 kg/s; at half RPM and half density that leaves 5 kg/s.
    // Overspeed counts only up to 1.2 times the rated RPM.
    return fullFlow * m_dDensityRatio * CMathematics::limitValue(m_dRPM / m_pSpec->rpmMax, 0, 1.2);
}
} // namespace Kestrin
