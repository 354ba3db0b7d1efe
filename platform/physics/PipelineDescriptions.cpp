/*
 * Checks and stores the data that describes a pipeline fuel system's elements, and turns the texts
 * and units of such data into codes and factors. Setters test their arguments before they store,
 * so a refused call leaves the description as it was; refusals go through one helper that reports
 * the error and hands back its result. Text parsers share two table searches and answer false
 * without reporting. A curve is built in order: points added, then init to sort and check them,
 * then getValue.
 */
#include "platform/physics/PipelineDescriptions.h"

#include "platform/physics/DebugInfo.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace Kestrin
{
namespace
{
constexpr int32_t kBadParameter = 20;

int32_t refuse(const char* function)
{
    // __LINE__ expands here and is the same for every refusal, so the function name tells which
    // check failed.
    return CDebugInfo::errorMessage(kBadParameter, true, true, __LINE__, function, "Invalalid parameters");
}

bool isNumber(double value)
{
    // Infinities are refused as well as NaN.
    return std::isfinite(value);
}

struct SNamedValue
{
    const char* name;
    double value;
};

// Case is ignored, and out keeps its old value when the text is null or not in the table.
template <size_t N> bool lookUp(const SNamedValue (&table)[N], const char* text, double& out)
{
    if (!text)
        return false;
    for (const SNamedValue& entry : table)
        if (strcasecmp(text, entry.name) == 0)
        {
            out = entry.value;
            return true;
        }
    return false;
}

// The index found is the code itself, so a table's order must match its enum: "Pressure" at index
// 2 gives FLOW_PRESSURE.
template <size_t N> bool lookUpKind(const char* const (&names)[N], const char* text, int32_t& out)
{
    if (!text)
        return false;
    for (size_t i = 0; i < N; ++i)
        if (strcasecmp(text, names[i]) == 0)
        {
            out = static_cast<int32_t>(i);
            return true;
        }
    return false;
}
} // namespace

int32_t CPipelineSystemBranchDescription::initGeometry(double length, double diameter)
{
    // hasGeometry looks at the length alone; checking both values before storing either lets it
    // vouch for the diameter too.
    if (!(isNumber(length) && length > 0 && isNumber(diameter) && diameter > 0))
        return refuse("Kestrin::CPipelineSystemBranchDescription::initGeometry");
    m_dLength = length;
    m_dDiameter = diameter;
    return 0;
}

int32_t CControlPosition::init(double control, double setting)
{
    if (!isNumber(control) || !isNumber(setting))
        return refuse("Kestrin::CControlPosition::init");
    m_dControl = control;
    m_dSetting = setting;
    return 0;
}

bool CValveDescription::parseLimit(const char* text, int32_t& limit)
{
    static const char* const kNames[] = {"Free", "OneWay", "Pressure"};
    return lookUpKind(kNames, text, limit);
}

int32_t CSelectorDescription::addConnetion(int32_t state, const std::vector<int32_t>& elements)
{
    // Tested before the map is touched, since indexing it creates the state. An empty element list
    // passes.
    if (state < 0 || std::any_of(elements.begin(), elements.end(), [](int32_t e) { return e < 0; }))
        return refuse("Kestrin::CSelectorDescription::addConnetion");
    m_States[state].m_Connections.push_back(elements);
    return 0;
}

int32_t CSelectorDescription::addControlPosition(int32_t state, const CControlPosition& position)
{
    if (state < 0)
        return refuse("Kestrin::CSelectorDescription::addControlPosition");
    m_States[state].m_ControlPositions.push_back(position);
    return 0;
}

int32_t CLinearInterpolatedCurve::addPoint(double x, double y)
{
    if (!isNumber(x) || !isNumber(y))
        return refuse("Kestrin::CLinearInterpolatedCurve::addPoint");
    m_Points.emplace_back(x, y);
    // The new point may be out of order or repeat an x, so init has to run again.
    m_bInitialized = false;
    return 0;
}

int32_t CLinearInterpolatedCurve::init()
{
    // Pairs sort by x first, which puts equal x side by side for the check below. Two points of
    // one x would make getValue divide by zero.
    std::sort(m_Points.begin(), m_Points.end());
    for (size_t i = 1; i < m_Points.size(); ++i)
        if (m_Points[i].first == m_Points[i - 1].first)
            return refuse("Kestrin::CLinearInterpolatedCurve::init");
    if (m_Points.empty())
        return refuse("Kestrin::CLinearInterpolatedCurve::init");
    m_bInitialized = true;
    return 0;
}

double CLinearInterpolatedCurve::getValue(double x) const
{
    if (m_Points.empty())
        return 0;
    // Written as a negation so that NaN also ends here, with the first y.
    if (!(x > m_Points.front().first))
        return m_Points.front().second;
    for (size_t i = 1; i < m_Points.size(); ++i)
        if (x <= m_Points[i].first)
        {
            // Here x0 < x <= x1, given sorted points. Between (0, 10) and (2, 20), x = 0.5 gives
            // 10 + 10 * 0.5 / 2 = 12.5.
            const auto& [x0, y0] = m_Points[i - 1];
            const auto& [x1, y1] = m_Points[i];
            return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
        }
    return m_Points.back().second;
}

bool COutPortDescription::parseType(const char* text, int32_t& type)
{
    static const char* const kNames[] = {"Vent", "Pitot", "Drain"};
    return lookUpKind(kNames, text, type);
}

int32_t CTankDescription::addVolumeData(const STankVolumeData& data)
{
    if (!(isNumber(data.m_dVolume) && data.m_dVolume >= 0) || !isNumber(data.m_CoG[0]) || !isNumber(data.m_CoG[1]) ||
        !isNumber(data.m_CoG[2]))
        return refuse("Kestrin::CTankDescription::addVolumeData");
    m_VolumeData.push_back(data);
    return 0;
}

double CTankDescription::getVolume() const
{
    // Samples stay in the order added, so the largest may be anywhere; a tank without samples
    // gives 0.
    double volume = 0;
    for (const STankVolumeData& sample : m_VolumeData)
        volume = std::max(volume, sample.m_dVolume);
    return volume;
}

bool CPressureSensorDescription::parseType(const char* text, int32_t& type)
{
    static const char* const kNames[] = {"Absolute", "Gauge"};
    return lookUpKind(kNames, text, type);
}

bool CPressureSensorDescription::getUnitsToPascalsRate(const char* units, double& rate)
{
    static const SNamedValue kUnits[] = {{"Pa", 1},         {"kPa", 1000},         {"bar", 100000},
                                         {"atm", 101325},   {"kgf/cm2", 98066.5}, {"psi", 6894.757293168},
                                         {"mmHg", 133.322387415}};
    return lookUp(kUnits, units, rate);
}

bool CFlowSensorDescription::getUnitsToCubMetersPerSecondRate(const char* units, double& rate)
{
    // Each factor multiplies a reading: 60 l/min is 60 * 0.001 / 60 = 0.001 m3/s.
    static const SNamedValue kUnits[] = {{"m3/s", 1},
                                         {"l/s", 0.001},
                                         {"l/min", 0.001 / 60},
                                         {"l/h", 0.001 / 3600},
                                         {"gal/h", 0.003785411784 / 3600}};
    return lookUp(kUnits, units, rate);
}

bool CQuantitySensorDescription::getUnitsToLitersRate(const char* units, double& rate)
{
    // Mass becomes volume through the fixed density: 72 kg is 72 / 0.72 = 100 l.
    static const SNamedValue kUnits[] = {{"l", 1}, {"m3", 1000}, {"gal", 3.785411784}, {"kg", 1 / 0.72}};
    return lookUp(kUnits, units, rate);
}

int32_t CQuantitySensorDescription::setMeasuringDirection(const double direction[3])
{
    const double length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    // A NaN component, or squares that overflow, make the length non-finite and are refused with
    // the zero vector.
    if (!(isNumber(length) && length > 0))
        return refuse("Kestrin::CQuantitySensorDescription::setMeasuringDirection");
    // Stored at unit length: (0, -2, 0) becomes (0, -1, 0).
    for (int c = 0; c < 3; ++c)
        m_Direction[c] = direction[c] / length;
    return 0;
}

int32_t CSystemFillingPoint::addTankFillingPoint(const STankFillingPoint& point)
{
    // NaN fails both comparisons and is refused; 0 and 1 themselves are accepted.
    if (point.m_iTank < 0 || !(point.m_dValue >= 0 && point.m_dValue <= 1))
        return refuse("Kestrin::CSystemFillingPoint::addTankFillingPoint");
    m_Tanks.push_back(point);
    return 0;
}
} // namespace Kestrin
