#pragma once
// A tracker turns one recorded object's state into a tracker frame while
// recording, and a frame back into state while playing.
//
// Tracker frame (little-endian):
//   uint32 L, L bytes state block (the tracker class's format),
//   uint8 C, C channel records in ascending kind order:
//     uint8 kind, uint16 N, N bytes: the channel's delta list coded by the
//     16-bit-count delta coder of its width.
// A channel is a list of 32-bit values sampled every `period` ticks (from
// tick 1) and stored as the differences from the list both sides held at
// the previous tick; it has a record only on a sampled tick with a
// non-empty list. Writer and reader keep both tables identical tick by tick.
//
// Trackers share one scratch stream and one coder per width: they run on
// the simulation thread only, one frame after another.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/common/MemStream.h"

namespace SimulationSystem
{
class CGameObject;
class CRecorder;

// The creation record of a tracked object, stored once, in the frame in
// which the object first appears.
struct STrackerInit
{
    virtual ~STrackerInit() = default;
    virtual void write(CMemStream& stream) const = 0;
    virtual void read(CMemStream& stream) = 0;
};

struct SStateChannel
{
    uint8_t kind = 0;
    std::vector<int32_t> values;
    uint8_t width = 4; // bytes per value in the file: 1, 2 or 4
    uint8_t period = 1; // ticks between samples
};

// A tracked position's move since the position the playback holds, in
// 1/units metres per axis, rounded; far when an axis leaves the int16 range
// of a written change (the position is then written whole).
struct SPositionChange
{
    int32_t steps[3] = {0, 0, 0};
    bool moved = false;
    bool far = false;
};
SPositionChange positionChange(const double now[3], const double from[3], double units);
// The written change: int16 steps, x, y, z.
void streamPutChange(CMemStream& stream, const SPositionChange& change);

class CObjectTracker
{
public:
    using ChannelTable = std::map<uint8_t, SStateChannel>;

    CObjectTracker(CRecorder* recorder, int32_t id);
    CObjectTracker(const CObjectTracker&) = delete;
    CObjectTracker& operator=(const CObjectTracker&) = delete;
    virtual ~CObjectTracker() = default;

    // Appends the state block; non-zero when it carries something.
    virtual int32_t writeState(CMemStream& stream)
    {
        (void)stream;
        return 0;
    }
    // Fills a channel's list from the object (recording).
    virtual void encodeChannels(uint8_t kind, std::vector<int32_t>& list)
    {
        (void)kind;
        (void)list;
    }
    virtual void readState(CMemStream& stream) { (void)stream; }
    // Applies a channel's list (playback).
    virtual void decodeChannels(uint8_t kind, const std::vector<int32_t>& list)
    {
        (void)kind;
        (void)list;
    }
    virtual void onObjectBound() {}
    virtual void setupChannels() {}
    // Binds the object; without a stream fills the creation record from it
    // (recording), with one reads the record from it (playback).
    virtual bool attach(CMemStream* initRecord);
    virtual void release() {}
    // The creation record; null for a tracker without one.
    virtual STrackerInit* getInitRecord() { return nullptr; }
    virtual uint32_t getConfigHash() const;
    // The object factory's configuration path of a hash; "" for a hash no
    // configuration has (or without a factory).
    virtual std::string getConfigPath(uint32_t hash) const;
    virtual void beforeReadFrame() {}
    virtual void beforeWriteFrame() {}
    virtual void detach() { m_pObject = nullptr; }

    // False when the kind exists already; width is 1, 2 or 4.
    bool addChannel(uint8_t kind, uint8_t width, uint8_t period);
    // One tracker frame; 0 when the object has nothing to store this tick,
    // otherwise the stream's size.
    int32_t writeFrame(CMemStream& stream);
    // Consumes one tracker frame; false for a frame cut short.
    bool readFrame(CMemStream& stream);

    int32_t getId() const { return m_iId; }
    void setId(int32_t id) { m_iId = id; }
    CGameObject* getObject() const { return m_pObject; }
    CRecorder* getRecorder() const { return m_pRecorder; }
    const ChannelTable& getCurrentChannels() const { return *m_pCurrent; }
    // The configuration path of the object kind, filled by attach.
    const std::string& getConfigPathText() const { return m_configPath; }

protected:
    // The owning factory's tick count (1 in a track's first frame).
    int32_t getTick() const;

private:
    CRecorder* m_pRecorder = nullptr;
    int32_t m_iId = -1;
    std::string m_configPath;
    CGameObject* m_pObject = nullptr;
    ChannelTable m_tables[2];
    ChannelTable* m_pCurrent = &m_tables[0];
    ChannelTable* m_pPrevious = &m_tables[1];
};

// The delta list of a channel coded for a width: the low `width` bytes of
// each value, coded with a 16-bit count. Empty when the coder fails.
std::vector<uint8_t> encodeChannelValues(const std::vector<int32_t>& deltas, uint8_t width);
// Decodes at most 65535 / width values, each zero-extended from its width;
// empty for a short or corrupt stream.
std::vector<int32_t> decodeChannelValues(const uint8_t* data, uint32_t size, uint8_t width);
} // namespace SimulationSystem
