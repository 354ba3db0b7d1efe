#pragma once
// The bodies of a type among the simulation thread's objects, in the order
// they were registered: all that a rule takes, or the first or the last of
// them.
#include "simulation/SimulationThread.h"

#include <vector>

template <class T, class Rule> std::vector<T*> bodiesOf(const SimulationSystem::CSimulationThread& thread, Rule&& takes)
{
    std::vector<T*> found;
    for (SimulationSystem::CPhysicsBody* body : thread.getObjectList())
        if (auto* typed = dynamic_cast<T*>(body); typed && takes(static_cast<const T&>(*typed)))
            found.push_back(typed);
    return found;
}

template <class T> std::vector<T*> bodiesOf(const SimulationSystem::CSimulationThread& thread)
{
    return bodiesOf<T>(thread, [](const T&) { return true; });
}

// Null without one.
template <class T, class Rule> T* firstBodyOf(const SimulationSystem::CSimulationThread& thread, Rule&& takes)
{
    for (SimulationSystem::CPhysicsBody* body : thread.getObjectList())
        if (auto* typed = dynamic_cast<T*>(body); typed && takes(static_cast<const T&>(*typed)))
            return typed;
    return nullptr;
}

template <class T> T* firstBodyOf(const SimulationSystem::CSimulationThread& thread)
{
    return firstBodyOf<T>(thread, [](const T&) { return true; });
}

// The one registered last; null without one.
template <class T, class Rule> T* lastBodyOf(const SimulationSystem::CSimulationThread& thread, Rule&& takes)
{
    const std::vector<T*> found = bodiesOf<T>(thread, takes);
    return found.empty() ? nullptr : found.back();
}

template <class T> T* lastBodyOf(const SimulationSystem::CSimulationThread& thread)
{
    return lastBodyOf<T>(thread, [](const T&) { return true; });
}

// A body attached to none (a store once its aircraft let it go).
inline bool isFree(const SimulationSystem::CPhysicsBody& body)
{
    return !body.getParent();
}
