#pragma once
// The field maintenance of an aircraft: the crew's requests, the service
// word and the states and progress of refuelling, re-arming and repair.
// The aircraft derives from it and reads the fields as its own.
#include <cstdint>

namespace SimulationSystem
{
// The states of each service (refuelling, re-arming, repair).
constexpr uint8_t kServiceNotOffered = 0;
constexpr uint8_t kServiceEnginesRunning = 1; // the engines are not stopped
constexpr uint8_t kServiceWaitingForRequest = 2;
constexpr uint8_t kServiceRunning = 3;
constexpr uint8_t kServiceDone = 4; // not needed or done

class CPlaneMaintenanceState
{
public:
    // The service states are the kService values above.
    uint32_t getMaintenanceWord() const { return m_uMaintenanceWord; }
    uint8_t getRefuelState() const { return m_uRefuelState; }
    uint8_t getRearmState() const { return m_uRearmState; }
    uint8_t getRepairState() const { return m_uRepairState; }
    uint8_t getRearmStep() const { return m_uRearmStage; }
    uint32_t getRearmIndex() const { return m_uRearmIndex; }
    double getRearmProgress() const { return m_dRearmProgress; }
    int32_t getRepairStage() const { return m_iRepairStage; }
    void setRepairStage(int32_t stage) { m_iRepairStage = stage; }
    uint32_t getRepairIndex() const { return m_uRepairIndex; }
    double getRepairProgress() const { return m_dRepairProgress; }
    void setRefuelRequest(bool on) { m_bRefuelRequest = on; }
    void setRearmRequest(bool on) { m_bRearmRequest = on; }
    bool isRefuelRequested() const { return m_bRefuelRequest; }
    bool isRearmRequested() const { return m_bRearmRequest; }
    void setMaintenanceRequested(uint8_t on) { m_bMaintenanceRequested = on != 0; }
    bool isMaintenanceRequested() const { return m_bMaintenanceRequested; }
    // The oil on the windscreen (0 clean); the engine's oil spray sets it.
    double getWindscreenOil() const { return m_dWindscreenOil; }
    void setWindscreenOil(double level) { m_dWindscreenOil = level > 0 ? level : 0; }

protected:
    bool m_bRefuelRequest = false;
    bool m_bRearmRequest = false;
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
    bool m_bMaintenanceRequested = false;
};
} // namespace SimulationSystem
