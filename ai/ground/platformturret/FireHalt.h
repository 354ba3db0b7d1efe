#pragma once
// The halt rules of a tank's main gun: before it fires the platform must
// keep below a speed limit (none for firing on the move), the full and
// short halts for more than 100 turret ticks; the driver is told the limit
// every tick the gunner waits. And the main gun's fire decision that
// brings fire request, burst, crew, fire control, halt and line of fire
// together.
#include "ai/ground/platformturret/PlatformTurretIds.h"

#include <cstdint>

namespace AI
{
// The answer of one halt check.
struct SHaltAnswer
{
    bool stopped = false;
    bool sendSpeedLimit = false; // tell the driver speedLimit
    float speedLimit = 0;        // m/s
};

class CFireHalt
{
public:
    // Above the limit by more than this the platform counts as moving.
    static constexpr float kSpeedTolerance = 0.05f;
    // Ticks below the limit a full or short halt needs.
    static constexpr int32_t kHaltTicks = 100;
    // The limit of the slow roll (fire on order).
    static constexpr float kSlowRollLimit = 0.01f;

    // One check at turret tick now; gunReady: the gun is neither cocking
    // nor reloading and ready to fire; velocity of the platform (m/s).
    SHaltAnswer check(int32_t fireMode, bool gunReady, const double velocity[3], int32_t now);

    float getSmoothedSpeed() const { return m_fSmoothedSpeed; }
    int32_t getHaltStartTick() const { return m_iHaltStartTick; }
    void setSpeedLimits(float halt, float shortHalt)
    {
        m_fHaltSpeedLimit = halt;
        m_fShortHaltSpeedLimit = shortHalt;
    }

private:
    int32_t m_iHaltStartTick = -1;
    float m_fSmoothedSpeed = 6.0f;
    float m_fHaltSpeedLimit = 0.0f;
    float m_fShortHaltSpeedLimit = 3.0f;
};

// What the main gun's decision reads in one tick.
struct SMainGunInputs
{
    bool fireRequest = false;
    bool burstLeft = false; // the burst time is below the burst length
    bool capableCrew = false;
    bool fireControlAllows = false;
    bool haltRequired = false;
    bool lineOfFireBlocked = false;
};

// The main gun fires: stoppedForFire is asked only when a halt is wanted
// and the line of fire is clear, because asking tells the driver to slow.
template <typename TStoppedForFire>
bool decideMainGunFire(const SMainGunInputs& in, TStoppedForFire&& stoppedForFire)
{
    if (!in.fireRequest || !in.burstLeft || !in.capableCrew || !in.fireControlAllows)
        return false;
    if (in.lineOfFireBlocked)
        return false;
    return !in.haltRequired || stoppedForFire();
}
} // namespace AI
