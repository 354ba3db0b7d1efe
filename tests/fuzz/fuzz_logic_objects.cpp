// Fuzz target of what the mission's logic objects in the world read from
// outside: an AI point of interest's static state, an animation operator's
// file record (packet slot 2) and the mission commands it is handed. The
// input is a run of records (receiver byte, uint16 length, that many bytes);
// receiver 0 goes to the point of interest copy, 1 to the operator copy's
// file record, 2 (padded or cut to 152 bytes) to the operator's owner as a
// command, 3 (the same way) to a searchlight at night as a command; every
// record is followed by a tick of the operator and of the searchlight. Besides what
// the sanitizers watch: a point of interest's state too short for its own
// bytes changes none of them, and the operator's file record keeps its
// texts terminated.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "FuzzHost.h"

#include "world/AIPoi.h"
#include "world/AnimationOperator.h"
#include "world/Spotlight.h"

#include "platform/common/CfgReader.h"
#include "platform/net/NetPacket.h"

using namespace SimulationSystem;

namespace
{
void check(bool condition)
{
    if (!condition)
        abort();
}

// Night, so that the searchlight sweeps and searches.
class CNightFuzzHost : public CFuzzHostBase
{
public:
    float getDaylightFactor() const override { return 0.0f; }
};

bool terminated(const uint8_t* text, size_t size)
{
    return std::memchr(text, 0, size) != nullptr;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CNightFuzzHost host;
    CFGREADER config;
    const char text[] = "object_name = \"fuzz\"\n";
    config.ParseText(text, sizeof text - 1, "Logic.txt");
    CAIPoi poi(0x400, 77, &host);
    poi.setNetReplica();
    poi.init(&config, SObjectAttr{});
    CAnimationOperator copy(0x401, 77, &host);
    copy.setNetReplica();
    copy.init(&config, SObjectAttr{});
    CAnimationOperator owner(0x402, 77, &host);
    owner.init(&config, SObjectAttr{});
    CSpotlight light(0x403, 77, &host);
    light.init(&config, SObjectAttr{});

    size_t at = 0;
    while (at + 3 <= size)
    {
        const uint8_t receiver = data[at] % 4;
        const size_t length = std::min<size_t>(data[at + 1] | data[at + 2] << 8, size - at - 3);
        const uint8_t* body = data + at + 3;
        at += 3 + length;
        if (receiver == 0)
        {
            CNetPacket packet{SNetPacketHeader{}};
            packet.assignBody(body, length);
            const uint32_t priority = poi.getPriority();
            const double radius = poi.getPoiRadius();
            poi.readStaticState(&packet);
            if (length < kStaticTransformSize + 1 + 4 + 2 + 17)
                check(poi.getPriority() == priority &&
                      (poi.getPoiRadius() == radius || radius != radius));
        }
        else if (receiver == 1)
        {
            CNetPacket packet{SNetPacketHeader{}};
            packet.assignBody(body, length);
            copy.readFiles(&packet);
            const uint8_t* record = copy.getFileRecord();
            check(terminated(record + 4, 256) && terminated(record + 261, 255));
        }
        else
        {
            alignas(8) uint8_t command[152] = {};
            std::memcpy(command, body, std::min<size_t>(length, sizeof command));
            if (receiver == 2)
                owner.propagateCommand(reinterpret_cast<const SScenarioMessage*>(command));
            else
                light.propagateCommand(reinterpret_cast<const SScenarioMessage*>(command));
        }
        owner.simulate(0.02f);
        copy.simulate(0.02f);
        light.simulate(0.02f);
    }
    light.uninit();
    owner.uninit();
    copy.uninit();
    poi.uninit();
    return 0;
}
