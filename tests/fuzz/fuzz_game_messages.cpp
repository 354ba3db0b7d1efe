// Fuzz target of the simulation thread's inbound pass and of the craft
// selection record the game thread copies in. The first 604 bytes (when
// there are that many) read as a craft selection, whose texts must end
// within their fields; the rest is a list of messages (an id byte, a 16-bit
// length, the payload cut to the bytes left) handled by a thread between
// missions. No payload may be read past its end, and a short one is only
// dropped.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/core/Print.h"
#include "simulation/CraftSelection.h"
#include "simulation/SimulationThread.h"

#include "FuzzCheck.h"

namespace
{
template <size_t N> bool terminated(const char (&field)[N])
{
    return std::memchr(field, 0, N) != nullptr;
}

SimulationSystem::CSimulationThread& thread()
{
    static auto* instance = [] {
        core::setPrintQuiet(true);
        return new SimulationSystem::CSimulationThread();
    }();
    return *instance;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace SimulationSystem;
    size_t at = 0;
    SCraftSelection selection;
    const bool read = selection.read(data, size);
    check(read == (size >= sizeof(SCraftSelection)));
    if (read)
    {
        check(terminated(selection.config) && terminated(selection.skin) && terminated(selection.tacticalCode) &&
              terminated(selection.tacticalColours));
        at = sizeof(SCraftSelection);
    }
    CSimulationThread& simulation = thread();
    for (int records = 0; at + 3 <= size && records < 64; ++records)
    {
        const uint32_t id = data[at];
        uint16_t length = 0;
        std::memcpy(&length, data + at + 1, sizeof(length));
        at += 3;
        const size_t take = std::min<size_t>(length, size - at);
        // The payload in a buffer of its own size, so a read past it is seen.
        uint8_t* payload = take ? static_cast<uint8_t*>(std::malloc(take)) : nullptr;
        if (payload)
            std::memcpy(payload, data + at, take);
        simulation.handleGameMessage(id, payload, take);
        std::free(payload);
        at += take;
    }
    return 0;
}
