#pragma once
// The injection system of an engine boost (water-methanol and the like): a
// tank of fluid (kg) that hits hole and that leaks through its holes. The
// engines of this model take no boost from it: the fluid is only kept,
// lost and refilled.
#include <cstdint>

namespace Kestrin
{
class CInjectionSystem
{
public:
    // Each hole lets this much out (kg/s).
    static constexpr double kLeakPerHole = 0.05;

    // A full tank of capacity kg (not a number or below 0: none).
    explicit CInjectionSystem(double capacity);
    double getCapacity() const { return m_dCapacity; }
    double getFluid() const { return m_dFluid; }
    // Limited to 0..capacity.
    void setFluid(double kg);
    // Unlimited fluid does not run out through the holes.
    void setUnlimFluid(bool on) { m_bUnlimited = on; }
    bool getUnlimFluid() const { return m_bUnlimited; }
    // A hit on the tank: one more hole.
    void hit() { ++m_nHoles; }
    int32_t getHoles() const { return m_nHoles; }
    void repair() { m_nHoles = 0; }
    // What the holes let out now (kg/s): nothing once the tank is empty or
    // while the fluid is unlimited.
    double getFluidSpill() const { return m_bUnlimited || m_dFluid <= 0 ? 0.0 : m_nHoles * kLeakPerHole; }
    // dt s of leaking.
    void simulation(double dt);

private:
    double m_dCapacity = 0;
    double m_dFluid = 0;
    int32_t m_nHoles = 0;
    bool m_bUnlimited = false;
};
} // namespace Kestrin
