#pragma once
// The batch factory: the replicated game object (type 27) that owns every
// batch handler of a mission. It finds a handler by its configuration name
// (case and separators do not matter), creates handlers and the pools of
// their classes on first use, steps them once per step, releases the items
// that died in the step, refreshes the render copies and replicates new
// items to the peers (packet slots 4 and 5).
#include "objects/NetSimulated.h"
#include "objects/QuickVector.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace SimulationSystem
{
class CBatchFactory;
class CBatchHandler;
class CBatchPool;
class IBatchHost;

// Makes the prototype of a handler class kept outside this library (the
// debris and effect handlers of the world objects), bound to factory.
using TBatchPrototypeMaker = std::unique_ptr<CBatchHandler> (*)(CBatchFactory* factory);
// Adds the class to every factory made afterwards, after the classes of
// this library; a maker given again, or a class name already known, adds
// nothing.
void registerBatchHandlerClass(TBatchPrototypeMaker maker);

class CBatchFactory : public CNetSimulated
{
public:
    static constexpr int kAnnounceSlot = 4;
    static constexpr int kItemSlot = 5;
    static constexpr int kNameSize = 256;
    static constexpr int kPoolNameSize = 32;
    // Item packet: kind, two unused words, N = item size + 4, config id.
    static constexpr size_t kItemPacketHeader = 20;

    struct SHandlerEntry
    {
        char m_sName[kNameSize];
        CBatchHandler* m_pHandler;
    };
    struct SRemoval
    {
        CBatchHandler* m_pHandler;
        int32_t m_iHandleIndex;
    };
    struct SPoolEntry
    {
        char m_sClassName[kPoolNameSize];
        CBatchPool* m_pPool;
    };

    CBatchFactory(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    ~CBatchFactory() override;

    // The replicated init; the owner announces the factory (slot 4).
    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    // Releases every item, deletes the handlers, then the pools.
    bool uninit() override;
    void registerPackets() override;
    // Steps every handler in table order; the items of all of them that
    // step alone step first, at once.
    void simulate(float timeStep) override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CBatchFactory"; }

    // The handler of a configuration name, created on first request; null
    // for an empty or unknown name or a refused configuration.
    CBatchHandler* getHandlerByName(const char* name);
    // A new record of that handler; null without a handler, when
    // expectedSize is nonzero and differs from the handler's item size, or
    // when its pool is full.
    uint8_t* createItem(const char* name, uint32_t expectedSize);
    bool createHandler(const char* name);
    // The pool of a handler class, made on first use; null for a class
    // without a prototype.
    CBatchPool* getPool(const char* className);

    // Releases every queued removal in queue order (each names the handle
    // it was queued with; the handlers' other handles keep their order);
    // empties the queue. A handle queued twice is released once.
    void releaseQueuedItems();
    // Swaps every pool's render copies, then every handler copies its live
    // records into the current copy (all at once on the host's workers).
    void swapRenderBuffers();
    void updateSoundPositions();
    // The end of a step, under the objects lock: the global ids of the
    // queued removals are appended to removedIds, then the removals are
    // released and, unless render is false (track playback), the render
    // copies refreshed.
    template <class TList>
    void endStep(TList& removedIds, bool render);

    // Called by the handlers.
    void queueRemoval(CBatchHandler* handler, int32_t handleIndex);
    // Sends a new record to every peer (slot 5); nothing for a handler that
    // is not in the table.
    bool sendItem(CBatchHandler* handler, const uint8_t* item);
    // The item packet (slot 5): recreates the sender's item here.
    bool receiveItem(CNetPacket* packet);
    bool acceptAnnouncement(CNetPacket* packet);
    // The payload of the item packet of a record.
    static std::vector<uint8_t> buildItemPayload(const CBatchHandler& handler, const uint8_t* item);

    // The owner's thread services; null in a host without them.
    IBatchHost* getBatchHost() const { return m_pBatchHost; }
    ISimulationHost* getHost() const { return getOwner(); }

    const CQuickVector<SRemoval>& getRemovalQueue() const { return m_RemovalQueue; }
    const CQuickVector<SHandlerEntry>& getHandlerTable() const { return m_HandlerTable; }
    // Moves whenever a handler joins the table or the table is emptied:
    // what was found out about the table's handlers holds while it stands.
    uint32_t getHandlerTableChanges() const { return m_uHandlerTableChanges; }
    const CQuickVector<SPoolEntry>& getPoolList() const { return m_PoolList; }
    const std::map<std::string, std::unique_ptr<CBatchHandler>>& getPrototypes() const { return m_Prototypes; }

private:
    // A pass's work on the handles [first, end) of one handler, with what
    // it needs beside (the step's time).
    using THandlerPart = void (*)(CBatchHandler& handler, int32_t first, int32_t end, float timeStep);
    CBatchHandler* findHandler(const std::string& normalised) const;
    // The handlers in table order with the handles count answers (none
    // with 0) as m_vShareHandlers and m_vShareStarts; answers the total.
    // (Defined where it is used: count is a lambda, called in place.)
    template <class TCount> int32_t listShareHandlers(const TCount& count);
    // The handles of m_vShareHandlers as one run, counted from
    // m_vShareStarts up to total, in shares on the host's workers: part
    // gets each share's handles handler by handler. False, having run
    // nothing, where the host takes no shares.
    bool runHandlerShares(int32_t total, THandlerPart part, float timeStep);
    // Every handler's items released, the handlers deleted, then the pools.
    void releaseHandlersAndPools();

    IBatchHost* m_pBatchHost = nullptr;
    std::map<std::string, std::unique_ptr<CBatchHandler>> m_Prototypes;
    CQuickVector<SHandlerEntry> m_HandlerTable;
    uint32_t m_uHandlerTableChanges = 0;
    CQuickVector<SRemoval> m_RemovalQueue;
    CQuickVector<SPoolEntry> m_PoolList;
    // The handlers of a shared pass and where each one's handles start.
    std::vector<CBatchHandler*> m_vShareHandlers;
    std::vector<int32_t> m_vShareStarts;
};
} // namespace SimulationSystem

#include "ballistics/BatchHandler.h"

template <class TList>
void SimulationSystem::CBatchFactory::endStep(TList& removedIds, bool render)
{
    for (const SRemoval& removal : m_RemovalQueue)
        removedIds.pushBack(removal.m_pHandler->makeGlobalId(removal.m_iHandleIndex));
    releaseQueuedItems();
    if (render)
        swapRenderBuffers();
}
