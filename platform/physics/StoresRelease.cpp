/*
 * Keeps the stores in a map keyed by holder, so the mass is summed over occupied holders only, and
 * hands out queued drop tanks oldest first.
 */
#include "platform/physics/StoresRelease.h"

namespace Kestrin
{
int32_t CStoresRelease::attachDropObject(int32_t holder, const SDropObject& object)
{
    if (holder < 0 || holder >= kHolders)
        return 20;
    m_DropObjects[holder] = object;
    return 0;
}

int32_t CStoresRelease::detachDropObject(int32_t holder)
{
    return m_DropObjects.erase(holder) ? 0 : 24;
}

const SDropObject* CStoresRelease::getDropObject(int32_t holder) const
{
    const auto found = m_DropObjects.find(holder);
    return found == m_DropObjects.end() ? nullptr : &found->second;
}

double CStoresRelease::getDropObjectsMass() const
{
    double kg = 0;
    for (const auto& [holder, object] : m_DropObjects)
        kg += object.m_dMass;
    return kg;
}

int32_t CStoresRelease::getDroppedFuelTankHolderIdx()
{
    if (m_DropTankQueue.empty())
        return -1;
    const int32_t holder = m_DropTankQueue.front();
    m_DropTankQueue.pop_front();
    return holder;
}

void CStoresRelease::addBombHolderToDetach(int32_t holder)
{
    // Takes off the closing -1 so that the list keeps just one, at its end: 3, -1 becomes 3, 7,
    // -1. Growth may move the array, so pointers handed out earlier go stale.
    if (!m_HoldersLost.empty())
        m_HoldersLost.pop_back();
    m_HoldersLost.push_back(holder);
    m_HoldersLost.push_back(-1);
}
} // namespace Kestrin
