#pragma once
// What the vehicle AI reads of an object that drives by itself: its cruise
// speeds off and on roads, its kind, and how much to slow down for a
// heading error.
#include <cstdint>

namespace SimulationSystem
{
class CMovingObjProperties
{
public:
    virtual ~CMovingObjProperties() = default;
    virtual float getPrioritySpeed() const { return m_fPrioritySpeed; }
    virtual float getPrioritySpeedRoad() const { return m_fPrioritySpeedRoad; }
    // 0 a vehicle, 1 a tank, 2 a truck.
    virtual int32_t getVehicleKind() const { return 0; }
    // 1 below 10 degrees of heading error, the drop value above 60,
    // linear between.
    float getTurnSpeedFactor(float headingError) const;
    float getPrioritySpeedDropOnTurn() const { return m_fPrioritySpeedDropOnTurn; }

protected:
    float m_fPrioritySpeed = 5;
    float m_fPrioritySpeedRoad = 10;
    float m_fPrioritySpeedDropOnTurn = 0.1f;
};
} // namespace SimulationSystem
