/*
 * Runs a commander's target selection and turns the user interface's order texts into entries of
 * the tank commands pool. The selector is held by object id and looked up again at each use, so
 * its removal elsewhere shows at once as the end of the selection. deliverCommanderOrder() finds
 * the commander's active controller and hands the parsed text to onCommand(), which picks the
 * addressee, packs the arguments, updates the pool and then has the phrase announced. Reports and
 * announcements need a commander, so he must be set before a selection or an order can work.
 */
#include "vehicles/platform/CommanderSelector.h"

#include "vehicles/platform/Selector.h"

#include "ai/ground/TankCommandsPool.h"

#include "objects/Bot.h"
#include "objects/Controller.h"
#include "objects/CommandMonitor.h"
#include "objects/ObjectGroup.h"
#include "objects/SimulationHost.h"

#include "platform/common/AsyncMessageQueue.h"
#include "platform/common/VarValues.h"
#include "platform/core/LimitedInt.h"

#include <cstdint>
#include <limits>
#include <string>

namespace SimulationSystem
{
namespace
{
// The order's parameters, in the order they are looked for.
constexpr const char* kParameterNames[TANK_ARG_KINDS] = {"road",     "speed", "angleNum",  "direction",
                                                         "interval", "ammo",  "formation", "who"};
constexpr int32_t WHO_GROUP = 1;
constexpr int32_t WHO_UNIT = 2;
constexpr int32_t WHO_CREW = 3;

// A value of the record as an integer within [low, high]; fallback when absent.
int32_t intValue(const SUVarValues& values, const char* key, int32_t low, int32_t high, int32_t fallback)
{
    const SUVarVal* value = values.find(key);
    return value ? core::limitedInt(value->getDouble(), low, high, fallback) : fallback;
}

float floatValue(const SUVarValues& values, const char* key)
{
    const SUVarVal* value = values.find(key);
    const float f = value ? value->getFloat() : 0.0f;
    // NaN is the one value unequal to itself, so a NaN coordinate becomes 0, as a missing one
    // does.
    return f == f ? f : 0.0f;
}

int32_t objectIdOf(const IObjectGroup* group)
{
    // A group need not be a game object; the -1 for one that is not makes onCommand() refuse the
    // order.
    const auto* object = dynamic_cast<const CGameObject*>(group);
    return object ? object->getGID() : -1;
}
} // namespace

CPhysicsBody* CCommanderSelector::getSelectorBody() const
{
    if (m_iSelectorId < 0 || !m_pHost)
        return nullptr;
    auto* body = dynamic_cast<CPhysicsBody*>(m_pHost->getObjectByGID(m_iSelectorId));
    // A body already marked for removal counts as gone, so hasSelector() turns false right after
    // removeSelector(), before the host has dropped the object.
    return body && !body->isMarkedForRemoval() ? body : nullptr;
}

void CCommanderSelector::removeSelector()
{
    if (CPhysicsBody* body = getSelectorBody())
        body->markForRemoval(true);
    m_iSelectorId = -1;
}

CBot* CCommanderSelector::setCommander(CPhysicsBody* body)
{
    if (!body)
    {
        // The report must precede the change of m_pCommander below, because sendSelectionState()
        // takes the id from him and stays silent without one. It is sent even if no selection was
        // running.
        sendSelectionState(false);
        removeSelector();
    }
    m_pCommander = dynamic_cast<CBot*>(body);
    return m_pCommander;
}

bool CCommanderSelector::setSelecting(bool on)
{
    // Asking for the state that already holds sends no report and makes no second selector.
    if (on == hasSelector() || !m_pCommander)
        return false;
    sendSelectionState(on);
    if (!on)
    {
        removeSelector();
        return true;
    }
    SObjectAttr attributes;
    attributes.m_CountryID = 0;
    attributes.m_BelongsToID = -1;
    CGameObject* made = m_pHost ? m_pHost->createObject(kSelectorPath, 0, attributes) : nullptr;
    auto* body = dynamic_cast<CPhysicsBody*>(made);
    if (!body)
        return false;
    m_iSelectorId = body->getGID();
    // Both branches record the commander as the owner: a real selector through its own setter,
    // another kind of physics body through its attributes.
    if (auto* selector = dynamic_cast<CSelector*>(body))
        selector->setOwnerId(m_pCommander->getGID());
    else
        body->getAttr().m_BelongsToID = m_pCommander->getGID();
    return true;
}

void CCommanderSelector::updateSelectorPose()
{
    CPhysicsBody* head = m_pCommander ? m_pCommander->getHead() : nullptr;
    CPhysicsBody* body = getSelectorBody();
    if (!head || !body)
        return;
    const double* frame = head->getWorldTransform();
    // The transform holds its axes first and the position from element 12. The body is put at the
    // head's position, and elements 0 to 2, the head's first axis, become the ray's direction.
    body->setPosition(frame + 12);
    if (auto* selector = dynamic_cast<CSelector*>(body))
    {
        const float axis[3] = {static_cast<float>(frame[0]), static_cast<float>(frame[1]), static_cast<float>(frame[2])};
        selector->setDirection(axis);
    }
}

void CCommanderSelector::confirmTarget()
{
    if (auto* selector = dynamic_cast<CSelector*>(getSelectorBody()); selector && selector->lockTarget())
        sendTarget();
}

void CCommanderSelector::postRecord(const SUVarValues& record)
{
    if (!m_pHost)
        return;
    // The message carries a bare pointer into this string, so the string must live until
    // postOutMessage() returns. The size counts the closing zero: a text of 10 characters is sent
    // as 11 bytes.
    const std::string text = record.getString(VARVAL_STRING);
    SStructMessage message;
    message.kind = OUT_MSG_COMMANDER_TARGET;
    message.size = static_cast<int32_t>(text.size() + 1);
    message.data = const_cast<char*>(text.c_str()); // read only: the queue copies it
    m_pHost->postOutMessage(message);
}

void CCommanderSelector::sendSelectionState(bool on)
{
    if (!m_pCommander)
        return;
    SUVarValues record;
    record["state"] = on ? 0 : 2;
    record["commanderGID"] = static_cast<uint32_t>(m_pCommander->getGID());
    postRecord(record);
}

void CCommanderSelector::sendTarget()
{
    auto* selector = dynamic_cast<CSelector*>(getSelectorBody());
    if (!m_pCommander || !selector)
        return;
    SUVarValues record;
    record["state"] = 1;
    record["targetType"] = selector->getHitKind();
    record["targetGID"] = selector->getTargetId();
    record["x"] = selector->getHitPoint()[0];
    record["y"] = selector->getHitPoint()[1];
    record["z"] = selector->getHitPoint()[2];
    record["commanderGID"] = static_cast<uint32_t>(m_pCommander->getGID());
    postRecord(record);
}

bool CCommanderSelector::onCommand(const SUVarValues& values, bool withdraw)
{
    // An incoming order ends the selection even if a check below then refuses it. The fire button
    // is not touched here: the input controller's next control() sees the empty entry without a
    // selector and puts the button back.
    if (hasSelector())
    {
        sendSelectionState(false);
        removeSelector();
    }
    if (!m_pCommander)
        return false;
    CPhysicsBody* vehicle = m_pCommander->getRootBody();
    const CCommandMonitor* monitor = vehicle ? vehicle->getCommandMonitor() : nullptr;
    const IObjectGroup* group = monitor ? monitor->getSharedGroup() : nullptr;
    int32_t addressee = vehicle ? vehicle->getGID() : -1;

    // The lower limit is -kBig, one above the smallest int32_t, so that the subtraction for "unit"
    // below cannot overflow: -2147483647 - 1 still fits.
    constexpr int32_t kBig = std::numeric_limits<int32_t>::max();
    const int32_t slot = intValue(values, "cmdGroup", -kBig, kBig, 0);
    const int32_t subPriority = intValue(values, "cmdSubGroup", -kBig, kBig, 0);
    const int32_t code = intValue(values, "cmdID", INT16_MIN, INT16_MAX, 0);
    // A withdrawal may come without a positive code, a new order may not. Slots from 8 up are
    // refused for both.
    if (slot >= kOrderSlots || (code <= 0 && !withdraw))
        return false;
    // Units count from 1 in the text and from 0 in the group's slots: "unit" 3 looks for slot 2,
    // and a missing one gives -1.
    const int32_t unit = intValue(values, "unit", -kBig, kBig, 0) - 1;
    STankCommand data;
    data.code = static_cast<int16_t>(code);
    data.targetId = intValue(values, "targetGID", -kBig, kBig, -1);
    data.position[0] = floatValue(values, "x");
    data.position[1] = floatValue(values, "y");
    data.position[2] = floatValue(values, "z");
    const int32_t who = intValue(values, "who", -kBig, kBig, 0);

    // A leader id below 0 means nobody leads, and then the commander may order the group. With a
    // leader in another vehicle, orders to the squad or to one of its units are refused.
    const bool ledByOther = group && group->getGroupLeader() >= 0 && vehicle &&
                            group->getGroupLeader() != vehicle->getGID();
    // Squad orders go to the group object itself. Without a group this branch is passed over and
    // the addressee stays the commander's own vehicle, as it does for a crew order.
    if (who == WHO_GROUP && group)
    {
        data.squad = 1;
        addressee = objectIdOf(group);
        if (ledByOther)
            return false;
    }
    else if (who == WHO_UNIT)
    {
        if (group)
        {
            if (ledByOther)
                return false;
            // The vehicle's own id is cleared first, so that a slot nobody holds ends in a refusal
            // and not in an order to the commander's own tank.
            addressee = -1;
            for (int32_t i = 0; i < group->getGroupSize(); ++i)
            {
                const int32_t member = group->getGroupMember(i);
                if (group->getGroupSlot(member) == unit)
                {
                    addressee = member;
                    break;
                }
            }
            if (addressee == -1)
                return false;
        }
        else if (unit != 1)
            return false;
    }
    if (addressee == -1)
        return false;

    // Arguments are packed without gaps, each value beside the index of its name. With room for
    // both, "speed" 20 and "who" 1 give values 20, 1 and kinds 1, 7. Names found after the array
    // is full are dropped, and values are held to -128..127 to fit a byte.
    for (uint8_t kind = 0; kind < TANK_ARG_KINDS && data.count < kTankCommandArguments; ++kind)
        if (values.find(kParameterNames[kind]))
        {
            data.values[data.count] = static_cast<int8_t>(intValue(values, kParameterNames[kind], -128, 127, 0));
            data.kinds[data.count] = kind;
            ++data.count;
        }

    CTankCommandsPool* pool = CTankCommandsPool::find(m_pHost);
    // A world without a pool still counts the order as accepted, though nothing is stored or
    // announced.
    if (!pool)
        return true;
    STankCommandHeader key;
    key.issuer = m_pCommander->getGID();
    key.addressee = addressee;
    key.code = static_cast<int16_t>(code);
    key.slot = static_cast<int8_t>(core::limitedInt(slot, INT8_MIN, INT8_MAX, 0));
    key.subPriority = static_cast<int8_t>(core::limitedInt(subPriority, INT8_MIN, INT8_MAX, 0));
    if (withdraw)
        pool->removeCommand(&key);
    else
        pool->addCommand(&key, &data);
    announceCommand(key, data, withdraw, values);
    return true;
}

void CCommanderSelector::announceCommand(const STankCommandHeader& key, const STankCommand& data, bool withdraw,
                                         const SUVarValues& values)
{
    CTankCommandsPool* pool = CTankCommandsPool::find(m_pHost);
    if (!pool || !m_pCommander || !m_pHost)
        return;
    const std::string& phrase = pool->findTemplate(key, withdraw);
    // A key without a phrase is carried out silently: the pool has already been changed by now.
    if (phrase.empty())
        return;
    const int32_t who = intValue(values, "who", INT32_MIN, INT32_MAX, WHO_GROUP);
    // The prefix picks the phrase's variant by addressee; whatever is neither unit nor crew takes
    // the squad's.
    const char* prefix = who == WHO_UNIT ? "cmdr_tank_" : who == WHO_CREW ? "cmdr_crew_" : "cmdr_squad_";
    const std::string text = prefix + phrase;
    const CPhysicsBody* vehicle = m_pCommander->getRootBody();
    const float position[4] = {data.position[0], data.position[1], data.position[2], 0.0f};
    m_pHost->sendCommandPhrase(text.c_str(), vehicle ? vehicle->getGID() : -1,
                               who == WHO_GROUP ? -1 : key.addressee, position, values.getString(VARVAL_STRING).c_str());
}

bool deliverCommanderOrder(ISimulationHost* host, const char* text, bool withdraw)
{
    if (!host || !text)
        return false;
    const SUVarValues values(text);
    const SUVarVal* commander = values.find("commanderGID");
    if (!commander)
        return false;
    const int32_t id = core::limitedInt(commander->getDouble(), INT32_MIN, INT32_MAX, -1);
    const auto* bot = dynamic_cast<const CBot*>(host->getObjectByGID(id));
    if (!bot)
        return false;
    // The cast goes sideways, from the controller base to the selector base of the same object,
    // and gives null for other controllers. The first active match decides: if it refuses, no
    // further controller is asked.
    for (CController* controller : bot->getControllers())
        if (auto* selector = dynamic_cast<CCommanderSelector*>(controller); selector && controller->isActive())
            return selector->onCommand(values, withdraw);
    return false;
}
} // namespace SimulationSystem
