/*
 * Records the items of each batch handler as differences between updates and plays them back
 * through handlers whose items copy the recorded values. While recording, writeState keeps
 * m_trackedItems in step with the handler's live order and writes ended, new and changed items, in
 * that order. In playback, readState rebuilds the same list in m_playbackItems and creates a batch
 * item for each new entry, and CTrackHandler::updateItem then finds its record by slot. Item
 * records carry no id and match by position, so both lists must change in the same way and blocks
 * must be read in sequence. Tracker and playback handler point at each other without owning, and
 * each unlinks itself from the other.
 */
#include "recording/HandlerTracker.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "ballistics/BatchFactory.h"
#include "base/TrackFormat.h"
#include "recording/LittleEndian.h"
#include "recording/RecorderFactorySim.h"
#include "simulation/SimulationThread.h"

#include "platform/core/LimitedInt.h"

namespace SimulationSystem
{
namespace
{
// The length of a text is stored in one byte.
constexpr size_t TEXT_LIMIT = 255;
// Played positions are sums of changes held in whole 1/1024 steps, so rounding can add up; a full
// position at these ages removes the error.
constexpr int32_t ABSOLUTE_AGE = 50;

// Names of the playback handlers: each one new, so the batch factory makes
// a new handler of the playback configuration for each.
int32_t g_iHandlerCounter = 0;

// Relies on the header being the first member of every item, as in STrackHandlerItem.
const SBatchItemHeader* headerOf(const uint8_t* item)
{
    return reinterpret_cast<const SBatchItemHeader*>(item);
}

// Tests the last extension without regard to case: "a.EPL" passes, "a.epl.x" does not. Cutting at
// 8 characters cannot make a longer extension match, as it stays longer than ".epl".
bool isEplName(const std::string& name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string extension = name.substr(dot, 8);
    // tolower is undefined for negative char values, hence the unsigned char.
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".epl";
}
} // namespace

// Component k goes to byte k, so the identity (0, 0, 0, 1) packs to 0x7F000000.
uint32_t packItemOrientation(const float q[4])
{
    uint32_t word = 0;
    for (int k = 0; k < 4; ++k)
    {
        const int8_t b = core::limitedInt<int8_t>(std::clamp(q[k] * 127.0f, -127.0f, 127.0f));
        // Without the uint8_t step a negative byte would be sign-extended over the higher
        // components: -1 in x must give 0x81, not 0xFFFFFF81.
        word |= static_cast<uint32_t>(static_cast<uint8_t>(b)) << (8 * k);
    }
    return word;
}

// The int8_t cast keeps the lowest byte and restores its sign, so 0x81 becomes -127 and then -1.0.
void unpackItemOrientation(uint32_t word, float q[4])
{
    for (int k = 0; k < 4; ++k)
        q[k] = static_cast<float>(static_cast<int8_t>(word >> (8 * k))) / 127.0f;
}

void SHandlerInit::write(CMemStream& stream) const
{
    streamPut(stream, imageAttr);
    streamPut(stream, typeCode);
    streamPut(stream, visualRadius);
    streamPutText(stream, visualImage, TEXT_LIMIT, true);
    streamPutText(stream, soundScript, TEXT_LIMIT, true);
}

// Same order as write. Reading stops at the first field that fails, and those after it keep their
// values.
void SHandlerInit::read(CMemStream& stream)
{
    if (streamGet(stream, imageAttr) && streamGet(stream, typeCode) && streamGet(stream, visualRadius))
        if (streamGetText(stream, visualImage, TEXT_LIMIT, true))
            streamGetText(stream, soundScript, TEXT_LIMIT, true);
}

// The tracker's id is an index into the handler table. An id of -1 or one past the end leaves the
// pointer null, and no pointer from an earlier binding survives.
void CHandlerTracker::bindHandler()
{
    m_pHandler = nullptr;
    auto* recorder = dynamic_cast<CHandlerRecorder*>(getRecorder());
    CBatchFactory* batches = recorder ? recorder->getBatchFactory() : nullptr;
    if (batches && getId() >= 0 && getId() < batches->getHandlerTable().size())
        m_pHandler = batches->getHandlerTable()[getId()].m_pHandler;
}

// Having no handler does not fail the attach: writeState then returns 0, and readState keeps its
// records without creating batch items.
bool CHandlerTracker::attach(CMemStream* initRecord)
{
    CObjectTracker::attach(initRecord);
    bindHandler();
    return true;
}

// Copies the handler's looks into the creation record, from which CTrackHandler::initItem sets up
// the playback handler.
void CHandlerTracker::onObjectBound()
{
    bindHandler();
    if (!m_pHandler)
        return;
    m_init.imageAttr = m_pHandler->getImageAttributes();
    m_init.visualRadius = m_pHandler->getVisualRadius();
    m_init.typeCode = static_cast<uint8_t>(m_pHandler->getTypeCode());
    m_init.visualImage = m_pHandler->getVisualImageName();
    m_init.soundScript = m_pHandler->getSoundScriptName();
}

// In playback the handler must let go of this tracker, unless it already follows another one. Its
// items then end at their next update, as updateItem returns false without a tracker, and the
// empty handler can be used again.
void CHandlerTracker::release()
{
    if (getRecorder()->getFactory()->isRecording())
        return;
    if (auto* playback = dynamic_cast<CTrackHandler*>(m_pHandler); playback && playback->getTracker() == this)
        playback->setTracker(nullptr);
}

int32_t CHandlerTracker::writeState(CMemStream& stream)
{
    if (!m_pHandler)
        return 0;
    const CQuickVector<int32_t>& ended = m_pHandler->getDeadList();
    // With nothing tracked yet, the ended items were never in the track and are left out.
    const int32_t endedCount = m_trackedItems.empty() ? 0 : ended.size();
    const int32_t live = m_pHandler->getItemCount();
    const int32_t tracked = static_cast<int32_t>(m_trackedItems.size());
    uint8_t flags = 0;
    if (endedCount > 0)
        flags |= HANDLER_ENDED;
    // Tests what will be left after the removals. With 3 tracked, 1 ended and 4 live, 2 remain and
    // 2 are new.
    if (tracked - endedCount < live)
        flags |= HANDLER_NEW;
    if (live > 0)
        flags |= HANDLER_ITEMS;
    streamPut(stream, flags);
    // Ended slots go before new ones, so that a slot which ends and is taken again within one
    // block loses its old record before it gets a new one.
    if (flags & HANDLER_ENDED)
    {
        streamPut(stream, static_cast<uint16_t>(endedCount));
        for (int32_t i = 0; i < endedCount; ++i)
            streamPut(stream, ended[i]);
        for (int32_t i = endedCount - 1; i >= 0; --i)
        {
            auto found = std::find_if(m_trackedItems.begin(), m_trackedItems.end(),
                                      [&](const STrackedItem& item) { return item.itemId == ended[i]; });
            if (found == m_trackedItems.end())
                continue;
            // Called before the erase, while getTrackedItem(index) still gives the item that is
            // leaving.
            onItemRemoved(static_cast<int32_t>(found - m_trackedItems.begin()));
            m_trackedItems.erase(found);
        }
    }
    if (flags & HANDLER_NEW)
    {
        const int32_t kept = static_cast<int32_t>(m_trackedItems.size());
        // An ended slot that was not tracked removes nothing, so kept can reach live although the
        // flag was set; the count is then 0 instead of a negative number wrapped to uint16.
        streamPut(stream, static_cast<uint16_t>(kept < live ? live - kept : 0));
        // New items are taken from the end of the live order, which keeps index i the same item in
        // m_trackedItems and in the handler.
        for (int32_t i = kept; i < live; ++i)
        {
            const int32_t slot = m_pHandler->getPoolIndex(i);
            m_trackedItems.push_back({slot, m_pHandler->makeGlobalId(i), 1});
            streamPut(stream, slot);
        }
    }
    if (flags & HANDLER_ITEMS)
    {
        const int32_t n = std::min(static_cast<int32_t>(m_trackedItems.size()), live);
        streamPut(stream, static_cast<uint16_t>(n));
        for (int32_t i = 0; i < n; ++i)
            writeItem(stream, i);
    }
    // The zero flags byte is already in the stream here, but the result reports an empty state.
    return flags ? static_cast<int32_t>(stream.GetSize()) : 0;
}

// Compares the item's present state (0) with its previous one (1) and writes the groups that
// differ.
void CHandlerTracker::writeItem(CMemStream& stream, int32_t index)
{
    STrackedItem& tracked = m_trackedItems[static_cast<size_t>(index)];
    const uint8_t* nowItem = m_pHandler->getItemAddress(index, 0);
    const uint8_t* beforeItem = m_pHandler->getItemAddress(index, 1);
    if (!nowItem || !beforeItem)
    {
        // An empty record keeps the number of records equal to the count already written. isNew
        // stays set, so the item is still treated as new next time.
        streamPut<uint8_t>(stream, 0);
        return;
    }
    const SBatchItemHeader& now = *headerOf(nowItem);
    const SBatchItemHeader& before = *headerOf(beforeItem);
    const SPositionChange change = positionChange(now.m_Position, before.m_Position, ITEM_POSITION_UNITS);
    uint8_t flags = 0;
    // Among moved items, a step of 0.5 m at age 51 is sent as a change of 512; at age 50, for a
    // new item or for a step of 40 m, which does not fit 16 bits, the full position is sent.
    if (change.moved)
        flags |= !tracked.isNew && now.m_iAge % ABSOLUTE_AGE != 0 && !change.far ? ITEM_POSITION_CHANGE : ITEM_POSITION;
    // Both sides are compared as packed, so a slow turn is sent in the update in which one of its
    // bytes changes.
    const uint32_t orientation = packItemOrientation(now.m_Quaternion);
    if (tracked.isNew || orientation != packItemOrientation(before.m_Quaternion))
        flags |= ITEM_ORIENTATION;
    if (tracked.isNew || now.m_uFlags != before.m_uFlags)
        flags |= ITEM_FLAGS;
    if (tracked.isNew || std::memcmp(now.m_auArgNumber, before.m_auArgNumber, sizeof now.m_auArgNumber) != 0)
        flags |= ITEM_ARG_NUMBERS;
    if (tracked.isNew || std::memcmp(now.m_auArgValue, before.m_auArgValue, sizeof now.m_auArgValue) != 0)
        flags |= ITEM_ARG_VALUES;
    streamPut(stream, flags);
    if (flags & ITEM_POSITION)
        streamPutEach(stream, now.m_Position);
    if (flags & ITEM_POSITION_CHANGE)
        streamPutChange(stream, change);
    if (flags & ITEM_ORIENTATION)
        streamPut(stream, orientation);
    // updateItem copies this byte straight into the played item, so the replicate bit is taken out
    // here.
    if (flags & ITEM_FLAGS)
        streamPut(stream, static_cast<uint8_t>(now.m_uFlags & ~BATCH_REPLICATE));
    if (flags & ITEM_ARG_NUMBERS)
        streamPutEach(stream, now.m_auArgNumber);
    if (flags & ITEM_ARG_VALUES)
        streamPutEach(stream, now.m_auArgValue);
    tracked.isNew = 0;
}

void CHandlerTracker::readState(CMemStream& stream)
{
    // An empty block means no change, and all records stay as they are.
    if (stream.GetSize() == 0)
        return;
    uint8_t flags = 0;
    if (!streamGet(stream, flags))
        return;
    uint16_t count = 0;
    if (flags & HANDLER_ENDED)
    {
        if (!streamGet(stream, count))
            return;
        for (uint16_t i = 0; i < count; ++i)
        {
            int32_t id = 0;
            if (!streamGet(stream, id))
                return;
            auto found = std::find_if(m_playbackItems.begin(), m_playbackItems.end(),
                                      [&](const SHandlerItemState& item) { return item.itemId == id; });
            if (found != m_playbackItems.end())
                m_playbackItems.erase(found);
        }
    }
    if (flags & HANDLER_NEW)
    {
        if (!streamGet(stream, count))
            return;
        auto* recorder = dynamic_cast<CHandlerRecorder*>(getRecorder());
        // The static cast holds because the recorder's constructor accepts only a
        // CRecorderFactorySim.
        CSimulationThread* thread = recorder ? static_cast<CRecorderFactorySim*>(recorder->getFactory())->getThread() : nullptr;
        for (uint16_t i = 0; i < count; ++i)
        {
            int32_t id = 0;
            if (!streamGet(stream, id))
                return;
            SHandlerItemState state;
            state.itemId = id;
            m_playbackItems.push_back(state);
            // The record is kept even if no batch item can be made, as later item records are
            // matched by position in this list.
            if (thread && m_pHandler)
                if (auto* item = static_cast<STrackHandlerItem*>(
                        thread->createBatchItem(m_pHandler->getConfigName().c_str(), sizeof(STrackHandlerItem))))
                    item->itemId = id;
        }
    }
    if (flags & HANDLER_ITEMS)
    {
        if (!streamGet(stream, count))
            return;
        const int32_t n = std::min<int32_t>(count, static_cast<int32_t>(m_playbackItems.size()));
        for (int32_t i = 0; i < n; ++i)
            readItem(stream, i);
    }
}

// Groups follow in the order of writeItem, and the first failed read skips the rest. A group that
// is not flagged keeps its value from earlier blocks.
void CHandlerTracker::readItem(CMemStream& stream, int32_t index)
{
    SHandlerItemState& state = m_playbackItems[static_cast<size_t>(index)];
    uint8_t flags = 0;
    if (!streamGet(stream, flags))
        return;
    bool ok = true;
    if (flags & ITEM_POSITION)
        for (int i = 0; ok && i < 3; ++i)
            ok = streamGet(stream, state.position[i]);
    if (ok && (flags & ITEM_POSITION_CHANGE))
        for (int i = 0; ok && i < 3; ++i)
        {
            int16_t d = 0;
            ok = streamGet(stream, d);
            // Adds to the position held so far: 512 moves it by 0.5 m. A skipped block would shift
            // the item until the next full position.
            state.position[i] += d / ITEM_POSITION_UNITS;
        }
    if (ok && (flags & ITEM_ORIENTATION))
    {
        uint32_t word = 0;
        ok = streamGet(stream, word);
        unpackItemOrientation(word, state.orientation);
    }
    if (ok && (flags & ITEM_FLAGS))
        ok = streamGet(stream, state.flags);
    if (ok && (flags & ITEM_ARG_NUMBERS))
        for (int i = 0; ok && i < 3; ++i)
            ok = streamGet(stream, state.visualArgs[i]);
    if (ok && (flags & ITEM_ARG_VALUES))
        for (int i = 0; ok && i < 3; ++i)
            ok = streamGet(stream, state.visualBytes[i]);
}

CHandlerRecorder::CHandlerRecorder(CRecorderFactorySim* factory) : CRecorder(factory), m_pSim(factory) {}

CBatchFactory* CHandlerRecorder::getBatchFactory() const
{
    const CSimulationThread* thread = m_pSim->getThread();
    return thread ? dynamic_cast<CBatchFactory*>(thread->getBatchFactory()) : nullptr;
}

// A count of 0 while graphicsFX is off or no batch factory exists keeps handlers out of the track.
int32_t CHandlerRecorder::getObjectCount()
{
    CBatchFactory* batches = getBatchFactory();
    return m_pSim->getTrackInfo().graphicsFX && batches ? batches->getHandlerTable().size() : 0;
}

int32_t CHandlerRecorder::getCurrentObjectId()
{
    return handlerId(m_iCursor);
}

// Undoes handlerId: index 5 has the id (5 + 40000) << 10 = 40965120 and must come back as 5, as
// bindHandler looks it up in the table.
std::unique_ptr<CObjectTracker> CHandlerRecorder::createTracker(int32_t id)
{
    return std::make_unique<CHandlerTracker>(this, (id >> TRACK_HANDLER_ID_SHIFT) - TRACK_HANDLER_ID_BASE);
}

std::unique_ptr<CObjectTracker> CHandlerRecorder::createPlaybackObject()
{
    CBatchFactory* batches = getBatchFactory();
    int32_t index = -1;
    CTrackHandler* handler = nullptr;
    if (batches)
    {
        // An idle playback handler (its tracker gone with a rewind, its
        // items ended) serves again, so that seeks do not grow the table.
        const CQuickVector<CBatchFactory::SHandlerEntry>& table = batches->getHandlerTable();
        // Both conditions matter: a handler that still has items would have them looked up among
        // the new tracker's records.
        for (int32_t i = 0; i < table.size() && !handler; ++i)
            if (auto* idle = dynamic_cast<CTrackHandler*>(table[i].m_pHandler);
                idle && !idle->getTracker() && idle->getItemCount() == 0)
            {
                handler = idle;
                index = i;
            }
    }
    if (batches && !handler)
    {
        const int32_t before = batches->getHandlerTable().size();
        const std::string name = std::string(TRACK_HANDLER_CONFIG) + '\x01' + std::to_string(g_iHandlerCounter++);
        handler = dynamic_cast<CTrackHandler*>(batches->getHandlerByName(name.c_str()));
        // Growth by exactly one shows that the handler is new and sits at the old end of the
        // table. Otherwise the tracker gets index -1 and stays without a handler.
        if (handler && batches->getHandlerTable().size() == before + 1)
            index = before;
        else
            handler = nullptr;
    }
    auto tracker = std::make_unique<CHandlerTracker>(this, index);
    // bindTracker rather than setTracker, as it also makes a reused handler take its looks from
    // the new creation record.
    if (handler)
        handler->bindTracker(tracker.get());
    return tracker;
}

// Destroys just the tracker; the handler stays in the table, where createPlaybackObject can find
// it again.
void CHandlerRecorder::removePlaybackObject(std::unique_ptr<CObjectTracker> tracker)
{
    tracker.reset();
}

// Keeps the tracker from using a handler that is gone.
CTrackHandler::~CTrackHandler()
{
    if (m_pTracker)
        m_pTracker->clearHandler(this);
}

void CTrackHandler::initItem(uint8_t* item)
{
    // Done at the first item and not in bindTracker, because the tracker has just been constructed
    // then and its creation record is still unread.
    if (m_bNeedsInit && m_pTracker)
    {
        const SHandlerInit& init = m_pTracker->getInit();
        m_sSoundScript = init.soundScript;
        m_uImageAttributes = static_cast<uint16_t>(init.imageAttr);
        m_fVisualRadius = init.visualRadius;
        m_bEplVisual = isEplName(init.visualImage);
        // A new names object replaces the old one, so any other holder of the shared pointer keeps
        // the names it had.
        auto images = std::make_shared<TVisualImageNames>();
        (*images)[0] = init.visualImage.substr(0, 79);
        m_pVisualImages = images;
        m_bNeedsInit = false;
    }
    // Runs after the looks are set and before the fields below, so that their values are the ones
    // that last.
    CBatchHandler::initItem(item);
    auto* played = reinterpret_cast<STrackHandlerItem*>(item);
    played->itemId = -1;
    played->recordIndex = -1;
    played->header.m_uFlags &= static_cast<uint8_t>(~BATCH_SOUND_ACTIVE);
}

// The base update runs first and its result is ignored, as the recorded values then overwrite
// position, orientation, flags and arguments. False ends the item.
bool CTrackHandler::updateItem(float dt, uint8_t* item)
{
    CBatchHandler::updateItem(dt, item);
    if (!m_pTracker)
        return false;
    auto* played = reinterpret_cast<STrackHandlerItem*>(item);
    const std::vector<SHandlerItemState>& records = m_pTracker->getPlaybackItems();
    // Erased records shift the later ones, so the cached index is checked against the slot. With
    // slots 7, 9, 12 and an item at index 2, removing 9 puts the index out of range and the search
    // finds 12 at index 1.
    if (played->recordIndex < 0 || played->recordIndex >= static_cast<int32_t>(records.size()) ||
        records[static_cast<size_t>(played->recordIndex)].itemId != played->itemId)
    {
        auto found = std::find_if(records.begin(), records.end(),
                                  [&](const SHandlerItemState& state) { return state.itemId == played->itemId; });
        played->recordIndex = found == records.end() ? -1 : static_cast<int32_t>(found - records.begin());
    }
    // The record went with an ended entry, so the played item ends too.
    if (played->recordIndex < 0)
        return false;
    const SHandlerItemState& state = records[static_cast<size_t>(played->recordIndex)];
    std::memcpy(played->header.m_Position, state.position, sizeof state.position);
    std::memcpy(played->header.m_Quaternion, state.orientation, sizeof state.orientation);
    played->header.m_uFlags = state.flags;
    std::memcpy(played->header.m_auArgNumber, state.visualArgs, sizeof state.visualArgs);
    std::memcpy(played->header.m_auArgValue, state.visualBytes, sizeof state.visualBytes);
    return state.ended == 0;
}

// Once unlinked, the tracker goes on updating its records but creates no more items through this
// handler.
void CTrackHandler::releaseAll()
{
    CBatchHandler::releaseAll();
    if (m_pTracker)
        m_pTracker->clearHandler(this);
}
} // namespace SimulationSystem
