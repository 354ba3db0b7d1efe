// The aircraft's filter of the maintenance word its damage component
// collects: the word is kept whole for the maintenance step, and what the
// component publishes to the crew and the attached turrets carries re-arming
// only while the aircraft re-arms and the services that need stopped
// engines only while they are stopped.
#include "aircraft/Plane.h"

namespace SimulationSystem
{
namespace
{
constexpr uint32_t kRearmBits = 0x00000F00;
constexpr uint32_t kStoppedEnginesBits = 0x000000F0;
} // namespace

uint32_t CPlane::filterMaintenanceState(uint32_t word)
{
    m_uMaintenanceWord = word;
    markSerial(SERIAL_MAINTENANCE, word != 0);
    if (word == 0)
        return 0;
    uint32_t published = m_uRearmState == kServiceRunning ? word : word & ~kRearmBits;
    if ((published & kStoppedEnginesBits) != 0 && !checkConditionsForMaintain())
        published &= ~kStoppedEnginesBits;
    return published;
}
} // namespace SimulationSystem
