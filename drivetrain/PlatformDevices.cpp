// The platform's devices: creation from "device" blocks, look-ups, removal,
// the kind lists, and the wheels' part of the contact step and of the tick.
#include "drivetrain/PhysPlatform.h"

#include "drivetrain/PhysEngine.h"
#include "drivetrain/PhysHub.h"
#include "drivetrain/PhysWheel.h"

#include "platform/common/CfgReader.h"
#include "platform/core/LowerCase.h"

#include <algorithm>
#include <cstring>

namespace SimulationSystem
{
namespace
{
using core::lowerCase;
} // namespace

// Builds the platform's devices by cloning registered prototypes, owns them in m_Devices and
// mirrors them as raw pointers in the wheel, engine and hub lists. Creation and removal both
// rebuild those lists, so their order follows m_Devices. The contact and rotation steps then walk
// the wheel list.
CPhysDevice* CPhysPlatform::createDevice(CFGREADER* block, const char* classFilter)
{
    if (!block)
        return nullptr;
    // The block's title is the class name; its kind is "device".
    const std::string name = lowerCase(block->GetParam());
    if (classFilter)
    {
        const std::string filter = lowerCase(classFilter);
        // The filter is a prefix compared without case: "CEngine" accepts a title such as
        // "cengineX", and an empty filter accepts every title.
        if (name.compare(0, filter.size(), filter) != 0)
            return nullptr;
    }
    for (const auto& prototype : m_Prototypes)
    {
        if (lowerCase(prototype->getClassName()) != name)
            continue;
        std::unique_ptr<CPhysDevice> device = prototype->clone(this);
        if (!device)
            return nullptr;
        CPhysDevice* made = device.get();
        // The device joins m_Devices only after its init, so a device created by a nested call
        // during init lands ahead of it.
        made->init(block);
        m_Devices.push_back(std::move(device));
        rebuildDeviceLists();
        return made;
    }
    return nullptr;
}

bool CPhysPlatform::removeDevice(CPhysDevice* device)
{
    const auto at = std::find_if(m_Devices.begin(), m_Devices.end(),
                                 [device](const std::unique_ptr<CPhysDevice>& d) { return d.get() == device; });
    if (!device || at == m_Devices.end())
        return false;
    device->uninit();
    // Its uninit may have removed other devices: find it again.
    const auto still = std::find_if(m_Devices.begin(), m_Devices.end(),
                                    [device](const std::unique_ptr<CPhysDevice>& d) { return d.get() == device; });
    if (still != m_Devices.end())
        m_Devices.erase(still);
    // The lists are rebuilt before the notices go out, so a handler that looks through them no
    // longer meets the removed device.
    rebuildDeviceLists();
    // The erase above has already destroyed the device, so handlers may compare this pointer but
    // not dereference it. They must not add or remove devices either, since that would invalidate
    // this loop.
    for (const auto& other : m_Devices)
        other->onDeviceRemoved(device);
    return true;
}

CPhysDevice* CPhysPlatform::findDevice(const char* name, const char* classPrefix) const
{
    if (!name || !*name)
        return nullptr;
    const size_t prefixLength = classPrefix ? std::strlen(classPrefix) : 0;
    // If names repeat, the first in list order wins. The class prefix is case-sensitive here,
    // unlike the filter in createDevice.
    for (const auto& device : m_Devices)
        if (device->getName() == name && (prefixLength == 0 || std::strncmp(device->getClassName(), classPrefix, prefixLength) == 0))
            return device.get();
    return nullptr;
}

uint8_t CPhysPlatform::getWheelIndex(const CPhysWheel* wheel) const
{
    const auto at = std::find(m_Wheels.begin(), m_Wheels.end(), wheel);
    // 255 means "no such wheel", so usable indexes run from 0 to 254. An index shifts down when an
    // earlier wheel is removed.
    if (!wheel || at == m_Wheels.end() || at - m_Wheels.begin() >= 255)
        return 255;
    return static_cast<uint8_t>(at - m_Wheels.begin());
}

void CPhysPlatform::rebuildDeviceLists()
{
    m_Wheels.clear();
    m_Engines.clear();
    m_Hubs.clear();
    for (const auto& device : m_Devices)
    {
        // The casts also match derived classes, and the three tests are independent of each other.
        if (auto* wheel = dynamic_cast<CPhysWheel*>(device.get()))
            m_Wheels.push_back(wheel);
        if (auto* engine = dynamic_cast<CPhysEngine*>(device.get()))
            m_Engines.push_back(engine);
        if (auto* hub = dynamic_cast<CPhysHub*>(device.get()))
            m_Hubs.push_back(hub);
    }
}

void CPhysPlatform::collectContacts(float dt, std::vector<SContactPoint>& contacts)
{
    // A wheel adds no contacts until its update count reaches 2; simulateWheels has no such gate.
    for (CPhysWheel* wheel : m_Wheels)
        if (wheel->getUpdateCount() > 1)
            wheel->updateContacts(dt, contacts);
}

void CPhysPlatform::simulateWheels(float dt)
{
    for (CPhysWheel* wheel : m_Wheels)
        wheel->advanceRotation(dt);
}
} // namespace SimulationSystem
