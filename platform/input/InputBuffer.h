#pragma once
// The input buffer: the named controls the game reads, over the input
// interface. Each control has a kind, an optional response curve file and
// its value object (a button's state byte or an axis value, see
// ControlValue.h). Controls are registered by name; several owners may
// register the same name and share its value object, which lives until the
// last of them unregisters it. Controls keep the values a test or the game
// feeds them, or the interface's devices send (the scripted device).
#include "platform/input/ControlValue.h"
#include "platform/input/HeadControl.h"
#include "platform/input/ResponseCurve.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace input
{
class IInputInterface;
}

namespace inputinterface
{
class InputBuffer
{
public:
    struct SControl
    {
        EControlKind kind;
        std::string curve; // response curve file, "" for none
        float value = 0.0f;
        uint8_t events = 0; // releases in bits 0-2, presses in bits 3-5, bit 6: release first
        std::shared_ptr<IControlValue> item; // the value object: a button or an axis by kind
        int32_t registrations = 0;
        bool routed = false; // the last step's events came from the interface

        IControlValue* getItem() const { return item.get(); }
    };

    // Binds the buffer to the interface (may be null) in that mode.
    bool init(input::IInputInterface* inputInterface, int32_t mode);
    bool isInitialised() const { return m_bInitialised; }
    int32_t getMode() const { return m_iMode; }
    // The buffer's serial number, new at each init (0 before the first):
    // the one a device follows.
    uint64_t getSerial() const { return m_uSerial; }

    // Registers the control (kind, name, response curve file or "") and
    // returns its value object; a name already registered gives its
    // existing object, or null when the kinds differ in value type (button
    // against axis). Null for an empty name. A curve file that cannot be
    // read leaves the control without a curve and is reported once.
    IControlValue* regControl(int32_t kind, const std::string& name, const std::string& curve = "");
    // One registration of the name fewer; the control is gone with the
    // last. False when the name is not registered.
    bool unRegControl(const std::string& name);
    // As regControl, but false for a name already registered.
    bool registerControl(const std::string& name, EControlKind kind, const std::string& curve = "");
    // Removes the control whatever its registrations.
    bool unregisterControl(const std::string& name);

    bool isRegistered(const std::string& name) const { return m_Controls.count(name) != 0; }
    const SControl* getControl(const std::string& name) const;
    // The control's value object, or null.
    IControlValue* getItem(const std::string& name) const;
    // The names in registration order.
    const std::vector<std::string>& getOrder() const { return m_Order; }
    // A test or device feeds a control: value and event byte; a button's
    // value object takes the event byte with bit 7 set while value > 0.5,
    // an axis's takes the value.
    void setControl(const std::string& name, float value, uint8_t events);
    // One input step: the interface's devices send what is due
    // (IInputInterface::stepDevices), then the game events sent to the
    // interface since the last step reach the controls of their names (a button counts the
    // presses and releases they make, an axis takes the last value; what
    // they made lasts this step); values a test fed stay.
    void update(float timeStep);
    uint32_t getUpdateCount() const { return m_uUpdates; }
    // Absolute snap mode of the head controls, as the current view asks.
    void setAbsoluteSnap(bool absolute) { m_bAbsoluteSnap = absolute; }
    bool isAbsoluteSnap() const { return m_bAbsoluteSnap; }
    // Keeps the view snaps the player loaded; the stand-in loads none, so
    // only the calls are counted.
    void saveLoadedSnaps() { ++m_uSnapSaves; }
    uint32_t getSnapSaveCount() const { return m_uSnapSaves; }
    // Loads the view snaps of a snap file (".svc", one per vehicle kind);
    // the stand-in keeps the name of the last file asked for.
    void loadBotSnaps(const std::string& fileName) { m_sSnapFile = fileName; }
    const std::string& getLoadedSnapFile() const { return m_sSnapFile; }
    // Parameters of the head controls: 0x30000 (one value: 1 when the
    // head may not leave its seat position: on foot or in a turret),
    // 0x40000 (six values: the head box as fractions of the cockpit's
    // overall box, x min, x max, y min, y max, z min, z max). The stand-in
    // keeps what it is given.
    void setParam(int32_t id, const float* values, int32_t count)
    {
        m_Params[id].assign(values, values + (values && count > 0 ? count : 0));
    }
    // The values last given under the id; empty when none.
    const std::vector<float>& getParam(int32_t id) const
    {
        static const std::vector<float> none;
        auto found = m_Params.find(id);
        return found == m_Params.end() ? none : found->second;
    }
    // The head-tracking devices (the stand-in finds none: a test or tool
    // adds them; the buffer does not own them).
    const std::vector<IHeadControl*>& getHeadControls() const { return m_HeadControls; }
    void addHeadControl(IHeadControl* control) { m_HeadControls.push_back(control); }
    // The curve files that could not be read, each once, in order.
    const std::vector<std::string>& getCurveErrors() const { return m_CurveErrors; }
    // Forgets every control and the interface.
    void uninit();

private:
    std::shared_ptr<const CResponseCurve> curveFor(const std::string& path);

    input::IInputInterface* m_pInterface = nullptr;
    uint64_t m_uSerial = 0;
    uint64_t m_uEventSequence = 0; // the interface's events taken so far
    bool m_bInitialised = false;
    int32_t m_iMode = 0;
    std::map<std::string, SControl> m_Controls;
    std::vector<std::string> m_Routed; // the controls routed by the last step's events
    std::vector<std::string> m_Order;
    std::map<std::string, std::shared_ptr<const CResponseCurve>> m_Curves; // by file, null when unreadable
    std::vector<std::string> m_CurveErrors;
    uint32_t m_uUpdates = 0;
    uint32_t m_uSnapSaves = 0;
    bool m_bAbsoluteSnap = false;
    std::string m_sSnapFile;
    std::map<int32_t, std::vector<float>> m_Params;
    std::vector<IHeadControl*> m_HeadControls;
};
} // namespace inputinterface
