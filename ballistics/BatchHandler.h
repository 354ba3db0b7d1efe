#pragma once
// The base of every batch handler: one handler per item configuration file,
// stepping its items, fixed-size records in the pool its class shares with
// the other handlers of that class; the base of a handler class that makes
// its own kind; and the pool itself, with its live buffer, two render copies
// and its free list.
#include "ballistics/BatchItem.h"

#include "objects/QuickVector.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CFGREADER;

namespace SimulationSystem
{
class CBatchFactory;

// The records of one handler class: three buffers of max × size bytes from
// one zero-filled block (the live buffer the simulation writes, the current
// and the previous render copy) and the free indices. Allocation takes the
// last free index and release appends, so a fresh pool hands out max − 1
// first and freed indices come back last in, first out.
class CBatchPool
{
public:
    CBatchPool(int32_t number, int32_t maxItems, int32_t itemSize);
    CBatchPool(const CBatchPool&) = delete;
    CBatchPool& operator=(const CBatchPool&) = delete;

    int32_t getNumber() const { return m_iNumber; }
    int32_t getMaxItems() const { return m_iMaxItems; }
    int32_t getItemSize() const { return m_iItemSize; }
    // The next free index (taken off the list), or −1 when the pool is full.
    int32_t takeFree();
    // Back to the free list; ignored outside 0 .. max − 1.
    void giveBack(int32_t index);
    int32_t getFreeCount() const { return m_FreeList.size(); }
    uint8_t* getLive() { return m_pLive; }
    uint8_t* getRender() { return m_pRender; }
    uint8_t* getPreviousRender() { return m_pPrevious; }
    // The current and the previous render copy change places.
    void swapRenderCopies() { std::swap(m_pRender, m_pPrevious); }

private:
    int32_t m_iNumber;
    int32_t m_iMaxItems;
    int32_t m_iItemSize;
    std::unique_ptr<uint8_t[]> m_pBlock;
    uint8_t* m_pLive = nullptr;
    uint8_t* m_pRender = nullptr;
    uint8_t* m_pPrevious = nullptr;
    CQuickVector<int32_t> m_FreeList;
};

// The names of the visual images of a handler by a small key (key 0: the
// "visualimage"), shared by reference.
using TVisualImageNames = std::map<int32_t, std::string>;

class CBatchHandler
{
public:
    // A live item of the handler, in order of allocation.
    struct SHandle
    {
        int32_t m_iIndex;
        uint8_t m_uDead;
        uint8_t m_uReleased; // its item released, the handle not yet dropped
        uint8_t m_aUnused[2];
    };
    static_assert(sizeof(SHandle) == 8);

    // getItemAddress selector bit: the live buffer.
    static constexpr uint8_t kLiveBuffer = 0x80;

    CBatchHandler(CBatchFactory* factory, CBatchPool* pool, int32_t typeCode);
    CBatchHandler(const CBatchHandler&) = delete;
    CBatchHandler& operator=(const CBatchHandler&) = delete;

    // A new handler of the same class bound to factory and pool.
    virtual CBatchHandler* create(CBatchFactory* factory, CBatchPool* pool) = 0;
    // Steps one item; true while it lives. The base replicates the item at
    // its first update, counts its age, fades its sound, and answers false.
    virtual bool updateItem(float dt, uint8_t* item);
    virtual ~CBatchHandler();
    virtual int32_t getItemSize() const = 0;
    virtual int32_t getMaxItems() const { return kBatchPoolStride; }
    // Prepares a freshly allocated record: zeroed, the handler stored, the
    // sound object taken, the ".epl" flag.
    virtual void initItem(uint8_t* item);
    // Gives back what the record holds (its sound object).
    virtual void releaseItem(uint8_t* item);
    // Reads the handler's configuration; false refuses the handler.
    virtual bool loadConfig(const CFGREADER* config);
    virtual void releaseAll();
    virtual void updateSoundPositions();
    virtual float getVisualRadius() const { return m_fVisualRadius; }
    virtual const char* getClassName() const = 0;
    // Starts an item from a world position with a velocity (m/s): the base
    // only places it (an item without a motion of its own); the handlers of
    // moving items give it the velocity too.
    virtual void setItemMotion(uint8_t* item, const double position[3], const float velocity[3]);
    // Whether updateItem of the item as it stands reaches nothing but the
    // item and the handler's own settings (nothing sent, played, made or
    // drawn from a shared random sequence): such items may step at once on
    // the host's workers before the others step in order. The base says
    // no; a handler that overrides updateItem answers for its own step.
    virtual bool stepsAlone(const uint8_t* item) const
    {
        (void)item;
        return false;
    }
    // Whether any item of the handler may step alone (stepsAlone is asked
    // of each only then).
    virtual bool mayStepAlone() const { return false; }
    // The end (bytes from the record's start) of what updateItem reads of
    // every item it steps, from the age on: the base reads the age, the
    // sound and the flags; a handler whose own step reads further on each
    // item says how far.
    virtual int32_t getSteppedEnd() const { return kHeaderSteppedEnd; }
    // Hands take(data, bytes) the stretch of a handle's live record that
    // update reads, from the age to getSteppedEnd (nothing for a handle
    // outside the handles, dead, or that has stepped alone this step).
    template <class Take> void prefetchItemLines(int32_t handleIndex, Take&& take) const
    {
        if (m_pPool)
            takeSteppedLines(handleIndex, getSteppedEnd(), static_cast<size_t>(getItemSize()), take);
    }

    // A new record, or null when the pool is full (or the handler has none).
    uint8_t* allocItem();
    // Releases the item of a handle; later handles move down by one.
    void releaseItemAt(int32_t handleIndex);
    // The same for many: each handle's item released at once, its handle
    // kept (a handle outside the handles, or released before, changes
    // nothing) until the drop takes all released handles out together,
    // the rest keeping their order.
    void releaseItemKeepingHandle(int32_t handleIndex);
    void dropReleasedHandles();
    // One step of every item not yet dead; the dead are queued for removal.
    // The items that step alone step first, on the host's workers where it
    // has them (unless they already stepped, below), the others in order.
    void update(float dt);
    // The alone steps ahead of update, so that an owner of several handlers
    // steps all of theirs at once: begin marks the handles of the step's
    // start and answers their number (0: none of them may step alone), the
    // ranges of those handles then step on any threads, each range once,
    // and update steps the rest. Dropped, every item steps in update, in
    // order.
    int32_t beginAloneSteps();
    void stepItemsAlone(float dt, int32_t first, int32_t end);
    void dropAloneSteps();
    // The record of a handle: selector bit 0x80 the live buffer, another
    // nonzero selector the previous render copy, 0 the current one.
    uint8_t* getItemAddress(int32_t handleIndex, uint8_t selector);
    int32_t makeGlobalId(int32_t handleIndex);
    // The live records of every handle into the current render copy, on
    // the host's workers where it has them; or of the handles [first, end).
    void copyToRenderBuffer();
    void copyToRenderBuffer(int32_t first, int32_t end);

    int32_t getItemCount() const { return m_Handles.size(); }
    int32_t getPoolIndex(int32_t handleIndex) const;
    bool isHandleDead(int32_t handleIndex) const;
    const CQuickVector<int32_t>& getDeadList() const { return m_DeadList; }
    CBatchFactory* getFactory() const { return m_pFactory; }
    CBatchPool* getPool() const { return m_pPool; }
    int32_t getTypeCode() const { return m_iTypeCode; }
    const std::string& getConfigName() const { return m_sConfigName; }
    void setConfigName(const std::string& name) { m_sConfigName = name; }
    uint32_t getConfigId() const { return m_uConfigId; }
    void setConfigId(uint32_t id) { m_uConfigId = id; }
    const std::string& getObjectName() const { return m_sObjectName; }
    const std::string& getSoundScriptName() const { return m_sSoundScript; }
    uint16_t getImageAttributes() const { return m_uImageAttributes; }
    void setImageAttributes(uint16_t bits) { m_uImageAttributes = bits; }
    // Key 0 of the image names; "" when there is none.
    std::string getVisualImageName() const;
    bool isEplVisual() const { return m_bEplVisual; }
    float getSoundStrength() const { return m_fSoundStrength; }
    float getSoundTime() const { return m_fSoundTime; }

protected:
    CBatchFactory* m_pFactory;
    float m_fSoundStrength = 0;
    float m_fSoundTime = 1.0f;
    CBatchPool* m_pPool;
    int32_t m_iTypeCode;
    CQuickVector<int32_t> m_DeadList;
    CQuickVector<SHandle> m_Handles;
    uint16_t m_uImageAttributes = 0;
    uint32_t m_uConfigId = 0;
    bool m_bEplVisual = false;
    float m_fVisualRadius = 0.5f;
    std::string m_sSoundScript;
    std::string m_sConfigName;
    std::string m_sObjectName;
    std::shared_ptr<TVisualImageNames> m_pVisualImages;

    static constexpr int32_t kHeaderSteppedEnd = offsetof(SBatchItemHeader, m_uFlags) + 1;

private:
    // The same of a handler with a pool, its items of size bytes.
    template <class Take> void takeSteppedLines(int32_t handleIndex, int32_t end, size_t size, Take&& take) const
    {
        if (handleIndex < 0 || handleIndex >= m_Handles.size() || m_Handles[handleIndex].m_uDead)
            return;
        const auto at = static_cast<size_t>(handleIndex);
        if (at < m_AloneSteps.size() && m_AloneSteps[at] != ALONE_NOT)
            return;
        constexpr int32_t from = offsetof(SBatchItemHeader, m_iAge);
        const uint8_t* record = m_pPool->getLive() + static_cast<size_t>(m_Handles[handleIndex].m_iIndex) * size;
        if (end > from)
            take(record + from, static_cast<size_t>(end - from));
    }
    // Before the handle at i steps in update, asks for the one so many
    // places ahead, and at the first for those before it too.
    void askItemsAhead(int32_t i, int32_t end, size_t size) const;

    // The item of a valid handle released and its pool slot given back
    // (nothing for a slot outside the pool); the handle stays.
    void releaseSlotOf(int32_t handleIndex);

    enum EAloneStep : uint8_t
    {
        ALONE_NOT = 0, // steps in order with the others
        ALONE_KEPT = 1,
        ALONE_ENDED = 2,
    };
    // Per handle of the step's start, how its alone step went; begun: the
    // alone steps of this step were begun before update.
    std::vector<uint8_t> m_AloneSteps;
    bool m_bAloneBegun = false;
    // Whether a handle waits for dropReleasedHandles.
    bool m_bReleasedHandles = false;
    // Whether the "too many" report was already given for this handler.
    bool m_bReportedTooMany = false;
};

// The base of a handler class: a new handler is one of the same class, and
// an item of it takes TDerived::kItemSize bytes.
template <class TDerived> class TBatchHandlerClass : public CBatchHandler
{
public:
    using CBatchHandler::CBatchHandler;
    CBatchHandler* create(CBatchFactory* factory, CBatchPool* pool) override { return new TDerived(factory, pool); }
    int32_t getItemSize() const override { return TDerived::kItemSize; }
};

} // namespace SimulationSystem
