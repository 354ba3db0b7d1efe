// Fuzz target of a physical platform's configuration: its "device" blocks
// (the real engines, wheels, tracks and hubs),
// "DetachPart" lines,
// "indicator" lines, damage groups and keys. Any text configures a local
// platform and a network copy. Every device is of a class the platform
// knows, its hub a hub made before it that lists it as a client, the kind
// lists follow the device list; the platform then steps (its "Body" group
// destroyed when the first byte says so) with its life state 1 to 3, its
// dust, smoke and indicator arguments within 0..1, its sound events at 0 or
// 0.76..0.86, and every device removed leaves the lists consistent. Texts
// naming a collision or hit shape are skipped: the shape files are not
// what is fuzzed here.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/drivetrain/PlatformTestWorld.h"

#include "drivetrain/EngineClasses.h"
#include "drivetrain/HubDraft.h"
#include "drivetrain/WheelCar.h"
#include "drivetrain/WheelClasses.h"

#include "FuzzCheck.h"

namespace
{
using namespace platform_test;

bool unit(float x) { return x >= 0.0f && x <= 1.0f; }

std::string lower(const char* text)
{
    std::string out(text ? text : "");
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

template <class T> bool listed(const std::vector<T*>& list, const CPhysDevice* device)
{
    return std::find(list.begin(), list.end(), device) != list.end();
}

// The hub is a member of the group, or of a group among its members.
bool memberOf(const CPhysHub* hub, const CPhysDevice* device, int depth = 0)
{
    const auto* group = dynamic_cast<const CHubGroup*>(device);
    if (!group || depth > 64)
        return false;
    for (const CPhysHub* member : group->getMembers())
        if (member == hub || memberOf(hub, member, depth + 1))
            return true;
    return false;
}

void checkDevices(const CPhysPlatform& platform)
{
    const auto& devices = platform.getDevices();
    size_t wheels = 0, engines = 0, hubs = 0;
    for (size_t i = 0; i < devices.size(); ++i)
    {
        const CPhysDevice* device = devices[i].get();
        bool known = false;
        for (const char* name : kDeviceClassOrder)
            known = known || lower(name) == lower(device->getClassName());
        check(known);
        check(device->getPlatform() == &platform);
        wheels += dynamic_cast<const CPhysWheel*>(device) != nullptr;
        engines += dynamic_cast<const CPhysEngine*>(device) != nullptr;
        hubs += dynamic_cast<const CPhysHub*>(device) != nullptr;
        check(listed(platform.getWheels(), device) == (dynamic_cast<const CPhysWheel*>(device) != nullptr));
        check(listed(platform.getEngines(), device) == (dynamic_cast<const CPhysEngine*>(device) != nullptr));
        check(listed(platform.getHubs(), device) == (dynamic_cast<const CPhysHub*>(device) != nullptr));
        if (const CPhysHub* hub = device->getControlHub())
        {
            size_t at = devices.size();
            for (size_t k = 0; k < devices.size(); ++k)
                if (devices[k].get() == hub)
                    at = k;
            check(at < i);
            const auto& clients = hub->getClients();
            check(std::find(clients.begin(), clients.end(), device) != clients.end());
        }
        // A hub's client names that hub, or is (or names) a group the hub is
        // a member of, also through groups of groups.
        if (const auto* hub = dynamic_cast<const CPhysHub*>(device))
            for (const CPhysDevice* client : hub->getClients())
                check(client->getControlHub() == hub || memberOf(hub, client) ||
                      memberOf(hub, client->getControlHub()));
    }
    check(platform.getWheels().size() == wheels && platform.getEngines().size() == engines &&
          platform.getHubs().size() == hubs);
}

void checkArgs(CPhysPlatform& platform)
{
    TAnimationVals args;
    platform.collectArgValues(args);
    for (const SAnimationVal& value : args)
        if (value.m_iId == platform.getExhaustArg() || value.m_iId == platform.getDustArg())
            check(unit(value.m_fValue));
    if (CPPIndicators* indicators = platform.getIndicators())
    {
        TAnimationVals own;
        indicators->collectArgs(own);
        for (const SAnimationVal& value : own)
            check(unit(value.m_fValue));
        const float compass = indicators->getIndicator(PPI_COMPASS);
        check(std::isnan(compass) || (compass >= 0.0f && compass <= 360.0f));
    }
}

// A ground wheel keeps its segments, radius and steering within their ranges.
void checkWheels(const CPhysPlatform& platform)
{
    for (const CPhysWheel* w : platform.getWheels())
        if (const auto* wheel = dynamic_cast<const CWheelCar*>(w))
        {
            check(wheel->getSegmentCount() >= 2 && wheel->getSegmentCount() <= CWheelCar::kMaxSegments);
            check(wheel->getIntactCount() >= 0 && wheel->getIntactCount() <= wheel->getSegmentCount());
            check(std::isnan(wheel->getSteering()) || unit(wheel->getSteering()));
            check(std::isnan(wheel->getRotation()) || wheel->getRotation() >= 0.0f);
            check(wheel->getContacts().size() <= static_cast<size_t>(wheel->getSegmentCount()));
        }
}

void checkSounds(const SPlatform& p)
{
    for (int32_t id : kSoundEventVariables)
    {
        const float level = p.commandValue(id);
        check(std::isnan(level) || level == 0.0f || (level >= 0.76f && level <= 0.8600001f));
    }
}

void exercise(SPlatform& p, uint8_t first)
{
    checkDevices(*p.body);
    check(p->getDestroyCountdown() >= 0);
    p->initSound();
    SPlatformSettings settings;
    settings.fuel = static_cast<float>(first) / 128.0f - 0.5f; // -0.5 .. 1.5
    settings.callSign = first;
    settings.hasRealism = true;
    settings.warmEngines = (first & 1) != 0;
    p->applyMissionSettings(settings);
    for (int tick = 0; tick < 60; ++tick)
    {
        if (tick == 20 && (first & 2) && p->getBodyGroup())
        {
            p->getBodyGroup()->applyDamage(-1, 2.0f);
            p->markDirty();
        }
        p.step();
        const int32_t state = p->getLifeState();
        check(state >= PLATFORM_ALIVE && state <= PLATFORM_DESTROYED);
        check(unit(p->getDustLevel()));
        check(unit(p->getExhaustLevel()));
        check(p->getEngineLoad() >= 0.0f);
        checkArgs(*p.body);
        checkWheels(*p.body);
        checkSounds(p);
    }
    // Removing devices (every other one, from the back) keeps the lists whole.
    const auto& devices = p->getDevices();
    for (size_t i = devices.size(); i-- > 0;)
        if (i % 2 == first % 2)
            check(p->removeDevice(devices[i].get()));
    checkDevices(*p.body);
    check(!p->removeDevice(nullptr));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The engines, wheels, tracks and hubs are the real ones.
    static const bool registered = registerDeviceDoubles() && registerEngineClasses() && registerWheelClasses();
    if (!registered)
        abort();
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        CFGREADER probe;
        probe.ParseText(text.data(), text.size(), "Platform.txt");
        if (probe.GetVar("collisionbody") || probe.GetVar("hitbody"))
            return 0;
    }
    const uint8_t first = size ? data[0] : 0;
    for (const bool replica : {false, true})
    {
        CPlatformHost host;
        SPlatform p(host, text, SPlatform::kGid, replica);
        if (p.initialised)
            exercise(p, first);
    }
    return 0;
}
