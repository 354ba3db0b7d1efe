#pragma once
// The mission object of a simulation track: the recorder (index 1), the
// tracker and the playback mission.
//
// Creation record: int16 the local player's country (-1 unset).
// State block (little-endian): uint8 flags, then the groups of the set
// flags in this order, then always float32 the mission's time of day in
// hours:
//   0x01 the mission's messages to the game thread since the last block:
//        uint16 count, per message uint32 kind, uint32 first and second
//        value, uint32 length L, L bytes.
//   0x02 the mission's static damage table when it changed: uint16 count,
//        per entry (in key order) int32 static id, int16 part, two zero
//        bytes, int16 trunc(clamp(level x 32767, -32767, 32767)).
//   0x04 damaged statics of the mission's blocks, bridges and airfields
//        (object types 1, 5, 9, in that order): per type uint16 count, per
//        static int32 id, uint16 m, m items of uint16 part and uint8 level
//        (trunc(level x 255)). Written in the first block and whenever a
//        level changed; a static of those types not listed is intact.
//   0x08 ground images the explosions made: uint16 count, per image int32
//        id, uint8 n, n bytes of its model name, three float64 position,
//        three float32 orientation angles.
//   0x10 ground images gone: uint16 count, count int32 ids.
//   0x20 tree pose changes: uint16 count, count 12-byte records: uint32
//        block (column | row << 16), uint32 pose word, uint8 the tree's
//        index bits 0 to 7, uint8 its bits 8 to 15, two zero bytes.
// Channel 0 (width 2, period 50): the mission's sound indicators 5000 to
// 9999, as the physics sound channels (n, n pairs key and flags, n values
// x 20).
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/common/AsyncMessageQueue.h"

#include "recording/ObjectTracker.h"
#include "recording/PhysicsTracker.h"
#include "recording/Recorder.h"
#include "simulation/MissionIndicators.h"
#include "objects/Simulated.h"

namespace MissionManagerSpace
{
class MissionManager;
}
namespace SoundEngine
{
class ISoundObject;
}

namespace SimulationSystem
{
class CGameMission;
class CRecorderFactorySim;
class CSimulationThread;
class CTrackMission;

constexpr uint8_t MISSION_MESSAGES = 0x01;
constexpr uint8_t MISSION_STATIC_DAMAGE = 0x02;
constexpr uint8_t MISSION_DAMAGED_STATICS = 0x04;
constexpr uint8_t MISSION_GROUND_IMAGES_MADE = 0x08;
constexpr uint8_t MISSION_GROUND_IMAGES_GONE = 0x10;
constexpr uint8_t MISSION_TREE_ROTATIONS = 0x20;
// The mission library's object type of a ground image.
constexpr int32_t MISSION_GROUND_IMAGE_TYPE = 7;
constexpr uint8_t MISSION_CHANNEL_SOUND = 0;
constexpr int32_t MISSION_SOUND_PERIOD = 50;

struct SMissionInit : STrackerInit
{
    int16_t playerCountry = -1;
    void write(CMemStream& stream) const override;
    // Only when the stream has the bytes.
    void read(CMemStream& stream) override;
};

// During playback its message queue holds the recorded mission messages
// for the playback mission to hand on.
class CMissionTracker : public CObjectTracker, public CAsyncMessageQueue
{
public:
    CMissionTracker(CRecorder* recorder, int32_t id) : CObjectTracker(recorder, id) {}
    ~CMissionTracker() override;

    int32_t writeState(CMemStream& stream) override;
    void encodeChannels(uint8_t kind, std::vector<int32_t>& list) override;
    void readState(CMemStream& stream) override;
    void decodeChannels(uint8_t kind, const std::vector<int32_t>& list) override;
    void onObjectBound() override;
    void setupChannels() override;
    bool attach(CMemStream* initRecord) override;
    // The tree pose copies go.
    void release() override { m_rotationCopy.clear(); }
    STrackerInit* getInitRecord() override { return &m_init; }

    const SMissionInit& getInit() const { return m_init; }
    const TTrackArguments& getSoundArguments() const { return m_soundArguments; }
    // The time of day last read (hours), handed out once: -1 afterwards.
    float takeLandscapeTime();
    int32_t getFramesWritten() const { return m_iFramesWritten; }
    // Playback: the ground images made for the recorded ones (recorded id
    // to the mission id, -1 when it could not be made); they all go.
    const std::map<int32_t, int32_t>& getCreatedStatics() const { return m_createdStatics; }
    void removeCreatedStatics();

    // The damaged parts of the mission's statics of types 1, 5 and 9: per
    // type, per damaged static, its (part, level byte) items.
    using TDamageItems = std::vector<std::pair<uint16_t, uint8_t>>;
    using TDamageDump = std::vector<std::map<int32_t, TDamageItems>>;
    static TDamageDump collectDamage(MissionManagerSpace::MissionManager& manager);
    // Applies a dump: every damaged static of those types is repaired, then
    // the listed ones take their levels.
    static void applyDamage(MissionManagerSpace::MissionManager& manager, const TDamageDump& dump);

private:
    struct SRotationChange
    {
        uint32_t block;
        uint32_t angle;
        uint16_t tree;
    };
    MissionManagerSpace::MissionManager* missionManager() const;
    CSimulationThread* thread() const;
    // The ground images of the terrain array now: those new since the last
    // call, and those gone; the set follows.
    void collectGroundImages(std::vector<int32_t>& made, std::vector<int32_t>& gone);
    void writeMessages(CMemStream& stream);
    void writeStaticDamage(CMemStream& stream);
    void writeGroundImages(CMemStream& stream, const std::vector<int32_t>& made);
    bool readMessages(CMemStream& stream);
    bool readStaticDamage(CMemStream& stream);
    bool readGroundImages(CMemStream& stream);
    bool readGroundImagesGone(CMemStream& stream);
    // The changed tree poses since the last call; the copies follow.
    std::vector<SRotationChange> collectRotationChanges(MissionManagerSpace::MissionManager& manager);
    static void applyRotationChanges(MissionManagerSpace::MissionManager& manager, CMemStream& stream, uint16_t count);

    SMissionInit m_init;
    CGameMission* m_pMission = nullptr;
    std::vector<SStructMessage> m_messages;
    std::map<std::pair<int32_t, int16_t>, float> m_staticDamageCopy;
    std::set<int32_t> m_groundImageIds;
    std::map<int32_t, int32_t> m_createdStatics;
    TDamageDump m_damageCopy;
    std::map<int64_t, std::vector<uint32_t>> m_rotationCopy;
    TTrackArguments m_soundArguments;
    float m_fLandscapeTime = -1;
    int32_t m_iFramesWritten = 0;
};

class CMissionRecorder : public CRecorder
{
public:
    explicit CMissionRecorder(CRecorderFactorySim* factory);

    // The mission object, when there is one.
    int32_t getObjectCount() override;
    int32_t getCurrentObjectId() override;
    std::unique_ptr<CObjectTracker> createTracker(int32_t id) override;
    std::unique_ptr<CObjectTracker> createPlaybackObject() override;
    void removePlaybackObject(std::unique_ptr<CObjectTracker> tracker) override;

private:
    CRecorderFactorySim* m_pSim;
};

// The playback mission: shows the recorded player's side and drives the
// mission's sound script ("sound_script") from the recorded indicators.
class CTrackMission : public CSimulated
{
public:
    CTrackMission(int32_t gid, ISimulationHost* owner);
    ~CTrackMission() override;

    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    bool uninit() override;
    void simulate(float timeStep) override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CTrackMission"; }

    void setTracker(CMissionTracker* tracker) { m_pTracker = tracker; }
    CMissionTracker* getTracker() const { return m_pTracker; }
    const CMissionIndicators& getSoundVariables() const { return m_soundVars; }
    // The recorded time of day (hours) last taken; -1 before the first.
    float getTimeOfDay() const { return m_fTimeOfDay; }
    int32_t getTicks() const { return m_iTicks; }

private:
    CMissionTracker* m_pTracker = nullptr; // not owned
    SoundEngine::ISoundObject* m_pSound = nullptr;
    CMissionIndicators m_soundVars;
    float m_fTimeOfDay = -1;
    int32_t m_iTicks = 0;
};
} // namespace SimulationSystem
