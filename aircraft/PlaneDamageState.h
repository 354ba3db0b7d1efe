#pragma once
// The damage of an aircraft as its own steps keep it: the radiators' hits,
// fires, sparks, the explosions of the aircraft and its tanks, the points
// of explosions near it and the crew's armour. The aircraft derives from it
// and reads the fields as its own.
#include "aircraft/PlaneTypeData.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace SimulationSystem
{
class CPlaneDamageState
{
public:
    // The kind explosionAirplane chose (0 air, 1 along the ground, 2 on the
    // ground, 3 along the water, 4 on the water), -1 before.
    int32_t getExplosionKind() const { return m_iExplosionKind; }
    bool isExploded() const { return m_bExplosion; }
    bool isFuelTanksExploded() const { return m_bFuelTanksExploded; }
    double getExplosionTime() const { return m_explosionTime; }
    int32_t getExplosionCount() const { return m_explosionCount; }
    int32_t getExplosionPointCount() const { return m_explosionCount; }
    const double* getExplosionPoint() const { return m_explosionPoint; }
    double getSparkTimer() const { return m_dSparkTimer; }
    void setSparkTimer(double t) { m_dSparkTimer = t; }
    bool isEngineFire() const { return m_bEngineFire; }
    void setEngineFire(bool on) { m_bEngineFire = on; }
    bool isBurning() const { return m_bBurning; }
    double getBurnThreshold() const { return m_burnThreshold; }
    const SPlaneRadiatorDamage& getOilRadiatorDamage(int32_t i) const { return m_aOilRadiatorDamage[static_cast<size_t>(i)]; }
    const SPlaneRadiatorDamage& getWaterRadiatorDamage(int32_t i) const
    {
        return m_aWaterRadiatorDamage[static_cast<size_t>(i)];
    }
    uint8_t isAirborneReported() const { return m_bAirborneReported ? 1 : 0; }
    void setAirborneReported(bool on) { m_bAirborneReported = on; }
    // The removal countdown (negative while not started).
    void setRemovalCountdown(double seconds) { m_dRemovalCountdown = seconds; }
    double getRemovalCountdown() const { return m_dRemovalCountdown; }
    // One round strikes an item once, however many of the item's parts it
    // crosses (the bays of a fuselage, the panels of a wing): true when the
    // round of this hit id has not struck the item yet, and it now has. A
    // round's hits come in the order it meets them, so the first is the
    // strike with the energy it had on reaching the item.
    bool takeRoundStrike(int32_t hitId, int32_t item)
    {
        if (!m_bStrikingRoundKnown || hitId != m_iStrikingRound)
        {
            m_bStrikingRoundKnown = true;
            m_iStrikingRound = hitId;
            m_vItemsStruck.clear();
        }
        if (std::find(m_vItemsStruck.begin(), m_vItemsStruck.end(), item) != m_vItemsStruck.end())
            return false;
        m_vItemsStruck.push_back(item);
        return true;
    }

protected:
    // What the out-of-action test asks of the damage state, side by side.
    double m_dRemovalCountdown = -1;
    bool m_bEngineFire = false;
    bool m_bBurning = false;
    bool m_bExplosion = false;
    uint8_t m_uCrewArmored = 0;
    bool m_bCrewArmoredKnown = false;
    double m_burnThreshold = -1;
    double m_explosionTime = -1;
    double m_dSparkTimer = 0;
    std::array<SPlaneRadiatorDamage, kPlaneRadiators> m_aOilRadiatorDamage{};
    std::array<SPlaneRadiatorDamage, kPlaneRadiators> m_aWaterRadiatorDamage{};

    bool m_bFuelTanksExploded = false;
    int32_t m_iExplosionKind = -1;
    double m_ExplosionVelocity[3] = {0, 0, 0};
    double m_explosionPoint[3] = {0, 0, 0};
    int32_t m_explosionCount = 0;
    bool m_bAirborneReported = false;
    // The round that struck last (its hit id) and the items it struck.
    bool m_bStrikingRoundKnown = false;
    int32_t m_iStrikingRound = 0;
    std::vector<int32_t> m_vItemsStruck;
};
} // namespace SimulationSystem
