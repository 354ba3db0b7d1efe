// Fuzz target of the chat object's radio packet reader (slot 10): it
// either refuses the bytes, leaving its target as it was, or reads fields
// within their bounds that write back to a packet the reader takes again.
#include <cstdint>
#include <cstdlib>

#include "simulation/ChatWire.h"

#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace SimulationSystem;
    SRadioPacket packet;
    packet.speakerId = -77;
    if (!decodeRadioPacket(data, size, packet))
    {
        check(packet.speakerId == -77 && packet.phraseName.empty());
        return 0;
    }
    check(packet.parameters.size() <= 255);
    check(packet.phraseName.size() < 127);
    const std::vector<uint8_t> again = encodeRadioPacket(packet);
    SRadioPacket back;
    check(decodeRadioPacket(again.data(), again.size(), back));
    check(back.parameters == packet.parameters && back.phraseName == packet.phraseName);
    check(back.speakerId == packet.speakerId && back.targetId == packet.targetId);
    return 0;
}
