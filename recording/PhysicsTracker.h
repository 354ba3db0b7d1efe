#pragma once
// The physics bodies of a simulation track: the recorder (index 0), the
// tracker of one body and its creation record.
//
// Creation record (little-endian; a text is uint8 n, n bytes, a zero byte):
//   uint32 configHash, closeSphere, keyframeGroup, animation; uint16
//   imageAttr; int16 country, cockpitArg; uint8 isStatic; texts objectName
//   (at most 31 bytes), title (31), skinName (63), soundFile (63),
//   typeCodeText (31), configFile; uint8 image count, per image in index
//   order: int32 index, uint8 visible, imageValue, imageState, isEffect,
//   text model file (79).
//
// State block: uint16 flags, then the groups of the set flags in this order:
//   0x0004 int32 parent id (-1 none), uint8 attach site
//   0x0001 3 x float64 absolute position
//   0x0002 2 x uint32 packed orientation (x | y << 16, z | w << 16, each
//          trunc(q x 32767) clamped to +-32767)
//   0x0008 3 x float32 centre of mass
//   0x0010 3 x int16 position change in 1/4096 m
//   0x0020 uint32 info flags, uint32 local flags
//   0x0040 uint8 inactive, int16 radius in cm
//   0x0080 uint8 n + skin name, uint8 m + title, uint32 animation, uint16
//          image attribute bits
//   0x0100 decal block: uint8 tag 4, uint16 length, uint8 add counter,
//          uint8 clear counter, per changed slot uint8 index (0 to 3) and
//          its 56 bytes (int16 id, uint8 kind, uint8 0, float32 size, then
//          position, inward normal, second direction and stretch as three
//          float32 each)
// The position is absolute every 50 ticks of the body's age, when a change
// exceeds 32767/4096 m, and every tick for the player's root body seen
// through a camera of kind 14; otherwise it is the rounded change from the
// position the playback holds (the last absolute one plus the changes
// since), so the playback keeps every body to 1/8192 m on each axis.
//
// Channels: 0 (width 4, period 2) animation arguments as id << 2 | code
// (1 smoothed, 2 cyclic); 1 (width 2, period 2) their values scaled to
// 0..65535; with sound recorded (the header's soundFX), 2 (width 2, period
// 5) and 3 (width 2, period 2, or 1 from soundFX 2) the sound commands
// 5000 to 9999 without and with the dispatch flag: n, n pairs (key,
// flags), n values x 20.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "objects/DecalsContainer.h"
#include "recording/ObjectTracker.h"
#include "recording/Recorder.h"

namespace SimulationSystem
{
class CPhysicsBody;
class CRecorderFactorySim;
class CTrackBody;

constexpr uint16_t PHYS_POSITION = 0x0001;
constexpr uint16_t PHYS_ORIENTATION = 0x0002;
constexpr uint16_t PHYS_PARENT = 0x0004;
constexpr uint16_t PHYS_CENTER_OF_MASS = 0x0008;
constexpr uint16_t PHYS_POSITION_CHANGE = 0x0010;
constexpr uint16_t PHYS_FLAGS = 0x0020;
constexpr uint16_t PHYS_INACTIVE = 0x0040;
constexpr uint16_t PHYS_APPEARANCE = 0x0080;
constexpr uint16_t PHYS_DECALS = 0x0100;

constexpr uint8_t PHYS_CHANNEL_ARG_IDS = 0;
constexpr uint8_t PHYS_CHANNEL_ARG_VALUES = 1;
constexpr uint8_t PHYS_CHANNEL_SOUND = 2;
constexpr uint8_t PHYS_CHANNEL_FLAGGED_SOUND = 3;

// Position changes are in 1/4096 m; an absolute position every 50 ticks.
constexpr double PHYS_POSITION_UNITS = 4096.0;
constexpr int32_t PHYS_ABSOLUTE_PERIOD = 50;
constexpr int32_t PHYS_FORCED_CAMERA_KIND = 14;
constexpr uint8_t PHYS_DECAL_TAG = 4;
constexpr size_t PHYS_DECAL_SLOT_BYTES = 56;

// Quaternion component codes of the packed orientation.
int16_t physOrientationCode(float component);
void physPackOrientation(const float q[4], uint32_t words[2]);
void physUnpackOrientation(const uint32_t words[2], float q[4]);

struct SPhysicsImage
{
    int32_t index = 0;
    uint8_t visible = 0;
    uint8_t imageValue = 0;
    uint8_t imageState = 255;
    uint8_t isEffect = 0;
    std::string file;
};

struct SPhysicsInit : STrackerInit
{
    uint32_t configHash = 0;
    uint32_t animation = 0;
    uint32_t keyframeGroup = 0;
    uint32_t closeSphere = 0;
    std::string objectName;
    std::string title;
    std::string skinName;
    std::string typeCodeText;
    std::string soundFile;
    std::string configFile;
    uint16_t imageAttr = 0;
    int16_t country = 0;
    int16_t cockpitArg = -1;
    uint8_t isStatic = 0;
    std::map<int32_t, SPhysicsImage> visualImages;

    void write(CMemStream& stream) const override;
    void read(CMemStream& stream) override;
};

// One argument of the decoded lists.
struct STrackArgument
{
    int32_t argId = 0;
    float value = 0;
    float previousValue = 0;
    uint16_t flags = 0;
};
using TTrackArguments = std::vector<STrackArgument>;

// A sound channel's list (n, n pairs of key and flags, n values x 20) back
// into arguments; a list shorter than its count gives none.
void decodeSoundList(const std::vector<int32_t>& list, TTrackArguments& out);
// The arguments as such a list, appended; nothing without arguments.
void encodeSoundList(const TTrackArguments& arguments, std::vector<int32_t>& list);

class CPhysicsTracker : public CObjectTracker
{
public:
    CPhysicsTracker(CRecorder* recorder, int32_t id) : CObjectTracker(recorder, id) {}

    int32_t writeState(CMemStream& stream) override;
    void encodeChannels(uint8_t kind, std::vector<int32_t>& list) override;
    void readState(CMemStream& stream) override;
    void decodeChannels(uint8_t kind, const std::vector<int32_t>& list) override;
    void onObjectBound() override;
    void setupChannels() override;
    bool attach(CMemStream* initRecord) override;
    STrackerInit* getInitRecord() override { return &m_init; }
    void detach() override;

    // The decoded state the playback body reads.
    const double* getPosition() const { return m_position; }
    const float* getOrientation() const { return m_orientation; }
    const float* getCenterOfMass() const { return m_centerOfMass; }
    int32_t getParentId() const { return m_iParentId; }
    uint8_t getAttachSite() const { return m_uAttachSite; }
    uint32_t getInfoFlags() const { return m_uInfoFlags; }
    uint32_t getLocalFlags() const { return m_uLocalFlags; }
    bool isInactive() const { return m_uInactive != 0; }
    float getRadius() const { return m_fRadius; }
    const TTrackArguments& getArgumentList() const { return m_arguments; }
    const TTrackArguments& getSoundArguments() const { return m_soundArguments; }
    const TTrackArguments& getFlaggedSoundArguments() const { return m_flaggedSoundArguments; }
    const SPhysicsInit& getInit() const { return m_init; }
    // Null until the first decal block.
    const std::shared_ptr<SDecalBatch>& getDecalCopy() const { return m_pDecalCopy; }
    CPhysicsBody* getBody() const { return m_pBody; }

private:
    // The header's sound setting of the factory (recording: the track
    // info's; playback: the file's).
    uint8_t soundSetting() const;
    void writeDecals(CMemStream& stream, const SDecalBatch& batch);
    void readDecals(CMemStream& stream);

    SPhysicsInit m_init;
    CPhysicsBody* m_pBody = nullptr;
    double m_position[3] = {0, 0, 0};
    float m_orientation[4] = {0, 0, 0, 1};
    float m_centerOfMass[3] = {0, 0, 0};
    int32_t m_iParentId = -1;
    uint8_t m_uAttachSite = 0;
    uint32_t m_packedOrientation[2] = {0, 0};
    uint32_t m_uInfoFlags = 0;
    uint32_t m_uLocalFlags = 0;
    uint8_t m_uInactive = 0;
    float m_fRadius = 0;
    std::shared_ptr<SDecalBatch> m_pDecalCopy;
    TTrackArguments m_arguments;
    TTrackArguments m_soundArguments;
    TTrackArguments m_flaggedSoundArguments;
};

// Records the bodies of the thread's object list (without the track info's
// groundUnits, no ground or naval vehicle); plays them as track bodies.
class CPhysicsRecorder : public CRecorder
{
public:
    explicit CPhysicsRecorder(CRecorderFactorySim* factory);

    int32_t getObjectCount() override;
    void beginEnumeration() override;
    void nextObject() override;
    int32_t getCurrentObjectId() override;
    std::unique_ptr<CObjectTracker> createTracker(int32_t id) override;
    std::unique_ptr<CObjectTracker> createPlaybackObject() override;
    void removePlaybackObject(std::unique_ptr<CObjectTracker> tracker) override;
    bool readFrame() override;

    // A played body changes its parent (-1: none) after this frame; a later
    // request of the same body replaces it. Parents are looked up by their
    // recorded id, again after every frame until they exist.
    void queueAttachment(CPhysicsBody* body, int32_t parentId, int8_t site);
    size_t getPendingAttachmentCount() const { return m_pendingAttachments.size(); }

    static bool isGroundOrNavalVehicleType(int32_t type);

private:
    struct SPendingAttachment
    {
        int32_t parentId;
        int8_t site;
    };
    bool skipped(int32_t index) const;
    void applyAttachments();

    CRecorderFactorySim* m_pSim;
    int32_t m_iCursor = -1;
    std::map<CPhysicsBody*, SPendingAttachment> m_pendingAttachments;
};
} // namespace SimulationSystem
