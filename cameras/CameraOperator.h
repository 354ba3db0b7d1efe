#pragma once
// A camera operator (type 12): a camera rig the mission places. It keeps a
// placement (position, orientation, field of view) and a camera binding (a
// view of the camera manager, two object ids and a lock). Mission commands
// set the placement and hand the binding to the player's view, glide the
// rig to a new point or play a recorded camera path; while a path plays the
// rig follows it every tick and pushes its field of view to the current
// camera. Its monitor completes the mission's task once the path is played.
#include "objects/CameraRig.h"
#include "objects/CommandMonitor.h"
#include "world/MissionCommand.h"
#include "world/StaticBody.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CFGREADER;
class CNetPacket;

namespace SimulationSystem
{
// The mission commands a camera operator acts on, and the event that
// completes its task.
constexpr int32_t MSPM_EVENT_MOVETO = 8;
constexpr int32_t MSPM_CMD_SET_CAMERA_PARAMETER = 16;
constexpr int32_t MSPM_CMD_JUMPTO = 41;
constexpr int32_t MSPM_CMD_SET_CAMERA_PATH = 45;

// The operator's modes as its state record carries them.
constexpr int32_t CAMERA_OPERATOR_PLACEMENT = 1;
constexpr int32_t CAMERA_OPERATOR_PATH_FILE = 2;
constexpr int32_t CAMERA_OPERATOR_GLIDE = 3;

// The binding kind 7: the player looks out of the rig itself.
constexpr int32_t CAMERA_OPERATOR_OWN_VIEW = 7;

// A path file is a recording at 25 points a second.
constexpr float CAMERA_PATH_STEP = 0.04f;

// One point of a camera path. Its duration is the time from the previous
// point (0 for the first).
struct SCameraPathPoint
{
    double position[3] = {0, 0, 0};
    double orientation[4] = {0, 0, 0, 1}; // x, y, z, w
    float duration = 0;                   // seconds
    float speed = 0;
    float fov = 0; // degrees
};

// The operator's replicated state record, 208 bytes, little-endian:
//   0 i32 mode (1 placement, 2 path file, 3 glide target)
//   4 char[128] path file name, zero unless mode 2 and shorter than 128
// 136 f64[3] position            160 f32[4] orientation (x, y, z, w)
// 176 f32 mode 3: last segment's duration   180 f32 speed   184 f32 fov (degrees)
// 188 i32 camera type            192 i32 first id   196 i32 second id
// 200 u8 lock   201 u8 apply   202 u8[5] coalitions 0 to 4 allowed   207 pad
struct SCameraOperatorState
{
    int32_t mode = 0;
    char pathFile[128] = {};
    double position[3] = {0, 0, 0};
    float orientation[4] = {0, 0, 0, 1};
    float duration = 0;
    float speed = 0;
    float fov = 0;
    int32_t cameraType = 0;
    int32_t firstId = 0;
    int32_t secondId = 0;
    uint8_t lock = 0;
    uint8_t apply = 0;
    uint8_t coalitions[5] = {};

    static constexpr size_t kSize = 208;
    void write(uint8_t out[kSize]) const;
    static SCameraOperatorState read(const uint8_t in[kSize]);
};

class CCameraOperator : public CStaticBody, public IMissionCameraRig
{
public:
    CCameraOperator(int32_t gid, uint32_t networkType, ISimulationHost* owner);
    ~CCameraOperator() override;

    // The static body's init, then placement mode, no binding, not
    // playing, a field of view of 90 degrees and speed 0.
    bool init(CFGREADER* config, const SObjectAttr& attributes) override;
    // Sets both the placement and the current position.
    void setPosition(const double position[3]) override;
    // The world building's orientation angles (setOrientationAngles).
    void setOrientation(const float angles[4]) override;
    // The static body's update, then the path while it plays.
    void update(float dt) override;
    void fillRootRenderState(SBodyRenderRecord& record) override;
    void interpolateNetState(SBodyRenderRecord& record) override { fillRootRenderState(record); }
    // The mission's commands (WAYTO, SET_CAMERA_PARAMETER, SET_CAMERA_PATH).
    void propagateCommand(const SScenarioMessage* command) override;
    void writeStaticState(CNetPacket* packet) override;
    void readStaticState(CNetPacket* packet) override;
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CCameraOperator"; }

    // IMissionCameraRig
    void setFov(double degrees) override { m_dFov = degrees; }
    void addCoalition(int32_t coalition) override;

    // The current orientation from the angle vector (-a0, -a2, a1), turned
    // about x, then z, then y.
    void setOrientationAngles(float a0, float a1, float a2);
    void getState(SCameraOperatorState& out) const;
    void loadPathFile(const char* name);
    void readPathBlock(const CFGREADER& block);
    // A two-point path from where the rig is now to the target.
    void moveTo(const double position[3], const float orientation[4], float speed, float fov);
    // Plays the path from its first point; a path of fewer than two points
    // has nothing to play: the rig takes its point (when it has one) and
    // the path is done at once.
    void startPath();
    void advancePath(float dt);
    // A started path has been played to its end.
    bool isPathDone() const { return m_bPathDone != 0; }
    void applyCamera(int32_t type, int32_t firstId, int32_t secondId, bool lock);
    bool hasCoalition(int32_t coalition) const;

    const double* getCurrentPosition() const { return m_CurrentPosition; }
    const float* getCurrentOrientation() const { return m_CurrentOrientation; }
    const double* getBasePosition() const { return m_BasePosition; }
    const float* getBaseOrientation() const { return m_BaseOrientation; }
    double getFov() const { return m_dFov; }
    double getSpeed() const { return m_dSpeed; }
    int32_t getMode() const { return m_iMode; }
    int32_t getCameraType() const { return m_iCameraType; }
    int32_t getFirstId() const { return m_iFirstId; }
    int32_t getSecondId() const { return m_iSecondId; }
    bool isLocked() const { return m_bLock != 0; }
    bool isPlaying() const { return m_bPlaying != 0; }
    double getElapsed() const { return m_dElapsed; }
    const std::string& getPathFile() const { return m_sPathFile; }
    const std::vector<SCameraPathPoint>& getPath() const { return m_Path; }
    const std::vector<int32_t>& getCoalitions() const { return m_Coalitions; }

private:
    void setCurrentFromPoint(const SCameraPathPoint& point);
    // The field of view to the current camera while it shows this rig's
    // binding.
    void pushFov();
    ICameraRigViews* views() const;

    double m_BasePosition[3] = {0, 0, 0};
    float m_BaseOrientation[4] = {0, 0, 0, 1};
    double m_CurrentPosition[3] = {0, 0, 0};
    float m_CurrentOrientation[4] = {0, 0, 0, 1};
    double m_dSpeed = 0;
    double m_dFov = 90;
    int32_t m_iMode = CAMERA_OPERATOR_PLACEMENT;
    int32_t m_iCameraType = 0;
    int32_t m_iFirstId = 0;
    int32_t m_iSecondId = 0;
    uint8_t m_bLock = 0;
    uint8_t m_bApply = 0;
    uint8_t m_bPlaying = 0;
    uint8_t m_bPathDone = 0;
    double m_dElapsed = 0;
    std::string m_sPathFile;
    std::vector<SCameraPathPoint> m_Path;
    std::vector<int32_t> m_Coalitions;
};

// The operator's command monitor: hands it the mission's camera commands
// and completes a task on its channel once the operator's path is played.
class CCameraOperatorMonitor : public CCommandMonitor
{
public:
    static constexpr int kChannels = 3;
    // The command table ids that take the key of the last completed task
    // of channel 0, 1 and 2.
    static constexpr int32_t kCompletedKeyCommand = 10001;

    CCameraOperatorMonitor(int32_t gid, ISimulationHost* owner) : CCommandMonitor(gid, owner, 0) {}
    ~CCameraOperatorMonitor() override;
    // A command that wants completion takes channel 0; WAYTO,
    // SET_CAMERA_PARAMETER, JUMPTO and SET_CAMERA_PATH go to the operator.
    void onMissionCommand(int32_t sourceKey, const SScenarioMessage* message) override;
    // The script's step, then each channel, then the completion reports.
    void simulate(float dt) override;
    // Completes the channel's task once the operator's path is done.
    void stepChannel(int channel);
    // Ends the channel's task with the result record (null: cancelled).
    void completeTask(int channel, const uint8_t* result);
    bool isChannelBusy(int channel) const { return m_Channels[channel].activeKey >= 0; }
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CCameraOperatorMonitor"; }

    static constexpr size_t kRecordSize = 152;

private:
    struct STaskChannel
    {
        alignas(8) uint8_t task[kRecordSize] = {};
        alignas(8) uint8_t result[kRecordSize] = {};
        int32_t completedKey = -1;
        int32_t activeKey = -1;
    };
    STaskChannel m_Channels[kChannels];
};
} // namespace SimulationSystem
