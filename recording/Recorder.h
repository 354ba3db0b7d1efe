#pragma once
// A recorder writes and reads one frame record per tick for one category of
// object, keeping one tracker per recorded object (recording) or per
// playback object (playback).
//
// Frame record: uint8 flags (FRAME_REMOVALS, FRAME_CREATIONS, FRAME_UPDATES),
// then the sections the flags announce, in that order:
//   removals  uint16 n, n x int32 id, in the order of removal
//   creations uint16 n, per entry int32 id, uint16 k, k bytes creation record
//   updates   uint16 n, per entry int32 id, uint32 k, k bytes tracker frame
// An object has a creation entry in the frame in which it is first seen and
// an update entry in every frame in which its tracker stores something.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/common/MemStream.h"
#include "recording/ObjectTracker.h"

namespace SimulationSystem
{

class CRecorderFactory;

class CRecorder
{
public:
    explicit CRecorder(CRecorderFactory* factory) : m_pFactory(factory) {}
    CRecorder(const CRecorder&) = delete;
    CRecorder& operator=(const CRecorder&) = delete;
    virtual ~CRecorder();

    // The objects of this tick, enumerated from beginEnumeration.
    virtual int32_t getObjectCount() { return 0; }
    virtual void beginEnumeration() {}
    virtual void nextObject() {}
    virtual int32_t getCurrentObjectId() { return -1; }
    // The tracker of a live object, for recording; null for none.
    virtual std::unique_ptr<CObjectTracker> createTracker(int32_t id)
    {
        (void)id;
        return nullptr;
    }
    virtual void destroyTracker(std::unique_ptr<CObjectTracker> tracker) { tracker.reset(); }
    // Creates a playback object and its tracker (the tracker's id is the
    // playback object's GID, -1 when none could be made).
    virtual std::unique_ptr<CObjectTracker> createPlaybackObject() = 0;
    // Removes the tracker's playback object and destroys the tracker.
    virtual void removePlaybackObject(std::unique_ptr<CObjectTracker> tracker) = 0;

    virtual bool writeFrame();
    virtual bool readFrame();
    virtual bool onAdded() { return true; }
    // Releases every tracker; the playback objects go.
    virtual void clearTrackers();
    // The object leaves the simulation: its removal goes into the next frame.
    virtual void onObjectRemoved(int32_t id);
    // The playback object standing for a recorded id, -1 for none; and back.
    virtual int32_t getPlaybackObjectId(int32_t recordedId) const;
    virtual int32_t findIdByObject(int32_t playbackId) const;
    virtual void onRecordStart() {}
    virtual void onPlayStart() {}
    // A seek backwards: every playback object goes, the next frames create
    // them anew.
    void resetPlayback();

    CRecorderFactory* getFactory() const { return m_pFactory; }
    size_t getRecordTrackerCount() const { return m_recordTrackers.size(); }
    size_t getPlayTrackerCount() const { return m_playTrackers.size(); }
    CObjectTracker* getPlayTracker(int32_t recordedId) const;
    CObjectTracker* getRecordTracker(int32_t id) const;

protected:
    std::map<int32_t, std::unique_ptr<CObjectTracker>> m_playTrackers;

private:
    // Reads exactly n bytes of the track; false (and the playback ends) when
    // the file holds fewer.
    bool readExact(void* buffer, size_t n);
    // The read file holds n more bytes; otherwise the playback ends.
    bool fitsInFile(size_t n);
    // The k bytes of an entry into m_stream, which then reads from its
    // start; false when the file does not hold them.
    bool readEntryData(size_t k);
    // A section's uint16 entry count.
    bool readCount(uint16_t& count);
    // An entry's int32 id and its size (of type TSize), then its bytes into
    // m_stream as readEntryData reads them.
    template <class TSize>
    bool readEntry(int32_t& id);
    // A section of such entries: each one's id to apply while m_stream
    // holds its bytes, which are then let go.
    template <class TSize, class TApply>
    bool readEntries(TApply apply);
    // The playback object of that entry released and handed back.
    void removePlayTracker(std::map<int32_t, std::unique_ptr<CObjectTracker>>::iterator found);
    void releasePlayTrackers();

    CRecorderFactory* m_pFactory = nullptr;
    CMemStream m_stream;
    std::vector<int32_t> m_removedIds;
    std::map<int32_t, std::unique_ptr<CObjectTracker>> m_recordTrackers;
};
} // namespace SimulationSystem
