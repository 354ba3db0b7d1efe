#pragma once
// The input library as the game drives it: the input interface (window,
// devices, exclusive mode, the headset, listeners of input events) and the
// input buffer of named controls the game reads each frame. No keyboard or
// joystick is read here: controls keep the values a test feeds them, or the
// events of the scripted device (ScriptedDevice.h). The library registers
// with the loader under LIBRARY; its entry "create" makes the interface.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/common/AsyncMessageQueue.h"
#include "platform/input/InputMap.h"
#include "platform/input/ScriptedDevice.h"
#include "platform/math/Transform.h"
#include "platform/win/Types.h"

namespace inputinterface
{
class InputBuffer;
}

namespace input
{
inline constexpr const char* LIBRARY = "input";
inline constexpr const char* ENTRY_CREATE = "create";
// The setting that names the scripted device's script (startup.cfg:
// "input { script = "Input/drive.txt" }"); empty or absent for none.
inline constexpr const char* SETTING_SCRIPT = "input\\script";

// The VR headset; the stand-in has none.
class IHMD
{
public:
    virtual ~IHMD() = default;
    // The render size the headset wants for an output of width x height.
    virtual void getRenderSize(int32_t width, int32_t height, int32_t& renderWidth, int32_t& renderHeight) = 0;
    // Distance between the eyes (m) and the lens's chromatic correction.
    virtual float getEyeDistance() = 0;
    virtual float getChromatic() = 0;
    // Whether the frame needs the system's post effect for the lenses.
    virtual bool wantsSystemPostEffect() = 0;
    // The display's field of view (radians) that a full head zoom-out shows;
    // a headset that does not report one shows 90 degrees.
    virtual float getFieldOfView() { return 1.5707964f; }
    // The frame's rendering: the player's scale of the eye distance
    // ("graphics\OR_SIPDC") and the per-eye view data the scene manager
    // draws each eye with (null: the headset gives none).
    virtual void setEyeDistanceScale(float scale) { (void)scale; }
    virtual const void* getEyeRecord() { return nullptr; }
    // What a scene with its own camera (the menu scenes) places its eyes
    // with: the eye separation (m), the toe-in angle between the eyes
    // (radians), the head pose (4 x 4 doubles, row by row, translation in
    // the fourth row), the aspect of one eye and its projection offset
    // (horizontal, vertical).
    virtual float getEyeSeparation() { return getEyeDistance(); }
    virtual float getEyeToeIn() { return 0.0f; }
    virtual void getHeadPose(double pose[16])
    {
        Math::setIdentity4(pose);
    }
    virtual float getAspect() { return 1.0f; }
    virtual void getProjectionOffset(float offset[2]) { offset[0] = offset[1] = 0.0f; }
    // The player's "ResetHMD": the head's present orientation becomes the
    // headset's straight ahead.
    virtual void resetOrientation() {}
};

// A headset of the OpenVR kind: the finished eye images are handed to it,
// each with its texture bounds (u0, v0, u1, v1).
class CHMDOpenVR : public IHMD
{
public:
    virtual void submitEye(int32_t eye, const void* image, const float bounds[4]) = 0;
};

// Told of every input event before the game reads the controls.
class IEventListener
{
public:
    virtual ~IEventListener() = default;
    virtual bool onInputEvent(uint32_t code, bool down) = 0;
};

class IInputInterface
{
public:
    virtual ~IInputInterface();

    void setWindow(HWND window) { m_hWindow = window; }
    HWND getWindow() const { return m_hWindow; }
    // Opens the devices with the flags and reads the input map at path;
    // false for an empty path. The scripted device opens when the setting
    // names a script.
    bool init(uint32_t flags, const std::string& mapPath);
    bool isInitialised() const { return m_bInitialised; }
    uint32_t getFlags() const { return m_uFlags; }
    const std::string& getMapPath() const { return m_sMapPath; }
    // The headset, or null when none is connected.
    virtual IHMD* getHeadset() { return nullptr; }
    // The start-up notifications: the game's services exist (1), the game
    // is ready (2).
    void notifyStartup() { ++m_iStartupNotifications; }
    int32_t getStartupNotifications() const { return m_iStartupNotifications; }
    void setActive(bool active) { m_bActive = active; }
    bool isActive() const { return m_bActive; }
    void setExclusive(bool exclusive) { m_bExclusive = exclusive; }
    bool isExclusive() const { return m_bExclusive; }
    bool isPointerInverted() const { return false; }
    bool isGuiPointerActive() const { return true; }
    // A game event injected by id, with a mode and a value; kept in order.
    // It also reaches the controls of that name: every input buffer bound
    // to this interface takes the events sent since its last step at its
    // next step (any thread may send; the buffer steps on its own).
    struct SEvent
    {
        int32_t id;
        int32_t mode;
        float value;
    };
    void sendEvent(const SEvent& event);
    const std::vector<SEvent>& getEvents() const { return m_Events; }
    // The number of events sent so far; events after it are "since".
    uint64_t getEventSequence() const;
    // The events sent after sequence number since (at most the last
    // ROUTED_EVENTS of them), in order; since becomes the current number.
    void takeEventsSince(uint64_t& since, std::vector<SEvent>& out) const;
    static constexpr size_t ROUTED_EVENTS = 256;
    void addListener(IEventListener* listener);
    void removeListener(IEventListener* listener);
    size_t getListenerCount() const { return m_Listeners.size(); }
    // Closes the devices; the interface may be deleted then.
    void release();
    // The scripted device opened by init (the setting "input\\script"), or
    // null when none is named or its script did not read.
    CScriptedDevice* getScriptedDevice() { return m_pScript.get(); }
    // Opens the scripted device on the script at path (a file of the data
    // folder); a script that does not read is refused with a trace line
    // naming its file and line, and no device is open. False then.
    bool openScript(const std::string& path);
    // The devices' part of an input buffer's step, before the buffer takes
    // the events sent: the scripted device sends what is due.
    void stepDevices(const inputinterface::InputBuffer& buffer);
    bool isReleased() const { return m_bReleased; }
    // Input action contexts by owner (1 the menus, 2 the chat window): the
    // context's name decides which actions pass, "all" every one. An owner
    // never set reads "all".
    void setActionContext(int32_t owner, const char* context);
    std::string getActionContext(int32_t owner) const;
    // The attached devices, one line "guid,model,configId" each ending in a
    // line feed, into buffer with a terminating zero, cut to fit size. No
    // device is read here: the list is what setDeviceList gave.
    void listDevices(char* buffer, size_t size) const;
    void setDeviceList(const std::string& lines) { m_sDevices = lines; }
    // A message of the game for the input devices: a code and a 2048-byte
    // buffer. No device reads it here; the last one is kept.
    void sendDeviceMessage(int32_t code, const uint8_t* buffer, size_t size)
    {
        m_iDeviceMessageCode = code;
        m_DeviceMessage.assign(buffer, buffer + size);
    }
    int32_t getDeviceMessageCode() const { return m_iDeviceMessageCode; }
    const std::vector<uint8_t>& getDeviceMessage() const { return m_DeviceMessage; }

private:
    std::map<int32_t, std::string> m_ActionContexts;
    std::string m_sDevices;
    HWND m_hWindow = nullptr;
    bool m_bInitialised = false;
    bool m_bReleased = false;
    uint32_t m_uFlags = 0;
    std::string m_sMapPath;
    int32_t m_iStartupNotifications = 0;
    bool m_bActive = false;
    bool m_bExclusive = false;
    std::vector<IEventListener*> m_Listeners;
    std::vector<SEvent> m_Events;
    mutable std::mutex m_EventMutex;
    std::deque<SEvent> m_Routed; // the latest ROUTED_EVENTS
    uint64_t m_uEventSequence = 0;
    int32_t m_iDeviceMessageCode = 0;
    std::vector<uint8_t> m_DeviceMessage;
    std::unique_ptr<CScriptedDevice> m_pScript;
};

// The key events of the keyboard, as the devices queue them for the UI: kind
// 0, param1 the key code, param2 non-zero while pressed, no data. The frame
// takes all of them at once.
extern CAsyncMessageQueue g_IEventsHolder;

// The published interface (the input library's global); null until the
// game publishes one.
extern IInputInterface* g_pInputInterface;

// Key scanning: the action mapper reports the next control the player
// operates to its listener.
class IKeyScanerEvents
{
public:
    virtual ~IKeyScanerEvents() = default;
    virtual void onScanText(const char* text) = 0;
    virtual void onScanIdle() = 0;
    // The scanned control's name.
    virtual void onScanControl(const char* name) = 0;
};

class CActionMapper
{
public:
    void setKeyScanListener(IKeyScanerEvents* listener) { m_pListener = listener; }
    IKeyScanerEvents* getKeyScanListener() const { return m_pListener; }
    // Waits for the next control the player operates.
    void startKeyScan() { m_bScanning = true; }
    bool isScanning() const { return m_bScanning; }
    // A device (or a test) operates a control: a running scan ends and its
    // listener hears the name; false when no scan ran.
    bool reportControl(const char* name);

    // Reads the map file at path ('\\' and '/' both separate folders) into
    // map, replacing it; false when the file cannot be read or is not a map.
    bool load(const std::string& path, SInputMap& map) const;
    // Writes map into the file at path; false when it cannot be written.
    bool save(const std::string& path, const SInputMap& map) const;
    // The id of a game event by name: the same name always has the same id,
    // ids count from 1 in the order names are first asked for. Any thread
    // may ask.
    int32_t getEventId(const std::string& name);
    // The name of an event id; empty for an id never given.
    std::string getEventName(int32_t id) const;

private:
    IKeyScanerEvents* m_pListener = nullptr;
    bool m_bScanning = false;
    mutable std::mutex m_IdMutex;
    std::map<std::string, int32_t> m_EventIds;
};

// The library's action mapper.
extern CActionMapper actionMapper;
// The entry: a new interface, owned by the caller. The argument is unused.
void* create(void*);
} // namespace input

#include "platform/input/InputBuffer.h"
