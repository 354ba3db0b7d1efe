// Fuzz target of the static state (call sign and beacon channel) a static
// vehicle's copy receives from its owner's peer: fewer than 4 bytes are
// refused and change neither the copy nor the packet; 4 or more are taken (exactly 4 of them): the call sign
// from the first two, little-endian, the beacon channel from the third, and
// the state written back from them reads the same.
#include "FuzzHost.h"
#include "FuzzCheck.h"

#include "vehicles/StaticVehicle.h"

#include "platform/common/CfgReader.h"
#include "platform/net/NetPacket.h"

#include <cstdint>
#include <cstdlib>

namespace
{
using namespace SimulationSystem;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CFGREADER empty;
    CFuzzHostBase host;
    CStaticVehicle copy(0x1800, 77, &host);
    initReplica(copy, empty);
    copy.setCallSign(0x4242);
    copy.setBeaconChannel(9);

    CNetPacket packet{SNetPacketHeader{}};
    packet.assignBody(data, size);
    const bool taken = copy.receiveStaticState(&packet);
    check(taken == (size >= kStaticStateSize));
    if (!taken)
    {
        check(packet.remaining() == size);
        check(copy.getCallSign() == 0x4242 && copy.getBeaconChannel() == 9);
    }
    else
    {
        check(packet.remaining() == size - kStaticStateSize);
        check(copy.getCallSign() == static_cast<uint16_t>(data[0] | data[1] << 8));
        check(copy.getBeaconChannel() == data[2]);
        CStaticVehicle again(0x1801, 77, &host);
        initReplica(again, empty);
        CNetPacket written{SNetPacketHeader{}};
        written.open();
        written.add(copy.getCallSign());
        written.add(static_cast<uint16_t>(copy.getBeaconChannel()));
        written.close();
        CNetPacket read{SNetPacketHeader{}};
        read.assignBody(written.data(), written.size());
        check(again.receiveStaticState(&read));
        check(again.getCallSign() == copy.getCallSign() && again.getBeaconChannel() == copy.getBeaconChannel());
        again.uninit();
    }
    copy.uninit();
    return 0;
}
