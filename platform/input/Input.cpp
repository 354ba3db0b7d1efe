#include "platform/input/Input.h"

#include "platform/settings/Loader.h"

#include <algorithm>

namespace input
{
IInputInterface* g_pInputInterface = nullptr;

namespace
{
// Beside g_pInputInterface, which the game always uses, so that the linker
// keeps it.
const REGISTRY::CLibraryRegistration s_registration(LIBRARY, {{ENTRY_CREATE, REGISTRY::toFunction(&create)}});
} // namespace

void* create(void*) { return new IInputInterface(); }

CActionMapper actionMapper;

bool CActionMapper::reportControl(const char* name)
{
    if (!m_bScanning)
        return false;
    m_bScanning = false;
    if (m_pListener)
        m_pListener->onScanControl(name);
    return true;
}

IInputInterface::~IInputInterface() = default;

bool IInputInterface::init(uint32_t flags, const std::string& mapPath)
{
    if (mapPath.empty())
        return false;
    m_uFlags = flags;
    m_sMapPath = mapPath;
    m_bInitialised = true;
    return true;
}

void IInputInterface::addListener(IEventListener* listener)
{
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
bool InputBuffer::init(input::IInputInterface* inputInterface, int32_t mode)
{
    m_pInterface = inputInterface;
    m_iMode = mode;
    m_bInitialised = true;
    return true;
}

bool InputBuffer::registerControl(const std::string& name, EControlKind kind, const std::string& curve)
{
    if (name.empty() || m_Controls.count(name))
        return false;
    m_Controls[name] = SControl{kind, curve};
    m_Order.push_back(name);
    return true;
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

void InputBuffer::setControl(const std::string& name, float value, uint8_t events)
{
    auto found = m_Controls.find(name);
    if (found == m_Controls.end())
        return;
    found->second.value = value;
    found->second.events = events;
}

void InputBuffer::update(float) { ++m_uUpdates; }

void InputBuffer::uninit()
{
    m_Controls.clear();
    m_Order.clear();
    m_pInterface = nullptr;
    m_bInitialised = false;
}
} // namespace inputinterface
