/*
 * Keeps a copy of the wind field and its published flag under one mutex, so a reader never sees
 * them from different updates.
 */
#include "simulation/PublishedWind.h"

namespace SimulationSystem
{
void CPublishedWind::publish(const Kestrin::CWindField& wind)
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    m_Wind = wind;
    m_bPublished = true;
}

void CPublishedWind::withdraw()
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    m_Wind = Kestrin::CWindField{};
    m_bPublished = false;
}

bool CPublishedWind::getWind(const double position[3], float out[3]) const
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    // Asked even after a withdrawal; the returned flag tells the difference.
    m_Wind.getWind(position, out);
    return m_bPublished;
}
} // namespace SimulationSystem
