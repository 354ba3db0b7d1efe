// Fuzz target of the tank commands pool's outside bytes: the first byte
// chooses a peer's replicated state (read into a replica) or a client's
// request (52 with first int 0 or 1, or 53, applied by the owner for
// client 1). Whatever arrives, every stored order keeps a slot below 8, a
// code in 1..255 and at most four arguments, and the pool's state reads
// into a fresh replica that writes the same bytes again.
#include "FuzzHost.h"
#include "FuzzCheck.h"

#include "ai/ground/TankCommandRequests.h"
#include "ai/ground/TankCommandsPool.h"

#include "platform/common/AsyncMessageQueue.h"
#include "platform/common/CfgReader.h"
#include "platform/net/NetPacket.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
using namespace SimulationSystem;

class CPoolHost : public CFuzzHostBase
{
public:
    CPhysicsBody* findFirstObjectOfType(int32_t type) override
    {
        for (auto& [gid, object] : objects)
            if (object->getType() == type)
                return dynamic_cast<CPhysicsBody*>(object);
        return nullptr;
    }
};

void checkOrders(const CTankCommandsPool& pool)
{
    for (const auto& [tank, orders] : pool.getOrders())
        for (const auto& [relation, commands] : orders.relations)
        {
            check(relation <= CTankCommandsPool::RELATION_OTHER);
            for (const auto& [key, command] : commands.commands)
                check((key >> 8) < kTankOrderSlots && command.code >= 1 && command.code <= 255 &&
                      command.count <= kTankCommandArguments);
        }
}

std::vector<uint8_t> stateOf(CTankCommandsPool& pool)
{
    CNetPacket packet{SNetPacketHeader{}};
    packet.open();
    pool.writeStaticState(&packet);
    return std::vector<uint8_t>(packet.data(), packet.data() + packet.size());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CFGREADER empty;
    if (size < 1)
        return 0;
    CPoolHost host;
    const bool request = data[0] & 1;
    CTankCommandsPool pool(0x4000, 0, &host);
    if (!request)
        pool.setNetReplica();
    check(pool.init(&empty, SObjectAttr{}));
    host.objects[pool.getGID()] = &pool;
    if (request)
    {
        // Byte 1 the kind (52 or 53), then the first int, then the record.
        const size_t head = 1 + 1 + 4;
        if (size >= head)
        {
            SStructMessage message;
            message.kind = data[1] & 1 ? 53 : 52;
            std::memcpy(&message.param1, data + 2, 4);
            message.param2 = -1;
            message.size = static_cast<int32_t>(size - head);
            message.data = const_cast<uint8_t*>(data + head);
            handleTankCommandRequest(&host, 1, 0, message);
        }
    }
    else
    {
        CNetPacket packet{SNetPacketHeader{}};
        packet.open();
        packet.add(size - 1, data + 1);
        packet.close();
        pool.readStaticState(&packet);
    }
    checkOrders(pool);
    pool.simulate(0.02f);
    checkOrders(pool);

    const std::vector<uint8_t> written = stateOf(pool);
    CPoolHost peer;
    CTankCommandsPool copy(0x4000, 0, &peer);
    check(initReplica(copy, empty));
    CNetPacket packet{SNetPacketHeader{}};
    packet.assignBody(written.data(), written.size());
    copy.readStaticState(&packet);
    check(packet.remaining() == 0);
    check(copy.getOrders().size() == pool.getOrders().size());
    check(stateOf(copy) == written);
    copy.uninit();
    pool.uninit();
    return 0;
}
