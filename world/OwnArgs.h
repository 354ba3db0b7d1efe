#pragma once
// The animation arguments a body adds after its base's: onto a frame's
// list, or into the argument table by id (the body's value replaces one the
// base set for the same id).
#include "objects/PhysicsBody.h"

#include <span>

namespace SimulationSystem
{
inline void appendOwnArgs(TAnimationVals& list, std::span<const SAnimationVal> args)
{
    for (const SAnimationVal& a : args)
        list.pushBack(a);
}

inline void appendOwnArgs(CPhysicsBody::TArgTable& table, std::span<const SAnimationVal> args)
{
    for (const SAnimationVal& a : args)
        table.findOrInsert(a.m_iId) = a;
}
} // namespace SimulationSystem
