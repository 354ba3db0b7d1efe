/*
 * Keeps one record per address, which onFailure creates and updates and isRefused only reads. The
 * failure count sets the delay of the next answer until it reaches the policy's limit, from where
 * refusedUntil takes over. Records leave through onSuccess, prune or, when the book is full,
 * makeRoom.
 */
#include "platform/net/NetJoinGuard.h"

#include <algorithm>

bool CNetJoinGuard::isRefused(uint32_t address, Clock::time_point now) const
{
    auto found = m_Records.find(address);
    return found != m_Records.end() && found->second.refusedUntil > now;
}

std::chrono::milliseconds CNetJoinGuard::onFailure(uint32_t address, Clock::time_point now, bool& refused)
{
    refused = false;
    auto found = m_Records.find(address);
    if (found == m_Records.end())
    {
        // Room is made before the insertion, so the new record cannot be the one evicted and the
        // book never exceeds kMaxAddresses.
        makeRoom(now);
        found = m_Records.emplace(address, SRecord{}).first;
    }
    SRecord& record = found->second;
    if (record.failures > 0 && now - record.lastFailure > m_Policy.failureMemory)
        record.failures = 0;
    record.lastFailure = now;
    // Past the limit the count stays where it is: once a refusal has ended,
    // the next failure refuses the address again.
    if (record.failures < m_Policy.failuresBeforeRefusal)
        ++record.failures;
    if (record.failures >= m_Policy.failuresBeforeRefusal)
    {
        record.refusedUntil = now + m_Policy.refusalTime;
        refused = true;
        return std::chrono::milliseconds::zero();
    }
    // With the default policy, failures one to four wait 250, 500, 1000 and 2000 ms, and the fifth
    // refuses instead. The loop ends once maxDelay is reached, so a large failure limit cannot
    // overflow the doubling.
    auto delay = m_Policy.firstDelay;
    for (int i = 1; i < record.failures && delay < m_Policy.maxDelay; ++i)
        delay *= 2;
    return std::min(delay, m_Policy.maxDelay);
}

void CNetJoinGuard::onSuccess(uint32_t address, Clock::time_point now)
{
    // A refusal runs its time whatever a player already joined sends.
    auto found = m_Records.find(address);
    if (found != m_Records.end() && found->second.refusedUntil <= now)
        m_Records.erase(found);
}

void CNetJoinGuard::prune(Clock::time_point now)
{
    for (auto it = m_Records.begin(); it != m_Records.end();)
    {
        const SRecord& record = it->second;
        // A refusal may outlast the failure memory under some policies, so a record stays while
        // either still runs.
        if (record.refusedUntil <= now && now - record.lastFailure > m_Policy.failureMemory)
            it = m_Records.erase(it);
        else
            ++it;
    }
}

void CNetJoinGuard::makeRoom(Clock::time_point now)
{
    if (m_Records.size() < kMaxAddresses)
        return;
    prune(now);
    if (m_Records.size() < kMaxAddresses)
        return;
    auto oldest = m_Records.end();
    for (auto it = m_Records.begin(); it != m_Records.end(); ++it)
        if (it->second.refusedUntil <= now &&
            (oldest == m_Records.end() || it->second.lastFailure < oldest->second.lastFailure))
            oldest = it;
    // Every address refused: the oldest failure goes all the same.
    if (oldest == m_Records.end())
        oldest = std::min_element(m_Records.begin(), m_Records.end(), [](const auto& a, const auto& b) {
            return a.second.lastFailure < b.second.lastFailure;
        });
    m_Records.erase(oldest);
}
