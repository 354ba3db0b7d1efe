#pragma once
// What a body's look-ahead leaves out of its object: the stretch of the
// body's part that only a network copy's tick reads.
#include "objects/PhysicsBody.h"

#include "platform/physics/CacheLines.h"

#include <cstddef>

namespace SimulationSystem
{
// Where, within the object at object (the body itself or one that holds
// it), lie the body's replica motion, received and smoothed arguments: one
// after the other in the body's part, read by a network copy's tick alone.
inline Kestrin::SObjectStretch replicaBlocks(const CPhysicsBody& body, const void* object)
{
    const char* first = reinterpret_cast<const char*>(&body.getReplicaMotion());
    const char* end = reinterpret_cast<const char*>(&body.getSmoothedArgs() + 1);
    // Should they ever part, only the motion is left out.
    if (end <= first || end - first > static_cast<std::ptrdiff_t>(sizeof(CPhysicsBody)))
        end = first + sizeof(CPhysicsBody::SReplicaMotion);
    return Kestrin::stretchWithin(object, first, static_cast<size_t>(end - first));
}
} // namespace SimulationSystem
