// The tank commands pool's step: the purge of orders whose target is gone,
// the delivery of the orders in force to the tanks of this peer, and the
// player's order view and order table.
#include "ai/ground/TankCommandsPool.h"

#include "objects/BodyReplication.h"
#include "objects/Damage.h"
#include "objects/ObjectGroup.h"
#include "objects/PhysicsBody.h"
#include "objects/SimulationHost.h"

#include "platform/common/AsyncMessageQueue.h"
#include "platform/common/VarValues.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

namespace SimulationSystem
{
namespace
{
// The purge of dead targets runs on every 8th tick of the pool.
constexpr int32_t kPurgeTicks = 8;
// A platform's status word and its bit for out of action.
constexpr int32_t kPlatformStatusCommand = 20011;
constexpr int32_t kPlatformOutOfAction = 8;

// Compares every byte, the serial included, so an equal order with a new serial counts as a
// change.
bool sameCommand(const STankCommand& a, const STankCommand& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
} // namespace

void CTankCommandsPool::update(float timeStep)
{
    CStaticBody::update(timeStep);
    // The purge comes before the delivery so that orders withdrawn by it reach the tanks in the
    // same step.
    if (getBodyTicks() % kPurgeTicks == 0)
        purgeDeadTargets();
    deliver();
}

// No purge here: a replica's orders are changed by the owner, and it only passes on the result.
void CTankCommandsPool::updateReplicaImage(float timeStep)
{
    CStaticBody::updateReplicaImage(timeStep);
    deliver();
}

// A target is gone when its id no longer resolves, its health is used up, or its status word has
// the out-of-action bit. An object that is no physics body has neither health nor status to read
// and counts as present.
bool CTankCommandsPool::isTargetGone(int32_t targetId) const
{
    ISimulationHost* host = getOwner();
    CGameObject* target = host ? host->getObjectByGID(targetId) : nullptr;
    if (!target)
        return true;
    const auto* body = dynamic_cast<const CPhysicsBody*>(target);
    if (!body)
        return false;
    // Written as "not above zero" so that a health that is not a number also counts as gone. A
    // body without a damage part goes on to the status test.
    if (const CDamage* damage = getDamagePart(body); damage && !(damage->getHealth() > 0))
        return true;
    int32_t status = 0;
    // The bit is tested alone: status 12 contains 8 and means gone, status 4 does not. A body
    // without this command is still a valid target.
    return body->getCommandI(kPlatformStatusCommand, &status) && (status & kPlatformOutOfAction) != 0;
}

void CTankCommandsPool::purgeDeadTargets()
{
    bool purged = false;
    for (auto orders = m_Orders.begin(); orders != m_Orders.end();)
    {
        bool erased = false;
        // Orders with target -1 name no target and are never purged.
        for (auto& [relation, commands] : orders->second.relations)
            for (auto it = commands.commands.begin(); it != commands.commands.end();)
                if (it->second.targetId != -1 && isTargetGone(it->second.targetId))
                {
                    it = commands.commands.erase(it);
                    erased = true;
                }
                else
                    ++it;
        purged = purged || erased;
        // Only tanks that lost an order are touched, so the views of the others are not posted
        // again.
        if (erased)
            touch(orders->second);
        orders = compact(orders->second) ? std::next(orders) : m_Orders.erase(orders);
    }
    // The peers and the order table learn of every withdrawal, not only of
    // a tank left without orders.
    if (purged)
        changed();
}

// Compares the orders in force with what each registered tank was last told and sends only the
// differences. The records in m_Units are the memory between steps, which is why they are written
// only for a tank that can be told.
void CTankCommandsPool::deliver()
{
    ISimulationHost* host = getOwner();
    for (auto& [tank, delivered] : m_Units)
    {
        STankCommand effective[kTankOrderSlots];
        // With no orders left anywhere the slots are made empty, so the comparison below withdraws
        // whatever the tank still has.
        if (!getEffectiveCommands(tank, effective))
            std::fill(std::begin(effective), std::end(effective), kEmptyCommand);
        auto* body = host ? dynamic_cast<CPhysicsBody*>(host->getObjectByGID(tank)) : nullptr;
        // Another peer's tank hears from that peer's pool; a missing one later.
        if (!body || body->isNetReplica())
            continue;
        for (int32_t slot = 0; slot < kTankOrderSlots; ++slot)
        {
            STankCommand& old = delivered[static_cast<size_t>(slot)];
            const STankCommand& now = effective[slot];
            if (sameCommand(old, now))
                continue;
            // The withdrawal goes out before the new order. When slot 2 changes from code 3 to
            // code 5, the tank hears that 3 is withdrawn and then that 5 is in force; sent the
            // other way round, the withdrawal would arrive last.
            if (old.code != 0)
            {
                SObjectMessage withdrawn;
                withdrawn.m_uKind = TANK_ORDER_WITHDRAWN;
                withdrawn.m_iParam1 = old.code;
                withdrawn.m_iParam2 = slot;
                sendMessage(body, withdrawn);
            }
            // Stored before sending, because the message points at this record and not at the
            // local array.
            old = now;
            if (now.code != 0)
                sendMessage(body, orderInForce(old, slot));
        }
    }
    // The displays come after the loop, and on a peer without registered tanks they are still kept
    // up to date.
    publishOrdersView();
    publishOrderTable();
}

void CTankCommandsPool::publishOrdersView()
{
    if (m_iOrdersViewerId == -1)
        return;
    auto orders = m_Orders.find(m_iOrdersViewerId);
    if (orders == m_Orders.end())
    {
        // The blank view is posted once, when the orders disappear; the flag then keeps later
        // steps quiet.
        if (!m_bOrdersViewMissing)
        {
            m_OrdersView.fill(kEmptyCommand);
            postOut(OUT_MSG_TANK_ORDERS_VIEW, kTankOrdersViewBlocks, m_OrdersView.data(), sizeof m_OrdersView);
        }
        m_bOrdersViewMissing = true;
        return;
    }
    // Orders that came back after none are shown whatever their counter says.
    if (!m_bOrdersViewMissing && orders->second.changeCounter == m_uOrdersViewChange)
        return;
    m_bOrdersViewMissing = false;
    m_uOrdersViewChange = orders->second.changeCounter;
    m_OrdersView.fill(kEmptyCommand);
    // Block 0 the issuer inside the tank, block 1 the others, each filled
    // as the orders in force are from that relation alone.
    for (const auto& [relation, commands] : orders->second.relations)
    {
        // The relation picks the block to write, so an unknown value must not get as far as the
        // pointer below.
        if (relation > RELATION_OTHER)
            continue;
        // Relation 0 starts at entry 0 and relation 1 at entry 8. The remaining blocks stay empty
        // but are posted with the rest.
        STankCommand* block = m_OrdersView.data() + static_cast<size_t>(relation) * kTankOrderSlots;
        // Keys run from the highest sub-priority down, so the first command found for a slot is
        // the one to show.
        for (const auto& [key, command] : commands.commands)
            if ((key >> 8) < kTankOrderSlots && block[key >> 8].code == 0)
                block[key >> 8] = command;
    }
    postOut(OUT_MSG_TANK_ORDERS_VIEW, kTankOrdersViewBlocks, m_OrdersView.data(), sizeof m_OrdersView);
}

void CTankCommandsPool::publishOrderTable()
{
    // While nobody views the table the published count is left behind, so changes made meanwhile
    // are not lost for the next viewer.
    if (m_iChangeCount == m_iPublishedChangeCount || m_iTableViewerId == -1)
        return;
    m_iPublishedChangeCount = m_iChangeCount;
    ISimulationHost* host = getOwner();
    SUVarValuesTable table;
    for (const auto& [tank, orders] : m_Orders)
    {
        auto* body = host ? dynamic_cast<CPhysicsBody*>(host->getObjectByGID(tank)) : nullptr;
        if (!body)
            continue;
        const IObjectGroup* group = findObjectGroup(body);
        // Members are numbered from 1, so group slot 0 becomes unit 1, and 0 is left for a tank
        // without a group.
        const int32_t unit = group ? group->getGroupSlot(tank) + 1 : 0;
        for (const auto& [relation, commands] : orders.relations)
        {
            if (commands.issuer != m_iTableViewerId)
                continue;
            for (const auto& [key, command] : commands.commands)
            {
                SUVarValues& row = table[-1];
                row["unit"] = unit;
                row["cmdID"] = static_cast<int>(command.code);
                // Target and position are written only when the order has them; a row without the
                // key means there is none.
                if (command.targetId != -1)
                    row["targetGID"] = command.targetId;
                if (command.hasPosition())
                {
                    row["x"] = command.position[0];
                    row["y"] = command.position[1];
                    row["z"] = command.position[2];
                }
                // The second bound keeps the index inside the argument arrays whatever the count
                // says. An argument whose kind has an empty name is left out of the row.
                for (int32_t i = 0; i < command.count && i < kTankCommandArguments; ++i)
                    if (const char* name = getCommandArgumentName(command.kinds[i]); *name)
                        row[name] = static_cast<int>(command.values[i]);
            }
        }
    }
    const std::string text = table.getString(VARVAL_STRING);
    // The size includes the terminating zero, as in the empty table posted by setTableViewer().
    postOut(OUT_MSG_TANK_ORDER_TABLE, 0, text.c_str(), text.size() + 1);
}

// Wraps the data as a message for the host; without a host it is dropped. The size is in bytes,
// and the cast is there only because the message field is not const.
void CTankCommandsPool::postOut(int32_t kind, int32_t param1, const void* data, size_t size)
{
    ISimulationHost* host = getOwner();
    if (!host)
        return;
    SStructMessage message;
    message.kind = kind;
    message.param1 = param1;
    message.size = static_cast<int32_t>(size);
    message.data = const_cast<void*>(data);
    host->postOutMessage(message);
}
} // namespace SimulationSystem
