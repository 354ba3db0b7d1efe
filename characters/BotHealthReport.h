#pragma once
// When a player's person tells the game thread its life: at once on the
// first tick, within 0.2 s of a change of 0.1 or more, within 1 s of one of
// 0.02 or more, and never for smaller changes.
#include <cstdint>

namespace SimulationSystem
{
// The game-thread message: kind 19, life then two fields that stay 0.
constexpr int32_t BOT_HEALTH_MESSAGE = 19;
struct SBotHealthMessage
{
    float life = 0.0f;
    int32_t status[2] = {0, 0};
};
static_assert(sizeof(SBotHealthMessage) == 12, "the health report carries 12 bytes");

class CBotHealthReport
{
public:
    // One tick: true when the report is due now (life is then stored as
    // reported).
    bool step(float dt, float life);
    const SBotHealthMessage& getReported() const { return m_Reported; }
    float getTimer() const { return m_fTimer; }

    static constexpr float IDLE_TIMER = 1e10f;

private:
    SBotHealthMessage m_Reported;
    float m_fTimer = 0.0f;
};
} // namespace SimulationSystem
