// Fuzz target of the AI pilot's orders: the mission commands a mission file
// gives an aircraft (their parameter blocks) and the object messages other
// machines send its pilot (flight tasks, flight orders with their payloads,
// cover altitudes), each followed by a step of the schedule the orders
// filled, the flight task and the wingman search.
// Input: a flags byte (bit 0 the aircraft flies, bit 1 it is a bomber,
// bit 2 the other aircraft flies in its flight, bit 3 that one flies too),
// then records back to back, each a selector byte and then either a
// command (selector even: kind selector, object selector, a length byte,
// that many bytes of the parameter block) or a message (selector odd: kind
// selector, first and second integer, a length byte, the payload).
// Every maneuver an order makes keeps a priority of 0 to 3 (an order's
// 0 to 2, one more for a carried-over departure or attack), the pilot keeps
// at most the 80 bytes of a route command, every area attack's radius and
// time stay finite (the radius not below 0), and a route's leg flies to a
// point of numbers.
#include "tests/fuzz/FuzzHost.h"
#include "FuzzCheck.h"

#include "ai/plane/controller/FlightMessages.h"
#include "ai/plane/maneuvers/Cruise.h"
#include "ai/plane/maneuvers/FlyTo.h"
#include "ai/plane/orders/AttackArea.h"
#include "ai/plane/orders/PlaneAIOrderClasses.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"

#include "objects/Bot.h"
#include "objects/ObjectGroup.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"
#include "platform/core/GlobalError.h"
#include "platform/core/Print.h"
#include "platform/mission/ScenarioProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace SimulationSystem;

namespace
{
class CQuietError : public CError
{
protected:
    void report(const std::string&, const std::string&) override {}
};

class CHost : public CFuzzHostBase
{
public:
    const CQuickVector<CPhysicsBody*>* getBodyList() const override { return &bodies; }
    CQuickVector<CPhysicsBody*> bodies;
};

// An aircraft whose flight state the input sets.
class CFuzzPlane : public CPlane
{
public:
    CFuzzPlane(CHost& host, int32_t gid) : CPlane(gid, 90, &host)
    {
        const char text[] = "attach 0 { }\n";
        reader.ParseText(text, sizeof text - 1, "Plane.txt");
        SObjectAttr attributes;
        attributes.m_CountryID = 101;
        CControlled::init(&reader, attributes);
        CDamage::init(&reader, this);
    }
    ~CFuzzPlane() override { CControlled::uninit(); }
    const double* getPosition() const override { return at; }
    double getTrueAltitude() const override { return at[1]; }
    void getVelocity_wcs(float out[3]) const override { std::memcpy(out, velocity, sizeof velocity); }
    void getVelocity_ocs(float out[3]) const override
    {
        out[0] = velocity[0], out[1] = out[2] = 0;
    }
    const float* getVelocity() const override { return velocity; }
    void getHeadingVectorHorizontal(float out[3]) const override
    {
        out[0] = 1, out[1] = out[2] = 0;
    }
    int32_t getPriorityType() const override { return priorityType; }
    int32_t getBombsCount() const override { return 2; }
    void fly(bool flying, double x)
    {
        at[0] = x, at[1] = flying ? 1000 : 0, at[2] = 0;
        velocity[0] = flying ? 60.0f : 0.0f;
    }

    CFGREADER reader;
    double at[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    int32_t priorityType = 1;
};

class CFlight : public CGameObject, public IObjectGroup
{
public:
    CFlight(CHost& host, int32_t gid) : CGameObject(gid, &host, GOT_GROUP) {}
    int32_t getGroupSize() const override { return static_cast<int32_t>(members.size()); }
    int32_t getGroupMember(int32_t index) const override
    {
        return index >= 0 && index < getGroupSize() ? members[static_cast<size_t>(index)] : -1;
    }
    int32_t getGroupSlot(int32_t id) const override
    {
        const auto found = std::find(members.begin(), members.end(), id);
        return found == members.end() ? -1 : static_cast<int32_t>(found - members.begin());
    }
    int32_t getGroupLeader() const override { return members.empty() ? -1 : members[0]; }
    void excludeMember(int32_t id) override
    {
        members.erase(std::remove(members.begin(), members.end(), id), members.end());
    }
    std::vector<int32_t> members;
};

constexpr int32_t kCommands[] = {0, 1, 2, 3, 11, 13, 14, 15, 21, 23, 33, 44};
constexpr uint32_t kMessages[] = {
    FLIGHT_ORDER_RETURN_CRUISE, FLIGHT_ORDER_END_RETURN_CRUISE, 0xDEED000C, 0xDEED000D,
    FLIGHT_TASK_ATTACK, FLIGHT_TASK_CANCEL_ATTACK, FLIGHT_TASK_COVER_TARGET, FLIGHT_TASK_DROP_AREA_ATTACK,
    FLIGHT_TASK_RELEASE_BOMBS, FLIGHT_TASK_DROP_ORDERS, FLIGHT_TASK_COVER_LEADER, FLIGHT_TASK_FOLLOW_ME,
    FLIGHT_TASK_HOLD_POSITION, FLIGHT_TASK_PATROL, FLIGHT_TASK_RETURN_TO_BASE, FLIGHT_TASK_FORMATION,
    FLIGHT_TASK_THREAT_ALERT, FLIGHT_TASK_BOMB_DOORS, FLIGHT_TASK_RELEASE_ALL_STORES, 0xFAAC0016,
    FLIGHT_TASK_ATTACK_POI, 0xFAAC0018, FLIGHT_TASK_CHECK_FORMATION, FLIGHT_TASK_SPIRAL_CLIMB,
    0xADDA0001, FLIGHT_EVENT_ENGAGEABLE,
};
constexpr size_t kParameterBlock = MissionManagerSpace::SWorldMessage::kSize - MissionManagerSpace::SWorldMessage::kTextOffset;
constexpr int kMostRecords = 48;


// An object id: the own aircraft, the other one, none, or the input's.
int32_t pickObject(uint8_t selector, int32_t raw, int32_t own, int32_t other)
{
    switch (selector & 3)
    {
    case 0: return own;
    case 1: return other;
    case 2: return -1;
    default: return raw;
    }
}

void checkManeuver(const AI::CManeuver* m)
{
    if (!m)
        return;
    check(m->getPriority() >= 0 && m->getPriority() <= 3);
    if (const auto* area = dynamic_cast<const AI::CPlaneAttackArea*>(m))
        check(std::isfinite(area->getRadius()) && area->getRadius() >= 0 && std::isfinite(area->getTimeLeft()));
    // A route leads to a point.
    if (const auto* cruise = dynamic_cast<const AI::CPlaneCruise*>(m))
        if (const auto* leg = dynamic_cast<const AI::CPlaneFlyTo*>(cruise->getSubManeuver()))
            check(std::isfinite(leg->getTarget()[0]) && std::isfinite(leg->getTarget()[1]) &&
                  std::isfinite(leg->getTarget()[2]));
}

void checkSchedule(const AI::CPlaneSchedule* schedule)
{
    if (!schedule)
        return;
    checkManeuver(schedule->getCurrent());
    checkManeuver(schedule->getParked());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CQuietError quiet;
    CGlobalError::ms_pErr = &quiet;
    core::setPrintQuiet(true);
    AI::registerPlaneAIOrders();
    if (size < 1)
        return 0;
    const uint8_t flags = data[0];
    CHost host;
    CFuzzPlane plane(host, 0x5010), other(host, 0x5020);
    CBot pilot(0x5011, 91, &host, GOT_BOT);
    AI::CPlaneAI ai(0x5012, &host);
    CFlight flight(host, 0x5030);
    for (CGameObject* object : std::initializer_list<CGameObject*>{&plane, &other, &pilot, &ai, &flight})
        host.objects[object->getGID()] = object;
    host.bodies.pushBack(&plane);
    host.bodies.pushBack(&other);
    plane.fly(flags & 1, 0);
    plane.priorityType = flags & 2 ? 3 : 1;
    other.fly(flags & 8, 400);
    if (flags & 4)
    {
        flight.members = {other.getGID(), plane.getGID()};
        plane.setCommandValue(BODY_GROUP_COMMAND, static_cast<uint32_t>(flight.getGID()), 0);
        other.setCommandValue(BODY_GROUP_COMMAND, static_cast<uint32_t>(flight.getGID()), 0);
    }
    pilot.setSeat(&plane, GOT_PLANE);
    pilot.addController(&ai);

    size_t next = 1;
    for (int records = 0; records < kMostRecords && next < size; ++records)
    {
        const uint8_t selector = data[next++];
        if ((selector & 1) == 0)
        {
            if (next + 3 > size)
                break;
            MissionManagerSpace::SWorldMessage record;
            const int32_t kind = kCommands[data[next] % (sizeof kCommands / sizeof kCommands[0])];
            record.setKind(kind);
            const size_t length = std::min<size_t>({data[next + 2], size - next - 3, kParameterBlock});
            std::memcpy(record.bytes + MissionManagerSpace::SWorldMessage::kTextOffset, data + next + 3, length);
            record.setI32(16, pickObject(data[next + 1], readI32(record.bytes + 12), plane.getGID(), other.getGID()));
            next += 3 + length;
            pilot.propagateCommand(reinterpret_cast<const SScenarioMessage*>(record.bytes));
            check(ai.getLastCommandType() == kind);
        }
        else
        {
            if (next + 10 > size)
                break;
            SObjectMessage message;
            message.m_uKind = kMessages[data[next] % (sizeof kMessages / sizeof kMessages[0])];
            message.m_iParam1 = pickObject(selector >> 1, readI32(data + next + 1), plane.getGID(), other.getGID());
            message.m_iParam2 = readI32(data + next + 5);
            const size_t length = std::min<size_t>(data[next + 9], size - next - 10);
            message.m_pData = length ? data + next + 10 : nullptr;
            message.m_uLength = static_cast<uint32_t>(length);
            next += 10 + length;
            ai.handleMessage(selector & 0x40 ? other.getGID() : -1, &message);
        }
        check(ai.getCommandPayload().size() <= 80);
        checkSchedule(&ai.getMainSchedule());
        checkSchedule(ai.getTaskSchedule());
        ai.getActiveSchedule().update(0.02);
        if (AI::IPlaneAIOrders* orders = ai.getOrders())
        {
            if (ai.getTaskSchedule())
                orders->stepFlightTask(0.02f);
            orders->stepWingmanSearch(0.02f, ai.pickLeaderOrTarget() == nullptr);
        }
        checkSchedule(&ai.getMainSchedule());
        checkSchedule(ai.getTaskSchedule());
    }
    ai.getMainSchedule().clear();
    ai.destroyTaskSchedule();
    pilot.removeController(&ai);
    host.objects.clear();
    return 0;
}
