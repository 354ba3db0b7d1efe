#include "characters/BotPhysiology.h"

#include "objects/SimulationHost.h"

#include "platform/common/CfgReader.h"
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

std::string format(const char* pattern, double a, double b = 0.0)
{
    char text[160];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}
} // namespace

CBotPhysiology::CBotPhysiology() : m_Random([] { return Kestrin::CRandomizer::instance().getRandom(); }) {}

bool CBotPhysiology::initPhysiology(const CFGREADER* reader, ISimulationHost* host)
{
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

void CBotPhysiology::error(int32_t code, const char* function, std::string text)
{
    m_iLastErrorCode = code;
    m_sLastErrorFunction = function;
    m_sLastError = std::move(text);
}

double CBotPhysiology::airOxygenSupply(double pressure, bool simple)
{
    return simple ? clamp01((pressure - 47217.6) * 5.38711832266684e-5) : clamp01(pressure * 1.5202096673173166e-5);
}

double CBotPhysiology::bailOutPressureLimit(double verticalLoad)
{
    const double qNegative = 0.5 * AIR_DENSITY * BAIL_OUT_SPEED_NEGATIVE * BAIL_OUT_SPEED_NEGATIVE;
    const double qPositive = 0.5 * AIR_DENSITY * BAIL_OUT_SPEED_POSITIVE * BAIL_OUT_SPEED_POSITIVE;
    const double t = std::clamp((verticalLoad + 1.0) * 0.5, 0.0, 1.0);
    return qNegative + (qPositive - qNegative) * t;
}

void CBotPhysiology::simulate(float dt, const SPhysiologyInput& input)
{
    std::copy(std::begin(input.load), std::end(input.load), m_adLoad);
    m_fHealth = input.health;
    m_bAlive = input.alive;
    m_bPlayerControlled = input.playerControlled;
    m_dDynamicPressure = input.dynamicPressure;

    // Breathing: the vehicle's oxygen when it gives any, else the air.
    const double supply = input.seated && input.vehicleOxygenSupply != 0.0f
                              ? static_cast<double>(input.vehicleOxygenSupply)
                              : airOxygenSupply(input.airPressure, m_bSimplePhysiology);
    CLinearFilter::linearIncrement(m_dOxygen, supply, supply > m_dOxygen ? 180.0 : 60.0, dt);

    stepHighLoad(dt);
    stepPain(dt, input.health);
    stepExposure(dt, input);
    stepConsciousness(dt);
    postGuiMessages(input);
}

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
        m_dPainLevel = clamp01((2.0 + NQ) * m_dPainPeak);
    }
}

void CBotPhysiology::stepExposure(float dt, const SPhysiologyInput& input)
{
    if (!input.seated)
        return;
    if (input.exposureValue > 0.0f)
        CSimulatedObject::simulateValue(m_dExposure, 1.0, input.exposureValue * input.exposureRiseRate, dt);
    else
        CSimulatedObject::simulateValue(m_dExposure, 0.0, input.exposureFallRate, dt);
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
    if (m_dUnconsciousTime <= 0.0)
        ++m_iLossCount;
    m_dUnconsciousTime = m_iLossCount * (timeMin + random() * (timeMax - timeMin));
}

bool CBotPhysiology::canBailOut() const
{
    if (!m_bAlive || m_dConsciousnessLoss > 0.0)
        return false;
    const double k = m_bPlayerControlled ? static_cast<double>(m_fHealth) : 1.0;
    if (m_adLoad[1] > 3.0 * k || std::sqrt(m_adLoad[0] * m_adLoad[0] + m_adLoad[2] * m_adLoad[2]) > 2.0 * k)
        return false;
    return m_dDynamicPressure <= k * bailOutPressureLimit(m_adLoad[1]);
}
} // namespace SimulationSystem
