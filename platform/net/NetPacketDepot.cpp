/*
 * Keeps the process-wide handler, controller and timer pointers behind one mutex. create and
 * remove copy the handler pointer under the lock and call it after the release, so a handler must
 * outlive a call already under way even when init replaces it meanwhile.
 */
#include "platform/net/NetPacketDepot.h"

CNetPacketDepot& CNetPacketDepot::get()
{
    static CNetPacketDepot depot;
    return depot;
}

void CNetPacketDepot::init(TPacketHandler* creation)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pCreation = creation;
}

void CNetPacketDepot::init(TRemovalHandler* removal, CNetObjectController* controller)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pRemoval = removal;
    // The controller only filters removals, so it is dropped together with the handler.
    m_pController = removal ? controller : nullptr;
}

void CNetPacketDepot::init(const CNetTimer* timer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pTimer = timer;
}

bool CNetPacketDepot::create(CNetPacket* packet)
{
    TPacketHandler* handler;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        handler = m_pCreation;
    }
    // Called outside the lock: the handler may reach the depot again.
    return handler ? (*handler)(packet) : false;
}

bool CNetPacketDepot::remove(uint32_t gid, const CNetObjectController* from)
{
    TRemovalHandler* handler;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // With no controller set, a removal from any controller passes.
        if (m_pController && m_pController != from)
            return false;
        handler = m_pRemoval;
    }
    return handler ? (*handler)(gid) : false;
}

const CNetTimer* CNetPacketDepot::getTimer() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pTimer;
}
