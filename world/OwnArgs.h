#pragma once
// The animation arguments a body adds after its base's: onto a frame's
// list, or into the argument table by id (the body's value replaces one the
// base set for the same id). TOwnArgsBody gives a body both collectors.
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

// A body (on Base) whose arguments are the physics body's followed by its
// own: Derived gives them by ownArgs(), asked once by each collector.
template <class Base, class Derived> class TOwnArgsBody : public Base
{
public:
    using Base::Base;

    void collectArgValues(TAnimationVals& list) override
    {
        CPhysicsBody::collectArgValues(list);
        appendOwnArgs(list, static_cast<Derived*>(this)->ownArgs());
    }
    void collectAnimArgs(CPhysicsBody::TArgTable& table) override
    {
        CPhysicsBody::collectAnimArgs(table);
        appendOwnArgs(table, static_cast<Derived*>(this)->ownArgs());
    }
};
} // namespace SimulationSystem
