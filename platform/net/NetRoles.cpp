/*
 * Holds the ping flag and the role maker in atomics, so threads can read and swap them without a
 * lock; the maker is not owned.
 */
#include "platform/net/NetRoles.h"

#include <atomic>

bool CNet::sm_bSrvInit = false;

namespace
{
std::atomic<bool> g_bPingValid{true};
std::atomic<INetRoleMaker*> g_pMaker{nullptr};
} // namespace

void CNet::setNetPingValid(bool valid)
{
    g_bPingValid.store(valid);
}

bool CNet::isNetPingValid()
{
    return g_bPingValid.load();
}

INetRoleMaker* setNetRoleMaker(INetRoleMaker* maker)
{
    return g_pMaker.exchange(maker);
}

INetRoleMaker* getNetRoleMaker()
{
    return g_pMaker.load();
}
