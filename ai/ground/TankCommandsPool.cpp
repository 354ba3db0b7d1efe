// The tank commands pool: its templates, the orders it stores and
// withdraws, and the orders in force for a tank.
#include "ai/ground/TankCommandsPool.h"

#include "objects/CommandMonitor.h"
#include "objects/ObjectGroup.h"
#include "objects/PhysicsBody.h"
#include "objects/SimulationHost.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/mission/Mission.h"

#include <algorithm>
#include <cstring>

namespace SimulationSystem
{
namespace
{
// The serial of stored orders, one counter for the whole program: 1 to 255,
// then 1 again, never 0.
uint8_t g_uSerial = 0;

// Zero is skipped on wrapping: after 254 comes 255, then 1.
uint8_t nextSerial()
{
    g_uSerial = g_uSerial == 255 ? 1 : static_cast<uint8_t>(g_uSerial + 1);
    return g_uSerial;
}

// The world's pool as last found: for which host and mission, and its id.
struct SPoolCache
{
    // The host and mission are only compared by address in find(), never read through.
    const ISimulationHost* host = nullptr;
    const void* mission = nullptr;
    // Stays -1 when the last search found no pool, which makes find() search again on the next
    // call.
    int32_t id = -1;
};
SPoolCache g_PoolCache;

// The ids follow the order of the names in templateVariables(), and init() switches on them, so
// the two must change together.
enum : char
{
    VAR_ADD_TEMPLATE = 0,
    VAR_REMOVE_TEMPLATE = 1,
};

const SCFGList& templateVariables()
{
    // Built on the first call and shared by every later one. The names must stay in the order of
    // the VAR_ ids.
    static const SCFGList list("add_cmd_template:2;remove_cmd_template:4");
    return list;
}

// Packs the three numbers into one map key: sub-priority in the top byte, slot in the next, code
// in the low 16 bits. Code 5, slot 2, sub-priority 1 give 0x01020005. A field of -1 is kept as
// 0xFF, so a withdrawal with "any" slot or sub-priority has a key of its own. init() and
// findTemplate() must both build keys here, or the lookups miss.
uint32_t removalTemplateKey(int32_t code, int32_t slot, int32_t subPriority)
{
    return (static_cast<uint32_t>(subPriority & 0xFF) << 8 | static_cast<uint32_t>(slot & 0xFF)) << 16 |
           static_cast<uint32_t>(code & 0xFFFF);
}

// A null object or one of another class gives null, so callers may pass a lookup's result straight
// in.
CTankCommandsPool* asPool(CGameObject* object)
{
    auto* pool = dynamic_cast<CTankCommandsPool*>(object);
    return pool && pool->getType() == GOT_TANKCOMMANDSPOOL ? pool : nullptr;
}
} // namespace

CTankCommandsPool::CTankCommandsPool(int32_t gid, uint32_t networkType, ISimulationHost* owner)
    : CStaticBody(gid, networkType, owner, GOT_TANKCOMMANDSPOOL)
{
    // Code 0 marks a slot as free throughout the pool, so the view starts with empty commands in
    // all its blocks.
    m_OrdersView.fill(kEmptyCommand);
}

CTankCommandsPool::~CTankCommandsPool() = default;

bool CTankCommandsPool::init(CFGREADER* config, const SObjectAttr& attributes)
{
    if (!CStaticBody::init(config, attributes))
        return false;
    // Each known variable adds one template; a later one with the same key replaces the earlier.
    // Variables of other names are passed over.
    for (int i = 0; i < config->GetAllVars(); ++i)
    {
        const CFGVARIABLE* var = config->GetVar(i);
        switch (config->GetVarID(i, templateVariables()))
        {
        case VAR_ADD_TEMPLATE:
            m_AddTemplates[var->apVal[0]->I] = var->apVal[1]->Text;
            break;
        case VAR_REMOVE_TEMPLATE:
            m_RemoveTemplates[removalTemplateKey(var->apVal[0]->I, var->apVal[1]->I, var->apVal[2]->I)] =
                var->apVal[3]->Text;
            break;
        default:
            break;
        }
    }
    return true;
}

bool CTankCommandsPool::uninit()
{
    // Orders and delivery records go before the static body is taken down. The templates read by
    // init() are left in place.
    m_Orders.clear();
    m_Units.clear();
    return CStaticBody::uninit();
}

// Returns the cached pool while host and mission are unchanged and the id still resolves to a
// pool. Otherwise it searches the bodies and refills the cache. The cache holds an id and not a
// pointer, so a deleted pool shows up as a failed lookup instead of a dangling pointer.
CTankCommandsPool* CTankCommandsPool::find(ISimulationHost* host)
{
    if (!host)
        return nullptr;
    MissionManagerSpace::MissionManager* manager = host->getMissionManager();
    const void* mission = manager ? manager->getMission() : nullptr;
    if (g_PoolCache.host == host && g_PoolCache.mission == mission && g_PoolCache.id >= 0)
        if (CTankCommandsPool* pool = asPool(host->getObjectByGID(g_PoolCache.id)))
            return pool;
    // A new mission, or the pool known before is gone: look again.
    int32_t found = -1;
    // The loop has no early exit, so the last pool in the list wins. The search by type serves
    // only a host without a body list.
    if (const CQuickVector<CPhysicsBody*>* bodies = host->getBodyList())
    {
        for (CPhysicsBody* body : *bodies)
            if (body && body->getType() == GOT_TANKCOMMANDSPOOL)
                found = body->getGID();
    }
    else if (CPhysicsBody* body = host->findFirstObjectOfType(GOT_TANKCOMMANDSPOOL))
        found = body->getGID();
    g_PoolCache = {host, mission, found};
    return found >= 0 ? asPool(host->getObjectByGID(found)) : nullptr;
}

// A group is expanded at the moment of the call, so an order reaches the members it has then and
// not those who join later. An id that is not a group, even one that resolves to nothing, comes
// back as the single entry. The list is therefore empty only for a group without members.
std::vector<int32_t> CTankCommandsPool::addressedTanks(int32_t addressee) const
{
    ISimulationHost* host = getOwner();
    CGameObject* object = host ? host->getObjectByGID(addressee) : nullptr;
    if (const auto* group = object && object->getType() == GOT_GROUP ? dynamic_cast<const IObjectGroup*>(object)
                                                                      : nullptr)
    {
        std::vector<int32_t> members;
        for (int32_t i = 0; i < group->getGroupSize(); ++i)
            if (const int32_t member = group->getGroupMember(i); member != -1)
                members.push_back(member);
        return members;
    }
    return {addressee};
}

// The issuer counts as inside when the root of the body it belongs to is the tank. An issuer that
// is missing or no physics body counts as other.
uint8_t CTankCommandsPool::relationOf(int32_t issuer, int32_t tank) const
{
    ISimulationHost* host = getOwner();
    auto* body = host ? dynamic_cast<CPhysicsBody*>(host->getObjectByGID(issuer)) : nullptr;
    return body && body->getRootBody()->getGID() == tank ? RELATION_INSIDE : RELATION_OTHER;
}

void CTankCommandsPool::sendRequest(uint32_t kind, int32_t a, int32_t b, const void* data, uint32_t length)
{
    // The owning peer's client index is the low 10 bits of the pool's id.
    if (ISimulationHost* host = getOwner())
        host->sendGameMissionMessageTo(getGID() & 0x3FF, kind, a, b, data, length);
}

// The count is what publishOrderTable() compares to decide whether the table must be built again.
void CTankCommandsPool::changed()
{
    markStateChanged();
    ++m_iChangeCount;
}

// The message points at the caller's command, so the command must outlive the sending. deliver()
// passes its stored record for this reason.
SObjectMessage CTankCommandsPool::orderInForce(const STankCommand& command, int32_t slot)
{
    SObjectMessage message;
    message.m_uKind = TANK_ORDER_IN_FORCE;
    message.m_iParam1 = command.code;
    message.m_iParam2 = slot;
    message.m_uLength = sizeof command;
    message.m_pData = reinterpret_cast<const uint8_t*>(&command);
    return message;
}

// Sends the order straight to the tanks without storing it: it gets no serial, never shows in
// m_Orders and is not replaced or withdrawn later. The slot goes out as the header has it, direct
// bit included. For an addressee that exists the answer is true even if no tank received the
// message.
bool CTankCommandsPool::deliverDirect(const STankCommandHeader& header, const STankCommand& command)
{
    ISimulationHost* host = getOwner();
    CGameObject* addressee = host ? host->getObjectByGID(header.addressee) : nullptr;
    if (!addressee)
        return false;
    const SObjectMessage message = orderInForce(command, header.slot);
    for (int32_t tank : addressedTanks(header.addressee))
        if (auto* body = dynamic_cast<CPhysicsBody*>(host->getObjectByGID(tank)))
            sendMessage(body, message);
    return true;
}

bool CTankCommandsPool::addCommand(const STankCommandHeader* header, const STankCommand* command)
{
    if (!header || !command)
        return false;
    // Tested before the replica branch, so a direct order is delivered by the peer it was given on
    // and is not sent to the owner.
    if (static_cast<uint8_t>(header->slot) & kDirectDeliveryBit)
        return deliverDirect(*header, *command);
    if (isNetReplica())
    {
        // Header first, command right behind it: the layout handleTankCommandRequest() reads back.
        // True then means only that the request was sent; the owner may still refuse it.
        uint8_t request[sizeof(STankCommandHeader) + sizeof(STankCommand)];
        std::memcpy(request, header, sizeof *header);
        std::memcpy(request + sizeof *header, command, sizeof *command);
        sendRequest(GMM_TANK_COMMAND_REQUEST, TANK_REQUEST_ADD, 0, request, sizeof request);
        return true;
    }
    // What a slot, a sub-priority and the one byte the code travels in can hold.
    if (header->subPriority < 0 || header->slot >= kTankOrderSlots || command->code < 1 || command->code > 255 ||
        command->count > kTankCommandArguments)
        return false;
    const std::vector<int32_t> tanks = addressedTanks(header->addressee);
    if (tanks.empty())
        return false;
    // The low byte is inverted so that the map's ascending order puts high sub-priorities first.
    // Slot 2 with sub-priority 3 gives 0x02FC, which sorts before sub-priority 1 at 0x02FE.
    const uint16_t key = commandKey(header->slot, header->subPriority);
    for (int32_t tank : tanks)
    {
        // Creates the tank's record with its first order. The checks above come earlier so that a
        // refused order leaves no empty record behind.
        SCommanderOrders& orders = m_Orders[tank];
        SCommands& commands = orders.relations[relationOf(header->issuer, tank)];
        commands.issuer = header->issuer;
        auto stored = commands.commands.find(key);
        if (stored == commands.commands.end())
        {
            STankCommand copy = *command;
            // A new key gets a new serial. An order withdrawn and given again therefore differs
            // from the delivered one in deliver()'s byte comparison, even with the same content.
            copy.serial = nextSerial();
            commands.commands.emplace(key, copy);
        }
        else
        {
            // A replacement keeps its serial.
            const uint8_t serial = stored->second.serial;
            // The assignment overwrites the whole command, serial included, so the old serial is
            // read before it and put back after. Repeating an identical order thus leaves the
            // bytes unchanged, and the tank is not told twice.
            stored->second = *command;
            stored->second.serial = serial;
        }
        touch(orders);
    }
    changed();
    return true;
}

// Must follow every change to a record. Without it effectiveOf() could return the old result for
// the rest of the tick, and publishOrdersView() would see no new counter value.
void CTankCommandsPool::touch(SCommanderOrders& orders)
{
    ++orders.changeCounter;
    // What was in force earlier in this tick is no longer.
    orders.effectiveTick = -1;
}

// On false the caller erases the tank's whole record, so tanks without orders do not stay in
// m_Orders.
bool CTankCommandsPool::compact(SCommanderOrders& orders)
{
    for (auto it = orders.relations.begin(); it != orders.relations.end();)
        it = it->second.commands.empty() ? orders.relations.erase(it) : std::next(it);
    return !orders.relations.empty();
}

// Each addressed tank is searched under the issuer's present relation to it, and only when that
// relation's record bears the same issuer. Tanks without a record are passed over.
bool CTankCommandsPool::removeCommand(const STankCommandHeader* header)
{
    if (!header)
        return false;
    if (isNetReplica())
    {
        sendRequest(GMM_TANK_COMMAND_REQUEST, TANK_REQUEST_REMOVE, 0, header, sizeof *header);
        return true;
    }
    const std::vector<int32_t> tanks = addressedTanks(header->addressee);
    if (tanks.empty())
        return false;
    bool erased = false;
    for (int32_t tank : tanks)
    {
        auto orders = m_Orders.find(tank);
        if (orders == m_Orders.end())
            continue;
        const uint8_t relation = relationOf(header->issuer, tank);
        auto commands = orders->second.relations.find(relation);
        if (commands == orders->second.relations.end())
            continue;
        if (commands->second.issuer == header->issuer)
        {
            auto& list = commands->second.commands;
            for (auto it = list.begin(); it != list.end();)
            {
                // Undoes commandKey(): 0x02FE gives slot 2 and sub-priority 255 - 254 = 1.
                const int32_t slot = it->first >> 8;
                const int32_t subPriority = 255 - (it->first & 0xFF);
                const bool matches = (header->slot < 0 || header->slot == slot) &&
                                     (header->subPriority < 0 || header->subPriority == subPriority) &&
                                     (header->code < 0 || header->code == it->second.code);
                if (matches)
                {
                    // erase() returns the entry after the removed one, so the iterator must not be
                    // advanced as well.
                    it = list.erase(it);
                    erased = true;
                }
                else
                    ++it;
            }
        }
        if (!erased)
            continue;
        if (compact(orders->second))
            touch(orders->second);
        else
            m_Orders.erase(orders);
    }
    if (erased)
        changed();
    return erased;
}

// Looks through every tank and both relations instead of asking relationOf(), so the orders are
// found wherever the issuer sits now.
void CTankCommandsPool::removeIssuer(int32_t issuer)
{
    if (isNetReplica())
    {
        sendRequest(GMM_TANK_ISSUER_REMOVAL, issuer, -1, nullptr, 0);
        return;
    }
    bool matched = false;
    for (auto orders = m_Orders.begin(); orders != m_Orders.end();)
    {
        bool emptied = false;
        for (auto& [relation, commands] : orders->second.relations)
            if (commands.issuer == issuer)
            {
                // The relation is only emptied here, since erasing it would break the loop running
                // over the map. compact() removes it afterwards.
                commands.commands.clear();
                commands.issuer = -1;
                emptied = matched = true;
            }
        if (emptied)
            touch(orders->second);
        orders = compact(orders->second) ? std::next(orders) : m_Orders.erase(orders);
    }
    if (matched)
        markStateChanged();
}

void CTankCommandsPool::removeUnitOrders(int32_t tank)
{
    if (!isNetReplica() && m_Orders.erase(tank) > 0)
        markStateChanged();
    // Done on replicas too: the view is a matter of this peer, while the orders are the owner's to
    // erase.
    if (m_iOrdersViewerId == tank)
    {
        m_iOrdersViewerId = -1;
        m_uOrdersViewChange = 0;
        m_bOrdersViewMissing = true;
    }
}

// deliver() serves only tanks registered here. With the record blank, its next run sends all
// orders in force; registering a tank again blanks the record and has them sent anew.
void CTankCommandsPool::registerUnit(int32_t tank) { m_Units[tank] = emptyOrders(); }

void CTankCommandsPool::unregisterUnit(int32_t tank) { m_Units.erase(tank); }

// The pointer leads into the map: it holds until the tank is unregistered, and its contents change
// with each delivery.
const CTankCommandsPool::TOrders* CTankCommandsPool::getDeliveredOrders(int32_t tank) const
{
    auto found = m_Units.find(tank);
    return found != m_Units.end() ? &found->second : nullptr;
}

void CTankCommandsPool::setOrdersViewer(int32_t tank)
{
    if (tank == m_iOrdersViewerId)
        return;
    m_iOrdersViewerId = tank;
    m_uOrdersViewChange = 0;
    // Marks the view as not yet shown, so a new tank's orders are posted even if its counter
    // happens to equal the 0 set above.
    m_bOrdersViewMissing = true;
    // A first int of 0 without data clears the display; a real view carries the block count there.
    if (tank == -1)
        postOut(OUT_MSG_TANK_ORDERS_VIEW, 0, nullptr, 0);
}

void CTankCommandsPool::setTableViewer(int32_t issuer)
{
    if (issuer == m_iTableViewerId)
        return;
    m_iTableViewerId = issuer;
    // Zero makes the next publishOrderTable() run for the new viewer once any change has been
    // counted.
    m_iPublishedChangeCount = 0;
    if (issuer == -1)
    {
        // One byte, the terminator alone: an empty text in the same form as a full table.
        const char empty = 0;
        postOut(OUT_MSG_TANK_ORDER_TABLE, 0, &empty, 1);
    }
}

// Returns a reference, so a miss gives the member m_EmptyTemplate and not a temporary that would
// be gone on return.
const std::string& CTankCommandsPool::findTemplate(const STankCommandHeader& header, bool removal) const
{
    if (removal)
    {
        auto found = m_RemoveTemplates.find(removalTemplateKey(header.code, header.slot, header.subPriority));
        return found != m_RemoveTemplates.end() ? found->second : m_EmptyTemplate;
    }
    auto found = m_AddTemplates.find(header.code);
    return found != m_AddTemplates.end() ? found->second : m_EmptyTemplate;
}

// Works out the tank's eight slots at most once a tick and keeps the result in the record. Later
// calls in the same tick reuse it unless touch() has reset effectiveTick.
const CTankCommandsPool::TOrders& CTankCommandsPool::effectiveOf(SCommanderOrders& orders)
{
    const int32_t tick = getOwner() ? getOwner()->getMissionTickCount() : 0;
    if (orders.effectiveTick == tick)
        return orders.effective;
    orders.effective = emptyOrders();
    // The issuer inside the tank before any other; within an issuer the
    // highest sub-priority of a slot first.
    for (const auto& [relation, commands] : orders.relations)
        for (const auto& [key, command] : commands.commands)
        {
            // A key with a slot beyond the eight would index past the array.
            if ((key >> 8) >= kTankOrderSlots)
                continue;
            STankCommand& slot = orders.effective[static_cast<size_t>(key >> 8)];
            // The first command to reach a slot keeps it. An inside order at sub-priority 0
            // therefore beats an outside one at 5, because relation 0 is walked through first;
            // sub-priority decides only within a relation.
            if (slot.code == 0)
                slot = command;
        }
    orders.effectiveTick = tick;
    return orders.effective;
}

// The group's record is looked up under the id in the body's BODY_GROUP_COMMAND, and only while
// its command monitor has a shared group.
CTankCommandsPool::SCommanderOrders* CTankCommandsPool::groupOrdersOf(int32_t tank)
{
    ISimulationHost* host = getOwner();
    auto* body = host ? dynamic_cast<CPhysicsBody*>(host->getObjectByGID(tank)) : nullptr;
    if (!body || !body->getCommandMonitor() || !body->getCommandMonitor()->getSharedGroup())
        return nullptr;
    auto found = m_Orders.find(body->getCommandOrDefault(BODY_GROUP_COMMAND, -1));
    return found != m_Orders.end() ? &found->second : nullptr;
}

// On false the output is left untouched, so the caller must fill it itself, as deliver() does.
bool CTankCommandsPool::getEffectiveCommands(int32_t tank, STankCommand out[kTankOrderSlots])
{
    auto own = m_Orders.find(tank);
    SCommanderOrders* group = groupOrdersOf(tank);
    if (own == m_Orders.end() && !group)
        return false;
    const TOrders* mine = own != m_Orders.end() ? &effectiveOf(own->second) : nullptr;
    const TOrders* theirs = group ? &effectiveOf(*group) : nullptr;
    // The choice is made slot by slot. A tank with its own order in slot 0 and a group with orders
    // in 0 and 3 gives its own in 0 and the group's in 3.
    for (size_t slot = 0; slot < kTankOrderSlots; ++slot)
        out[slot] = mine && (*mine)[slot].code != 0 ? (*mine)[slot] : theirs ? (*theirs)[slot] : kEmptyCommand;
    return true;
}
} // namespace SimulationSystem
