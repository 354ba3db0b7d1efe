#pragma once
// A body's command word read as the float it carries (command values are
// raw 32-bit words, copied and never converted).
#include "objects/PhysicsBody.h"

#include <bit>
#include <cstdint>

namespace SimulationSystem
{
// The command's float; fallback without a body or without the command.
inline float commandFloatOr(const CPhysicsBody* body, int32_t id, float fallback)
{
    int32_t bits = 0;
    return body && body->getCommandI(id, &bits) ? std::bit_cast<float>(bits) : fallback;
}
} // namespace SimulationSystem
