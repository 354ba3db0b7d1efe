// Fuzz target of the network library's frame reader, the one reader of
// every datagram the server and its clients receive. Besides what the
// sanitizers watch: a frame that reads writes back to the same bytes (the
// reader accepts exactly what the writer makes), an object frame's body
// fits a packet, and a packet made from it reads back its own header.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/net/NetPacket.h"
#include "platform/net/NetWire.h"

#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    NetWire::SFrame frame;
    if (!NetWire::decode(data, size, frame))
        return 0;
    const std::vector<uint8_t> again = NetWire::encode(frame);
    check(again.size() == size && std::memcmp(again.data(), data, size) == 0);
    if (frame.kind == NetWire::OBJECT)
    {
        check(frame.data.size() <= CNetPacket::kMaxSize);
        CNetPacket packet(frame.header);
        packet.assignBody(frame.data.data(), frame.data.size());
        check(packet.size() == frame.data.size());
        check(packet.header()->getGID() == frame.header.getGID());
        uint32_t value = 0;
        while (packet.take(value))
        {
        }
        check(packet.remaining() < sizeof(value));
    }
    if (frame.kind == NetWire::USER_REQUEST)
        check(frame.password.size() <= NetWire::kMaxPassword);
    return 0;
}
