// The vehicle AI's group operations: the leader, the group order, the
// formation slots, the pacing that slows a leader while its group falls
// behind, and the cruise speeds of the group.
#include "ai/ground/vehicle/VehicleAI.h"

#include "vehicles/MovingObjProperties.h"

#include "objects/CommandMonitor.h"
#include "objects/Controlled.h"
#include "objects/ObjectGroup.h"
#include "objects/SimulationHost.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <typeinfo>

namespace AI
{
using namespace SimulationSystem;

namespace
{
// A group member's moving properties. Where that base lies in an object
// depends on the object's class alone, so the class last cast on this
// thread (the drivers step on the workers too) answers without the cast,
// which walks the whole of a vehicle's many bases.
const CMovingObjProperties* movingPropertiesOf(const CControlled* member)
{
    // The typeid below throws std::bad_typeid on a dereferenced null pointer, so null has to leave
    // here; callers pass the result of controlledById in untested.
    if (!member)
        return nullptr;
    thread_local const std::type_info* lastClass = nullptr;
    thread_local std::ptrdiff_t lastOffset = 0;
    thread_local bool lastMoves = false;
    const std::type_info& type = typeid(*member);
    const char* object = reinterpret_cast<const char*>(member);
    // The cache holds a single class. Ten members of one class in a row cost at most one
    // dynamic_cast, while members alternating between two classes cost one each time.
    if (lastClass != &type)
    {
        const auto* moving = dynamic_cast<const CMovingObjProperties*>(member);
        lastClass = &type;
        lastMoves = moving != nullptr;
        // The distance in bytes from the CControlled base to the CMovingObjProperties base. A
        // class without that base stores 0 with lastMoves false, so the negative answer is cached
        // as well.
        lastOffset = moving ? reinterpret_cast<const char*>(moving) - object : 0;
    }
    return lastMoves ? reinterpret_cast<const CMovingObjProperties*>(object + lastOffset) : nullptr;
}

// The leader's heading angle from its horizontal forward axis: acos(x) for
// z >= 0, else 2 pi - acos(x).
double headingAngleOf(const CPhysicsBody& body)
{
    const double* m = body.getWorldTransform();
    const double l = std::sqrt(m[0] * m[0] + m[2] * m[2]);
    // The clamp keeps rounding from pushing acos outside its domain, which would give NaN. An axis
    // with no horizontal part counts as (1, 0), angle 0. A forward axis of (0, 0, -1) has x = 0
    // and z = -1 and gives 2 pi - pi / 2 = 3 pi / 2.
    const double x = l > 0 ? std::clamp(m[0] / l, -1.0, 1.0) : 1.0;
    const double z = l > 0 ? m[2] / l : 0.0;
    return z >= 0 ? std::acos(x) : 2 * std::numbers::pi - std::acos(x);
}
// The leader's frame on the ground: its position and heading, in which a
// member's formation offset (along, across) is taken.
struct SLeaderFrame
{
    explicit SLeaderFrame(const CControlled& leader) : origin(leader.getPosition())
    {
        // c and s come out as the x and z of the unit forward axis, so the first part of an offset
        // runs along the heading and the second at a right angle to it.
        const double theta = headingAngleOf(leader);
        c = std::cos(theta);
        s = std::sin(theta);
    }
    // Where the member stands, as an offset.
    std::pair<float, float> offsetOf(const CControlled& member) const
    {
        // Turns the world difference into the leader's frame; height is ignored. With the leader
        // at x 100, z 100 heading along +z (c = 0, s = 1), a member at x 90, z 100 has dx = -10,
        // dz = 0 and gets the offset (0, 10).
        const double dx = member.getPosition()[0] - origin[0];
        const double dz = member.getPosition()[2] - origin[2];
        return {static_cast<float>(c * dx + s * dz), static_cast<float>(c * dz - s * dx)};
    }
    // The slot (x, z) of an offset.
    void slotAt(const std::pair<float, float>& offset, double slot[2]) const
    {
        // The inverse of offsetOf, and the two must change together: the offset (0, 10) of that
        // example gives x = 100 - 10 = 90 and z = 100 again.
        const double a = offset.first, b = offset.second;
        slot[0] = origin[0] + c * a - s * b;
        slot[1] = origin[2] + s * a + c * b;
    }

    // Kept as the pointer getPosition gave, not as a copy, so a frame is for use within the call
    // that builds it.
    const double* origin;
    double c = 1;
    double s = 0;
};
} // namespace

// The gate for the operations that need a vehicle under command: a missing vehicle and a missing
// command monitor both give null, and the pacing and cruise speed code then keeps its last values.
const CControlled* CVehicleAI::commandedVehicle() const
{
    const CControlled* vehicle = getVehicle();
    return vehicle && vehicle->getCommandMonitor() ? vehicle : nullptr;
}

// Each missing link (vehicle, monitor, group) ends in null, so callers have one result to test.
IObjectGroup* CVehicleAI::findGroup() const
{
    const CControlled* vehicle = getVehicle();
    const CCommandMonitor* monitor = vehicle ? vehicle->getCommandMonitor() : nullptr;
    return monitor ? monitor->getSharedGroup() : nullptr;
}

// The id -1 stands for no object and is answered without asking the host. Group lists may hold ids
// that no longer resolve, so callers test the result for each member.
CControlled* CVehicleAI::controlledById(int32_t id) const
{
    ISimulationHost* host = getOwner();
    return host && id != -1 ? controlledOf(host->getObjectByGID(id)) : nullptr;
}

CControlled* CVehicleAI::findLeader() const { return leaderOf(findGroup()); }

// Null also when this vehicle is itself the leader, so the result means "someone else to follow".
// Code that needs the leader in either case, such as captureFormationIn, resolves getGroupLeader
// through controlledById instead.
CControlled* CVehicleAI::leaderOf(const IObjectGroup* group) const
{
    if (!group)
        return nullptr;
    CControlled* leader = controlledById(group->getGroupLeader());
    return leader && leader != getVehicle() ? leader : nullptr;
}

// An id that no longer resolves is forgotten, so an object that later carries the same id is not
// taken for the old leader.
CControlled* CVehicleAI::getLastLeader()
{
    CControlled* leader = controlledById(m_iLastLeaderId);
    if (!leader)
        m_iLastLeaderId = -1;
    return leader;
}

int32_t CVehicleAI::getGroupSize() const
{
    const IObjectGroup* group = findGroup();
    return group ? group->getGroupSize() : 0;
}

void CVehicleAI::orderedMembers(std::vector<int32_t>& out) const
{
    // Cleared before the group is looked up, so a reused vector comes back empty when there is no
    // group.
    out.clear();
    const IObjectGroup* group = findGroup();
    if (!group)
        return;
    for (int32_t i = 0; i < group->getGroupSize(); ++i)
        out.push_back(group->getGroupMember(i));
    // By their order byte; equal ones keep the list's order.
    std::stable_sort(out.begin(), out.end(),
                     [group](int32_t a, int32_t b) { return group->getGroupSlot(a) < group->getGroupSlot(b); });
}

void CVehicleAI::collectGroupMembers(std::vector<int32_t>& out) const { orderedMembers(out); }

// The position in the sorted order, not in the group's own list. A vehicle that is not listed gets
// 0, the same answer as the first member.
int32_t CVehicleAI::getIndexInGroup()
{
    std::vector<int32_t> members;
    orderedMembers(members);
    const CControlled* vehicle = getVehicle();
    const auto found = vehicle ? std::find(members.begin(), members.end(), vehicle->getGID()) : members.end();
    if (found == members.end())
    {
        m_iMemberCount = static_cast<int32_t>(members.size());
        return 0;
    }
    return static_cast<int32_t>(found - members.begin());
}

// The member directly ahead in the sorted order: with the order 7, 3, 9, vehicle 9 gets 3 and
// vehicle 7 gets null. If that neighbour's id does not resolve the result is null too; the search
// does not go on to the next one ahead.
CControlled* CVehicleAI::getPredecessor() const
{
    std::vector<int32_t> members;
    orderedMembers(members);
    const CControlled* vehicle = getVehicle();
    const auto found = vehicle ? std::find(members.begin(), members.end(), vehicle->getGID()) : members.end();
    if (found == members.end() || found == members.begin())
        return nullptr;
    return controlledById(*(found - 1));
}

void CVehicleAI::getFormationOffset(float out[2]) const
{
    const CControlled* vehicle = getVehicle();
    // Formation 5 is the captured layout, whose offsets live in the map; without an entry there,
    // and for the other formations, the own offset answers.
    if (m_bCommanderMode && m_iCommanderFormation == 5 && vehicle)
        if (const auto found = m_Offsets.find(vehicle->getGID()); found != m_Offsets.end())
        {
            out[0] = found->second.first;
            out[1] = found->second.second;
            return;
        }
    out[0] = m_OwnOffset[0];
    out[1] = m_OwnOffset[1];
}

void CVehicleAI::setOwnOffset(const float offset[2])
{
    m_OwnOffset[0] = offset[0];
    m_OwnOffset[1] = offset[1];
    // An existing map entry is overwritten but none is created, so a vehicle without a slot stays
    // without one and formationPacing goes on skipping it.
    if (const CControlled* vehicle = getVehicle())
        if (auto found = m_Offsets.find(vehicle->getGID()); found != m_Offsets.end())
            found->second = {offset[0], offset[1]};
}

const IObjectGroup* CVehicleAI::formationGroup() { return formationGroup(findGroup()); }

const IObjectGroup* CVehicleAI::formationGroup(const IObjectGroup* group)
{
    // Tested before the group so that the two failures stay apart: without a commanded vehicle the
    // own offset is kept, while a commanded vehicle that has no group gets it reset to zero below.
    if (!commandedVehicle())
        return nullptr;
    if (!group)
        m_OwnOffset[0] = m_OwnOffset[1] = 0;
    return group;
}

void CVehicleAI::setMemberOffset(int32_t id, const std::pair<float, float>& offset)
{
    m_Offsets[id] = offset;
    // The vehicle's own offset is held twice, in the map and in m_OwnOffset; writing through here
    // keeps the two equal.
    if (const CControlled* vehicle = getVehicle(); vehicle && vehicle->getGID() == id)
    {
        m_OwnOffset[0] = offset.first;
        m_OwnOffset[1] = offset.second;
    }
}

bool CVehicleAI::computeFormationOffsets(int32_t kind, int32_t density, bool commanderLayoutInCommanderMode,
                                         bool commanderLayout)
{
    const IObjectGroup* group = formationGroup();
    if (!group)
        return false;
    const int32_t leaderId = group->getGroupLeader();
    if (leaderId == -1 || !controlledById(leaderId))
        return false;
    // The first flag ties the layout family to the current mode; without it the caller's
    // commanderLayout decides. The families use different kind numbers and density scales.
    const bool commander = commanderLayoutInCommanderMode ? m_bCommanderMode : commanderLayout;
    // Cleared after the checks above, so a call that returns false leaves the earlier map as it
    // was.
    m_Offsets.clear();
    const int32_t count = group->getGroupSize();
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t id = group->getGroupMember(i);
        // A member that does not resolve gets no entry, yet the rank loop below still counts it,
        // so its place in the formation stays empty.
        if (!controlledById(id))
            continue;
        std::pair<float, float> offset{0, 0};
        if (id != leaderId)
        {
            // The rank among the members other than the leader.
            const int32_t order = group->getGroupSlot(id);
            // Ranks start at 1, and equal orders are settled by list position, as in the stable
            // sort of orderedMembers. Members with the orders 2, 1, 2 get the ranks 2, 1, 3.
            int32_t h = 1;
            for (int32_t j = 0; j < count; ++j)
            {
                const int32_t other = group->getGroupMember(j);
                if (j == i || other == leaderId)
                    continue;
                const int32_t otherOrder = group->getGroupSlot(other);
                if ((j < i && otherOrder <= order) || (j > i && otherOrder < order))
                    ++h;
            }
            const auto rank = static_cast<float>(h);
            // The pair number for the two-sided layouts: ranks 1, 2, 3, 4 give 1, 1, 2, 2, and the
            // parity of the rank picks the side.
            const auto half = static_cast<float>(h % 2 ? (h + 1) / 2 : h / 2);
            if (commander)
            {
                // Here densities 2 and 3 stretch the spacing two and three times. Kind 2 at
                // density 1 places ranks 1 to 4 at -30, 30, -60 and 60 across; kind 3 at density 2
                // puts rank 2 at (-80, -80).
                const float t = density == 2 ? 2.0f : (density == 3 ? 3.0f : 1.0f);
                if (kind == 2)
                    offset = {0, h % 2 ? -30 * t * half : 30 * t * half};
                else if (kind == 3)
                    offset = {-20 * rank * t, -20 * rank * t};
                else if (kind == 4)
                    offset = {-20 * rank * t, 20 * rank * t};
            }
            else
            {
                // This family maps density differently: 1 doubles, 2 triples, and other values
                // leave it plain. Kind 17 at density 2 puts rank 3 at -30 * 3 * 3 = -270, behind
                // the leader. A kind with no branch leaves (0, 0).
                const float l = density == 1 ? 2.0f : (density == 2 ? 3.0f : 1.0f);
                if (kind == 14)
                    offset = {0, -30 * rank * l};
                else if (kind == 15)
                    offset = {0, 30 * rank * l};
                else if (kind == 16)
                    offset = {0, h % 2 ? -30 * l * half : 30 * l * half};
                else if (kind == 17)
                    offset = {-30 * rank * l, 0};
            }
        }
        setMemberOffset(id, offset);
    }
    // Kind 5 has no formula above, so the loop has written zeros; the layout saved by
    // captureFormationIn replaces them in the map.
    if (m_bCommanderMode && kind == 5)
        m_Offsets = m_SavedOffsets;
    return true;
}

bool CVehicleAI::captureFormation() { return captureFormationIn(findGroup()); }

bool CVehicleAI::captureFormationIn(const IObjectGroup* found)
{
    // Going through formationGroup also resets the own offset when the group is gone.
    const IObjectGroup* group = formationGroup(found);
    if (!group)
        return false;
    const CControlled* leader = controlledById(group->getGroupLeader());
    if (!leader)
        return false;
    const SLeaderFrame frame(*leader);
    m_Offsets.clear();
    collectNearbyObjects();
    for (int32_t i = 0; i < group->getGroupSize(); ++i)
    {
        const int32_t id = group->getGroupMember(i);
        const CControlled* member = controlledById(id);
        if (!member)
            continue;
        // Members missing from m_Nearby are added, so that it holds each resolvable member of the
        // group without adding one twice.
        if (std::find(m_Nearby.begin(), m_Nearby.end(), id) == m_Nearby.end())
            m_Nearby.push_back(id);
        setMemberOffset(id, frame.offsetOf(*member));
    }
    // The copy outlives later calls of computeFormationOffsets, which clear m_Offsets, and is what
    // kind 5 restores.
    m_SavedOffsets = m_Offsets;
    return true;
}

bool CVehicleAI::updateDriveSpeed()
{
    const bool column = m_bCommanderMode ? (m_iCommanderFormation == 0 || m_iCommanderFormation == 1)
                                         : (m_iMovementMode == MOVEMENT_COLUMN_CROSS_COUNTRY ||
                                            m_iMovementMode == MOVEMENT_COLUMN_ROAD);
    // Between two queries the last answer stands, so a change of formation or mode shows up at the
    // next query.
    if (m_dTime - m_dPaceStamp < kGroupQueryPeriod)
        return m_bWait;
    m_dPaceStamp = m_dTime;
    // Without a commanded vehicle m_bWait keeps its value, and the stamp above has already been
    // renewed.
    if (const CControlled* vehicle = commandedVehicle())
        m_bWait = column ? columnPacing(vehicle, findGroup()) : formationPacing(vehicle, findGroup());
    return m_bWait;
}

// Walks the column from front to back and compares each gap with the allowed one. The pace factor
// is written at the end, so the early returns leave the last one in place.
bool CVehicleAI::columnPacing(const CControlled* vehicle, const IObjectGroup* group)
{
    if (!group || group->getGroupSize() <= 0)
        return false;
    if (group->getGroupSize() != m_iMemberCount)
    {
        orderedMembers(m_Members);
        m_iMemberCount = group->getGroupSize();
    }
    if (m_Members.empty() || !controlledById(m_Members.front()))
        return false;
    const float interval = getColumnInterval(getFormationDensity());
    const CControlled* previous = controlledById(m_Members.front());
    size_t previousIndex = 0;
    bool wait = false, soften = false, metSelf = false;
    float f = 1;
    for (size_t i = 1; i < m_Members.size(); ++i)
    {
        const CControlled* member = controlledById(m_Members[i]);
        if (!member)
            continue;
        // Scaled by the index distance, so members that do not resolve widen the allowance: at an
        // interval of 20, neighbours may be 60 apart, and 120 with one missing between them.
        const double allowed = static_cast<double>(i - previousIndex) * 3 * interval;
        const double dx = member->getPosition()[0] - previous->getPosition()[0];
        const double dz = member->getPosition()[2] - previous->getPosition()[2];
        const double gap = std::sqrt(dx * dx + dz * dz);
        const bool self = member == vehicle;
        if (self)
        {
            // Only the gaps behind this vehicle make it wait; the factor
            // keeps what lies ahead of it.
            metSelf = true;
            wait = false;
        }
        if (gap > allowed)
        {
            if (self)
                return false; // this vehicle is the one lagging
            wait = true;
            if (!metSelf)
                soften = true;
            // The excess grows to its full effect at 150: 75 too much gives v = 0.5 and f = 0.6,
            // and 150 or more gives 0.2. The minimum lets the widest gap decide.
            const auto v = static_cast<float>(std::clamp((gap - allowed) / 150.0, 0.0, 1.0));
            f = std::min(f, 1 - 0.8f * v);
        }
        previous = member;
        previousIndex = i;
    }
    // Softening moves the factor toward 1: 0.6 becomes 1 - 0.65 * 0.4 = 0.74, and the lowest
    // value, 0.2, becomes 0.48. It also applies to the front vehicle, which the loop, starting at
    // 1, does not meet.
    if (soften)
        f = 1 - 0.65f * (1 - f);
    m_fPaceFactor = f;
    return wait;
}

// Waits when a member is far from its slot and the slot lies ahead of it in the leader's direction
// of travel.
bool CVehicleAI::formationPacing(const CControlled* vehicle, const IObjectGroup* group)
{
    if (!group)
    {
        m_fPaceFactor = 1;
        return false;
    }
    bool wait = false;
    const CControlled* leader = controlledById(group->getGroupLeader());
    if (leader)
    {
        const SLeaderFrame frame(*leader);
        const TVec3f velocity = leader->getAbsVelocity();
        const double vx = velocity[0], vz = velocity[2];
        const double speed2 = vx * vx + vz * vz;
        // Below a horizontal speed of 1 the leader has no usable direction and nobody waits; the
        // test also keeps the divisions by vl away from zero.
        if (speed2 >= 1)
        {
            const double vl = std::sqrt(speed2);
            for (int32_t i = 1; i < group->getGroupSize(); ++i)
            {
                const int32_t id = group->getGroupMember(i);
                const auto found = m_Offsets.find(id);
                const CControlled* member = controlledById(id);
                if (found == m_Offsets.end() || !member)
                    continue;
                double slot[2];
                frame.slotAt(found->second, slot);
                const double tx = slot[0] - member->getPosition()[0];
                const double tz = slot[1] - member->getPosition()[2];
                const double distance = std::sqrt(tx * tx + tz * tz);
                if (distance <= 1.5 * m_fSearchDist)
                    continue;
                // This vehicle is out of place itself. Waiting would keep it from catching up, so
                // what earlier members asked for is dropped and the rest are not looked at.
                if (member == vehicle)
                {
                    wait = false;
                    break;
                }
                // The way to the slot projected on the travel direction. With velocity (5, 0) and
                // the slot 40 further along +x the result is 40, so the member is behind; one that
                // has run ahead of its slot gives a negative value and slows nobody.
                if (tx * vx / vl + tz * vz / vl >= 0)
                    wait = true;
            }
        }
    }
    m_fPaceFactor = wait ? 0.333f : 1.0f;
    return wait;
}

// The member function passed in selects the off-road or road speed, so both cruise speeds share
// this loop.
float CVehicleAI::slowestOfGroup(float (CMovingObjProperties::*speedOf)() const) const
{
    const IObjectGroup* group = findGroup();
    if (!group)
    {
        const auto* own = movingPropertiesOf(getVehicle());
        return own ? (own->*speedOf)() : 0.0f;
    }
    // Also the result when no member has moving properties; the callers' minimum with the
    // commanded speed then decides.
    float speed = 1000;
    for (int32_t i = 0; i < group->getGroupSize(); ++i)
        if (const auto* moving = movingPropertiesOf(controlledById(group->getGroupMember(i))))
            speed = std::min(speed, (moving->*speedOf)());
    return speed;
}

float CVehicleAI::getCruiseSpeed()
{
    const CControlled* vehicle = commandedVehicle();
    if (!vehicle)
        return m_fTargetSpeed;
    // In commander mode the commander's speed is taken even when it is 0, and without waiting for
    // the query period.
    if (m_bCommanderMode || m_fCommanderSpeed > 0.01f)
        return m_fTargetSpeed = m_fCommanderSpeed;
    if (m_dTime - m_dCruiseStamp < kGroupQueryPeriod)
        return m_fTargetSpeed;
    m_dCruiseStamp = m_dTime;
    // The group drives at its slowest member's pace: speeds of 12, 9 and 15 under a commanded 10
    // give 9, and under a commanded 7 give 7.
    m_fTargetSpeed = std::min(slowestOfGroup(&CMovingObjProperties::getPrioritySpeed), m_fCommandedSpeed);
    return m_fTargetSpeed;
}

float CVehicleAI::getCruiseSpeedRoad()
{
    // The throttle comes first here, before the commander's speed.
    if (m_dTime - m_dCruiseRoadStamp < kGroupQueryPeriod)
        return m_fCruiseRoad;
    // Renewed before the vehicle is checked, so a call without one also uses up the period and
    // returns the old value.
    m_dCruiseRoadStamp = m_dTime;
    const CControlled* vehicle = commandedVehicle();
    if (!vehicle)
        return m_fCruiseRoad;
    if (m_bCommanderMode || m_fCommanderSpeed > 0.01f)
        return m_fCruiseRoad = m_fCommanderSpeed;
    m_fCruiseRoad = std::min(slowestOfGroup(&CMovingObjProperties::getPrioritySpeedRoad), m_fCommandedSpeed);
    return m_fCruiseRoad;
}
} // namespace AI
