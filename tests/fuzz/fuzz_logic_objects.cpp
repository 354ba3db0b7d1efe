// Fuzz target of what the mission's logic objects in the world read from
// outside: an AI point of interest's static state, an animation operator's
// file record (packet slot 2) and the mission commands it is handed. The
// input is a run of records (receiver byte, uint16 length, that many bytes);
// receiver 0 goes to the point of interest copy, 1 to the operator copy's
// file record, 2 (padded or cut to 152 bytes) to the operator's owner as a
// command, 3 (the same way) to a searchlight at night as a command, 4 to a
// spotter copy's net state, 5 (as 2) to an active spotter as a command and
// 6 to it as an object message (kind, then the first integer); every record
// is followed by a tick of the operator, the searchlight and the spotter.
// Besides what the sanitizers watch: a point of interest's state too short
// for its own bytes changes none of them, the operator's file record keeps
// its texts terminated, and a spotter's net state cut short changes nothing.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "FuzzHost.h"
#include "FuzzCheck.h"

#include "world/AIPoi.h"
#include "world/AnimationOperator.h"
#include "world/Spotlight.h"
#include "world/Spotter.h"

#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/net/NetPacket.h"

using namespace SimulationSystem;

namespace
{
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
    initReplica(poi, config);
    CAnimationOperator copy(0x401, 77, &host);
    initReplica(copy, config);
    CAnimationOperator owner(0x402, 77, &host);
    owner.init(&config, SObjectAttr{});
    CSpotlight light(0x403, 77, &host);
    light.init(&config, SObjectAttr{});
    CPhysicsBody carrier(0x404, 77, &host, GOT_TANK);
    carrier.init(&config, SObjectAttr{});
    carrier.setCommand(SPOTTER_CMD_RANGE, 1.0f, CMD_STATE);
    CSpotter spotter(0x405, 77, &host);
    spotter.init(&config, SObjectAttr{});
    spotter.setParent(&carrier);
    CSpotter spotterCopy(0x406, 77, &host);
    initReplica(spotterCopy, config);

    size_t at = 0;
    while (at + 3 <= size)
    {
        const uint8_t receiver = data[at] % 7;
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
        else if (receiver == 4)
        {
            CNetPacket packet{SNetPacketHeader{}};
            packet.assignBody(body, length);
            const int32_t client = spotterCopy.getClient();
            const bool active = spotterCopy.isActive();
            spotterCopy.readNetState(&packet);
            if (length < 5)
                check(spotterCopy.getClient() == client && spotterCopy.isActive() == active);
        }
        else if (receiver == 6)
        {
            SObjectMessage message;
            std::memcpy(&message.m_uKind, body, std::min<size_t>(length, 4));
            if (length > 4)
                std::memcpy(&message.m_iParam1, body + 4, std::min<size_t>(length - 4, 4));
            spotter.receiveCustomMessage(message.m_iParam1, &message);
        }
        else
        {
            alignas(8) uint8_t command[152] = {};
            std::memcpy(command, body, std::min<size_t>(length, sizeof command));
            const auto* record = reinterpret_cast<const SScenarioMessage*>(command);
            if (receiver == 2)
                owner.propagateCommand(record);
            else if (receiver == 3)
                light.propagateCommand(record);
            else
                spotter.propagateCommand(record);
        }
        owner.simulate(0.02f);
        copy.simulate(0.02f);
        light.simulate(0.02f);
        spotter.simulate(0.02f);
    }
    spotterCopy.uninit();
    spotter.clearParent();
    spotter.uninit();
    carrier.uninit();
    light.uninit();
    owner.uninit();
    copy.uninit();
    poi.uninit();
    return 0;
}
