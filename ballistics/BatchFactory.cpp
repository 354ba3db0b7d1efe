// The batch factory: handler table, pools, the step's removal and render
// passes, and the replication of items (slots 4 and 5).
#include "ballistics/BatchFactory.h"

#include "ballistics/BatchBallistics.h"
#include "ballistics/BatchExplosion.h"
#include "ballistics/BatchHost.h"

#include "objects/ConfigLookup.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace SimulationSystem
{
namespace
{
// Keeps a table of handlers found by configuration name and runs their items through each step. A
// name is normalised, looked up in the table and, when missing, turned into a handler cloned from
// the prototype its configuration names, with a pool shared by that class. simulate steps the
// items and fills the removal queue with handle indices; releaseQueuedItems must empty that queue
// before anything else shifts the handles, and swapRenderBuffers then copies what is left. Both
// simulate and swapRenderBuffers list their work in m_vShareHandlers and m_vShareStarts, so one
// pass has to end before the next begins. New records leave through sendItem and arrive through
// receiveItem, which fills a locally allocated record.
constexpr size_t kMaxLookupName = 512;
// Written as the first word of an item packet; receiveItem drops a packet with another kind.
constexpr int32_t kItemKind = 0;

// Lower case, every '/' a '\', at most 512 characters.
std::string normalisedName(const char* name)
{
    std::string out;
    // "Effects/Boom.CFG" becomes "effects\boom.cfg". The cast to unsigned char is needed because
    // tolower is undefined for negative values, which a plain char may hold.
    for (const char* p = name; *p && out.size() < kMaxLookupName; ++p)
        out.push_back(*p == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(*p))));
    return out;
}

// Cuts the text to fit and always ends it with a zero: a 32 byte field keeps at most 31
// characters. The size must be at least 1, since size - 1 would wrap around at 0.
void copyName(char* out, size_t size, const std::string& text)
{
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = 0;
}

// The handler classes of other libraries, in order of registration. They
// register before any factory is made, on one thread.
std::vector<TBatchPrototypeMaker>& registeredMakers()
{
    // A local static is built on first use, so a library may register from its own static
    // initialisers whatever order those run in.
    static std::vector<TBatchPrototypeMaker> makers;
    return makers;
}

// Writes the lowest byte first: 260 becomes 4, 1, 0, 0. Going through uint32_t makes the shift of
// a negative value well defined.
void putInt(std::vector<uint8_t>& out, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
}
} // namespace

CBatchFactory::CBatchFactory(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CNetSimulated(gid, networkType, owner, GOT_BATCHFACTORY)
{
    // Null when the owner does not offer the batch services. createHandler then refuses each name
    // and the shared passes fall back to the calling thread.
    m_pBatchHost = dynamic_cast<IBatchHost*>(owner);
    // The prototypes of the handler classes, in the order their pools may
    // be numbered by first use.
    std::unique_ptr<CBatchHandler> prototypes[] = {
        std::make_unique<CBatchBallistics>(this, nullptr),
        std::make_unique<CBatchExplosionHandler>(this, nullptr),
    };
    for (auto& prototype : prototypes)
    {
        const std::string name = prototype->getClassName();
        m_Prototypes.emplace(name, std::move(prototype));
    }
    // emplace keeps the entry already there, so a registered class cannot replace one of the two
    // above or an earlier registered one of the same name. A maker may answer null to add nothing.
    for (TBatchPrototypeMaker maker : registeredMakers())
        if (std::unique_ptr<CBatchHandler> prototype = maker(this))
        {
            const std::string name = prototype->getClassName();
            m_Prototypes.emplace(name, std::move(prototype));
        }
}

void registerBatchHandlerClass(TBatchPrototypeMaker maker)
{
    std::vector<TBatchPrototypeMaker>& makers = registeredMakers();
    if (maker && std::find(makers.begin(), makers.end(), maker) == makers.end())
        makers.push_back(maker);
}

CBatchFactory::~CBatchFactory()
{
    // uninit releases everything; a factory destroyed without it still
    // frees its handlers and pools.
    releaseHandlersAndPools();
}

// The order matters: releaseAll gives slots back to the pools and returns sounds through the host,
// so the pools must outlive the handlers. The removal queue holds raw handler pointers and is
// emptied with them. Running it again, as the destructor does after uninit, finds empty lists and
// only moves the change counter.
void CBatchFactory::releaseHandlersAndPools()
{
    for (SHandlerEntry& entry : m_HandlerTable)
    {
        entry.m_pHandler->releaseAll();
        delete entry.m_pHandler;
    }
    m_HandlerTable.clear();
    ++m_uHandlerTableChanges;
    m_RemovalQueue.clear();
    for (SPoolEntry& entry : m_PoolList)
        delete entry.m_pPool;
    m_PoolList.clear();
}

bool CBatchFactory::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    if (!CNetSimulated::init(reader, attributes))
        return false;
    // A replica does not announce, since it exists because of its owner. The result of the send is
    // not looked at: init succeeds without a packet or a delivery.
    if (!isNetReplica())
        if (const SPacketSlot* slot = getPacketSlot(kAnnounceSlot); slot->packet)
        {
            slot->packet->open();
            slot->packet->add(static_cast<uint8_t>(1));
            slot->packet->close();
            sendPacket(*slot, -1, kDelivery);
        }
    return true;
}

bool CBatchFactory::uninit()
{
    // Goes before the base class's uninit, because releasing items still reaches the owner for its
    // sound manager.
    releaseHandlersAndPools();
    return CNetSimulated::uninit();
}

void CBatchFactory::registerPackets()
{
    registerPacketSlot(kAnnounceSlot, this, &CBatchFactory::acceptAnnouncement, 3, true);
    registerPacketSlot(kItemSlot, this, &CBatchFactory::receiveItem, 4, false);
}

// Slot 4 only announces the factory: accepted, nothing to do.
bool CBatchFactory::acceptAnnouncement(CNetPacket* packet)
{
    (void)packet;
    return true;
}

// The starts are running sums: handlers with 3, 0 and 5 handles give the starts 0 and 3 and the
// total 8. Leaving out the empty ones keeps the starts strictly rising, so each position in the
// run belongs to exactly one listed handler.
template <class TCount> int32_t CBatchFactory::listShareHandlers(const TCount& count)
{
    m_vShareHandlers.clear();
    m_vShareStarts.clear();
    int32_t total = 0;
    for (const SHandlerEntry& entry : m_HandlerTable)
        if (const int32_t handles = count(*entry.m_pHandler); handles > 0)
        {
            m_vShareHandlers.push_back(entry.m_pHandler);
            m_vShareStarts.push_back(total);
            total += handles;
        }
    return total;
}

void CBatchFactory::simulate(float timeStep)
{
    CNetSimulated::simulate(timeStep);
    // beginAloneSteps is asked of each handler in the table, including those that answer 0, and
    // marks it as begun. Its update then uses the results gathered here and does not start a
    // second round.
    const int32_t total = listShareHandlers([](CBatchHandler& handler) { return handler.beginAloneSteps(); });
    const auto alone = [](CBatchHandler& handler, int32_t first, int32_t end, float dt) {
        handler.stepItemsAlone(dt, first, end);
    };
    // No share has run, so the prepared results are dropped and update steps these items itself,
    // in order. Left in place, they would only be blank entries.
    if (!runHandlerShares(total, alone, timeStep))
        for (CBatchHandler* handler : m_vShareHandlers)
            handler->dropAloneSteps();
    // A handler made by a step below steps its own alone ones.
    for (int32_t i = 0; i < m_HandlerTable.size(); ++i)
        m_HandlerTable[i].m_pHandler->update(timeStep);
}

// Splits a run of handles that spans several handlers. With starts 0 and 3 and total 8, the share
// [2, 6) gives the first handler its handles [2, 3) and the second its handles [0, 3). The listed
// handlers must not gain or lose handles while the shares run.
bool CBatchFactory::runHandlerShares(int32_t total, THandlerPart part, float timeStep)
{
    if (!m_pBatchHost || total == 0)
        return false;
    // The share function takes the factory and the pass by two pointers:
    // small enough to be held without an allocation each pass.
    const struct
    {
        int32_t total;
        THandlerPart part;
        float timeStep;
    } pass{total, part, timeStep};
    // pass lives on this stack frame and is captured by reference, so the host has to finish the
    // shares before it returns.
    return m_pBatchHost->runItemShares(total, [this, &pass](int32_t first, int32_t end) {
        // upper_bound finds the first handler starting after the share's first handle; the one
        // before it holds that handle. The first start is 0, so there is always one before.
        const auto after = std::upper_bound(m_vShareStarts.begin(), m_vShareStarts.end(), first);
        for (size_t k = static_cast<size_t>(after - m_vShareStarts.begin()) - 1;
             k < m_vShareHandlers.size() && m_vShareStarts[k] < end; ++k)
        {
            const int32_t start = m_vShareStarts[k];
            const int32_t stop = k + 1 < m_vShareStarts.size() ? m_vShareStarts[k + 1] : pass.total;
            pass.part(*m_vShareHandlers[k], std::max(first, start) - start, std::min(end, stop) - start,
                      pass.timeStep);
        }
    });
}

// Compares exactly, so the name must already be normalised. Should two entries carry one name, the
// earlier is answered.
CBatchHandler* CBatchFactory::findHandler(const std::string& normalised) const
{
    for (const SHandlerEntry& entry : m_HandlerTable)
        if (normalised == entry.m_sName)
            return entry.m_pHandler;
    return nullptr;
}

CBatchHandler* CBatchFactory::getHandlerByName(const char* name)
{
    if (!name || !*name)
        return nullptr;
    const std::string normalised = normalisedName(name);
    if (CBatchHandler* handler = findHandler(normalised))
        return handler;
    if (!createHandler(normalised.c_str()))
        return nullptr;
    // createHandler appends its entry last, so after a success the new handler is at the end of
    // the table.
    return m_HandlerTable[m_HandlerTable.size() - 1].m_pHandler;
}

// Neither normalises the name nor looks for an existing entry; getHandlerByName does both first.
// The table changes only after loadConfig has accepted the configuration.
bool CBatchFactory::createHandler(const char* name)
{
    if (!name || !m_pBatchHost)
        return false;
    // A name may carry a suffix after a 0x01 byte: the configuration is
    // that of the text before it, the handler is known by the whole name.
    const std::string full = name;
    const std::string path = full.substr(0, full.find('\x01'));
    const CFGREADER* config = m_pBatchHost->getBatchConfig(path.c_str());
    if (!config)
        return false;
    const std::string className = std::string(config->GetVarString("class_name", "")).substr(0, kNameSize);
    auto prototype = m_Prototypes.find(className);
    if (prototype == m_Prototypes.end())
        return false;
    // The pool stays in the list even if the configuration is refused below, ready for the next
    // handler of the class.
    CBatchPool* pool = getPool(className.c_str());
    std::unique_ptr<CBatchHandler> handler(prototype->second->create(this, pool));
    // The id is the hash of the whole name, suffix included. It travels in item packets, where the
    // receiver turns it back into a configuration path.
    handler->setConfigId(CConfigLookup::getConfigHash(full.c_str()));
    SHandlerEntry entry{};
    copyName(entry.m_sName, sizeof(entry.m_sName), full);
    handler->setConfigName(entry.m_sName);
    // On a refusal the unique_ptr frees the handler; ownership passes to the table only at release
    // below.
    if (!handler->loadConfig(config))
        return false;
    entry.m_pHandler = handler.release();
    m_HandlerTable.pushBack(entry);
    ++m_uHandlerTableChanges;
    return true;
}

CBatchPool* CBatchFactory::getPool(const char* className)
{
    if (!className)
        return nullptr;
    const std::string name = std::string(className).substr(0, kPoolNameSize - 1);
    for (const SPoolEntry& entry : m_PoolList)
        if (name == entry.m_sClassName)
            return entry.m_pPool;
    auto prototype = m_Prototypes.find(className);
    if (prototype == m_Prototypes.end())
        return nullptr;
    SPoolEntry entry{};
    copyName(entry.m_sClassName, sizeof(entry.m_sClassName), name);
    // The pool's number is its place in the list, 0 for the first class used, and goes into the
    // global ids of its items. Pools are therefore not removed singly. Record count and size come
    // from the prototype, so all handlers of a class share one layout.
    entry.m_pPool = new CBatchPool(m_PoolList.size(), prototype->second->getMaxItems(), prototype->second->getItemSize());
    m_PoolList.pushBack(entry);
    return entry.m_pPool;
}

uint8_t* CBatchFactory::createItem(const char* name, uint32_t expectedSize)
{
    CBatchHandler* handler = getHandlerByName(name);
    // An expectedSize of 0 skips the check. Otherwise it guards callers that write the record as a
    // struct of their own: a mismatch is refused before a slot is taken.
    if (!handler || (expectedSize != 0 && expectedSize != static_cast<uint32_t>(handler->getItemSize())))
        return nullptr;
    return handler->allocItem();
}

// The index must stay valid until releaseQueuedItems, so no handle of this handler may be erased
// in between. Appending new ones is fine.
void CBatchFactory::queueRemoval(CBatchHandler* handler, int32_t handleIndex)
{
    m_RemovalQueue.pushBack(SRemoval{handler, handleIndex});
}

void CBatchFactory::releaseQueuedItems()
{
    // Each removal names its handle as it was when queued: the items go
    // back in queue order, then each handler drops its handles at once.
    for (const SRemoval& removal : m_RemovalQueue)
        removal.m_pHandler->releaseItemKeepingHandle(removal.m_iHandleIndex);
    // A handler with several removals is called several times, but the first call clears its flag
    // and the others return at once.
    for (const SRemoval& removal : m_RemovalQueue)
        removal.m_pHandler->dropReleasedHandles();
    m_RemovalQueue.clear();
}

// The swap comes first because the copies below write into whatever getRender answers; swapping
// afterwards would show the renderer the older copy.
void CBatchFactory::swapRenderBuffers()
{
    for (SPoolEntry& entry : m_PoolList)
        entry.m_pPool->swapRenderCopies();
    // Each handle's record goes to a place of its own.
    const int32_t total = listShareHandlers([](CBatchHandler& handler) { return handler.getItemCount(); });
    const auto copy = [](CBatchHandler& handler, int32_t first, int32_t end, float) {
        handler.copyToRenderBuffer(first, end);
    };
    if (!runHandlerShares(total, copy, 0.0f))
        for (CBatchHandler* handler : m_vShareHandlers)
            handler->copyToRenderBuffer(0, handler->getItemCount());
}

void CBatchFactory::updateSoundPositions()
{
    for (SHandlerEntry& entry : m_HandlerTable)
        entry.m_pHandler->updateSoundPositions();
}

// The length word counts the config id and the record: a 96 byte record gives a length of 100 and
// a payload of 20 + 96 = 116 bytes. receiveItem reads the words in this same order.
std::vector<uint8_t> CBatchFactory::buildItemPayload(const CBatchHandler& handler, const uint8_t* item)
{
    const int32_t size = handler.getItemSize();
    std::vector<uint8_t> out;
    out.reserve(kItemPacketHeader + static_cast<size_t>(size));
    putInt(out, kItemKind);
    putInt(out, 0);
    putInt(out, 0);
    putInt(out, size + 4);
    putInt(out, static_cast<int32_t>(handler.getConfigId()));
    out.insert(out.end(), item, item + size);
    return out;
}

bool CBatchFactory::sendItem(CBatchHandler* handler, const uint8_t* item)
{
    if (!handler || !item)
        return false;
    bool known = false;
    // The peers rebuild the handler from its configuration id, so one outside the table, such as a
    // prototype, has nothing they could look up.
    for (const SHandlerEntry& entry : m_HandlerTable)
        known = known || entry.m_pHandler == handler;
    const SPacketSlot* slot = getPacketSlot(kItemSlot);
    if (!known || !slot->packet)
        return false;
    const std::vector<uint8_t> payload = buildItemPayload(*handler, item);
    slot->packet->open();
    if (!slot->packet->add(payload.size(), payload.data()))
        return false;
    slot->packet->close();
    return sendPacket(*slot, -1, kDelivery);
}

// Answers true even when it drops the packet, so malformed data or a full pool costs that one item
// and is not reported as a failure.
bool CBatchFactory::receiveItem(CNetPacket* packet)
{
    if (!packet)
        return true;
    int32_t kind = 0, unused1 = 0, unused2 = 0, length = 0, configId = 0;
    if (!packet->take(kind) || !packet->take(unused1) || !packet->take(unused2) || !packet->take(length))
        return true;
    std::vector<uint8_t> bytes;
    if (length != 0)
    {
        // A length below 4 cannot hold the config id, and one beyond the bytes left is refused
        // before memory is reserved for it.
        if (length < 4 || static_cast<size_t>(length) > packet->remaining())
            return true;
        bytes.resize(static_cast<size_t>(length));
        packet->take(bytes.size(), bytes.data());
        std::memcpy(&configId, bytes.data(), 4);
    }
    if (kind != kItemKind || length == 0 || !m_pBatchHost)
        return true;
    const std::string path = m_pBatchHost->getBatchConfigPath(static_cast<uint32_t>(configId));
    if (path.empty())
        return true;
    CBatchHandler* handler = getHandlerByName(path.c_str());
    // The size has to match exactly: the copy below then fills the whole record and does not run
    // into the next one in the pool.
    if (!handler || length - 4 != handler->getItemSize())
        return true;
    uint8_t* item = handler->allocItem();
    if (!item)
        return true;
    auto* header = reinterpret_cast<SBatchItemHeader*>(item);
    // The record arrives with the sender's pointers in its header, which mean nothing here. The
    // local sound object is kept aside, then it and the local handler are put back over them.
    SoundEngine::ISoundObject* sound = header->m_pSound;
    std::memcpy(item, bytes.data() + 4, bytes.size() - 4);
    header->m_pHandler = handler;
    header->m_pSound = sound;
    header->m_uFlags |= BATCH_NETWORK_COPY;
    return true;
}
} // namespace SimulationSystem
