// Fuzz target of the scenario messages as they travel: the 152-byte record
// a server delivers (game-mission message 6), the unique id and record a
// client routes (message 7), and the run-length coded icon and objective
// states (slot 13), whose decoded size must be the packet's count. A reader
// either refuses the bytes or takes exactly what they hold.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "simulation/GameMissionWire.h"

#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace SimulationSystem;
    using MissionManagerSpace::SWorldMessage;
    const SWorldMessage delivered = readDeliveredScenario(data, size);
    if (size >= SWorldMessage::kSize)
        check(std::memcmp(delivered.bytes, data, SWorldMessage::kSize) == 0);
    else
        check(delivered.getKind() == 0 && delivered.getEntityId() == 0);
    check(delivered.getText().size() <= SWorldMessage::kTextEnd - SWorldMessage::kTextOffset);

    int32_t uid = -5;
    const SWorldMessage routed = readRoutedScenario(data, size, uid);
    if (size >= kRoutedScenarioSize)
    {
        check(writeRoutedScenario(uid, routed) == std::vector<uint8_t>(data, data + kRoutedScenarioSize));
    }
    else
        check(uid == 0);

    std::vector<STranslatorState> states(1);
    states[0].entityId = 0x5A5A;
    if (decodeMcuStates(data, size, states))
    {
        int32_t count = 0;
        std::memcpy(&count, data, 4);
        check(count > 0 && count <= kMaxTranslatorStates);
        check(states.size() == static_cast<size_t>(count));
        // The states code again into a stream that decodes to them.
        std::vector<STranslatorState> again;
        const std::vector<uint8_t> bytes = encodeMcuStates(states);
        check(decodeMcuStates(bytes.data(), bytes.size(), again));
        check(again.size() == states.size());
        check(std::memcmp(again.data(), states.data(), states.size() * sizeof(STranslatorState)) == 0);
    }
    else
        check(states.size() == 1 && states[0].entityId == 0x5A5A);
    return 0;
}
