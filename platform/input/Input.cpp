/*
 * Carries named input events into the controls the game reads. sendEvent() queues an event under
 * an id from actionMapper. InputBuffer::update() first ages the buttons that events moved in the
 * step before, then lets the scripted device send what is due, and last takes the events after its
 * own sequence number and applies them to the controls of matching name. Taking events removes
 * none, so several buffers can follow one interface, each with its own number.
 */
#include "platform/input/Input.h"

#include "platform/core/Pather.h"
#include "platform/core/Print.h"
#include "platform/settings/CommonSettings.h"
#include "platform/settings/Loader.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cstdio>
#include <memory>

namespace input
{
IInputInterface* g_pInputInterface = nullptr;
CAsyncMessageQueue g_IEventsHolder;

namespace
{
// Beside g_pInputInterface, which the game always uses, so that the linker
// keeps it.
const REGISTRY::CLibraryRegistration s_registration(LIBRARY, {{ENTRY_CREATE, REGISTRY::toFunction(&create)}});

// The setting's value (its first element, without the quotes of a quoted
// one); empty when there is no store or no such setting.
std::string readSetting(const std::string& path)
{
    if (!g_pCommonSettings)
        return {};
    // For "input\script" the block is "input" and the record "script"; a path without a backslash
    // names no record and gives an empty result.
    const size_t slash = path.find('\\');
    std::lock_guard<CSettingsLock> guard(g_pCommonSettings->m_lock);
    CConfigBlock* block = g_pCommonSettings->getRootBlock();
    auto inner = block->m_blocks.find(path.substr(0, slash));
    if (slash == std::string::npos || inner == block->m_blocks.end())
        return {};
    auto record = inner->second->m_records.find(path.substr(slash + 1));
    if (record == inner->second->m_records.end())
        return {};
    std::vector<std::string> elements;
    CConfigBlock::GetVector(record->second->m_sValue, elements);
    if (elements.empty())
        return {};
    std::string value = elements[0];
    // The size test keeps a lone quote character from counting as both the opening and the closing
    // one.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    return value;
}
} // namespace

void* create(void*) { return new IInputInterface(); }

CActionMapper actionMapper;

bool CActionMapper::reportControl(const char* name)
{
    if (!m_bScanning)
        return false;
    // Cleared before the listener is called, so that a listener may start the next scan from
    // inside onScanControl() without it being cancelled on return.
    m_bScanning = false;
    if (m_pListener)
        m_pListener->onScanControl(name);
    return true;
}

bool CActionMapper::load(const std::string& path, SInputMap& map) const
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(CPather::open(path, "rb"), &std::fclose);
    if (!file)
        return false;
    std::string text;
    char buffer[4096];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof(buffer), file.get())) > 0)
        text.append(buffer, read);
    // fread() gives 0 both at the end of the file and on an error; without this test a half-read
    // file would be parsed as a whole one.
    if (std::ferror(file.get()))
        return false;
    return parseInputMap(text, map);
}

bool CActionMapper::save(const std::string& path, const SInputMap& map) const
{
    // Formatted before the file is opened, because "wb" empties it: a map that cannot be formatted
    // leaves the old file as it was.
    std::string text;
    if (!formatInputMap(map, text))
        return false;
    std::unique_ptr<FILE, int (*)(FILE*)> file(CPather::open(path, "wb"), &std::fclose);
    if (!file)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
    // Buffered text may fail to reach the disk as late as fclose(), so its result counts too. It
    // stands first so that the file is closed even after a short write, and release() keeps the
    // deleter from closing it again.
    return std::fclose(file.release()) == 0 && written;
}

int32_t CActionMapper::getEventId(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_IdMutex);
    const auto found = m_EventIds.find(name);
    if (found != m_EventIds.end())
        return found->second;
    // Names are not removed, so the size gives the next id: the third distinct name gets 3. One
    // lock spans the search and the insertion, or two threads could give different names the same
    // id.
    const int32_t id = static_cast<int32_t>(m_EventIds.size()) + 1;
    m_EventIds.emplace(name, id);
    return id;
}

std::string CActionMapper::getEventName(int32_t id) const
{
    std::lock_guard<std::mutex> lock(m_IdMutex);
    for (const auto& [name, known] : m_EventIds)
        if (known == id)
            return name;
    return {};
}

IInputInterface::~IInputInterface() = default;

void IInputInterface::sendEvent(const SEvent& event)
{
    std::lock_guard<std::mutex> lock(m_EventMutex);
    m_Events.push_back(event);
    m_Routed.push_back(event);
    // m_Events keeps the full history, while this queue drops its oldest entry past 256; a buffer
    // that falls further behind loses the events in between.
    if (m_Routed.size() > ROUTED_EVENTS)
        m_Routed.pop_front();
    ++m_uEventSequence;
}

uint64_t IInputInterface::getEventSequence() const
{
    std::lock_guard<std::mutex> lock(m_EventMutex);
    return m_uEventSequence;
}

void IInputInterface::takeEventsSince(uint64_t& since, std::vector<SEvent>& out) const
{
    std::lock_guard<std::mutex> lock(m_EventMutex);
    const uint64_t kept = m_Routed.size();
    // With 300 events sent and 256 kept, first is 44. A caller at 298 gets indices 254 and 255; a
    // caller at 10 is moved up to 44 and gets the whole queue from index 0.
    const uint64_t first = m_uEventSequence - kept; // sequence number before the oldest kept
    for (uint64_t n = std::max(since, first); n < m_uEventSequence; ++n)
        out.push_back(m_Routed[static_cast<size_t>(n - first)]);
    since = m_uEventSequence;
}

bool IInputInterface::init(uint32_t flags, const std::string& mapPath)
{
    if (mapPath.empty())
        return false;
    m_uFlags = flags;
    m_sMapPath = mapPath;
    m_bInitialised = true;
    // A script that fails to load does not make init() fail; the interface then runs without a
    // scripted device.
    const std::string script = readSetting(SETTING_SCRIPT);
    if (!script.empty())
        openScript(script);
    return true;
}

bool IInputInterface::openScript(const std::string& path)
{
    auto device = std::make_unique<CScriptedDevice>();
    std::string error;
    if (!device->load(path, error))
    {
        CGPrintf("Input: script %s; it is not replayed\n", error.c_str());
        // A device opened earlier is dropped as well, so a failed load does not leave the previous
        // script running.
        m_pScript.reset();
        return false;
    }
    CGPrintf("Input: script %s read: %zu events over %d steps\n", path.c_str(), device->getEvents().size(),
             device->getLastTick());
    m_pScript = std::move(device);
    return true;
}

void IInputInterface::stepDevices(const inputinterface::InputBuffer& buffer)
{
    // Runs without m_EventMutex held: the device is given this interface to send through, and
    // sendEvent() locks that mutex, which one thread may not lock twice.
    if (m_pScript)
        m_pScript->step(buffer.getSerial(),
                        [&buffer](const std::string& name) { return buffer.isRegistered(name); }, *this);
}

void IInputInterface::addListener(IEventListener* listener)
{
    // Null and repeated listeners are ignored, so one removeListener() call is enough.
    if (listener && std::find(m_Listeners.begin(), m_Listeners.end(), listener) == m_Listeners.end())
        m_Listeners.push_back(listener);
}

void IInputInterface::removeListener(IEventListener* listener)
{
    m_Listeners.erase(std::remove(m_Listeners.begin(), m_Listeners.end(), listener), m_Listeners.end());
}

void IInputInterface::release()
{
    m_Listeners.clear();
    m_bExclusive = false;
    m_bInitialised = false;
    m_bReleased = true;
}
} // namespace input

namespace inputinterface
{
namespace
{
bool isButtonKind(int32_t kind) { return kind == CONTROL_BUTTON; }
} // namespace

bool InputBuffer::init(input::IInputInterface* inputInterface, int32_t mode)
{
    static std::atomic<uint64_t> s_serials{0};
    // Each init() takes a new number, counted from 1 across all buffers, so a buffer that is
    // initialised again gets a different serial.
    m_uSerial = ++s_serials;
    m_pInterface = inputInterface;
    // Starting at the present number keeps events sent before this call from being applied to the
    // buffer.
    m_uEventSequence = inputInterface ? inputInterface->getEventSequence() : 0;
    m_iMode = mode;
    m_bInitialised = true;
    return true;
}

std::shared_ptr<const CResponseCurve> InputBuffer::curveFor(const std::string& path)
{
    if (path.empty())
        return nullptr;
    auto known = m_Curves.find(path);
    if (known != m_Curves.end())
        return known->second;
    std::string error;
    std::shared_ptr<const CResponseCurve> curve = CResponseCurve::load(path, &error);
    if (!curve)
        m_CurveErrors.push_back(error);
    // A failed load is stored as null too: later controls naming the same file get no curve, and
    // the error is recorded once.
    m_Curves[path] = curve;
    return curve;
}

IControlValue* InputBuffer::regControl(int32_t kind, const std::string& name, const std::string& curve)
{
    if (name.empty())
        return nullptr;
    auto known = m_Controls.find(name);
    if (known != m_Controls.end())
    {
        // Buttons and axes store different types, so a name cannot change between them. Axis kinds
        // may mix: a name registered as kind 1 and again as 7 returns the same item, which keeps
        // its first kind and curve.
        if (isButtonKind(known->second.kind) != isButtonKind(kind))
            return nullptr;
        ++known->second.registrations;
        return known->second.getItem();
    }
    SControl control{static_cast<EControlKind>(kind), curve};
    std::shared_ptr<const CResponseCurve> response = curveFor(curve);
    if (isButtonKind(kind))
        control.item = std::make_shared<ButtonValue>(kind, name, response);
    else
        control.item = std::make_shared<AxisValue>(kind, name, response);
    control.registrations = 1;
    // The item is a separate heap object, so this pointer stays valid when control is moved into
    // the map.
    IControlValue* item = control.getItem();
    m_Controls.emplace(name, std::move(control));
    m_Order.push_back(name);
    return item;
}

bool InputBuffer::unRegControl(const std::string& name)
{
    auto known = m_Controls.find(name);
    if (known == m_Controls.end())
        return false;
    // A name registered twice through regControl() needs two calls here before it goes;
    // unregisterControl() removes it whatever the count.
    if (--known->second.registrations <= 0)
        unregisterControl(name);
    return true;
}

bool InputBuffer::registerControl(const std::string& name, EControlKind kind, const std::string& curve)
{
    // Unlike regControl(), a name already present is refused and its count stays unchanged.
    if (name.empty() || m_Controls.count(name))
        return false;
    return regControl(kind, name, curve) != nullptr;
}

bool InputBuffer::unregisterControl(const std::string& name)
{
    if (!m_Controls.erase(name))
        return false;
    m_Order.erase(std::remove(m_Order.begin(), m_Order.end(), name), m_Order.end());
    return true;
}

const InputBuffer::SControl* InputBuffer::getControl(const std::string& name) const
{
    auto found = m_Controls.find(name);
    return found == m_Controls.end() ? nullptr : &found->second;
}

IControlValue* InputBuffer::getItem(const std::string& name) const
{
    const SControl* control = getControl(name);
    return control ? control->getItem() : nullptr;
}

void InputBuffer::setControl(const std::string& name, float value, uint8_t events)
{
    auto found = m_Controls.find(name);
    if (found == m_Controls.end())
        return;
    SControl& control = found->second;
    control.value = value;
    control.events = events;
    // The down bit comes from value, not from events: events 0x88 with value 0 stores 0x08, a
    // press of a button no longer held. The control is not marked as routed, so update() does not
    // clear these press and release bits by itself.
    if (ButtonValue* button = asButton(control.getItem()))
        button->setValue(static_cast<char>((events & ~BUTTON_DOWN) | (value > 0.5f ? BUTTON_DOWN : 0)));
    else if (AxisValue* axis = asAxis(control.getItem()))
        axis->setValue(value);
}

void InputBuffer::update(float)
{
    ++m_uUpdates;
    // A button that events moved holds its presses and releases for one
    // step, as a device's would. Only the controls routed then are walked,
    // not the hundreds registered: the step runs this every tick.
    for (const std::string& name : m_Routed)
    {
        // Looked up again because the control may have been unregistered since the last step; one
        // registered anew under the name has routed unset and is skipped.
        auto found = m_Controls.find(name);
        if (found == m_Controls.end() || !found->second.routed)
            continue;
        SControl& control = found->second;
        control.routed = false;
        if (ButtonValue* button = asButton(control.getItem()))
        {
            // Presses and releases are cleared, and the present down bit is copied to the was-down
            // bit: 0x88 (pressed, held) becomes 0xC0, and 0x41 (released) becomes 0. An axis keeps
            // its value.
            const uint8_t down = static_cast<uint8_t>(button->getValue()) & BUTTON_DOWN;
            control.events = down ? BUTTON_WAS_DOWN : 0;
            button->setValue(static_cast<char>(down | control.events));
        }
    }
    m_Routed.clear();
    if (!m_pInterface)
        return;
    // Must come before takeEventsSince(), or what the device sends now would arrive one step late.
    m_pInterface->stepDevices(*this);
    std::vector<input::IInputInterface::SEvent> events;
    m_pInterface->takeEventsSince(m_uEventSequence, events);
    for (const input::IInputInterface::SEvent& event : events)
    {
        auto found = m_Controls.find(input::actionMapper.getEventName(event.id));
        // An event without a matching control is dropped for this buffer; its sequence number has
        // moved on, so registering the name later does not bring the event back.
        if (found == m_Controls.end())
            continue;
        SControl& control = found->second;
        // Listed once however many events the control gets in this step.
        if (!control.routed)
            m_Routed.push_back(found->first);
        control.routed = true;
        control.value = event.value;
        if (ButtonValue* button = asButton(control.getItem()))
        {
            // Read afresh for each event, so quick taps within one step add up: values 1, 0, 1 on
            // an idle button give 0x88, 0x09 and then 0x91, which is two presses, one release and
            // held down. A repeated value counts nothing.
            const uint8_t state = static_cast<uint8_t>(button->getValue());
            const bool wasDown = (state & BUTTON_DOWN) != 0;
            const bool down = event.value > 0.5f;
            uint8_t presses = (state & BUTTON_PRESSES) >> BUTTON_PRESSES_SHIFT;
            uint8_t releases = state & BUTTON_RELEASES;
            // Each count has three bits; an eighth press would spill into the was-down bit, and an
            // eighth release into the presses.
            if (down && !wasDown && presses < 7)
                ++presses;
            if (!down && wasDown && releases < 7)
                ++releases;
            control.events = static_cast<uint8_t>((state & BUTTON_WAS_DOWN) | presses << BUTTON_PRESSES_SHIFT | releases);
            button->setValue(static_cast<char>(control.events | (down ? BUTTON_DOWN : 0)));
        }
        else if (AxisValue* axis = asAxis(control.getItem()))
            axis->setValue(event.value);
    }
}

void InputBuffer::uninit()
{
    // Frees the items the buffer alone holds, so pointers obtained from regControl() or getItem()
    // must not be used afterwards.
    m_Controls.clear();
    m_Routed.clear();
    m_Order.clear();
    m_Curves.clear();
    m_pInterface = nullptr;
    m_bInitialised = false;
}
} // namespace inputinterface

namespace input
{
void IInputInterface::setActionContext(int32_t owner, const char* context)
{
    // Null is stored as an empty name, which differs from an owner not set: that one reads "all".
    m_ActionContexts[owner] = context ? context : "";
}

std::string IInputInterface::getActionContext(int32_t owner) const
{
    const auto found = m_ActionContexts.find(owner);
    return found == m_ActionContexts.end() ? std::string("all") : found->second;
}

void IInputInterface::listDevices(char* buffer, size_t size) const
{
    if (!buffer || size == 0)
        return;
    // One byte is kept for the terminating zero: a size of 8 copies at most 7 characters, even if
    // that cuts a device line.
    const size_t length = std::min(m_sDevices.size(), size - 1);
    std::memcpy(buffer, m_sDevices.data(), length);
    buffer[length] = '\0';
}
} // namespace input
