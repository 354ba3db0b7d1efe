#pragma once
// What the simulation thread asks of the parts of the world it drives but
// does not own the code of: the body-pair contact registry, the track
// recorder factories and the camera manager. The thread
// holds each through a pointer that is null until that part is installed;
// every call is skipped while it is null.
#include "simulation/ViewState.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace SimulationSystem
{
class CGameObject;
class CPhysicsBody;
struct SContactPoint;

// Contacts of body pairs kept across steps.
class IContactRegistry
{
public:
    virtual ~IContactRegistry() = default;
    virtual void beginPass() = 0;
    // Drops the kept contacts of every pair not met in this pass.
    virtual void endPass() = 0;
    // Rewrites the buffer with the contacts of the pair to apply; their number.
    virtual int32_t filterContacts(CPhysicsBody* a, CPhysicsBody* b, SContactPoint* contacts, int32_t count,
                                   int32_t capacity) = 0;
    // Forgets every pair in which the object takes part.
    virtual void onBodyRemoved(CGameObject* object) = 0;
};

// One track recorder factory (simulation track, camera recording, camera
// playback).
class IRecorderFactory
{
public:
    virtual ~IRecorderFactory() = default;
    // Opens the track file for writing (recording) or reading (playback);
    // false when it cannot be opened.
    virtual bool openTrack(const std::string& path, bool write) = 0;
    // The mission file named in the header of the track open for playback.
    virtual std::string getTrackMissionName() const = 0;
    // A track file is open, for recording or for playback.
    virtual bool isOpen() const = 0;
    virtual bool isRecording() const = 0;
    // Ticks written, or read so far.
    virtual int32_t getTickCount() const = 0;
    // Total ticks of the open track (its header).
    virtual int32_t getTrackLength() const = 0;
    // Bytes written to the track file so far.
    virtual int64_t getFileLength() const = 0;
    // Reads or writes one frame of every recorder; false at the end of a
    // played track.
    virtual bool tick() = 0;
    // Ends recording or playback and closes the file.
    virtual void closeTrack() = 0;
    virtual void onObjectRemoved(int32_t gid) = 0;
    // Restarts a playback at its first tick; its playback objects go, and
    // the next ticks create them anew.
    virtual void rewindPlayback() {}
};

class CSimulationThread;

// The track recorder factories of one simulation thread, installed in its
// recorder slots while this object lives. The thread makes it at
// construction through the maker installed for the process (none: the
// thread records nothing) and destroys it at its end.
class IRecorderSet
{
public:
    virtual ~IRecorderSet() = default;
};
using RecorderSetMaker = IRecorderSet* (*)(CSimulationThread& thread);
void setRecorderSetMaker(RecorderSetMaker maker);
RecorderSetMaker getRecorderSetMaker();

class ICameraManager;
// The camera manager of a mission, made by every thread at mission start
// from the maker installed for the process (none: the thread keeps the one
// its owner installed, or has no cameras) and deleted at mission stop.
using CameraManagerMaker = ICameraManager* (*)(CSimulationThread& thread);
void setCameraManagerMaker(CameraManagerMaker maker);
CameraManagerMaker getCameraManagerMaker();

// The cameras of the player's views.
class ICameraManager
{
public:
    virtual ~ICameraManager() = default;
    // Mission start: flags 1 (settings switch 8) + 2 (the start record's
    // camera flag), whether a track plays, the view's aspect ratio.
    virtual void init(int32_t flags, bool playback, float aspectRatio) = 0;
    // Mission stop: every camera goes.
    virtual void shutdown() = 0;
    // Advances the cameras and replaces the view state from the current one.
    virtual void update(float dt, SViewState& view) = 0;
    // Re-reads the camera targets after a track seek.
    virtual void refreshAfterSeek() = 0;
    virtual void onObjectRemoved(CGameObject* object) = 0;
    virtual bool isFirstPersonView() const = 0;
    // The current camera (an identity for comparison; null without one)
    // and the object it follows (null without one).
    virtual const void* getCurrentCamera() const = 0;
    virtual CGameObject* getCurrentTarget() const = 0;
    // The kind number of the main camera (-1 without one) and whether it
    // has a target.
    virtual int32_t getMainCameraKind() const = 0;
    virtual bool mainCameraHasTarget() const = 0;
    // An explosion of that power and radius (metres) went off at the world
    // point: the view may shake.
    virtual void shakeByExplosion(const double position[3], float power, float radius)
    {
        (void)position;
        (void)power;
        (void)radius;
    }
    // The coalition the viewer belongs to (0: none), as the mission last
    // stored it.
    // Non-zero while the current view (of view kind 2) lets the local
    // player hear the radio.
    virtual int32_t getCurrentViewValue() const { return 0; }
    virtual int32_t getViewerCoalition() const { return 0; }
    virtual void setViewerCoalition(int32_t coalition) { (void)coalition; }
    // The game setting "camera/shake" (0..1), and the current camera's
    // head-shake amount that aircraft take: the shake amount, 0 for a
    // camera of kind 16.
    virtual void setShakeAmount(float amount) { (void)amount; }
    // The game setting "input/mouse_plane_control".
    virtual void setMouseControl(bool on) { (void)on; }
    virtual float getHeadShake() const { return 0; }
    // Whether the player may watch other players' craft (the console's
    // "AllowSpectator"); cameras without spectator views ignore it.
    virtual void setAllowSpectator(int32_t value) { (void)value; }
};

// The mission cuts its log into a part every this many ticks.
constexpr uint32_t MISSION_LOG_PART_TICKS = 1500;

// The name of a mission's report parts: "missionReport(<local date and
// time>)", the part's index in brackets after it.
std::string missionReportName(std::time_t when);

// The mission log manager: texts it keeps per id.
class IMissionLogManager
{
public:
    virtual ~IMissionLogManager() = default;
    // Forgets the id in the text and binary loggers.
    virtual void removeEntry(int32_t gid) = 0;
    // The text kept for the id; empty when none.
    virtual std::string getEntryText(int32_t id) const = 0;
    // The type of the mission being logged (0 without a mission).
    virtual void setMissionType(int32_t type) { (void)type; }
    // One event record (2080 bytes, its kind in the first 32-bit word).
    virtual void logEvent(const uint8_t* record, size_t size)
    {
        (void)record;
        (void)size;
    }
    // A mission of that type starts: the logs begin anew.
    virtual void reset(int32_t missionType) { (void)missionType; }
    // Writes the events since the last part under the name (kind 1: the
    // mission's last part).
    virtual void writeLogPart(int32_t partIndex, const std::string& name, int32_t kind)
    {
        (void)partIndex;
        (void)name;
        (void)kind;
    }
    // The mission's next part: "missionReport(<local date_time of its first
    // part>)[<index from 0>]"; kind 1 for the part at the mission's end.
    virtual void writeNextLogPart(int32_t kind) { (void)kind; }
    // The reply text of a part (-1: of every part).
    virtual void setEntryText(int32_t partIndex, const std::string& text)
    {
        (void)partIndex;
        (void)text;
    }
};

// The chat object (a registered object of type 24) as the thread's system
// texts use it.
class IGameChat
{
public:
    virtual ~IGameChat() = default;
    // A system text key ("sys...", arguments after ';') from sender to
    // every player.
    virtual void sendSystemText(const char* text, const char* sender) = 0;
    // A server writes every chat line to this file from now on; false when
    // it cannot be opened.
    virtual bool openChatLog(const std::string& path) = 0;
    // The local player's craft is of that country: the chat's coalition
    // follows it.
    virtual void updateCoalition(int32_t country) { (void)country; }
};

// A camera operator (a registered object of type 38, the robot camera, or
// 43, the mouse-control camera) as the player's input drives it. Axis
// values run from -1 to 1; 1 is the smallest angle.
class ICameraOperator
{
public:
    virtual ~ICameraOperator() = default;
    // Its target changed since its last update.
    virtual bool hasNewTarget() const = 0;
    virtual double getZoomAxis() const = 0;
    virtual void setZoomFromAxis(double value) = 0;
    virtual double getHeadAxis() const = 0;
    virtual void setHeadFromAxis(double value) = 0;
    virtual void setFreeLook(bool on) = 0;
};
} // namespace SimulationSystem
