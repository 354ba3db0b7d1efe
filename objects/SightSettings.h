#pragma once
// The bomb-sight settings the player sets in the interface (inbound
// message 35 of the simulation thread, 32 bytes): the height and speed the
// sight computes for, the wind, the sight's zoom, which inputs aim it, and
// the player's two sight angles (-1..1 of their limits).
#include <cstdint>

namespace SimulationSystem
{
struct SSightSettings
{
    float height = 1000.0f;
    float speed = 50.0f;
    float windDirection = 0.0f;
    float windSpeed = 0.0f;
    float zoom = 1.57f;
    uint8_t sightType = 0;
    float pitch = 0.0f;
    float yaw = 0.0f;
};
} // namespace SimulationSystem
