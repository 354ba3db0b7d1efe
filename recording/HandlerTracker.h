#pragma once
// The batch handlers of a simulation track (projectiles and explosions):
// the recorder (index 2), the tracker of one handler and the playback
// handler whose items follow the recorded ones.
//
// A handler's id in the track is (index + 40000) << 10; its tracker holds
// the index. Creation record: uint32 image attribute bits, uint8 type code,
// float32 visual radius, texts (uint8 n, n bytes, a zero byte) visual image
// 0 and sound script.
// State block (little-endian): uint8 flags, then
//   0x01 ended items: uint16 n, n x int32 item slot
//   0x02 new items: uint16 n, n x int32 item slot
//   0x04 item records: uint16 n, n records in the handler's live order,
//        each uint8 flags, then 0x01 3 x float64 position, 0x02 3 x int16
//        change in 1/1024 m, 0x04 uint32 orientation (four signed bytes,
//        trunc(q x 127)), 0x08 uint8 item flags (without the replicate
//        bit), 0x10 3 x uint16 render argument numbers, 0x20 3 x uint8
//        their values.
// A new item carries every group; the position is absolute at every 50
// updates of an item's age and for a change beyond 32767/1024 m.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ballistics/BatchItem.h"
#include "recording/ObjectTracker.h"
#include "recording/Recorder.h"
#include "ballistics/BatchHandler.h"

namespace SimulationSystem
{
class CBatchFactory;
class CRecorderFactorySim;
class CTrackHandler;

constexpr uint8_t HANDLER_ENDED = 0x01;
constexpr uint8_t HANDLER_NEW = 0x02;
constexpr uint8_t HANDLER_ITEMS = 0x04;
constexpr uint8_t ITEM_POSITION = 0x01;
constexpr uint8_t ITEM_POSITION_CHANGE = 0x02;
constexpr uint8_t ITEM_ORIENTATION = 0x04;
constexpr uint8_t ITEM_FLAGS = 0x08;
constexpr uint8_t ITEM_ARG_NUMBERS = 0x10;
constexpr uint8_t ITEM_ARG_VALUES = 0x20;
constexpr double ITEM_POSITION_UNITS = 1024.0;

uint32_t packItemOrientation(const float q[4]);
void unpackItemOrientation(uint32_t word, float q[4]);

struct SHandlerInit : STrackerInit
{
    uint32_t imageAttr = 0;
    uint8_t typeCode = 0;
    float visualRadius = 1.0f;
    std::string visualImage;
    std::string soundScript;

    void write(CMemStream& stream) const override;
    void read(CMemStream& stream) override;
};

// The recorded state of one played item.
struct SHandlerItemState
{
    int32_t itemId = 0;
    uint8_t ended = 0;
    double position[3] = {0, 0, 0};
    float orientation[4] = {0, 0, 0, 1};
    uint8_t flags = 0;
    uint16_t visualArgs[3] = {0, 0, 0};
    uint8_t visualBytes[3] = {0, 0, 0};
};

class CHandlerTracker : public CObjectTracker
{
public:
    CHandlerTracker(CRecorder* recorder, int32_t index) : CObjectTracker(recorder, index) {}

    int32_t writeState(CMemStream& stream) override;
    void readState(CMemStream& stream) override;
    void onObjectBound() override;
    bool attach(CMemStream* initRecord) override;
    void release() override;
    STrackerInit* getInitRecord() override { return &m_init; }
    uint32_t getConfigHash() const override { return 0; }
    virtual void writeItem(CMemStream& stream, int32_t index);
    virtual void readItem(CMemStream& stream, int32_t index);
    virtual void onItemRemoved(int32_t index) { (void)index; }

    const SHandlerInit& getInit() const { return m_init; }
    CBatchHandler* getHandler() const { return m_pHandler; }
    void clearHandler(const CBatchHandler* handler)
    {
        if (m_pHandler == handler)
            m_pHandler = nullptr;
    }
    const std::vector<SHandlerItemState>& getPlaybackItems() const { return m_playbackItems; }
    size_t getTrackedItemCount() const { return m_trackedItems.size(); }

    // A recorded item: its pool slot, its global id and whether its first
    // record is still to be written.
    struct STrackedItem
    {
        int32_t itemId;
        int32_t globalId;
        uint8_t isNew;
    };
    // The item of a live index (in the handler's live order).
    const STrackedItem& getTrackedItem(int32_t index) const { return m_trackedItems[static_cast<size_t>(index)]; }

private:
    void bindHandler();

    SHandlerInit m_init;
    CBatchHandler* m_pHandler = nullptr;
    std::vector<STrackedItem> m_trackedItems;
    std::vector<SHandlerItemState> m_playbackItems;
};

class CHandlerRecorder : public CRecorder
{
public:
    explicit CHandlerRecorder(CRecorderFactorySim* factory);

    // The batch factory's handlers while the track info's graphicsFX is set.
    int32_t getObjectCount() override;
    void beginEnumeration() override { m_iCursor = 0; }
    void nextObject() override { ++m_iCursor; }
    int32_t getCurrentObjectId() override;
    std::unique_ptr<CObjectTracker> createTracker(int32_t id) override;
    std::unique_ptr<CObjectTracker> createPlaybackObject() override;
    void removePlaybackObject(std::unique_ptr<CObjectTracker> tracker) override;

    CBatchFactory* getBatchFactory() const;
    static int32_t handlerId(int32_t index) { return (index + 40000) << 10; }

private:
    CRecorderFactorySim* m_pSim;
    int32_t m_iCursor = 0;
};

// A played item: the header, the recorded slot it follows and the index of
// its record in the tracker's list (a cache, -1 when unknown).
struct STrackHandlerItem
{
    SBatchItemHeader header;
    int32_t itemId;
    int32_t recordIndex;
};

class CTrackHandler : public TBatchHandlerClass<CTrackHandler>
{
public:
    static constexpr int32_t kItemSize = sizeof(STrackHandlerItem);

    CTrackHandler(CBatchFactory* factory, CBatchPool* pool) : TBatchHandlerClass(factory, pool, 0) {}
    ~CTrackHandler() override;

    bool updateItem(float dt, uint8_t* item) override;
    void initItem(uint8_t* item) override;
    void releaseAll() override;
    const char* getClassName() const override { return "CTrackHandler"; }

    void setTracker(CHandlerTracker* tracker) { m_pTracker = tracker; }
    // A tracker of its own: its creation record gives the looks of the
    // items made from now on.
    void bindTracker(CHandlerTracker* tracker)
    {
        m_pTracker = tracker;
        m_bNeedsInit = true;
    }
    CHandlerTracker* getTracker() const { return m_pTracker; }

private:
    CHandlerTracker* m_pTracker = nullptr; // not owned
    bool m_bNeedsInit = true;
};
} // namespace SimulationSystem
