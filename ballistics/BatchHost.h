#pragma once
// What batch handlers ask of the simulation thread beyond the object host:
// items by configuration name under the objects lock, the configurations,
// the mission's ground images and the debug output. The simulation thread
// implements it beside ISimulationHost; the factory finds it on its owner.
#include "objects/EjectOrder.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CFGREADER;

namespace SimulationSystem
{
class CPhysicsBody;

// The mission's terrain array as explosions use it.
class IGroundImages
{
public:
    virtual ~IGroundImages() = default;
    // Places the ground image (a mission object of kind 7) at position,
    // with the array's own rules (nothing over water, none within 5 m of
    // another, at most four).
    virtual void addGroundImage(const char* image, const double position[3]) = 0;
};

class IBatchHost
{
public:
    virtual ~IBatchHost() = default;
    // A new item record of the handler of that configuration name, made
    // under the objects lock; expectedSize 0 accepts any handler. Null
    // between missions, for an unknown name, a size mismatch or a full pool.
    virtual void* createBatchItem(const char* name, uint32_t expectedSize) = 0;
    // The configuration of a path, kept alive by the object factory; null
    // when there is no factory.
    virtual CFGREADER* getBatchConfig(const char* path) = 0;
    // The configuration path of a configuration hash; "" when unknown.
    virtual std::string getBatchConfigPath(uint32_t hash) = 0;
    // The mission's terrain array; null when there is none.
    virtual IGroundImages* getGroundImages() = 0;
    // Debug lines of projectiles; they may be discarded.
    virtual void debugOutput(const char* text) = 0;
    // The bodies the spatial grid files around a world point (its cell and
    // the cells next to it); none where the host keeps no grid.
    virtual void queryBodiesNear(const double position[3], std::vector<CPhysicsBody*>& out)
    {
        (void)position;
        out.clear();
    }
    // Runs part over shares [first, end) of [0, count) that together cover
    // it once, at once on the host's workers, each share reaching nothing
    // but the items it takes; true when all are done. False, having run
    // nothing, where the host has no workers for them (the default) or
    // the items are too few to share: the caller takes them itself.
    virtual bool runItemShares(int32_t count, const std::function<void(int32_t first, int32_t end)>& part)
    {
        (void)count;
        (void)part;
        return false;
    }
    // Whether the step asks the caches ahead of its walks over many objects
    // (the lines of each are gone from the nearer caches since its last
    // step); the walk over a handler's items then asks too. No by default.
    virtual bool asksAhead() { return false; }
    // The bail-out order of a body on a vehicle: 0 when it may be left now;
    // by default the crew's rule (objects/EjectOrder.h).
    virtual int32_t getEjectOrder(CPhysicsBody* body, bool all) { return SimulationSystem::getEjectOrder(body, all); }
};
} // namespace SimulationSystem
