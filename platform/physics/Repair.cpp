// Field repair of the aeroplane's parts: how far the work on a part has come
// is a value 0..1 the aircraft hands in; each part takes it as its own
// damage model reads it. The warming of cold oil and coolant counts as
// repair work too.
#include "platform/physics/Aeroplane.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace Kestrin
{
namespace
{
constexpr double kAmbientTemperature = 288.15; // K, as the engines cool to

double share(double value)
{
    return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
}

bool startsWith(const std::string& text, const char* prefix)
{
    const size_t n = std::char_traits<char>::length(prefix);
    if (text.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

bool endsWith(const std::string& text, const char* suffix)
{
    const size_t n = std::char_traits<char>::length(suffix);
    return text.size() >= n && startsWith(text.substr(text.size() - n), suffix);
}

double warmedTemperature(double now, double value)
{
    return std::max(now, kAmbientTemperature + (SOilSystem::kWarmTemperature - kAmbientTemperature) * share(value));
}
} // namespace

void CDamageModel::repair(double value)
{
    const double v = share(value);
    putLife(std::max(getLife(), v));
    if (v >= 1)
        m_dFire = 0;
}

bool CItem::isNeedToRepairStructuralFrame() const
{
    return m_dStructure < 1 || (m_pPresent && !*m_pPresent);
}

void CItem::repairStructuralFrame(double value)
{
    m_dStructure = std::max(m_dStructure, share(value));
}

void CItem::reConnectToBaseItem()
{
    m_dStructure = 1;
    if (m_pPresent)
        *m_pPresent = true;
    // The part's own model, where one was made for it, learns it is back.
    if (m_pReConnected)
        *m_pReConnected = true;
    m_pReConnected.reset();
}

bool CItem::isGear() const
{
    return startsWith(m_sName, "Gear") || endsWith(m_sName, "Gear") || endsWith(m_sName, "Wheel");
}

bool CItem::isVital() const
{
    return startsWith(m_sName, "Wing") || (startsWith(m_sName, "Tail") && m_sName.size() == 4);
}

void CFuelSystem::repair(double value)
{
    if (share(value) >= 1)
        repairHoles();
}

bool CAeroplane::isCockpitNeedToRepair(int32_t zone) const
{
    return zone >= 0 && zone < 4 && m_aCockpitDamage[zone] > 0;
}

bool CAeroplane::isCockpitNeedToRepair() const
{
    for (int32_t zone = 0; zone < 4; ++zone)
        if (isCockpitNeedToRepair(zone))
            return true;
    return false;
}

void CAeroplane::repairCockpit(int32_t zone, double value)
{
    if (zone < 0 || zone >= 4)
        return;
    // The damage falls in proportion to the work from where it stood when
    // the work began.
    m_aCockpitRepairBase[zone] = std::max(m_aCockpitRepairBase[zone], m_aCockpitDamage[zone]);
    const double v = share(value);
    m_aCockpitDamage[zone] = std::min(m_aCockpitDamage[zone], m_aCockpitRepairBase[zone] * (1 - v));
    if (v >= 1)
        m_aCockpitDamage[zone] = m_aCockpitRepairBase[zone] = 0;
}

void CEngine::repair(double value)
{
    m_dLife = std::max(m_dLife, share(value));
}

void SFluidSystem::repair(double value)
{
    const double v = share(value);
    charge = std::max(charge, v);
    if (v >= 1)
        repair();
}

void SOilSystem::warming(double value)
{
    temperatureOut = warmedTemperature(temperatureOut, value);
    temperatureIn = std::max(temperatureIn, temperatureOut - 10);
}

void SCoolingSystem::warming(double value)
{
    temperature = warmedTemperature(temperature, value);
}

void CLandingGear::repair(double time, double amount)
{
    if (!(time > 0))
        m_dLife = 1;
    else if (std::isfinite(amount) && amount > 0)
        m_dLife = std::min(m_dLife + amount / time, 1.0);
    if (m_dLife >= 1)
        for (CGearPost& post : m_Posts)
            post.m_bBroken = false;
}

void COxygenSystem::repair(double value)
{
    const double v = share(value);
    m_dSupply = std::max(m_dSupply, v);
    if (v >= 1)
        repair();
}
} // namespace Kestrin
