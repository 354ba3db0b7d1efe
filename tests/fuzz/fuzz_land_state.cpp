// Fuzz target of the land-state packet a land object's copy receives from
// its owner's peer: fewer than 36 bytes are refused and change neither the
// copy nor the packet; 36 or more are taken (exactly 36 of them), the copy
// takes the country and owner they give, its turn stays a finite rotation
// of entries within -1 .. 1 (a quaternion component never beyond ±1), and
// the state written back is the 36 bytes read.
#include "FuzzHost.h"
#include "FuzzCheck.h"

#include "vehicles/AttachedVehicle.h"
#include "vehicles/LandState.h"

#include "platform/common/CfgReader.h"
#include "platform/net/NetPacket.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
using namespace SimulationSystem;

CNetPacket packetOf(const uint8_t* data, size_t size)
{
    CNetPacket packet{SNetPacketHeader{}};
    packet.assignBody(data, size);
    return packet;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CFGREADER empty;
    CFuzzHostBase host;
    CAttachedVehicle copy(0x1800, 77, &host);
    SObjectAttr attributes;
    attributes.m_CountryID = 101;
    attributes.m_BelongsToID = 7;
    initReplica(copy, empty, attributes);
    host.objects[copy.getGID()] = &copy;

    CNetPacket packet = packetOf(data, size);
    const bool taken = copy.receiveLandState(&packet);
    check(taken == (size >= kLandStateSize));
    if (!taken)
    {
        check(packet.remaining() == size);
        check(copy.getAttr().m_CountryID == 101 && copy.getAttr().m_BelongsToID == 7);
        check(copy.isEnabled());
    }
    else
    {
        check(packet.remaining() == size - kLandStateSize);
        CNetPacket again = packetOf(data, size);
        SLandState state;
        check(readLandState(again, state));
        check(copy.getAttr().m_CountryID == state.country && copy.getAttr().m_BelongsToID == state.belongsTo);
        check(copy.isEnabled() == (state.enabled != 0));
        for (int16_t q : state.orientation)
        {
            const float unpacked = unpackQuaternionComponent(q);
            check(unpacked >= -1 && unpacked <= 1);
        }
        double rotation[16] = {};
        rotationFromPackedQuaternion(state.orientation, rotation);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                check(std::isfinite(rotation[row * 4 + column]) && std::fabs(rotation[row * 4 + column]) <= 4.0001);
        CNetPacket written{SNetPacketHeader{}};
        written.open();
        writeLandState(written, state);
        check(written.size() == kLandStateSize && std::memcmp(written.data(), data, kLandStateSize) == 0);
    }
    copy.uninit();
    return 0;
}
