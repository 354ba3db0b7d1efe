/*
 * Answers country and sky queries from stored values: coalitions come from a table by country, and
 * rain, visibility and cloud are one value each, whatever position is asked. Sky intensities are
 * clamped when stored, so the getters return them unchecked.
 */
#include "platform/mission/Mission.h"
#include "platform/mission/MissionFile.h"

#include <algorithm>
#include <cmath>

namespace MissionManagerSpace
{
namespace
{
// Highest index of kNames below; raising it needs a name added there.
constexpr int16_t MAX_COALITION = 4;

// NaN is tested first because std::clamp would return it unchanged; 1.7 gives 1, -0.2 gives 0.
float clampUnit(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }
} // namespace

int16_t Mission::getMissionCountryCoalition(int16_t country) const
{
    auto found = m_Coalitions.find(country);
    return found == m_Coalitions.end() ? 0 : found->second;
}

bool Mission::areEnemies(int16_t a, int16_t b) const
{
    const int16_t first = getMissionCountryCoalition(a);
    const int16_t second = getMissionCountryCoalition(b);
    // A country missing from the table reads as 0, so it is nobody's enemy.
    return first != 0 && second != 0 && first != second;
}

bool Mission::setCountryCoalition(int16_t country, int16_t coalition)
{
    if (coalition < 0 || coalition > MAX_COALITION)
        return false;
    // Naming a country again replaces its coalition.
    m_Coalitions[country] = coalition;
    return true;
}

const char* Mission::getCoalitionName(int16_t coalition)
{
    static const char* const kNames[] = {"Neutral", "Allies", "Axis", "Coalition 3", "Coalition 4"};
    return coalition >= 0 && coalition <= MAX_COALITION ? kNames[coalition] : "";
}

CDBHCloudVol::CDBHCloudVol(float intensity) : m_fIntensity(clampUnit(intensity)) {}

float CDBHCloudVol::getCloudIntensity(const double[3]) const { return m_fIntensity; }

float CDBSky::getRain(const double[3]) const { return m_fRain; }

void CDBSky::setRain(float rain) { m_fRain = clampUnit(rain); }

float CDBSky::getVisibility(int32_t, const double[3], int32_t, const double[3], float) const { return m_fVisibility; }

void CDBSky::setVisibility(float visibility) { m_fVisibility = clampUnit(visibility); }

void CDBSky::SetOffset(const double offset[3])
{
    // A null offset ends the loop at once and keeps the stored one.
    for (int i = 0; offset && i < 3; ++i)
        m_Offset[i] = offset[i];
}

void CDBSky::setHCloudVol(float intensity) { m_pCloudVol = std::make_unique<CDBHCloudVol>(intensity); }

bool CDBSky::RayCrossCloud(const double from[3], const double to[3]) const
{
    // Without this test the loop would dereference a null volume.
    if (!m_pCloudVol)
        return false;
    const double middle[3] = {(from[0] + to[0]) / 2, (from[1] + to[1]) / 2, (from[2] + to[2]) / 2};
    const double* const points[] = {from, middle, to};
    for (const double* point : points)
        if (m_pCloudVol->getCloudIntensity(point) > 0)
            return true;
    return false;
}

MissionManager::MissionManager() = default;
// Defined here because the header only forward declares MissionContent, which unique_ptr must see
// complete to delete.
MissionManager::~MissionManager() = default;

Mission* MissionManager::createMission()
{
    // Destroys any earlier mission, so pointers to it become invalid.
    m_pMission = std::make_unique<Mission>();
    return m_pMission.get();
}
} // namespace MissionManagerSpace
