// The batch handler base and the item pools.
#include "ballistics/BatchHandler.h"

#include "ballistics/BatchFactory.h"
#include "ballistics/BatchHost.h"

#include "objects/PhysicsBody.h"
#include "objects/SimulationHost.h"

#include "platform/common/CfgReader.h"
#include "platform/core/Print.h"
#include "platform/physics/AskAhead.h"
#include "platform/physics/CacheLines.h"
#include "platform/sound/Sound.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace SimulationSystem
{
namespace
{
// Sound variable of an item's fading volume, and the play type of its start.
constexpr int32_t kVolumeVariable = 398;
constexpr int32_t kStartPlayType = 249;
// How far ahead of the item it steps the walk over the items asks for the
// lines it reads, when the step asks ahead at all.
constexpr int32_t kItemsAhead = 4;

// The last comparison is true only when both strings ended together, so "ep" does not match "epl".
bool equalsNoCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}
} // namespace

// One block holds three copies of the records one after the other. For 100 items of 64 bytes each
// copy takes 6400 bytes: live starts at 0, render at 6400, previous at 12800. Negative counts or
// sizes become 0, which gives a pool that is always full.
CBatchPool::CBatchPool(int32_t number, int32_t maxItems, int32_t itemSize)
    : m_iNumber(number), m_iMaxItems(std::max(maxItems, 0)), m_iItemSize(std::max(itemSize, 0))
{
    // Widened before multiplying, so a large pool is not limited by the range of int32_t.
    const size_t bytes = static_cast<size_t>(m_iMaxItems) * static_cast<size_t>(m_iItemSize);
    m_pBlock = std::make_unique<uint8_t[]>(bytes * 3); // zero-filled
    m_pLive = m_pBlock.get();
    m_pRender = m_pLive + bytes;
    m_pPrevious = m_pRender + bytes;
    m_FreeList.reserve(m_iMaxItems);
    // Filled upwards and taken from the end, so a fresh pool of 4 hands out 3, 2, 1, 0.
    // copyToRenderBuffer gains from such neighbouring indices.
    for (int32_t i = 0; i < m_iMaxItems; ++i)
        m_FreeList.pushBack(i);
}

// Takes the index given back last, or answers -1 when none is free.
int32_t CBatchPool::takeFree()
{
    if (m_FreeList.empty())
        return -1;
    const int32_t index = m_FreeList[m_FreeList.size() - 1];
    m_FreeList.erase(m_FreeList.size() - 1);
    return index;
}

// Does not check for duplicates: an index must come back once for each time it was taken, or two
// handles would later share one record.
void CBatchPool::giveBack(int32_t index)
{
    if (index >= 0 && index < m_iMaxItems)
        m_FreeList.pushBack(index);
}

// A prototype is built with a null pool, so methods that reach for records check m_pPool first.
CBatchHandler::CBatchHandler(CBatchFactory* factory, CBatchPool* pool, int32_t typeCode)
    : m_pFactory(factory), m_pPool(pool), m_iTypeCode(typeCode), m_pVisualImages(std::make_shared<TVisualImageNames>())
{
}

CBatchHandler::~CBatchHandler() = default;

// The base step of a record: replicate it once, age it, fade its sound. Answering false ends the
// item, so with this version alone an item lasts one step; a handler whose items live longer
// overrides the answer.
bool CBatchHandler::updateItem(float dt, uint8_t* item)
{
    auto* header = reinterpret_cast<SBatchItemHeader*>(item);
    // Sent before the age goes up, so the peers receive a record of age 0. The flag is cleared
    // before sending, which keeps the receiving side from sending its copy on again.
    if (header->m_iAge == 0 && (header->m_uFlags & BATCH_REPLICATE))
    {
        header->m_uFlags &= ~BATCH_REPLICATE;
        if (m_pFactory)
            m_pFactory->sendItem(this, item);
    }
    ++header->m_iAge;
    if ((header->m_uFlags & BATCH_SOUND_ACTIVE) && header->m_pSound)
    {
        const float t = static_cast<float>(header->m_iAge) * dt;
        // Fades in a straight line: with a SoundTime of 1 and a strength of 0.8, a t of 0.5 gives
        // 0.4. Testing t first also keeps a SoundTime of 0 from being divided by.
        const float volume = t >= m_fSoundTime ? 0.0f : std::clamp(1.0f - t / m_fSoundTime, 0.0f, 1.0f) * m_fSoundStrength;
        header->m_pSound->setLVar(kVolumeVariable, volume);
        // The counter in the record makes the sound start once in the item's life, after its first
        // volume is set.
        while (header->m_iSoundStarts < 1)
        {
            header->m_pSound->play(static_cast<SoundEngine::SOUND_TYPES>(kStartPlayType), false);
            ++header->m_iSoundStarts;
        }
    }
    return false;
}

void CBatchHandler::initItem(uint8_t* item)
{
    // The slot may hold the data of an item released earlier, so the whole record is cleared
    // before the header is filled.
    std::memset(item, 0, static_cast<size_t>(getItemSize()));
    auto* header = reinterpret_cast<SBatchItemHeader*>(item);
    header->m_pHandler = this;
    if (!m_sSoundScript.empty() && m_pFactory)
    {
        if (ISimulationHost* host = m_pFactory->getHost())
            if (SoundEngine::ISoundManager* sound = host->getSoundManager())
                if ((header->m_pSound = sound->getSoundObject(m_sSoundScript.c_str())))
                    header->m_uFlags |= BATCH_SOUND_ACTIVE;
    }
    if (m_bEplVisual)
        header->m_uFlags |= BATCH_EPL_VISUAL;
}

// The base record has no use for the velocity. A null position leaves the record as it was.
void CBatchHandler::setItemMotion(uint8_t* item, const double position[3], const float velocity[3])
{
    (void)velocity;
    if (!item || !position)
        return;
    auto* header = reinterpret_cast<SBatchItemHeader*>(item);
    for (int i = 0; i < 3; ++i)
        header->m_Position[i] = position[i];
}

// Clearing the pointer makes a second call do nothing. Without a sound manager the pointer is
// simply forgotten.
void CBatchHandler::releaseItem(uint8_t* item)
{
    auto* header = reinterpret_cast<SBatchItemHeader*>(item);
    if (!header->m_pSound)
        return;
    ISimulationHost* host = m_pFactory ? m_pFactory->getHost() : nullptr;
    if (SoundEngine::ISoundManager* sound = host ? host->getSoundManager() : nullptr)
        sound->releaseSoundObject(header->m_pSound);
    header->m_pSound = nullptr;
}

// A null configuration is accepted and leaves the fields at their initial values. Missing
// variables get the defaults given here, such as a visual radius of 0.5.
bool CBatchHandler::loadConfig(const CFGREADER* config)
{
    if (!config)
        return true;
    m_sObjectName = config->GetVarString("object_name", "");
    if (const CFGVARIABLE* visual = config->GetVar("visualimage", 2))
    {
        const std::string name = visual->apVal[1]->Text;
        (*m_pVisualImages)[0] = name.substr(0, 79);
        // The extension is read from the full name, not from the one cut to 79 characters, so a
        // long name is still recognised. "smoke.EPL" counts as epl.
        const size_t dot = name.rfind('.');
        m_bEplVisual = dot != std::string::npos && equalsNoCase(name.c_str() + dot + 1, "epl");
    }
    m_fVisualRadius = config->GetVarFloat("visualradius", 0.5f);
    if (const CFGVARIABLE* sound = config->GetVar("soundscript"))
        m_sSoundScript = sound->apVal[0]->Text;
    m_fSoundStrength = config->GetVarFloat("SoundStrength", 0.0f);
    m_fSoundTime = config->GetVarFloat("SoundTime", 1.0f);
    m_uImageAttributes = static_cast<uint16_t>(config->GetVarInt("ImageAttr", 0));
    // The named attributes are added to the bits of ImageAttr and do not replace them.
    if (const CFGVARIABLE* names = config->GetVar("imageattrs"))
        for (int i = 0; i < names->AllVals; ++i)
            m_uImageAttributes |= CPhysicsBody::parseImageAttribute(names->apVal[i]->Text);
    return true;
}

// Releases from the front, so items go in handle order. Handles without a usable pool index are
// just dropped, which lets the loop end in each case.
void CBatchHandler::releaseAll()
{
    while (!m_Handles.empty())
    {
        const int32_t index = m_Handles[0].m_iIndex;
        if (m_pPool && index >= 0 && index < m_pPool->getMaxItems())
        {
            releaseItem(m_pPool->getLive() + static_cast<size_t>(index) * getItemSize());
            m_pPool->giveBack(index);
        }
        m_Handles.erase(0);
    }
}

void CBatchHandler::updateSoundPositions()
{
    if (m_sSoundScript.empty() || !m_pPool)
        return;
    for (const SHandle& handle : m_Handles)
    {
        if (handle.m_uDead)
            continue;
        const auto* header = reinterpret_cast<const SBatchItemHeader*>(m_pPool->getLive() +
                                                                       static_cast<size_t>(handle.m_iIndex) * getItemSize());
        // An item of age 0 has not been stepped yet, so its sound is left where it is until the
        // first step.
        if (!header->m_pSound || header->m_iAge == 0)
            continue;
        // No rotation; the position sits in elements 12 to 14.
        const double transform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0,
                                      header->m_Position[0], header->m_Position[1], header->m_Position[2], 1};
        header->m_pSound->updatePosition(transform);
    }
}

// The new handle goes to the end, so indices already queued for removal keep their meaning. The
// pool's block does not move, so record pointers held by a running step stay valid when it creates
// more items. Null means the pool shared by the class is full.
uint8_t* CBatchHandler::allocItem()
{
    if (!m_pPool)
        return nullptr;
    const int32_t index = m_pPool->takeFree();
    if (index < 0)
        return nullptr;
    m_Handles.pushBack(SHandle{index, 0, 0, {0, 0}});
    uint8_t* item = m_pPool->getLive() + static_cast<size_t>(index) * getItemSize();
    initItem(item);
    return item;
}

// Expects a valid handle index and a pool; its callers check both. The handle itself is left in
// place.
void CBatchHandler::releaseSlotOf(int32_t handleIndex)
{
    const int32_t index = m_Handles[handleIndex].m_iIndex;
    if (index >= 0 && index < m_pPool->getMaxItems())
    {
        releaseItem(m_pPool->getLive() + static_cast<size_t>(index) * getItemSize());
        m_pPool->giveBack(index);
    }
}

// Erasing moves the later handles down by one, so this must not run while removals are queued or
// during update. For those cases there is releaseItemKeepingHandle.
void CBatchHandler::releaseItemAt(int32_t handleIndex)
{
    if (handleIndex < 0 || handleIndex >= m_Handles.size() || !m_pPool)
        return;
    releaseSlotOf(handleIndex);
    m_Handles.erase(handleIndex);
}

// m_uReleased makes a second removal of the same handle do nothing; otherwise its pool index would
// be given back twice.
void CBatchHandler::releaseItemKeepingHandle(int32_t handleIndex)
{
    if (handleIndex < 0 || handleIndex >= m_Handles.size() || !m_pPool || m_Handles[handleIndex].m_uReleased)
        return;
    releaseSlotOf(handleIndex);
    m_Handles[handleIndex].m_uReleased = 1;
    m_bReleasedHandles = true;
}

// Moves the kept handles forward in one walk, in their order: with 10, 11, 12, 13 and 11 released,
// the list becomes 10, 12, 13.
void CBatchHandler::dropReleasedHandles()
{
    if (!m_bReleasedHandles)
        return;
    m_bReleasedHandles = false;
    int32_t kept = 0;
    for (int32_t i = 0; i < m_Handles.size(); ++i)
        if (!m_Handles[i].m_uReleased)
            m_Handles[kept++] = m_Handles[i];
    // Erasing from the end moves nothing.
    while (m_Handles.size() > kept)
        m_Handles.erase(m_Handles.size() - 1);
}

// The results cover the handles present now; items created later lie beyond the list and count as
// not stepped. The begun mark is set even when the answer is 0, so update does not ask again.
int32_t CBatchHandler::beginAloneSteps()
{
    m_AloneSteps.clear();
    m_bAloneBegun = true;
    const int32_t count = m_Handles.size();
    if (!m_pPool || count == 0 || !mayStepAlone())
        return 0;
    m_AloneSteps.assign(static_cast<size_t>(count), ALONE_NOT);
    return count;
}

// Runs on the host's workers, several shares at once. Each share writes the results of its own
// handles only, and the handle array must not grow meanwhile. stepsAlone may therefore pick only
// items whose updateItem creates none.
void CBatchHandler::stepItemsAlone(float dt, int32_t first, int32_t end)
{
    const size_t size = static_cast<size_t>(getItemSize());
    end = std::min(end, static_cast<int32_t>(m_AloneSteps.size()));
    for (int32_t i = std::max(first, 0); i < end; ++i)
    {
        // Dead handles stay ALONE_NOT, which does no harm because update skips them before it
        // looks at the result.
        if (m_Handles[i].m_uDead)
            continue;
        uint8_t* item = m_pPool->getLive() + static_cast<size_t>(m_Handles[i].m_iIndex) * size;
        if (stepsAlone(item))
            m_AloneSteps[static_cast<size_t>(i)] = updateItem(dt, item) ? ALONE_KEPT : ALONE_ENDED;
    }
}

// Meant for when no share has run: without results update steps each live item, so one already
// stepped would step twice.
void CBatchHandler::dropAloneSteps()
{
    m_AloneSteps.clear();
}

// Turns the results into removals. Whether an item stepped here or on a worker, its end is noted
// in this one walk, so removals are queued in handle order.
void CBatchHandler::update(float dt)
{
    m_DeadList.clear();
    if (!m_pPool)
    {
        m_bAloneBegun = false;
        return;
    }
    // The items that step alone have stepped; the others step here in
    // order, so that what they make, send or draw comes as it always did.
    if (!m_bAloneBegun)
    {
        // Reached when the factory's simulate did not prepare this handler, as with one created
        // during the step.
        IBatchHost* host = m_pFactory ? m_pFactory->getBatchHost() : nullptr;
        const int32_t count = beginAloneSteps();
        // Without workers every item steps in order below.
        if (count > 0 &&
            !(host && host->runItemShares(count, [&](int32_t first, int32_t end) { stepItemsAlone(dt, first, end); })))
            dropAloneSteps();
    }
    // Cleared for the next step, which has to begin its alone steps anew.
    m_bAloneBegun = false;
    IBatchHost* host = m_pFactory ? m_pFactory->getBatchHost() : nullptr;
    const bool asks = host && host->asksAhead();
    const int32_t steppedEnd = asks ? getSteppedEnd() : 0;
    const size_t size = static_cast<size_t>(getItemSize());
    // updateItem may create items of this handler (appended at the end):
    // walk by index over the growing array.
    for (int32_t i = 0; i < m_Handles.size(); ++i)
    {
        if (asks)
            askItemsAhead(i, steppedEnd, size);
        if (m_Handles[i].m_uDead)
            continue;
        const int32_t index = m_Handles[i].m_iIndex;
        const size_t at = static_cast<size_t>(i);
        // An item with a result has already had its updateItem and must not get another; only its
        // outcome is read.
        const uint8_t alone = at < m_AloneSteps.size() ? m_AloneSteps[at] : uint8_t{ALONE_NOT};
        const bool kept = alone == ALONE_NOT ? updateItem(dt, m_pPool->getLive() + static_cast<size_t>(index) * size)
                                             : alone == ALONE_KEPT;
        if (kept)
            continue;
        // The handle is not erased here: the walk goes on by index, and the queued index has to
        // stay true until the factory releases it. Until then m_uDead hides the item from further
        // steps.
        if (m_pFactory)
            m_pFactory->queueRemoval(this, i);
        m_Handles[i].m_uDead = 1;
        m_DeadList.pushBack(index);
    }
}

void CBatchHandler::askItemsAhead(int32_t i, int32_t end, size_t size) const
{
    const auto ask = [](const void* data, size_t bytes) { Kestrin::prefetchToSecondLevel(data, bytes); };
    // The size is read on each call because the array may have grown since the last item.
    Kestrin::askAheadInRun(0, m_Handles.size(), i, kItemsAhead,
                           [&](int32_t k) { takeSteppedLines(k, end, size, ask); });
}

uint8_t* CBatchHandler::getItemAddress(int32_t handleIndex, uint8_t selector)
{
    if (handleIndex < 0 || handleIndex >= m_Handles.size() || !m_pPool)
        return nullptr;
    // The live bit wins over the others. 0 answers the current render copy, and another nonzero
    // selector the previous one.
    uint8_t* buffer = (selector & kLiveBuffer) ? m_pPool->getLive()
                      : selector          ? m_pPool->getPreviousRender()
                                          : m_pPool->getRender();
    return buffer + static_cast<size_t>(m_Handles[handleIndex].m_iIndex) * getItemSize();
}

// Needs the handle still in place, which is why endStep collects the ids before it releases the
// removals. A bad index or missing pool enters as -1.
int32_t CBatchHandler::makeGlobalId(int32_t handleIndex)
{
    const int32_t index = getPoolIndex(handleIndex);
    const int32_t number = m_pPool ? m_pPool->getNumber() : -1;
    // Computed in 64 bits so that the comparison with the limit sees the true sum instead of a
    // wrapped one.
    const int64_t serial = int64_t(index) + int64_t(number) * kBatchPoolStride + kBatchIdBase;
    if (serial > kBatchIdLimit && !m_bReportedTooMany)
    {
        // The ids run into the range of other objects; the step goes on.
        m_bReportedTooMany = true;
        CGPrintf("Too many batch objects (%s)\n", m_sConfigName.c_str());
    }
    return makeBatchGlobalId(index, number);
}

// The same copy for this handler alone, where swapRenderBuffers runs the handles of all handlers
// together.
void CBatchHandler::copyToRenderBuffer()
{
    if (!m_pPool)
        return;
    // Each handle's record goes to a place of its own: shares of the
    // handles copy at once on the host's workers where it has them.
    IBatchHost* host = m_pFactory ? m_pFactory->getBatchHost() : nullptr;
    const int32_t count = m_Handles.size();
    if (!host || !host->runItemShares(count, [this](int32_t first, int32_t end) { copyToRenderBuffer(first, end); }))
        copyToRenderBuffer(0, count);
}

void CBatchHandler::copyToRenderBuffer(int32_t first, int32_t end)
{
    // Handles of neighbouring indices (a fresh pool hands them out downwards)
    // are copied as one block.
    if (!m_pPool)
        return;
    const size_t size = static_cast<size_t>(getItemSize());
    const int32_t count = std::min(end, m_Handles.size());
    // Joins handles while the next index touches either end of the block: 9, 8, 7, 3 copies 7 to 9
    // at once, then 3. Each index between low and high thus belongs to a handle of this range, so
    // the block does not touch records of other handlers or shares.
    for (int32_t i = std::max(first, 0); i < count;)
    {
        int32_t low = m_Handles[i].m_iIndex;
        int32_t high = low;
        int32_t j = i + 1;
        for (; j < count; ++j)
        {
            const int32_t index = m_Handles[j].m_iIndex;
            if (index == low - 1)
                low = index;
            else if (index == high + 1)
                high = index;
            else
                break;
        }
        const size_t at = static_cast<size_t>(low) * size;
        std::memcpy(m_pPool->getRender() + at, m_pPool->getLive() + at, static_cast<size_t>(high - low + 1) * size);
        i = j;
    }
}

// Answers -1 for a handle index out of range.
int32_t CBatchHandler::getPoolIndex(int32_t handleIndex) const
{
    return handleIndex >= 0 && handleIndex < m_Handles.size() ? m_Handles[handleIndex].m_iIndex : -1;
}

// True between the update in which the item ended and the drop of its handle; false for an index
// out of range.
bool CBatchHandler::isHandleDead(int32_t handleIndex) const
{
    return handleIndex >= 0 && handleIndex < m_Handles.size() && m_Handles[handleIndex].m_uDead;
}

// Empty when the configuration named no image.
std::string CBatchHandler::getVisualImageName() const
{
    auto found = m_pVisualImages->find(0);
    return found == m_pVisualImages->end() ? std::string() : found->second;
}
} // namespace SimulationSystem
