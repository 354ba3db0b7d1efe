// The tank commands pool's replicated state, after the static body's: the
// tanks with orders, their issuers' orders, little-endian.
//
//   u16 N tanks with orders
//   per tank:     u32 tank id, u8 change counter, u8 R issuers
//   per issuer:   u8 relation (0 inside the tank, 1 other), i32 issuer, u8 C orders
//   per order:    u16 key (slot << 8 | 255 - sub-priority), u8 order code,
//                 u8 flags (bits 0..5 argument count, bit 6 target, bit 7 position),
//                 count i8 argument values, count u8 argument kinds,
//                 [bit 6] i32 target id, [bit 7] f32 x, y, z
//
// Serials and squad bytes stay with the owner (0 on a replica).
#include "ai/ground/TankCommandsPool.h"

#include "platform/net/NetPacket.h"

#include <algorithm>

namespace SimulationSystem
{
namespace
{
constexpr uint8_t kCountBits = 0x3F;
constexpr uint8_t kTargetBit = 0x40;
constexpr uint8_t kPositionBit = 0x80;

// Reads one order; false at the first missing or impossible field.
bool readCommand(CNetPacket& packet, uint16_t& key, STankCommand& command)
{
    uint8_t code = 0, flags = 0;
    if (!packet.take(key) || !packet.take(code) || !packet.take(flags))
        return false;
    const uint8_t count = flags & kCountBits;
    if ((key >> 8) >= kTankOrderSlots || code == 0 || count > kTankCommandArguments)
        return false;
    command = STankCommand{};
    command.code = code;
    command.count = count;
    if (!packet.take(count, command.values) || !packet.take(count, command.kinds))
        return false;
    if ((flags & kTargetBit) && !packet.take(command.targetId))
        return false;
    if (flags & kPositionBit)
        for (float& v : command.position)
            if (!packet.take(v))
                return false;
    return true;
}

// Reads the whole state into orders; false when any of it is missing.
bool readOrders(CNetPacket& packet, std::map<int32_t, CTankCommandsPool::SCommanderOrders>& orders)
{
    uint16_t tanks = 0;
    if (!packet.take(tanks))
        return false;
    for (uint16_t t = 0; t < tanks; ++t)
    {
        uint32_t id = 0;
        uint8_t counter = 0, issuers = 0;
        if (!packet.take(id) || !packet.take(counter) || !packet.take(issuers))
            return false;
        CTankCommandsPool::SCommanderOrders& tank = orders[static_cast<int32_t>(id)];
        tank.changeCounter = counter;
        for (uint8_t r = 0; r < issuers; ++r)
        {
            uint8_t relation = 0, count = 0;
            int32_t issuer = -1;
            if (!packet.take(relation) || !packet.take(issuer) || !packet.take(count) ||
                relation > CTankCommandsPool::RELATION_OTHER)
                return false;
            CTankCommandsPool::SCommands& commands = tank.relations[relation];
            commands.issuer = issuer;
            for (uint8_t c = 0; c < count; ++c)
            {
                uint16_t key = 0;
                STankCommand command;
                if (!readCommand(packet, key, command))
                    return false;
                commands.commands[key] = command;
            }
        }
        // A tank listed without orders keeps none.
        for (auto it = tank.relations.begin(); it != tank.relations.end();)
            it = it->second.commands.empty() ? tank.relations.erase(it) : std::next(it);
        if (tank.relations.empty())
            orders.erase(static_cast<int32_t>(id));
    }
    return true;
}
} // namespace

void CTankCommandsPool::writeStaticState(CNetPacket* packet)
{
    CStaticBody::writeStaticState(packet);
    uint16_t tanks = 0;
    for (const auto& [tank, orders] : m_Orders)
        tanks += orders.relations.empty() ? 0 : 1;
    packet->add(tanks);
    for (const auto& [tank, orders] : m_Orders)
    {
        if (orders.relations.empty())
            continue;
        packet->add(static_cast<uint32_t>(tank));
        packet->add(orders.changeCounter);
        packet->add(static_cast<uint8_t>(orders.relations.size()));
        for (const auto& [relation, commands] : orders.relations)
        {
            packet->add(relation);
            packet->add(commands.issuer);
            // At most 8 slots of 256 sub-priorities: the count fits once
            // more than 255 orders are cut to the first 255.
            const uint8_t count = static_cast<uint8_t>(std::min<size_t>(commands.commands.size(), 255));
            packet->add(count);
            uint8_t written = 0;
            for (const auto& [key, command] : commands.commands)
            {
                if (written++ == count)
                    break;
                const uint8_t arguments = static_cast<uint8_t>(std::min<int32_t>(command.count, kTankCommandArguments));
                const bool target = command.targetId != -1, position = command.hasPosition();
                packet->add(key);
                packet->add(static_cast<uint8_t>(command.code));
                packet->add(static_cast<uint8_t>(arguments | (target ? kTargetBit : 0) | (position ? kPositionBit : 0)));
                packet->add(arguments, command.values);
                packet->add(arguments, command.kinds);
                if (target)
                    packet->add(command.targetId);
                if (position)
                    for (float v : command.position)
                        packet->add(v);
            }
        }
    }
}

void CTankCommandsPool::readStaticState(CNetPacket* packet)
{
    if (!packet)
        return;
    const size_t before = packet->remaining();
    CStaticBody::readStaticState(packet);
    // The static body takes its part only when all of it is there.
    if (packet->remaining() == before)
        return;
    std::map<int32_t, SCommanderOrders> orders;
    if (!readOrders(*packet, orders))
        return;
    m_Orders = std::move(orders);
    ++m_iChangeCount;
}
} // namespace SimulationSystem
