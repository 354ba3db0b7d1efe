#pragma once
// The playback objects of the recorders: made by the simulation host from
// a track configuration, and removed through it again.
#include "objects/GameObject.h"
#include "objects/SimulationHost.h"
#include "recording/ObjectTracker.h"

namespace SimulationSystem
{
// The host's new object of the configuration as a T; an object of another
// class is removed again. Null without a host.
template <class T>
T* createPlaybackAs(ISimulationHost* host, const char* config)
{
    CGameObject* object = host ? host->createObject(config, 0, SObjectAttr{}) : nullptr;
    auto* typed = dynamic_cast<T*>(object);
    if (!typed && object)
        host->removeObject(object);
    return typed;
}

// Removes the tracker's playback object from the host; a T is first let go
// of by forget(T&). Nothing for a tracker of no object (-1).
template <class T, class Forget>
void removePlaybackOf(ISimulationHost* host, const CObjectTracker* tracker, Forget forget)
{
    if (!host || !tracker || tracker->getId() == -1)
        return;
    if (CGameObject* object = host->getObjectByGID(tracker->getId()))
    {
        if (auto* typed = dynamic_cast<T*>(object))
            forget(*typed);
        host->removeObject(object);
    }
}
} // namespace SimulationSystem
