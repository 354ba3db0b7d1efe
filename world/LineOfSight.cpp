// The line-of-sight service: the cache keyed by object pair and test, the
// polls of the simulation, and the occlusion worker that answers them.
#include "world/LineTests.h"
#include "world/TerrainArray.h"

#include "objects/SimulationHost.h"

#include "platform/common/CRC.h"
#include "platform/mission/Mission.h"

#include <chrono>
#include <cstring>
#include <vector>

namespace SimulationSystem
{
namespace
{
// The longest the worker sleeps without a wake-up, so a missed notification delays a test by about
// this time and does not lose it.
constexpr auto kWorkerWait = std::chrono::milliseconds(10);

// A copy of one question, taken under the cache lock so that the line can be tested after the lock
// is released.
struct SWorkItem
{
    uint32_t key;
    double lower[3];
    double higher[3];
    int32_t request;
    uint8_t flags;
};

// The lower end is the object with the smaller id as an unsigned number;
// on equal ids the first argument.
bool firstIsLower(const CPhysicsBody* a, const CPhysicsBody* b)
{
    // The same pair gets the same order whichever way round it is passed, so both directions share
    // one cache entry. As an unsigned number an id of -1 is the largest and goes last.
    return static_cast<uint32_t>(a->getGID()) <= static_cast<uint32_t>(b->getGID());
}

// A request older than the answer's (a body re-initialised) is stale.
bool isStale(const CTerrainArray::SOcclusionEntry& entry, int32_t lowerTick, int32_t higherTick)
{
    // One body that has started its ticks again is enough: with ticks 500 and 800 stored, a poll
    // at 3 and 801 is stale.
    return lowerTick < entry.lowerTick || higherTick < entry.higherTick;
}
} // namespace

uint32_t CTerrainArray::occlusionKey(int32_t lowerId, int32_t higherId, uint8_t flags)
{
    // Packed by hand into 9 bytes, so no padding gets into the hash. The flags are part of it,
    // which gives a terrain test and a terrain and forest test of the same pair separate entries.
    uint8_t record[9];
    std::memcpy(record, &lowerId, 4);
    std::memcpy(record + 4, &higherId, 4);
    record[8] = flags;
    return CCRC::calcFNVHash(record, sizeof record, 0x811c9dc5u);
}

int32_t CTerrainArray::currentStep() const
{
    const ISimulationHost* host = getOwner();
    // Without a host every poll has step 0, and just the bodies' ticks can then tell one poll from
    // an earlier one.
    return host ? host->getMissionTickCount() : 0;
}

// Moves the computed answer of the latest request into the fields that polls read. The caller
// holds the lock on entry and again on return, but it may be released in between, so pointers into
// the cache taken before the call must be replaced by the result. Null means that the entry is
// gone.
CTerrainArray::SOcclusionEntry* CTerrainArray::handOver(uint32_t key, std::unique_lock<std::recursive_mutex>& lock,
                                                        int32_t step, int32_t lowerTick, int32_t higherTick)
{
    auto found = m_Occlusion.cache.find(key);
    if (found == m_Occlusion.cache.end())
        return nullptr;
    SOcclusionEntry* entry = &found->second;
    // The request count grows with each question and the answer count is set to the request handed
    // over, so a difference means that an answer is still due.
    const bool owed = entry->requestCount != entry->answerCount;
    const bool earlier =
        step != entry->requestStep || lowerTick != entry->requestLowerTick || higherTick != entry->requestHigherTick;
    // An answer is held back until a poll of another step or tick. A question asked at step 100 is
    // handed over at step 101, even if the worker finished it during step 100, so the result does
    // not depend on the worker's speed.
    if (!owed || !earlier)
        return entry;
    const int32_t request = entry->requestCount;
    if (entry->computed.request != request)
    {
        // The worker is late: test the line here, as it would have.
        double lower[3], higher[3];
        // Copied out because another thread may change or erase the entry while the lock is open.
        std::memcpy(lower, entry->lowerPosition, sizeof lower);
        std::memcpy(higher, entry->higherPosition, sizeof higher);
        const uint8_t flags = entry->flags;
        // The line test can be long, and the worker and other polls need the cache meanwhile. The
        // mutex is recursive, so this frees it just when the calling thread holds it once.
        lock.unlock();
        const SOcclusionAnswer answer = testLine(lower, higher, flags, request);
        lock.lock();
        // Looked up again, as the earlier iterator may point to an erased entry.
        found = m_Occlusion.cache.find(key);
        if (found == m_Occlusion.cache.end())
            return nullptr;
        entry = &found->second;
        if (entry->requestCount != request)
            return entry; // asked again meanwhile: handed over at a later poll
        entry->computed = answer;
    }
    entry->result = entry->computed.result;
    entry->obstacle = entry->computed.obstacle;
    std::memcpy(entry->hitPoint, entry->computed.hitPoint, sizeof entry->hitPoint);
    // The answer carries the ticks at which its question was asked, not those of the poll that
    // picks it up.
    entry->answerLowerTick = entry->requestLowerTick;
    entry->answerHigherTick = entry->requestHigherTick;
    entry->answerCount = request;
    return entry;
}

// Returns the answer to an earlier question and files a new one with the present positions, so the
// result lags behind: a poll at step 11 gets the line as it was asked at step 10. It normally does
// not wait for a test, except when handOver has to do a late one itself.
int32_t CTerrainArray::queryLineOfSight(CPhysicsBody* a, CPhysicsBody* b, const double positionA[3],
                                        const double positionB[3], double* hitOut, uint8_t flags)
{
    // Comes before the null checks, so a call without a test bit is clear even with missing
    // bodies.
    if ((flags & (LOS_TEST_TERRAIN | LOS_TEST_FOREST)) == 0)
        return LOS_CLEAR;
    if (!a || !b || !positionA || !positionB)
        return static_cast<int8_t>(LOS_UNKNOWN);
    const bool aLower = firstIsLower(a, b);
    CPhysicsBody* lower = aLower ? a : b;
    CPhysicsBody* higher = aLower ? b : a;
    const double* lowerPosition = aLower ? positionA : positionB;
    const double* higherPosition = aLower ? positionB : positionA;
    const int32_t lowerTick = lower->getBodyTicks(), higherTick = higher->getBodyTicks();
    const int32_t step = currentStep();
    const uint32_t key = occlusionKey(lower->getGID(), higher->getGID(), flags);

    uint8_t answer = LOS_UNKNOWN;
    {
        std::unique_lock<std::recursive_mutex> lock(m_Occlusion.cacheMutex);
        // Finds the entry or creates it. It is used a second time below, because the entry can
        // vanish while handOver has the lock open.
        auto entryOf = [&]() -> SOcclusionEntry& {
            auto found = m_Occlusion.cache.find(key);
            if (found != m_Occlusion.cache.end())
                return found->second;
            SOcclusionEntry fresh;
            fresh.key = key;
            fresh.flags = flags;
            fresh.lowerId = lower->getGID();
            fresh.higherId = higher->getGID();
            return m_Occlusion.cache.emplace(key, fresh).first->second;
        };
        SOcclusionEntry* entry = &entryOf();
        const bool stale = isStale(*entry, lowerTick, higherTick);
        if (stale)
        {
            // What was asked before the body started again is owed no answer.
            entry->result = LOS_UNKNOWN;
            entry->answerCount = entry->requestCount;
        }
        else
            entry = handOver(key, lock, step, lowerTick, higherTick);
        if (!entry)
            entry = &entryOf(); // dropped while the line was tested: asked anew
        entry->lowerTick = lowerTick;
        entry->higherTick = higherTick;
        // An answer is used when neither of its ticks lies ahead of the bodies' present ones;
        // otherwise the caller gets unknown.
        if (!stale && entry->answerLowerTick <= lowerTick && entry->answerHigherTick <= higherTick)
        {
            answer = entry->result;
            // The hit point is written for a blocked line alone; in the other cases hitOut keeps
            // the caller's values.
            if (answer == LOS_BLOCKED && hitOut)
                std::memcpy(hitOut, entry->hitPoint, sizeof entry->hitPoint);
        }
        // The new question is stored after the hand-over, which still needs the positions, flags
        // and ticks of the previous one. Raising the count is what shows the worker that there is
        // something to test.
        ++entry->requestCount;
        std::memcpy(entry->lowerPosition, lowerPosition, sizeof entry->lowerPosition);
        std::memcpy(entry->higherPosition, higherPosition, sizeof entry->higherPosition);
        entry->flags = flags;
        entry->requestStep = step;
        entry->requestLowerTick = lowerTick;
        entry->requestHigherTick = higherTick;
    }
    {
        // The cache lock has been released by the end of the block above, so the woken worker can
        // start collecting at once.
        std::lock_guard<std::mutex> lock(m_Occlusion.wakeMutex);
        m_Occlusion.wake.notify_one();
    }
    return static_cast<int8_t>(answer);
}

// Reads an answer without asking a new question; queryLineOfSight has to have filed one for this
// pair and these flags. True comes with a filled record, and on false recordOut is unchanged.
bool CTerrainArray::fetchLineOfSight(CPhysicsBody* a, CPhysicsBody* b, SOcclusionEntry& recordOut, uint8_t flags)
{
    if ((flags & (LOS_TEST_TERRAIN | LOS_TEST_FOREST)) == 0)
    {
        recordOut.result = LOS_CLEAR;
        recordOut.flags = flags;
        return true;
    }
    if (!a || !b)
        return false;
    const bool aLower = firstIsLower(a, b);
    CPhysicsBody* lower = aLower ? a : b;
    CPhysicsBody* higher = aLower ? b : a;
    const uint32_t key = occlusionKey(lower->getGID(), higher->getGID(), flags);
    const int32_t lowerTick = lower->getBodyTicks(), higherTick = higher->getBodyTicks();
    std::unique_lock<std::recursive_mutex> lock(m_Occlusion.cacheMutex);
    auto found = m_Occlusion.cache.find(key);
    if (found == m_Occlusion.cache.end())
        return false;
    if (isStale(found->second, lowerTick, higherTick))
    {
        // Removed and not reset, so the pair counts as unasked until the next query makes a fresh
        // entry.
        m_Occlusion.cache.erase(found);
        return false;
    }
    // The answer to a request of this same step is not in yet, however soon
    // the worker may have it.
    SOcclusionEntry* entry = handOver(key, lock, currentStep(), lowerTick, higherTick);
    if (!entry || entry->requestCount != entry->answerCount)
        return false;
    entry->lowerTick = lowerTick;
    entry->higherTick = higherTick;
    // The caller's key survives the copy of the whole entry.
    const uint32_t keep = recordOut.key;
    recordOut = *entry;
    recordOut.key = keep;
    return true;
}

size_t CTerrainArray::getOcclusionCacheSize()
{
    std::lock_guard<std::recursive_mutex> lock(m_Occlusion.cacheMutex);
    return m_Occlusion.cache.size();
}

// With 7 passes counted the target is 9: the pass that ends as number 8 may have begun before the
// call, the next one begins after it. Held passes are counted too, so true does not prove that
// lines were tested while the worker is held.
bool CTerrainArray::waitForOcclusionPass(int timeoutMs)
{
    // A pass that starts after now ends at least two counts later.
    const uint64_t target = m_Occlusion.passes.load() + 2;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_Occlusion.passes.load() < target)
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        {
            // Notified on each turn, so the wait is not stretched by the worker's sleep between
            // passes.
            std::lock_guard<std::mutex> lock(m_Occlusion.wakeMutex);
            m_Occlusion.wake.notify_one();
        }
        std::this_thread::yield();
    }
    return true;
}

void CTerrainArray::holdOcclusionWorker(bool held)
{
    m_Occlusion.held.store(held);
    std::lock_guard<std::mutex> lock(m_Occlusion.wakeMutex);
    m_Occlusion.wake.notify_one();
}

// Runs until stop is set. The wait has no condition, so a chance wake-up just costs one more look
// through the cache.
void CTerrainArray::occlusionWorker(SOcclusionContext* context)
{
    while (!context->stop.load())
    {
        {
            std::unique_lock<std::mutex> lock(context->wakeMutex);
            context->wake.wait_for(lock, kWorkerWait);
        }
        // Looked at again after the sleep, so that a stop set meanwhile does not start another
        // pass.
        if (context->stop.load())
            break;
        if (!context->held.load())
            context->owner->occlusionPass();
        context->passes.fetch_add(1);
    }
}

// Works on its arguments and the two atomic pointers and touches no cache entry, which is why both
// the worker and a poll can call it without the cache lock. Without a landscape both tests are
// left out and the line counts as clear.
CTerrainArray::SOcclusionAnswer CTerrainArray::testLine(const double lower[3], const double higher[3], uint8_t flags,
                                                        int32_t request) const
{
    SOcclusionAnswer answer;
    answer.request = request;
    answer.result = LOS_CLEAR;
    const MissionManagerSpace::DBLandscape* landscape = m_pLandscape.load();
    const MissionManagerSpace::CDBForest* forest = m_pForest.load();
    double hit[3] = {0, 0, 0};
    bool blocked = false;
    if ((flags & LOS_TEST_TERRAIN) && landscape && terrainBlocksLine(*landscape, lower, higher, hit))
    {
        blocked = true;
        answer.obstacle = LOS_OBSTACLE_TERRAIN;
    }
    double forestHit[3] = {0, 0, 0};
    if ((flags & LOS_TEST_FOREST) && landscape && forest && forestBlocksLine(*landscape, *forest, lower, higher, forestHit))
    {
        // Squared distances from the lower end are enough for comparing. With terrain hit at 300 m
        // and forest at 120 m, 14400 is less than 90000 and the forest becomes the obstacle.
        auto distance2 = [lower](const double p[3]) {
            double sum = 0;
            for (int k = 0; k < 3; ++k)
                sum += (p[k] - lower[k]) * (p[k] - lower[k]);
            return sum;
        };
        // Ties go to the terrain.
        if (!blocked || distance2(forestHit) < distance2(hit))
        {
            std::memcpy(hit, forestHit, sizeof hit);
            answer.obstacle = LOS_OBSTACLE_FOREST;
        }
        blocked = true;
    }
    if (blocked)
        answer.result = LOS_BLOCKED;
    // For a clear line this copies zeros, so the point has a meaning just together with a blocked
    // result.
    std::memcpy(answer.hitPoint, hit, sizeof hit);
    return answer;
}

// Works in two phases: the open questions are collected under the lock, then each line is tested
// without it and its answer stored under a short lock of its own. Polls are thus not held up for
// the length of a test.
void CTerrainArray::occlusionPass()
{
    std::vector<SWorkItem> items;
    {
        std::lock_guard<std::recursive_mutex> lock(m_Occlusion.cacheMutex);
        for (auto& [key, entry] : m_Occlusion.cache)
        {
            // Passes over a request that is already computed, already taken by an earlier pass or
            // already handed over, so the worker takes each request number of an entry once.
            if (entry.requestCount == entry.computed.request || entry.requestCount == entry.workRequest ||
                entry.requestCount == entry.answerCount)
                continue;
            entry.workRequest = entry.requestCount;
            SWorkItem item;
            item.key = key;
            std::memcpy(item.lower, entry.lowerPosition, sizeof item.lower);
            std::memcpy(item.higher, entry.higherPosition, sizeof item.higher);
            item.request = entry.requestCount;
            item.flags = entry.flags;
            items.push_back(item);
        }
    }
    for (const SWorkItem& item : items)
    {
        const SOcclusionAnswer answer = testLine(item.lower, item.higher, item.flags, item.request);
        std::lock_guard<std::recursive_mutex> lock(m_Occlusion.cacheMutex);
        // Looked up by key, because a fetch may have erased the entry during the test; the answer
        // is then dropped.
        auto found = m_Occlusion.cache.find(item.key);
        // Kept for the poll that hands it over, unless a poll has tested a
        // later request itself.
        if (found != m_Occlusion.cache.end() && found->second.computed.request < item.request)
            found->second.computed = answer;
    }
}
} // namespace SimulationSystem
