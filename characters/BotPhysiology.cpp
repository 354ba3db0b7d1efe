/*
 * Advances one person's body by a tick: oxygen and breath, the effects of load on blood and sight,
 * sickness, pain, exposure and consciousness. simulate stores the tick's input in members, then
 * runs the steps in a fixed order, since later steps read what earlier ones leave behind. Load,
 * pain and exposure all report fainting through lossOfConsciousness, which sets a timer that
 * stepConsciousness turns into a gradual loss value. stepEffects and postGuiMessages come last and
 * only translate the finished state for the screen and the GUI. canBailOut answers from the values
 * stored by the latest simulate.
 */
#include "characters/BotPhysiology.h"

#include "objects/SimulationHost.h"

#include "platform/common/CfgReader.h"
#include "platform/math/Angles.h"
#include "platform/physics/Filters.h"
#include "platform/physics/Kestrin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace SimulationSystem
{
namespace
{
using Kestrin::CAperiodicFilter;
using Kestrin::CLinearFilter;
using Kestrin::CSimulatedObject;

constexpr int32_t RESULT_NULL_POINTER = 16;
constexpr int32_t RESULT_BAD_ARGUMENT = 20;
constexpr int32_t GUI_UNCONSCIOUS = 6;
constexpr double AIR_DENSITY = 1.225;                  // kg/m^3, sea level
constexpr double BAIL_OUT_SPEED_NEGATIVE = 138.8888889; // 500 km/h at -1 g and below
constexpr double BAIL_OUT_SPEED_POSITIVE = 111.1111111; // 400 km/h at +1 g and above
constexpr double NQ = 1e-6;                             // keeps a full ratio below its next step

double clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

// Text beyond 159 characters is cut off. A pattern with a single %f is fine, because printf
// ignores surplus arguments, but a pattern must not ask for more than two doubles.
std::string format(const char* pattern, double a, double b = 0.0)
{
    char text[160];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

// Lengths in seconds, from the slowest breath to the fastest. startBreath relies on this falling
// order when it searches upward for a sample that fits the breath's period.
constexpr double BREATH_SAMPLES[6] = {1.801, 1.292, 1.122, 0.947, 0.805, 0.716};
constexpr double STRAIN_SAMPLE_LENGTH = 0.716;
constexpr int32_t STRAIN_BREATH_INDEX = 8;

// The breath curves: x 0, 0.2, 0.8, 1 -> y 0, 1, 1, 0 (the exhale is its negative).
double breathCurve(double x)
{
    x = clamp01(x);
    if (x < 0.2)
        return x / 0.2;
    if (x <= 0.8)
        return 1.0;
    return (1.0 - x) / 0.2;
}

// The sickness channels' limits: roll rate, yaw rate (rad/s), vertical
// load, lateral load (g).
constexpr double DEG = Math::kRadiansPerDegree;
// Columns are lower limit, upper limit, amplitude cap, gain of a falling swing and gain of a
// rising one. In the vertical load row a dip counts three times as much as an equally deep rise,
// 0.06 against 0.02.
constexpr SSicknessLimits SICKNESS_LIMITS[4] = {{-30 * DEG, 30 * DEG, 30 * DEG, 0.03, 0.03},
                                                {-30 * DEG, 30 * DEG, 30 * DEG, 0.02, 0.02},
                                                {0.5, 1.5, 2.0, 0.06, 0.02},
                                                {-0.3, 0.3, 1.0, 0.02, 0.02}};

// The time constant is set anew before every step because callers change it with the load and with
// the direction of movement. Only m_Vision keeps a fixed one, so it is stepped directly.
void stepFilter(Kestrin::CSecondOrderFilter& filter, double input, double timeConstant, double dt)
{
    filter.setInput(input);
    filter.setTimeConstant(timeConstant);
    filter.step(dt);
}
} // namespace

// Splits the smoothed input into half swings and returns the sickness that a finished one adds,
// else 0. A half swing ends when the output turns back from an extreme beyond the limit; a turn
// inside the limits ends nothing, and the extreme and the time run on.
double SSicknessChannel::step(double input, double dt, const SSicknessLimits& limits, Kestrin::CLagGain& outputGain)
{
    // Bound by position, so the order of the fields in SSicknessLimits must match these names.
    const auto& [lowerThreshold, upperThreshold, amplitudeCap, gainFalling, gainRising] = limits;
    halfSwingTime += dt;
    CAperiodicFilter::aperiodicIncrement(output, input, 0.1, dt, outputGain);
    bool ended = false;
    if (falling)
    {
        if (output <= extreme)
            extreme = output;
        else if (extreme < lowerThreshold)
            ended = true;
    }
    else
    {
        if (output >= extreme)
            extreme = output;
        else if (extreme > upperThreshold)
            ended = true;
    }
    if (!ended)
        return 0.0;
    const double t = halfSwingTime;
    double added = 0.0;
    if (t > 0.2 && t < 10.0)
    {
        // Weight by duration: it climbs from 0 at 0.2 s to 1 at 0.5 s, stays there until 5 s and
        // drops to 0 at 10 s. A half swing of 0.35 s or of 7.5 s therefore counts half.
        const double w = t < 0.5 ? (t - 0.2) * 3.3333 : (t > 5.0 ? (10.0 - t) * 0.2 : 1.0);
        const double threshold = falling ? lowerThreshold : upperThreshold;
        const double gain = falling ? gainFalling : gainRising;
        // Only the part beyond the limit counts. A vertical load peaking at 1.9 g passes 1.5 by
        // 0.4 and adds 0.4 * 0.02 = 0.008 at full weight.
        added = w * gain * std::min(amplitudeCap, std::fabs(extreme - threshold));
    }
    // The next half swing runs the other way and starts from the current output, not from the old
    // extreme.
    falling = !falling;
    extreme = output;
    halfSwingTime = 0.0;
    return added;
}

CBotPhysiology::CBotPhysiology() : m_Random([] { return Kestrin::CRandomizer::instance().getRandom(); })
{
    // The vertical load channel rests at 1 g. Starting at 0 would put it below its lower limit of
    // 0.5 from the outset.
    m_Sickness[2].extreme = m_Sickness[2].output = 1.0;
    m_Randomizer.init(1.0, 3.0, 1.0);
    // These are the resting values of stepFullG at 1 g with full health and a reserve of 120: 120
    // - 22 = 98 at the head, which is a ratio of 1 and leaves nothing to correct.
    m_BloodPressure.reset(120.0);
    m_NegativeG.reset(0.0);
    m_HeadPressure.reset(1.0);
    m_BrainFlow.reset(1.0);
    m_Vision.reset(1.0);
    m_Vision.setTimeConstant(5.0 * Kestrin::g_SecondOrderRate);
}

double CBotPhysiology::breathSampleLength(int32_t index)
{
    return BREATH_SAMPLES[std::clamp(index, 0, 5)];
}

double CBotPhysiology::getDizziness() const
{
    // Sickness counts only above 0.2 and reaches 1 at 1, so 0.6 gives 0.5. The stronger of the two
    // causes wins; they do not add up.
    return std::max(m_dTunnelVision, clamp01((m_dSickness - 0.2) * 1.25));
}

bool CBotPhysiology::initPhysiology(const CFGREADER* reader, ISimulationHost* host)
{
    // Stored before the reader is checked, so GUI messages still have their host when the
    // configuration is missing.
    m_pHost = host;
    if (!reader)
    {
        error(RESULT_NULL_POINTER, "SimulationSystem::CBotPhysiology::init", "The pointer to the CFG-file is NULL!");
        return false;
    }
    m_bPainLossOfConsciousness = reader->GetVarBoolean("PainLOC", m_bPainLossOfConsciousness);
    m_bSicknessEnabled = reader->GetVarBoolean("Sickness", m_bSicknessEnabled);
    m_bFemale = reader->GetVarBoolean("Female", m_bFemale);
    m_bAntiGSuit = reader->GetVarBoolean("AntiGSuit", m_bAntiGSuit);
    m_iOxygenMaskType = reader->GetVarInt("OxygenMaskType", m_iOxygenMaskType);
    return true;
}

// Keeps the latest error only and does not interrupt anything; each caller has to return by
// itself.
void CBotPhysiology::error(int32_t code, const char* function, std::string text)
{
    m_iLastErrorCode = code;
    m_sLastErrorFunction = function;
    m_sLastError = std::move(text);
}

double CBotPhysiology::airOxygenSupply(double pressure, bool simple)
{
    // Both forms reach 1 at a pressure of about 65780. The simple one falls to 0 at 47217.6, where
    // the other, proportional to pressure, still gives about 0.72.
    return simple ? clamp01((pressure - 47217.6) * 5.38711832266684e-5) : clamp01(pressure * 1.5202096673173166e-5);
}

double CBotPhysiology::bailOutPressureLimit(double verticalLoad)
{
    const double qNegative = 0.5 * AIR_DENSITY * BAIL_OUT_SPEED_NEGATIVE * BAIL_OUT_SPEED_NEGATIVE;
    const double qPositive = 0.5 * AIR_DENSITY * BAIL_OUT_SPEED_POSITIVE * BAIL_OUT_SPEED_POSITIVE;
    const double t = std::clamp((verticalLoad + 1.0) * 0.5, 0.0, 1.0);
    // The limit is interpolated in dynamic pressure, not in speed: about 11815 at -1 g, 7562 at +1
    // g and 9688 at 0 g. Loads outside that range keep the end values.
    return qNegative + (qPositive - qNegative) * t;
}

void CBotPhysiology::simulate(float dt, const SPhysiologyInput& input)
{
    // Copied because canBailOut is asked between ticks and stepHighLoad and stepSickness receive
    // no input of their own.
    std::copy(std::begin(input.load), std::end(input.load), m_adLoad);
    m_fHealth = input.health;
    m_bAlive = input.alive;
    m_bPlayerControlled = input.playerControlled;
    m_dDynamicPressure = input.dynamicPressure;
    std::copy(std::begin(input.angularVelocity), std::end(input.angularVelocity), m_adAngularVelocity);

    // Breathing comes first so that the load steps use this tick's oxygen. In return it sees the
    // high load flag and the breathing effort of the previous tick.
    stepBreathing(dt, input);
    stepHighLoad(dt);
    if (m_bSicknessEnabled && !m_bSimplePhysiology)
        stepSickness(dt);
    if (m_bSimplePhysiology)
        stepSimpleG(dt, input);
    else
        stepFullG(dt, input);
    stepPain(dt, input.health);
    stepExposure(dt, input);
    // Must follow load, pain and exposure, as these may set the unconscious time that is counted
    // here, and precede the effects, which show the resulting loss.
    stepConsciousness(dt);
    stepEffects(dt, input);
    postGuiMessages(input);
}

void CBotPhysiology::stepBreathing(float dt, const SPhysiologyInput& input)
{
    // The vehicle's oxygen when it gives any, else the air.
    const double supply = input.seated && input.vehicleOxygenSupply != 0.0f
                              ? static_cast<double>(input.vehicleOxygenSupply)
                              : airOxygenSupply(input.airPressure, m_bSimplePhysiology);
    CLinearFilter::linearIncrement(m_dOxygen, supply, supply > m_dOxygen ? 180.0 : 60.0, dt);
    if (!input.inAircraft)
        return;
    m_dBreathTimer -= dt;
    if (m_dBreathTimer > 0.0)
    {
        // Without a mask there is no envelope to follow. Index 0 means that no breath is under way
        // and has no sample length.
        if (!m_bMaskBreathing || m_iBreathIndex <= 0)
            return;
        // A sample's index counts from 1; the straining breath is 8.
        const bool strain = m_iBreathIndex == STRAIN_BREATH_INDEX;
        const double a = strain ? STRAIN_SAMPLE_LENGTH : breathSampleLength(m_iBreathIndex - 1);
        // 60 / rate is the whole period, so minus the remaining time it gives the time since the
        // breath began, here as a fraction of the sample. For a straining breath with 1.642 s
        // left: (2 - 1.642) / 0.716 = 0.5. The envelope rests at 0 once the sample is over.
        const double v = clamp01((60.0 / m_dBreathRate - m_dBreathTimer) / a);
        if (v >= 1.0)
            m_dBreathEnvelope = 0.0;
        else if (strain)
            m_dBreathEnvelope = v <= 0.35 ? -breathCurve(v * 2.857) : breathCurve((v - 0.35) * 1.5385);
        else
            m_dBreathEnvelope = v < 0.3 ? breathCurve(v * 3.333) : -breathCurve((v - 0.3) * 1.4286);
        return;
    }
    startBreath(input);
}

void CBotPhysiology::startBreath(const SPhysiologyInput& input)
{
    m_bMaskBreathing = m_iOxygenMaskType != 0 && input.seated && input.vehicleOxygenSupply > 0.0f;
    const bool wasPhase = m_bBreathPhase;
    if (m_bHighG && input.aircraftStateCode != 2)
    {
        // A straining breath.
        m_bBreathPhase = !m_bBreathPhase;
        // The phase before the flip picks one of two ids, so successive breaths alternate between
        // them.
        m_dBreathId = wasPhase ? 0.96875 : 0.90625;
        m_dBreathVolume = 1.0;
        m_dBreathRate = 30.0;
        m_dBreathTimer = 2.0;
        m_iBreathIndex = STRAIN_BREATH_INDEX;
    }
    else if (m_dBreathingEffort > 0.0 || m_bMaskBreathing)
    {
        const double e = m_dBreathingEffort;
        m_dBreathRate = 54.0 * e + 16.0;
        m_dBreathTimer = 60.0 / m_dBreathRate;
        // NQ keeps an effort of 1 at index 5 instead of 6. An effort of 0 gives -1 here, which the
        // max below lifts to 0 if the draw does not.
        int32_t i = static_cast<int32_t>(std::floor((e - NQ) * 6.0));
        // The upper half of each sixth may move on to the next faster sample. An effort of 0.625
        // gives 3.75, so index 3 becomes 4 with a chance value of 2 * 0.75 - 1 = 0.5.
        if (random() < clamp01(2.0 * (6.0 * e - i) - 1.0))
            ++i;
        i = std::max(i, 0);
        // The sample must end at least 0.1 s before the next breath. If none fits, or the draw has
        // gone past the last one, the shortest is used with a period of 0.716 + 0.1.
        while (i < 6 && m_dBreathTimer < BREATH_SAMPLES[i] + 0.1)
            ++i;
        if (i >= 6)
        {
            m_dBreathTimer = 0.816;
            i = 5;
        }
        m_dBreathRate = 60.0 / m_dBreathTimer;
        m_bBreathPhase = !m_bBreathPhase;
        m_iBreathIndex = i + 1;
        m_dBreathId = 0.125 * i + (wasPhase ? 0.21875 : 0.15625);
        m_dBreathVolume = 0.8 * clamp01(3.0 * e);
        if (m_bMaskBreathing)
            m_dBreathVolume = std::max(m_dBreathVolume, 0.5);
    }
    else
    {
        // No breath to play: the timer stays at 0, so the next tick in an aircraft tries again.
        m_dBreathTimer = 0.0;
        m_dBreathVolume = 1.0;
        m_iBreathIndex = 0;
        m_dBreathId = 0.0;
    }
    if (m_dBreathId > 0.0)
    {
        // Packs three choices into one number: the breath within a sixth, the mask type as whole
        // sixths and the female voice as the upper half. Types 0 to 2 stay within one half.
        m_dBreathId /= 6.0;
        if (m_bFemale)
            m_dBreathId += 0.5;
        if (m_bMaskBreathing)
            m_dBreathId += m_iOxygenMaskType / 6.0;
    }
    m_dBreathEnvelope = 0.0;
}

void CBotPhysiology::stepSickness(float dt)
{
    const double inputs[4] = {m_adAngularVelocity[0], m_adAngularVelocity[1], m_adLoad[1], m_adLoad[2]};
    for (int i = 0; i < 4; ++i)
        m_dSickness += m_Sickness[i].step(inputs[i], dt, SICKNESS_LIMITS[i], m_SicknessGain);
    CLinearFilter::linearIncrement(m_dSickness, 0.0, 60.0, dt);
    m_dSickness = std::min(m_dSickness, 1.0);
}

// Moves one signed value, negative for blackout and positive for redout, instead of modelling
// pressure. d is the load where the effect begins and c the load where its target reaches 1 in
// size.
void CBotPhysiology::stepSimpleG(float dt, const SPhysiologyInput& input)
{
    const double L = m_adLoad[1];
    const double R = m_dOxygen;
    double d = -2.0, c = -4.5;
    if (L >= 1.0)
    {
        // With full oxygen the limits are 4 and 6.5 g. The suit stretches their distance from 1 g
        // by 1.3, to 4.9 and 8.15 g.
        d = 2.5 * R + 1.5;
        c = 2.5 * R + 4.0;
        if (m_bAntiGSuit && input.antiGSuitActive)
        {
            d = (d - 1.0) * 1.3 + 1.0;
            c = (c - 1.0) * 1.3 + 1.0;
        }
    }
    // c - d is 2.5, 3.25 or -2.5, so the division is sound. At 5.25 g with full oxygen r is 1.25 /
    // 2.5 = 0.5 and the target -0.5.
    const double r = (L - d) / (c - d);
    if (r > 0.0)
    {
        // Beyond the grey threshold a positive load drives the state
        // negative (blackout), a negative one positive (redout).
        const double target = L > 0.0 ? (d - L) / (c - d) : r;
        CSimulatedObject::simulateValue(m_dSimpleLoad, target, 0.2 * std::fabs(target), dt);
        m_dSimpleLoad = std::clamp(m_dSimpleLoad, -1.5, 1.5);
        return;
    }
    double s = 1.0;
    // While the load still leans towards the side that caused the state, recovery slows and stops
    // at the threshold. With d = 4, a load of 2.5 g after a blackout gives 1.5 / 3, half the rate.
    if ((L - 1.0) * m_dSimpleLoad < 0.0)
        s = clamp01((d - L) / (d - 1.0));
    CSimulatedObject::simulateValue(m_dSimpleLoad, 0.0, 0.2 * s, dt);
}

void CBotPhysiology::stepFullG(float dt, const SPhysiologyInput& input)
{
    using Kestrin::g_AperiodicRate;
    using Kestrin::g_SecondOrderRate;
    const double h = input.health;
    double x = m_adLoad[0], y = m_adLoad[1];
    if (input.seatAngle > 0.0f)
    {
        const double sa = std::sin(input.seatAngle), ca = std::cos(input.seatAngle);
        // Turns the load into the frame of the reclined seat. turnedX has to be computed before y
        // is overwritten, as both results need the old pair.
        const double turnedX = y * sa + x * ca;
        y = y * ca - x * sa;
        x = turnedX;
    }
    CAperiodicFilter::aperiodicIncrement(m_dAntiGPressure, m_bAntiGSuit ? 0.15 * input.antiGSuitPressure : 0.0,
                                         3.0 * g_AperiodicRate, dt, m_AntiGPressureGain);
    // The load that drains the head, with fore-aft and side loads at part weight. 6 g in a seat
    // reclined by 30 degrees becomes y = 5.2 and x = 3, so G is about 5.8.
    const double G = 0.2 * std::fabs(x) + y + 0.5 * std::fabs(m_adLoad[2]);

    // Endurance: sustained load uses the reserve and the recovery up.
    m_dEnduranceLoad = 0.0;
    if (G > 1.5 || G < 0.0)
    {
        const double e = G > 1.5 ? G - 1.5 : -G;
        CSimulatedObject::simulateValue(m_dRecovery, 0.0, e / 300.0, dt);
        // The rate shrinks with the square of the reserve, so a worn reserve drains more slowly.
        // At 120 the factors come to e / 60.
        CSimulatedObject::simulateValue(m_dGReserve, 0.0, m_dGReserve * m_dGReserve * e * 1.1574074e-6, dt);
    }
    else
    {
        // Recovery is strongest from 0.5 to 1 g and fades to 0 at 0 and at 1.5 g; 1.25 g gives
        // 0.5.
        const double l = G < 0.5 ? 2.0 * G : (G <= 1.0 ? 1.0 : -2.0 * (G - 1.5));
        m_dEnduranceLoad = l;
        CSimulatedObject::simulateValue(m_dRecovery, 1.0, l / 600.0, dt);
        CSimulatedObject::simulateValue(m_dGReserve, 120.0, l / 120.0, dt);
    }

    const double D = (0.8003333 * h + 0.1996667) * m_dGReserve;
    // Pressure at the head relative to the resting 98, each g costing 22. At 5 g from rest it is
    // 10 - 98 = -88, a shortage that raises the pressure target below.
    const double P = std::max(0.0, m_BloodPressure.getOutput() + m_dAntiGPressure - 22.0 * G) - 98.0;
    const double negative = clamp01(1.0 - G);
    stepFilter(m_NegativeG, negative, (negative > m_NegativeG.getOutput() ? 30.0 : 20.0) * g_SecondOrderRate, dt);

    const double rateTarget = G > 1.5 ? 1.0 : 10.0;
    const double rateRate = G > 1.5 ? 1.0 : (G > 1.0 ? -0.3 * (G - 1.5) : 0.15);
    CSimulatedObject::simulateValue(m_dPressureRate, rateTarget, rateRate, dt);
    // A shortage shortens the response from 60 to 5, reached at 22, the cost of one g. The
    // pressure rate filtered above sets how quickly that change takes hold.
    CAperiodicFilter::aperiodicIncrement(m_dPressureTimeConstant, 60.0 - 55.0 * clamp01(-P / 22.0),
                                         m_dPressureRate * g_AperiodicRate, dt, m_PressureTimeGain);

    double f = 1.0;
    if (P < 0.0)
        f = 1.0 - 0.004074691 * P * m_dRecovery * h;
    else if (P > 0.0)
        f = D <= 0.0 ? 0.0 : 1.0 - clamp01(0.8 * P / D * m_dRecovery * h);
    const double pressureTarget = f * D;
    const double pressureTime = pressureTarget > m_BloodPressure.getOutput() ? m_dPressureTimeConstant
                                                                              : 60.0 - 58.0 * clamp01(P / 22.0);
    stepFilter(m_BloodPressure, pressureTarget, pressureTime * g_SecondOrderRate, dt);

    // Computed again because the blood pressure has just been stepped; P above still held the old
    // value.
    const double I = std::max(0.0, m_BloodPressure.getOutput() + m_dAntiGPressure - 22.0 * G);
    const double X = I + 120.0 - D;
    // Brain oxygen refills above 43 and drains below. Exactly 43 is left out of both branches, as
    // the first would divide by zero there; 1.239 is left out below for the same reason.
    if (X > 43.0)
        CAperiodicFilter::aperiodicIncrement(m_dBrainOxygen, 1.0, 30.0 * g_AperiodicRate / std::min((X - 43.0) / 55.0, 1.0),
                                             dt, m_BrainOxygenGain);
    else if (X < 43.0)
        CSimulatedObject::simulateValue(m_dBrainOxygen, 0.0, (43.0 - X) * 0.0021428571, dt);

    // Built-up negative load quickens the response at the head, from a factor of 7 down to 2.
    const double flowTime = (7.0 - 5.0 * m_NegativeG.getOutput()) * g_SecondOrderRate;
    const double i = I / 98.0;
    const double N = std::sqrt(m_dBrainOxygen) * m_dOxygen;
    stepFilter(m_HeadPressure, std::max(0.0, 120.0 - m_dGReserve) / 98.0 + i, flowTime, dt);
    stepFilter(m_BrainFlow, N * i, flowTime, dt);

    if (i > 1.239)
    {
        const double k = 0.145 * (i - 1.239) + (i > 1.54 ? 0.53 * std::sqrt(i - 1.54) : 0.0);
        CAperiodicFilter::aperiodicIncrement(m_dRedout, 1.0, g_AperiodicRate / std::min(k, 0.4), dt, m_RedoutGain);
    }
    else if (i < 1.239)
        CAperiodicFilter::aperiodicIncrement(m_dRedout, 0.0, 60.0 * g_AperiodicRate / (4.1841 * (1.239 - i)), dt,
                                             m_RedoutGain);

    const double flow = m_BrainFlow.getOutput();
    // The reserve's own cap on sight: 120 with full recovery gives 1, while 120 with no recovery
    // gives only about 0.72.
    const double Q = (0.0060606 + 0.0023717 * m_dRecovery) * m_dGReserve - 0.0118788;
    const double field = std::min({std::sqrt(clamp01((flow - 0.02) * 1.0204)), Q, N, 1.0 - m_dRedout});
    m_Vision.setInput(clamp01(field));
    m_Vision.step(dt);

    // Effort rises only while the body is not recovering and N is below 0.8; N = 0.6 without
    // redout gives (0.4 - 0.2) * 1.25 = 0.25.
    const double effortTarget =
        m_dEnduranceLoad > 0.0 ? 0.0 : clamp01((1.0 - clamp01(std::min(1.0 - 0.3 * m_dRedout, N)) - 0.2) * 1.25);
    CLinearFilter::linearIncrement(m_dBreathingEffort, effortTarget, effortTarget > m_dBreathingEffort ? 120.0 : 180.0, dt);

    // Runs every tick while the condition lasts and so keeps renewing the unconscious time. The
    // flag is cleared only when consciousness has fully returned.
    if (flow < 0.02 || m_dRedout > 0.98)
    {
        lossOfConsciousness(5.0, 10.0);
        m_bBlackoutLoss = true;
    }
    else if (m_dConsciousnessLoss == 0.0)
        m_bBlackoutLoss = false;

    if (m_bBlackoutLoss)
        CAperiodicFilter::aperiodicIncrement(m_dTunnelVision, 1.0, 2.0 * g_AperiodicRate, dt);
    else
    {
        double e = 0.0;
        const double rate = dt > 0.0f ? (flow - m_dLastBrainFlow) / dt : 0.0;
        // (0.02 - flow) / rate is the time left until fainting, so sight narrows as that moment
        // nears. Flow 0.04 falling by 0.01 per second leaves 2 s: (1 - 0.4) * 0.667 = 0.4.
        if (dt > 0.0f && rate < 0.0)
            e = (1.0 - clamp01(0.2 * (0.02 - flow) / rate)) * clamp01(33.333 * (0.06 - flow));
        e += clamp01(-5.0 * (1.4 - m_HeadPressure.getOutput()));
        if (e > m_dTunnelVision)
            CLinearFilter::linearIncrement(m_dTunnelVision, e, 8.0, dt);
        else
            CAperiodicFilter::aperiodicIncrement(m_dTunnelVision, e, 5.0 * g_AperiodicRate, dt);
    }
    m_dLastBrainFlow = flow;
}

void CBotPhysiology::stepEffects(float dt, const SPhysiologyInput& input)
{
    const double flow = m_BrainFlow.getOutput();
    const double head = m_HeadPressure.getOutput();
    // Positive means blackout, negative redout. It is updated before the early return because it
    // does not depend on the effects array.
    if (m_bSimplePhysiology)
        m_dGIndicator = std::clamp(-m_dSimpleLoad, -1.0, 1.0);
    else if (flow < 0.35)
        m_dGIndicator = clamp01((0.35 - flow) * 3.3333);
    else if (head > 1.1)
        m_dGIndicator = -clamp01(2.0 * (head - 1.1));
    else
        m_dGIndicator = 0.0;
    if (!m_pHeadEffects || !input.localPlayerInput)
        return;
    float* fx = m_pHeadEffects;
    // Later lines read back what this tick has already written and build on it, so the order of
    // the writes matters.
    auto get = [fx](int i) { return static_cast<double>(fx[i]); };
    auto set = [fx](int i, double v) { fx[i] = static_cast<float>(v); };
    m_Randomizer.step(dt);
    CAperiodicFilter::aperiodicIncrement(m_dShake, (0.2 + 0.8 * m_Randomizer.getValue()) * getDizziness(),
                                         Kestrin::g_AperiodicRate, dt);
    set(EFFECT_PAIN, m_dPain);
    set(EFFECT_PAIN_FLASH, m_dPainLevel);
    set(EFFECT_PAIN_PEAK, m_dPainPeak);
    set(EFFECT_BLUR_SHAKE, m_dShake);
    if (m_dExposure > 0.5)
    {
        set(EFFECT_PAIN_PEAK, get(EFFECT_PAIN_PEAK) + 2.0 * (m_dExposure - 0.5));
        set(EFFECT_BLUR_SHAKE, get(EFFECT_BLUR_SHAKE) + 2.0 * (m_dExposure - 0.5));
    }
    if (m_bSimplePhysiology)
    {
        const double g = m_dGIndicator;
        // Blackout proceeds in thirds: tunnel from the start, grey from 1/3, dark from 2/3. At 0.5
        // tunnel is 0.75, grey 0.5 and dark 0.
        if (g >= 0.0)
        {
            set(EFFECT_TUNNEL, clamp01(1.5 * g));
            set(EFFECT_RED, 0.0);
            set(EFFECT_GREY, clamp01(3.0 * (g - 1.0 / 3.0)));
            set(EFFECT_DARK, clamp01(3.0 * (g - 2.0 / 3.0)));
            set(EFFECT_PAIN_PEAK, std::max(get(EFFECT_PAIN_PEAK), 0.5 * clamp01(1.5 * (g - 1.0 / 3.0))));
        }
        else
        {
            const double r = -g;
            set(EFFECT_TUNNEL, 0.0);
            set(EFFECT_RED, 1.0);
            set(EFFECT_GREY, 0.0);
            set(EFFECT_DARK, r / 3.0);
            double E = get(EFFECT_BLUR_SHAKE) + r / 3.0;
            if (E > 1.0)
                E = 1.0;
            else if (r > 0.9)
                E = E + (1.0 - E) * (r - 0.9) * 10.0;
            set(EFFECT_BLUR_SHAKE, E);
            set(EFFECT_PAIN_FLASH, std::max(get(EFFECT_PAIN_FLASH), r));
        }
    }
    else
    {
        // Blends from head pressure to blood flow as the head pressure drops: head alone above
        // about 0.55, flow alone below about 0.25.
        const double a = clamp01(-3.3163265 * (head - 0.5476923));
        double m = head + (flow - head) * a;
        // While the unconscious time runs the held value may only fall, so the picture does not
        // clear before waking.
        if (m_dUnconsciousTime > 0.0)
            m = std::min(m, m_dVisionHold);
        m_dVisionHold = m;
        const double o = clamp01(2.0 * (head - 1.1));
        set(EFFECT_RED, 1.2 * o);
        set(EFFECT_TUNNEL, clamp01(4.0 * (0.35 - flow)));
        set(EFFECT_GREY, clamp01(20.0 * (0.15 - m_dVisionHold)));
        set(EFFECT_DARK, clamp01(20.0 * (0.1 - m_dVisionHold)) + 0.3 * o);
        double E = clamp01(get(EFFECT_BLUR_SHAKE) + 0.4 * clamp01(5.0 * (0.5 - 2.0 * flow)) +
                           0.7 * (1.0 - a) * clamp01(7.6923 * (0.15 - flow)) + 0.5 * o);
        if (E < 1.0 && m_dRedout > 0.9)
            E = E + (m_dRedout - 0.9) * (1.0 - E) * 10.0;
        set(EFFECT_BLUR_SHAKE, E);
        set(EFFECT_PAIN_FLASH, std::max(get(EFFECT_PAIN_FLASH), o));
        set(EFFECT_PAIN_PEAK, std::max(get(EFFECT_PAIN_PEAK), 0.5 * clamp01(10.0 * (0.15 - flow))));
    }
    set(EFFECT_TUNNEL, clamp01(get(EFFECT_TUNNEL) + m_dExposure));
    if (m_dExposure > 0.75)
        set(EFFECT_GREY, clamp01(get(EFFECT_GREY) + 4.0 * (m_dExposure - 0.75)));
    set(EFFECT_BREATH_SOUND, m_dBreathId);
    set(EFFECT_BREATH_VOLUME, m_dBreathVolume);
    // Applied last so that unconsciousness overrides the rest: at 1 it leaves no red, full dark
    // and no breath sound. A dark of 0.4 at a loss of 0.5 becomes 0.7.
    const double c = m_dConsciousnessLoss;
    if (c > 0.0)
    {
        set(EFFECT_RED, get(EFFECT_RED) * (1.0 - c));
        set(EFFECT_DARK, get(EFFECT_DARK) + (1.0 - get(EFFECT_DARK)) * c);
        set(EFFECT_BREATH_VOLUME, std::min(get(EFFECT_BREATH_VOLUME), 1.0 - c));
        set(EFFECT_PAIN_FLASH, std::max(get(EFFECT_PAIN_FLASH), c));
        set(EFFECT_PAIN_PEAK, std::max(get(EFFECT_PAIN_PEAK), c));
    }
}

// Starts above 5 g once the timer has run through, and any tick at 5 g or less resets that timer.
// It ends below 4 g, and the gap keeps the state from flickering.
void CBotPhysiology::stepHighLoad(float dt)
{
    if (m_dConsciousnessLoss != 0.0)
    {
        m_bHighG = false;
        m_dHighGTime = 0.0;
    }
    else if (!m_bHighG)
    {
        if (m_adLoad[1] > 5.0)
        {
            if (CSimulatedObject::simulateValue(m_dHighGTime, 1.0, 1.0, dt))
                m_bHighG = true;
        }
        else
            m_dHighGTime = 0.0;
    }
    else if (m_adLoad[1] < 4.0)
    {
        m_bHighG = false;
        m_dHighGTime = 0.0;
    }
}

void CBotPhysiology::stepPain(float dt, float health)
{
    const double drop = m_dLastHealth - health;
    m_dLastHealth = health;
    // A sudden loss of health is a blow and adds pain, 0.26 for a loss of 0.2. Otherwise pain
    // drifts towards the level of the injury, capped at 0.8, so lasting injury alone does not lead
    // to the 1 that addPain needs for fainting.
    if (drop > 0.05)
        addPain(1.3 * drop);
    else
        CAperiodicFilter::aperiodicIncrement(m_dPain, std::min(1.0 - health, 0.8), 20.0 * Kestrin::g_AperiodicRate, dt);
    const double v = clamp01(2.0 * m_dPainPeak);
    if (v > m_dPainLevel)
        CLinearFilter::linearIncrement(m_dPainLevel, v, 1.0, dt);
    else
    {
        CLinearFilter::linearIncrement(m_dPainPeak, 0.0, 10.0, dt);
        // The tiny excess over 2 keeps the level from ending up below v next tick through
        // rounding, which would switch back to the rising branch.
        m_dPainLevel = clamp01((2.0 + NQ) * m_dPainPeak);
    }
}

void CBotPhysiology::stepExposure(float dt, const SPhysiologyInput& input)
{
    // Outside a seat the exposure is frozen: it neither falls nor causes fainting.
    if (!input.seated)
        return;
    if (input.exposureValue > 0.0f)
        CSimulatedObject::simulateValue(m_dExposure, 1.0, input.exposureValue * input.exposureRiseRate, dt);
    else
        CSimulatedObject::simulateValue(m_dExposure, 0.0, input.exposureFallRate, dt);
    // Once exposure has reached 1, fainting is renewed each tick until it drops below 0.75.
    if (m_dExposure >= 1.0)
        m_bExposureLoss = true;
    else if (m_dExposure < 0.75)
        m_bExposureLoss = false;
    if (m_bExposureLoss)
        lossOfConsciousness(5.0, 10.0);
}

void CBotPhysiology::stepConsciousness(float dt)
{
    if (m_dUnconsciousTime > 0.0)
        CLinearFilter::linearIncrement(m_dConsciousnessLoss, 1.0, 1.0, dt);
    else
        CLinearFilter::linearIncrement(m_dConsciousnessLoss, 0.0, 5.0, dt);
    // Counted down after the test, so a time set earlier in this tick still acts in it.
    m_dUnconsciousTime = std::max(0.0, m_dUnconsciousTime - dt);
}

void CBotPhysiology::postGuiMessages(const SPhysiologyInput& input)
{
    if (!input.playerControlled || !input.alive)
        return;
    if (!m_pHost)
    {
        error(RESULT_NULL_POINTER, "SimulationSystem::CBotPhysiology::GuiMessages", "The pointer to Owner of Bot is NULL!");
        return;
    }
    // The flag makes each change send a single message. The waking message goes out as soon as the
    // loss drops below 1, while the recovery is still going on.
    if (m_dConsciousnessLoss >= 1.0 && !m_bGuiUnconscious)
    {
        m_bGuiUnconscious = true;
        m_pHost->postGuiMessage(GUI_UNCONSCIOUS, 1.0f, 0.0f);
    }
    else if (m_dConsciousnessLoss < 1.0 && m_bGuiUnconscious)
    {
        m_bGuiUnconscious = false;
        m_pHost->postGuiMessage(GUI_UNCONSCIOUS, 0.0f, 0.0f);
    }
}

void CBotPhysiology::addPain(double painIncrease)
{
    if (painIncrease < 0.0)
    {
        error(RESULT_BAD_ARGUMENT, "SimulationSystem::CBotPhysiology::addPain", format("painIncrease < 0!\npainIncrease = %f", painIncrease));
        return;
    }
    const double before = m_dPain;
    m_dPain = clamp01(m_dPain + painIncrease);
    const double added = m_dPain - before;
    // The chance follows the pain really added after the clamp: 0.4 on top of 0.9 adds 0.1. The
    // longest duration uses the unclamped 0.4, giving 13.8 s; as the increase is not negative, it
    // stays at or above the minimum of 3.
    if (m_bPainLossOfConsciousness && m_dPain >= 1.0 && random() < added)
        lossOfConsciousness(3.0, 27.0 * painIncrease + 3.0);
    m_dPainPeak = std::max(m_dPainPeak, 0.8 * m_dPain - 0.5 * random());
}

void CBotPhysiology::lossOfConsciousness(double timeMin, double timeMax)
{
    const char* function = "SimulationSystem::CBotPhysiology::lossOfConsciousness";
    if (timeMin < 0.0)
    {
        error(RESULT_BAD_ARGUMENT, function, format("time_min < 0!\ntime_min = %f", timeMin));
        return;
    }
    if (timeMin > timeMax)
    {
        error(RESULT_BAD_ARGUMENT, function, format("time_min > time_max!\n\ntime_min = %f\ntime_max = %f", timeMin, timeMax));
        return;
    }
    // Only a new loss raises the count; a call while the time still runs just draws it again. Each
    // further loss lasts longer: the third with limits 5 and 10 takes 15 to 30 s.
    if (m_dUnconsciousTime <= 0.0)
        ++m_iLossCount;
    m_dUnconsciousTime = m_iLossCount * (timeMin + random() * (timeMax - timeMin));
}

bool CBotPhysiology::canBailOut() const
{
    if (!m_bAlive || m_dConsciousnessLoss > 0.0)
        return false;
    // A player's limits shrink with health: at 0.5 the exit needs at most 1.5 g vertically, 1 g
    // across and half the pressure limit. Others keep the full limits.
    const double k = m_bPlayerControlled ? static_cast<double>(m_fHealth) : 1.0;
    if (m_adLoad[1] > 3.0 * k || std::sqrt(m_adLoad[0] * m_adLoad[0] + m_adLoad[2] * m_adLoad[2]) > 2.0 * k)
        return false;
    return m_dDynamicPressure <= k * bailOutPressureLimit(m_adLoad[1]);
}
} // namespace SimulationSystem
