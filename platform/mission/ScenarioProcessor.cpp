// The scenario processor's logic: triggers fire their targets, timers wait
// and fire, commands become scenario messages for the game, and the events
// the game reports fire what the reporting entity names for them.
#include "platform/mission/ScenarioProcessor.h"

#include "platform/mission/Mission.h"
#include "platform/mission/MissionLogic.h"
#include "platform/mission/MissionObject.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>
#include <optional>

namespace MissionManagerSpace
{
namespace
{
// The versions of every processor's position slots, drawn from one count so
// that no two processors' versions meet (one made where another was gone).
std::atomic<uint32_t> g_uPositionSlotChanges{0};

// Zero is left as the version no processor has drawn yet, since the first call gives 1. Relaxed
// order is enough because the number has to be distinct and orders no other data.
uint32_t nextPositionSlotsVersion()
{
    return g_uPositionSlotChanges.fetch_add(1, std::memory_order_relaxed) + 1;
}
} // namespace

// The bounded length lets a text that fills its whole field without a terminating zero be read
// without running past kTextEnd.
std::string SWorldMessage::getText() const
{
    const char* text = reinterpret_cast<const char*>(bytes + kTextOffset);
    return std::string(text, strnlen(text, kTextEnd - kTextOffset));
}

// A text longer than the field is cut to its first kTextEnd - kTextOffset bytes. The field is
// zeroed first, with one byte beyond it, so a short text leaves no tail of a longer one and the
// longest still ends in a zero.
void SWorldMessage::setText(const std::string& text)
{
    const size_t length = std::min(text.size(), kTextEnd - kTextOffset);
    std::memset(bytes + kTextOffset, 0, kTextEnd - kTextOffset + 1);
    std::memcpy(bytes + kTextOffset, text.data(), length);
}

// A second call while running changes nothing, so timers and waypoints under way survive it. The
// positions are not cleared here: those reported before the start still count, and the slots
// handed out stay valid.
void MissionScenarioProcessor::startProcess()
{
    if (m_bRunning)
        return;
    m_bRunning = true;
    m_Timers.clear();
    m_Aliases.clear();
    m_StandsFor.clear();
    m_Destroyed.clear();
    m_Waypoints.clear();
    // The old watches belong to waypoints just cleared, so the next check has to rebuild them.
    m_bWatchesChanged = true;
    m_Queue.clear();
    m_Output.clear();
    m_Pending.clear();
}

// Overwriting a known entity's position keeps its slot and the version. A new entity gets a new
// slot, which changes the version and has the watches rebuilt, as a waypoint may have been waiting
// for that first position.
void MissionScenarioProcessor::setTRPosition(int32_t entityId, double x, double y, double z)
{
    // The guess is the slot after the one last written. When entities are reported in the
    // container's own order, say 3, 7, 9, the call for 7 finds its slot without a search; a wrong
    // guess or the end falls back to find.
    auto at = m_NextPosition;
    if (at == m_Positions.end() || at->first != entityId)
    {
        at = m_Positions.find(entityId);
        if (at == m_Positions.end())
        {
            at = m_Positions.emplace(entityId, std::array<double, 3>{}).first;
            m_bWatchesChanged = true;
            m_uPositionSlotsVersion = nextPositionSlotsVersion();
        }
    }
    at->second = {x, y, z};
    m_NextPosition = std::next(at);
}

// The pointer goes straight to the stored position, so later reports show through it. It holds
// until the entity is destroyed; a caller that keeps it compares the slots' version, which changes
// when a slot is added and in destroyID. Null for an entity without a position.
std::array<double, 3>* MissionScenarioProcessor::findTRPositionSlot(int32_t entityId)
{
    const auto found = m_Positions.find(entityId);
    return found == m_Positions.end() ? nullptr : &found->second;
}

// On false, out is left as it was.
bool MissionScenarioProcessor::getTRPosition(int32_t entityId, double out[3]) const
{
    const auto found = m_Positions.find(entityId);
    if (found == m_Positions.end())
        return false;
    std::copy(found->second.begin(), found->second.end(), out);
    return true;
}

// m_Aliases leads from the mission's id to the entity now in its place, and m_StandsFor leads
// back; both are updated together so they stay inverse. Swapping 1 and 2, then 2 and 3, makes id 1
// lead to entity 3, id 3 to entity 2 and id 2 to entity 1.
void MissionScenarioProcessor::swapIds(int32_t a, int32_t b, int32_t)
{
    if (a == b)
        return;
    // Both are read before either map is written, because the writes below change what standsFor
    // would answer.
    const int32_t first = standsFor(a);
    const int32_t second = standsFor(b);
    m_Aliases[first] = b;
    m_Aliases[second] = a;
    m_StandsFor[a] = second;
    m_StandsFor[b] = first;
    // A waypoint either was on its way to waits for the other's arrival: a
    // flight's new leader flies on to where the one before him was sent
    // (his flight had the order with him).
    const auto found = [this](int32_t object) {
        const auto at = m_Waypoints.find(object);
        return at == m_Waypoints.end() ? std::optional<int32_t>{} : std::optional<int32_t>{at->second};
    };
    const std::optional<int32_t> ofA = found(a);
    const std::optional<int32_t> ofB = found(b);
    // Equal means neither has a waypoint or both fly to the same one, so there is nothing to
    // exchange.
    if (ofA == ofB)
        return;
    // Both entries go first, so that an entity whose partner had no waypoint ends up without one.
    // The ids were copied out above, and erasing does not affect them.
    m_Waypoints.erase(a);
    m_Waypoints.erase(b);
    if (ofA)
        m_Waypoints[b] = *ofA;
    if (ofB)
        m_Waypoints[a] = *ofB;
    m_bWatchesChanged = true;
}

// From the id the mission file's logic names to the entity that now fills that place; an id that
// was not swapped is its own alias. Used for what goes out to the game.
int32_t MissionScenarioProcessor::alias(int32_t entityId) const
{
    const auto found = m_Aliases.find(entityId);
    return found == m_Aliases.end() ? entityId : found->second;
}

// The inverse of alias, used for what comes in: a report from an entity is answered with the
// events of the place it fills.
int32_t MissionScenarioProcessor::standsFor(int32_t entityId) const
{
    const auto found = m_StandsFor.find(entityId);
    return found == m_StandsFor.end() ? entityId : found->second;
}

// The id is the game's entity, already past alias, which is how the lookups in m_Destroyed ask for
// it. A spawner takes an entity off this list again.
void MissionScenarioProcessor::destroyID(int32_t entityId, bool destroy)
{
    if (!destroy)
        return;
    m_Destroyed.insert(entityId);
    m_Positions.erase(entityId);
    // The hint may point at the slot just erased, so it is reset before setTRPosition can read it.
    m_NextPosition = m_Positions.end();
    m_uPositionSlotsVersion = nextPositionSlotsVersion();
    // The watches hold bare pointers to position slots; this makes the next check rebuild them
    // before one to the erased slot is read.
    m_bWatchesChanged = true;
}

// The records stay in the processor's buffer: read them before the next update, which clears it,
// or a start, which does too.
const SWorldMessage* MissionScenarioProcessor::getMessageBuffer(int32_t& count) const
{
    count = static_cast<int32_t>(m_Output.size());
    return m_Output.data();
}

// Records held back last time go out first, then expired timers and arrivals are queued and run
// together, then each message is run to its end before the next one is read. Effects of an earlier
// message, such as a trigger switched off, therefore hold for the later ones.
void MissionScenarioProcessor::update(double dt, const SWorldMessage* messages, int32_t count)
{
    m_Output.clear();
    if (!m_bRunning)
        return;
    while (!m_Pending.empty() && m_Output.size() < kMaxOutput)
    {
        m_Output.push_back(m_Pending.front());
        m_Pending.pop_front();
    }
    // Reset once per update, so the cap on activations covers the timers and all the messages
    // together.
    m_iActivations = 0;
    for (auto it = m_Timers.begin(); it != m_Timers.end();)
    {
        // A timer set during an update is first counted down in the next. With a time of 1.0 and
        // steps of 0.4 it stands at 0.6, 0.2 and -0.2, and fires on the third.
        it->second -= dt;
        if (it->second > 0)
        {
            ++it;
            continue;
        }
        const int32_t id = it->first;
        // Erased before its targets are queued. fireTargets adds ids to the queue and leaves
        // m_Timers alone, so the iterator stays good, and the timer can be set again when the
        // queue runs.
        it = m_Timers.erase(it);
        if (const auto* timer = dynamic_cast<const MCUObject*>(getPointerById(id)))
            fireTargets(*timer);
    }
    checkWaypointPositions();
    runQueue();
    for (int32_t i = 0; messages && i < count; ++i)
    {
        const SWorldMessage& message = messages[i];
        const int32_t kind = message.getKind();
        if (kind == MSPM_TR_MISSIONBEGIN || kind == MSPM_TR_SERVERINPUT)
        {
            const ObjectType trigger = kind == MSPM_TR_MISSIONBEGIN ? OT_MCU_TR_MISSIONBEGIN : OT_MCU_TR_SERVERINPUT;
            const std::string name = message.getText();
            // Every mission begin trigger is queued, but a server input only when its name equals
            // the message's text. Whether the trigger is enabled is checked in fire.
            for (int32_t k = 0; k < m_Manager.getObjectCount(); ++k)
            {
                const MissionObject* object = m_Manager.getObjectByIndex(k);
                if (object->getType() == trigger && (trigger == OT_MCU_TR_MISSIONBEGIN || object->getName() == name))
                    m_Queue.push_back(object->getId());
            }
        }
        else
        {
            // The events belong to the mission's id, while waypoints and destroyed entities are
            // kept by the game's id, so the checks below use the message's own id for those.
            const int32_t entityId = standsFor(message.getEntityId());
            const MissionObject* reporter = getPointerById(entityId);
            const auto* entity = dynamic_cast<const MCU_TR_Entity*>(reporter);
            const auto* trigger = dynamic_cast<const MCU_TR_ComplexTrigger*>(reporter);
            if (kind == ScenarioOrder::kWayReached)
                onWaypointReached(message.getEntityId());
            if (entity && entity->getEnabled() && !m_Destroyed.count(message.getEntityId()))
                for (const MCU_TR_Entity::SEvent& event : entity->getEvents())
                    if (event.kind == kind)
                        m_Queue.push_back(event.target);
            // A complex trigger's event names its code in the record.
            if (trigger && trigger->getEnabled() && kind == MSPM_EVENT_COMPLEX_TRIGGER)
                for (const MCU_TR_Entity::SEvent& event : trigger->getEvents())
                    if (event.kind == message.getI32(SWorldMessage::kEventCodeOffset))
                        m_Queue.push_back(event.target);
        }
        runQueue();
    }
}

// The loop goes by index because fire appends to the queue while it runs. What is left when the
// cap is reached is dropped, not kept for the next update, so triggers that target each other in a
// ring cannot hold the update forever.
void MissionScenarioProcessor::runQueue()
{
    // Breadth first, so a chain of triggers fires in the order it was set off.
    for (size_t i = 0; i < m_Queue.size() && m_iActivations < kMaxActivations; ++i)
    {
        ++m_iActivations;
        fire(m_Queue[i]);
    }
    m_Queue.clear();
}

void MissionScenarioProcessor::fireTargets(const MCUObject& logic)
{
    for (int32_t i = 0; i < logic.getTargetCount(); ++i)
        m_Queue.push_back(logic.getTargetByIndex(i));
}

// Once one record waits, the later ones wait behind it even if there is room, which keeps them in
// the order they were made. Callers fill the record before asking for another.
SWorldMessage& MissionScenarioProcessor::emitRecord(int32_t kind, int32_t entityId)
{
    // Past the cap a record waits for the next update (a deque keeps the
    // reference valid while more are added).
    SWorldMessage& record = m_Output.size() < kMaxOutput && m_Pending.empty() ? m_Output.emplace_back()
                                                                              : m_Pending.emplace_back();
    record.setEntityId(entityId);
    record.setKind(kind);
    return record;
}

void MissionScenarioProcessor::emit(int32_t kind, int32_t entityId)
{
    emitRecord(kind, entityId);
}

// Goes through the objects the logic names, gives each the entity now in its place and skips
// destroyed ones. The alias comes first because m_Destroyed is kept by the game's ids.
template <class F> void MissionScenarioProcessor::forEachLiveObject(const MCUObject& logic, F&& each) const
{
    for (int32_t i = 0; i < logic.getObjectCount(); ++i)
    {
        const int32_t entity = alias(logic.getObjectByIndex(i));
        if (!m_Destroyed.count(entity))
            each(entity);
    }
}

// Carries out one logic object. Cases that break go on to queue its targets at the end; those that
// return do not, because the targets fire later or are not meant to fire. An id that is unknown,
// not logic or disabled is passed over.
void MissionScenarioProcessor::fire(int32_t id)
{
    auto* logic = dynamic_cast<MCUObject*>(getPointerById(id));
    if (!logic || !logic->getEnabled())
        return;
    // Unlike forEachLiveObject, this gives the mission's own ids and includes destroyed objects,
    // which a spawner has to reach to bring them back.
    const auto objects = [logic](auto&& each) {
        for (int32_t i = 0; i < logic->getObjectCount(); ++i)
            each(logic->getObjectByIndex(i));
    };
    switch (logic->getType())
    {
    case OT_MCU_TIMER:
    {
        const double time = static_cast<const MCU_Timer*>(logic)->getTime();
        if (time > 0)
        {
            // Firing a timer that is already waiting starts its wait anew. A time of zero or less
            // skips the wait and queues the targets in this same run.
            m_Timers[id] = time;
            return;
        }
        break;
    }
    case OT_MCU_ACTIVATE:
    case OT_MCU_DEACTIVATE:
    {
        // Logic targets are switched here; entities (handles of the game's
        // objects, which keep their own state and go on reporting), icons and
        // objectives hear it as a command.
        const bool on = logic->getType() == OT_MCU_ACTIVATE;
        for (int32_t i = 0; i < logic->getTargetCount(); ++i)
        {
            const int32_t target = logic->getTargetByIndex(i);
            auto* other = dynamic_cast<MCUObject*>(getPointerById(target));
            if (!other)
                continue;
            const ObjectType type = other->getType();
            // The switch takes effect at once: a target already further back in the queue is
            // passed over when its turn comes if it was just disabled.
            if (type != OT_MCU_TR_ENTITY)
                other->setEnabled(on);
            if (type == OT_MCU_TR_ENTITY || type == OT_MCU_ICON || type == OT_MCU_TR_MISSIONOBJECTIVE)
            {
                const int32_t entity = type == OT_MCU_TR_ENTITY ? alias(target) : target;
                if (!m_Destroyed.count(entity))
                    emit(on ? MSPM_CMD_ENABLE : MSPM_CMD_DISABLE, entity);
            }
        }
        return; // its targets are what it switches, not what it fires
    }
    case OT_MCU_COMMAND:
    {
        const auto* command = static_cast<const MCU_Command*>(logic);
        sendCommand(*logic, command->getCommand(), command->getArgument());
        break;
    }
    case OT_MCU_CMD_LAND:
        sendCommand(*logic, ScenarioOrder::kLand, 0);
        break;
    case OT_MCU_CMD_TAKEOFF:
    {
        const auto* takeOff = static_cast<const MCU_CMD_TakeOff*>(logic);
        forEachLiveObject(*logic, [&](int32_t entity) {
            // The take-off order: priority 0 at 21, the at-once flag at 25.
            emitRecord(ScenarioOrder::kTakeOff, entity)
                .set<uint8_t>(ScenarioOrder::kTakeOffAtOnce, takeOff->getNoTaxiTakeoff() ? 1 : 0);
        });
        break;
    }
    case OT_MCU_CMD_ATTACKAREA:
    {
        const auto* attack = static_cast<const MCU_CMD_AttackArea*>(logic);
        forEachLiveObject(*logic, [&](int32_t entity) {
            SWorldMessage& record = emitRecord(ScenarioOrder::kAttackArea, entity);
            // The area attack is the aircraft's task, as a waypoint is: its
            // flight monitor counts its time down and reports it done.
            record.set<uint8_t>(ScenarioOrder::kTaskByte, 1);
            record.setPoint(ScenarioOrder::kPoint, attack->getPosition());
            // Held at INT32_MAX so that a large priority does not turn negative in the signed
            // field: 3000000000 is sent as 2147483647.
            record.setI32(ScenarioOrder::kAttackPriority, static_cast<int32_t>(std::min<uint32_t>(attack->getPriority(), INT32_MAX)));
            record.set<uint8_t>(ScenarioOrder::kAttackAir, attack->getAttackAir() ? 1 : 0);
            record.set<uint8_t>(ScenarioOrder::kAttackBombing, attack->getAttackGround() ? 1 : 0);
            record.set<uint8_t>(ScenarioOrder::kAttackGround, attack->getAttackGroundTargets() ? 1 : 0);
            record.set<float>(ScenarioOrder::kAttackRadius, static_cast<float>(attack->getArea()));
            record.set<float>(ScenarioOrder::kAttackTime, static_cast<float>(attack->getTime()));
        });
        break;
    }
    case OT_MCU_WAYPOINT:
        sendWaypoint(*static_cast<const MCU_Waypoint*>(logic));
        return; // its targets fire when its objects arrive
    case OT_MCU_CMD_FORMATION:
        sendFormation(*static_cast<const MCU_CMD_Formation*>(logic));
        break;
    case OT_MCU_DELETE:
        // The record's entity is the deleting logic itself; the object to delete stands at 16.
        objects([&](int32_t entity) { emitRecord(MSPM_CMD_DELETE, id).setI32(16, alias(entity)); });
        break;
    case OT_MCU_TR_SUBTITLE:
        emit(MSPM_CMD_SUBTITLE, id);
        break;
    case OT_MCU_TR_MISSIONEND:
        emit(MSPM_TR_MISSIONEND, id);
        break;
    case OT_MCU_TR_MISSIONOBJECTIVE:
    {
        SWorldMessage& record = emitRecord(MSPM_TR_MISSIONOBJECT, id);
        record.setPoint(37, logic->getPosition());
        break;
    }
    case OT_MCU_SPAWNER:
        objects([&](int32_t entityId) {
            const auto* entity = dynamic_cast<const MCU_TR_Entity*>(getPointerById(entityId));
            if (!entity)
                return;
            SWorldMessage& record = emitRecord(MSPM_TR_SPAWN, entityId);
            record.setI32(12, entity->getMisObjID());
            record.setI32(16, id);
            // Back among the living, so later commands reach it again.
            m_Destroyed.erase(entityId);
        });
        break;
    case OT_MCU_ICON:
    case OT_MCU_TR_ENTITY:
        return; // handles, not triggers
    // Types without an action of their own, such as the mission begin and server input triggers,
    // just pass the activation on to their targets.
    default:
        break;
    }
    fireTargets(*logic);
}

void MissionScenarioProcessor::sendCommand(const MCUObject& command, int32_t kind, int32_t argument)
{
    forEachLiveObject(command, [&](int32_t entity) {
        SWorldMessage& record = emitRecord(kind, entity);
        record.setI32(8, argument);
        // Its point and heading: where a landing touches down.
        record.setPoint(ScenarioOrder::kPoint, command.getPosition());
        record.set<float>(ScenarioOrder::kCommandHeading, static_cast<float>(command.getOrientation()[1]));
        // A landing is the aircraft's task, as a waypoint is: its flight
        // monitor flies it in place of the route and reports it done.
        if (kind == ScenarioOrder::kLand)
            record.set<uint8_t>(ScenarioOrder::kTaskByte, 1);
    });
}

// Sends each live object on its way and notes where it is bound; the targets wait for
// onWaypointReached. With no live object nothing is noted, so nothing fires.
void MissionScenarioProcessor::sendWaypoint(const MCU_Waypoint& waypoint)
{
    forEachLiveObject(waypoint, [&](int32_t entity) {
        SWorldMessage& record = emitRecord(ScenarioOrder::kWayTo, entity);
        record.set<uint8_t>(ScenarioOrder::kTaskByte, 1);
        record.setPoint(ScenarioOrder::kPoint, waypoint.getPosition());
        const std::string& name = waypoint.getName();
        const size_t length = std::min(name.size(), ScenarioOrder::kNameLength);
        std::memcpy(record.bytes + ScenarioOrder::kName, name.data(), length);
        record.set<float>(ScenarioOrder::kArea, static_cast<float>(waypoint.getArea()));
        record.set<float>(ScenarioOrder::kSpeed, static_cast<float>(waypoint.getSpeed()));
        record.set<uint32_t>(ScenarioOrder::kPriority, waypoint.getPriority());
        // An entity has one waypoint at a time: a new order replaces the old, and its arrival no
        // longer counts for the earlier one.
        m_Waypoints[entity] = waypoint.getId();
        m_bWatchesChanged = true;
    });
}

void MissionScenarioProcessor::sendFormation(const MCU_CMD_Formation& formation)
{
    forEachLiveObject(formation, [&](int32_t entity) {
        SWorldMessage& record = emitRecord(ScenarioOrder::kSetFormation, entity);
        record.setI32(ScenarioOrder::kFormationOrder, formation.getFormationType());
        record.setI32(ScenarioOrder::kFormationDensity, formation.getFormationDensity());
    });
}

// Finds arrivals from the reported positions, without waiting for the game's own report. The
// watches copy each waypoint's place and area and point at the entity's slot, so moving entities
// need no rebuild, but changed objects, places, orders or slots do.
void MissionScenarioProcessor::checkWaypointPositions()
{
    const uint32_t objects = m_Manager.getObjectsGeneration();
    const uint32_t places = MissionObject::getPlacesGeneration();
    if (m_bWatchesChanged || objects != m_uWatchedObjects || places != m_uWatchedPlaces)
    {
        m_WaypointWatches.clear();
        for (const auto& [entity, id] : m_Waypoints)
        {
            const auto* waypoint = dynamic_cast<const MCU_Waypoint*>(getPointerById(id));
            const auto at = m_Positions.find(entity);
            // An entity without a position yet is left out; its first report sets
            // m_bWatchesChanged and brings it in.
            if (!waypoint || at == m_Positions.end())
                continue;
            const double* point = waypoint->getPosition();
            m_WaypointWatches.push_back(SWaypointWatch{entity, point[0], point[2], waypoint->getArea(), &at->second});
        }
        m_bWatchesChanged = false;
        m_uWatchedObjects = objects;
        m_uWatchedPlaces = places;
    }
    std::vector<int32_t> arrived;
    for (const SWaypointWatch& watch : m_WaypointWatches)
    {
        const std::array<double, 3>& position = *watch.position;
        // The distance is level, height left out, and the edge counts as inside: from (100, 200)
        // with an area of 50, an entity at x 130, z 240 is exactly 50 away and has arrived.
        if (std::hypot(position[0] - watch.x, position[2] - watch.z) <= watch.area)
            arrived.push_back(watch.entity);
    }
    for (const int32_t entity : arrived)
        onWaypointReached(entity);
}

// Reached both from the position check and from the game's report. Whichever comes second finds no
// entry and does nothing, as does a second entity arriving at the same waypoint.
void MissionScenarioProcessor::onWaypointReached(int32_t entityId)
{
    const auto found = m_Waypoints.find(entityId);
    if (found == m_Waypoints.end())
        return;
    // The first of the waypoint's objects to arrive fires its targets, once.
    const int32_t id = found->second;
    // The id was copied above because this loop erases the entry it came from. The entries go even
    // when the waypoint is disabled, in which case nothing fires.
    for (auto it = m_Waypoints.begin(); it != m_Waypoints.end();)
        it = it->second == id ? m_Waypoints.erase(it) : std::next(it);
    m_bWatchesChanged = true;
    if (const auto* waypoint = dynamic_cast<const MCUObject*>(getPointerById(id)); waypoint && waypoint->getEnabled())
        fireTargets(*waypoint);
}
} // namespace MissionManagerSpace
