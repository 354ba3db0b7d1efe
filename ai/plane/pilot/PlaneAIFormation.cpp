// The AI pilot's flight and formation: the group's slots, whom the pilot
// follows, and where its place in the formation lies.
#include "ai/plane/pilot/ObjectRef.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"

#include "objects/ObjectGroup.h"

#include <algorithm>
#include <cmath>

namespace AI
{
using namespace SimulationSystem;

namespace
{
constexpr float kDefaultRadius = 5;
// The spacing opens up below this height and the stack turns over above it.
constexpr double kLowHeight = 100;
constexpr double kStackTurnHeight = 600;
constexpr double kSpacingFade = 0.0025; // per metre above kLowHeight

float clamp01(double v)
{
    return static_cast<float>(std::clamp(v, 0.0, 1.0));
}
} // namespace

int32_t CPlaneAI::getGroupSize() const
{
    const IObjectGroup* group = getPlaneSharedGroup(getAircraft());
    return group ? group->getGroupSize() : 0;
}

CPlane* CPlaneAI::getGroupPlane(int32_t slot) const
{
    const CPlane* own = getAircraft();
    const IObjectGroup* group = getPlaneSharedGroup(own);
    if (!group || slot < 0 || slot >= group->getGroupSize())
        return nullptr;
    return CObjectRef(own->getOwner(), static_cast<uint32_t>(group->getGroupMember(slot))).getPlane();
}

namespace
{
// A member's index in the group's order (-1 when it is not listed). The
// group's slots are the formation numbers the mission gave, which start at 1
// (or above 100 for members without one): a place counted from them would
// put the leader second.
int32_t memberIndex(const IObjectGroup* group, const CPlane* aircraft)
{
    if (!group || !aircraft)
        return -1;
    for (int32_t i = 0; i < group->getGroupSize(); ++i)
        if (group->getGroupMember(i) == aircraft->getGID())
            return i;
    return -1;
}
} // namespace

int32_t CPlaneAI::getPositionInGroup() const { return getPositionInGroupOf(getAircraft()); }

int32_t CPlaneAI::getPositionInGroupOf(const CPlane* aircraft) const
{
    const int32_t index = memberIndex(getPlaneSharedGroup(getAircraft()), aircraft);
    return index < 0 ? 0 : index + 1;
}

CManeuver* CPlaneAI::getEscortManeuver() const
{
    const CPlane* own = getAircraft();
    CManeuver* current = getCurrentManeuver();
    return own && !own->isFighter() && current && current->getKind() == EManeuverKind::COVER_TARGET ? current
                                                                                                   : nullptr;
}

CPlane* CPlaneAI::pickLeaderOrTarget() const
{
    const CPlane* own = getAircraft();
    // A bomber covering aircraft follows the first of them (never itself).
    if (const CManeuver* escort = getEscortManeuver())
        if (CPlane* covered = escort->getEscortedAircraft(); covered && covered != own)
            return covered;
    const IObjectGroup* group = getPlaneSharedGroup(own);
    if (!group || group->getGroupLeader() == -1)
        return nullptr;
    CPlane* leader = CObjectRef(own->getOwner(), static_cast<uint32_t>(group->getGroupLeader())).getPlane();
    return leader == own ? nullptr : leader;
}

CPlane* CPlaneAI::getPrecedingGroupPlane() const
{
    const CPlane* own = getAircraft();
    const IObjectGroup* group = getPlaneSharedGroup(own);
    const int32_t s = memberIndex(group, own);
    // The slots ahead down to 1; the leader's slot only for the second.
    const int32_t last = s == 1 ? 0 : 1;
    for (int32_t slot = s - 1; slot >= last; --slot)
        if (group->getGroupMember(slot) != -1)
            return getGroupPlane(slot);
    return nullptr;
}

int32_t CPlaneAI::findFarthestWingman() const
{
    const CPlane* own = getAircraft();
    const IObjectGroup* group = getPlaneSharedGroup(own);
    if (!group)
        return 0;
    const double* at = own->getPosition();
    int32_t farthest = 0;
    double best = m_Settings.wingmanSearchDMin;
    for (int32_t slot = 1; slot < group->getGroupSize(); ++slot)
    {
        const CPlane* mate = getGroupPlane(slot);
        if (!mate)
            continue;
        const double* p = mate->getPosition();
        const double d = std::sqrt((p[0] - at[0]) * (p[0] - at[0]) + (p[1] - at[1]) * (p[1] - at[1]) +
                                   (p[2] - at[2]) * (p[2] - at[2]));
        if (d > best)
            best = d, farthest = slot;
    }
    return farthest;
}

CPlane* CPlaneAI::formationReference() const
{
    CPlane* followed = pickLeaderOrTarget();
    return followed ? followed : getAircraft();
}

void CPlaneAI::getFormationOffset(int32_t type, int32_t variant, int32_t k, float out[3]) const
{
    out[0] = out[1] = out[2] = 0;
    const CPlane* reference = formationReference();
    if (!reference)
        return;
    float c = reference->getRadius(false);
    if (c <= 0)
        c = kDefaultRadius;
    float vertical = 1, horizontal = 3;
    if (variant == 1)
        vertical = 1.5f, horizontal = 4;
    else if (variant == 2)
        vertical = 2, horizontal = 5;
    const double h = reference->getPosition()[1] - kLowHeight;
    const float e = vertical * (1 - 2 * clamp01(h / kStackTurnHeight));
    const float d = horizontal * (2 - clamp01(h * kSpacingFade));
    const float n = static_cast<float>(k - 1);
    switch (type)
    {
    case 0:
        out[0] = -n * 5 * c, out[1] = static_cast<float>(k) * c * e;
        break;
    case 1:
    {
        // The vee alternates sides: even slots to the left, odd to the right.
        const float m = static_cast<float>(k % 2 == 0 ? k / 2 : (k - 1) / 2);
        out[0] = -m * c * d, out[1] = m * c * e, out[2] = (k % 2 == 0 ? -m : m) * c * d;
        break;
    }
    case 2:
        out[0] = -n * c * d, out[1] = n * c * e, out[2] = -n * c * d;
        break;
    case 3:
        out[0] = -n * c * d, out[1] = n * c * e, out[2] = n * c * d;
        break;
    case 4:
        out[0] = -n * 20 * c, out[1] = static_cast<float>(k) * c * e;
        break;
    default:
        break;
    }
}

void CPlaneAI::getBlendedFormationOffset(int32_t k, float out[3]) const
{
    getFormationOffset(m_Formation.type, m_Formation.variant, k, out);
    if (m_Formation.weight >= 1 || m_FadingFormations.empty())
        return;
    float total = m_Formation.weight;
    for (const SFormation& f : m_FadingFormations)
        total += f.weight;
    const float r = total != 0 ? 1 / total : 0.0f;
    for (int i = 0; i < 3; ++i)
        out[i] *= r * m_Formation.weight;
    for (const SFormation& f : m_FadingFormations)
    {
        float o[3];
        getFormationOffset(f.type, f.variant, k, o);
        for (int i = 0; i < 3; ++i)
            out[i] += r * f.weight * o[i];
    }
}

float CPlaneAI::getLowestSlotDrop(int32_t k) const
{
    float lowest = 0, o[3];
    for (int32_t slot = 0; slot < getGroupSize(); ++slot)
    {
        getFormationOffset(m_Formation.type, m_Formation.variant, slot, o);
        lowest = std::min(lowest, o[1]);
    }
    getFormationOffset(m_Formation.type, m_Formation.variant, k, o);
    return lowest - o[1];
}

int32_t CPlaneAI::getFormationSideIndex() const
{
    const int32_t position = getPositionInGroup();
    const int32_t s = position > 0 ? position - 1 : 0;
    switch (m_Formation.type)
    {
    case 0:
        return s + 1;
    case 1:
        // The vee: odd slots to the left, even ones to the right.
        return s % 2 != 0 ? -((s + 1) / 2) : s / 2;
    case 2:
        return -s;
    case 3:
        return s;
    default:
        return 0;
    }
}

void CPlaneAI::getFormationSlotPoint(int32_t k, double out[3]) const
{
    out[0] = out[1] = out[2] = 0;
    const CPlane* reference = formationReference();
    if (!reference)
        return;
    const double* p = reference->getPosition();
    float velocity[3];
    reference->getVelocity_wcs(velocity);
    // The horizontal direction of flight (none while it does not move).
    double hx = velocity[0], hz = velocity[2];
    const double length = std::sqrt(hx * hx + hz * hz);
    if (length > 0)
        hx /= length, hz /= length;
    else
        hx = hz = 0;
    float o[3];
    getBlendedFormationOffset(k, o);
    out[0] = p[0] + hx * o[0] - hz * o[2];
    out[1] = p[1] + o[1];
    out[2] = p[2] + hz * o[0] + hx * o[2];
}

void CPlaneAI::getFormationPoint(double out[3]) const
{
    float station[3];
    if (const CManeuver* escort = getEscortManeuver(); escort && escort->getEscortStation(station))
    {
        std::copy(station, station + 3, out);
        return;
    }
    const int32_t position = getPositionInGroup();
    if (position == 0)
    {
        out[0] = out[1] = out[2] = 0;
        return;
    }
    // The own slot s is place s + 1 of the formation.
    getFormationSlotPoint(position, out);
}
} // namespace AI
