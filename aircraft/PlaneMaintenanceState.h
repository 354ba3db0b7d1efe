#pragma once
// The field maintenance of an aircraft: the crew's requests, the service
// word and the states and progress of refuelling, re-arming and repair.
// The aircraft reads these fields as its own.
#include <cstdint>

namespace SimulationSystem
{
struct SPlaneMaintenanceState
{
    bool m_bRefuelRequest = false;
    bool m_bRearmRequest = false;
    bool m_bMaintenanceRequested = false;
    int32_t m_iRepairStage = 0;
    uint32_t m_uMaintenanceWord = 0;
    uint8_t m_uRefuelState = 0;
    uint8_t m_uRearmState = 0;
    uint8_t m_uRepairState = 0;
    uint8_t m_uRearmStage = 0;
    uint32_t m_uRearmIndex = 0;
    double m_dRearmProgress = 0;
    uint32_t m_uRepairIndex = 0;
    double m_dRepairProgress = 0;
    double m_dWindscreenOil = 0;
};
} // namespace SimulationSystem
