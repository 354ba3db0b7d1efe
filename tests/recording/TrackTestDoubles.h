/*
 * Runs the recording framework over plain data instead of a simulation. The factory makes the
 * recorders, a recorder makes the trackers, and all of them point to one world that the test owns
 * and that must outlive them. While recording, trackers take their bytes and channel lists from
 * that world under the recorded id; in playback they store what the framework hands them, and the
 * test looks it up through the recorder. The host separately keeps the game objects it is asked to
 * create.
 */
#pragma once
// Test doubles of the recording tests: a simulation host that creates plain
// objects, a recorder over a list of object ids with a tracker whose state
// block and channels the test sets, a factory of that recorder, and a view
// the camera tracker records.
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "objects/GameObject.h"
#include "objects/SimulationHost.h"
#include "recording/CameraTracker.h"
#include "recording/ObjectTracker.h"
#include "recording/Recorder.h"
#include "recording/RecorderFactory.h"

#include "tests/support/QuietSimulationHost.h"
#include "tests/support/FileText.h"

namespace rectest
{
using namespace SimulationSystem;

class CTrackHost : public CQuietSimulationHost
{
public:
    ~CTrackHost() override
    {
        // The objects go while the map and this host are still whole. reset() clears the pointer
        // before it deletes, so a lookup of that id from within the destruction finds null.
        for (auto& [gid, object] : owned)
            (void)gid, object.reset();
    }
    CGameObject* getObjectByGID(int32_t gid) override
    {
        auto found = owned.find(gid);
        return found == owned.end() ? nullptr : found->second.get();
    }
    CGameObject* createObject(const char* path, int32_t, const SObjectAttr&) override
    {
        // The path is noted before the refusal, so a test can also count the attempts that failed.
        created.emplace_back(path);
        if (refuseCreation)
            return nullptr;
        // Ids start at 1000 and are not reused after a removal.
        const int32_t gid = nextGid++;
        owned[gid] = std::make_unique<CGameObject>(gid, this, 0);
        return owned[gid].get();
    }
    bool removeObject(CGameObject* object) override
    {
        ++removals;
        // Erasing the entry destroys the object, so the caller's pointer is dead afterwards. The
        // result is false if the id is not in the map.
        return owned.erase(object->getGID()) == 1;
    }

    std::map<int32_t, std::unique_ptr<CGameObject>> owned;
    std::vector<std::string> created;
    int32_t nextGid = 1000;
    int32_t removals = 0;
    bool refuseCreation = false;
};

// The world a test recorder enumerates: ids and, per id, the state block
// bytes and channel lists of this tick.
struct SWorld
{
    std::vector<int32_t> ids;
    std::map<int32_t, std::string> state;
    std::map<int32_t, std::map<uint8_t, std::vector<int32_t>>> channels;
    std::map<int32_t, std::string> init;
};

// Playback side: what the tracker received.
struct SReceived
{
    std::vector<std::string> states;
    std::map<uint8_t, std::vector<std::vector<int32_t>>> channels;
    std::string init;
};

struct SChannelSpec
{
    uint8_t kind;
    uint8_t width;
    uint8_t period;
};

// The bytes are written without a length, and reading takes the whole stream from its start, so
// the stream must hold this record and nothing else.
struct STestInit : STrackerInit
{
    std::string bytes;
    void write(CMemStream& stream) const override
    {
        if (!bytes.empty())
            stream.Write(bytes.data(), 1, bytes.size());
    }
    void read(CMemStream& stream) override
    {
        bytes.assign(reinterpret_cast<const char*>(stream.GetDataPointer()), stream.GetSize());
    }
};

class CTestTracker : public CObjectTracker
{
public:
    CTestTracker(CRecorder* recorder, int32_t id, SWorld* world, std::vector<SChannelSpec> specs, bool hasInit)
        : CObjectTracker(recorder, id), m_pWorld(world), m_specs(std::move(specs)), m_bInit(hasInit)
    {
    }
    int32_t writeState(CMemStream& stream) override
    {
        // An id the test has not filled gets an empty entry here, so nothing is written and the
        // returned size is 0.
        const std::string& s = m_pWorld->state[m_recordedId];
        if (!s.empty())
            stream.Write(s.data(), 1, s.size());
        return static_cast<int32_t>(s.size());
    }
    void encodeChannels(uint8_t kind, std::vector<int32_t>& list) override
    {
        list = m_pWorld->channels[m_recordedId][kind];
    }
    void readState(CMemStream& stream) override
    {
        received.states.emplace_back(reinterpret_cast<const char*>(stream.GetDataPointer()), stream.GetSize());
    }
    void decodeChannels(uint8_t kind, const std::vector<int32_t>& list) override
    {
        received.channels[kind].push_back(list);
    }
    void setupChannels() override
    {
        for (const SChannelSpec& spec : m_specs)
            addChannel(spec.kind, spec.width, spec.period);
    }
    void onObjectBound() override { m_initRecord.bytes = m_pWorld->init[m_recordedId]; }
    STrackerInit* getInitRecord() override { return m_bInit ? &m_initRecord : nullptr; }
    bool attach(CMemStream* stream) override
    {
        // The base class sees the stream first; the copy then shows what the init record holds
        // after that. A null stream leaves received.init as it was.
        const bool ok = CObjectTracker::attach(stream);
        if (stream)
            received.init = m_initRecord.bytes;
        return ok;
    }

    // Set by createTracker for recording. A tracker made for playback keeps -1, since it has no
    // entry of its own in the world.
    int32_t m_recordedId = -1;
    SReceived received;

private:
    SWorld* m_pWorld;
    std::vector<SChannelSpec> m_specs;
    bool m_bInit;
    STestInit m_initRecord;
};

class CTestRecorder : public CRecorder
{
public:
    CTestRecorder(CRecorderFactory* factory, SWorld* world, std::vector<SChannelSpec> specs, bool hasInit)
        : CRecorder(factory), m_pWorld(world), m_specs(std::move(specs)), m_bInit(hasInit)
    {
    }
    int32_t getObjectCount() override { return static_cast<int32_t>(m_pWorld->ids.size()); }
    void beginEnumeration() override { m_iCursor = 0; }
    void nextObject() override { ++m_iCursor; }
    int32_t getCurrentObjectId() override
    {
        // Past the last id the answer is -1 rather than a read beyond the list, which also covers
        // an empty world.
        return m_iCursor < static_cast<int32_t>(m_pWorld->ids.size()) ? m_pWorld->ids[static_cast<size_t>(m_iCursor)]
                                                                       : -1;
    }
    std::unique_ptr<CObjectTracker> createTracker(int32_t id) override
    {
        auto tracker = std::make_unique<CTestTracker>(this, id, m_pWorld, m_specs, m_bInit);
        tracker->m_recordedId = id;
        return tracker;
    }
    std::unique_ptr<CObjectTracker> createPlaybackObject() override
    {
        ++playbackObjects;
        // The counter is raised first, so playback objects get the ids 5001, 5002 and so on, apart
        // from recorded ids as long as tests keep theirs lower.
        return std::make_unique<CTestTracker>(this, 5000 + playbackObjects, m_pWorld, m_specs, m_bInit);
    }
    void removePlaybackObject(std::unique_ptr<CObjectTracker> tracker) override
    {
        ++removedPlaybackObjects;
        tracker.reset();
    }
    // The cast holds because both creation methods above make a CTestTracker; a null result stays
    // null.
    CTestTracker* played(int32_t recordedId) const { return static_cast<CTestTracker*>(getPlayTracker(recordedId)); }

    int32_t playbackObjects = 0;
    int32_t removedPlaybackObjects = 0;

private:
    SWorld* m_pWorld;
    std::vector<SChannelSpec> m_specs;
    bool m_bInit;
    int32_t m_iCursor = 0;
};

// A factory of a given header size and version with `recorders` test
// recorders over the same world.
class CTestFactory : public CRecorderFactory
{
public:
    CTestFactory(ISimulationHost* host, SWorld* world, int recorders = 1, std::vector<SChannelSpec> specs = {},
                 bool hasInit = false)
        : CRecorderFactory(host), m_pWorld(world), m_iRecorders(recorders), m_specs(std::move(specs)),
          m_bInit(hasInit)
    {
    }
    // Closed here because in the base destructor the overrides of this class and its header buffer
    // would already be gone.
    ~CTestFactory() override { closeTrack(); }
    // Must stay equal to the size of m_header, which getHeader hands out as a bare pointer.
    int32_t getHeaderSize() const override { return 16; }
    int32_t getFormatVersion() const override { return 7; }
    uint8_t* getHeader() override { return m_header; }
    CTestRecorder* recorder(int i = 0) const { return static_cast<CTestRecorder*>(getRecorder(i)); }

protected:
    void createRecorders() override
    {
        for (int i = 0; i < m_iRecorders; ++i)
            addRecorder(std::make_unique<CTestRecorder>(this, m_pWorld, m_specs, m_bInit));
    }

private:
    SWorld* m_pWorld;
    int m_iRecorders;
    std::vector<SChannelSpec> m_specs;
    bool m_bInit;
    uint8_t m_header[16] = {};
};

using test_support::readFile;

// The view the test sets (a default view state at first, not first-person).
class CTestView : public SimulationSystem::ICameraViewSource
{
public:
    const SimulationSystem::SViewState& getViewState() const override { return view; }
    bool isFirstPersonView() const override { return firstPerson; }
    SimulationSystem::SViewState view;
    bool firstPerson = false;
};

inline void writeFile(const std::string& path, const std::string& data)
{
    // Binary mode keeps newline bytes as they are. A file that cannot be opened is skipped without
    // a word.
    if (std::FILE* f = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(data.data(), 1, data.size(), f);
        std::fclose(f);
    }
}

// Reads four bytes, lowest first: 01 02 00 00 gives 513. The inner cast keeps bytes above 127 from
// being sign-extended over the others. The caller sees to it that at + 4 lies within the data.
inline uint32_t u32At(const std::string& data, size_t at)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<uint8_t>(data[at + i])) << (8 * i);
    return v;
}
} // namespace rectest
