#pragma once
// The engine's scalar filters and value approach, as the per-tick models use
// them. Time constants are seconds; the standard rates are 1 (a time
// constant of n standard rates is n seconds).
#include <cstdint>

namespace Kestrin
{
constexpr double g_AperiodicRate = 1.0; // standard time-constant rate of the first-order lag
constexpr double g_SecondOrderRate = 1.0; // the same for the second-order filter

// The gain 1 - e^(-dt / T) of a first-order lag over dt with time constant
// T > 0, worked out again only when dt or T is not the last one asked: the
// models step with the same dt and mostly the same T tick after tick, and
// the same inputs give the same gain to the bit.
class CLagGain
{
public:
    double get(double timeConstant, double dt);

private:
    double m_dTimeConstant = 0.0; // never a time constant it is asked for
    double m_dDt = 0.0;
    double m_dGain = 0.0;
};

class CAperiodicFilter
{
public:
    // First-order lag of x toward target with time constant T (exact for a
    // constant target over dt); T <= 0 jumps to the target.
    static void aperiodicIncrement(double& x, double target, double timeConstant, double dt);
    static void aperiodicIncrement(float& x, float target, float timeConstant, float dt);
    // The same step with the gain kept in gain (the same result).
    static void aperiodicIncrement(double& x, double target, double timeConstant, double dt, CLagGain& gain);
    // The implicit first-order lag the aeroplane's engines and wheels use:
    // value + (target - value) * dt / (tau + dt), stable at any step; tau <= 0
    // gives the target.
    static double lag(double value, double target, double tau, double dt)
    {
        if (!(tau > 0))
            return target;
        return value + (target - value) * (dt / (tau + dt));
    }

    // The filter as an object: an input held until changed, stepped by
    // simulate toward it with the time constant (s). A time constant that
    // is not above 0 is refused (-1) and the old one stays; else 0.
    int32_t setTimeConstant(double timeConstant);
    double getTimeConstant() const { return m_dTimeConstant; }
    void setIn(double input) { m_dIn = input; }
    void simulate(double dt) { aperiodicIncrement(m_dOut, m_dIn, m_dTimeConstant, dt, m_Gain); }
    double getOut() const { return m_dOut; }
    // Input and output at the value.
    void reset(double value) { m_dIn = m_dOut = value; }

private:
    double m_dTimeConstant = g_AperiodicRate;
    double m_dIn = 0.0;
    double m_dOut = 0.0;
    CLagGain m_Gain;
};

class CLinearFilter
{
public:
    // x moves toward target by at most dt / T: the whole range 0..1 in T
    // seconds. T <= 0 jumps to the target.
    static void linearIncrement(double& x, double target, double timeParameter, double dt);
};

class CSimulatedObject
{
public:
    // x moves toward target by at most rate * dt (a negative rate counts as
    // its size); true once x equals the target.
    static bool simulateValue(double& x, double target, double rate, double dt);
};
// A critically damped second-order lag: two first-order stages of half
// the time constant each. The input and the time constant stay until
// changed; step advances the state by dt (exact for a constant input).
class CSecondOrderFilter
{
public:
    void reset(double value)
    {
        m_dInput = m_dMiddle = m_dOutput = value;
    }
    void setInput(double input) { m_dInput = input; }
    void setTimeConstant(double timeConstant) { m_dTimeConstant = timeConstant; }
    double getTimeConstant() const { return m_dTimeConstant; }
    void step(double dt);
    double getOutput() const { return m_dOutput; }

private:
    double m_dInput = 0.0;
    double m_dMiddle = 0.0;
    double m_dOutput = 0.0;
    double m_dTimeConstant = g_SecondOrderRate;
    CLagGain m_Gain; // both stages' (the same half time constant)
};

// Filtered noise 0..1: a fresh uniform draw frequency times a second, the
// value lagging toward it with the time constant; amplitude scales it.
class CSimulatedRandomizer
{
public:
    void init(double amplitude, double frequency, double timeConstant);
    void step(double dt);
    double getValue() const { return m_dValue * m_dAmplitude; }
    // The same value under the name the effect steps use.
    double getRandomValue() const { return getValue(); }
    void setSeed(uint32_t seed) { m_uState = seed ? seed : 1; }

private:
    double draw();
    double m_dAmplitude = 1.0;
    double m_dPeriod = 1.0;
    double m_dTimeConstant = 1.0;
    double m_dTimer = 0.0;
    double m_dTarget = 0.5;
    double m_dValue = 0.5;
    uint32_t m_uState = 0x2545F491u;
};

class CMathematics
{
public:
    static double limitValue(double value, double low, double high)
    {
        return value < low ? low : (value > high ? high : value);
    }
    // The one-bound limiter: the value, at most bound.
    static double limitValue(double value, double bound) { return value > bound ? bound : value; }
    // Brings value into one period of range ([0, range) when positive is
    // set, else [-range / 2, range / 2)): the number of periods taken off
    // (positive when the value lay above the period, 0 when it lay within
    // it or range is not above 0).
    static int32_t reduceToRange(double& value, double range, bool positive);
    // The diameter (= length) of a cylinder of that volume (m³): the cube
    // root of 4 V / pi; 0 for a volume that is not above 0.
    static double calcIsometricCylinderDimension(double volume);
    // value moved by step toward limit (a negative step moves it toward 0),
    // never past either.
    static double increaseValue(double value, double step, double limit)
    {
        const double next = value + step;
        return next > limit ? limit : (next < 0 ? 0 : next);
    }
};

// A timer of events: it runs by the steps it is given and fires once each
// time its period has run out (a period of 0 or less never fires).
class CTimer
{
public:
    void setPeriod(double period)
    {
        m_dPeriod = period;
        m_dTime = 0;
    }
    double getPeriod() const { return m_dPeriod; }
    void simulate(double dt) { m_dTime += dt; }
    // Whether the period has run out; with restart the next period starts
    // from the overshoot.
    bool isEvent(bool restart)
    {
        if (!(m_dPeriod > 0) || m_dTime < m_dPeriod)
            return false;
        if (restart)
            m_dTime -= m_dPeriod;
        return true;
    }

private:
    double m_dPeriod = 0;
    double m_dTime = 0;
};
} // namespace Kestrin
