// Fuzz target of the scripted device's scripts. Any text either reads or is
// refused with its file and line; a script that reads keeps its ticks in
// order within bounds, names every control and holds finite values, writes
// back as a text that reads to the same events, and (when short) replays
// every event exactly once into a buffer that has its controls.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/core/Print.h"
#include "platform/input/Input.h"

#include "FuzzCheck.h"

namespace
{
constexpr int32_t kReplayedTicks = 200;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (core::setPrintQuiet(true), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    input::CScriptedDevice device;
    std::string error;
    if (!device.parse(text, "f.txt", error))
    {
        check(error.rfind("f.txt:", 0) == 0 && device.getEvents().empty());
        return 0;
    }
    const auto& events = device.getEvents();
    check(events.size() <= input::CScriptedDevice::MAX_EVENTS);
    std::string written;
    for (size_t i = 0; i < events.size(); ++i)
    {
        const auto& event = events[i];
        check(event.tick >= 0 && event.tick <= input::CScriptedDevice::MAX_TICK);
        check(i == 0 || (event.tick >= events[i - 1].tick && event.line > events[i - 1].line));
        check(!event.control.empty() && event.control.size() <= 63 && std::isfinite(event.value));
        char value[64];
        std::snprintf(value, sizeof(value), "%.12f", static_cast<double>(event.value));
        written += std::to_string(event.tick) + " " + event.control + " " + value + "\n";
    }
    input::CScriptedDevice back;
    check(back.parse(written, "f.txt", error));
    check(back.getEvents().size() == events.size());
    for (size_t i = 0; i < events.size(); ++i)
        check(back.getEvents()[i].tick == events[i].tick && back.getEvents()[i].control == events[i].control &&
              std::fabs(back.getEvents()[i].value - events[i].value) <= 1e-9 + 1e-6 * std::fabs(events[i].value));

    if (events.empty() || device.getLastTick() > kReplayedTicks)
        return 0;
    // Every control is registered: the first step starts the script, and
    // each step sends what is due, until the last tick's step sent the last.
    input::IInputInterface devices;
    const auto registered = [](const std::string&) { return true; };
    for (int32_t tick = 0; tick <= device.getLastTick(); ++tick)
    {
        check(!device.isDone());
        device.step(1, registered, devices);
        device.step(2, registered, devices); // another buffer's step moves nothing
        check(device.isStarted() && device.getTick() == tick + 1);
    }
    check(device.isDone() && devices.getEvents().size() == events.size());
    for (size_t i = 0; i < events.size(); ++i)
        check(input::actionMapper.getEventName(devices.getEvents()[i].id) == events[i].control &&
              devices.getEvents()[i].value == events[i].value);
    return 0;
}
