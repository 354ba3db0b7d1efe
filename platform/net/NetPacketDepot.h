#pragma once
// The library's packet depot: the process-wide place where the owner of the
// network client leaves the handlers the client calls for the world, the
// creation of a replica an announcement names, the removal of a replica its
// owner removed, and the clock that times the packets.
#include "platform/net/Functor.h"
#include "platform/net/NetObject.h"

#include <chrono>
#include <cstdint>
#include <mutex>

// Seconds since the clock was made, on a steady clock.
class CNetTimer
{
public:
    double getTime() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count(); }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

using TRemovalHandler = TIFunctor1<bool, uint32_t>;

class CNetPacketDepot
{
public:
    static CNetPacketDepot& get();

    // Each replaces its part; none (null) clears it. The handlers are not owned.
    void init(TPacketHandler* creation);
    void init(TRemovalHandler* removal, CNetObjectController* controller);
    void init(const CNetTimer* timer);

    // The creation handler's answer; false without one.
    bool create(CNetPacket* packet);
    // The removal handler's answer for an object removed at the controller;
    // false without one, or when it was given for another controller.
    bool remove(uint32_t gid, const CNetObjectController* from);
    const CNetTimer* getTimer() const;

private:
    mutable std::mutex m_mutex;
    TPacketHandler* m_pCreation = nullptr;
    TRemovalHandler* m_pRemoval = nullptr;
    CNetObjectController* m_pController = nullptr;
    const CNetTimer* m_pTimer = nullptr;
};
