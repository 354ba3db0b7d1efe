/*
 * Writes the objects of a recording frame by frame and rebuilds them from the same bytes on
 * playback. writeFrame puts out a flag byte and then, as flagged, removals, creations and updates;
 * readFrame takes them in that order, so the two must change together. Trackers fill or parse
 * their own records through the shared m_stream, which holds one entry at a time. Recording and
 * playback keep separate tracker maps, both keyed by the recorded id. A removal reported to
 * onObjectRemoved waits there for the next writeFrame.
 */
#include "recording/Recorder.h"

#include <algorithm>

#include "base/TrackFormat.h"
#include "recording/LittleEndian.h"
#include "recording/ObjectTracker.h"
#include "recording/RecorderFactory.h"

namespace SimulationSystem
{
namespace
{
// V sets the width in the file, so callers name it explicitly; it has to match what readFrame
// takes at that place.
template <class V>
void putValue(CRecorderFactory& factory, V value)
{
    uint8_t bytes[sizeof(V)];
    LittleEndian::write(bytes, value);
    factory.writeBytes(bytes, sizeof bytes);
}

// Releases every tracker of the map, hands each to `drop` and empties the map.
template <class Drop>
void releaseEach(std::map<int32_t, std::unique_ptr<CObjectTracker>>& trackers, Drop drop)
{
    // drop takes ownership and must not add to or erase from the map being walked.
    for (auto& entry : trackers)
    {
        entry.second->release();
        drop(std::move(entry.second));
    }
    trackers.clear();
}
} // namespace

// Trackers still held here are just deleted; release and the removal hooks run only through
// clearTrackers, which has to come first.
CRecorder::~CRecorder() = default;

bool CRecorder::readExact(void* buffer, size_t n)
{
    if (!fitsInFile(n))
        return false;
    m_pFactory->readBytes(buffer, n);
    return true;
}

// A shortage marks the factory's read as failed and consumes nothing: with 3 bytes left, a request
// for 4 gives false.
bool CRecorder::fitsInFile(size_t n)
{
    if (static_cast<int64_t>(n) <= m_pFactory->getReadRemaining())
        return true;
    m_pFactory->markReadFailed();
    return false;
}

bool CRecorder::writeFrame()
{
    CRecorderFactory& file = *m_pFactory;
    const int32_t n = getObjectCount();
    const int32_t r = static_cast<int32_t>(m_removedIds.size());
    uint8_t flags = 0;
    if (r > 0)
        flags |= FRAME_REMOVALS;
    // Removed trackers stay in the map until this frame is written, so they are subtracted. With 5
    // trackers, 2 of them removed, and 4 objects now, 4 > 3 means something new has to be found.
    if (n > static_cast<int32_t>(m_recordTrackers.size()) - r)
        flags |= FRAME_CREATIONS;
    if (n > 0)
        flags |= FRAME_UPDATES;
    putValue<uint8_t>(file, flags);

    if (flags & FRAME_REMOVALS)
    {
        putValue<uint16_t>(file, static_cast<uint16_t>(r));
        for (int32_t id : m_removedIds)
            putValue<int32_t>(file, id);
        // The ids are written in order of removal, but the trackers go last to first, as in
        // readFrame. Erasing them before the creation pass lets an id reused within the frame get
        // a new tracker.
        for (auto it = m_removedIds.rbegin(); it != m_removedIds.rend(); ++it)
        {
            auto found = m_recordTrackers.find(*it);
            if (found == m_recordTrackers.end())
                continue;
            std::unique_ptr<CObjectTracker> tracker = std::move(found->second);
            m_recordTrackers.erase(found);
            tracker->release();
            destroyTracker(std::move(tracker));
        }
        m_removedIds.clear();
    }

    if (flags & FRAME_CREATIONS)
    {
        std::vector<int32_t> created;
        beginEnumeration();
        for (int32_t i = 0; i < n; ++i)
        {
            const int32_t id = getCurrentObjectId();
            if (!m_recordTrackers.count(id))
            {
                std::unique_ptr<CObjectTracker> tracker = createTracker(id);
                if (tracker)
                {
                    // Null marks recording; playback passes the stored init record instead.
                    tracker->attach(nullptr);
                    m_recordTrackers[id] = std::move(tracker);
                    created.push_back(id);
                }
            }
            nextObject();
        }
        putValue<uint16_t>(file, static_cast<uint16_t>(created.size()));
        for (int32_t id : created)
        {
            putValue<int32_t>(file, id);
            m_stream.Close(true);
            if (STrackerInit* init = m_recordTrackers[id]->getInitRecord())
                init->write(m_stream);
            // The size field has 16 bits; a longer init record is cut at the limit, and the size
            // written is that of the cut record.
            const size_t size = std::min<size_t>(m_stream.GetSize(), TRACK_MAX_INIT_RECORD);
            putValue<uint16_t>(file, static_cast<uint16_t>(size));
            if (size)
                file.writeBytes(m_stream.GetDataPointer(), size);
            m_stream.Close(true);
        }
    }

    if (flags & FRAME_UPDATES)
    {
        const int64_t countAt = file.tell();
        // Holds the place of the count, which is known only after every tracker has been asked.
        putValue<uint16_t>(file, 0);
        uint16_t entries = 0;
        // The creation pass may have moved the enumeration to its end, so it starts over.
        beginEnumeration();
        for (int32_t i = 0; i < n; ++i)
        {
            const int32_t id = getCurrentObjectId();
            auto found = m_recordTrackers.find(id);
            if (found != m_recordTrackers.end())
            {
                CObjectTracker& tracker = *found->second;
                tracker.beforeWriteFrame();
                m_stream.Close(true);
                // Zero means there is nothing to store: the object gets no entry and playback
                // keeps its last state.
                if (tracker.writeFrame(m_stream) != 0)
                {
                    putValue<int32_t>(file, id);
                    putValue<uint32_t>(file, static_cast<uint32_t>(m_stream.GetSize()));
                    file.writeBytes(m_stream.GetDataPointer(), m_stream.GetSize());
                    ++entries;
                }
                m_stream.Close(true);
            }
            nextObject();
        }
        const int64_t end = file.tell();
        // Goes back to fill in the real count, then returns to the end so that the next write does
        // not overwrite the entries.
        file.seek(countAt);
        putValue<uint16_t>(file, entries);
        file.seek(end);
    }
    return true;
}

bool CRecorder::readEntryData(size_t k)
{
    // Sized only once the file is known to hold the bytes.
    if (!fitsInFile(k))
        return false;
    m_stream.Close(true);
    m_stream.Seek(k, true);
    if (k && !readExact(m_stream.GetDataPointer(), k))
        return false;
    // Back to the start, since the tracker parses from the stream's current position.
    m_stream.Seek(0);
    return true;
}

// Takes the tracker out of the map before releasing it, so lookups made during the removal no
// longer find it. The iterator is invalid afterwards.
void CRecorder::removePlayTracker(std::map<int32_t, std::unique_ptr<CObjectTracker>>::iterator found)
{
    std::unique_ptr<CObjectTracker> tracker = std::move(found->second);
    m_playTrackers.erase(found);
    tracker->release();
    removePlaybackObject(std::move(tracker));
}

bool CRecorder::readCount(uint16_t& count)
{
    uint8_t word[2];
    if (!readExact(word, sizeof word))
        return false;
    count = LittleEndian::read<uint16_t>(word);
    return true;
}

// TSize is the width of the size field: an entry head is 6 bytes for creations (uint16) and 8 for
// updates (uint32).
template <class TSize>
bool CRecorder::readEntry(int32_t& id)
{
    uint8_t entry[4 + sizeof(TSize)];
    if (!readExact(entry, sizeof entry))
        return false;
    id = LittleEndian::read<int32_t>(entry);
    return readEntryData(LittleEndian::read<TSize>(entry + 4));
}

template <class TSize, class TApply>
bool CRecorder::readEntries(TApply apply)
{
    uint16_t count = 0;
    if (!readCount(count))
        return false;
    for (uint16_t i = 0; i < count; ++i)
    {
        int32_t id = 0;
        if (!readEntry<TSize>(id))
            return false;
        // The whole entry has already been taken from the file, so apply may ignore it or leave
        // bytes unread without shifting the next one.
        apply(id);
        m_stream.Close(true);
    }
    return true;
}

bool CRecorder::readFrame()
{
    uint8_t flags = 0;
    if (!readExact(&flags, 1))
        return false;
    if (flags & FRAME_REMOVALS)
    {
        uint16_t count = 0;
        if (!readCount(count))
            return false;
        // The full list is read before anything is removed; a file that ends inside it removes
        // nothing.
        std::vector<int32_t> ids(count);
        for (uint16_t i = 0; i < count; ++i)
        {
            uint8_t word[4];
            if (!readExact(word, sizeof word))
                return false;
            ids[i] = LittleEndian::read<int32_t>(word);
        }
        for (auto it = ids.rbegin(); it != ids.rend(); ++it)
        {
            auto found = m_playTrackers.find(*it);
            if (found == m_playTrackers.end())
                continue;
            removePlayTracker(found);
        }
    }
    const auto create = [this](int32_t id)
    {
        std::unique_ptr<CObjectTracker> tracker = createPlaybackObject();
        if (!tracker)
            return;
        tracker->attach(&m_stream);
        // A recorded id created twice replaces its earlier object.
        auto found = m_playTrackers.find(id);
        if (found != m_playTrackers.end())
            removePlayTracker(found);
        m_playTrackers[id] = std::move(tracker);
    };
    if ((flags & FRAME_CREATIONS) && !readEntries<uint16_t>(create))
        return false;
    const auto update = [this](int32_t id)
    {
        auto found = m_playTrackers.find(id);
        // An update for an unknown id, such as one whose creation gave no object, is skipped.
        if (found == m_playTrackers.end())
            return;
        found->second->beforeReadFrame();
        found->second->readFrame(m_stream);
    };
    if ((flags & FRAME_UPDATES) && !readEntries<uint32_t>(update))
        return false;
    return true;
}

void CRecorder::releasePlayTrackers()
{
    releaseEach(m_playTrackers, [this](std::unique_ptr<CObjectTracker> tracker) {
        removePlaybackObject(std::move(tracker));
    });
}

void CRecorder::clearTrackers()
{
    releaseEach(m_recordTrackers, [this](std::unique_ptr<CObjectTracker> tracker) {
        destroyTracker(std::move(tracker));
    });
    releasePlayTrackers();
}

// Drops the played objects and any half-used stream data; while not playing it does nothing, so
// recording trackers are kept.
void CRecorder::resetPlayback()
{
    if (!m_pFactory->isPlaying())
        return;
    releasePlayTrackers();
    m_removedIds.clear();
    m_stream.Close(true);
}

void CRecorder::onObjectRemoved(int32_t id)
{
    auto found = m_recordTrackers.find(id);
    if (found == m_recordTrackers.end())
        return;
    // Lets go of the object at once, while the tracker stays in the map until the next writeFrame
    // has written its id. An object without a tracker leaves no removal in the file.
    found->second->detach();
    m_removedIds.push_back(id);
}

int32_t CRecorder::getPlaybackObjectId(int32_t recordedId) const
{
    auto found = m_playTrackers.find(recordedId);
    return found == m_playTrackers.end() ? -1 : found->second->getId();
}

// The reverse of getPlaybackObjectId, by a linear search; -1 if no played object has the id.
int32_t CRecorder::findIdByObject(int32_t playbackId) const
{
    for (const auto& [id, tracker] : m_playTrackers)
        if (tracker->getId() == playbackId)
            return id;
    return -1;
}

// The recorder keeps ownership; the pointer ends with the tracker, which a later readFrame may
// remove or replace.
CObjectTracker* CRecorder::getPlayTracker(int32_t recordedId) const
{
    auto found = m_playTrackers.find(recordedId);
    return found == m_playTrackers.end() ? nullptr : found->second.get();
}

CObjectTracker* CRecorder::getRecordTracker(int32_t id) const
{
    auto found = m_recordTrackers.find(id);
    return found == m_recordTrackers.end() ? nullptr : found->second.get();
}
} // namespace SimulationSystem
